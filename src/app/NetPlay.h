#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/Application.h"
#include "net/Relay.h"
#include "net/Session.h"
#include "scene/InputFrame.h"

namespace tessary {

// The game played over the network (--host, --join): a session whose frames are the
// application's updates. Until the host starts the round the title runs here as usual; then
// every machine clears its scene and runs the game section on the same update, and from then
// on updates run only through the session, on everyone's input frames.
class NetPlay final : public net::Simulation {
public:
    // Hosts or joins as the options say; null, with error, when the link cannot be made.
    static std::unique_ptr<NetPlay> start(Application& app, std::string& error);

    explicit NetPlay(Application& app);

    // One update's turn: this machine's input goes to its seat. Back leaves the game.
    void tick(const InputFrame& local);
    bool playing() const { return session_ && session_->phase() == net::Session::Phase::Playing; }
    // The session has failed, or --until was reached and everyone has what they need.
    bool finished() const { return finished_; }
    // A line for the screen: waiting, seats and pings, a desync; empty while all is well.
    std::string status() const;
    // With --stats: the state after --until's update, the longest rollback, bytes sent per
    // second, stalled frames.
    std::string statsLine() const;

    void startRound(unsigned seats) override;
    void save(std::uint32_t frame) override;
    bool restore(std::uint32_t frame) override;
    bool settled() const override { return app_.sceneSettled(); }
    void run(std::uint32_t frame, const net::SeatActions& actions, bool quiet) override;
    std::uint64_t savedHash(std::uint32_t frame) override;

    // A seat's actions on the wire, and back (held in the low 16 bits, began above).
    static net::Action pack(const SeatInput& input);
    static SeatInput unpack(net::Action action);

private:
    void begin(net::Session::Role role, std::unique_ptr<platform::NetLink> link);

    static constexpr std::size_t kKept = 32;  // saved frames: the window and some

    Application& app_;
    std::unique_ptr<net::RelayLink> relay_;  // until the relay has said who hosts
    std::unique_ptr<net::Session> session_;
    struct Saved {
        std::uint32_t frame = net::kNoFrame;
        std::uint64_t hash = 0;
        Application::Snapshot snapshot;
    };
    std::array<Saved, kKept> saved_;
    std::uint32_t until_ = 0;
    bool finished_ = false;
    std::uint64_t untilHash_ = 0;
    // The hash of the newest save of update --until + 1: saves run again on corrected inputs,
    // so the last one is the confirmed state even when the ring has moved on since.
    std::uint64_t untilSaved_ = 0;
    bool untilSavedSet_ = false;   // untilSaved_ holds a save of that update
    std::uint32_t reachedMs_ = 0;  // when --until's update was confirmed
    std::uint32_t startedMs_ = 0;
    std::uint32_t playMs_ = 0;  // time spent playing, for bytes per second
};

// A hash of what peers must share to simulate alike: the protocol, the sine table and the
// game's data files.
std::uint64_t simulationHash();

}  // namespace tessary
