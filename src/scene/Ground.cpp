/*
 * Implements the stage and placed decorations. Ground gets its model from the application in
 * configure, loops that model's timeline in draw, and answers sweeps through a bound loaded from a
 * collision file. Decoration configures as an animated object, then places its model at "*pos".
 */
#include "scene/Ground.h"

#include <cmath>
#include <cstring>

#include "scene/SceneHost.h"
#include "base/Log.h"
#include "files/DataName.h"
#include "files/Scanner.h"
#include "model/Model.h"

namespace tessary {

GameObject* Ground::create(const char* params) const { return createConfigured<Ground>(params); }
GameObject* Decoration::create(const char* params) const {
    return createConfigured<Decoration>(params);
}

// The model goes back to the application only while the application still exists.
Ground::~Ground() {
    if (model_ && theApp) theApp->destroyModel(model_);
}

bool Ground::configure(const char* params) {
    // A model that is missing or cannot be loaded only logs a warning. The ground still joins,
    // solid but not drawn.
    char fileName[128] = "";
    readParam(params, "*fname", "%s", fileName);
    model_ = theApp->createModel(fileName);
    if (model_)
        model_->setTransform(Matrix::identity());
    else
        warnFile(fileName, "stage model could not be loaded; the ground is not drawn");
    // Without its own collision file the ground collides with its model read as a scene.
    char boundName[128];
    // Copying the whole buffer makes the model's file name the default collision file, which
    // "*bound_fname" overrides. acceptDataName then decides whether anything is loaded.
    std::memcpy(boundName, fileName, sizeof boundName);
    readParam(params, "*bound_fname", "%s", boundName);
    if (acceptDataName(boundName)) bound_.load(boundName, Matrix::identity());
    return true;
}

void Ground::draw(View& view, std::uint32_t) {
    if (!model_) return;
    float length = model_->motionLength(nullptr);
    // Example: a timeline of length 10 at scene clock 23.5 is posed at 3.5. A length of zero or
    // less leaves the pose untouched.
    if (length > 0) model_->pose(nullptr, std::fmod(theApp->sceneClock(), length), 1.0f);
    model_->draw(view, 0);
}

float Ground::sweep(const Vector& origin, const Vector& move, float radius, HitPlane* hit, float) {
    BoundPlane plane;
    // A plane is asked for only when the caller wants a hit, and it is copied out only for f < 1.
    // A clear sweep therefore keeps the nearer hit another object wrote.
    float f = bound_.sweep(origin, move, radius, hit ? &plane : nullptr);
    if (hit && f < 1.0f) *hit = {plane.normal, plane.d};
    return f;
}

bool Decoration::configure(const char* params) {
    if (!AnimatedObject::configure(params)) return false;
    Matrix place = Matrix::identity();
    // Only the translation row is filled. Without "*pos" the model stays at the origin.
    readParam(params, "*pos", "%f %f %f", &place.m[3][0], &place.m[3][1], &place.m[3][2]);
    model()->setTransform(place);
    return true;
}

}  // namespace tessary
