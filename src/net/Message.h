#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace tessary::net {

// The messages peers exchange, one per datagram, little-endian, each beginning with the
// magic "TN", the protocol version and the type. Everything read from the network is checked
// by parseMessage before anything else looks at it.
inline constexpr std::uint8_t kProtocolVersion = 1;
inline constexpr std::size_t kMaxMessageSize = 600;
inline constexpr int kSeats = 4;
// Inputs of one seat in one message: every unacknowledged one, up to this many.
inline constexpr int kMaxBlockInputs = 64;
inline constexpr std::uint32_t kNoFrame = 0xFFFFFFFFu;

// Joiner to host: who asks, and how many seats its local players want.
struct Hello {
    std::uint64_t buildHash = 0;  // simulation constants and data: peers must agree
    std::uint8_t localSeats = 1;  // 1 to 4
};

// Host to joiner: the seats it was given (bit per seat) and the seats taken so far.
struct Welcome {
    std::uint8_t seats = 0;
    std::uint8_t taken = 0;
};

// Host to joiner: no place for it.
struct Reject {
    enum Reason : std::uint8_t { Full = 1, Version = 2, Build = 3, Started = 4 };
    std::uint8_t reason = Full;
};

// Host to everyone: the round begins at frame 0 with these seats in play.
struct Start {
    std::uint8_t seats = 0;
    std::uint8_t inputDelay = 2;
    std::uint8_t window = 8;
};

// One seat's actions in one frame: what is held in the low 16 bits, what began since the
// frame before in the high 16 (scene/InputFrame.h).
using Action = std::uint32_t;

// A run of one seat's actions, frames first .. first + count - 1, held in runs of equal
// actions (players hold keys for many frames).
struct InputBlock {
    std::uint8_t seat = 0;
    std::uint32_t first = 0;
    std::uint8_t count = 0;
    std::array<Action, kMaxBlockInputs> actions{};
};

// Inputs, acknowledgements and timing, sent every update.
struct Input {
    std::uint32_t frame = 0;  // the sender's current frame (for time sync)
    // Per seat, how many frames of actions (from frame 0 on) the sender holds.
    std::array<std::uint32_t, kSeats> ack{};
    std::uint16_t stamp = 0;  // sender's clock in ms, echoed back for the ping
    std::uint16_t echo = 0;   // the newest stamp received from the recipient
    std::uint8_t blockCount = 0;
    std::array<InputBlock, kSeats> blocks{};
};

// The hash of the whole game state after a confirmed update.
struct Checksum {
    std::uint32_t frame = 0;
    std::uint64_t hash = 0;
};

// A peer leaves.
struct Bye {};

using Message = std::variant<Hello, Welcome, Reject, Start, Input, Checksum, Bye>;

// Appends the encoded message to out.
void writeMessage(const Message& message, std::vector<std::uint8_t>& out);
// Decodes one datagram; false, with error naming what is wrong, for anything but a whole,
// well-formed message of this protocol version.
bool parseMessage(std::span<const std::uint8_t> data, Message& message, std::string& error);

}  // namespace tessary::net
