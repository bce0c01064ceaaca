/*
 * Builds matrices from four row vectors and compares matrices and quaternions element by element
 * within a tolerance.
 */
#pragma once
// Matrices by rows and comparisons with a tolerance, for the maths tests.
#include <gtest/gtest.h>

#include "base/math/Quaternion.h"

namespace tessary::test {

inline Matrix rows(Vector r0, Vector r1, Vector r2, Vector r3) {
    Matrix M;
    M.setRow(0, r0);
    M.setRow(1, r1);
    M.setRow(2, r2);
    M.setRow(3, r3);
    return M;
}

// Compares the first three columns of all four rows; the message names the element, as in m21.
inline void expectNear(const Matrix& a, const Matrix& b, float eps = 1e-6f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << "m" << r << c;
}

inline void expectNear(const Quaternion& a, const Quaternion& b, float eps = 1e-6f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
    EXPECT_NEAR(a.w, b.w, eps);
}

}  // namespace tessary::test
