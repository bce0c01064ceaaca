#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace tessary {

// Records of an ASE text scene as the exporter wrote them: file axes (z up), key times in
// seconds, nothing interpreted. The model builder converts and links them.

struct AseTextureMap {
    float uTiling = 0.0f;
    float vTiling = 0.0f;
    char bitmap[128] = {};
};

struct AseMaterial {
    char name[64] = {};
    float diffuse[3] = {};
    std::optional<AseTextureMap> map;  // made by "MAP_DIFFUSE"
    float transparency = 0.0f;
    std::vector<AseMaterial> subMaterials;

    int subMaterialCount() const { return static_cast<int>(subMaterials.size()); }
};

// One Physique influence of a vertex. The entries of a vertex carry distinct bone names and
// their weights add up to at least 1.
struct AseSkinWeight {
    float weight = 0.0f;
    char bone[32] = {};
};

struct AsePosKey {
    float time, x, y, z;
};

struct AseRotKey {
    float time, axisX, axisY, axisZ, angle;  // angle in radians, absolute (relative samples are
                                             // accumulated while reading)
};

struct AseScaleKey {
    float time, x, y, z, axisX, axisY, axisZ, angle;
};

struct AseFace {
    int a = 0, b = 0, c = 0;  // vertex indices
    int materialId = 0;       // "*MESH_MTLID", 0 when absent
};

using AseTriple = std::array<float, 3>;

struct AseNode {
    char name[64] = {};
    char parentName[64] = {};    // empty for a root
    float transform[4][3] = {};  // three axis rows and the translation row, world space
    std::vector<AseTriple> vertices;
    std::vector<AseTriple> textureVertices;  // u, v, w
    std::vector<AseFace> faces;
    std::vector<AseTriple> faceNormals;
    std::vector<AseTriple> vertexNormals;  // three per face, in the face's corner order
    std::vector<std::array<int, 3>> textureFaces;
    int materialRef = 0;
    // Empty when the file gives no weights; otherwise one list per vertex, empty for a vertex
    // without weights.
    std::vector<std::vector<AseSkinWeight>> skinWeights;
    // Key lists, newest first (the reverse of the file order).
    std::vector<AsePosKey> positionKeys;
    std::vector<AseRotKey> rotationKeys;
    std::vector<AseScaleKey> scaleKeys;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int faceCount() const { return static_cast<int>(faces.size()); }
};

class AseScene {
public:
    // Nodes newest first (the reverse of the file order).
    std::vector<AseNode> nodes;
    std::vector<AseMaterial> materials;
    float length = 0.0f;  // "SCENE_LASTFRAME" / "SCENE_FRAMESPEED", seconds
    // The reader's own statistics: bytes of records it allocated, and whether the scene was
    // refused for needing more than kBudget (it is then empty, after one warning).
    std::size_t bytes = 0;
    bool refused = false;

    // Scenes that need more memory than this are damage, not anything an exporter wrote.
    static constexpr std::size_t kBudget = 64u << 20;

    // False when the file cannot be opened (the scene is left as it was). Otherwise the scene
    // is replaced by what the file holds and the result is true, whatever the file contained;
    // damage in the file is reported once through the warning log.
    bool load(const char* fileName);
    // Reads a scene from text already in memory; fileName names it in warnings.
    void parse(const char* text, size_t size, const char* fileName);
    void clear();

    int nodeCount() const { return static_cast<int>(nodes.size()); }
    int materialCount() const { return static_cast<int>(materials.size()); }
};

}  // namespace tessary
