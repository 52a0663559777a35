// Process start: settings, the launcher, the icon, the three modules, the launcher's message
// loop and, when the viewer asked for it, the demo run.
#pragma once
#include <cstdint>

// Start-up steps; always returns true.
bool AppStartup(void* instance, const char* commandLine);
// The process entry: start-up, the launcher's loop, the run. Returns the quit code.
int WinMain(void* instance, void* previousInstance, char* commandLine, int showCommand);
