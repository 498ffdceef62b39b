/*
 * Runs an online match from sign-in to rematch. StartMatchMaking clears the old keys and asks the
 * service for a room; the service's events lead to RoomSetUp, which settles who is the creator,
 * and the two devices then exchange initializations and load the same track. The game talks to
 * this controller through keys in the value store: Pump turns request keys into messages, and
 * received messages become keys. The same methods serve the menu's lobby and the race scene's
 * overlay, depending on whether the lobby script is alive.
 */
#include "online/multiplayer_controller.hpp"

#include <algorithm>
#include <charconv>

#include "keys/key_table.hpp"
#include "online/gpg_manager.hpp"
#include "online/match_timers.hpp"
#include "online/online_services.hpp"
#include "online/room_message.hpp"
#include "online/status_texts.hpp"
#include "platform/device/device.hpp"
#include "platform/ui/ui.hpp"

namespace gr {

namespace msg = room_message;

namespace {

constexpr const char* kStarting = "Starting a multiplayer game...";
constexpr const char* kNotSignedIn = "Oh... we're not signed in.";
constexpr const char* kOverlayText = "TrackTemplate/LoadingScreen/Canvas/LobbyMessage";
constexpr const char* kOverlayBack = "TrackTemplate/LoadingScreen/Canvas/ButtonBack";

// A float in its shortest text that reads back the same ("20", "19.5").
std::string Shortest(float f) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    // to_chars writes no terminating zero, so the end of the text comes from r.ptr.
    return std::string(buf, r.ptr);
}

}  // namespace

// Runs at a search start and again at each room set-up, so a request still waiting under one of
// these keys is lost unless it is sent first. kMustStartMatchmaking is not in the list. Setting
// the game mode is what lets OnlineMessagesSender pump.
void ResetMatchKeys(ValueStore& s) {
    for (std::string_view key :
         {keys::kIsRoomCreator, keys::kRoomCreated, keys::kMustRestartMatchmaking,
          keys::kOpponentWantToReplay, keys::kMustLeaveRoom, keys::kSendRestartMatchmaking,
          keys::kOpponentLeftTheMatch, keys::kLastMessage, keys::kPlayerWonTheGame,
          keys::kLocalPlayerLeftTheMatch})
        s.DeleteKey(key);
    s.SetString(keys::kGamemode, "OnlineDual");
}

MultiplayerController::MultiplayerController(Device& device)
    : _protocolVersion(msg::kProtocolVersion),
      _initializationMessageLength(msg::kInitializationMessageLength),
      _updateMessageLength(msg::kUpdateMessageLength),
      device_(device) {
    // The Send methods encode into this one buffer in turn, so its content is valid only until the
    // next message is encoded.
    _updateMessage.reserve(static_cast<size_t>(_updateMessageLength));
    // The mailbox of an earlier run is cleared at the game's start-up (GameStartUp) and at each
    // search start, not here: the controller is first made whenever something first needs it,
    // and an opponent's initialization or first move may already wait in the inbox by then.
}

MultiplayerController& MultiplayerController::Instance(Device& device) {
    return device.Resident<MultiplayerController>();
}

GameService& MultiplayerController::service() const { return GameServiceOf(device_); }
ValueStore& MultiplayerController::store() const { return device_.store(); }

// Once the menu's script is gone the reference tests false, and the methods below look in the
// active scene for the race overlay instead.
bool MultiplayerController::LobbyAlive() const { return static_cast<bool>(GPGManagerScript); }

Text* MultiplayerController::StatusLine() const {
    if (LobbyAlive()) return GPGManagerScript->lobbyMessage.Get();
    Scene* s = device_.activeScene();
    GameObject* o = s ? s->FindPath(kOverlayText) : nullptr;
    return o ? o->GetComponent<Text>() : nullptr;
}

GameObject* MultiplayerController::BackButton() const {
    if (LobbyAlive()) return GPGManagerScript->ButtonBack.Get();
    Scene* s = device_.activeScene();
    return s ? s->FindPath(kOverlayBack) : nullptr;
}

