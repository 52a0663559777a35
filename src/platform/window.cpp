// Windows, the message queue and message boxes over SDL.
// NOTE: everything here runs on the main thread, except the SDL timer callback, which only
// pushes an SDL user event; the pump turns it into WM_TIMER on the main thread.
#include "platform/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/host_sdl.h"
#include "platform/launcher_view.h"

struct Window {
  WindowProcFn proc = nullptr;
  Dialog* dialog = nullptr;
  SDL_Window* sdl = nullptr;
};

namespace {

struct TimerRecord {
  Window* window;
  uintptr_t id;
  SDL_TimerID sdlId;
  uintptr_t serial;  // what the SDL callback carries; never a pointer into this table
};

struct QueueState {
  std::deque<Message> queue;
  std::vector<Window*> windows;
  std::vector<TimerRecord> timers;
  bool quitPosted = false;
  int quitCode = 0;
  MessageBoxHandler boxHandler = nullptr;
  bool initialised = false;
  Uint32 timerEvent = 0;
  uintptr_t nextTimerSerial = 1;
};
QueueState q;

Window* WindowFromSdlId(Uint32 id) {
  for (Window* w : q.windows)
    if (w->sdl && SDL_GetWindowID(w->sdl) == id) return w;
  return nullptr;
}

// Windows key code for an SDL key: the ones the show reacts to, letters and digits as ASCII,
// function keys from 112; anything else a code none of the procedures acts on.
uintptr_t VirtualKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return 32;
    default: break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  return 0xFF;
}

Window* ShowWindowTarget() {
  // The window a process-wide quit (Ctrl-C, session end) is sent to: the last visible one.
  for (auto it = q.windows.rbegin(); it != q.windows.rend(); ++it)
    if ((*it)->sdl && (SDL_GetWindowFlags((*it)->sdl) & SDL_WINDOW_SHOWN)) return *it;
  return nullptr;
}

void TranslateEvent(const SDL_Event& e) {
  if (e.type == q.timerEvent && q.timerEvent != 0) {
    uintptr_t serial = reinterpret_cast<uintptr_t>(e.user.data1);
    for (const TimerRecord& t : q.timers)
      if (t.serial == serial) MessagePost(t.window, WM_TIMER, t.id, 0);
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
      if (Window* w = ShowWindowTarget()) MessagePost(w, WM_CLOSE);
      return;
    case SDL_WINDOWEVENT: {
      Window* w = WindowFromSdlId(e.window.windowID);
      if (!w) return;
      if (LauncherViewOwns(w)) LauncherViewEvent(w, e);
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: MessagePost(w, WM_CLOSE); break;
        case SDL_WINDOWEVENT_MINIMIZED: MessagePost(w, WM_ACTIVATE, MakeLong(0, 1)); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED: MessagePost(w, WM_ACTIVATE, MakeLong(1, 0)); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: {
          bool minimised = SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MINIMIZED;
          MessagePost(w, WM_ACTIVATE, MakeLong(0, minimised ? 1 : 0));
          break;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          int width = 0, height = 0;
          SDL_GL_GetDrawableSize(w->sdl, &width, &height);
          MessagePost(w, WM_SIZE, 0, MakeLong(static_cast<uint16_t>(width), static_cast<uint16_t>(height)));
          break;
        }
        default: break;
      }
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Window* w = WindowFromSdlId(e.key.windowID);
      if (!w) return;
      if (LauncherViewOwns(w)) {
        LauncherViewEvent(w, e);
        return;
      }
      uint32_t message = e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP;
      if (message == WM_KEYDOWN && (e.key.keysym.mod & KMOD_ALT)) message = WM_SYSKEYDOWN;
      MessagePost(w, message, VirtualKey(e.key.keysym.sym), e.key.repeat ? 0x40000000 : 0);
      return;
    }
    default: {
      // Mouse, wheel and text input belong to the launcher's widgets.
      Uint32 id = 0;
      switch (e.type) {
        case SDL_MOUSEMOTION: id = e.motion.windowID; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: id = e.button.windowID; break;
        case SDL_MOUSEWHEEL: id = e.wheel.windowID; break;
        case SDL_TEXTINPUT: id = e.text.windowID; break;
        default: return;
      }
      Window* w = WindowFromSdlId(id);
      if (w && LauncherViewOwns(w)) LauncherViewEvent(w, e);
      return;
    }
  }
}

// Moves every waiting host event into the queue; waits up to `waitMs` for one when asked.
void PumpEvents(int waitMs) {
  if (!q.initialised) return;
  SDL_Event e;
  if (waitMs > 0 && HostWaitEvent(&e, waitMs)) TranslateEvent(e);
  while (SDL_PollEvent(&e)) TranslateEvent(e);
}

// A window that wants repainting gets WM_PAINT when nothing else waits, as on the desktop.
bool PostPendingPaint() {
  for (Window* w : q.windows) {
    if (LauncherViewOwns(w) && LauncherViewWantsPaint(w)) {
      MessagePost(w, WM_PAINT);
      return true;
    }
  }
  return false;
}

// Runs on SDL's timer thread: only pushes an event carrying the timer's serial number.
Uint32 TimerTick(Uint32 interval, void* param) {
  SDL_Event e;
  SDL_zero(e);
  e.type = q.timerEvent;
  e.user.data1 = param;
  SDL_PushEvent(&e);
  return interval;
}

}  // namespace

