/*
 * Binds one human car's view to the race record and its track trigger. The view holds references
 * and pointers, so it must not outlive either. Where a trigger exists its flags lead, and the
 * record's `out` and `finish` are copies refreshed on request.
 */
#include "core/human_car.hpp"

#include "core/track_trigger.hpp"

namespace gr {

int HumanCar::TriggerOut() const { return trigger ? trigger->OutFlag() : out; }

// Both copies are cleared: a 1 left on the trigger would return to the record at the next
// CopyTriggerFlags.
void HumanCar::ClearOut() {
    if (trigger) trigger->OutFlag() = 0;
    out = 0;
}

// Without a trigger the record's flags keep their values.
void HumanCar::CopyTriggerFlags() {
    if (!trigger) return;
    out = trigger->OutFlag();
    finish = trigger->FinishFlag();
}

// The record names car N's fields with N inside: Round1, Player1Out, ButtonPlayer1Pos5, ...
#define GR_HUMAN_CAR(N)                                                                           \
    HumanCar {                                                                                    \
        N, g.Round##N, g.Player##N##Out, g.Player##N##Finish, g.NumberOfMoves##N,                 \
            g.NumberOfAFK##N, g.PosSelected##N, g.Player##N, g.SpritePlayer##N, g.Destination##N, \
            g.Player##N##Collider, g.SpriteWhite##N, g.DotPlayer##N##Pos,                         \
            g.ButtonPlayer##N##Position0, g.AntiClick##N, g.Player##N##Pos,                       \
            g.ButtonPlayer##N##Position, g.LinePlayer##N, g.ColorPlayer##N,                       \
            {&g.ButtonPlayer##N##Pos1, &g.ButtonPlayer##N##Pos2, &g.ButtonPlayer##N##Pos3,        \
             &g.ButtonPlayer##N##Pos4, &g.ButtonPlayer##N##Pos5, &g.ButtonPlayer##N##Pos6,        \
             &g.ButtonPlayer##N##Pos7, &g.ButtonPlayer##N##Pos8, &g.ButtonPlayer##N##Pos9},       \
            trigger                                                                               \
    }

// The macro fills HumanCar by position, so its list must follow the member order; swapped int
// fields would still compile.
std::optional<HumanCar> HumanCarOf(Gameplay& g, int n, TrackTriggerBase* trigger) {
    if (n == 1) return GR_HUMAN_CAR(1);
    if (n == 2) return GR_HUMAN_CAR(2);
    return std::nullopt;
}

#undef GR_HUMAN_CAR

}  // namespace gr
