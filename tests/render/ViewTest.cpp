#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "base/math/SineTable.h"
#include "render/View.h"
#include "support/RecordingDevice.h"

namespace tessary {
namespace {

using test::RecordingDevice;

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        buildSineTable();
        view.setDevice(&device);
        view.setTransform(Matrix::identity());
        view.setViewport(0, 0, 640, 360);
        view.setFov(std::numbers::pi_v<float> / 2);  // tan of half the angle is 1
        view.setDepthRange(100.0f, 1000.0f);
        view.prepare();
    }

    // A camera-space point projected as the mesh code does it.
    ClipVertex project(float x, float y, float z, std::uint32_t colour = 0xFFFFFFFF, float u = 0,
                       float v = 0) const {
        ClipVertex c;
        const Vector s = transformPoint({x, y, z}, view.viewMatrix());
        c.X = s.x;
        c.Y = s.y;
        c.Z = s.z;
        c.rhw = 1.0f / c.Z;
        c.x = view.centreX() + c.X * c.rhw;
        c.y = view.centreY() + c.Y * c.rhw;
        c.z = view.depthOffset() - c.rhw;
        c.colour = colour;
        c.u = u;
        c.v = v;
        c.outcode = 0;
        for (int i = 0; i < 6; ++i) {
            const ClipPlane& p = view.plane(i);
            c.distance[i] = p.a * c.X + p.b * c.Y + p.c * c.Z + p.d;
            if (c.distance[i] > 0) c.outcode |= 1u << i;
        }
        return c;
    }

    void submit(std::vector<ClipVertex>& vs, std::uint32_t flags, TextureHandle t = 0) {
        std::vector<ClipVertex*> ptrs;
        for (ClipVertex& v : vs) ptrs.push_back(&v);
        view.submitPolygon(ptrs.data(), flags | static_cast<std::uint32_t>(vs.size()), t);
    }

    RecordingDevice device;
    View view;
};

TEST_F(ViewTest, DepthRangeAndProjection) {
    EXPECT_FLOAT_EQ(view.depthOffset(), 1.1111112f);
    EXPECT_FLOAT_EQ(view.depthScale(), 0.009f);
    EXPECT_FLOAT_EQ(view.centreX(), 320.0f);
    EXPECT_FLOAT_EQ(view.centreY(), 180.0f);

    const ClipVertex nearCentre = project(0, 0, 100);
    EXPECT_NEAR(nearCentre.x, 320.0f, 1e-3f);
    EXPECT_NEAR(nearCentre.y, 180.0f, 1e-3f);
    EXPECT_NEAR(nearCentre.z, 0.0f, 1e-6f);
    EXPECT_NEAR(project(0, 0, 1000).z, 1.0f, 1e-6f);
    // The field of view spans the width; y grows down the screen.
    const ClipVertex corner = project(200, 200.0f * 180 / 320, 200);
    EXPECT_NEAR(corner.x, 640.0f, 0.1f);
    EXPECT_NEAR(corner.y, 0.0f, 0.1f);
}

TEST_F(ViewTest, SidePlanesShrinkTheFrameByJustUnderHalfAPixel) {
    // A point in front of the camera at a given screen position, on depth Z = 1.
    auto distance = [&](int plane, float sx, float sy) {
        const ClipPlane& p = view.plane(plane);
        return p.a * (sx - 320) + p.b * (sy - 180) + p.c + p.d;
    };
    EXPECT_GT(distance(CLIP_LEFT, 0.4f, 180), 0.0f);
    EXPECT_LE(distance(CLIP_LEFT, 0.5f, 180), 0.0f);
    EXPECT_GT(distance(CLIP_RIGHT, 639.6f, 180), 0.0f);
    EXPECT_LE(distance(CLIP_RIGHT, 639.5f, 180), 0.0f);
    EXPECT_GT(distance(CLIP_TOP, 320, 0.4f), 0.0f);
    EXPECT_LE(distance(CLIP_TOP, 320, 0.5f), 0.0f);
    EXPECT_GT(distance(CLIP_BOTTOM, 320, 359.6f), 0.0f);
    EXPECT_LE(distance(CLIP_BOTTOM, 320, 359.5f), 0.0f);
}

