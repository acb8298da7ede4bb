// The sentinel values that every step of a run agrees on.
#pragma once

namespace velmora {

// A caller's cell not yet valued.
constexpr float unsetCell = 999999.0f;
// The start, and so the cap, of every nearest-distance search.
constexpr float distanceCap = 9999.0f;
// A final value above this, or not finite, becomes noValue.
constexpr float valueLimit = 9999.0f;
constexpr float noValue = -1.0f;

}  // namespace velmora
