/*
 * Turns one reader node into shared, unchanging MeshData, and skins, projects and draws Mesh
 * instances of that data. MeshData::build checks the indices, converts positions to model axes,
 * merges near-equal normals and texture coordinates into unique corners, binds each vertex to a
 * bone reference or a run of blend weights, and groups faces by material. A Mesh pairs the data
 * with bones of its own skeleton and with per-group textures. prepare writes every vertex into one
 * static buffer shared by all meshes, so a mesh's draw must follow its own prepare before any
 * other mesh's prepare overwrites that buffer.
 */
#include "model/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "base/Log.h"
#include "render/View.h"

namespace tessary {

namespace {

// The grid below uses cells of 2 * kSame, so any match within kSame lies at most one cell away on
// each axis.
constexpr float kSame = 0.0001f;  // components this close are the same normal or (u, v)

// One buffer serves all meshes. It starts at 1024 entries and only grows, and growth moves its
// storage, so a pointer into it holds only until the next reserveVertices.
std::vector<ClipVertex>& sharedVertices() {
    static std::vector<ClipVertex> buffer(1024);
    return buffer;
}

// Finds the first earlier entry whose components all lie within kSame of a new one, as a linear
// search would, but through a grid of cells twice that size so that large meshes load in
// linear time: a match can only lie in the same or a neighbouring cell.
class NearIndex {
public:
    // The result is the lowest matching index. Cell lists hold indices in increasing order, so the
    // scan of a cell stops at the first index not below the best match so far. Entries of a
    // different cell that shares the hashed key only cost time, since they must still pass the
    // component test.
    template <size_t N>
    int find(const std::array<float, N>& v,
             const std::vector<std::array<float, N>>& entries) const {
        std::array<long long, 3> c{};
        if (!cellOf(v, c)) return -1;
        int best = -1;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = (N == 3 ? -1 : 0); dz <= (N == 3 ? 1 : 0); ++dz) {
                    auto it = cells_.find(key({c[0] + dx, c[1] + dy, c[2] + dz}));
                    if (it == cells_.end()) continue;
                    for (int i : it->second) {
                        if (best >= 0 && i >= best) break;
                        bool same = true;
                        for (size_t k = 0; k < N; ++k)
                            same = same && std::fabs(entries[i][k] - v[k]) <= kSame;
                        if (same) best = i;
                    }
                }
        return best;
    }
    template <size_t N>
    void add(const std::array<float, N>& v, int index) {
        std::array<long long, 3> c{};
        if (cellOf(v, c)) cells_[key(c)].push_back(index);
    }

private:
    std::unordered_map<unsigned long long, std::vector<int>> cells_;

    // False for values that match nothing (NaN) or that no cell holds.
    template <size_t N>
    static bool cellOf(const std::array<float, N>& v, std::array<long long, 3>& c) {
        for (size_t k = 0; k < N; ++k) {
            // Infinities and NaN get no cell, so they are never found and each one becomes a new
            // entry.
            if (!std::isfinite(v[k])) return false;
            // The clamp to plus or minus 1e9 keeps the floor inside long long. For example,
            // 0.00035 / 0.0002 = 1.75 floors to cell 1.
            c[k] = static_cast<long long>(
                std::floor(std::clamp(static_cast<double>(v[k]) / (2.0 * kSame), -1e9, 1e9)));
        }
        return true;
    }
    static unsigned long long key(const std::array<long long, 3>& c) {
        // This mixes the three cell coordinates into one key, and distinct cells may share a key.
        unsigned long long h = static_cast<unsigned long long>(c[0]) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<unsigned long long>(c[1]) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<unsigned long long>(c[2]) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return h;
    }
};

// Entries of a vertex's weights up to a running sum of WEIGHT_SUM_COMPLETE.
int weightsWalked(const std::vector<AseSkinWeight>& entries) {
    // The count includes the entry whose running sum reaches WEIGHT_SUM_COMPLETE, and covers all
    // entries when the sum is never reached.
    float sum = 0.0f;
    int n = 0;
    for (const AseSkinWeight& e : entries) {
        ++n;
        sum += e.weight;
        if (sum >= WEIGHT_SUM_COMPLETE) break;
    }
    return n;
}

std::string textureNameOf(const char* bitmap) {
    // Only the part after the last backslash is kept, so maps\wood.bmp becomes wood.bmp. A name
    // without a backslash is kept whole.
    const char* slash = std::strrchr(bitmap, '\\');
    return slash ? std::string(slash + 1) : std::string(bitmap);
}

}  // namespace

