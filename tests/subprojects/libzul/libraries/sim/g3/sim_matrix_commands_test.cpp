#include "reg/reg_geometry.h"

#include "sim/g3/sim_geometry_engine.h"
#include "support/geometry_fixture.h"

#include <gtest/gtest.h>

namespace {

using SIM::G3::GeometryEngine;
using SIM::G3::MtxFx44;

constexpr u32 kOne = 4096;

MtxFx44 Identity()
{
    MtxFx44 m {};
    for (int i = 0; i < 4; ++i) {
        m.m[i][i] = kOne;
    }
    return m;
}

bool Same(const MtxFx44 &a, const MtxFx44 &b)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (a.m[i][j] != b.m[i][j]) {
                return false;
            }
        }
    }
    return true;
}

// A matrix whose elements are all different, as 16 parameter words.
constexpr u32 kDistinct44[16] = { 4096, 1, 2, 3, 4, 4096, 5, 6, 7, 8, 4096, 9, 10, 11, 12, 4096 };

void LoadDistinct()
{
    test::Post(GEOMETRY_MTX_LOAD_44, kDistinct44, 16);
}

class MatrixCommands : public testing::Test {
protected:
    void SetUp() override { e = &test::ResetGeometry(); }

    void Mode(u32 mode) { test::Post(GEOMETRY_MTX_MODE, { mode }); }
    void Translate(s32 x, s32 y, s32 z)
    {
        test::Post(GEOMETRY_MTX_TRANSLATE, { static_cast<u32>(x), static_cast<u32>(y), static_cast<u32>(z) });
    }
    void Push() { test::Post(GEOMETRY_MTX_PUSH); }
    void Pop(u32 n) { test::Post(GEOMETRY_MTX_POP, { n }); }
    void Store(u32 i) { test::Post(GEOMETRY_MTX_STORE, { i }); }
    void Restore(u32 i) { test::Post(GEOMETRY_MTX_RESTORE, { i }); }

    GeometryEngine *e = nullptr;
};

TEST_F(MatrixCommands, LoadInPositionVectorModeSetsBothMatrices)
{
    Mode(2);
    LoadDistinct();
    EXPECT_EQ(e->position.m[0][1], 1);
    EXPECT_EQ(e->vector.m[0][1], 1);

    Mode(1);
    test::Post(GEOMETRY_MTX_IDENTITY);
    LoadDistinct();
    Mode(2);
    test::Post(GEOMETRY_MTX_IDENTITY);
    Mode(1);
    LoadDistinct();
    EXPECT_EQ(e->position.m[3][2], 12);
    EXPECT_TRUE(Same(e->vector, Identity()));
}

TEST_F(MatrixCommands, LoadFourByThreeAddsTheFourthColumn)
{
    Mode(1);
    test::Post(GEOMETRY_MTX_LOAD_43, { 4096, 0, 0, 0, 4096, 0, 0, 0, 4096, 100, 200, 300 });
    EXPECT_EQ(e->position.m[3][0], 100);
    EXPECT_EQ(e->position.m[3][2], 300);
    EXPECT_EQ(e->position.m[3][3], 4096);
    EXPECT_EQ(e->position.m[0][3], 0);
}

TEST_F(MatrixCommands, ScaleInVectorModeLeavesTheVectorMatrix)
{
    Mode(2);
    test::Post(GEOMETRY_MTX_SCALE, { 2 * kOne, 3 * kOne, 4 * kOne });
    EXPECT_EQ(e->position.m[0][0], 2 * 4096);
    EXPECT_EQ(e->position.m[2][2], 4 * 4096);
    EXPECT_TRUE(Same(e->vector, Identity()));
}

TEST_F(MatrixCommands, TranslateInVectorModeChangesBoth)
{
    Mode(2);
    Translate(4096, 2 * 4096, 0);
    EXPECT_EQ(e->position.m[3][1], 2 * 4096);
    EXPECT_EQ(e->vector.m[3][1], 2 * 4096);
}

TEST_F(MatrixCommands, ProductsRoundEachTerm)
{
    // 1 x 0.5 rounds to 1; a truncating product would give 0.
    Mode(1);
    test::Post(GEOMETRY_MTX_LOAD_44, { 1, 0, 0, 0, 0, 4096, 0, 0, 0, 0, 4096, 0, 0, 0, 0, 4096 });
    test::Post(GEOMETRY_MTX_SCALE, { 2048, 4096, 4096 });
    EXPECT_EQ(e->position.m[0][0], 1);
}

