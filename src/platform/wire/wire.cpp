/*
 * Turns requests into length-prefixed binary frames and back, with integers sent most significant
 * byte first. Writer builds one frame: four bytes of length, one of type, four of request id, then
 * the fields. FrameSplitter takes received bytes in pieces of any size and hands out whole frames,
 * whose fields DecodeRequest reads through a Reader that remembers any failure. Fields carry no
 * names or tags, so Encoder and DecodeRequest must keep the same order and widths for each
 * request; change them together.
 */
#include "platform/wire/wire.hpp"

#include <cstring>

namespace gr::wire {

// The switch has no default, so a compiler can warn about an enumerator left out; a value outside
// the enum falls through to "unknown".
const char* ErrorName(ErrorCode code) {
    switch (code) {
        case ErrorCode::None: return "none";
        case ErrorCode::BadFrame: return "bad frame";
        case ErrorCode::Version: return "version not spoken";
        case ErrorCode::NotSignedIn: return "not signed in";
        case ErrorCode::AuthFailed: return "authentication failed";
        case ErrorCode::NotInRoom: return "not in that room";
        case ErrorCode::StoreDown: return "store unreachable";
        case ErrorCode::RateLimited: return "rate limit";
        case ErrorCode::TooLarge: return "frame too large";
        case ErrorCode::NotFound: return "not found";
        case ErrorCode::Full: return "match full";
        case ErrorCode::Forbidden: return "forbidden";
        case ErrorCode::NoHandshake: return "no handshake";
    }
    return "unknown";
}

// ---- Writer ----

Writer::Writer(Type type, uint32_t requestId) {
    // Holds the place of the length, which is known only in Finish.
    out_.resize(4);
    U8(static_cast<uint8_t>(type));
    U32(requestId);
}

Writer& Writer::U8(uint8_t v) {
    out_.push_back(v);
    return *this;
}
// Shifts rather than copies memory, so the bytes do not depend on the machine's byte order: 0x1234
// goes out as 12 34.
Writer& Writer::U16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v >> 8));
    out_.push_back(static_cast<uint8_t>(v));
    return *this;
}
Writer& Writer::U32(uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out_.push_back(static_cast<uint8_t>(v >> s));
    return *this;
}
Writer& Writer::U64(uint64_t v) {
    for (int s = 56; s >= 0; s -= 8) out_.push_back(static_cast<uint8_t>(v >> s));
    return *this;
}
// Sends the bit pattern as an integer, so the value arrives exactly. memcpy is used because
// reading a double through an integer pointer is undefined. In IEEE 754 form 1.0 goes out as 3F F0
// and six zero bytes.
Writer& Writer::F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return U64(bits);
}
// Cuts longer text to kMaxString bytes (not code points), the most that Reader::Str accepts.
Writer& Writer::Str(std::string_view s) {
    if (s.size() > kMaxString) s = s.substr(0, kMaxString);
    U16(static_cast<uint16_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
    return *this;
}
// Uses a four-byte length where Str uses two, and does not cut the data.
Writer& Writer::Blob(const std::vector<uint8_t>& b) {
    U32(static_cast<uint32_t>(b.size()));
    out_.insert(out_.end(), b.begin(), b.end());
    return *this;
}
Writer& Writer::Blob(std::string_view b) {
    U32(static_cast<uint32_t>(b.size()));
    out_.insert(out_.end(), b.begin(), b.end());
    return *this;
}
// The length leaves out its own four bytes: a frame without fields is 9 bytes long and says 5. The
// buffer is moved out, so a Writer serves for one frame only.
std::vector<uint8_t> Writer::Finish() {
    const auto len = static_cast<uint32_t>(out_.size() - 4);
    for (int i = 0; i < 4; ++i) out_[static_cast<size_t>(i)] = static_cast<uint8_t>(len >> (24 - 8 * i));
    return std::move(out_);
}

// ---- Reader ----

bool Reader::Need(size_t n) {
    // After one failure every later read fails too, even one that would fit, so a decoder can read
    // a whole request and check once at the end. Comparing the bytes left avoids forming p_ + n,
    // which would be undefined past the buffer.
    if (!ok_ || static_cast<size_t>(end_ - p_) < n) {
        ok_ = false;
        return false;
    }
    return true;
}
// A failed read gives 0 and leaves p_ where it was, as in the wider reads below.
uint8_t Reader::U8() { return Need(1) ? *p_++ : 0; }
uint16_t Reader::U16() {
    if (!Need(2)) return 0;
    const uint16_t v = static_cast<uint16_t>(p_[0] << 8 | p_[1]);
    p_ += 2;
    return v;
}
// Each step shifts the earlier bytes up: 00 00 01 02 gives 0x102, or 258.
uint32_t Reader::U32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | *p_++;
    return v;
}
uint64_t Reader::U64() {
    if (!Need(8)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | *p_++;
    return v;
}
double Reader::F64() {
    const uint64_t bits = U64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
// A length over the limit clears ok_ first, so Need refuses it even when the bytes are there. If
// the length itself could not be read, n is 0 and Need still fails.
std::string Reader::Str() {
    const uint16_t n = U16();
    if (n > kMaxString) ok_ = false;
    if (!Need(n)) return {};
    std::string s(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return s;
}
// The length is checked against the bytes present before anything is allocated, so a short frame
// claiming 4 GB costs no memory.
std::vector<uint8_t> Reader::Blob() {
    const uint32_t n = U32();
    if (!Need(n)) return {};
    std::vector<uint8_t> b(p_, p_ + n);
    p_ += n;
    return b;
}
// Reads a list's length. Over the limit it gives 0 and fails the reader, so the caller's loop does
// not run.
size_t Reader::Count() {
    const uint16_t n = U16();
    if (n > kMaxList) {
        ok_ = false;
        return 0;
    }
    return n;
}

// ---- FrameSplitter ----

void FrameSplitter::Feed(const uint8_t* data, size_t size) {
    // All bytes have been handed out, so the buffer can restart at the front without moving any.
    if (pos_ > 0 && pos_ == buf_.size()) {
        buf_.clear();
        pos_ = 0;
    }
    buf_.insert(buf_.end(), data, data + size);
}

// Call this until it returns something other than Frame, as one Feed can complete several. The
// other results consume nothing, so after TooLarge or TooSmall the same answer comes back each
// time: with a bad length there is no telling where the next frame starts.
FrameSplitter::Status FrameSplitter::Next(Frame& out) {
    const size_t have = buf_.size() - pos_;
    if (have < 4) return Status::NeedMore;
    const uint8_t* p = buf_.data() + pos_;
    const uint32_t len = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    // Judged from the length alone, so an oversized frame is refused before its body is buffered.
    if (len > max_) return Status::TooLarge;
    // The length must at least cover type and request id; otherwise the body's end below would lie
    // before its start.
    if (len < kHeaderSize - 4) return Status::TooSmall;
    // Widened before adding, so that a length near the 32-bit limit does not wrap where size_t is
    // 64 bits.
    if (have < 4 + size_t{len}) return Status::NeedMore;
    out.type = static_cast<Type>(p[4]);
    out.requestId = uint32_t{p[5]} << 24 | uint32_t{p[6]} << 16 | uint32_t{p[7]} << 8 | p[8];
    // Copies the body, so the frame stays valid when a later Feed or the erase below moves the
    // buffer.
    out.body.assign(p + kHeaderSize, p + 4 + len);
    pos_ += 4 + len;
    // Keep the buffer from growing without bound under a steady stream.
    if (pos_ > 64 * 1024 && pos_ * 2 > buf_.size()) {
        // Runs only when the used part is larger than the rest, so it moves fewer bytes than it
        // drops: with 70,000 of 100,000 used, 30,000 move.
        buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(pos_));
        pos_ = 0;
    }
    return Status::Frame;
}

// ---- Requests ----

std::optional<Request> DecodeRequest(const Frame& frame, ErrorCode& error) {
    // Each field is read in a statement of its own because reads must follow the wire order, and
    // C++ does not fix the order in which function arguments are evaluated.
    Reader r = frame.Fields();
    std::optional<Request> out;
    switch (frame.type) {
        case Type::Hello: {
            Hello h;
            h.magic = r.U32();
            h.version = r.U16();
            out = h;
            break;
        }
        case Type::SignIn: {
            SignIn s;
            s.playerId = r.Str();
            s.token = r.Blob();
            s.displayName = r.Str();
            out = std::move(s);
            break;
        }
        case Type::RegisterAchievements: {
            RegisterAchievements a;
            const size_t n = r.Count();
            // Checking r.ok() stops at the first failed read; without it a truncated frame would
            // add empty definitions up to the claimed count.
            for (size_t i = 0; i < n && r.ok(); ++i) {
                AchievementDef d;
                d.id = r.Str();
                d.steps = r.I32();
                a.defs.push_back(std::move(d));
            }
            out = std::move(a);
            break;
        }
        case Type::QuickGame: {
            QuickGame q;
            q.variant = r.U32();
            q.minOpponents = r.U32();
            q.maxOpponents = r.U32();
            out = q;
            break;
        }
        case Type::LeaveRoom: out = LeaveRoom{}; break;
        case Type::Send: {
            Send s;
            s.roomId = r.U64();
            // Any nonzero byte counts as true; Encoder sends 1.
            s.reliable = r.U8() != 0;
            s.data = r.Blob();
            out = std::move(s);
            break;
        }
        case Type::ReportProgress: {
            ReportProgress p;
            p.achievementId = r.Str();
            p.progress = r.F64();
            out = std::move(p);
            break;
        }
        case Type::Increment: {
            Increment i;
            i.achievementId = r.Str();
            i.steps = r.I32();
            out = std::move(i);
            break;
        }
        case Type::ReportScore: {
            ReportScore s;
            s.board = r.Str();
            s.score = r.I64();
            out = std::move(s);
            break;
        }
        case Type::GetAchievements: out = GetAchievements{}; break;
        case Type::GetLeaderboard: {
            GetLeaderboard g;
            g.board = r.Str();
            g.count = r.U16();
            out = std::move(g);
            break;
        }
        case Type::MatchList: {
            MatchList m;
            m.page = r.I32();
            m.pageSize = r.I32();
            m.name = r.Str();
            m.includePrivate = r.U8() != 0;
            out = std::move(m);
            break;
        }
        case Type::MatchCreate: {
            MatchCreate m;
            m.name = r.Str();
            m.size = r.U32();
            m.advertise = r.U8() != 0;
            m.password = r.Str();
            m.hostPort = r.U16();
            out = std::move(m);
            break;
        }
        case Type::MatchJoin: {
            MatchJoin m;
            m.networkId = r.U64();
            m.password = r.Str();
            out = std::move(m);
            break;
        }
        case Type::MatchDrop: {
            MatchDrop m;
            m.networkId = r.U64();
            m.nodeId = r.U64();
            out = m;
            break;
        }
        case Type::MatchDestroy: {
            MatchDestroy m;
            m.networkId = r.U64();
            out = m;
            break;
        }
        // A type that is not a request leaves out empty and ends as BadFrame below.
        default: break;
    }
    // out is filled even when a read failed midway, with zeros and empty strings for the missing
    // fields, so this check decides whether the request may leave.
    if (!out || !r.done()) {
        error = ErrorCode::BadFrame;
        return std::nullopt;
    }
    error = ErrorCode::None;
    return out;
}

namespace {

// Visitor with an overload for each request type and no catch-all, so adding a type to Request
// without one stops the build in EncodeRequest. id goes into each frame's header.
struct Encoder {
    uint32_t id;
    std::vector<uint8_t> operator()(const Hello& h) const {
        return Writer(Type::Hello, id).U32(h.magic).U16(h.version).Finish();
    }
    std::vector<uint8_t> operator()(const SignIn& s) const {
        return Writer(Type::SignIn, id).Str(s.playerId).Blob(s.token).Str(s.displayName).Finish();
    }
    std::vector<uint8_t> operator()(const RegisterAchievements& a) const {
        Writer w(Type::RegisterAchievements, id);
        // The count comes before the items and is read back by Reader::Count, which refuses more
        // than kMaxList.
        w.U16(static_cast<uint16_t>(a.defs.size()));
        for (auto& d : a.defs) w.Str(d.id).I32(d.steps);
        return w.Finish();
    }
    std::vector<uint8_t> operator()(const QuickGame& q) const {
        return Writer(Type::QuickGame, id).U32(q.variant).U32(q.minOpponents).U32(q.maxOpponents).Finish();
    }
    std::vector<uint8_t> operator()(const LeaveRoom&) const { return Writer(Type::LeaveRoom, id).Finish(); }
    std::vector<uint8_t> operator()(const Send& s) const {
        return Writer(Type::Send, id).U64(s.roomId).U8(s.reliable ? 1 : 0).Blob(s.data).Finish();
    }
    std::vector<uint8_t> operator()(const ReportProgress& p) const {
        return Writer(Type::ReportProgress, id).Str(p.achievementId).F64(p.progress).Finish();
    }
    std::vector<uint8_t> operator()(const Increment& i) const {
        return Writer(Type::Increment, id).Str(i.achievementId).I32(i.steps).Finish();
    }
    std::vector<uint8_t> operator()(const ReportScore& s) const {
        return Writer(Type::ReportScore, id).Str(s.board).I64(s.score).Finish();
    }
    std::vector<uint8_t> operator()(const GetAchievements&) const {
        return Writer(Type::GetAchievements, id).Finish();
    }
    std::vector<uint8_t> operator()(const GetLeaderboard& g) const {
        return Writer(Type::GetLeaderboard, id).Str(g.board).U16(g.count).Finish();
    }
    std::vector<uint8_t> operator()(const MatchList& m) const {
        return Writer(Type::MatchList, id).I32(m.page).I32(m.pageSize).Str(m.name)
            .U8(m.includePrivate ? 1 : 0).Finish();
    }
    std::vector<uint8_t> operator()(const MatchCreate& m) const {
        // The two flags and the port differ in width from their neighbours, but all are read by
        // position, so this order has to match the MatchCreate case in DecodeRequest.
        return Writer(Type::MatchCreate, id).Str(m.name).U32(m.size).U8(m.advertise ? 1 : 0)
            .Str(m.password).U16(m.hostPort).Finish();
    }
    std::vector<uint8_t> operator()(const MatchJoin& m) const {
        return Writer(Type::MatchJoin, id).U64(m.networkId).Str(m.password).Finish();
    }
    std::vector<uint8_t> operator()(const MatchDrop& m) const {
        // Both ids are 64 bits wide: swapped on one side only, they would still decode without an
        // error, but into the wrong fields.
        return Writer(Type::MatchDrop, id).U64(m.networkId).U64(m.nodeId).Finish();
    }
    std::vector<uint8_t> operator()(const MatchDestroy& m) const {
        return Writer(Type::MatchDestroy, id).U64(m.networkId).Finish();
    }
};

}  // namespace

// std::visit picks the overload by the type the request holds. The id passes through unchanged and
// comes out of FrameSplitter as the frame's requestId.
std::vector<uint8_t> EncodeRequest(const Request& request, uint32_t requestId) {
    return std::visit(Encoder{requestId}, request);
}

}  // namespace gr::wire
