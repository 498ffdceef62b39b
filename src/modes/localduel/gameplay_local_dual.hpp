#pragma once
// `GameplayLocalDual`: two players taking turns on one device, on the shared turn engine. This is
// the mode's seam in the race scene; the duel fills in its turn hand-over and its ten-move rule
// over the engine's operations. On one device both cars are free to leave the track, and every
// notice shows.

#include "modes/turn/turn_engine.hpp"

namespace gr {

class GameplayLocalDual : public Cloneable<GameplayLocalDual, TurnEngine> {
  public:
    std::string_view TypeName() const override { return "GameplayLocalDual"; }
    std::string_view ModeName() const override { return "LocalDual"; }
};

}  // namespace gr
