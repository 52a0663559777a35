// The browser's host services: the page's loop is the browser's, so the program's own loops
// yield to it at each frame (asyncify); sleeping lets the page run meanwhile; message boxes are
// drawn in the page; files that must outlast the page go to the browser's storage; the page's
// address carries parameters, and the page may watch the show.
#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>

#include "platform/host.h"
#include "platform/host_sdl.h"
#include "platform/web/web_gl.h"
#include "platform/window.h"

namespace {

EM_ASYNC_JS(void, WebAwaitFrame, (), {
  await new Promise(resolve => requestAnimationFrame(resolve));
});

EM_ASYNC_JS(int, WebAwaitBox, (const char* text, const char* caption, int yesNo), {
  return await Module.kestraluneMessageBox(UTF8ToString(caption), UTF8ToString(text), yesNo != 0);
});

EM_JS(void, WebStore, (const char* path), {
  try {
    const name = UTF8ToString(path);
    localStorage.setItem('kestralune:' + name, FS.readFile(name, {encoding: 'utf8'}));
  } catch (e) {
    console.log('kestralune: the settings could not be kept: ' + e);
  }
});

EM_JS(char*, WebParameter, (const char* name), {
  const value = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
  const size = lengthBytesUTF8(value) + 1;
  const out = _malloc(size);
  stringToUTF8(value, out, size);
  return out;
});

EM_JS(void, WebEnded, (int code), {
  if (Module.kestraluneShowEnded) Module.kestraluneShowEnded(code);
});

EM_JS(void, WebFrame, (int width, int height, const unsigned char* rgba), {
  Module.kestraluneFrame = {width: width, height: height, rgba: HEAPU8.slice(rgba, rgba + width * height * 4)};
  Module.kestraluneFrames = Module.kestraluneFrames || [];
  Module.kestraluneFrames.push(Module.kestraluneFrame);
  if (Module.kestraluneFrameReady) Module.kestraluneFrameReady(Module.kestraluneFrame);
});

EM_JS(void, WebFill, (int on), {
  Module.canvas.classList.toggle('fill', on != 0);
  const page = document.documentElement;
  if (on && !document.fullscreenElement && page.requestFullscreen) {
    page.requestFullscreen({navigationUI: 'hide'}).then(() => console.log('kestralune: full screen'), e =>
        console.log('kestralune: full screen refused (' + e.message + '); the show is scaled into the page'));
  } else if (!on && document.fullscreenElement && document.exitFullscreen) {
    document.exitFullscreen().catch(() => {});
  }
});

struct WebPageState {
  const char* (*status)() = nullptr;
  void (*frameRequest)() = nullptr;
};
WebPageState webPage;

}  // namespace

// [SECTION] Yielding, sleeping, waiting

void HostYield() {
  WebGlEndFrame();  // the browser shows what has been drawn when it gets control
  WebAwaitFrame();
}

void HostSleep(uint32_t ms) {
  WebGlEndFrame();
  emscripten_sleep(ms);
}

// Events arrive only while the browser runs: waiting is returning to it for a frame.
bool HostWaitEvent(SDL_Event*, int) {
  WebGlEndFrame();
  WebAwaitFrame();
  return false;
}

// [SECTION] Message boxes

int HostMessageBox(SDL_Window*, const char* text, const char* caption, uint32_t, bool yesNo) {
  return WebAwaitBox(text, caption, yesNo ? 1 : 0) ? (yesNo ? IDYES : IDOK) : (yesNo ? IDNO : IDOK);
}

// [SECTION] Sound output, files and the page

// A page plays through the browser's own output.
bool HostSoundOutputFixed() { return true; }

const char* HostSoundBackend(int) { return nullptr; }  // the page's own output

// The page's file system lasts as long as the page: the browser's storage keeps the file.
void HostFileKeep(const char* path) { WebStore(path); }

void HostAttachTerminal() {}

std::string HostPageParameter(const char* name) {
  char* value = WebParameter(name);
  std::string result = value ? value : "";
  std::free(value);
  return result;
}

void HostPageHandFrame(int width, int height, const unsigned char* rgba) { WebFrame(width, height, rgba); }

void HostPageSetStatus(const char* (*status)()) { webPage.status = status; }

void HostPageSetFrameRequest(void (*request)()) { webPage.frameRequest = request; }

void HostPageShowEnded(int code) { WebEnded(code); }

bool HostPageFullscreenBegin() {
  WebFill(1);
  return true;
}

void HostPageFullscreenEnd() { WebFill(0); }

// Every SDL window of a page hooks the page's keys and mouse.
bool HostWindowsShareInput() { return true; }

// The page's view of the running show, as JSON (see HostPageSetStatus). Called from the page's
// script at any time.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kestralune_status() {
  return webPage.status ? webPage.status() : "{}";
}

// Hands the page the next frame the show draws (see HostPageSetFrameRequest). Called from the
// page's script at any time.
extern "C" EMSCRIPTEN_KEEPALIVE void kestralune_hand_next_frame() {
  if (webPage.frameRequest) webPage.frameRequest();
}
