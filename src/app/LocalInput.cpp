#include "app/LocalInput.h"

#include <array>

#include "platform/Input.h"

namespace tessary {
namespace {

static_assert(act::Walk == platform::ActionWalk && act::TurnLeft == platform::ActionTurnLeft &&
              act::TurnRight == platform::ActionTurnRight && act::Butt == platform::ActionButt);
static_assert(InputFrame::kSeats == platform::PlayerCount);

// A key or controller state (bit 0x8000 held, bit 0x0001 pressed since the last look) as
// the given actions.
void add(SeatInput& seat, int state, std::uint32_t actions) {
    if (state & 0x8000) seat.held |= actions;
    if (state & 0x0001) seat.pressed |= actions;
}

// The keys no seat owns and the menu actions they stand for.
struct SharedKey {
    int vk;
    std::uint32_t actions;
};
constexpr SharedKey kSharedKeys[] = {
    {platform::VK_SPACE, act::Start},
    {platform::VK_ESCAPE, act::Back},
    {'P', act::Pause},
    {platform::VK_PAUSE, act::Pause},
    {'R', act::Restart},
    {'Q', act::Title},
    {platform::VK_UP, act::Up},
    {platform::VK_DOWN, act::Down},
    {platform::VK_RETURN, act::Confirm},
    {platform::VK_LEFT, act::Left},
    {platform::VK_RIGHT, act::Right},
    {platform::VK_BACK, act::Cancel},
};

// A controller action and the seat actions it stands for.
struct PadAction {
    unsigned action;
    std::uint32_t actions;
};
constexpr PadAction kPadActions[] = {
    {platform::ActionWalk, act::Walk | act::Up},
    {platform::ActionTurnLeft, act::TurnLeft | act::Left},
    {platform::ActionTurnRight, act::TurnRight | act::Right},
    {platform::ActionButt, act::Butt},
    {platform::ActionStart, act::Start | act::Pause},
    {platform::ActionBack, act::Back | act::Title},
    {platform::ActionDown, act::Down},
    {platform::ActionConfirm, act::Confirm},
    {platform::ActionCancel, act::Cancel},
};

}  // namespace

InputFrame sampleLocalInput(platform::Input& input) {
    // Each key once: a key bound to a seat can also be a shared one (the arrows).
    std::array<int, 256> keys{};
    for (int vk = 1; vk < static_cast<int>(keys.size()); ++vk)
        keys[static_cast<std::size_t>(vk)] = input.keyboard().keyState(vk);
    const auto key = [&keys](int vk) {
        return vk > 0 && vk < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(vk)]
                                                            : 0;
    };

    InputFrame frame;
    for (const SharedKey& k : kSharedKeys) add(frame.shared, key(k.vk), k.actions);
    const platform::Bindings& bindings = input.bindings();
    for (int seat = 0; seat < InputFrame::kSeats; ++seat) {
        SeatInput& in = frame.seats[static_cast<std::size_t>(seat)];
        const platform::KeySet& set = bindings[static_cast<std::size_t>(seat)];
        for (std::size_t i = 0; i < set.size(); ++i) add(in, key(set[i]), 1u << i);
        for (const PadAction& p : kPadActions)
            add(in, input.controllerAction(seat, p.action), p.actions);
        if (input.playerHasController(seat))
            frame.controllers = static_cast<std::uint8_t>(frame.controllers | 1u << seat);
    }
    return frame;
}

}  // namespace tessary
