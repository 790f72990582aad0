// Scene and template files as they might arrive damaged: the input replaces one file of the
// shipped content, which is then loaded and played for a few frames.
//
// Input: a first line "FILE LEVEL" (a file of the content, "scenes/GamePlay.json", and the level
// the store says was chosen last), then the text that replaces that file. An unknown file name
// picks a file by its bytes, so mutated names still land somewhere.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/Runtime.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/Mutators.h"
#include "game/flow/Progress.h"
#include "platform/core/SceneObject.h"

namespace {

std::string pickFile(std::string_view name, const std::map<std::string, std::string>& files) {
    if (auto it = files.find(std::string(name)); it != files.end()) return it->first;
    size_t h = 0;
    for (unsigned char c : name) h = h * 31 + c;
    auto it = files.begin();
    std::advance(it, static_cast<long>(h % files.size()));
    return it->first;
}

}  // namespace

// The first line (file and level) stays; the file's text gets the structured mutations.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    const void* eol = std::memchr(data, '\n', size);
    const size_t prefix = eol ? static_cast<size_t>(static_cast<const uint8_t*>(eol) - data) + 1 : size + 1;
    return fuzzing::mutateJsonInput(data, size, maxSize, seed, prefix);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t eol = input.find('\n');
    if (eol == std::string_view::npos) return 0;
    std::string_view head = input.substr(0, eol);
    const size_t blank = head.find(' ');
    int level = 0;
    if (blank != std::string_view::npos)
        for (char c : head.substr(blank + 1))
            if (c >= '0' && c <= '9' && level < 1000) level = level * 10 + (c - '0');

    auto files = fuzzing::shippedFiles();
    const std::string file = pickFile(head.substr(0, blank), files);
    files[file] = std::string(input.substr(eol + 1));

    std::string error;
    auto content = platform::Content::fromMemory(std::move(files), error);
    if (!content) {
        if (error.empty()) fuzzing::fault("the content was refused without a message");
        if (file != "index.json") fuzzing::fault("a file other than the index made the whole content unusable");
        return 0;
    }

    hunt::RuntimeOptions ro;
    ro.content = content;
    auto world = hunt::makeWorld(std::move(ro));
    world->store().writeInt(game::progress::kLevelsNo, level);

    std::vector<std::string> scenes;
    if (file.rfind("scenes/", 0) == 0) {
        scenes.push_back(file.substr(7, file.size() - 7 - 5));
    } else if (file.rfind("templates/", 0) == 0) {
        // a template is built on first use and placed like a spawned animal
        if (platform::SceneObject* proto = world->prototype(file.substr(10, file.size() - 10 - 5)))
            world->instantiate(*proto, {0, 0, 0}, {});
        for (int i = 0; i < 3; ++i) world->runFrame(1.0f / 60.0f);
        return 0;
    } else {
        scenes = content->scenes();  // the index, the assets or the settings: every scene
    }
    for (const std::string& name : scenes) {
        const int index = world->buildIndexOf(name);
        if (index < 0) continue;
        world->loadSceneNow(index);
        for (int i = 0; i < 3; ++i) world->runFrame(1.0f / 60.0f);
    }
    return 0;
}
