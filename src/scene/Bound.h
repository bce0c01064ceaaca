#pragma once
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/math/Matrix.h"
#include "base/math/Vector.h"

namespace tessary {

// A face plane of a collision piece: unit normal pointing out of the piece and the constant
// d, so normal . p + d is the signed distance of p, positive outside.
struct BoundPlane {
    Vector normal;
    float d = 0.0f;

    float distance(const Vector& p) const { return dot(normal, p) + d; }
};

struct BoundBox {
    Vector min;
    Vector max;

    void extend(const Vector& p);
    void merge(const BoundBox& b);
    // Does the box of a sphere of radius r swept from o along m touch this box?
    bool touchesSweep(const Vector& o, const Vector& m, float r) const;
};

// One convex region: the intersection of the inner half-spaces of its planes.
struct BoundPiece {
    BoundBox box;
    std::vector<BoundPlane> planes;  // one per distinct face plane

    // Corners three by three. Triangles whose planes match an earlier one within 0.001 in
    // every component add no plane; a node keeps all its distinct planes, however many.
    static BoundPiece fromTriangles(std::span<const Vector> corners);

    // Free fraction of the sweep of a sphere (o, m, r), or best when no face is hit nearer.
    float test(const Vector& o, const Vector& m, float r, BoundPlane* hit, float best) const;
};

// The ground's collision shape: convex pieces read from an ASE scene, one per node.
class Bound {
public:
    Bound() { pieces_.reserve(20); }

    // Reads every node with faces as a piece, transformed by T. An unreadable file leaves
    // the bound empty.
    void load(std::string_view fileName, const Matrix& T);
    void addPiece(BoundPiece piece);

    // Free fraction in [0, 1] of moving a sphere of radius r from o by m; writes the plane
    // of the nearest hit into hit when one is nearer than the whole move.
    float sweep(const Vector& o, const Vector& m, float r, BoundPlane* hit) const;

    const std::vector<BoundPiece>& pieces() const { return pieces_; }
    const BoundBox& box() const { return box_; }

private:
    std::vector<BoundPiece> pieces_;
    BoundBox box_;
};

}  // namespace tessary
