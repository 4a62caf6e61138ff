/*
 * Exercises the arrays through their public calls: an index, size or range outside the array must
 * throw CInvalidArgException, and growth, insertion and removal must keep the elements in order.
 * The tests share no state.
 */
#include <gtest/gtest.h>

#include "platform/win/Array.h"

TEST(Array, EveryIndexIsChecked) {
  CByteArray a;
  a.SetSize(3);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[2], 0);  // new elements are zero
  EXPECT_THROW(a[3], CInvalidArgException);
  EXPECT_THROW(a.GetAt(-1), CInvalidArgException);
  EXPECT_THROW(a.SetAt(3, 1), CInvalidArgException);
  // Index 2 is valid, but two elements from there would run past the size of 3.
  EXPECT_THROW(a.RemoveAt(2, 2), CInvalidArgException);
  EXPECT_THROW(a.SetSize(-1), CInvalidArgException);
  EXPECT_THROW(a.InsertAt(-1, 0), CInvalidArgException);
  const CByteArray& c = a;
  EXPECT_THROW(c[5], CInvalidArgException);
}

TEST(Array, GrowsShrinksAndKeepsOrder) {
  CWordArray w;
  EXPECT_EQ(w.GetData(), nullptr);
  EXPECT_EQ(w.Add(10), 0);
  EXPECT_EQ(w.Add(30), 1);
  w.InsertAt(1, 20);
  w.InsertAt(3, 40, 2);
  ASSERT_EQ(w.GetSize(), 5);
  EXPECT_EQ(w.GetData()[4], 40);
  w.RemoveAt(0);
  EXPECT_EQ(w[0], 20);
  // Four elements are left, so writing index 6 makes the size 7 and fills 4 and 5 with zero.
  w.SetAtGrow(6, 7);
  CStringArray names;
  names.Add("first");
  names.SetAtGrow(100, names[0]);  // the source moves while the array grows
  names.InsertAt(200, names[100]);
  EXPECT_EQ(names[200], "first");
  EXPECT_EQ(w.GetSize(), 7);
  EXPECT_EQ(w[5], 0);
  w.SetSize(2);
  EXPECT_EQ(w.GetUpperBound(), 1);
  w.RemoveAll();
  EXPECT_TRUE(w.IsEmpty());
}

TEST(Array, StringArrayTakesTexts) {
  CStringArray s;
  s.Add("one");
  s.Add(CString("two"));
  s.SetSize(3);
  EXPECT_EQ(s[1], "two");
  EXPECT_TRUE(s[2].IsEmpty());
  CArray<int> copy;
  copy.Add(1);
  CArray<int> other;
  other.Copy(copy);
  other.Append(copy);
  EXPECT_EQ(other.GetSize(), 2);
}
