#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Application.h"
#include "support/RoundData.h"
#include "support/TempFolder.h"
#include "base/Log.h"
#include "files/Stream.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "scene/ClassRegistry.h"
#include "scene/Ground.h"
#include "scene/Player.h"

namespace tessary {
namespace {

// The title waits for space; the game puts a walker in the middle and, at the far edge, a
// striker facing a victim with the drop right behind it.
constexpr char Script[] =
    "[title ]\n"
    "CreateObject camera \"*noise\"\n"
    "CreateObject menu \"*target game\"\n"
    "[game ]\n"
    "ResetObject\n"
    "CreateObject ground \"*fname stage.ase\"\n"
    "CreateObject camera \"*pivot 0 300 300\"\n"
    "CreateObject player \"*fname figure.txt *pos 0 5 0 *keytype 2\"\n"
    "CreateObject player \"*fname figure.txt *pos 0 5 -128 *keytype 0\"\n"
    "CreateObject player \"*fname figure.txt *pos 0 5 -143 *keytype 1\"\n";

// Keys by frame: space at 5; then the walker holds T from 20 to 80 and the striker taps Down.
constexpr char Keys[] =
    "5 space down\n7 space up\n"
    "20 t down\n80 t up\n"
    "20 down down\n22 down up\n";

class RoundPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeRoundData(dir_, Script);
        setDataDirectory(dir_.string());
        registerGameClasses();
    }
    // A fresh application on the title: with a fixed step of stepMs, or with the real-clock
    // frame loop on a clock that moves clockMs per frame.
    void start(std::uint32_t stepMs, std::uint32_t clockMs = 0) {
        app_.reset();
        Options options;
        options.renderer = Options::Renderer::Soft;
        options.mute = true;
        options.stepMs = stepMs;
        app_ = std::make_unique<Application>(options);
        if (clockMs > 0) app_->setClock(platform::steppedClock(clockMs));
        ASSERT_TRUE(app_->createDevices());
        theApp = app_.get();
        resetFileWarnings();
        app_->runTitle();
    }
    void TearDown() override {
        app_.reset();
        theApp = nullptr;
        setDataDirectory("");
    }
    std::vector<Player*> players() const { return test::objectsOf<Player>(app_->objects()); }
    Player* byKeys(int keyType) const {
        for (Player* p : players())
            if (p->keyType() == keyType) return p;
        return nullptr;
    }

    test::TempFolder dir_;
    std::unique_ptr<Application> app_;
};

TEST_F(RoundPlayTest, SpaceStartsTheGameWhereAPlayerWalksAndAStruckOneFallsAndComesBack) {
    std::string error;
    platform::InputScript script;
    ASSERT_TRUE(platform::parseInputScript(Keys, "keys", script, error)) << error;
    start(16);
    app_->input().setScript(std::move(script));
    for (int f = 0; f < 6; ++f) app_->frame(0);
    EXPECT_TRUE(players().empty());
    EXPECT_EQ(app_->objects().size(), 2u);  // title: camera and menu

    for (int f = 6; f < 10; ++f) app_->frame(0);
    ASSERT_EQ(players().size(), 3u);
    EXPECT_EQ(app_->objects().size(), 5u);  // the title objects are gone
    Player* walker = byKeys(2);
    Player* striker = byKeys(0);
    Player* victim = byKeys(1);
    ASSERT_TRUE(walker && striker && victim);

    float lowest = victim->position().y;
    bool struck = false, fell = false;
    for (int f = 10; f < 200; ++f) {
        app_->frame(0);
        struck = struck || std::string(victim->motion()) == motions::Struck;
        fell = fell || std::string(victim->motion()) == motions::Fall;
        lowest = std::min(lowest, victim->position().y);
        if (f == 79) {
            EXPECT_LT(walker->position().z, -40.0f);        // heading 0 walks towards -z
            EXPECT_NEAR(walker->position().y, 5.0f, 1.0f);  // on the stage, not through it
            EXPECT_STREQ(walker->motion(), motions::Walk);
        }
    }
    EXPECT_TRUE(struck);
    EXPECT_TRUE(fell);
    EXPECT_LT(lowest, -100.0f);  // it is put back once it drops below -145
    EXPECT_FLOAT_EQ(victim->position().x, 0.0f);
    EXPECT_FLOAT_EQ(victim->position().z, -143.0f);
    EXPECT_NEAR(victim->position().y, 5.0f, 0.5f);  // standing on the stage again
    EXPECT_STREQ(victim->motion(), motions::Idle);
    EXPECT_FALSE(victim->busy());
    EXPECT_NEAR(striker->position().z, -128.0f, 1.0f);  // the striker stays on the stage
    EXPECT_EQ(warningCount(), 0);
}

