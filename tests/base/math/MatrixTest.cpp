#include <gtest/gtest.h>

#include "base/math/Quaternion.h"
#include "support/Math.h"

namespace tessary {
namespace {

using namespace test;

// A rotation with a shear-free, non-trivial 3x3 part and a translation.
Matrix sampleTransform() {
    Matrix R;
    quaternionToMatrix(aseAxisAngleToQuaternion(0.3f, -0.5f, 0.8f, 1.1f), R);
    R.setRow(3, {4.0f, -2.0f, 9.0f});
    return R;
}

TEST(MatrixTest, AxisSwapOfPointsAndMatrices) {
    EXPECT_EQ(axisSwap(Vector{1, 2, 3}), (Vector{1, 3, 2}));
    EXPECT_EQ(axisSwap(axisSwap(Vector{1, 2, 3})), (Vector{1, 2, 3}));

    const Matrix node = rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 6, 7});
    EXPECT_EQ(axisSwap(node), rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 7, 6}));

    // Rows 1 and 2 trade places, and the y and z columns within every row.
    const Matrix M = rows({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12});
    EXPECT_EQ(axisSwap(M), rows({1, 3, 2}, {7, 9, 8}, {4, 6, 5}, {10, 12, 11}));

    // S x M x S: swapping a point, transforming by the swapped matrix and swapping back
    // equals transforming by the original.
    const Vector p{0.5f, -1.5f, 2.0f};
    const Vector viaSwap = axisSwap(transformPoint(axisSwap(p), axisSwap(M)));
    EXPECT_EQ(viaSwap, transformPoint(p, M));
}

TEST(MatrixTest, TransformAndProduct) {
    const Matrix M = rows({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12});
    EXPECT_EQ(transformPoint({1, 1, 1}, M), (Vector{22, 26, 30}));
    EXPECT_EQ(transformDirection({1, 1, 1}, M), (Vector{12, 15, 18}));
    EXPECT_EQ(transformPoint({0, 0, 0}, M), (Vector{10, 11, 12}));

    EXPECT_EQ(M * Matrix::identity(), M);
    EXPECT_EQ(Matrix::identity() * M, M);

    // The product applies its left factor first.
    const Matrix A = rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0});  // quarter turn, then +x
    const Matrix B = rows({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, 5});   // scale 2, then +z
    const Vector p{1, 2, 3};
    EXPECT_EQ(transformPoint(p, A * B), transformPoint(transformPoint(p, A), B));
    EXPECT_EQ(transformPoint(p, A * B), (Vector{-2, 2, 11}));
    EXPECT_NE(A * B, B * A);
}

TEST(MatrixTest, AffineInverse) {
    const Matrix M = rows({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {2, 4, 6});
    EXPECT_EQ(affineInverse(M), rows({0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}, {-1, -2, -3}));

    // Unnormalised, non-orthogonal axes invert exactly (up to rounding) both ways round.
    const Matrix S = rows({1, 2, 0}, {0, 3, 1}, {2, 0, 4}, {-3, 5, 7});
    expectNear(S * affineInverse(S), Matrix::identity(), 1e-5f);
    expectNear(affineInverse(S) * S, Matrix::identity(), 1e-5f);
    const Matrix R = sampleTransform();
    expectNear(R * affineInverse(R), Matrix::identity(), 1e-5f);
}

}  // namespace
}  // namespace tessary
