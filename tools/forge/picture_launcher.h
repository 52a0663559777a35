// The launcher's built-in art, made by the forge and compiled into the program: the
// 292 × 120 RGB picture (the logo over a still of the island) and the 32 × 32 RGBA icon (a
// small bee).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kLauncherArtWidth = 292;
constexpr int kLauncherArtHeight = 120;
constexpr int kLauncherIconSize = 32;

struct LauncherArt {
  std::vector<uint8_t> picture;  // RGB rows top to bottom; empty when it cannot be made
  std::vector<uint8_t> icon;     // RGBA rows top to bottom
};

LauncherArt MakeLauncherArt();

// The bee of the icon, n × n RGBA (rows top to bottom, transparent ground), drawn at that size:
// the launcher's icon at 32, the desktop's icons at 48 to 256.
std::vector<uint8_t> PaintBeeIcon(int n);

// The C++ source that defines the two arrays the program's launcher_art.cpp returns
// (kLauncherPictureData, kLauncherIconData).
std::string LauncherArtSource(const LauncherArt& art);
