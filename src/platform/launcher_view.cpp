// The launcher view: an SDL window with its own GL context in which Dear ImGui draws dialog
// template 101. It keeps the state of every control (list entries, selection, checks,
// enabled, visible) and implements the Dialog interface over it.
#include "platform/launcher_view.h"
#include "platform/gl_host.h"

#include <SDL.h>
#include <GL/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/host.h"
#include "platform/host_sdl.h"
#include "platform/window.h"

namespace {

// Per-control state behind the Dialog calls: `control` points into kLauncherTemplate, `selection`
// is -1 for none, and `entries` is read only when drawing a DropDown.
struct ControlState {
  const DialogControl* control;
  std::vector<std::string> entries;
  int selection = -1;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
};

class LauncherView;

// The process's one launcher slot: `view` is set by LauncherViewCreate and cleared by
// LauncherViewDestroy. The art pointers are borrowed and must be set before Open (the picture is
// uploaded there) and before SetIcon.
struct LauncherViewState {
  LauncherView* view = nullptr;
  const uint8_t* pictureRgb = nullptr;
  const uint8_t* iconRgba = nullptr;
};
LauncherViewState views;

// The picture is drawn at its own pixel size, not scaled by dialog units.
constexpr int kPictureWidth = 292;
constexpr int kPictureHeight = 120;

// Example: dialog point (10, 20) lands at pixel (15, 32.5).
ImVec2 DialogToPixels(int x, int y) { return ImVec2(x * kDialogUnitX, y * kDialogUnitY); }

class LauncherView final : public Dialog {
 public:
  Window* window = nullptr;
  WindowProcFn dialogProc = nullptr;
  SDL_GLContext context = nullptr;
  ImGuiContext* imgui = nullptr;
  GLuint pictureTexture = 0;
  std::vector<ControlState> controls;
  // Frames still to draw: Invalidate sets 3 and each Paint takes one off, so
  // LauncherViewWantsPaint asks for three more frames after every change or event.
  int paintFrames = 0;
  bool visible = false;
  bool ended = false;

  // Linear search by template id, first match wins. For an unknown id the Dialog calls change
  // nothing but still invalidate.
  ControlState* Find(int id) {
    for (ControlState& c : controls)
      if (c.control->id == id) return &c;
    return nullptr;
  }
  const ControlState* Find(int id) const {
    for (const ControlState& c : controls)
      if (c.control->id == id) return &c;
    return nullptr;
  }

  // --- Dialog ---
  void ListAdd(int id, const char* text) override {
    if (ControlState* c = Find(id)) c->entries.emplace_back(text ? text : "");
    Invalidate();
  }
  void ListReset(int id) override {
    if (ControlState* c = Find(id)) {
      c->entries.clear();
      c->selection = -1;
    }
    Invalidate();
  }
  void ListSelect(int id, int index) override {
    // An out-of-range index clears the selection rather than keeping the old one: index 5 on a
    // 3-entry list gives -1.
    if (ControlState* c = Find(id))
      c->selection = (index >= 0 && index < static_cast<int>(c->entries.size())) ? index : -1;
    Invalidate();
  }
  int ListSelection(int id) const override {
    const ControlState* c = Find(id);
    return c ? c->selection : -1;
  }
  void CheckSet(int id, bool checked) override {
    if (ControlState* c = Find(id)) c->checked = checked;
    Invalidate();
  }
  void ControlEnable(int id, bool enabled) override {
    if (ControlState* c = Find(id)) c->enabled = enabled;
    Invalidate();
  }
  void ControlRepaint(int) override { Invalidate(); }
  void Focus() override {
    if (visible) SDL_RaiseWindow(WindowSdl(window));
  }
  void WindowShow(bool show) override {
    // `visible` gates both painting in LauncherViewProc and LauncherViewWantsPaint, so a hidden
    // launcher draws nothing even while frames are pending.
    visible = show;
    if (show) {
      SDL_ShowWindow(WindowSdl(window));
      SDL_RaiseWindow(WindowSdl(window));
      Invalidate();
    } else {
      SDL_HideWindow(WindowSdl(window));
    }
  }
  void WindowMove(int32_t x, int32_t y) override {
    SDL_SetWindowPosition(WindowSdl(window), x, y);
    Invalidate();
  }
  // NOTE: the position kept is the outer frame's top-left corner, title bar included: a move
  // places the frame there, while SDL reports where the client area ended up, one border and a
  // title bar further in. Without decorations (no window manager) the two are the same.
  void WindowPosition(int32_t* x, int32_t* y) const override {
    // Example: SDL reports the client at (110, 130) with a left border of 10 and a top of 30,
    // giving (100, 100). When the borders cannot be queried they count as 0.
    int wx = 0, wy = 0, top = 0, left = 0;
    SDL_GetWindowPosition(WindowSdl(window), &wx, &wy);
    if (SDL_GetWindowBordersSize(WindowSdl(window), &top, &left, nullptr, nullptr) != 0) top = left = 0;
    *x = wx - left;
    *y = wy - top;
  }
  void SetIcon() override {
    if (!views.iconRgba) return;
    // Wraps the borrowed 32 x 32 RGBA pixels, 128 bytes a row, and frees the surface right after
    // handing it to the window.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(views.iconRgba), 32, 32, 32,
                                                           32 * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(WindowSdl(window), icon);
    SDL_FreeSurface(icon);
  }
  void End(intptr_t) override {
    // Ending only hides the window. LauncherViewDestroy is what frees it.
    ended = true;
    WindowShow(false);
  }

