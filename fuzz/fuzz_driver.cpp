// Scenario scripts as they might be written wrong: the input is a script run by the driver on a
// fresh world with the shipped content, as `hunt run` does.
//
// Only the time a script asks for is bounded here (a script may rightly ask for an hour of
// play): the script is cut before the line that would take it past a few hundred frames.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "cli/Driver.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/Mutators.h"
#include "game/GameTypes.h"
#include "tests/support/ScriptBudget.h"

namespace {

constexpr double kFrameBudget = 600;

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

// Lines the structured mutations insert: setting any described field, or calling any described
// method, with a value picked from the edges of its kind.
const std::vector<std::string>& fieldsAndMethods() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        auto types = game::makeTypeRegistry();
        for (const auto& t : types->all()) {
            t->forEachField([&](const platform::FieldInfo& f) { out.push_back("set " + t->name + "." + f.name); });
            for (const auto& m : t->methods) out.push_back("call " + t->name + "." + m->name);
        }
        return out;
    }();
    return names;
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Half of the time a line is inserted, doubled or dropped, so that scripts keep reaching the
// game instead of stopping at their first unknown word.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    fuzzing::Dice dice(seed);
    if (dice.below(2) == 0) return LLVMFuzzerMutate(data, size, maxSize);
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') starts.push_back(i + 1);
    const size_t at = starts[dice.below(starts.size())];
    static const char* kValues[] = {"0",      "-1",       "1",   "2147483647", "-2147483648", "1e30",
                                    "-1e30",  "0.0001",   "3.5", "true",       "null",        "\"\"",
                                    "\"OK\"", "\"Menu\"", "[]",  "[1, 2, 3]",  "name:Canvas"};
    static const char* kLines[] = {
        "start",     "load GamePlay",          "load MainMenu",     "frames 30",
        "advance 1", "store set Levels_no 14", "store set Env_s 2", "click path:Canvas/InstructionPanel/OK"};
    switch (dice.below(4)) {
        case 0: {
            const auto& names = fieldsAndMethods();
            text.insert(at, names[dice.below(names.size())] + " " +
                                kValues[dice.below(sizeof kValues / sizeof *kValues)] + "\n");
            break;
        }
        case 1: text.insert(at, std::string(kLines[dice.below(sizeof kLines / sizeof *kLines)]) + "\n"); break;
        case 2: {
            const size_t end = text.find('\n', at);
            text.insert(at, text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1));
            break;
        }
        default: {
            const size_t end = text.find('\n', at);
            text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
            break;
        }
    }
    if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NullBuffer sink;
    static std::ostream out(&sink);
    static hunt::Driver driver = [] {
        std::string error;
        hunt::DriverOptions o;
        o.content = platform::Content::fromMemory(fuzzing::shippedFiles(), error);
        if (!o.content) fuzzing::fault("the shipped content does not load");
        o.types = game::makeTypeRegistry();
        return hunt::Driver(o, out);
    }();
    driver.runScript("fuzz.scn", testing_support::withinFrames(std::string(reinterpret_cast<const char*>(data), size),
                                                               kFrameBudget));
    return 0;
}
