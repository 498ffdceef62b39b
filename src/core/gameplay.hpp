#pragma once
// `Gameplay`: the shared state record of one race scene, and the dispatcher that forwards the
// race handlers to the mode script named by the stored "Gamemode". It sits on the object
// "TrackTemplate/Scripts" of every race scene. The record is plain data: every field is public
// to the scene's scripts, which read and write it directly; the mode scripts keep no race state
// of their own.

#include <string>
#include <vector>

#include "platform/render/render_components.hpp"
#include "platform/scene/animator.hpp"
#include "platform/scene/object.hpp"
#include "platform/ui/ui.hpp"

namespace gr {

class RaceMode;
class GameplayRacing;
class GameplayTutorial;
class GameplayLocalDual;
class GameplayOnlineDual;

using ObjectRef = Ref<GameObject>;

class Gameplay : public Cloneable<Gameplay> {
  public:
    std::string_view TypeName() const override { return "Gameplay"; }
    void Fields(FieldVisitor& v) override;

    // --- Track constants (scene) ---
    int Level = 0;
    float MaxFinishLineX = 0, MaxFinishLineY = 0, MinFinishLineX = 0, MinFinishLineY = 0;

    // --- Colours ---
    Color ColorBlue{0, 0, 1, 1};
    std::vector<Color> ColorsForCars;
    Color ColorPlayer1, ColorPlayer2, ColorPlayer3, ColorPlayer4, ColorPlayer5;

    // --- Cars (scene objects) ---
    std::vector<ObjectRef> SpritesForCars;
    ObjectRef SpriteWhite1, SpriteWhite2, SpriteWhite3, SpriteWhite4, SpriteWhite5;
    Ref<LineRenderer> LinePlayer1, LinePlayer2, LinePlayer3, LinePlayer4, LinePlayer5;
    ObjectRef Destination1, Destination2, Destination3, Destination4, Destination5;
    ObjectRef DestinationCamera1;
    ObjectRef Player1, Player2, Player3, Player4, Player5;
    ObjectRef SpritePlayer1, SpritePlayer2, SpritePlayer3, SpritePlayer4, SpritePlayer5;
    ObjectRef Player1Collider, Player2Collider;

    // --- Positions and markers ---
    ObjectRef Player2Positions, Player3Positions, Player4Positions, Player5Positions;
    ObjectRef DotPlayer1Pos, DotPlayer2Pos, DotPlayer3Pos, DotPlayer4Pos, DotPlayer5Pos;
    std::vector<ObjectRef> Player1Pos, Player2Pos, Player3Pos, Player4Pos, Player5Pos;
    ObjectRef ButtonPlayer1Position0, ButtonPlayer2Position0;
    std::vector<ObjectRef> ButtonPlayer1Position, ButtonPlayer2Position;

    // --- Computer cars' paths ---
    Vec3 VectorPositions3, VectorPositions4, VectorPositions5;
    std::vector<Vec3> Player3Coordinates, Player4Coordinates, Player5Coordinates;

    // --- Controls ---
    ObjectRef ButtonPlayer1Pos1, ButtonPlayer1Pos2, ButtonPlayer1Pos3, ButtonPlayer1Pos4,
        ButtonPlayer1Pos5, ButtonPlayer1Pos6, ButtonPlayer1Pos7, ButtonPlayer1Pos8,
        ButtonPlayer1Pos9;
    ObjectRef ButtonPlayer2Pos1, ButtonPlayer2Pos2, ButtonPlayer2Pos3, ButtonPlayer2Pos4,
        ButtonPlayer2Pos5, ButtonPlayer2Pos6, ButtonPlayer2Pos7, ButtonPlayer2Pos8,
        ButtonPlayer2Pos9;
    ObjectRef AntiClick1, AntiClick2, AntiClick3, AntiClick4, AntiClick5;
    ObjectRef ButtonArrowRight1, ButtonArrowRight2, ButtonArrowLeft1, ButtonArrowLeft2;
    ObjectRef ButtonRestart, ButtonRules, ButtonFullScreen, ButtonFullScreenEndScreen,
        ButtonFullScreenGiantMedals, ButtonBack;
    ObjectRef ToggleMovementCamera;
    ObjectRef SoundClick1, Music;

    // --- Gauges and turn timer ---
    ObjectRef MovesCounterSquare1, ShieldCounterSquare1;
    std::vector<ObjectRef> MovesCounterSquare, ShieldCounterSquare;
    int CounterSelected = 0;
    Ref<Image> ImageTimeCounter;
    ObjectRef TimeCounter;
    float TimeOfChrono = 0;

    // --- Race state ---
    int Round = 0, Round1 = 0, Round2 = 0, Round3 = 0, Turn = 0;
    int NumberOfAFK1 = 0, NumberOfAFK2 = 0;
    int NumberOfMoves1 = 0, NumberOfMoves2 = 0, NumberOfMoves3 = 0, NumberOfMoves4 = 0,
        NumberOfMoves5 = 0;
    int Score = 0;
    int Player1Out = 0, Player2Out = 0;
    int Player1Finish = 0, Player2Finish = 0, Player3Finish = 0, Player4Finish = 0,
        Player5Finish = 0;
    int PosSelected1 = 0, PosSelected2 = 0;
    int i = 0;
    int XP = 0, Coins = 0;
    int FinishTheGamePlayed = 0;

