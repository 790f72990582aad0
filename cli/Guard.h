// The last line of defence of the program's entry point: whatever escapes a command (a library
// throwing while the window, the sound or the store start up) is said in one clear line and
// ends the run with its own status, instead of the runtime's bare abort.
#pragma once

#include <exception>
#include <ostream>

namespace hunt {

/// The exit status of a run stopped by an error nothing below the entry point caught.
constexpr int kUncaughtErrorStatus = 3;

/// `body()`'s status, or, when it throws, `kUncaughtErrorStatus` after naming the error on `err`.
template <class Body>
int guarded(const char* program, std::ostream& err, Body&& body) noexcept {
    try {
        try {
            return body();
        } catch (const std::exception& e) {
            err << program << ": stopped by an unexpected error: " << e.what() << '\n';
        } catch (...) {
            err << program << ": stopped by an unexpected error of an unknown kind\n";
        }
        err.flush();
    } catch (...) {  // the stream itself failed: the status still says the run did not end well
    }
    return kUncaughtErrorStatus;
}

}  // namespace hunt
