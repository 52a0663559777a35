// Dialog template 101, the launcher: caption, size and every control with its id, text and
// position in dialog units, as the program's resources define them.
#pragma once

// Ids through which the Dialog interface addresses each control. Run and Exit take 1 and 2, the
// ids of the standard OK and Cancel buttons, so Enter and Escape map onto them.
enum LauncherControlId : int {
  IDC_RATE_44K = 1000,
  IDC_RATE_22K = 1001,
  IDC_RATE_11K = 1002,
  IDC_RATE_8K = 1003,
  IDC_TEST_SOUND = 1007,
  IDC_DRIVER_LIST = 1010,
  IDC_MIXER_LIST = 1011,
  IDC_OUTPUT_LIST = 1012,
  IDC_FULLSCREEN = 1013,
  IDC_DISPLAY_MODE_LIST = 1014,
  IDC_LIMIT_FPS = 1015,
  IDC_FRAME_RATE_LIST = 1045,
  IDC_RUN_DEMO = 1,   // IDOK, the default push button
  IDC_EXIT = 2,       // IDCANCEL
};

// Notification codes that arrive with a control's id: a change of selection in a drop-down list,
// and a button click.
enum : int { CBN_SELCHANGE = 1, BN_CLICKED = 0 };

// The static kinds (GroupBox, Label and Picture) all appear with id -1 in the template; every
// other kind has a LauncherControlId.
enum class ControlKind { GroupBox, Label, DropDown, Radio, CheckBox, PushButton, DefaultButton, Picture };

struct DialogControl {
  ControlKind kind;
  int id;  // -1 for static controls without an id
  const char* text;
  int x, y, width, height;  // dialog units
  // The state at creation. In the template only the frame-rate list starts both hidden and
  // disabled.
  bool hidden;
  bool disabled;
};

constexpr const char* kLauncherCaption = "rUN DeMO Configuration";
// Every control fits inside this size. The furthest right edge is the picture's, 204 + 197 = 401,
// and the lowest bottom is 2 + 167 = 169.
constexpr int kLauncherWidthDu = 406;
constexpr int kLauncherHeightDu = 178;

// Order matters for the view, which lays the controls out in this sequence. The frame-rate list
// sits on the Limit FPS row just right of its box (x 256 to 304), and the picture fills the space
// below the buttons (y 93 to 169).
constexpr DialogControl kLauncherTemplate[] = {
    {ControlKind::GroupBox, -1, "Sound Configuration", 4, 2, 197, 167, false, false},
    {ControlKind::Label, -1, "Choose an output driver", 10, 14, 116, 8, false, false},
    {ControlKind::DropDown, IDC_OUTPUT_LIST, "", 10, 22, 183, 78, false, false},
    {ControlKind::Label, -1, "Choose a sound device", 10, 41, 116, 8, false, false},
    {ControlKind::DropDown, IDC_DRIVER_LIST, "", 10, 49, 183, 78, false, false},
    {ControlKind::Label, -1, "Choose a Mixing driver", 10, 70, 116, 8, false, false},
    {ControlKind::DropDown, IDC_MIXER_LIST, "", 10, 81, 183, 78, false, false},
    {ControlKind::GroupBox, -1, "Select Output Rate", 14, 100, 175, 59, false, false},
    {ControlKind::Radio, IDC_RATE_44K, "44khz", 84, 113, 35, 10, false, false},
    {ControlKind::Radio, IDC_RATE_22K, "22khz", 84, 122, 35, 10, false, false},
    {ControlKind::Radio, IDC_RATE_11K, "11khz", 84, 132, 35, 10, false, false},
    {ControlKind::Radio, IDC_RATE_8K, "8khz", 84, 142, 31, 10, false, false},
    {ControlKind::GroupBox, -1, "Display Configuration", 204, 2, 196, 68, false, false},
    {ControlKind::CheckBox, IDC_FULLSCREEN, "Full screen", 209, 14, 47, 6, false, false},
    {ControlKind::CheckBox, IDC_LIMIT_FPS, "Limit FPS", 209, 24, 45, 10, false, false},
    {ControlKind::DropDown, IDC_FRAME_RATE_LIST, "", 256, 23, 48, 30, true, true},
    {ControlKind::Label, -1, "Choose a display mode", 210, 42, 116, 8, false, false},
    {ControlKind::DropDown, IDC_DISPLAY_MODE_LIST, "", 210, 50, 183, 78, false, false},
    {ControlKind::PushButton, IDC_TEST_SOUND, "Test SND", 207, 75, 37, 15, false, false},
    {ControlKind::DefaultButton, IDC_RUN_DEMO, "Run DEMO", 290, 73, 53, 17, false, false},
    {ControlKind::PushButton, IDC_EXIT, "Exit", 346, 73, 50, 17, false, false},
    {ControlKind::Picture, -1, "", 204, 93, 197, 76, false, false},
};