bool PlatformInit(const char** why) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    if (why) *why = SDL_GetError();
    return false;
  }
  // SDL falls back to its invisible drivers when no display answers; only an explicit
  // SDL_VIDEODRIVER asks for a headless run. Otherwise nobody could ever see the launcher.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && (!asked || !*asked)) {
    SDL_Quit();
    // Say which display did not answer: a set DISPLAY that fails is a different fault
    // from having none at all.
    static char message[256];
    const char* display = SDL_getenv("DISPLAY");
    if (display && *display)
      SDL_snprintf(message, sizeof message,
                   "the X11 display \"%s\" does not answer (SDL_VIDEODRIVER=offscreen runs headless)",
                   display);
    else
      SDL_snprintf(message, sizeof message,
                   "no X11 or Wayland display (SDL_VIDEODRIVER=offscreen runs headless)");
    if (why) *why = message;
    return false;
  }
  q.timerEvent = SDL_RegisterEvents(1);
  q.initialised = true;
  return true;
}

void PlatformQuit() {
  for (const TimerRecord& t : q.timers) SDL_RemoveTimer(t.sdlId);
  q.timers.clear();
  q.initialised = false;
  SDL_Quit();
}

bool PlatformHeadless() {
  if (!q.initialised) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

Window* WindowCreate(WindowProcFn proc) {
  Window* w = new Window;
  w->proc = proc;
  q.windows.push_back(w);
  return w;
}

void WindowDestroy(Window* window) {
  if (!window) return;
  for (size_t i = 0; i < q.timers.size();) {
    if (q.timers[i].window == window) {
      TimerKill(window, q.timers[i].id);
    } else {
      ++i;
    }
  }
  for (size_t i = 0; i < q.windows.size(); ++i)
    if (q.windows[i] == window) q.windows.erase(q.windows.begin() + i);
  for (Message& m : q.queue)
    if (m.window == window) m.window = nullptr;
  delete window;
}

intptr_t WindowSend(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!window || !window->proc) return 0;
  return window->proc(window, message, wParam, lParam);
}

void WindowSetDialog(Window* window, Dialog* dialog) {
  if (window) window->dialog = dialog;
}
Dialog* WindowGetDialog(Window* window) { return window ? window->dialog : nullptr; }
SDL_Window* WindowSdl(Window* window) { return window ? window->sdl : nullptr; }
void WindowAttachSdl(Window* window, SDL_Window* sdl) {
  if (window) window->sdl = sdl;
}

void MessagePost(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  q.queue.push_back(Message{window, message, wParam, lParam});
}

void MessagePostQuit(int exitCode) {
  // The quit request is delivered after every message already waiting, and only once.
  q.quitPosted = true;
  q.quitCode = exitCode;
}

bool MessagePeek() {
  PumpEvents(0);
  if (!q.queue.empty() || q.quitPosted) return true;
  return PostPendingPaint();
}

int MessageGet(Message* out) {
  for (;;) {
    PumpEvents(0);
    if (!q.queue.empty()) {
      *out = q.queue.front();
      q.queue.pop_front();
      return 1;
    }
    if (q.quitPosted) {
      q.quitPosted = false;
      *out = Message{nullptr, WM_QUIT, static_cast<uintptr_t>(q.quitCode), 0};
      return 0;
    }
    if (PostPendingPaint()) continue;
    if (!q.initialised) {
      // Without a host there is nothing to wait for: the caller asked for a message that
      // can never come. Report a quit so loops end instead of hanging.
      *out = Message{nullptr, WM_QUIT, 0, 0};
      return 0;
    }
    PumpEvents(30);
  }
}

void MessageWait() {
  while (!MessagePeek()) {
    if (!q.initialised) return;
    PumpEvents(30);
  }
}

intptr_t MessageDispatch(const Message& message) {
  return WindowSend(message.window, message.message, message.wParam, message.lParam);
}

void MessageQueueReset() {
  for (const TimerRecord& t : q.timers) SDL_RemoveTimer(t.sdlId);
  q.timers.clear();
  q.queue.clear();
  for (Window* w : q.windows) delete w;
  q.windows.clear();
  q.quitPosted = false;
  q.quitCode = 0;
}

bool TimerSet(Window* window, uintptr_t id, uint32_t periodMs) {
  if (!q.initialised || q.timerEvent == 0) return false;
  TimerKill(window, id);
  uintptr_t serial = q.nextTimerSerial++;
  SDL_TimerID sdlId = SDL_AddTimer(periodMs, TimerTick, reinterpret_cast<void*>(serial));
  if (sdlId == 0) return false;
  q.timers.push_back(TimerRecord{window, id, sdlId, serial});
  return true;
}

void TimerKill(Window* window, uintptr_t id) {
  for (size_t i = 0; i < q.timers.size(); ++i) {
    if (q.timers[i].window == window && q.timers[i].id == id) {
      SDL_RemoveTimer(q.timers[i].sdlId);
      q.timers.erase(q.timers.begin() + i);
      return;
    }
  }
}

void MessageBoxSetHandler(MessageBoxHandler handler) { q.boxHandler = handler; }

int MessageBoxShow(Window* owner, const char* text, const char* caption, uint32_t style) {
  if (q.boxHandler) return q.boxHandler(owner, text, caption, style);
  bool yesNo = (style & 0xF) == MB_YESNO;
  int fallback = yesNo ? IDYES : IDOK;
  if (PlatformHeadless()) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return fallback;
  }
  SDL_Window* parent = owner && owner->sdl && (SDL_GetWindowFlags(owner->sdl) & SDL_WINDOW_SHOWN)
                           ? owner->sdl : nullptr;
  const int pressed = HostMessageBox(parent, text, caption, style, yesNo);
  if (pressed < 0) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return fallback;
  }
  return pressed;
}

void DesktopSize(int32_t* width, int32_t* height) {
  SDL_Rect r{0, 0, 0, 0};
  if (!q.initialised || SDL_GetDisplayBounds(0, &r) != 0) r = SDL_Rect{0, 0, 1024, 768};
  *width = r.w;
  *height = r.h;
}
