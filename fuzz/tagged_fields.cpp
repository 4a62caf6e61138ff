// Tagged-field blocks: the first bytes choose a sequence of readers, the rest is the block. Every
// read either succeeds inside the data or throws the block error.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win/Exception.h"
#include "platform/win/MessageBox.h"
#include "services/Error.h"
#include "services/ObjectParser.h"

namespace {

// Copies the four bytes through memcpy because the cursor can stand at an address not aligned for
// a DWORD. With fewer than four bytes left the result is 0, so a reader is still called at the
// very end of the block.
DWORD IdAt(const BYTE* p, const BYTE* end) {
  DWORD id = 0;
  if (end - p >= 4) std::memcpy(&id, p, 4);
  return id;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    win::SetMessageBoxPresenter([](const win::MessageBoxRequest&) { return IDOK; });
    return true;
  }();
  (void)quiet;
  if (size < 1) return 0;
  const std::size_t steps = std::min<std::size_t>(data[0] % 16, size - 1);
  const std::vector<BYTE> script(data + 1, data + 1 + steps);
  const std::vector<BYTE> block(data + 1 + steps, data + size);
  const BYTE* p = block.data();
  const BYTE* end = block.data() + block.size();
  BYTE b;
  DWORD u;
  float f;
  D3DXVECTOR3 v;
  D3DXQUATERNION q;
  CString s;
  CByteArray a;
  CStringArray l;
  for (BYTE op : script) {
    // Usually ask for the id that is there, so that reads get past the first field.
    const DWORD id = (op & 0x80) ? IdAt(p, end) ^ 1 : IdAt(p, end);
    try {
      switch (op % 13) {
        case 0:
          ObjectParser::CheckBlock(&p, end, id);
          break;
        case 1:
          ObjectParser::ExpectBlock(&p, end, id);
          break;
        case 2:
          ObjectParser::ReadByte(&p, end, id, b);
          break;
        case 3:
          ObjectParser::ReadU32(&p, end, id, u);
          break;
        case 4:
          ObjectParser::ReadFloat(&p, end, id, f);
          break;
        case 5:
          ObjectParser::ReadVector(&p, end, id, v);
          break;
        case 6:
          ObjectParser::ReadQuaternion(&p, end, id, q);
          break;
        case 7:
          ObjectParser::ReadString(&p, end, id, s);
          break;
        case 8:
          ObjectParser::ReadByteArray(&p, end, id, a);
          break;
        case 9:
          ObjectParser::ReadStringList(&p, end, id, l);
          break;
        case 10:
          ObjectParser::ReadRawU32(&p, end, u);
          break;
        case 11:
          ObjectParser::ReadRawFloat(&p, end, f);
          break;
        default:
          ObjectParser::CheckSizedBlock(&p, end, id);
          break;
      }
    } catch (const Error&) {
      return 0;
    } catch (const CException&) {
      return 0;
    }
    if (p > end) __builtin_trap();
  }
  return 0;
}
