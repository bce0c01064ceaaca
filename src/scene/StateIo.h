#pragma once
#include <cstddef>
#include <cstdint>
#include <array>
#include <span>
#include <type_traits>
#include <vector>

#include "base/math/Matrix.h"
#include "base/math/Vector.h"

namespace tessary {

class GameObject;

// Writes the state an update changes into bytes, or reads it back, with one walk over the
// fields: an object names each field once in exchangeState, so saving and restoring cannot
// drift apart. Objects are referred to by their place in the scene's object list, never by
// address, so the bytes (and their hash) are the same on every machine that runs the scene.
class StateIo {
public:
    // Appends to out (which keeps its capacity between saves).
    static StateIo writer(std::vector<std::uint8_t>& out) { return StateIo(&out, {}); }
    // Reads from in; reading past its end leaves the fields as they are and marks failed().
    static StateIo reader(std::span<const std::uint8_t> in) { return StateIo(nullptr, in); }

    bool reading() const { return out_ == nullptr; }
    bool failed() const { return failed_; }
    // True once a reader has used every byte.
    bool finished() const { return reading() && offset_ == in_.size(); }

    // Numbers, enumerations, and arrays and vectors of them: never a struct whole, whose
    // padding would put stray bytes into the hash.
    template <class T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
    void value(T& field) { bytes(&field, sizeof field); }
    template <class T, std::size_t N>
    void value(std::array<T, N>& field) {
        for (T& element : field) value(element);
    }
    template <class T, std::size_t N>
    void value(T (&field)[N]) {
        for (T& element : field) value(element);
    }
    void value(Vector& v) {
        value(v.x);
        value(v.y);
        value(v.z);
    }
    void value(Matrix& m) { value(m.m); }
    void bytes(void* data, std::size_t size);
    // An object of the scene (or null), as its index in objects; read back to the object at
    // that index, null for an index that is not there.
    template <class T>
    void object(T*& field, const std::vector<GameObject*>& objects) {
        GameObject* base = field;
        objectRef(base, objects);
        field = dynamic_cast<T*>(base);
    }

private:
    StateIo(std::vector<std::uint8_t>* out, std::span<const std::uint8_t> in)
        : out_(out), in_(in) {}
    void objectRef(GameObject*& field, const std::vector<GameObject*>& objects);

    std::vector<std::uint8_t>* out_;
    std::span<const std::uint8_t> in_;
    std::size_t offset_ = 0;
    bool failed_ = false;
};

// FNV-1a, 64 bits: the hash peers and the sync test compare.
std::uint64_t stateHash(std::span<const std::uint8_t> bytes);

}  // namespace tessary
