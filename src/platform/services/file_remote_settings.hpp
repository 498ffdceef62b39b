#pragma once
// Remote settings read from a local file: one "Key=Value" a line, blanks around both trimmed,
// lines starting with '#' and lines without '=' skipped. Fetch reads the file again and, when
// its values changed (or at the first fetch), raises the update event in the device's next
// service phase. Watch keeps fetching about once a second, so an edit of the file reaches a
// running game. A file that cannot be read holds no values.

#include <map>
#include <memory>
#include <string>

#include "platform/services/game_service.hpp"

namespace gr {

class Device;

class FileRemoteSettings final : public RemoteSettings,
                                 public std::enable_shared_from_this<FileRemoteSettings> {
  public:
    FileRemoteSettings(Device& device, std::string path);

    std::string GetString(const std::string& key, const std::string& fallback) const override;
    int Subscribe(std::function<void()> handler) override;
    void Unsubscribe(int token) override;

    // Reads the file now; true when its values changed.
    bool Fetch();
    // Fetches every `seconds` of game time from now on (in the service phase).
    void Watch(double seconds = 1.0);
    const std::string& path() const { return path_; }

    // The values of a settings text.
    static std::map<std::string, std::string> Parse(const std::string& text);

  private:
    void RaiseUpdate();
    void WatchStep(double seconds, double next);

    Device& device_;
    std::string path_;
    std::map<std::string, std::string> values_;
    bool fetched_ = false;
    std::map<int, std::function<void()>> handlers_;
    int next_token_ = 1;
};

}  // namespace gr