TEST_F(MatrixCommands, PushIdentityPopRestores)
{
    Mode(1);
    Translate(4096, 0, 0);
    MtxFx44 before = e->position;
    Push();
    test::Post(GEOMETRY_MTX_IDENTITY);
    Pop(1);
    EXPECT_TRUE(Same(e->position, before));
    EXPECT_EQ(e->positionLevel, 0);
}

TEST_F(MatrixCommands, PopBelowTheBottomLeavesIdentityAtLevelZero)
{
    Mode(2);
    Push();
    Translate(4096, 0, 0);
    Pop(2);
    EXPECT_EQ(e->positionLevel, 0);
    EXPECT_TRUE(Same(e->position, Identity()));
    EXPECT_TRUE(Same(e->vector, Identity()));
}

TEST_F(MatrixCommands, PopOfZeroReloadsTheCurrentLevel)
{
    Mode(1);
    Store(0);
    Translate(4096, 0, 0);
    Pop(0);
    EXPECT_EQ(e->position.m[3][0], 0);
}

TEST_F(MatrixCommands, StoreAndRestoreBeyondTheStackChangeNothing)
{
    Mode(1);
    Translate(4096, 0, 0);
    for (u32 index : { 31u, 32u, 40u }) {
        Store(index);
    }
    for (int i = 0; i < SIM::G3::POSITION_STACK_SIZE; ++i) {
        EXPECT_TRUE(Same(e->positionStack[i], Identity())) << i;
        EXPECT_TRUE(Same(e->vectorStack[i], Identity())) << i;
    }
    for (u32 index : { 31u, 40u }) {
        Restore(index);
        EXPECT_EQ(e->position.m[3][0], 4096) << index;
    }
}

TEST_F(MatrixCommands, StoreAndRestoreUseTheGivenSlotAndKeepTheLevel)
{
    Mode(2);
    Translate(4096, 0, 0);
    Store(30);
    test::Post(GEOMETRY_MTX_IDENTITY);
    Restore(30);
    EXPECT_EQ(e->position.m[3][0], 4096);
    EXPECT_EQ(e->vector.m[3][0], 4096);
    EXPECT_EQ(e->positionLevel, 0);
}

TEST_F(MatrixCommands, PushOntoAFullStackIsDropped)
{
    Mode(2);
    for (int i = 0; i < SIM::G3::POSITION_STACK_SIZE; ++i) {
        Translate(4096, 0, 0);
        Push();
    }
    EXPECT_EQ(e->positionLevel, 31);
    Translate(4096, 0, 0);
    Push();
    EXPECT_EQ(e->positionLevel, 31);
    // Entry 30 holds the 31st matrix; the vector stack's first entry was
    // not overwritten by a 32nd position entry.
    EXPECT_EQ(e->positionStack[30].m[3][0], 31 * 4096);
    EXPECT_EQ(e->vectorStack[0].m[3][0], 4096);

    Pop(0);  // level 31 has no entry: nothing is loaded
    EXPECT_EQ(e->position.m[3][0], 32 * 4096);
    Pop(1);
    EXPECT_EQ(e->positionLevel, 30);
    EXPECT_EQ(e->position.m[3][0], 31 * 4096);
    Pop(30);
    EXPECT_EQ(e->positionLevel, 0);
    EXPECT_EQ(e->position.m[3][0], 4096);
}

TEST_F(MatrixCommands, ProjectionStackHoldsOneEntry)
{
    Mode(0);
    Translate(4096, 0, 0);
    Push();
    Translate(4096, 0, 0);
    Push();  // full: dropped
    EXPECT_EQ(e->projectionLevel, 1);
    EXPECT_EQ(e->projectionStack[0].m[3][0], 4096);
    Pop(0);  // a result above 0 loads nothing
    EXPECT_EQ(e->projection.m[3][0], 2 * 4096);
    Store(1);
    Restore(1);
    EXPECT_EQ(e->projectionStack[0].m[3][0], 4096);
    EXPECT_EQ(e->projection.m[3][0], 2 * 4096);
    Pop(1);
    EXPECT_EQ(e->projectionLevel, 0);
    EXPECT_EQ(e->projection.m[3][0], 4096);
    Pop(1);
    EXPECT_TRUE(Same(e->projection, Identity()));
}

