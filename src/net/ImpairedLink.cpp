/*
 * Wraps a real NetLink and holds each outgoing datagram until a seeded random delay has passed,
 * dropping unreliable ones at the configured rate. Held datagrams leave in due order on the next
 * send, poll or flush.
 */
#include "net/ImpairedLink.h"

#include <algorithm>

namespace tessary::net {

ImpairedLink::ImpairedLink(std::unique_ptr<platform::NetLink> link, Impairment impairment,
                           std::uint32_t (*clock)())
    : link_(std::move(link)), impairment_(impairment), clock_(clock), random_(impairment.seed) {}

double ImpairedLink::uniform() {
    // SplitMix64: the same losses and delays for the same seed on every machine.
    std::uint64_t z = (random_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits scaled by 2^-53 give a value in [0, 1).
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

void ImpairedLink::send(int peer, std::span<const std::uint8_t> data, bool reliable) {
    if (!reliable && uniform() < impairment_.loss) return;
    // Jitter is spread evenly over ±jitterMs: with delay 100 and jitter 30, a datagram falls due
    // 70 to 130 ms later. A negative total is clamped to 0.
    const double jitter = (uniform() * 2.0 - 1.0) * impairment_.jitterMs;
    const double delay = std::max(0.0, impairment_.delayMs + jitter);
    std::uint32_t due = clock_() + static_cast<std::uint32_t>(delay);
    if (reliable) {
        // In order: never before the reliable one sent last.
        if (static_cast<std::int32_t>(due - lastReliableDue_) < 0) due = lastReliableDue_;
        lastReliableDue_ = due;
    }
    held_.push_back({due, peer, reliable, {data.begin(), data.end()}});
    release();
}

void ImpairedLink::release() {
    const std::uint32_t now = clock_();
    // Whatever is due goes, in the order it falls due (jitter reorders).
    std::stable_sort(held_.begin(), held_.end(), [](const Held& a, const Held& b) {
        // The sort is stable, so datagrams due at the same time keep their send order.
        return static_cast<std::int32_t>(a.dueMs - b.dueMs) < 0;
    });
    while (!held_.empty() && static_cast<std::int32_t>(now - held_.front().dueMs) >= 0) {
        const Held& h = held_.front();
        link_->send(h.peer, h.data, h.reliable);
        held_.pop_front();
    }
}

bool ImpairedLink::poll(Event& event) {
    release();
    return link_->poll(event);
}

void ImpairedLink::disconnect(int peer) {
    // Held datagrams for that peer are dropped rather than sent after the disconnect.
    std::erase_if(held_, [peer](const Held& h) { return h.peer == peer; });
    link_->disconnect(peer);
}

void ImpairedLink::flush() {
    release();
    link_->flush();
}

}  // namespace tessary::net
