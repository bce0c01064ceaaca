/*
 * Builds the arena scene, its collision scene, a scenery islet and all their textures from a few
 * primitives. ring places the i-th of n points on a circle, and band, disc and underside turn
 * rings into side walls, flat fans and rough cones through a MeshBuilder bound to one node.
 * stageScene and stageBoundScene share the arena, dais and crate constants, so a drawn piece and
 * its collision solid change together. stageTextures paints each file named in the scenes'
 * material lists.
 */
#include "Stage.h"

#include "Geometry.h"

#include <algorithm>
#include <cmath>

namespace tessary::assetgen {

namespace {

constexpr float kTau = 2 * kPi;

Vec3 ring(float radius, float y, int i, int n) {
    // i = 0 gives (0, y, −r) and i = n/4 gives (r, y, 0), so points advance from −z towards +x. i
    // = n lands on the same point as i = 0, which lets callers pass i + 1 without wrapping.
    float a = kTau * i / n;
    return {radius * std::sin(a), y, -radius * std::cos(a)};
}

// Side walls of a ring band between two heights and radii (a frustum's side), mapped
// around the texture's width.
void band(MeshBuilder& mb, float r0, float y0, float r1, float y1, int n, float v0, float v1,
          float wraps) {
    for (int i = 0; i < n; ++i) {
        Vec3 a = ring(r0, y0, i, n), b = ring(r0, y0, i + 1, n), c = ring(r1, y1, i + 1, n),
             d = ring(r1, y1, i, n);
        // The sum of the two edge directions points outward through the middle of the quad; its
        // length is 2·cos(π/n), not 1.
        Vec3 out = ring(1, 0, i, n) + ring(1, 0, i + 1, n);
        // The y part is the wall's inward slope, so a narrowing band tilts its normal up. For the
        // dais slope, (52 − 26) / 8 = 3.25. A vertical band (r0 = r1) gets 0. The max keeps a flat
        // band from dividing by zero.
        out.y = (r0 - r1) / std::max(0.001f, std::fabs(y1 - y0)) * (y1 > y0 ? 1.0f : -1.0f);
        // The texture repeats wraps times around the full circle; the arena rim uses 4, so each
        // repeat covers 6 of its 24 sides.
        float u0 = wraps * i / n, u1 = wraps * (i + 1) / n;
        mb.quad(a, b, c, d, {u0, v0, u1, v1}, out);
    }
}

// A flat polygon of n sides at height y, facing up or down, mapped from above.
void disc(MeshBuilder& mb, float radius, float y, int n, bool up, float uvScale) {
    // One normal for all vertices, so the disc shades flat.
    Vec3 nrm{0, up ? 1.0f : -1.0f, 0};
    int centre = mb.vertex({0, y, 0}, nrm);
    // The texture is projected from above: the rim at radius maps 0.5 × uvScale from the centre.
    // With uvScale 1 the disc spans 0 to 1, with 3 it spans −1 to 2 (three repeats), and with 0.2
    // it uses only 0.4 to 0.6.
    int tc = mb.tvert(0.5f, 0.5f);
    std::vector<int> v, t;
    for (int i = 0; i < n; ++i) {
        Vec3 p = ring(radius, y, i, n);
        v.push_back(mb.vertex(p, nrm));
        t.push_back(
            mb.tvert(0.5f + p.x / (2 * radius) * uvScale, 0.5f - p.z / (2 * radius) * uvScale));
    }
    for (int i = 0; i < n; ++i) {
        // j wraps to 0 after the last rim vertex, closing the fan.
        int j = (i + 1) % n;
        mb.triangle(centre, v[i], v[j], tc, t[i], t[j], nrm);
    }
}

// The underside of an island: a rough cone from the rim down to a point.
void underside(MeshBuilder& mb, float radius, float y, float depth, int n, int rings,
               uint32_t seed) {
    std::vector<std::vector<int>> idx(rings + 1);
    std::vector<std::vector<int>> tix(rings + 1);
    for (int r = 0; r <= rings; ++r) {
        // k runs 0 at the rim to 1 at the tip. The radius shrinks as (1 − k)(1 − 0.25k) and the
        // depth grows as k^0.8. For the arena's ring 1 of 5 that is 150 × 0.8 × 0.95 = 114 wide,
        // at about y −10 − 120 × 0.276 ≈ −43.
        float k = float(r) / rings;
        float rad = radius * (1 - k) * (1 - 0.25f * k);
        float yy = y - depth * std::pow(k, 0.8f);
        for (int i = 0; i <= n; ++i) {
            int ii = i % n;
            // The rim ring and the tip get no jag: the rim then meets the band above exactly, and
            // the tip stays a single point.
            float jag = r == 0 || r == rings
                            ? 0
                            : (fbm(ii * 0.7f, r * 1.3f, 64, 2, seed) - 0.5f) * radius * 0.25f;
            Vec3 p = ring(rad + jag, yy, ii, n);
            // Only n vertices per ring, but n + 1 texture vertices. The seam shares its position
            // while its u runs on to 3 instead of jumping back to 0.
            if (i < n) idx[r].push_back(mb.vertex(p, Vec3{p.x, radius * 0.3f, p.z}));
            tix[r].push_back(mb.tvert(float(i) / n * 3, 1 - k));
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            // Each face's normal is taken at edge i only and leans outward and down.
            Vec3 out = ring(1, -0.5f, i, n);
            mb.triangle(idx[r][i], idx[r + 1][i], idx[r + 1][j], tix[r][i], tix[r + 1][i],
                        tix[r + 1][i + 1], out);
            mb.triangle(idx[r][i], idx[r + 1][j], idx[r][j], tix[r][i], tix[r + 1][i + 1],
                        tix[r][i + 1], out);
        }
}

struct Crate {
    Vec3 lo, hi;
};
// Four crates 18 × 14 × 18, one on each axis at 115 from the centre, standing on the arena top.
const Crate kCrates[4] = {{{-124, 0, -9}, {-106, 14, 9}},
                          {{106, 0, -9}, {124, 14, 9}},
                          {{-9, 0, 106}, {9, 14, 124}},
                          {{-9, 0, -124}, {9, 14, -106}}};
constexpr int kSkySides = 32;
constexpr float kSkyRadius = 560, kSkyBottom = -150, kSkyTop = 380;
// The dais narrows from radius 52 at y 0 to 26 at its top, y 8.
constexpr float kDaisBottom = 52, kDaisTop = 26, kDaisHeight = 8;
constexpr int kDaisSides = 8;

// Collision node: a convex solid given as its corner rings; faces wind outwards.
AseNodeDesc convexPrism(const std::string& name, float rBottom, float yBottom, float rTop,
                        float yTop, int n) {
    AseNodeDesc node;
    node.name = name;
    MeshBuilder mb(node);
    int t = mb.tvert(0, 0);
    std::vector<int> bottom, top;
    for (int i = 0; i < n; ++i) {
        bottom.push_back(mb.vertex(ring(rBottom, yBottom, i, n), {0, -1, 0}));
        top.push_back(mb.vertex(ring(rTop, yTop, i, n), {0, 1, 0}));
    }
    // Both caps are fans from corner 0, which needs n ≥ 3.
    for (int i = 1; i + 1 < n; ++i) {
        mb.triangle(top[0], top[i], top[i + 1], t, t, t, {0, 1, 0});
        mb.triangle(bottom[0], bottom[i], bottom[i + 1], t, t, t, {0, -1, 0});
    }
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        Vec3 out = ring(1, 0, i, n) + ring(1, 0, j, n);
        mb.triangle(bottom[i], bottom[j], top[j], t, t, t, out);
        mb.triangle(bottom[i], top[j], top[i], t, t, t, out);
    }
    // Collision nodes keep positions and normals but carry no texture vertices, and every face's
    // texture indices are set to 0.
    node.tverts.clear();
    for (auto& f : node.faces) f.t[0] = f.t[1] = f.t[2] = 0;
    return node;
}

AseNodeDesc convexBox(const std::string& name, Vec3 lo, Vec3 hi) {
    AseNodeDesc node;
    node.name = name;
    MeshBuilder mb(node);
    mb.box(lo, hi, [](int) { return std::array<float, 4>{0, 0, 1, 1}; });
    node.tverts.clear();
    for (auto& f : node.faces) f.t[0] = f.t[1] = f.t[2] = 0;
    return node;
}

}  // namespace

AseSceneDesc stageScene() {
    AseSceneDesc scene;
    scene.materials = {{"grass", "arena.jpg"},  {"rock", "rock.jpg"},       {"tiles", "tiles.bmp"},
                       {"wood", "crate.bmp"},   {"crystal", "crystal.bmp"}, {"sky", "sky.jpg"},
                       {"clouds", "clouds.jpg"}};
    // The returned reference points into scene.nodes and is only good until the next node call,
    // since emplace_back may reallocate. Each block below finishes with its node before the next
    // call.
    auto node = [&](const std::string& name, int material) -> AseNodeDesc& {
        scene.nodes.emplace_back();
        scene.nodes.back().name = name;
        scene.nodes.back().materialRef = material;
        return scene.nodes.back();
    };
    {
        MeshBuilder mb(node("ArenaTop", 0));
        // uvScale 1 puts the drawn rim at r = 1 in arena.jpg, so the paving ring painted there
        // (0.88 to 0.985) falls just inside the edge.
        disc(mb, kArenaRadius, 0, kArenaSides, true, 1.0f);
    }
    {
        MeshBuilder mb(node("ArenaRim", 1));
        band(mb, kArenaRadius, -10, kArenaRadius, 0, kArenaSides, 0.0f, 0.25f, 4);
        // The cone starts at the band's bottom (y −10) and reaches 120 further down in five rings.
        underside(mb, kArenaRadius, -10, 120, kArenaSides, 5, 7);
    }
    {
        MeshBuilder mb(node("DaisTop", 2));
        disc(mb, kDaisTop, kDaisHeight, kDaisSides, true, 1.0f);
    }
    {
        MeshBuilder mb(node("DaisSlope", 1));
        band(mb, kDaisBottom, 0, kDaisTop, kDaisHeight, kDaisSides, 0.8f, 1.0f, 2);
    }
    {
        MeshBuilder mb(node("Crates", 3));
        for (const auto& c : kCrates)
            mb.box(c.lo, c.hi, [](int side) {
                // Side 2 gets a different rectangle from the other five sides.
                return side == 2 ? std::array<float, 4>{-1, 0, 0, 0}
                                 : std::array<float, 4>{0, 0, 1, 1};
            });
    }
    {
        // The sky: a ring seen from inside with a sea of clouds below, all within the far
        // plane (1000) of the game camera and of the title camera.
        MeshBuilder mb(node("SkyRing", 5));
        for (int i = 0; i < kSkySides; ++i) {
            Vec3 a = ring(kSkyRadius, kSkyBottom, i, kSkySides),
                 b = ring(kSkyRadius, kSkyBottom, i + 1, kSkySides);
            Vec3 c = ring(kSkyRadius, kSkyTop, i + 1, kSkySides),
                 d = ring(kSkyRadius, kSkyTop, i, kSkySides);
            // Negated so the normals point inward, towards the viewer at the centre.
            Vec3 in = -(ring(1, 0, i, kSkySides) + ring(1, 0, i + 1, kSkySides));
            // The sky texture repeats four times around; v runs 0 at kSkyBottom to 1 at kSkyTop,
            // which the sky texture's horizon calculation assumes.
            mb.quad(a, b, c, d, {4.0f * i / kSkySides, 0.0f, 4.0f * (i + 1) / kSkySides, 1.0f}, in);
        }
    }
    {
        MeshBuilder mb(node("CloudSea", 6));
        disc(mb, kSkyRadius, kSkyBottom, kSkySides, true, 3.0f);
    }
    // The animated part: a crystal spinning and bobbing above the dais.
    {
        AseNodeDesc& crystal = node("Crystal", 4);
        const Vec3 centre{0, 62, 0};
        // Row 3 of world is set to the crystal's centre, and the vertices below are given around
        // that same centre.
        crystal.world.setRow(3, centre);
        MeshBuilder mb(crystal);
        const float h = 11, w = 6.5f;
        Vec3 top = centre + Vec3{0, h, 0}, bottom = centre + Vec3{0, -h, 0};
        for (int i = 0; i < 6; ++i) {
            Vec3 a = centre + ring(w, 0, i, 6), b = centre + ring(w, 0, i + 1, 6);
            // Each face gets its own three vertices with its face normal, so the crystal shades
            // flat with hard edges.
            Vec3 outU = cross(b - a, top - a), outD = cross(bottom - a, b - a);
            float u0 = i / 6.0f, u1 = (i + 1) / 6.0f;
            int va = mb.vertex(a, outU), vb = mb.vertex(b, outU), vt = mb.vertex(top, outU);
            // The equator sits at v 0.5, the top tip at v 1 and the bottom tip at v 0. crystal.bmp
            // is lightest on its middle row, so the girdle is brightest.
            mb.triangle(va, vb, vt, mb.tvert(u0, 0.5f), mb.tvert(u1, 0.5f),
                        mb.tvert((u0 + u1) / 2, 1), outU);
            int wa = mb.vertex(a, outD), wb = mb.vertex(b, outD), wt = mb.vertex(bottom, outD);
            mb.triangle(wa, wb, wt, mb.tvert(u0, 0.5f), mb.tvert(u1, 0.5f),
                        mb.tvert((u0 + u1) / 2, 0), outD);
        }
        const int frames = 240;  // 8 s: one turn, two bobs
        scene.lastFrame = frames;
        // A key every 5 frames, 49 keys for 0 to 240. Frame 240 repeats frame 0's pose (sin 4π =
        // 0, a full turn), so the loop has no jump.
        for (int f = 0; f <= frames; f += 5) {
            float t = float(f) / frames;
            // The crystal bobs ±4 units, two cycles per loop.
            crystal.posKeys.push_back({f, centre + Vec3{0, 4 * std::sin(2 * kTau * t), 0}});
            crystal.rotKeys.push_back({f, axisAngle({0, 1, 0}, kTau * t)});
        }
    }
    return scene;
}

AseSceneDesc stageBoundScene() {
    AseSceneDesc scene;
    // The slab is kFigureRadius narrower than the drawn top (145 against 150) but as deep as the
    // drawn rim, from y −10 to 0.
    scene.nodes.push_back(convexPrism("ArenaSlab", kArenaRadius - kFigureRadius, -10,
                                      kArenaRadius - kFigureRadius, 0, kArenaSides));
    scene.nodes.push_back(convexPrism("Dais", kDaisBottom, 0, kDaisTop, kDaisHeight, kDaisSides));
    for (int i = 0; i < 4; ++i)
        scene.nodes.push_back(
            convexBox("Crate" + std::to_string(i + 1), kCrates[i].lo, kCrates[i].hi));
    return scene;
}

AseSceneDesc isletScene() {
    AseSceneDesc scene;
    scene.materials = {{"grass", "arena.jpg"}, {"rock", "rock.jpg"}, {"leaves", "leaves.bmp"}};
    scene.nodes.resize(3);
    scene.nodes[0].name = "IsletTop";
    scene.nodes[1].name = "IsletRock";
    scene.nodes[1].materialRef = 1;
    scene.nodes[2].name = "Tree";
    scene.nodes[2].materialRef = 2;
    {
        MeshBuilder mb(scene.nodes[0]);
        disc(mb, 30, 0, 10, true, 0.2f);
    }
    {
        MeshBuilder mb(scene.nodes[1]);
        band(mb, 30, -5, 30, 0, 10, 0.0f, 0.2f, 1);
        underside(mb, 30, -5, 40, 10, 3, 11);
    }
    {
        MeshBuilder mb(scene.nodes[2]);
        // Trunk in the dark lower part of the leaf texture, canopy of two blobs.
        auto trunk = [](float, float lat) {
            // (lat + 1.6) / 3.2 maps latitudes −1.6 to 1.6 onto v 0.05 to 0.10. Counting v up from
            // the bottom row, that lies in rows 57 to 61 of leaves.bmp, inside the brown band
            // drawn at y > 55.
            return std::pair{0.5f, 0.05f + 0.05f * (lat + 1.6f) / 3.2f};
        };
        auto leaves = [](float phi, float lat) {
            // Latitude −π/2 to π/2 maps to v 0.3 to 1.0, which keeps the canopy above the trunk's
            // rows.
            return std::pair{0.5f + phi / (2 * kTau), 0.3f + 0.7f * (lat / kPi + 0.5f)};
        };
        auto none = [](Vec3) { return std::vector<AseWeight>{}; };
        mb.ellipsoid({0, 12, 0}, {2.5f, 12, 2.5f}, 4, 6, trunk, none);
        mb.ellipsoid({0, 30, 0}, {13, 11, 13}, 6, 10, leaves, none);
        mb.ellipsoid({3, 42, -2}, {8, 7, 8}, 5, 8, leaves, none);
    }
    return scene;
}

std::vector<NamedImage> stageTextures() {
    std::vector<NamedImage> out;
    {
        // Arena top: mown grass with a ring of paving stones at the rim.
        Image img(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // dx, dy are pixel centres mapped to −1 to 1, so r = 1 is where the disc's rim
                // lands.
                float dx = (x + 0.5f) / 128 - 1, dy = (y + 0.5f) / 128 - 1;
                float r = std::sqrt(dx * dx + dy * dy);
                float n = fbm(x / 16.0f, y / 16.0f, 16, 4, 3);
                Rgb grass = mix(Rgb{70, 150, 60}, Rgb{120, 190, 80}, n);
                // Stripes 1/6 wide run along dx + dy; every other stripe is darkened by 7%.
                if ((int(std::floor((dx + dy) * 6 + 10)) % 2) == 0) grass = scale(grass, 0.93f);
                Rgb c = grass;
                if (r > 0.88f) {
                    float a = std::atan2(dy, dx);
                    // 48 stones around the ring. Joints are drawn where the angle's fraction
                    // within a stone is under 0.08, and along the ring's inner and outer edges at
                    // 0.895 and 0.985.
                    int stone = int(std::floor((a + kPi) / kTau * 48));
                    bool joint = std::fabs(std::fmod((a + kPi) / kTau * 48, 1.0f)) < 0.08f ||
                                 r < 0.895f || r > 0.985f;
                    c = joint ? Rgb{90, 85, 80}
                              : mix(Rgb{200, 190, 170}, Rgb{170, 160, 150},
                                    float(stone % 3) / 2 + n * 0.3f);
                }
                float petals = fbm(x / 5.0f, y / 5.0f, 52, 2, 9);
                // Petals stay inside r 0.86, short of the paving.
                if (r < 0.86f && petals > 0.78f)
                    c = (x + y) % 3 ? Rgb{250, 240, 120} : Rgb{250, 250, 250};
                img.at(x, y) = c;
            }
        out.push_back({"arena.jpg", std::move(img)});
    }
    {
        // Rock strata, lighter at the top of the texture (the rim), darker below.
        Image img(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                float n = fbm(x / 32.0f, y / 8.0f, 8, 4, 5);
                // Strata are horizontal bands whose phase is shifted by noise, so their lines
                // wobble.
                float strata = 0.5f + 0.5f * std::sin(y * 0.35f + n * 6);
                Rgb c = mix(Rgb{150, 120, 90}, Rgb{115, 90, 70}, strata * 0.6f + n * 0.4f);
                if (y < 64) c = mix(Rgb{100, 75, 55}, c, y / 64.0f);  // soil under the grass
                if (y < 8) c = Rgb{80, 140, 55};                      // grass overhang
                // Every row is dimmed by up to 45% towards the bottom.
                img.at(x, y) = scale(c, 1.0f - 0.45f * y / 256.0f);
            }
        out.push_back({"rock.jpg", std::move(img)});
    }
    {
        Image img(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                int tx = x / 16, ty = y / 16;
                // 16-pixel tiles in a checkerboard, with a one-pixel joint line along each
                // multiple of 16.
                bool joint = x % 16 == 0 || y % 16 == 0;
                float n = fbm(x / 8.0f, y / 8.0f, 16, 3, 21);
                Rgb base = (tx + ty) % 2 ? Rgb{215, 200, 170} : Rgb{190, 120, 90};
                img.at(x, y) = joint ? Rgb{110, 100, 90} : scale(base, 0.85f + 0.25f * n);
            }
        out.push_back({"tiles.bmp", std::move(img)});
    }
    {
        Image img(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                float grain = fbm(x / 40.0f, y / 3.0f, 4, 3, 31);
                Rgb c = mix(Rgb{170, 110, 55}, Rgb{215, 160, 90}, grain);
                // A dark plank line every 32 rows.
                if (y % 32 < 2) c = Rgb{110, 65, 30};
                bool frame = x < 12 || x >= 116 || y < 12 || y >= 116;
                bool brace = std::abs(x - y) < 7 || std::abs(x + y - 127) < 7;
                if (frame || brace)
                    c = scale(mix(Rgb{150, 90, 40}, Rgb{190, 130, 70}, grain), 0.9f);
                // A one-pixel dark outline at 12 and 115, drawn only on the inner edge of the
                // frame.
                if ((x == 12 || x == 115 || y == 12 || y == 115) &&
                    !(x < 12 || x > 115 || y < 12 || y > 115))
                    c = Rgb{90, 50, 20};
                // Four bolt heads, each within √6 ≈ 2.4 pixels of a point 6 pixels in from a
                // corner.
                if ((x - 6) * (x - 6) + (y - 6) * (y - 6) < 6 ||
                    (x - 121) * (x - 121) + (y - 6) * (y - 6) < 6 ||
                    (x - 6) * (x - 6) + (y - 121) * (y - 121) < 6 ||
                    (x - 121) * (x - 121) + (y - 121) * (y - 121) < 6)
                    c = Rgb{60, 60, 70};
                img.at(x, y) = c;
            }
        out.push_back({"crate.bmp", std::move(img)});
    }
    {
        Image img(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // t is 0 on the middle row and 1 at the top and bottom, so the gradient is pale at
                // the crystal's equator.
                float t = std::fabs(y - 32) / 32.0f;
                Rgb c = mix(Rgb{200, 255, 255}, Rgb{40, 150, 220}, t);
                // Two columns in every 11 are brightened by 15%, giving vertical facet streaks.
                if (x % 11 < 2) c = scale(c, 1.15f);
                img.at(x, y) = c;
            }
        out.push_back({"crystal.bmp", std::move(img)});
    }
    {
        // Sky: deep blue overhead to a pale horizon, clouds, and misty depths below.
        Image img(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                float v = 1 - y / 255.0f;  // 0 bottom of the ring, 1 top
                // The share of the ring's height below y = 0: 150 / 530 ≈ 0.283.
                float horizon = -kSkyBottom / (kSkyTop - kSkyBottom);  // where y = 0 falls
                Rgb c;
                if (v > horizon)
                    c = mix(Rgb{170, 215, 245}, Rgb{50, 110, 200}, (v - horizon) / (1 - horizon));
                else
                    c = mix(Rgb{215, 230, 248}, Rgb{170, 215, 245}, v / horizon);
                float cl = fbm(x / 32.0f, y / 24.0f, 8, 5, 41);
                // A Gaussian band of cloud centred 0.12 above the horizon, also 0.12 wide; outside
                // it the noise adds nothing.
                float band = std::exp(-std::pow((v - horizon - 0.12f) / 0.12f, 2.0f));
                float cover = std::clamp((cl - 0.45f) * 4 * band, 0.0f, 1.0f);
                c = mix(c, Rgb{250, 250, 255}, cover);
                // A lower band of mist centred 0.1 below the horizon, blending only where the
                // noise exceeds 0.35.
                float low = std::exp(-std::pow((v - horizon + 0.1f) / 0.1f, 2.0f));
                c = mix(c, Rgb{225, 235, 250}, std::clamp((cl - 0.35f) * 3 * low, 0.0f, 1.0f));
                img.at(x, y) = c;
            }
        out.push_back({"sky.jpg", std::move(img)});
    }
    {
        // The sea of clouds far below: soft white puffs on pale blue, tiling.
        Image img(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                float n = fbm(x / 32.0f, y / 32.0f, 8, 5, 71);
                float puff = std::clamp((n - 0.42f) * 3.5f, 0.0f, 1.0f);
                img.at(x, y) =
                    mix(Rgb{175, 205, 240}, Rgb{250, 252, 255}, puff * puff * (3 - 2 * puff));
            }
        out.push_back({"clouds.jpg", std::move(img)});
    }
    {
        Image img(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                float n = fbm(x / 6.0f, y / 6.0f, 10, 3, 51);
                // The bottom 8 rows are trunk brown, and the tree's trunk maps into them.
                Rgb c = y > 55 ? Rgb{110, 75, 45} : mix(Rgb{40, 120, 50}, Rgb{110, 190, 70}, n);
                if (y <= 55 && n > 0.72f) c = Rgb{235, 90, 110};  // blossoms
                img.at(x, y) = c;
            }
        out.push_back({"leaves.bmp", std::move(img)});
    }
    return out;
}

}  // namespace tessary::assetgen
