#pragma once
// The computer cars' fields by car number, for the solo race's files.

#include "modes/solo/gameplay_racing.hpp"
#include "modes/turn/scene_util.hpp"

namespace gr {

// The fields of `Gameplay` that belong to computer car 3, 4 or 5.
struct GameplayRacing::ComputerCar {
    int n = 0;
    ObjectRef* player = nullptr;
    ObjectRef* destination = nullptr;
    ObjectRef* sprite = nullptr;
    std::vector<ObjectRef>* markers = nullptr;
    std::vector<Vec3>* points = nullptr;
    int* moves = nullptr;
    int* finish = nullptr;
    Ref<LineRenderer>* line = nullptr;
    Color* color = nullptr;
    ObjectRef* white = nullptr;
    ObjectRef* dot = nullptr;
    bool valid() const { return player != nullptr; }
};

}  // namespace gr
