// Decoding speed of UnpackMember against zlib's inflate and a plain copy of the same data,
// on the members of the built demo.qxd (or a synthetic corpus when there is none), and the
// packer's compression ratio against zlib level 9 (what gzip -9 does) on that data.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "data/archive.h"
#include "lz_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One member in its three coded forms.
struct BenchMember {
  Bytes plain;
  Bytes packed;    // always the LZSS form, even where the archive stores it plain
  Bytes deflated;  // raw deflate (no header or checksum), level 9
};

// Members grouped by kind (file extension), plus "all".
std::map<std::string, std::vector<BenchMember>> corpus;
std::string corpusSource;

// Raw deflate at level 9: windowBits -15 drops the zlib header and checksum, and memLevel 9 is the
// largest. The buffer is sized by deflateBound so one Z_FINISH call can finish the stream, and
// total_out then trims it to the bytes written.
Bytes Deflate(const Bytes& in) {
  z_stream z = {};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&z, in.size()));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = uInt(in.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Inflates into a new malloc'ed buffer, as UnpackMember hands out its result.
uint8_t* Inflate(const Bytes& in, size_t outSize) {
  // At least one byte is allocated so an empty member still yields a pointer to free. avail_out is
  // exactly the plain size, so anything but Z_STREAM_END (a damaged stream or too little room)
  // frees the buffer and returns nullptr.
  uint8_t* out = static_cast<uint8_t*>(std::malloc(outSize ? outSize : 1));
  z_stream z = {};
  inflateInit2(&z, -15);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = uInt(in.size());
  z.next_out = out;
  z.avail_out = uInt(outSize);
  const int rc = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  if (rc != Z_STREAM_END) {
    std::free(out);
    return nullptr;
  }
  return out;
}

// The text after the last dot: "scene.q3d" gives "q3d", "a.b.txt" gives "txt", and a name with no
// dot gives "other".
std::string KindOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? "other" : name.substr(dot + 1);
}

// Packing and deflating must come before the move, which leaves `plain` empty. Each member is
// copied into its own kind and into "all", so "all" holds every member.
void AddMember(const std::string& kind, Bytes plain) {
  BenchMember m;
  m.packed = LzPackMember(plain.data(), plain.size());
  m.deflated = Deflate(plain);
  m.plain = std::move(plain);
  corpus[kind].push_back(m);
  corpus["all"].push_back(m);
}

// False when the file cannot be read or its directory does not parse. Otherwise true only when at
// least one member was added.
bool LoadArchiveCorpus(const std::string& path) {
  Bytes archive;
  std::vector<ArchiveListing> entries;
  std::string error;
  if (!ReadFileBytes(path, &archive) || !ArchiveReadDirectory(archive, &entries, &error)) {
    return false;
  }
  for (const ArchiveListing& e : entries) {
    const uint8_t* stored = archive.data() + e.offset;
    Bytes plain(stored, stored + e.storedSize);
    // A packed entry is replaced by its unpacked bytes, with the size read little-endian from
    // bytes 4-7 (00 10 00 00 gives 4096). An entry that fails to unpack is left out of the corpus.
    if (LzIsPacked(stored, e.storedSize)) {
      uint8_t* p = UnpackMember(stored, e.storedSize);
      if (!p) continue;
      const uint32_t size = uint32_t(stored[4]) | uint32_t(stored[5]) << 8 |
                            uint32_t(stored[6]) << 16 | uint32_t(stored[7]) << 24;
      plain.assign(p, p + size);
      std::free(p);
    }
    // Members under 64 bytes are left out.
    if (plain.size() >= 64) AddMember(KindOf(e.name), std::move(plain));
  }
  return !corpus.empty();
}

// Text, model-like floats and a noisy RGB gradient picture, made here.
void MakeSyntheticCorpus() {
  // A fixed seed and linear congruential step make the synthetic corpus the same on every run.
  // Each call returns 15 bits.
  uint32_t seed = 1;
  auto next = [&seed] {
    seed = seed * 214013u + 2531011u;
    return (seed >> 16) & 0x7FFF;
  };
  const char* words[] = {"scene ", "object ", "light ", "camera ", "path ",
                         "the ",   "fog ",    "morph ", "0.25 ",   "\n"};
  std::string text;
  while (text.size() < 300000) text += words[next() % 10];
  AddMember("text", Bytes(text.begin(), text.end()));

  Bytes model;
  // 60000 vertices of three 4-byte floats give 720000 bytes: two smooth curves and a ramp that
  // repeats every 97 steps.
  for (int i = 0; i < 60000; ++i) {
    const float v[3] = {std::sin(i * 0.02f) * 30.0f, std::cos(i * 0.013f) * 30.0f,
                        float(i % 97) * 0.5f};
    model.insert(model.end(), reinterpret_cast<const uint8_t*>(v),
                 reinterpret_cast<const uint8_t*>(v) + sizeof v);
  }
  AddMember("model", std::move(model));

  Bytes picture;
  // 256 by 256 pixels of 3 bytes give 196608 bytes. Red follows x and green follows y, each with
  // the same noise from -4 to 4, clamped to 0-255. Blue is x^y with its low four bits cleared.
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const int noise = int(next() % 9) - 4;
      picture.push_back(uint8_t(std::min(255, std::max(0, x + noise))));
      picture.push_back(uint8_t(std::min(255, std::max(0, y + noise))));
      picture.push_back(uint8_t((x ^ y) & 0xF0));
    }
  }
  AddMember("picture", std::move(picture));
}

