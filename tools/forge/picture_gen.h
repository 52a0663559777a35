// The generators of the show's pictures, one per texture slot, grouped by family. Each
// returns the picture's RGB bytes (rows top to bottom) or nothing when it cannot be made.
#pragma once
#include <cstdint>
#include <vector>

using PictureBytes = std::vector<uint8_t>;

// Ground, rock, skin, water, sky and land (picture_nature.cpp); all tile.
PictureBytes MakeGroundBands();    // t_shar01: contour bands of the fog landscape
PictureBytes MakeWater();          // t_water
PictureBytes MakeOrganicSkin();    // t_askin: tunnel and corridor skin
PictureBytes MakeIslandGrass();    // t_live: grass and rock
PictureBytes MakeRidges();         // t_shar05: ridged pattern
PictureBytes MakeLava();           // t_lava
PictureBytes MakeSeaSurface();     // t_shar06
PictureBytes MakeCrashLand();      // t_land
PictureBytes MakeSky();            // t_sky
PictureBytes MakeSeaFloor();       // t_uwater

// The bee and the flower (picture_bee.cpp).
PictureBytes MakeBeeFace();        // pglava (planar on the face, does not tile)
PictureBytes MakeBeeStripes();     // ptelo1: dark bands, head, legs, wings
PictureBytes MakeBeeFur();         // ptelo2: golden fur
PictureBytes MakePollen();         // t_polen
PictureBytes MakePetal();          // t_white
PictureBytes MakeLeaf();           // t_green

// Effects (picture_effects.cpp).
PictureBytes MakeTunnelCircuit();  // t_tun
PictureBytes MakeTunnelCells();    // t_tun2: greetings tunnel and its blended rings
PictureBytes MakeTunnelSwirl();    // t_tun3
PictureBytes MakeChrome();         // envmap
PictureBytes MakeGlyphRain();      // t_matrix
PictureBytes MakeParticleDot();    // particle

// Titles (picture_titles.cpp): the logo and the closing panels.
PictureBytes MakeLogo();           // qxlogo2, 256 × 128
PictureBytes MakeGroupPanel();     // b_kl, 128 × 64
PictureBytes MakeCreditsPanel();   // b_all, 128 × 256
PictureBytes MakeEndPanel();       // b_end, 128 × 64
