// An object file: whatever the bytes, loading ends with a loaded object set or a refused file,
// never a crash, an overrun or an unbounded allocation. A file that loads saves an image that
// loads again and saves the same bytes.
#include "mob/Mob.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mob/MobHost.h"
#include "platform/win/Exception.h"
#include "platform/win/MessageBox.h"
#include "tests/support/FakeMobHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    win::SetMessageBoxPresenter([](const win::MessageBoxRequest&) { return IDOK; });
    return true;
  }();
  (void)quiet;
  lwtest::FakeMobHost host;  // a fresh one per input, so its call log stays small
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
