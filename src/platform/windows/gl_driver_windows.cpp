// Preparing the GL driver on Windows: opengl32 and the vendor's driver need nothing beforehand.
#include "platform/gl_host.h"

void HostGlPrepareDriver() {}
