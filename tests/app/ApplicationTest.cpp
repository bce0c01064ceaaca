#include "support/Probe.h"
#include "app/Application.h"
#include "render/RenderDevice.h"

#include <gtest/gtest.h>

#include <deque>

namespace tessary {
namespace {

using test::Probe;

// An application that is never started: no window, no devices, a clock under test control.
class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() {
        app.setClock([this] {
            const std::uint32_t now = readings.front();
            if (readings.size() > 1) readings.pop_front();
            return now;
        });
        theApp = &app;
    }

    std::deque<std::uint32_t> readings{1000};
    std::vector<std::string> log;  // outlives the application, whose objects write to it
    Application app;
};

TEST_F(ApplicationTest, RealClockRunsWholeUpdatesAndCatchesUpAtMostSixBeforeADraw) {
    auto* probe = new Probe("p", &log, GameObject::Update);
    app.addObject(probe);
    // Readings after the clock's origin of 1000 ms; the updates each frame runs; when the
    // frame after it is due (elapsed ms). Time is kept to the third of a millisecond, so
    // 1/60 s is never rounded.
    struct Frame {
        std::uint32_t reading;
        std::size_t updates;
        int nextDue;
    };
    const Frame frames[] = {
        {2000, 6, 1017},  // a stall of a second: six updates, the rest is dropped
        {2017, 1, 1034},  // 17 ms: one update, a third of a millisecond left
        {2033, 0, 1034},  // 16 ms more make 16.33: not yet an update
        {2033, 0, 1034},  // the same millisecond
        {2034, 1, 1050},  // 17.33 ms: one update
        {2084, 3, 1100},  // 50 ms: three
    };
    std::size_t updates = 0;
    for (const Frame& f : frames) {
        readings = {f.reading};
        app.frame(0);
        updates += f.updates;
        EXPECT_EQ(probe->steps.size(), updates) << f.reading;
        EXPECT_EQ(app.nextFrameDue(), f.nextDue) << f.reading;
    }
    EXPECT_EQ(probe->steps, std::vector<float>(updates, 1.0f / 60.0f));
    EXPECT_EQ(app.updatesRun(), updates);
    EXPECT_EQ(app.framesRun(), std::size(frames));
}

TEST_F(ApplicationTest, RealClockStaysRightWhenElapsedTimeOverflows) {
    auto* probe = new Probe("p", &log, GameObject::Update);
    app.addObject(probe);
    readings = {0};
    app.setClock([this] {
        const std::uint32_t now = readings.front();
        if (readings.size() > 1) readings.pop_front();
        return now;
    });
    // After 24.8 days the signed millisecond count turns negative between two frames.
    readings = {0x7FFFFFF6u, 0x80000007u};
    app.frame(0);
    EXPECT_EQ(probe->steps.size(), 6u);
    app.frame(0);
    EXPECT_EQ(probe->steps.size(), 7u);  // 17 ms
    EXPECT_EQ(app.nextFrameDue(), static_cast<int>(0x80000007u + 17));
}

TEST_F(ApplicationTest, FixedStepRunsOneUpdateOfItPerFrameAtMostATenthUnpaced) {
    for (const auto& [ms, step] : {std::pair{16u, 0.016f}, {100u, 0.1f}, {1000u, 0.1f}}) {
        Options options;
        options.stepMs = ms;
        Application stepped(options);
        theApp = &stepped;
        auto* probe = new Probe("p", &log, GameObject::Update);
        stepped.addObject(probe);
        for (int i = 0; i < 3; ++i) stepped.frame(0);
        EXPECT_EQ(probe->steps, std::vector<float>(3, step)) << ms;
        EXPECT_EQ(stepped.nextFrameDue(), std::nullopt) << ms;
    }
    theApp = &app;
}

TEST_F(ApplicationTest, FlagChangesKeepListsInStepAndInOrder) {
    Probe a("a", nullptr), b("b", nullptr), c("c", nullptr);
    a.setFlags(GameObject::Draw);
    b.setFlags(GameObject::Draw | GameObject::Update);
    c.setFlags(GameObject::Draw);
    ASSERT_EQ(app.drawList(), (std::vector<GameObject*>{&a, &b, &c}));

    // Draw to Solid in one change: out of the draw list (others keep their order), then
    // appended to the solid list.
    b.setFlags(GameObject::Solid);
    EXPECT_EQ(app.drawList(), (std::vector<GameObject*>{&a, &c}));
    EXPECT_TRUE(app.updateList().empty());
    EXPECT_EQ(app.solidList(), (std::vector<GameObject*>{&b}));

    // Setting the same flags again changes nothing: no second entry.
    b.setFlags(GameObject::Solid);
    EXPECT_EQ(app.solidList().size(), 1u);

    a.setFlags(GameObject::Solid | 0x4);
    EXPECT_EQ(app.solidList(), (std::vector<GameObject*>{&b, &a}));
    EXPECT_EQ(app.flag4List(), (std::vector<GameObject*>{&a}));

    for (Probe* p : {&a, &b, &c}) p->setFlags(0);
    EXPECT_TRUE(app.drawList().empty());
    EXPECT_TRUE(app.solidList().empty());
    EXPECT_TRUE(app.flag4List().empty());
}

TEST_F(ApplicationTest, WorldSweepMultipliesFractionsAndKeepsTheNearestHit) {
    HitPlane hit;
    hit.d = 42.0f;
    const Vector origin{0, 0, 0};
    const Vector move{8, 0, -4};
    EXPECT_EQ(app.sweepWorld(origin, move, 1.0f, &hit, 0.0f), 1.0f);  // no solid objects
    EXPECT_EQ(hit.d, 42.0f);

    Probe first("first", nullptr), open("open", nullptr), second("second", nullptr);
    first.answer = 0.5f;
    first.plane = {{1, 0, 0}, -3.0f};
    second.answer = 0.5f;
    second.plane = {{0, 0, 1}, -1.0f};
    for (Probe* p : {&first, &open, &second}) p->setFlags(GameObject::Solid);

    EXPECT_EQ(app.sweepWorld(origin, move, 1.0f, &hit, 0.0f), 0.25f);
    EXPECT_EQ(first.offered.at(0), move);
    EXPECT_EQ(open.offered.at(0), (Vector{4, 0, -2}));
    EXPECT_EQ(second.offered.at(0), (Vector{4, 0, -2}));
    EXPECT_EQ(hit.normal, (Vector{0, 0, 1}));
    EXPECT_EQ(hit.d, -1.0f);
    // Without a hit record the fraction is still answered.
    EXPECT_EQ(app.sweepWorld(origin, move, 1.0f, nullptr, 0.0f), 0.25f);
    for (Probe* p : {&first, &open, &second}) p->setFlags(0);
}

TEST_F(ApplicationTest, PositionsReportedInAFrameAreSeenTheFrameAfter) {
    auto* writer = new Probe("writer", &log, GameObject::Update);
    auto* reader = new Probe("reader", &log, GameObject::Update);
    int frame = 0;
    std::vector<float> seen;  // x seen by the reader each frame, -1 for none
    writer->onUpdate = [&](Probe& self) {
        app.reportPosition(&self, Vector{static_cast<float>(frame), 0, 0});
    };
    reader->onUpdate = [&](Probe&) {
        const auto it = app.frontPositions().find(writer);
        seen.push_back(it == app.frontPositions().end() ? -1.0f : it->second.x);
    };
    app.addObject(writer);
    app.addObject(reader);
    for (frame = 1; frame <= 3; ++frame) app.updateScene(0.01f);
    EXPECT_EQ(seen, (std::vector<float>{-1, 1, 2}));

    app.clearPositions();
    app.updateScene(0.01f);
    EXPECT_EQ(seen.back(), -1.0f);
}

TEST_F(ApplicationTest, PositionTablesGoInTheOrderObjectsWereMadeNotByAddress) {
    // Made from the highest address down: an address order would walk them backwards, and
    // the camera's float sum of positions would then depend on where the heap put objects.
    alignas(GameObject) unsigned char storage[3][sizeof(GameObject)];
    GameObject* made[3];
    for (int i = 0; i < 3; ++i) made[i] = new (storage[2 - i]) GameObject;
    for (int i = 2; i >= 0; --i) app.reportPosition(made[i], Vector{static_cast<float>(i), 0, 0});
    app.updateScene(0.0f);
    std::vector<const GameObject*> order;
    for (const auto& [key, position] : app.frontPositions()) order.push_back(key.object);
    EXPECT_EQ(order, (std::vector<const GameObject*>{made[0], made[1], made[2]}));
    app.clearPositions();
    for (GameObject* object : made) object->~GameObject();
}

TEST_F(ApplicationTest, RemovalDestroysOnceAtTheNextUpdate) {
    auto* a = new Probe("a", &log, GameObject::Update | GameObject::Draw);
    app.addObject(a);
    app.updateScene(0.0f);
    app.removeObject(a);
    app.removeObject(a);
    EXPECT_EQ(app.objects().size(), 1u);
    app.updateScene(0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"join a", "destroy a"}));
    EXPECT_TRUE(app.objects().empty());
    EXPECT_TRUE(app.updateList().empty());
    EXPECT_TRUE(app.drawList().empty());
}