size_t PlainBytes(const std::vector<BenchMember>& members) {
  size_t n = 0;
  for (const BenchMember& m : members) n += m.plain.size();
  return n;
}

// Each iteration decodes every member of the group. The bytes processed count plain bytes, so all
// three benchmarks report rates over the same data.
void BM_UnpackMember(benchmark::State& state, const std::vector<BenchMember>* members) {
  for (auto _ : state) {
    for (const BenchMember& m : *members) {
      uint8_t* out = UnpackMember(m.packed.data(), uint32_t(m.packed.size()));
      benchmark::DoNotOptimize(out);
      std::free(out);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PlainBytes(*members)));
}

void BM_Inflate(benchmark::State& state, const std::vector<BenchMember>* members) {
  for (auto _ : state) {
    for (const BenchMember& m : *members) {
      uint8_t* out = Inflate(m.deflated, m.plain.size());
      benchmark::DoNotOptimize(out);
      std::free(out);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PlainBytes(*members)));
}

// The baseline: an allocation and a copy of the plain bytes, with no decoding.
void BM_Memcpy(benchmark::State& state, const std::vector<BenchMember>* members) {
  for (auto _ : state) {
    for (const BenchMember& m : *members) {
      uint8_t* out = static_cast<uint8_t*>(std::malloc(m.plain.size() ? m.plain.size() : 1));
      std::memcpy(out, m.plain.data(), m.plain.size());
      benchmark::DoNotOptimize(out);
      std::free(out);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PlainBytes(*members)));
}

// Checks both decoders against the plain data once, and prints the compression ratios.
bool VerifyAndReport() {
  std::printf("corpus: %s\n", corpusSource.c_str());
  std::printf("%-8s %7s %11s %11s %11s %7s %7s\n", "kind", "members", "plain", "lzss", "zlib -9",
              "lzss %", "zlib %");
  for (const auto& [kind, members] : corpus) {
    size_t plain = 0, packed = 0, deflated = 0;
    for (const BenchMember& m : members) {
      uint8_t* a = UnpackMember(m.packed.data(), uint32_t(m.packed.size()));
      uint8_t* b = Inflate(m.deflated, m.plain.size());
      // Both pointers are checked first, so a failed decode is never compared.
      const bool ok = a && b && std::memcmp(a, m.plain.data(), m.plain.size()) == 0 &&
                      std::memcmp(b, m.plain.data(), m.plain.size()) == 0;
      std::free(a);
      std::free(b);
      if (!ok) {
        std::fprintf(stderr, "a %s member does not decode to its data\n", kind.c_str());
        return false;
      }
      plain += m.plain.size();
      packed += m.packed.size();
      deflated += m.deflated.size();
    }
    // The ratios are coded size over plain size: 1000 plain bytes packed to 420 print 42.0%.
    std::printf("%-8s %7zu %11zu %11zu %11zu %6.1f%% %6.1f%%\n", kind.c_str(), members.size(),
                plain, packed, deflated, 100.0 * packed / plain, 100.0 * deflated / plain);
  }
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string archive = std::string(KESTRALUNE_BUILD_DIR) + "/demo.qxd";
  if (LoadArchiveCorpus(archive)) {
    corpusSource = archive;
  } else {
    corpus.clear();
    MakeSyntheticCorpus();
    corpusSource = "synthetic (no " + archive + ")";
  }
  // Two entries means one kind plus "all", for example an archive holding only .q3d members. The
  // synthetic corpus always has four entries, so it keeps "all".
  if (corpus.size() == 2) corpus.erase("all");  // one kind: "all" would repeat it
  if (!VerifyAndReport()) return 1;
  for (const auto& [kind, members] : corpus) {
    // The pointer to each member list stays valid, since the map is not changed once benchmarks
    // are registered.
    benchmark::RegisterBenchmark(("UnpackMember/" + kind).c_str(), BM_UnpackMember, &members);
    benchmark::RegisterBenchmark(("Inflate/" + kind).c_str(), BM_Inflate, &members);
    benchmark::RegisterBenchmark(("Memcpy/" + kind).c_str(), BM_Memcpy, &members);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
