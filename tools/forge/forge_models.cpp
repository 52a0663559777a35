// The model files of the show: every .q3d member and the generator that makes it.
#include "forge_members.h"
#include "model_generators.h"

// In the order the scenes load them.
std::vector<ForgeMember> ForgeModelMembers() {
  // Each entry pairs a member's file name with the generator that makes its bytes, and
  // ForgeMembers appends them in this order. Adding a model means declaring its generator in
  // model_generators.h and adding an entry here. If a generator returns an empty vector, main
  // stops with an error at that member, and the files written before it stay on disk.
  return {
      {"tna.q3d", ForgeTna},         {"tn1.q3d", ForgeTn1},         {"tn2.q3d", ForgeTn2},
      {"tns.q3d", ForgeTns},         {"f_land1.q3d", ForgeFLand1},  {"f_land2.q3d", ForgeFLand2},
      {"ftun0.q3d", ForgeFtun0},     {"ftun1.q3d", ForgeFtun1},     {"ftun2.q3d", ForgeFtun2},
      {"pcela0.q3d", ForgePcela0},   {"pkrila0.q3d", ForgePkrila0}, {"pkrila1.q3d", ForgePkrila1},
      {"ppipci0.q3d", ForgePpipci0}, {"ostrvo.q3d", ForgeOstrvo},   {"cvet.q3d", ForgeCvet},
      {"cvet2.q3d", ForgeCvet2},     {"world.q3d", ForgeWorld},     {"zbrl_0.q3d", ForgeZbrl0},
      {"zbrl_1.q3d", ForgeZbrl1},    {"zbrl_2.q3d", ForgeZbrl2},    {"zbrl_3.q3d", ForgeZbrl3},
      {"zbrl_4.q3d", ForgeZbrl4},    {"zvezd.q3d", ForgeZvezd},     {"matrix.q3d", ForgeMatrix},
      {"pec0.q3d", ForgePec0},       {"pec1.q3d", ForgePec1},       {"pec2.q3d", ForgePec2},
      {"pec3.q3d", ForgePec3},       {"pec4.q3d", ForgePec4},       {"puca.q3d", ForgePuca},
      {"land0.q3d", ForgeLand0},     {"land1.q3d", ForgeLand1},     {"land2.q3d", ForgeLand2},
      {"nebo.q3d", ForgeNebo},
  };
}
