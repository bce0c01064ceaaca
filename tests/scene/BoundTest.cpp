#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "scene/Bound.h"
#include "support/RoundData.h"
#include "support/TempFolder.h"

namespace tessary {
namespace {

// Adds triangle (a, b, c) wound so that its plane normal points away from centre.
void outward(std::vector<Vector>& out, Vector a, Vector b, Vector c, const Vector& centre) {
    if (dot(cross(b - a, c - a), a - centre) < 0) std::swap(b, c);
    out.insert(out.end(), {a, b, c});
}

// Twelve triangles of an axis-aligned box.
std::vector<Vector> boxTriangles(const Vector& lo, const Vector& hi) {
    Vector centre = 0.5f * (lo + hi);
    auto corner = [&](int i) {
        return Vector{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    };
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    std::vector<Vector> out;
    for (const auto& q : quads) {
        outward(out, corner(q[0]), corner(q[1]), corner(q[2]), centre);
        outward(out, corner(q[0]), corner(q[2]), corner(q[3]), centre);
    }
    return out;
}

Bound cubeBound() {
    Bound bound;
    bound.addPiece(BoundPiece::fromTriangles(boxTriangles({-50, -10, -50}, {50, 0, 50})));
    return bound;
}

TEST(BoundTest, CubeIsOnePieceWithSixPlanesAndItsBox) {
    Bound bound = cubeBound();
    ASSERT_EQ(bound.pieces().size(), 1u);
    const BoundPiece& piece = bound.pieces()[0];
    EXPECT_EQ(piece.planes.size(), 6u);
    EXPECT_EQ(piece.box.min, (Vector{-50, -10, -50}));
    EXPECT_EQ(piece.box.max, (Vector{50, 0, 50}));
    for (const BoundPlane& p : piece.planes) EXPECT_LT(p.distance({0, -5, 0}), 0.0f);
}

TEST(BoundTest, FallingSphereHitsTopFaceAtThreeTenths) {
    Bound bound = cubeBound();
    BoundPlane hit{{9, 9, 9}, 9};
    float f = bound.sweep({0, 20, 0}, {0, -50, 0}, 5.0f, &hit);
    EXPECT_FLOAT_EQ(f, 0.3f);
    EXPECT_EQ(hit.normal, (Vector{0, 1, 0}));
    EXPECT_FLOAT_EQ(hit.d, 0.0f);
}

TEST(BoundTest, MissesAndStartsInsideLeaveTheRecordAlone) {
    Bound bound = cubeBound();
    struct Case {
        Vector origin, move;
    } cases[] = {
        {{0, -5, 0}, {0, -50, 0}},    // starts inside: the face it leaves through is no hit
        {{200, 20, 0}, {0, -50, 0}},  // outside the overall box
        {{60, 20, 0}, {0, -50, 0}},   // inside the box test but beside the piece
        {{0, 20, 0}, {0, 10, 0}},     // moving away
    };
    for (const Case& c : cases) {
        BoundPlane hit{{9, 9, 9}, 9};
        EXPECT_FLOAT_EQ(bound.sweep(c.origin, c.move, 5.0f, &hit), 1.0f);
        EXPECT_EQ(hit.normal, (Vector{9, 9, 9}));
    }
    EXPECT_FLOAT_EQ(Bound().sweep({0, 0, 0}, {0, -50, 0}, 5.0f, nullptr), 1.0f);
}

TEST(BoundTest, NearestPieceWinsAndOverallBoxGrows) {
    Bound bound = cubeBound();
    bound.addPiece(BoundPiece::fromTriangles(boxTriangles({-10, 10, -10}, {10, 12, 10})));
    EXPECT_EQ(bound.box().max, (Vector{50, 12, 50}));
    BoundPlane hit;
    float f = bound.sweep({0, 30, 0}, {0, -50, 0}, 5.0f, &hit);
    EXPECT_FLOAT_EQ(f, (30.0f - 12.0f - 5.0f) / 50.0f);
    EXPECT_FLOAT_EQ(hit.d, -12.0f);
}

TEST(BoundTest, KeepsEveryDistinctPlaneOfARoundPiece) {
    // A 40-sided prism: 40 sides and two caps, more planes than a fixed table of 32 holds.
    const int sides = 40;
    std::vector<Vector> tris;
    Vector centre{0, 5, 0};
    for (int i = 0; i < sides; ++i) {
        float a0 = 6.2831853f * i / sides, a1 = 6.2831853f * (i + 1) / sides;
        Vector p0{100 * std::cos(a0), 0, 100 * std::sin(a0)};
        Vector p1{100 * std::cos(a1), 0, 100 * std::sin(a1)};
        Vector q0 = p0 + Vector{0, 10, 0}, q1 = p1 + Vector{0, 10, 0};
        outward(tris, p0, p1, q1, centre);
        outward(tris, p0, q1, q0, centre);
        outward(tris, {0, 0, 0}, p0, p1, centre);
        outward(tris, {0, 10, 0}, q0, q1, centre);
    }
    BoundPiece piece = BoundPiece::fromTriangles(tris);
    EXPECT_EQ(piece.planes.size(), static_cast<std::size_t>(sides + 2));
    Bound bound;
    bound.addPiece(std::move(piece));
    // A sphere rolling in sideways stops against the side, not inside the piece.
    float f = bound.sweep({200, 5, 0}, {-200, 0, 0}, 5.0f, nullptr);
    EXPECT_NEAR(f, (200.0f - 100.0f - 5.0f) / 200.0f, 0.01f);
}

TEST(BoundTest, DegenerateTrianglesAddNoPlane) {
    std::vector<Vector> tris = boxTriangles({0, 0, 0}, {1, 1, 1});
    tris.insert(tris.end(), {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}});
    EXPECT_EQ(BoundPiece::fromTriangles(tris).planes.size(), 6u);
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

// A collision scene of two nodes, the second a unit cube lifted by 10 along the file's z
// (which is the game's y); the first node has a face naming a vertex it does not have.
TEST(BoundTest, LoadsOnePiecePerNodeWithTheAxisSwapAndSkipsBadFaces) {
    std::string cube = test::aseBox("box", {0, 0, 10}, {1, 1, 11});
    std::string bad =
        "*GEOMOBJECT {\n*NODE_NAME \"bad\"\n*MESH {\n*MESH_NUMVERTEX 3\n"
        "*MESH_NUMFACES 1\n*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 0 0 0\n"
        "*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 1 0\n}\n"
        "*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 7\n}\n}\n}\n";
    const test::TempFolder dir;
    auto path = dir / "bound.ase";
    std::ofstream(path) << bad << cube;
    resetFileWarnings();
    Bound bound;
    bound.load(path.string(), Matrix::identity());
    EXPECT_EQ(warningCount(), 1);
    ASSERT_EQ(bound.pieces().size(), 1u);
    EXPECT_EQ(bound.pieces()[0].planes.size(), 6u);
    EXPECT_EQ(bound.box().min, (Vector{0, 10, 0}));
    EXPECT_EQ(bound.box().max, (Vector{1, 11, 1}));
    // Every plane faces out of the cube.
    for (const BoundPlane& p : bound.pieces()[0].planes)
        EXPECT_LT(p.distance({0.5f, 10.5f, 0.5f}), 0.0f);
    EXPECT_FLOAT_EQ(bound.sweep({0.5f, 20, 0.5f}, {0, -10, 0}, 1.0f, nullptr), 0.8f);
}

}  // namespace
}  // namespace tessary
