// The trace switch and its one output (see trace.h).
#include "platform/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

bool TraceOn() { return std::getenv("KESTRALUNE_TRACE") != nullptr; }

void Trace(const char* format, ...) {
  if (!TraceOn()) return;
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(stderr, "%s\n", line);
}
