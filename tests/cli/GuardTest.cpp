// The entry point's guard: a command's own status passes through; whatever it throws is named in
// one line and the run ends with the guard's status, never with the runtime's abort.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "cli/Guard.h"

namespace {

TEST(Guard, AStatusPassesThroughAndAnEscapedErrorIsNamedWithItsOwnStatus) {
    std::ostringstream err;
    EXPECT_EQ(hunt::guarded("hunt", err, [] { return 2; }), 2);
    EXPECT_EQ(err.str(), "");

    EXPECT_EQ(hunt::guarded("hunt", err, []() -> int { throw std::runtime_error("no GL context could be made"); }),
              hunt::kUncaughtErrorStatus);
    EXPECT_EQ(err.str(), "hunt: stopped by an unexpected error: no GL context could be made\n");

    err.str("");
    EXPECT_EQ(hunt::guarded("hunt", err, []() -> int { throw 42; }), hunt::kUncaughtErrorStatus);
    EXPECT_NE(err.str().find("unknown kind"), std::string::npos) << err.str();
    EXPECT_NE(hunt::kUncaughtErrorStatus, 0);
}

}  // namespace
