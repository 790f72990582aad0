// The device's services: which web addresses may be opened, device memory, quit and the pointer.
#include <gtest/gtest.h>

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

}  // namespace
