/*
 * Draws a skinned mesh in two-tone toon shading with dark outlines, and builds the per-mesh edge
 * list those outlines need. MeshData::edges works out once per MeshData which triangle slots share
 * a (vertex, normal) end pair and caches the result. Mesh::buildEdges copies that list into the
 * mesh and fills outlinePositions through setOutlineWidth. drawToon lights every corner, draws
 * front faces lit, shadowed or split between the two, and records in the scratch faceFlags which
 * faces it drew. It then walks the edges and draws an outline quad wherever a drawn face meets an
 * undrawn one, or an edge is open.
 */
#include "model/Toon.h"

#include <unordered_map>

#include "render/View.h"
#include "model/Mesh.h"

namespace tessary {

namespace {

// Working records shared by all meshes: the split points of one triangle and the two outer
// corners of an outline quadrilateral.
ClipVertex splitVertex[3];
ClipVertex outlineVertex[2];

struct EdgeKey {
    unsigned long long lo, hi;  // the two (vertex, normal) ends, smaller first
    bool operator==(const EdgeKey&) const = default;
};

struct EdgeKeyHash {
    size_t operator()(const EdgeKey& k) const {
        return k.lo * 0x9E3779B97F4A7C15ull ^ (k.hi + (k.lo >> 7));
    }
};

}  // namespace

const std::vector<Edge>& MeshData::edges() const {
    // Built once per MeshData and kept (edgesMade_ and edges_ are set from a const method), so
    // meshes sharing the data share the work.
    if (edgesMade_) return edges_;
    edgesMade_ = true;
    // Two slots are the same edge when their ends share vertex and normal, in either order;
    // a hash of the unordered pair finds the earlier slot that a linear search would.
    const size_t slots = static_cast<size_t>(faceCount) * 3;
    std::vector<std::int32_t> edgeOf(slots);
    std::unordered_map<EdgeKey, std::int32_t, EdgeKeyHash> known;
    known.reserve(slots);
    auto end = [&](std::int32_t corner) {
        const Corner& c = corners[corner];
        // Packs the vertex index into the high 32 bits and the normal index into the low 32, so
        // two corners give the same end only when both indices match.
        return static_cast<unsigned long long>(c.vertex) << 32 |
               static_cast<std::uint32_t>(c.normal);
    };
    std::int32_t count = 0;
    for (size_t s = 0; s < slots; ++s) {
        // The edge of slot s runs from the corner before it in the same triangle: slot 0 pairs
        // with slot 2, slot 4 with slot 3.
        size_t before = s % 3 == 0 ? s + 2 : s - 1;
        unsigned long long a = end(faceCorners[s]), b = end(faceCorners[before]);
        EdgeKey key{std::min(a, b), std::max(a, b)};
        // First pass: ids are handed out in order of first appearance, and a slot whose key was
        // already seen reuses that edge's id.
        auto [it, fresh] = known.try_emplace(key, count);
        if (fresh) ++count;
        edgeOf[s] = it->second;
    }
    edges_.assign(count, Edge{});
    std::vector<bool> seen(count, false);
    // Second pass: face1 keeps the first face naming the edge and face2 ends as the last one, so
    // an edge named by one face only has face1 == face2; a and b are the corners of the last slot
    // naming it.
    for (size_t s = 0; s < slots; ++s) {
        size_t before = s % 3 == 0 ? s + 2 : s - 1;
        Edge& e = edges_[edgeOf[s]];
        std::int32_t face = static_cast<std::int32_t>(s / 3);
        e.a = faceCorners[s];
        e.b = faceCorners[before];
        if (!seen[edgeOf[s]]) {
            seen[edgeOf[s]] = true;
            e.face1 = face;
        }
        e.face2 = face;
    }
    return edges_;
}

void Mesh::buildEdges() {
    // Does nothing without mesh data, or when edges were already copied, so repeated calls are
    // harmless.
    if (!data || data->positions.empty() || !edges.empty()) return;
    edges = data->edges();
    // Refills outlinePositions for the current width; the outline pass reads them by corner index.
    setOutlineWidth(outlineWidth);
}

void Mesh::setOutlineWidth(float width) {
    outlineWidth = width;
    if (!data || data->corners.empty()) return;
    const MeshData& d = *data;
    outlinePositions.resize(d.corners.size());
    // Each corner is pushed out along its normal by width / d.scale: width 2 with scale 4 moves it
    // half a normal length.
    float k = width / d.scale;
    for (size_t i = 0; i < d.corners.size(); ++i)
        outlinePositions[i] = d.positions[d.corners[i].vertex] + k * d.normals[d.corners[i].normal];
}

void Mesh::drawToon(View& view, std::uint32_t flags) {
    const MeshData& mesh = *data;
    const std::vector<Corner>& corners = mesh.corners;
    ClipVertex* buffer = vertexBuffer();
    const std::uint32_t base = flags & ~PF_VERTEX_COUNT;
    MeshScratch& scratch = Mesh::scratch();
    const Matrix* skin = scratch.skin.data();
    Vector* light = scratch.light.data();
    float* cornerLight = scratch.cornerLight.data();
    std::int32_t* faceFlags = scratch.faceFlags.data();

    // Light per bone: the 3×3 part of each skin matrix, row by row, dotted with TOON_LIGHT.
    for (size_t r = 0; r < bones.size(); ++r) {
        const auto& m = skin[r].m;
        light[r] = {m[0][0] * TOON_LIGHT.x + m[0][1] * TOON_LIGHT.y + m[0][2] * TOON_LIGHT.z,
                    m[1][0] * TOON_LIGHT.x + m[1][1] * TOON_LIGHT.y + m[1][2] * TOON_LIGHT.z,
                    m[2][0] * TOON_LIGHT.x + m[2][1] * TOON_LIGHT.y + m[2][2] * TOON_LIGHT.z};
    }
    // Only the sign of a corner's value decides lit or shadowed below, and the ratio of two values
    // places a split point.
    for (size_t c = 0; c < corners.size(); ++c)
        cornerLight[c] = toonLight(mesh, mesh.normals[corners[c].normal], corners[c].vertex, light);

    for (size_t gi = 0; gi < mesh.groups.size(); ++gi) {
        const FaceGroup& g = mesh.groups[gi];
        for (int f = g.firstFace; f < g.firstFace + g.faceCount; ++f) {
            const std::int32_t* fc = &mesh.faceCorners[static_cast<size_t>(f) * 3];
            ClipVertex* r[3];
            float d[3];
            bool lit[3];
            for (int k = 0; k < 3; ++k) {
                r[k] = &buffer[corners[fc[k]].vertex];
                d[k] = cornerLight[fc[k]];
            }
            // Screen-space winding test: faces with a non-negative cross product, zero area
            // included, are not drawn and count as back faces for the outline pass.
            if ((r[0]->y - r[1]->y) * (r[2]->x - r[1]->x) -
                    (r[2]->y - r[1]->y) * (r[0]->x - r[1]->x) >=
                0.0f) {
                faceFlags[f] = 0;
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                // r[k] points into the vertex buffer shared by all faces using that vertex, so its
                // u, v and colour are rewritten for each face just before that face is submitted.
                if (mesh.textured) {
                    const auto& uv = mesh.texCoords[corners[fc[k]].texture];
                    r[k]->u = uv[0];
                    r[k]->v = uv[1];
                }
                // A value of zero counts as shadow.
                lit[k] = d[k] > 0.0f;
                r[k]->colour = lit[k] ? TOON_LIT : TOON_SHADOW;
            }
            // All corners are on one side, so the triangle goes out whole in one colour.
            if (lit[0] == lit[1] && lit[1] == lit[2]) {
                view.submitPolygon(r, base | PF_DOUBLE_SIDED | 3, textures[gi]);
            } else {
                // Split along the line where the light grazes the surface: a point on each
                // edge whose ends lie on different sides, then the shadowed part and the lit
                // part, each with the corners of its own side.
                for (int k = 0; k < 3; ++k) {
                    // p is the corner before k, so each of the three edges p→k is tested exactly
                    // once.
                    int p = (k + 2) % 3;
                    if (lit[p] == lit[k]) continue;
                    // t is where the light value crosses zero along p→k. Lit means d > 0 and
                    // shadow means d <= 0, so the signs differ and the denominator is never zero.
                    // With d[p] = 0.6 and d[k] = -0.2, t = 0.75.
                    float t = d[p] / (d[p] - d[k]);
                    ClipVertex& s = splitVertex[k];
                    s.u = r[p]->u + t * (r[k]->u - r[p]->u);
                    s.v = r[p]->v + t * (r[k]->v - r[p]->v);
                    s.X = r[p]->X + t * (r[k]->X - r[p]->X);
                    s.Y = r[p]->Y + t * (r[k]->Y - r[p]->Y);
                    s.Z = r[p]->Z + t * (r[k]->Z - r[p]->Z);
                    projectVertex(view, s, flags);
                }
                // Putting each edge's split point before corner k keeps the winding. With only
                // corner 0 lit, the shadow side is split0, split1, r1, r2 and the lit side is
                // split0, r0, split1, so one side is a triangle and the other a quadrilateral.
                for (bool side : {false, true}) {
                    ClipVertex* poly[4];
                    std::uint32_t n = 0;
                    for (int k = 0; k < 3; ++k) {
                        int p = (k + 2) % 3;
                        if (lit[p] != lit[k]) {
                            // The shared split points take the colour of the side being submitted.
                            splitVertex[k].colour = side ? TOON_LIT : TOON_SHADOW;
                            poly[n++] = &splitVertex[k];
                        }
                        if (lit[k] == side) poly[n++] = r[k];
                    }
                    view.submitPolygon(poly, base | PF_DOUBLE_SIDED | n, textures[gi]);
                }
            }
            // Marks a drawn front face for the outline pass.
            faceFlags[f] = 1;
        }
    }

    // Outlines along silhouette edges (front face meets back face) and open edges.
    const bool trivial = ((flags >> 24) & 0x1F) != 0;
    ClipVertex* quad[4] = {&outlineVertex[0], &outlineVertex[1], nullptr, nullptr};
    for (const Edge& e : edges) {
        // Skips an edge between two faces that were both drawn or both culled; open edges (face1
        // == face2) always pass.
        if (e.face1 != e.face2 && faceFlags[e.face1] == faceFlags[e.face2]) continue;
        const int ends[2] = {e.a, e.b};
        for (int i = 0; i < 2; ++i) {
            // The offset position of this end's corner, skinned the same way as the mesh vertex it
            // belongs to.
            Vector v = skinned(mesh, outlinePositions[ends[i]], corners[ends[i]].vertex, skin);
            outlineVertex[i].X = v.x;
            outlineVertex[i].Y = v.y;
            outlineVertex[i].Z = v.z;
            projectVertex(view, outlineVertex[i], 0);
        }
        // The quad runs outline end a, outline end b, mesh vertex b, mesh vertex a, closing around
        // the strip between the edge and its pushed-out copy.
        quad[2] = &buffer[corners[e.b].vertex];
        quad[3] = &buffer[corners[e.a].vertex];
        if (trivial && (outlineVertex[0].outcode | outlineVertex[1].outcode)) {
            // The mesh's own vertices were projected without plane distances; an outline that
            // reaches past the view is clipped, and the clipper needs them.
            projectVertex(view, *quad[2], 0);
            projectVertex(view, *quad[3], 0);
        }
        for (ClipVertex* q : quad) q->colour = TOON_OUTLINE;
        // Outline quads go out without the base flags and without a texture.
        view.submitPolygon(quad, PF_DOUBLE_SIDED | 4, 0);
    }
}

}  // namespace tessary
