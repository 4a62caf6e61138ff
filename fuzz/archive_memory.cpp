// An archive image in memory: whatever Open accepts must walk, name and find its entries and give
// data pointers whose whole range lies inside the image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "services/MemResource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact copy, so that a read one byte past the image is caught.
  const std::vector<BYTE> image(data, data + size);
  CMemResource r;
  if (!r.Open(image.data(), DWORD(image.size()), "fuzz.res")) {
    (void)r.First();
    (void)r.FindEntry("a");
    return 0;
  }
  char name[CMemResource::kMaxName];
  unsigned sum = 0;
  for (BOOL more = r.First(); more; more = r.Next()) {
    if (!r.GetName(name, sizeof(name))) continue;
    const ResourceEntry* e = r.FindEntry(name);
    const BYTE* d = r.GetData(name);
    if (!e || !d) continue;  // a name with a zero byte inside is not found by its text
    for (DWORD i = 0; i < e->dataSize; ++i) sum += d[i];
  }
  return int(sum & 0);
}
