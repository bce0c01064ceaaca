#include "Icon.h"

#include "Bytes.h"
#include "Character.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tessary::assetgen {

namespace {

constexpr int kVariant = 0;      // the first player's figure, in red
constexpr int kFrame = 4;        // of its stance: the waving hand near the top of its swing
constexpr float kYaw = -20;      // degrees: turned a little, so that the figure reads as round
constexpr int kSupersample = 4;  // samples per pixel side
constexpr float kShadow = 0.6f;  // the unlit tone, as a share of the texture colour
constexpr float kCrease =
    1.5f;  // depth step (model units) where one part passes in front of another
const Rgb kInk{24, 20, 34};
const Vec3 kLight =
    normalize(Vec3{-0.4f, -0.45f, -0.8f});  // towards the light: in front, upper left

// The figure in view space: x to the right, y down, z away from the viewer.
struct ViewMesh {
    std::vector<Vec3> pos;
    std::vector<std::array<int, 3>> faces;
    std::vector<std::array<Vec3, 3>> normals;  // per face corner
    std::vector<std::array<std::pair<float, float>, 3>> uv;
};

ViewMesh posedFigure() {
    const AseSceneDesc scene = characterScene(kVariant);
    const AseNodeDesc& skin = scene.nodes.back();
    const auto pose = composePose(characterPose(kFrame, kVariant));
    Mat turn;
    setRotation(turn, axisAngle({0, 1, 0}, deg(kYaw)));

    // Each vertex moves by the weighted sum of its bones' moves from their bind places.
    std::vector<Mat> skinning;
    for (size_t v = 0; v < skin.vertices.size(); ++v) {
        Mat s;
        s.m[0][0] = s.m[1][1] = s.m[2][2] = 0;
        for (const AseWeight& w : skin.weights[v]) {
            size_t bone = 0;
            while (scene.nodes[bone].name != w.bone) ++bone;
            Mat m = pose[bone];
            m.setRow(3, m.row(3) - transformDir(scene.nodes[bone].world.row(3), m));
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 3; ++c) s.m[r][c] += m.m[r][c] * w.weight;
        }
        skinning.push_back(s * turn);
    }
    // The figure looks along -z; seen from there its +x is on the viewer's right.
    const auto toView = [](Vec3 p) { return Vec3{p.x, -p.y, p.z}; };
    ViewMesh mesh;
    for (size_t v = 0; v < skin.vertices.size(); ++v)
        mesh.pos.push_back(
            toView(transformDir(skin.vertices[v], skinning[v]) + skinning[v].row(3)));
    for (const AseFace& f : skin.faces) {
        std::array<Vec3, 3> n;
        std::array<std::pair<float, float>, 3> uv;
        for (int k = 0; k < 3; ++k) {
            n[k] = toView(transformDir(f.n[k], skinning[f.v[k]]));
            uv[k] = skin.tverts[f.t[k]];
        }
        mesh.faces.push_back({f.v[0], f.v[1], f.v[2]});
        mesh.normals.push_back(n);
        mesh.uv.push_back(uv);
    }
    return mesh;
}

Rgb sampleBilinear(const Image& tex, float u, float v) {
    const float x = u * tex.w - 0.5f, y = (1 - v) * tex.h - 0.5f;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    const auto at = [&](int px, int py) {
        return tex.at(((px % tex.w) + tex.w) % tex.w, std::clamp(py, 0, tex.h - 1));
    };
    return mix(mix(at(x0, y0), at(x0 + 1, y0), fx), mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx),
               fy);
}

// Squared distance of every pixel to the nearest seed pixel (the exact Euclidean distance
// transform of Felzenszwalb and Huttenlocher: one pass down the columns, one along the rows).
std::vector<double> squaredDistances(const std::vector<uint8_t>& seed, int w, int h) {
    constexpr double kFar = 1e20;
    std::vector<double> d(seed.size());
    for (size_t i = 0; i < seed.size(); ++i) d[i] = seed[i] ? 0 : kFar;
    const int n = std::max(w, h);
    std::vector<double> f(n), out(n), z(n + 1);
    std::vector<int> v(n);
    const auto pass = [&](int count, auto&& get, auto&& set) {
        for (int q = 0; q < count; ++q) f[q] = get(q);
        int k = 0;
        v[0] = 0;
        z[0] = -kFar;
        z[1] = kFar;
        for (int q = 1; q < count; ++q) {
            double s;
            while ((s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) /
                        (2.0 * (q - v[k]))) <= z[k])
                --k;
            ++k;
            v[k] = q;
            z[k] = s;
            z[k + 1] = kFar;
        }
        k = 0;
        for (int q = 0; q < count; ++q) {
            while (z[k + 1] < q) ++k;
            out[q] = double(q - v[k]) * (q - v[k]) + f[v[k]];
        }
        for (int q = 0; q < count; ++q) set(q, out[q]);
    };
    for (int x = 0; x < w; ++x)
        pass(
            h, [&](int y) { return d[size_t(y) * w + x]; },
            [&](int y, double val) { d[size_t(y) * w + x] = val; });
    for (int y = 0; y < h; ++y)
        pass(
            w, [&](int x) { return d[size_t(y) * w + x]; },
            [&](int x, double val) { d[size_t(y) * w + x] = val; });
    return d;
}

}  // namespace

