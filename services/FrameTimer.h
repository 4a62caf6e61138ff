#pragma once
// The high-resolution timer behind the view's status line: reset when the application object is
// built, ticked once per frame. Running seconds = accumulated / frequency; frame rate =
// frequency / delta, or 0 when delta is 0.

#include <cstdint>

class CFrameTimer {
 public:
  CFrameTimer();
  // Sets every member to 0, then reads the frequency and the counter into last.
  void Reset();
  // frames + 1; delta = counter - last; last = counter; accumulated += delta.
  void Tick();

  std::int64_t frequency = 0;
  std::int64_t last = 0;
  std::int64_t delta = 0;
  std::int64_t accumulated = 0;
  std::uint32_t frames = 0;
};

// The program's one timer, built on the first call.
CFrameTimer& GetFrameTimer();
