// Process-wide state shared by the shell and the show.
#include "app/app_state.h"

AppState app;

void AppStateReset() { app = AppState{}; }
