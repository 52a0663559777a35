// Counting heap allocations with a malloc hook: the capture tool defines malloc and its kin,
// forwards them to the C library's allocator, and counts the calls made while a phase is set
// (from every thread, so the GL driver's workers are included). The first call stacks of each
// phase are kept so the report can name the allocating functions.
#pragma once
#include <cstdint>
#include <cstdio>

enum AllocPhase { AllocIdle = 0, AllocDrawing = 1, AllocSound = 2, AllocPhaseCount = 3 };

// False when this build has no hook (sanitizer builds bring their own allocator).
bool AllocHookAvailable();
void AllocHookEnable(bool on);   // counting happens only while enabled
void AllocSetPhase(AllocPhase phase);
uint64_t AllocCount(AllocPhase phase);
// Of those, the ones this program's own code asked for (directly or through operator new).
uint64_t AllocOwnCount(AllocPhase phase);
// The counts and the distinct call stacks seen, symbolised.
void AllocReport(std::FILE* out);
