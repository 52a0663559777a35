// A desktop program runs in no page: the page's calls of the host interface (host.h) ask for
// nothing and do nothing. Shared by the desktop platforms (Linux, Windows).
#include <string>

#include "platform/host.h"

std::string HostPageParameter(const char*) { return std::string(); }

void HostPageHandFrame(int, int, const unsigned char*) {}

void HostPageSetStatus(const char* (*)()) {}

void HostPageSetFrameRequest(void (*)()) {}

void HostPageShowEnded(int) {}

bool HostPageFullscreenBegin() { return false; }

void HostPageFullscreenEnd() {}

bool HostWindowsShareInput() { return false; }