TEST_F(MatrixCommands, TextureStackLeavesTheClipMatrix)
{
    Mode(3);
    Translate(4096, 0, 0);
    Push();
    test::Post(GEOMETRY_MTX_IDENTITY);
    Pop(1);
    EXPECT_EQ(e->texture.m[3][0], 4096);
    EXPECT_TRUE(Same(e->clip, Identity()));
}

TEST_F(MatrixCommands, ModesAboveThreeIgnoreEveryMatrixCommand)
{
    Mode(4);
    LoadDistinct();
    Translate(4096, 0, 0);
    test::Post(GEOMETRY_MTX_SCALE, { 2 * kOne, 2 * kOne, 2 * kOne });
    Push();
    Pop(1);
    for (const MtxFx44 *m : { &e->projection, &e->position, &e->vector, &e->texture }) {
        EXPECT_TRUE(Same(*m, Identity()));
    }
    EXPECT_EQ(e->positionLevel, 0);
}

TEST_F(MatrixCommands, ClipIsPositionTimesProjectionAndIsReadBack)
{
    Mode(1);
    Translate(0, 0, -4 * 4096);
    Mode(0);
    // Projection multiplied by a scale of 2: clip = position x (2 x P).
    test::Post(GEOMETRY_MTX_MULT_33, { 2 * kOne, 0, 0, 0, 2 * kOne, 0, 0, 0, 2 * kOne });
    EXPECT_EQ(e->clip.m[3][2], -8 * 4096);
    EXPECT_EQ(e->clip.m[0][0], 2 * 4096);
    EXPECT_EQ(GeometryRegisters.clipmtx_result[14], -8 * 4096);
    EXPECT_EQ(GeometryRegisters.clipmtx_result[15], 4096);
}

TEST_F(MatrixCommands, VectorMatrixIsReadBackInItsMode)
{
    Mode(2);
    test::Post(GEOMETRY_MTX_MULT_33, { 0, 4096, 0, static_cast<u32>(-4096), 0, 0, 0, 0, 4096 });
    EXPECT_EQ(GeometryRegisters.vecmtx_result[1], 4096);
    EXPECT_EQ(GeometryRegisters.vecmtx_result[3], -4096);
    EXPECT_EQ(GeometryRegisters.vecmtx_result[8], 4096);
}

TEST_F(MatrixCommands, MultiplyPutsTheGivenMatrixFirst)
{
    // translate then rotate: given x current, so the new translation is
    // rotated by the current matrix.
    Mode(1);
    test::Post(GEOMETRY_MTX_MULT_33, { 0, 4096, 0, static_cast<u32>(-4096), 0, 0, 0, 0, 4096 });
    test::Post(GEOMETRY_MTX_MULT_43, { 4096, 0, 0, 0, 4096, 0, 0, 0, 4096, 4096, 0, 0 });
    EXPECT_EQ(e->position.m[3][0], 0);
    EXPECT_EQ(e->position.m[3][1], 4096);
}

// The clip matrix after an identity is taken without a multiply; it must be
// what the multiply gives, in every mode and in the read-back image.
TEST_F(MatrixCommands, IdentityLeavesTheClipAsTheOtherFactor)
{
    constexpr u32 kOther44[16] = { 8192, 3, 0, 1, 5, 2048, 7, 0, 0, 9, 4096, 2, 100, 200, 300, 4096 };
    Mode(1);
    LoadDistinct();
    Mode(0);
    test::Post(GEOMETRY_MTX_LOAD_44, kOther44, 16);
    const MtxFx44 position = e->position;
    const MtxFx44 projection = e->projection;
    ASSERT_FALSE(Same(e->clip, position));

    test::Post(GEOMETRY_MTX_IDENTITY);
    EXPECT_TRUE(Same(e->clip, position));
    EXPECT_EQ(GeometryRegisters.clipmtx_result[1], 1);
    EXPECT_EQ(GeometryRegisters.clipmtx_result[12], 10);

    for (u32 mode : { 1u, 2u }) {
        Mode(0);
        test::Post(GEOMETRY_MTX_LOAD_44, kOther44, 16);
        Mode(mode);
        LoadDistinct();
        test::Post(GEOMETRY_MTX_IDENTITY);
        EXPECT_TRUE(Same(e->clip, projection)) << mode;
        EXPECT_EQ(GeometryRegisters.clipmtx_result[12], 100) << mode;
        // A translate then multiplies as before.
        Translate(4096, 0, 0);
        EXPECT_EQ(e->clip.m[3][0], 8192 + 100) << mode;
    }
    EXPECT_EQ(GeometryRegisters.vecmtx_result[1], 0);
}

} // namespace
