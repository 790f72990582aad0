#include "platform/system/System.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>

extern char** environ;

namespace platform {

int readSystemMemoryMB() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long long kb = 0;
    std::string unit;
    while (in >> key >> kb >> unit) {
        if (key == "MemTotal:") return static_cast<int>(kb / 1024);
    }
    return 0;
}

bool isOpenableUrl(const std::string& url) {
    std::string rest;
    if (url.rfind("https://", 0) == 0) {
        rest = url.substr(8);
    } else if (url.rfind("http://", 0) == 0) {
        rest = url.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest[0] == '/' || rest[0] == '-') return false;
    for (unsigned char ch : url) {
        if (ch <= 0x20 || ch == 0x7f || ch == '"' || ch == '\\' || ch == '`') return false;
    }
    return true;
}

namespace {

// What xdg-open's way of ending says about the address it was given; empty when it opened.
std::string outcome(const std::string& url, int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    // xdg-open's 3: no tool for the address (no browser); 4: the one it found failed
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return "could not open " + url + ": no browser found";
    if (WIFEXITED(status))
        return "could not open " + url + ": the browser failed (xdg-open ended with " +
               std::to_string(WEXITSTATUS(status)) + ")";
    return "could not open " + url + ": xdg-open was stopped";
}

// xdg-open may take its time (it can wait for the browser it starts, or for the desktop to ask
// the player which one): it is started and left running, and its end is picked up without
// waiting, between frames, so the game never stands still for it and it leaves no zombie.
class DesktopLinkOpener final : public LinkOpener {
public:
    ~DesktopLinkOpener() override { failures(); }

    bool open(const std::string& url, std::string& err) override {
        pid_t pid = 0;
        std::string prog = "xdg-open";
        char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
        int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
        if (rc != 0) {
            err = "could not open " + url + ": no browser found (xdg-open is not installed)";
            return false;
        }
        running_.push_back({pid, url});
        return true;
    }

    std::vector<std::string> failures() override {
        std::vector<std::string> out;
        for (size_t i = 0; i < running_.size();) {
            int status = 0;
            const pid_t done = waitpid(running_[i].pid, &status, WNOHANG);
            if (done == 0 || (done < 0 && errno == EINTR)) {
                ++i;  // still running
                continue;
            }
            if (done == running_[i].pid)
                if (std::string why = outcome(running_[i].url, status); !why.empty()) out.push_back(std::move(why));
            running_.erase(running_.begin() + static_cast<long>(i));
        }
        return out;
    }

private:
    struct Running {
        pid_t pid;
        std::string url;
    };
    std::vector<Running> running_;
};

}  // namespace

std::unique_ptr<LinkOpener> makeDesktopLinkOpener() { return std::make_unique<DesktopLinkOpener>(); }

SystemServices::SystemServices() : deviceMemoryMB_(readSystemMemoryMB()) {}

bool SystemServices::openUrl(const std::string& url, std::string& err) {
    opened_.push_back(url);
    if (!isOpenableUrl(url)) {
        err = "refused to open \"" + url + "\": only http and https addresses are opened";
        return false;
    }
    if (!opener_) return true;  // headless: recorded only
    if (opener_->open(url, err)) return true;
    notify(err);
    return false;
}

void SystemServices::update() {
    if (!opener_) return;
    for (std::string& why : opener_->failures()) notify(std::move(why));
}

void SystemServices::notify(std::string text) {
    if (onNotice) onNotice(text);
    notices_.push_back(std::move(text));
}

}  // namespace platform
