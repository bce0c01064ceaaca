#pragma once
#include <memory>
#include <span>
#include <vector>

#include "model/AseScene.h"
#include "base/math/Matrix.h"
#include "base/math/Quaternion.h"
#include "base/math/Vector.h"

namespace tessary {

struct PositionKey {
    float time;  // seconds
    Vector position;
};

struct RotationKey {
    float time;           // seconds
    Quaternion rotation;  // relative to the parent
};

// A bone's keys on the scene's timeline. They never change once built, so the bones of every
// model built from the same scene share them.
struct BoneTracks {
    std::vector<PositionKey> positionKeys;
    std::vector<RotationKey> rotationKeys;
};

// One node of a model's skeleton, with its position and rotation tracks on the scene's
// timeline. Bones live in stores owned by the model; the links never own.
class Bone {
public:
    std::shared_ptr<const BoneTracks> tracks;   // null until tracks are built or set
    std::span<const PositionKey> positionKeys;  // the tracks' keys; empty: no position track
    std::span<const RotationKey> rotationKeys;  // empty: no rotation track
    char name[32] = {};
    bool used = false;                     // a mesh binds vertices to it; keeps it through pruning
    Matrix composed = Matrix::identity();  // bone space to the space of the last composition
    Matrix local = Matrix::identity();     // relative to the parent (or model space for a root)
    Bone* firstChild = nullptr;
    Bone* nextSibling = nullptr;

    // Tracks from the reader's key lists (newest first, file axes), padded so that each starts
    // at 0 and ends at the timeline length.
    void buildTracks(const std::vector<AsePosKey>& positions,
                     const std::vector<AseRotKey>& rotations, float length);
    void setTracks(std::shared_ptr<const BoneTracks> shared);

    // Times outside a track are clamped to its first and last keys.
    Vector samplePosition(float t) const;
    Quaternion sampleRotation(float t) const;

    // Poses this bone, its later siblings and all their descendants at time t: weight 1 or
    // more takes the sampled pose, a smaller weight moves that fraction of the way towards it.
    void evaluate(float t, float weight);
    // composed = local x parent, down the same bones.
    void compose(const Matrix& parent);
    // Depth first, children before later siblings; null when no bone has the name.
    Bone* findByName(const char* wanted);
    void addChild(Bone* child);
    void appendSibling(Bone* bone);
    // Drops unused bones without children from this chain; returns its new head.
    Bone* prune();
};

}  // namespace tessary
