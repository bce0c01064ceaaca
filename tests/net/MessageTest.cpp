// The message parser: everything a peer sends is checked before it is used.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/Message.h"

namespace tessary::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Encodes a message into a fresh buffer, so each call starts from empty bytes.
Bytes encode(const Message& message) {
    Bytes out;
    writeMessage(message, out);
    return out;
}

// Two blocks for different seats. Block 0 has five actions in four runs. Block 1 is full, with a
// single change of action at index 40, so it packs into two runs.
Input sampleInput() {
    Input input;
    input.frame = 1234;
    input.ack = {10, 20, 30, 0};
    input.stamp = 0x4321;
    input.echo = 0x1235;
    input.blockCount = 2;
    input.blocks[0].seat = 2;
    input.blocks[0].first = 100;
    input.blocks[0].count = 5;
    input.blocks[0].actions = {0x000001, 0x000001, 0x009009, 0x000001, 0xFFFFFF};
    input.blocks[1].seat = 0;
    input.blocks[1].first = 7;
    input.blocks[1].count = kMaxBlockInputs;
    for (int i = 0; i < kMaxBlockInputs; ++i) input.blocks[1].actions[i] = i < 40 ? 0x8 : 0x808;
    return input;
}

TEST(MessageTest, EveryMessageReadsBackAsWritten) {
    const Input input = sampleInput();
    // One of each message kind, with field values chosen so that swapped or truncated bytes would
    // show.
    const Message messages[] = {Hello{0x0123456789ABCDEFull, 2},
                                Welcome{0x6, 0x7},
                                Reject{Reject::Full},
                                Start{0xB, 2, 8},
                                input,
                                Checksum{600, 0xFEDCBA9876543210ull},
                                Bye{}};
    for (const Message& sent : messages) {
        // Names the variant index, so a failure points at the message kind.
        SCOPED_TRACE(sent.index());
        Message got;
        std::string error;
        ASSERT_TRUE(parseMessage(encode(sent), got, error)) << error;
        ASSERT_EQ(got.index(), sent.index());
        // Only Input, Checksum and Hello are compared field by field. The other kinds are checked
        // only by their variant index.
        if (const auto* in = std::get_if<Input>(&got)) {
            EXPECT_EQ(in->frame, input.frame);
            EXPECT_EQ(in->ack, input.ack);
            EXPECT_EQ(in->stamp, input.stamp);
            EXPECT_EQ(in->echo, input.echo);
            ASSERT_EQ(in->blockCount, 2);
            for (int b = 0; b < 2; ++b) {
                EXPECT_EQ(in->blocks[b].seat, input.blocks[b].seat);
                EXPECT_EQ(in->blocks[b].first, input.blocks[b].first);
                ASSERT_EQ(in->blocks[b].count, input.blocks[b].count);
                for (int i = 0; i < input.blocks[b].count; ++i)
                    EXPECT_EQ(in->blocks[b].actions[i], input.blocks[b].actions[i])
                        << b << " " << i;
            }
        }
        if (const auto* sum = std::get_if<Checksum>(&got))
            EXPECT_EQ(sum->hash, 0xFEDCBA9876543210ull);
        if (const auto* hello = std::get_if<Hello>(&got)) {
            EXPECT_EQ(hello->buildHash, 0x0123456789ABCDEFull);
            EXPECT_EQ(hello->localSeats, 2);
        }
    }
    // Held keys travel as runs: 64 frames of two actions take two runs of five bytes.
    EXPECT_LT(encode(input).size(), 80u);
}

// Every proper prefix of a valid Input, from 0 bytes up to one short of the whole, must fail and
// leave a non-empty reason.
TEST(MessageTest, EveryCutOfAMessageIsRefused) {
    const Bytes whole = encode(sampleInput());
    for (std::size_t size = 0; size < whole.size(); ++size) {
        Message got;
        std::string error;
        // Builds the parser's byte view from a pointer and a size over the whole buffer, so the
        // cut needs no copy.
        EXPECT_FALSE(parseMessage({whole.data(), size}, got, error)) << size;
        EXPECT_FALSE(error.empty());
    }
}

TEST(MessageTest, HostileMessagesAreRefusedWithAReason) {
    // Byte offsets in an encoded Input: header 4, frame 4, acks 16, stamp and echo 4, then
    // the block count (28) and the first block: seat 29, first 30..33, count 34, runs 35, then
    // runs of four bytes.
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* reason;
    };
    // Each case damages a fresh encoding of the sample input. The reason is matched as a substring
    // of the error. Setting the seat at 29 to 0 repeats block 1's seat 0. Block 0's runs add up to
    // 5, so setting the first run's byte at 36 to 9 or 1 breaks that sum. First set to 0xFFFFFFFF
    // leaves no room for the count of frames after it.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "truncated"},
        {"oversized", [](Bytes& b) { b.resize(kMaxMessageSize + 1); }, "too large"},
        {"other game", [](Bytes& b) { b[0] = 'X'; }, "not a message"},
        {"other version", [](Bytes& b) { b[2] = kProtocolVersion + 1; }, "version"},
        {"unknown type", [](Bytes& b) { b[3] = 99; }, "unknown message type"},
        {"trailing bytes", [](Bytes& b) { b.push_back(0); }, "trailing"},
        {"five blocks", [](Bytes& b) { b[28] = 5; }, "more blocks than seats"},
        {"seat 4", [](Bytes& b) { b[29] = 4; }, "seat that does not exist"},
        {"seat twice", [](Bytes& b) { b[29] = 0; }, "seat twice"},
        {"no inputs", [](Bytes& b) { b[34] = 0; }, "no or too many"},
        {"too many inputs", [](Bytes& b) { b[34] = kMaxBlockInputs + 1; }, "no or too many"},
        {"no runs", [](Bytes& b) { b[35] = 0; }, "runs do not add up"},
        {"runs too long", [](Bytes& b) { b[36] = 9; }, "runs do not add up"},
        {"runs too short", [](Bytes& b) { b[36] = 1; }, "runs do not add up"},
        {"frames past the end", [](Bytes& b) { b[30] = b[31] = b[32] = b[33] = 0xFF; },
         "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = encode(sampleInput());
        c.damage(bytes);
        Message got;
        std::string error;
        EXPECT_FALSE(parseMessage(bytes, got, error));
        // Only a fragment of the wording is required, so the error text may carry extra detail.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Other messages with impossible contents.
    const std::pair<Message, const char*> impossible[] = {
        {Hello{1, 0}, "no seat or too many"},  {Hello{1, 5}, "no seat or too many"},
        {Welcome{0x10, 0x1F}, "do not exist"}, {Welcome{0x2, 0x1}, "do not exist"},
        {Start{0, 2, 8}, "impossible"},        {Start{0x3, 200, 8}, "impossible"},
    };
    // writeMessage encodes these values as given. Only the parser refuses them, with the listed
    // reason.
    for (const auto& [message, reason] : impossible) {
        Message got;
        std::string error;
        EXPECT_FALSE(parseMessage(encode(message), got, error)) << reason;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace tessary::net
