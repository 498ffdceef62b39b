// The online duel's end of race from this device's side (win, loss or draw, experience and
// coins), the rematch that both players must ask for, the next game, quitting, and the chat panel.

#include <algorithm>

#include "core/touch_camera.hpp"
#include "keys/key_ranges.hpp"
#include "keys/key_table.hpp"
#include "modes/online/chat_text.hpp"
#include "modes/online/gameplay_online_dual.hpp"
#include "modes/turn/end_screens.hpp"
#include "modes/turn/scene_util.hpp"
#include "platform/device/device.hpp"

namespace gr {

using namespace turn;

namespace {

void SetLobbyMessage(Gameplay& g, const std::string& text) {
    GameObject* canvas = Child(g.LoadingScreen, 0);
    GameObject* line = canvas ? canvas->FindChild("LobbyMessage") : nullptr;
    if (Text* t = line ? line->GetComponent<Text>() : nullptr) t->text = text;
}

}  // namespace

void GameplayOnlineDual::HidePanels() {
    GameplayLocalDual::HidePanels();
    Show(PanelChat, false);
}

void GameplayOnlineDual::HIDE_PANELS_FINISH_THE_GAME() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    // The end screen takes the result notice's place (the notice would otherwise show again
    // over the end-of-race page once the end screen is gone).
    for (const ObjectRef* p : {&PanelWin, &PanelLose, &g->PanelEgality}) Show(*p, false);
    Show(g->EndScreen, true);
    Show(g->ButtonFullScreenEndScreen, true);
    SetAnimateGiantMedals(*g, true);
}

bool GameplayOnlineDual::MenuOnEndPage() {
    const Gameplay* g = ScriptGameplay.Get();
    return g && (g->FinishTheGamePlayed == 1 || ParticipantLeft == 1 || g->Player1Finish == 1 ||
                 g->Player2Finish == 1);
}

// ---- result ---------------------------------------------------------------------------------

void GameplayOnlineDual::ShowEndPanels() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    HidePanels();
    const bool p1 = (g->Player1Finish == 1 &&
                     (g->NumberOfMoves1 < g->NumberOfMoves2 || g->Player2Finish != 1)) ||
                    g->NumberOfAFK2 >= 3;
    const bool p2 = (g->Player2Finish == 1 &&
                     (g->NumberOfMoves2 < g->NumberOfMoves1 || g->Player1Finish != 1)) ||
                    g->NumberOfAFK1 >= 3;
    const bool equal = g->Player1Finish == 1 && g->Player2Finish == 1 &&
                       g->NumberOfMoves1 == g->NumberOfMoves2;
    ValueStore& s = store();
    if (equal || (!p1 && !p2)) {
        result_ = 0;
        Show(g->PanelEgality, true);
    } else if ((p2 ? 2 : 1) == (DrivesCarOne() ? 1 : 2)) {
        result_ = 1;
        Show(PanelWin, true);
        s.SetInt(keys::kPlayerWonTheGame, 1);
        // A race with no move lost off the track extends the run of clean wins.
        const bool clean = DrivesCarOne() ? g->NumberOfMoves1 == g->Round1
                                          : g->NumberOfMoves2 == g->Round2;
        if (clean)
            AddToInt(s, keys::kIncreaseStayOnTrack, 1);
        else
            s.DeleteKey(keys::kIncreaseStayOnTrack);
    } else {
        result_ = -1;
        Show(PanelLose, true);
        s.DeleteKey(keys::kIncreaseStayOnTrack);
    }
}

