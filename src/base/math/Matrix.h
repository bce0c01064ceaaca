#pragma once
#include "base/math/Vector.h"

namespace tessary {

// An affine transform of row vectors: rows 0 to 2 are the images of the x, y and z axes,
// row 3 the translation (the layout of an ASE node's TM_ROW0..TM_ROW3). Products read in
// the order of application: A * B applies A first, then B.
struct Matrix {
    float m[4][3] = {};

    static constexpr Matrix identity() {
        Matrix r;
        r.m[0][0] = r.m[1][1] = r.m[2][2] = 1.0f;
        return r;
    }
    Vector row(int r) const { return {m[r][0], m[r][1], m[r][2]}; }
    void setRow(int r, const Vector& v) {
        m[r][0] = v.x;
        m[r][1] = v.y;
        m[r][2] = v.z;
    }
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

// p x M with p = (x, y, z, 1).
Vector transformPoint(const Vector& p, const Matrix& M);

// n x the 3x3 part of M: directions ignore the translation.
Vector transformDirection(const Vector& n, const Matrix& M);

// A x B: transforming by the product equals transforming by A and then by B.
Matrix operator*(const Matrix& A, const Matrix& B);

// The I with M x I = identity, by cofactors and determinant, so unnormalised axes invert
// exactly. M must be invertible; a zero determinant is not tested.
Matrix affineInverse(const Matrix& M);

// S x M x S with S the y/z exchange: rows 1 and 2 trade places, and within every row the
// y and z columns trade places.
Matrix axisSwap(const Matrix& M);

}  // namespace tessary
