/*
 * Points the scene camera. configure reads pivot, target, field of view and the noise and fitall
 * switches, and sets the view at once when there is one. Each update aims from the fixed pivot at
 * the mean of the reported character positions and widens the field of view with fitFov, or, with
 * no positions and noise on, sways the eye around the pivot. exchangeState carries transform,
 * target and field of view.
 */
#include "scene/Camera.h"

#include <cmath>

#include "scene/SceneHost.h"
#include "base/math/SineTable.h"
#include "render/View.h"
#include "files/Scanner.h"
#include "scene/StateIo.h"

namespace tessary {
namespace {

constexpr float DegToRad = 0.0174532793f;
constexpr float Aspect = 1.77777779f;  // 640 / 360
constexpr double FovMargin = 0.08727638589011298;
constexpr double FovFloor = 0.5236583153406779;
// Framing every side, a lone player (or a few close together) still gets a view of 50 degrees:
// the narrow floor above would show one figure cut off at the head, its marker out of sight.
constexpr double FitAllFovFloor = 50.0 * 3.141592653589793 / 180.0;
constexpr float Turn = 6.283180236816406f;

}  // namespace

GameObject* Camera::create(const char* params) const { return createConfigured<Camera>(params); }

Matrix Camera::lookAt(const Vector& eye, const Vector& target) {
    Vector d = target - eye;
    Vector f = d * (1.0f / length(d));
    Matrix m = Matrix::identity();
    // Row 0 is horizontal and perpendicular to the forward f, row 1 is perpendicular to both, row
    // 2 is f and row 3 places the eye.
    m.setRow(0, {f.z, 0.0f, -f.x});
    m.setRow(1, {-f.x * f.y, f.x * f.x + f.z * f.z, -f.y * f.z});
    m.setRow(2, f);
    m.setRow(3, eye);
    return m;
}

float Camera::fitFov(const std::map<ObjectKey, Vector>& positions, const Matrix& worldToCamera,
                     bool fitAll) {
    float q = 0.0f;
    for (const auto& [object, p] : positions) {
        Vector c = transformPoint(p, worldToCamera);
        if (!(c.z > 0.0f)) continue;  // at or behind the eye: it cannot be framed by widening
        // Each point's offset from the line of sight, padded by 20 units and divided by its depth:
        // c = (30, 10, 100) gives a = 0.5, b = 0.3, so m = 0.5.
        float a = ((fitAll ? std::fabs(c.x) : c.x) + 20.0f) / c.z;
        float b = ((fitAll ? std::fabs(c.y) : c.y) + 20.0f) / c.z;
        float m = a > b ? a : b;
        if (m > q) q = m;
    }
    // The widest ratio times the aspect gives the half-angle: q = 0.5 gives 2 atan(0.889), about
    // 1.45 radians, before the margin and the floor.
    double fov = 2.0 * std::atan(q * Aspect) + FovMargin;
    const double floor = fitAll ? FitAllFovFloor : FovFloor;
    return static_cast<float>(fov > floor ? fov : floor);
}

bool Camera::configure(const char* params) {
    // The pivot is reset before reading, so a configuration without *pivot gets the default; the
    // target keeps its current value.
    pivot_ = {0.0f, 50.0f, -150.0f};
    readParam(params, "*pivot", "%f %f %f", &pivot_.x, &pivot_.y, &pivot_.z);
    readParam(params, "*target", "%f %f %f", &target_.x, &target_.y, &target_.z);
    // Both switches only turn on when their keyword appears; nothing here turns them off.
    if (std::string_view(params).find("*noise") != std::string_view::npos) noise_ = true;
    if (std::string_view(params).find("*fitall") != std::string_view::npos) fitAll_ = true;
    float degrees = 0.0f;
    if (readParam(params, "*fov", "%f", &degrees)) fov_ = degrees * DegToRad;
    // Without a view the settings are only stored.
    if (View* view = theApp->view()) {
        view->setFov(fov_);
        view->setTransform(lookAt(pivot_, target_));
    }
    return true;
}

void Camera::exchangeState(StateIo& io) {
    io.value(transform_);
    io.value(target_);
    io.value(fov_);
}

void Camera::update(float) {
    View* view = theApp->view();
    if (!view) return;
    const PositionTable& positions = theApp->frontPositions();
    if (!positions.empty()) {
        Vector sum;
        for (const auto& [object, p] : positions) sum += p;
        target_ = sum * (1.0f / static_cast<float>(positions.size()));
        transform_ = lookAt(pivot_, target_);
        // fitFov needs world-to-camera, so the camera-to-world transform is inverted.
        fov_ = fitFov(positions, affineInverse(transform_), fitAll_);
        view->setFov(fov_);
        view->setTransform(transform_);
    } else if (noise_) {
        float t = theApp->sceneClock();
        // The quarter-turn shift makes x follow a cosine: x swings up to 30 at half the clock
        // rate, z up to 15 at a tenth of it.
        float xOffset = 15.0f * 2.0f * tableSine(std::fmod(t * 0.5f, Turn) + 1.57079506f);
        float zOffset = 15.0f * tableSine(std::fmod(t * 0.1f, Turn));
        transform_ = lookAt(pivot_ + Vector{xOffset, 0.0f, zOffset}, target_);
        view->setTransform(transform_);
    }
}

}  // namespace tessary
