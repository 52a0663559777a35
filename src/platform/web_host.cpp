// The browser's side of the web build's host services (see web_host.h).
#ifdef __EMSCRIPTEN__
#include "platform/web_host.h"

#include <emscripten.h>

#include <cstdlib>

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

}  // namespace

void WebFullscreenBegin() { WebFill(1); }

void WebFullscreenEnd() { WebFill(0); }

void WebHandFrame(int width, int height, const unsigned char* rgba) { WebFrame(width, height, rgba); }

void WebNextFrame() { WebAwaitFrame(); }

void WebSleep(unsigned ms) { emscripten_sleep(ms); }

int WebMessageBox(const char* text, const char* caption, bool yesNo) {
  return WebAwaitBox(text, caption, yesNo ? 1 : 0) ? (yesNo ? IDYES : IDOK) : (yesNo ? IDNO : IDOK);
}

void WebStoreFile(const char* path) { WebStore(path); }

std::string WebPageParameter(const char* name) {
  char* value = WebParameter(name);
  std::string result = value ? value : "";
  std::free(value);
  return result;
}

void WebShowEnded(int code) { WebEnded(code); }

#endif  // __EMSCRIPTEN__
