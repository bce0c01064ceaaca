/*
 * Tests loading a Model from an ASE scene text or from a description text of loadmodel and
 * addmotion lines, and then posing and drawing it. The scene checks cover the order meshes are
 * built in, the y/z exchange, and the bone tree with each bone's local matrix taken relative to
 * its parent. They also check the warning for a missing parent, and that with no motions every
 * motion name samples the whole timeline. The description checks cover mesh and warning counts per
 * layout, motion times in seconds, motion replacement, open failure, and direct scene loading. A
 * model with no bones must pose and draw without a root.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "base/Log.h"
#include "render/View.h"
#include "model/Model.h"
#include "support/Files.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// Nodes in file order: body (a mesh), hat (a mesh), and a root bone "Bip01" animated along x.
const char* kTwoMeshes = R"(*SCENE { *SCENE_FRAMESPEED 30 *SCENE_TICKSPERFRAME 160 }
*HELPEROBJECT {
    *NODE_NAME "Bip01"
    *NODE_TM { *TM_ROW0 1 0 0 *TM_ROW1 0 1 0 *TM_ROW2 0 0 1 *TM_ROW3 5 6 7 }
    *TM_ANIMATION { *CONTROL_POS_TRACK {
        *CONTROL_POS_SAMPLE 0 0 0 0
        *CONTROL_POS_SAMPLE 14400 30 0 0
    } }
}
*GEOMOBJECT {
    *NODE_NAME "body"
    *NODE_PARENT "Bip01"
    *NODE_TM { *TM_ROW0 1 0 0 *TM_ROW1 0 1 0 *TM_ROW2 0 0 1 *TM_ROW3 0 0 0 }
    *MESH { *MESH_NUMVERTEX 3 *MESH_NUMFACES 1
        *MESH_VERTEX_LIST {
            *MESH_VERTEX 0 0 0 0
            *MESH_VERTEX 1 1 0 0
            *MESH_VERTEX 2 0 0 1
        }
        *MESH_FACE_LIST {
            *MESH_FACE 0: A: 0 B: 1 C: 2
        }
    }
}
*GEOMOBJECT {
    *NODE_NAME "hat"
    *NODE_PARENT "nobody"
    *NODE_TM { *TM_ROW0 1 0 0 *TM_ROW1 0 1 0 *TM_ROW2 0 0 1 *TM_ROW3 0 0 0 }
    *MESH { *MESH_NUMVERTEX 3 *MESH_NUMFACES 1
        *MESH_VERTEX_LIST {
            *MESH_VERTEX 0 0 0 5
            *MESH_VERTEX 1 1 0 5
            *MESH_VERTEX 2 0 0 6
        }
        *MESH_FACE_LIST {
            *MESH_FACE 0: A: 0 B: 1 C: 2
        }
    }
}
)";

// A lone mesh with no scene block, no parent and no animation keys, so a description loading it
// last ends up with a length of 0.
const char* kOneMesh = R"(*GEOMOBJECT {
    *NODE_NAME "second"
    *NODE_TM { *TM_ROW0 1 0 0 *TM_ROW1 0 1 0 *TM_ROW2 0 0 1 *TM_ROW3 0 0 0 }
    *MESH { *MESH_NUMVERTEX 3 *MESH_NUMFACES 1
        *MESH_VERTEX_LIST {
            *MESH_VERTEX 0 0 0 0
            *MESH_VERTEX 1 1 0 0
            *MESH_VERTEX 2 0 0 1
        }
        *MESH_FACE_LIST {
            *MESH_FACE 0: A: 0 B: 1 C: 2
        }
    }
}
)";

}  // namespace

TEST(ModelTest, SceneBuildOrderAxesAndParents) {
    TempFile ase("two_meshes.ase", kTwoMeshes);
    Model m;
    int before = warningCount();
    // load returns 0 on success and -1 when the file cannot be opened.
    ASSERT_EQ(m.load(ase.path.c_str(), nullptr), 0);
    EXPECT_EQ(warningCount(), before + 1);  // the hat's missing parent
    ASSERT_EQ(m.meshes.size(), 2u);
    // The hat's first vertex is written as 0 0 5, and with y and z exchanged it reads {0, 5, 0}.
    EXPECT_EQ(m.meshes[0]->data->positions[0], (Vector{0, 5, 0}));  // hat first: last node first
    // The last position key is at tick 14400. At 160 ticks per frame that is 90 frames, and at 30
    // frames per second that is 3 seconds.
    EXPECT_FLOAT_EQ(m.length, 3.0f);
    // Roots: hat (parent missing), then Bip01 with body below it.
    ASSERT_NE(m.root, nullptr);
    EXPECT_STREQ(m.root->name, "hat");
    ASSERT_NE(m.root->nextSibling, nullptr);
    Bone* bip = m.root->nextSibling;
    EXPECT_STREQ(bip->name, "Bip01");
    EXPECT_EQ(bip->local.row(3), (Vector{5, 7, 6}));  // the node matrix with y and z exchanged
    ASSERT_NE(bip->firstChild, nullptr);
    EXPECT_STREQ(bip->firstChild->name, "body");
    // The body's node matrix has translation 0 0 0, so relative to Bip01 at {5, 7, 6} it becomes
    // {-5, -7, -6}.
    EXPECT_EQ(bip->firstChild->local.row(3), (Vector{-5, -7, -6}));  // relative to its parent

    // No motions: every name gives the length, and poses sample the timeline as it stands.
    EXPECT_FLOAT_EQ(m.motionLength("walk"), 3.0f);
    EXPECT_FLOAT_EQ(m.motionLength(nullptr), 3.0f);
    // The track goes from x 0 at 0 s to x 30 at 3 s, so sampling at 2 s with full weight gives 20.
    m.pose("walk", 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(bip->local.m[3][0], 20.0f);
    m.pose(nullptr, 1.0f, 0.0f);  // weight 0 changes nothing
    EXPECT_FLOAT_EQ(bip->local.m[3][0], 20.0f);
}

TEST(ModelTest, Descriptions) {
    // Names in descriptions are relative to the data folder.
    DataFolder data(::testing::TempDir());
    TempFile two("desc_two.ase", kTwoMeshes);
    TempFile one("desc_one.ase", kOneMesh);
    struct Case {
        const char* what;
        std::string text;
        size_t meshes;
        int warnings;
    };
    // First case: 2 meshes plus 1, with one warning for the hat's parent. Second case: "end" read
    // as the motion's name stops reading, so nothing loads. Third case: one mesh and exactly one
    // warning, despite the junk words and the missing end.
    const Case cases[] = {
        {"two loadmodel lines",
         "loadmodel desc_two.ase\nloadmodel desc_one.ase\naddmotion run 10 40\nend\n", 3, 1},
        {"end as the last word read", "addmotion end 10 40\nloadmodel desc_one.ase\nend\n", 0, 0},
        {"no end", "junk words\nloadmodel desc_one.ase\naddmotion run 10 40", 1, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called before each case, so each case's expected warning count holds by itself.
        resetFileWarnings();
        // Names like desc0.txt.model contain ".txt" without ending in it, and the expected mesh
        // counts show they are still read as descriptions.
        TempFile desc("desc" + std::to_string(n++) + ".txt.model", c.text);
        Model m;
        int before = warningCount();
        ASSERT_EQ(m.load(desc.path.c_str(), nullptr), 0);
        EXPECT_EQ(m.meshes.size(), c.meshes);
        EXPECT_EQ(warningCount(), before + c.warnings);
    }
    Model m;
    TempFile desc("desc_motion.txt",
                  "loadmodel desc_two.ase\nloadmodel desc_one.ase\naddmotion run 10 40\nend");
    ASSERT_EQ(m.load(desc.path.c_str(), nullptr), 0);
    // meshes[2] comes from the second loadmodel line, and its first bone carries that file's node
    // name.
    EXPECT_EQ(m.meshes[2]->bones[0]->name, std::string("second"));
    // Frames 10 and 40 at 30 frames per second give 0.3333 s and 1.3333 s, so the motion lasts 1.0
    // s.
    EXPECT_FLOAT_EQ(m.motions["run"].start, 0.33333334f);
    EXPECT_FLOAT_EQ(m.motions["run"].end, 1.3333334f);
    EXPECT_FLOAT_EQ(m.motionLength("run"), 1.0f);
    EXPECT_FLOAT_EQ(m.length, 0.0f);  // from the second file, which has no keys
    // Adding under an existing name replaces the old times: 1.5 - 1.0 gives 0.5.
    m.addMotion("run", 1.0f, 1.5f);
    EXPECT_FLOAT_EQ(m.motionLength("run"), 0.5f);

    // A description that cannot be opened fails; a path without ".txt" is a scene.
    Model missing;
    EXPECT_EQ(missing.load("/nonexistent/model.txt", nullptr), -1);
    Model direct;
    // A path without ".txt" is loaded as an ASE scene directly.
    EXPECT_EQ(direct.load(one.path.c_str(), nullptr), 0);
    EXPECT_EQ(direct.meshes.size(), 1u);
}

TEST(ModelTest, MotionTimesAreRelativeToTheirStart) {
    DataFolder data(::testing::TempDir());
    TempFile ase("motion.ase", kTwoMeshes);
    // Words separated only by spaces are read the same as words on separate lines.
    TempFile desc("motion.txt", "loadmodel motion.ase addmotion walk 10 40 end");
    Model m;
    ASSERT_EQ(m.load(desc.path.c_str(), nullptr), 0);
    Bone* bip = m.root->findByName("Bip01");
    // The time is taken from the motion's start: 10/30 + 0.5 = 0.8333 s. On the track that reaches
    // x 30 at 3 s, this gives 8.333.
    m.pose("walk", 0.5f, 1.0f);
    EXPECT_NEAR(bip->local.m[3][0], 10.0f * 0.8333333f, 1e-4f);
}

TEST(ModelTest, WithoutBonesPosesAndDrawsNothing) {
    // A description holding only "end" yields no meshes and no bones.
    TempFile empty("empty.txt", "end");
    Model m;
    ASSERT_EQ(m.load(empty.path.c_str(), nullptr), 0);
    View view;
    view.setViewport(0, 0, 64, 64);
    view.setDepthRange(100, 1000);
    m.pose("any", 1.0f, 1.0f);
    m.setDrawMode(DRAW_TOON);
    m.draw(view, 0);
    // Posing, switching to toon mode and drawing all ran without a bone tree.
    EXPECT_EQ(m.root, nullptr);
}
