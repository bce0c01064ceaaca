/*
 * Turns the camera settings into a world-to-scaled-view matrix and six clip planes, then clips,
 * culls and forwards each polygon to the render device. setViewport and setDepthRange build the
 * planes, prepare folds the projection scales into the camera inverse, and submitPolygon tests
 * each ClipVertex's outcode and plane distances against those planes. Vertices made by clipping
 * come from one ring in this file that every View shares.
 */
#include "render/View.h"

#include "base/BitCast.h"
#include <cmath>

#include "base/math/SineTable.h"

namespace tessary {
namespace {

constexpr int ringSize = 32;
constexpr int workingSize = 16;

// Vertices made by clipping. A polygon is drawn before the next one is clipped, so records
// may be reused after 32 further vertices; one polygon never takes more than the ring holds.
ClipVertex clipRing[ringSize];
// Only its value modulo ringSize picks a record, and 2^32 is a multiple of 32, so wrapping the
// counter keeps the cycle unbroken.
std::uint32_t clipCounter = 0;

// For the four side planes one of a and b is ±1 and the other 0, so sqrt(1 + c*c) is the full
// normal length; d stays 0 because each plane passes through the eye.
ClipPlane normalised(float a, float b, float c) {
    const float n = std::sqrt(1.0f + c * c);
    return {a / n, b / n, c / n, 0.0f};
}

constexpr float halfPi = bitCast<float>(std::uint32_t{0x3FC90FD0});  // 1.570795

}  // namespace

void View::setTransform(const Matrix& cameraToWorld) { cameraTransform_ = cameraToWorld; }

void View::setViewport(int x, int y, int width, int height) {
    width_ = static_cast<float>(width);
    height_ = static_cast<float>(height);
    centreX_ = static_cast<float>(x) + width_ / 2.0f;
    centreY_ = static_cast<float>(y) + height_ / 2.0f;
    // Half a pixel less 0.001 inside each edge, so vertices made by clipping round into
    // the frame.
    constexpr float margin = bitCast<float>(std::uint32_t{0x3EFF7CEE});  // 0.499
    // For a 640-wide viewport e is -319.501, so a point is outside the left plane when X/Z <
    // -319.501 and outside the right plane when X/Z > 319.501.
    const float e = margin - width_ / 2.0f;
    const float g = margin - height_ / 2.0f;
    planes_[CLIP_LEFT] = normalised(-1.0f, 0.0f, e);
    planes_[CLIP_RIGHT] = normalised(1.0f, 0.0f, e);
    planes_[CLIP_TOP] = normalised(0.0f, -1.0f, g);
    planes_[CLIP_BOTTOM] = normalised(0.0f, 1.0f, g);
}

void View::setFov(float radians) { fov_ = radians; }

void View::setDepthRange(float nearDistance, float farDistance) {
    near_ = nearDistance;
    far_ = farDistance;
    // With near 1 and far 101, zk is 1.01 and k is about 0.99, so depth 1 gives screen z 1.01 -
    // 1.01 = 0 and depth 101 (Z = 100) gives 1.01 - 0.01 = 1.
    zk_ = farDistance / (farDistance - nearDistance);
    k_ = 1.0f / (nearDistance * zk_);
    planes_[CLIP_NEAR] = {0.0f, 0.0f, -1.0f, nearDistance * k_};
    planes_[CLIP_FAR] = {0.0f, 0.0f, 1.0f, -farDistance * k_};
}

void View::prepare() {
    const float half = fov_ / 2.0f;
    // The sine a quarter turn later is the cosine, so t is tan(fov / 2); a 90-degree fov gives t =
    // 1.
    const float t = tableSine(half) / tableSine(half + halfPi);
    cameraInverse_ = affineInverse(cameraTransform_);
    // Dividing by t * height / width makes the vertical scale width / (2t), the same size as the
    // horizontal one, so pixels stay square; its sign is flipped so screen y grows downwards.
    const float tAspect = t * height_ / width_;
    const float scale[3] = {width_ / 2.0f / t * k_, -(height_ / 2.0f / tAspect) * k_, k_};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) viewMatrix_.m[r][c] = cameraInverse_.m[r][c] * scale[c];
}

