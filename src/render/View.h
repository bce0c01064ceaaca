#pragma once
#include <cstdint>

#include "render/ClipVertex.h"
#include "base/math/Matrix.h"
#include "render/RenderDevice.h"

namespace tessary {

// A clip plane in scaled view space: a point is outside when a*X + b*Y + c*Z + d > 0.
struct ClipPlane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
};

enum ClipPlaneIndex { CLIP_LEFT, CLIP_RIGHT, CLIP_TOP, CLIP_BOTTOM, CLIP_NEAR, CLIP_FAR };

// Mode-word bits 24 to 28: set by callers whose whole object lies inside the view, so the
// polygon skips clipping (it is still culled).
inline constexpr std::uint32_t VIEW_NO_CLIP_MASK = 0x1F000000;

// The camera as the renderer sees it. Scaled view space has x right, y down the screen and z
// along the line of sight, with the projection scale folded in:
//   X = x * sx, Y = y * -sx, Z = z * k;  screen = centre + (X, Y) / Z;  screen z = zk - 1 / Z,
// 0 at the near plane and 1 at the far plane. Every polygon reaches the device through
// submitPolygon, which clips it to the frame (shrunk by 0.499 pixel on each side), so the
// device never sees a vertex outside its buffers.
class View {
public:
    void setTransform(const Matrix& cameraToWorld);
    void setViewport(int x, int y, int width, int height);
    void setFov(float radians);
    void setDepthRange(float nearDistance, float farDistance);
    void setDevice(RenderDevice* device) { device_ = device; }

    // Derives the camera inverse and the world-to-scaled-view matrix; once per frame.
    void prepare();

    // Clips one convex polygon against the six planes, drops it if it faces away (unless
    // PF_DOUBLE_SIDED) and hands it to the device. mode: vertex count in bits 0-4, flags
    // above. Allocates nothing; a polygon whose clipped form would outgrow the fixed
    // working storage is dropped.
    void submitPolygon(ClipVertex* const* vertices, std::uint32_t mode, TextureHandle texture);

    const Matrix& viewMatrix() const { return viewMatrix_; }
    const Matrix& cameraTransform() const { return cameraTransform_; }
    const ClipPlane& plane(int i) const { return planes_[i]; }
    RenderDevice* device() const { return device_; }
    float fov() const { return fov_; }
    float centreX() const { return centreX_; }
    float centreY() const { return centreY_; }
    float width() const { return width_; }
    float height() const { return height_; }
    float depthOffset() const { return zk_; }
    float depthScale() const { return k_; }
    float nearDistance() const { return near_; }
    float farDistance() const { return far_; }

private:
    void makeClipVertex(ClipVertex& out, const ClipVertex& prev, const ClipVertex& cur,
                        int plane) const;

    Matrix viewMatrix_;
    Matrix cameraTransform_ = Matrix::identity();
    Matrix cameraInverse_;
    ClipPlane planes_[6];
    RenderDevice* device_ = nullptr;
    float fov_ = 0.0f;
    float centreX_ = 0.0f;
    float centreY_ = 0.0f;
    float width_ = 0.0f;
    float height_ = 0.0f;
    float zk_ = 0.0f;  // far / (far - near)
    float k_ = 0.0f;   // (far - near) / (near * far)
    float near_ = 0.0f;
    float far_ = 0.0f;
};

}  // namespace tessary
