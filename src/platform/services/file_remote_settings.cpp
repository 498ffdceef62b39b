/*
 * Re-reads a key/value text file and tells subscribers when its contents differ from the last
 * read. Fetch parses the file into a fresh map, swaps it in and queues one delivery on the device;
 * Watch starts a task that reposts itself and calls Fetch once its time is due. Queued work holds
 * a weak pointer, so events and watching need the object to be owned by a shared_ptr.
 */
#include "platform/services/file_remote_settings.hpp"

#include <fstream>
#include <sstream>

#include "platform/device/device.hpp"

namespace gr {
namespace {

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

FileRemoteSettings::FileRemoteSettings(Device& device, std::string path)
    : device_(device), path_(std::move(path)) {}

std::map<std::string, std::string> FileRemoteSettings::Parse(const std::string& text) {
    std::map<std::string, std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        const auto eq = t.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = Trim(t.substr(0, eq));
        // The split is at the first '=', so "a = b=c" gives key "a" and value "b=c". A repeated
        // key keeps its last value.
        if (!key.empty()) out[key] = Trim(t.substr(eq + 1));
    }
    return out;
}

std::string FileRemoteSettings::GetString(const std::string& key,
                                          const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

int FileRemoteSettings::Subscribe(std::function<void()> handler) {
    handlers_[next_token_] = std::move(handler);
    return next_token_++;
}

void FileRemoteSettings::Unsubscribe(int token) { handlers_.erase(token); }

bool FileRemoteSettings::Fetch() {
    std::map<std::string, std::string> values;
    std::ifstream in(path_, std::ios::binary);
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        values = Parse(text.str());
    }
    // An unreadable file leaves an empty map, which counts as a change at the first fetch or when
    // values were held before.
    const bool changed = !fetched_ || values != values_;
    fetched_ = true;
    values_ = std::move(values);
    if (changed) RaiseUpdate();
    return changed;
}

void FileRemoteSettings::RaiseUpdate() {
    std::weak_ptr<FileRemoteSettings> weak = weak_from_this();
    auto deliver = [weak] {
        auto self = weak.lock();
        if (!self) return;
        // A handler may unsubscribe (or subscribe) while the event runs.
        auto handlers = self->handlers_;
        // The copy also keeps a function alive while it runs, even if it unsubscribes itself.
        for (auto& [token, fn] : handlers)
            if (self->handlers_.count(token)) fn();
    };
    device_.Post(deliver);
}

void FileRemoteSettings::Watch(double seconds) {
    WatchStep(seconds, device_.clock().timeExact() + seconds);
}

void FileRemoteSettings::WatchStep(double seconds, double next) {
    std::weak_ptr<FileRemoteSettings> weak = weak_from_this();
    device_.Post([weak, seconds, next] {
        auto self = weak.lock();
        if (!self) return;
        double due = next;
        if (self->device_.clock().timeExact() >= next) {
            self->Fetch();
            // Counted from the fetch, so a late one causes no burst: with 1 second, due at 5.0 but
            // run at 7.3, the next is due at 8.3.
            due = self->device_.clock().timeExact() + seconds;
        }
        self->WatchStep(seconds, due);
    });
}

}  // namespace gr
