/*
 * Encodes and decodes the peers' datagrams. writeMessage appends the 'TN' magic, the version and,
 * through Encode, a type byte followed by the message's fields, written little-endian by Writer.
 * parseMessage checks the size and header, then decodes the fields of the named type through
 * Reader and checks each against the limits in Message.h. It also requires that every byte was
 * used. Input blocks travel as runs of equal actions, counted in one pass and written in a second.
 */
#include "net/Message.h"

#include <algorithm>

namespace tessary::net {

namespace {

enum Type : std::uint8_t {
    TypeHello = 1,
    TypeWelcome,
    TypeReject,
    TypeStart,
    TypeInput,
    TypeChecksum,
    TypeBye
};

// Writes little-endian by splitting each width into two of the next smaller one, low half first.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void u64(std::uint64_t v) {
        u32(static_cast<std::uint32_t>(v));
        u32(static_cast<std::uint32_t>(v >> 32));
    }

private:
    std::vector<std::uint8_t>& out_;
};

// Reads little-endian numbers; once a read runs past the end it fails and stays failed.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
    std::uint8_t u8() {
        if (at_ >= data_.size()) {
            failed_ = true;
            return 0;
        }
        return data_[at_++];
    }
    std::uint16_t u16() {
        // The low byte is read in its own statement so the two reads happen in a fixed order.
        const std::uint16_t lo = u8();
        return static_cast<std::uint16_t>(lo | u8() << 8);
    }
    std::uint32_t u32() {
        const std::uint32_t lo = u16();
        return lo | static_cast<std::uint32_t>(u16()) << 16;
    }
    std::uint64_t u64() {
        const std::uint64_t lo = u32();
        return lo | static_cast<std::uint64_t>(u32()) << 32;
    }
    bool failed() const { return failed_; }
    bool atEnd() const { return at_ == data_.size(); }

private:
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

struct Encode {
    Writer& w;
    void operator()(const Hello& m) const {
        w.u8(TypeHello);
        w.u64(m.buildHash);
        w.u8(m.localSeats);
    }
    void operator()(const Welcome& m) const {
        w.u8(TypeWelcome);
        w.u8(m.seats);
        w.u8(m.taken);
    }
    void operator()(const Reject& m) const {
        w.u8(TypeReject);
        w.u8(m.reason);
    }
    void operator()(const Start& m) const {
        w.u8(TypeStart);
        w.u8(m.seats);
        w.u8(m.inputDelay);
        w.u8(m.window);
    }
    void operator()(const Input& m) const {
        w.u8(TypeInput);
        w.u32(m.frame);
        // Acknowledgements go out for all kSeats seats, whatever blockCount says.
        for (const std::uint32_t a : m.ack) w.u32(a);
        w.u16(m.stamp);
        w.u16(m.echo);
        w.u8(m.blockCount);
        for (std::uint8_t b = 0; b < m.blockCount && b < kSeats; ++b) {
            const InputBlock& block = m.blocks[b];
            w.u8(block.seat);
            w.u32(block.first);
            // Counts above kMaxBlockInputs are cut, and the runs below then cover only that many
            // actions.
            const std::uint8_t count = std::min<std::uint8_t>(block.count, kMaxBlockInputs);
            w.u8(count);
            // Runs: a length, then the action of the whole run.
            std::uint8_t runs = 0;
            // The first pass only counts runs, since that count is written before them: actions A,
            // A, A, B give 2 runs, written as (3, A) and (1, B).
            for (std::uint8_t i = 0; i < count; ++runs)
                for (const Action a = block.actions[i]; i < count && block.actions[i] == a;) ++i;
            w.u8(runs);
            for (std::uint8_t i = 0; i < count;) {
                const Action a = block.actions[i];
                std::uint8_t length = 0;
                for (; i < count && block.actions[i] == a; ++i) ++length;
                w.u8(length);
                w.u32(a);
            }
        }
    }
    void operator()(const Checksum& m) const {
        w.u8(TypeChecksum);
        w.u32(m.frame);
        w.u64(m.hash);
    }
    void operator()(const Bye&) const { w.u8(TypeBye); }
};

// Sets the error and returns false, so each check is a single return statement.
bool bad(std::string& error, const char* what) {
    error = what;
    return false;
}

}  // namespace

void writeMessage(const Message& message, std::vector<std::uint8_t>& out) {
    Writer w(out);
    w.u8('T');
    w.u8('N');
    w.u8(kProtocolVersion);
    std::visit(Encode{w}, message);
}

