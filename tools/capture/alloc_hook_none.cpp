// Builds without the malloc hook (the sanitizers bring their own allocator; Windows has no
// glibc to forward to): nothing is counted, and the report says so.
#include "alloc_hook.h"

bool AllocHookAvailable() { return false; }
void AllocHookEnable(bool) {}
void AllocSetPhase(AllocPhase) {}
uint64_t AllocCount(AllocPhase) { return 0; }
uint64_t AllocOwnCount(AllocPhase) { return 0; }
void AllocReport(std::FILE* out) { std::fprintf(out, "allocation counting is not available in this build\n"); }
