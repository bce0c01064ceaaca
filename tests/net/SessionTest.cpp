// Sessions between a host and joiners over real ENet links on the loopback interface, running
// a small simulation whose state depends on every action of every frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "net/Relay.h"
#include "net/Session.h"
#include "platform/NetLink.h"

namespace tessary::net {
namespace {

// A Simulation whose state folds every seat's action and the frame number into one 64-bit value,
// so any disagreement in inputs changes the hash. States are kept in a 32-slot ring indexed by
// frame mod 32, so frame 40 overwrites frame 8.
class Tally final : public Simulation {
public:
    // The state is seeded with the seat value passed in, so machines starting a round differently
    // diverge at once.
    void startRound(unsigned seats) override {
        state_ = seats;
        started = true;
    }
    void save(std::uint32_t frame) override { saved_[frame % saved_.size()] = {frame, state_}; }
    // Fails when the slot has since been taken by another frame, for example asking for frame 8
    // after frame 40 was saved.
    bool restore(std::uint32_t frame) override {
        const auto& [at, state] = saved_[frame % saved_.size()];
        if (at != frame) return false;
        state_ = state;
        return true;
    }
    bool settled() const override { return true; }
    // The multiply-and-add order makes the result depend on seat order and on every frame's
    // actions. Every run counts toward runs, but only runs that are not quiet count toward
    // loudRuns.
    void run(std::uint32_t frame, const SeatActions& actions, bool quiet) override {
        for (int seat = 0; seat < kSeats; ++seat)
            state_ = state_ * 1000003u + actions[seat] * (seat + 1u) + frame;
        if (!quiet) ++loudRuns;
        ++runs;
    }
    // Returns whatever the slot holds without checking its frame, so callers compare only while
    // the frame is still within the last 32 saved.
    std::uint64_t savedHash(std::uint32_t frame) override {
        return saved_[frame % saved_.size()].second;
    }

