/*
 * Checks how script text is cut into numbered lines, how a line is cut into tokens under two
 * optional rules, and which words count as numbers. The tests call free functions on short texts
 * and share no state. Tokens and numbers come back through arguments, while the return value tells
 * whether the reading worked.
 */
#include "platform/script/ScriptLexer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using platform::LexFault;
using platform::ScriptToken;

namespace {
// Collects the lines with their numbers; the callback returns true because false would stop the
// reading early.
std::vector<std::pair<int, std::string>> lines(const std::string& text) {
    std::vector<std::pair<int, std::string>> out;
    platform::forEachLine(text, [&](int n, const std::string& l) {
        out.emplace_back(n, l);
        return true;
    });
    return out;
}
}  // namespace

// The two readers differ only in the rules they ask for: the window's input scripts keep `[` and
// a quote inside a word as plain characters.
TEST(ScriptLexer, GroupsAndQuotesInsideWordsOnlyWhenAskedFor) {
    const std::string line = R"(set A.b [1, "x y"] tag:"Big Tree"#2 "a\"b\n" # note)";
    std::vector<ScriptToken> t;
    ASSERT_EQ(platform::lexLine(line, {.groups = true, .quotesInWords = true}, t), LexFault::None);
    // The # inside the tag word is plain text, while the one after a space starts a comment and
    // yields no token.
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[2].kind, ScriptToken::Kind::Json);
    EXPECT_EQ(t[2].text, R"([1, "x y"])");
    EXPECT_EQ(t[3].text, "tag:Big Tree#2");
    EXPECT_EQ(t[4].kind, ScriptToken::Kind::String);
    EXPECT_EQ(t[4].text, "a\"b\n");

    ASSERT_EQ(platform::lexLine(line, {}, t), LexFault::None);
    // Now the brackets and the quotes inside words are plain, so spaces split them. The count is 8
    // and not 13, so the vector is emptied first.
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[2].text, "[1,");
    EXPECT_EQ(t[3].kind, ScriptToken::Kind::String);
    EXPECT_EQ(t[3].text, "x y");
    EXPECT_EQ(t[4].text, "]");
    EXPECT_EQ(t[5].text, "tag:\"Big");
    EXPECT_EQ(t[6].text, "Tree\"#2");

    EXPECT_EQ(platform::lexLine("key \"Esc", {}, t), LexFault::UnclosedString);
    EXPECT_EQ(platform::lexLine("set A.b [1, [2]", {.groups = true}, t), LexFault::UnclosedGroup);
    EXPECT_EQ(platform::lexLine("find name:\"Big", {.quotesInWords = true}, t), LexFault::UnclosedString);
}

TEST(ScriptLexer, LinesAreNumberedAsATextFileReads) {
    // A carriage return stays part of its line, and a final newline starts no further line.
    EXPECT_EQ(lines("a\n\nb\r\nc"),
              (std::vector<std::pair<int, std::string>>{{1, "a"}, {2, ""}, {3, "b\r"}, {4, "c"}}));
    EXPECT_EQ(lines("a\n"), (std::vector<std::pair<int, std::string>>{{1, "a"}}));
    EXPECT_TRUE(lines("").empty());
    int seen = 0;
    platform::forEachLine("x\ny\nz\n", [&](int, const std::string&) { return ++seen < 2; });
    EXPECT_EQ(seen, 2);
}

// A number that cannot be a finite game value is not a number: `wait inf` would never end.
TEST(ScriptLexer, NumbersAreDecimalFiniteAndWithinTheGamesRange) {
    struct Case {
        const char* word;
        bool number;
    };
    // 1e39 would fit the double but is still refused.
    const Case cases[] = {{"1", true},    {"-2.5", true}, {"1e3", true},   {".5", true}, {"+1", false}, {"0x10", false},
                          {"inf", false}, {"nan", false}, {"1e39", false}, {"", false},  {"3m", false}};
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(platform::scriptNumber(c.word, v), c.number) << c.word;
    }
    int64_t w = 0;
    EXPECT_TRUE(platform::scriptWhole("-12", w));
    EXPECT_EQ(w, -12);
    EXPECT_FALSE(platform::scriptWhole("2.5", w));
    // Twenty nines do not fit in 64 bits.
    EXPECT_FALSE(platform::scriptWhole("99999999999999999999", w));
}
