// The desktop's link: ENet, one channel, peers numbered by their slot in the host.
#include <enet/enet.h>

#include "platform/NetLink.h"

namespace tessary::platform {

namespace {

// ENet is initialised once for the whole run, the first time a link is made.
bool initialiseEnet(std::string& error) {
    // The result sits in a function-local static, so enet_initialize runs at most once per run; a
    // failure is remembered and every later link reports it again.
    static const bool ok = enet_initialize() == 0;
    if (!ok) error = "the network library could not be initialised";
    return ok;
}

// Wraps one ENet host and owns it. A peer number is the peer's index in host_->peers, so it stays
// the same for as long as that slot holds the peer.
class EnetLink final : public NetLink {
public:
    explicit EnetLink(ENetHost* host) : host_(host) {}
    ~EnetLink() override {
        // Connected peers are dropped at once, with no wait for their acknowledgement, before the
        // host and its peer array are destroyed.
        for (std::size_t i = 0; i < host_->peerCount; ++i)
            if (host_->peers[i].state == ENET_PEER_STATE_CONNECTED)
                enet_peer_disconnect_now(&host_->peers[i], 0);
        enet_host_destroy(host_);
    }

    bool poll(Event& event) override {
        ENetEvent e;
        // A zero timeout means this never blocks. Event kinds other than the three below are
        // skipped and the loop asks for the next one; false means nothing is pending now.
        while (enet_host_service(host_, &e, 0) > 0) {
            // The pointer difference is the slot index; a peer in the third slot reports 2.
            event.peer = static_cast<int>(e.peer - host_->peers);
            switch (e.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    // Accepted peers get the same timeouts as the connecting side in connectLink:
                    // a 0 limit and both time bounds at 2000 ms.
                    enet_peer_timeout(e.peer, 0, 2000, 2000);
                    event.type = Event::Type::Connected;
                    return true;
                case ENET_EVENT_TYPE_DISCONNECT:
                    event.type = Event::Type::Disconnected;
                    return true;
                case ENET_EVENT_TYPE_RECEIVE:
                    event.type = Event::Type::Received;
                    // The payload is copied out so that the packet can be destroyed at once,
                    // because a received packet is left to the caller to free.
                    event.data.assign(e.packet->data, e.packet->data + e.packet->dataLength);
                    enet_packet_destroy(e.packet);
                    return true;
                default:
                    break;
            }
        }
        return false;
    }

    void send(int peer, std::span<const std::uint8_t> data, bool reliable) override {
        ENetPeer* p = at(peer);
        if (!p) return;
        ENetPacket* packet =
            enet_packet_create(data.data(), data.size(),
                               reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
        // enet_peer_send takes the packet only when it succeeds, so a refused packet is freed
        // here. If creation fails, the message is dropped without notice.
        if (packet && enet_peer_send(p, 0, packet) != 0) enet_packet_destroy(packet);
    }

    void disconnect(int peer) override {
        // What was queued for it (a refusal) still goes; whatever it sends is ignored.
        if (ENetPeer* p = at(peer)) enet_peer_disconnect_later(p, 0);
    }

    void flush() override { enet_host_flush(host_); }

    std::string peerName(int peer) const override {
        const ENetPeer* p = at(peer);
        if (!p) return "?";
        char ip[64] = "?";
        enet_address_get_host_ip(&p->address, ip, sizeof ip);
        return std::string(ip) + ":" + std::to_string(p->address.port);
    }

private:
    ENetPeer* at(int peer) const {
        // Negative numbers and numbers at or past peerCount give null, so send, disconnect and
        // peerName ignore them.
        return peer >= 0 && static_cast<std::size_t>(peer) < host_->peerCount ? &host_->peers[peer]
                                                                              : nullptr;
    }

    ENetHost* host_;
};

}  // namespace

std::unique_ptr<NetLink> listenLink(std::uint16_t port, int maxPeers, std::string& error) {
    if (!initialiseEnet(error)) return nullptr;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    // Uses one channel, and the two zeros leave bandwidth unlimited. maxPeers sets the slot count
    // and so the range of peer numbers.
    ENetHost* host = enet_host_create(&address, static_cast<std::size_t>(maxPeers), 1, 0, 0);
    if (!host) {
        error = "cannot listen on port " + std::to_string(port);
        return nullptr;
    }
    return std::make_unique<EnetLink>(host);
}

std::unique_ptr<NetLink> connectLink(const NetAddress& to, std::string& error) {
    if (!initialiseEnet(error)) return nullptr;
    ENetAddress address{};
    if (enet_address_set_host(&address, to.host.c_str()) != 0) {
        error = "unknown host " + to.host;
        return nullptr;
    }
    address.port = to.port;
    // A client host with a single slot, so the server is always peer 0.
    ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!host) {
        error = "cannot open a network socket";
        return nullptr;
    }
    // Only starts the handshake; poll reports Connected once it completes.
    ENetPeer* peer = enet_host_connect(host, &address, 1, 0);
    if (!peer) {
        // No link owns the host yet, so it is destroyed here.
        enet_host_destroy(host);
        error = "cannot connect to " + to.host;
        return nullptr;
    }
    enet_peer_timeout(peer, 0, 2000, 2000);
    return std::make_unique<EnetLink>(host);
}

}  // namespace tessary::platform
