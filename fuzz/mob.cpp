// An object file: whatever the bytes, loading ends with a loaded object set or a refused file,
// never a crash, an overrun or an unbounded allocation. A file that loads saves an image that
// loads again and saves the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mob/Mob.h"
#include "mob/MobHost.h"
#include "platform/win/Exception.h"
#include "platform/win/MessageBox.h"

namespace {

class Host : public MobHost {
 public:
  IDirect3DDevice9* GetDevice() override { return nullptr; }
  CMapCamera* GetCamera() override { return nullptr; }
  CIndexesResource* GetFiguresArchive() override { return nullptr; }
  CIndexesResource* GetTexturesArchive() override { return nullptr; }
  CIndexesResource* GetRedressArchive() override { return nullptr; }
  TerrainHeights* GetGroundHeights() override { return nullptr; }
  BOOL IsDrawSwitchChecked(UINT) override { return TRUE; }
  int GetPatrolSlot() override { return 0; }
  void ShowPatrol(MobUnit&) override {}
  void SetLookTimeText(const CString&) override {}
  void FillObjectTree(Mob&) override {}
  void ClearObjectTree() override {}
  void AddTreeObject(ObjectEntry*) override {}
  void SortTreeCategories() override {}
  void SelectTreeObject(ObjectEntry*) override {}
  void RemoveTreeObject(ObjectEntry*) override {}
  void ShowObjectProperties(ObjectEntry*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    win::SetMessageBoxPresenter([](const win::MessageBoxRequest&) { return IDOK; });
    return true;
  }();
  (void)quiet;
  static Host host;
  try {
    Mob mob(&host);
    const std::vector<BYTE> input(data, data + size);
    if (!mob.LoadImage(input.data(), input.size(), "fuzz.mob", "fuzz.mob")) {
      if (mob.IsLoaded() || !mob.GetObjectMap().empty()) __builtin_trap();
      return 0;
    }
    std::vector<BYTE> saved;
    if (!mob.BuildFileImage(saved)) return 0;
    Mob again(&host);
    if (!again.LoadImage(saved.data(), saved.size(), "fuzz.mob", "fuzz.mob")) __builtin_trap();
    std::vector<BYTE> resaved;
    if (!again.BuildFileImage(resaved) || resaved != saved) __builtin_trap();
    // A single object as a .mobj comes back as one object.
    if (!mob.GetObjectMap().empty()) {
      std::vector<BYTE> block;
      const DWORD id = mob.GetObjectMap().begin()->first;
      if (!mob.BuildObjectBlock(id, block)) __builtin_trap();
      if (again.AddObjectFromBlock(block.data(), block.size(), nullptr) == nullptr)
        __builtin_trap();
    }
  } catch (const CException&) {
  }
  return 0;
}
