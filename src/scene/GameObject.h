#pragma once
#include "base/math/Vector.h"

#include <cstdint>
#include <memory>

namespace tessary {

class StateIo;
class View;

// The face a sweep ran into: unit normal pointing out of the solid, and d such that
// dot(normal, p) + d = 0 for points p on the face.
struct HitPlane {
    Vector normal;
    float d = 0.0f;
};

// Everything that lives in a scene. The application owns live objects; their membership flags
// put them into its update, draw and solid lists. Concrete classes keep one static prototype
// registered by keyword (scene/ClassRegistry.h) whose create makes configured instances.
class GameObject {
public:
    // Membership flags.
    static constexpr std::uint32_t Update = 0x1;  // gets update every frame
    static constexpr std::uint32_t Draw = 0x2;    // gets draw every frame
    static constexpr std::uint32_t Solid = 0x8;   // answers world sweeps

    GameObject() : serial_(++lastSerial_) {}
    virtual ~GameObject() = default;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Once per frame for members of the update list; dt in seconds.
    virtual void update(float dt);
    // Once per frame, after all updates, for members of the draw list; flags are 0.
    virtual void draw(View& view, std::uint32_t flags);
    // Sweeps a sphere from origin by move against this object and returns the free fraction of
    // the move (1 = nothing in the way). Writes hit only for a hit nearer than the move it was
    // handed, so after a world sweep it holds the nearest face. push > 0 means the mover
    // strikes: an object may react to being struck; objects that only block ignore it.
    virtual float sweep(const Vector& origin, const Vector& move, float radius, HitPlane* hit,
                        float push);
    // Called on the prototype: a new configured instance of the same class, or null.
    virtual GameObject* create(const char* params) const;
    // Called once when the application adopts the object; sets the membership flags.
    virtual void join();
    // Reads the parameter text of the object's "CreateObject" line; false rejects the object.
    virtual bool configure(const char* params);
    // Writes or reads back (io says which) everything an update of this object changes, so a
    // scene can be saved and restored between updates. Objects that change nothing in update
    // keep the default.
    virtual void exchangeState(StateIo& io);

    // Changes the membership flags, keeping the application's lists in step.
    void setFlags(std::uint32_t flags);
    std::uint32_t flags() const { return flags_; }
    // Objects are numbered in the order they are made; what is kept per object and walked in
    // order (the position tables) goes by this number, so the order never depends on where
    // the heap happened to put an object.
    std::uint64_t serial() const { return serial_; }

private:
    static inline std::uint64_t lastSerial_ = 0;
    std::uint32_t flags_ = 0;
    std::uint64_t serial_;
};

// Keys a table by object in the order the objects were made. Only the serial is compared, so
// an entry may outlive its object.
struct ObjectKey {
    ObjectKey(const GameObject* o)
        : object(o), serial(o ? o->serial() : 0) {}  // NOLINT: implicit by design
    bool operator<(const ObjectKey& other) const { return serial < other.serial; }

    const GameObject* object;
    std::uint64_t serial;
};

// The create of every concrete class: a new T configured with params, or null when T rejects
// them (the instance is destroyed then).
template <class T>
GameObject* createConfigured(const char* params) {
    auto object = std::make_unique<T>();
    if (!object->configure(params)) return nullptr;
    return object.release();
}

}  // namespace tessary
