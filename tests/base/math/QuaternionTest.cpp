#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/math/Quaternion.h"
#include "support/Math.h"

namespace tessary {
namespace {

using namespace test;

TEST(QuaternionTest, QuaternionMatrixRoundTrip) {
    Matrix M = rows({9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {1, 2, 3});
    quaternionToMatrix({0, 0, 0, 1}, M);
    EXPECT_EQ(M, rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}));  // translation untouched
    EXPECT_EQ(matrixToQuaternion(Matrix::identity()), (Quaternion{0, 0, 0, 1}));

    // Half turns have trace -1 and exercise each non-positive-trace case; the quarter
    // turns and the general rotation use the positive-trace branch.
    const float r = std::sqrt(0.5f);
    const Quaternion cases[] = {
        {1, 0, 0, 0},
        {0, 1, 0, 0},
        {0, 0, 1, 0},
        {r, 0, 0, r},
        {0, r, 0, r},
        {0, 0, r, r},
        {0.5f, 0.5f, 0.5f, 0.5f},
        aseAxisAngleToQuaternion(0.3f, -0.5f, 0.8f, 2.9f),
    };
    for (const Quaternion& q : cases) {
        Matrix R;
        quaternionToMatrix(q, R);
        Quaternion back = matrixToQuaternion(R);
        if (dot(back, q) < 0) back = {-back.x, -back.y, -back.z, -back.w};
        expectNear(back, q, 1e-5f);
    }
}

TEST(QuaternionTest, MatrixToQuaternionCaseChoice) {
    // Trace exactly 0 is not positive; m00 = m11 > m22 is a tie that goes to case 1 (y first).
    const Matrix tie = rows({0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1}, {0, 0, 0});
    const Quaternion q = matrixToQuaternion(tie);
    EXPECT_FLOAT_EQ(q.y, std::sqrt(1.0f - 0.5f + 0.5f + 1.0f) / 2.0f);
    EXPECT_FLOAT_EQ(q.x, 0.0f);
    // Every diagonal entry equal: the tie goes to the last case (z first).
    const Matrix all = rows({-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 0});
    EXPECT_FLOAT_EQ(matrixToQuaternion(all).z, std::sqrt(2.0f) / 2.0f);
    EXPECT_FLOAT_EQ(matrixToQuaternion(all).x, 0.0f);
}

TEST(QuaternionTest, Interpolation) {
    // Opposite signs describe the same rotation: q0 is negated and the result is q1 for any f.
    for (float f : {0.0f, 0.25f, 0.5f, 1.0f})
        EXPECT_EQ(interpolate({0, 0, 0, 1}, {0, 0, 0, -1}, f), (Quaternion{0, 0, 0, -1}));

    // Two unit quaternions in the x/w plane with a chosen dot product.
    auto pair = [](float d) {
        const float s = std::sqrt(1.0f - d * d);
        return std::pair{Quaternion{0, 0, 0, 1}, Quaternion{s, 0, 0, d}};
    };
    {
        // Dot 0.96: linear blend, not renormalised, so the midpoint is slightly short.
        auto [q0, q1] = pair(0.96f);
        ASSERT_GT(dot(q0, q1), 0.95f);
        const Quaternion h = interpolate(q0, q1, 0.5f);
        EXPECT_FLOAT_EQ(h.x, 0.5f * q1.x);
        EXPECT_FLOAT_EQ(h.w, 0.5f + 0.5f * q1.w);
        EXPECT_LT(std::sqrt(dot(h, h)), 0.9999f);
    }
    {
        // Dot exactly 0.95 is not above the threshold: spherical, and stays unit length.
        Quaternion q0{0, 0, 0, 1}, q1{std::sqrt(1.0f - 0.95f * 0.95f), 0, 0, 0.95f};
        ASSERT_EQ(dot(q0, q1), 0.95f);
        const Quaternion h = interpolate(q0, q1, 0.5f);
        EXPECT_NEAR(std::sqrt(dot(h, h)), 1.0f, 1e-6f);
        const float half = std::acos(0.95f) / 2.0f;
        expectNear(h, {std::sin(half), 0, 0, std::cos(half)});
    }
    {
        // A quarter turn about z: the halfway point is the eighth turn; the ends are exact.
        const float r = std::sqrt(0.5f);
        const Quaternion q1{0, 0, r, r};
        expectNear(interpolate({0, 0, 0, 1}, q1, 0.5f),
                   {0, 0, std::sin(std::numbers::pi_v<float> / 8),
                    std::cos(std::numbers::pi_v<float> / 8)});
        expectNear(interpolate({0, 0, 0, 1}, q1, 0.0f), {0, 0, 0, 1});
        expectNear(interpolate({0, 0, 0, 1}, q1, 1.0f), q1);
    }
}

TEST(QuaternionTest, AseAxisAngle) {
    // The axis is swapped like a point and the angle negated; the result is unit length
    // even for an unnormalised axis.
    const float h = std::sqrt(0.5f);
    const float q = std::numbers::pi_v<float> / 2;
    struct Case {
        Vector axis;
        float angle;
        Quaternion want;
    } cases[] = {
        {{0, 0, 1}, q, {0, -h, 0, h}},
        {{0, 1, 0}, q, {0, 0, -h, h}},
        {{1, 0, 0}, -q, {h, 0, 0, h}},
        {{0, 0, 0}, 1.0f, {0, 0, 0, 1}},
    };
    for (const Case& c : cases)
        expectNear(aseAxisAngleToQuaternion(c.axis.x, c.axis.y, c.axis.z, c.angle), c.want);

    const Quaternion scaled = aseAxisAngleToQuaternion(0, 0, 3, 1.0f);
    EXPECT_NEAR(dot(scaled, scaled), 1.0f, 1e-6f);
    EXPECT_LT(scaled.y, 0.0f);
    EXPECT_EQ(scaled.x, 0.0f);
    EXPECT_EQ(scaled.z, 0.0f);
}

}  // namespace
}  // namespace tessary
