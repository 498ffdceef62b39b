// The turn engine's move rule, candidate buttons, arrival wait and move-segment box, trails and
// headings, and marker arrays, for either human car.

#include "modes/turn/turn_engine.hpp"

#include <cmath>

#include "core/camera_follow.hpp"
#include "core/race_phase.hpp"
#include "core/touch_camera.hpp"
#include "core/track_trigger.hpp"
#include "modes/turn/scene_util.hpp"
#include "platform/device/device.hpp"
#include "platform/physics/physics.hpp"
#include "track/move_rule.hpp"

namespace gr {

using namespace turn;

// Ties each routine to the name it can be started by, as PLAY_1 does with "IsMovementFinished1". A
// name changed here must change at its callers too.
TurnEngine::TurnEngine() {
    MapRoutine("IsMovementFinished1", &TurnEngine::IsMovementFinished1);
    MapRoutine("IsMovementFinished2", &TurnEngine::IsMovementFinished2);
    MapRoutine("IsMovementFinishedCamera", &TurnEngine::IsMovementFinishedCamera);
    MapRoutine("StartChrono", &TurnEngine::StartChrono);
    MapRoutine("ReplayOfPlayer1Race", &TurnEngine::ReplayOfPlayer1Race);
    MapRoutine("ReplayOfPlayer2Race", &TurnEngine::ReplayOfPlayer2Race);
}

// The base class's fields are visited first, then the engine's references and its counter. The
// strings are what the visitor sees, so renaming a member does not rename its field.
void TurnEngine::Fields(FieldVisitor& v) {
    RaceMode::Fields(v);
    v("ScriptTestTrack1", static_cast<RefBase&>(ScriptTestTrack1));
    v("ScriptTestTrack2", static_cast<RefBase&>(ScriptTestTrack2));
    v("ScriptTouchCamera", static_cast<RefBase&>(ScriptTouchCamera));
    v("ScriptCameraFollow", static_cast<RefBase&>(ScriptCameraFollow));
    v("i", i);
}

// Unlike a plain ScriptGameplay.Get(), this logs a missing record with the object's path. Callers
// must still test the result for null.
Gameplay* TurnEngine::Record() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) log().Write(std::string(TypeName()) + ": no Gameplay set on " + gameObject().Path());
    return g;
}

// The car is put together anew on each call, and callers must check for an empty result. The
// trigger passed on is null when n is neither 1 nor 2, or when its reference was not set.
std::optional<HumanCar> TurnEngine::Human(int n) {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return std::nullopt;
    TrackTriggerBase* trigger = nullptr;
    if (n == 1) trigger = ScriptTestTrack1.Get();
    if (n == 2) trigger = ScriptTestTrack2.Get();
    return HumanCarOf(*g, n, trigger);
}

// Only Round and Turn both at 0 mean that the race has not begun. OpenFirstRound sets both to 1,
// so a second start is refused from then on.
bool TurnEngine::AlreadyStarted(const Gameplay& g) {
    if (g.Round == 0 && g.Turn == 0) return false;
    log().Write("START_THE_GAME refused: the race has already started");
    return true;
}

void TurnEngine::OpenFirstRound(Gameplay& g) {
    Show(g.ButtonFullScreen, false);
    g.Round = 1;
    g.Round1 = 1;
    g.Turn = 1;
}

// A missing record, object or toggle counts as off. While it is off, CameraToChoice and
// ChooseBackPosition place the camera's destination themselves.
bool TurnEngine::MovementCameraOn() {
    Gameplay* g = ScriptGameplay.Get();
    GameObject* o = g ? g->ToggleMovementCamera.Get() : nullptr;
    Toggle* t = o ? o->GetComponent<Toggle>() : nullptr;
    return t && t->isOn();
}

// Only empty references are filled, so those already set are kept and a repeated call does no
// harm. The triggers are looked up on the cars' collider boxes; without a box the reference stays
// empty.
void TurnEngine::SetUpReferences() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    if (!ScriptTestTrack1)
        if (GameObject* box = g->Player1Collider.Get())
            ScriptTestTrack1 = box->GetComponent<TestTrack1>();
    if (!ScriptTestTrack2)
        if (GameObject* box = g->Player2Collider.Get())
            ScriptTestTrack2 = box->GetComponent<TestTrack2>();
    if (!ScriptTouchCamera) ScriptTouchCamera = scene().FindComponent<TouchCamera>();
    if (!ScriptCameraFollow) ScriptCameraFollow = scene().FindComponent<CameraFollow>();
}