void GameplayOnlineDual::GrantRewards() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    ValueStore& s = store();
    Random& rnd = device().random();
    const int level = g->Level;
    const bool finished = DrivesCarOne() ? g->Player1Finish == 1 : g->Player2Finish == 1;
    // A win is worth three levels, a draw two, a loss one.
    const int factor = result_ + 2;
    if (finished) {
        g->XP = level + factor * level + rnd.Range(5, 10);
        // The bonus reads player 1's count on both devices.
        g->Coins = FinishedRaceCoins(*g);
    } else {
        const int xp_share = rnd.Range(0, level);
        g->XP = xp_share + rnd.Range(0, 5);
        const int coin_share = rnd.Range(0, level);
        g->Coins = coin_share + rnd.Range(0, 5);
    }
    g->Coins = WithAward(g->Coins);
    if (Text* t = g->TextXP.Get()) t->text = std::to_string(g->XP);
    if (Text* t = g->TextCoins.Get()) t->text = std::to_string(g->Coins);
    AddToInt(s, keys::kXP, g->XP);
    AddToInt(s, keys::kCoins, g->Coins);
    if (finished) s.SetInt(keys::kFinishTheGamePlayed, 1);
    SetAnimateGiantMedals(*g, true);
    SetCamera(ScriptTouchCamera.Get(), 0);
    g->FinishTheGamePlayed = 1;
}

// ---- rematch, next game, quit ---------------------------------------------------------------

Routine GameplayOnlineDual::RESTART_THE_GAME_ROUTINE() {
    ValueStore& s = store();
    if (s.GetInt(keys::kOpponentLeftTheMatch) == 1) {
        NEXT_TRACK();
        co_return;
    }
    s.SetInt(keys::kMustRestartMatchmaking, 1);
    s.SetInt(keys::kSendRestartMatchmaking, 1);
    s.Save();
    if (Gameplay* g = ScriptGameplay.Get()) {
        Show(g->LoadingScreen, true);
        SetLobbyMessage(*g, "Waiting for opponent");
    }
    s.DeleteKey(keys::kOpponentAcceptedToReplay);
    if (GameObject* back = OverlayBackButton()) back->SetActive(false);
    co_await WaitSeconds{kRematchSeconds};
    Gameplay* g = ScriptGameplay.Get();
    if (!g) co_return;
    if (s.GetInt(keys::kOpponentAcceptedToReplay) == 1) {
        SetLobbyMessage(*g, "");
    } else {
        if (GameObject* b = ButtonRestartOnline.Get())
            if (auto* button = b->GetComponent<Button>()) button->interactable = false;
        HIDE_RESTART();
        NEXT_TRACK();
        SetLobbyMessage(*g, "Opponent left the game, searching for another player");
    }
    s.DeleteKey(keys::kOpponentAcceptedToReplay);
}

void GameplayOnlineDual::NEXT_TRACK() {
    ValueStore& s = store();
    s.Save();
    s.SetInt(keys::kMustLeaveRoom, 1);
    s.SetInt(keys::kMustStartMatchmaking, 1);
    if (Gameplay* g = ScriptGameplay.Get()) Show(g->LoadingScreen, true);
    if (GameObject* back = OverlayBackButton()) back->SetActive(true);
}

void GameplayOnlineDual::QUIT_THE_GAME() {
    ValueStore& s = store();
    s.Save();
    if (Gameplay* g = ScriptGameplay.Get()) {
        SetLobbyMessage(*g, "");
        Show(g->LoadingScreen, true);
    }
    s.SetInt(keys::kLastSceneWasATrack, 1);
    s.SetInt(keys::kMustLeaveRoom, 1);
    device().LoadScene("MainMenu");
}

void GameplayOnlineDual::REPLAY_OF_THE_RACE() {
    Gameplay* g = Record();
    if (!g) return;
    // Only a race both cars have finished is replayed.
    if (g->Player1Finish != 1 || g->Player2Finish != 1) {
        DISPLAY_MENU();
        RefuseReplay();
        return;
    }
    GameplayLocalDual::REPLAY_OF_THE_RACE();
}

// ---- chat -----------------------------------------------------------------------------------

