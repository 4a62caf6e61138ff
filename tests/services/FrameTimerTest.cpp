/*
 * Drives the shared frame timer from a hand-set clock, so frame counts and elapsed times can be
 * checked exactly.
 */
#include <gtest/gtest.h>

#include "platform/win/Timer.h"
#include "services/FrameTimer.h"

TEST(FrameTimer, TicksMeasureFromTheReset) {
  std::int64_t now = 5000;
  auto previous = win::SetMonotonicClock([&] { return now; });
  CFrameTimer& timer = GetFrameTimer();
  EXPECT_EQ(&timer, &GetFrameTimer());
  // Leaves a counted frame behind for Reset to clear.
  timer.Tick();
  timer.Reset();
  EXPECT_EQ(timer.frequency, 1000000000);
  EXPECT_EQ(timer.last, 5000);
  EXPECT_EQ(timer.frames, 0u);
  EXPECT_EQ(timer.accumulated, 0);
  now = 9000;
  timer.Tick();
  EXPECT_EQ(timer.frames, 1u);
  EXPECT_EQ(timer.delta, 4000);
  EXPECT_EQ(timer.accumulated, 4000);
  timer.Tick();  // no time passed
  EXPECT_EQ(timer.frames, 2u);
  EXPECT_EQ(timer.delta, 0);
  EXPECT_EQ(timer.accumulated, 4000);
  now = 10000;
  timer.Tick();
  EXPECT_EQ(timer.delta, 1000);
  EXPECT_EQ(timer.accumulated, 5000);
  EXPECT_EQ(timer.last, 10000);
  // The installed clock refers to the local now, so it must be replaced before the test returns.
  win::SetMonotonicClock(std::move(previous));
}
