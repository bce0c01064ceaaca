/*
 * A GameObject double that logs join and destruction by name into a shared list, records every
 * update step and every offered sweep move, and answers sweeps with a value and plane the test
 * sets beforehand.
 */
#pragma once
#include "scene/GameObject.h"

#include <functional>
#include <string>
#include <vector>

namespace tessary::test {

// A game object that records what the application does to it.
class Probe : public GameObject {
public:
    // With a null log nothing is logged; joinFlags are only applied when the object joins.
    Probe(std::string name, std::vector<std::string>* log, std::uint32_t joinFlags = 0)
        : name_(std::move(name)), log_(log), joinFlags_(joinFlags) {}
    ~Probe() override {
        if (log_) log_->push_back("destroy " + name_);
    }
    void join() override {
        if (log_) log_->push_back("join " + name_);
        setFlags(joinFlags_);
    }
    void update(float dt) override {
        steps.push_back(dt);
        // Runs after dt is recorded, so the hook already sees the current step in steps.
        if (onUpdate) onUpdate(*this);
    }
    float sweep(const Vector& origin, const Vector& move, float radius, HitPlane* hit,
                float push) override {
        offered.push_back(move);
        (void)origin, (void)radius, (void)push;
        // The plane is written only for answers below 1 and only when hit is given.
        if (answer < 1.0f && hit) *hit = plane;
        return answer;
    }

    std::vector<float> steps;
    std::vector<Vector> offered;
    float answer = 1.0f;
    HitPlane plane;
    std::function<void(Probe&)> onUpdate;

private:
    std::string name_;
    std::vector<std::string>* log_;
    std::uint32_t joinFlags_;
};

}  // namespace tessary::test
