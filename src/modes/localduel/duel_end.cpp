// The local duel's menu and notices, its result by move count, the next track, and the replay of
// both cars.

#include "core/touch_camera.hpp"
#include "keys/key_table.hpp"
#include "modes/localduel/gameplay_local_dual.hpp"
#include "modes/turn/scene_util.hpp"
#include "platform/device/device.hpp"

namespace gr {

using namespace turn;

namespace {

void ZoomAndDrag(TouchCamera* cam, int on) {
    if (!cam) return;
    cam->ZoomIsActived = on;
    cam->DeplacementIsActived = on;
}

}  // namespace

// ---- menu and notices -----------------------------------------------------------------------

void GameplayLocalDual::HidePanels() {
    TurnEngine::HidePanels();
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    Show(g->PanelPlayer1IsWaiting, false);
    Show(g->PanelRaceNotFinished, false);
}

void GameplayLocalDual::DISPLAY_MENU() {
    TurnEngine::DISPLAY_MENU();
    // Closing the menu must not take away a notice whose closing ends the duel: with every
    // candidate hidden, the duel could then neither go on nor end.
    Gameplay* g = ScriptGameplay.Get();
    if (g && !ActiveInScene(g->Menu) && g->FinishTheGamePlayed == 0) ShowBlockingNotices();
}

void GameplayLocalDual::ShowBlockingNotices() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    const bool idle = g->NumberOfAFK1 > 3 || g->NumberOfAFK2 > 3;
    const bool behind = TenMovesBehind();
    if (idle) Show(g->PanelNoMoreAFK, true);
    if (behind) Show(g->PanelPlayer1IsWaiting, true);
    if (idle || behind) ZoomAndDrag(ScriptTouchCamera.Get(), 0);
}

void GameplayLocalDual::HIDE_LINE_CROSSED() {
    Gameplay* g = Record();
    if (!g) return;
    Show(g->PanelFinishLineCrossed, false);
    TouchCamera* cam = ScriptTouchCamera.Get();
    if (!cam) return;
    cam->ZoomIsActived = 1;
    // Dragging comes back only for a player who must choose a marker to go back to.
    auto car = Human(g->Turn);
    if (car && car->out == 1) cam->DeplacementIsActived = 1;
}

void GameplayLocalDual::HIDE_PLAYER_1_IS_WAITING() {
    EndRaceFromPanel(&Gameplay::PanelPlayer1IsWaiting);
}

void GameplayLocalDual::CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER() {
    TurnEngine::CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER();
    LightGauge();
}

// ---- result ---------------------------------------------------------------------------------

void GameplayLocalDual::ShowEndPanels() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    HidePanels();
    // Fewer moves win, finished or not: returns and idle-turn penalties count.
    if (g->NumberOfMoves1 < g->NumberOfMoves2) {
        log().Write("Le joueur 1 gagne !");
        Show(g->PanelVictory1, true);
    } else if (g->NumberOfMoves2 < g->NumberOfMoves1) {
        log().Write("Le joueur 2 gagne !");
        Show(g->PanelVictory2, true);
    } else {
        log().Write("Égalité !");
        Show(g->PanelEgality, true);
    }
    ZoomAndDrag(ScriptTouchCamera.Get(), 0);
    g->FinishTheGamePlayed = 1;
    store().SetInt(keys::kFinishTheGamePlayed, 1);
}

void GameplayLocalDual::NEXT_TRACK() {
    Gameplay* g = Record();
    if (!g) return;
    ValueStore& s = store();
    const int next = g->Level + 1;
    const std::string name = "Track" + std::to_string(next);
    if (!device().CanLoadScene(name) || s.GetInt(keys::kRacingDayLevelsUnlocked) < next) {
        log().Write("next track refused: " + name + " is not open");
        return;
    }
    // The duel spends nothing, but the next race needs what a level button asks for.
    const int vehicle = SelectedVehicle(s, log());
    if (vehicle == 0 || !TanksAllowNextRace(vehicle, 0)) return;
    s.Save();
    Show(g->LoadingScreen, true);
    device().LoadScene(name);
}

// ---- replay ---------------------------------------------------------------------------------

