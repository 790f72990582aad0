// hunt: the game and its tools. `hunt play` opens the window; `hunt run` drives scenario scripts
// headless; `hunt validate` checks the content.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "cli/Autoplay.h"
#include "cli/BuildInfo.h"
#include "cli/Driver.h"
#include "cli/Guard.h"
#ifdef HUNT_WITH_DESKTOP
#include "cli/Play.h"
#endif
#include "cli/Runtime.h"
#include "cli/Validate.h"
#include "game/GameTypes.h"

namespace {

/// The content, or null after saying why. `warn`: its faults of the index, assets and settings
/// are said once (validate lists them among the others).
std::shared_ptr<const platform::Content> loadContent(const std::string& dir, bool warn = true) {
    std::string error;
    auto content = platform::Content::load(dir, error);
    if (!content) std::cerr << "hunt: " << error << '\n';
    else if (warn) hunt::warnContentIssues(*content, std::cerr);
    return content;
}

// Declares every option, parses once, then runs the branch of the subcommand given. The branches
// here return 0 for success, 1 when the work ran but something failed, and 2 when it could not
// start: content that does not load, a bad level range, or a build with no window.
int runHunt(int argc, char** argv) {
    CLI::App app{
        "hunt: a first-person hunting game.\n"
        "Without a subcommand it opens the game window (hunt play)."};
    app.set_version_flag("--version",
                         std::string("hunt ") + hunt::buildVersion() + " (commit " + hunt::buildCommit() + ")");
    // Worked out before the parse, so that the help can show it as the default and --content
    // simply overwrites it.
    std::string contentDir = hunt::defaultContentDir(argc > 0 ? argv[0] : nullptr);
    // CLI11 holds references to this and the other option variables and fills them during the
    // parse, so each must be declared outside any inner block and live until the parse is done.
    std::string storePath;
    app.add_option("--content", contentDir, "Folder of the game's content (index.json, scenes, templates)")
        ->capture_default_str();
    app.add_option("--store", storePath,
                   "Progress store file (default: $XDG_DATA_HOME/hunt/progress.db); :memory: keeps nothing");

    auto* play = app.add_subcommand("play", "Open the game in a window (the default)");
    std::string inputScript, screenshotDir;
    // scripted input and its screenshots: for the window tests and measuring frames
    play->add_option("--input-script", inputScript)->group("")->check(CLI::ExistingFile);
    // An empty group name keeps an option out of the help text while it still parses.
    play->add_option("--screenshot-dir", screenshotDir)->group("");
    std::string quality, settingsPath;
    bool gles = false;
    play->add_option("--quality", quality,
                     "What the 3-D view draws for this run: low, medium or high (shadows, plants, resolution); "
                     "default: the settings' (at first by device: low on a software renderer, medium on a GPU)")
        ->check(CLI::IsMember({"low", "medium", "high"}));
    play->add_flag("--gles", gles, "Draw through an OpenGL ES 3.0 context, as a phone does");
    play->add_option("--settings", settingsPath,
                     "The player's settings file (default: $XDG_CONFIG_HOME/hunt/settings.json); :memory: keeps none");

    auto* run = app.add_subcommand("run", "Run scenario scripts headless and print a trace; exit 1 on any failure");
    std::vector<std::string> scripts;
    bool quiet = false;
    // ExistingFile is checked during the parse, so a mistyped script name ends the run before any
    // content is loaded.
    run->add_option("SCRIPT", scripts, "Scenario scripts (.scn)")->required()->check(CLI::ExistingFile);
    run->add_flag("-q,--quiet", quiet, "Print only failures and the closing line");
    run->footer(hunt::scriptLanguageHelp());

    auto* validate =
        app.add_subcommand("validate", "Check every scene and template of the content; exit 1 on any fault");

    auto* autoplayCmd = app.add_subcommand(
        "autoplay", "Let a bot play levels headless and print how each went; exit 1 if one is not completed");
    // The upper end matches the limit of 75 in the range check below; change the two together.
    std::string levelRange = "1-75";
    uint64_t seed = 1;
    autoplayCmd->add_option("--levels", levelRange, "Levels to play, as N or A-B (from 1)")->capture_default_str();
    autoplayCmd->add_option("--seed", seed, "Seed of the game's random numbers")->capture_default_str();
    bool bakeNavMeshes = false;
    autoplayCmd->add_flag(
        "--bake-navmesh", bakeNavMeshes,
        "Build the navigation mesh of every level played and write it into the content's navmesh/ folder");

    bool poseHash = false;
    autoplayCmd->add_flag(
        "--pose-hash", poseHash,
        "After each level, print the hash of every object's pose as it ends (the determinism test's golden values)");

    for (auto* sub : {play, run, validate, autoplayCmd})
        sub->fallthrough();  // --content and --store after the subcommand too
    // Zero is allowed so that a bare `hunt` falls through to the game window; at most one keeps
    // the branches below exclusive.
    app.require_subcommand(0, 1);
    // The macro returns from this function on --help, --version or a parse error, with CLI11's own
    // exit code, so the code below sees only options that parsed.
    CLI11_PARSE(app, argc, argv);

    if (*run) {
        auto content = loadContent(contentDir);
        if (!content) return 2;
        hunt::DriverOptions opts;
        opts.content = content;
        opts.types = game::makeTypeRegistry();
        opts.storePath = storePath;
        opts.quiet = quiet;
        // One driver runs all the scripts in the order given. A failed script does not stop the
        // ones after it; the counts are summed for the closing line.
        hunt::Driver driver(opts, std::cout);
        int passed = 0, failed = 0;
        for (auto& s : scripts) {
            auto r = driver.runFile(s);
            passed += r.passed;
            failed += r.failed;
        }
        std::cout << passed << " passed, " << failed << " failed\n";
        // The count itself is not returned: an exit status keeps only its low 8 bits, so 256
        // failures would read as success.
        return failed ? 1 : 0;
    }
    if (*autoplayCmd) {
        int first = 0, last = 0;
        char dash = 0;
        std::istringstream range(levelRange);
        // A first of 0 marks text that cannot be read and is refused by the check below. "3-10"
        // gives 3 and 10; "5" has no dash, so last becomes 5 too; "3-" finds no second number and
        // sets first back to 0.
        if (!(range >> first)) first = 0;
        if (range >> dash) {
            if (dash != '-' || !(range >> last)) first = 0;
        } else {
            last = first;
        }
        // Checked before the content is loaded, so a wrong range is answered at once. It also
        // refuses a reversed range: "10-3" fails on last < first.
        if (first < 1 || last < first || last > 75) {
            std::cerr << "hunt autoplay: --levels wants N or A-B within 1-75, not \"" << levelRange << "\"\n";
            return 2;
        }
        auto content = loadContent(contentDir);
        if (!content) return 2;
        hunt::AutoplayOptions ao;
        ao.content = content;
        ao.first = first;
        ao.last = last;
        ao.seed = seed;
        ao.bakeNavMeshes = bakeNavMeshes;
        ao.storePath = storePath;
        ao.printPoseHash = poseHash;
        ao.progress = ::isatty(STDERR_FILENO) != 0;  // a log or a pipe gets the rows alone
        auto report = hunt::autoplay(ao, std::cout, std::cerr);
        int completed = 0;
        for (auto& r : report.levels) completed += r.completed;
        std::cout << completed << " of " << report.levels.size() << " levels completed\n";
        // All three conditions are needed: a run can stop on a problem, and an empty report would
        // otherwise pass, as 0 completed equals 0 levels.
        return report.problem.empty() && completed == static_cast<int>(report.levels.size()) && !report.levels.empty()
                   ? 0
                   : 1;
    }
    if (*validate) {
        auto content = loadContent(contentDir, false);
        if (!content) return 2;
        // Faults are printed as they are found. The number returned counts distinct lines, so one
        // fault met through five scenes adds 1.
        int faults = hunt::validateContent(content, std::cout);
        std::cout << (faults ? std::to_string(faults) + " faults" : std::string("no faults")) << " in "
                  << content->scenes().size() << " scenes and " << content->templates().size() << " templates of "
                  << content->dir() << "\n";
        return faults ? 1 : 0;
    }
    (void)play;  // `hunt play`, or no subcommand at all
#ifdef HUNT_WITH_DESKTOP
    // Unlike the other branches, this one passes on the content folder's path and loads nothing
    // here; the exit status is whatever runPlay returns.
    hunt::PlayOptions po;
    po.contentDir = contentDir;
    po.storePath = storePath;
    po.inputScript = inputScript;
    po.screenshotDir = screenshotDir;
    po.quality = quality;
    po.gles = gles;
    po.settingsPath = settingsPath;
    return hunt::runPlay(po);
#else
    std::cerr << "hunt play: the game window is not part of a sanitized build; play a normal build, or drive the "
                 "game headless with `hunt run SCRIPT` or `hunt autoplay`\n";
    return 2;
#endif
}

}  // namespace

// Option set-up and parsing run inside guarded as well, and its result becomes the exit status of
// the process.
int main(int argc, char** argv) {
    return hunt::guarded("hunt", std::cerr, [&] { return runHunt(argc, argv); });
}