// Null when there is no scene, no such object or no timer on it; callers then go on without a
// timeout.
TimerBeforeCancelling* MultiplayerController::TimerObject() const {
    Scene* s = device_.activeScene();
    if (!s) return nullptr;
    GameObject* o = LobbyAlive() ? s->Find("Scripts") : s->FindPath("TrackTemplate/Scripts");
    return o ? o->GetComponent<TimerBeforeCancelling>() : nullptr;
}

void MultiplayerController::SetStatusLine(const std::string& text) {
    if (LobbyAlive()) {
        GPGManagerScript->SetLobbyStatusMessage(text);
    } else if (Text* t = StatusLine()) {
        // The overlay text gets its ShownStatus form here, while ShowMPStatus logs the message as
        // it was given.
        t->text = ShownStatus(store(), text);
    }
}

void MultiplayerController::ShowMPStatus(const std::string& message) {
    device_.log().Write(message);
    SetStatusLine(message);
}

void MultiplayerController::ShowBackButton() {
    if (GameObject* b = BackButton()) b->SetActive(true);
}

void MultiplayerController::ShowPanel(const char* path) {
    Scene* s = device_.activeScene();
    if (GameObject* p = s ? s->FindPath(path) : nullptr) p->SetActive(true);
}

std::vector<Participant> MultiplayerController::GetAllPlayers() const {
    // Sorted here as well, so that both devices work out the same room creator whatever
    // order a service lists the participants in.
    auto all = service().ConnectedParticipants();
    std::sort(all.begin(), all.end(), [](const Participant& a, const Participant& b) {
        return a.participantId < b.participantId;
    });
    return all;
}

std::string MultiplayerController::GetMyParticipantId() const {
    return service().SelfParticipantId();
}

// ---- Sign-in and search ----

void MultiplayerController::ShowLobbyForSearch() {
    if (!LobbyAlive()) return;
    GPGManager& lobby = *GPGManagerScript;
    if (lobby.LobbyDialog) lobby.LobbyDialog->SetActive(true);
    if (lobby.lobbyMessage) lobby.lobbyMessage->gameObject().SetActive(true);
    lobby.SetLobbyStatusMessage(kStarting);
}

void MultiplayerController::Welcome() {
    device_.log().Write("We're signed in! Welcome " + service().LocalUserName());
}

// A stored 0 or -1 ends in a panel before any sign-in is tried; other values go on. The lobby is
// shown only after sign-in has succeeded.
void MultiplayerController::SignInAndStartMPGame() {
    const int available = store().GetInt(keys::kIsMultiplayerAvailable);
    if (available == 0) {
        ShowPanel("Canvas/PanelConnectionFailed");
        return;
    }
    if (available == -1) {
        ShowPanel("Canvas/PanelUpdateForMultiplayer");
        return;
    }
    if (service().IsSignedIn()) {
        device_.log().Write("You're already signed in.");
        ShowLobbyForSearch();
        StartMatchMaking();
        return;
    }
    service().SignInInteractive([this](bool ok) {
        if (!ok) {
            device_.log().Write(kNotSignedIn);
            return;
        }
        Welcome();
        ShowLobbyForSearch();
        StartMatchMaking();
    });
}

// Tries a silent sign-in, then an interactive one if that fails. A success calls this method
// again, and the test at its top then lets the search begin.
void MultiplayerController::StartMatchMaking() {
    if (!service().IsSignedIn()) {
        service().SignInSilent([this](bool ok) {
            if (ok) {
                Welcome();
                StartMatchMaking();
                return;
            }
            service().SignInInteractive([this](bool second) {
                if (second) {
                    Welcome();
                    StartMatchMaking();
                } else {
                    device_.log().Write(kNotSignedIn);
                }
            });
            device_.log().Write(kNotSignedIn);
        });
        return;
    }
    ShowMPStatus(kStarting);
    // Old mail has to go before the room is requested, or a move left from the last match could be
    // read as one from the new opponent.
    ClearMailboxKeys(store());
    ResetMatchKeys(store());
    // Set before CreateQuickGame, because RoomSetUp clears it: set afterwards, it could stay on in
    // a connected room and make the restart timer abandon it.
    MatchmakingStarted = true;
    if (TimerBeforeCancelling* t = TimerObject()) t->StartReboot();
    service().CreateQuickGame(minimumOpponents, maximumOpponents, gameVariation, this);
}