TEST_F(ApplicationTest, ObjectsLeftAtShutdownAreDestroyed) {
    {
        Application local;
        theApp = &local;
        local.addObject(new Probe("joined", &log, GameObject::Update));
        local.updateScene(0.0f);
        local.addObject(new Probe("pending", &log));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"join joined", "destroy joined", "destroy pending"}));
    EXPECT_EQ(theApp, nullptr);
}

// Who joined and who watches the characters belong to one run: the next starts afresh.
TEST_F(ApplicationTest, RosterAndCharacterWatcherEndWithTheRun) {
    {
        Application first;
        first.roster().decide(0b0101);
        EXPECT_TRUE(first.roster().joined(2));
        EXPECT_FALSE(first.roster().joined(1));
    }
    Application next;
    EXPECT_FALSE(next.roster().decided());
    for (int seat = 0; seat < 4; ++seat) EXPECT_TRUE(next.roster().joined(seat)) << seat;
    EXPECT_EQ(next.characterWatcher(), nullptr);
}

// So do the players' keys, bindings and controllers: ending the run unplugs its virtual pads.
TEST_F(ApplicationTest, InputEndsWithTheRun) {
    platform::Bindings swapped = platform::DefaultBindings;
    std::swap(swapped[0], swapped[1]);
    {
        Application first;
        platform::Input& input = first.input();
        input.keyboard().keyEvent('W', true);
        input.setBindings(swapped);
        ASSERT_TRUE(input.controllers().start({.background = true, .virtualOnly = true}));
        ASSERT_TRUE(input.virtualPads().connect(0));
        input.controllers().pump();
        EXPECT_TRUE(input.playerHasController(0));
    }
    Application next;
    platform::Input& input = next.input();
    EXPECT_EQ(input.keyState('W'), 0);
    EXPECT_EQ(input.bindings(), platform::DefaultBindings);
    ASSERT_TRUE(input.controllers().start({.background = true, .virtualOnly = true}));
    input.controllers().pump();
    EXPECT_FALSE(input.playerHasController(0)) << "the first run's pad left with it";
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

TEST(ApplicationDevicesTest, WindowlessSoftwareFrameIsClearedGrey) {
    Options options;
    options.renderer = Options::Renderer::Soft;
    options.stepMs = 16;
    Application app(options);
    ASSERT_TRUE(app.createDevices());
    theApp = &app;
    ASSERT_NE(app.renderer(), nullptr);
    ASSERT_NE(app.view(), nullptr);
    EXPECT_EQ(app.rendererName(), "soft");

    app.frame(0);
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
    ASSERT_TRUE(app.renderer()->readFrame(rgb, width, height));
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 360);
    for (std::size_t at : {std::size_t{0}, rgb.size() / 2, rgb.size() - 3}) {
        EXPECT_NEAR(rgb[at], 128, 8);
        EXPECT_EQ(rgb[at], rgb[at + 1]);
        EXPECT_EQ(rgb[at], rgb[at + 2]);
    }
}

}  // namespace
}  // namespace tessary
