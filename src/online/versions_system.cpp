/*
 * Compares this build's version with the one the remote settings require, and stores whether
 * online play is allowed. Awake prepares the stored keys, Start subscribes to the settings and
 * evaluates once, and each later update evaluates again until OnDestroy unsubscribes. The result
 * reaches other code through the value store.
 */
#include "online/versions_system.hpp"

#include <array>
#include <charconv>

#include "keys/key_table.hpp"
#include "online/online_services.hpp"
#include "platform/device/device.hpp"

namespace gr {

namespace {

constexpr const char* kUnavailable = "Unavailable";
// The remote settings' keys (the latest version has the stored key's name).
const std::string kRemoteLastVersion{keys::kLastVersion};
const std::string kRemoteRequired = "VersionRequiredForMultiplayer";

std::array<std::string, 3> SplitVersion(std::string_view v) {
    std::array<std::string, 3> parts;
    size_t part = 0;
    for (char c : v) {
        if (c == '.') {
            ++part;
        } else if (part < parts.size()) {
            parts[part] += c;
        }
    }
    return parts;
}

std::optional<int32_t> ReadPart(const std::string& part) {
    if (part.empty()) return std::nullopt;
    int32_t value = 0;
    auto r = std::from_chars(part.data(), part.data() + part.size(), value);
    // The whole part has to be digits: from_chars stops quietly at the "b" of "3b", and it accepts
    // a minus sign.
    if (r.ec != std::errc() || r.ptr != part.data() + part.size() || part[0] == '-')
        return std::nullopt;
    return value;
}

}  // namespace

// Numbers and not text are compared, so 1.10.0 is above 1.9.0. "2.0" against "1.9.9" is settled by
// the major part, but "1.2" against "1.2.0" needs the missing patch and gives nothing.
std::optional<int> CompareVersions(std::string_view application, std::string_view required) {
    const auto app = SplitVersion(application), req = SplitVersion(required);
    for (size_t i = 0; i < 3; ++i) {
        const auto r = ReadPart(req[i]);
        const auto a = ReadPart(app[i]);
        if (!r || !a) return std::nullopt;
        if (*r > *a) return -1;
        // A difference here means the application is ahead. Equal parts go on to the next, and
        // full equality also gives 1: the required version itself is enough.
        if (*r != *a || i == 2) return 1;
    }
    return 1;
}

void VersionsSystem::Fields(FieldVisitor& v) {
    v("LastVersion", LastVersion);
    v("VersionRequiredForMultiplayer", VersionRequiredForMultiplayer);
    v("ApplicationVersion", ApplicationVersion);
}

void VersionsSystem::Awake() {
    if (!store().HasKey(keys::kLastVersion))
        store().SetString(keys::kLastVersion, ApplicationVersion);
    store().DeleteKey(keys::kIsMultiplayerAvailable);
}

void VersionsSystem::Start() {
    Ref<VersionsSystem> self(this);
    // The handler holds a Ref and tests it, so that an update arriving after the component is gone
    // does nothing.
    subscription_ = RemoteSettingsOf(device()).Subscribe([self] {
        if (self) self->HandleRemoteValuesUpdate();
    });
    HandleRemoteValuesUpdate();
    store().SetString(keys::kPreviousVersion, ApplicationVersion);
}

void VersionsSystem::OnDestroy() {
    // 0 means no subscription, as when the component is destroyed before its Start.
    if (subscription_) RemoteSettingsOf(device()).Unsubscribe(subscription_);
    subscription_ = 0;
}

void VersionsSystem::HandleRemoteValuesUpdate() {
    RemoteSettings& remote = RemoteSettingsOf(device());
    ValueStore& s = store();
    // The stored value is the fallback, so settings without this key leave the last known version
    // in place.
    LastVersion = remote.GetString(kRemoteLastVersion, s.GetString(keys::kLastVersion));
    s.SetString(keys::kLastVersion, LastVersion);
    VersionRequiredForMultiplayer = remote.GetString(kRemoteRequired, kUnavailable);
    if (VersionRequiredForMultiplayer == kUnavailable) {
        s.SetInt(keys::kIsMultiplayerAvailable, 0);
        log().Write("Impossible de charger les mises à jour disponibles");
        return;
    }
    const auto result = CompareVersions(ApplicationVersion, VersionRequiredForMultiplayer);
    // With a version that cannot be compared, the stored answer stays as it was.
    if (!result) return;
    log().Write(*result < 0 ? "Le jeu doit être mis à jour pour jouer en ligne"
                            : "Le jeu est compatible avec le mode multijoueur");
    s.SetInt(keys::kIsMultiplayerAvailable, *result);
}

}  // namespace gr