// A connected room is only asked to close here, and OnLeftRoom does the rest. Without a connected
// room this method clears the opponent and starts the new search itself.
void MultiplayerController::LeaveRoom() {
    MatchmakingStarted = false;
    device_.log().Write("Leaving room");
    if (service().IsRoomConnected()) {
        service().LeaveRoom();
        return;
    }
    service().LeaveRoom();
    opponent_id_.clear();
    if (store().HasKey(keys::kMustStartMatchmaking)) {
        // Deleted before the search starts, so one request gives one restart.
        store().DeleteKey(keys::kMustStartMatchmaking);
        // Lets OnRoomConnected pass over one failure report, so that an error does not replace the
        // text of the restarted search.
        Rebooting = true;
        StartMatchMaking();
        // StartMatchMaking returns early while a sign-in is pending, without setting a status, so
        // the button and the text are set here as well.
        ShowBackButton();
        SetStatusLine(kStarting);
    }
}

// ---- Room events ----

void MultiplayerController::OnRoomSetupProgress(float percent) {
    ShowMPStatus("We are " + Shortest(percent) + "% done with setup");
    // At exactly 20 the percentage line is replaced at once by the search text; 19.5 would show
    // only its percentage.
    if (percent == 20.0f) ShowMPStatus("Searching for another player");
}

void MultiplayerController::OnRoomConnected(bool success) {
    if (success) {
        RoomSetUp();
        return;
    }
    if (Rebooting) {
        Rebooting = false;
        Text* line = StatusLine();
        // A line that already has text is kept. An empty or missing one falls through, so the
        // failure is at least reported.
        if (line && !line->text.empty()) return;
    }
    ShowMPStatus("Uh-oh. Encountered some error connecting to the room.");
}

// Serves both a newly connected room and a rematch in the same room, where Pump calls it. It must
// therefore rebuild everything a match needs: roles, names, opponent and track.
void MultiplayerController::RoomSetUp() {
    // Disarms the restart timer, which acts only while this is true.
    MatchmakingStarted = false;
    // An accepted initialization whose track is loading stands (the rematch's 'I' can arrive
    // just before this set-up runs again).
    RoomJoined = RoomJoined && device_.loadPending();
    // Must come before the loop below, since it deletes the creator key that the loop writes.
    ResetMatchKeys(store());
    if (TimerBeforeCancelling* t = TimerObject()) t->StartTimer();

    const std::string me = GetMyParticipantId();
    const auto players = GetAllPlayers();
    // Messages are accepted from this id alone, and none while it is empty. If several others were
    // listed, the last one would be kept.
    opponent_id_.clear();
    for (size_t i = 0; i < players.size(); ++i) {
        const Participant& p = players[i];
        if (p.participantId == me) {
            device_.log().Write("Player Participant ID:" + p.participantId);
            // The second id in sorted order is the creator. With "a" and "b", device "b" stores 1
            // and device "a" stores 0, with no message needed to agree. A device alone in the list
            // has index 0 and is not the creator.
            store().SetInt(keys::kIsRoomCreator, i == 1 ? 1 : 0);
            device_.log().Write("Player is the creator of the room: ");
            device_.log().Write(i == 1 ? "True" : "False");
            store().SetString(keys::kPseudo, p.displayName);
        } else {
            store().SetString(keys::kOpponentPseudo, p.displayName);
            opponent_id_ = p.participantId;
        }
    }

    if (LobbyAlive()) {
        GPGManager& lobby = *GPGManagerScript;
        lobby.HideLobby();
        // Comes after HideLobby, so the dialog ends up active whatever that call did to it. The
        // back control goes off, as the search can no longer be cancelled.
        if (lobby.LobbyDialog) lobby.LobbyDialog->SetActive(true);
        if (lobby.ButtonBack) lobby.ButtonBack->SetActive(false);
    } else {
        if (GameObject* b = BackButton()) b->SetActive(false);
        ShowMPStatus("");
    }

    // The creator speaks first: it draws a track and sends it with its own look. The other device
    // keeps 0 and answers when that message arrives. With four tracks the draw is Range(1, 5), so
    // 1 to 4; with none it sends 0, which the receiver refuses.
    if (store().GetInt(keys::kIsRoomCreator) == 1) {
        const int n = TrackPoolSize();
        const int g = n >= 1 ? device_.random().Range(1, n + 1) : 0;
        RandomScene = g;
        SendOwnInitialization(g);
    } else {
        RandomScene = 0;
    }
    store().SetInt(keys::kRoomConnected, 1);
}

