/*
 * Pins the fixed-point matrix routines to exact integers, where 4096 stands for 1.0. Each test
 * builds a matrix, runs one or more operations and compares element by element through
 * ExpectMatrix, often after filling the output with a marker so that untouched elements show.
 * Vectors are rows multiplied from the left, so a translation sits in row 3. Several calls pass
 * one object as both input and output, which the routines must tolerate. The last test also
 * depends on the quotient left behind in the shared division unit.
 */
#include "fx/fx_mtx.h"

#include <cstring>
#include <gtest/gtest.h>

#include "fx/fx.h"

namespace {

// M is deduced from actual alone, because a braced list takes no part in deduction; that lets
// callers pass bare nested braces as expected. The dimensions come from the array itself, so one
// helper serves each matrix shape.
template <typename M>
void ExpectMatrix(const M &actual, const M &expected)
{
    constexpr int rows = sizeof(actual.m) / sizeof(actual.m[0]);
    constexpr int columns = sizeof(actual.m[0]) / sizeof(actual.m[0][0]);
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < columns; c++) {
            EXPECT_EQ(actual.m[r][c], expected.m[r][c]) << "m" << r << c;
        }
    }
}

// M appears only in the return type, so callers must name it. The fill walks the rows as one
// contiguous run of s32.
template <typename M>
M Filled(s32 value)
{
    M m;
    s32 *p = &m.m[0][0];
    for (size_t i = 0; i < sizeof(m.m) / sizeof(s32); i++) {
        p[i] = value;
    }
    return m;
}

TEST(FxMtx22, IdentityRotationTranspose)
{
    FixedMtx22 m;
    FX_Mtx22Identity(&m);
    ExpectMatrix(m, {{{4096, 0}, {0, 4096}}});
    // Sine comes before cosine. The layout is {cos, sin}, {-sin, cos}, so a cosine of -2896 lands
    // on the diagonal.
    FX_Mtx22Rot(&m, 2896, -2896);
    ExpectMatrix(m, {{{-2896, 2896}, {-2896, -2896}}});
    FixedMtx22 t = {{{1, 2}, {3, 4}}};
    // In place, the 2 must be saved before the 3 overwrites it.
    FX_Mtx22Transpose(&t, &t);
    ExpectMatrix(t, {{{1, 3}, {2, 4}}});
}

TEST(FxMtx22, ScaleTruncatesEachRowByItsFactor)
{
    FixedMtx22 m = {{{4096, -1}, {3, 8192}}};
    // Row 0 is halved, and -1 becomes -0.5, which floors to -1. Row 1 is multiplied by 1.5, and 3
    // becomes 4.5, which floors to 4.
    FX_Mtx22Scale(&m, &m, 2048, 6144);
    ExpectMatrix(m, {{{2048, -1}, {4, 12288}}});
}

TEST(FxMtx22, ConcatTruncatesAndMayAlias)
{
    FixedMtx22 a = {{{4096, 1}, {-1, 4096}}};
    FixedMtx22 b = {{{2048, 2048}, {1, -4096}}};
    // The output is the right operand. Element [1][1] is (-1 * 2048 - 4096 * 4096) >> 12, that is
    // -4096.5 floored to -4097.
    FX_Mtx22Concat(&a, &b, &b);
    ExpectMatrix(b, {{{2048, 2047}, {0, -4097}}});
}

TEST(FxMtx22, Inverse)
{
    FixedMtx22 m;
    FX_Mtx22Identity(&m);
    EXPECT_EQ(FX_Mtx22Inverse(&m, &m), 0);
    ExpectMatrix(m, {{{4096, 0}, {0, 4096}}});

    FixedMtx22 scale = {{{8192, 0}, {4096, 16384}}};
    FixedMtx22 out;
    // As real numbers the input is {2, 0}, {1, 4} with determinant 8, so the inverse is {4/8, 0},
    // {-1/8, 2/8}.
    EXPECT_EQ(FX_Mtx22Inverse(&scale, &out), 0);
    ExpectMatrix(out, {{{2048, 0}, {-512, 1024}}});

    // The determinant is 1 * 1 - 2 * 0.5 = 0. The call must report -1 and leave the output as it
    // was, hence the marker 7.
    FixedMtx22 singular = {{{4096, 8192}, {2048, 4096}}};
    out = Filled<FixedMtx22>(7);
    EXPECT_EQ(FX_Mtx22Inverse(&singular, &out), -1);
    ExpectMatrix(out, Filled<FixedMtx22>(7));
}

