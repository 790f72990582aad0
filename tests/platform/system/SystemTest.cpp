// The device's services: which web addresses may be opened, device memory, quit and the pointer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

// The desktop's opener where no browser answers: the player is told (a notice) and so is the log.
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
        EXPECT_FALSE(s.openUrl("https://example.org/rate", err));
        ::setenv("PATH", oldPath.c_str(), 1);
        EXPECT_EQ(err.rfind(c.said, 0), 0u) << err;
        ASSERT_EQ(s.notices().size(), 1u);
        EXPECT_EQ(s.notices()[0], err);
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
    EXPECT_TRUE(s.notices().empty());
    fs::remove_all(bin);
}

}  // namespace
