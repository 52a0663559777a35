// The dialog interface the launcher's logic talks to: its controls by id and its own window.
// The launcher view (ImGui) implements it for the screen; tests implement it with a fake.
#pragma once
#include <cstdint>

class Dialog {
 public:
  virtual ~Dialog() = default;

  // Drop-down lists.
  virtual void ListAdd(int id, const char* text) = 0;
  virtual void ListReset(int id) = 0;
  virtual void ListSelect(int id, int index) = 0;  // an index outside the list selects nothing
  virtual int ListSelection(int id) const = 0;    // -1 when nothing is selected
  // Check boxes and radio buttons.
  virtual void CheckSet(int id, bool checked) = 0;
  // Any control.
  virtual void ControlEnable(int id, bool enabled) = 0;
  virtual void ControlRepaint(int id) = 0;

  // The dialog window itself.
  virtual void Focus() = 0;
  virtual void WindowShow(bool visible) = 0;
  virtual void WindowMove(int32_t x, int32_t y) = 0;  // keeps the size, repaints
  // Top-left on the screen; left as it was where the window system does not tell (Wayland).
  virtual void WindowPosition(int32_t* x, int32_t* y) const = 0;
  virtual void SetIcon() = 0;  // the program's icon in the caption and task switcher
  virtual void End(intptr_t result) = 0;  // ends the dialog: hidden, not destroyed
};
