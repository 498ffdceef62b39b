/*
 * Cleans the typed text once and gives the same result to the outbox key and the local bubble.
 */
#include "modes/online/send_chat_message.hpp"

#include "keys/key_table.hpp"
#include "modes/online/chat_text.hpp"
#include "modes/online/gameplay_online_dual.hpp"
#include "platform/device/device.hpp"

namespace gr {

void SendChatMessage::SendChat() {
    InputField* field = keyboardText.Get();
    if (!field) return;
    const std::string_view blanks = " \t\r\n";
    const size_t from = field->text.find_first_not_of(blanks);
    const size_t to = field->text.find_last_not_of(blanks);
    // An all-blank field skips substr, which would throw at npos; " hi " gives from 1, to 2,
    // length 2.
    const std::string line =
        from == std::string::npos ? "" : SanitisedChatLine(field->text.substr(from, to - from + 1));
    // Emptied before the check, so blank input is cleared too.
    field->text.clear();
    if (line.empty()) return;
    store().SetString(keys::kSendChat, line);
    if (auto* online = scene().FindComponent<GameplayOnlineDual>()) online->ShowChatLine(true, line);
}

}  // namespace gr
