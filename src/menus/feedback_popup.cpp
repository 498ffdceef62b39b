/*
 * Appends the text typed into the popup as one line of a file in the store's folder. SEND reduces
 * the field to one line, finds the folder, writes and then tests the stream. Each path through
 * SEND ends in CLOSE, which hides the popup, and OnEnable empties the field for the next showing.
 */
#include "menus/feedback_popup.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "keys/key_table.hpp"
#include "platform/device/device.hpp"

namespace gr {
namespace {

// The text on one line: line breaks and other control characters become spaces.
std::string OneLine(const std::string& text) {
    // The unsigned type keeps UTF-8 bytes from 0x80 up from comparing below 0x20. Tabs become
    // spaces too, so the text adds none to the tab SEND writes after the time.
    std::string out;
    for (unsigned char c : text) out += (c < 0x20 || c == 0x7f) ? ' ' : static_cast<char>(c);
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}


}  // namespace

std::string DataFolder(const Device& device) {
    const std::string& store = device.options().store_path;
    if (store.empty()) return {};
    return std::filesystem::path(store).parent_path().string();
}

void FeedbackPopup::OnEnable() {
    if (InputField* f = Input.Get()) {
        f->SetText("");
        f->focused = true;
    }
}

void FeedbackPopup::SEND() {
    InputField* f = Input.Get();
    const std::string text = f ? OneLine(f->text) : std::string();
    if (text.empty()) {
        CLOSE();
        return;
    }
    // The achievement counts a feedback that was kept, not one that was lost.
    const std::string folder = DataFolder(device());
    if (folder.empty()) {
        log().Write("feedback not kept: the game has no data folder");
    } else {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::ofstream out(std::filesystem::path(folder) / "feedback.txt", std::ios::app);
        out << LocalDateTimeText(device().clock().Now()) << "\t" << text << "\n";
        // Flushed before the test, so that a write failing only when the buffer is emptied still
        // counts as lost.
        out.flush();
        if (out)
            store().SetInt(keys::kAchievementStomt, 1);
        else
            log().Write("feedback not kept: " + folder + "/feedback.txt cannot be written");
    }
    CLOSE();
}

void FeedbackPopup::CLOSE() {
    if (InputField* f = Input.Get()) f->focused = false;
    gameObject().SetActive(false);
}

}  // namespace gr
