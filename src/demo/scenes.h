// The scenes of the show, called by the timeline. Scenes of the first two songs take the
// song position read this frame (some ignore it). Each follows the ready-flag protocol: its
// first frame (flag 0) runs its set-up.
#pragma once
#include <cstdint>

// The first song's orders 0 and 1: the logo fading in behind the approaching bee.
void IntroScene();
void MatrixInterlude(uint32_t order, uint32_t row);
void TunnelInterlude(uint32_t order, uint32_t row);
void OstrvoScene(uint32_t order, uint32_t row);
void PecBeeScene(uint32_t order, uint32_t row);
void PecPucaScene(uint32_t order, uint32_t row);
void TunBeeScene(uint32_t order, uint32_t row);
void ZbrlStretchScene(uint32_t order, uint32_t row);
void ZbrlScene(uint32_t order, uint32_t row);
void LandBeeScene(uint32_t order, uint32_t row);
void LandScene(uint32_t order, uint32_t row);
void TnScene();
void GreetingsText();
void CrashScene(uint32_t order, uint32_t row);
void BeeAt(float x, float y, float z);
void NotesScroller(float s);