ClipVertex* Mesh::vertexBuffer() { return sharedVertices().data(); }

MeshScratch& Mesh::scratch() {
    static MeshScratch shared;
    return shared;
}

// The buffer only grows, so a smaller mesh reuses the room of a larger one.
void Mesh::reserveVertices(int count) {
    if (count > static_cast<int>(sharedVertices().size())) sharedVertices().resize(count);
}

bool MeshData::build(const AseNode& node, const std::vector<AseMaterial>& materials, Bone* root,
                     const char* file, std::vector<Bone*>& bones) {
    // Nodes whose names contain these parts are treated as skeleton nodes and return false without
    // a warning, as does a node without vertices.
    for (const char* part : {"Bip", "bip", "Bone", "bone"})
        if (std::strstr(node.name, part)) return false;
    if (node.vertices.empty()) return false;

    const int vertexTotal = node.vertexCount();
    const int faceTotal = node.faceCount();
    const bool hasTex = !node.textureVertices.empty();
    auto refuse = [&](const char* reason) {
        warnFile(file, reason);
        return false;
    };
    // These index checks come before any member is written, so a refusal here leaves this MeshData
    // as it was.
    for (const AseFace& f : node.faces)
        for (int v : {f.a, f.b, f.c})
            if (v < 0 || v >= vertexTotal)
                return refuse("face names a vertex past the vertex count");
    if (hasTex) {
        if (static_cast<int>(node.textureFaces.size()) < faceTotal)
            return refuse("fewer texture faces than faces");
        for (int f = 0; f < faceTotal; ++f)
            for (int t : node.textureFaces[f])
                if (t < 0 || t >= static_cast<int>(node.textureVertices.size()))
                    return refuse("texture face names a texture vertex past the count");
    }

    char ownName[32] = {};
    // The name is cut to at most 31 characters plus the terminator, the room Bone::name has.
    std::memcpy(ownName, node.name, strnlen(node.name, sizeof ownName - 1));
    Bone* own = root ? root->findByName(ownName) : nullptr;
    if (!own) return refuse("mesh node has no bone");
    const Matrix& bind = own->composed;
    // scale is the length of the bind matrix's first axis row; for example, a row of (0, 2, 0)
    // gives 2.
    scale = std::sqrt(bind.m[0][0] * bind.m[0][0] + bind.m[0][1] * bind.m[0][1] +
                      bind.m[0][2] * bind.m[0][2]);

    positions.resize(vertexTotal);
    for (int i = 0; i < vertexTotal; ++i) {
        const AseTriple& v = node.vertices[i];
        positions[i] = axisSwap(Vector{v[0], v[1], v[2]});
    }

    // Normals, texture coordinates and corners, de-duplicated in face-corner order.
    std::vector<std::array<float, 3>> normalList;
    std::vector<std::array<float, 2>> texList;
    NearIndex normalIndex, texIndex;
    std::unordered_map<unsigned long long, int> cornerIndex;
    // cornerOf maps each face-corner slot (face * 3 + k) to its corner index, before faces are
    // regrouped.
    std::vector<int> cornerOf(static_cast<size_t>(faceTotal) * 3);
    corners.clear();
    for (int f = 0; f < faceTotal; ++f) {
        const AseFace& face = node.faces[f];
        const int vertexOfCorner[3] = {face.a, face.b, face.c};
        for (int k = 0; k < 3; ++k) {
            size_t slot = static_cast<size_t>(f) * 3 + k;
            Vector n{};
            // Slots past the file's vertex normals get a zero normal, which stays zero. A nonzero
            // normal is scaled to unit length, so one of length 2 is halved.
            if (slot < node.vertexNormals.size()) {
                const AseTriple& s = node.vertexNormals[slot];
                n = axisSwap(Vector{s[0], s[1], s[2]});
                float len = length(n);
                if (len > 0.0f) n = Vector{n.x / len, n.y / len, n.z / len};
            }
            std::array<float, 3> na{n.x, n.y, n.z};
            int ni = normalIndex.find(na, normalList);
            if (ni < 0) {
                ni = static_cast<int>(normalList.size());
                normalList.push_back(na);
                normalIndex.add(na, ni);
            }
            int ti = 0;
            if (hasTex) {
                const AseTriple& t = node.textureVertices[node.textureFaces[f][k]];
                // The v coordinate is flipped: a file coordinate of (0.25, 0.1) is stored as
                // (0.25, 0.9). Untextured corners keep texture index 0.
                std::array<float, 2> uv{t[0], 1.0f - t[1]};
                ti = texIndex.find(uv, texList);
                if (ti < 0) {
                    ti = static_cast<int>(texList.size());
                    texList.push_back(uv);
                    texIndex.add(uv, ti);
                }
            }
            // Vertex indices are below 2^20, normal and texture indices below 2^22.
            unsigned long long key = static_cast<unsigned long long>(vertexOfCorner[k]) << 44 |
                                     static_cast<unsigned long long>(ni) << 22 |
                                     static_cast<unsigned long long>(ti);
            // A corner is a unique (vertex, normal, texture) triple. A repeated triple reuses the
            // existing corner, so faces that meet at a vertex with the same normal and coordinates
            // share one corner.
            auto [it, fresh] = cornerIndex.try_emplace(key, static_cast<int>(corners.size()));
            if (fresh) corners.push_back({vertexOfCorner[k], ni, ti});
            cornerOf[slot] = it->second;
        }
    }
    normals.resize(normalList.size());
    for (size_t i = 0; i < normalList.size(); ++i)
        normals[i] = {normalList[i][0], normalList[i][1], normalList[i][2]};
    textured = hasTex;
    texCoords = std::move(texList);

    // Bone references in order of first use. A vertex without weights, or whose weights name a
    // bone the skeleton lacks, is bound to the node's own bone.
    std::vector<std::string> refNames;
    std::unordered_map<std::string, int> refIndex;
    auto refOf = [&](const char* name) {
        auto [it, fresh] = refIndex.try_emplace(name, static_cast<int>(refNames.size()));
        if (fresh) refNames.emplace_back(name);
        return it->second;
    };
    // When any entry up to the complete sum names a bone the skeleton lacks, this warns and
    // returns null, and the vertex falls back to the node's own bone.
    auto weightsOf = [&](int v) -> const std::vector<AseSkinWeight>* {
        if (static_cast<size_t>(v) >= node.skinWeights.size() || node.skinWeights[v].empty())
            return nullptr;
        const std::vector<AseSkinWeight>& entries = node.skinWeights[v];
        int walked = weightsWalked(entries);
        for (int e = 0; e < walked; ++e)
            if (!root->findByName(entries[e].bone)) {
                warnFile(file, "skin weight names a bone the scene does not have");
                return nullptr;
            }
        return &entries;
    };
    std::vector<const std::vector<AseSkinWeight>*> vertexWeights(vertexTotal);
    // This first pass numbers the bone references in vertex order of first use, before any
    // influence is written.
    for (int v = 0; v < vertexTotal; ++v) {
        vertexWeights[v] = weightsOf(v);
        if (!vertexWeights[v]) {
            refOf(ownName);
            continue;
        }
        int walked = weightsWalked(*vertexWeights[v]);
        for (int e = 0; e < walked; ++e) refOf((*vertexWeights[v])[e].bone);
    }

    // Influences and weights. A blended vertex keeps its positive weights up to the complete
    // sum, the last one reduced so that they add up to exactly 1.
    influences.assign(vertexTotal, 0);
    weights.clear();
    for (int v = 0; v < vertexTotal; ++v) {
        const std::vector<AseSkinWeight>* entries = vertexWeights[v];
        if (!entries) {
            influences[v] = refOf(ownName);
            continue;
        }
        // A first entry of weight 1 or more binds the vertex rigidly to that bone, whatever
        // entries follow.
        if ((*entries)[0].weight >= 1.0f) {
            influences[v] = refOf((*entries)[0].bone);
            continue;
        }
        size_t first = weights.size();
        float sum = 0.0f;
        for (const AseSkinWeight& e : *entries) {
            // Zero, negative and NaN weights are skipped.
            if (!(e.weight > 0.0f)) continue;
            weights.push_back({refOf(e.bone), e.weight});
            sum += e.weight;
            if (sum >= WEIGHT_SUM_COMPLETE) break;
        }
        // The excess is taken off the last kept weight so the weights total 1. For example, 0.5,
        // 0.3 and 0.25, if they reach the complete sum, keep the last weight as 0.2.
        if (weights.size() > first) weights.back().weight -= sum - 1.0f;
        // The draw walks weights until they reach the complete sum; weights that never get
        // there (damaged numbers) would run into the next vertex's, so such a vertex is rigid.
        float check = 0.0f;
        size_t end = first;
        while (end < weights.size() && check < WEIGHT_SUM_COMPLETE) check += weights[end++].weight;
        if (!(check >= WEIGHT_SUM_COMPLETE)) {
            weights.resize(first);
            influences[v] = refOf(ownName);
            warnFile(file, "skin weights that do not add up");
            continue;
        }
        // The flag bit marks an index into weights; without it the value is a bone reference.
        // first must stay below that bit so the two never mix.
        influences[v] = INFLUENCE_BLENDED | static_cast<std::uint32_t>(first);
        if (first >= INFLUENCE_BLENDED) return refuse("more blend weights than a mesh can index");
    }
    // Reference numbers share that range and must also stay below the flag bit.
    if (refNames.size() >= INFLUENCE_BLENDED) return refuse("more bones than a mesh can index");

    bones.resize(refNames.size());
    offsets.resize(refNames.size());
    for (size_t r = 0; r < refNames.size(); ++r) {
        bones[r] = root->findByName(refNames[r].c_str());
        // Each offset undoes the bind pose. prepare multiplies it by the bone's current composed
        // matrix, so a bone still at its bind pose gives the identity.
        offsets[r] = affineInverse(bones[r]->composed);
    }

    // Face groups by material, in order of first use; faces keep their order within a group.
    const AseMaterial* nodeMaterial =
        node.materialRef >= 0 && node.materialRef < static_cast<int>(materials.size())
            ? &materials[node.materialRef]
            : nullptr;
    std::vector<const AseMaterial*> groupMaterial;
    std::vector<int> groupOfFace(faceTotal);
    for (int f = 0; f < faceTotal; ++f) {
        const AseMaterial* m = nodeMaterial;
        int id = node.faces[f].materialId;
        // Sub-materials are picked by id modulo their count, so id 5 with 3 sub-materials picks
        // sub-material 2. Without a node material, all faces fall into one group whose material is
        // null.
        if (m && id >= 0 && m->subMaterialCount() > 0)
            m = &m->subMaterials[id % m->subMaterialCount()];
        auto at = std::find(groupMaterial.begin(), groupMaterial.end(), m);
        groupOfFace[f] = static_cast<int>(at - groupMaterial.begin());
        if (at == groupMaterial.end()) groupMaterial.push_back(m);
    }
    groups.assign(groupMaterial.size(), FaceGroup{});
    // This is a counting sort: the counts give each group a contiguous range starting at
    // firstFace, and fill places faces into that range in their original order.
    for (int f = 0; f < faceTotal; ++f) ++groups[groupOfFace[f]].faceCount;
    int start = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        groups[g].firstFace = start;
        start += groups[g].faceCount;
        const AseMaterial* m = groupMaterial[g];
        if (m && m->map) groups[g].textureName = textureNameOf(m->map->bitmap);
    }
    faceCount = faceTotal;
    faceCorners.resize(static_cast<size_t>(faceTotal) * 3);
    std::vector<int> fill(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) fill[g] = groups[g].firstFace;
    for (int f = 0; f < faceTotal; ++f) {
        int at = fill[groupOfFace[f]]++;
        for (int k = 0; k < 3; ++k) faceCorners[at * 3 + k] = cornerOf[f * 3 + k];
    }

    // positions is not empty here, because a node without vertices returned earlier.
    boxMin = boxMax = positions[0];
    for (const Vector& p : positions) {
        boxMin = {std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z)};
        boxMax = {std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z)};
    }
    return true;
}

