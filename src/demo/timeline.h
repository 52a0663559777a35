// The timeline: once per frame it reads the song position, chains the three modules, sets the
// frame period for the section and runs the scene of that position.
#pragma once

void Timeline();
