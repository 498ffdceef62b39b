// The replay of a finished race: the four cars go back to their start points and drive the race
// again round by round, one move segment a second, player 1 along its final markers (after
// waiting the rounds its back-to-position moves cost) and the computer cars along their whole
// point lists.

#include <algorithm>
#include <cmath>

#include "core/camera_follow.hpp"
#include "core/touch_camera.hpp"
#include "modes/solo/racing_util.hpp"
#include "platform/device/device.hpp"

namespace gr {

using namespace turn;

// Resets the cars, trails and markers to the start, then runs a coordinating routine that plays
// the race in rounds. Each round starts a routine per car that still has a segment to drive, and
// the shared counter ActionsForThisRoundFinished holds the next round back until all four cars are
// accounted for. RoundOfReplay is both the round number and the index into the computer cars'
// point lists. Replay is refused unless player 1 has finished, and asking again during a replay
// stops the old routines first.
void GameplayRacing::REPLAY_OF_THE_RACE() {
    Gameplay* g = Record();
    if (!g) return;
    if (g->Player1Finish != 1) {
        RefuseReplay();
        return;
    }
    for (const char* name : {"IsMovementFinished1", "ReplayOfTheRace", "ReplayOfPlayer1Race",
                             "ReplayOfPlayer3Race", "ReplayOfPlayer4Race", "ReplayOfPlayer5Race"})
        StopRoutine(name);
    BeginReplay();
    // The rounds player 1 lost are those in which the race went on but its own count did not:
    // Round 14 with Round1 at 11 gives a wait of 3 rounds.
    g->RoundsOfPenalty = g->Round - g->Round1;
    g->RoundOfReplay = 0;
    g->ActionsForThisRoundFinished = 0;
    const int most = std::max({g->NumberOfMoves3, g->NumberOfMoves4, g->NumberOfMoves5});
    // The wait is capped at the longest computer race, so player 1 does not sit idle after every
    // other car has stopped. With at most 12 moves, a wait of 15 becomes 12.
    if (g->RoundsOfPenalty > most) g->RoundsOfPenalty = most;

    SetXY(g->Player1, PositionOf(Entry(g->Player1Pos, 0)));
    SetXY(g->Player3, PositionOf(Entry(g->Player3Pos, 0)));
    SetXY(g->Player4, PositionOf(Entry(g->Player4Pos, 0)));
    SetXY(g->Player5, PositionOf(Entry(g->Player5Pos, 0)));
    // Read after Player1 has been moved, so the sprite lands on the start point too.
    SetXY(g->SpritePlayer1, PositionOf(g->Player1));
    for (Ref<LineRenderer>* l :
         {&g->LinePlayer1, &g->LinePlayer3, &g->LinePlayer4, &g->LinePlayer5})
        if (LineRenderer* line = l->Get()) line->SetPositionCount(0);
    // The target and the camera itself are both put on the start, so the replay does not open with
    // the view still at the finish.
    if (MovementCameraOn()) {
        SetXY(g->DestinationCamera1, PositionOf(g->Player1));
        SetXY(g->Camera1, PositionOf(g->Player1));
    }
    for (ObjectRef* s :
         {&g->SpritePlayer1, &g->SpritePlayer3, &g->SpritePlayer4, &g->SpritePlayer5})
        if (GameObject* o = s->Get()) o->SetRotation(0.0f);
    for (std::vector<ObjectRef>* markers :
         {&g->Player1Pos, &g->Player3Pos, &g->Player4Pos, &g->Player5Pos}) {
        // The filled markers come first and a free entry follows them, so the first empty entry
        // ends the walk. The start marker alone is then shown again.
        for (const ObjectRef& m : *markers) {
            if (!m.Get()) break;
            m->SetActive(false);
        }
        if (GameObject* first = Entry(*markers, 0)) first->SetActive(true);
    }
    const std::pair<Ref<LineRenderer>*, std::vector<ObjectRef>*> trails[] = {
        {&g->LinePlayer1, &g->Player1Pos},
        {&g->LinePlayer3, &g->Player3Pos},
        {&g->LinePlayer4, &g->Player4Pos},
        {&g->LinePlayer5, &g->Player5Pos}};
    for (auto [line, markers] : trails) {
        if (LineRenderer* l = line->Get()) {
            // Each trail restarts with its start point at index 0, which lets round r write its
            // point at index r.
            const Vec3 p = PositionOf(Entry(*markers, 0));
            l->SetPositionCount(1);
            l->SetPosition(0, {p.x, p.y, kTrailZ});
        }
    }
    // Started last, because the routine reads the positions and counters set above.
    StartRoutine("ReplayOfTheRace");
}

Routine GameplayRacing::ReplayOfTheRace() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) co_return;
    SetXY(g->DestinationCamera1, PositionOf(g->Player1));
    StopRoutine("IsMovementFinishedCamera");
    // The first round waits until the camera routine has ended. An earlier run is stopped just
    // before, so two do not move the camera together.
    co_await StartRoutine("IsMovementFinishedCamera");
    for (;;) {
        // The marker list counts its empty last entry. With 6 entries and a wait of 2, player 1
        // drives in rounds 3 to 6: four segments between five markers.
        const int p1 = static_cast<int>(g->Player1Pos.size());
        const int lengths[] = {static_cast<int>(g->Player3Coordinates.size()),
                               static_cast<int>(g->Player4Coordinates.size()),
                               static_cast<int>(g->Player5Coordinates.size())};
        // The replay goes on while any car has rounds left, so the longest race decides its
        // length.
        const bool more = g->RoundOfReplay < p1 + g->RoundsOfPenalty - 1 ||
                          g->RoundOfReplay < lengths[0] - 1 || g->RoundOfReplay < lengths[1] - 1 ||
                          g->RoundOfReplay < lengths[2] - 1;
        if (!more) {
            EndReplay();
            co_return;
        }
        // Advanced before the car routines start, since they take their point from it. The counter
        // is cleared here too, or a finished round would let the next one pass at once.
        g->RoundOfReplay += 1;
        g->ActionsForThisRoundFinished = 0;
        if (g->RoundOfReplay < p1 + g->RoundsOfPenalty - 1 && g->RoundOfReplay > g->RoundsOfPenalty)
            StartRoutine("ReplayOfPlayer1Race");
        else
            g->ActionsForThisRoundFinished += 1;
        // Index c stands for car c + 3. A car whose list has run out is counted as done straight
        // away, otherwise the wait for four would not end.
        for (int c = 0; c < 3; ++c) {
            if (g->RoundOfReplay < lengths[c])
                StartRoutine("ReplayOfPlayer" + std::to_string(c + 3) + "Race");
            else
                g->ActionsForThisRoundFinished += 1;
        }
        while (g->ActionsForThisRoundFinished < 4) co_await EndOfFrame{};
    }
}

