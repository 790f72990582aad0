// `hunt` as a shell runs it: the version names the commit the program was built from, and the
// autoplay's running count goes only to a terminal (a log or a pipe gets the rows alone).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string output(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
}

TEST(CommandLine, TheVersionNamesTheCommitTheProgramWasBuiltFrom) {
    const std::string version = output("'" HUNT_HUNT_EXE "' --version 2>&1");
    EXPECT_EQ(version.rfind("hunt 0.", 0), 0u) << version;
    if (output("git -C '" HUNT_TEST_DIR "' rev-parse HEAD 2>/dev/null").empty())
        GTEST_SKIP() << "the source is not a git checkout: " << version;
    // the commit named is this checkout's HEAD, or one before it (a commit made since the build)
    const size_t at = version.find("(commit ");
    ASSERT_NE(at, std::string::npos) << version;
    std::string commit = version.substr(at + 8, 12);
    EXPECT_EQ(commit.find_first_not_of("0123456789abcdef"), std::string::npos) << version;
    const std::string git = "git -C '" HUNT_TEST_DIR "' ";
    EXPECT_EQ(std::system((git + "merge-base --is-ancestor " + commit + " HEAD").c_str()), 0)
        << commit << " is not HEAD nor one of its ancestors";
}

TEST(CommandLine, TheAutoplayCountIsRedrawnOnATerminalAndLeftOutOfAPipe) {
    const std::string run = "'" HUNT_HUNT_EXE "' autoplay --levels 1-2";
    const std::string piped = output(run + " 2>&1 | cat");
    EXPECT_NE(piped.find("2 of 2 levels completed"), std::string::npos) << piped;
    EXPECT_EQ(piped.find('\r'), std::string::npos) << "carriage returns in a pipe:\n" << piped;
    EXPECT_EQ(piped.find("levels played"), std::string::npos) << piped;

    if (output("command -v script").empty()) GTEST_SKIP() << "no `script` to run the program on a terminal";
    // on a terminal (a pseudo-terminal made by `script`) the count is drawn, and wiped before each row
    const std::string terminal = output("script -qec \"" + run + "\" /dev/null");
    EXPECT_NE(terminal.find("autoplay: 1/2 levels played"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("\r\033[K"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("2 of 2 levels completed"), std::string::npos) << terminal;
}

}  // namespace
