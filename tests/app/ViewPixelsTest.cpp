// Frames of the view on the GL device: the clear colour, and a map's page where the map lies.
#include <QImage>
#include <gtest/gtest.h>

#include "tests/app/AppFixture.h"
#include "tests/support/TestEnvironment.h"

namespace lwtest {
namespace {

class ViewPixelsTest : public AppTest {
 protected:
  ViewPixelsTest() { recordDevice = false; }
};

// Shares of the frame's pixels that show a red page and the clear colour.
std::pair<double, double> Shares(const QImage& frame) {
  int red = 0, clear = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      const QRgb p = frame.pixel(x, y);
      if (qRed(p) > 2 * qGreen(p) + 20 && qRed(p) > 2 * qBlue(p) + 20) ++red;
      if ((p & 0xFFFFFF) == 0x00BEBE) ++clear;
    }
  const double all = double(frame.width()) * frame.height();
  return {red / all, clear / all};
}

TEST_F(ViewPixelsTest, BackBufferHasTheViewsSizeAtCreation) {
  const QImage& frame = (View().Render(), View().GetPresentedFrame());
  ASSERT_FALSE(frame.isNull());
  EXPECT_EQ(frame.size(), View().size());
  EXPECT_GT(frame.width(), 300);
  EXPECT_EQ(frame.pixel(frame.width() / 2, frame.height() - 2) & 0xFFFFFF, 0x00BEBEu);
}

TEST_F(ViewPixelsTest, OpenedMapShowsItsPage) {
  ChooseFile(WriteMap(TempDir(), "m1", 3, 3, 0xFFFF0000));
  Execute(32780);
  ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);
  // The first frame's text turns culling off for good; until then the tiles seen from above are
  // culled.
  View().Render();
  View().Render();
  const auto [red, clear] = Shares(View().GetPresentedFrame());
  EXPECT_GT(red, 0.1);
  EXPECT_GT(clear, 0.1);
}

}  // namespace
}  // namespace lwtest
