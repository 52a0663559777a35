// Giving the processor away for a number of milliseconds, as accurately as the platform can:
// the frame limiter's periods are 3 to 25 ms. One implementation per platform (sleep_posix.cpp,
// windows/).
#pragma once
#include <cstdint>

// Sleeps `ms` milliseconds (ms > 0) of real time.
void HostSleep(uint32_t ms);
