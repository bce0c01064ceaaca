/*
 * Parses hand-written ASCII scene text with AseScene and checks the records it produces. The
 * helper `parsed` feeds a string to `parse` as if it were a file's contents. The tests cover node
 * and key order (newest first), transforms, tick-to-second timing, materials and sub-materials,
 * mesh lists and per-corner normals, physique weights, and relative rotation samples. Damaged and
 * hostile input is measured against `warningCount()` read before and after each parse, and against
 * the scene's byte total and `AseScene::kBudget`. A last test reads the same text from a temporary
 * file through `load`.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "base/Log.h"
#include "model/AseScene.h"

using namespace tessary;

namespace {

// Parses `text` in memory under the source name `name`, so each test can pass its own name.
AseScene parsed(const std::string& text, const char* name = "test.ase") {
    AseScene scene;
    scene.parse(text.data(), text.size(), name);
    return scene;
}

// At 30 frames per second and 160 ticks per frame, a second is 4800 ticks: the samples at 0 and
// 4800 and the key at 9600 fall at 0, 1 and 2 seconds. The NODE_NAME nested in NODE_TM must not
// replace the node's own name.
const char* kScene = R"(*3DSMAX_ASCIIEXPORT 200
*SCENE {
    *SCENE_LASTFRAME 60
    *SCENE_FRAMESPEED 30
    *SCENE_TICKSPERFRAME 160
}
*GEOMOBJECT {
    *NODE_NAME "first"
    *NODE_TM {
        *NODE_NAME "not the name"
        *TM_ROW0 1 0 0
        *TM_ROW1 0 1 0
        *TM_ROW2 0 0 1
        *TM_ROW3 5 6 7
    }
    *TM_ANIMATION {
        *CONTROL_POS_TRACK {
            *CONTROL_POS_SAMPLE 0 1 2 3
            *CONTROL_POS_SAMPLE 4800 4 5 6
            *CONTROL_BEZIER_POS_KEY 9600 7 8 9 0 0 0 0 0 0
        }
    }
}
*HELPEROBJECT {
    *NODE_NAME "second"
    *NODE_PARENT "first"
}
)";

}  // namespace

// The helper object is listed after the geometry object but comes out first, and the three
// position entries (two samples and one bezier key) come out in reverse file order.
TEST(AseSceneTest, NodesAndKeysComeNewestFirst) {
    AseScene scene = parsed(kScene);
    ASSERT_EQ(scene.nodeCount(), 2);
    EXPECT_STREQ(scene.nodes[0].name, "second");
    EXPECT_STREQ(scene.nodes[0].parentName, "first");
    const AseNode& first = scene.nodes[1];
    EXPECT_STREQ(first.name, "first");  // the NODE_NAME of the transform block is not the name
    // TM_ROW3 is stored as row 3 of the transform, so its second value, 6, sits at [3][1].
    EXPECT_FLOAT_EQ(first.transform[3][1], 6.0f);
    ASSERT_EQ(first.positionKeys.size(), 3u);
    EXPECT_FLOAT_EQ(first.positionKeys[0].time, 2.0f);  // ticks / (30 * 160)
    EXPECT_FLOAT_EQ(first.positionKeys[0].z, 9.0f);
    EXPECT_FLOAT_EQ(first.positionKeys[1].time, 1.0f);
    EXPECT_FLOAT_EQ(first.positionKeys[2].x, 1.0f);
    // Two seconds agrees with both SCENE_LASTFRAME 60 at 30 frames per second and the latest key
    // at 9600 ticks.
    EXPECT_FLOAT_EQ(scene.length, 2.0f);
}

// MATERIAL_COUNT 2 sizes the table although only material 1 is written, so material 0 keeps its
// defaults. NUMSUBMTLS 2 likewise gives two sub-materials when only sub-material 1 is filled in.
TEST(AseSceneTest, MaterialsMapsAndLevels) {
    AseScene scene = parsed(R"(*MATERIAL_LIST {
    *MATERIAL_COUNT 2
    *MATERIAL 1 {
        *MATERIAL_NAME "skin"
        *MATERIAL_DIFFUSE 0.5 0.25 1
        *MAP_DIFFUSE {
            *BITMAP "C:\maps\skin.bmp"
            *UVW_U_TILING 3
        }
        *NUMSUBMTLS 2
        *SUBMATERIAL 1 {
            *MATERIAL_NAME "inner"
        }
    }
})");
    ASSERT_EQ(scene.materialCount(), 2);
    const AseMaterial& m = scene.materials[1];
    EXPECT_STREQ(m.name, "skin");
    EXPECT_FLOAT_EQ(m.diffuse[1], 0.25f);
    ASSERT_TRUE(m.map.has_value());
    // The raw string in the input holds single backslashes, and the escaped literal here spells
    // the same text, so the bitmap path is kept exactly as written.
    EXPECT_STREQ(m.map->bitmap, "C:\\maps\\skin.bmp");
    EXPECT_EQ(m.map->uTiling, 0.0f);  // a tiling inside the map block is not read
    ASSERT_EQ(m.subMaterialCount(), 2);
    EXPECT_STREQ(m.subMaterials[1].name, "inner");
    EXPECT_FALSE(scene.materials[0].map.has_value());
}

// MESH_NUMVERTEX and MESH_NUMFACES size the lists up front, so entries the file never lists keep
// zero values. Vertex 1 stays at the origin, and the second texture face exists although only face
// 1 is listed.
TEST(AseSceneTest, MeshFacesNormalsAndTextureFaces) {
    AseScene scene = parsed(R"(*GEOMOBJECT {
    *NODE_NAME "box"
    *MESH {
        *MESH_NUMVERTEX 3
        *MESH_NUMFACES 2
        *MESH_VERTEX_LIST {
            *MESH_VERTEX 0 1 2 3
            *MESH_VERTEX 2 7 8 9
        }
        *MESH_FACE_LIST {
            *MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 0 *MESH_SMOOTHING 1 *MESH_MTLID 3
            *MESH_FACE 1: A: 2 B: 1 C: 0 AB: 1 BC: 1 CA: 0 *MESH_SMOOTHING 1
        }
        *MESH_NUMTVERTEX 1
        *MESH_TVERTLIST {
            *MESH_TVERT 0 0.25 0.5 0
        }
        *MESH_NUMTVFACES 2
        *MESH_TFACELIST {
            *MESH_TFACE 1 0 0 0
        }
        *MESH_NORMALS {
            *MESH_FACENORMAL 1 0 0 1
            *MESH_VERTEXNORMAL 0 0 0 -1
            *MESH_VERTEXNORMAL 2 1 0 0
            *MESH_VERTEXNORMAL 5 9 9 9
        }
    }
    *MATERIAL_REF 4
})");
    ASSERT_EQ(scene.nodeCount(), 1);
    const AseNode& n = scene.nodes[0];
    ASSERT_EQ(n.vertexCount(), 3);
    EXPECT_FLOAT_EQ(n.vertices[2][1], 8.0f);
    EXPECT_FLOAT_EQ(n.vertices[1][0], 0.0f);
    ASSERT_EQ(n.faceCount(), 2);
    EXPECT_EQ(n.faces[0].a, 0);
    EXPECT_EQ(n.faces[0].c, 2);
    EXPECT_EQ(n.faces[0].materialId, 3);
    EXPECT_EQ(n.faces[1].a, 2);
    // A face without its own material id gets 0.
    EXPECT_EQ(n.faces[1].materialId, 0);  // no "*MESH_MTLID"
    EXPECT_FLOAT_EQ(n.textureVertices[0][1], 0.5f);
    EXPECT_EQ(n.textureFaces.size(), 2u);
    EXPECT_EQ(n.materialRef, 4);
    // Normals of face 1 (corners 2, 1, 0): vertex 0 is corner 2, vertex 2 is corner 0; vertex
    // 5 is no corner of the face and is ignored.
    ASSERT_EQ(n.vertexNormals.size(), 6u);
    // Normals are stored per corner, three per face, so corner k of face f lands at 3f + k. Face 1
    // has corners (2, 1, 0): vertex 0 is corner 2 and lands at index 5 with z = -1, vertex 2 is
    // corner 0 and lands at index 3 with x = 1, and corner 1 at index 4 is never written and stays
    // zero.
    EXPECT_FLOAT_EQ(n.vertexNormals[5][2], -1.0f);
    EXPECT_FLOAT_EQ(n.vertexNormals[3][0], 1.0f);
    EXPECT_FLOAT_EQ(n.vertexNormals[4][0], 0.0f);
    EXPECT_FLOAT_EQ(n.faceNormals[1][2], 1.0f);
}

// Each vertex's weights are completed to a total of 1. For vertex 2, "a" 0.3 and "b" 0.5 sum to
// 0.8, and the missing 0.2 goes to the first entry, giving 0.5 and 0.5. Vertex 3 has no physique
// entry, so its list is empty, but its position 1 2 3 is still read.
TEST(AseSceneTest, PhysiqueWeights) {
    AseScene scene = parsed(R"(*GEOMOBJECT {
    *NODE_NAME "skin"
    *MESH {
        *MESH_NUMVERTEX 4
        *MESH_PHYSIQUE_LIST {
            *MESH_PHYSIQUE_VERTEX 0 0 0 0 *MESH_PHY_RIGID "Bip01 Head"
            *MESH_PHYSIQUE_VERTEX 1 0 0 0 *MESH_PHY_RIGIDBLEND "Bip01 Spine" 0.25 "Bip01 Spine" 0.25
            *MESH_PHYSIQUE_VERTEX 2 0 0 0 *MESH_PHY_RIGIDBLEND "a" 0.3 "b" 0.5
            *MESH_PHYSIQUE_VERTEX 3 1 2 3
        }
    }
})");
    const AseNode& n = scene.nodes[0];
    ASSERT_EQ(n.skinWeights.size(), 4u);
    ASSERT_EQ(n.skinWeights[0].size(), 1u);
    EXPECT_STREQ(n.skinWeights[0][0].bone, "Bip01 Head");
    EXPECT_EQ(n.skinWeights[0][0].weight, 1.0f);
    // The same bone twice is merged, and the shortfall raises the first entry to 1.
    ASSERT_EQ(n.skinWeights[1].size(), 1u);
    EXPECT_STREQ(n.skinWeights[1][0].bone, "Bip01 Spine");
    EXPECT_FLOAT_EQ(n.skinWeights[1][0].weight, 1.0f);
    ASSERT_EQ(n.skinWeights[2].size(), 2u);
    EXPECT_FLOAT_EQ(n.skinWeights[2][0].weight, 0.5f);
    EXPECT_FLOAT_EQ(n.skinWeights[2][1].weight, 0.5f);
    EXPECT_TRUE(n.skinWeights[3].empty());
    EXPECT_FLOAT_EQ(n.vertices[3][2], 3.0f);
}

// Keys come newest first, so keys[0] is the absolute CONTROL_ROT_KEY at 320 ticks. keys[1] is the
// sample at 160 ticks composed with the one before it. keys[2] is the first sample at 0 ticks.
TEST(AseSceneTest, RelativeRotationSamplesAccumulate) {
    AseScene scene = parsed(R"(*SCENE { *SCENE_FRAMESPEED 30 *SCENE_TICKSPERFRAME 160 }
*HELPEROBJECT {
    *NODE_NAME "b"
    *TM_ANIMATION {
        *CONTROL_ROT_TRACK {
            *CONTROL_ROT_SAMPLE 0 0 0 1 0.5
            *CONTROL_ROT_SAMPLE 160 0 0 1 0.5
            *CONTROL_ROT_KEY 320 1 0 0 0.25
        }
    }
})");
    const auto& keys = scene.nodes[0].rotationKeys;
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FLOAT_EQ(keys[0].angle, 0.25f);  // an absolute key is taken as it stands
    EXPECT_FLOAT_EQ(keys[0].axisX, 1.0f);
    // Two half-radian turns about z make one turn of a radian (written about -z, negated).
    EXPECT_NEAR(keys[1].axisZ, -1.0f, 1e-5f);
    EXPECT_NEAR(keys[1].angle, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(keys[2].angle, 0.5f);  // the first sample has nothing to be relative to
}

// Every damaged case must add exactly one warning and still give the expected node count: input
// cut off inside a block keeps the node it started, and a negative count leaves none.
TEST(AseSceneTest, DamagedInputWarnsOnceAndKeepsGoing) {
    const std::string longName(100, 'n');
    struct Case {
        const char* what;
        std::string text;
        int nodes;
    };
    const Case cases[] = {
        {"vertex index past the count",
         "*GEOMOBJECT { *MESH { *MESH_NUMVERTEX 1 { *MESH_VERTEX 7 1 2 3 } } }", 1},
        {"face index past the count",
         "*GEOMOBJECT { *MESH { *MESH_NUMFACES 1 { *MESH_FACE 3: A: 0 B: 0 C: 0 } } }", 1},
        {"texture face past the count",
         "*GEOMOBJECT { *MESH { *MESH_NUMTVFACES 1 { *MESH_TFACE -1 0 0 0 } } }", 1},
        {"absurd count", "*GEOMOBJECT { *MESH { *MESH_NUMVERTEX 99999999 } } *GEOMOBJECT { }", 1},
        {"negative count", "*GEOMOBJECT { *MESH { *MESH_NUMFACES -4 } }", 0},
        {"material index past the count", "*MATERIAL_COUNT 1 *MATERIAL 5 { *MATERIAL_NAME \"x\" }",
         0},
        {"ends mid-block", "*GEOMOBJECT { *NODE_NAME \"cut\" *MESH { *MESH_NUMVERTEX 2", 1},
        {"ends where a name should be", "*GEOMOBJECT { *NODE_NAME", 1},
        {"blend without bones",
         "*GEOMOBJECT { *MESH { *MESH_NUMVERTEX 1 { *MESH_VERTEX 0 0 0 0 *MESH_PHY_RIGIDBLEND\n} } }",
         1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is parsed under its own file name.
        std::string file = "damaged" + std::to_string(n++) + ".ase";
        int before = warningCount();
        AseScene scene = parsed(c.text, file.c_str());
        EXPECT_EQ(scene.nodeCount(), c.nodes);
        EXPECT_EQ(warningCount(), before + 1);
    }
    // Names longer than their fields are cut, not overrun.
    AseScene scene = parsed("*GEOMOBJECT { *NODE_NAME \"" + longName + "\" }");
    // A 100-character name is cut to its first 63 characters.
    EXPECT_EQ(std::string(scene.nodes[0].name), std::string(63, 'n'));
}

// Concatenates `times` copies of `text`; zero or fewer gives an empty string.
std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Sub-materials nested `depth` deep, two at each level, every one declaring a million more.
std::string nestedMaterials(int depth) {
    // Each level writes its inner text twice, so depth 5 gives 2 + 4 + 8 + 16 + 32 = 62
    // sub-material blocks, each claiming a million sub-materials, in text that grows only with
    // 2^depth.
    if (depth == 0) return "";
    const std::string inner = nestedMaterials(depth - 1);
    return "*SUBMATERIAL 0 { *NUMSUBMTLS 1000000 " + inner +
           "} *SUBMATERIAL 1 { *NUMSUBMTLS 1000000 " + inner + "} ";
}

TEST(AseSceneTest, HostileCountsStayWithinTheBudget) {
    // One node claiming a million of each of four kinds of record, in a few dozen bytes of text.
    const std::string node =
        "*GEOMOBJECT { *MESH { *MESH_NUMVERTEX 1000000 *MESH_NUMFACES 1000000 "
        "*MESH_NUMTVERTEX 1000000 *MESH_NUMTVFACES 1000000 *MESH_NORMALS { } } }\n";
    struct Case {
        const char* what;
        std::string text;
        bool refused;
    };
    const Case cases[] = {
        {"nested sub-material counts",
         "*MATERIAL_COUNT 1 *MATERIAL 0 { *NUMSUBMTLS 1000000 " + nestedMaterials(5) + "}", false},
        {"counts repeated over 200 nodes", repeat(node, 200), false},
        {"counts repeated over 20000 nodes", repeat(node, 20000), true},
        {"counts repeated in one node",
         "*GEOMOBJECT { *MESH { " +
             repeat("*MESH_NUMVERTEX 1000000 *MESH_NUMVERTEX 999999 *MESH_NUMFACES 7 ", 1500) +
             "} }",
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = "hostile" + std::to_string(n++) + ".ase";
        const int before = warningCount();
        AseScene scene = parsed(c.text, file.c_str());
        EXPECT_EQ(scene.refused, c.refused);
        // A count allocates no more records than the rest of the file could hold, and a
        // repeated one only what it adds: memory in proportion to the file, up to the budget.
        EXPECT_LE(scene.bytes, 64 * 200 * c.text.size());
        EXPECT_LE(scene.bytes, AseScene::kBudget);
        // A refused scene keeps no nodes and warns exactly once.
        if (c.refused) {
            EXPECT_EQ(scene.nodeCount(), 0);
            EXPECT_EQ(warningCount(), before + 1);
        }
    }
}

// MESH_NUMVERTEX 3 appears before and after the vertex list, with the same value each time.
TEST(AseSceneTest, WellFormedCountsAreKeptExactly) {
    AseScene scene = parsed(
        "*GEOMOBJECT { *MESH { *MESH_NUMVERTEX 3 *MESH_NUMFACES 1 *MESH_NUMVERTEX 3 {\n"
        "*MESH_VERTEX 0 1 2 3\n*MESH_VERTEX 1 4 5 6\n*MESH_VERTEX 2 7 8 9\n}\n"
        "*MESH_NUMVERTEX 3 *MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 2\n} } }");
    ASSERT_EQ(scene.nodeCount(), 1);
    ASSERT_EQ(scene.nodes[0].vertexCount(), 3);
    EXPECT_EQ(scene.nodes[0].faceCount(), 1);
    // The count repeated after the vertices were read keeps them.
    EXPECT_FLOAT_EQ(scene.nodes[0].vertices[2][1], 8.0f);
    // The byte total is exact: three vertex triples, one face and the one node record, with
    // nothing extra charged for the repeated counts.
    EXPECT_EQ(scene.bytes, 3 * sizeof(AseTriple) + sizeof(AseFace) + sizeof(AseNode));
}

// A failed load of a missing path does not stop the same scene from loading the real file
// afterwards. The temporary file is removed at the end.
TEST(AseSceneTest, LoadReadsAFileAndRefusesAMissingOne) {
    std::string path = ::testing::TempDir() + "load_test.ase";
    std::ofstream(path) << kScene;
    AseScene scene;
    EXPECT_FALSE(scene.load((path + ".missing").c_str()));
    ASSERT_TRUE(scene.load(path.c_str()));
    EXPECT_EQ(scene.nodeCount(), 2);
    std::remove(path.c_str());
}