TEST(FxMtx33, Rotations)
{
    FixedMtx33 m;
    // Sine 1 and cosine 2 are no real angle; being small and distinct, they show where each term
    // and each sign lands.
    FX_Mtx33RotX(&m, 1, 2);
    ExpectMatrix(m, {{{4096, 0, 0}, {0, 2, 1}, {0, -1, 2}}});
    FX_Mtx33RotY(&m, 1, 2);
    ExpectMatrix(m, {{{2, 0, -1}, {0, 4096, 0}, {1, 0, 2}}});
    FX_Mtx33RotZ(&m, 1, 2);
    ExpectMatrix(m, {{{2, 1, 0}, {-1, 2, 0}, {0, 0, 4096}}});
}

TEST(FxMtx33, RotationAboutAnAxisTruncates)
{
    FixedMtx33 m;
    FixedVec3 z = {0, 0, 4096};
    FX_Mtx33RotAxis(&m, &z, 2896, 2896);
    ExpectMatrix(m, {{{2896, 2896, 0}, {-2896, 2896, 0}, {0, 0, 4096}}});
    // A third of a turn about the diagonal permutes the axes, less the
    // truncation of a slightly short axis.
    FixedVec3 diagonal = {2365, 2365, 2365};
    // With sine 1 and cosine 0, the diagonal is 2365 * 2365 >> 12 = 1365 (1365.5 before the
    // shift), and the other elements are 1365 + 2365 = 3730 and 1365 - 2365 = -1000.
    FX_Mtx33RotAxis(&m, &diagonal, 4096, 0);
    ExpectMatrix(m, {{{1365, 3730, -1000}, {-1000, 1365, 3730}, {3730, -1000, 1365}}});
}

TEST(FxMtx33, ConcatGivesTheSameProductWhateverAliases)
{
    const FixedMtx33 a = {{{4096, 100, -7}, {33, -4096, 19}, {5, 8, 4096}}};
    const FixedMtx33 b = {{{4097, -3, 11}, {-4096, 2048, 1}, {3, 3, -4099}}};
    // Element [0][0] is (4096 * 4097 - 100 * 4096 - 7 * 3) >> 12. The sum falls 21 short of 3997 *
    // 4096, so flooring gives 3996 where rounding would give 3997.
    const FixedMtx33 product = {{{3996, 46, 18}, {4129, -2049, -20}, {0, 6, -4099}}};
    FixedMtx33 out;
    FX_Mtx33Concat(&a, &b, &out);
    ExpectMatrix(out, product);
    FixedMtx33 left = a;
    FX_Mtx33Concat(&left, &b, &left);
    ExpectMatrix(left, product);
    FixedMtx33 right = b;
    FX_Mtx33Concat(&a, &right, &right);
    ExpectMatrix(right, product);
}

TEST(FxMtx33, ScaleAndMulVec)
{
    FixedMtx33 m = {{{4096, 1, 0}, {0, 4096, -1}, {2, 0, 4096}}};
    FX_Mtx33Scale(&m, &m, 2048, 4096, 8192);
    ExpectMatrix(m, {{{2048, 0, 0}, {0, 4096, -1}, {4, 0, 8192}}});
    FixedVec3 v = {4096, -4096, 2048};
    // A row vector times the matrix: x takes column 0, 4096 * 2048 + 2048 * 4, giving 2048 + 2 =
    // 2050. Writing x into v early would spoil y and z.
    FX_Mtx33MulVec(&v, &m, &v);
    EXPECT_EQ(v.x, 2050);
    EXPECT_EQ(v.y, -4096);
    EXPECT_EQ(v.z, 4097);
}

