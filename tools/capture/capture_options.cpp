// Command-line parsing of kestralune-capture: one table of the options (names, value, the field
// it sets, the help lines), long options with a separate or "=" value, -o and -h, and the checks
// that tie them together. The help text is printed from the same table.
#include "capture_options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// What an option takes.
enum class OptionArg {
  kNone,      // nothing: a switch
  kFile,      // a file name, not empty
  kText,      // any text
  kMode,      // WIDTHxHEIGHTxBITS
  kNumber,    // a whole number from `low` to `high`
  kPosition,  // SONG:ORDER:ROW
  kHeading,   // no option: a heading of the help
};

// One option: its names and value, the field it sets, what a bad value is told and its help.
struct CaptureOption {
  const char* name;                              // "--fps"; the heading's text
  const char* shortName;                         // "-o", or null
  OptionArg arg;
  const char* argName;                           // the value in the help: "FILE"
  bool CaptureOptions::*flag;                    // a switch, or that a position was given
  std::string CaptureOptions::*text;             // kFile, kText
  int CaptureOptions::*number;                   // kNumber
  ShowPosition CaptureOptions::*position;        // kPosition
  long low, high;                                // kNumber
  const char* expected;                          // what a bad value is told
  const char* help;                              // lines after the first go under it
};

constexpr CaptureOption Heading(const char* text) {
  return {text, nullptr, OptionArg::kHeading, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr};
}
constexpr CaptureOption Switch(const char* name, const char* shortName, bool CaptureOptions::*flag, const char* help) {
  return {name, shortName, OptionArg::kNone, nullptr, flag, nullptr, nullptr, nullptr, 0, 0, nullptr, help};
}
constexpr CaptureOption File(const char* name, const char* shortName, std::string CaptureOptions::*text,
                          const char* help) {
  return {name, shortName, OptionArg::kFile, "FILE", nullptr, text, nullptr, nullptr, 0, 0, "an empty file name", help};
}
constexpr CaptureOption Text(const char* name, const char* argName, std::string CaptureOptions::*text,
                          const char* help) {
  return {name, nullptr, OptionArg::kText, argName, nullptr, text, nullptr, nullptr, 0, 0, nullptr, help};
}
constexpr CaptureOption Mode(const char* name, const char* help) {
  return {name,    nullptr, OptionArg::kMode, "WxHxBITS", nullptr, nullptr, nullptr, nullptr, 0, 0,
          "expected WIDTHxHEIGHTxBITS, e.g. 800x600x32 (bits 16, 24 or 32)", help};
}
constexpr CaptureOption Number(const char* name, const char* argName, int CaptureOptions::*number, long low, long high,
                            const char* expected, const char* help) {
  return {name, nullptr, OptionArg::kNumber, argName, nullptr, nullptr, number, nullptr, low, high, expected, help};
}
constexpr CaptureOption Position(const char* name, ShowPosition CaptureOptions::*position, bool CaptureOptions::*given,
                              const char* help) {
  return {name,     nullptr, OptionArg::kPosition, "SONG:ORDER:ROW", given, nullptr, nullptr, position, 0, 0,
          "expected SONG:ORDER:ROW with song 1 to 3, e.g. 2:0:0", help};
}

using Options = CaptureOptions;

