#pragma once
// The race's phase, read from the race-scene record's int flags and the touch camera's menu flag:
// the one answer to "may the player act now" that the modes ask.

#include <string_view>

namespace gr {

class Gameplay;
class TouchCamera;

enum class RacePhase {
    BeforeStart,  // the race has not started (`Round` and `Turn` still 0)
    Choosing,     // a player picks a move or a position to go back to
    Moving,       // a car drives to its chosen point (`Turn` 3)
    Finished,     // the race is over (`FinishTheGamePlayed` 1)
    Replaying,    // the replay of the race runs (`ReplayPlaying` 1)
    Paused,       // the menu or a notice that stops the race is shown
};

// The phase, the first that holds in this order: replaying, finished, paused, before the start,
// moving, choosing. `camera` may be null (then only the notices pause the race).
RacePhase PhaseOf(const Gameplay& g, const TouchCamera* camera);

// The race is over: finished, or its replay runs.
inline bool RaceOver(RacePhase p) { return p == RacePhase::Finished || p == RacePhase::Replaying; }
// The turn timer counts: the race is neither over nor paused.
inline bool TurnTimerRuns(RacePhase p) { return !RaceOver(p) && p != RacePhase::Paused; }

std::string_view PhaseName(RacePhase p);

}  // namespace gr
