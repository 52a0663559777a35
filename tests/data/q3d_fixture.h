// Test fixtures for the scene engine: .q3d model files built in code and a temporary working
// directory that LoadMember finds them in.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/byte_order.h"

namespace q3d {

// The model file's little-endian fields, written as the forge writes them.
inline void PutU16(std::vector<uint8_t>& out, uint32_t v) { AppendLe16(out, v); }
inline void PutU32(std::vector<uint8_t>& out, uint32_t v) { AppendLe32(out, v); }
inline void PutF32(std::vector<uint8_t>& out, float f) { AppendLeF32(out, f); }

struct Range {
  uint16_t first, count;
};

// Builds a model file chunk by chunk.
struct Builder {
  std::vector<uint8_t> bytes;

  Builder(uint16_t vertexCount, uint16_t faceCount, const char* magic = "QX3D") {
    bytes.insert(bytes.end(), magic, magic + 4);
    bytes.resize(26, 0xAB);  // bytes the loader does not read
    PutU16(bytes, vertexCount);
    PutU16(bytes, 0xCDCD);
    PutU16(bytes, faceCount);
    PutU16(bytes, 0xEFEF);
  }
  Builder& Chunk(const char* tag, const std::vector<uint8_t>& payload) { return Chunk(tag, payload, payload.size()); }
  Builder& Chunk(const char* tag, const std::vector<uint8_t>& payload, size_t declaredSize) {
    bytes.insert(bytes.end(), tag, tag + 4);
    PutU32(bytes, static_cast<uint32_t>(declaredSize));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return *this;
  }
  Builder& Vertices(const std::vector<float>& xyz) {
    std::vector<uint8_t> p;
    for (float f : xyz) PutF32(p, f);
    return Chunk("VREX", p);
  }
  Builder& Faces(const std::vector<uint16_t>& abc) {
    std::vector<uint8_t> p;
    for (uint16_t i : abc) PutU16(p, i);
    return Chunk("FACE", p);
  }
  Builder& Surfaces(const std::vector<Range>& ranges) {
    std::vector<uint8_t> p;
    for (const Range& r : ranges) {
      p.insert(p.end(), 12, 0x11);
      PutU16(p, r.first);
      PutU16(p, r.count);
      p.insert(p.end(), 20, 0x22);
    }
    return Chunk("SRFS", p);
  }
  bool Write(const std::string& name) const {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
  }
};

// A unit cube centred on the origin: 8 corners, 12 outward-facing triangles.
inline std::vector<float> CubeVertices() {
  return {-0.5f, -0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, -0.5f,
          -0.5f, -0.5f, 0.5f,  0.5f, -0.5f, 0.5f,  0.5f, 0.5f, 0.5f,  -0.5f, 0.5f, 0.5f};
}

inline std::vector<uint16_t> CubeFaces() {
  return {0, 2, 1, 0, 3, 2,   // -z
          4, 5, 6, 4, 6, 7,   // +z
          0, 1, 5, 0, 5, 4,   // -y
          3, 7, 6, 3, 6, 2,   // +y
          0, 4, 7, 0, 7, 3,   // -x
          1, 2, 6, 1, 6, 5};  // +x
}

inline Builder Cube() { return std::move(Builder(8, 12).Vertices(CubeVertices()).Faces(CubeFaces())); }

// Writes bytes into a file of the current directory.
inline bool WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Changes into a fresh temporary directory for the lifetime of the object.
class TempDir {
 public:
  TempDir() {
    namespace fs = std::filesystem;
    std::error_code error;
    previous_ = fs::current_path(error);
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      fs::path candidate = fs::temp_directory_path(error) /
                           ("kestralune-scene-" + std::to_string(getpid()) + "-" + std::to_string(attempt));
      if (fs::create_directory(candidate, error)) path_ = candidate;
    }
    if (!path_.empty()) fs::current_path(path_, error);
    if (error) path_.clear();
  }
  ~TempDir() {
    std::error_code error;
    std::filesystem::current_path(previous_, error);
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  bool ok() const { return !path_.empty(); }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace q3d
