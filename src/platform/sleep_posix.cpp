// Sleeping on a POSIX desktop: SDL_Delay (nanosleep) keeps well within a millisecond.
#include "platform/sleep.h"

#include <SDL.h>

void HostSleep(uint32_t ms) { SDL_Delay(ms); }
