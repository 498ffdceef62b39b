#pragma once
// `SendChatMessage`: the chat input's send control. The typed line, trimmed, goes out through
// "SendChat" and shows at once as the player's own bubble; the input is emptied.

#include "platform/scene/component.hpp"
#include "platform/ui/ui.hpp"

namespace gr {

class SendChatMessage : public Cloneable<SendChatMessage, Component> {
  public:
    std::string_view TypeName() const override { return "SendChatMessage"; }
    void Fields(FieldVisitor& v) override { v("keyboardText", static_cast<RefBase&>(keyboardText)); }
    Ref<InputField> keyboardText;
    void SendChat();
};

}  // namespace gr
