#pragma once
// The feedback popup of the menu and of every race: a text field, Send and Close. It opens
// empty whenever it is shown. Send appends the text, with the date and time, to the file
// "feedback.txt" in the game's data folder (beside the store) and sets "AchievementStomt" to 1;
// Close, Send and the Escape key close it.

#include <string>

#include "platform/scene/object.hpp"
#include "platform/ui/ui.hpp"

namespace gr {

class Device;

// The game's data folder: the store's folder, or "" when the store is kept in memory.
std::string DataFolder(const Device& device);

class FeedbackPopup : public Cloneable<FeedbackPopup> {
  public:
    std::string_view TypeName() const override { return "FeedbackPopup"; }
    void Fields(FieldVisitor& v) override { v("Input", Input); }
    Ref<InputField> Input;
    void SEND();
    void CLOSE();

  protected:
    void OnEnable() override;
};

}  // namespace gr
