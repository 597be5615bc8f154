#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The system's monotonic clocks as the framework offers them. Both read one steady clock that
// starts near zero when the program starts; tests can replace it to make time-dependent code
// deterministic.

// Microseconds since the clock's start, as a double.
double Microseconds();
// Sixtieths of a second since the clock's start (the framework's Ticks).
int64_t Ticks();
// The tick count at a moment the microsecond clock gave earlier.
int64_t TicksAt(double microseconds);

// Replaces the clock: `micros` returns the current time in microseconds. Not thread-safe against
// concurrent readers; call it from test set-up only.
void SetClockForTesting(std::function<int64_t()> micros);
// Goes back to the real steady clock.
void ResetClockForTesting();

}  // namespace platform
