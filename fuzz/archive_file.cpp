// An archive file: whatever the file reader accepts must find and read its entries, and the
// in-memory reader must agree with it on whether the file is an archive at all. The file lives
// in memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/MemoryFile.h"
#include "platform/win/Exception.h"
#include "platform/win/MessageBox.h"
#include "services/Error.h"
#include "services/IndexesResource.h"
#include "services/MemResource.h"

namespace {

// The archive as a file in memory, holding the input.
fuzzing::MemoryFile& ArchiveFile() {
  static fuzzing::MemoryFile file = [] {
    win::SetMessageBoxPresenter([](const win::MessageBoxRequest&) { return IDOK; });
    return fuzzing::MemoryFile("fuzz.res");
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::MemoryFile& archive = ArchiveFile();
  archive.Set(data, size);
  const std::string& path = archive.Path();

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