// The two sets of squares exclude each other: a nonzero CounterSelected shows the shield set and
// hides the moves set. Each list is checked for its own length, so either may hold fewer than
// five.
void TurnEngine::ShowSelectedCounter() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    const bool shield = g->CounterSelected != 0;
    for (size_t k = 0; k < 5; ++k) {
        if (k < g->MovesCounterSquare.size()) Show(g->MovesCounterSquare[k], !shield);
        if (k < g->ShieldCounterSquare.size()) Show(g->ShieldCounterSquare[k], shield);
    }
}

// The child order differs between the two objects: the entry's child 1 dresses the white object
// itself, child 2 its first child and child 0 its second.
void TurnEngine::DressVehicle(GameObject* white, GameObject* entry) {
    SetSprite(white, SpriteOf(Child(entry, 1)));
    SetSprite(Child(white, 0), SpriteOf(Child(entry, 2)));
    SetSprite(Child(white, 1), SpriteOf(Child(entry, 0)));
}

void TurnEngine::TintHumanCar(HumanCar& car) {
    const Color c = car.color;
    if (LineRenderer* l = car.line.Get()) l->startColor = l->endColor = c;
    Tint(car.white.Get(), c);
    Tint(Child(car.dot, 1), c);
    if (GameObject* b5 = Child(*car.candidates[4], 0)) {
        Tint(b5, c);
        Tint(b5, {c.r, c.g, c.b, 0.5f});
    }
    Tint(Child(car.back_button0, 0), c);
}

// ---- the move rule --------------------------------------------------------------------------

Vec3 TurnEngine::ProjectionOf(const HumanCar& car) {
    // These are the last two markers reached, for example 3 and 2 when round is 4. Callers must
    // make sure that round is at least 2, since a missing marker would be read as the origin.
    const Vec3 a = PositionOf(Entry(car.markers, car.round - 1));
    const Vec3 b = PositionOf(Entry(car.markers, car.round - 2));
    return Vec3(ProjectedPoint(b.xy(), a.xy()), 0);
}

// Both ends of the range are included, and candidates the scene lacks are skipped.
void TurnEngine::ShowCandidates(const HumanCar& car, int from, int to, bool on) {
    for (int k = from; k <= to; ++k)
        if (GameObject* b = car.Candidate(k)) b->SetActive(on);
}

bool TurnEngine::MoveAllowed(int n, int k) {
    Gameplay* g = ScriptGameplay.Get();
    auto car = Human(n);
    if (!g || !car) return false;
    // The range is checked before k is used to look up a candidate, and the message tells a bad
    // number from a button the scene lacks.
    if (k < 1 || k > 9) {
        log().Write("move refused: there is no candidate " + std::to_string(k));
        return false;
    }
    // Once the car has finished, the race is over or a replay runs, the buttons may still be
    // drawn, but they move nothing.
    if (MovesOver(n)) {
        log().Write("move refused: the race of player " + std::to_string(n) + " is over");
        return false;
    }
    if (!car->Candidate(k)) {
        log().Write("move refused: the scene has no candidate " + std::to_string(k));
        return false;
    }
    return true;
}

// A missing car counts as over. That test also guards the dereference after it, because Human
// returns nothing when there is no Gameplay.
bool TurnEngine::MovesOver(int n) {
    auto car = Human(n);
    return !car || car->finish == 1 || RaceOver(PhaseOf(*ScriptGameplay, ScriptTouchCamera.Get()));
}

void TurnEngine::PLAY_1_(int k) { ChooseCandidate(1, k); }
void TurnEngine::PLAY_2_(int k) { ChooseCandidate(2, k); }

// The destination has to be moved before the routine starts, because BeginMove takes the heading,
// the new marker and the trail from it.
void TurnEngine::ChooseCandidate(int n, int k) {
    if (!MoveAllowed(n, k)) return;
    auto car = Human(n);
    ScriptGameplay->Turn = TurnWhileMoving(n);
    SetXY(car->destination, PositionOf(car->Candidate(k)));
    StartTurnRoutine(n);
}

void TurnEngine::StartTurnRoutine(int n) {
    if (n == 1) StartRoutine(PLAY_1(), "PLAY_1");
    if (n == 2) StartRoutine(PLAY_2(), "PLAY_2");
}

