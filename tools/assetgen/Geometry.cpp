/*
 * Builds mesh data into an ASE node through MeshBuilder. vertex and tvert append a position with
 * its skin weights, or a texture coordinate, and return its index. triangle appends a face that
 * copies each corner's normal from normals_, which grows in step with the vertices this builder
 * adds. The shape helpers call these in that order, so every vertex a triangle names must already
 * exist.
 */
#include "Geometry.h"

#include <array>

namespace tessary::assetgen {

int MeshBuilder::vertex(Vec3 p, Vec3 normal, std::vector<AseWeight> weights) {
    node_.vertices.push_back(p);
    node_.weights.push_back(std::move(weights));
    normals_.push_back(normalize(normal));
    return int(node_.vertices.size()) - 1;
}

int MeshBuilder::tvert(float u, float v) {
    node_.tverts.emplace_back(u, v);
    return int(node_.tverts.size()) - 1;
}

void MeshBuilder::triangle(int a, int b, int c, int ta, int tb, int tc, Vec3 outward) {
    Vec3 A = node_.vertices[a], B = node_.vertices[b], C = node_.vertices[c];
    // A negative dot product means the corners turn the wrong way as seen from outward. Swapping b
    // and c, with their texture corners, flips the face. A degenerate triangle gives zero and
    // keeps its order.
    if (dot(cross(B - A, C - A), outward) < 0) {
        std::swap(b, c);
        std::swap(tb, tc);
    }
    node_.faces.push_back({{a, b, c}, {ta, tb, tc}, {normals_[a], normals_[b], normals_[c]}});
}

void MeshBuilder::ellipsoid(Vec3 centre, Vec3 radii, int rings, int segments, const UvFn& uv,
                            const WeightFn& weight, const Mat& orient) {
    // Maps longitude and latitude to a unit direction: phi 0 faces -z and lat pi/2 is +y. The
    // point multiplies that direction by the radii, while the normal divides by them, which keeps
    // it perpendicular to the stretched surface.
    auto place = [&](float phi, float lat) {
        Vec3 d{std::cos(lat) * std::sin(phi), std::sin(lat), -std::cos(lat) * std::cos(phi)};
        Vec3 local{d.x * radii.x, d.y * radii.y, d.z * radii.z};
        Vec3 n{d.x / radii.x, d.y / radii.y, d.z / radii.z};
        Vec3 p = centre + transformDir(local, orient);
        return std::pair{p, transformDir(n, orient)};
    };
    std::vector<int> index;  // rings-1 rows of `segments` shared vertices
    auto [top, topN] = place(0, kPi / 2);
    int topV = vertex(top, topN, weight(top));
    // Only rings 1 to rings-1 hold rows of vertices. With rings 4 and segments 8, that is 3 rows
    // of 8 plus the two poles, 26 vertices in all.
    for (int i = 1; i < rings; ++i) {
        float lat = kPi / 2 - kPi * i / rings;
        for (int j = 0; j < segments; ++j) {
            auto [p, n] = place(-kPi + 2 * kPi * j / segments, lat);
            index.push_back(vertex(p, n, weight(p)));
        }
    }
    auto [bottom, bottomN] = place(0, -kPi / 2);
    int bottomV = vertex(bottom, bottomN, weight(bottom));

    auto vid = [&](int i, int j) {
        if (i == 0) return topV;
        if (i == rings) return bottomV;
        // j % segments wraps column `segments` back to column 0, so the seam shares its vertices.
        return index[size_t(i - 1) * segments + (j % segments)];
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            float phi0 = -kPi + 2 * kPi * j / segments, phi1 = -kPi + 2 * kPi * (j + 1) / segments;
            float lat0 = kPi / 2 - kPi * i / rings, lat1 = kPi / 2 - kPi * (i + 1) / rings;
            float phiMid = (phi0 + phi1) / 2;
            // The direction through the middle of the patch serves as `outward` for its triangles.
            Vec3 out = transformDir(
                Vec3{std::cos((lat0 + lat1) / 2) * std::sin(phiMid), std::sin((lat0 + lat1) / 2),
                     -std::cos((lat0 + lat1) / 2) * std::cos(phiMid)},
                orient);
            auto t = [&](float phi, float lat) {
                auto [u, v] = uv(phi, lat);
                return tvert(u, v);
            };
            // Rows next to a pole form a fan of single triangles; the pole's texture point uses
            // the middle longitude.
            if (i == 0) {
                triangle(vid(0, j), vid(1, j), vid(1, j + 1), t(phiMid, lat0), t(phi0, lat1),
                         t(phi1, lat1), out);
            } else if (i == rings - 1) {
                triangle(vid(i, j), vid(i + 1, j), vid(i, j + 1), t(phi0, lat0), t(phiMid, lat1),
                         t(phi1, lat0), out);
            } else {
                // Texture vertices are never shared: each call to t appends a new one, so u may
                // jump at the seam.
                int t00 = t(phi0, lat0), t01 = t(phi1, lat0), t10 = t(phi0, lat1),
                    t11 = t(phi1, lat1);
                triangle(vid(i, j), vid(i + 1, j), vid(i + 1, j + 1), t00, t10, t11, out);
                triangle(vid(i, j), vid(i + 1, j + 1), vid(i, j + 1), t00, t11, t01, out);
            }
        }
}

void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, std::array<float, 4> uv, Vec3 outward) {
    Vec3 n = normalize(outward);
    // Four new vertices that all carry the face normal keep the quad flat-shaded.
    int va = vertex(a, n), vb = vertex(b, n), vc = vertex(c, n), vd = vertex(d, n);
    // uv is u0, v0, u1, v1; a gets (u0,v0), b (u1,v0), c (u1,v1) and d (u0,v1).
    int ta = tvert(uv[0], uv[1]), tb = tvert(uv[2], uv[1]), tc = tvert(uv[2], uv[3]),
        td = tvert(uv[0], uv[3]);
    triangle(va, vb, vc, ta, tb, tc, outward);
    triangle(va, vc, vd, ta, tc, td, outward);
}

void MeshBuilder::box(Vec3 lo, Vec3 hi,
                      const std::function<std::array<float, 4>(int side)>& faceUv) {
    // Corners of each side listed so that u runs along the first edge and v up the second.
    const Vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
                       {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                       {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const int side[6][4] = {{4, 0, 3, 7}, {1, 5, 6, 2}, {0, 1, 5, 4},
                            {3, 2, 6, 7}, {0, 1, 2, 3}, {5, 4, 7, 6}};
    const Vec3 out[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int s = 0; s < 6; ++s) {
        auto uv = faceUv(s);
        if (uv[0] < 0) continue;  // side left out
        quad(c[side[s][0]], c[side[s][1]], c[side[s][2]], c[side[s][3]], uv, out[s]);
    }
}

}  // namespace tessary::assetgen