TEST_F(ViewTest, NearPlaneTurnsTriangleIntoQuadrilateral) {
    // One vertex halfway in front of the near plane, two as far behind: both cut edges
    // are split at t = 0.5.
    std::vector<ClipVertex> tri = {project(0, 0, 50, 0xFF0000FF, 1.0f, 0.5f),
                                   project(-50, -30, 150, 0, 0, 0), project(50, -30, 150, 0, 0, 0)};
    ASSERT_EQ(tri[0].outcode, 1u << CLIP_NEAR);
    submit(tri, PF_FLAT, 7);
    ASSERT_EQ(device.polygons.size(), 1u);
    const auto& p = device.polygons[0];
    EXPECT_EQ(p.mode, PF_FLAT | 4u);
    EXPECT_EQ(p.texture, 7);
    ASSERT_EQ(p.vertices.size(), 4u);
    // The output starts with the former last vertex: V2, new, new, V1.
    EXPECT_EQ(p.pointers[0], &tri[2]);
    EXPECT_EQ(p.pointers[3], &tri[1]);
    for (int i : {1, 2}) {
        const ScreenVertex& n = p.vertices[i];
        EXPECT_NEAR(n.z, 0.0f, 1e-6f);
        EXPECT_EQ(n.colour, 0x7F00007Fu);
        EXPECT_FLOAT_EQ(n.u, 0.5f);
        EXPECT_FLOAT_EQ(n.v, 0.25f);
        EXPECT_FLOAT_EQ(n.rhw, 1.0f / (100.0f * view.depthScale()));
    }
    EXPECT_NEAR(p.vertices[1].x, 320.0f + 25.0f * 320 / 100, 1e-3f);
    EXPECT_NEAR(p.vertices[2].x, 320.0f - 25.0f * 320 / 100, 1e-3f);
}

TEST_F(ViewTest, ClippedPolygonsStayInsideTheFrame) {
    // Far beyond every side, through both depth planes.
    std::vector<ClipVertex> big = {project(-5000, -3000, 50), project(5000, -3000, 50),
                                   project(0, 6000, 1850)};
    submit(big, PF_DOUBLE_SIDED);
    ASSERT_EQ(device.polygons.size(), 1u);
    const auto& p = device.polygons[0];
    // The triangle covers the whole view: what remains is the frame's rectangle.
    EXPECT_EQ(p.vertices.size(), 4u);
    for (const ScreenVertex& v : p.vertices) {
        EXPECT_TRUE(std::abs(v.x - 0.499f) < 1e-3f || std::abs(v.x - 639.501f) < 1e-3f) << v.x;
        EXPECT_TRUE(std::abs(v.y - 0.499f) < 1e-3f || std::abs(v.y - 359.501f) < 1e-3f) << v.y;
        EXPECT_GE(v.x, 0.498f);
        EXPECT_LE(v.x, 639.502f);
        EXPECT_GE(v.y, 0.498f);
        EXPECT_LE(v.y, 359.502f);
        EXPECT_GE(v.z, -1e-6f);
        EXPECT_LE(v.z, 1.0f + 1e-6f);
    }
}

