// The device's services: which web addresses may be opened, device memory, quit and the pointer.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/system/System.h"

namespace {

TEST(LinkOpener, OnlyPlainHttpAndHttpsAddressesAreOpened) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"https://example.org/a?b=c&d=e", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://-x", false},
        {"https://example.org/ spaced", false},
        {"https://example.org/\n", false},
        {"https://example.org/`id`", false},
        {"ftp://example.org", false},
        {"", false},
    };
    for (auto& c : cases) EXPECT_EQ(platform::isOpenableUrl(c.url), c.ok) << c.url;
}

TEST(SystemServices, RecordsEveryRequestAndRefusesUnsafeOnes) {
    platform::SystemServices s;
    std::string err;
    EXPECT_TRUE(s.openUrl("https://example.org", err));  // headless: recorded only
    EXPECT_FALSE(s.openUrl("file:///x", err));
    EXPECT_NE(err.find("only http and https"), std::string::npos);
    EXPECT_EQ(s.openedUrls().size(), 2u);
    EXPECT_GT(platform::readSystemMemoryMB(), 0);
    s.setDeviceMemoryMB(2047);
    EXPECT_EQ(s.deviceMemoryMB(), 2047);
    EXPECT_FALSE(s.quitRequested());
    s.quit();
    EXPECT_TRUE(s.quitRequested());
}

// Runs `s.update()` between (pretend) frames until a notice comes, for up to five seconds.
void awaitNotice(platform::SystemServices& s) {
    for (int i = 0; i < 500 && s.notices().empty(); ++i) {
        s.update();
        if (s.notices().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The desktop's opener where no browser answers: the player is told (a notice) and so is the log,
// at once when there is no opener to start, else once the opener has ended.
TEST(SystemServices, ALinkTheDesktopCannotOpenIsSaidWithItsAddress) {
    namespace fs = std::filesystem;
    const fs::path bin = fs::temp_directory_path() / ("hunt-opener-" + std::to_string(::getpid()));
    fs::create_directories(bin);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    struct Case {
        const char* what;
        const char* script;  // the xdg-open put on the PATH, or none
        const char* said;
    } cases[] = {
        {"no opener installed", nullptr, "could not open https://example.org/rate: no browser found"},
        {"an opener with no browser to hand to", "exit 3", "could not open https://example.org/rate: no browser found"},
        {"a browser that fails", "exit 4", "could not open https://example.org/rate: the browser failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(bin / "xdg-open");
        if (c.script) {
            std::ofstream(bin / "xdg-open") << "#!/bin/sh\n" << c.script << "\n";
            fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        }
        ::setenv("PATH", bin.c_str(), 1);
        platform::SystemServices s;
        s.setLinkOpener(platform::makeDesktopLinkOpener());
        std::vector<std::string> logged;
        s.onNotice = [&](const std::string& t) { logged.push_back(t); };
        std::string err;
        const bool started = s.openUrl("https://example.org/rate", err);
        ::setenv("PATH", oldPath.c_str(), 1);
        EXPECT_EQ(started, c.script != nullptr);
        if (!started) {
            EXPECT_EQ(err.rfind(c.said, 0), 0u) << err;
        }
        awaitNotice(s);
        ASSERT_EQ(s.notices().size(), 1u);
        EXPECT_EQ(s.notices()[0].rfind(c.said, 0), 0u) << s.notices()[0];
        EXPECT_EQ(logged, s.notices());
    }
    // one that opens it says nothing
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 0\n";
    ::setenv("PATH", bin.c_str(), 1);
    platform::SystemServices s;
    s.setLinkOpener(platform::makeDesktopLinkOpener());
    std::string err;
    EXPECT_TRUE(s.openUrl("https://example.org/rate", err));
    ::setenv("PATH", oldPath.c_str(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    s.update();
    EXPECT_TRUE(s.notices().empty());
    fs::remove_all(bin);
}

// The desktop's opener starts xdg-open and comes back at once, whatever it does: here a stand-in
// that waits (up to ten seconds) for a gate the test opens, then writes down the one argument it
// was given.
TEST(LinkOpener, TheDesktopOpenerDoesNotWaitForTheProgramItStarts) {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "hunt-opener-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string gate = folder + "/gate", seen = folder + "/seen";
    {
        std::ofstream script(folder + "/xdg-open");
        script << "#!/bin/sh\ni=0\nwhile [ ! -e '" << gate << "' ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done\n"
               << "printf '%s' \"$1\" > '" << seen << ".part'\nmv '" << seen << ".part' '" << seen << "'\n";
    }
    fs::permissions(folder + "/xdg-open", fs::perms::owner_all);
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (folder + ":" + saved).c_str(), 1);

    platform::SystemServices s;
    s.setLinkOpener(platform::makeDesktopLinkOpener());
    std::string err;
    const std::string url = "https://example.org/a?b=c&d='e'";
    EXPECT_TRUE(s.openUrl(url, err)) << err;  // back while the program still waits
    ::setenv("PATH", saved.c_str(), 1);
    s.update();  // a frame: nothing has ended yet, nothing waits for it
    EXPECT_FALSE(fs::exists(seen)) << "the opener came back only once the program had ended";

    std::ofstream(gate) << "go\n";  // let it finish
    for (int i = 0; i < 500 && !fs::exists(seen); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(seen);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), url);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    s.update();  // reaped, and it ended well
    EXPECT_TRUE(s.notices().empty());
    fs::remove_all(folder);
}

}  // namespace
