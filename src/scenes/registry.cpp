#include "scenes/registry.hpp"

#include <string>

#include "keys/key_ranges.hpp"
#include "platform/device/device.hpp"
#include "scenes/demo_scene.hpp"
#include "scenes/garage_test_scene.hpp"
#include "scenes/main_menu_scene.hpp"
#include "scenes/race_scene.hpp"

namespace gr {

void RegisterGameScenes(Device& device) { RegisterGameScenes(device, GR_ASSETS_DIR); }

void RegisterGameScenes(Device& device, const std::string& assets_dir) {
    // Stored ints are read within their key's range (a damaged save is clamped, not trusted).
    InstallKeyRanges(device.store());
    device.RegisterScene("Demo", BuildDemoScene);
    // The garage panel on its own, for its tests and screenshots.
    device.RegisterScene("GarageTest", BuildGarageTestScene);
    device.RegisterScene("MainMenu", BuildMainMenuScene);
    // "Track1" ... "Track24", each read from its track file when it is first loaded, so that the
    // start does not wait for all of them.
    RegisterRaceScenesOnDemand(device, assets_dir + "/tracks", DefaultRaceSceneContent());
}

}  // namespace gr
