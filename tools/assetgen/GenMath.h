#pragma once
#include <cmath>

// Small math for building data, in the game's conventions: y up, left-handed, row vectors,
// 4x3 matrices whose rows 0-2 are the axes and row 3 the translation.
namespace tessary::assetgen {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
};

inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalize(Vec3 a) {
    float l = length(a);
    return l > 0 ? a * (1.0f / l) : Vec3{0, 1, 0};
}
// The file's z-up space and the game's y-up space differ by exchanging y and z.
inline Vec3 swapYZ(Vec3 a) { return {a.x, a.z, a.y}; }

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};

// Hamilton product a (x) b.
inline Quat mul(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline Quat conjugate(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }
inline Quat normalize(const Quat& q) {
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

struct Mat {
    // Rows 0-2: axes; row 3: translation.
    float m[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    Vec3 row(int r) const { return {m[r][0], m[r][1], m[r][2]}; }
    void setRow(int r, Vec3 v) {
        m[r][0] = v.x;
        m[r][1] = v.y;
        m[r][2] = v.z;
    }
};

// The game's quaternion-to-matrix rows (the 3x3 part; translation untouched).
inline void setRotation(Mat& M, const Quat& q) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    M.m[0][0] = 1 - 2 * (y * y + z * z);
    M.m[0][1] = 2 * (x * y - z * w);
    M.m[0][2] = 2 * (x * z + y * w);
    M.m[1][0] = 2 * (x * y + z * w);
    M.m[1][1] = 1 - 2 * (x * x + z * z);
    M.m[1][2] = 2 * (y * z - x * w);
    M.m[2][0] = 2 * (x * z - y * w);
    M.m[2][1] = 2 * (y * z + x * w);
    M.m[2][2] = 1 - 2 * (x * x + y * y);
}

inline Vec3 transformDir(Vec3 p, const Mat& M) {
    return {p.x * M.m[0][0] + p.y * M.m[1][0] + p.z * M.m[2][0],
            p.x * M.m[0][1] + p.y * M.m[1][1] + p.z * M.m[2][1],
            p.x * M.m[0][2] + p.y * M.m[1][2] + p.z * M.m[2][2]};
}

// A x B: apply A first, then B.
inline Mat operator*(const Mat& A, const Mat& B) {
    Mat R;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            float v = A.m[r][0] * B.m[0][c] + A.m[r][1] * B.m[1][c] + A.m[r][2] * B.m[2][c];
            R.m[r][c] = r == 3 ? v + B.m[3][c] : v;
        }
    return R;
}

// A rotation of `angle` radians about a unit axis, as the game's matrices turn points
// (its quaternion-to-matrix rows turn row vectors by the conjugate, hence the sign).
inline Quat axisAngle(Vec3 axis, float angle) {
    Vec3 a = normalize(axis);
    float s = std::sin(-angle * 0.5f);
    return {a.x * s, a.y * s, a.z * s, std::cos(-angle * 0.5f)};
}

constexpr float kPi = 3.14159265358979f;
inline float deg(float d) { return d * kPi / 180.0f; }

}  // namespace tessary::assetgen
