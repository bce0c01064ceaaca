// Four controllers on the generated data: they connect and join on the title, the first one's
// Start begins the round, and after the countdown every player walks by its controller alone.
#include "support/GameData.h"

#include "app/Application.h"
#include "platform/Input.h"
#include "scene/ClassRegistry.h"
#include "scene/Player.h"

#include <cmath>

namespace tessary {
namespace {

class ControllerRoundTest : public test::GeneratedData {};

TEST_F(ControllerRoundTest, FourControllersStartTheGameAndWalkEveryPlayer) {
    std::string error;
    platform::InputScript script;
    // Each joins with A on the title; after the round's countdown they walk.
    ASSERT_TRUE(
        platform::parseInputScript("1 pad0 connect\n1 pad1 connect\n1 pad2 connect\n"
                                   "1 pad3 connect\n"
                                   "2 pad0 a down\n2 pad1 a down\n2 pad2 a down\n2 pad3 a down\n"
                                   "3 pad0 a up\n3 pad1 a up\n3 pad2 a up\n3 pad3 a up\n"
                                   "4 pad0 start down\n6 pad0 start up\n"
                                   "200 pad0 dpup down\n200 pad1 lefty -1\n"
                                   "200 pad2 dpup down\n200 pad3 lefty -0.9\n",
                                   "pads.txt", script, error))
        << error;
    registerGameClasses();
    Options options;
    options.renderer = Options::Renderer::Soft;
    options.headless = true;
    options.stepMs = 16;
    {
        Application app(options);
        ASSERT_TRUE(app.input().controllers().start(
            {.rumble = true, .background = true, .virtualOnly = true}));
        app.input().setScript(std::move(script));
        ASSERT_TRUE(app.createDevices());
        theApp = &app;
        app.runTitle();
        for (int f = 0; f < 232; ++f) app.frame(0);
        int players = 0;
        for (GameObject* o : app.objects()) {
            auto* p = dynamic_cast<Player*>(o);
            if (!p) continue;
            ++players;
            EXPECT_TRUE(app.input().playerHasController(p->keyType()));
            const Vector moved = p->position() - p->startPosition();
            // Every start lies 106 units from the middle; all walk towards it.
            EXPECT_GT(std::hypot(moved.x, moved.z), 20.0f) << "player " << p->keyType();
            EXPECT_LT(std::hypot(p->position().x, p->position().z), 90.0f)
                << "player " << p->keyType();
        }
        EXPECT_EQ(players, 4);
    }
}

}  // namespace
}  // namespace tessary
