/*
 * Builds and queries the ground's collision shape. Bound::load reads each node of an ASE scene as
 * transformed triangle corners, BoundPiece::fromTriangles turns them into a convex piece (distinct
 * face planes plus a bounding box), and addPiece grows the overall box. Bound::sweep answers how
 * far a sphere may move: it rejects by the overall box, then by each piece's box, and each
 * remaining piece's test can only lower the running nearest fraction, so the result is the
 * earliest face hit over all pieces.
 */
#include "scene/Bound.h"

#include <cmath>
#include <string>

#include "base/Log.h"
#include "model/AseScene.h"

namespace tessary {
namespace {

// Component k of a vector: 0 is x, 1 is y, any other value is z.
float axis(const Vector& v, int k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); }

// Planes count as one when every normal component and d differ by less than 0.001, so the several
// triangles of one flat face add a single plane.
bool samePlane(const BoundPlane& a, const BoundPlane& b) {
    return std::fabs(a.normal.x - b.normal.x) < 0.001f &&
           std::fabs(a.normal.y - b.normal.y) < 0.001f &&
           std::fabs(a.normal.z - b.normal.z) < 0.001f && std::fabs(a.d - b.d) < 0.001f;
}

}  // namespace

void BoundBox::extend(const Vector& p) {
    min = {std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z)};
    max = {std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z)};
}

void BoundBox::merge(const BoundBox& b) {
    extend(b.min);
    extend(b.max);
}

bool BoundBox::touchesSweep(const Vector& o, const Vector& m, float r) const {
    for (int k = 0; k < 3; ++k) {
        float ok = axis(o, k), mk = axis(m, k);
        // On each axis the swept sphere covers o to o + m, widened by r on both sides, with the
        // ends ordered by the sign of m: o.x = 0, m.x = -10, r = 5 gives lo = -15, hi = 5.
        float lo = mk > 0 ? ok - r : ok + mk - r;
        float hi = mk > 0 ? ok + mk + r : ok + r;
        // Separation on any one axis rules out contact; passing all three only means the boxes
        // overlap, not that a face is hit.
        if (hi < axis(min, k) || lo > axis(max, k)) return false;
    }
    return true;
}

BoundPiece BoundPiece::fromTriangles(std::span<const Vector> corners) {
    BoundPiece piece;
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        const Vector &a = corners[i], &b = corners[i + 1], &c = corners[i + 2];
        // The box starts at the first corner, so its min and max come from the corners alone.
        if (i == 0) piece.box = {a, a};
        // The normal's direction follows the corner order, which load reverses from the file's a,
        // b, c.
        Vector n = cross(b - a, c - a);
        float len = length(n);
        if (len > 0.0f) {  // a degenerate triangle has no plane to add
            n *= 1.0f / len;
            BoundPlane plane{n, -dot(n, a)};
            bool known = false;
            for (const BoundPlane& p : piece.planes) known = known || samePlane(p, plane);
            if (!known) piece.planes.push_back(plane);
        }
        piece.box.extend(a);
        piece.box.extend(b);
        piece.box.extend(c);
    }
    return piece;
}

float BoundPiece::test(const Vector& o, const Vector& m, float r, BoundPlane* hit,
                       float best) const {
    const Vector e = o + m;
    for (std::size_t i = 0; i < planes.size(); ++i) {
        float s = planes[i].distance(o) - r;
        float t = planes[i].distance(e) - r;
        if (s > 0 && t > 0) return best;  // the whole path stays outside this face
        // Only a face the sphere reaches from outside while moving inwards counts; a path starting
        // inside or moving outwards is skipped.
        if (!(s >= 0 && t <= 0 && t < s)) continue;
        // Linear interpolation to where the surface distance reaches zero: s = 3, t = -1 gives f =
        // 0.75.
        float f = s / (s - t);
        if (f >= best) continue;
        Vector c = o + f * m;
        bool onFace = true;
        // The contact point must also lie inside every other plane (within 0.001); otherwise the
        // path only crossed the face's plane beyond the piece.
        for (std::size_t j = 0; j < planes.size() && onFace; ++j)
            onFace = j == i || planes[j].distance(c) - r <= 0.001f;
        if (onFace) {
            if (hit) *hit = planes[i];
            return f;
        }
    }
    return best;
}

void Bound::load(std::string_view fileName, const Matrix& T) {
    AseScene scene;
    // An unreadable file adds nothing and keeps any pieces already loaded.
    if (!scene.load(std::string(fileName).c_str())) return;
    std::vector<Vector> corners;
    for (const AseNode& node : scene.nodes) {
        if (node.faces.empty()) continue;
        corners.clear();
        const int count = node.vertexCount();
        for (const AseFace& face : node.faces) {
            // A face naming a vertex out of range is skipped with a warning; the node's other
            // faces still count.
            if (face.a < 0 || face.a >= count || face.b < 0 || face.b >= count || face.c < 0 ||
                face.c >= count) {
                warnFile(fileName, "collision face names a vertex the node does not have");
                continue;
            }
            for (int index : {face.c, face.b, face.a}) {
                const AseTriple& v = node.vertices[index];
                corners.push_back(transformPoint(axisSwap(Vector{v[0], v[1], v[2]}), T));
            }
        }
        // A node whose faces were all skipped adds no piece.
        if (corners.empty()) continue;
        addPiece(BoundPiece::fromTriangles(corners));
    }
}

void Bound::addPiece(BoundPiece piece) {
    // The first piece sets the box outright, so the overall box comes only from piece boxes.
    if (pieces_.empty())
        box_ = piece.box;
    else
        box_.merge(piece.box);
    pieces_.push_back(std::move(piece));
}

float Bound::sweep(const Vector& o, const Vector& m, float r, BoundPlane* hit) const {
    // 1 means the whole move is free, which is also the answer for an empty bound.
    if (pieces_.empty() || !box_.touchesSweep(o, m, r)) return 1.0f;
    float best = 1.0f;
    for (const BoundPiece& piece : pieces_)
        if (piece.box.touchesSweep(o, m, r)) best = piece.test(o, m, r, hit, best);
    return best;
}

}  // namespace tessary
