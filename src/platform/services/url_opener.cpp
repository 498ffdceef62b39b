#include "platform/services/url_opener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <vector>

#include "platform/device/device.hpp"

extern char** environ;

namespace gr {

bool IsOpenableLink(const std::string& url) {
    std::string scheme;
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon + 1 >= url.size()) return false;
    for (size_t i = 0; i < colon; ++i)
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    if (scheme != "https" && scheme != "mailto") return false;
    if (scheme == "https" && url.compare(colon, 3, "://") != 0) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

void UrlOpener::Reap() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

UrlOpener::~UrlOpener() { Reap(); }

bool UrlOpener::Open(const std::string& url) {
    if (!IsOpenableLink(url)) {
        device_.log().Write("link refused (only https: and mailto: links open): " + url);
        return false;
    }
    opened_.push_back(url);
    device_.log().Write("opening link " + url);
    if (!launch) return true;
    // "--" would be taken as a link by xdg-open; a link never starts with '-' here since it
    // starts with its scheme.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        device_.log().Write("link not opened: xdg-open could not be started");
        return false;
    }
    // xdg-open hands the link over and exits; it is reaped later, without waiting for it here.
    children_.push_back(pid);
    Reap();
    return true;
}

}  // namespace gr