Mesh::Mesh(std::shared_ptr<const MeshData> built, std::vector<Bone*> boneOfRef)
    : data(std::move(built)), bones(std::move(boneOfRef)), textures(data->groups.size(), 0) {
    // Marking the bones as used keeps them through Bone::prune.
    for (Bone* bone : bones) bone->used = true;
    // Every shared scratch array is grown to this mesh's needs, so prepare and draw can index the
    // arrays by reference, corner and face.
    reserveVertices(data->vertexCount());
    MeshScratch& s = scratch();
    if (bones.size() > s.skin.size()) {
        s.skin.resize(bones.size());
        s.light.resize(bones.size());
    }
    if (data->corners.size() > s.cornerLight.size()) s.cornerLight.resize(data->corners.size());
    if (static_cast<size_t>(data->faceCount) > s.faceFlags.size())
        s.faceFlags.resize(data->faceCount);
}

bool Mesh::build(const AseNode& node, const std::vector<AseMaterial>& materials, Bone* root,
                 const char* file) {
    auto built = std::make_shared<MeshData>();
    std::vector<Bone*> boneOfRef;
    if (!built->build(node, materials, root, file, boneOfRef)) return false;
    *this = Mesh(std::move(built), std::move(boneOfRef));
    return true;
}

void Mesh::projectVertex(const View& view, ClipVertex& v, std::uint32_t flags) {
    float rhw = 1.0f / v.Z;
    v.rhw = rhw;
    // Screen x and y are view-space X and Y divided by Z around the view centre. For example, X =
    // 10 and Z = 2 lands 5 units right of the centre.
    v.x = rhw * v.X + view.centreX();
    v.y = rhw * v.Y + view.centreY();
    v.z = view.depthOffset() - rhw;
    std::uint32_t outcode = 0;
    const float X = v.X, Y = v.Y, Z = v.Z;
    // Bits 24-28 give the first plane to test. Planes below it keep their old distances and leave
    // their outcode bits at 0, and a start of 6 or more tests no plane. A bit is set when the
    // distance is positive.
    for (unsigned i = (flags >> 24) & 0x1F; i < 6; ++i) {
        const ClipPlane& p = view.plane(static_cast<int>(i));
        const float d = p.a * X + p.b * Y + p.c * Z + p.d;
        v.distance[i] = d;
        outcode |= static_cast<std::uint32_t>(d > 0.0f) << i;
    }
    v.outcode = outcode;
}

