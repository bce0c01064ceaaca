#pragma once
#include <cmath>

namespace tessary {

// A point or direction: three 32-bit floats. World space is left-handed with y up.
struct Vector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector& operator+=(const Vector& b) {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    constexpr Vector& operator-=(const Vector& b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    constexpr Vector& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    friend constexpr bool operator==(const Vector&, const Vector&) = default;
};

constexpr Vector operator+(Vector a, const Vector& b) { return a += b; }
constexpr Vector operator-(Vector a, const Vector& b) { return a -= b; }
constexpr Vector operator-(const Vector& v) { return {-v.x, -v.y, -v.z}; }
constexpr Vector operator*(float s, const Vector& v) { return {s * v.x, s * v.y, s * v.z}; }
constexpr Vector operator*(const Vector& v, float s) { return {s * v.x, s * v.y, s * v.z}; }

constexpr float dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

constexpr Vector cross(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float length(const Vector& v) { return std::sqrt(dot(v, v)); }

// ASE files are z-up; the game is y-up. Exchanging y and z converts (and mirrors) space;
// applying it twice gives the input back.
constexpr Vector axisSwap(const Vector& v) { return {v.x, v.z, v.y}; }

}  // namespace tessary
