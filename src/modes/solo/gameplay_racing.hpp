#pragma once
// `GameplayRacing`: the solo race of player 1 against the computer cars 3, 4 and 5. This is the
// mode's seam in the race scene; its turn engine fills these operations.

#include "core/race_mode.hpp"

namespace gr {

class GameplayRacing : public Cloneable<GameplayRacing, RaceMode> {
public:
    std::string_view TypeName() const override { return "GameplayRacing"; }
    std::string_view ModeName() const override { return "Racing"; }
};

}  // namespace gr
