/*
 * Runs Player and Npc objects through Application::updateScene on a flat test floor. The checks
 * cover keys, seat sources, headbutt pushes, bounces, falling respawns and guards. The fixture
 * builds the sine table and points the global theApp at its own Application before anything
 * spawns. Objects are made with new and handed to app.addObject. Time moves only through frames(),
 * at 0.016 s per update by default, and the timing figures in the cases are counted in those
 * updates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/Application.h"
#include "base/math/SineTable.h"
#include "platform/Input.h"
#include "scene/Player.h"

#include <memory>
#include <vector>

namespace tessary {
namespace {

// A flat, endless floor at y = 0 that remembers whether anyone struck it.
class Floor : public GameObject {
public:
    void join() override { setFlags(Solid); }
    // s and t are the sphere's lowest point before and after the move. It is a hit only when the
    // sphere starts at or above y = 0 and would end below it. The returned fraction is where that
    // point reaches the floor. For example, o.y 6, m.y -2 and r 5 give s 1 and t -1, so the
    // fraction is 0.5.
    float sweep(const Vector& o, const Vector& m, float r, HitPlane* hit, float push) override {
        if (push > 0) ++strikes;
        float s = o.y - r, t = o.y + m.y - r;
        if (s < 0 || t >= 0) return 1.0f;
        if (hit) *hit = {{0, 1, 0}, 0};
        return s / (s - t);
    }
    // Counts sweeps called with a positive push.
    int strikes = 0;
};

class CharacterTest : public ::testing::Test {
protected:
    // theApp is set here and cleared in TearDown, so no later test reaches an Application that is
    // already destroyed.
    void SetUp() override {
        buildSineTable();
        theApp = &app;
    }
    void TearDown() override { theApp = nullptr; }
    platform::Keyboard& keyboard() { return app.input().keyboard(); }
    // Position and start are set to the same point, which is where a fallen character reappears.
    template <class T>
    T* spawn(Vector at, float heading = 0.0f) {
        auto* c = new T;
        c->setPosition(at);
        c->setStart(at);
        c->setHeading(heading);
        app.addObject(c);
        return c;
    }
    Floor* floor() {
        auto* f = new Floor;
        app.addObject(f);
        return f;
    }
    void frames(int n, float dt = 0.016f) {
        for (int i = 0; i < n; ++i) app.updateScene(dt);
    }

    Application app;
};

// With key set 2, the arrows set no action bits, T walks, F and H turn opposite ways, and G butts.
TEST_F(CharacterTest, KeySetTwoWalksTurnsAndButtsWithTFHGOnly) {
    floor();
    Player* p = spawn<Player>({0, 5, 0});
    p->selectKeySet(2);
    frames(1);
    keyboard().keyEvent(platform::VK_UP, true);
    keyboard().keyEvent(platform::VK_LEFT, true);
    frames(3);
    // The low byte of keyState holds the action bits.
    EXPECT_EQ(p->keyState() & 0xFF, 0);
    EXPECT_FLOAT_EQ(p->velocity().z, 0.0f);
    // Assigning an empty Keyboard releases every key at once.
    keyboard() = {};

    keyboard().keyEvent('T', true);
    frames(3);
    EXPECT_STREQ(p->motion(), motions::Walk);
    EXPECT_LT(p->velocity().z, 0.0f);  // heading 0 faces -z

    keyboard().keyEvent('F', true);
    keyboard().keyEvent('H', true);
    float spin = p->angularVelocity();
    frames(1);
    EXPECT_FLOAT_EQ(p->angularVelocity(), spin * 0.8f);  // both turns cancel; only damping

    keyboard() = {};
    keyboard().keyEvent('G', true);
    frames(1);
    EXPECT_STREQ(p->motion(), motions::Headbutt);
    EXPECT_TRUE(p->busy());
}

// Walks its seat from the given update on and remembers what it was asked.
class WalkFrom : public SeatSource {
public:
    explicit WalkFrom(std::uint64_t from) : from_(from) {}
    // Records every seat it is asked about, and returns Walk from update from_ onward.
    SeatInput next(int seat, const InputFrame&, std::uint64_t update) override {
        seats.push_back(seat);
        return update >= from_ ? SeatInput{act::Walk, 0} : SeatInput{};
    }
    std::vector<int> seats;

private:
    std::uint64_t from_;
};

TEST_F(CharacterTest, ASeatSourceDrivesItsSeatInsteadOfTheKeys) {
    floor();
    Player* p = spawn<Player>({0, 5, 0});
    p->selectKeySet(1);
    auto source = std::make_unique<WalkFrom>(3);
    WalkFrom* walker = source.get();
    app.setSeatSource(1, std::move(source));
    app.setSeatSource(4, std::make_unique<WalkFrom>(0));  // no such seat: ignored
    EXPECT_EQ(app.seatSource(1), walker);
    EXPECT_EQ(app.seatSource(4), nullptr);
    keyboard().keyEvent('D', true);  // the seat's own key: not heard
    // With from_ at 3, the first three updates bring no action and the fourth walks. The four
    // recorded seats show the source is asked once per update.
    frames(3);
    EXPECT_EQ(p->keyState() & 0xFF, 0);
    frames(1);
    EXPECT_EQ(p->keyState() & 0xFF, Player::Walk);
    EXPECT_EQ(walker->seats, (std::vector<int>{1, 1, 1, 1}));

    // Once the source is removed, the still-held 'D' reads as TurnRight for key set 1.
    app.setSeatSource(1, nullptr);  // the keys again
    frames(1);
    EXPECT_EQ(p->keyState() & 0xFF, Player::TurnRight);
}

// Only a fresh press of the butt key starts a headbutt; holding it does not repeat.
TEST_F(CharacterTest, HoldingTheButtKeyStartsOneHeadbutt) {
    floor();
    Player* p = spawn<Player>({0, 5, 0});
    frames(1);
    keyboard().keyEvent(platform::VK_DOWN, true);
    frames(1);
    ASSERT_STREQ(p->motion(), motions::Headbutt);
    // Without a model the motion has no length; finish it by hand as its end would.
    p->motionEnded();  // strike, then recovery
    EXPECT_STREQ(p->motion(), motions::Recover);
    p->motionEnded();
    EXPECT_FALSE(p->busy());
    frames(3);  // key still held: no new headbutt
    EXPECT_STRNE(p->motion(), motions::Headbutt);
    keyboard().keyEvent(platform::VK_DOWN, false);
    frames(1);
    keyboard().keyEvent(platform::VK_DOWN, true);
    frames(1);
    EXPECT_STREQ(p->motion(), motions::Headbutt);
}

// The striker at the origin faces -z. The victim 20 units ahead is pushed to z velocity -100 and
// set Struck. The Npc 3 units aside at the same depth is left alone.
TEST_F(CharacterTest, StandingStrikerPushesAPlayerInReachButNeverAnNpcOrItself) {
    floor();
    Player* striker = spawn<Player>({0, 5, 0});  // faces -z
    Player* victim = spawn<Player>({0, 5, -20});
    Npc* npc = spawn<Npc>({3, 5, -20});
    frames(1);
    striker->setMotion(motions::Headbutt, 0);
    // Velocities are zeroed so any change after motionEnded comes only from the strike.
    striker->setVelocity({});
    victim->setVelocity({});
    npc->setVelocity({});
    striker->motionEnded();
    EXPECT_NEAR(victim->velocity().z, -100.0f, 0.01f);
    EXPECT_NEAR(victim->velocity().x, 0.0f, 0.01f);
    EXPECT_STREQ(victim->motion(), motions::Struck);
    EXPECT_STREQ(victim->motion(), "\xB8\xC2\xB1\xE2");
    EXPECT_TRUE(victim->busy());
    EXPECT_EQ(npc->velocity(), Vector{});
    EXPECT_EQ(striker->velocity(), Vector{});
    EXPECT_STRNE(striker->motion(), motions::Struck);
}

TEST_F(CharacterTest, CollisionResponseBouncesAndSlides) {
    floor();
    Npc* c = spawn<Npc>({0, 5, 0});
    frames(1);
    c->setVelocity({10, -100, 0});
    c->moveWithCollision(0.0f + 1e-9f);  // no time: nothing moves
    EXPECT_EQ(c->velocity(), (Vector{10, -100, 0}));
    c->setPosition({0, 6, 0});
    c->moveWithCollision(0.02f);  // hits the floor after half the step
    // From (10, -100, 0), the floor turns y into 32, which is 0.32 of the incoming normal speed.
    // It keeps x at 9.4, which is 0.94 of the incoming 10.
    EXPECT_NEAR(c->velocity().x, 9.4f, 1e-4f);
    EXPECT_NEAR(c->velocity().y, 32.0f, 1e-4f);
    EXPECT_NEAR(c->velocity().z, 0.0f, 1e-4f);
}

TEST_F(CharacterTest, FallingFarRespawnsAtTheStartStillAndIdle) {
    Npc* c = spawn<Npc>({10, 100, 20}, 1.0f);  // no floor: it falls
    frames(1);
    EXPECT_STREQ(c->motion(), motions::Fall);
    EXPECT_TRUE(c->busy());
    // Waits until the position equals the start again, for at most 300 updates (4.8 s).
    for (int i = 0; i < 300 && !(c->position() == c->startPosition()); ++i) frames(1);
    EXPECT_EQ(c->position(), (Vector{10, 100, 20}));
    EXPECT_EQ(c->velocity(), Vector{});
    EXPECT_FALSE(c->busy());
    EXPECT_STREQ(c->motion(), motions::Idle);
}

// Coming back after a fall: facing the given point or keeping the heading, and guarded for a
// while (not pushed, and its own headbutt pushing nobody) or not.
TEST_F(CharacterTest, ComingBackFacesThePointAndIsGuardedForItsTime) {
    struct Case {
        const char* name;
        bool face;
        float guard;
        int waited;  // updates of 0.016 s after coming back
        bool pushed;
    };
    // 62 updates are 0.992 s, inside the 1.5 s guard. 100 updates are 1.6 s, past it.
    const Case cases[] = {
        {"neither: pushed at once", false, 0.0f, 0, true},
        {"facing the middle: pushed at once", true, 0.0f, 0, true},
        {"guarded: a push within the guard is ignored", true, 1.5f, 62, false},
        {"guarded: a push just after it lands", true, 1.5f, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every object is removed first so cases share no players.
        for (GameObject* o : app.objects()) app.removeObject(o);
        floor();
        const Vector start{40, 5, 30};
        Player* back = spawn<Player>(start, 1.0f);
        Player* striker = spawn<Player>({40, 5, 50});    // faces -z, towards the start
        // (24, 18) is 0.6 of the way from the start (40, 30) to the origin, so it stands on the
        // path a facing headbutt covers.
        Player* bystander = spawn<Player>({24, 5, 18});  // on the way from the start to (0, 0)
        if (c.face) back->setFacePoint({0, 0, 0});
        back->setGuardTime(c.guard);
        frames(1);
        // Dropping to y = -200 makes the next update bring it back to the start.
        back->setPosition({40, -200, 30});
        frames(1 + c.waited);
        ASSERT_EQ(back->position().x, start.x);
        // Facing the origin from (40, 30) is the direction (-40, -30).
        EXPECT_NEAR(back->heading(), c.face ? headingAlong(-40, -30) : 1.0f, 1e-4f);
        EXPECT_EQ(back->guardLeft() > 0.0f, c.guard > 0.0f && c.waited * 0.016f < c.guard);

        back->setMotion(motions::Headbutt, 0);
        back->motionEnded();
        // Its own headbutt moves the bystander only when it faces the origin and is not guarded.
        EXPECT_EQ(bystander->velocity().x < -1.0f, c.face && c.pushed) << "its headbutt";
        striker->setVelocity({});
        striker->setMotion(motions::Headbutt, 0);
        striker->motionEnded();
        // The striker at (40, 50) faces -z towards the start, so an unguarded target gets a z
        // velocity below -50.
        EXPECT_EQ(back->velocity().z < -50.0f, c.pushed) << "a headbutt at it";
    }
}

// The direction (3 sin a, -3 cos a) must give heading a, wrapped into [0, 2π). A zero direction
// gives 0.
TEST_F(CharacterTest, HeadingAlongADirectionMatchesTheArcTangent) {
    for (float a = -3.1f; a < 3.14f; a += 0.05f) {
        const float dx = 3 * std::sin(a), dz = -3 * std::cos(a);
        EXPECT_NEAR(headingAlong(dx, dz), a < 0 ? a + 6.2831853f : a, 1e-4f) << a;
    }
    EXPECT_EQ(headingAlong(0, 0), 0.0f);
}

TEST_F(CharacterTest, WalkHeldThroughAGuardedComebackWaitsUntilLetGo) {
    floor();
    Player* p = spawn<Player>({0, 5, 0});
    p->setGuardTime(1.0f);
    frames(1);
    keyboard().keyEvent(platform::VK_UP, true);
    frames(5);
    EXPECT_LT(p->velocity().z, -1.0f);
    p->setPosition({0, -200, 0});
    // 30 updates are 0.48 s, still inside the 1 s guard, so the walk held from before the fall
    // stays ignored.
    frames(30);
    EXPECT_NEAR(p->velocity().z, 0.0f, 1e-4f) << "walk held over from the fall";
    keyboard().keyEvent(platform::VK_UP, false);
    // Releasing and pressing again counts as a new press, which is obeyed.
    frames(1);
    keyboard().keyEvent(platform::VK_UP, true);
    frames(5);
    EXPECT_LT(p->velocity().z, -1.0f) << "pressed again";
}

TEST_F(CharacterTest, HeadingStaysWithinOneTurn) {
    floor();
    Player* p = spawn<Player>({0, 5, 0});
    frames(1);
    keyboard().keyEvent(platform::VK_LEFT, true);
    // 300 updates of 0.1 s with left held turn far more than once around, yet the heading stays in
    // [0, 2π).
    for (int i = 0; i < 300; ++i) {
        frames(1, 0.1f);
        ASSERT_GE(p->heading(), 0.0f);
        ASSERT_LT(p->heading(), 6.28318f);
    }
}

TEST_F(CharacterTest, ReportsItsPositionForTheNextFrame) {
    floor();
    Npc* c = spawn<Npc>({1, 5, 2});
    frames(1);
    // The map lags by one update. It is empty after the first update, and after the second it
    // holds the position taken before that update.
    EXPECT_EQ(app.frontPositions().count(c), 0u);
    Vector reported = c->position();
    frames(1);
    ASSERT_EQ(app.frontPositions().count(c), 1u);
    EXPECT_EQ(app.frontPositions().at(c), reported);
}

}  // namespace
}  // namespace tessary
