// The texture pictures of the show: every slot of the texture table, RGB, rows top to bottom
// (the font's rows bottom-up, as its glyph lists read them).
#include "forge_members.h"
#include "picture_gen.h"
#include "picture_text.h"

// In texture-slot order.
std::vector<ForgeMember> ForgePictureMembers() {
  return {
      {"t_shar01.raw", MakeGroundBands},  {"t_water.raw", MakeWater},
      {"t_askin.raw", MakeOrganicSkin},   {"t_live.raw", MakeIslandGrass},
      {"t_shar05.raw", MakeRidges},       {"t_lava.raw", MakeLava},
      {"font.raw", MakeFontPicture},      {"b_kl.raw", MakeGroupPanel},
      {"particle.raw", MakeParticleDot},  {"qxlogo2.raw", MakeLogo},
      {"b_all.raw", MakeCreditsPanel},    {"t_tun.raw", MakeTunnelCircuit},
      {"t_tun2.raw", MakeTunnelCells},    {"t_tun3.raw", MakeTunnelSwirl},
      {"t_shar06.raw", MakeSeaSurface},   {"envmap.raw", MakeChrome},
      {"t_land.raw", MakeCrashLand},      {"b_end.raw", MakeEndPanel},
      {"pglava.raw", MakeBeeFace},        {"ptelo1.raw", MakeBeeStripes},
      {"ptelo2.raw", MakeBeeFur},         {"t_sky.raw", MakeSky},
      {"t_uwater.raw", MakeSeaFloor},     {"t_polen.raw", MakePollen},
      {"t_white.raw", MakePetal},         {"t_green.raw", MakeLeaf},
      {"t_matrix.raw", MakeGlyphRain},
  };
}