void TurnEngine::BeginMove(HumanCar& car) {
    if (CameraFollow* f = ScriptCameraFollow.Get(); f && f->DeplacementStarted == 1)
        f->DeplacementStarted = 0;
    car.moves += 1;
    // Between moves PlaceOnProjection leaves the anchor on the projected point, away from the
    // sprite. Bringing it back to the sprite gives the drive its true start, and the rotation
    // below measures its direction from the anchor, so this must come first.
    SetXY(car.anchor, PositionOf(car.sprite));
    SetXY(car.sprite, PositionOf(car.anchor));
    if (car.n == 1)
        UpdateRotation();
    else
        UpdateRotation2();
    // The marker comes before the trail, which takes its number of points from the marker array.
    LayMarker(car);
    UpdateLine(car.n);
}

// Entry 0 is both the start marker and the template for the copies, so without it no marker can be
// laid. The copy takes index round, the first one after the markers already reached.
void TurnEngine::LayMarker(HumanCar& car) {
    GameObject* tmpl = Entry(car.markers, 0);
    if (!tmpl) {
        log().Write("marker refused: car " + std::to_string(car.n) + " has no marker template");
        return;
    }
    GameObject* copy = scene().Instantiate(*tmpl, tmpl->parent());
    copy->SetName(MarkerName(*tmpl, car.round));
    const Vec3 d = PositionOf(car.destination);
    copy->SetPosition({d.x, d.y, kMarkerZ});
    SetEntry(car.markers, car.round, copy);
    // The back button is the first grandchild of the copied marker. Storing it at the marker's own
    // index keeps the two arrays in step, which BackToPosition relies on when it destroys both by
    // one index.
    SetEntry(car.back_buttons, car.round, Child(Child(copy, 0), 0));
}

// Destination and anchor share the projected point, so DriveHumanCar has no distance to cover
// until a candidate moves the destination. The sprite meanwhile stays on the last marker reached.
void TurnEngine::PlaceOnProjection(HumanCar& car) {
    const Vec3 p = ProjectionOf(car);
    SetXY(car.destination, p);
    SetXY(car.anchor, p);
    SetXY(car.sprite, PositionOf(Entry(car.markers, car.round - 1)));
}

// The position before the latest is selected at first, and it is also the latest one
// BackToPosition accepts. With round at 5 the car stands at marker 4 and marker 3 is selected.
void TurnEngine::ChooseBackPosition(HumanCar& car) {
    ShowCandidates(car, 1, 9, false);
    if (!MovementCameraOn())
        SetXY(ScriptGameplay->DestinationCamera1, PositionOf(Entry(car.markers, car.round - 2)));
    if (TouchCamera* cam = ScriptTouchCamera.Get()) cam->DeplacementIsActived = 1;
    car.pos_selected = car.round - 2;
}

// A car that is out is sent to choose an earlier position whatever its round. One that is not out
// gets a projection only from round 2 on, since that takes two markers.
void TurnEngine::OfferNextMove(HumanCar& car) {
    if (car.round > 1 && car.out != 1)
        PlaceOnProjection(car);
    else if (car.out == 1)
        ChooseBackPosition(car);
}

// ---- candidate-button refresh ---------------------------------------------------------------

void TurnEngine::ShowBackButtons(HumanCar& car, bool on) {
    for (int k = 0; k <= car.round - 1; ++k)
        if (GameObject* b = Entry(car.back_buttons, k)) b->SetActive(on);
}

void TurnEngine::CameraToChoice(HumanCar& car) {
    Gameplay* g = ScriptGameplay.Get();
    if (!g || g->Turn != car.n || MovementCameraOn()) return;
    // With fewer than two markers there is nothing to project, and a finished car has no next
    // move, so the camera goes to the destination instead.
    if (car.round < 2 || car.finish == 1)
        SetXY(g->DestinationCamera1, PositionOf(car.destination));
    else
        SetXY(g->DestinationCamera1, ProjectionOf(car));
}

// A car in its first round is offered only candidates 1 to 3, and later all nine. If Round is 1
// while the car's own round is higher, the second block has the last word. The back button faces
// are then switched to match whether the car is out.
void TurnEngine::RefreshCandidates(HumanCar& car) {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    const bool my_turn = g->Turn == car.n;
    const bool replaying = PhaseOf(*g, ScriptTouchCamera.Get()) == RacePhase::Replaying;
    const int out = car.TriggerOut();
    if (g->Round == 1 || car.round == 1) {
        ShowCandidates(car, 1, 3, my_turn && !replaying);
        ShowCandidates(car, 4, 9, false);
    }
    if (car.round > 1) {
        // During the car's own turn, a replay or a nonzero out leaves the buttons alone here. For
        // out at 1, ChooseBackPosition hides them further down.
        if (my_turn && (out != 0 || replaying)) {
            // left as they are
        } else {
            ShowCandidates(car, 1, 9, my_turn);
        }
    }
    if (out == 1 && my_turn) {
        // The faces stop at round - 2 because the latest position cannot be gone back to: with
        // round at 4, faces 0, 1 and 2 appear. The hiding loop below goes one further to cover the
        // latest marker as well.
        for (int k = 0; k <= car.round - 2; ++k)
            if (GameObject* face = Child(Entry(car.back_buttons, k), 0)) face->SetActive(true);
        ChooseBackPosition(car);
    } else {
        for (int k = 0; k <= car.round - 1; ++k)
            if (GameObject* face = Child(Entry(car.back_buttons, k), 0)) face->SetActive(false);
    }
}

