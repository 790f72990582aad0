// The game's content: the index of scenes (in build order) and templates, the assets and the
// settings file, and the loader that turns scene and template files into objects.
//
// Only names listed in the index are ever loaded: a name never becomes a path unchecked.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Settings.h"

namespace platform {

class World;
class SceneObject;

/// A fault found while reading content: the file, the object path and the field it concerns.
struct ContentIssue {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Warning;
    std::string file;
    std::string objectPath;
    std::string field;
    std::string message;
    std::string text() const;
};

class Content : public std::enable_shared_from_this<Content> {
public:
    /// Read the index, assets and settings under `dir`. Null with `error` set when the folder
    /// holds no usable index; faults of single entries are kept as issues.
    static std::shared_ptr<Content> load(const std::string& dir, std::string& error);
    /// Content from files held in memory (tests): name ("index.json", "scenes/X.json", ...) to text.
    static std::shared_ptr<Content> fromMemory(std::map<std::string, std::string> files, std::string& error);
    ~Content();

    const std::string& dir() const { return dir_; }
    const std::vector<std::string>& scenes() const { return scenes_; }
    const std::vector<std::string>& templates() const { return templates_; }
    const Settings& settings() const { return settings_; }
    const Asset* asset(std::string_view kind, std::string_view name) const;
    const std::vector<const Asset*>& assets() const { return assetList_; }
    /// Faults found while reading the index, assets and settings.
    const std::vector<ContentIssue>& issues() const { return issues_; }

    /// Give a world the build list, the template loader and the settings.
    /// Give a world this content's scenes, templates and settings; the world keeps the content
    /// alive for as long as it may build from it.
    void install(World& world) const;

    /// Build a scene into `world` (detached, then placed). Faults go to `report` if given,
    /// else to the world's warning channel. False if the scene file could not be read at all.
    bool buildScene(World& world, std::string_view name,
                    const std::function<void(const ContentIssue&)>& report = {}) const;
    /// Build a template's object tree, detached. Null if unknown or unreadable.
    std::unique_ptr<SceneObject> buildTemplate(World& world, std::string_view name,
                                               const std::function<void(const ContentIssue&)>& report = {}) const;

private:
    Content() = default;
    bool init(std::string& error);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string dir_;
    std::vector<std::string> scenes_, templates_;
    Settings settings_;
    std::vector<std::unique_ptr<Asset>> ownedAssets_;
    std::vector<const Asset*> assetList_;
    std::vector<ContentIssue> issues_;
};

}  // namespace platform
