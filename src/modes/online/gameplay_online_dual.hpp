#pragma once
// `GameplayOnlineDual`: the duel of two devices, the local duel with messages over it. This is
// the mode's seam in the race scene; the online duel fills these operations. Each device drives
// one car: car 1 on the room creator, car 2 on the other device, and only that device pays for
// the car's exits and sees its crossed-line notice. In every other mode it removes, at start, the
// race scene's online-only objects with its own component.

#include "modes/localduel/gameplay_local_dual.hpp"

namespace gr {

class GameplayOnlineDual : public Cloneable<GameplayOnlineDual, GameplayLocalDual> {
  public:
    std::string_view TypeName() const override { return "GameplayOnlineDual"; }
    std::string_view ModeName() const override { return "OnlineDual"; }
    void Fields(FieldVisitor& v) override;

    Ref<GameObject> ButtonRestartOnline, ButtonNextGame, ButtonChat, MessagesCounter,
        TemplatePlayerMessage, TemplateOpponentMessage, PanelAskForReplay, PanelWin, PanelLose,
        PanelChat;

    // Match state of this scene, never stored.
    bool OpponentReady = false;    // the opponent's ready message has arrived
    bool PlayInstruction = false;  // the move being applied came from the opponent
    bool BackInstruction = false;  // the back step being applied came from the opponent
    bool isGameStarted = false;
    int ParticipantLeft = 0;  // 1 once either side has left the match
    bool LocalPlayerLeftTheMatch = false;
    int NumberOfMessages = 0;  // unread chat lines

    // Seconds the opponent gets past its turn's time before it is taken for gone.
    static constexpr float kGraceSeconds = 10.0f;
    // Seconds a rematch request waits for the opponent's own.
    static constexpr float kRematchSeconds = 12.0f;

    // The opponent's look, from its initialization message (colours 0..255, vehicle from 1).
    virtual void Initialization(float colR, float colG, float colB, int vehicleNum);

    // The rematch: the online duel's restart, a routine that the record runs.
    virtual Routine RESTART_THE_GAME_ROUTINE();
    void RestartFrom(Gameplay& g) override;
    void NEXT_TRACK() override;
    void QUIT_THE_GAME() override;
    void HidePanels() override;
    void HIDE_PANELS_FINISH_THE_GAME() override;
    bool MenuOnEndPage() override;
    void REPLAY_OF_THE_RACE() override;
    void START_THE_GAME() override;
    // The chat: the panel opened or closed, a line of either side added as a bubble.
    void DISPLAY_CHAT() override;
    void ShowChatLine(bool own, const std::string& line);
    // Children of the chat log past which the oldest bubble is removed.
    static constexpr size_t kChatLogChildren = 50;
    Routine StartChrono() override;

    // True when this device created the room: it drives car 1.
    bool DrivesCarOne() const;
    bool ChargesShieldOnExit(int car) const override;
    bool ShowsCrossedPanel(int car) const override;
    // True when car n is driven on this device.
    bool IsLocalPlayer(int n) const { return (n == 1) == DrivesCarOne(); }

  protected:
    void RemoveOwnObjects() override;
    void SetUp() override;
    void Update() override;

    // The inbox, read once a frame in its fixed order.
    void PollInbox();
    void ApplyInitialization();
    // The opponent's move (or back step) from the inbox: applied on its turn, kept until then,
    // dropped when its car can never make it.
    void ApplyOpponentStep(bool back);
    void OpponentLeft();

    bool MoveAllowed(int n, int k) override;
    bool MovesOver(int n) override;
    void ChooseCandidate(int n, int k) override;
    void BackToPosition(int n, int l) override;
    bool ResultSettled() override;
    bool MatchClosed() override { return ParticipantLeft == 1; }
    bool WaitsForPlayerOne() override { return false; }
    bool TimerPaused() override;
    void IdleTurn(int n) override;
    void ShowEndPanels() override;
    void GrantRewards() override;

    // The opponent's time-out: gone unless its move comes within the grace.
    Routine OpponentGrace();
    // Label of car n's player (the opponent's plate).
    void ShowLabel(int n, bool on);
    // Lays the bubbles of the chat log upwards from the newest.
    void StackBubbles(GameObject* log);
    // The oldest bubble of the chat log, or nullptr.
    GameObject* FirstBubble(GameObject* log);
    // The loading overlay's back button.
    GameObject* OverlayBackButton();

  private:
    int timer_starts_ = 0;  // counts the turn timer's starts; a start ends the grace
    int result_ = 0;        // 1 own win, 0 draw, -1 own loss
};

}  // namespace gr
