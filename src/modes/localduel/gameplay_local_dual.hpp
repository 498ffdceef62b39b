#pragma once
// `GameplayLocalDual`: two players taking turns on one device. This is the mode's seam in the
// race scene; the duel's turn engine fills these operations.

#include "core/race_mode.hpp"

namespace gr {

class GameplayLocalDual : public Cloneable<GameplayLocalDual, RaceMode> {
public:
    std::string_view TypeName() const override { return "GameplayLocalDual"; }
    std::string_view ModeName() const override { return "LocalDual"; }
};

}  // namespace gr