  void Invalidate() { paintFrames = 3; }

  // wParam carries the id in its low word and the notification code in its high word: id 1000 with
  // a code of 2 gives 0x203E8.
  void Post(int id, int code) { MessagePost(window, WM_COMMAND, static_cast<uintptr_t>(MakeLong(id, code)), 0); }

  // Draws the frame as four edges, with a gap in the top edge from x0+6 to x0+10 plus the
  // caption's width. The top edge sits half a text line down so it crosses the caption's middle.
  // Coordinates are absolute, offset by the ImGui window's origin.
  void DrawGroupBox(const DialogControl& c, ImVec2 origin) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImVec2 a = DialogToPixels(c.x, c.y), b = DialogToPixels(c.x + c.width, c.y + c.height);
    float textHalf = ImGui::GetTextLineHeight() * 0.5f;
    ImU32 line = ImGui::GetColorU32(ImGuiCol_Border);
    ImVec2 textSize = ImGui::CalcTextSize(c.text);
    float x0 = origin.x + a.x, y0 = origin.y + a.y + textHalf, x1 = origin.x + b.x, y1 = origin.y + b.y;
    float gap0 = x0 + 6, gap1 = x0 + 10 + textSize.x;
    draw->AddLine(ImVec2(x0, y0), ImVec2(gap0, y0), line);
    draw->AddLine(ImVec2(gap1, y0), ImVec2(x1, y0), line);
    draw->AddLine(ImVec2(x1, y0), ImVec2(x1, y1), line);
    draw->AddLine(ImVec2(x1, y1), ImVec2(x0, y1), line);
    draw->AddLine(ImVec2(x0, y1), ImVec2(x0, y0), line);
    draw->AddText(ImVec2(gap0 + 2, origin.y + a.y), ImGui::GetColorU32(ImGuiCol_Text), c.text);
  }

