/*
 * Derives the performance counter and the millisecond count from one shared, replaceable clock, so
 * both move together when it is swapped.
 */
#include "platform/win/Timer.h"

#include <time.h>

#include <utility>

namespace win {
namespace {

std::int64_t SystemNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

MonotonicClock& Clock() {
  static MonotonicClock clock = SystemNanoseconds;
  return clock;
}

}  // namespace

MonotonicClock SetMonotonicClock(MonotonicClock clock) {
  return std::exchange(Clock(), clock ? std::move(clock) : MonotonicClock(SystemNanoseconds));
}

}  // namespace win

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  count->QuadPart = win::Clock()();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  // Matches the clock's nanoseconds, so a count difference divided by this is in seconds.
  frequency->QuadPart = 1000000000;
  return TRUE;
}

DWORD timeGetTime() {
  const auto ms = static_cast<std::uint64_t>(win::Clock()() / 1000000);
  // Keeps the low 32 bits: 4294967297 ms reads as 1.
  return static_cast<DWORD>(ms & 0xFFFFFFFFu);
}
