/*
 * Plays named motions on one owned model. setMotion saves the outgoing motion and its time and
 * starts a fade, update advances the motion clock and the fade, and draw poses the model from both
 * motions while the fade lasts, then draws it. Without a model, motion lengths are zero and draw
 * does nothing. exchangeState hands every motion field to the StateIo in one fixed order.
 */
#include "scene/AnimatedObject.h"

#include <cmath>
#include <cstring>

#include "scene/SceneHost.h"
#include "base/Log.h"
#include "files/Scanner.h"
#include "model/Model.h"
#include "scene/StateIo.h"

namespace tessary {
namespace {

void copyName(char (&dst)[AnimatedObject::NameSize], const char* src) {
    // As strncpy would: the name cut to fit, the rest of the field zeroed.
    const std::size_t length = strnlen(src, AnimatedObject::NameSize - 1);
    std::memset(dst, 0, AnimatedObject::NameSize);
    std::memcpy(dst, src, length);
}

}  // namespace

AnimatedObject::~AnimatedObject() {
    if (model_ && theApp) theApp->destroyModel(model_);
}

bool AnimatedObject::configure(const char* params) {
    char fileName[128] = "";
    readParam(params, "*fname", "%s", fileName);
    model_ = theApp->createModel(fileName);
    if (!model_) warnFile(fileName, "model could not be loaded; the object is left out");
    return model_ != nullptr;
}

bool AnimatedObject::setMotion(const char* name, float fadeTime) {
    // Only the first 23 bytes are compared, so names that share them count as the same motion and
    // nothing changes.
    if (std::strncmp(name, motion_, NameSize - 1) == 0) return false;
    // With no current motion there is nothing to fade from, and the fade fields are left as they
    // are.
    if (motion_[0] != '\0') {
        copyName(previousMotion_, motion_);
        previousTime_ = motionTime_;
        fadeRemaining_ = fadeTime;
        fadeDuration_ = fadeTime;
    }
    copyName(motion_, name);
    motionLength_ = model_ ? model_->motionLength(motion_) : 0.0f;
    motionTime_ = 0.0f;
    return true;
}

bool AnimatedObject::motionEnded() { return true; }

void AnimatedObject::exchangeState(StateIo& io) {
    io.value(motion_);
    io.value(motionTime_);
    io.value(motionLength_);
    io.value(previousMotion_);
    io.value(previousTime_);
    io.value(fadeRemaining_);
    io.value(fadeDuration_);
}

void AnimatedObject::update(float dt) {
    // fadeRemaining_ can go below zero; draw only tests whether it is above zero.
    if (fadeRemaining_ > 0) fadeRemaining_ -= dt;
    if (motionLength_ > 0) {
        if (motionTime_ + dt < motionLength_) {
            motionTime_ += dt;
        } else {
            motionTime_ = motionLength_;
            // When the end is overrun, the time becomes (length + dt) mod length: a length of 2
            // and a dt of 0.5 give 0.5.
            if (motionEnded()) motionTime_ = std::fmod(motionLength_ + dt, motionLength_);
        }
    } else {
        motionTime_ = 0.0f;
    }
}

void AnimatedObject::draw(View& view, std::uint32_t) {
    if (!model_) return;
    if (fadeRemaining_ > 0) {
        float w = fadeRemaining_ / fadeDuration_;
        model_->pose(previousMotion_, previousTime_, 1.0f);
        model_->pose(motion_, motionTime_, 1.0f - w);
    } else {
        model_->pose(motion_, motionTime_, 1.0f);
    }
    model_->draw(view, 0);
}

}  // namespace tessary