// Counts up to the first gap: with Track1, Track2 and Track4 the result is 2. Numbers from 1 to
// the result can therefore all be loaded.
int MultiplayerController::TrackPoolSize() const {
    int n = 0;
    while (device_.CanLoadScene("Track" + std::to_string(n + 1))) ++n;
    return n;
}

void MultiplayerController::OnLeftRoom() {
    MatchmakingStarted = false;
    opponent_id_.clear();
    // The key tells a leave made to search again from a final one. In the final case
    // kLocalPlayerLeftTheMatch is set, which also keeps Watchdog quiet.
    if (store().HasKey(keys::kMustStartMatchmaking)) {
        store().DeleteKey(keys::kMustStartMatchmaking);
        StartMatchMaking();
        ShowBackButton();
        SetStatusLine(kStarting);
    } else {
        store().SetInt(keys::kLocalPlayerLeftTheMatch, 1);
        SetStatusLine("");
    }
    device_.log().Write("Room left");
}

void MultiplayerController::OnParticipantLeft(const Participant& participant) {
    // A report about this device itself must not count as the opponent leaving.
    if (participant.participantId != GetMyParticipantId())
        store().SetInt(keys::kOpponentLeftTheMatch, 1);
}

void MultiplayerController::OnPeersConnected(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        const std::string line = "Player " + id + " has joined.";
        ShowMPStatus(line);
        device_.log().Write(line);
    }
}

void MultiplayerController::OnPeersDisconnected(const std::vector<std::string>& ids) {
    const std::string me = GetMyParticipantId();
    for (const std::string& id : ids) {
        ShowMPStatus("Opponent has left.");
        device_.log().Write("Player " + id + " has left.");
        if (id != me) store().SetInt(keys::kOpponentLeftTheMatch, 1);
    }
}

// ---- Messages ----

void MultiplayerController::Send(bool reliable) {
    // Sends a copy, so the buffer keeps its storage and the callers can still log its bytes
    // afterwards.
    service().SendToAll(reliable, std::vector<uint8_t>(_updateMessage));
}

void MultiplayerController::SendMyReadyToPlay() {
    msg::EncodeSignal(_updateMessage, msg::Type::Ready);
    Send(true);
    device_.log().Write("Sending my ReadyToPlay message  " + msg::HexBytes(_updateMessage) +
                        " to all players in the room");
}

void MultiplayerController::SendPlay(int value) {
    msg::EncodeValue(_updateMessage, msg::Type::Play, value);
    Send(true);
    device_.log().Write("Sending my Play message  " + msg::HexBytes(_updateMessage) +
                        " to all players in the room");
}

void MultiplayerController::SendBackToPosition(int value) {
    msg::EncodeValue(_updateMessage, msg::Type::BackToPosition, value);
    Send(true);
    device_.log().Write("Sending my BackToPosition message  " + msg::HexBytes(_updateMessage) +
                        " to all players in the room");
}

void MultiplayerController::SendMyWantToReplay() {
    msg::EncodeSignal(_updateMessage, msg::Type::WantToReplay);
    Send(true);
}

void MultiplayerController::SendMyChatMessage(const std::string& value) {
    msg::EncodeChat(_updateMessage, value);
    // The one message sent without the reliable flag: a lost line of chat holds up no step of the
    // match.
    Send(false);
}

void MultiplayerController::SendMyInitialization(float colR, float colG, float colB, int vehicleNum,
                                                 int randomScene) {
    msg::EncodeInitialization(_updateMessage, {colR, colG, colB, vehicleNum, randomScene});
    Send(true);
}

// Reads colour and vehicle from the store at the moment of sending. The track is passed in,
// because the creator sends its own pick and the other device repeats the one it received.
void MultiplayerController::SendOwnInitialization(int randomScene) {
    SendMyInitialization(
        store().GetFloat(keys::kColorPlayer1R), store().GetFloat(keys::kColorPlayer1G),
        store().GetFloat(keys::kColorPlayer1B), store().GetInt(keys::kVehicleNumber), randomScene);
}

