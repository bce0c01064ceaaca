/*
 * Relays game datagrams between peers through rooms named by a code. On the server, Relay::pump
 * makes the first peer to join a code the room's host and later peers joiners in slots 0 to
 * kMaxJoiners - 1. It answers each with a Role envelope, tells the host of joiners coming and
 * going with Peer envelopes, and forwards Data envelopes between host and joiners. On a game peer,
 * RelayLink asks for the room once the relay is reached and turns envelopes back into link events.
 * A joiner sees its host as peer 0, and a host sees joiners by slot.
 */
#include "net/Relay.h"

#include "base/Log.h"
#include "platform/Clock.h"

#include <cstdio>

namespace tessary::net {

namespace relay {

bool validRoom(std::span<const std::uint8_t> code) {
    // A code is 1 to kMaxRoom letters, digits, '-' or '_'.
    if (code.empty() || code.size() > kMaxRoom) return false;
    for (const std::uint8_t c : code)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_'))
            return false;
    return true;
}

void envelope(std::uint8_t type, std::uint8_t peer, bool reliable,
              std::span<const std::uint8_t> payload, std::vector<std::uint8_t>& out) {
    out.clear();
    // Header: the magic 'T' 'R', the type, the peer byte and a reliable flag of 0 or 1; the
    // payload follows.
    out.insert(out.end(), {'T', 'R', type, peer, static_cast<std::uint8_t>(reliable ? 1 : 0)});
    out.insert(out.end(), payload.begin(), payload.end());
}

}  // namespace relay

namespace {

// A received envelope, checked: false for anything that is not one.
struct Envelope {
    std::uint8_t type = 0, peer = 0;
    bool reliable = false;
    std::span<const std::uint8_t> payload;
};

bool open(std::span<const std::uint8_t> data, Envelope& e) {
    // Payloads over 600 bytes, other magic or a flag other than 0 or 1 mean the data is not an
    // envelope.
    if (data.size() < relay::kHeader || data.size() > relay::kHeader + 600 || data[0] != 'T' ||
        data[1] != 'R' || data[4] > 1)
        return false;
    e.type = data[2];
    e.peer = data[3];
    e.reliable = data[4] == 1;
    e.payload = data.subspan(relay::kHeader);
    return true;
}

}  // namespace

Relay::Relay(std::unique_ptr<platform::NetLink> link) : link_(std::move(link)) {
    buffer_.reserve(relay::kHeader + 600);
}

void Relay::refuse(int peer, const char* why) {
    warn("relay: " + link_->peerName(peer) + ": " + why + "; dropped");
    leave(peer);
    link_->disconnect(peer);
}

void Relay::leave(int peer) {
    const auto it = members_.find(peer);
    if (it == members_.end()) return;
    // Copied before erasing, since the map entry it came from is destroyed.
    const Member member = it->second;
    members_.erase(it);
    const auto room = rooms_.find(member.room);
    if (room == rooms_.end()) return;
    if (member.slot < 0) {
        // The host has gone: so has the room and everyone in it.
        for (const int joiner : room->second.joiners)
            if (joiner >= 0) {
                // Joiners leave members_ here, so if their own Disconnected events arrive later,
                // leave finds nothing to do.
                members_.erase(joiner);
                link_->disconnect(joiner);
            }
        rooms_.erase(room);
        return;
    }
    room->second.joiners[static_cast<std::size_t>(member.slot)] = -1;
    // A Peer envelope with the reliable flag clear tells the host this slot has gone;
    // RelayLink::take turns the flag into Disconnected, though the send itself is reliable.
    relay::envelope(relay::Peer, static_cast<std::uint8_t>(member.slot), false, {}, buffer_);
    link_->send(room->second.host, buffer_, true);
}

void Relay::pump() {
    using Type = platform::NetLink::Event::Type;
    while (link_->poll(event_)) {
        const int peer = event_.peer;
        if (event_.type == Type::Disconnected) {
            leave(peer);
            continue;
        }
        if (event_.type != Type::Received) continue;
        Envelope e;
        if (!open(event_.data, e)) {
            refuse(peer, "not a relay message");
            continue;
        }
        const auto member = members_.find(peer);
        if (member == members_.end()) {
            // A peer not yet in a room may only send a Join with a valid code.
            if (e.type != relay::Join || !relay::validRoom(e.payload)) {
                refuse(peer, "no room named");
                continue;
            }
            const std::string code(e.payload.begin(), e.payload.end());
            // A code nobody holds makes a new room with this peer as its host, at slot -1.
            const auto [it, fresh] = rooms_.try_emplace(code);
            Room& room = it->second;
            int slot = -1;
            if (fresh) {
                room.host = peer;
            } else {
                // Takes the lowest free slot, so freed slots are reused.
                for (int j = 0; j < relay::kMaxJoiners && slot < 0; ++j)
                    if (room.joiners[static_cast<std::size_t>(j)] < 0) slot = j;
                if (slot < 0) {
                    refuse(peer, "the room is full");
                    continue;
                }
                room.joiners[static_cast<std::size_t>(slot)] = peer;
            }
            members_[peer] = {code, slot};
            // A peer byte of 1 tells the peer it hosts; 0 tells it that it joined.
            relay::envelope(relay::Role, fresh ? 1 : 0, true, {}, buffer_);
            link_->send(peer, buffer_, true);
            if (!fresh) {
                // The reliable flag set here tells the host a joiner arrived.
                relay::envelope(relay::Peer, static_cast<std::uint8_t>(slot), true, {}, buffer_);
                link_->send(room.host, buffer_, true);
            }
            continue;
        }
        if (e.type != relay::Data) {
            refuse(peer, "unexpected relay message");
            continue;
        }
        const Member& m = member->second;
        const Room& room = rooms_.at(m.room);
        int to = -1;
        std::uint8_t from = 0;
        // A host's peer byte names the joiner slot to send to. A joiner's byte is ignored and
        // replaced with its own slot, so the host knows the sender.
        if (m.slot < 0) {
            if (e.peer >= relay::kMaxJoiners) {
                refuse(peer, "names a peer that does not exist");
                continue;
            }
            to = room.joiners[e.peer];
        } else {
            to = room.host;
            from = static_cast<std::uint8_t>(m.slot);
        }
        if (to < 0) continue;  // already gone
        relay::envelope(relay::Data, from, e.reliable, e.payload, buffer_);
        link_->send(to, buffer_, e.reliable);
    }
    // Sends queued during the loop go out together.
    link_->flush();
}

int runRelayServer(std::uint16_t port) {
    std::string error;
    auto link = platform::listenLink(port, 64, error);
    if (!link) {
        std::fprintf(stderr, "tessary: relay: %s\n", error.c_str());
        return 1;
    }
    std::printf("tessary: relay listening on port %u\n", static_cast<unsigned>(port));
    std::fflush(stdout);
    Relay relay(std::move(link));
    for (;;) {
        relay.pump();
        platform::waitForTicks(platform::ticksMs() + 1);
    }
}

RelayLink::RelayLink(std::unique_ptr<platform::NetLink> link, std::string room)
    : link_(std::move(link)), room_(std::move(room)) {
    buffer_.reserve(relay::kHeader + 600);
}

void RelayLink::awaitRole() {
    // Pumps only until the relay has given this peer its role, the link has failed or nothing is
    // waiting; events taken meanwhile are dropped.
    Event ignored;
    while (role_ < 0 && !failed_ && link_->poll(raw_)) take(ignored);
}

bool RelayLink::poll(Event& event) {
    // The Connected event a joiner is owed once its role arrives is delivered before anything
    // still on the link.
    if (joinerConnected_) {
        joinerConnected_ = false;
        event.type = Event::Type::Connected;
        event.peer = 0;
        return true;
    }
    while (link_->poll(raw_))
        if (take(event)) return true;
    return false;
}

bool RelayLink::take(Event& event) {
    using Type = Event::Type;
    {
        if (raw_.type == Type::Connected) {
            // Connected on the raw link means the relay itself was reached: remember it and ask
            // for the room.
            relayPeer_ = raw_.peer;
            const auto* code = reinterpret_cast<const std::uint8_t*>(room_.data());
            relay::envelope(relay::Join, 0, true, {code, room_.size()}, buffer_);
            link_->send(relayPeer_, buffer_, true);
            return false;
        }
        if (raw_.type == Type::Disconnected) {
            failed_ = true;
            // To the session, the host (or every joiner) is gone.
            event.type = Type::Disconnected;
            event.peer = 0;
            // The loss is not reported while the role is still unknown.
            return role_ >= 0;
        }
        Envelope e;
        if (!open(raw_.data, e)) return false;
        if (e.type == relay::Role && role_ < 0) {
            // Any peer byte other than 1 means joiner.
            role_ = e.peer == 1 ? 1 : 0;
            // A joiner's one peer, the host, is there.
            joinerConnected_ = role_ == 0;
        } else if (e.type == relay::Peer && role_ == 1 && e.peer < relay::kMaxJoiners) {
            // The relay marks a joiner's arrival with the flag set and its departure with the flag
            // clear.
            event.type = e.reliable ? Type::Connected : Type::Disconnected;
            event.peer = e.peer;
            return true;
        } else if (e.type == relay::Data && role_ >= 0) {
            event.type = Type::Received;
            // A joiner only ever hears from its host, which it sees as peer 0.
            event.peer = role_ == 1 ? e.peer : 0;
            event.data.assign(e.payload.begin(), e.payload.end());
            return true;
        }
    }
    return false;
}

void RelayLink::send(int peer, std::span<const std::uint8_t> data, bool reliable) {
    // Nothing is sent before the relay is reached, or to a slot outside the joiners.
    if (relayPeer_ < 0 || peer < 0 || peer >= relay::kMaxJoiners) return;
    relay::envelope(relay::Data, static_cast<std::uint8_t>(peer), reliable, data, buffer_);
    link_->send(relayPeer_, buffer_, reliable);
}

void RelayLink::disconnect(int peer) {
    // A joiner leaving its host leaves the relay; the host cannot cut a joiner off there, it
    // only stops listening to it (the session forgets it).
    if (role_ == 0 && peer == 0 && relayPeer_ >= 0) link_->disconnect(relayPeer_);
}

std::string RelayLink::peerName(int peer) const {
    return (role_ == 1 ? "relay joiner " + std::to_string(peer) : std::string("relay host")) +
           " (room " + room_ + ")";
}

}  // namespace tessary::net
