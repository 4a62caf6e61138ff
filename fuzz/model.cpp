// A model's .mod and .bon images from a file: the input is a u32 length of the .mod image, the
// .mod image, then the .bon image. Loading must fail cleanly on anything malformed, and every
// part it names must be read only inside its entry.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/Figure.h"
#include "render/Model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t modSize;
  std::memcpy(&modSize, data, 4);
  if (modSize > size - 4) modSize = std::uint32_t(size - 4);
  std::vector<BYTE> mod(data + 4, data + 4 + modSize);
  std::vector<BYTE> bon(data + 4 + modSize, data + size);
  Model model;
  if (model.Attach("m", std::move(mod), std::move(bon)) != 1) return 0;
  for (const ModelPartLink& link : model.GetPartTable()) {
    const auto fig = model.GetFigureData(link.part);
    if (fig.data() == nullptr) continue;
    CFigure f;
    const BYTE* cursor = fig.data();
    if (!f.Parse(cursor, fig.size(), 0.5f, 0.5f, 0.5f)) continue;
    const auto bon = model.GetOffsetData(link.part);
    const BYTE* at = bon.data();
    if (at != nullptr) f.BlendVector(at, bon.size(), 0.5f, 0.5f, 0.5f);
    f.Prepare(nullptr);
  }
  return 0;
}
