// The program's built-in pictures: the launcher's bitmap (292 x 120, RGB) and its icon
// (32 x 32, RGBA), made by the asset forge at build time and kept for the process.
#pragma once
#include <cstdint>

constexpr int kLauncherPictureWidth = 292;
constexpr int kLauncherPictureHeight = 120;

const uint8_t* LauncherPicture();
const uint8_t* LauncherIcon();
