/*
 * Checks FloatToText, TextToInt and TextToFloat with one set of conversions, run in the current
 * locale and again under one with a decimal comma.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "services/NumberText.h"
#include "tests/support/CommaLocale.h"

namespace {

void ExpectConversions() {
  EXPECT_EQ(FloatToText(2.5f), "2.500");
  EXPECT_EQ(FloatToText(-0.0004f), "-0.000");
  // 0.0625 lies exactly between two results and goes to the even digit.
  EXPECT_EQ(FloatToText(0.0625f), "0.062");
  // Reading stops at the first character that does not fit, and no number gives 0. Values out of
  // range give INT32_MIN whatever their sign.
  struct {
    const char* text;
    std::int32_t value;
  } ints[] = {{"1e3", 1000},
              {"12abc", 12},
              {"-7.9", -7},
              {"", 0},
              {"abc", 0},
              {"0x10", 0},
              {"3e9", INT32_MIN},
              {"-3e9", INT32_MIN},
              {"1e999", INT32_MIN},
              {" 2,5", 2},
              {"2147483647.5", INT32_MAX}};
  for (const auto& c : ints) EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
  EXPECT_EQ(TextToFloat("3.25x"), 3.25f);
  EXPECT_EQ(TextToFloat("nan"), 0.0f);
  EXPECT_EQ(TextToFloat("1e39"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(TextToFloat("-1e39"), -std::numeric_limits<float>::infinity());
}

}  // namespace

TEST(NumberText, ConvertsAsTheEditControlsExpect) { ExpectConversions(); }

TEST(NumberText, CommaDecimalLocaleChangesNothing) {
  lwtest::CommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << comma.Why();
  ExpectConversions();
}
