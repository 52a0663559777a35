// The island stage's ground, shared with the tests that check the flight paths clear it.
#pragma once

// Height of the island's top surface at (x, z), the water line being 0.5; beyond the shore it
// falls away under the water.
double IslandGroundHeight(double x, double z);
