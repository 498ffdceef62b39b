#pragma once
// The debug log: one sink per device, plain UTF-8 lines. Tests read the lines; the window
// build echoes them to stderr with --verbose.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace gr {

class DebugLog {
  public:
    void Write(std::string_view line) {
        lines_.emplace_back(line);
        if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
    const std::vector<std::string>& lines() const { return lines_; }
    // Lines written since the previous call (the automation runner's `log`).
    std::vector<std::string> TakeNew() {
        std::vector<std::string> out(lines_.begin() + static_cast<std::ptrdiff_t>(read_),
                                     lines_.end());
        read_ = lines_.size();
        return out;
    }
    bool Contains(std::string_view text) const {
        for (auto& l : lines_)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    int Count(std::string_view line) const {
        int n = 0;
        for (auto& l : lines_)
            if (l == line) ++n;
        return n;
    }
    void Clear() {
        lines_.clear();
        read_ = 0;
    }
    void SetEcho(bool on) { echo_ = on; }

  private:
    std::vector<std::string> lines_;
    size_t read_ = 0;
    bool echo_ = false;
};

}  // namespace gr
