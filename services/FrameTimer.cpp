/*
 * Measures time between frames in performance counter units, each Tick counting from the previous
 * reading.
 */
#include "services/FrameTimer.h"

#include "platform/win/Timer.h"

CFrameTimer::CFrameTimer() { Reset(); }

void CFrameTimer::Reset() {
  frequency = last = delta = accumulated = 0;
  frames = 0;
  LARGE_INTEGER value;
  QueryPerformanceFrequency(&value);
  frequency = value.QuadPart;
  QueryPerformanceCounter(&value);
  last = value.QuadPart;
}

void CFrameTimer::Tick() {
  ++frames;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  delta = now.QuadPart - last;
  // The same reading ends this frame and starts the next, so accumulated loses nothing between
  // ticks.
  last = now.QuadPart;
  accumulated += delta;
}

CFrameTimer& GetFrameTimer() {
  static CFrameTimer timer;
  return timer;
}
