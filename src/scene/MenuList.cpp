/*
 * Holds a list of labelled items with a selected index, lays them out as a column or a row of
 * equal boxes, and turns one update's MenuPresses into an Outcome. The selection changes inside
 * handle, and the caller reads selected() afterwards to act on it. Only the selected index is
 * saved for rollback.
 */
#include "scene/MenuList.h"

#include <algorithm>
#include <cmath>

#include "render/Overlay.h"
#include "scene/ScreenStyle.h"
#include "scene/StateIo.h"

namespace tessary {

namespace {

// Text colour of the items that are not selected.
constexpr std::uint32_t kDim = 0xFF9A9AA8;

}  // namespace

void MenuList::place(Layout layout, float x, float y, float w, float h, float gap) {
    layout_ = layout;
    x_ = x;
    y_ = y;
    w_ = w;
    h_ = h;
    gap_ = gap;
}

void MenuList::select(int index) {
    // An empty list keeps the old index. Otherwise 12 in a list of 9 becomes 8, and -1 becomes 0.
    if (!items_.empty()) selected_ = std::clamp(index, 0, int(items_.size()) - 1);
}

float MenuList::itemX(int i) const {
    // In a row, item i starts i box widths plus gaps from x: with x 150, w 340 and gap 3, item 2
    // starts at 836.
    return layout_ == Layout::Row ? x_ + float(i) * (w_ + gap_) : x_;
}

float MenuList::itemY(int i) const {
    return layout_ == Layout::Column ? y_ + float(i) * (h_ + gap_) : y_;
}

// Boxes are half-open, so a point on the shared edge belongs to the later item. The first hit is
// returned.
int MenuList::itemAt(int x, int y) const {
    for (int i = 0; i < int(items_.size()); ++i)
        if (float(x) >= itemX(i) && float(x) < itemX(i) + w_ && float(y) >= itemY(i) &&
            float(y) < itemY(i) + h_)
            return i;
    return -1;
}

// Back comes first, then a click on an item, then choose, then stepping, then changing a value,
// and hovering comes last. Only one outcome is returned per update.
MenuList::Outcome MenuList::handle(const MenuPresses& p) {
    const int count = int(items_.size());
    if (count == 0) return p.back ? Outcome::Back : Outcome::None;
    if (p.back) return Outcome::Back;
    const int pointed = itemAt(p.mouse.x, p.mouse.y);
    if (p.mouse.clicked && pointed >= 0) {
        selected_ = pointed;
        return Outcome::Chosen;
    }
    if (p.choose) return Outcome::Chosen;
    const bool column = layout_ == Layout::Column;
    // A row leaves up and down alone: red's headbutt is the down arrow.
    const bool back = p.previous || (column ? p.up : p.left);
    const bool on = p.next || (column ? p.down : p.right);
    // Steps wrap round, so a player's few keys reach every item.
    if (back || on) {
        // Adding count - 1 steps back without going negative. With 9 items and item 0 selected, a
        // step back gives (0 + 8) % 9 = 8.
        selected_ = (selected_ + (on ? 1 : count - 1)) % count;
        return Outcome::Moved;
    }
    // Less and More come only from a column item that shows a value. In a row, left and right have
    // already been taken as steps.
    if (column && !items_[std::size_t(selected_)].value.empty()) {
        if (p.left) return Outcome::Less;
        if (p.right) return Outcome::More;
    }
    // Hovering moves the selection only when the pointer reaches a different item, so a still
    // mouse does not fight the keys.
    if (p.mouse.moved && pointed >= 0 && pointed != selected_) {
        selected_ = pointed;
        return Outcome::Moved;
    }
    return Outcome::None;
}

void MenuList::draw(Overlay& o, std::uint32_t accent) const {
    for (int i = 0; i < int(items_.size()); ++i) {
        const Item& item = items_[std::size_t(i)];
        const bool on = i == selected_;
        const float x = itemX(i), y = itemY(i);
        o.rect(x, y, w_, h_, on ? accent : kPanel);
        o.frame(x, y, w_, h_, 2, on ? kWhite : accent);
        // Centres a 14-pixel-high line of text in the box.
        const float textY = y + std::floor((h_ - 14) / 2);
        if (item.value.empty()) {
            // A label too long for its box at full size is written small.
            const bool fits = Overlay::textWidth(item.label, 2) <= w_ - 8;
            // Small text is drawn 3 pixels lower so that it sits near the middle of the box.
            o.centredText(x + w_ / 2, fits ? textY : textY + 3, item.label, fits ? 2 : 1,
                          on ? kWhite : kDim);
        } else {
            o.text(x + 10, textY, item.label, 2, on ? kWhite : kDim);
            // The chosen one's value between the arrows that change it.
            const float right = x + w_ - 10;
            // The selected item's value is pulled left to leave room for the ">" at the right
            // edge.
            const float end = on ? right - 16 : right;
            const float vw = Overlay::textWidth(item.value, 2);
            o.text(end - vw, textY, item.value, 2, kWhite);
            if (on) {
                o.text(right - 10, textY, ">", 2, kWhite);
                o.text(end - vw - 16, textY, "<", 2, kWhite);
            }
        }
    }
}

void MenuList::exchangeState(StateIo& io) { io.value(selected_); }

}  // namespace tessary
