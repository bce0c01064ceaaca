#pragma once
#include "Ase.h"

#include <functional>

// Shape builders that add vertices, texture vertices and faces to an ASE node.
namespace tessary::assetgen {

using WeightFn = std::function<std::vector<AseWeight>(Vec3 restPosition)>;
// Maps a direction on a shape (longitude phi, 0 facing -z; latitude from -pi/2 to pi/2)
// to a texture coordinate.
using UvFn = std::function<std::pair<float, float>(float phi, float lat)>;

class MeshBuilder {
public:
    explicit MeshBuilder(AseNodeDesc& node) : node_(node) {}

    int vertex(Vec3 p, Vec3 normal, std::vector<AseWeight> weights = {});
    int tvert(float u, float v);
    // A triangle; its winding is turned if needed so that its front faces `outward`.
    void triangle(int a, int b, int c, int ta, int tb, int tc, Vec3 outward);

    // A smooth ellipsoid of shared vertices (one at each pole), rings x segments, turned
    // by `orient` (applied to the offsets from the centre).
    void ellipsoid(Vec3 centre, Vec3 radii, int rings, int segments, const UvFn& uv,
                   const WeightFn& weight, const Mat& orient = Mat{});
    // A flat-shaded box from lo to hi; faceUv picks the texture rectangle of each side
    // (0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z) as u0, v0, u1, v1.
    void box(Vec3 lo, Vec3 hi, const std::function<std::array<float, 4>(int side)>& faceUv);
    // A flat quadrilateral a b c d (in order around it), facing `outward`, mapped to a rectangle.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, std::array<float, 4> uv, Vec3 outward);

private:
    AseNodeDesc& node_;
    std::vector<Vec3> normals_;
};

}  // namespace tessary::assetgen