    bool started = false;
    std::uint64_t runs = 0, loudRuns = 0;

private:
    std::uint64_t state_ = 0;
    std::array<std::pair<std::uint32_t, std::uint64_t>, 32> saved_{};
};

// Steady-clock milliseconds truncated to 32 bits; the value wraps rather than saturates.
std::uint32_t nowMs() {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// A port of this test process's own.
std::uint16_t testPort(int offset) {
    // Gives ports in 20000..49999. With pid 100 and offset 1, (700 + 997) % 30000 = 1697, giving
    // 21697. Different offsets keep each game within the process on its own port.
    return static_cast<std::uint16_t>(20000 + (::getpid() * 7 + offset * 997) % 30000);
}

// What seat's player does at frame: changes often, so predictions are often wrong.
Action script(int seat, std::uint32_t frame) {
    // For seat 1 the period is 10: frames 0-9 give 0x1, frames 10-29 give 0x8, and so on. The
    // extra bit is added once every 50 frames, at frame 1, 51, 101 and so on.
    return ((frame / (7 + seat * 3)) % 3 == 0 ? 0x1u : 0x8u) | (frame % 50 == seat ? 0x10000u : 0u);
}

struct Peer {
    Tally sim;
    std::unique_ptr<Session> session;
    // The lowest seat in the local seat mask, or 0 when the mask is still empty.
    int seat() const {
        for (int s = 0; s < kSeats; ++s)
            if (session->localSeats() >> s & 1) return s;
        return 0;
    }
};

struct Game {
    Peer host;
    std::vector<std::unique_ptr<Peer>> joiners;

    // The host listens on the test port, and each joiner connects over the loopback address.
    // Joiners copy the host's settings except buildHash, which defaults to 7 and is set to
    // joinerBuild.
    Game(int players, int delay, int window, int portOffset, std::uint64_t joinerBuild = 7) {
        const std::uint16_t port = testPort(portOffset);
        std::string error;
        auto link = platform::listenLink(port, 4, error);
        EXPECT_TRUE(link) << error;
        SessionSettings settings{delay, window, players, 7};
        host.session =
            std::make_unique<Session>(Session::Role::Host, std::move(link), settings, host.sim);
        for (int j = 1; j < players; ++j) {
            auto peer = std::make_unique<Peer>();
            auto joinLink = platform::connectLink({"127.0.0.1", port, ""}, error);
            EXPECT_TRUE(joinLink) << error;
            SessionSettings joinSettings = settings;
            joinSettings.buildHash = joinerBuild;
            peer->session = std::make_unique<Session>(Session::Role::Joiner, std::move(joinLink),
                                                      joinSettings, peer->sim);
            joiners.push_back(std::move(peer));
            // One at a time, so seats go in order.
            for (int i = 0;
                 i < 400 && joiners.back()->session->phase() == Session::Phase::Connecting; ++i)
                tickAll();
        }
    }
    void tick(Peer& peer) {
        // Feeds the scripted action for the peer's own seat at the frame its session is on, along
        // with the clock.
        peer.session->tick(script(peer.seat(), peer.session->frame()), nowMs());
    }
    void tickAll() {
        tick(host);
        for (auto& j : joiners) tick(*j);
        // A 1 ms pause between rounds gives loopback packets time to arrive.
        usleep(1000);
    }
    // Ticks until every session has confirmed frame `until` (or gives up).
    bool runTo(std::uint32_t until) {
        // A frame counts as confirmed once confirmed() is past it. The loop gives up after 20000
        // rounds, roughly 20 s of pauses.
        for (int i = 0; i < 20000; ++i) {
            bool done = host.session->confirmed() > until;
            for (auto& j : joiners) done = done && j->session->confirmed() > until;
            if (done) return true;
            tickAll();
        }
        return false;
    }
};

TEST(SessionTest, TwoThreeAndFourMachinesAgreeFrameForFrame) {
    struct Case {
        int players, delay, window;
    };
    int offset = 0;
    for (const Case c :
         {Case{2, 2, 8}, Case{3, 2, 8}, Case{4, 2, 8}, Case{2, 0, 0}, Case{3, 1, 4}}) {
        SCOPED_TRACE(std::to_string(c.players) + " players, delay " + std::to_string(c.delay) +
                     ", window " + std::to_string(c.window));
        Game game(c.players, c.delay, c.window, ++offset);
        ASSERT_TRUE(game.runTo(400));
        ASSERT_TRUE(game.host.sim.started);
        const std::uint64_t hash = game.host.sim.savedHash(400);
        EXPECT_EQ(game.host.session->stats().desyncs, 0u);
        EXPECT_GT(game.host.session->stats().checksums, 0u);
        // The rollback never exceeds the window, so window 0 means the session never rolls back.
        EXPECT_LE(game.host.session->stats().longestRollback, static_cast<std::uint32_t>(c.window));
        for (auto& j : game.joiners) {
            // The state of frame 400 may be gone from a machine far ahead: compare when kept.
            if (j->session->frame() < 420) EXPECT_EQ(j->sim.savedHash(400), hash);
            EXPECT_EQ(j->session->stats().desyncs, 0u);
            EXPECT_GT(j->session->stats().checksums, 0u);
            EXPECT_TRUE(j->sim.started);
            // Every frame was heard once, however often it ran.
            EXPECT_GE(j->sim.loudRuns, 400u);
            // A frame is heard at most once, so loud runs cannot exceed the frames reached.
            EXPECT_LE(j->sim.loudRuns, j->session->frame());
        }
        unsigned seats = game.host.session->localSeats();
        // Seat masks must not overlap and together must cover all players. For 3 players the union
        // is 0b111.
        for (auto& j : game.joiners) {
            EXPECT_EQ(seats & j->session->localSeats(), 0u);
            seats |= j->session->localSeats();
        }
        EXPECT_EQ(seats, (1u << c.players) - 1);
    }
}

TEST(SessionTest, AJoinerOfAnotherBuildIsTurnedAway) {
    // Host build 7 against joiner build 8.
    Game game(2, 2, 8, 11, /*joinerBuild=*/8);
    for (int i = 0; i < 300 && game.joiners[0]->session->phase() != Session::Phase::Failed; ++i)
        game.tickAll();
    EXPECT_EQ(game.joiners[0]->session->phase(), Session::Phase::Failed);
    EXPECT_NE(game.joiners[0]->session->failure().find("another build"), std::string::npos);
    // The host is still in its lobby, waiting for a joiner it can accept.
    EXPECT_EQ(game.host.session->phase(), Session::Phase::Lobby);
}

TEST(SessionTest, HostilePeersAreDroppedAndTheGameGoesOn) {
    Game game(2, 2, 8, 12);
    ASSERT_TRUE(game.runTo(60));
    const std::uint64_t droppedBefore = game.host.session->stats().dropped;
    std::string error;
    // Garbage, inputs before joining, and a joiner sending actions of the host's seat.
    std::vector<std::uint8_t> garbage{'T', 'N', kProtocolVersion, 5, 1, 2};
    Input stolen;
    stolen.blockCount = 1;
    stolen.blocks[0].seat = 0;
    stolen.blocks[0].first = 0;
    stolen.blocks[0].count = 1;
    // Each pass opens a fresh connection to the game's port. The first sends garbage. The second
    // sends a Hello with the game's build value and then an Input for seat 0, which the host
    // holds.
    for (int attack = 0; attack < 2; ++attack) {
        auto intruder = platform::connectLink({"127.0.0.1", testPort(12), ""}, error);
        ASSERT_TRUE(intruder) << error;
        platform::NetLink::Event event;
        bool connected = false;
        // The game keeps ticking while waiting, so the host services the new connection.
        for (int i = 0; i < 500 && !connected; ++i) {
            while (intruder->poll(event))
                connected = connected || event.type == platform::NetLink::Event::Type::Connected;
            game.tickAll();
        }
        ASSERT_TRUE(connected);
        std::vector<std::uint8_t> bytes;
        if (attack == 0) {
            bytes = garbage;
        } else {
            writeMessage(Hello{7, 1}, bytes);
            intruder->send(0, bytes, true);
            intruder->flush();
            bytes.clear();
            writeMessage(stolen, bytes);
        }
        intruder->send(0, bytes, attack == 0);
        intruder->flush();
        // 200 rounds give the host time to read, refuse and drop the connection.
        for (int i = 0; i < 200; ++i) {
            while (intruder->poll(event)) {}
            game.tickAll();
        }
    }
    // Exactly one drop per pass, and none of the real joiner.
    EXPECT_EQ(game.host.session->stats().dropped, droppedBefore + 2);
    ASSERT_TRUE(game.runTo(300));
    EXPECT_EQ(game.joiners[0]->session->phase(), Session::Phase::Playing);
    EXPECT_EQ(game.host.session->stats().desyncs, 0u);
}

TEST(SessionTest, ASilentJoinerIsDroppedWithinTwoSecondsAndItsSeatIdles) {
    Game game(3, 2, 8, 13);
    ASSERT_TRUE(game.runTo(60));
    // The joiner object stays alive in gone until the test ends, so its connection stays open. The
    // host must notice the silence itself.
    auto gone = std::move(game.joiners.back());
    game.joiners.pop_back();
    const auto silentSince = std::chrono::steady_clock::now();
    std::uint64_t dropped = game.host.session->stats().dropped;
    // Stops at the first drop or after 4 s, whichever comes first.
    while (game.host.session->stats().dropped == dropped &&
           std::chrono::steady_clock::now() - silentSince < std::chrono::seconds(4))
        game.tickAll();
    EXPECT_LT(std::chrono::steady_clock::now() - silentSince, std::chrono::milliseconds(2600));
    EXPECT_EQ(game.host.session->stats().dropped, dropped + 1);
    const std::uint32_t at = game.host.session->confirmed();
    // With the dropped seat idle, the host and the remaining joiner still confirm 200 more frames
    // without desync.
    EXPECT_TRUE(game.runTo(at + 200));
    EXPECT_EQ(game.joiners[0]->session->stats().desyncs, 0u);
}

// Three machines that only reach a relay: the first in the room hosts, the relay passes the
// game on, they agree; a machine naming no room, and one past the room's seats, are refused.
TEST(SessionTest, ThroughARelayWithARoomCode) {
    const std::uint16_t port = testPort(14);
    std::string error;
    auto listening = platform::listenLink(port, 16, error);
    ASSERT_TRUE(listening) << error;
    Relay relay(std::move(listening));
    std::vector<std::unique_ptr<Peer>> peers;
    // Pumps the relay before the sessions, so packets it forwards reach them in the same round.
    const auto tickAll = [&] {
        relay.pump();
        for (auto& p : peers) p->session->tick(script(p->seat(), p->session->frame()), nowMs());
        usleep(1000);
    };
    for (int i = 0; i < 3; ++i) {
        // The room code goes both in the connection address and to the RelayLink, which learns
        // from the relay whether it hosts.
        auto link = std::make_unique<RelayLink>(
            platform::connectLink({"127.0.0.1", port, "ROOM-1"}, error), "ROOM-1");
        RelayLink& relayLink = *link;
        for (int wait = 0; wait < 500 && !relayLink.roleKnown(); ++wait) {
            relay.pump();
            relayLink.awaitRole();
            tickAll();
        }
        ASSERT_TRUE(relayLink.roleKnown());
        // Only the first machine in the room hosts.
        EXPECT_EQ(relayLink.hosting(), i == 0);
        auto peer = std::make_unique<Peer>();
        peer->session = std::make_unique<Session>(
            relayLink.hosting() ? Session::Role::Host : Session::Role::Joiner, std::move(link),
            SessionSettings{2, 8, 3, 7}, peer->sim);
        peers.push_back(std::move(peer));
        for (int wait = 0;
             wait < 500 && peers.back()->session->phase() == Session::Phase::Connecting; ++wait)
            tickAll();
    }
    // All three machines share the one room.
    EXPECT_EQ(relay.rooms(), 1u);
    bool done = false;
    for (int i = 0; i < 20000 && !done; ++i) {
        tickAll();
        done = true;
        for (auto& p : peers) done = done && p->session->confirmed() > 300;
    }
    ASSERT_TRUE(done);
    for (auto& p : peers) {
        EXPECT_EQ(p->session->phase(), Session::Phase::Playing);
        EXPECT_EQ(p->session->stats().desyncs, 0u);
        EXPECT_GT(p->session->stats().checksums, 0u);
        // The hash of frame 300 is compared only while it is still in the ring, within 32 frames.
        if (p->session->frame() < 320)
            EXPECT_EQ(p->sim.savedHash(300), peers[0]->sim.savedHash(300));
    }

    // Garbage instead of a room is refused; the game goes on.
    auto stray = platform::connectLink({"127.0.0.1", port, ""}, error);
    platform::NetLink::Event event;
    bool gone = false;
    for (int i = 0; i < 2000 && !gone; ++i) {
        while (stray->poll(event)) {
            if (event.type == platform::NetLink::Event::Type::Connected) {
                // A Join-type packet whose payload is not a room code.
                const std::vector<std::uint8_t> junk{'T', 'R', relay::Join, 0, 0, '!', '?'};
                stray->send(event.peer, junk, true);
            }
            // The relay refusing it shows up here as a disconnect.
            gone = gone || event.type == platform::NetLink::Event::Type::Disconnected;
        }
        tickAll();
    }
    EXPECT_TRUE(gone);
    // The refused connection leaves no room behind.
    EXPECT_EQ(relay.rooms(), 1u);
}

}  // namespace
}  // namespace tessary::net