RgbaImage drawIcon(int size) {
    size = std::max(size, 16);
    const int S = size * kSupersample;
    // Outlines: about a 40th of the picture around the figure, half that where parts overlap,
    // never thinner than a pixel.
    const float outline = std::max(1.0f, size / 40.0f) * kSupersample;
    const float crease = std::max(0.6f, size / 80.0f) * kSupersample;

    ViewMesh mesh = posedFigure();
    const Image tex = characterTexture(kVariant);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vec3& p : mesh.pos) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const float margin = outline + kSupersample;
    const float zoom = (S - 2 * margin) / std::max(x1 - x0, y1 - y0);
    const float ox = (S - (x1 - x0) * zoom) / 2 - x0 * zoom,
                oy = (S - (y1 - y0) * zoom) / 2 - y0 * zoom;
    for (Vec3& p : mesh.pos) p = {p.x * zoom + ox, p.y * zoom + oy, p.z};

    // Rasterise with a depth buffer: the nearest surface's toon colour at every sample.
    const size_t count = size_t(S) * S;
    std::vector<float> depth(count, std::numeric_limits<float>::infinity());
    std::vector<Rgb> colour(count);
    for (size_t fi = 0; fi < mesh.faces.size(); ++fi) {
        const auto [ia, ib, ic] = mesh.faces[fi];
        const Vec3 a = mesh.pos[ia], b = mesh.pos[ib], c = mesh.pos[ic];
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(area) < 1e-6f) continue;
        const int minX = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
        const int maxX = std::min(S - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
        const int minY = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
        const int maxY = std::min(S - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                const float wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                const float wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                const float wc = 1 - wa - wb;
                if (wa < 0 || wb < 0 || wc < 0) continue;
                const float z = wa * a.z + wb * b.z + wc * c.z;
                const size_t i = size_t(y) * S + x;
                if (z >= depth[i]) continue;
                depth[i] = z;
                const auto& n = mesh.normals[fi];
                const auto& uv = mesh.uv[fi];
                const Vec3 normal = normalize(n[0] * wa + n[1] * wb + n[2] * wc);
                const Rgb t =
                    sampleBilinear(tex, wa * uv[0].first + wb * uv[1].first + wc * uv[2].first,
                                   wa * uv[0].second + wb * uv[1].second + wc * uv[2].second);
                colour[i] = dot(normal, kLight) > 0 ? t : scale(t, kShadow);
            }
    }

    // Ink around the silhouette, and along the edges where a nearer part passes in front.
    std::vector<uint8_t> covered(count), creases(count);
    for (size_t i = 0; i < count; ++i) covered[i] = std::isfinite(depth[i]);
    const auto compare = [&](size_t i, size_t j) {
        if (covered[i] && covered[j] && std::fabs(depth[i] - depth[j]) > kCrease)
            creases[depth[i] < depth[j] ? i : j] = 1;
    };
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const size_t i = size_t(y) * S + x;
            if (x + 1 < S) compare(i, i + 1);
            if (y + 1 < S) compare(i, i + S);
        }
    const std::vector<double> toFigure = squaredDistances(covered, S, S);
    const std::vector<double> toCrease = squaredDistances(creases, S, S);

    RgbaImage img{size, size, std::vector<Rgba>(size_t(size) * size)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
            for (int sy = 0; sy < kSupersample; ++sy)
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const size_t i = size_t(y * kSupersample + sy) * S + x * kSupersample + sx;
                    Rgb c;
                    if (covered[i])
                        c = std::sqrt(toCrease[i]) <= crease ? kInk : colour[i];
                    else if (std::sqrt(toFigure[i]) <= outline)
                        c = kInk;
                    else
                        continue;
                    r += c.r, g += c.g, b += c.b, a += 1;
                }
            if (a == 0) continue;
            const auto channel = [a](float sum) { return uint8_t(std::lround(sum / a)); };
            img.at(x, y) = {channel(r), channel(g), channel(b),
                            uint8_t(std::lround(255.0f * a / (kSupersample * kSupersample)))};
        }
    return img;
}

Bytes encodeBmp32(const RgbaImage& img) {
    constexpr uint32_t kHeaders = 14 + 108;
    const uint32_t pixelBytes = uint32_t(img.w) * img.h * 4;
    Bytes b{'B', 'M'};
    put32(b, kHeaders + pixelBytes);
    put32(b, 0);
    put32(b, kHeaders);
    put32(b, 108);
    put32(b, img.w);
    put32(b, img.h);  // positive: bottom row first
    put16(b, 1);
    put16(b, 32);
    put32(b, 3);  // bit fields
    put32(b, pixelBytes);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) put32(b, mask);
    put32(b, 0x73524742);           // colour space "sRGB"
    b.insert(b.end(), 36 + 12, 0);  // end points and gamma, unused with sRGB
    for (int y = img.h - 1; y >= 0; --y)
        for (int x = 0; x < img.w; ++x) {
            const Rgba& p = img.at(x, y);
            b.insert(b.end(), {p.b, p.g, p.r, p.a});
        }
    return b;
}

}  // namespace tessary::assetgen
