#pragma once
// `GameplayOnlineDual`: the duel of two devices. This is the mode's seam in the race scene; the
// online duel fills these operations.

#include "core/race_mode.hpp"

namespace gr {

class GameplayOnlineDual : public Cloneable<GameplayOnlineDual, RaceMode> {
public:
    std::string_view TypeName() const override { return "GameplayOnlineDual"; }
    std::string_view ModeName() const override { return "OnlineDual"; }
    // The rematch: the online duel's restart, a routine that the record runs.
    virtual Routine RESTART_THE_GAME_ROUTINE() { co_return; }
};

}  // namespace gr
