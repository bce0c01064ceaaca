#pragma once

namespace tessary {

// Fills the quarter-wave table; called once at start-up before any tableSine.
void buildSineTable();

// A fast sine from the quarter-wave table, linearly interpolated between 256 steps per
// quarter turn. Exact while |radians| stays below about 100; callers keep their angles
// within a turn. Cosine is tableSine(angle + 1.570795f).
float tableSine(float radians);

}  // namespace tessary
