#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/View.h"
#include "model/Mesh.h"
#include "render/RenderDevice.h"
#include "support/RecordingDevice.h"

using namespace tessary;

namespace {

using test::RecordingDevice;

struct Scene {
    RecordingDevice device;
    View view;
    Bone bone;
    Scene() {
        view.setViewport(0, 0, 640, 360);
        view.setDepthRange(100.0f, 1000.0f);
        view.setDevice(&device);
        bone.composed = Matrix::identity();
    }
};

// A one-bone mesh laid out directly in scaled view space (the bone's matrices are identities).
// The data stays writable here so that a test can move its vertices.
std::shared_ptr<MeshData> dataOf(std::vector<Vector> positions, std::vector<Vector> normals,
                                 std::vector<Corner> corners,
                                 std::vector<std::int32_t> faceCorners) {
    auto d = std::make_shared<MeshData>();
    d->positions = std::move(positions);
    d->normals = std::move(normals);
    d->corners = std::move(corners);
    d->faceCorners = std::move(faceCorners);
    d->faceCount = static_cast<int>(d->faceCorners.size() / 3);
    d->influences.assign(d->positions.size(), 0);
    d->offsets = {Matrix::identity()};
    d->groups = {FaceGroup{0, d->faceCount, {}}};
    return d;
}

Mesh meshOf(Bone& bone, std::vector<Vector> positions, std::vector<Vector> normals,
            std::vector<Corner> corners, std::vector<std::int32_t> faceCorners) {
    return Mesh(dataOf(std::move(positions), std::move(normals), std::move(corners),
                       std::move(faceCorners)),
                {&bone});
}

bool near(const ScreenVertex& a, float x, float y) {
    return std::fabs(a.x - x) < 1e-3f && std::fabs(a.y - y) < 1e-3f;
}

}  // namespace

TEST(ToonTest, TriangleSplitsAlongTheLightBoundary) {
    Scene s;
    // Normals giving corner lights 1, -1, -1 against the toon light.
    const float k = 1.0f / dot(TOON_LIGHT, TOON_LIGHT);
    Vector lit = k * TOON_LIGHT, dark = -k * TOON_LIGHT;
    std::shared_ptr<MeshData> d = dataOf({{0, -100, 2}, {-100, 100, 2}, {100, 100, 2}}, {lit, dark},
                                         {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}}, {0, 1, 2});
    Mesh m(d, {&s.bone});
    m.buildEdges();
    ASSERT_EQ(m.edges.size(), 3u);
    m.prepare(s.view, 0);
    m.draw(s.view, 0, DRAW_TOON);
    EXPECT_FLOAT_EQ(Mesh::scratch().cornerLight[0], 1.0f);
    EXPECT_FLOAT_EQ(Mesh::scratch().cornerLight[1], -1.0f);

    ASSERT_EQ(s.device.polygons.size(), 2u + 3u);  // two parts, then three open-edge outlines
    // Screen positions: r0 (320, 130), r1 (270, 230), r2 (370, 230); S0 is the midpoint of r2
    // and r0, S1 that of r0 and r1.
    const auto& shadow = s.device.polygons[0];
    ASSERT_EQ(shadow.vertices.size(), 4u);
    EXPECT_EQ(shadow.mode, PF_DOUBLE_SIDED | 4);
    EXPECT_TRUE(near(shadow.vertices[0], 345, 180));
    EXPECT_TRUE(near(shadow.vertices[1], 295, 180));
    EXPECT_TRUE(near(shadow.vertices[2], 270, 230));
    EXPECT_TRUE(near(shadow.vertices[3], 370, 230));
    for (const auto& v : shadow.vertices) EXPECT_EQ(v.colour, TOON_SHADOW);
    const auto& bright = s.device.polygons[1];
    ASSERT_EQ(bright.vertices.size(), 3u);
    EXPECT_EQ(bright.mode, PF_DOUBLE_SIDED | 3);
    EXPECT_TRUE(near(bright.vertices[0], 345, 180));
    EXPECT_TRUE(near(bright.vertices[1], 320, 130));
    EXPECT_TRUE(near(bright.vertices[2], 295, 180));
    for (const auto& v : bright.vertices) EXPECT_EQ(v.colour, TOON_LIT);
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_EQ(s.device.polygons[i].mode, PF_DOUBLE_SIDED | 4);
        EXPECT_EQ(s.device.polygons[i].vertices[0].colour, TOON_OUTLINE);
    }

    // Turned away, the face draws nothing, but its open edges are still outlined.
    s.device.polygons.clear();
    std::swap(d->positions[1], d->positions[2]);
    m.prepare(s.view, 0);
    m.draw(s.view, 0, DRAW_TOON);
    EXPECT_EQ(Mesh::scratch().faceFlags[0], 0);
    EXPECT_EQ(s.device.polygons.size(), 3u);
}

