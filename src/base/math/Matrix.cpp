/*
 * Implements the row-vector affine operations on the 4x3 Matrix, whose missing last column is
 * taken as 0, 0, 0, 1. Points add row 3 and directions do not, and the product, the inverse and
 * the y/z swap all keep that layout.
 */
#include "base/math/Matrix.h"

namespace tessary {

Vector transformPoint(const Vector& p, const Matrix& M) {
    const auto& m = M.m;
    return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
            p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
            p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
}

Vector transformDirection(const Vector& n, const Matrix& M) {
    const auto& m = M.m;
    return {n.x * m[0][0] + n.y * m[1][0] + n.z * m[2][0],
            n.x * m[0][1] + n.y * m[1][1] + n.z * m[2][1],
            n.x * m[0][2] + n.y * m[1][2] + n.z * m[2][2]};
}

Matrix operator*(const Matrix& A, const Matrix& B) {
    const auto& a = A.m;
    const auto& b = B.m;
    Matrix R;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            R.m[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
    // Row 3 of the product is A's translation taken through B's 3x3 part, plus B's own
    // translation.
    for (int c = 0; c < 3; ++c)
        R.m[3][c] = a[3][0] * b[0][c] + a[3][1] * b[1][c] + a[3][2] * b[2][c] + b[3][c];
    return R;
}

Matrix affineInverse(const Matrix& M) {
    const auto& m = M.m;
    // c0 to c2 are the cofactors of row 0, so det is the expansion along that row, and they also
    // give the inverse's first column.
    const float c0 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const float c1 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const float c2 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const float det = m[0][0] * c0 + m[0][1] * c1 + m[0][2] * c2;
    const float k = 1.0f / det;

    Matrix I;
    auto& i = I.m;
    i[0][0] = c0 * k;
    i[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * k;
    i[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * k;
    i[1][0] = c1 * k;
    i[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * k;
    i[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * k;
    i[2][0] = c2 * k;
    i[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * k;
    i[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * k;
    // The inverse translation is minus the old one taken through the inverse 3x3. A scale of 2
    // with translation (4, 0, 0) gives det 8, diagonal 0.5 and translation (-2, 0, 0).
    for (int c = 0; c < 3; ++c)
        i[3][c] = -(m[3][0] * i[0][c] + m[3][1] * i[1][c] + m[3][2] * i[2][c]);
    return I;
}

Matrix axisSwap(const Matrix& M) {
    const auto& m = M.m;
    Matrix R;
    // Row r of the result comes from row fromRow[r], so rows 1 and 2 swap while the translation
    // row stays in place.
    static constexpr int fromRow[4] = {0, 2, 1, 3};
    for (int r = 0; r < 4; ++r) {
        const int s = fromRow[r];
        R.m[r][0] = m[s][0];
        R.m[r][1] = m[s][2];
        R.m[r][2] = m[s][1];
    }
    return R;
}

}  // namespace tessary
