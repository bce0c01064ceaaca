/*
 * Supplies the default behaviours of a game object: it does nothing each frame, blocks no sweep,
 * makes no instances and rejects any configuration.
 */
#include "scene/GameObject.h"

#include "scene/SceneHost.h"

namespace tessary {

void GameObject::update(float) {}

void GameObject::draw(View&, std::uint32_t) {}

float GameObject::sweep(const Vector&, const Vector&, float, HitPlane*, float) { return 1.0f; }

GameObject* GameObject::create(const char*) const { return nullptr; }

void GameObject::join() {}

void GameObject::exchangeState(StateIo&) {}

bool GameObject::configure(const char*) { return false; }

void GameObject::setFlags(std::uint32_t flags) {
    // An unchanged value returns early, so the application is never told of a non-change. It hears
    // old and new flags before flags_ is overwritten.
    if (flags == flags_) return;
    if (theApp) theApp->onFlagsChanged(this, flags_, flags);
    flags_ = flags;
}

}  // namespace tessary
