/*
 * Converts between text, doubles, integers and bytes with results that do not depend on the
 * process locale. The parsers scan the text themselves and accept plain decimal only; the
 * narrowing functions check the range before they cast, because an out-of-range floating-point to
 * integer cast is undefined in C++. FloatToByte builds on FloatToInt32 and inherits its handling
 * of NaN and overflow.
 */
#include "platform/win/Numbers.h"

#include <locale.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace win {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

locale_t CLocale() {
  // Created once and kept for the life of the process.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

double ParseDecimal(const char* text, const char** end) {
  if (end) *end = text;
  if (!text) return 0.0;
  const char* p = text;
  while (IsSpace(*p)) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  bool digits = false;
  while (IsDigit(*p)) {
    ++p;
    digits = true;
  }
  if (*p == '.') {
    ++p;
    while (IsDigit(*p)) {
      ++p;
      digits = true;
    }
  }
  // A lone sign or point is no number: *end still points at the start of text.
  if (!digits) return 0.0;
  if (*p == 'e' || *p == 'E') {
    // q looks ahead, so an exponent without digits is left unread: "2e+" gives 2 with *end at the
    // 'e'.
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (IsDigit(*q)) {
      while (IsDigit(*q)) ++q;
      p = q;
    }
  }
  // The extent is plain decimal now, so the C library's reading in the C locale is exact and
  // cannot wander into hexadecimal or "inf".
  const std::string number(start, p);
  const double value = strtod_l(number.c_str(), nullptr, CLocale());
  if (end) *end = p;
  return value;
}

int ParseInt(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; IsDigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    // Clamping at 2147483648, one past INT_MAX, keeps value from overflowing and still lets
    // "-2147483648" come out exact.
    if (value > static_cast<long long>(INT_MAX) + 1) {
      value = static_cast<long long>(INT_MAX) + 1;
      while (IsDigit(*p)) ++p;
      break;
    }
  }
  if (negative) return value > INT_MAX ? INT_MIN : -static_cast<int>(value);
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

std::int32_t FloatToInt32(double value) {
  // Compare in double: every i32 is exact there. The range is [-2^31, 2^31) after truncation.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

BYTE FloatToByte(double value) {
  // 300.0 gives 44, -1.0 gives 255, and NaN gives 0 because INT32_MIN has a zero low byte.
  return static_cast<BYTE>(static_cast<std::uint32_t>(FloatToInt32(value)) & 0xFFu);
}

float DoubleToFloat(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

std::string FormatFixed(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  // A sign, 309 digits, the point and 60 decimals make 371 characters, which fit in buf.
  if (decimals > 60) decimals = 60;
  char buf[400];  // the largest double in fixed notation needs 309 digits before the point
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return {};
  return std::string(buf, r.ptr);
}

}  // namespace win