namespace {

// True when every point of the box lo..hi lies outside one of the clip planes, by a margin
// that outweighs the rounding of the plane distances computed for the corners and for each
// vertex, so that every vertex inside the box is certain to have that outcode bit.
bool boxOutsidePlane(const View& view, const Vector& lo, const Vector& hi) {
    for (int k = 0; k < 6; ++k) {
        const ClipPlane& p = view.plane(k);
        // size bounds the magnitude of each term over the box, and the margin scales with it.
        const float size = std::fabs(p.a) * std::max(std::fabs(lo.x), std::fabs(hi.x)) +
                           std::fabs(p.b) * std::max(std::fabs(lo.y), std::fabs(hi.y)) +
                           std::fabs(p.c) * std::max(std::fabs(lo.z), std::fabs(hi.z)) +
                           std::fabs(p.d);
        const float margin = size * 1e-5f;
        bool outside = true;
        for (int c = 0; c < 8 && outside; ++c) {
            // Bits 0, 1 and 2 of c pick lo or hi on each axis, which covers all eight corners.
            const float x = c & 1 ? lo.x : hi.x, y = c & 2 ? lo.y : hi.y, z = c & 4 ? lo.z : hi.z;
            outside = p.a * x + p.b * y + p.c * z + p.d > margin;
        }
        if (outside) return true;
    }
    return false;
}

}  // namespace

