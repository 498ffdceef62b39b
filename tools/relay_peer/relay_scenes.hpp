#pragma once
// The scenes a relay match needs on a device of its own: a "MainMenu" with the object named
// "NetworkManager" and its match-maker, and the online scenes "Track1" to "Track4" (empty: the
// network manager brings the match-maker and the players into them). Shared by the
// two-process demonstration and the relay tests.

#include <string>

#include "online/match_maker.hpp"
#include "platform/device/device.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"

namespace gr::relay_demo {

inline void RegisterScenes(Device& device, int port, const std::string& address = "127.0.0.1") {
    device.RegisterScene("MainMenu", [port, address](Scene& s) {
        auto* mm = s.CreateObject("NetworkManager")->AddComponent<MatchMaker>();
        mm->NetworkPort = port;
        mm->NetworkAddress = address;
    });
    for (int g = 1; g <= 4; ++g) device.RegisterScene("Track" + std::to_string(g), [](Scene&) {});
}

inline MatchMaker* SceneMatchMaker(Device& device) {
    Scene* s = device.activeScene();
    GameObject* o = s ? s->Find("NetworkManager") : nullptr;
    return o ? o->GetComponent<MatchMaker>() : nullptr;
}

}  // namespace gr::relay_demo
