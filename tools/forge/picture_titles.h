// The title art shared by the logo picture and the launcher's picture.
#pragma once
#include "picture_core.h"

// The KESTRALUNE logo (name, crescent, line of light, tagline) on black, laid out for a
// width × height canvas; letters are set `squash` times as tall when the picture is shown
// stretched; `full` adds the crescent and the tagline. `coverage`, when given, receives the
// coverage of the letters. Empty on failure.
Canvas LogoCanvas(int width, int height, float squash, bool full, Plane* coverage);