  void DrawControl(ControlState& s, ImVec2 origin) {
    const DialogControl& c = *s.control;
    if (!s.visible) return;
    // Controls with a negative id share it, so they are keyed by their index plus 100000 instead:
    // the third control with id -1 gets 100002.
    ImGui::PushID(c.id >= 0 ? c.id : static_cast<int>(&s - controls.data()) + 100000);
    ImGui::SetCursorPos(DialogToPixels(c.x, c.y));
    ImGui::BeginDisabled(!s.enabled);
    switch (c.kind) {
      case ControlKind::GroupBox: DrawGroupBox(c, origin); break;
      case ControlKind::Label: ImGui::TextUnformatted(c.text); break;
      case ControlKind::DropDown: {
        ImGui::SetNextItemWidth(c.width * kDialogUnitX);
        const char* preview = s.selection >= 0 ? s.entries[s.selection].c_str() : "";
        if (ImGui::BeginCombo("##list", preview)) {
          for (int i = 0; i < static_cast<int>(s.entries.size()); ++i) {
            // Only a change posts CBN_SELCHANGE; picking the entry already selected posts nothing.
            if (ImGui::Selectable(s.entries[i].c_str(), i == s.selection) && i != s.selection) {
              s.selection = i;
              Post(c.id, CBN_SELCHANGE);
            }
          }
          ImGui::EndCombo();
        }
        break;
      }
      case ControlKind::Radio:
        if (ImGui::RadioButton(c.text, s.checked)) {
          // Automatic radio buttons: the clicked one checks itself, its group unchecks.
          for (ControlState& other : controls)
            if (other.control->kind == ControlKind::Radio) other.checked = false;
          s.checked = true;
          Post(c.id, BN_CLICKED);
        }
        break;
      case ControlKind::CheckBox: {
        bool checked = s.checked;
        // The checkbox edits a copy, so the stored state changes only together with the posted
        // click.
        if (ImGui::Checkbox(c.text, &checked)) {
          s.checked = checked;
          Post(c.id, BN_CLICKED);
        }
        break;
      }
      case ControlKind::PushButton:
      case ControlKind::DefaultButton: {
        ImVec2 size = DialogToPixels(c.width, c.height);
        if (ImGui::Button(c.text, size)) Post(c.id, BN_CLICKED);
        break;
      }
      case ControlKind::Picture:
        // No texture means the art was not set before Open, and the picture is left out.
        if (pictureTexture)
          ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(pictureTexture)),
                       ImVec2(kPictureWidth, kPictureHeight));
        break;
    }
    ImGui::EndDisabled();
    ImGui::PopID();
  }

  void Paint() {
    SDL_Window* sdl = WindowSdl(window);
    // The caller's current context is saved and put back afterwards, so painting the launcher
    // leaves another window's GL state current. It is restored only when one existed.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SDL_GL_MakeCurrent(sdl, context);
    ImGui::SetCurrentContext(imgui);
    LauncherRendererNewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // One undecorated ImGui window covering the whole display holds all the controls.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##launcher", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImVec2 origin = ImGui::GetWindowPos();
    // Keyboard focus lands on the default button, so Enter runs the demo as on a dialog.
    for (ControlState& s : controls) DrawControl(s, origin);
    ImGui::End();
    ImGui::Render();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl, &w, &h);
    // The drawable size, not the window size, sets the viewport; on HiDPI the two differ.
    glViewport(0, 0, w, h);
    ImVec4 bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    glClearColor(bg.x, bg.y, bg.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    LauncherRendererDraw(ImGui::GetDrawData());
    SDL_GL_SwapWindow(sdl);
    // After the swap the host gets a turn, which in a browser shows the frame.
    HostYield();
    if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
    if (paintFrames > 0) --paintFrames;
  }

  bool Open() {
    // Rounded to the nearest pixel: 201 dialog units across gives 301.5, which becomes 302.
    int w = static_cast<int>(kLauncherWidthDu * kDialogUnitX + 0.5f);
    int h = static_cast<int>(kLauncherHeightDu * kDialogUnitY + 0.5f);
    // The reset keeps attributes requested for an earlier window from applying here; double
    // buffering and the platform's context attributes are then set afresh.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    HostGlRequestContext();
    // Created hidden at the screen origin; WindowShow reveals it.
    SDL_Window* sdl = SDL_CreateWindow(kLauncherCaption, 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!sdl) return false;
    WindowAttachSdl(window, sdl);
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    HostGlPrepareDriver();
    context = SDL_GL_CreateContext(sdl);
    // On failure the caller runs Close, which deletes the window made above.
    if (!context) return false;
    SDL_GL_MakeCurrent(sdl, context);
    IMGUI_CHECKVERSION();
    imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui);
    ImGuiIO& io = ImGui::GetIO();
    // ImGui writes no settings or log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    const char* face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The font is added only if the file opens; otherwise ImGui's built-in font is used.
    if (SDL_RWops* probe = SDL_RWFromFile(face, "rb")) {
      SDL_RWclose(probe);
      io.Fonts->AddFontFromFileTTF(face, 13.0f);
    }
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = ImVec2(0, 0);
    style.FramePadding = ImVec2(4, 2);
    style.WindowBorderSize = 0;
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.83f, 0.82f, 0.78f, 1.0f);
    style.Colors[ImGuiCol_Border] = ImVec4(0.45f, 0.45f, 0.42f, 1.0f);
    ImGui_ImplSDL2_InitForOpenGL(sdl, context);
    LauncherRendererInit();
    if (views.pictureRgb) {
      glGenTextures(1, &pictureTexture);
      glBindTexture(GL_TEXTURE_2D, pictureTexture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      // Rows are read tightly packed, 292 x 3 = 876 bytes each. This setting stays on the
      // launcher's context.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kPictureWidth, kPictureHeight, 0, GL_RGB, GL_UNSIGNED_BYTE,
                   views.pictureRgb);
    }
    if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
    // Template order is drawing order. Visibility and enabled start from the template's flags.
    for (const DialogControl& c : kLauncherTemplate) {
      ControlState s;
      s.control = &c;
      s.visible = !c.hidden;
      s.enabled = !c.disabled;
      controls.push_back(s);
    }
    return true;
  }

  void Close() {
    // Each step checks what exists, so Close also works after an Open that stopped part way. The
    // launcher's context is made current first so its texture and renderer objects are freed in
    // it, and it is left current afterwards.
    if (imgui) {
      SDL_GL_MakeCurrent(WindowSdl(window), context);
      ImGui::SetCurrentContext(imgui);
      if (pictureTexture) glDeleteTextures(1, &pictureTexture);
      LauncherRendererShutdown();
      ImGui_ImplSDL2_Shutdown();
      ImGui::DestroyContext(imgui);
      imgui = nullptr;
    }
    if (context) SDL_GL_DeleteContext(context);
    if (WindowSdl(window)) SDL_DestroyWindow(WindowSdl(window));
    WindowAttachSdl(window, nullptr);
  }
};

