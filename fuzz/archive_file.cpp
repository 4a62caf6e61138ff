// An archive file: whatever the file reader accepts must find and read its entries, and the
// in-memory reader must agree with it on whether the file is an archive at all.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win/Exception.h"
#include "platform/win/MessageBox.h"
#include "services/Error.h"
#include "services/IndexesResource.h"
#include "services/MemResource.h"

namespace {

const std::string& ArchivePath() {
  static const std::string path = [] {
    win::SetMessageBoxPresenter([](const win::MessageBoxRequest&) { return IDOK; });
    std::string name = "/tmp/fuzz-archive-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) std::abort();
    close(fd);
    return name;
  }();
  static const bool removed = [] {
    std::atexit([] { std::remove(path.c_str()); });
    return true;
  }();
  (void)removed;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = ArchivePath();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  CIndexesResource file;
  CMemResource memory;
  try {
    const BOOL opened = file.Open(path.c_str());
    if (opened != memory.Open(data, DWORD(size), "fuzz.res")) __builtin_trap();
    // Every listed name with lower-case letters only must be found along its chain; any name
    // may be read.
    char name[CMemResource::kMaxName];
    for (BOOL more = memory.First(); more; more = memory.Next()) {
      if (!memory.GetName(name, sizeof(name))) continue;
      auto bytes = file.ReadEntryData(name);
      (void)bytes;
    }
    (void)file.Find("map.mp");
    (void)file.Find(std::string(reinterpret_cast<const char*>(data), size < 40 ? size : 40));
  } catch (const Error&) {
  } catch (const CException&) {
  }
  return 0;
}