std::uint32_t Mesh::prepare(const View& view, std::uint32_t flags, bool plain) {
    const MeshData& mesh = *data;
    Matrix* skin = scratch().skin.data();
    // Each skin matrix, the offset times the current composed matrix, carries bind-pose positions
    // to the bone's current pose.
    for (size_t r = 0; r < bones.size(); ++r) skin[r] = mesh.offsets[r] * bones[r]->composed;
    ClipVertex* buffer = vertexBuffer();
    const int n = mesh.vertexCount();
    Vector lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i < n; ++i) {
        Vector v = skinned(mesh, mesh.positions[i], i, skin);
        ClipVertex& r = buffer[i];
        r.X = v.x;
        r.Y = v.y;
        r.Z = v.z;
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    outOfView_ = false;
    // A box wholly outside one plane is culled before any vertex is projected. draw then returns
    // at once, so the buffer's unprojected values are never read.
    if (plain && (flags & VIEW_NO_CLIP_MASK) == 0 && n > 0 && boxOutsidePlane(view, lo, hi)) {
        outOfView_ = true;
        return flags;
    }
    if (flags & VIEW_NO_CLIP_MASK) {
        // The view volume is convex: the skinned vertices are inside when their box is.
        bool inside = n > 0;
        for (int c = 0; c < 8 && inside; ++c) {
            float x = c & 1 ? lo.x : hi.x, y = c & 2 ? lo.y : hi.y, z = c & 4 ? lo.z : hi.z;
            for (int k = 0; k < 6 && inside; ++k) {
                const ClipPlane& p = view.plane(k);
                inside = p.a * x + p.b * y + p.c * z + p.d < 0.0f;
            }
        }
        if (!inside) flags &= ~VIEW_NO_CLIP_MASK;
    }
    // allOut keeps only the bits set in every outcode, so a nonzero value means all vertices lie
    // outside one shared plane. An empty mesh starts at 0 and is never out of view.
    std::uint32_t allOut = n > 0 ? ~0u : 0u;
    for (int i = 0; i < n; ++i) {
        projectVertex(view, buffer[i], flags);
        allOut &= buffer[i].outcode;
    }
    // Without clipping (any of bits 24-28 set) the clipper rejects nothing.
    outOfView_ = plain && (flags & VIEW_NO_CLIP_MASK) == 0 && allOut != 0;
    return flags;
}

