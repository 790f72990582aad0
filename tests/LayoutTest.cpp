// The layers of the source tree, checked on every #include of platform/, game/ and cli/:
//  - a library's headers appear only in the engine folder that wraps it;
//  - game/ reaches nothing but the standard library, platform/ and game/ itself;
//  - platform/ never reaches game/ or cli/;
//  - no folder reaches, through others, back to itself: the folders form no cycle (the cycles
//    known today are listed below by name, each with what keeps it).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the source tree as text and turns each include line into a file and header pair, which
// three tests then judge by folder. The first test takes the bracketed headers and looks up who
// owns them; the other two take the quoted ones, first by top folder, then as edges of a graph of
// folders. The tables of headers, libraries and known cycles hold the rules, so a new dependency
// is allowed by an entry there. Each test gathers its findings before it fails, so one run shows
// them together.
struct Include {
    std::string file;    ///< e.g. "game/flow/GameManager.cpp"
    std::string header;  ///< as written between the quotes or brackets
    // True for <...>, false for "..."; the tests use this to tell outside headers from the tree's
    // own.
    bool angled = false;
};

// The parent of the test folder: "/src/tests" gives "/src". A trailing slash in the macro would
// leave "/src/tests" itself, since parent_path would strip just the empty last part.
const fs::path kRoot = fs::path(HUNT_TEST_DIR).parent_path();

std::vector<Include> allIncludes() {
    // Group 1 is the opening bracket or quote, group 2 the header. The anchor lets only blanks
    // stand before the #, so an include behind // is not counted. The pattern works on one line at
    // a time and knows nothing of block comments or #if.
    static const std::regex line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    // A missing top folder makes the iterator throw, so a renamed folder fails the tests instead
    // of passing with nothing read.
    for (const char* top : {"platform", "game", "cli"})
        for (const auto& e : fs::recursive_directory_iterator(kRoot / top)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            std::ifstream in(e.path());
            // Relative to the root and with forward slashes on every platform, because the folder
            // checks compare plain text such as "game/flow".
            std::string text, rel = fs::relative(e.path(), kRoot).generic_string();
            std::smatch m;
            while (std::getline(in, text))
                if (std::regex_search(text, m, line)) out.push_back({rel, m[2].str(), m[1].str() == "<"});
        }
    return out;
}

std::string folderOf(const std::string& path) { return fs::path(path).parent_path().generic_string(); }
// The added slash keeps whole folder names apart: "platform/nav/X.h" is under "platform",
// "platformer/X.h" is not. A position of 0 makes rfind test the start of the path alone.
bool under(const std::string& path, const std::string& folder) { return path.rfind(folder + "/", 0) == 0; }

const std::set<std::string>& standardHeaders() {
    // Matched by whole name, without a suffix. The C forms such as <math.h> are not in the list,
    // so they are reported as belonging to no known library; use <cmath>.
    static const std::set<std::string> s = {"algorithm",
                                            "any",
                                            "array",
                                            "atomic",
                                            "bit",
                                            "bitset",
                                            "cassert",
                                            "cctype",
                                            "cerrno",
                                            "cfloat",
                                            "charconv",
                                            "chrono",
                                            "cinttypes",
                                            "climits",
                                            "cmath",
                                            "compare",
                                            "concepts",
                                            "condition_variable",
                                            "coroutine",
                                            "csignal",
                                            "cstddef",
                                            "cstdint",
                                            "cstdio",
                                            "cstdlib",
                                            "cstring",
                                            "ctime",
                                            "deque",
                                            "exception",
                                            "execution",
                                            "filesystem",
                                            "format",
                                            "forward_list",
                                            "fstream",
                                            "functional",
                                            "future",
                                            "initializer_list",
                                            "iomanip",
                                            "ios",
                                            "iosfwd",
                                            "iostream",
                                            "istream",
                                            "iterator",
                                            "limits",
                                            "list",
                                            "locale",
                                            "map",
                                            "memory",
                                            "mutex",
                                            "new",
                                            "numbers",
                                            "numeric",
                                            "optional",
                                            "ostream",
                                            "queue",
                                            "random",
                                            "ranges",
                                            "ratio",
                                            "regex",
                                            "set",
                                            "shared_mutex",
                                            "source_location",
                                            "span",
                                            "sstream",
                                            "stack",
                                            "stdexcept",
                                            "stop_token",
                                            "streambuf",
                                            "string",
                                            "string_view",
                                            "system_error",
                                            "thread",
                                            "tuple",
                                            "type_traits",
                                            "typeindex",
                                            "typeinfo",
                                            "unordered_map",
                                            "unordered_set",
                                            "utility",
                                            "valarray",
                                            "variant",
                                            "vector",
                                            "version"};
    return s;
}

