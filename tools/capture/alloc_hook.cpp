// The malloc hook: malloc, calloc, realloc, free and the aligned forms defined here take
// precedence over the C library's for the whole process (every shared library included) and
// forward to glibc's own entry points.
#include "alloc_hook.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
void* __libc_memalign(size_t alignment, size_t size);
}

// Linker-provided bounds of the program's code.
extern "C" char __executable_start;
extern "C" char etext;

namespace {

constexpr int kDepth = 40;
constexpr int kMaxSites = 1024;
constexpr int kReportedSites = 12;
constexpr uint64_t kMaxTraced = 20000;  // allocations whose stacks are taken

struct Site {
  void* frames[kDepth];
  int depth;
  int phase;
  bool own;  // asked for by the program's own code
  uint64_t count;
};

struct AllocHookState {
  std::atomic<bool> enabled{false};
  std::atomic<int> phase{AllocIdle};
  std::atomic<uint64_t> counts[AllocPhaseCount] = {};
  std::atomic<uint64_t> ownCounts[AllocPhaseCount] = {};  // made by this program's own code
  std::atomic<uint64_t> traced{0};
  const char* wrappers[5] = {};  // library functions that allocate for their caller
  std::atomic_flag lock = ATOMIC_FLAG_INIT;
  Site sites[kMaxSites];
  int siteCount = 0;
  uint64_t untraced = 0;
};

AllocHookState allocHook;
thread_local bool inHook = false;  // static TLS of the executable: no allocation to reach it

bool InProgram(const void* address) {
  const char* at = static_cast<const char*>(address);
  return at >= &__executable_start && at < &etext;
}

// The innermost frame in this program's own code below the hook.
void* OwnFrame(void* const* frames, int depth) {
  for (int f = 2; f < depth; ++f)
    if (InProgram(frames[f])) return frames[f];
  return nullptr;
}

void Record() {
  if (!allocHook.enabled.load(std::memory_order_relaxed)) return;
  int phase = allocHook.phase.load(std::memory_order_relaxed);
  if (phase == AllocIdle) return;
  allocHook.counts[phase].fetch_add(1, std::memory_order_relaxed);
  if (inHook) return;
  inHook = true;
  bool own = false;
  // Own code calls the allocator directly (frame 2; 0 is this function, 1 the allocator entry)
  // or through operator new or strdup (frame 3). Deeper stacks are the libraries' business.
  void* top[4];
  int topDepth = backtrace(top, 4);
  if (topDepth > 2 && InProgram(top[2])) own = true;
  if (topDepth > 3 && !own && InProgram(top[3])) {
    for (const char* entry : allocHook.wrappers)
      if (entry && static_cast<const char*>(top[2]) > entry && static_cast<const char*>(top[2]) < entry + 256) own = true;
  }
  if (own) allocHook.ownCounts[phase].fetch_add(1, std::memory_order_relaxed);
  // The program's own allocations are always traced; the libraries' only up to a limit.
  if (!own && allocHook.traced.fetch_add(1, std::memory_order_relaxed) >= kMaxTraced) {
    inHook = false;
    return;
  }
  void* frames[kDepth];
  int depth = backtrace(frames, kDepth);
  while (allocHook.lock.test_and_set(std::memory_order_acquire)) {
  }
  // Stacks that reach this program at the same place from the same allocating caller are one
  // site, however the library got there in between.
  void* caller = depth > 2 ? frames[2] : nullptr;
  void* ownFrame = OwnFrame(frames, depth);
  bool found = false;
  for (int i = 0; i < allocHook.siteCount && !found; ++i) {
    Site& s = allocHook.sites[i];
    if (s.phase == phase && s.frames[2] == caller && OwnFrame(s.frames, s.depth) == ownFrame) {
      s.count += 1;
      found = true;
    }
  }
  if (!found) {
    if (allocHook.siteCount < kMaxSites) {
      Site& s = allocHook.sites[allocHook.siteCount++];
      std::memcpy(s.frames, frames, sizeof(void*) * depth);
      s.depth = depth;
      s.phase = phase;
      s.own = own;
      s.count = 1;
    } else {
      allocHook.untraced += 1;
    }
  }
  allocHook.lock.clear(std::memory_order_release);
  inHook = false;
}

// A mapped file of the process: its path and where its first byte was loaded.
struct Module {
  uintptr_t start, end, base;
  std::string path;
};

std::vector<Module> ReadMaps() {
  std::vector<Module> modules;
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return modules;
  char line[PATH_MAX + 128];
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long start = 0, end = 0, offset = 0;
    int pathAt = 0;
    if (std::sscanf(line, "%lx-%lx %*s %lx %*s %*s %n", &start, &end, &offset, &pathAt) < 3 || line[pathAt] != '/')
      continue;
    std::string path(line + pathAt);
    path.erase(path.find_last_not_of("\n ") + 1);
    uintptr_t base = start - offset;
    for (const Module& m : modules)
      if (m.path == path) base = m.base;
    modules.push_back(Module{start, end, base, path});
  }
  std::fclose(maps);
  return modules;
}