TEST(FxMtx33, Inverse)
{
    FixedMtx33 m = {{{8192, 0, 0}, {0, 16384, 0}, {0, 0, 32768}}};
    EXPECT_EQ(FX_Mtx33Inverse(&m, &m), 0);
    ExpectMatrix(m, {{{2048, 0, 0}, {0, 1024, 0}, {0, 0, 512}}});

    FixedMtx33 identity;
    FX_Mtx33Identity(&identity);
    FixedMtx33 out;
    EXPECT_EQ(FX_Mtx33Inverse(&identity, &out), 0);
    ExpectMatrix(out, identity);

    FixedMtx33 general = {{{4096, 2048, 0}, {-1024, 4096, 512}, {0, 300, 8192}}};
    EXPECT_EQ(FX_Mtx33Inverse(&general, &out), 0);
    ExpectMatrix(out, {{{3639, -1828, 114}, {914, 3656, -228}, {-34, -133, 2056}}});

    // Two equal rows make the determinant zero; the output must then keep its marker.
    FixedMtx33 singular = {{{4096, 4096, 0}, {4096, 4096, 0}, {0, 0, 4096}}};
    out = Filled<FixedMtx33>(-3);
    EXPECT_EQ(FX_Mtx33Inverse(&singular, &out), -1);
    ExpectMatrix(out, Filled<FixedMtx33>(-3));
}

TEST(FxMtx33, ToMtx44WritesOnlyTheUpperLeft)
{
    FixedMtx33 m = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    FixedMtx44 out = Filled<FixedMtx44>(-1);
    // Row 3 and column 3 keep their old contents, so a caller who needs a full 4x4 transform must
    // set them beforehand.
    FX_Mtx33ToMtx44(&m, &out);
    ExpectMatrix(out, {{{1, 2, 3, -1}, {4, 5, 6, -1}, {7, 8, 9, -1}, {-1, -1, -1, -1}}});
}

TEST(FxMtx43, RotationsKeepOrClearTheTranslation)
{
    FixedMtx43 m = Filled<FixedMtx43>(9);
    m.m[3][0] = 1;
    m.m[3][1] = 2;
    m.m[3][2] = 3;
    // The single-axis rotations rewrite rows 0 to 2 and leave row 3 alone, so an existing
    // translation survives.
    FX_Mtx43RotX(&m, 4096, 0);
    ExpectMatrix(m, {{{4096, 0, 0}, {0, 0, 4096}, {0, -4096, 0}, {1, 2, 3}}});
    FX_Mtx43RotZ(&m, 0, 4096);
    EXPECT_EQ(m.m[3][2], 3);
    FixedVec3 axis = {4096, 0, 0};
    // Unlike RotX and RotZ, the rotation about an axis also zeroes the translation in row 3.
    FX_Mtx43RotAxis(&m, &axis, 4096, 0);
    ExpectMatrix(m, {{{4096, 0, 0}, {0, 0, 4096}, {0, -4096, 0}, {0, 0, 0}}});
}

TEST(FxMtx43, SetDiagonalWritesOnlyTheDiagonal)
{
    FixedMtx43 m = Filled<FixedMtx43>(5);
    FX_Mtx43SetDiagonal(&m, 1, 2, 3);
    ExpectMatrix(m, {{{1, 5, 5}, {5, 2, 5}, {5, 5, 3}, {5, 5, 5}}});
}

TEST(FxMtx43, ScaleCopiesTheTranslation)
{
    FixedMtx43 m = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}, {7, 8, 9}}};
    FixedMtx43 out;
    // The factors apply to rows 0 to 2 only; the translation is copied unscaled.
    FX_Mtx43Scale(&m, &out, 8192, 2048, -4096);
    ExpectMatrix(out, {{{8192, 0, 0}, {0, 2048, 0}, {0, 0, -4096}, {7, 8, 9}}});
}

