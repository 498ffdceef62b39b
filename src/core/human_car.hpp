#pragma once
// `HumanCar`: the fields of the race-scene record that belong to one human car, 1 or 2, each a
// reference into the record (and the car's track trigger), so that one turn engine drives either
// car. The record keeps its own names (`Round1`, `Player2Out`, `ButtonPlayer1Pos5`, ...); this
// view only gathers them by car.

#include <array>
#include <optional>
#include <vector>

#include "core/gameplay.hpp"

namespace gr {

class TrackTriggerBase;

struct HumanCar {
    int n;                                 // 1 or 2
    int& round;                            // Round1 / Round2: markers placed, the next one's index
    int& out;                              // Player1Out / Player2Out (record copy)
    int& finish;                           // Player1Finish / Player2Finish (record copy)
    int& moves;                            // NumberOfMoves1 / 2
    int& idle;                             // NumberOfAFK1 / 2: idle turns
    int& pos_selected;                     // PosSelected1 / 2: the browsed back-to-position marker
    ObjectRef& anchor;                     // Player1 / Player2: carries the candidate buttons
    ObjectRef& sprite;                     // SpritePlayer1 / 2
    ObjectRef& destination;                // Destination1 / 2
    ObjectRef& collider;                   // Player1Collider / 2: the move-segment box
    ObjectRef& white;                      // SpriteWhite1 / 2: the tinted car picture
    ObjectRef& dot;                        // DotPlayer1Pos / 2: the marker template
    ObjectRef& back_button0;               // ButtonPlayer1Position0 / 2
    ObjectRef& cover;                      // AntiClick1 / 2
    std::vector<ObjectRef>& markers;       // Player1Pos / Player2Pos
    std::vector<ObjectRef>& back_buttons;  // ButtonPlayer1Position / 2
    Ref<LineRenderer>& line;               // LinePlayer1 / 2: the trail
    Color& color;                          // ColorPlayer1 / 2
    std::array<ObjectRef*, 9> candidates;  // ButtonPlayer1Pos1 .. 9 / ButtonPlayer2Pos1 .. 9
    TrackTriggerBase* trigger;             // the car's track trigger, or nullptr

    // Candidate button k, 1 to 9 (nullptr outside or when the scene has none).
    GameObject* Candidate(int k) const {
        return k < 1 || k > 9 ? nullptr : candidates[static_cast<size_t>(k - 1)]->Get();
    }
    // The trigger's own out flag: the record's copy may lag a frame behind it.
    int TriggerOut() const;
    // Sets the out flag on the trigger and in the record.
    void ClearOut();
    // Copies the trigger's flags into the record.
    void CopyTriggerFlags();
};

// The view of car n (1 or 2) of `g`, with its trigger; nothing for another car number.
std::optional<HumanCar> HumanCarOf(Gameplay& g, int n, TrackTriggerBase* trigger);

}  // namespace gr
