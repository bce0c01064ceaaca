/*
 * Checks Menu objects against a startup script. A menu created with *target names a section of
 * startup.txt, and runs that section while space is down. The script has an empty title section, a
 * reset section that clears every object, and a more section that creates one camera. The tests
 * count scene objects to see which sections ran and how often.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Application.h"
#include "files/Stream.h"
#include "platform/Input.h"
#include "scene/ClassRegistry.h"
#include "scene/Menu.h"
#include "support/RoundData.h"
#include "support/TempFolder.h"

namespace tessary {
namespace {

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The section names carry a trailing space inside the brackets, and the targets below are
        // matched against them.
        std::ofstream(dir_ / "startup.txt") << "[title ]\n"
                                               "[reset ]\nResetObject\n"
                                               "[more ]\nCreateObject camera \"\"\n";
        setDataDirectory(dir_.string());
        registerGameClasses();
        theApp = &app;
    }
    void TearDown() override {
        theApp = nullptr;
        setDataDirectory("");
    }
    Menu* menu(const char* target) {
        // The params go straight to Menu; an empty string gives a menu with no target.
        auto* m = static_cast<Menu*>(app.createByKeyword("menu", target));
        app.addObject(m);
        return m;
    }

    test::TempFolder dir_;
    Application app;
};

TEST_F(MenuTest, SpaceRunsAResetTargetOnceAndTheMenuGoes) {
    menu("*target reset");
    app.updateScene(0.016f);
    // The scene starts with the menu alone, since nothing has run yet.
    ASSERT_EQ(app.objects().size(), 1u);
    app.input().keyboard().keyEvent(platform::VK_SPACE, true);
    app.updateScene(0.016f);  // the section runs and queues the menu for removal
    app.updateScene(0.016f);  // removed before it could run again
    EXPECT_TRUE(app.objects().empty());
}

TEST_F(MenuTest, TheKeyIsALevelAndUnknownTargetsRunNothing) {
    menu("*target more");
    menu("*target nowhere");
    menu("");
    app.updateScene(0.016f);
    app.input().keyboard().keyEvent(platform::VK_SPACE, true);
    // Space is held for four updates, and "more" runs on each one; a key still down is a level,
    // not a one-time press.
    for (int i = 0; i < 4; ++i) app.updateScene(0.016f);
    app.input().keyboard().keyEvent(platform::VK_SPACE, false);
    app.updateScene(0.016f);
    // Two further updates with space released add nothing.
    app.updateScene(0.016f);
    // "more" made one camera in each of the four frames with space down; the others nothing.
    EXPECT_EQ(app.objects().size(), 3u + 4u);
}

}  // namespace
}  // namespace tessary