// "function (file)" for an address of this program (its debug information through addr2line),
// "file+offset" for one in a library. The program is the first file mapped.
std::string DescribeAddress(const std::vector<Module>& modules, void* address) {
  uintptr_t a = reinterpret_cast<uintptr_t>(address) - 1;  // inside the call, not after it
  for (const Module& m : modules) {
    if (a < m.start || a >= m.end) continue;
    const char* file = std::strrchr(m.path.c_str(), '/') + 1;
    char name[512] = "??";
    // Only this program's own debug information names functions reliably; the system's
    // libraries are stripped, and their nearest exported name misleads.
    if (m.path == modules.front().path) {
      char command[PATH_MAX + 64];
      std::snprintf(command, sizeof command, "addr2line -f -C -e '%s' 0x%lx 2>/dev/null", m.path.c_str(),
                    static_cast<unsigned long>(a - m.base));
      if (std::FILE* pipe = popen(command, "r")) {
        if (!std::fgets(name, sizeof name, pipe)) std::strcpy(name, "??");
        pclose(pipe);
      }
      name[std::strcspn(name, "\n")] = '\0';
    }
    char text[700];
    if (std::strcmp(name, "??") == 0) std::snprintf(text, sizeof text, "%s+0x%lx", file, static_cast<unsigned long>(a - m.base));
    else std::snprintf(text, sizeof text, "%s (%s)", name, file);
    return text;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%p", address);
  return text;
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
  Record();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  Record();
  return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) {
  if (size != 0) Record();
  return __libc_realloc(p, size);
}

void free(void* p) { __libc_free(p); }

void* memalign(size_t alignment, size_t size) {
  Record();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  Record();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  Record();
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"

bool AllocHookAvailable() { return true; }

void AllocHookEnable(bool on) {
  if (on) {
    // The first backtrace loads the unwinder (which allocates): do it before counting.
    void* frames[4];
    backtrace(frames, 4);
    const char* names[5] = {"_Znwm", "_Znam", "strdup", "strndup", "_ZnwmRKSt9nothrow_t"};
    for (int i = 0; i < 5; ++i) allocHook.wrappers[i] = static_cast<const char*>(dlsym(RTLD_DEFAULT, names[i]));
  }
  allocHook.enabled.store(on);
}

void AllocSetPhase(AllocPhase phase) { allocHook.phase.store(phase, std::memory_order_relaxed); }

uint64_t AllocCount(AllocPhase phase) { return allocHook.counts[phase].load(); }

uint64_t AllocOwnCount(AllocPhase phase) { return allocHook.ownCounts[phase].load(); }

void AllocReport(std::FILE* out) {
  bool was = allocHook.enabled.exchange(false);
  static const char* const kPhaseNames[AllocPhaseCount] = {"idle", "drawing (timeline)", "sound mixing"};
  for (int phase : {AllocDrawing, AllocSound}) {
    uint64_t all = AllocCount(static_cast<AllocPhase>(phase));
    uint64_t own = AllocOwnCount(static_cast<AllocPhase>(phase));
    std::fprintf(out, "Heap allocations while %s: %llu (by the program's own code: %llu; inside libraries: %llu)\n",
                 phase == AllocDrawing ? "frames are drawn" : "the frames' sound is mixed",
                 static_cast<unsigned long long>(all), static_cast<unsigned long long>(own),
                 static_cast<unsigned long long>(all - own));
  }
  // The program's own allocations first, then the most frequent call stacks.
  std::vector<const Site*> order;
  for (int i = 0; i < allocHook.siteCount; ++i) order.push_back(&allocHook.sites[i]);
  std::sort(order.begin(), order.end(), [](const Site* a, const Site* b) {
    return a->own != b->own ? a->own : a->count > b->count;
  });
  std::vector<Module> modules = ReadMaps();
  int shown = 0;
  for (const Site* s : order) {
    if (++shown > kReportedSites) break;
    std::fprintf(out, "  %llu x during %s%s, from:\n", static_cast<unsigned long long>(s->count),
                 kPhaseNames[s->phase], s->own ? ", by the program" : "");
    // Frames in a library without debug information are shown as one line per library run.
    std::string lastFile;
    int run = 0;
    auto flush = [&]() {
      if (run > 0) std::fprintf(out, "      %s (%d frame%s)\n", lastFile.c_str(), run, run > 1 ? "s" : "");
      run = 0;
    };
    for (int f = 2; f < s->depth; ++f) {
      std::string where = DescribeAddress(modules, s->frames[f]);
      size_t plus = where.find("+0x");
      if (plus != std::string::npos && where.find(' ') == std::string::npos) {
        std::string file = where.substr(0, plus);
        if (file != lastFile) flush();
        lastFile = file;
        ++run;
        continue;
      }
      flush();
      lastFile.clear();
      std::fprintf(out, "      %s\n", where.c_str());
      if (where.rfind("ShowSessionStep", 0) == 0 || where.rfind("main ", 0) == 0) break;
    }
    flush();
  }
  if (static_cast<int>(order.size()) > kReportedSites)
    std::fprintf(out, "  ... and %d more call stacks\n", static_cast<int>(order.size()) - kReportedSites);
  if (allocHook.untraced > 0)
    std::fprintf(out, "  (%llu more from other call stacks)\n", static_cast<unsigned long long>(allocHook.untraced));
  allocHook.enabled.store(was);
}