// The options in the order of the help.
const CaptureOption kCaptureOptions[] = {
    Heading("Outputs:"),
    File("--output", "-o", &Options::output,
         "a video (FILE.mp4: H.264 + AAC through ffmpeg), or with --at/--frame a\n"
         "PNG still (FILE.png)"),
    File("--wav", nullptr, &Options::wav, "the music as a 16-bit stereo WAV (alone or with a video)"),
    Switch("--bench", nullptr, &Options::bench,
           "per section of the show, median and 99th-percentile render time of a\n"
           "frame (with glFinish) against the section's frame period; LoadAllAssets time"),
    Number("--present", "HZ", &Options::presentHz, 1, 1000, "expected a refresh rate in Hz, 1 to 1000",
           "with --bench: measure as \"Limit FPS\" runs on a display of HZ: the\n"
           "newest frame at each refresh drawn in full, the frames between stepped unseen"),
    Switch("--count-allocations", nullptr, &Options::countAllocations,
           "count heap allocations made while frames are drawn, and where"),
    Heading("What to render:"),
    Mode("--mode", "display mode (default 640x480x32; also 640x480x16, 800x600x16/32, any size)"),
    Number("--ssaa", "N", &Options::ssaa, 1, 4, "expected a supersampling factor, 1 to 4",
           "draw at N times the size each way and filter down (smooth edges; a\n"
           "still or a video keeps the --mode size)"),
    Number("--fps", "N", &Options::fps, 1, 1000, "expected a whole number of frames a second, 1 to 1000",
           "video frame rate (default 60): each video frame shows the last show\n"
           "frame at or before its time"),
    Position("--from", &Options::from, &Options::hasFrom, "start at the first frame at or past this position (songs 1-3)"),
    Position("--to", &Options::to, &Options::hasTo,
             "stop before the first frame at or past this position\n"
             "(default: the whole show, up to the end of the last fade plus 2 s)"),
    Number("--refresh", "HZ", &Options::refreshHz, 1, 1000, "expected a refresh rate in Hz, 1 to 1000",
           "model a display showing at most HZ frames a second: frames last\n"
           "max(frame period, 1/HZ s)"),
    Position("--at", &Options::at, &Options::hasAt, "with -o FILE.png: the first frame drawn at that position"),
    Number("--frame", "N", &Options::frame, 0, 100000000L, "expected a show frame number from 0",
           "with -o FILE.png: show frame N (from 0)"),
    Text("--data", "DIR", &Options::dataDir,
         "directory holding demo.qxd (default: the current directory, else the\n"
         "installed data or the program's directory)"),
    Number("--max-seconds", "S", &Options::maxSeconds, 1, 86400, "expected seconds, 1 to 86400",
           "give up when the show has not ended after S seconds of show time (1200)"),
    Switch("--stats", nullptr, &Options::stats, "print frames, show time, wall time and speed at the end"),
    Switch("--help", "-h", &Options::help, "this text"),
    Switch("--version", nullptr, &Options::version, "the program's version"),
};

const char* const kUsage = "usage: kestralune-capture [options]\n";

const char* const kHelpIntro =
    "Renders the show frame by frame, headless, as if \"Limit FPS\" were on and the machine\n"
    "infinitely fast: each show frame lasts the frame period its section sets, and the music is\n"
    "rendered sample-exactly with it. Two runs with the same options give the same frames and sound.\n";

const char* const kHelpExamples =
    "Example: kestralune-capture -o show.mp4\n"
    "         kestralune-capture --at 2:0:0 -o switch.png --mode 800x600x32\n";

// Where the help lines of an option start.
constexpr size_t kHelpColumn = 24;

bool ParseInt(const char* text, long low, long high, long* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  *out = v;
  return true;
}

bool ParseMode(const char* text, CaptureOptions* o) {
  long w = 0, h = 0, b = 0;
  int used = 0;
  if (std::sscanf(text, "%ldx%ldx%ld%n", &w, &h, &b, &used) != 3 || text[used] != '\0') return false;
  if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
  if (b != 16 && b != 24 && b != 32) return false;
  o->width = static_cast<int>(w);
  o->height = static_cast<int>(h);
  o->bits = static_cast<int>(b);
  return true;
}

// The option named `arg` (long or short), or null.
const CaptureOption* FindCaptureOption(const std::string& arg) {
  for (const CaptureOption& option : kCaptureOptions) {
    if (option.arg == OptionArg::kHeading) continue;
    if (arg == option.name || (option.shortName && arg == option.shortName)) return &option;
  }
  return nullptr;
}

