#pragma once
// Animation states driven by named true/false parameters. The parameters are what game code and
// tests see; authored transitions (see Animator::Transition) play simple timed effects on the
// object when a parameter changes.

#include <map>
#include <string>
#include <vector>

#include "platform/scene/object.hpp"

namespace gr {

class Animator : public Cloneable<Animator> {
  public:
    std::string_view TypeName() const override { return "Animator"; }
    void Fields(FieldVisitor& v) override {
        for (auto& [name, value] : params_) v(name, value);
        for (auto& t : transitions) v("transition.target", static_cast<RefBase&>(t.target));
    }
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const {
        auto it = params_.find(name);
        return it != params_.end() && it->second;
    }
    bool HasParameter(const std::string& name) const { return params_.count(name) > 0; }
    void AddParameter(const std::string& name, bool initial = false) { params_[name] = initial; }

    // When `parameter` becomes `when`, `effect` scales the targets' size from `from` to `to`
    // over `seconds` (a pop-in for medals and panels); the transition is optional polish.
    struct Transition {
        std::string parameter;
        bool when = true;
        Ref<GameObject> target;
        float from = 0, to = 1, seconds = 0.3f;
    };
    std::vector<Transition> transitions;

  protected:
    void Update() override;

  private:
    struct Playing {
        size_t index;
        float elapsed;
    };
    std::map<std::string, bool> params_;
    std::vector<Playing> playing_;
};

}  // namespace gr
