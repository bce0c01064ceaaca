/*
 * Runs a rollback game session over a star of machines: the host admits joiners with Hello and
 * Welcome, hands out seats and sends Start, and then each tick every machine takes in messages,
 * fills its own seats' actions a few frames ahead, rolls back to the first frame whose actions
 * proved wrong, runs at most one frame and sends its unacknowledged actions. receive and handle
 * pass inputs to takeInputs and storeInput, which set rollbackTo_; play acts on it and runs frames
 * through runFrame. known_, inputs_, used_ and settled_ are shared by all of these and indexed by
 * frame modulo kRing. checksums and compareChecksum exchange the hash of confirmed frames to catch
 * desyncs.
 */
#include "net/Session.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>

#include "base/Log.h"

namespace tessary::net {

namespace {

// Zero-padded to 16 hex digits; the 20-byte buffer holds them and the terminator.
std::string hex(std::uint64_t value) {
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// Any reason this build does not know falls to the generic refusal.
const char* rejectText(std::uint8_t reason) {
    switch (reason) {
        case Reject::Full:
            return "the game is full";
        case Reject::Version:
            return "the host speaks another protocol version";
        case Reject::Build:
            return "the host runs another build or other data";
        case Reject::Started:
            return "the game has started";
        default:
            return "the host refused to let this machine join";
    }
}

}  // namespace

Session::Session(Role role, std::unique_ptr<platform::NetLink> link, SessionSettings settings,
                 Simulation& simulation)
    : role_(role), link_(std::move(link)), settings_(settings), sim_(simulation) {
    // Reserved up front so serialising and polling do not grow these buffers during play.
    buffer_.reserve(kMaxMessageSize);
    event_.data.reserve(kMaxMessageSize);
    // Every frame starts out as one that may be predicted from, until runFrame records otherwise.
    settled_.fill(true);
    // The host always owns seat 0 and opens the lobby at once; a joiner stays Connecting until a
    // Welcome gives it seats.
    if (role_ == Role::Host) {
        localSeats_ = 1;
        taken_ = 1;
        phase_ = Phase::Lobby;
        // With one player the round starts immediately on the host's seat alone.
        if (settings_.players <= 1) startRound(taken_);
    }
}

// The lowest count of held actions among the seats in play; example: inPlay_ 0b011, known_ {12, 9}
// gives 9, so frames 0 to 8 ran on real actions. With no seat in play it is frame_, so nothing
// counts as predicted.
std::uint32_t Session::confirmed() const {
    std::uint32_t least = kNoFrame;
    for (int seat = 0; seat < kSeats; ++seat)
        if (inPlay_ >> seat & 1) least = std::min(least, known_[seat]);
    return least == kNoFrame ? frame_ : least;
}

// acked holds counts, so acked 10 means frames 0 to 9: deliveredThrough(9) is true,
// deliveredThrough(10) false. Seats the peer owns itself are not asked of it.
bool Session::deliveredThrough(std::uint32_t frame) const {
    for (const Peer& peer : peers_)
        for (int seat = 0; seat < kSeats; ++seat)
            if ((localSeats_ >> seat & 1) && !(peer.seats >> seat & 1) && peer.acked[seat] <= frame)
                return false;
    return true;
}

// A joiner's one peer is the host, so every seat reports that ping; the host reports the owner's
// ping, and -1 for its own seats or free ones.
int Session::pingOfSeat(int seat) const {
    for (const Peer& peer : peers_)
        if (role_ == Role::Joiner || (peer.seats >> seat & 1)) return peer.ping;
    return -1;
}

Session::Peer* Session::peerById(int id) {
    for (Peer& peer : peers_)
        if (peer.id == id) return &peer;
    return nullptr;
}

// buffer_ is shared by every send, so the message must be written and handed to the link before
// the next send.
void Session::send(const Peer& peer, const Message& message, bool reliable) {
    buffer_.clear();
    writeMessage(message, buffer_);
    stats_.bytesSent += buffer_.size();
    link_->send(peer.id, buffer_, reliable);
}

// The peer stays in peers_ with id -1 until receive erases it, so pointers and loops over peers_
// held by callers stay valid.
void Session::drop(Peer& peer, const std::string& why) {
    warn("network: " + link_->peerName(peer.id) + ": " + why + "; dropped");
    ++stats_.dropped;
    link_->disconnect(peer.id);
    // A joiner has only the host, so losing it ends the session.
    if (role_ == Role::Joiner) {
        phase_ = Phase::Failed;
        failure_ = "the host is gone (" + why + ")";
    } else if (phase_ == Phase::Playing) {
        // Its seats stand idle from now on; the host sends their (empty) actions to the rest.
        idleSeats_ |= peer.seats;
    } else {
        // Before play the seats are simply freed for the next Hello.
        taken_ &= ~peer.seats;
    }
    peer.id = -1;
}

// The host sends Start only to admitted peers, with delay and window, so every machine predicts
// with the same settings.
void Session::startRound(unsigned seats) {
    inPlay_ = seats;
    phase_ = Phase::Playing;
    if (role_ == Role::Host)
        for (const Peer& peer : peers_)
            if (peer.admitted)
                send(peer,
                     Start{static_cast<std::uint8_t>(seats),
                           static_cast<std::uint8_t>(settings_.inputDelay),
                           static_cast<std::uint8_t>(settings_.window)},
                     true);
    // Frame 0's state is saved and its settledness recorded so a rollback to the very start can
    // restore it.
    sim_.startRound(seats);
    frame_ = 0;
    settled_[0] = sim_.settled();
    sim_.save(0);
}

void Session::tick(Action localActions, std::uint32_t nowMs) {
    // Receiving first lets new inputs set rollbackTo_ before play runs; sending stays on in the
    // lobby so stamps keep pings and silence timers current.
    receive(nowMs);
    if (phase_ == Phase::Playing) {
        play(localActions);
        checksums();
    }
    if (phase_ != Phase::Failed) sendInputs(nowMs);
    link_->flush();
}

void Session::receive(std::uint32_t nowMs) {
    // Events of unknown peers other than Connected and Disconnected are ignored.
    while (link_->poll(event_)) {
        using Type = platform::NetLink::Event::Type;
        Peer* peer = peerById(event_.peer);
        if (event_.type == Type::Connected) {
            if (peer) continue;
            Peer fresh;
            fresh.id = event_.peer;
            fresh.lastHeardMs = nowMs;
            peers_.push_back(fresh);
            // For a joiner the connected peer is the host: it is admitted at once and greeted with
            // the build hash and one local seat.
            if (role_ == Role::Joiner) {
                peers_.back().admitted = true;
                send(peers_.back(), Hello{settings_.buildHash, 1}, true);
            }
        } else if (event_.type == Type::Disconnected) {
            if (peer) {
                drop(*peer, "the connection ended");
            } else if (role_ == Role::Joiner) {
                phase_ = Phase::Failed;
                failure_ = "the host cannot be reached";
            }
        } else if (peer) {
            Message message;
            std::string error;
            // A message that does not parse drops the peer, which for a joiner fails the session.
            if (!parseMessage(event_.data, message, error))
                drop(*peer, error);
            else
                handle(*peer, message, nowMs);
        }
    }
    for (Peer& peer : peers_)
        if (peer.id >= 0 && nowMs - peer.lastHeardMs > kSilenceMs) drop(peer, "silent for 2 s");
    std::erase_if(peers_, [](const Peer& peer) { return peer.id < 0; });
    if (role_ == Role::Joiner && phase_ == Phase::Connecting && !peers_.empty() &&
        nowMs - peers_.front().lastHeardMs > kSilenceMs) {
        phase_ = Phase::Failed;
        failure_ = "the host does not answer";
    }
}

void Session::handle(Peer& peer, const Message& message, std::uint32_t nowMs) {
    // On the host, Hello is checked in order: build hash, then phase, then free seats; the reason
    // is sent reliably before the drop.
    if (role_ == Role::Host) {
        if (const auto* hello = std::get_if<Hello>(&message)) {
            if (peer.admitted) return;
            const int free = kSeats - std::popcount(taken_);
            if (hello->buildHash != settings_.buildHash) {
                send(peer, Reject{Reject::Build}, true);
                drop(peer, "another build or other data (hash " + hex(hello->buildHash) + ")");
            } else if (phase_ != Phase::Lobby) {
                send(peer, Reject{Reject::Started}, true);
                drop(peer, "joined after the start");
            } else if (hello->localSeats > free) {
                send(peer, Reject{Reject::Full}, true);
                drop(peer, "no seat left");
            } else {
                // Seats go lowest free first; example: taken_ 0b0101 and 2 wanted give the peer
                // 0b1010 and taken_ 0b1111.
                for (int seat = 0, wanted = hello->localSeats; seat < kSeats && wanted > 0; ++seat)
                    if (!(taken_ >> seat & 1)) {
                        peer.seats |= 1u << seat;
                        taken_ |= 1u << seat;
                        --wanted;
                    }
                // Admitted and welcomed before startRound, so this peer also gets Start, and it
                // gets it after the Welcome that moves it to Lobby.
                peer.admitted = true;
                peer.lastHeardMs = nowMs;
                send(peer,
                     Welcome{static_cast<std::uint8_t>(peer.seats),
                             static_cast<std::uint8_t>(taken_)},
                     true);
                if (std::popcount(taken_) >= settings_.players) startRound(taken_);
            }
        } else if (!peer.admitted) {
            drop(peer, "spoke before joining");
        } else if (const auto* input = std::get_if<Input>(&message)) {
            takeInputs(peer, *input, nowMs);
        } else if (const auto* sum = std::get_if<Checksum>(&message)) {
            peer.lastHeardMs = nowMs;
            compareChecksum(sum->frame, sum->hash);
        } else if (std::holds_alternative<Bye>(message)) {
            drop(peer, "left the game");
        } else {
            drop(peer, "sent a message only a host sends");
        }
        return;
    }
    // On a joiner any message from the host counts as hearing from it.
    peer.lastHeardMs = nowMs;
    if (const auto* welcome = std::get_if<Welcome>(&message)) {
        // Welcomes after the first, or with no seats, are ignored.
        if (phase_ != Phase::Connecting || welcome->seats == 0) return;
        localSeats_ = welcome->seats;
        taken_ = welcome->taken;
        phase_ = Phase::Lobby;
    } else if (const auto* reject = std::get_if<Reject>(&message)) {
        phase_ = Phase::Failed;
        failure_ = rejectText(reject->reason);
    } else if (const auto* start = std::get_if<Start>(&message)) {
        // A Start that leaves out one of this machine's seats is ignored, and the host's delay and
        // window replace the local settings.
        if (phase_ != Phase::Lobby || (start->seats & localSeats_) != localSeats_) return;
        settings_.inputDelay = start->inputDelay;
        settings_.window = start->window;
        startRound(start->seats);
    } else if (const auto* input = std::get_if<Input>(&message)) {
        takeInputs(peer, *input, nowMs);
    } else if (const auto* sum = std::get_if<Checksum>(&message)) {
        compareChecksum(sum->frame, sum->hash);
    } else if (std::holds_alternative<Bye>(message)) {
        drop(peer, "the host ended the game");
    } else {
        drop(peer, "sent a message only a joiner sends");
    }
}

// One foreign seat rejects the whole message, so no block of it is stored.
void Session::takeInputs(Peer& peer, const Input& input, std::uint32_t nowMs) {
    // Every block is checked before any is taken: a peer sends only its own seats (the host:
    // any seat in play but the receiver's own).
    for (std::uint8_t b = 0; b < input.blockCount; ++b) {
        const int seat = input.blocks[b].seat;
        const bool allowed =
            role_ == Role::Host
                ? (peer.seats >> seat & 1) != 0
                : !(localSeats_ >> seat & 1) && (phase_ != Phase::Playing || (inPlay_ >> seat & 1));
        if (!allowed) {
            drop(peer, "sent actions of seat " + std::to_string(seat) + ", not its own");
            return;
        }
    }
    peer.lastHeardMs = nowMs;
    peer.frame = input.frame;
    for (int seat = 0; seat < kSeats; ++seat)
        peer.acked[seat] = std::min(input.ack[seat], known_[seat]);
    // The 16-bit cast makes the difference wrap with the stamp; example: a stamp sent at 69905 ms
    // travels as 4369, and at 70005 ms 70005 - 4369 = 65636 casts to 100.
    if (input.echo != 0) peer.ping = static_cast<std::uint16_t>(nowMs - input.echo);
    peer.echo = input.stamp;
    // Outside play only acknowledgements and pings are taken; actions are not stored.
    if (phase_ != Phase::Playing) return;
    for (std::uint8_t b = 0; b < input.blockCount; ++b) {
        const InputBlock& block = input.blocks[b];
        for (std::uint8_t i = 0; i < block.count; ++i)
            storeInput(block.seat, block.first + i, block.actions[i]);
    }
}

void Session::storeInput(int seat, std::uint32_t frame, Action action) {
    // Only the next frame of the seat: older ones are doubles, newer ones wait for the gap to
    // be filled (they come again), and nothing may run far ahead of this machine.
    if (frame != known_[seat] || frame >= frame_ + kRing / 2) return;
    inputs_[seat][frame % kRing] = action;
    ++known_[seat];
    // A frame already run on a guess that differs marks a rollback; example: frame_ 40, frame 35
    // ran with 0 but is really 4, so rollbackTo_ becomes 35 or lower.
    if (frame < frame_ && used_[seat][frame % kRing] != action)
        rollbackTo_ = std::min(rollbackTo_, frame);
}

// Unknown actions repeat the seat's last known one, or 0 when none is known yet.
Action Session::predicted(int seat, std::uint32_t frame) const {
    if (frame < known_[seat]) return inputs_[seat][frame % kRing];
    return known_[seat] > 0 ? inputs_[seat][(known_[seat] - 1) % kRing] : 0;
}

SeatActions Session::actionsOf(std::uint32_t frame) {
    SeatActions actions{};
    for (int seat = 0; seat < kSeats; ++seat) {
        if (inPlay_ >> seat & 1) actions[seat] = predicted(seat, frame);
        // Seats not in play run with 0 and that is recorded too, so storeInput compares against
        // what really ran.
        used_[seat][frame % kRing] = actions[seat];
    }
    return actions;
}

bool Session::runFrame(std::uint32_t frame, bool firstTime) {
    const SeatActions actions = actionsOf(frame);
    // Taken before running, so it judges the actions the frame runs on.
    const bool isConfirmed = frame < confirmed();
    sim_.run(frame, actions, !firstTime);
    if (!sim_.settled()) {
        // The scene changes: never on predicted actions, and heard once, when it happens.
        if (!isConfirmed) {
            sim_.restore(frame);
            return false;
        }
        // A confirmed scene change reached during a rollback runs again loudly, so it is heard
        // once; a predicted one was never kept.
        if (!firstTime) {
            sim_.restore(frame);
            sim_.run(frame, actions, false);
        }
    }
    settled_[(frame + 1) % kRing] = sim_.settled();
    sim_.save(frame + 1);
    return true;
}

void Session::play(Action localActions) {
    ++stats_.ticks;
    // Local and idle seats are filled through frame_ + inputDelay; example: frame_ 10 and delay 2
    // store this tick's action for frame 12, the first tick filling frames 0 to 2 alike.
    const std::uint32_t ahead = frame_ + static_cast<std::uint32_t>(settings_.inputDelay);
    for (int seat = 0; seat < kSeats; ++seat) {
        const bool local = localSeats_ >> seat & 1, idle = idleSeats_ >> seat & 1;
        if (!(inPlay_ >> seat & 1) || !(local || idle)) continue;
        while (known_[seat] <= ahead) {
            const std::uint32_t frame = known_[seat];
            // Idle seats, whose peer left, get empty actions.
            inputs_[seat][frame % kRing] = local ? localActions : 0;
            ++known_[seat];
            // A seat left idle may have been predicted past where its peer fell silent.
            if (frame < frame_ && used_[seat][frame % kRing] != inputs_[seat][frame % kRing])
                rollbackTo_ = std::min(rollbackTo_, frame);
        }
    }

    // A restore that fails ends the session; after a good one, re-running stops early if runFrame
    // refuses a predicted scene change, leaving frame_ there.
    if (rollbackTo_ < frame_) {
        const std::uint32_t from = rollbackTo_, to = frame_;
        rollbackTo_ = kNoFrame;
        if (!sim_.restore(from)) {
            phase_ = Phase::Failed;
            failure_ = "the game could not be rolled back to update " + std::to_string(from);
            warn("network: " + failure_);
            return;
        }
        ++stats_.rollbacks;
        stats_.longestRollback = std::max(stats_.longestRollback, to - from);
        frame_ = from;
        while (frame_ < to && runFrame(frame_, false)) ++frame_;
    }

    const std::uint32_t conf = confirmed();
    bool run = true;
    // Example: conf 20 and window 8 let frames 20 to 27 run and stop at 28; window 0 never runs
    // past conf, which is lock-step.
    if (frame_ >= conf) {
        // Predicting: within the window, and only from scenes that stay as they are.
        run = frame_ < conf + static_cast<std::uint32_t>(settings_.window) &&
              settled_[conf % kRing] && settled_[frame_ % kRing];
    }
    // Time sync: a machine ahead of the slowest peer (as far as its frame and ping tell)
    // waits for it, so nobody predicts for long.
    for (const Peer& peer : peers_) {
        // ping / 33 is about the one-way trip in frames at 60 per second; example: ping 100 gives
        // 3, so this machine waits once it is more than 5 frames ahead of the peer's last reported
        // frame.
        const std::uint32_t travel = peer.ping > 0 ? static_cast<std::uint32_t>(peer.ping) / 33 : 0;
        if (frame_ > peer.frame + travel + 2) run = false;
    }
    if (run && runFrame(frame_, true))
        ++frame_;
    else
        ++stats_.stalls;
}

void Session::checksums() {
    // Only frames both confirmed and already saved are hashed; hashing starts at kChecksumEvery,
    // so frame 0 never is and 0 can mean no desync.
    const std::uint32_t upTo = std::min(confirmed(), frame_);
    while (nextChecksum_ <= upTo) {
        const std::uint32_t frame = nextChecksum_;
        nextChecksum_ += kChecksumEvery;
        const std::uint64_t hash = sim_.savedHash(frame);
        // Eight slots hold the last eight checksum frames, indexed by frame / kChecksumEvery.
        localSums_[frame / kChecksumEvery % localSums_.size()] = {frame, hash};
        for (const Peer& peer : peers_)
            if (peer.admitted) send(peer, Checksum{frame, hash}, true);
        const Sum& remote = remoteSums_[frame / kChecksumEvery % remoteSums_.size()];
        // A peer's hash that arrived before this machine reached the frame is compared now.
        if (remote.frame == frame) compareChecksum(frame, remote.hash);
    }
}

void Session::compareChecksum(std::uint32_t frame, std::uint64_t remote) {
    if (frame % kChecksumEvery != 0) return;
    remoteSums_[frame / kChecksumEvery % remoteSums_.size()] = {frame, remote};
    const Sum& local = localSums_[frame / kChecksumEvery % localSums_.size()];
    // When the local hash for this frame is not taken yet, the remote one waits in remoteSums_ for
    // checksums().
    if (local.frame != frame) return;
    ++stats_.checksums;
    if (local.hash == remote) return;
    ++stats_.desyncs;
    // Only the first desync is kept; later ones are counted and logged.
    if (desyncFrame_ == 0) {
        desyncFrame_ = frame;
        desyncLocal_ = local.hash;
        desyncRemote_ = remote;
    }
    warn("network: desync at update " + std::to_string(frame) + ": this machine " +
         hex(local.hash) + ", peer " + hex(remote));
}

void Session::sendInputs(std::uint32_t nowMs) {
    // A joiner speaks only once the host has let it in.
    if (role_ == Role::Joiner && phase_ == Phase::Connecting) return;
    for (Peer& peer : peers_) {
        if (!peer.admitted) continue;
        Input input;
        input.frame = frame_;
        input.ack = known_;
        // The low bit set keeps a stamp from ever being 0, which means no echo.
        input.stamp = static_cast<std::uint16_t>(nowMs) | 1;  // 0 means none
        input.echo = peer.echo;
        if (phase_ == Phase::Playing)
            for (int seat = 0; seat < kSeats; ++seat) {
                // The host relays every seat the peer does not own, idle ones included; a joiner
                // sends only its own.
                const bool mine = role_ == Role::Host ? !(peer.seats >> seat & 1)
                                                      : (localSeats_ >> seat & 1) != 0;
                if (!(inPlay_ >> seat & 1) || !mine || peer.acked[seat] >= known_[seat]) continue;
                // Blocks restart at the peer's acknowledgement but hold at most kMaxBlockInputs of
                // the newest frames.
                const std::uint32_t from =
                    std::max(peer.acked[seat],
                             known_[seat] > kMaxBlockInputs ? known_[seat] - kMaxBlockInputs : 0u);
                InputBlock& block = input.blocks[input.blockCount++];
                block.seat = static_cast<std::uint8_t>(seat);
                block.first = from;
                block.count = static_cast<std::uint8_t>(known_[seat] - from);
                for (std::uint32_t f = from; f < known_[seat]; ++f)
                    block.actions[f - from] = inputs_[seat][f % kRing];
            }
        // Sent unreliably every tick; unacknowledged actions simply go again in the next one.
        send(peer, input, false);
    }
}

}  // namespace tessary::net