// ---- arrival and the move-segment box -------------------------------------------------------

Routine TurnEngine::IsMovementFinished1() { return ArrivalOf(1); }
Routine TurnEngine::IsMovementFinished2() { return ArrivalOf(2); }

// Waits for the end of the move, then lays the collider box over the segment to be tested. The car
// is looked up again on each pass, so one that disappears ends the routine. Being out or finished
// also ends the wait, even short of the destination.
Routine TurnEngine::ArrivalOf(int n) {
    for (;;) {
        auto car = Human(n);
        if (!car) co_return;
        // A destination marker that is gone leaves the car nowhere to go: its move ends where
        // it stands (rather than waiting for it to reach the origin, which it never does).
        if (SamePosition(PositionOf(car->sprite), PositionOf(car->destination)) ||
            !car->destination.Get() || car->finish != 0 || car->out != 0)
            break;
        co_await EndOfFrame{};
    }
    auto car = Human(n);
    if (!car) co_return;
    GameObject* box_object = car->collider.Get();
    TriggerBox2D* box = box_object ? box_object->GetComponent<TriggerBox2D>() : nullptr;
    if (!box) co_return;
    const int end = TestedSegmentEnd(*car);
    // A segment needs a marker at each end, so the smallest usable end is 1, which joins markers 0
    // and 1.
    if (end >= 1) {
        box->SetEnabled(true);
        // The box over the tested move, from marker end-1 to marker end; its thickness is the
        // scene's.
        const Vec3 b = PositionOf(Entry(car->markers, end - 1));
        const Vec3 a = PositionOf(Entry(car->markers, end));
        const OrientedBox laid = MoveSegmentBox(b.xy(), a.xy(), box->size.y);
        const Vec3 at = box_object->position();
        box_object->SetPosition({laid.center.x, at.y, at.z});
        box_object->SetPosition({laid.center.x, laid.center.y, at.z});
        // Only the length is taken from the computed box; the thickness in size.y was passed in
        // and stays as it was.
        box->size.x = laid.size.x;
        box_object->SetRotation(laid.rotation_deg);
    } else {
        // With no segment to test, the box is switched off so that it does not stay active over an
        // earlier move.
        box->SetEnabled(false);
    }
}

// ---- trails and headings --------------------------------------------------------------------

void TurnEngine::UpdateLine1() { UpdateLineOf(1); }
void TurnEngine::UpdateLine2() { UpdateLineOf(2); }
void TurnEngine::UpdateRotation() { UpdateRotationOf(1); }
void TurnEngine::UpdateRotation2() { UpdateRotationOf(2); }

// Calls the numbered method rather than UpdateLineOf directly; a number other than 1 or 2 draws
// nothing.
void TurnEngine::UpdateLine(int n) {
    if (n == 1)
        UpdateLine1();
    else if (n == 2)
        UpdateLine2();
}

void TurnEngine::UpdateLineOf(int n) {
    Gameplay* g = ScriptGameplay.Get();
    auto car = Human(n);
    // While a replay plays, the line is left alone so that this redraw does not overwrite it.
    if (!g || !car || g->ReplayPlaying == 1) return;
    LineRenderer* line = car->line.Get();
    if (!line) return;
    line->SetPositionCount(static_cast<int>(car->markers.size()));
    const int count = line->positionCount();
    // With round at 3 and five entries, points 0 to 2 follow the markers and the other two lie on
    // the destination, so the trail's last leg leads there. The record's i is the counter, so
    // nothing called in here may change it.
    for (g->i = 0; g->i < car->round && g->i < count; ++g->i) {
        const Vec3 m = PositionOf(Entry(car->markers, g->i));
        line->SetPosition(g->i, {m.x, m.y, kTrailZ});
    }
    const Vec3 d = PositionOf(car->destination);
    // A negative round is raised to 0 so that the loop never writes a negative index.
    for (g->i = car->round < 0 ? 0 : car->round; g->i < count; ++g->i)
        line->SetPosition(g->i, {d.x, d.y, kTrailZ});
}