void MultiplayerController::OnRealTimeMessageReceived(bool, const std::string& senderId,
                                                      const std::vector<uint8_t>& data) {
    // Only the opponent of a connected room speaks to this device.
    if (!service().IsRoomConnected()) {
        device_.log().Write("room message ignored: no room is connected");
        return;
    }
    // An empty id means no set-up has named an opponent, so even a sender with an empty id is
    // turned away.
    if (opponent_id_.empty() || senderId != opponent_id_) {
        device_.log().Write("room message ignored: " + senderId + " is not the opponent");
        return;
    }
    const auto m = msg::Decode(data);
    // Data that does not decode is dropped without a trace in the log.
    if (!m) return;
    ValueStore& s = store();
    switch (m->type) {
        case msg::Type::Ready:
            s.SetInt(keys::kOpponentReadyToPlay, 1);
            device_.log().Write("Opponent ready to play");
            break;
        case msg::Type::Play:
            // The key holds one value, so a later message of this type replaces an unread one.
            s.SetInt(keys::kReceivePlay, m->value);
            break;
        case msg::Type::BackToPosition:
            s.SetInt(keys::kReceiveBackToPosition, m->value);
            break;
        case msg::Type::WantToReplay:
            // This key is half of the rematch test in Pump and is deleted by ResetMatchKeys;
            // kAskForReplay is not in that list and outlives the set-up.
            s.SetInt(keys::kOpponentWantToReplay, 1);
            s.SetInt(keys::kAskForReplay, 1);
            device_.log().Write("Opponent want to replay");
            break;
        case msg::Type::Chat:
            s.SetString(keys::kReceiveChat, msg::SanitizeChatLine(m->text));
            break;
        case msg::Type::Initialization:
            ReceiveInitialization(senderId, data);
            break;
    }
}

// Second half of the handshake. Say "b" is the creator and picked 3: "a" receives 3, replies with
// its own look and 3, and loads Track3; "b" receives 3, finds it equal to its pick and loads
// Track3 too. All refusals come before any reply or stored value, so a refused message changes
// nothing.
void MultiplayerController::ReceiveInitialization(const std::string& senderId,
                                                  const std::vector<uint8_t>& data) {
    // Dereferenced without a test because the caller has already decoded the same data as an
    // initialization.
    const msg::Initialization in = msg::Decode(data)->init;
    ValueStore& s = store();
    const bool creator = s.GetInt(keys::kIsRoomCreator) == 1;
    // Awaited after a room set-up, or when both halves of a rematch are in (its set-up runs
    // in this device's next pump).
    const bool awaited = !RoomJoined || (s.HasKey(keys::kMustRestartMatchmaking) &&
                                         s.HasKey(keys::kOpponentWantToReplay));
    auto refuse = [this](const std::string& why) {
        device_.log().Write("initialization ignored: " + why);
    };
    if (!awaited) return refuse("none is awaited");
    // The number becomes a scene name below, so it must lie in the pool: with four tracks, 0 and 5
    // are refused.
    if (in.randomScene < 1 || in.randomScene > TrackPoolSize())
        return refuse("no track " + std::to_string(in.randomScene));
    if (in.vehicleNum < 1 || in.vehicleNum > kVehicleCount)
        return refuse("no vehicle " + std::to_string(in.vehicleNum));
    // The creator's pick decides. If it drew 3 and the answer says 2, the devices would load
    // different tracks.
    if (creator && in.randomScene != RandomScene)
        return refuse("track " + std::to_string(in.randomScene) + " is not the track picked, " +
                      std::to_string(RandomScene));
    // Colours out of range are brought into it instead of refused; the store and the log get these
    // values, not the received ones.
    const msg::Initialization look{msg::ClampColour(in.colR), msg::ClampColour(in.colG),
                                   msg::ClampColour(in.colB), in.vehicleNum, in.randomScene};
    // Only the device that is not the creator replies. If both did, each answer would call for
    // another.
    if (!creator) SendOwnInitialization(in.randomScene);
    s.SetString(keys::kReceiveInitialization, msg::InitializationText(look));
    device_.log().Write("Player " + senderId + " Color is (" + Shortest(look.colR) + ", " +
                        Shortest(look.colG) + ", " + Shortest(look.colB) +
                        "), his vehicle number is " + std::to_string(look.vehicleNum) +
                        " and his RandomScene is " + std::to_string(look.randomScene));
    // Tells the join timer that the room works. It is taken back if the load fails, so the timer
    // can still abandon the room and search again.
    RoomJoined = true;
    if (!device_.LoadScene("Track" + std::to_string(in.randomScene))) RoomJoined = false;
}

