// Characters, stage and collision pieces read back through the model and bound readers.
#include "support/GameData.h"
#include "assetgen/Character.h"
#include "assetgen/Script.h"

#include "model/AseScene.h"
#include "model/Bone.h"
#include "model/Mesh.h"
#include "model/Model.h"
#include "model/Toon.h"
#include "scene/Bound.h"

#include <cmath>
#include <cstring>
#include <string>

namespace tessary {
namespace {

namespace ag = assetgen;
using ModelDataTest = test::GeneratedData;

// The names the game asks for, as code page 949 bytes.
const char* const kMotions[7] = {
    "\xB1\xE2\xBA\xBB",                  // stance
    "\xB1\xE2\xBA\xBB\x31",              // idle
    "\xB0\xC8\xB1\xE2",                  // walk
    "\xB9\xDA\xC4\xA1\xB1\xE2",          // headbutt
    "\xB9\xDA\xC4\xA1\xB1\xE2\x2D",      // recovery
    "\xB8\xC2\xB1\xE2",                  // struck
    "\xB6\xB3\xBE\xEE\xC1\xF6\xB1\xE2",  // falling
};

// Loads a collision bound from a file with no transform applied.
Bound loadBound(const char* file) {
    Bound bound;
    bound.load(file, Matrix::identity());
    return bound;
}

// Index 0 names tess1.txt.
std::string characterFile(int i) { return "tess" + std::to_string(i + 1) + ".txt"; }

// Every .ase file in the graphics data must load with at least one node. Each node's name must be
// shorter than 32 bytes and hold at most 1024 vertices.
TEST_F(ModelDataTest, EveryAseSceneReads) {
    for (const auto& f : data->gfx) {
        if (!f.name.ends_with(".ase")) continue;
        AseScene scene;
        ASSERT_TRUE(scene.load(f.name.c_str())) << f.name;
        EXPECT_GT(scene.nodeCount(), 0) << f.name;
        for (const auto& node : scene.nodes) {
            EXPECT_LT(std::strlen(node.name), 32u) << f.name << ": bone names hold 31 characters";
            EXPECT_LE(node.vertexCount(), 1024) << f.name << ": " << node.name;
        }
    }
}

// Each character model must hold exactly seven motions under the names in kMotions, a headbutt
// lasting about 0.2 s, and one skin mesh using its own numbered texture.
TEST_F(ModelDataTest, CharactersHaveTheSevenMotionsAndOneSmoothSkin) {
    for (int i = 0; i < ag::kCharacterCount; ++i) {
        Model model;
        ASSERT_EQ(model.load(characterFile(i).c_str(), nullptr), 0);
        EXPECT_EQ(model.motions.size(), 7u);
        for (const char* name : kMotions)
            EXPECT_TRUE(model.motions.count(name)) << characterFile(i);
        EXPECT_NEAR(model.motionLength(kMotions[3]), 0.2f, 0.05f)
            << "the headbutt strikes at its end";

        ASSERT_EQ(model.meshes.size(), 1u) << "one skin mesh";
        const MeshData& mesh = *model.meshes[0]->data;
        EXPECT_NEAR(mesh.boxMin.y, -15.0f, 0.3f) << "feet 15 below the model origin";
        ASSERT_EQ(mesh.groups.size(), 1u);
        EXPECT_EQ(mesh.groups[0].textureName, "tess" + std::to_string(i + 1) + ".bmp");
        int rigid = 0, blended = 0;
        // Influence bit 0x8000 marks a vertex blended between bones; the others follow one bone.
        // Both kinds must occur.
        for (uint32_t inf : mesh.influences) (inf & 0x8000 ? blended : rigid)++;
        EXPECT_GT(rigid, 0);
        EXPECT_GT(blended, 0);
        // Shared normals close every part, so outlines run only along the silhouette.
        model.setDrawMode(DRAW_TOON);
        int open = 0;
        // Edges are read after toon mode is set. An edge whose two face indices are equal borders
        // one face only and would show as open.
        for (const Edge& e : model.meshes[0]->edges) open += e.face1 == e.face2;
        EXPECT_EQ(open, 0) << characterFile(i);
    }
}

// Returns the largest absolute difference over rows 0 to 3 and the first three columns; the fourth
// column is not compared.
float maxDifference(const Matrix& a, const ag::Mat& b) {
    float d = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) d = std::max(d, std::fabs(a.m[r][c] - b.m[r][c]));
    return d;
}

TEST_F(ModelDataTest, SkeletonSampledByTheGameIsThePoseMeant) {
    for (int i = 0; i < ag::kCharacterCount; ++i) {
        Model model;
        ASSERT_EQ(model.load(characterFile(i).c_str(), nullptr), 0);
        ASSERT_NE(model.root, nullptr);
        // characterMotions must list the motions in kMotions order, since index m pairs them.
        for (size_t m = 0; m < ag::characterMotions().size(); ++m) {
            const auto& motion = ag::characterMotions()[m];
            ASSERT_EQ(motion.name, kMotions[m]);
            // Samples both ends, their neighbours and the middle. The time is frames since the
            // first over 30, so with first 10 and last 16 the times are 0, 1/30, 0.1, 0.167 and
            // 0.2 s.
            const int mid = (motion.first + motion.last) / 2;
            for (int frame : {motion.first, motion.first + 1, mid, motion.last - 1, motion.last}) {
                model.pose(kMotions[m], float(frame - motion.first) / 30.0f, 1.0f);
                // Composing from the identity fills every bone's composed matrix, which is then
                // compared with the generator's own composed pose.
                model.root->compose(Matrix::identity());
                auto meant = ag::composePose(ag::characterPose(frame, i));
                for (int b = 0; b < ag::kBoneCount; ++b) {
                    Bone* bone = model.root->findByName(ag::kBoneNames[b]);
                    ASSERT_NE(bone, nullptr) << ag::kBoneNames[b];
                    EXPECT_LT(maxDifference(bone->composed, meant[b]), 1e-3f)
                        << ag::kBoneNames[b] << " at frame " << frame;
                }
            }
        }
    }
}

TEST_F(ModelDataTest, HeadbuttThrustsTheHeadForwardAlongMinusZ) {
    Model model;
    ASSERT_EQ(model.load(characterFile(0).c_str(), nullptr), 0);
    auto headAt = [&](const char* motion, float t) {
        model.pose(motion, t, 1.0f);
        model.root->compose(Matrix::identity());
        // Row 3 of the composed matrix is the head's position.
        return model.root->findByName("Bip01_Head")->composed.row(3);
    };
    Vector rest = headAt(kMotions[0], 0),
           thrust = headAt(kMotions[3], model.motionLength(kMotions[3]));
    EXPECT_LT(thrust.z, rest.z - 5) << "heading 0 faces -z";
}

TEST_F(ModelDataTest, StageLoopsAnAnimatedPart) {
    Model stage;
    ASSERT_EQ(stage.load("stage.ase", nullptr), 0);
    EXPECT_GT(stage.length, 1.0f);
    EXPECT_GT(stage.meshes.size(), 3u);
    Bone* crystal = stage.root ? stage.root->findByName("Crystal") : nullptr;
    ASSERT_NE(crystal, nullptr);
    // A null motion poses the stage's own timeline. The crystal must move by more than 0.1 at 30%
    // of the timeline and come back within 1e-3 at its end.
    stage.pose(nullptr, 0, 1);
    Matrix start = crystal->local;
    stage.pose(nullptr, stage.length * 0.3f, 1);
    Matrix later = crystal->local;
    stage.pose(nullptr, stage.length, 1);
    Matrix end = crystal->local;
    float moved = 0, loop = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            moved = std::max(moved, std::fabs(later.m[r][c] - start.m[r][c]));
            loop = std::max(loop, std::fabs(end.m[r][c] - start.m[r][c]));
        }
    EXPECT_GT(moved, 0.1f);
    EXPECT_LT(loop, 1e-3f) << "the timeline ends where it starts";
}

