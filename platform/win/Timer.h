#pragma once
// The performance counter (nanoseconds, frequency 1e9) and the multimedia millisecond count, both
// read from one monotonic clock that tests can replace.

#include <cstdint>
#include <functional>

#include "platform/win/Types.h"

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Milliseconds of the clock as a u32: it wraps after about 49.7 days.
DWORD timeGetTime();

namespace win {
// Nanoseconds of a monotonic clock (CLOCK_MONOTONIC unless replaced).
using MonotonicClock = std::function<std::int64_t()>;
// Installs a clock and returns the previous one; an empty one restores the system clock.
MonotonicClock SetMonotonicClock(MonotonicClock clock);
}  // namespace win
