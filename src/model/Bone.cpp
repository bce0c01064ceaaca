/*
 * Builds and samples each bone's keyframe tracks and walks the skeleton, which is linked through
 * firstChild and nextSibling. buildTracks turns the reader's newest-first key lists, in file axes,
 * into padded tracks in a shared BoneTracks, and setTracks points the bone's key spans into it.
 * Each frame, evaluate writes sampled or blended poses into local, and compose must run after it
 * to derive composed from the parent's. prune drops unused leaf bones once meshes have marked the
 * bones they bind.
 */
#include "model/Bone.h"

#include <algorithm>
#include <cstring>

namespace tessary {

namespace {

// Fills a track from a newest-first source list, in file order, with a copy of the first key
// at 0 and of the last key at the timeline length when the source does not reach them.
template <typename Key, typename Source, typename Convert>
void buildTrack(std::vector<Key>& track, const std::vector<Source>& source, float length,
                Convert convert) {
    track.clear();
    if (source.empty()) return;
    float tmin = source.front().time, tmax = source.front().time;
    for (const Source& s : source) {
        tmin = std::min(tmin, s.time);
        tmax = std::max(tmax, s.time);
    }
    // The padding tests use exact comparison. For example, keys at 0.5 and 1.0 with length 2 give
    // times 0, 0.5, 1.0 and 2.0, and the two padded ends copy the 0.5 and 1.0 keys.
    bool padStart = tmin != 0.0f;
    bool padEnd = tmax != length;
    track.reserve(source.size() + padStart + padEnd);
    if (padStart) track.push_back({});
    for (auto it = source.rbegin(); it != source.rend(); ++it) track.push_back(convert(*it));
    // This runs after the loop, because track[1], the first key in file order, only exists by
    // then.
    if (padStart) {
        track[0] = track[1];
        track[0].time = 0.0f;
    }
    if (padEnd) {
        track.push_back(track.back());
        track.back().time = length;
    }
}

// The key at or before t, found by binary search; clamps t into the track. Returns the index
// and the fraction towards the next key, or fraction 0 on an exact key.
template <typename Key>
int locate(std::span<const Key> keys, float& t, float& f) {
    int n = static_cast<int>(keys.size());
    f = 0.0f;
    // A single key, or t at or before the first key (NaN included), gives index 0 with f = 0. A t
    // at or after the last key gives the last index, so i + 1 is only read for interior times.
    if (n == 1 || !(t > keys.front().time)) return 0;
    if (!(t < keys.back().time)) return n - 1;
    int lo = 0, hi = n - 1, mid;
    do {
        mid = (lo + hi) / 2;
        if (keys[mid].time < t)
            lo = mid + 1;
        else
            hi = mid;
    } while (lo < hi);
    int i = mid;
    // The last midpoint lies at or next to the bracketing key. Stepping back when it lies after t,
    // then clamping, leaves i on the key before t. With times 0, 1, 2 and t = 1.5, this gives i =
    // 1 and f = 0.5.
    if (keys[i].time > t) --i;
    i = std::clamp(i, 0, n - 2);
    if (keys[i].time == t) return i;
    f = (t - keys[i].time) / (keys[i + 1].time - keys[i].time);
    return i;
}

}  // namespace

void Bone::buildTracks(const std::vector<AsePosKey>& positions,
                       const std::vector<AseRotKey>& rotations, float length) {
    auto built = std::make_shared<BoneTracks>();
    buildTrack(built->positionKeys, positions, length, [](const AsePosKey& k) {
        return PositionKey{k.time, axisSwap(Vector{k.x, k.y, k.z})};
    });
    buildTrack(built->rotationKeys, rotations, length, [](const AseRotKey& k) {
        return RotationKey{k.time, aseAxisAngleToQuaternion(k.axisX, k.axisY, k.axisZ, k.angle)};
    });
    setTracks(std::move(built));
}

// The spans stay valid only while tracks holds the BoneTracks they view, so both are set together.
void Bone::setTracks(std::shared_ptr<const BoneTracks> shared) {
    tracks = std::move(shared);
    positionKeys = tracks->positionKeys;
    rotationKeys = tracks->rotationKeys;
}

Vector Bone::samplePosition(float t) const {
    float f;
    int i = locate(positionKeys, t, f);
    const Vector& a = positionKeys[i].position;
    if (f == 0.0f) return a;
    const Vector& b = positionKeys[i + 1].position;
    // This is a linear blend: f = 0.25 between x = 0 and x = 4 gives x = 1.
    return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z)};
}

Quaternion Bone::sampleRotation(float t) const {
    float f;
    int i = locate(rotationKeys, t, f);
    if (f == 0.0f) return rotationKeys[i].rotation;
    return interpolate(rotationKeys[i].rotation, rotationKeys[i + 1].rotation, f);
}

void Bone::evaluate(float t, float weight) {
    for (Bone* b = this; b; b = b->nextSibling) {
        if (!b->rotationKeys.empty()) {
            Quaternion q = b->sampleRotation(t);
            // The blend starts from the current local rotation, so weight 0.25 moves a quarter of
            // the way to the sample. The position below gets the same share, starting from the
            // current translation row.
            if (weight < 1.0f) q = interpolate(matrixToQuaternion(b->local), q, weight);
            quaternionToMatrix(q, b->local);
        }
        if (!b->positionKeys.empty()) {
            Vector p = b->samplePosition(t);
            if (weight < 1.0f) {
                Vector r = b->local.row(3);
                p = r + weight * (p - r);
            }
            b->local.setRow(3, p);
        }
        if (b->firstChild) b->firstChild->evaluate(t, weight);
    }
}

void Bone::compose(const Matrix& parent) {
    for (Bone* b = this; b; b = b->nextSibling) {
        // A parent's composed is final before its children are composed, so each child builds on
        // the parent's current pose.
        b->composed = b->local * parent;
        if (b->firstChild) b->firstChild->compose(b->composed);
    }
}

Bone* Bone::findByName(const char* wanted) {
    for (Bone* b = this; b; b = b->nextSibling) {
        if (std::strcmp(b->name, wanted) == 0) return b;
        if (b->firstChild)
            if (Bone* found = b->firstChild->findByName(wanted)) return found;
    }
    return nullptr;
}

void Bone::addChild(Bone* child) {
    if (firstChild)
        firstChild->appendSibling(child);
    else
        firstChild = child;
}

void Bone::appendSibling(Bone* bone) {
    Bone* last = this;
    while (last->nextSibling) last = last->nextSibling;
    last->nextSibling = bone;
}

Bone* Bone::prune() {
    // The chain is walked iteratively; each kept bone prunes its own children.
    Bone* head = nullptr;
    // link is the head, or the nextSibling field, that the next kept bone is written into. next is
    // read first, because a kept bone's nextSibling becomes that link.
    Bone** link = &head;
    for (Bone* b = this; b;) {
        Bone* next = b->nextSibling;
        if (b->firstChild) b->firstChild = b->firstChild->prune();
        // Children are pruned first, so an unused bone whose children were all dropped is dropped
        // too.
        if (b->used || b->firstChild) {
            *link = b;
            link = &b->nextSibling;
        }
        b = next;
    }
    *link = nullptr;
    return head;
}

}  // namespace tessary
