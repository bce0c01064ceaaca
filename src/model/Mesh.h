#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/AseScene.h"
#include "model/Bone.h"
#include "render/ClipVertex.h"
#include "base/math/Matrix.h"
#include "model/Toon.h"
#include "base/math/Vector.h"
#include "render/RenderDevice.h"

namespace tessary {

class View;

struct Weight {
    std::int32_t ref;  // bone reference index
    float weight;
};

// One distinct combination of vertex, normal and texture coordinate used by the faces.
struct Corner {
    std::int32_t vertex;
    std::int32_t normal;
    std::int32_t texture;  // meaningful only when the mesh has texture coordinates
};

struct FaceGroup {
    std::int32_t firstFace = 0;  // position in the face corners, in faces
    std::int32_t faceCount = 0;
    std::string textureName;  // file name part of the material's bitmap; empty for none
};

// Draw modes of a mesh (chosen per model).
inline constexpr int DRAW_PLAIN = 0;
inline constexpr int DRAW_TOON = 1;

// A vertex's weights are complete once their running sum reaches this.
inline constexpr float WEIGHT_SUM_COMPLETE = 0.99999f;

// Influence bit of a blended vertex; the low 15 bits then index its first weight.
inline constexpr std::uint32_t INFLUENCE_BLENDED = 0x8000;

// What a mesh is once built from a geometry node: positions, skin binding, corners and face
// groups. It never changes afterwards (but for the toon edge table, made on first request), so
// every model built from the same scene shares one and repeated objects cost no more than their
// skeletons and poses.
struct MeshData {
    Vector boxMin, boxMax;
    std::vector<Vector> positions;  // bind pose, model space
    std::vector<Matrix> offsets;    // per bone reference: inverse of the bone's bind world matrix
    std::vector<std::uint32_t> influences;  // per vertex: bone reference, or blended bit | weight
    std::vector<Vector> normals;            // distinct unit normals
    std::vector<std::array<float, 2>> texCoords;  // distinct (u, v); empty when untextured
    bool textured = false;
    std::vector<Corner> corners;
    std::int32_t faceCount = 0;
    std::vector<std::int32_t> faceCorners;  // three per face, faces ordered group by group
    std::vector<FaceGroup> groups;
    std::vector<Weight> weights;
    float scale = 1.0f;  // length of row 0 of the node's bind world matrix

    // Builds the data of a node: false for skeleton parts ("Bip", "bip", "Bone", "bone" in the
    // name), for nodes without vertices, and for nodes whose data cannot make a sound mesh
    // (then with one warning naming file). bones receives the bone of each bone reference,
    // found from root; nothing is marked.
    bool build(const AseNode& node, const std::vector<AseMaterial>& materials, Bone* root,
               const char* file, std::vector<Bone*>& bones);
    int vertexCount() const { return static_cast<int>(positions.size()); }
    // The toon edge table, made on the first call. Models load on the main thread only.
    const std::vector<Edge>& edges() const;

private:
    mutable std::vector<Edge> edges_;
    mutable bool edgesMade_ = false;
};

// Working storage of the mesh being drawn, one instance for all meshes like the vertex buffer:
// it grows while meshes load, never while drawing.
struct MeshScratch {
    std::vector<Matrix> skin;   // per bone reference: offset x the bone's composed matrix
    std::vector<Vector> light;  // per bone reference: the toon light carried back through skin,
                                // n x skin . L == n . light
    std::vector<float> cornerLight;       // per corner
    std::vector<std::int32_t> faceFlags;  // per face: front-facing in the latest toon draw
};

// The drawable form of one geometry node: shared built data bound to one model's skeleton.
// Each frame the model prepares it (skin and project every vertex into the shared vertex
// buffer) and then draws it, plain or toon.
class Mesh {
public:
    std::shared_ptr<const MeshData> data;
    std::vector<Bone*> bones;             // per bone reference of the data, in the model's skeleton
    std::vector<TextureHandle> textures;  // per face group; 0 for none, set by the model
    // Toon data, made when toon mode is first selected.
    std::span<const Edge> edges;           // the data's edge table
    std::vector<Vector> outlinePositions;  // per corner, bind pose
    float outlineWidth = 1.0f;

