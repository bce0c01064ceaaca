#pragma once
#include <memory>

#include "scene/AnimatedObject.h"
#include "scene/Bound.h"

namespace tessary {

class Model;

// The stage: a model looping its whole timeline with the scene clock, and solid through a
// collision shape of convex pieces read from an ASE scene.
class Ground : public GameObject {
public:
    ~Ground() override;

    void draw(View& view, std::uint32_t flags) override;
    // The bound sweep; the ground cannot be struck, so push is ignored.
    float sweep(const Vector& origin, const Vector& move, float radius, HitPlane* hit,
                float push) override;
    GameObject* create(const char* params) const override;
    void join() override { setFlags(Draw | Solid); }
    bool configure(const char* params) override;

    const Bound& bound() const { return bound_; }
    Model* model() const { return model_; }

private:
    Model* model_ = nullptr;  // owned; handed back to the hub on destruction
    Bound bound_;
};

// A model placed at "*pos", drawn at time 0 of its timeline; not solid.
class Decoration : public AnimatedObject {
public:
    GameObject* create(const char* params) const override;
    void join() override { setFlags(Update | Draw); }
    bool configure(const char* params) override;
};

}  // namespace tessary
