// The millisecond clock of the frame loop: SDL's tick count truncated to 32 bits, or a
// virtual clock that only moves when told (tests and frame-exact capture).
// NOTE: every elapsed time and deadline is computed in unsigned 32-bit arithmetic, so the
// wrap past zero is harmless.
#pragma once
#include <cstdint>

uint32_t timeGetTime();

// Switches to the virtual clock, starting at `start` ms, or back to the real one.
void ClockSetVirtual(bool on, uint32_t start = 0);
bool ClockIsVirtual();
// Leaves the virtual clock for the real one, which reads on from where the virtual one stood
// and runs at the real pace from there (a show brought forward unseen plays on without a jump).
void ClockContinueReal();
// Moves the virtual clock forward (wrapping past 2^32).
void ClockAdvance(uint32_t ms);
// Gives the processor away for `ms` milliseconds; on the virtual clock the time just passes.
void ClockSleep(uint32_t ms);
// Called on every reading of the virtual clock (tests use it to model time passing while a
// loop polls the clock); null to remove.
void ClockSetReadHook(void (*hook)());