// The direction runs from the anchor to the destination, so the anchor must stand at the start of
// the move, as BeginMove arranges. With no distance between them the angle aimed at is 0.
void TurnEngine::UpdateRotationOf(int n) {
    auto car = Human(n);
    if (!car) return;
    GameObject* sprite = car->sprite.Get();
    if (!sprite) return;
    const Vec3 d = PositionOf(car->destination) - PositionOf(car->anchor);
    sprite->SetRotation(
        HeadingFrom(car->destination.Get(), d.x, d.y, device().clock().deltaTime()));
}

// ---- per frame ------------------------------------------------------------------------------

void TurnEngine::DriveHumanCar(HumanCar& car, float step) {
    // A car that is out or finished stops where it is. Otherwise the anchor alone moves here, by
    // at most step and without passing the destination; the sprite is not touched.
    if (car.out == 1 || car.finish == 1) return;
    GameObject* c = car.anchor.Get();
    GameObject* d = car.destination.Get();
    if (c && d) c->SetPosition(MoveTowards(c->position(), d->position(), step));
}

// ---- marker arrays --------------------------------------------------------------------------

void TurnEngine::ResizeMarkers(std::vector<ObjectRef>& list, int new_size, int number_of_objects) {
    if (new_size < 0) return;
    // The copy is needed because assign empties the list before the kept entries are put back.
    // Going from 6 entries to 4 keeps the first four, and going to 7 with 6 objects leaves the
    // last one empty. Dropped objects are not destroyed here, so BackToPosition destroys them
    // beforehand.
    const std::vector<ObjectRef> copy = list;
    list.assign(static_cast<size_t>(new_size), ObjectRef{});
    // The counter is the engine's member i, not the record's. The three limits keep the loop
    // inside both the old and the new list.
    for (i = 0; i < number_of_objects && i < new_size && i < static_cast<int>(copy.size()); ++i)
        list[static_cast<size_t>(i)] = copy[static_cast<size_t>(i)];
}

void TurnEngine::ResizePlayer1Array(int new_size, int number_of_objects) {
    if (Gameplay* g = ScriptGameplay.Get())
        ResizeMarkers(g->Player1Pos, new_size, number_of_objects);
}
void TurnEngine::ResizePlayer2Array(int new_size, int number_of_objects) {
    if (Gameplay* g = ScriptGameplay.Get())
        ResizeMarkers(g->Player2Pos, new_size, number_of_objects);
}
void TurnEngine::ResizeButtonPlayer1Array(int new_size, int number_of_objects) {
    if (Gameplay* g = ScriptGameplay.Get())
        ResizeMarkers(g->ButtonPlayer1Position, new_size, number_of_objects);
}
void TurnEngine::ResizeButtonPlayer2Array(int new_size, int number_of_objects) {
    if (Gameplay* g = ScriptGameplay.Get())
        ResizeMarkers(g->ButtonPlayer2Position, new_size, number_of_objects);
}

// The markers and the back buttons are separate arrays, so a caller that shortens one has to
// shorten the other through ResizeBackButtonsOf.
void TurnEngine::ResizeMarkersOf(int n, int new_size, int number_of_objects) {
    if (n == 1) ResizePlayer1Array(new_size, number_of_objects);
    if (n == 2) ResizePlayer2Array(new_size, number_of_objects);
}

void TurnEngine::ResizeBackButtonsOf(int n, int new_size, int number_of_objects) {
    if (n == 1) ResizeButtonPlayer1Array(new_size, number_of_objects);
    if (n == 2) ResizeButtonPlayer2Array(new_size, number_of_objects);
}

// Adds one empty entry when the last is filled: five filled entries become six with the sixth
// empty. A list that is empty or already ends in a free entry stays as it is, so repeated calls do
// not keep growing it.
void TurnEngine::KeepFreeMarkerEntry(int n) {
    auto car = Human(n);
    if (!car) return;
    auto last_filled = [](const std::vector<ObjectRef>& list) {
        return !list.empty() && list.back().Get() != nullptr;
    };
    const int markers = static_cast<int>(car->markers.size());
    if (last_filled(car->markers)) ResizeMarkersOf(n, markers + 1, markers);
    // The buttons are measured on their own, since their array may differ in length from the
    // markers.
    const int buttons = static_cast<int>(car->back_buttons.size());
    if (last_filled(car->back_buttons)) ResizeBackButtonsOf(n, buttons + 1, buttons);
}

}  // namespace gr
