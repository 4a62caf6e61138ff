// A map file: whatever the bytes, loading ends with a map that loaded or a failed load, never a
// crash, an overrun or an unbounded allocation. The page beside the map is a fixed small page.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/d3d/RecordingDevice.h"
#include "platform/win/Exception.h"
#include "platform/win/File.h"
#include "platform/win/MessageBox.h"
#include "services/Error.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainHost.h"

namespace {

class Host : public TerrainHost {
 public:
  Host() : m_device(CreateRecordingDevice(std::make_shared<D3DRecorder>())) {}
  IDirect3DDevice9* GetDevice() override { return m_device; }
  CMapCamera* GetCamera() override { return nullptr; }
  CIndexesResource* GetTexturesArchive() override { return nullptr; }
  BOOL IsDrawSwitchChecked(UINT) override { return TRUE; }
  CString GetGamePath() override { return CString(); }
  TerrainBars* GetBars() override { return nullptr; }

 private:
  IDirect3DDevice9* m_device;
};

// A folder holding the map file and a 4 x 4 page of each name the seeds use.
const std::string& Folder() {
  static const std::string folder = [] {
    win::SetMessageBoxPresenter([](const win::MessageBoxRequest&) { return IDOK; });
    std::string name = "/tmp/fuzz-map-XXXXXX";
    if (!mkdtemp(name.data())) std::abort();
    std::uint32_t page[19 + 16] = {0, 4,          4,          1, 0x8888, 32,         0xFF000000,
                                   0, 0,          0x00FF0000, 0, 0,      0x0000FF00, 0,
                                   0, 0x000000FF, 0,          0, 0};
    for (int i = 19; i < 35; ++i) page[i] = 0xFF808080u;
    for (const char* pageName : {"/m1000.mmp", "/m1001.mmp"}) {
      FILE* f = std::fopen((name + pageName).c_str(), "wb");
      if (!f) std::abort();
      std::fwrite(page, 1, sizeof page, f);
      std::fclose(f);
    }
    return name;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Host host;
  const std::string path = Folder() + "/m1.mpr";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  try {
    CTerrain terrain(&host);
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary)) std::abort();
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