void GameplayOnlineDual::DISPLAY_CHAT() {
    const bool open = !ActiveSelf(PanelChat);
    Show(PanelChat, open);
    NumberOfMessages = 0;
    Show(MessagesCounter, false);
    // The panel's own chat button takes the place of the one beside it, so one spot toggles.
    if (open && PanelChat && ButtonChat)
        if (GameObject* inner = PanelChat->FindChild("ButtonChat"))
            inner->SetPosition(ButtonChat->position());
    // No zoom or drag while the chat is open; closed, the drag comes back only to a player
    // who must pick a position marker.
    if (TouchCamera* cam = ScriptTouchCamera.Get()) {
        const Gameplay* g = ScriptGameplay.Get();
        const bool out = g && ((g->Turn == 1 && g->Player1Out == 1) ||
                               (g->Turn == 2 && g->Player2Out == 1));
        cam->ZoomIsActived = open ? 0 : 1;
        cam->DeplacementIsActived = !open && out ? 1 : 0;
    }
}

void GameplayOnlineDual::ShowChatLine(bool own, const std::string& line) {
    const std::string text = SanitisedChatLine(line);
    const std::string side = own ? "Sent" : "Received";
    ValueStore& s = store();
    if (!own && !ActiveSelf(PanelChat)) {
        // A line that arrives with the panel closed counts on the badge.
        NumberOfMessages += 1;
        Show(MessagesCounter, true);
        if (Text* t = MessagesCounter ? MessagesCounter->GetComponentInChildren<Text>(true) : nullptr)
            t->text = NumberOfMessages < 100 ? std::to_string(NumberOfMessages) : "!";
    }
    if (GameObject* tmpl = (own ? TemplatePlayerMessage : TemplateOpponentMessage).Get()) {
        GameObject* log = tmpl->parent();
        GameObject* bubble = scene().Instantiate(*tmpl, log);
        bubble->SetActive(true);
        // A bubble: the sender's name, hidden under a line of the same side, then the box.
        if (GameObject* name = Child(bubble, 0)) {
            name->SetActive(s.GetString(keys::kLastMessage) != side);
            if (Text* t = name->GetComponent<Text>())
                t->text = s.GetString(own ? keys::kPseudo : keys::kOpponentPseudo);
        }
        if (Text* t = Child(bubble, 1) ? Child(bubble, 1)->GetComponentInChildren<Text>(true)
                                       : nullptr)
            t->text = text;
        // The log keeps its newest lines: the oldest bubble goes past 50 children.
        if (log && log->childCount() > kChatLogChildren)
            if (GameObject* oldest = FirstBubble(log)) scene().Destroy(oldest);
        if (log) StackBubbles(log);
    }
    s.SetString(keys::kLastMessage, side);
}

void GameplayOnlineDual::StackBubbles(GameObject* log) {
    // The newest bubble sits just above the input, the older ones above it while they fit.
    constexpr float kNewestY = -150.0f, kStep = 85.0f, kTopY = 150.0f;
    float y = kNewestY;
    for (size_t k = log->childCount(); k-- > 0;) {
        GameObject* c = log->GetChild(k);
        if (c->destroyed() || c == TemplatePlayerMessage.Get() ||
            c == TemplateOpponentMessage.Get() ||
            (c->name() != "PlayerMessage" && c->name() != "OpponentMessage"))
            continue;
        const Vec3 p = c->localPosition();
        c->SetLocalPosition({p.x, y, p.z});
        c->SetActive(y <= kTopY);
        y += kStep;
    }
}

GameObject* GameplayOnlineDual::FirstBubble(GameObject* log) {
    for (size_t k = 0; k < log->childCount(); ++k) {
        GameObject* c = log->GetChild(k);
        if (c != TemplatePlayerMessage.Get() && c != TemplateOpponentMessage.Get() &&
            (c->name() == "PlayerMessage" || c->name() == "OpponentMessage"))
            return c;
    }
    return nullptr;
}

}  // namespace gr
