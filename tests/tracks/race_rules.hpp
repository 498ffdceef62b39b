#pragma once
// What the track triggers make of a car's moves, for checking track files without a scene: the
// border ("Out"), finish-line and guard-line contacts of each move's box, and the guard flag that
// the triggers keep between moves.

#include "track/track_file.hpp"

namespace gr::testing {

enum class Result { kOn, kOut, kFinish };

struct CarOnTrack {
    bool guard = false;  // the trigger's guard flag
    // Outcome of one move. A finish-line contact finishes only with the guard flag clear and no
    // other contact; both lines at once are out; a guard-line contact leaves the flag set
    // unless the move ends more than 0.00025 nearer the guard reference than the finish one.
    Result Move(const TrackData& t, Vec2 from, Vec2 to, MoveContacts* seen = nullptr) {
        const MoveContacts c = ContactsOfMove(t, from, to);
        if (seen) *seen = c;
        if (c.out) return Result::kOut;
        if (c.finish) return (c.guard || guard) ? Result::kOut : Result::kFinish;
        if (c.guard) {
            const float df = Length(to - t.finish_line.reference);
            const float dg = Length(to - t.guard_line.reference);
            guard = !(dg + 0.00025f < df);
        }
        return Result::kOn;
    }
    // After an exit through the finish line the flag is set again from the finish box, where the
    // car stands once it has gone back.
    void WentBackAfterFinishLineExit(const TrackData& t, Vec2 at) {
        guard = t.finish_box.StrictlyContains(at);
    }
};

}  // namespace gr::testing