void Mesh::draw(View& view, std::uint32_t flags, int mode) {
    // Nothing is drawn once prepare has found the mesh out of view, and a mode other than these
    // two also draws nothing.
    if (outOfView_) return;
    if (mode == DRAW_PLAIN)
        drawPlain(view, flags);
    else if (mode == DRAW_TOON)
        drawToon(view, flags);
}

void Mesh::drawPlain(View& view, std::uint32_t flags) {
    const MeshData& mesh = *data;
    ClipVertex* buffer = vertexBuffer();
    // PF_VERTEX_COUNT is cleared from the flags, and 3 is ORed in for the three vertices of each
    // submitted triangle.
    const std::uint32_t mode = (flags & ~PF_VERTEX_COUNT) | 3;
    for (size_t gi = 0; gi < mesh.groups.size(); ++gi) {
        const FaceGroup& g = mesh.groups[gi];
        const std::int32_t* fc = &mesh.faceCorners[static_cast<size_t>(g.firstFace) * 3];
        for (int f = 0; f < g.faceCount; ++f, fc += 3) {
            ClipVertex* tri[3];
            for (int k = 0; k < 3; ++k) {
                const Corner& c = mesh.corners[fc[k]];
                ClipVertex* r = &buffer[c.vertex];
                // Colour and coordinates are written into the shared vertex just before each
                // submission. Corners of other faces that share this vertex may carry other
                // coordinates, so each face's values hold only until the next face rewrites them.
                r->colour = 0xFFFFFFFF;
                if (mesh.textured) {
                    r->u = mesh.texCoords[c.texture][0];
                    r->v = mesh.texCoords[c.texture][1];
                }
                tri[k] = r;
            }
            view.submitPolygon(tri, mode, textures[gi]);
        }
    }
}

}  // namespace tessary