Routine GameplayRacing::ReplayOfComputerCar(int n) {
    Gameplay* g = ScriptGameplay.Get();
    ComputerCar car = Car(n);
    if (!g || !car.valid()) co_return;
    // Copied once, so the whole segment uses one round number.
    const int r = g->RoundOfReplay;
    const std::vector<Vec3>& points = *car.points;
    // Round 0 has no segment because the code below reads point r - 1. An index out of range still
    // counts as finished, so it does not hold up the round.
    if (r < 1 || r >= static_cast<int>(points.size())) {
        g->ActionsForThisRoundFinished += 1;
        co_return;
    }
    const Vec3 point = points[static_cast<size_t>(r)];
    SetXY(*car.destination, point.x, point.y);
    FaceTowards(car.sprite->Get(), car.destination->Get(), PositionOf(*car.player),
                device().clock().deltaTime());
    // The markers the race did not reach are made now and kept, so a second replay shows them.
    GameObject* marker = Entry(*car.markers, r);
    if (marker) {
        marker->SetActive(true);
    } else if (GameObject* before = Entry(*car.markers, r - 1)) {
        // The previous marker serves as the model for the new one and gives it its parent; its
        // depth is kept and only x and y change. As rounds run in order, a marker made in round r
        // is the model for r + 1.
        marker = scene().Instantiate(*before, before->parent());
        if (GameObject* tmpl = Entry(*car.markers, 0)) marker->SetName(MarkerName(*tmpl, r));
        const Vec3 z = marker->position();
        marker->SetPosition({point.x, point.y, z.z});
        SetEntry(*car.markers, r, marker);
    }
    if (LineRenderer* l = car.line->Get()) {
        const Vec3 m = marker ? marker->position() : point;
        // The count grows before the new point is written: in round 3 the line gets 4 points and
        // index 3 is filled.
        l->SetPositionCount(r + 1);
        l->SetPosition(r, {m.x, m.y, kTrailZ});
    }
    // The speed equals the segment's length, so long and short moves both take about a second: 2.5
    // units are driven at 2.5 units a second. This keeps the cars in step.
    const float speed = Distance2D(points[static_cast<size_t>(r - 1)], point);
    for (;;) {
        // The menu's state is read afresh each frame, as it can be opened in the middle of a
        // segment.
        if (DriveReplayStep(car.player->Get(), point.x, point.y, speed,
                            device().clock().deltaTime(), ActiveInScene(g->Menu))) {
            g->ActionsForThisRoundFinished += 1;
            co_return;
        }
        co_await EndOfFrame{};
    }
}

// Routines are started by name and without arguments, so each car needs its own entry that fixes
// the number.
Routine GameplayRacing::ReplayOfPlayer3Race() { return ReplayOfComputerCar(3); }
Routine GameplayRacing::ReplayOfPlayer4Race() { return ReplayOfComputerCar(4); }
Routine GameplayRacing::ReplayOfPlayer5Race() { return ReplayOfComputerCar(5); }

}  // namespace gr
