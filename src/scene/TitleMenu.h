#pragma once
#include <array>
#include <string>

#include "scene/GameObject.h"
#include "scene/JoinScreen.h"
#include "scene/MenuInput.h"
#include "scene/MenuList.h"
#include "scene/OptionsScreen.h"

namespace tessary {

class BitmapFont;

// The title's menu, keyword "titlemenu": Play, How to play, Options and Quit in a row under the
// figures, driven by the arrows and Return, every player's keys, any controller and the mouse.
// Play opens the join screen it holds (scene/JoinScreen.h, configured with the same keys:
// "*target", "*font", "*joinsound", "*startsound"); a player's headbutt key on Play joins that
// player at once. Escape or B goes back a page, and from the first page quits. Players coming
// back from a round find the join screen with their seats as they were.
class TitleMenu : public GameObject {
public:
    enum class Page { Main, Join, HowTo, Options };
    enum Item { Play, HowTo, Options, Quit };

    ~TitleMenu() override;
    void update(float dt) override;
    void draw(View& view, std::uint32_t flags) override;
    GameObject* create(const char* params) const override;
    void join() override;
    bool configure(const char* params) override;

    Page page() const { return page_; }
    const JoinScreen& joinScreen() const { return join_; }

private:
    void choose(int item, unsigned butt, unsigned padButt);
    void drawHowTo(Overlay& o) const;

    Page page_ = Page::Main;
    MenuInput input_;
    MenuList main_;
    JoinScreen join_;
    OptionsScreen options_;
    std::array<std::string, 4> keys_;  // each seat's keys for the page of how to play
    float clock_ = 0.0f;
    const BitmapFont* font_ = nullptr;
};

}  // namespace tessary
