// The program's built-in pictures: the launcher's island-and-logo picture and its bee icon.
// NOTE: the bytes are made by the asset forge at build time (kestralune-forge
// --launcher-art) and compiled in; they live for the whole process.
#include "app/launcher_art.h"

extern const uint8_t kLauncherPictureData[kLauncherPictureWidth * kLauncherPictureHeight * 3];
extern const uint8_t kLauncherIconData[32 * 32 * 4];

const uint8_t* LauncherPicture() { return kLauncherPictureData; }

const uint8_t* LauncherIcon() { return kLauncherIconData; }
