#pragma once
// Bindings of UI events to handlers: (target component, handler) pairs, so that a copied button
// calls into the copy of its target when the target was copied with it.

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/component.hpp"

namespace gr {

// What an event passes on: a button passes the binding's own int argument; a toggle passes its
// state in `i`, a slider its value in `f`, a dropdown its index in `i`, a text field its text.
struct EventArgs {
    int i = 0;
    float f = 0;
    std::string s;
};

struct Binding {
    Ref<Component> target;
    std::string handler;  // the handler's name, for inspection and logs
    int argument = 0;
    std::function<void(Component&, const EventArgs&)> call;
};

using Event = std::vector<Binding>;

// Calls every binding in order; a binding whose target is gone is skipped with a log line.
void Invoke(const Event& event, const EventArgs& args, DebugLog& log);

template <class T>
Binding Bind(T* target, std::string name, void (T::*method)()) {
    return {Ref<Component>(target), std::move(name), 0,
            [method](Component& c, const EventArgs&) { (static_cast<T&>(c).*method)(); }};
}
template <class T>
Binding Bind(T* target, std::string name, void (T::*method)(int), int argument) {
    return {Ref<Component>(target), std::move(name), argument,
            [method](Component& c, const EventArgs& a) { (static_cast<T&>(c).*method)(a.i); }};
}
template <class T>
Binding BindValue(T* target, std::string name, void (T::*method)(float)) {
    return {Ref<Component>(target), std::move(name), 0,
            [method](Component& c, const EventArgs& a) { (static_cast<T&>(c).*method)(a.f); }};
}
template <class T>
Binding BindText(T* target, std::string name, void (T::*method)(const std::string&)) {
    return {Ref<Component>(target), std::move(name), 0,
            [method](Component& c, const EventArgs& a) { (static_cast<T&>(c).*method)(a.s); }};
}
// A binding to any callable on a target (for engine-side wiring such as SetActive).
inline Binding BindCall(Component* target, std::string name,
                        std::function<void(Component&, const EventArgs&)> call) {
    return {Ref<Component>(target), std::move(name), 0, std::move(call)};
}

}  // namespace gr
