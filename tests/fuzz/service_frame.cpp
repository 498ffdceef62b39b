// libFuzzer target: the game service's frame decoder as the daemon runs it on a connection's
// bytes. The input is cut into frames under a small size limit; every whole frame is decoded,
// and a request that decodes must survive being encoded and decoded again unchanged.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/wire/wire.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gr::wire;
    FrameSplitter splitter(4096);
    // Fed in two pieces, as a socket might deliver them.
    const size_t half = size / 2;
    splitter.Feed(data, half);
    bool fed = false;
    for (;;) {
        Frame f;
        const auto st = splitter.Next(f);
        if (st == FrameSplitter::Status::NeedMore) {
            if (fed) break;
            splitter.Feed(data + half, size - half);
            fed = true;
            continue;
        }
        if (st != FrameSplitter::Status::Frame) break;
        ErrorCode error;
        if (auto r = DecodeRequest(f, error)) {
            const std::vector<uint8_t> again = EncodeRequest(*r, f.requestId);
            FrameSplitter one(1 << 20);
            one.Feed(again.data(), again.size());
            Frame g;
            ErrorCode e2;
            if (one.Next(g) != FrameSplitter::Status::Frame || g.type != f.type) __builtin_trap();
            auto r2 = DecodeRequest(g, e2);
            if (!r2 || EncodeRequest(*r2, f.requestId) != again) __builtin_trap();
        } else if (error != ErrorCode::BadFrame) {
            __builtin_trap();
        }
    }
    return 0;
}