/// The operating system's own headers: the engine's store, settings file and process spawning
/// use them, and the command line asks it about its terminal.
bool systemHeader(const std::string& h) {
    static const std::set<std::string> s = {"unistd.h", "fcntl.h", "pwd.h", "spawn.h"};
    // Listed headers must match exactly, while everything below sys/ is accepted by its prefix, so
    // <sys/wait.h> needs no entry.
    return s.count(h) || h.rfind("sys/", 0) == 0;
}

/// Each library and the folders its headers may appear in.
struct Library {
    const char* name;
    std::function<bool(const std::string&)> owns;
    // Compared as exact folders, so a subfolder needs its own entry. It must not be empty: the
    // failure message quotes the first one.
    std::vector<std::string> folders;
};

const std::vector<Library>& libraries() {
    auto prefix = [](const std::vector<std::string>& ps) {
        // The list is captured by copy, since the predicate outlives the temporary vector that it
        // was built from. "btBulletDynamicsCommon.h" starts with the first Bullet prefix, so
        // Bullet owns it.
        return [ps](const std::string& h) {
            return std::any_of(ps.begin(), ps.end(), [&](const std::string& p) { return h.rfind(p, 0) == 0; });
        };
    };
    static const std::vector<Library> libs = {
        {"Bullet",
         prefix({"btBulletDynamicsCommon", "BulletCollision/", "BulletDynamics/", "LinearMath/"}),
         {"platform/physics"}},
        {"Recast/Detour", prefix({"Recast", "Detour"}), {"platform/nav"}},
        {"SQLite", prefix({"sqlite3"}), {"platform/store"}},
        {"tinygltf", prefix({"tiny_gltf"}), {"platform/model"}},
        {"SDL2", prefix({"SDL"}), {"platform/desktop"}},
        {"OpenGL", prefix({"GL/"}), {"platform/desktop"}},
        {"Dear ImGui", prefix({"imgui"}), {"platform/desktop"}},
        {"stb", prefix({"stb_"}), {"platform/desktop"}},
        // the content's files, and the JSON values the driver's scripts carry
        {"nlohmann-json", prefix({"nlohmann/"}), {"platform/scene", "cli"}},
        {"CLI11", prefix({"CLI/"}), {"cli"}},
    };
    return libs;
}

TEST(Layout, LibraryHeadersOnlyInTheFolderThatWrapsThem) {
    std::vector<std::string> wrong;
    for (const Include& inc : allIncludes()) {
        // Standard headers are allowed everywhere, and quoted ones are the matter of the next two
        // tests.
        if (!inc.angled || standardHeaders().count(inc.header)) continue;
        const std::string folder = folderOf(inc.file);
        if (systemHeader(inc.header)) {
            if (under(inc.file, "game"))
                wrong.push_back(inc.file + ": <" + inc.header + "> (game/ asks the engine, not the system)");
            // Without this, a system header would go on to the library lookup and be reported
            // there as unknown.
            continue;
        }
        const Library* lib = nullptr;
        // There is no break, so if two prefixes both fit, the later library in the table wins.
        for (const Library& l : libraries())
            if (l.owns(inc.header)) lib = &l;
        if (!lib) {
            // An unknown header is a failure too, so a new library cannot come in before it is
            // given its folders.
            wrong.push_back(inc.file + ": <" + inc.header + "> belongs to no known library; name it in this test");
        } else if (std::find(lib->folders.begin(), lib->folders.end(), folder) == lib->folders.end()) {
            wrong.push_back(inc.file + ": <" + inc.header + "> of " + lib->name + " outside " + lib->folders.front());
        }
    }
    std::ostringstream s;
    for (auto& w : wrong) s << "  " << w << "\n";
    EXPECT_TRUE(wrong.empty()) << s.str();
}

