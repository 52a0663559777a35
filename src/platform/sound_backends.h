// Which SDL audio back-end each of the launcher's sound outputs means on this platform
// (output types 1, 2 and 3, as the saved settings number them). One implementation per
// platform (sound_backends_posix.cpp, windows/).
#pragma once

// The SDL audio driver name for the output type, or null for SDL's own choice.
const char* SoundBackendForOutput(int outputType);
