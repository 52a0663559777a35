// The model generators of the show, one per model file, grouped by family. Each returns the
// bytes of its .q3d file (the same bytes on every call).
#pragma once
#include <cstdint>
#include <vector>

using ModelBytes = std::vector<uint8_t>;

// The bee (model_bee.cpp): body, wings up and down, legs and antennae.
ModelBytes ForgePcela0();
ModelBytes ForgePkrila0();
ModelBytes ForgePkrila1();
ModelBytes ForgePpipci0();
// The island stage (model_island.cpp): island, flower closed and open, sea floor and sky.
ModelBytes ForgeOstrvo();
ModelBytes ForgeCvet();
ModelBytes ForgeCvet2();
ModelBytes ForgeWorld();
// The tunnels (model_tunnel.cpp): the flight tunnel's three shapes and the greetings tunnel.
ModelBytes ForgeFtun0();
ModelBytes ForgeFtun1();
ModelBytes ForgeFtun2();
ModelBytes ForgeTna();
ModelBytes ForgeTn1();
ModelBytes ForgeTn2();
ModelBytes ForgeTns();
// The morph stage (model_zbrl.cpp): five blobs, the star and the glyph room.
ModelBytes ForgeZbrl0();
ModelBytes ForgeZbrl1();
ModelBytes ForgeZbrl2();
ModelBytes ForgeZbrl3();
ModelBytes ForgeZbrl4();
ModelBytes ForgeZvezd();
ModelBytes ForgeMatrix();
// The landscapes (model_land.cpp): the fog landscape, the crash landscape and its sky.
ModelBytes ForgeFLand1();
ModelBytes ForgeFLand2();
ModelBytes ForgeLand0();
ModelBytes ForgeLand1();
ModelBytes ForgeLand2();
ModelBytes ForgeNebo();
// The corridor (model_pec.cpp): five segments and the gun.
ModelBytes ForgePec0();
ModelBytes ForgePec1();
ModelBytes ForgePec2();
ModelBytes ForgePec3();
ModelBytes ForgePec4();
ModelBytes ForgePuca();
