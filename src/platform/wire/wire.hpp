#pragma once
// The game service's wire format (docs/service-protocol.md): length-prefixed binary frames.
//
//   u32 length (big-endian, of what follows) | u8 type | u32 request id | fields
//
// Fields are big-endian integers, strings (u16 length + bytes) and blobs (u32 length + bytes).
// A frame shorter than its header or longer than the receiver's limit is a protocol error, and
// so is a body with bytes left over after its fields or missing some.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace gr::wire {

inline constexpr uint32_t kMagic = 0x47525356;  // "GRSV"
inline constexpr uint16_t kVersion = 1;
inline constexpr size_t kHeaderSize = 4 + 1 + 4;  // length, type, request id
inline constexpr uint32_t kDefaultMaxFrame = 64 * 1024;
inline constexpr size_t kMaxString = 1024;
inline constexpr size_t kMaxList = 1000;

enum class Type : uint8_t {
    // Requests, from the game to the service.
    Hello = 0x01,
    SignIn = 0x02,
    RegisterAchievements = 0x03,
    QuickGame = 0x04,
    LeaveRoom = 0x05,
    Send = 0x06,
    ReportProgress = 0x07,
    Increment = 0x08,
    ReportScore = 0x09,
    GetAchievements = 0x0A,
    GetLeaderboard = 0x0B,
    MatchList = 0x10,
    MatchCreate = 0x11,
    MatchJoin = 0x12,
    MatchDrop = 0x13,
    MatchDestroy = 0x14,
    // Replies, carrying the request's id.
    HelloOk = 0x81,
    SignedIn = 0x82,
    Result = 0x83,
    Error = 0x84,
    Achievements = 0x85,
    Leaderboard = 0x86,
    MatchListReply = 0x88,
    MatchInfo = 0x89,
    // Events, with request id 0.
    Settings = 0x87,
    RoomProgress = 0x90,
    RoomConnected = 0x91,
    LeftRoom = 0x92,
    ParticipantLeft = 0x93,
    PeersConnected = 0x94,
    PeersDisconnected = 0x95,
    Message = 0x96,
};

enum class ErrorCode : uint16_t {
    None = 0,
    BadFrame = 1,      // malformed body, unknown type
    Version = 2,       // the handshake's version is not spoken
    NotSignedIn = 3,   // anything but the handshake and sign-in before a sign-in
    AuthFailed = 4,    // unknown player or wrong token
    NotInRoom = 5,     // a message for a room the sender is not connected in
    StoreDown = 6,     // the store is unreachable; try again
    RateLimited = 7,   // too many frames; the connection is cut
    TooLarge = 8,      // a frame over the limit; the connection is cut
    NotFound = 9,      // no such match
    Full = 10,         // the match has its players
    Forbidden = 11,    // a wrong password, or not the match's host
    NoHandshake = 12,  // a request before the handshake
};

const char* ErrorName(ErrorCode code);

// Builds a frame: Writer w(Type::X, id); w.U8(..)...; then w.Finish() gives the bytes.
class Writer {
  public:
    Writer(Type type, uint32_t requestId);
    Writer& U8(uint8_t v);
    Writer& U16(uint16_t v);
    Writer& U32(uint32_t v);
    Writer& U64(uint64_t v);
    Writer& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Writer& I64(int64_t v) { return U64(static_cast<uint64_t>(v)); }
    Writer& F64(double v);
    Writer& Str(std::string_view s);  // cut at kMaxString bytes
    Writer& Blob(const std::vector<uint8_t>& b);
    Writer& Blob(std::string_view b);
    // The whole frame, its length filled in.
    std::vector<uint8_t> Finish();

  private:
    std::vector<uint8_t> out_;
};

// Reads the fields of one frame body. Every read past the end fails the reader; once failed it
// stays failed and returns zeros.
class Reader {
  public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    uint64_t U64();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    int64_t I64() { return static_cast<int64_t>(U64()); }
    double F64();
    std::string Str();
    std::vector<uint8_t> Blob();
    // A list length, failing the reader above kMaxList.
    size_t Count();
    bool ok() const { return ok_; }
    // Every field read and nothing left over.
    bool done() const { return ok_ && p_ == end_; }

  private:
    bool Need(size_t n);
    const uint8_t* p_;
    const uint8_t* end_;
    bool ok_ = true;
};

// One frame as it came off the stream: its type, request id and field bytes.
struct Frame {
    Type type{};
    uint32_t requestId = 0;
    std::vector<uint8_t> body;  // the fields
    Reader Fields() const { return Reader(body.data(), body.size()); }
};

// Cuts a byte stream into frames.
class FrameSplitter {
  public:
    explicit FrameSplitter(uint32_t maxFrame = kDefaultMaxFrame) : max_(maxFrame) {}
    enum class Status { NeedMore, Frame, TooLarge, TooSmall };
    void Feed(const uint8_t* data, size_t size);
    // The next whole frame, if any. After TooLarge or TooSmall the stream is unusable.
    Status Next(Frame& out);
    size_t buffered() const { return buf_.size() - pos_; }

  private:
    uint32_t max_;
    std::vector<uint8_t> buf_;
    size_t pos_ = 0;
};

// ---- Requests as the service decodes them ----

struct Hello {
    uint32_t magic = 0;
    uint16_t version = 0;
};
struct SignIn {
    std::string playerId;        // empty: a new player
    std::vector<uint8_t> token;  // 32 bytes for a known player
    std::string displayName;
};
struct AchievementDef {
    std::string id;
    int32_t steps = 0;
};
struct RegisterAchievements {
    std::vector<AchievementDef> defs;
};
struct QuickGame {
    uint32_t variant = 0, minOpponents = 1, maxOpponents = 1;
};
struct LeaveRoom {};
struct Send {
    uint64_t roomId = 0;  // the room the sender believes it is in
    bool reliable = true;
    std::vector<uint8_t> data;
};
struct ReportProgress {
    std::string achievementId;
    double progress = 0;
};
struct Increment {
    std::string achievementId;
    int32_t steps = 0;
};
struct ReportScore {
    std::string board;
    int64_t score = 0;
};
struct GetAchievements {};
struct GetLeaderboard {
    std::string board;
    uint16_t count = 10;
};
struct MatchList {
    int32_t page = 0, pageSize = 10;
    std::string name;
    bool includePrivate = false;
};
struct MatchCreate {
    std::string name;
    uint32_t size = 2;
    bool advertise = true;
    std::string password;
    uint16_t hostPort = 9000;
};
struct MatchJoin {
    uint64_t networkId = 0;
    std::string password;
};
struct MatchDrop {
    uint64_t networkId = 0, nodeId = 0;
};
struct MatchDestroy {
    uint64_t networkId = 0;
};

using Request = std::variant<Hello, SignIn, RegisterAchievements, QuickGame, LeaveRoom, Send,
                             ReportProgress, Increment, ReportScore, GetAchievements,
                             GetLeaderboard, MatchList, MatchCreate, MatchJoin, MatchDrop,
                             MatchDestroy>;

// The request a frame holds; empty (and `error` = BadFrame) for an unknown type or a body that
// does not hold exactly that request's fields.
std::optional<Request> DecodeRequest(const Frame& frame, ErrorCode& error);
// The frame of a request (the game's client, the tests).
std::vector<uint8_t> EncodeRequest(const Request& request, uint32_t requestId);

}  // namespace gr::wire
