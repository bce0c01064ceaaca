#pragma once
#include <cstdint>

#include "scene/InputFrame.h"

namespace tessary {

// Drives one seat instead of this machine's keys and controllers: a computer player, a peer
// over the network. Asked once per update, before it runs, for the seat's input.
class SeatSource {
public:
    virtual ~SeatSource() = default;
    // The seat's input for the update about to run; `local` is the frame of this machine's
    // keys and controllers so far, `update` the number of updates run before this one.
    virtual SeatInput next(int seat, const InputFrame& local, std::uint64_t update) = 0;
};

}  // namespace tessary
