/*
 * NetPlay ties the Application to a net::Session. start makes the link: it listens or connects,
 * and optionally wraps the link in an ImpairedLink. It then either begins the session at once or
 * waits for a relay to name the host. tick feeds this machine's input into the session once per
 * update. The session calls back save, restore, savedHash, run and startRound to roll back and
 * replay updates. Snapshots live in the ring saved_, where frame f uses slot f % kKept.
 */
#include "app/NetPlay.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "files/Stream.h"
#include "base/Log.h"
#include "base/math/SineTable.h"
#include "net/ImpairedLink.h"
#include "net/Relay.h"
#include "platform/Clock.h"
#include "scene/StateIo.h"

namespace tessary {

namespace {

// One update is 1/60 s, so each playing tick adds static_cast of 16.67, which is 16 ms, to
// playMs_.
constexpr float kStep = 1.0f / 60.0f;
constexpr std::uint32_t kLingerMs = 1500;  // after --until, for the others to get our inputs
constexpr std::uint32_t kRelayWaitMs = 5000;

// Always 16 zero-padded hex digits, so every hash prints at one width.
std::string hex(std::uint64_t value) {
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// Each byte is XORed in and then multiplied, so the result depends on both the bytes and their
// order.
void hashBytes(std::uint64_t& h, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001B3ull;
    }
}

}  // namespace

std::uint64_t simulationHash() {
    std::uint64_t h = 0xCBF29CE484222325ull;
    // The protocol version goes in first, so peers on different versions get different hashes.
    const std::uint8_t version = net::kProtocolVersion;
    hashBytes(h, &version, 1);
    // The sine table through the function that reads it, at every entry and between.
    for (int i = -1030; i <= 1030; ++i) {
        const float s = tableSine(static_cast<float>(i) * 0.0030679615f);
        hashBytes(h, &s, sizeof s);
    }
    for (const char* name : {"startup.txt", "gfx.bin", "sfx.bin"}) {
        const std::string& dir = dataDirectory();
        // A file that cannot be opened adds zero bytes, which hashes the same as an empty file.
        std::ifstream file(dir.empty() ? std::string(name) : dir + "/" + name, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        hashBytes(h, bytes.data(), bytes.size());
    }
    return h;
}

std::unique_ptr<NetPlay> NetPlay::start(Application& app, std::string& error) {
    const Options& o = app.options();
    // A non-negative hostPort means hosting; otherwise the join address is dialled.
    std::unique_ptr<platform::NetLink> link =
        o.hostPort >= 0 ? platform::listenLink(static_cast<std::uint16_t>(o.hostPort), 3, error)
                        : platform::connectLink(o.joinAddress, error);
    if (!link) return nullptr;
    if (o.netImpairment().any())
        link = std::make_unique<net::ImpairedLink>(std::move(link), o.netImpairment(),
                                                   &platform::ticksMs);
    auto play = std::make_unique<NetPlay>(app);
    // With a room name, no session exists yet. tick creates one once the relay has said which role
    // this machine takes.
    if (!o.joinAddress.room.empty()) {
        // Through a relay: whether this machine hosts, the relay says.
        play->relay_ = std::make_unique<net::RelayLink>(std::move(link), o.joinAddress.room);
    } else {
        play->begin(o.hostPort >= 0 ? net::Session::Role::Host : net::Session::Role::Joiner,
                    std::move(link));
    }
    return play;
}

NetPlay::NetPlay(Application& app)
    : app_(app), until_(app.options().until), startedMs_(platform::ticksMs()) {}

void NetPlay::begin(net::Session::Role role, std::unique_ptr<platform::NetLink> link) {
    const Options& o = app_.options();
    // The settings carry simulationHash, so the session holds this machine's hash beside the input
    // delay, window and player count.
    net::SessionSettings settings{o.inputDelay, o.window, o.players, simulationHash()};
    session_ = std::make_unique<net::Session>(role, std::move(link), settings, *this);
}

static_assert(act::All <= 0xFFFF, "a seat's actions travel in 16 bits");

net::Action NetPlay::pack(const SeatInput& input) {
    // held fills the low 16 bits and pressed the high 16. For example, held 0x5 with pressed 0x1
    // packs to 0x00010005.
    return (input.held & act::All) | (input.pressed & act::All) << 16;
}

SeatInput NetPlay::unpack(net::Action action) {
    // Back never travels: each machine leaves by itself.
    const std::uint32_t kept = act::All & ~act::Back;
    return {action & kept, action >> 16 & kept};
}

void NetPlay::tick(const InputFrame& local) {
    const std::uint32_t now = platform::ticksMs();
    // This machine's first key set and controller, and the keys no seat owns, play its seat.
    SeatInput mine = local.seats[0];
    mine.held |= local.shared.held;
    mine.pressed |= local.shared.pressed;
    // Back leaves the network game (the others play on without this machine).
    if (mine.began(act::Back)) {
        finished_ = true;
        return;
    }
    // Back is stripped here as well, so it is never sent.
    mine.held &= ~act::Back;
    mine.pressed &= ~act::Back;
    if (!session_) {
        // While waiting for the relay, the session is not ticked. The timeout counts from
        // construction, and unsigned subtraction keeps it right across a wrap of ticksMs.
        relay_->awaitRole();
        if (relay_->failed() || (!relay_->roleKnown() && now - startedMs_ > kRelayWaitMs)) {
            warn("network: the relay cannot be reached or refused the room");
            finished_ = true;
            return;
        }
        if (!relay_->roleKnown()) return;
        const bool hosting = relay_->hosting();
        // The relay link becomes the session's link. relay_ is then empty and session_ is set, so
        // this branch runs only once.
        begin(hosting ? net::Session::Role::Host : net::Session::Role::Joiner, std::move(relay_));
    }
    if (playing()) playMs_ += static_cast<std::uint32_t>(kStep * 1000.0f);
    session_->tick(pack(mine), now);
    if (session_->phase() == net::Session::Phase::Failed) {
        warn("network: " + session_->failure());
        finished_ = true;
        return;
    }
    // The state after --until's update is there once that update ran on everyone's actions.
    if (until_ > 0 && playing() && untilSavedSet_ && session_->frame() > until_ &&
        session_->confirmed() > until_) {
        if (reachedMs_ == 0) {
            untilHash_ = untilSaved_;
            // OR with 1 keeps reachedMs_ non-zero, because 0 still means not yet reached even if
            // ticksMs reads 0.
            reachedMs_ = now | 1;
        }
        // Finish once the peers have confirmed frames through until_ + 8, or after kLingerMs of
        // waiting.
        if (session_->deliveredThrough(until_ + 8) || now - reachedMs_ > kLingerMs)
            finished_ = true;
    }
}

void NetPlay::startRound(unsigned seats) {
    app_.startNetworkRound(seats);
    // Every slot is marked empty, so no snapshot from the previous round can be restored or
    // compared.
    for (Saved& s : saved_) s.frame = net::kNoFrame;
}

void NetPlay::save(std::uint32_t frame) {
    // The slot is frame % 32. For example, saving frame 33 overwrites frame 1's slot 1.
    Saved& s = saved_[frame % kKept];
    app_.saveState(s.snapshot);
    s.frame = frame;
    s.hash = stateHash(s.snapshot.bytes);
    // The state after update until_ is the one saved at frame until_ + 1. A re-run of that frame
    // overwrites untilSaved_ with the corrected hash.
    if (until_ > 0 && frame == until_ + 1) {
        untilSaved_ = s.hash;
        untilSavedSet_ = true;
    }
}

bool NetPlay::restore(std::uint32_t frame) {
    const Saved& s = saved_[frame % kKept];
    // This fails when the slot now holds a later frame. For example, restoring 1 after 33 was
    // saved finds frame 33 and returns false.
    return s.frame == frame && app_.restoreState(s.snapshot);
}

std::uint64_t NetPlay::savedHash(std::uint32_t frame) {
    const Saved& s = saved_[frame % kKept];
    // A frame no longer kept gives 0.
    return s.frame == frame ? s.hash : 0;
}

void NetPlay::run(std::uint32_t, const net::SeatActions& actions, bool quiet) {
    InputFrame frame;
    for (int seat = 0; seat < net::kSeats; ++seat)
        frame.seats[static_cast<std::size_t>(seat)] =
            unpack(actions[static_cast<std::size_t>(seat)]);
    // quiet is set only around this one update and cleared right after, so updates that follow are
    // not quiet unless the session asks again.
    app_.setQuiet(quiet);
    app_.applyInput(frame);
    app_.simulate(kStep);
    app_.setQuiet(false);
}

std::string NetPlay::status() const {
    if (!session_) return "CONNECTING TO THE RELAY...";
    const net::Session& s = *session_;
    // A desync overrides every other line and shows the frame and both hashes.
    if (s.desyncFrame() != 0)
        return "DESYNC AT UPDATE " + std::to_string(s.desyncFrame()) + ": " + hex(s.desyncLocal()) +
               " / " + hex(s.desyncRemote());
    std::string text;
    // In the lobby, the line begins with the waiting text. While playing, it holds only the seat
    // list, for example "WAITING FOR PLAYERS  P1 YOU  P2 40MS" in the lobby.
    switch (s.phase()) {
        case net::Session::Phase::Connecting:
            return "CONNECTING...";
        case net::Session::Phase::Failed:
            return "NETWORK: " + s.failure();
        case net::Session::Phase::Lobby:
            text = "WAITING FOR PLAYERS";
            break;
        case net::Session::Phase::Playing:
            break;
    }
    for (int seat = 0; seat < net::kSeats; ++seat) {
        if (!(s.seatsTaken() >> seat & 1)) continue;
        if (!text.empty()) text += "  ";
        text += "P" + std::to_string(seat + 1);
        if (s.localSeats() >> seat & 1)
            text += " YOU";
        else if (const int ping = s.pingOfSeat(seat); ping >= 0)
            text += " " + std::to_string(ping) + "MS";
    }
    return text;
}

std::string NetPlay::statsLine() const {
    static const net::Session::Stats none;
    const net::Session::Stats& st = session_ ? session_->stats() : none;
    char line[256];
    // Before any play time, the divisor is 1 second, so bytes per second equals bytes sent and
    // never divides by zero.
    const double seconds = playMs_ > 0 ? playMs_ / 1000.0 : 1.0;
    std::snprintf(
        line, sizeof line,
        "update=%u state=%s rollback_max=%u sent_bytes_per_s=%.0f stalls=%llu/%llu "
        "checksums=%llu desyncs=%llu dropped=%llu",
        until_, hex(untilHash_).c_str(), st.longestRollback, st.bytesSent / seconds,
        static_cast<unsigned long long>(st.stalls), static_cast<unsigned long long>(st.ticks),
        static_cast<unsigned long long>(st.checksums), static_cast<unsigned long long>(st.desyncs),
        static_cast<unsigned long long>(st.dropped));
    return line;
}

}  // namespace tessary
