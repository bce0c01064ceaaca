// The fight on the generated data: headbutts at the start positions, the rim of the stage,
// respawns with walk held, and four random players for a long round.
#include "support/GameData.h"

#include "app/Application.h"
#include "base/math/SineTable.h"
#include "platform/KeyCodes.h"
#include "platform/Input.h"
#include "scene/ClassRegistry.h"
#include "scene/Player.h"
#include "scene/Round.h"

#include <cmath>

namespace tessary {
namespace {

constexpr float kStep = 1.0f / 60;
// Walk, turn left, turn right, headbutt of each seat, as bound by default.
constexpr int kKeys[4][4] = {
    {platform::VK_UP, platform::VK_LEFT, platform::VK_RIGHT, platform::VK_DOWN},
    {'W', 'A', 'D', 'S'},
    {'T', 'F', 'H', 'G'},
    {'I', 'J', 'L', 'K'}};
enum Action { Walk, Left, Right, Butt };

float flat(const Vector& v) { return std::hypot(v.x, v.z); }

// The radius of the corners of the arena's drawn top.
constexpr float kDrawnRim = 150.0f;

// A headbutt at a rival standing at its start (FightDataTest::strike): whether the rival fell
// off, and how far it went.
struct Blow {
    bool fell;
    float pushed;
};

class FightDataTest : public test::GeneratedData {
protected:
    FightDataTest() : app(softOptions()) {
        registerGameClasses();
        EXPECT_TRUE(app.createDevices());
        theApp = &app;
    }

    static Options softOptions() {
        Options o;
        o.renderer = Options::Renderer::Soft;
        o.headless = true;
        return o;
    }
    // The game section with the given seats joined, past the countdown.
    void play(unsigned seats) {
        app.roster().decide(seats);
        ASSERT_TRUE(app.runScriptSection("startup.txt", "game"));
        app.updateScene(0.0f);
        for (GameObject* o : app.objects()) {
            if (auto* p = dynamic_cast<Player*>(o)) players[p->keyType()] = p;
            if (auto* r = dynamic_cast<Round*>(o)) round = r;
        }
        ASSERT_NE(round, nullptr);
        while (round->phase() == Round::Phase::Countdown) app.updateScene(kStep);
    }
    void hold(int seat, Action a, bool down) {
        app.input().keyboard().keyEvent(kKeys[seat][a], down);
    }
    void run(int updates) {
        for (int i = 0; i < updates; ++i) app.updateScene(kStep);
    }

    // The striker starts `gap` units from the rival on the side of the stage's middle (turned
    // by `off` radians about the rival), walks at it (gap above 20) until 38 units apart, and
    // butts.
    Blow strike(int victim, float gap, float off) {
        play(0xF);
        const int striker = (victim + 1) % 4;
        Player* v = players[victim];
        Player* a = players[striker];
        const Vector vp = v->position();
        // From the middle towards the rival, turned by off.
        const float c = std::cos(off), s = std::sin(off);
        const Vector out = (1.0f / flat(vp)) * Vector{vp.x, 0, vp.z};
        const Vector towards{c * out.x - s * out.z, 0, s * out.x + c * out.z};
        a->setPosition(vp - gap * towards);
        a->setHeading(headingAlong(towards.x, towards.z));
        if (gap > 20) hold(striker, Walk, true);
        for (int t = 0; t < 240 && flat(a->position() - v->position()) > 38.0f; ++t) run(1);
        hold(striker, Butt, true);
        run(2);
        hold(striker, Butt, false);
        hold(striker, Walk, false);
        Blow b{false, 0};
        for (int i = 0; i < 240 && !b.fell; ++i) {
            run(1);
            b.pushed = std::max(b.pushed, flat(v->position() - vp));
            b.fell = v->position().y < vp.y - 20;
        }
        app.input().keyboard().releaseAll();
        return b;
    }

