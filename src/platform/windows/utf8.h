// UTF-8 inside, UTF-16 at the Win32 API: every path and text the program keeps is UTF-8 and is
// widened only for the call (…W functions), so a folder named with letters beyond ASCII works.
#pragma once
#include <string>

// UTF-8 to UTF-16; invalid sequences become U+FFFD.
std::wstring Widen(const std::string& text);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Narrow(const std::wstring& text);
// The system's text for a Win32 error code, in UTF-8, without the trailing line break.
std::string Win32ErrorText(unsigned long code);
