// The scripted driver of `hunt run`: plain-text scenario scripts that drive the real game
// headless and deterministically, one command a line, '#' starting a comment.
//
// Each script starts from a fresh world: an empty in-memory store (unless a store file is named),
// time scale 1, a device of 4096 MB, a fixed step of 1/60 s, and no scene until `start` or `load`.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/script/ScriptLexer.h"

namespace hunt {

/// A fault of the script itself (unknown command, selector, field or method; a bad value).
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// One token of a script line: a word, a quoted string, or a JSON array.
using Token = platform::ScriptToken;

std::vector<Token> tokenize(const std::string& line);

struct DriverOptions {
    std::shared_ptr<const platform::Content> content;
    std::shared_ptr<const platform::TypeRegistry> types;
    std::string storePath;  ///< empty: an in-memory store per script
    bool quiet = false;     ///< print failures and the closing line only
};

class Driver;

/// What a command sees: the world, the line's tokens, and helpers to resolve selectors.
class DriverContext {
public:
    DriverContext(Driver& d, platform::World& w) : driver(d), world(w) {}
    Driver& driver;
    platform::World& world;
    float step = 1.0f / 60.0f;

    /// Component of `Type` or `Type#k`.
    platform::Component& component(const std::string& selector);
    /// Object of `@Type.field[i]`, `obj:Type#k`, `name:NAME`, `tag:TAG#k` or `path:A/B/C`.
    platform::SceneObject& object(const std::string& selector);
    platform::SceneObject* tryObject(const std::string& selector);
    /// Value of `Type.field`, `Type.field[i]` or `Type.Method()`.
    platform::Value read(const std::string& selector);
    /// Value of a token for `set`, `call` and comparisons.
    platform::Value literal(const Token& t);
    void runFrames(int n);
    int framesFor(float seconds) const;
    /// `actual OP expected`: numbers within 1e-4, handles against null or an object.
    bool compare(const platform::Value& actual, const std::string& op, const platform::Value& expected) const;

private:
    bool quitNoted_ = false;
};

class Driver {
public:
    using Command = std::function<void(DriverContext&, const std::vector<Token>& args)>;
    /// A condition: given the tokens after its name, true when it holds; `actual` says what was
    /// found (printed on failure).
    using Condition = std::function<bool(DriverContext&, const std::vector<Token>& args, std::string& actual)>;

    explicit Driver(DriverOptions options, std::ostream& out);

    /// Commands and conditions by name; later subsystems add their own.
    void addCommand(const std::string& name, Command c) { commands_[name] = std::move(c); }
    void addCondition(const std::string& name, Condition c) { conditions_[name] = std::move(c); }
    /// Every command and every condition by name, in alphabetical order (what `hunt run --help`
    /// lists; each is written down in docs/driver.md).
    std::vector<std::string> commandNames() const;
    std::vector<std::string> conditionNames() const;

    struct Result {
        int passed = 0;
        int failed = 0;
    };
    /// Run one script; the trace goes to the output stream.
    Result runScript(const std::string& name, const std::string& text);
    Result runFile(const std::string& path);

    /// Evaluate a condition (with an optional leading `not`).
    bool evaluate(DriverContext& ctx, const std::vector<Token>& tokens, std::string& actual);
    /// Count a check of the current script.
    void check(bool ok, const std::string& what, const std::string& actual);
    void print(const std::string& line);

    const DriverOptions& options() const { return options_; }

private:
    void registerCore();
    std::unique_ptr<platform::World> freshWorld();

    DriverOptions options_;
    std::ostream& out_;
    std::map<std::string, Command> commands_;
    std::map<std::string, Condition> conditions_;
    std::string where_;  // "file:line" of the command being run
    Result current_;
};

/// What `hunt run --help` says after its options: the fresh world of every script, then the
/// driver's own commands and conditions, from its tables, wrapped to `width` columns.
std::string scriptLanguageHelp(size_t width = 88);

}  // namespace hunt