// The launcher window's procedure: the dialog procedure first, then default dialog handling.
intptr_t LauncherViewProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  LauncherView* view = views.view;
  // Messages for any other window get 0. The only default handling is painting a visible launcher
  // when the procedure returns 0.
  if (!view || view->window != window) return 0;
  intptr_t handled = view->dialogProc ? view->dialogProc(window, message, wParam, lParam) : 0;
  if (!handled && message == WM_PAINT && view->visible) view->Paint();
  return handled;
}

}  // namespace

void LauncherViewSetArt(const uint8_t* pictureRgb, const uint8_t* iconRgba) {
  views.pictureRgb = pictureRgb;
  views.iconRgba = iconRgba;
}

Window* LauncherViewCreate(WindowProcFn dialogProc, intptr_t initParam) {
  // A second launcher is refused while the first exists.
  if (views.view) return nullptr;  // one launcher per process
  LauncherView* view = new LauncherView;
  view->window = WindowCreate(LauncherViewProc);
  view->dialogProc = dialogProc;
  if (!view->Open()) {
    view->Close();
    WindowDestroy(view->window);
    delete view;
    return nullptr;
  }
  // The view is attached and published before WM_INITDIALOG, so the procedure's Dialog calls and
  // the messages it causes reach this view.
  WindowSetDialog(view->window, view);
  views.view = view;
  WindowSend(view->window, WM_INITDIALOG, 0, initParam);
  return view->window;
}

void LauncherViewDestroy(Window* window) {
  LauncherView* view = views.view;
  if (!view || view->window != window) return;
  view->Close();
  WindowDestroy(view->window);
  delete view;
  views.view = nullptr;
}

bool LauncherViewOwns(Window* window) { return views.view && views.view->window == window; }

void LauncherViewEvent(Window* window, const SDL_Event& event) {
  LauncherView* view = views.view;
  if (!view || view->window != window) return;
  // Events go to the launcher's ImGui context, and any event schedules repaint frames.
  ImGui::SetCurrentContext(view->imgui);
  ImGui_ImplSDL2_ProcessEvent(&event);
  view->Invalidate();
}

bool LauncherViewWantsPaint(Window* window) {
  LauncherView* view = views.view;
  // True only for this launcher, shown, with frames still owed by Invalidate.
  return view && view->window == window && view->visible && view->paintFrames > 0;
}
