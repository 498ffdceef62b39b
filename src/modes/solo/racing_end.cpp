// The end of a solo race: the medal (computer cars beaten), the best medal of the level and the
// next level's unlock, experience points and coins, the end screens, and the next track.

#include <algorithm>

#include "core/touch_camera.hpp"
#include "keys/key_ranges.hpp"
#include "keys/key_table.hpp"
#include "modes/solo/racing_util.hpp"
#include "modes/turn/end_screens.hpp"
#include "platform/device/device.hpp"
#include "platform/scene/animator.hpp"

namespace gr {

using namespace turn;

namespace {

constexpr int kLevelsPerCup = 8;

}  // namespace

void GameplayRacing::AwardMedal() {
    // The medal: the computer cars beaten. A car that has not finished is beaten; one that
    // finished with as many moves as player 1 or more is beaten too.
    Gameplay* g = ScriptGameplay.Get();
    g->Score = 0;
    if (g->Player1Finish != 1) return;
    const int finish[] = {g->Player3Finish, g->Player4Finish, g->Player5Finish};
    const int moves[] = {g->NumberOfMoves3, g->NumberOfMoves4, g->NumberOfMoves5};
    for (int c = 0; c < 3; ++c) {
        if (finish[c] == 0)
            g->Score += 1;
        else if (moves[c] >= g->NumberOfMoves1)
            g->Score += 1;
    }
}

void GameplayRacing::RecordBestMedal() {
    // The best medal of the level, and the next level of the cup.
    Gameplay* g = ScriptGameplay.Get();
    ValueStore& s = store();
    const std::string score_key = ScoreKey(g->Level);
    const int best = s.GetInt(score_key);
    if (g->Score <= best && best != 0) return;
    UnlockNextLevel(best);
    s.SetInt(score_key, g->Score);
    if (g->Score >= 1) {
        Show(g->EmptyMedal, false);
        Show(g->BronzeMedal, g->Score == 1);
        if (g->Score >= 2) Show(g->SilverMedal, g->Score == 2);
        if (g->Score == 3) Show(g->GoldMedal, true);
    }
    s.Save();
}

void GameplayRacing::UnlockNextLevel(int best) {
    // A first medal on a level opens the next level of its cup.
    Gameplay* g = ScriptGameplay.Get();
    ValueStore& s = store();
    const int level = g->Level;
    const int cup_end = (level + kLevelsPerCup - 1) / kLevelsPerCup * kLevelsPerCup;
    if (best == 0 && level % kLevelsPerCup != 0 && g->Score >= 1 &&
        s.GetInt(keys::kRacingDayLevelsUnlocked) < cup_end) {
        s.SetInt(keys::kRacingDayLevelsUnlocked, s.GetInt(keys::kRacingDayLevelsUnlocked) + 1);
        log().Write("Test");
    }
}

void GameplayRacing::ShowEndPanels() {
    Gameplay* g = ScriptGameplay.Get();
    SetAnimateGiantMedals(*g, true);
    if (g->Score != 0) {
        ShowGiantMedal(*g, g->Score);
        SetCamera(ScriptTouchCamera.Get(), 0);
        Show(g->ButtonFullScreenGiantMedals, true);
    } else {
        HIDE_GIANT_MEDALS();
    }
}

void GameplayRacing::GrantRewards() {
    Gameplay* g = ScriptGameplay.Get();
    ValueStore& s = store();
    Random& rnd = device().random();
    const int level = g->Level;

    // Experience points.
    if (g->Player1Finish == 1) {
        g->XP = level + g->Score * level + rnd.Range(5, 10);
    } else {
        // Two draws, the level's share first: one expression would leave their order open.
        const int share = rnd.Range(0, level);
        g->XP = share + rnd.Range(0, 5);
    }
    if (Text* t = g->TextXP.Get()) t->text = std::to_string(g->XP);

    // Coins.
    if (g->Player1Finish == 1) {
        g->Coins = FinishedRaceCoins(*g);
    } else {
        const int share = rnd.Range(0, level);
        g->Coins = share + rnd.Range(0, 5);
    }
    log().Write("Coins: " + std::to_string(g->Coins));
    g->Coins = WithAward(g->Coins);
    log().Write("Coins: " + std::to_string(g->Coins));
    if (Text* t = g->TextCoins.Get()) t->text = std::to_string(g->Coins);

    // The rewards are saved as soon as they are granted.
    AddToInt(s, keys::kXP, g->XP);
    AddToInt(s, keys::kCoins, g->Coins);
    RecordFinishedRace();
    s.Save();
}

void GameplayRacing::RecordFinishedRace() {
    Gameplay* g = ScriptGameplay.Get();
    if (g && g->Player1Finish == 1) store().SetInt(keys::kFinishTheGamePlayed, 1);
}

void GameplayRacing::NEXT_TRACK() {
    Gameplay* g = Record();
    if (!g) return;
    ValueStore& s = store();
    const std::string next = "Track" + std::to_string(g->Level + 1);
    if (!device().CanLoadScene(next)) {
        QUIT_THE_GAME();
        return;
    }
    if (s.GetInt(keys::kRacingDayLevelsUnlocked) < g->Level + 1) return;
    if (g->Level % kLevelsPerCup == 0) {
        s.SetInt(keys::kLastCup, s.GetInt(keys::kLastCup) + 1);
        QUIT_THE_GAME();
        return;
    }
    const int vehicle = SelectedVehicle(s, log());
    if (vehicle == 0) return;  // refused (logged): no vehicle to charge or check
    // The next race needs oil and shield left, as a level button asks before a race.
    const int cost = g->NumberOfMoves1 / 10;
    if (!TanksAllowNextRace(vehicle, cost)) return;
    const std::string oil_key = VehicleKey(vehicle, keys::kOilLevel);
    s.SetInt(oil_key, s.GetInt(oil_key) - cost);
    s.Save();
    Show(g->LoadingScreen, true);
    device().LoadScene(next);
}

}  // namespace gr
