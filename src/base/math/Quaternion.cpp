/*
 * Converts between quaternions and the 3x3 part of Matrix, blends two rotations, and turns ASE
 * axis-angle samples into quaternions in the game's swapped axes. Only aseAxisAngleToQuaternion
 * normalises its result explicitly.
 */
#include "base/math/Quaternion.h"

#include "base/BitCast.h"
#include <cmath>
#include <cstdint>

namespace tessary {

float dot(const Quaternion& p, const Quaternion& q) {
    return p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
}

void quaternionToMatrix(const Quaternion& q, Matrix& M) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    auto& m = M.m;
    m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m[0][1] = 2.0f * (x * y - z * w);
    m[0][2] = 2.0f * (x * z + y * w);
    m[1][0] = 2.0f * (x * y + z * w);
    m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    m[1][2] = 2.0f * (y * z - x * w);
    m[2][0] = 2.0f * (x * z - y * w);
    m[2][1] = 2.0f * (y * z + x * w);
    m[2][2] = 1.0f - 2.0f * (x * x + y * y);
}

Quaternion matrixToQuaternion(const Matrix& M) {
    const auto& m = M.m;
    Quaternion q;
    const float t = m[0][0] + m[1][1] + m[2][2];
    // The branch picks the largest of the trace and the three diagonal terms, so the divisor s
    // stays well away from zero. For the identity, t = 3 and s = 2, giving w = 1 and x = y = z =
    // 0.
    if (t > 0.0f) {
        const float s = std::sqrt(t + 1.0f);
        const float k = 0.5f / s;
        q.w = s / 2.0f;
        q.x = (m[2][1] - m[1][2]) * k;
        q.y = (m[0][2] - m[2][0]) * k;
        q.z = (m[1][0] - m[0][1]) * k;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]);
        const float k = 0.5f / s;
        q.x = s / 2.0f;
        q.y = (m[0][1] + m[1][0]) * k;
        q.z = (m[0][2] + m[2][0]) * k;
        q.w = (m[2][1] - m[1][2]) * k;
    } else if (m[0][0] <= m[1][1] && m[1][1] > m[2][2]) {
        const float s = std::sqrt(1.0f - m[0][0] + m[1][1] - m[2][2]);
        const float k = 0.5f / s;
        q.y = s / 2.0f;
        q.x = (m[0][1] + m[1][0]) * k;
        q.z = (m[1][2] + m[2][1]) * k;
        q.w = (m[0][2] - m[2][0]) * k;
    } else {
        const float s = std::sqrt(1.0f - m[0][0] - m[1][1] + m[2][2]);
        const float k = 0.5f / s;
        q.z = s / 2.0f;
        q.x = (m[0][2] + m[2][0]) * k;
        q.y = (m[1][2] + m[2][1]) * k;
        q.w = (m[1][0] - m[0][1]) * k;
    }
    return q;
}

Quaternion interpolate(Quaternion q0, const Quaternion& q1, float f) {
    float d = dot(q0, q1);
    // q and -q are the same rotation, so flipping q0 until the dot is not negative makes the blend
    // take the shorter arc.
    if (d < 0.0f) {
        q0 = {-q0.x, -q0.y, -q0.z, -q0.w};
        d = -d;
    }
    // Close rotations: a straight blend is accurate enough and avoids dividing by a tiny sine.
    constexpr float linearAbove = bitCast<float>(std::uint32_t{0x3F733333});  // 0.95
    if (d > linearAbove) {
        return {q0.x + f * (q1.x - q0.x), q0.y + f * (q1.y - q0.y), q0.z + f * (q1.z - q0.z),
                q0.w + f * (q1.w - q0.w)};
    }
    const float theta = std::acos(d);
    const float sinTheta = std::sin(theta);
    // These are the spherical weights: with d = 0 (theta = pi/2) and f = 0.5, both equal sin(pi/4)
    // / 1, about 0.7071.
    const float a = std::sin((1.0f - f) * theta) / sinTheta;
    const float b = std::sin(f * theta) / sinTheta;
    return {a * q0.x + b * q1.x, a * q0.y + b * q1.y, a * q0.z + b * q1.z, a * q0.w + b * q1.w};
}

Quaternion aseAxisAngleToQuaternion(float ax, float ay, float az, float angle) {
    const float h = -angle / 2.0f;
    const float s = std::sin(h);
    const float c = std::cos(h);
    // The file's y component goes into the z slot and z into y, the same exchange axisSwap makes
    // on points.
    Quaternion q{ax * s, az * s, ay * s, c};
    // Dividing by the norm makes the result unit length even when the sample's axis is not.
    const float n = std::sqrt(c * c + q.y * q.y + q.z * q.z + q.x * q.x);
    q.x /= n;
    q.y /= n;
    q.z /= n;
    q.w /= n;
    return q;
}

}  // namespace tessary
