// The forge's list of member groups.
#include "forge_members.h"

// Copies the music, picture and model members, in that order, into one list; main writes them in
// this order.
std::vector<ForgeMember> ForgeMembers() {
  std::vector<ForgeMember> all;
  for (const ForgeMember& m : ForgeMusicMembers()) all.push_back(m);
  for (const ForgeMember& m : ForgePictureMembers()) all.push_back(m);
  for (const ForgeMember& m : ForgeModelMembers()) all.push_back(m);
  return all;
}
