#include "platform/system/System.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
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
class DesktopLinkOpener final : public LinkOpener {
public:
    bool open(const std::string& url, std::string& err) override {
        pid_t pid = 0;
        std::string prog = "xdg-open";
        char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
        int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
        if (rc != 0) {
            err = "could not open " + url + ": no browser found (xdg-open is not installed)";
            return false;
        }
        // The opener detaches quickly; reap it so it leaves no zombie.
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
        // xdg-open's 3: no tool for the address (no browser); 4: the one it found failed
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3) err = "could not open " + url + ": no browser found";
        else if (WIFEXITED(status)) err = "could not open " + url + ": the browser failed (xdg-open ended with " +
                                          std::to_string(WEXITSTATUS(status)) + ")";
        else err = "could not open " + url + ": xdg-open was stopped";
        return false;
    }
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

void SystemServices::notify(std::string text) {
    if (onNotice) onNotice(text);
    notices_.push_back(std::move(text));
}

}  // namespace platform