    Application app;
    Player* players[4] = {};
    Round* round = nullptr;
};

// The push of our data: one running headbutt throws a rival standing at any start off the
// stage, straight at it or somewhat from the side; a standing one, or one from well to the
// side, does not.
TEST_F(FightDataTest, ARunningHeadbuttKnocksAStandingRivalOffAtEveryStart) {
    struct Case {
        const char* name;
        float gap, off;
        bool fell;
    };
    const Case cases[] = {
        {"running, straight at it", 60, 0, true},
        {"running from further", 100, 0, true},
        {"running, 34 degrees to one side", 60, 0.6f, true},
        {"running, 34 degrees to the other side", 60, -0.6f, true},
        {"standing", 15, 0, false},
        {"running, glancing at 57 degrees", 60, 1.0f, false},
    };
    for (const Case& c : cases)
        for (int victim = 0; victim < 4; ++victim)
            EXPECT_EQ(strike(victim, c.gap, c.off).fell, c.fell)
                << c.name << ", at start " << victim;
}

// Seeded numbers for the random players and pushes.
struct Dice {
    std::uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
};

// Walking off the rim and holding walk on: back at the start, the player does not walk off
// again within 3 s, whichever way it fell.
TEST_F(FightDataTest, HoldingWalkThroughAComebackFallsNoSecondTime) {
    Dice dice{7};
    for (int trial = 0; trial < 20; ++trial) {
        play(0x3);
        Player* p = players[0];
        const float h = 6.2831853f * dice.next();
        p->setPosition({140 * tableSine(h), 6, -140 * tableSine(h + 1.57079506f)});
        p->setHeading(h);
        hold(0, Walk, true);
        int t = 0;
        while (t < 600 && round->sinceKnockOut(0) > 1.0f) run(1), ++t;
        ASSERT_LT(t, 600) << "it walked off at heading " << h;
        for (int i = 0; i < 180; ++i) {
            run(1);
            ASSERT_GT(p->position().y, p->startPosition().y - 20) << "heading " << h;
        }
        app.input().keyboard().releaseAll();
    }
}

// Figures pushed at the rim in every direction: none stays beyond the drawn rim for 2 s.
TEST_F(FightDataTest, NobodyStaysBeyondTheDrawnRim) {
    Dice dice{11};
    play(0x3);
    for (int trial = 0; trial < 200; ++trial) {
        Player* p = players[trial % 2];
        const float a = 6.2831853f * dice.next();
        const float r = 135 + 14 * dice.next();
        const float push = 40 + 160 * dice.next();
        const float turn = (dice.next() - 0.5f) * 1.2f;
        const Vector out{tableSine(a), 0, -tableSine(a + 1.57079506f)};
        const Vector dir{tableSine(a + turn), 0, -tableSine(a + turn + 1.57079506f)};
        p->setPosition(r * out + Vector{0, 5.02f, 0});
        p->setVelocity(push * dir);
        float beyond = 0;
        for (int i = 0; i < 360; ++i) {
            run(1);
            const bool out = flat(p->position()) > kDrawnRim && p->position().y > -5.0f;
            beyond = out ? beyond + kStep : 0;
            ASSERT_LT(beyond, 2.0f) << "push " << trial << " at " << a << ", radius " << r;
        }
    }
}

// A figure set down just inside the drawn rim stands; just outside it falls, all the way
// round (the arena's top is a 24-sided polygon: its sides lie 1.3 units inside the corners).
TEST_F(FightDataTest, TheDrawnRimIsWhereTheStageEnds) {
    play(0x3);
    Player* p = players[0];
    for (int step = 0; step < 96; ++step) {
        const float a = 6.2831853f * float(step) / 96;
        for (float r : {147.0f, 151.0f}) {
            p->setPosition({r * tableSine(a), 5.02f, -r * tableSine(a + 1.57079506f)});
            p->setVelocity({});
            run(30);
            EXPECT_EQ(p->position().y<0.0f, r> kDrawnRim) << "angle " << a << ", radius " << r;
            run(120);  // back at the start
        }
    }
}

// Four players pressing keys at random for up to four minutes: the round ends with a winner
// and no score ever goes below 0.
TEST_F(FightDataTest, RandomPlayersFinishARoundWithoutNegativeScores) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        play(0xF);
        Dice dice{seed};
        int nextChange[4] = {};
        int t = 0;
        for (; t < 4 * 60 * 60 && round->phase() != Round::Phase::Won; ++t) {
            for (int seat = 0; seat < 4; ++seat)
                if (t >= nextChange[seat]) {
                    nextChange[seat] = t + 6 + int(dice.next() * 24);
                    hold(seat, Walk, dice.next() < 0.6f);
                    const float turn = dice.next();
                    hold(seat, Left, turn < 0.25f);
                    hold(seat, Right, turn > 0.75f);
                    hold(seat, Butt, dice.next() < 0.3f);
                }
            run(1);
            for (int seat = 0; seat < 4; ++seat)
                ASSERT_GE(round->rules().score(seat), 0) << "seed " << seed << ", seat " << seat;
        }
        EXPECT_EQ(round->phase(), Round::Phase::Won) << "seed " << seed;
        app.input().keyboard().releaseAll();
    }
}

}  // namespace
}  // namespace tessary
