#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/Bone.h"

using namespace tessary;

namespace {

// Source lists come newest first, as the reader delivers them.
std::vector<AsePosKey> positionsNewestFirst(std::initializer_list<AsePosKey> fileOrder) {
    return std::vector<AsePosKey>(std::rbegin(fileOrder), std::rend(fileOrder));
}

void name(Bone& b, const char* text) { std::strncpy(b.name, text, sizeof b.name - 1); }

}  // namespace

TEST(BoneTest, TrackPaddingAndSampling) {
    Bone b;
    b.buildTracks(positionsNewestFirst({{0.1f, 0, 0, 0}, {0.5f, 4, 0, 0}}), {}, 1.0f);
    ASSERT_EQ(b.positionKeys.size(), 4u);
    const float times[] = {0.0f, 0.1f, 0.5f, 1.0f};
    const float xs[] = {0, 0, 4, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b.positionKeys[i].time, times[i]);
        EXPECT_EQ(b.positionKeys[i].position.x, xs[i]);
    }
    struct {
        float t, x;
    } samples[] = {{0.05f, 0}, {0.1f, 0}, {0.3f, 2}, {0.5f, 4},
                   {0.8f, 4},  {1.0f, 4}, {7.0f, 4}, {-3.0f, 0}};
    for (auto s : samples) EXPECT_FLOAT_EQ(b.samplePosition(s.t).x, s.x) << "t = " << s.t;
    EXPECT_TRUE(b.rotationKeys.empty());

    // Keys that already start at 0 and end at the length get no padding.
    b.buildTracks(positionsNewestFirst({{0.0f, 1, 2, 3}, {2.0f, 1, 2, 3}}), {}, 2.0f);
    EXPECT_EQ(b.positionKeys.size(), 2u);
    EXPECT_EQ(b.positionKeys[0].position, (Vector{1, 3, 2}));  // axis swap of the file's z-up
}

TEST(BoneTest, RotationTrackFromAxisAngle) {
    Bone b;
    b.buildTracks({}, {{0.0f, 0, 0, 1, 1.5707964f}}, 0.0f);
    ASSERT_EQ(b.rotationKeys.size(), 1u);
    Quaternion q = b.sampleRotation(5.0f);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.y, -0.7071068f, 1e-6f);
    EXPECT_NEAR(q.w, 0.7071068f, 1e-6f);
}

TEST(BoneTest, BlendingTwiceAtHalfWeight) {
    Bone b;
    b.buildTracks(positionsNewestFirst({{0.0f, 2, 0, 0}}), {}, 0.0f);
    b.evaluate(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(b.local.m[3][0], 1.0f);
    b.evaluate(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(b.local.m[3][0], 1.5f);
    b.evaluate(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(b.local.m[3][0], 2.0f);
}

TEST(BoneTest, RotationReplacesScaledBind) {
    Bone b;
    b.local = Matrix::identity();
    for (int i = 0; i < 3; ++i) b.local.m[i][i] = 2.0f;
    b.local.m[3][1] = 9.0f;
    b.buildTracks({}, {{0.0f, 0, 0, 1, 0.0f}}, 0.0f);
    b.evaluate(0.0f, 1.0f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(b.local.m[r][c], r == c ? 1.0f : 0.0f, 1e-6f);
    EXPECT_EQ(b.local.m[3][1], 9.0f);  // no position track: translation kept
}

TEST(BoneTest, CompositionFindingAndPruning) {
    Bone r, c, s, d;
    name(r, "r");
    name(c, "twin");
    name(s, "s");
    name(d, "twin");
    r.local.m[3][2] = 5.0f;
    c.local.m[3][1] = 1.0f;
    r.addChild(&c);
    r.appendSibling(&s);
    s.addChild(&d);
    r.compose(Matrix::identity());
    EXPECT_EQ(c.composed.row(3), (Vector{0, 1, 5}));
    EXPECT_EQ(d.composed.row(3), (Vector{0, 0, 0}));

    // Depth first, children before later siblings.
    EXPECT_EQ(r.findByName("twin"), &c);
    EXPECT_EQ(r.findByName("s"), &s);
    EXPECT_EQ(r.findByName("none"), nullptr);

    // r is unused with a used child; s is unused and its only child d is unused.
    c.used = true;
    Bone* head = r.prune();
    EXPECT_EQ(head, &r);
    EXPECT_EQ(r.nextSibling, nullptr);
    EXPECT_EQ(r.firstChild, &c);

    // A chain whose head is dropped is headed by the next kept bone.
    Bone x, y;
    y.used = true;
    x.appendSibling(&y);
    EXPECT_EQ(x.prune(), &y);
}
