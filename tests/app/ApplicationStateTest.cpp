// Saving and restoring the scene, and the sync test that rolls it back after every update.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/SyncTest.h"
#include "base/Log.h"
#include "files/Stream.h"
#include "support/RoundData.h"
#include "support/TempFolder.h"
#include "platform/Keyboard.h"
#include "scene/ClassRegistry.h"
#include "scene/Player.h"
#include "scene/Round.h"
#include "scene/StateIo.h"

namespace tessary {
namespace {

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
    "CreateObject player \"*fname figure.txt *pos 0 5 -143 *keytype 1\"\n"
    "CreateObject round \"*countdown 0.5 *time 30\"\n";

constexpr float kStep = 1.0f / 60.0f;

// Keeps part of what its update changes out of exchangeState: a rollback cannot put that part
// back, so running the updates again gives a different state.
class Forgetful : public GameObject {
public:
    void join() override { setFlags(Update); }
    void update(float) override { shown_ = ++hidden_; }
    void exchangeState(StateIo& io) override { io.value(shown_); }

private:
    int hidden_ = 0;
    int shown_ = 0;
};

class ApplicationStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeRoundData(dir_, Script);
        setDataDirectory(dir_.string());
        registerGameClasses();
        Options options;
        options.renderer = Options::Renderer::Soft;
        options.mute = true;
        app_ = std::make_unique<Application>(options);
        ASSERT_TRUE(app_->createDevices());
        theApp = app_.get();
        resetFileWarnings();
        app_->runTitle();
        app_->runScriptSection("startup.txt", "game");
        update(2);  // the figures and the round join
    }
    void TearDown() override {
        app_.reset();
        theApp = nullptr;
        setDataDirectory("");
    }
    void update(int count) {
        for (int i = 0; i < count; ++i) app_->updateScene(kStep);
    }
    std::uint64_t hashNow() {
        app_->saveState(scratch_);
        return stateHash(scratch_.bytes);
    }

    test::TempFolder dir_;
    std::unique_ptr<Application> app_;
    Application::Snapshot scratch_;
};

TEST_F(ApplicationStateTest, RestoringPutsTheRoundBackAndTheSameKeysReplayIt) {
    // The walker walks and turns and the striker butts the victim off the stage.
    app_->input().keyboard().keyEvent('T', true);
    app_->input().keyboard().keyEvent('F', true);
    update(40);
    Application::Snapshot saved;
    app_->saveState(saved);
    const std::uint64_t before = stateHash(saved.bytes);
    app_->input().keyboard().keyEvent(platform::VK_DOWN, true);
    update(70);
    const std::uint64_t after = hashNow();
    const auto* round = test::objectsOf<Round>(app_->objects()).at(0);
    const float playTime = round->playTime();
    const Vector where = test::objectsOf<Player>(app_->objects()).at(0)->position();
    EXPECT_NE(before, after);

    ASSERT_TRUE(app_->restoreState(saved));
    EXPECT_EQ(hashNow(), before);
    EXPECT_EQ(scratch_.bytes, saved.bytes);
    EXPECT_LT(round->playTime(), playTime);

    update(70);
    EXPECT_EQ(hashNow(), after);
    EXPECT_EQ(round->playTime(), playTime);
    EXPECT_EQ(test::objectsOf<Player>(app_->objects()).at(0)->position(), where);
}

TEST_F(ApplicationStateTest, ASnapshotOfAnotherSceneIsRefusedAndObjectsMadeSinceGo) {
    Application::Snapshot saved;
    app_->saveState(saved);
    const std::uint64_t before = stateHash(saved.bytes);
    EXPECT_TRUE(app_->sceneSettled());

    // Objects waiting to join were made after the snapshot: restoring drops them.
    app_->addObject(new Forgetful);
    EXPECT_FALSE(app_->sceneSettled());
    ASSERT_TRUE(app_->restoreState(saved));
    EXPECT_TRUE(app_->sceneSettled());
    update(1);
    EXPECT_TRUE(test::objectsOf<Forgetful>(app_->objects()).empty());

    // Once one has joined, the scene is another one.
    app_->addObject(new Forgetful);
    update(1);
    EXPECT_FALSE(app_->restoreState(saved));
    EXPECT_NE(hashNow(), before);

    // A damaged snapshot changes nothing it cannot read.
    Application::Snapshot cut;
    app_->saveState(cut);
    cut.bytes.resize(cut.bytes.size() / 2);
    EXPECT_FALSE(app_->restoreState(cut));
}

// With keys much as above, rolled back eight updates after every update.
std::uint64_t syncTestMismatches(Application& app, SyncTest& sync) {
    app.input().keyboard().keyEvent('T', true);
    app.input().keyboard().keyEvent('F', true);
    for (int i = 0; i < 120; ++i) {
        // Keys that change within the span rolled back: the updates run again on the frames
        // they ran on the first time.
        if (i == 30) app.input().keyboard().keyEvent(platform::VK_DOWN, true);
        if (i == 34) app.input().keyboard().keyEvent(platform::VK_DOWN, false);
        app.updateScene(kStep);
        sync.afterUpdate(app, kStep);
    }
    EXPECT_GT(sync.checkedUpdates(), 100u);
    return sync.mismatches();
}

TEST_F(ApplicationStateTest, SyncTestPassesTheRound) {
    SyncTest sync(8);
    EXPECT_EQ(syncTestMismatches(*app_, sync), 0u);
    EXPECT_FALSE(runFailed());
}

TEST_F(ApplicationStateTest, SyncTestCatchesStateKeptOutOfTheSnapshot) {
    app_->addObject(new Forgetful);
    update(1);
    SyncTest sync(8);
    EXPECT_GT(syncTestMismatches(*app_, sync), 0u);
    EXPECT_TRUE(runFailed());  // the run ends with exit status 1
}

}  // namespace
}  // namespace tessary
