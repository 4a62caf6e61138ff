/*
 * Writes a texture page as 19 header words, then the caller's pixel bytes unchanged; their number
 * is not checked against the width, height or format.
 */
#include "tests/support/MmpBuilder.h"

#include "tests/support/ArchiveBuilder.h"

namespace lwtest {

std::vector<std::uint8_t> BuildMmp(const MmpSpec& s, const std::vector<std::uint8_t>& pixels) {
  ByteBuilder b;
  b.U32(0x4D4D5000).U32(s.width).U32(s.height).U32(s.mips).U32(s.format).U32(s.bpp).U32(s.alpha);
  b.U32(0xAAAAAAAA).U32(0xAAAAAAAA).U32(s.red).U32(0xBBBBBBBB).U32(0xBBBBBBBB).U32(s.green);
  b.U32(0xCCCCCCCC).U32(0xCCCCCCCC).U32(s.blue).U32(1).U32(2).U32(3);
  return b.Bytes(pixels).bytes();
}

}  // namespace lwtest