TEST(ToonTest, CubeWithSplitNormalsHas24OpenEdges) {
    Scene s;
    // Vertex i: x from bit 0, y from bit 1, z from bit 2, in view space in front of the camera.
    std::vector<Vector> positions;
    for (int i = 0; i < 8; ++i)
        positions.push_back({i & 1 ? 50.0f : -50.0f, i & 2 ? 50.0f : -50.0f, i & 4 ? 3.0f : 2.0f});
    const int sides[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    const Vector sideNormals[6] = {{-1, 0, 0}, {1, 0, 0},  {0, -1, 0},
                                   {0, 1, 0},  {0, 0, -1}, {0, 0, 1}};
    std::vector<Corner> corners;
    std::vector<std::int32_t> faceCorners;
    for (int side = 0; side < 6; ++side) {
        int base = static_cast<int>(corners.size());
        for (int k = 0; k < 4; ++k) corners.push_back({sides[side][k], side, 0});
        for (int k : {0, 1, 2, 0, 2, 3}) faceCorners.push_back(base + k);
    }
    Mesh m = meshOf(s.bone, positions, std::vector<Vector>(sideNormals, sideNormals + 6), corners,
                    faceCorners);
    m.buildEdges();
    int open = 0, shared = 0;
    for (const Edge& e : m.edges) (e.face1 == e.face2 ? open : shared)++;
    EXPECT_EQ(open, 24);
    EXPECT_EQ(shared, 6);

    m.prepare(s.view, 0);
    m.draw(s.view, 0, DRAW_TOON);
    int outlines = 0;
    for (const auto& p : s.device.polygons) outlines += p.vertices[0].colour == TOON_OUTLINE;
    EXPECT_EQ(outlines, 24);

    // Wholly inside the view the same outlines are drawn without plane work on the mesh.
    s.device.polygons.clear();
    m.prepare(s.view, VIEW_NO_CLIP_MASK);
    m.draw(s.view, VIEW_NO_CLIP_MASK, DRAW_TOON);
    outlines = 0;
    for (const auto& p : s.device.polygons) outlines += p.vertices[0].colour == TOON_OUTLINE;
    EXPECT_EQ(outlines, 24);
}

TEST(ToonTest, OutlineWidthPushesCornersAlongNormals) {
    Scene s;
    std::shared_ptr<MeshData> d = dataOf({{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}, {{0, 0, -1}},
                                         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2});
    d->scale = 2.0f;
    Mesh m(d, {&s.bone});
    m.buildEdges();
    m.setOutlineWidth(3.0f);
    EXPECT_EQ(m.outlinePositions[1], (Vector{1, 0, 0.5f}));  // pushed by width / scale
}

TEST(ToonMeshPrepareTest, InsideClaimIsCheckedAgainstThePose) {
    Scene s;
    Mesh m = meshOf(s.bone, {{0, -100, 2}, {-100, 100, 2}, {100, 100, 2}}, {{0, 0, -1}},
                    {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2});
    EXPECT_EQ(m.prepare(s.view, VIEW_NO_CLIP_MASK), VIEW_NO_CLIP_MASK);
    EXPECT_EQ(Mesh::vertexBuffer()[0].outcode, 0u);
    // Posed so that a vertex leaves the view on the right: the mesh is clipped after all.
    s.bone.composed.m[3][0] = 600.0f;
    EXPECT_EQ(m.prepare(s.view, VIEW_NO_CLIP_MASK), 0u);
    EXPECT_EQ(Mesh::vertexBuffer()[2].outcode, 1u << CLIP_RIGHT);
    m.draw(s.view, 0, DRAW_PLAIN);
    ASSERT_EQ(s.device.polygons.size(), 1u);
    for (const auto& v : s.device.polygons[0].vertices) EXPECT_LT(v.x, 640.0f);
}

TEST(ToonTest, OutlineLeavingTheViewOfAnInsideMeshIsClipped) {
    Scene s;
    // Near the right edge (screen x 600 to 630), outlines pushed 80 units further right.
    Mesh m = meshOf(s.bone, {{600, -100, 2}, {560, 100, 2}, {620, 100, 2}}, {{1, 0, 0}},
                    {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2});
    m.buildEdges();
    m.setOutlineWidth(80.0f);
    ASSERT_EQ(m.prepare(s.view, VIEW_NO_CLIP_MASK), VIEW_NO_CLIP_MASK);
    // Trivially accepted vertices carry no plane distances; stale ones must not be used.
    for (int i = 0; i < 3; ++i)
        for (float& d : Mesh::vertexBuffer()[i].distance) d = 1e6f;
    m.draw(s.view, VIEW_NO_CLIP_MASK, DRAW_TOON);
    ASSERT_EQ(s.device.polygons.size(), 4u);  // the lit face and three clipped outlines
    for (const auto& p : s.device.polygons)
        for (const auto& v : p.vertices) {
            EXPECT_GE(v.x, 0.0f);
            EXPECT_LT(v.x, 640.0f);
        }
}
