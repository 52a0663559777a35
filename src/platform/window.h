// Host windows, the message queue, message boxes, window timers and the desktop rectangle.
// A Window is a record with a window procedure; it may carry an SDL surface (the GL window,
// the launcher) or be a plain record (tests). SDL events are turned into messages for the
// window they belong to; dispatching calls that window's procedure.
#pragma once
#include <cstdint>
#include "platform/messages.h"

class Dialog;

// --- Start and end of the host layer --------------------------------------------------------
// Initialises SDL's video, timer and event services. False (with SDL's reason in `why`) when
// there is no display.
bool PlatformInit(const char** why);
void PlatformQuit();
// True when windows are not visible to anyone (offscreen/dummy video): message boxes then go
// to standard error and return their default answer.
bool PlatformHeadless();

// --- Windows ---------------------------------------------------------------------------------
Window* WindowCreate(WindowProcFn proc);
void WindowDestroy(Window* window);
// Calls the window's procedure at once (the classic SendMessage).
intptr_t WindowSend(Window* window, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
void WindowSetDialog(Window* window, Dialog* dialog);
Dialog* WindowGetDialog(Window* window);
// The SDL window behind a Window (null for plain records). Only platform code uses it.
struct SDL_Window* WindowSdl(Window* window);
void WindowAttachSdl(Window* window, struct SDL_Window* sdl);

// --- Message queue ---------------------------------------------------------------------------
void MessagePost(Window* window, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
void MessagePostQuit(int exitCode);
// True when a message is waiting (host events are collected first). Removes nothing.
bool MessagePeek();
// Takes the next message, waiting for one. Returns 0 for the quit request, else 1.
int MessageGet(Message* out);
// Waits until a message is waiting.
void MessageWait();
intptr_t MessageDispatch(const Message& message);
// Empties the queue and forgets every window (for tests).
void MessageQueueReset();

// --- Window timers ---------------------------------------------------------------------------
// A repeating timer that posts WM_TIMER (wParam = id) to the window. False when none can be had.
bool TimerSet(Window* window, uintptr_t id, uint32_t periodMs);
void TimerKill(Window* window, uintptr_t id);

// --- Message boxes ---------------------------------------------------------------------------
enum : uint32_t {
  MB_OK = 0x0,
  MB_YESNO = 0x4,
  MB_ICONSTOP = 0x10,
  MB_ICONERROR = 0x10,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_SYSTEMMODAL = 0x1000,
};
enum : int { IDOK = 1, IDYES = 6, IDNO = 7 };

// Shows a modal message box and returns the button pressed (its default when headless).
int MessageBoxShow(Window* owner, const char* text, const char* caption, uint32_t style);
// Tests replace the boxes with a handler that records them and answers; null restores.
using MessageBoxHandler = int (*)(Window* owner, const char* text, const char* caption, uint32_t style);
void MessageBoxSetHandler(MessageBoxHandler handler);

// --- Desktop ---------------------------------------------------------------------------------
// Size of the desktop (the first display's bounds).
void DesktopSize(int32_t* width, int32_t* height);
// False where the window system keeps the places of windows to itself (Wayland): a window
// cannot be placed there, and the position reported for it means nothing.
bool DesktopKnowsPositions();
// Tests: a window system that keeps positions to itself (true), or the real one (false).
void DesktopHidePositions(bool hide);
