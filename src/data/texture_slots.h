// The show's 27 texture slots, named after the pictures the asset table loads into them (in
// slot order: the table in demo/assets.cpp lists its files in this order).
#pragma once
#include <cstdint>

enum TextureSlot : uint8_t {
  kSlotShar01 = 0,  // t_shar01.raw
  kSlotWater,       // t_water.raw
  kSlotAskin,       // t_askin.raw
  kSlotLive,        // t_live.raw
  kSlotShar05,      // t_shar05.raw
  kSlotLava,        // t_lava.raw
  kSlotFont,        // font.raw
  kSlotPanelKl,     // b_kl.raw
  kSlotParticle,    // particle.raw
  kSlotLogo,        // qxlogo2.raw
  kSlotPanelAll,    // b_all.raw
  kSlotTun,         // t_tun.raw
  kSlotTun2,        // t_tun2.raw
  kSlotTun3,        // t_tun3.raw
  kSlotShar06,      // t_shar06.raw
  kSlotEnvmap,      // envmap.raw
  kSlotLand,        // t_land.raw
  kSlotPanelEnd,    // b_end.raw
  kSlotBeeHead,     // pglava.raw
  kSlotBeeBody1,    // ptelo1.raw
  kSlotBeeBody2,    // ptelo2.raw
  kSlotSky,         // t_sky.raw
  kSlotUnderwater,  // t_uwater.raw
  kSlotPollen,      // t_polen.raw
  kSlotWhite,       // t_white.raw
  kSlotGreen,       // t_green.raw
  kSlotMatrix,      // t_matrix.raw
  kSlotCount
};
