// The malloc hook: malloc, calloc, realloc, free and the aligned forms defined here take
// precedence over the C library's for the whole process (every shared library included) and
// forward to glibc's own entry points.
#include "alloc_hook.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define KESTRALUNE_NO_ALLOC_HOOK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRALUNE_NO_ALLOC_HOOK 1
#endif
#endif

#ifndef KESTRALUNE_NO_ALLOC_HOOK

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

constexpr int kDepth = 14;
constexpr int kMaxSites = 48;
constexpr uint64_t kMaxTraced = 20000;  // allocations whose stacks are taken

struct Site {
  void* frames[kDepth];
  int depth;
  int phase;
  uint64_t count;
};

struct AllocHookState {
  std::atomic<bool> enabled{false};
  std::atomic<int> phase{AllocIdle};
  std::atomic<uint64_t> counts[AllocPhaseCount] = {};
  std::atomic<uint64_t> traced{0};
  std::atomic_flag lock = ATOMIC_FLAG_INIT;
  Site sites[kMaxSites];
  int siteCount = 0;
  uint64_t untraced = 0;
};

AllocHookState allocHook;
thread_local bool inHook = false;  // static TLS of the executable: no allocation to reach it

void Record() {
  if (!allocHook.enabled.load(std::memory_order_relaxed)) return;
  int phase = allocHook.phase.load(std::memory_order_relaxed);
  if (phase == AllocIdle) return;
  allocHook.counts[phase].fetch_add(1, std::memory_order_relaxed);
  if (inHook || allocHook.traced.fetch_add(1, std::memory_order_relaxed) >= kMaxTraced) return;
  inHook = true;
  void* frames[kDepth];
  int depth = backtrace(frames, kDepth);
  while (allocHook.lock.test_and_set(std::memory_order_acquire)) {
  }
  bool found = false;
  for (int i = 0; i < allocHook.siteCount && !found; ++i) {
    Site& s = allocHook.sites[i];
    if (s.phase == phase && s.depth == depth && std::memcmp(s.frames, frames, sizeof(void*) * depth) == 0) {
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
      s.count = 1;
    } else {
      allocHook.untraced += 1;
    }
  }
  allocHook.lock.clear(std::memory_order_release);
  inHook = false;
}

// One frame of a stack as "function (library)".
void PrintFrame(std::FILE* out, void* address) {
  Dl_info info{};
  if (!dladdr(address, &info)) {
    std::fprintf(out, "      %p\n", address);
    return;
  }
  const char* name = info.dli_sname ? info.dli_sname : "?";
  int status = 0;
  char* readable = info.dli_sname ? abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status) : nullptr;
  const char* lib = info.dli_fname ? std::strrchr(info.dli_fname, '/') : nullptr;
  std::fprintf(out, "      %s (%s)\n", readable && status == 0 ? readable : name,
               lib ? lib + 1 : (info.dli_fname ? info.dli_fname : "?"));
  std::free(readable);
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
  }
  allocHook.enabled.store(on);
}

void AllocSetPhase(AllocPhase phase) { allocHook.phase.store(phase, std::memory_order_relaxed); }

uint64_t AllocCount(AllocPhase phase) { return allocHook.counts[phase].load(); }

void AllocReport(std::FILE* out) {
  bool was = allocHook.enabled.exchange(false);
  static const char* const kPhaseNames[AllocPhaseCount] = {"idle", "drawing (timeline)", "sound mixing"};
  std::fprintf(out, "Heap allocations while frames are drawn: %llu\n",
               static_cast<unsigned long long>(AllocCount(AllocDrawing)));
  std::fprintf(out, "Heap allocations while the frames' sound is mixed: %llu\n",
               static_cast<unsigned long long>(AllocCount(AllocSound)));
  for (int i = 0; i < allocHook.siteCount; ++i) {
    const Site& s = allocHook.sites[i];
    std::fprintf(out, "  %llu x during %s, from:\n", static_cast<unsigned long long>(s.count), kPhaseNames[s.phase]);
    for (int f = 1; f < s.depth; ++f) PrintFrame(out, s.frames[f]);
  }
  if (allocHook.untraced > 0)
    std::fprintf(out, "  (%llu more from other call stacks)\n", static_cast<unsigned long long>(allocHook.untraced));
  allocHook.enabled.store(was);
}

#else  // sanitizer build: no hook

bool AllocHookAvailable() { return false; }
void AllocHookEnable(bool) {}
void AllocSetPhase(AllocPhase) {}
uint64_t AllocCount(AllocPhase) { return 0; }
void AllocReport(std::FILE* out) { std::fprintf(out, "allocation counting is not available in this build\n"); }

#endif
