#pragma once
#include "scene/GameObject.h"

namespace tessary {

class Model;

// An object that owns a model and plays named motions, cross-fading from the previous one.
// Motion names are byte strings compared byte for byte.
class AnimatedObject : public GameObject {
public:
    static constexpr int NameSize = 24;  // motion names: 23 bytes and the terminator

    ~AnimatedObject() override;

    void update(float dt) override;
    void draw(View& view, std::uint32_t flags) override;
    // Makes the model from "*fname"; false when it does not load, so nothing half-made joins.
    bool configure(const char* params) override;
    void exchangeState(StateIo& io) override;

    // Switches to a motion (a motion does not restart itself); true if it changed.
    virtual bool setMotion(const char* name, float fadeTime);
    // Called when the motion reaches its end; true keeps looping it.
    virtual bool motionEnded();

    const char* motion() const { return motion_; }
    float motionTime() const { return motionTime_; }
    float motionLength() const { return motionLength_; }
    Model* model() const { return model_; }

private:
    Model* model_ = nullptr;  // owned; handed back to the hub on destruction
    char motion_[NameSize] = "";
    float motionTime_ = 0.0f;
    float motionLength_ = 0.0f;
    char previousMotion_[NameSize] = "";
    float previousTime_ = 0.0f;
    float fadeRemaining_ = 0.0f;
    float fadeDuration_ = 0.0f;
};

}  // namespace tessary
