#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scene/MenuInput.h"

namespace tessary {

class Overlay;

// A list of choices drawn in the title's look (the overlay font on dark panels, the chosen one
// framed): in a column, moved through with up and down, or in a row, with left and right. A
// choice may show a value, changed with left and right (in a column) or by choosing it. The
// mouse picks the choice under it and a click chooses it.
class MenuList {
public:
    enum class Layout { Column, Row };
    enum class Outcome { None, Moved, Chosen, Less, More, Back };
    struct Item {
        std::string label;
        std::string value;  // shown after the label; empty for none
    };

    // Items of w by h pixels from (x, y), one under (Column) or beside (Row) the other.
    void place(Layout layout, float x, float y, float w, float h, float gap);
    std::vector<Item>& items() { return items_; }
    const std::vector<Item>& items() const { return items_; }
    int selected() const { return selected_; }
    void exchangeState(StateIo& io);
    void select(int index);

    // What the presses did; the selection has moved already.
    Outcome handle(const MenuPresses& p);
    // The item at a point of the screen, or -1.
    int itemAt(int x, int y) const;
    void draw(Overlay& o, std::uint32_t accent) const;

private:
    float itemX(int i) const;
    float itemY(int i) const;

    std::vector<Item> items_;
    Layout layout_ = Layout::Column;
    float x_ = 0, y_ = 0, w_ = 0, h_ = 0, gap_ = 0;
    int selected_ = 0;
};

}  // namespace tessary
