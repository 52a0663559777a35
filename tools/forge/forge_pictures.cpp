// The texture pictures of the show: every slot of the texture table, RGB, rows top to bottom.
#include "forge_members.h"

std::vector<ForgeMember> ForgePictureMembers() { return {}; }
