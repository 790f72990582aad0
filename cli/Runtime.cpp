/*
 * Finds the content folder by probing candidate places for an index.json, prints a loaded
 * content's issues one per line, and opens the progress store, in memory or in an SQLite file.
 */
#include "cli/Runtime.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <vector>

#include "platform/store/SqliteStore.h"

namespace hunt {

std::string defaultContentDir(const char* argv0) {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("HUNT_CONTENT"); env && *env) return env;
    std::error_code ec;
    // The link names the running binary however it was started; argv0 is used only when the link
    // cannot be read.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    // beside the program in the build folder, or above it; installed, where the data lies
    // relative to the program's folder (bin/ -> share/hunt/content)
    std::vector<fs::path> near = {exe.parent_path() / "content", exe.parent_path().parent_path() / "content"};
#ifdef HUNT_INSTALLED_CONTENT
    // Placed first, so installed data wins over a content folder beside the program. Normalizing
    // folds the "..": /usr/bin with ../share/hunt/content becomes /usr/share/hunt/content.
    near.insert(near.begin(), (exe.parent_path() / HUNT_INSTALLED_CONTENT).lexically_normal());
#endif
    for (const fs::path& p : near) {
        if (fs::exists(p / "index.json", ec)) return p.string();
    }
#ifdef HUNT_SOURCE_CONTENT
    return HUNT_SOURCE_CONTENT;
#else
    return "content";
#endif
}

void warnContentIssues(const platform::Content& content, std::ostream& err) {
    for (const platform::ContentIssue& i : content.issues()) err << "hunt: warning: " << i.text() << '\n';
}

std::unique_ptr<platform::Store> openStore(const std::string& path, std::string& message) {
    message.clear();
    if (path == ":memory:") return std::make_unique<platform::MemoryStore>();
    std::string file = path.empty() ? platform::SqliteStore::defaultPath() : path;
    return platform::SqliteStore::open(file, message);
}

}  // namespace hunt