// The same keys at the same game times give the same round whatever the frame rate: the
// real clock advances the game in whole updates of 1/60 s.
TEST_F(RoundPlayTest, SameRoundAtEveryFrameRate) {
    // Keys by update: space starts the game; the walker walks and turns left for a while;
    // the striker butts the victim over the edge. Every update named here starts a frame at
    // every rate below, so the keys change, and the players are compared, between the same
    // two updates.
    struct Key {
        std::uint64_t update;
        int vk;
        bool down;
    };
    const Key keys[] = {{0, platform::VK_SPACE, true},
                        {3, platform::VK_SPACE, false},
                        {9, 'T', true},
                        {15, platform::VK_DOWN, true},
                        {21, platform::VK_DOWN, false},
                        {27, 'F', true},
                        {45, 'F', false},
                        {75, 'T', false}};
    // Half way the victim is falling; after two seconds it is back at its start.
    constexpr std::uint64_t Middle = 63, End = 120;
    struct Pose {
        Vector position;
        float heading;
    };
    std::vector<std::vector<Pose>> outcomes;  // walker, striker, victim at each checkpoint
    for (const std::uint32_t frameMs : {4u, 8u, 16u, 33u, 50u}) {
        SCOPED_TRACE(frameMs);
        start(0, frameMs);
        std::vector<Pose> poses;
        const auto record = [&] {
            for (int keyType : {2, 0, 1})
                if (Player* p = byKeys(keyType)) poses.push_back({p->position(), p->heading()});
        };
        std::size_t next = 0;
        while (app_->updatesRun() < End) {
            for (; next < std::size(keys) && keys[next].update == app_->updatesRun(); ++next)
                app_->input().keyboard().keyEvent(keys[next].vk, keys[next].down);
            if (app_->updatesRun() == Middle && poses.empty()) record();
            app_->frame(0);
        }
        record();
        EXPECT_EQ(next, std::size(keys));    // every key changed at its update
        EXPECT_EQ(app_->updatesRun(), End);  // two seconds, not an update more
        ASSERT_EQ(poses.size(), 6u);
        EXPECT_LT(poses[2].position.y, 0.0f);    // half way the victim falls past the stage top
        EXPECT_LT(poses[3].position.z, -40.0f);  // the walker walked
        EXPECT_GT(poses[3].heading, 0.5f);       // and turned left
        outcomes.push_back(poses);
    }
    for (std::size_t rate = 1; rate < outcomes.size(); ++rate)
        for (std::size_t i = 0; i < outcomes[0].size(); ++i) {
            const Pose& want = outcomes[0][i];
            const Pose& got = outcomes[rate][i];
            EXPECT_NEAR(got.position.x, want.position.x, 1e-3f) << rate << " " << i;
            EXPECT_NEAR(got.position.y, want.position.y, 1e-3f) << rate << " " << i;
            EXPECT_NEAR(got.position.z, want.position.z, 1e-3f) << rate << " " << i;
            EXPECT_NEAR(got.heading, want.heading, 1e-3f) << rate << " " << i;
        }
    EXPECT_EQ(warningCount(), 0);
}

// The same round with the striker on a controller: Start instead of the space bar, A instead
// of Down, on the same frames. Two seconds later everyone is exactly where the keys put them,
// and the controllers rumbled: strongly for the one hit, lightly for the one who hit.
TEST_F(RoundPlayTest, AControllerPlaysTheRoundExactlyLikeTheKeys) {
    struct Pose {
        Vector position;
        float heading;
    };
    int struckAt = -1;  // the first frame the victim plays being struck
    const auto play = [this, &struckAt](const char* input, bool pads) {
        std::string error;
        platform::InputScript script;
        EXPECT_TRUE(platform::parseInputScript(input, "keys", script, error)) << error;
        start(16);
        if (pads) {
            EXPECT_TRUE(app_->input().controllers().start(
                {.rumble = true, .background = true, .virtualOnly = true}));
        }
        app_->input().setScript(std::move(script));
        struckAt = -1;
        for (int f = 0; f < 135; ++f) {
            app_->frame(0);
            if (Player* victim = byKeys(1);
                struckAt < 0 && victim && std::string(victim->motion()) == motions::Struck)
                struckAt = f;
        }
        std::vector<Pose> out;
        for (int keyType = 0; keyType < 3; ++keyType)
            if (Player* p = byKeys(keyType)) out.push_back({p->position(), p->heading()});
        return out;
    };
    const std::vector<Pose> byKeys = play(Keys, false);
    ASSERT_EQ(byKeys.size(), 3u);
    const int keysStruckAt = struckAt;
    EXPECT_GT(keysStruckAt, 20);

    const std::vector<Pose> byPad = play(
        "1 pad0 connect\n1 pad1 connect\n"
        "5 pad0 start down\n7 pad0 start up\n"
        "20 t down\n80 t up\n"
        "20 pad0 a down\n22 pad0 a up\n",
        true);
    ASSERT_EQ(byPad.size(), 3u);
    for (std::size_t i = 0; i < byKeys.size(); ++i) {
        EXPECT_EQ(byPad[i].position.x, byKeys[i].position.x) << "player " << i;
        EXPECT_EQ(byPad[i].position.y, byKeys[i].position.y) << "player " << i;
        EXPECT_EQ(byPad[i].position.z, byKeys[i].position.z) << "player " << i;
        EXPECT_EQ(byPad[i].heading, byKeys[i].heading) << "player " << i;
    }
    EXPECT_EQ(struckAt, keysStruckAt);
    const platform::VirtualPads& pads = app_->input().virtualPads();
    EXPECT_GE(pads.rumble(1).requests, 1);
    EXPECT_EQ(pads.rumble(1).low, 0xFFFF) << "hit: strong";
    EXPECT_GE(pads.rumble(0).requests, 1);
    EXPECT_EQ(pads.rumble(0).low, 0) << "landed: light";
    EXPECT_EQ(warningCount(), 0);
}

}  // namespace
}  // namespace tessary
