/*
 * Tests how Mesh::build turns an AseNode, a material table and a bone tree into shared MeshData.
 * It covers refused nodes, the axis swap, the v flip, corner sharing, rigid and blended
 * influences, bones that cannot be found, faces that name missing vertices, and grouping faces by
 * sub-material texture. A three-bone Skeleton and a two-triangle quad built with `quadNode` are
 * the common inputs. A last test builds MeshData by hand and compares what a plain `prepare` sends
 * to a RecordingDevice with what the non-plain path sends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/Log.h"
#include "model/AseScene.h"
#include "model/Mesh.h"
#include "render/View.h"
#include "support/RecordingDevice.h"

using namespace tessary;

namespace {

// Copies at most N - 1 characters and never writes the field's last byte, so long text ends at the
// terminator the field already holds.
template <size_t N>
void setText(char (&field)[N], const char* text) {
    std::strncpy(field, text, N - 1);
}

// Builds one skin-weight entry naming `bone` with weight `w`.
AseSkinWeight weight(const char* bone, float w) {
    AseSkinWeight e;
    e.weight = w;
    setText(e.bone, bone);
    return e;
}

// A quad of two triangles, with a texture vertex per vertex and one normal per corner.
AseNode quadNode(const char* name) {
    AseNode n;
    setText(n.name, name);
    // The positions are in the file's z-up axes. The quad lies in the x-z plane at y = 0.
    n.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    // The fourth value is the face's material id: face 0 uses 0 and face 1 uses 1.
    n.faces = {{0, 1, 2, 0}, {0, 2, 3, 1}};
    n.vertexNormals.assign(6, {0, 0, 2});  // file z-up: becomes (0, 1, 0) after swap and scaling
    // Texture vertex 0 at (0.25, 0.25) is the one checked after the v flip.
    n.textureVertices = {{0.25f, 0.25f, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    n.textureFaces = {{0, 1, 2}, {0, 2, 3}};
    return n;
}

// The root "body" has children "arm" and "leg" and is composed once at construction. Its x
// translation of 10 makes the bind offsets -10 rather than identities.
struct Skeleton {
    Bone bones[3];
    Skeleton() {
        setText(bones[0].name, "body");
        setText(bones[1].name, "arm");
        setText(bones[2].name, "leg");
        bones[0].addChild(&bones[1]);
        bones[0].addChild(&bones[2]);
        bones[0].local.m[3][0] = 10.0f;  // so offsets are not identities
        bones[0].compose(Matrix::identity());
    }
    Bone* root() { return &bones[0]; }
};

}  // namespace

// The first four names are refused even though they carry full quad geometry. "body" is a valid
// bone name and is refused here only because its vertices are cleared.
TEST(MeshTest, SkeletonPartsAndEmptyNodesMakeNoMesh) {
    Skeleton sk;
    for (const char* n : {"Bip01 Spine", "xbip", "HandBone01", "bone", "body"}) {
        AseNode node = quadNode(n);
        if (std::strcmp(n, "body") == 0) node.vertices.clear();
        Mesh mesh;
        EXPECT_FALSE(mesh.build(node, {}, sk.root(), "m.ase")) << n;
    }
}

TEST(MeshTest, CornersNormalsAndTextureCoordinates) {
    Skeleton sk;
    Mesh mesh;
    ASSERT_TRUE(mesh.build(quadNode("body"), {}, sk.root(), "m.ase"));
    EXPECT_EQ(mesh.vertexCount(), 4);
    // Vertex 2 at file (1, 0, 1) becomes (x, z, y) = (1, 1, 0).
    EXPECT_EQ(mesh.data->positions[2], (Vector{1, 1, 0}));  // (x, z, y)
    // All six corner normals are (0, 0, 2). After the swap and normalising they are one shared
    // normal, (0, 1, 0).
    ASSERT_EQ(mesh.data->normals.size(), 1u);
    EXPECT_EQ(mesh.data->normals[0], (Vector{0, 1, 0}));
    ASSERT_TRUE(mesh.data->textured);
    EXPECT_EQ(mesh.data->texCoords[0][0], 0.25f);
    EXPECT_EQ(mesh.data->texCoords[0][1], 0.75f);  // v is flipped
    // A corner joins a vertex with a normal and a texture vertex. The six face corners reduce to
    // four because the corners on vertices 0 and 2 match in both faces.
    EXPECT_EQ(mesh.data->corners.size(), 4u);      // vertices 0 and 2 are shared by both faces
    EXPECT_EQ(mesh.data->faceCount, 2);
    EXPECT_EQ(mesh.data->boxMin, (Vector{0, 0, 0}));
    EXPECT_EQ(mesh.data->boxMax, (Vector{1, 1, 0}));
    // With no skin weights the mesh binds only to the bone named like the node. That bone is
    // marked used, and its offset undoes its composed x translation of 10.
    ASSERT_EQ(mesh.bones.size(), 1u);
    EXPECT_EQ(mesh.bones[0], &sk.bones[0]);
    EXPECT_TRUE(sk.bones[0].used);
    EXPECT_FLOAT_EQ(mesh.data->offsets[0].m[3][0], -10.0f);
}

// Worked trace: vertex 0 weights arm 0.6 and body 0.5 (0.4 after removing the 0.1 excess) and
// starts at weights[0]. Vertex 1 weights arm, leg and body and starts at weights[2]. That makes
// five entries in all.
TEST(MeshTest, RigidAndBlendedInfluences) {
    Skeleton sk;
    AseNode node = quadNode("body");
    node.skinWeights.resize(4);
    node.skinWeights[0] = {weight("arm", 0.6f), weight("leg", 0.0f), weight("body", 0.5f)};
    node.skinWeights[1] = {weight("arm", 0.5f), weight("leg", 0.3f), weight("body", 0.2f)};
    node.skinWeights[2] = {weight("leg", 1.0f), weight("arm", 0.5f)};
    Mesh mesh;
    ASSERT_TRUE(mesh.build(node, {}, sk.root(), "m.ase"));
    // Bone references in order of first use: arm, leg (its zero weight still counts), body.
    ASSERT_EQ(mesh.bones.size(), 3u);
    EXPECT_EQ(mesh.bones[0], &sk.bones[1]);
    EXPECT_EQ(mesh.bones[1], &sk.bones[2]);
    EXPECT_EQ(mesh.bones[2], &sk.bones[0]);
    ASSERT_EQ(mesh.data->influences[0], INFLUENCE_BLENDED | 0);
    ASSERT_EQ(mesh.data->influences[1], INFLUENCE_BLENDED | 2);
    ASSERT_EQ(mesh.data->weights.size(), 5u);
    EXPECT_FLOAT_EQ(mesh.data->weights[0].weight, 0.6f);
    // Reference 2 is body, the third bone in order of first use.
    EXPECT_EQ(mesh.data->weights[1].ref, 2);
    EXPECT_FLOAT_EQ(mesh.data->weights[1].weight,
                    0.4f);  // 0.5 less the excess 0.1; the zero skipped
    EXPECT_FLOAT_EQ(mesh.data->weights[3].weight, 0.3f);
    EXPECT_FLOAT_EQ(mesh.data->weights[4].weight, 0.2f);
    EXPECT_EQ(mesh.data->influences[2], 1u);  // first weight 1: rigid on leg
    EXPECT_EQ(mesh.data->influences[3], 2u);  // no weights: the node's own bone
}

// A weight naming a missing bone gives one warning and binds vertex 1 wholly to the node's bone.
// "arm" is not added either, so a single bone reference remains.
TEST(MeshTest, WeightNamingAMissingBoneBindsToTheNodesBone) {
    Skeleton sk;
    AseNode node = quadNode("body");
    node.skinWeights.resize(4);
    node.skinWeights[1] = {weight("ghost", 0.5f), weight("arm", 0.5f)};
    Mesh mesh;
    int before = warningCount();
    ASSERT_TRUE(mesh.build(node, {}, sk.root(), "ghost.ase"));
    EXPECT_EQ(warningCount(), before + 1);
    EXPECT_EQ(mesh.bones.size(), 1u);
    EXPECT_EQ(mesh.data->influences[1], 0u);
}

TEST(MeshTest, FacesNamingMissingVerticesAreRefused) {
    Skeleton sk;
    AseNode node = quadNode("body");
    // Index 4 is past the quad's four vertices.
    node.faces[1].c = 4;
    Mesh mesh;
    int before = warningCount();
    EXPECT_FALSE(mesh.build(node, {}, sk.root(), "badface.ase"));
    EXPECT_EQ(warningCount(), before + 1);
}

// Material 1 has three sub-materials, and each face's id picks one by its remainder after division
// by three: 2 and 5 give 2, and 0 and 3 give 0. Texture names keep only the file name after the
// last backslash.
TEST(MeshTest, GroupsByMaterialWithTextureNames) {
    Skeleton sk;
    std::vector<AseMaterial> materials(2);
    materials[1].subMaterials.resize(3);
    materials[1].subMaterials[0].map.emplace();
    setText(materials[1].subMaterials[0].map->bitmap, "C:\\art\\maps\\face.bmp");
    materials[1].subMaterials[2].map.emplace();
    setText(materials[1].subMaterials[2].map->bitmap, "plain.jpg");
    AseNode node = quadNode("body");
    node.faces = {{0, 1, 2, 2}, {0, 2, 3, 0}, {1, 2, 3, 5}, {0, 1, 3, 3}};
    node.textureFaces.assign(4, {0, 1, 2});
    node.materialRef = 1;
    Mesh mesh;
    ASSERT_TRUE(mesh.build(node, materials, sk.root(), "m.ase"));
    // Ids 2 and 5 both name sub-material 2; ids 0 and 3 sub-material 0.
    ASSERT_EQ(mesh.data->groups.size(), 2u);
    EXPECT_EQ(mesh.data->groups[0].textureName, "plain.jpg");
    EXPECT_EQ(mesh.data->groups[0].firstFace, 0);
    EXPECT_EQ(mesh.data->groups[0].faceCount, 2);
    EXPECT_EQ(mesh.data->groups[1].textureName, "face.bmp");
    EXPECT_EQ(mesh.data->groups[1].firstFace, 2);
    // Faces are reordered group by group: original face 2 is now face 1.
    EXPECT_EQ(mesh.data->corners[mesh.data->faceCorners[3]].vertex, 1);

    // A material reference past the table leaves the faces without material or texture.
    node.materialRef = 7;
    Mesh bare;
    ASSERT_TRUE(bare.build(node, materials, sk.root(), "m.ase"));
    ASSERT_EQ(bare.data->groups.size(), 1u);
    EXPECT_TRUE(bare.data->groups[0].textureName.empty());
}

// A plain mesh that lies wholly outside one clip plane is neither projected nor drawn; what
// reaches the device is exactly what drawing it would give (the clipper rejects each of its
// triangles), for meshes inside, straddling and outside the view on every side.
TEST(MeshTest, PlainMeshesOutsideTheViewDrawWhatTheClipperWouldLeave) {
    struct Case {
        const char* name;
        Vector shift;
        bool seen;
    } cases[] = {
        {"inside", {0, 0, 0}, true},         {"straddling the right edge", {300, 0, 0}, true},
        {"far right", {5000, 0, 0}, false},  {"far left", {-5000, 0, 0}, false},
        {"far above", {0, -5000, 0}, false}, {"far below", {0, 5000, 0}, false},
        {"behind", {0, 0, -10}, false},      {"beyond the far plane", {0, 0, 1e6f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bone bone;
        bone.composed = Matrix::identity();
        auto data = std::make_shared<MeshData>();
        // Two triangles laid out directly in scaled view space.
        for (Vector p :
             {Vector{0, -100, 2}, Vector{-100, 100, 2}, Vector{100, 100, 2}, Vector{120, -80, 3}})
            data->positions.push_back(p + c.shift);
        data->normals = {{0, 0, -1}};
        data->corners = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
        data->faceCorners = {0, 1, 2, 0, 2, 3};
        data->faceCount = 2;
        // Influence 0 binds every vertex rigidly to bone reference 0, whose offset is the
        // identity.
        data->influences.assign(data->positions.size(), 0);
        data->offsets = {Matrix::identity()};
        data->groups = {FaceGroup{0, data->faceCount, {}}};

        std::vector<test::RecordingDevice::Polygon> drawn[2];
        // Each case is drawn twice, once without the plain path and once with it, and `drawn` is
        // indexed by that flag. The flags returned by `prepare` are passed straight to `draw`.
        for (bool plain : {false, true}) {
            test::RecordingDevice device;
            View view;
            view.setViewport(0, 0, 640, 360);
            view.setDepthRange(100.0f, 1000.0f);
            view.setDevice(&device);
            Mesh mesh(data, {&bone});
            const std::uint32_t flags = mesh.prepare(view, 0, plain);
            mesh.draw(view, flags, DRAW_PLAIN);
            drawn[plain] = device.polygons;
        }
        // Only cases marked seen may reach the device, and the plain path must send exactly the
        // same polygons and vertex coordinates as the other path.
        EXPECT_EQ(!drawn[true].empty(), c.seen);
        ASSERT_EQ(drawn[true].size(), drawn[false].size());
        for (std::size_t i = 0; i < drawn[true].size(); ++i) {
            ASSERT_EQ(drawn[true][i].vertices.size(), drawn[false][i].vertices.size());
            for (std::size_t k = 0; k < drawn[true][i].vertices.size(); ++k) {
                EXPECT_EQ(drawn[true][i].vertices[k].x, drawn[false][i].vertices[k].x);
                EXPECT_EQ(drawn[true][i].vertices[k].y, drawn[false][i].vertices[k].y);
                EXPECT_EQ(drawn[true][i].vertices[k].z, drawn[false][i].vertices[k].z);
            }
        }
    }
}
