// The members the forge knows: each has a file name and a generator that makes its bytes.
// Generators are deterministic (the same bytes on every run).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ForgeMember {
  const char* name;                      // member file name inside demo.qxd
  std::vector<uint8_t> (*generate)();    // empty result = generation failed
};

// Every member, music first; later groups (models, pictures) append theirs.
std::vector<ForgeMember> ForgeMembers();
// The music members alone.
std::vector<ForgeMember> ForgeMusicMembers();
// The texture pictures (.raw), the font and the logo among them.
std::vector<ForgeMember> ForgePictureMembers();
// The model files (.q3d).
std::vector<ForgeMember> ForgeModelMembers();
