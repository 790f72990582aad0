// The words of a line-based script, for the scenario driver and the window's input scripts
// alike: blanks part the tokens, `#` at a token's start begins a comment to the end of the line,
// "..." is a string (\n is a newline, \" and \\ are the characters), and, where a reader asks for
// them, a [ ... ] group (nested, strings inside) is one token kept as written and a quoted part
// inside a word (name:"Big Tree") joins the word. Lines are numbered from 1 for the messages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ScriptToken {
    /// A bare word, a quoted string, or a [ ... ] group (a JSON array, to the driver).
    enum class Kind { Word, String, Json };
    Kind kind = Kind::Word;
    std::string text;  ///< a string without its quotes and escapes; a group as written
};

struct LexRules {
    bool groups = false;         ///< `[` at a token's start opens a group to its matching `]`
    bool quotesInWords = false;  ///< "..." inside a word joins it; else a word ends only at a blank
};

enum class LexFault { None, UnclosedString, UnclosedGroup };

/// Split one line into `out` (cleared first). On a fault `out` holds the tokens before it.
LexFault lexLine(std::string_view line, const LexRules& rules, std::vector<ScriptToken>& out);

/// Every line of `text` with its number (from 1), as a text file's lines read: a last line needs
/// no newline, and a newline at the end makes no empty line after it. `each` returns false to stop.
void forEachLine(std::string_view text, const std::function<bool(int number, const std::string& line)>& each);

/// A number as scripts write it: decimal (a sign only for a minus, an exponent allowed), the whole
/// word, finite and within what the game's single-precision values hold.
bool scriptNumber(std::string_view word, double& out);
/// A whole number, the whole word, in 64 bits.
bool scriptWhole(std::string_view word, int64_t& out);

}  // namespace platform