TEST_F(ModelDataTest, CollisionPiecesAreConvexNodes) {
    AseScene scene;
    ASSERT_TRUE(scene.load("stagebound.ase"));
    Bound bound = loadBound("stagebound.ase");
    // There must be one piece per node. Each node is matched with the last piece whose box holds
    // all its vertices within 1e-3.
    ASSERT_EQ(bound.pieces().size(), size_t(scene.nodeCount())) << "one piece per node";
    for (const AseNode& node : scene.nodes) {
        BoundBox box;
        std::vector<Vector> points;
        // axisSwap maps file vertices into the space the bound pieces are compared in.
        for (const auto& v : node.vertices) points.push_back(axisSwap(Vector{v[0], v[1], v[2]}));
        const BoundPiece* piece = nullptr;
        for (const auto& p : bound.pieces()) {
            bool same = true;
            for (const auto& q : points)
                same &= q.x >= p.box.min.x - 1e-3f && q.x <= p.box.max.x + 1e-3f &&
                        q.y >= p.box.min.y - 1e-3f && q.y <= p.box.max.y + 1e-3f &&
                        q.z >= p.box.min.z - 1e-3f && q.z <= p.box.max.z + 1e-3f;
            if (same) piece = &p;
        }
        ASSERT_NE(piece, nullptr) << node.name;
        EXPECT_LE(piece->planes.size(), 32u) << node.name;
        for (const BoundPlane& plane : piece->planes) {
            int on = 0;
            for (const Vector& q : points) {
                // Every corner must lie on or behind each plane, and each plane must touch at
                // least three corners, so the planes are the node's own faces.
                float d = plane.distance(q);
                EXPECT_LE(d, 1e-3f) << node.name << ": a corner outside a face plane (not convex)";
                on += std::fabs(d) < 1e-3f;
            }
            EXPECT_GE(on, 3) << node.name;
        }
    }
}

TEST_F(ModelDataTest, ThePlayersLandOnTheArenaAndFallOffItsEdge) {
    Bound bound = loadBound("stagebound.ase");
    for (const ag::Vec3& p : ag::playerStarts()) {
        BoundPlane hit;
        // A sphere of radius 5 swept down 100 from y 60 stops at fraction 0.55. Its centre is then
        // at 5, with its bottom on the top at y 0.
        float f = bound.sweep({p.x, 60, p.z}, {0, -100, 0}, 5, &hit);
        EXPECT_NEAR(f, 0.55f, 1e-3f) << "lands on the top at y = 0";
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
    // Beyond the edge the sphere falls the full 300 with no hit, so the fraction is 1.
    EXPECT_EQ(bound.sweep({0, 60, -170}, {0, -300, 0}, 5, nullptr), 1.0f)
        << "nothing past the edge";
    // With the dais top at 8, the same sweep stops at (60 - 5 - 8) / 100 = 0.47. With the crate
    // top at 14, it stops at 0.41.
    EXPECT_NEAR(bound.sweep({0, 60, 0}, {0, -100, 0}, 5, nullptr), (60 - 5 - 8) / 100.0f, 1e-3f)
        << "the dais";
    EXPECT_NEAR(bound.sweep({0, 60, 115}, {0, -100, 0}, 5, nullptr), (60 - 5 - 14) / 100.0f, 1e-3f)
        << "a crate";
}

}  // namespace
}  // namespace tessary
