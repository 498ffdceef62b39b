/*
 * Polls flags in the value store each frame and turns them into achievement and leaderboard calls
 * on the game service. A report flag moves to its answered state only in the service's callback,
 * and is parked while the player is signed out. The race reporter also consumes two store signals,
 * a finished race and an online win, each handled at most once while its counter is 0. Both
 * reporters remember the last sign-in state they saw, so that a new sign-in releases parked flags.
 */
#include "online/achievement_reporters.hpp"

#include <array>

#include "keys/key_table.hpp"
#include "online/gpgs_ids.hpp"
#include "online/online_services.hpp"
#include "platform/device/device.hpp"

namespace gr {

namespace {

constexpr int kEarned = 1, kAnswered = 2, kSetAside = 3;

struct Flag {
    std::string_view key;
    std::string_view id;
};

constexpr std::array<Flag, 3> kMenuFlags{{
    {keys::kAchievementInvestment, GPGSIds::achievement_investment},
    {keys::kAchievementUpgrade, GPGSIds::achievement_upgrade},
    {keys::kAchievementStomt, GPGSIds::achievement_stomt},
}};

// Only a parked flag changes: one at 0 or 2 keeps its value, so nothing unearned or already
// answered is reported because of a restart or a sign-in.
void Unpark(ValueStore& s, std::string_view key) {
    if (s.GetInt(key) == kSetAside) s.SetInt(key, kEarned);
}

// A full progress report whose answer, success or not, writes `answered` into `key`.
void ReportFull(GameService& service, ValueStore& s, std::string_view id, std::string_view key) {
    // The callback keeps its own copy of the key, since the answer can come after this call has
    // returned. The store is held by reference and has to outlive the pending request.
    service.ReportProgress(std::string(id), 100.0,
                           [&s, k = std::string(key)](bool) { s.SetInt(k, kAnswered); });
}

// A flag of 1: reported while signed in, set aside while signed out.
void ReportFlag(GameService& service, ValueStore& s, const Flag& f) {
    if (s.GetInt(f.key) != kEarned) return;
    if (service.IsSignedIn())
        ReportFull(service, s, f.id, f.key);
    else
        s.SetInt(f.key, kSetAside);
}

void Increment(GameService& service, std::string_view id, std::function<void(bool)> done = {}) {
    service.IncrementAchievement(std::string(id), 1, std::move(done));
}

// True once when the player has signed in since the previous call.
bool SignedInSince(GameService& service, bool& was) {
    // Signed out then in gives true for one call; staying signed in gives false. A sign-out resets
    // `was`, so the next sign-in counts again.
    const bool now = service.IsSignedIn();
    const bool since = now && !was;
    was = now;
    return since;
}

}  // namespace

void UpdateGPGAchievements::Fields(FieldVisitor& v) {
    v("GPGAchievementsUpdated", GPGAchievementsUpdated);
    v("GPGLeaderboardsUpdated", GPGLeaderboardsUpdated);
}

void UpdateGPGAchievements::Start() {
    Unpark(store(), keys::kAchievementReadyToRace);
    // Taking the present state here keeps the first Update from treating an existing sign-in as a
    // new one.
    was_signed_in_ = GameServiceOf(device()).IsSignedIn();
}

void UpdateGPGAchievements::Update() {
    GameService& service = GameServiceOf(device());
    ValueStore& s = store();
    // Done before the flag is read below, so a parked flag can be reported in the same frame as
    // the sign-in.
    if (SignedInSince(service, was_signed_in_)) Unpark(s, keys::kAchievementReadyToRace);
    const bool signedIn = service.IsSignedIn();
    if (s.GetInt(keys::kAchievementReadyToRace) == kEarned) {
        // Signed in during another mode, neither branch runs and the flag waits at 1. Signed out,
        // it is parked whatever the mode.
        if (signedIn && s.GetString(keys::kGamemode) == "Tutorial")
            ReportFull(service, s, GPGSIds::achievement_ready_to_race,
                       keys::kAchievementReadyToRace);
        else if (!signedIn)
            s.SetInt(keys::kAchievementReadyToRace, kSetAside);
    }
    if (GPGAchievementsUpdated == 0 && s.GetInt(keys::kFinishTheGamePlayed) == 1)
        FinishedRace(signedIn);
    if (GPGLeaderboardsUpdated == 0 && s.GetInt(keys::kPlayerWonTheGame) == 1) OnlineWin(signedIn);
}

void UpdateGPGAchievements::FinishedRace(bool signedIn) {
    GameService& service = GameServiceOf(device());
    ValueStore& s = store();
    // The signal is used up before the sign-in check, so a race finished while signed out adds no
    // increments later.
    s.SetInt(keys::kFinishTheGamePlayed, 0);
    if (signedIn) {
        // The callback captures the log and not this component, so a late answer does not reach
        // into the component.
        DebugLog* log = &this->log();
        Increment(service, GPGSIds::achievement_beginner,
                  [log](bool) { log->Write("Achievement Beginner incremented"); });
        Increment(service, GPGSIds::achievement_confirmed_player);
        Increment(service, GPGSIds::achievement_advanced_player);
        int sum = 0;
        // Eight scores of 3 give 24; a single 2 among them gives 23 and no report.
        for (int g = 1; g <= 8; ++g) sum += s.GetInt(ScoreKey(g));
        if (sum == 24 && s.GetInt(keys::kAchievement100) != kAnswered)
            ReportFull(service, s, GPGSIds::achievement_100, keys::kAchievement100);
    }
    GPGAchievementsUpdated = 1;
}

void UpdateGPGAchievements::OnlineWin(bool signedIn) {
    GameService& service = GameServiceOf(device());
    ValueStore& s = store();
    s.SetInt(keys::kPlayerWonTheGame, 0);
    if (signedIn) {
        for (std::string_view id : {GPGSIds::achievement_online_player, GPGSIds::achievement_winner,
                                    GPGSIds::achievement_geek, GPGSIds::achievement_cheater})
            Increment(service, id);
        // The record as the client holds it, without the increment just asked for.
        if (auto steps = service.AchievementSteps(std::string(GPGSIds::achievement_cheater))) {
            // With 41 steps held by the client, 42 is sent. Without a step count, both this score
            // and the stay-on-track check are skipped.
            service.ReportScore(int64_t{*steps} + 1,
                                std::string(GPGSIds::leaderboard_online_victories), {});
            // The stored count has to be exactly 10 at this moment; 9 or 11 reports nothing.
            if (s.GetInt(keys::kIncreaseStayOnTrack) == 10 &&
                s.GetInt(keys::kAchievementStayOnTrack) != kAnswered)
                ReportFull(service, s, GPGSIds::achievement_stay_on_track,
                           keys::kAchievementStayOnTrack);
        }
    }
    GPGLeaderboardsUpdated = 1;
}

void UpdateGPGAchievementsMainMenu::Start() {
    for (const Flag& f : kMenuFlags) Unpark(store(), f.key);
    was_signed_in_ = GameServiceOf(device()).IsSignedIn();
}

void UpdateGPGAchievementsMainMenu::Update() {
    GameService& service = GameServiceOf(device());
    if (SignedInSince(service, was_signed_in_))
        for (const Flag& f : kMenuFlags) Unpark(store(), f.key);
    // Runs after the release above, so flags freed by a sign-in go out in this same pass.
    for (const Flag& f : kMenuFlags) ReportFlag(service, store(), f);
}

}  // namespace gr