// Sets the option's field from `text`; false when the value is bad.
bool StoreOptionValue(const CaptureOption& option, const char* text, CaptureOptions* o) {
  long n = 0;
  ShowPosition p;
  switch (option.arg) {
    case OptionArg::kFile:
      o->*option.text = text;
      return *text != '\0';
    case OptionArg::kText:
      o->*option.text = text;
      return true;
    case OptionArg::kMode:
      return ParseMode(text, o);
    case OptionArg::kNumber:
      if (!ParseInt(text, option.low, option.high, &n)) return false;
      o->*option.number = static_cast<int>(n);
      return true;
    case OptionArg::kPosition:
      if (!ParsePosition(text, &p)) return false;
      o->*option.position = p;
      o->*option.flag = true;
      return true;
    case OptionArg::kNone:
    case OptionArg::kHeading:
      break;
  }
  return false;
}

// The checks between options, once all are read.
bool CheckOptionsAgree(const CaptureOptions* o, std::string* error) {
  bool still = o->hasAt || o->frame >= 0;
  if (o->hasAt && o->frame >= 0) {
    *error = "give either --at or --frame, not both";
    return false;
  }
  if (still && !IsPngPath(o->output)) {
    *error = "--at and --frame write a still: give -o FILE.png";
    return false;
  }
  if (!still && !o->output.empty() && IsPngPath(o->output)) {
    *error = "a PNG output needs --at SONG:ORDER:ROW or --frame N";
    return false;
  }
  if (still && (o->hasFrom || o->hasTo || !o->wav.empty() || o->bench)) {
    *error = "a still takes no --from, --to, --wav or --bench";
    return false;
  }
  if (o->presentHz > 0 && !o->bench) {
    *error = "--present goes with --bench";
    return false;
  }
  if (o->bench && !o->output.empty()) {
    *error = "--bench measures without writing a video: drop -o";
    return false;
  }
  if (o->hasFrom && o->hasTo && ComparePositions(o->from, o->to) >= 0) {
    *error = "--from must come before --to";
    return false;
  }
  if (o->output.empty() && o->wav.empty() && !o->bench && !o->countAllocations) {
    *error = "nothing to do: give -o FILE, --wav FILE, --bench or --count-allocations";
    return false;
  }
  return true;
}

}  // namespace

bool IsPngPath(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

bool ParseCaptureOptions(int argc, char** argv, CaptureOptions* o, std::string* error) {
  *o = CaptureOptions{};
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string inlineValue;
    bool hasInline = false;
    size_t eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInline = true;
    }
    const CaptureOption* option = FindCaptureOption(arg);
    // NOTE: "--help=anything" still asks for the help; the other switches take no "=value".
    if (!option || (option->arg == OptionArg::kNone && hasInline && option->flag != &CaptureOptions::help)) {
      *error = "unknown option '" + std::string(argv[i]) + "'";
      return false;
    }
    if (option->arg == OptionArg::kNone) {
      o->*option->flag = true;
      continue;
    }
    if (!hasInline && i + 1 >= argc) {
      *error = "option " + arg + " needs a value";
      return false;
    }
    const char* text = hasInline ? inlineValue.c_str() : argv[++i];
    if (!StoreOptionValue(*option, text, o)) {
      *error = "bad value for " + arg + ": " + option->expected;
      return false;
    }
  }
  return o->help || o->version || CheckOptionsAgree(o, error);
}

const char* CaptureUsage() { return kUsage; }

std::string CaptureHelp() {
  std::string help = std::string(kUsage) + kHelpIntro;
  for (const CaptureOption& option : kCaptureOptions) {
    if (option.arg == OptionArg::kHeading) {
      help += std::string("\n") + option.name + "\n";
      continue;
    }
    std::string line = "  ";
    if (option.shortName) line += std::string(option.shortName) + ", ";
    line += option.name;
    if (option.argName) line += std::string(" ") + option.argName;
    line.resize(std::max(line.size() + 1, kHelpColumn), ' ');
    for (const char* text = option.help; *text;) {
      const char* end = std::strchr(text, '\n');
      if (!end) end = text + std::strlen(text);
      line.append(text, end);
      help += line + "\n";
      line.assign(kHelpColumn, ' ');
      text = *end ? end + 1 : end;
    }
  }
  return help + "\n" + kHelpExamples;
}
