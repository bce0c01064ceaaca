#include <gtest/gtest.h>

#include <map>

#include "app/Application.h"
#include "base/math/SineTable.h"
#include "scene/Camera.h"

namespace tessary {
namespace {

TEST(CameraTest, LookAtKeepsTheAxesUnnormalised) {
    Matrix m = Camera::lookAt({0, 50, -150}, {0, 80, -180});
    float h = std::sqrt(0.5f);  // forward is (0, 0.7071, -0.7071)
    EXPECT_NEAR(m.m[0][0], -h, 1e-6f);
    EXPECT_NEAR(m.m[1][1], 0.5f, 1e-6f);
    EXPECT_NEAR(m.m[1][2], 0.5f, 1e-6f);
    EXPECT_EQ(m.row(3), (Vector{0, 50, -150}));
    // The inverse takes the target onto the line of sight.
    Vector c = transformPoint({0, 80, -180}, affineInverse(m));
    EXPECT_NEAR(c.x, 0.0f, 1e-4f);
    EXPECT_NEAR(c.y, 0.0f, 1e-4f);
    EXPECT_GT(c.z, 0.0f);
}

TEST(CameraTest, FieldOfViewFitsEveryCharacterInFront) {
    GameObject first, second;
    GameObject* a = &first;
    GameObject* b = &second;
    const Matrix I = Matrix::identity();
    struct Case {
        std::map<ObjectKey, Vector> positions;
        float fov;
    } cases[] = {
        {{{a, {0, 0, 100}}}, 0.77050737f},
        {{{a, {0, 0, -100}}, {b, {-300, 0, -10}}}, 0.5236583f},  // behind the eye: the floor
        {{{a, {0, 0, 0}}}, 0.5236583f},                          // at the eye: skipped
        {{{a, {0, 0, 100}}, {b, {0, 30, 100}}},
         static_cast<float>(2 * std::atan(0.5 * 1.77777779) + 0.08727638589011298)},
    };
    for (const Case& c : cases) EXPECT_NEAR(Camera::fitFov(c.positions, I), c.fov, 1e-6f);
}

TEST(CameraTest, FitAllFramesPositionsOnTheLeftAndBelowToo) {
    GameObject only;
    GameObject* a = &only;
    const Matrix I = Matrix::identity();
    const auto fov = [](float q) {
        return static_cast<float>(2 * std::atan(q * 1.77777779) + 0.08727638589011298);
    };
    // Left of and below the line of sight: the signed offsets ask for nothing wider than the
    // floor; their sizes do.
    const std::map<ObjectKey, Vector> leftBelow{{a, {-80, -60, 100}}};
    EXPECT_NEAR(Camera::fitFov(leftBelow, I), 0.5236583f, 1e-6f);
    EXPECT_NEAR(Camera::fitFov(leftBelow, I, true), fov(1.0f), 1e-6f);
    // On the right and above both agree.
    const std::map<ObjectKey, Vector> rightAbove{{a, {80, 60, 100}}};
    EXPECT_NEAR(Camera::fitFov(rightAbove, I, true), Camera::fitFov(rightAbove, I), 1e-6f);
    // A lone figure in the middle: framing every side keeps 50 degrees, so the whole figure and
    // its marker stay in view; the classic camera keeps its 30-degree floor.
    const std::map<ObjectKey, Vector> alone{{a, {0, 0, 250}}};
    EXPECT_NEAR(Camera::fitFov(alone, I), 0.5236583f, 1e-6f);
    EXPECT_NEAR(Camera::fitFov(alone, I, true), 50 * 3.14159265f / 180, 1e-6f);
}

TEST(CameraTest, ConfigurationKeysAndDefaults) {
    Application app;
    theApp = &app;
    buildSineTable();
    struct Case {
        const char* params;
        Vector pivot, target;
        float fov;
        bool noise;
    } cases[] = {
        {"", {0, 50, -150}, {0, 80, -180}, 1.5707950592041016f, false},
        {"*pivot 1 2 3 *target 4 5 6 *noise *fov 60",
         {1, 2, 3},
         {4, 5, 6},
         60 * 0.0174532793f,
         true},
    };
    for (const Case& c : cases) {
        Camera camera;
        ASSERT_TRUE(camera.configure(c.params));
        EXPECT_EQ(camera.pivot(), c.pivot);
        EXPECT_EQ(camera.target(), c.target);
        EXPECT_FLOAT_EQ(camera.fov(), c.fov);
        EXPECT_EQ(camera.noise(), c.noise);
    }
    theApp = nullptr;
}

}  // namespace
}  // namespace tessary
