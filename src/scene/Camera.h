#pragma once
#include <map>

#include "model/Matrix.h"
#include "scene/GameObject.h"

namespace tessary {

// Steers the view: the eye stays at the pivot and looks at the centre of the characters,
// widening the field of view until all of them fit; with no characters it may sway slowly
// around the pivot ("*noise").
class Camera : public GameObject {
public:
    void update(float dt) override;
    GameObject* create(const char* params) const override;
    void join() override { setFlags(Update | Draw); }
    bool configure(const char* params) override;

    // Camera-to-world transform looking from eye at target. Its x and y axes are left
    // unnormalised (length of the forward vector's horizontal part); the view takes it as is.
    static Matrix lookAt(const Vector& eye, const Vector& target);
    // The field of view that fits every position, seen through the world-to-camera matrix.
    // Positions at or behind the eye are left out.
    static float fitFov(const std::map<GameObject*, Vector>& positions, const Matrix& worldToCamera);

    const Matrix& transform() const { return transform_; }
    const Vector& target() const { return target_; }
    const Vector& pivot() const { return pivot_; }
    float fov() const { return fov_; }
    bool noise() const { return noise_; }

private:
    Matrix transform_ = Matrix::identity();
    Vector target_{0.0f, 80.0f, -180.0f};
    float fov_ = 1.5707950592041016f;
    Vector pivot_{0.0f, 50.0f, -150.0f};
    bool noise_ = false;
};

}  // namespace tessary
