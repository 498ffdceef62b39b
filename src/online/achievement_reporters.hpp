#pragma once
// The achievement reporters. The parts of the game where an achievement is earned only write
// flags in the store; these components report them to the game service while the player is
// signed in and record the answer in the same flags (0 not earned, 1 to report, 2 answered,
// 3 set aside while signed out). A flag set aside becomes 1 again when its reporter's scene
// starts, and when the player signs in while the scene runs.
//
// `UpdateGPGAchievements` sits in every race scene: ready-to-race (from a tutorial race), the
// three finished-race increments and all-gold, the four online-win increments, the
// online-victories leaderboard and stay-on-track. `UpdateGPGAchievementsMainMenu` sits in the
// menu: investment, upgrade and feedback.

#include "platform/scene/component.hpp"

namespace gr {

class UpdateGPGAchievements : public Cloneable<UpdateGPGAchievements> {
  public:
    std::string_view TypeName() const override { return "UpdateGPGAchievements"; }
    void Fields(FieldVisitor& v) override;
    int GPGAchievementsUpdated = 0;  // the finished-race block ran in this scene
    int GPGLeaderboardsUpdated = 0;  // the online-win block ran in this scene

  protected:
    void Start() override;
    void Update() override;

  private:
    void FinishedRace(bool signedIn);
    void OnlineWin(bool signedIn);
    bool was_signed_in_ = false;
};

class UpdateGPGAchievementsMainMenu : public Cloneable<UpdateGPGAchievementsMainMenu> {
  public:
    std::string_view TypeName() const override { return "UpdateGPGAchievementsMainMenu"; }

  protected:
    void Start() override;
    void Update() override;

  private:
    bool was_signed_in_ = false;
};

}  // namespace gr
