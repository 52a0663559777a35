// The model files of the show.
#include "forge_members.h"

std::vector<ForgeMember> ForgeModelMembers() { return {}; }
