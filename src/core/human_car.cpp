#include "core/human_car.hpp"

#include "core/track_trigger.hpp"

namespace gr {

int HumanCar::TriggerOut() const { return trigger ? trigger->OutFlag() : out; }

void HumanCar::ClearOut() {
    if (trigger) trigger->OutFlag() = 0;
    out = 0;
}

void HumanCar::CopyTriggerFlags() {
    if (!trigger) return;
    out = trigger->OutFlag();
    finish = trigger->FinishFlag();
}

std::optional<HumanCar> HumanCarOf(Gameplay& g, int n, TrackTriggerBase* trigger) {
    if (n == 1)
        return HumanCar{1,
                        g.Round1,
                        g.Player1Out,
                        g.Player1Finish,
                        g.NumberOfMoves1,
                        g.NumberOfAFK1,
                        g.PosSelected1,
                        g.Player1,
                        g.SpritePlayer1,
                        g.Destination1,
                        g.Player1Collider,
                        g.SpriteWhite1,
                        g.DotPlayer1Pos,
                        g.ButtonPlayer1Position0,
                        g.AntiClick1,
                        g.Player1Pos,
                        g.ButtonPlayer1Position,
                        g.LinePlayer1,
                        g.ColorPlayer1,
                        {&g.ButtonPlayer1Pos1, &g.ButtonPlayer1Pos2, &g.ButtonPlayer1Pos3,
                         &g.ButtonPlayer1Pos4, &g.ButtonPlayer1Pos5, &g.ButtonPlayer1Pos6,
                         &g.ButtonPlayer1Pos7, &g.ButtonPlayer1Pos8, &g.ButtonPlayer1Pos9},
                        trigger};
    if (n == 2)
        return HumanCar{2,
                        g.Round2,
                        g.Player2Out,
                        g.Player2Finish,
                        g.NumberOfMoves2,
                        g.NumberOfAFK2,
                        g.PosSelected2,
                        g.Player2,
                        g.SpritePlayer2,
                        g.Destination2,
                        g.Player2Collider,
                        g.SpriteWhite2,
                        g.DotPlayer2Pos,
                        g.ButtonPlayer2Position0,
                        g.AntiClick2,
                        g.Player2Pos,
                        g.ButtonPlayer2Position,
                        g.LinePlayer2,
                        g.ColorPlayer2,
                        {&g.ButtonPlayer2Pos1, &g.ButtonPlayer2Pos2, &g.ButtonPlayer2Pos3,
                         &g.ButtonPlayer2Pos4, &g.ButtonPlayer2Pos5, &g.ButtonPlayer2Pos6,
                         &g.ButtonPlayer2Pos7, &g.ButtonPlayer2Pos8, &g.ButtonPlayer2Pos9},
                        trigger};
    return std::nullopt;
}

}  // namespace gr