    // --- Replay state ---
    int ReplayPlaying = 0, RoundOfReplay = 0, RoundsOfPenalty = 0, RoundsOfPenalty2 = 0,
        ActionsForThisRoundFinished = 0, BestDriver = 0, DriverToFocus = 0;

    // --- Panels, screens and texts ---
    ObjectRef Menu;
    Ref<Animator> AnimatorCanvas;
    ObjectRef LoadingScreen, PanelMenu, PanelRestart, PanelQuit, PanelFinishLineCrossed,
        PanelNoMorePositions, PanelNoMoreShield, PanelPlayer1IsWaiting, PanelRaceNotFinished,
        PanelNoMoreAFK, PanelVictory1, PanelVictory2, PanelEgality, PanelEndOfRace, PanelOptions,
        PanelNoMoreOilToRace, PanelNoMoreShieldToRace, StomtPopup, EndScreen;
    Ref<Text> TextXP, TextCoins;
    ObjectRef EmptyMedal, BronzeMedal, SilverMedal, GoldMedal;
    ObjectRef GiantBronzeMedal, GiantSilverMedal, GiantGoldMedal;
    ObjectRef Pseudo1, Pseudo2;
    ObjectRef Camera1;

    // --- Mode scripts ---
    Ref<GameplayLocalDual> ScriptGameplayLocalDual;
    Ref<GameplayRacing> ScriptGameplayRacing;
    Ref<GameplayTutorial> ScriptGameplayTutorial;
    Ref<GameplayOnlineDual> ScriptGameplayOnlineDual;

    // Candidate buttons of a player by point 1 to 9 (nullptr outside), for the modes.
    GameObject* CandidateButton(int player, int k) const;

    // The mode script that the stored "Gamemode" names: one of the four mode references, else a
    // race mode on this record's object that is active (a mode added in development or a
    // test); nullptr when no mode acts.
    RaceMode* ActiveMode() const;

    // --- Forwarding handlers ---
    void UpdateButton();
    void START_THE_GAME();
    void PLAY_1();
    void PLAY_2();
    void PLAY_1_1() { Play1(1); }
    void PLAY_1_2() { Play1(2); }
    void PLAY_1_3() { Play1(3); }
    void PLAY_1_4() { Play1(4); }
    void PLAY_1_5() { Play1(5); }
    void PLAY_1_6() { Play1(6); }
    void PLAY_1_7() { Play1(7); }
    void PLAY_1_8() { Play1(8); }
    void PLAY_1_9() { Play1(9); }
    void PLAY_2_1() { Play2(1); }
    void PLAY_2_2() { Play2(2); }
    void PLAY_2_3() { Play2(3); }
    void PLAY_2_4() { Play2(4); }
    void PLAY_2_5() { Play2(5); }
    void PLAY_2_6() { Play2(6); }
    void PLAY_2_7() { Play2(7); }
    void PLAY_2_8() { Play2(8); }
    void PLAY_2_9() { Play2(9); }
    void BackToPosition1(int index);
    void BackToPosition2(int index);
    void MOVE_CAMERA_LEFT_1();
    void MOVE_CAMERA_RIGHT_1();
    void MOVE_CAMERA_LEFT_2();
    void MOVE_CAMERA_RIGHT_2();
    void DISPLAY_MENU();
    void DISPLAY_RESTART();
    void HIDE_RESTART();
    void RESTART_THE_GAME();
    void DISPLAY_QUIT();
    void DISPLAY_CHAT();
    void HIDE_QUIT();
    void QUIT_THE_GAME();
    void LOAD_GARAGE();
    void DISPLAY_OPTIONS();
    void HIDE_OPTIONS();
    void HIDE_NO_MORE_OIL_TO_RACE();
    void HIDE_NO_MORE_SHIELD_TO_RACE();
    void HIDE_LINE_CROSSED();
    void HIDE_NO_MORE_POSITIONS();
    void HIDE_NO_MORE_SHIELD();
    void HIDE_PLAYER_1_IS_WAITING();
    void HIDE_RACE_NOT_FINISHED();
    void HIDE_NO_MORE_AFK();
    void HIDE_PANELS_FINISH_THE_GAME();
    void HIDE_GIANT_MEDALS();
    void HIDE_END_SCREEN();
    void NEXT_TRACK();
    void CHANGE_VALUE_TOGGLE_MOVEMENT_CAMERA();
    void CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER();
    void REPLAY_OF_THE_RACE();

    // --- Feedback-widget handlers ---
    void SHOW_STOMT_WIDGET();
    void SHOW_STOMT_WIDGET_IN_RACE();

    // --- Wait routines ---
    Routine WaitBeforeShowingMenu();
    Routine WaitBeforeShowingMenuInRace();
    Routine IsMovementFinished1();
    Routine IsMovementFinished2();

  protected:
    void Awake() override;

  private:
    enum class Mode { Racing, Tutorial, LocalDual, OnlineDual };
    static constexpr Mode kAll[] = {Mode::LocalDual, Mode::Racing, Mode::Tutorial,
                                    Mode::OnlineDual};
    static const char* ModeName(Mode m);
    RaceMode* ModeScript(Mode m) const;
    // Calls `op` on each mode of `order` whose name "Gamemode" holds, reading the key afresh
    // before each test.
    template <class Op>
    void Forward(std::initializer_list<Mode> order, Op op);
    void Play1(int k);
    void Play2(int k);
};

}  // namespace gr
