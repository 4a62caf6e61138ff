// Number texts from edit controls and files: parsing must stay inside the text, and every
// conversion of what it reads must be defined.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/win/Numbers.h"
#include "services/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* end = nullptr;
  const double value = win::ParseDecimal(text.c_str(), &end);
  if (end < text.c_str() || end > text.c_str() + text.size()) std::abort();
  if (std::isnan(value)) std::abort();
  (void)win::ParseInt(text.c_str());
  (void)win::FloatToByte(value);
  (void)TextToInt(CString(text));
  const float f = TextToFloat(CString(text));
  if (std::isfinite(f)) {
    const double back = win::ParseDecimal(FloatToText(f));
    if (std::fabs(back - static_cast<double>(f)) > 0.0005 + std::fabs(f) * 1e-15) std::abort();
  }
  return 0;
}
