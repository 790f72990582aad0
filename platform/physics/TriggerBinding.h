// A trigger volume's binding: when an object of a tag enters it, described methods are called, the
// way trigger scripts do in a level.
#pragma once

#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/ui/Bindings.h"

namespace platform {

/// On a trigger volume: when an object with `tag` (or its body) enters, the bindings run; with
/// `once`, only the first time.
class TriggerBinding : public Component {
public:
    std::string tag = "Player";
    bool once = true;
    std::vector<ButtonBinding> onEnter;

    void onTriggerEnter(const TriggerEvent& e) override;
    static void describe(TypeBuilder<TriggerBinding>& d);

private:
    bool fired_ = false;
};

}  // namespace platform
