// The view presets of the scene groups (demo/view_presets.cpp).
#pragma once

// One-time set-ups of the scenes: main camera reset, own ready flag, fog values, a 45-degree
// perspective for the window's size and a black clear colour. Fog is neither enabled nor
// disabled here.
void ViewPresetBlueFog();
void ViewPresetBlackFog();
void ViewPresetBrownFog();
