/*
 * Pins down the string class: formatting, case folding, cutting and searching, index checks,
 * direct buffer access, joining and comparing. Results are compared as bytes, so the tests also
 * fix what happens with characters above 127, embedded NULs and positions outside the text.
 */
#include <gtest/gtest.h>

#include "platform/win/CString.h"
#include "platform/win/Exception.h"

TEST(CString, FormatTakesNamesAsArguments) {
  CString s;
  // The precision in %3.3i pads 7 to 007, and the percent signs inside the argument are copied as
  // plain text.
  s.Format("%s%3.3i.bmp", "map%n%s", 7);
  EXPECT_EQ(s, "map%n%s007.bmp");
  s.Format("%X %d", 0xABCu, static_cast<int>(0x80000000u));
  EXPECT_EQ(s, "ABC -2147483648");
  s.AppendFormat("/%s", "x");
  EXPECT_EQ(s, "ABC -2147483648/x");
  std::string big(5000, 'a');
  s.Format("%s!", big.c_str());
  EXPECT_EQ(s.GetLength(), 5001);
}

TEST(CString, CaseFoldingTouchesAsciiOnly) {
  CString s("AbC\xC4\xE4z");
  EXPECT_EQ(CString(s).MakeLower(), "abc\xC4\xE4z");
  EXPECT_EQ(CString(s).MakeUpper(), "ABC\xC4\xE4Z");
  EXPECT_EQ(s.CompareNoCase("aBc\xC4\xE4Z"), 0);
  // C4 and E4 are the two cases of one Latin-1 letter, so folding beyond ASCII would make these
  // equal.
  EXPECT_NE(s.CompareNoCase("aBc\xE4\xE4Z"), 0);
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
  EXPECT_GT(CString("abcd").CompareNoCase("ABC"), 0);
  EXPECT_LT(CString("a").Compare("\xC4"), 0);  // bytes compare unsigned
}

TEST(CString, PiecesAreClampedIntoTheString) {
  const CString s("terrain.mpr");
  struct Case {
    CString got;
    const char* want;
  } cases[] = {
      {s.Left(7), "terrain"},
      {s.Left(-1), ""},
      {s.Left(99), "terrain.mpr"},
      {s.Right(3), "mpr"},
      {s.Right(99), "terrain.mpr"},
      {s.Mid(8), "mpr"},
      {s.Mid(99), ""},
      {s.Mid(-3, 4), "terr"},
      {s.Mid(8, 99), "mpr"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(s.Find('r'), 2);
  // The start position is itself searched: index 3 holds the second r.
  EXPECT_EQ(s.Find('r', 3), 3);
  EXPECT_EQ(s.Find('r', 99), -1);
  EXPECT_EQ(s.Find(".mpr"), 7);
  EXPECT_EQ(s.Find("x"), -1);
  EXPECT_EQ(s.ReverseFind('r'), 10);
  EXPECT_EQ(s.ReverseFind('\\'), -1);
}

TEST(CString, IndexOutsideThrowsInvalidArg) {
  CString s("ab");
  EXPECT_EQ(s[1], 'b');
  EXPECT_THROW(s[2], CInvalidArgException);
  EXPECT_THROW(s[-1], CInvalidArgException);
  EXPECT_THROW(s.SetAt(2, 'x'), CInvalidArgException);
}

TEST(CString, BufferIsReleasedAtTheFirstNulOrGivenLength) {
  CString s("old");
  char* p = s.GetBuffer(260);
  std::snprintf(p, 260, "%s", "/home/user");
  s.ReleaseBuffer();
  EXPECT_EQ(s, "/home/user");
  EXPECT_EQ(s.GetLength(), 10);
  // Keeps the first three characters, /ho; the write makes them xho and the release at 2 leaves
  // xh.
  p = s.GetBufferSetLength(3);
  p[0] = 'x';
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, "xh");
}

TEST(CString, JoinsAndCompares) {
  CString s = CString("a") + "b" + 'c';
  s += "d";
  s += CString("e");
  EXPECT_EQ(s, "abcde");
  EXPECT_EQ("x" + CString("y"), "xy");
  EXPECT_STREQ(static_cast<LPCSTR>(s), "abcde");
  EXPECT_TRUE(CString().IsEmpty());
  EXPECT_TRUE(CString(nullptr).IsEmpty());
  // The explicit length carries the text past its embedded NUL.
  EXPECT_EQ(CString("a\0b", 3).GetLength(), 3);
}