void View::makeClipVertex(ClipVertex& out, const ClipVertex& prev, const ClipVertex& cur,
                          int plane) const {
    const float dC = cur.distance[plane];
    // The point at t from cur towards prev has distance dC + t * (dP - dC) = 0, so it lies on the
    // plane, and every attribute is blended with that same t.
    const float t = dC / (dC - prev.distance[plane]);
    out.X = cur.X + t * (prev.X - cur.X);
    out.Y = cur.Y + t * (prev.Y - cur.Y);
    out.Z = cur.Z + t * (prev.Z - cur.Z);
    out.u = cur.u + t * (prev.u - cur.u);
    out.v = cur.v + t * (prev.v - cur.v);

    // Each byte is blended in 256ths: t = 0.5 gives a = 128, and channels 0x00 (cur) and 0xFF
    // (prev) give (255 * 128) >> 8 = 127.
    const std::uint32_t a = static_cast<std::uint32_t>(std::lrint(t * 256.0f));
    std::uint32_t colour = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t c = (cur.colour >> shift) & 0xFF;
        const std::uint32_t p = (prev.colour >> shift) & 0xFF;
        colour |= ((c * (256 - a) + p * a) >> 8) << shift;
    }
    out.colour = colour;

    out.rhw = 1.0f / out.Z;
    out.x = out.rhw * out.X + centreX_;
    out.y = out.rhw * out.Y + centreY_;
    out.z = zk_ - out.rhw;

    // The polygon already lies inside the planes before this one.
    std::uint32_t outcode = 0;
    for (int j = plane; j < 6; ++j) {
        const ClipPlane& q = planes_[j];
        const float d = q.a * out.X + q.b * out.Y + q.c * out.Z + q.d;
        out.distance[j] = d;
        if (d > 0.0f) outcode |= 1u << j;
    }
    // Bits below plane are never set, and distances below plane are not written.
    out.outcode = outcode;
}

void View::submitPolygon(ClipVertex* const* vertices, std::uint32_t mode, TextureHandle texture) {
    int n = static_cast<int>(mode & PF_VERTEX_COUNT);
    ClipVertex* const* poly = vertices;
    ClipVertex* working[2][workingSize];

    if ((mode & VIEW_NO_CLIP_MASK) == 0) {
        if (n == 0) return;
        std::uint32_t anyOut = 0;
        std::uint32_t allOut = ~0u;
        for (int j = 0; j < n; ++j) {
            anyOut |= poly[j]->outcode;
            allOut &= poly[j]->outcode;
        }
        // All vertices lie outside one common plane, so the polygon is dropped without clipping.
        if (allOut != 0) return;

        int made = 0;  // vertices taken from the ring for this polygon
        int target = 0;
        // One clipping pass for each plane that some vertex lies outside. Output alternates
        // between working[0] and working[1], so each pass reads the previous pass's result.
        for (int i = 0; i < 6 && anyOut != 0; ++i) {
            if (n < 3) return;
            const std::uint32_t bit = 1u << i;
            if ((anyOut & bit) == 0) continue;
            ClipVertex** out = working[target];
            int count = 0;
            ClipVertex* prev = poly[n - 1];
            for (int j = 0; j < n; ++j) {
                ClipVertex* cur = poly[j];
                // For each edge from prev to cur, an inside prev is kept and a crossing adds the
                // intersection, so a triangle with one vertex outside becomes four vertices.
                if ((prev->outcode & bit) == 0) {
                    if (count == workingSize) return;
                    out[count++] = prev;
                }
                if ((prev->outcode ^ cur->outcode) & bit) {
                    // Both limits drop the polygon rather than overrun working or reuse a ring
                    // record that this polygon still points to.
                    if (count == workingSize || made == ringSize) return;
                    ClipVertex& fresh = clipRing[clipCounter++ % ringSize];
                    ++made;
                    makeClipVertex(fresh, *prev, *cur, i);
                    out[count++] = &fresh;
                }
                prev = cur;
            }
            poly = out;
            n = count;
            target ^= 1;
            anyOut &= ~bit;
        }
    }
    if (n < 3) return;

    if ((mode & PF_DOUBLE_SIDED) == 0) {
        const ClipVertex& r0 = *poly[0];
        const ClipVertex& r1 = *poly[1];
        const ClipVertex& r2 = *poly[2];
        // This is the signed area of the first three screen vertices. Zero or positive means the
        // polygon faces away or has no area.
        if ((r0.y - r1.y) * (r2.x - r1.x) - (r2.y - r1.y) * (r0.x - r1.x) >= 0.0f) return;
    }

    const ScreenVertex* screen[PF_VERTEX_COUNT];
    for (int j = 0; j < n; ++j) screen[j] = poly[j];
    // The count bits are rewritten because clipping may have changed the number of vertices.
    device_->drawPolygon(screen, (mode & ~PF_VERTEX_COUNT) | static_cast<std::uint32_t>(n),
                         texture);
}

}  // namespace tessary