void GameplayLocalDual::REPLAY_OF_THE_RACE() {
    Gameplay* g = Record();
    if (!g) return;
    // Both cars' races are replayed once the duel is over and at least one has finished: a car
    // still racing would be taken off its line by the replay.
    if ((g->Player1Finish != 1 && g->Player2Finish != 1) || g->FinishTheGamePlayed != 1) {
        RefuseReplay();
        return;
    }
    for (const char* name : {"IsMovementFinished1", "IsMovementFinished2", "ReplayOfTheRace",
                             "ReplayOfPlayer1Race", "ReplayOfPlayer2Race"})
        StopRoutine(name);
    BeginReplay();
    // The moves that left no marker are waiting rounds; only the difference between the cars
    // is kept.
    g->RoundsOfPenalty = g->NumberOfMoves1 - g->Round1;
    g->RoundsOfPenalty2 = g->NumberOfMoves2 - g->Round2;
    g->RoundOfReplay = 0;
    g->ActionsForThisRoundFinished = 0;
    g->BestDriver = g->NumberOfMoves2 < g->NumberOfMoves1 ? 2 : 1;
    if (g->RoundsOfPenalty2 >= g->RoundsOfPenalty) {
        g->RoundsOfPenalty2 -= g->RoundsOfPenalty;
        g->RoundsOfPenalty = 0;
    } else {
        g->RoundsOfPenalty -= g->RoundsOfPenalty2;
        g->RoundsOfPenalty2 = 0;
    }
    for (int n = 1; n <= 2; ++n)
        if (auto car = Human(n)) RewindHumanCar(*car);
    if (MovementCameraOn()) {
        const ObjectRef& best = g->BestDriver == 1 ? g->Player1 : g->Player2;
        SetXY(g->DestinationCamera1, PositionOf(best));
        SetXY(g->Camera1, PositionOf(best));
    }
    StartRoutine("ReplayOfTheRace");
}

Routine GameplayLocalDual::ReplayOfTheRace() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) co_return;
    // A car that starts with waiting rounds is not looked at first.
    const int first = g->RoundsOfPenalty != 0 ? 2 : g->RoundsOfPenalty2 > 0 ? 1 : g->BestDriver != 1 ? 2 : 1;
    SetXY(g->DestinationCamera1, PositionOf(first == 1 ? g->Player1 : g->Player2));
    StopRoutine("IsMovementFinishedCamera");
    co_await StartRoutine("IsMovementFinishedCamera");
    for (;;) {
        const int m1 = static_cast<int>(g->Player1Pos.size()) - 1;
        const int m2 = static_cast<int>(g->Player2Pos.size()) - 1;
        const int p1 = g->RoundsOfPenalty, p2 = g->RoundsOfPenalty2;
        if (g->RoundOfReplay >= m1 + p1 && g->RoundOfReplay >= m2 + p2) {
            EndReplay();
            co_return;
        }
        const int r = g->RoundOfReplay += 1;
        g->ActionsForThisRoundFinished = 0;
        if (!MovementCameraOn()) {
            // The car the camera follows this round, and the line that says why.
            struct Row {
                bool holds;
                int car;
                const char* line;
            } const rows[] = {{r >= m1 + p1, 2, "Test 1"}, {r >= m2 + p2, 1, "Test 2"},
                              {r <= p1, 2, "Test 6"},      {g->BestDriver == 1, 1, "Test 3"},
                              {r > p2, 2, "Test 5"},       {true, 1, "Test 4"}};
            for (const Row& row : rows) {
                if (!row.holds) continue;
                g->DriverToFocus = row.car;
                SetXY(g->DestinationCamera1, PositionOf(row.car == 1 ? g->Player1 : g->Player2));
                log().Write(row.line);
                break;
            }
        }
        if (p1 < r && r < m1 + p1)
            StartRoutine("ReplayOfPlayer1Race");
        else
            g->ActionsForThisRoundFinished += 1;
        if (p2 < r && r < m2 + p2)
            StartRoutine("ReplayOfPlayer2Race");
        else
            g->ActionsForThisRoundFinished += 1;
        while (g->ActionsForThisRoundFinished < 2) co_await EndOfFrame{};
    }
}

}  // namespace gr
