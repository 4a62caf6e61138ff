/*
 * Checks number parsing, float conversion, fixed formatting and the timers. Parsing and formatting
 * must give the same results when the C library's locale uses a decimal comma, so one table of
 * cases is run before and during such a locale. The timer test replaces the clock with a variable
 * it can set.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/win/Numbers.h"
#include "platform/win/Timer.h"
#include "tests/support/CommaLocale.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct ParseCase {
  const char* text;
  double value;
  int consumed;
};

// The count covers leading blanks and the sign. An exponent without digits is left unread, so 1e
// gives 1 after one character; a text with no number gives 0 and reads nothing. 1e400 is read
// whole, 5 characters, and becomes infinity.
const ParseCase kParseCases[] = {
    {"  12abc", 12, 4},  {"-7.9", -7.9, 4},    {"1e3", 1000, 3},   {"1e", 1, 1},
    {"1e+", 1, 1},       {"2.5E-1x", 0.25, 6}, {".5", 0.5, 2},     {"5.", 5, 2},
    {"\t+3", 3, 3},      {"1,5", 1, 1},        {"0x10", 0, 1},     {"inf", 0, 0},
    {"-infinity", 0, 0}, {"nan", 0, 0},        {".", 0, 0},        {"+-1", 0, 0},
    {"", 0, 0},          {"abc", 0, 0},        {"1e400", kInf, 5}, {"-1e400", -kInf, 6},
    {"1e-400", 0, 6},
};

void ExpectParses() {
  for (const auto& c : kParseCases) {
    const char* end = nullptr;
    EXPECT_EQ(win::ParseDecimal(c.text, &end), c.value) << c.text;
    EXPECT_EQ(end - c.text, c.consumed) << c.text;
  }
}

}  // namespace

// glibc reads hexadecimal and infinities, which is why the parser filters the text first.
TEST(Numbers, GlibcStrtodReadsMoreThanDecimals) {
  EXPECT_EQ(std::strtod("0x10", nullptr), 16.0);
  EXPECT_TRUE(std::isinf(std::strtod("inf", nullptr)));
  EXPECT_TRUE(std::isnan(std::strtod("nan", nullptr)));
}

TEST(Numbers, DecimalTextsReadTheSameUnderAnyLocale) {
  ExpectParses();
  lwtest::CommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << comma.Why();
  EXPECT_EQ(std::strtod("2.5", nullptr), 2.0);  // what the C library alone would do
  ExpectParses();
  EXPECT_EQ(win::FormatFixed(2.5, 3), "2.500");
}

TEST(Numbers, IntegersSaturate) {
  struct {
    const char* text;
    int value;
  } cases[] = {{" 12x", 12},
               {"-7", -7},
               {"abc", 0},
               {"2147483647", INT_MAX},
               {"2147483648", INT_MAX},
               {"99999999999999999999", INT_MAX},
               {"-2147483648", INT_MIN},
               {"-2147483649", INT_MIN},
               {"+5", 5}};
  for (const auto& c : cases) EXPECT_EQ(win::ParseInt(c.text), c.value) << c.text;
}

TEST(Numbers, FloatToIntTruncatesAndGivesIntMinOutOfRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The range counts after truncation: 2147483647.9 still becomes INT32_MAX, while 2147483648.0 is
  // one too many and gives INT32_MIN, as do NaN and the infinities.
  struct {
    double value;
    std::int32_t want;
  } cases[] = {{-7.9, -7},
               {7.9, 7},
               {2147483647.9, INT32_MAX},
               {-2147483648.9, INT32_MIN},
               {2147483648.0, INT32_MIN},
               {-2147483649.0, INT32_MIN},
               {nan, INT32_MIN},
               {kInf, INT32_MIN},
               {-kInf, INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(win::FloatToInt32(c.value), c.want) << c.value;
  // The results match the low eight bits of the whole number: 256 gives 0, -1 gives 255, and NaN,
  // which converts to INT32_MIN, gives 0.
  EXPECT_EQ(win::FloatToByte(255.9), 255);
  EXPECT_EQ(win::FloatToByte(256.0), 0);
  EXPECT_EQ(win::FloatToByte(-1.0), 255);
  EXPECT_EQ(win::FloatToByte(nan), 0);
  EXPECT_EQ(win::DoubleToFloat(1e39), std::numeric_limits<float>::infinity());
  EXPECT_EQ(win::DoubleToFloat(-1e39), -std::numeric_limits<float>::infinity());
}

TEST(Numbers, FixedFormatRoundsTiesAsGlibcPrintf) {
  for (double v : {0.0625, 0.0005, 2.5, -0.0004, 1.0005, 123456.789, -2.0625}) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    EXPECT_EQ(win::FormatFixed(v, 3), buf) << v;
  }
  // 0.0625 is held exactly, so it is a true tie and goes to the even digit 2.
  EXPECT_EQ(win::FormatFixed(0.0625, 3), "0.062");
  EXPECT_EQ(win::FormatFixed(-0.0004, 3), "-0.000");
  EXPECT_EQ(win::FormatFixed(0.125, 2), "0.12");
  // A minus sign, 301 digits, the point and two decimals make 305.
  EXPECT_EQ(win::FormatFixed(-1e300, 2).size(), 305u);
}

TEST(Timers, CountersFollowTheClockAndTheMillisecondsWrap) {
  std::int64_t now = 0;
  auto previous = win::SetMonotonicClock([&] { return now; });
  LARGE_INTEGER f, c;
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  EXPECT_EQ(f.QuadPart, 1000000000);
  now = 123456789;
  ASSERT_TRUE(QueryPerformanceCounter(&c));
  EXPECT_EQ(c.QuadPart, 123456789);
  EXPECT_EQ(timeGetTime(), 123u);
  // The clock counts nanoseconds and the timer whole milliseconds in 32 bits: 2^32 + 5 wraps to 5,
  // and the extra 999999 ns are dropped.
  now = ((std::int64_t{1} << 32) + 5) * 1000000 + 999999;  // 49.7 days and 5 ms
  EXPECT_EQ(timeGetTime(), 5u);
  // The clock function refers to the local now, so it must be taken out before the test returns.
  win::SetMonotonicClock(std::move(previous));
  ASSERT_TRUE(QueryPerformanceCounter(&c));
  EXPECT_GT(c.QuadPart, 0);
}

// Building Qt's application object takes the C library's locale from the environment, which is
// why the program puts LC_NUMERIC back to "C" right after it.
TEST(Numbers, QtApplicationTakesTheLocaleFromTheEnvironment) {
  lwtest::CommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << comma.Why();
  std::setlocale(LC_NUMERIC, "C");
  const char* old = std::getenv("LC_ALL");
  // Copied, because setenv may overwrite the text getenv points to.
  const std::string saved = old ? old : "";
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  {
    // Qt keeps a reference to argc and uses argv, so both must outlive the application object.
    int argc = 1;
    char name[] = "lw_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8");
  }
  if (old)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
}