TEST(FxMtx43, PreTranslateMovesThroughTheRotation)
{
    FixedMtx43 m;
    // The identity has to come first: RotZ does not write row 3, which would otherwise hold
    // indeterminate values.
    FX_Mtx43Identity(&m);
    FX_Mtx43RotZ(&m, 4096, 0);
    m.m[3][0] = 100;
    FixedMtx43 out;
    // The offset is taken through the rotation before it is added: 1.0 times row 0 gives {0, 4096,
    // 0}, 1/4096 times row 2 gives {0, 0, 1}, and the old {100, 0, 0} makes {100, 4096, 1}.
    FX_Mtx43PreTranslate(&m, &out, 4096, 0, 1);
    ExpectMatrix(out, {{{0, 4096, 0}, {-4096, 0, 0}, {0, 0, 4096}, {100, 4096, 1}}});
    FX_Mtx43PreTranslate(&m, &m, 4096, 0, 1);
    ExpectMatrix(m, out);
}

TEST(FxMtx43, ConcatAndMulVec)
{
    FixedMtx43 a;
    FX_Mtx43Identity(&a);
    FX_Mtx43RotZ(&a, 4096, 0);
    a.m[3][0] = 4096;
    FixedMtx43 b;
    FX_Mtx43Identity(&b);
    FX_Mtx43Scale(&b, &b, 8192, 8192, 8192);
    b.m[3][1] = -1;
    // The product applies a first and b second, so a's translation of 4096 is doubled to 8192
    // before b's -1 is added.
    FX_Mtx43Concat(&a, &b, &a);
    ExpectMatrix(a, {{{0, 8192, 0}, {-8192, 0, 0}, {0, 0, 8192}, {8192, -1, 0}}});
    FixedVec3 v = {1, 4096, 3};
    // x is 4096 * -8192 >> 12 = -8192 plus the translation 8192, giving 0. y is 1 * 8192 >> 12 =
    // 2, less 1.
    FX_Mtx43MulVec(&v, &a, &v);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 1);
    EXPECT_EQ(v.z, 6);
}

TEST(FxMtx43, Inverse)
{
    FixedMtx43 m = {{{4096, 0, 0}, {0, 0, 4096}, {0, -4096, 0}, {4096, 8192, -12288}}};
    FixedMtx43 out;
    EXPECT_EQ(FX_Mtx43Inverse(&m, &out), 0);
    ExpectMatrix(out, {{{4096, 0, 0}, {0, 0, -4096}, {0, 4096, 0}, {-4096, 12288, 8192}}});

    FixedMtx43 general = {{{8192, 0, 0}, {0, 4096, 1000}, {0, -1000, 4096}, {123, -456, 789}}};
    EXPECT_EQ(FX_Mtx43Inverse(&general, &general), 0);
    // The translation is the old one times the inverted 3x3 part, floored and only then negated:
    // 123 * 2048 >> 12 is 61 (from 61.5), giving -61. Negating first would floor to -62.
    ExpectMatrix(general, {{{2048, 0, 0}, {0, 3866, -943}, {0, 944, 3866}, {-61, 249, -849}}});

    FixedMtx43 singular = {{{4096, 4096, 0}, {4096, 4096, 0}, {0, 0, 4096}, {1, 2, 3}}};
    out = Filled<FixedMtx43>(4);
    EXPECT_EQ(FX_Mtx43Inverse(&singular, &out), -1);
    ExpectMatrix(out, Filled<FixedMtx43>(4));
}

TEST(FxMtx43, LookAt)
{
    // The view axes stand in columns, and the third points from target to position. In the second
    // case that is (2, 2, 5) over sqrt(33), or {1426, 1426, 3565}. Row 3 holds the negated dot
    // products of position with each axis, such as -(3 * 3803 - 4 * 1521) = -5325.
    const struct {
        FixedVec3 position;
        FixedVec3 up;
        FixedVec3 target;
        FixedMtx43 view;
    } cases[] = {
        {{0, 0, 20480}, {0, 4096, 0}, {0, 0, 0},
         {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}, {0, 0, -20480}}}},
        {{12288, 8192, 16384}, {0, 4096, 0}, {4096, 0, -4096},
         {{{3803, -530, 1426}, {0, 3840, 1426}, {-1521, -1324, 3565}, {-5325, -794, -21390}}}},
    };
    for (const auto &c : cases) {
        FixedMtx43 view;
        FX_Mtx43LookAt(&c.position, &c.up, &c.target, &view);
        ExpectMatrix(view, c.view);
    }
}