TEST_F(ViewTest, TrivialRejectionAndAcceptance) {
    std::vector<ClipVertex> beyondFar = {project(0, 0, 1100), project(10, 0, 1200),
                                         project(0, 10, 1300)};
    submit(beyondFar, PF_DOUBLE_SIDED);
    std::vector<ClipVertex> leftOfView = {project(-500, 0, 200), project(-600, 50, 200),
                                          project(-700, 0, 300)};
    submit(leftOfView, PF_DOUBLE_SIDED);
    EXPECT_TRUE(device.polygons.empty());

    // With any of bits 24 to 28 set nothing is clipped or rejected by outcode, even a vertex
    // behind the near plane; the polygon is passed on as given, flags and all.
    std::vector<ClipVertex> tri = {project(0, 0, 50), project(50, -30, 150),
                                   project(-50, -30, 150)};
    for (std::uint32_t bits : {0x01000000u, 0x1F000000u}) {
        device.polygons.clear();
        submit(beyondFar, bits | PF_DOUBLE_SIDED);
        submit(tri, bits | PF_DOUBLE_SIDED);
        ASSERT_EQ(device.polygons.size(), 2u);
        EXPECT_EQ(device.polygons[1].mode, bits | PF_DOUBLE_SIDED | 3u);
        EXPECT_EQ(device.polygons[1].pointers[0], &tri[0]);
    }
    // ... but still needs three vertices, and still faces.
    device.polygons.clear();
    std::vector<ClipVertex> two = {project(0, 0, 200), project(10, 0, 200)};
    submit(two, 0x1F000000u | PF_DOUBLE_SIDED);
    std::vector<ClipVertex> away = {project(0, 0, 200), project(50, -30, 200),
                                    project(-50, -30, 200)};
    submit(away, 0x1F000000u);
    EXPECT_TRUE(device.polygons.empty());
}

TEST_F(ViewTest, BackFacesAreDroppedUnlessDoubleSided) {
    std::vector<ClipVertex> front = {project(0, 0, 200), project(-50, -30, 200),
                                     project(50, -30, 200)};
    std::vector<ClipVertex> back = {front[0], front[2], front[1]};
    submit(front, 0);
    EXPECT_EQ(device.polygons.size(), 1u);
    submit(back, 0);
    EXPECT_EQ(device.polygons.size(), 1u);
    submit(back, PF_DOUBLE_SIDED);
    submit(front, PF_DOUBLE_SIDED);
    EXPECT_EQ(device.polygons.size(), 3u);
    // A degenerate (zero-area) triangle is dropped as well.
    std::vector<ClipVertex> line = {project(0, 0, 200), project(10, 0, 200), project(20, 0, 200)};
    submit(line, 0);
    EXPECT_EQ(device.polygons.size(), 3u);
}

TEST_F(ViewTest, PolygonTooLargeForWorkingStorageIsRefused) {
    // A regular polygon at depth 200 around screen point (cx, 180) with the given radius in
    // pixels, in screen-clockwise order so that it faces the camera.
    auto ring = [&](int count, float cx, float radius) {
        std::vector<ClipVertex> vs;
        for (int i = 0; i < count; ++i) {
            const float a = -2 * std::numbers::pi_v<float> * i / count;
            const float sx = cx + radius * std::cos(a), sy = 180 + radius * std::sin(a);
            vs.push_back(project((sx - 320) * 200 / 320, -(sy - 180) * 200 / 320, 200));
        }
        return vs;
    };
    // Sixteen vertices, one of them just past the left edge: the cut would make seventeen.
    std::vector<ClipVertex> sixteen = ring(16, 150.0f, 150.2f);
    submit(sixteen, 0);
    EXPECT_TRUE(device.polygons.empty());
    // Twenty-four vertices mostly off the left edge: the visible part fits and is drawn.
    std::vector<ClipVertex> many = ring(24, -100.0f, 150.0f);
    submit(many, 0);
    ASSERT_EQ(device.polygons.size(), 1u);
    EXPECT_LE(device.polygons[0].vertices.size(), 16u);
    for (const ScreenVertex& v : device.polygons[0].vertices) EXPECT_GE(v.x, 0.498f);
    // Unclipped, it fits as it is.
    std::vector<ClipVertex> inside = ring(16, 320.0f, 100.0f);
    submit(inside, 0);
    EXPECT_EQ(device.polygons.size(), 2u);
    EXPECT_EQ(device.polygons[1].mode & PF_VERTEX_COUNT, 16u);
}

}  // namespace
}  // namespace tessary
