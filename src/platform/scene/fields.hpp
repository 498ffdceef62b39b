#pragma once
// Fields that a component exposes, by name, for inspection by tests and scripts and for the
// remapping of references when an object is copied. A component lists its fields once, in
// Component::Fields, and every visitor sees the same list.

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/math.hpp"
#include "platform/scene/ref.hpp"

namespace gr {

class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;
    virtual void OnInt(std::string_view, int&) {}
    virtual void OnFloat(std::string_view, float&) {}
    virtual void OnBool(std::string_view, bool&) {}
    virtual void OnString(std::string_view, std::string&) {}
    virtual void OnVec3(std::string_view, Vec3&) {}
    virtual void OnColor(std::string_view, Color&) {}
    virtual void OnRef(std::string_view, RefBase&) {}
    // Lists are visited as "Name.Length" followed by "Name[0]", "Name[1]", ...
    virtual bool WantsListElements() const { return true; }

    void operator()(std::string_view n, int& v) { OnInt(n, v); }
    void operator()(std::string_view n, float& v) { OnFloat(n, v); }
    void operator()(std::string_view n, bool& v) { OnBool(n, v); }
    void operator()(std::string_view n, std::string& v) { OnString(n, v); }
    void operator()(std::string_view n, Vec3& v) { OnVec3(n, v); }
    void operator()(std::string_view n, Color& v) { OnColor(n, v); }
    void operator()(std::string_view n, RefBase& v) { OnRef(n, v); }
    template <class T>
    void operator()(std::string_view n, std::vector<T>& list) {
        int length = static_cast<int>(list.size());
        int copy = length;
        OnInt(std::string(n) + ".Length", copy);  // read-only: writes are ignored
        if (!WantsListElements()) return;
        for (size_t i = 0; i < list.size(); ++i) {
            (*this)(std::string(n) + "[" + std::to_string(i) + "]", Element(list, i));
        }
    }

  private:
    template <class T>
    static auto& Element(std::vector<T>& list, size_t i) {
        if constexpr (std::is_base_of_v<RefBase, T>) {
            return static_cast<RefBase&>(list[i]);
        } else {
            return list[i];
        }
    }
};

}  // namespace gr
