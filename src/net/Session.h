#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/Message.h"
#include "platform/NetLink.h"

namespace tessary::net {

using SeatActions = std::array<Action, kSeats>;

// The game as a session runs it: saved and restored by frame, run one frame at a time.
// Frame f is the (f+1)-th update of the round; the state "of frame f" is the one before it runs.
class Simulation {
public:
    virtual ~Simulation() = default;
    // The round begins: the scene of the game with these seats in play; frame 0 is next.
    virtual void startRound(unsigned seats) = 0;
    // Saves the state of frame (the one now: frame - 1 has just run).
    virtual void save(std::uint32_t frame) = 0;
    // Puts back the state of frame; false when it is not kept or the scene has changed since.
    virtual bool restore(std::uint32_t frame) = 0;
    // Whether the scene stays as it is at the next update (no object joins or leaves).
    virtual bool settled() const = 0;
    // Runs frame with every seat's actions; quiet when it has run before (no sound again).
    virtual void run(std::uint32_t frame, const SeatActions& actions, bool quiet) = 0;
    // The hash of the state of frame, as saved.
    virtual std::uint64_t savedHash(std::uint32_t frame) = 0;
};

struct SessionSettings {
    int inputDelay = 2;  // local actions count this many frames later
    int window = 8;      // frames run ahead of the confirmed ones; 0 with delay 0: lock-step
    int players = 2;     // the host starts once this many seats are taken
    std::uint64_t buildHash = 0;
};

// A game between machines through one host (a star): every peer sends its own seats' actions
// to the host with every input not yet acknowledged, the host passes them on to the others.
// Each peer runs ahead on predicted actions (the last known ones) and, when the real ones
// differ, restores the state of the first wrong frame and runs the frames again quietly.
// Updates that would change the scene (a round ending, a section running) are only ever run
// on confirmed actions. Once a second, peers compare the hash of a confirmed frame.
class Session {
public:
    enum class Role { Host, Joiner };
    enum class Phase { Connecting, Lobby, Playing, Failed };

    Session(Role role, std::unique_ptr<platform::NetLink> link, SessionSettings settings,
            Simulation& simulation);

    // Once per update of 1/60 s: takes in the network, adds the local seat's actions, rolls
    // back when a prediction was wrong, runs at most one frame and sends. nowMs: a clock.
    void tick(Action localActions, std::uint32_t nowMs);

    Phase phase() const { return phase_; }
    // The frame run next; frames below confirmed() ran on everyone's real actions.
    std::uint32_t frame() const { return frame_; }
    std::uint32_t confirmed() const;
    // Whether every peer holds this machine's actions up to frame (inclusive).
    bool deliveredThrough(std::uint32_t frame) const;
    unsigned localSeats() const { return localSeats_; }
    unsigned seatsTaken() const { return taken_; }
    // Round trip to the host (joiner) or to the peer owning the seat (host), in ms; -1 unknown.
    int pingOfSeat(int seat) const;
    const std::string& failure() const { return failure_; }
    // The hashes of the last desync, both zero without one.
    std::uint32_t desyncFrame() const { return desyncFrame_; }
    std::uint64_t desyncLocal() const { return desyncLocal_; }
    std::uint64_t desyncRemote() const { return desyncRemote_; }

    struct Stats {
        std::uint32_t longestRollback = 0;
        std::uint64_t rollbacks = 0;
        std::uint64_t ticks = 0;   // while playing
        std::uint64_t stalls = 0;  // ticks that ran no frame
        std::uint64_t bytesSent = 0;
        std::uint64_t checksums = 0;  // compared
        std::uint64_t desyncs = 0;
        std::uint64_t dropped = 0;  // peers dropped for silence or bad messages
    };
    const Stats& stats() const { return stats_; }

private:
    static constexpr std::uint32_t kRing = 1024;  // frames of input kept per seat
    static constexpr std::uint32_t kChecksumEvery = 60;
    static constexpr std::uint32_t kSilenceMs = 2000;

    struct Peer {
        int id = -1;  // the link's number
        bool admitted = false;
        unsigned seats = 0;                         // owned
        std::array<std::uint32_t, kSeats> acked{};  // frames of each seat it holds
        std::uint32_t frame = 0;                    // its current frame, as last heard
        std::uint32_t lastHeardMs = 0;
        std::uint16_t echo = 0;  // its newest stamp, sent back
        int ping = -1;
        std::uint32_t badMessages = 0;
    };

    void receive(std::uint32_t nowMs);
    void handle(Peer& peer, const Message& message, std::uint32_t nowMs);
    void takeInputs(Peer& peer, const Input& input, std::uint32_t nowMs);
    void storeInput(int seat, std::uint32_t frame, Action action);
    void drop(Peer& peer, const std::string& why);
    void startRound(unsigned seats);
    void play(Action localActions);
    void sendInputs(std::uint32_t nowMs);
    void checksums();
    void compareChecksum(std::uint32_t frame, std::uint64_t remote);
    void send(const Peer& peer, const Message& message, bool reliable);
    Peer* peerById(int id);
    // The actions frame runs on (predicted where not known yet), remembered as used.
    SeatActions actionsOf(std::uint32_t frame);
    Action predicted(int seat, std::uint32_t frame) const;
    // Runs frame and saves the state after it; false (the frame undone) when a predicted
    // frame would change the scene.
    bool runFrame(std::uint32_t frame, bool firstTime);

    Role role_;
    std::unique_ptr<platform::NetLink> link_;
    SessionSettings settings_;
    Simulation& sim_;
    Phase phase_ = Phase::Connecting;
    std::string failure_;
    std::vector<Peer> peers_;  // the host's joiners, or the joiner's host
    unsigned localSeats_ = 0;
    unsigned taken_ = 0;
    unsigned inPlay_ = 0;
    unsigned idleSeats_ = 0;  // of peers that left: the host sends empty actions for them
    std::uint32_t frame_ = 0;
    std::uint32_t rollbackTo_ = kNoFrame;
    std::array<std::uint32_t, kSeats> known_{};  // frames of each seat's actions held
    std::array<std::array<Action, kRing>, kSeats> inputs_{};
    std::array<std::array<Action, kRing>, kSeats> used_{};  // what frames ran on
    std::array<bool, kRing> settled_{};  // whether the state of a frame may be predicted from
    std::uint32_t nextChecksum_ = kChecksumEvery;
    struct Sum {
        std::uint32_t frame = kNoFrame;
        std::uint64_t hash = 0;
    };
    std::array<Sum, 8> localSums_{}, remoteSums_{};
    std::uint32_t desyncFrame_ = 0;
    std::uint64_t desyncLocal_ = 0, desyncRemote_ = 0;
    std::vector<std::uint8_t> buffer_;
    platform::NetLink::Event event_;
    Stats stats_;
};

}  // namespace tessary::net
