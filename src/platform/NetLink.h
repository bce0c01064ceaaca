#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::platform {

// Datagrams between this machine and its peers: ENet over UDP on the desktop, a WebSocket in
// the browser. Peers are numbered by the link; what they send is untrusted bytes.
class NetLink {
public:
    struct Event {
        enum class Type { Connected, Received, Disconnected };
        Type type = Type::Received;
        int peer = -1;
        std::vector<std::uint8_t> data;  // Received: the datagram (the buffer is reused)
    };

    virtual ~NetLink() = default;
    // The next event; false when there is none. Never waits.
    virtual bool poll(Event& event) = 0;
    // Reliable datagrams arrive once and in order; the others may be lost, doubled or
    // reordered (the next one replaces them).
    virtual void send(int peer, std::span<const std::uint8_t> data, bool reliable) = 0;
    // Ends the connection once what was sent to the peer has gone; the peer is then forgotten
    // (its Disconnected event may still come).
    virtual void disconnect(int peer) = 0;
    // Sends what is queued now rather than at the next poll.
    virtual void flush() = 0;
    // "address:port" of the peer, for the log.
    virtual std::string peerName(int peer) const = 0;
};

// Where to connect: host, port and the room of a relay ("" for a host of its own).
struct NetAddress {
    std::string host;
    std::uint16_t port = 0;
    std::string room;
};

// Listens on the port for up to maxPeers peers; null, with error, when it cannot.
std::unique_ptr<NetLink> listenLink(std::uint16_t port, int maxPeers, std::string& error);
// Starts connecting to the address (a Connected event follows once it answers); null, with
// error, when the address cannot be used.
std::unique_ptr<NetLink> connectLink(const NetAddress& address, std::string& error);

}  // namespace tessary::platform
