// A map file: whatever the bytes, loading ends with a map that loaded or a failed load, never a
// crash, an overrun or an unbounded allocation. The map and the textures archive, which holds a
// fixed small page of each name the seeds use, are files in memory.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/MemoryFile.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/win/Exception.h"
#include "platform/win/File.h"
#include "platform/win/MessageBox.h"
#include "services/Error.h"
#include "services/IndexesResource.h"
#include "services/ResourceOperations.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainHost.h"

namespace {

// An archive of the two 4 x 4 pages "m1000.mmp" and "m1001.mmp", laid out as the writer does.
std::vector<std::uint8_t> PagesArchive() {
  std::uint32_t page[19 + 16] = {0, 4,          4,          1, 0x8888, 32,         0xFF000000,
                                 0, 0,          0x00FF0000, 0, 0,      0x0000FF00, 0,
                                 0, 0x000000FF, 0,          0, 0};
  for (int i = 19; i < 35; ++i) page[i] = 0xFF808080u;
  const std::string names = "m1000.mmpm1001.mmp";
  constexpr DWORD kCount = 2;
  ResourceEntry entries[kCount] = {};
  DWORD offset = sizeof(ResourceHeader);
  for (DWORD i = 0; i < kCount; ++i) {
    entries[i] = {-1, DWORD(sizeof page), offset, 0, 9, 9 * i};
    offset += DWORD(sizeof page);
  }
  ResourceEntry table[kCount] = {};
  PlaceResourceEntries(entries, table, kCount, names.data());
  const ResourceHeader header = {kResourceMagic, kCount, offset, DWORD(names.size())};
  std::vector<std::uint8_t> bytes(sizeof header);
  std::memcpy(bytes.data(), &header, sizeof header);
  const auto append = [&bytes](const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  };
  for (DWORD i = 0; i < kCount; ++i) append(page, sizeof page);
  append(table, sizeof table);
  append(names.data(), names.size());
  return bytes;
}

class Host : public TerrainHost {
 public:
  Host() {
    win::SetMessageBoxPresenter([](const win::MessageBoxRequest&) { return IDOK; });
    const std::vector<std::uint8_t> archive = PagesArchive();
    m_texturesFile.Set(archive.data(), archive.size());
    if (!m_textures.Open(CString(m_texturesFile.Path()))) __builtin_trap();
  }
  IDirect3DDevice9* GetDevice() override { return m_device; }
  CMapCamera* GetCamera() override { return nullptr; }
  CIndexesResource* GetTexturesArchive() override { return &m_textures; }
  BOOL IsDrawSwitchChecked(UINT) override { return TRUE; }
  CString GetGamePath() override { return CString(); }
  TerrainBars* GetBars() override { return nullptr; }
  void SetDevice(IDirect3DDevice9* device) { m_device = device; }

 private:
  IDirect3DDevice9* m_device = nullptr;
  fuzzing::MemoryFile m_texturesFile{"textures.res"};
  CIndexesResource m_textures;
};

// A recording device of one input: whatever an input allocates is freed by its end, so that
// libFuzzer never takes a run for a leak and runs it again.
struct InputDevice {
  explicit InputDevice(Host& host)
      : host(host), device(CreateRecordingDevice(std::make_shared<D3DRecorder>())) {
    host.SetDevice(device);
  }
  ~InputDevice() {
    host.SetDevice(nullptr);
    device->Release();
  }
  Host& host;
  IDirect3DDevice9* device;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Host host;
  static fuzzing::MemoryFile map("m1.mpr");
  map.Set(data, size);
  InputDevice device(host);
  try {
    CTerrain terrain(&host);
    CFile file;
    if (!file.Open(map.Path().c_str(), CFile::modeRead | CFile::typeBinary)) std::abort();
    if (terrain.Load(&file)) {
      (void)terrain.GetHeightAt(16.0f, 16.0f);
      (void)terrain.GetTileType(3);
    } else if (terrain.IsLoaded()) {
      __builtin_trap();
    }
  } catch (const CException&) {
  }
  return 0;
}
