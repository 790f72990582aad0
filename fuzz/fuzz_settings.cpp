// The settings file as it might arrive damaged: the input replaces settings.json of the shipped
// content; the boot scene takes its ad configuration from it and the menu's link buttons their
// addresses.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/Runtime.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/Mutators.h"
#include "game/flow/MainMenuManager.h"

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    return fuzzing::mutateJsonInput(data, size, maxSize, seed, 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto files = fuzzing::shippedFiles();
    files["settings.json"] = std::string(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto content = platform::Content::fromMemory(std::move(files), error);
    if (!content) fuzzing::fault("a damaged settings file made the whole content unusable");

    hunt::RuntimeOptions ro;
    ro.content = content;
    auto world = hunt::makeWorld(std::move(ro));
    world->loadSceneNow(0);
    for (int i = 0; i < 5; ++i) world->runFrame(1.0f / 60.0f);
    world->loadSceneNow(world->buildIndexOf("MainMenu"));
    world->runFrame(1.0f / 60.0f);
    if (auto* menu = world->findComponent<game::MainMenuManager>()) {
        for (auto [button, setting] : {std::pair{"Rate", "links.rate"}, std::pair{"PP", "links.privacy"}}) {
            // a press opens its page or says why it cannot
            const std::string url = world->settings().getString(setting);
            const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
            const size_t before = world->warnings().lines().size();
            menu->MainMenuFunc(button);
            if (!web && world->warnings().lines().size() == before)
                fuzzing::fault("a link button without an address said nothing");
        }
    }
    world->runFrame(1.0f / 60.0f);
    return 0;
}
