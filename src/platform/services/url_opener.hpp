#pragma once
// Opening a link in the desktop's browser or mail program. Only https: and mailto: links are
// opened; the opener is started by argument vector (xdg-open LINK), never through a shell. A
// device's opener only records and logs its calls until the front end turns launching on, so
// tests and headless runs open nothing.

#include <string>
#include <vector>

namespace gr {

class Device;

// True for an https: or mailto: link (scheme in any case) with something after the scheme and
// no spaces or control characters.
bool IsOpenableLink(const std::string& url);

class UrlOpener {
  public:
    explicit UrlOpener(Device& device) : device_(device) {}
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;
    // Opens the link; false (with a log line) when it is refused or the opener cannot start.
    bool Open(const std::string& url);
    // Every link accepted so far, in order.
    const std::vector<std::string>& opened() const { return opened_; }
    // Start the desktop's opener for accepted links (the window turns this on).
    bool launch = false;

  private:
    void Reap();
    Device& device_;
    std::vector<std::string> opened_;
    std::vector<int> children_;  // opener processes not yet reaped
};

}  // namespace gr
