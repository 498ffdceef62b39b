// Any bytes given to the relay's packet decoder are refused with a reason, or decode to a packet
// that encodes back to exactly those bytes; received values that pass the check are in range.

#include "online/replication_packet.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto packet = gr::DecodePacket(std::span<const uint8_t>(data, size), &error);
    if (!packet) {
        if (error.empty()) std::abort();
        return 0;
    }
    const auto again = gr::EncodePacket(*packet);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    const auto checked =
        gr::CheckReceived(gr::PlayerFields{}, packet->fields, packet->mask, &error);
    if (checked) {
        if (checked->playerNumber < 0 || checked->playerNumber > 2) std::abort();
        for (float c : {checked->colorR, checked->colorG, checked->colorB})
            if (!(c >= 0 && c <= 255)) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
