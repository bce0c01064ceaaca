#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/NetLink.h"

namespace tessary::net {

// A relay joins machines that cannot reach each other (behind NAT) through one that both can
// reach. Every machine connects to the relay and names a room; the first in a room hosts its
// game, the relay passes datagrams between the room's host and each of its joiners, wrapped
// in an envelope: "TR", a type, the peer (the joiner's number within the room, for the
// host), whether it goes reliably, then the game's own message.
namespace relay {
inline constexpr std::uint8_t Join = 1;  // machine to relay: the room code follows
inline constexpr std::uint8_t Role = 2;  // relay to machine: peer 0 joins, 1 hosts
inline constexpr std::uint8_t Data = 3;  // either way: one game message
inline constexpr std::uint8_t Peer = 4;  // relay to host: peer connected (reliable 1) or left (0)
inline constexpr std::size_t kHeader = 5;
inline constexpr std::size_t kMaxRoom = 16;
inline constexpr int kMaxJoiners = 3;

// A room code: 1 to 16 letters, digits, '-' or '_'.
bool validRoom(std::span<const std::uint8_t> code);
void envelope(std::uint8_t type, std::uint8_t peer, bool reliable,
              std::span<const std::uint8_t> payload, std::vector<std::uint8_t>& out);
}  // namespace relay

// The relay itself: one link listening for every machine of every room.
class Relay {
public:
    explicit Relay(std::unique_ptr<platform::NetLink> link);
    // Passes on whatever came in; never waits.
    void pump();
    std::size_t rooms() const { return rooms_.size(); }

private:
    struct Room {
        int host = -1;
        std::array<int, relay::kMaxJoiners> joiners{-1, -1, -1};
    };
    struct Member {
        std::string room;
        int slot = -1;  // -1: the host; else the joiner's number
    };
    void leave(int peer);
    void refuse(int peer, const char* why);

    std::unique_ptr<platform::NetLink> link_;
    std::map<std::string, Room> rooms_;
    std::map<int, Member> members_;
    platform::NetLink::Event event_;
    std::vector<std::uint8_t> buffer_;
};

// Runs a relay on the port until the process is ended; 1, with one line, when it cannot listen.
int runRelayServer(std::uint16_t port);

// A machine's link through a relay: to the room's host it shows each joiner as a peer of its
// own; to a joiner the host as its one peer. Which one this machine is, the relay says.
class RelayLink final : public platform::NetLink {
public:
    RelayLink(std::unique_ptr<platform::NetLink> link, std::string room);

    // Known once the relay has answered.
    bool roleKnown() const { return role_ >= 0; }
    bool hosting() const { return role_ == 1; }
    // The relay could not be reached, or refused the room.
    bool failed() const { return failed_; }
    // Takes in what the relay says until it has said which role this machine plays.
    void awaitRole();

    bool poll(Event& event) override;
    void send(int peer, std::span<const std::uint8_t> data, bool reliable) override;
    void disconnect(int peer) override;
    void flush() override { link_->flush(); }
    std::string peerName(int peer) const override;

private:
    // Takes in one event of the relay's link; true when it makes one for the session.
    bool take(Event& event);

    std::unique_ptr<platform::NetLink> link_;
    std::string room_;
    int relayPeer_ = -1;
    int role_ = -1;
    bool failed_ = false;
    bool joinerConnected_ = false;  // to be told to the session
    Event raw_;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace tessary::net