TEST(FxMtx43, ToMtx44WritesColumnsZeroToTwo)
{
    FixedMtx43 m = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}};
    FixedMtx44 out = Filled<FixedMtx44>(-1);
    // Column 3 is left alone, so its -1 markers remain; row 3 receives the translation.
    FX_Mtx43ToMtx44(&m, &out);
    ExpectMatrix(out, {{{1, 2, 3, -1}, {4, 5, 6, -1}, {7, 8, 9, -1}, {10, 11, 12, -1}}});
    FixedMtx43 back;
    FX_Mtx44ToMtx43(&out, &back);
    ExpectMatrix(back, m);
    FixedMtx33 upper;
    FX_Mtx44ToMtx33(&out, &upper);
    ExpectMatrix(upper, {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}});
}

TEST(FxMtx44, RotationsSitInAnIdentity)
{
    FixedMtx44 m = Filled<FixedMtx44>(3);
    // The 4x4 form overwrites the whole matrix, unlike the 4x3 RotX and RotZ, which preserve the
    // translation.
    FX_Mtx44RotY(&m, 1, 2);
    ExpectMatrix(m, {{{2, 0, -1, 0}, {0, 4096, 0, 0}, {1, 0, 2, 0}, {0, 0, 0, 4096}}});
    FixedVec3 z = {0, 0, 4096};
    m = Filled<FixedMtx44>(3);
    FX_Mtx44RotAxis(&m, &z, 2896, 2896);
    ExpectMatrix(m, {{{2896, 2896, 0, 0}, {-2896, 2896, 0, 0}, {0, 0, 4096, 0}, {0, 0, 0, 4096}}});
}

TEST(FxMtx44, ScaleAndPreTranslateCoverAllFourColumns)
{
    FixedMtx44 m = Filled<FixedMtx44>(4096);
    FixedMtx44 out = Filled<FixedMtx44>(0);
    FX_Mtx44Scale(&m, &out, 2048, 4096, -1);
    ExpectMatrix(out, {{{2048, 2048, 2048, 2048}, {4096, 4096, 4096, 4096}, {-1, -1, -1, -1},
                        {4096, 4096, 4096, 4096}}});
    // Each column of row 3 gains 2048 + 4096 - 1 = 6143 on top of its 4096, giving 10239.
    FX_Mtx44PreTranslate(&out, &out, 4096, 4096, 4096);
    ExpectMatrix(out, {{{2048, 2048, 2048, 2048}, {4096, 4096, 4096, 4096}, {-1, -1, -1, -1},
                        {10239, 10239, 10239, 10239}}});
}

TEST(FxMtx44, ConcatTruncates)
{
    FixedMtx44 a = Filled<FixedMtx44>(1);
    FixedMtx44 b = Filled<FixedMtx44>(1024);
    // Four products of 1024 are summed before the shift, so 4096 >> 12 gives 1. Shifting each
    // product separately would give 0.
    FX_Mtx44Concat(&a, &b, &a);
    ExpectMatrix(a, Filled<FixedMtx44>(1));
    FixedMtx44 c = Filled<FixedMtx44>(-1);
    // Here the sum is -4096, giving -1; flooring each product separately would give -4.
    FX_Mtx44Concat(&c, &b, &c);
    ExpectMatrix(c, Filled<FixedMtx44>(-1));
}

// Perspective takes six arguments, so its cases leave the seventh as zero and do not read it.
struct ProjectionCase {
    s32 args[7];
    FixedMtx44 expected;
};