    Mesh() = default;
    // Binds built data to bones (one per bone reference), marking them used so that pruning
    // keeps them. Group textures start at 0.
    Mesh(std::shared_ptr<const MeshData> built, std::vector<Bone*> boneOfRef);

    // Builds fresh data from a node and binds it to the bones found from root; false (and the
    // mesh left empty) where MeshData::build makes nothing.
    bool build(const AseNode& node, const std::vector<AseMaterial>& materials, Bone* root,
               const char* file);

    // Skins every vertex with the bones' composed matrices and projects it into the shared
    // vertex buffer. flags bits 24-28: first clip plane to test (31: none). A caller's claim
    // that the mesh lies wholly inside the view (made from the bind-pose box) is checked
    // against the box of the skinned vertices, since a pose can reach past the bind pose;
    // returns the flags the mesh must be drawn with. With plain set (a mesh drawn plain, whose
    // polygons are its own triangles) a mesh whose every vertex lies outside one clip plane is
    // left unprojected and draw skips it: the clipper would reject each of its triangles.
    std::uint32_t prepare(const View& view, std::uint32_t flags, bool plain = false);
    // After prepare of this mesh: mode DRAW_PLAIN or DRAW_TOON; any other mode draws nothing.
    void draw(View& view, std::uint32_t flags, int mode);
    static void projectVertex(const View& view, ClipVertex& vertex, std::uint32_t flags);

    void buildEdges();
    void setOutlineWidth(float width);

    int vertexCount() const { return data ? data->vertexCount() : 0; }

    // The vertex buffer shared by all meshes: record i holds vertex i of the mesh prepared last.
    // It grows while meshes load, never while drawing.
    static ClipVertex* vertexBuffer();
    static void reserveVertices(int count);
    static MeshScratch& scratch();

private:
    bool outOfView_ = false;  // set by prepare: nothing of the mesh can be seen

    void drawPlain(View& view, std::uint32_t flags);
    void drawToon(View& view, std::uint32_t flags);
};

// The skinning loop runs per vertex and frame; this is transformPoint, kept where the
// compiler can inline it.
inline Vector skinPoint(const Vector& p, const Matrix& M) {
    const auto& m = M.m;
    return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
            p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
            p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
}

// Vertex of a mesh at bind position p, skinned with the matrices of its bone references.
inline Vector skinned(const MeshData& mesh, const Vector& p, int vertex, const Matrix* skin) {
    std::uint32_t inf = mesh.influences[vertex];
    if (!(inf & INFLUENCE_BLENDED)) return skinPoint(p, skin[inf]);
    const Weight* w = &mesh.weights[inf & 0x7FFF];
    Vector v = w->weight * skinPoint(p, skin[w->ref]);
    float sum = w->weight;
    while (sum < WEIGHT_SUM_COMPLETE) {
        ++w;
        v += w->weight * skinPoint(p, skin[w->ref]);
        sum += w->weight;
    }
    return v;
}

// The toon lighting value of normal n at a vertex: the normal skinned as a direction (blended
// vertices: the weighted sum over their bones), dotted with the light. Computed as n dotted
// with each bone's light vector, which is the same sum without transforming n.
inline float toonLight(const MeshData& mesh, const Vector& n, int vertex, const Vector* light) {
    std::uint32_t inf = mesh.influences[vertex];
    if (!(inf & INFLUENCE_BLENDED)) return dot(n, light[inf]);
    const Weight* w = &mesh.weights[inf & 0x7FFF];
    float d = w->weight * dot(n, light[w->ref]);
    float sum = w->weight;
    while (sum < WEIGHT_SUM_COMPLETE) {
        ++w;
        d += w->weight * dot(n, light[w->ref]);
        sum += w->weight;
    }
    return d;
}

}  // namespace tessary
