// Contours traced from a seeded synthetic elevation field over 0..9999, the way contours
// from an elevation model look: one contour along the border enclosing all others, long
// contours that wander across the ground, and hundreds of small peaks and pits.
#pragma once

#include <cstdint>
#include <string>

#include "workloads.h"

namespace bench {

struct TerrainParams {
    uint32_t seed = 11;
    int32_t cells = 500;                // field samples per side, less one
    int32_t modes = 320;                // plane waves of the noise
    double lowFreq = 1.0;               // their frequencies, in waves across the ground
    double highFreq = 80.0;             //
    double roughness = 0.9;             // amplitude falls as frequency^-roughness
    double slope = 0.6;                 // rise across the ground, in noise deviations
    double bottom = 120.0;              // elevation of the lowest ground
    double relief = 800.0;              // elevation from the lowest ground to the highest
    int32_t bumps = 2500;               // knolls and sinks
    double bumpRadius[2] = {1.0, 3.0};  // their deviation, in cells
    double bumpHeight = 1.5;            // their greatest height or depth, in level steps
    double step = 50.0;                 // level step
    int32_t stepDivisor = 1;            // levels every step / stepDivisor
};

// Levels every step / stepDivisor from the highest multiple of step below the ground; the
// border is set below that level, so every level set closes.
Workload terrain(const TerrainParams& p);

struct TerrainFigures {
    int64_t contours = 0, levels = 0, vertices = 0;
    int64_t medianVertices = 0, maxVertices = 0, over2000 = 0;
    int64_t peaks = 0, pits = 0;  // around higher ground (the long ones too), around lower
    int64_t holders = 0;          // contours that 200 or more others start inside
    int64_t mostStarters = 0;     // the most that start inside one contour
    bool lowestEnclosesAll = false;
};

// Starting inside: the first vertex inside by an exact even-odd test. Peaks and pits by the
// tracer's orientation, higher ground on the left.
TerrainFigures terrainFigures(const Workload& w);

std::string describe(const TerrainFigures& f);

}  // namespace bench
