// `hunt play`: the game in a window, played by a person (or by a script of input, for the window
// tests and for measuring frames).
#pragma once

#include <string>

namespace hunt {

struct PlayOptions {
    std::string contentDir;
    std::string storePath;      ///< "" for the default progress file, ":memory:" for none
    std::string inputScript;    ///< scripted input instead of a person (hidden option)
    std::string screenshotDir;  ///< where the script's screenshots go
    std::string quality = "medium";  ///< the 3-D view's preset: low, medium or high
    bool gles = false;               ///< an OpenGL ES 3.0 context (the phones' path)
};

/// Run the game until the player quits. Returns the exit status: 0; 1 when the content cannot be
/// loaded or a scripted check failed; 2 when there is no display or no window.
int runPlay(const PlayOptions& options);

}  // namespace hunt
