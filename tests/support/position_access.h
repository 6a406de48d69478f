#pragma once
// The tests' way into a position's data: positions made to order (a board, counters and
// entries a game would reach only after many moves) and records spoilt for the invariant.
#include "chess/base/position.h"

namespace vx {

struct PositionStateTestAccess {
    static PositionData& Data(PositionState& position) { return position.f_; }
};

namespace test {

inline PositionData& Data(PositionState& position) { return PositionStateTestAccess::Data(position); }

}  // namespace test

}  // namespace vx
