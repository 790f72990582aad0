#include "cli/Validate.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <ostream>
#include <unordered_set>

#include "cli/Runtime.h"
#include "game/GameTypes.h"
#include "game/flow/SceneChecks.h"
#include "platform/nav/Navigation.h"

namespace hunt {

int validateContent(const std::shared_ptr<const platform::Content>& content, std::ostream& out) {
    // A fault is listed once, however many scenes and templates meet it.
    std::unordered_set<std::string> listed;
    auto report = [&](const platform::ContentIssue& i) {
        std::string line = i.text();
        if (listed.insert(line).second) out << line << '\n';
    };
    for (auto& i : content->issues()) report(i);
    auto freshWorld = [&] {
        RuntimeOptions ro;
        ro.content = content;
        auto world = makeWorld(std::move(ro));
        // the templates a file includes or refers to are built with it and report to the same
        // list: a fault that only shows through another file (a cycle among templates) is found
        world->setPrototypeLoader([content, &report](platform::World& w, std::string_view name) {
            return content->buildTemplate(w, name, report);
        });
        return world;
    };
    for (auto& name : content->templates()) {
        auto world = freshWorld();
        if (!content->buildTemplate(*world, name, report)) report({platform::ContentIssue::Severity::Error,
                                                                   "templates/" + name + ".json", "", "", "cannot be built"});
    }
    for (auto& name : content->scenes()) {
        auto world = freshWorld();
        content->buildScene(*world, name, report);
        if (name == "GamePlay")
            for (auto& f : game::checkGameplayScene(*world, game::levelNeeds()))
                report({platform::ContentIssue::Severity::Error, "scenes/GamePlay.json", f.objectPath, f.field, f.message});
        // the boot scene and the menu: what the game needs of them to get to a level at all
        const bool boot = name == content->scenes().front();
        for (auto& f : boot ? game::checkBootScene(*world) : name == "MainMenu" ? game::checkMenuScene(*world)
                                                                                : std::vector<game::SceneFault>{})
            report({platform::ContentIssue::Severity::Error, "scenes/" + name + ".json", f.objectPath, f.field, f.message});
    }
    for (auto& message : game::checkBuildOrder(content->scenes()))
        report({platform::ContentIssue::Severity::Error, "index.json", "", "scenes", message});
    // the baked navigation meshes: a file that cannot be used costs a build at every load
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string folder = content->dir() + "/navmesh";
    std::vector<fs::path> baked;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".navmesh") baked.push_back(e.path());
    std::sort(baked.begin(), baked.end());
    for (const fs::path& file : baked) {
        const std::string name = file.filename().string();
        uint64_t key = 0;
        const auto read = std::from_chars(name.data(), name.data() + name.size(), key, 16);
        if (read.ec != std::errc() || platform::bakedNavMeshFile(key) != name) continue;  // not one of ours
        std::string problem;
        platform::readBakedNavMesh(folder, key, problem);
        if (!problem.empty()) report({platform::ContentIssue::Severity::Error, "navmesh/" + name, "", "", problem});
    }
    return static_cast<int>(listed.size());
}

}  // namespace hunt
