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
    virtual bool open(const std::string& url, std::string& err) = 0;
};

/// Passes the address as one argument to the system's opener (xdg-open), never through a shell.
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
    /// and one the device could not open (no browser) is also told to the player as a notice.
    bool openUrl(const std::string& url, std::string& err);
    const std::vector<std::string>& openedUrls() const { return opened_; }
    void setLinkOpener(std::unique_ptr<LinkOpener> opener) { opener_ = std::move(opener); }

    /// A short message of the device to the player (the desktop shows it for a few seconds).
    void notify(std::string text);
    const std::vector<std::string>& notices() const { return notices_; }
    /// Told every notice as it is made (the command line writes it to its log).
    std::function<void(const std::string&)> onNotice;

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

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
};

}  // namespace platform
