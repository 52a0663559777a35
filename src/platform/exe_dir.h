// Where the running program lives: the folder of its executable, for finding installed data
// beside it or under ../share.
#pragma once
#include <string>

// The folder that holds the running executable (no trailing slash), or "" when it cannot be read.
std::string ExecutableDirectory();
