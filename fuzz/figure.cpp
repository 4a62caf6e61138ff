// Figure data from a file: parsing must refuse whatever does not fit, and whatever it accepts
// must build its vertices, bounds and object box without reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "render/ConvexVolume.h"
#include "render/Figure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  float factors[3] = {0.25f, 0.5f, 0.75f};
  if (size >= 1 && data[0] == 0xFF) factors[0] = factors[1] = factors[2] = 1.0f;
  std::vector<std::unique_ptr<CFigure>> parts;
  const BYTE* cursor = data;
  const BYTE* end = data + size;
  // Several figures may follow each other in one buffer.
  for (int i = 0; i < 4 && cursor < end; ++i) {
    auto f = std::make_unique<CFigure>();
    if (!f->Parse(cursor, std::size_t(end - cursor), factors[0], factors[1], factors[2])) break;
    f->BlendVector(cursor, std::size_t(end - cursor), factors[0], factors[1], factors[2]);
    f->CreateBoundsBox();
    f->Prepare(nullptr);
    parts.push_back(std::move(f));
  }
  CConvexVolume box;
  box.SetFromParts(parts);
  return 0;
}
