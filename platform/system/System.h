// What the game asks of the device: total memory, opening a web address, quitting, and the
// pointer's visibility and lock.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// Hands a checked web address to the desktop's opener. The headless run has none.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    /// Start opening the address, without waiting for it; false, with `err`, when it cannot start.
    virtual bool open(const std::string& url, std::string& err) = 0;
    /// The opens that failed since the last call (one message each), found without waiting.
    virtual std::vector<std::string> failures() { return {}; }
};

/// Passes the address as one argument to the system's opener (xdg-open), never through a shell;
/// it is not waited for, and how it ended comes through `failures`.
std::unique_ptr<LinkOpener> makeDesktopLinkOpener();

/// Total system memory in MB, from the operating system; 0 when it cannot be read.
int readSystemMemoryMB();

/// Only http and https addresses with a host, without blanks or control characters, are opened.
bool isOpenableUrl(const std::string& url);

class SystemServices {
public:
    SystemServices();

    int deviceMemoryMB() const { return deviceMemoryMB_; }
    void setDeviceMemoryMB(int mb) { deviceMemoryMB_ = mb; }

    /// Open a web address. Every request is recorded; a refused or failed one is reported in `err`,
    /// and one the device could not open (no browser) is also told to the player as a notice: at
    /// once when the opener cannot start, else once it has ended (`update`).
    bool openUrl(const std::string& url, std::string& err);
    /// Between frames (the world's first frame step): the openers that ended badly become notices.
    void update();
    const std::vector<std::string>& openedUrls() const { return opened_; }
    void setLinkOpener(std::unique_ptr<LinkOpener> opener) { opener_ = std::move(opener); }

    /// A short message of the device to the player (the desktop shows it for a few seconds).
    void notify(std::string text);
    const std::vector<std::string>& notices() const { return notices_; }
    /// Told every notice as it is made (the command line writes it to its log).
    std::function<void(const std::string&)> onNotice;

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    /// Whether the player wants the frame rate shown (a setting of the desktop; on headless).
    bool frameRateShown() const { return frameRateShown_; }
    void setFrameRateShown(bool shown) { frameRateShown_ = shown; }

    bool pointerVisible() const { return pointerVisible_; }
    bool pointerLocked() const { return pointerLocked_; }
    void setPointerVisible(bool v) { pointerVisible_ = v; }
    void setPointerLocked(bool v) { pointerLocked_ = v; }

private:
    int deviceMemoryMB_;
    std::vector<std::string> opened_;
    std::vector<std::string> notices_;
    std::unique_ptr<LinkOpener> opener_;
    bool quitRequested_ = false;
    bool pointerVisible_ = true;
    bool pointerLocked_ = false;
    bool frameRateShown_ = true;
};

}  // namespace platform
