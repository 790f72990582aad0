// The device's services: which web addresses may be opened, device memory, quit and the pointer.
#include <gtest/gtest.h>
#include <stdlib.h>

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
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    setenv("PATH", (folder + ":" + saved).c_str(), 1);

    auto opener = platform::makeDesktopLinkOpener();
    std::string err;
    const std::string url = "https://example.org/a?b=c&d='e'";
    EXPECT_TRUE(opener->open(url, err)) << err;  // back while the program still waits on the pipe
    setenv("PATH", saved.c_str(), 1);

    EXPECT_FALSE(fs::exists(seen)) << "the opener came back only once the program had ended";
    std::ofstream(gate) << "go\n";  // let it finish
    for (int i = 0; i < 500 && !fs::exists(seen); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(seen);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), url);
    fs::remove_all(folder);
}

}  // namespace
