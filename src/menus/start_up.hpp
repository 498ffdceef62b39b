#pragma once
// What the game does once when it starts, in the first scene it runs (the menu): the online
// mailbox is cleared and the stored keys' kinds are checked; and the notice of a store that
// could not be read is shown once.

#include <string>
#include <vector>

#include "platform/scene/object.hpp"
#include "platform/store/value_store.hpp"
#include "platform/ui/ui.hpp"

namespace gr {

class DebugLog;

// At the scene's load, once per run of the game (the first menu scene of a device): clears the
// mailbox keys and reports stored keys of the wrong kind.
class GameStartUp : public Cloneable<GameStartUp> {
  public:
    std::string_view TypeName() const override { return "GameStartUp"; }

  protected:
    void Awake() override;
};

// Tells the player, once, that the stored progress could not be read (and where the old file
// was kept): the store's notice is shown here and then cleared.
class StoreNoticeText : public Cloneable<StoreNoticeText> {
  public:
    std::string_view TypeName() const override { return "StoreNoticeText"; }
    void Fields(FieldVisitor& v) override { v("Label", Label); }
    Ref<Text> Label;

  protected:
    void Start() override;
};

// The profile's numbers: each text of `Texts` shows the stored int of the same place in `Keys`,
// from the moment the profile opens (a reward granted while it is open shows at once).
class ProfileTexts : public Cloneable<ProfileTexts> {
  public:
    std::string_view TypeName() const override { return "ProfileTexts"; }
    void Fields(FieldVisitor& v) override {
        v("Keys", Keys);
        v("Texts", Texts);
    }
    std::vector<std::string> Keys;
    std::vector<Ref<Text>> Texts;

  protected:
    void OnEnable() override { Refresh(); }
    void LateUpdate() override { Refresh(); }

  private:
    void Refresh();
};

}  // namespace gr
