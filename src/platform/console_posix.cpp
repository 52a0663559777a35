// On a POSIX system standard output and error are the parent's already.
#include "platform/console.h"

void ConsoleAttachToParent() {}
