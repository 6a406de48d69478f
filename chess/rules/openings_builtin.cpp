#include "chess/rules/openings.h"

namespace vx {

// Made by tools/openings from the data set and compiled in.
extern const OpeningEntry GENERATED_OPENINGS[];
extern const size_t GENERATED_OPENING_COUNT;

std::span<const OpeningEntry> OpeningTable() { return {GENERATED_OPENINGS, GENERATED_OPENING_COUNT}; }

}  // namespace vx
