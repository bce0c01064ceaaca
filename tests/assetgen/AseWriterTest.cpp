// The ASE writer against the game's ASE reader, on small scenes made here.
#include "assetgen/Ase.h"
#include "assetgen/Character.h"

#include "model/AseScene.h"
#include "model/Bone.h"
#include "base/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tessary {
namespace {

namespace ag = assetgen;

// Rotations given as quaternions are equal when they turn points alike (q and -q are one).
float rotationDifference(const ag::Quat& a, const Quaternion& b) {
    return 1.0f - std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
}

// A long track: two full turns about a tilted axis with a wobble, so samples cross the half
// turn and the full turn, where a naive relative encoding divides by sin(pi).
std::vector<ag::Quat> spinningTrack() {
    std::vector<ag::Quat> track;
    for (int f = 0; f <= 480; ++f) {
        float t = f / 480.0f;
        ag::Quat spin = ag::axisAngle({0.2f, 1, 0.1f}, 4 * ag::kPi * t);
        ag::Quat wobble = ag::axisAngle({1, 0, 0}, 0.3f * std::sin(12 * ag::kPi * t));
        track.push_back(ag::mul(wobble, spin));
    }
    return track;
}

TEST(AseWriterTest, RelativeRotationSamplesRebuildEveryRotation) {
    auto track = spinningTrack();
    auto rebuilt = ag::decodeRotationSamples(ag::encodeRotationSamples(track));
    ASSERT_EQ(rebuilt.size(), track.size());
    for (size_t k = 0; k < track.size(); ++k) {
        Quaternion q{rebuilt[k].x, rebuilt[k].y, rebuilt[k].z, rebuilt[k].w};
        EXPECT_LT(rotationDifference(track[k], q), 1e-6f) << "sample " << k;
    }
}

TEST(AseWriterTest, TheGamesReaderRebuildsTheSameTrack) {
    ag::AseSceneDesc scene;
    scene.lastFrame = 480;
    ag::AseNodeDesc node;
    node.name = "Bip01";
    node.helper = true;
    auto track = spinningTrack();
    for (int f = 0; f <= 480; ++f) {
        node.rotKeys.push_back({f, track[size_t(f)]});
        node.posKeys.push_back({f, {float(f), 2.0f * f, 3.0f}});
    }
    scene.nodes.push_back(node);
    std::string text = ag::writeAse(scene);

    AseScene read;
    read.parse(text.data(), text.size(), "spin.ase");
    ASSERT_EQ(read.nodeCount(), 1);
    Bone bone;
    const AseNode& n = read.nodes[0];
    bone.buildTracks(n.positionKeys, n.rotationKeys, 480 / 30.0f);
    ASSERT_EQ(bone.rotationKeys.size(), track.size());
    for (size_t k = 0; k < track.size(); k += 7) {
        float t = bone.rotationKeys[k].time;
        EXPECT_LT(rotationDifference(track[k], bone.sampleRotation(t)), 1e-5f) << "frame " << k;
        Vector p = bone.samplePosition(t);
        EXPECT_NEAR(p.x, float(k), 1e-3f);
        EXPECT_NEAR(p.y, 2.0f * k, 1e-3f) << "game-space y comes back as y";
        EXPECT_NEAR(p.z, 3.0f, 1e-3f);
    }
}

TEST(AseWriterTest, MeshCornersKeepTheirNormalsAndPhysiqueWeights) {
    ag::AseSceneDesc scene;
    scene.materials.push_back({"m", "tex.bmp"});
    ag::AseNodeDesc node;
    node.name = "Skin";
    node.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    node.weights = {{{"Bip01", 1.0f}}, {{"Bip01", 0.25f}, {"Bip01_Head", 0.75f}}, {}};
    node.tverts = {{0, 0}, {1, 0}, {0, 1}};
    node.faces.push_back({{0, 1, 2}, {0, 1, 2}, {{0, 0, -1}, {0.6f, 0, -0.8f}, {0, 0.6f, -0.8f}}});
    scene.nodes.push_back(node);
    std::string text = ag::writeAse(scene);

    AseScene read;
    read.parse(text.data(), text.size(), "skin.ase");
    ASSERT_EQ(read.nodeCount(), 1);
    const AseNode& n = read.nodes[0];
    ASSERT_EQ(n.vertexCount(), 3);
    ASSERT_EQ(n.faceCount(), 1);
    // Written in the file's z-up space with the winding reversed.
    EXPECT_EQ(n.vertices[2][2], 1.0f);
    EXPECT_EQ((std::array<int, 3>{n.faces[0].a, n.faces[0].b, n.faces[0].c}),
              (std::array<int, 3>{0, 2, 1}));
    // Each corner's normal follows its vertex: corner 1 of the file's face is vertex 2.
    EXPECT_NEAR(n.vertexNormals[1][1], -0.8f, 1e-5f);
    EXPECT_NEAR(n.vertexNormals[1][2], 0.6f, 1e-5f);
    ASSERT_EQ(n.skinWeights.size(), 3u);
    ASSERT_EQ(n.skinWeights[0].size(), 1u);
    EXPECT_STREQ(n.skinWeights[0][0].bone, "Bip01");
    ASSERT_EQ(n.skinWeights[1].size(), 2u);
    EXPECT_STREQ(n.skinWeights[1][1].bone, "Bip01_Head");
    EXPECT_NEAR(n.skinWeights[1][1].weight, 0.75f, 1e-6f);
    EXPECT_TRUE(n.skinWeights[2].empty());
    ASSERT_EQ(read.materialCount(), 1);
}

}  // namespace
}  // namespace tessary
