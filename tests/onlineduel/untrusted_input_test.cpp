// What the other device sends is checked before it acts: moves and back steps only for the
// opponent's car on its own turn and within range, an initialization only as "r,g,b,v" with its
// colours clamped and its vehicle known, and chat lines cleaned and cut before they are shown.

#include "modes/online/chat_text.hpp"
#include "online_fixture.hpp"

namespace gr::testing {
namespace {

struct InboxCase {
    const char* name;
    const char* key;
    int value;        // for int keys
    const char* text; // for the initialization
    bool kept;        // left in the inbox for a later frame
    bool applied;     // a move of the opponent's car followed
};

class UntrustedInbox : public OnlineTest, public ::testing::WithParamInterface<InboxCase> {};

// On the creator, player 1 has moved: car 2 (the opponent's) is on turn.
TEST_P(UntrustedInbox, IsDroppedKeptOrAppliedAsItDeserves) {
    const InboxCase c = GetParam();
    FreshOnline(true);
    LoadTrack(1);
    Tap("ButtonFullScreen");
    const Color own = G().ColorPlayer2;
    if (std::string_view(c.name) != "OwnTurn") {
        TapOf(1, 2);
        Settle();
    }
    if (c.text)
        S().SetString(c.key, c.text);
    else
        S().SetInt(c.key, c.value);
    driver.Frames(2);
    EXPECT_EQ(S().HasKey(c.key), c.kept);
    EXPECT_EQ(G().NumberOfMoves2, c.applied ? 1 : 0);
    EXPECT_FALSE(S().HasKey("SendPlay") && S().GetInt("SendPlay") != 2);
    EXPECT_FALSE(S().HasKey("SendBackToPosition"));
    // An initialization is not taken once the race has started; its look stays.
    if (c.text) {
        EXPECT_EQ(G().ColorPlayer2.r, own.r);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UntrustedInbox,
    ::testing::Values(InboxCase{"MoveZero", "ReceivePlay", 0, nullptr, false, false},
                      InboxCase{"MoveTen", "ReceivePlay", 10, nullptr, false, false},
                      InboxCase{"MoveNegative", "ReceivePlay", -3, nullptr, false, false},
                      InboxCase{"MoveInRange", "ReceivePlay", 2, nullptr, false, true},
                      InboxCase{"OwnTurn", "ReceivePlay", 2, nullptr, true, false},
                      InboxCase{"BackWhileOnTrack", "ReceiveBackToPosition", 0, nullptr, false, false},
                      InboxCase{"BackNegative", "ReceiveBackToPosition", -1, nullptr, false, false},
                      InboxCase{"BackFarAway", "ReceiveBackToPosition", 1 << 30, nullptr, false, false},
                      InboxCase{"LateInitialization", "ReceiveInitialization", 0, "10,20,30,1", true,
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

struct InitCase {
    const char* text;
    bool taken;
    Color opponent;  // car 2's colour once taken
    int vehicle_log; // >0: the vehicle refused and replaced by 1
};

class UntrustedInitialization : public OnlineTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(UntrustedInitialization, IsParsedStrictlyAndClamped) {
    const InitCase c = GetParam();
    FreshOnline(true);
    LoadTrack(1);
    const Color own = G().ColorPlayer2;
    S().SetString("ReceiveInitialization", c.text);
    driver.Frames(1);
    // Taken or refused, the key is gone and the race can start.
    EXPECT_FALSE(S().HasKey("ReceiveInitialization"));
    const Color got = G().ColorPlayer2;
    const Color want = c.taken ? c.opponent : own;
    EXPECT_NEAR(got.r, want.r, 1e-5);
    EXPECT_NEAR(got.g, want.g, 1e-5);
    EXPECT_NEAR(got.b, want.b, 1e-5);
    if (!c.taken) {
        EXPECT_GE(LogCount("initialization refused: \"" + SanitisedChatLine(c.text) +
                           "\" is not r,g,b,v"),
                  1);
    }
    if (c.vehicle_log) {
        EXPECT_GE(LogCount("opponent's vehicle " + std::to_string(c.vehicle_log) +
                           " unknown: vehicle 1"),
                  1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UntrustedInitialization,
    ::testing::Values(InitCase{"51,102,255,1", true, {0.2f, 0.4f, 1, 1}, 0},
                      InitCase{"nan,300,-4,1", true, {0, 1, 0, 1}, 0},
                      InitCase{"51,102,255,99", true, {0.2f, 0.4f, 1, 1}, 99},
                      InitCase{"51,102,255,-1", true, {0.2f, 0.4f, 1, 1}, -1},
                      InitCase{"", false, {}, 0}, InitCase{"1,2,3", false, {}, 0},
                      InitCase{"1,2,3,4,5", false, {}, 0}, InitCase{"47,5,149,208,3", false, {}, 0},
                      InitCase{"a,b,c,d", false, {}, 0}, InitCase{"1,2,3,4x", false, {}, 0},
                      InitCase{"1,,3,4", false, {}, 0}));

TEST(ChatLine, IsCleanedAndCut) {
    struct Case {
        std::string in, out;
    };
    const std::string ten_thousand(10000, 'a');
    const Case cases[] = {
        {"hi", "hi"},
        {"", ""},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},           // é and € kept
        {"a\xff" "b", "a\xef\xbf\xbd" "b"},                                 // stray byte
        {"\xc3", "\xef\xbf\xbd"},                                           // cut sequence
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                           // overlong '/'
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},           // surrogate
        {"a\nb\tc\x1b[31m\x7f", "abc[31m"},                                 // control characters
        {"x\xc2\x85y", "xy"},                                               // C1 control
        {ten_thousand, std::string(kChatLineMax, 'a')},
    };
    for (const Case& c : cases) EXPECT_EQ(SanitisedChatLine(c.in), c.out) << c.in.size();
    // The cut counts characters, not bytes.
    std::string euros;
    for (int k = 0; k < 300; ++k) euros += "\xe2\x82\xac";
    EXPECT_EQ(SanitisedChatLine(euros).size(), kChatLineMax * 3);
}

TEST_F(OnlineTest, AReceivedChatLineIsShownCleanAndCountedWhileThePanelIsClosed) {
    FreshOnline(false);
    LoadTrack(1);
    S().SetString("ReceiveChat", std::string("gl\x01 hf\xff") + std::string(10000, 'z'));
    driver.Frames(1);
    EXPECT_FALSE(S().HasKey("ReceiveChat"));
    EXPECT_EQ(Online()->NumberOfMessages, 1);
    EXPECT_TRUE(Shown(Online()->MessagesCounter));
    EXPECT_EQ(S().GetString("LastMessage"), "Received");
    // The newest bubble under the log holds the cleaned line and the opponent's name.
    GameObject* log = Online()->TemplateOpponentMessage->parent();
    GameObject* bubble = log->GetChild(log->childCount() - 1);
    Text* line = bubble->GetChild(1)->GetComponentInChildren<Text>(true);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text.substr(0, 8), "gl hf\xef\xbf\xbd");
    EXPECT_EQ(bubble->GetChild(0)->GetComponent<Text>()->text, "Ana");
    // Opening the panel reads the lines: the badge goes.
    Online()->DISPLAY_CHAT();
    EXPECT_EQ(Online()->NumberOfMessages, 0);
    EXPECT_FALSE(Shown(Online()->MessagesCounter));
}

}  // namespace
}  // namespace gr::testing

namespace gr::testing {
namespace {

TEST_F(OnlineTest, TheSendControlPostsTheTrimmedLineAsAnOwnBubble) {
    FreshOnline(true);
    LoadTrack(1);
    Online()->DISPLAY_CHAT();
    GameObject* log = Online()->TemplatePlayerMessage->parent();
    InputField* input = log->FindChild("ChatInput")->GetComponent<InputField>();
    const size_t before = log->childCount();
    input->text = "   ";
    Tap(log->FindChild("ButtonSend")->Path());
    EXPECT_FALSE(S().HasKey("SendChat"));
    EXPECT_EQ(log->childCount(), before);
    EXPECT_EQ(input->text, "");
    for (const char* typed : {"  word  ", "more"}) {
        input->text = typed;
        Tap(log->FindChild("ButtonSend")->Path());
    }
    EXPECT_EQ(S().GetString("SendChat"), "more");
    EXPECT_EQ(input->text, "");
    ASSERT_EQ(log->childCount(), before + 2);
    GameObject* first = log->GetChild(before);
    GameObject* second = log->GetChild(before + 1);
    EXPECT_EQ(first->GetChild(1)->GetComponentInChildren<Text>(true)->text, "word");
    // Two lines of the same side in a row: the second hides the name.
    EXPECT_TRUE(first->GetChild(0)->activeSelf());
    EXPECT_FALSE(second->GetChild(0)->activeSelf());
    EXPECT_EQ(S().GetString("LastMessage"), "Sent");
}

}  // namespace
}  // namespace gr::testing
