#pragma once
// `VersionsSystem`: decides whether this build may play online. It compares the application's
// version with the lowest version that the remote settings require and stores the answer in
// "IsMultiplayerAvailable": 1 allowed, -1 too old, 0 no required version given; absent from the
// menu's load until the first evaluation. It evaluates when the menu scene starts and again at
// every update of the remote settings while the menu is loaded.

#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/component.hpp"

namespace gr {

// This build's version, "major.minor.patch".
inline constexpr std::string_view kApplicationVersion = GR_APP_VERSION;

// Compares versions by their numbers, major, minor, then patch, each part read only when the
// comparison reaches it: -1 when `required` is above `application`, 1 otherwise; empty when a
// part that is needed is missing, not a plain decimal number or outside 32 bits. Parts are
// split at '.', and anything after a third '.' is ignored.
std::optional<int> CompareVersions(std::string_view application, std::string_view required);

class VersionsSystem : public Component {
  public:
    std::string_view TypeName() const override { return "VersionsSystem"; }
    void Fields(FieldVisitor& v) override;

    std::string LastVersion;                    // the stored "LastVersion" after an evaluation
    std::string VersionRequiredForMultiplayer;  // the remote value, or "Unavailable"
    std::string ApplicationVersion{kApplicationVersion};

    // One evaluation; also the handler of the remote settings' update event.
    void HandleRemoteValuesUpdate();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    int subscription_ = 0;
};

}  // namespace gr
