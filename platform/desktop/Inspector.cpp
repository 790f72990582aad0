/*
 * Draws the object tree and the selected object's fields with Dear ImGui and writes edits back
 * through reflection. paint runs tree over the persistent roots and then the scene's; a click
 * there sets selected_, which fields shows later in the same paint. Field edits are written as
 * their widget reports them, but ticks of the active and enabled boxes are only noted in the
 * toggle members and carried out once all drawing is done.
 */
#include "platform/desktop/Inspector.h"

#include <imgui.h>

#include <cstring>
#include <string>

#include "platform/core/World.h"

namespace platform::desktop {

void Inspector::tree(SceneObject& o) {
    // The object's address goes into the ID because siblings may share a name and every row has
    // the same "##active" box; without it ImGui would mix up their clicks and open states.
    ImGui::PushID(&o);
    bool active = o.activeSelf();
    if (ImGui::Checkbox("##active", &active)) {
        toggleObject_ = Ref<SceneObject>(&o);
        toggleTo_ = active;
    }
    ImGui::SameLine();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (o.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
    // The push here and the pop below test the same condition, so the active state must not change
    // between them or ImGui's style stack goes out of balance.
    if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    bool open = ImGui::TreeNodeEx(o.name().c_str(), flags);
    if (!o.activeInHierarchy()) ImGui::PopStyleColor();
    // Asks about the last item drawn, so it has to stay ahead of the children. A click on the
    // arrow only opens or closes the node and does not select it.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = Ref<SceneObject>(&o);
    if (open) {
        for (auto& ch : o.children()) tree(*ch);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void Inspector::fields(World& world, SceneObject& o) {
    ImGui::TextUnformatted(o.path().c_str());
    ImGui::TextDisabled("tag %s  %s", o.tag().c_str(), o.activeInHierarchy() ? "active" : "inactive");
    const Vec3 p = o.transform().localPosition(), e = o.transform().localEulerAngles();
    ImGui::TextDisabled("position %.2f %.2f %.2f  rotation %.1f %.1f %.1f", p.x, p.y, p.z, e.x, e.y, e.z);
    for (auto& cptr : o.components()) {
        Component& c = *cptr;
        // Two components of one type have the same header and field names; the address keeps their
        // widgets apart.
        ImGui::PushID(&c);
        bool enabled = c.enabled();
        if (ImGui::Checkbox("##enabled", &enabled)) {
            toggleComponent_ = Ref<Component>(&c);
            toggleTo_ = enabled;
        }
        ImGui::SameLine();
        if (ImGui::CollapsingHeader(c.typeName().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            c.typeInfo().forEachField([&](const FieldInfo& f) {
                ImGui::PushID(f.name.c_str());
                std::string label = f.name + (f.internal ? " *" : "");
                Value v = f.get(&c);
                std::string err;
                // An editor is offered only when the declared kind and the value actually read
                // agree; arrays and everything else fall to the printed text at the end.
                if (!f.isArray && f.kind == FieldKind::Bool && v.kind() == Value::Kind::Bool) {
                    bool b = v.asBool();
                    if (ImGui::Checkbox(label.c_str(), &b)) f.set(&c, Value(b), err);
                } else if (!f.isArray && f.kind == FieldKind::Int && v.kind() == Value::Kind::Int) {
                    int i = v.asInt();
                    if (ImGui::InputInt(label.c_str(), &i)) f.set(&c, Value(static_cast<int32_t>(i)), err);
                } else if (!f.isArray && f.kind == FieldKind::Float && v.isNumber()) {
                    float x = v.asFloat();
                    if (ImGui::DragFloat(label.c_str(), &x, 0.05f)) f.set(&c, Value(x), err);
                } else if (!f.isArray && f.kind == FieldKind::String && v.kind() == Value::Kind::String) {
                    char buf[512];
                    std::strncpy(buf, v.asString().c_str(), sizeof buf - 1);
                    // strncpy writes no terminator when the text fills all 511 bytes it may copy.
                    buf[sizeof buf - 1] = 0;
                    if (ImGui::InputText(label.c_str(), buf, sizeof buf)) f.set(&c, Value(std::string(buf)), err);
                } else {
                    std::string text = v.toString();
                    // 157 characters and three dots make 160, so a 500-character value is shown at
                    // exactly the limit.
                    if (text.size() > 160) text = text.substr(0, 157) + "...";
                    ImGui::TextWrapped("%s: %s", label.c_str(), text.c_str());
                }
                // `err` can be filled only by one of the set calls above, so one test serves all
                // four editors.
                if (!err.empty()) world.warnings().warn("inspector", "inspector: " + f.name + ": " + err);
                ImGui::PopID();
            });
        }
        ImGui::PopID();
    }
}

void Inspector::paint(World& world) {
    if (!visible) return;
    ImGui::SetNextWindowSize(ImVec2(460, 620), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(20, 60), ImGuiCond_FirstUseEver);
    // Begin returns false while the window is collapsed, yet ImGui wants its End all the same.
    // Passing &visible gives the window a close button that clears the flag.
    if (!ImGui::Begin("Inspector (F1)", &visible)) {
        ImGui::End();
        return;
    }
    ImGui::Text("scene %s  frame %llu  time scale %.3f", world.activeSceneName().c_str(),
                static_cast<unsigned long long>(world.frameCount()), world.timeScale());
    // The tree takes 45% of the height left, 270 of 600 pixels, and the fields below get the
    // remainder.
    ImGui::BeginChild("tree", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.45f), true);
    if (!world.persistentRoots().empty()) {
        ImGui::TextDisabled("kept across scene loads");
        for (auto& r : world.persistentRoots()) tree(*r);
        ImGui::Separator();
    }
    ImGui::TextDisabled("scene %s", world.activeSceneName().c_str());
    for (auto& r : world.sceneRoots()) tree(*r);
    ImGui::EndChild();
    ImGui::BeginChild("fields", ImVec2(0, 0), true);
    if (SceneObject* o = selected_.get()) fields(world, *o);
    else ImGui::TextDisabled("select an object in the tree");
    ImGui::EndChild();
    ImGui::End();
    // By now the loops over roots, children and components have ended, so hooks may change those
    // lists. The references are then cleared, or the same switch would be made again at the next
    // paint.
    if (SceneObject* o = toggleObject_.get()) o->setActive(toggleTo_);
    if (Component* c = toggleComponent_.get()) c->setEnabled(toggleTo_);
    toggleObject_ = nullptr;
    toggleComponent_ = nullptr;
}

}  // namespace platform::desktop
