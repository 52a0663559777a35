// Windows and their message queue. A window is a host surface (or a dialog) with a window
// procedure; messages keep their classic numeric codes so the procedures read as designed.
// SDL events are translated into messages for the window they belong to.
#pragma once
#include <cstdint>

enum : uint32_t {
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_KEYDOWN = 0x0100,
  WM_SYSKEYDOWN = 0x0104,  // a key with Alt held
  WM_KEYUP = 0x0101,
  WM_INITDIALOG = 0x0110,
  WM_COMMAND = 0x0111,
  WM_SYSCOMMAND = 0x0112,
  WM_TIMER = 0x0113,
};
enum : uintptr_t { SC_SCREENSAVE = 0xF140, SC_MONITORPOWER = 0xF170 };
enum : uintptr_t { VK_RETURN = 13, VK_ESCAPE = 27, VK_F12 = 123 };

struct Window;
using WindowProcFn = intptr_t (*)(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct Message {
  Window* window;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

inline uint16_t LowWord(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
inline uint16_t HighWord(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
inline intptr_t MakeLong(uint16_t low, uint16_t high) {
  return static_cast<intptr_t>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}
