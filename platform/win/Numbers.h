#pragma once
// Numbers and their texts, the same under every locale. Every text-to-number and every
// float-to-integer conversion in the program goes through these.

#include <cstdint>
#include <string>

#include "platform/win/Types.h"

namespace win {

// A decimal number at the start of text: leading white space skipped, an optional sign, digits
// with an optional '.', an optional exponent; reading stops at the first character that cannot
// continue it. No number gives 0. Hexadecimal, "inf" and "nan" are not numbers here. Beyond the
// double range gives an infinity of the sign. *end, when given, points after what was read.
double ParseDecimal(const char* text, const char** end = nullptr);

// atoi: the decimal integer at the start of text (white space, sign, digits), 0 for none,
// saturated to INT_MIN / INT_MAX.
int ParseInt(const char* text);
// atof: ParseDecimal.
inline double ParseFloat(const char* text) { return ParseDecimal(text); }

// Truncates toward zero; NaN and values outside the i32 range give -2147483648.
std::int32_t FloatToInt32(double value);
// A colour byte: FloatToInt32, then the low 8 bits.
BYTE FloatToByte(double value);
// A colour component of 0 to 1 as a byte: times 255, then FloatToByte (1.0 gives 255, 0.5 127).
inline BYTE UnitToByte(float value) { return FloatToByte(static_cast<double>(value) * 255.0); }
// Beyond the float range gives an infinity of the sign; NaN stays NaN.
float DoubleToFloat(double value);

// printf's "%.<decimals>f" in the C locale (a '.' always), rounding as glibc does: exact ties
// go to the even digit (0.0625 gives "0.062").
std::string FormatFixed(double value, int decimals);

}  // namespace win
