/*
 * Leaves parsing, formatting and narrowing to the win helpers, widening floats to double before
 * formatting them to three decimals.
 */
#include "services/NumberText.h"

#include "platform/win/Numbers.h"

CString FloatToText(float value) {
  return CString(win::FormatFixed(static_cast<double>(value), 3));
}

std::int32_t TextToInt(const CString& text) { return win::FloatToInt32(win::ParseDecimal(text)); }

float TextToFloat(const CString& text) { return win::DoubleToFloat(win::ParseDecimal(text)); }