// ---- The pump ----

void MultiplayerController::Pump() {
    // Works through the request keys in a fixed order: value read, message sent, key deleted, so a
    // request goes out once. A request that comes without a value only needs its key to exist.
    ValueStore& s = store();
    if (s.HasKey(keys::kSendMyReadyToPlay)) {
        SendMyReadyToPlay();
        s.DeleteKey(keys::kSendMyReadyToPlay);
    }
    if (s.HasKey(keys::kSendPlay)) {
        SendPlay(s.GetInt(keys::kSendPlay));
        s.DeleteKey(keys::kSendPlay);
    }
    if (s.HasKey(keys::kSendBackToPosition)) {
        SendBackToPosition(s.GetInt(keys::kSendBackToPosition));
        s.DeleteKey(keys::kSendBackToPosition);
    }
    // Comes after the moves above, so a last one waiting in the store is sent while the room is
    // still there.
    if (s.HasKey(keys::kMustLeaveRoom)) {
        LeaveRoom();
        s.DeleteKey(keys::kMustLeaveRoom);
    }
    // A rematch starts only when both keys are in: this device's own wish and the opponent's.
    if (s.HasKey(keys::kMustRestartMatchmaking) && s.HasKey(keys::kOpponentWantToReplay)) {
        // This device's own rematch request goes out before the set-up's reset would drop it,
        // so that the other device completes the handshake too.
        if (s.HasKey(keys::kSendRestartMatchmaking)) {
            SendMyWantToReplay();
            s.DeleteKey(keys::kSendRestartMatchmaking);
        }
        RoomSetUp();
        s.DeleteKey(keys::kMustRestartMatchmaking);
        s.DeleteKey(keys::kOpponentWantToReplay);
        // Set after RoomSetUp, once the new match's roles and opponent are in place.
        s.SetInt(keys::kOpponentAcceptedToReplay, 1);
    }
    // Still set here only if the rematch is not yet complete. The request goes out alone, and the
    // set-up waits for a later pump that finds the opponent's key.
    if (s.HasKey(keys::kSendRestartMatchmaking)) {
        SendMyWantToReplay();
        s.DeleteKey(keys::kSendRestartMatchmaking);
    }
    if (s.HasKey(keys::kSendChat)) {
        SendMyChatMessage(s.GetString(keys::kSendChat));
        s.DeleteKey(keys::kSendChat);
    }
    Watchdog();
}

void MultiplayerController::Watchdog() {
    // True when there is nothing to watch: two participants are connected, this device has already
    // left or is searching, or the race scene has no timer or one that has begun a restart.
    auto quiet = [this] {
        if (service().IsRoomConnected() && service().ConnectedParticipants().size() == 2)
            return true;
        if (store().HasKey(keys::kLocalPlayerLeftTheMatch) || MatchmakingStarted) return true;
        Scene* scene = device_.activeScene();
        GameObject* o = scene ? scene->FindPath("TrackTemplate/Scripts") : nullptr;
        auto* timer = o ? o->GetComponent<TimerBeforeCancelling>() : nullptr;
        return !timer || timer->HasReboot;
    };
    if (quiet()) return;
    // Gives a lost room some pumps to recover. From 0, four pumps raise the count to 4 and the
    // fifth marks the match as left. A quiet pump does not reset the count, so the five need not
    // follow one another directly.
    if (Wait != 4) {
        ++Wait;
        return;
    }
    if (!quiet()) {
        // Makes the quiet test true from the next pump on, so the loss is recorded once until the
        // key is deleted.
        store().SetInt(keys::kLocalPlayerLeftTheMatch, 1);
        device_.log().Write("LocalPlayerLeftTheMatch");
    }
    Wait = 0;
}

}  // namespace gr