bool parseMessage(std::span<const std::uint8_t> data, Message& message, std::string& error) {
    // The size is checked before anything is read.
    if (data.size() > kMaxMessageSize) return bad(error, "message too large");
    Reader r(data);
    // The type is read with the header, so anything shorter than four bytes is reported as
    // truncated.
    const std::uint8_t t = r.u8(), n = r.u8(), version = r.u8(), type = r.u8();
    if (r.failed()) return bad(error, "message truncated");
    if (t != 'T' || n != 'N') return bad(error, "not a message of this game");
    if (version != kProtocolVersion) return bad(error, "protocol version differs");
    switch (type) {
        case TypeHello: {
            Hello m;
            m.buildHash = r.u64();
            m.localSeats = r.u8();
            // Range checks are skipped once the reader has failed. A short message is then
            // reported as truncated by the check after the switch, not by a range check on the
            // zeros a failed read returns.
            if (!r.failed() && (m.localSeats < 1 || m.localSeats > kSeats))
                return bad(error, "hello asks for no seat or too many");
            message = m;
            break;
        }
        case TypeWelcome: {
            Welcome m;
            m.seats = r.u8();
            m.taken = r.u8();
            // Only the low four bits may be set, and every given seat must also be taken: seats
            // 0b0100 with taken 0b0011 leaves 0b0100 in seats & ~taken and is rejected.
            if (!r.failed() && ((m.seats | m.taken) > 0xF || (m.seats & ~m.taken)))
                return bad(error, "welcome names seats that do not exist");
            message = m;
            break;
        }
        case TypeReject: {
            Reject m;
            m.reason = r.u8();
            message = m;
            break;
        }
        case TypeStart: {
            Start m;
            m.seats = r.u8();
            m.inputDelay = r.u8();
            m.window = r.u8();
            if (!r.failed() &&
                (m.seats == 0 || m.seats > 0xF || m.inputDelay > 16 || m.window > 16))
                return bad(error, "start names impossible seats, delay or window");
            message = m;
            break;
        }
        case TypeInput: {
            Input m;
            m.frame = r.u32();
            for (std::uint32_t& a : m.ack) a = r.u32();
            m.stamp = r.u16();
            m.echo = r.u16();
            m.blockCount = r.u8();
            if (r.failed()) return bad(error, "message truncated");
            // Checked before any block is read, so blocks[b] stays in bounds.
            if (m.blockCount > kSeats) return bad(error, "input has more blocks than seats");
            unsigned seen = 0;
            for (std::uint8_t b = 0; b < m.blockCount; ++b) {
                InputBlock& block = m.blocks[b];
                block.seat = r.u8();
                block.first = r.u32();
                block.count = r.u8();
                if (r.failed()) return bad(error, "message truncated");
                if (block.seat >= kSeats) return bad(error, "input for a seat that does not exist");
                // seen has one bit per seat and catches a second block for the same seat.
                if (seen >> block.seat & 1) return bad(error, "input names a seat twice");
                seen |= 1u << block.seat;
                if (block.count == 0 || block.count > kMaxBlockInputs)
                    return bad(error, "input block of no or too many inputs");
                // Keeps first + count at or below kNoFrame without overflowing: with count 10,
                // first may be at most kNoFrame - 10, so the last frame, first + 9, lies below
                // kNoFrame.
                if (block.first > kNoFrame - block.count)
                    return bad(error, "input frames out of range");
                const std::uint8_t runs = r.u8();
                // Every run holds at least one action, so more runs than actions cannot add up.
                if (runs == 0 || runs > block.count) return bad(error, "input runs do not add up");
                std::uint32_t filled = 0;
                for (std::uint8_t run = 0; run < runs; ++run) {
                    const std::uint8_t length = r.u8();
                    const Action a = r.u32();
                    if (r.failed()) return bad(error, "message truncated");
                    // filled is 32-bit, so filled + length cannot wrap. The check keeps writes
                    // within block.count, which is at most kMaxBlockInputs.
                    if (length == 0 || filled + length > block.count)
                        return bad(error, "input runs do not add up");
                    for (std::uint8_t i = 0; i < length; ++i) block.actions[filled++] = a;
                }
                // The runs must cover exactly count actions.
                if (filled != block.count) return bad(error, "input runs do not add up");
            }
            message = m;
            break;
        }
        case TypeChecksum: {
            Checksum m;
            m.frame = r.u32();
            m.hash = r.u64();
            message = m;
            break;
        }
        case TypeBye:
            message = Bye{};
            break;
        default:
            return bad(error, "unknown message type");
    }
    // Catches truncation in the cases whose fields are not checked inside the switch.
    if (r.failed()) return bad(error, "message truncated");
    // A whole message must use every byte.
    if (!r.atEnd()) return bad(error, "message has trailing bytes");
    return true;
}

}  // namespace tessary::net
