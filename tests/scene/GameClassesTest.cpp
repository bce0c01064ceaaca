/*
 * Checks the game classes that registerGameClasses adds, against a throwaway data folder. SetUp
 * writes a motion list figure.txt that loads figure.ase and names two motions by frame range, and
 * a flat stage box. It then points the data directory there and builds a soft-rendered, muted
 * Application with devices. It also installs the app as theApp, the global the scene code reads.
 * make creates by keyword, adds any object it gets to the scene, and casts it, so a failed load or
 * a wrong type both give null. TearDown destroys the app before clearing theApp and the data
 * directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Application.h"
#include "support/RoundData.h"
#include "support/TempFolder.h"
#include "base/Log.h"
#include "files/Stream.h"
#include "model/Model.h"
#include "scene/ClassRegistry.h"
#include "scene/Ground.h"
#include "scene/Player.h"

namespace tessary {
namespace {

// A stage 100 units across with its top at the game's y = 0.
std::string stageBox(const char* name) { return test::aseBox(name, {-50, -50, -20}, {50, 50, 0}); }

class GameClassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // walk spans frames 0 to 30 and butt frames 30 to 45; with a frame speed of 30 per second,
        // walk lasts one second.
        write("figure.txt",
              "loadmodel figure.ase\naddmotion walk 0 30\naddmotion butt 30 45\nend\n");
        write("figure.ase",
              "*SCENE {\n*SCENE_FIRSTFRAME 0\n*SCENE_LASTFRAME 45\n"
              "*SCENE_FRAMESPEED 30\n}\n");
        write("stage.ase", stageBox("stage"));
        // The data directory must be set before any object loads its files.
        setDataDirectory(dir_.string());
        registerGameClasses();
        Options options;
        options.renderer = Options::Renderer::Soft;
        options.mute = true;
        app_ = std::make_unique<Application>(options);
        ASSERT_TRUE(app_->createDevices());
        // Warnings from device creation are cleared so that warningCount counts only what each
        // test causes.
        resetFileWarnings();
        theApp = app_.get();
    }
    void TearDown() override {
        app_.reset();
        theApp = nullptr;
        setDataDirectory("");
    }
    void write(const char* name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    template <class T>
    T* make(const char* keyword, const char* params) {
        GameObject* object = app_->createByKeyword(keyword, params);
        if (object) app_->addObject(object);
        return dynamic_cast<T*>(object);
    }

    test::TempFolder dir_;
    std::unique_ptr<Application> app_;
};

TEST_F(GameClassesTest, MotionsLoopByTheRemainderAndDoNotRestartThemselves) {
    auto* d = make<Decoration>("decoration", "*fname figure.txt *pos 1 2 3");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->model()->transform.row(3), (Vector{1, 2, 3}));
    EXPECT_TRUE(d->setMotion("walk", 0.5f));
    // 30 frames times the float value of 1/30 s gives a motion length of about 1.0 s.
    EXPECT_FLOAT_EQ(d->motionLength(), 30 * 0.033333335f);
    d->update(0.5f);
    // Asking for the motion already playing returns false and keeps its time at 0.5 instead of
    // restarting it.
    EXPECT_FALSE(d->setMotion("walk", 0.5f));
    EXPECT_FLOAT_EQ(d->motionTime(), 0.5f);
    d->update(0.45f);  // 0.95
    // Traced: time is 0.95, and 0.95 + 0.1 passes the 1.0 length. The expected 0.1 is (length +
    // dt) mod length, not 0.95 + 0.1 − 1.0 = 0.05.
    d->update(0.1f);   // ended: the remainder of length + dt, not of time + dt
    EXPECT_NEAR(d->motionTime(), 0.1f, 1e-5f);
    EXPECT_EQ(warningCount(), 0);
}

TEST_F(GameClassesTest, AModelThatDoesNotLoadCreatesNothing) {
    EXPECT_EQ(make<Decoration>("decoration", "*fname missing.txt"), nullptr);
    EXPECT_EQ(make<Player>("player", "*fname missing.txt"), nullptr);
    // Two objects name the same missing file, yet only one warning is counted.
    EXPECT_EQ(warningCount(), 1);  // one line naming the file
}

TEST_F(GameClassesTest, PlayersAreToonShadedAndFallBackToTheArrowKeys) {
    auto* p =
        make<Player>("player", "*fname figure.txt *pos 0 5 -10 *ang 90 *keytype 7 *speed 200");
    ASSERT_NE(p, nullptr);
    // *keytype 7 is out of range, so it falls back to 0 (the arrow keys) with one warning.
    EXPECT_EQ(p->keyType(), 0);
    EXPECT_EQ(warningCount(), 1);
    EXPECT_FLOAT_EQ(p->speed(), 200.0f);
    // *ang is in degrees and is stored in radians, using the float value of pi/180.
    EXPECT_FLOAT_EQ(p->heading(), 90 * 0.0174532793f);
    EXPECT_EQ(p->startPosition(), (Vector{0, 5, -10}));
    EXPECT_STREQ(p->motion(), motions::Stance);
    EXPECT_EQ(p->model()->drawMode, DRAW_TOON);
    EXPECT_NEAR(p->model()->outlineWidth, 0.625f, 1e-4f);
}

TEST_F(GameClassesTest, GroundCollidesWithItsBoundFileOrItsModel) {
    // Two boxes in one file give a bound of two pieces, while a ground without *bound_fname uses
    // its own one-box model.
    write("other.ase", stageBox("a") + stageBox("b"));
    auto* own = make<Ground>("ground", "*fname stage.ase");
    auto* other = make<Ground>("ground", "*fname stage.ase *bound_fname other.ase");
    ASSERT_TRUE(own && other);
    EXPECT_EQ(own->bound().pieces().size(), 1u);
    EXPECT_EQ(other->bound().pieces().size(), 2u);
    app_->updateScene(0.0f);
    // The solids are registered only once the scene updates, one per ground.
    EXPECT_EQ(app_->solidList().size(), 2u);
    // A character standing 10 above the top finds ground within its 50-unit probe.
    HitPlane hit;
    // Traced: a radius-5 sphere at y = 10 touches the top at y = 0 after moving 5 of its 50 units
    // down, a fraction of 0.1.
    EXPECT_FLOAT_EQ(app_->sweepWorld({0, 10, 0}, {0, -50, 0}, 5.0f, &hit, 0.0f), 0.1f);
    EXPECT_EQ(hit.normal, (Vector{0, 1, 0}));
}

}  // namespace
}  // namespace tessary
