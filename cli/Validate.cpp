#include "cli/Validate.h"

#include <ostream>

#include "cli/Runtime.h"
#include "game/flow/SceneChecks.h"

namespace hunt {

int validateContent(const std::shared_ptr<const platform::Content>& content, std::ostream& out) {
    int faults = 0;
    auto report = [&](const platform::ContentIssue& i) {
        ++faults;
        out << i.text() << '\n';
    };
    for (auto& i : content->issues()) report(i);
    auto freshWorld = [&] {
        RuntimeOptions ro;
        ro.content = content;
        return makeWorld(std::move(ro));
    };
    for (auto& name : content->templates()) {
        auto world = freshWorld();
        if (!content->buildTemplate(*world, name, report)) report({platform::ContentIssue::Severity::Error,
                                                                   "templates/" + name + ".json", "", "", "cannot be built"});
    }
    for (auto& name : content->scenes()) {
        auto world = freshWorld();
        // templates used by the scene report their own faults above; here only the scene's
        content->buildScene(*world, name, report);
        if (name == "GamePlay")
            for (auto& f : game::checkGameplayScene(*world))
                report({platform::ContentIssue::Severity::Error, "scenes/GamePlay.json", f.objectPath, f.field, f.message});
    }
    for (auto& message : game::checkBuildOrder(content->scenes()))
        report({platform::ContentIssue::Severity::Error, "index.json", "", "scenes", message});
    return faults;
}

}  // namespace hunt
