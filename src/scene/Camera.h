#pragma once
#include <map>

#include "base/math/Matrix.h"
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
    void exchangeState(StateIo& io) override;

    // Camera-to-world transform looking from eye at target. Its x and y axes are left
    // unnormalised (length of the forward vector's horizontal part); the view takes it as is.
    static Matrix lookAt(const Vector& eye, const Vector& target);
    // The field of view that fits every position, seen through the world-to-camera matrix.
    // Positions at or behind the eye are left out.
    // Positions at or behind the eye are left out. With fitAll the sizes of the offsets count,
    // so a position off to the left or below the line of sight is framed as well.
    static float fitFov(const std::map<ObjectKey, Vector>& positions, const Matrix& worldToCamera,
                        bool fitAll = false);

    const Matrix& transform() const { return transform_; }
    const Vector& target() const { return target_; }
    const Vector& pivot() const { return pivot_; }
    float fov() const { return fov_; }
    bool noise() const { return noise_; }
    bool fitAll() const { return fitAll_; }

private:
    Matrix transform_ = Matrix::identity();
    Vector target_{0.0f, 80.0f, -180.0f};
    float fov_ = 1.5707950592041016f;
    Vector pivot_{0.0f, 50.0f, -150.0f};
    bool noise_ = false;
    bool fitAll_ = false;  // "*fitall"
};

}  // namespace tessary