TEST(FxMtx44, Frustum)
{
    // Arguments are top, bottom, left, right, near, far and a scale on the whole matrix. In the
    // second case the width is 6000 + 2000 = 8000, so [0][0] is 2 * 2048 / 8000 * 0.5 = 0.256, or
    // 1049.
    const ProjectionCase cases[] = {
        {{4096, -4096, -4096, 4096, 4096, 409600, 4096},
         {{{4096, 0, 0, 0}, {0, 4096, 0, 0}, {0, 0, -4179, -4096}, {0, 0, -8275, 0}}}},
        {{3000, -1000, -2000, 6000, 2048, 40960, 2048},
         {{{1049, 0, 0, 0}, {0, 2097, 0, 0}, {1024, 1024, -2264, -2048}, {0, 0, -2156, 0}}}},
    };
    for (const auto &c : cases) {
        FixedMtx44 m = Filled<FixedMtx44>(77);
        const s32 *a = c.args;
        FX_Mtx44Frustum(a[0], a[1], a[2], a[3], a[4], a[5], a[6], &m);
        ExpectMatrix(m, c.expected);
    }
}

TEST(FxMtx44, Perspective)
{
    // Arguments are sine and cosine of the half angle, aspect, near, far and scale. In the first
    // case the cotangent is 1, so [1][1] is 4096 and [0][0] is 4096 / (5461 / 4096) = 3072.
    const ProjectionCase cases[] = {
        {{2896, 2896, 5461, 4096, 262144, 4096},
         {{{3072, 0, 0, 0}, {0, 4096, 0, 0}, {0, 0, -4226, -4096}, {0, 0, -8322, 0}}}},
        {{1567, 3784, 5461, 2048, 409600, 8192},
         {{{14837, 0, 0, 0}, {0, 19782, 0, 0}, {0, 0, -8274, -8192}, {0, 0, -8233, 0}}}},
    };
    for (const auto &c : cases) {
        FixedMtx44 m = Filled<FixedMtx44>(77);
        const s32 *a = c.args;
        FX_Mtx44Perspective(a[0], a[1], a[2], a[3], a[4], a[5], &m);
        ExpectMatrix(m, c.expected);
    }
}

TEST(FxMtx44, Ortho)
{
    // Same argument order as Frustum. In the second case the height is 192, so [1][1] is 2 / 192 *
    // 0.5 * 4096 = 21.3, stored as 21.
    const ProjectionCase cases[] = {
        {{4096, -4096, -4096, 4096, -4096, 4096, 4096},
         {{{4096, 0, 0, 0}, {0, 4096, 0, 0}, {0, 0, -4096, 0}, {0, 0, 0, 4096}}}},
        {{96 * 4096, -96 * 4096, -128 * 4096, 128 * 4096, 0, 8192, 2048},
         {{{16, 0, 0, 0}, {0, 21, 0, 0}, {0, 0, -2048, 0}, {0, 0, -2048, 2048}}}},
    };
    for (const auto &c : cases) {
        FixedMtx44 m = Filled<FixedMtx44>(77);
        const s32 *a = c.args;
        FX_Mtx44Ortho(a[0], a[1], a[2], a[3], a[4], a[5], a[6], &m);
        ExpectMatrix(m, c.expected);
    }
}

// A zero extent divides by zero: the division unit keeps its last quotient
// and the projection is built from that.
TEST(FxMtx44, ZeroExtentUsesThePreviousQuotient)
{
    FixedMtx44 m;
    // Leaves a known quotient in the unit; it must run directly before Ortho, whose three extents
    // are zero here.
    FX_Div(8192, 4096);
    FX_Mtx44Ortho(4096, 4096, 4096, 4096, 4096, 4096, 4096, &m);
    // The quotient of 2.0 by 1.0 with 32 fractional bits, 2^33. The expected [0][0] is therefore
    // 2.0 times 2.0, or 16384.
    s64 previous = s64{8192} << 32 >> 12;
    EXPECT_EQ(m.m[0][0], FX_Mul32x64(8192, previous));
    // The scale is stored without a division, so the zero extents do not affect it.
    EXPECT_EQ(m.m[3][3], 4096);
}

}
