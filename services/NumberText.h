#pragma once
// The texts of edit controls and list cells as numbers, the same under every locale.

#include <cstdint>

#include "platform/win/CString.h"

// "%.3f" of the value as a double: 2.5 gives "2.500".
CString FloatToText(float value);
// The text read as a decimal number, truncated toward zero; outside the i32 range -2147483648.
std::int32_t TextToInt(const CString& text);
// The same reading in single precision; beyond its range an infinity of the sign.
float TextToFloat(const CString& text);
