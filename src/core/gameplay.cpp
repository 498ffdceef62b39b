/*
 * Holds the shared record of a race and passes its handlers on to the script of the mode being
 * played. The mode is the string stored under `keys::kGamemode`: `Forward` compares it with
 * `ModeName`, finds the script through `ModeScript` and runs the handler on it. The string is read
 * afresh for each comparison, so a handler that writes it can affect which scripts run after it.
 * `Awake` has to run before any code that counts on the position, coordinate and counter lists
 * having a first element.
 */
#include "core/gameplay.hpp"

#include "core/human_car.hpp"
#include "core/race_mode.hpp"
#include "keys/key_table.hpp"
#include "platform/device/device.hpp"

namespace gr {

// Shows each listed member to the visitor under its own name. The text comes from the member's
// identifier, so renaming a member here also renames it for whatever the visitor reads or writes.
void Gameplay::Fields(FieldVisitor& v) {
#define GR_FIELD(name) v(#name, name)
// References to different types are cast to their common base, so the visitor meets them all as
// one type, RefBase.
#define GR_REF(name) v(#name, static_cast<RefBase&>(name))
    GR_FIELD(Level);
    GR_FIELD(MaxFinishLineX);
    GR_FIELD(MaxFinishLineY);
    GR_FIELD(MinFinishLineX);
    GR_FIELD(MinFinishLineY);
    GR_FIELD(ColorBlue);
    GR_FIELD(ColorsForCars);
    GR_FIELD(ColorPlayer1);
    GR_FIELD(ColorPlayer2);
    GR_FIELD(ColorPlayer3);
    GR_FIELD(ColorPlayer4);
    GR_FIELD(ColorPlayer5);
    GR_FIELD(SpritesForCars);
    GR_REF(SpriteWhite1);
    GR_REF(SpriteWhite2);
    GR_REF(SpriteWhite3);
    GR_REF(SpriteWhite4);
    GR_REF(SpriteWhite5);
    GR_REF(LinePlayer1);
    GR_REF(LinePlayer2);
    GR_REF(LinePlayer3);
    GR_REF(LinePlayer4);
    GR_REF(LinePlayer5);
    GR_REF(Destination1);
    GR_REF(Destination2);
    GR_REF(Destination3);
    GR_REF(Destination4);
    GR_REF(Destination5);
    GR_REF(DestinationCamera1);
    GR_REF(Player1);
    GR_REF(Player2);
    GR_REF(Player3);
    GR_REF(Player4);
    GR_REF(Player5);
    GR_REF(SpritePlayer1);
    GR_REF(SpritePlayer2);
    GR_REF(SpritePlayer3);
    GR_REF(SpritePlayer4);
    GR_REF(SpritePlayer5);
    GR_REF(Player1Collider);
    GR_REF(Player2Collider);
    GR_REF(Player2Positions);
    GR_REF(Player3Positions);
    GR_REF(Player4Positions);
    GR_REF(Player5Positions);
    GR_REF(DotPlayer1Pos);
    GR_REF(DotPlayer2Pos);
    GR_REF(DotPlayer3Pos);
    GR_REF(DotPlayer4Pos);
    GR_REF(DotPlayer5Pos);
    // These are vectors of references, not references, so they go through GR_FIELD; the cast in
    // GR_REF would not compile for them. `Awake` fills an empty one from the matching single
    // field, such as DotPlayer1Pos for Player1Pos.
    GR_FIELD(Player1Pos);
    GR_FIELD(Player2Pos);
    GR_FIELD(Player3Pos);
    GR_FIELD(Player4Pos);
    GR_FIELD(Player5Pos);
    GR_REF(ButtonPlayer1Position0);
    GR_REF(ButtonPlayer2Position0);
    GR_FIELD(ButtonPlayer1Position);
    GR_FIELD(ButtonPlayer2Position);
    GR_FIELD(VectorPositions3);
    GR_FIELD(VectorPositions4);
    GR_FIELD(VectorPositions5);
    GR_FIELD(Player3Coordinates);
    GR_FIELD(Player4Coordinates);
    GR_FIELD(Player5Coordinates);
    GR_REF(ButtonPlayer1Pos1);
    GR_REF(ButtonPlayer1Pos2);
    GR_REF(ButtonPlayer1Pos3);
    GR_REF(ButtonPlayer1Pos4);
    GR_REF(ButtonPlayer1Pos5);
    GR_REF(ButtonPlayer1Pos6);
    GR_REF(ButtonPlayer1Pos7);
    GR_REF(ButtonPlayer1Pos8);
    GR_REF(ButtonPlayer1Pos9);
    GR_REF(ButtonPlayer2Pos1);
    GR_REF(ButtonPlayer2Pos2);
    GR_REF(ButtonPlayer2Pos3);
    GR_REF(ButtonPlayer2Pos4);
    GR_REF(ButtonPlayer2Pos5);
    GR_REF(ButtonPlayer2Pos6);
    GR_REF(ButtonPlayer2Pos7);
    GR_REF(ButtonPlayer2Pos8);
    GR_REF(ButtonPlayer2Pos9);
    GR_REF(AntiClick1);
    GR_REF(AntiClick2);
    GR_REF(AntiClick3);
    GR_REF(AntiClick4);
    GR_REF(AntiClick5);
    GR_REF(ButtonArrowRight1);
    GR_REF(ButtonArrowRight2);
    GR_REF(ButtonArrowLeft1);
    GR_REF(ButtonArrowLeft2);
    GR_REF(ButtonRestart);
    GR_REF(ButtonRules);
    GR_REF(ButtonFullScreen);
    GR_REF(ButtonFullScreenEndScreen);
    GR_REF(ButtonFullScreenGiantMedals);
    GR_REF(ButtonBack);
    GR_REF(ToggleMovementCamera);
    GR_REF(SoundClick1);
    GR_REF(Music);
    GR_REF(MovesCounterSquare1);
    GR_REF(ShieldCounterSquare1);
    GR_FIELD(MovesCounterSquare);
    GR_FIELD(ShieldCounterSquare);
    GR_FIELD(CounterSelected);
    GR_REF(ImageTimeCounter);
    GR_REF(TimeCounter);
    GR_FIELD(TimeOfChrono);
    GR_FIELD(Round);
    GR_FIELD(Round1);
    GR_FIELD(Round2);
    GR_FIELD(Round3);
    GR_FIELD(Turn);
    GR_FIELD(NumberOfAFK1);
    GR_FIELD(NumberOfAFK2);
    GR_FIELD(NumberOfMoves1);
    GR_FIELD(NumberOfMoves2);
    GR_FIELD(NumberOfMoves3);
    GR_FIELD(NumberOfMoves4);
    GR_FIELD(NumberOfMoves5);
    GR_FIELD(Score);
    GR_FIELD(Player1Out);
    GR_FIELD(Player2Out);
    GR_FIELD(Player1Finish);
    GR_FIELD(Player2Finish);
    GR_FIELD(Player3Finish);
    GR_FIELD(Player4Finish);
    GR_FIELD(Player5Finish);
    GR_FIELD(PosSelected1);
    GR_FIELD(PosSelected2);
    GR_FIELD(i);
    GR_FIELD(XP);
    GR_FIELD(Coins);
    GR_FIELD(FinishTheGamePlayed);
    GR_FIELD(ReplayPlaying);
    GR_FIELD(RoundOfReplay);
    GR_FIELD(RoundsOfPenalty);
    GR_FIELD(RoundsOfPenalty2);
    GR_FIELD(ActionsForThisRoundFinished);
    GR_FIELD(BestDriver);
    GR_FIELD(DriverToFocus);
    GR_REF(Menu);
    GR_REF(AnimatorCanvas);
    GR_REF(LoadingScreen);
    GR_REF(PanelMenu);
    GR_REF(PanelRestart);
    GR_REF(PanelQuit);
    GR_REF(PanelFinishLineCrossed);
    GR_REF(PanelNoMorePositions);
    GR_REF(PanelNoMoreShield);
    GR_REF(PanelPlayer1IsWaiting);
    GR_REF(PanelRaceNotFinished);
    GR_REF(PanelNoMoreAFK);
    GR_REF(PanelVictory1);
    GR_REF(PanelVictory2);
    GR_REF(PanelEgality);
    GR_REF(PanelEndOfRace);
    GR_REF(PanelOptions);
    GR_REF(PanelNoMoreOilToRace);
    GR_REF(PanelNoMoreShieldToRace);
    GR_REF(StomtPopup);
    GR_REF(EndScreen);
    GR_REF(TextXP);
    GR_REF(TextCoins);
    GR_REF(EmptyMedal);
    GR_REF(BronzeMedal);
    GR_REF(SilverMedal);
    GR_REF(GoldMedal);
    GR_REF(GiantBronzeMedal);
    GR_REF(GiantSilverMedal);
    GR_REF(GiantGoldMedal);
    GR_REF(Pseudo1);
    GR_REF(Pseudo2);
    GR_REF(Camera1);
    // The four references that `ModeScript` chooses from. One left unset means that `Forward` has
    // no script to run in that mode.
    GR_REF(ScriptGameplayLocalDual);
    GR_REF(ScriptGameplayRacing);
    GR_REF(ScriptGameplayTutorial);
    GR_REF(ScriptGameplayOnlineDual);
#undef GR_FIELD
#undef GR_REF
}

// Asks the player's car for its k-th candidate. The result is null when there is no car for
// `player`, so callers have to test it.
GameObject* Gameplay::CandidateButton(int player, int k) const {
    // The view only reads the record here; it takes references, hence the cast.
    auto car = HumanCarOf(const_cast<Gameplay&>(*this), player, nullptr);
    return car ? car->Candidate(k) : nullptr;
}

void Gameplay::Awake() {
    // Arrays the scene left empty start with their one element, as a new record has them.
    auto one = [](std::vector<ObjectRef>& list, const ObjectRef& first) {
        // A list that the scene did fill is kept as it is, and its single field is then not added.
        if (list.empty()) list.push_back(first);
    };
    if (ColorsForCars.empty()) ColorsForCars.push_back(ColorBlue);
    one(Player1Pos, DotPlayer1Pos);
    one(Player2Pos, DotPlayer2Pos);
    one(Player3Pos, DotPlayer3Pos);
    one(Player4Pos, DotPlayer4Pos);
    one(Player5Pos, DotPlayer5Pos);
    if (Player3Coordinates.empty()) Player3Coordinates.push_back(VectorPositions3);
    if (Player4Coordinates.empty()) Player4Coordinates.push_back(VectorPositions4);
    if (Player5Coordinates.empty()) Player5Coordinates.push_back(VectorPositions5);
    one(ButtonPlayer1Position, ButtonPlayer1Position0);
    one(ButtonPlayer2Position, ButtonPlayer2Position0);
    one(MovesCounterSquare, MovesCounterSquare1);
    one(ShieldCounterSquare, ShieldCounterSquare1);

    // Load: the race's result keys start afresh (not saved here), and the arrows are hidden.
    store().SetInt(keys::kFinishTheGamePlayed, 0);
    store().SetInt(keys::kPlayerWonTheGame, 0);
    i = 0;
    // An arrow that the scene does not have is skipped.
    for (ObjectRef* arrow :
         {&ButtonArrowRight1, &ButtonArrowRight2, &ButtonArrowLeft1, &ButtonArrowLeft2})
        if (GameObject* o = arrow->Get()) o->SetActive(false);
}

// These strings are the values compared with the stored game mode in `Forward`, `ActiveMode` and
// the two IsMovementFinished routines. Changing one without changing what is written to the store
// makes that mode's handlers stop matching.
const char* Gameplay::ModeName(Mode m) {
    switch (m) {
        case Mode::Racing:
            return "Racing";
        case Mode::Tutorial:
            return "Tutorial";
        case Mode::LocalDual:
            return "LocalDual";
        case Mode::OnlineDual:
            return "OnlineDual";
    }
    return "";
}

RaceMode* Gameplay::ModeScript(Mode m) const {
    // Every mode script is a RaceMode; the record needs no more of its type than that.
    auto mode = [](const RefBase& ref) { return static_cast<RaceMode*>(ref.Target()); };
    switch (m) {
        case Mode::Racing:
            return mode(ScriptGameplayRacing);
        case Mode::Tutorial:
            return mode(ScriptGameplayTutorial);
        case Mode::LocalDual:
            return mode(ScriptGameplayLocalDual);
        case Mode::OnlineDual:
            return mode(ScriptGameplayOnlineDual);
    }
    return nullptr;
}

// Finds the current mode's script in two steps: first the modes in `kAll` by name, then any other
// RaceMode among this object's components that reports the stored name. A match in the first step
// is final: if that mode's reference is unset, the result is null and the components are not
// searched.
RaceMode* Gameplay::ActiveMode() const {
    const std::string name = store().GetString(keys::kGamemode);
    for (Mode m : kAll)
        if (name == ModeName(m)) return ModeScript(m);
    for (const auto& c : gameObject().components()) {
        auto* mode = dynamic_cast<RaceMode*>(c.get());
        // A destroyed component can still be in the list, so it is passed over.
        if (mode && !c->destroyed() && mode->ModeName() == name) return mode;
    }
    return nullptr;
}

// Runs `op` on the script of each mode in `order` that matches the stored game mode at the moment
// it is tested. If the key is "Racing" and op changes it to "Tutorial", the order {Racing,
// Tutorial} runs both scripts, while {Tutorial, Racing} runs only Racing. The order is therefore
// part of a handler's behaviour. When nothing matches, the call does nothing and logs nothing.
template <class Op>
void Gameplay::Forward(std::initializer_list<Mode> order, Op op) {
    for (Mode m : order) {
        // Keep this read inside the loop: reading the key once before it would hide a change made
        // by `op`.
        if (store().GetString(keys::kGamemode) != ModeName(m)) continue;
        RaceMode* script = ModeScript(m);
        if (!script) {
            log().Write(std::string("Gameplay: the scene has no ") + ModeName(m) + " script");
            continue;
        }
        op(*script);
    }
}

// The usual order of the tests. A braced list cannot be deduced as a template argument, but it
// converts here because `Forward` names std::initializer_list in its signature.
#define GR_ALL \
    { Mode::LocalDual, Mode::Racing, Mode::Tutorial, Mode::OnlineDual }
// The order is taken as variadic arguments because the preprocessor splits at commas inside
// braces: {Mode::Racing, Mode::LocalDual} arrives as two pieces, and __VA_ARGS__ joins them again.
#define GR_FORWARD(handler, ...)                                \
    void Gameplay::handler() {                                  \
        Forward(__VA_ARGS__, [](RaceMode& m) { m.handler(); }); \
    }

// A shorter list limits a handler to those modes: with "Racing" stored, MOVE_CAMERA_LEFT_1 tests
// LocalDual alone, finds no match and returns.
GR_FORWARD(UpdateButton, GR_ALL)
GR_FORWARD(START_THE_GAME, GR_ALL)
GR_FORWARD(MOVE_CAMERA_LEFT_1, {Mode::LocalDual})
GR_FORWARD(MOVE_CAMERA_RIGHT_1, {Mode::LocalDual})
GR_FORWARD(MOVE_CAMERA_LEFT_2, {Mode::LocalDual})
GR_FORWARD(MOVE_CAMERA_RIGHT_2, {Mode::LocalDual})
GR_FORWARD(DISPLAY_MENU, GR_ALL)
GR_FORWARD(DISPLAY_RESTART, GR_ALL)
GR_FORWARD(HIDE_RESTART, GR_ALL)
GR_FORWARD(DISPLAY_QUIT, GR_ALL)
GR_FORWARD(DISPLAY_CHAT, {Mode::OnlineDual})
GR_FORWARD(HIDE_QUIT, GR_ALL)
GR_FORWARD(QUIT_THE_GAME, GR_ALL)
GR_FORWARD(LOAD_GARAGE, GR_ALL)
GR_FORWARD(DISPLAY_OPTIONS, GR_ALL)
GR_FORWARD(HIDE_OPTIONS, GR_ALL)
GR_FORWARD(HIDE_NO_MORE_OIL_TO_RACE, GR_ALL)
GR_FORWARD(HIDE_NO_MORE_SHIELD_TO_RACE, GR_ALL)
GR_FORWARD(HIDE_LINE_CROSSED, GR_ALL)
GR_FORWARD(HIDE_NO_MORE_POSITIONS, GR_ALL)
GR_FORWARD(HIDE_NO_MORE_SHIELD, GR_ALL)
GR_FORWARD(HIDE_PLAYER_1_IS_WAITING, {Mode::LocalDual})
GR_FORWARD(HIDE_RACE_NOT_FINISHED, GR_ALL)
GR_FORWARD(HIDE_NO_MORE_AFK, GR_ALL)
GR_FORWARD(HIDE_PANELS_FINISH_THE_GAME, GR_ALL)
GR_FORWARD(HIDE_GIANT_MEDALS, {Mode::Racing, Mode::Tutorial, Mode::OnlineDual})
GR_FORWARD(HIDE_END_SCREEN, {Mode::Racing, Mode::Tutorial, Mode::OnlineDual})
// "Racing" comes before "Tutorial" here: the tutorial's next-track and quit write "Racing",
// which no later test of these handlers asks for.
GR_FORWARD(NEXT_TRACK, {Mode::Racing, Mode::LocalDual, Mode::Tutorial, Mode::OnlineDual})
GR_FORWARD(CHANGE_VALUE_TOGGLE_MOVEMENT_CAMERA,
           {Mode::Racing, Mode::LocalDual, Mode::Tutorial, Mode::OnlineDual})
GR_FORWARD(CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER,
           {Mode::Racing, Mode::LocalDual, Mode::Tutorial, Mode::OnlineDual})
GR_FORWARD(REPLAY_OF_THE_RACE, {Mode::Racing, Mode::LocalDual, Mode::Tutorial, Mode::OnlineDual})

#undef GR_FORWARD

void Gameplay::PLAY_1() {
    // The mode script creates the routine, but it is started on this object, under the name
    // "PLAY_1". `IsMovementFinished1` does the reverse and starts the routine on the script.
    Forward(GR_ALL, [this](RaceMode& m) { StartRoutine(m.PLAY_1(), "PLAY_1"); });
}

void Gameplay::PLAY_2() {
    // With Racing or Tutorial stored neither entry matches, so no routine is started.
    Forward({Mode::LocalDual, Mode::OnlineDual},
            [this](RaceMode& m) { StartRoutine(m.PLAY_2(), "PLAY_2"); });
}

void Gameplay::Play1(int k) {
    Forward(GR_ALL, [k](RaceMode& m) { m.PLAY_1_(k); });
}

void Gameplay::Play2(int k) {
    Forward({Mode::LocalDual, Mode::OnlineDual}, [k](RaceMode& m) { m.PLAY_2_(k); });
}

void Gameplay::BackToPosition1(int index) {
    Forward(GR_ALL, [index](RaceMode& m) { m.BackToPosition1(index); });
}

void Gameplay::BackToPosition2(int index) {
    Forward({Mode::LocalDual, Mode::OnlineDual},
            [index](RaceMode& m) { m.BackToPosition2(index); });
}

void Gameplay::RESTART_THE_GAME() {
    // The mode also receives this record itself, which the plain forwarded handlers do not pass.
    Forward(GR_ALL, [this](RaceMode& m) { m.RestartFrom(*this); });
}

#undef GR_ALL

// Turns the popup off, goes from the options to the menu, then turns the popup on again. Switching
// it off first makes the last step a real change from inactive to active even if it was already
// showing. The routine started at the end shows the menu and the options once more at the end of
// the frame.
void Gameplay::SHOW_STOMT_WIDGET() {
    if (GameObject* p = StomtPopup.Get()) p->SetActive(false);
    HIDE_OPTIONS();
    DISPLAY_MENU();
    // Fetched again because the two handlers above ran the mode's code in between, so the earlier
    // pointer is not relied on.
    if (GameObject* p = StomtPopup.Get()) p->SetActive(true);
    StartRoutine(WaitBeforeShowingMenu(), "WaitBeforeShowingMenu");
}

// The variant for use during a race: no handler runs between off and on, so one lookup is enough,
// and the routine brings back the menu without the options.
void Gameplay::SHOW_STOMT_WIDGET_IN_RACE() {
    if (GameObject* p = StomtPopup.Get()) {
        p->SetActive(false);
        p->SetActive(true);
    }
    StartRoutine(WaitBeforeShowingMenuInRace(), "WaitBeforeShowingMenuInRace");
}

Routine Gameplay::WaitBeforeShowingMenu() {
    // What follows runs only at the end of the frame, after the caller has returned. The two
    // handlers read the game mode then, not when the routine was started.
    co_await EndOfFrame{};
    DISPLAY_MENU();
    DISPLAY_OPTIONS();
}

Routine Gameplay::WaitBeforeShowingMenuInRace() {
    co_await EndOfFrame{};
    DISPLAY_MENU();
}

// Waits for the current mode's own routine of the same name. The loop repeats the matching of
// `Forward` because a co_await inside a lambda would suspend the lambda, not this routine. The key
// is read again after each wait, so a mode change made meanwhile can match a later entry. A
// missing script is skipped without a log line.
Routine Gameplay::IsMovementFinished1() {
    for (Mode m : {Mode::LocalDual, Mode::Racing, Mode::Tutorial, Mode::OnlineDual}) {
        if (store().GetString(keys::kGamemode) != ModeName(m)) continue;
        if (RaceMode* script = ModeScript(m)) co_await script->StartRoutine("IsMovementFinished1");
    }
}

Routine Gameplay::IsMovementFinished2() {
    // In the other two modes nothing matches, and the routine ends without waiting.
    for (Mode m : {Mode::LocalDual, Mode::OnlineDual}) {
        if (store().GetString(keys::kGamemode) != ModeName(m)) continue;
        if (RaceMode* script = ModeScript(m)) co_await script->StartRoutine("IsMovementFinished2");
    }
}

}  // namespace gr
