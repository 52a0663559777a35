// Preparing the system's GL driver on a POSIX desktop: glibc's allocator tuned for the
// driver's large blocks, and (in sanitizer builds) the driver's libraries pinned.
#include "platform/gl_host.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <malloc.h>
#endif

#include <initializer_list>

void HostGlPrepareDriver() {
#ifndef __EMSCRIPTEN__
  static bool tuned = false;
  if (!tuned) {
    tuned = true;
    // Both set: fixing the trim threshold also stops the C library from raising the mmap
    // threshold by itself, and blocks the driver frees must come from the heap to be kept.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  }
#if defined(KESTRALUNE_SANITIZE)
  // NOTE: the loader unloads the driver with the last context, long before the leak check
  // runs; an extra reference that is never dropped keeps its name in the reports.
  static bool done = false;
  if (done) return;
  done = true;
  // The GL dispatch libraries SDL opens and closes, the vendor libraries behind them and the
  // driver itself; names that do not exist here are skipped.
  for (const char* library : {"libGL.so.1", "libEGL.so.1", "libGLX.so.0", "libOpenGL.so.0", "libGLdispatch.so.0",
                              "libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
                              "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so"}) {
    dlopen(library, RTLD_LAZY | RTLD_NODELETE);
  }
#endif
#endif  // !__EMSCRIPTEN__
}
