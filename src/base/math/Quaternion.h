#pragma once
#include "base/math/Matrix.h"

namespace tessary {

// A rotation; w is the scalar part.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
    friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

float dot(const Quaternion& p, const Quaternion& q);

// Writes the 3x3 part of M; the translation row is left as it was.
void quaternionToMatrix(const Quaternion& q, Matrix& M);

// A unit quaternion for the 3x3 part of M, which must be a rotation.
Quaternion matrixToQuaternion(const Matrix& M);

// From q0 (f = 0) towards q1 (f = 1) the shorter way round: linear and not renormalised
// when the two are close (dot above 0.95), spherical otherwise.
Quaternion interpolate(Quaternion q0, const Quaternion& q1, float f);

// The rotation of an ASE rotation sample: axis (ax, ay, az) in the file's z-up space and
// angle in radians. The axis is swapped like a point and the angle negated, because the
// swap mirrors space.
Quaternion aseAxisAngleToQuaternion(float ax, float ay, float az, float angle);

}  // namespace tessary
