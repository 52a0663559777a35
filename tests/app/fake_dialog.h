// A Dialog that records what the launcher does to its controls and window, and a message-box
// recorder, for driving LauncherProc without a screen.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/window.h"

// The recorded state of one control; a selection of -1 means none, and `repaints` counts the calls
// to ControlRepaint.
struct FakeControl {
  std::vector<std::string> entries;
  int selection = -1;
  bool checked = false;
  bool enabled = true;
  int repaints = 0;
};

// Controls are keyed by id and made on first touch through the map's operator[], so a test may
// read any id and gets a default control back.
class FakeDialog final : public Dialog {
 public:
  std::map<int, FakeControl> controls;
  bool focused = false;
  bool visible = false;
  bool ended = false;
  intptr_t endResult = -1;
  int32_t x = 0, y = 0;
  bool iconSet = false;

  void ListAdd(int id, const char* text) override { controls[id].entries.emplace_back(text); }
  void ListReset(int id) override {
    controls[id].entries.clear();
    controls[id].selection = -1;
  }
  void ListSelect(int id, int index) override {
    FakeControl& c = controls[id];
    // An index outside the current entries clears the selection to -1 rather than keeping the old
    // one: in a list of two entries, ListSelect(id, 2) gives -1.
    c.selection = index >= 0 && index < static_cast<int>(c.entries.size()) ? index : -1;
  }
  // Being const, this cannot add a control: it looks the id up and answers -1 for one never
  // touched.
  int ListSelection(int id) const override {
    auto it = controls.find(id);
    return it == controls.end() ? -1 : it->second.selection;
  }
  void CheckSet(int id, bool checked) override { controls[id].checked = checked; }
  void ControlEnable(int id, bool enabled) override { controls[id].enabled = enabled; }
  void ControlRepaint(int id) override { controls[id].repaints++; }
  void Focus() override { focused = true; }
  void WindowShow(bool show) override { visible = show; }
  void WindowMove(int32_t nx, int32_t ny) override {
    x = nx;
    y = ny;
  }
  void WindowPosition(int32_t* px, int32_t* py) const override {
    *px = x;
    *py = y;
  }
  void SetIcon() override { iconSet = true; }
  // Ending also hides the window, as the launcher's end of the dialog is checked through `ended`
  // and `visible`.
  void End(intptr_t result) override {
    ended = true;
    endResult = result;
    visible = false;
  }
};

struct ShownBox {
  Window* owner;
  std::string text;
  std::string caption;
  uint32_t style;
};

// Records every message box; answers with `boxAnswer` (IDOK unless a test changes it).
struct BoxRecorder {
  std::vector<ShownBox> boxes;
  int answer = IDOK;
};
// An inline variable, so every test file that includes this header shares the one recorder;
// fixtures reset it by assignment.
inline BoxRecorder boxRecorder;

// Builds std::string copies of the text and caption, so the recorded box does not depend on the
// caller's buffers after the call.
inline int RecordBox(Window* owner, const char* text, const char* caption, uint32_t style) {
  boxRecorder.boxes.push_back(ShownBox{owner, text, caption, style});
  return boxRecorder.answer;
}