TEST(Layout, GameReachesOnlyThePlatformAndPlatformNeverTheGame) {
    std::vector<std::string> wrong;
    for (const Include& inc : allIncludes()) {
        if (inc.angled) continue;
        // Quoted headers must be written from the root: "GameManager.h" from a file beside it has
        // neither prefix and is reported.
        if (under(inc.file, "game") && !under(inc.header, "platform") && !under(inc.header, "game"))
            wrong.push_back(inc.file + " includes \"" + inc.header + "\"");
        if (under(inc.file, "platform") && (under(inc.header, "game") || under(inc.header, "cli")))
            wrong.push_back(inc.file + " includes \"" + inc.header + "\"");
    }
    std::ostringstream s;
    for (auto& w : wrong) s << "  " << w << "\n";
    EXPECT_TRUE(wrong.empty()) << s.str();
}

/// Cycles between folders that stand today, each by the folders it joins. A cycle that grows, a new
/// one, or one of these broken (then delete it here) fails the test.
struct KnownCycle {
    const char* name;
    // Must equal a found cycle exactly; one folder more or less and the entry no longer covers it.
    std::set<std::string> folders;
};
const std::vector<KnownCycle> kKnownCycles = {};  // none today

TEST(Layout, FoldersFormNoCycle) {
    std::map<std::string, std::map<std::string, std::string>> edges;  // folder -> folder -> a file that makes it
    for (const Include& inc : allIncludes()) {
        // Only headers found from the root become edges, so each edge joins two folders of this
        // tree.
        if (inc.angled || !fs::exists(kRoot / inc.header)) continue;
        const std::string from = folderOf(inc.file), to = folderOf(inc.header);
        // Includes within one folder make no edge. emplace keeps the first file seen for a pair,
        // enough to point at one culprit.
        if (from != to) edges[from].emplace(to, inc.file);
    }
    // strongly connected parts (Tarjan)
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::set<std::string>> parts;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        // For a folder without includes, edges[v] adds an empty entry. That does not disturb the
        // callers' loops over the same map, because inserting into a std::map leaves its
        // references and iterators valid.
        for (auto& [w, file] : edges[v]) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                // A folder already off the stack belongs to a finished part and must not lower
                // this one, or separate parts would run together.
                low[v] = std::min(low[v], index[w]);
            }
        }
        // v reaches an earlier folder, so it stays on the stack until that one closes the part.
        if (low[v] != index[v]) return;
        std::set<std::string> part;
        std::string w;
        // What lies above v on the stack, with v itself, is the part. v must not refer into the
        // stack, which shrinks here.
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            part.insert(w);
        } while (w != v);
        // Every folder ends up in some part; a part of one is no cycle.
        if (part.size() > 1) parts.push_back(part);
    };
    // The names are copied first, because visit may add entries to edges.
    std::vector<std::string> folders;
    folders.reserve(edges.size());
    for (auto& [f, out] : edges) folders.push_back(f);
    for (auto& f : folders)
        if (!index.count(f)) visit(f);

    for (const auto& part : parts) {
        const bool known = std::any_of(kKnownCycles.begin(), kKnownCycles.end(),
                                       [&](const KnownCycle& k) { return k.folders == part; });
        if (known) continue;
        std::ostringstream s;
        // Lists just the edges inside the part, each with a file to start from.
        for (const auto& a : part)
            for (const auto& [b, file] : edges[a])
                if (part.count(b)) s << "  " << a << " -> " << b << " (" << file << ")\n";
        ADD_FAILURE() << "the folders include each other in a cycle:\n" << s.str();
    }
    // The reverse check: an entry whose cycle is gone must not linger and excuse it later.
    for (const KnownCycle& k : kKnownCycles)
        EXPECT_TRUE(std::find(parts.begin(), parts.end(), k.folders) != parts.end())
            << "the known cycle \"" << k.name << "\" is gone or changed: update its entry in this test";
}

}  // namespace
