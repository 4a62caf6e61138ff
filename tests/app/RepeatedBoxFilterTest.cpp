// Boxes that repeat on every frame are shown once.
#include "app/RepeatedBoxFilter.h"

#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"

namespace {

// Counts the boxes that reach the test recorder while one RepeatedBoxFilter is entered through a
// new Scope per frame. The filter outlives its scopes, so what it has seen carries over from frame
// to frame until Reset.
TEST(RepeatedBoxFilter, ShowsEachBoxOnceUntilReset) {
  lwtest::Boxes().Clear();
  RepeatedBoxFilter filter;
  for (int frame = 0; frame < 3; ++frame) {
    RepeatedBoxFilter::Scope scope(filter);
    MessageBoxA(nullptr, "Failed to lock vertices", "DirectX error", MB_ICONERROR);
    MessageBoxA(nullptr, "Failed to draw sprite", "DirectX error", MB_ICONERROR);
  }
  EXPECT_EQ(lwtest::Boxes().Boxes().size(), 2u);

  MessageBoxA(nullptr, "Failed to lock vertices", "DirectX error", MB_ICONERROR);
  EXPECT_EQ(lwtest::Boxes().Boxes().size(), 3u) << "outside a scope every box shows";

  // Reset forgets the earlier boxes, so the first question below shows again and takes the count
  // from 3 to 4, while its repeat adds nothing.
  filter.Reset();
  {
    RepeatedBoxFilter::Scope scope(filter);
    EXPECT_EQ(MessageBoxA(nullptr, "Failed to lock vertices", "DirectX error", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "Failed to lock vertices", "DirectX error", MB_YESNO), IDNO)
        << "a repeated question is never agreed to unseen";
  }
  EXPECT_EQ(lwtest::Boxes().Boxes().size(), 4u);
}

}  // namespace
