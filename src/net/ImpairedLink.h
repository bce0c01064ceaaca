#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/NetLink.h"

namespace tessary::net {

// How a network misbehaves, for trying the game on a machine without one that does.
struct Impairment {
    double loss = 0.0;           // share of unreliable datagrams lost, 0 to 1
    std::uint32_t delayMs = 0;   // one way
    std::uint32_t jitterMs = 0;  // plus or minus, evenly spread
    std::uint64_t seed = 1;

    bool any() const { return loss > 0.0 || delayMs > 0 || jitterMs > 0; }
};

// A link whose sends are lost, delayed and reordered as the impairment says, seeded, before
// they reach the real link. Reliable datagrams are delayed but never lost and stay in order,
// as the real link keeps them.
class ImpairedLink final : public platform::NetLink {
public:
    ImpairedLink(std::unique_ptr<platform::NetLink> link, Impairment impairment,
                 std::uint32_t (*clock)());

    bool poll(Event& event) override;
    void send(int peer, std::span<const std::uint8_t> data, bool reliable) override;
    void disconnect(int peer) override;
    void flush() override;
    std::string peerName(int peer) const override { return link_->peerName(peer); }

private:
    struct Held {
        std::uint32_t dueMs;
        int peer;
        bool reliable;
        std::vector<std::uint8_t> data;
    };
    void release();
    double uniform();

    std::unique_ptr<platform::NetLink> link_;
    Impairment impairment_;
    std::uint32_t (*clock_)();
    std::uint64_t random_;
    std::deque<Held> held_;
    std::uint32_t lastReliableDue_ = 0;
};

}  // namespace tessary::net
