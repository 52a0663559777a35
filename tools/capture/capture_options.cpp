// Command-line parsing of kestralune-capture: long options with a separate or "=" value, -o
// and -h, and the checks that tie them together.
#include "capture_options.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const kCaptureHelp =
    "usage: kestralune-capture [options]\n"
    "Renders the show frame by frame, headless, as if \"Limit FPS\" were on and the machine\n"
    "infinitely fast: each show frame lasts the frame period its section sets, and the music is\n"
    "rendered sample-exactly with it. Two runs with the same options give the same frames and sound.\n"
    "\n"
    "Outputs:\n"
    "  -o, --output FILE     a video (FILE.mp4: H.264 + AAC through ffmpeg), or with --at/--frame a\n"
    "                        PNG still (FILE.png)\n"
    "  --wav FILE            the music as a 16-bit stereo WAV (alone or with a video)\n"
    "  --bench               per section of the show, median and 99th-percentile render time of a\n"
    "                        frame (with glFinish) against the section's frame period; LoadAllAssets time\n"
    "  --count-allocations   count heap allocations made while frames are drawn, and where\n"
    "\n"
    "What to render:\n"
    "  --mode WxHxBITS       display mode (default 640x480x32; also 640x480x16, 800x600x16/32, any size)\n"
    "  --fps N               video frame rate (default 60): each video frame shows the last show\n"
    "                        frame at or before its time\n"
    "  --from SONG:ORDER:ROW start at the first frame at or past this position (songs 1-3)\n"
    "  --to SONG:ORDER:ROW   stop before the first frame at or past this position\n"
    "                        (default: the whole show, up to the end of the last fade plus 2 s)\n"
    "  --refresh HZ          model a display showing at most HZ frames a second: frames last\n"
    "                        max(frame period, 1/HZ s)\n"
    "  --at SONG:ORDER:ROW   with -o FILE.png: the first frame drawn at that position\n"
    "  --frame N             with -o FILE.png: show frame N (from 0)\n"
    "  --data DIR            directory holding demo.qxd (default: the current directory, else the\n"
    "                        installed data or the program's directory)\n"
    "  --max-seconds S       give up when the show has not ended after S seconds of show time (1200)\n"
    "  --stats               print frames, show time, wall time and speed at the end\n"
    "  -h, --help            this text\n"
    "\n"
    "Example: kestralune-capture -o show.mp4\n"
    "         kestralune-capture --at 2:0:0 -o switch.png --mode 800x600x32\n";

namespace {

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
    std::string value;
    bool hasInline = false;
    size_t eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInline = true;
    }
    auto needValue = [&](const char** out) {
      if (hasInline) {
        *out = nullptr;
        return true;
      }
      if (i + 1 >= argc) {
        *error = "option " + arg + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    const char* v = nullptr;
    auto take = [&]() -> const char* {
      if (!needValue(&v)) return nullptr;
      if (hasInline) return value.c_str();
      return v;
    };
    auto bad = [&](const char* what) {
      *error = "bad value for " + arg + ": " + what;
      return false;
    };
    long n = 0;
    const char* text = nullptr;
    if (arg == "-h" || arg == "--help") {
      o->help = true;
    } else if (arg == "-o" || arg == "--output") {
      if (!(text = take())) return false;
      o->output = text;
      if (o->output.empty()) return bad("an empty file name");
    } else if (arg == "--wav") {
      if (!(text = take())) return false;
      o->wav = text;
      if (o->wav.empty()) return bad("an empty file name");
    } else if (arg == "--data") {
      if (!(text = take())) return false;
      o->dataDir = text;
    } else if (arg == "--mode") {
      if (!(text = take())) return false;
      if (!ParseMode(text, o)) return bad("expected WIDTHxHEIGHTxBITS, e.g. 800x600x32 (bits 16, 24 or 32)");
    } else if (arg == "--fps") {
      if (!(text = take())) return false;
      if (!ParseInt(text, 1, 1000, &n)) return bad("expected a whole number of frames a second, 1 to 1000");
      o->fps = static_cast<int>(n);
    } else if (arg == "--refresh") {
      if (!(text = take())) return false;
      if (!ParseInt(text, 1, 1000, &n)) return bad("expected a refresh rate in Hz, 1 to 1000");
      o->refreshHz = static_cast<int>(n);
    } else if (arg == "--from" || arg == "--to" || arg == "--at") {
      if (!(text = take())) return false;
      ShowPosition p;
      if (!ParsePosition(text, &p)) return bad("expected SONG:ORDER:ROW with song 1 to 3, e.g. 2:0:0");
      if (arg == "--from") o->from = p, o->hasFrom = true;
      else if (arg == "--to") o->to = p, o->hasTo = true;
      else o->at = p, o->hasAt = true;
    } else if (arg == "--frame") {
      if (!(text = take())) return false;
      if (!ParseInt(text, 0, 100000000L, &n)) return bad("expected a show frame number from 0");
      o->frame = n;
    } else if (arg == "--max-seconds") {
      if (!(text = take())) return false;
      if (!ParseInt(text, 1, 86400, &n)) return bad("expected seconds, 1 to 86400");
      o->maxSeconds = static_cast<double>(n);
    } else if (arg == "--bench" && !hasInline) {
      o->bench = true;
    } else if (arg == "--count-allocations" && !hasInline) {
      o->countAllocations = true;
    } else if (arg == "--stats" && !hasInline) {
      o->stats = true;
    } else {
      *error = "unknown option " + std::string(argv[i]);
      return false;
    }
  }
  if (o->help) return true;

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
