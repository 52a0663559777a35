// Process start: settings, the launcher, the icon, the three modules, the launcher's message
// loop and, when the viewer asked for it, the demo run.
#pragma once
#include <cstdint>
#include <string>

// Module names of the three song slots, in slot order.
extern const char* const kSongNames[3];

// What the user is told about the module `name` once it has been tried: why it did not load
// (`module` null, or `loaded` false when the music library refused its `size` bytes), a warning
// when it loaded but plays only silence, else "". Written to standard error by the start-up
// (the launcher's box keeps its fixed text) and by the capture tool.
std::string SongLoadReport(const char* name, const uint8_t* module, uint32_t size, bool loaded);

// Start-up steps; always returns true.
bool AppStartup(void* instance, const char* commandLine);
// The process entry: start-up, the launcher's loop, the run. Returns the quit code.
int WinMain(void* instance, void* previousInstance, char* commandLine, int showCommand);
