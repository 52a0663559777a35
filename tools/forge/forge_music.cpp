// The music members of the archive: the three modules written as XM files.
#include "forge_members.h"
#include "music_compose.h"

namespace {
std::vector<uint8_t> ForgeSredina() { return XmWrite(ComposeSredina()); }
std::vector<uint8_t> ForgeNjihanje() { return XmWrite(ComposeNjihanje()); }
std::vector<uint8_t> ForgeGipsi() { return XmWrite(ComposeGipsi()); }
}  // namespace

std::vector<ForgeMember> ForgeMusicMembers() {
  return {{"sredina.xm", ForgeSredina}, {"njihanje.xm", ForgeNjihanje}, {"gipsi.xm", ForgeGipsi}};
}
