// Frames of the view on the GL device: the clear colour, and a map's page where the map lies, from
// the first frame on.
#include <gtest/gtest.h>

#include <QImage>

#include "tests/app/AppFixture.h"
#include "tests/support/TestEnvironment.h"

namespace lwtest {
namespace {

class ViewPixelsTest : public AppTest {
 protected:
  ViewPixelsTest() { recordDevice = false; }
};

TEST_F(ViewPixelsTest, BackBufferHasTheViewsSizeAtCreation) {
  const QImage& frame = (View().Render(), View().GetPresentedFrame());
  ASSERT_FALSE(frame.isNull());
  EXPECT_EQ(frame.size(), View().size());
  EXPECT_GT(frame.width(), 300);
  EXPECT_EQ(frame.pixel(frame.width() / 2, frame.height() - 2) & 0xFFFFFF, 0x00BEBEu);
}

TEST_F(ViewPixelsTest, OpenedMapShowsItsPage) {
  // A frame taken before the map stays as it was when later frames are presented.
  View().Render();
  const QImage before = View().GetPresentedFrame();
  ChooseFile(WriteMap(TempDir(), "m1", 3, 3, 0xFFFF0000));
  Execute(32780);
  ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);
  View().Render();
  const ColourShares shares = MeasureColours(View().GetPresentedFrame());
  EXPECT_GT(shares.red, 0.1);
  EXPECT_GT(shares.clear, 0.1);
  EXPECT_EQ(MeasureColours(before).red, 0.0);
}

// A map named on the command line shows in the started editor's very first frame, which equals
// the next one below the text lines (the status line's times change with every frame).
class ViewPixelsFromStartTest : public ViewPixelsTest {
 protected:
  ViewPixelsFromStartTest() { startNow = false; }
};

TEST_F(ViewPixelsFromStartTest, MapNamedAtStartShowsInTheFirstFrame) {
  Start({WriteMap(TempDir(), "m1", 3, 3, 0xFFFF0000)});
  ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);
  View().Render();
  const QImage first = View().GetPresentedFrame();
  EXPECT_GT(MeasureColours(first).red, 0.1);
  View().Render();
  const QImage second = View().GetPresentedFrame();
  ASSERT_EQ(first.size(), second.size());
  const QRect belowText(0, 48, first.width(), first.height() - 48);
  EXPECT_TRUE(first.copy(belowText) == second.copy(belowText)) << "the first frame as the next";
}

}  // namespace
}  // namespace lwtest
