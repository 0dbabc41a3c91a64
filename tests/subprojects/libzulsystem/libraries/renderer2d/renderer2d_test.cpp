/*
 * Checks the cell renderer by recording what it sends to two surfaces. Between Begin and End,
 * pushes, translations, rotations and scales change the current transform, and a drawn cell goes
 * to the surfaces on the renderer's list, whose functions pass OBJ entries and affine sets to
 * recorders. The tests then compare the counts, set indexes and attributes found there. Recorders
 * and callback counters are shared between tests, so the fixture clears them first; within a test
 * they keep adding up across passes unless the test clears them.
 */
#include "renderer2d/renderer2d.h"

#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "support/display_scene.h"
#include "support/g2d_banks.h"
#include "support/geometry_fixture.h"
#include "support/render_surface_recorder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace {

using test::ObjAttr0;
using test::ObjAttr1;
using test::ObjAttr2;

constexpr s32 kPixel = FX_ONE;
// A full turn is 0x10000, and 65536 x 30 / 360 = 5461 = 0x1555.
constexpr u16 k30Degrees = 0x1555;

struct Callbacks {
    u32 beforeCells = 0;
    u32 afterCells = 0;
    std::vector<const AffineCacheEntry *> entries;  // the core's at each before-cell call
};

// Global, because the callbacks are plain functions and get no pointer to the test.
Callbacks sCallbacks;

// Set on the main surface only, so the counts leave out the sub surface. The entry's address is
// kept to tell later whether two draws used the same cache entry.
void BeforeCell(Renderer2D *renderer, RenderSurface *, const Cell *, const Transform2D *)
{
    ++sCallbacks.beforeCells;
    sCallbacks.entries.push_back(renderer->core.cacheEntry);
}

void AfterCell(Renderer2D *, RenderSurface *, const Cell *, const Transform2D *)
{
    ++sCallbacks.afterCells;
}

// Returning 0 makes the renderer skip the cell on the surface that uses this function.
int CullEverything(const Cell *, const Transform2D *, const RenderRect *)
{
    return 0;
}

void Rotate(u16 angle)
{
    Renderer2D_Rotate(FX_SinAngle(angle), FX_CosAngle(angle));
}

class Renderer2DTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGeometry();
        test::MainRecorder().Clear();
        test::SubRecorder().Clear();
        sCallbacks = {};
        Renderer2D_Init(&renderer);
        RenderSurface_Init(&main);
        main.core.type = RENDER_SURFACE_MAIN;
        main.core.view = { 0, 0, 256 * kPixel, 192 * kPixel };
        main.registerOam = test::RecordMainOam;
        main.registerAffine = test::RecordMainAffine;
        main.beforeCell = BeforeCell;
        main.afterCell = AfterCell;
        RenderSurface_Init(&sub);
        sub.core.type = RENDER_SURFACE_SUB;
        // The sub surface shows the area 192 pixels further down: a cell at y = 200 lands on its
        // row 8.
        sub.core.view = { 0, 192 * kPixel, 256 * kPixel, 192 * kPixel };
        sub.registerOam = test::RecordSubOam;
        sub.registerAffine = test::RecordSubAffine;
        // The surface added last comes first on the list, so a single-surface pass draws on the
        // sub surface.
        Renderer2D_AddSurface(&renderer, &main);
        Renderer2D_AddSurface(&renderer, &sub);
    }

    static const test::SurfaceRecorder &Main() { return test::MainRecorder(); }
    static const test::SurfaceRecorder &Sub() { return test::SubRecorder(); }

    Renderer2D renderer;
    RenderSurface main;
    RenderSurface sub;
    // One 8 x 8 OBJ at the origin, character 1, palette 14. The next cell is flipped horizontally,
    // which matters as soon as it is drawn affine.
    test::MemoryCell plain { { { ObjAttr0(0, 0), ObjAttr1(0, 0), ObjAttr2(1, 0, 14) } } };
    test::MemoryCell flipped { { { ObjAttr0(0, 0), ObjAttr1(0, 0, true), ObjAttr2(2) } } };
};

TEST_F(Renderer2DTest, PushRotateDrawPopLeavesLaterCellsPlain)
{
    Renderer2D_Begin(&renderer);
    EXPECT_EQ(Renderer2D_GetSrLevel(), RENDERER_NO_SR_LEVEL);
    Renderer2D_PushMatrix();
    Rotate(k30Degrees);
    // The level is the stack level whose rotation or scale is in force, here 1 after one push.
    EXPECT_EQ(Renderer2D_GetSrLevel(), 1);
    Renderer2D_DrawCell(plain.get());
    Renderer2D_PopMatrix();
    EXPECT_EQ(Renderer2D_GetSrLevel(), RENDERER_NO_SR_LEVEL);
    Renderer2D_DrawCell(plain.get());
    Renderer2D_End();
    ASSERT_EQ(Main().affineIndexes.size(), 2u);
    EXPECT_EQ(Main().affineIndexes[0], 0);
    // The pop takes the rotation away, so the second cell has neither an index nor the affine
    // flag.
    EXPECT_EQ(Main().affineIndexes[1], RENDERER_NO_AFFINE_INDEX);
    EXPECT_EQ(Main().entries[1].attr0 & OAM_ATTR0_AFFINE, 0);
    EXPECT_EQ(Main().sets.size(), 1u);
    EXPECT_EQ(Sub().sets.size(), 1u) << "both surfaces draw every cell";
}

TEST_F(Renderer2DTest, EachTransformSurfaceAndFlipRegistersOneSetPerPass)
{
    Renderer2D_Begin(&renderer);
    Rotate(k30Degrees);
    Renderer2D_DrawCell(plain.get());
    Renderer2D_DrawCell(plain.get());
    EXPECT_EQ(Main().sets.size(), 1u);
    // In an affine entry the index takes the place of the flip bits, so the flip has to go into
    // the matrix, and that needs a second set.
    Renderer2D_DrawCell(flipped.get());
    EXPECT_EQ(Main().sets.size(), 2u);
    EXPECT_EQ(Sub().sets.size(), 2u);
    Renderer2D_PushMatrix();
    Rotate(k30Degrees);  // a transform of its own
    Renderer2D_DrawCell(plain.get());
    Renderer2D_PopMatrix();
    Renderer2D_End();
    EXPECT_EQ(Main().sets.size(), 3u);
    // The two plain draws share set 0, the flipped cell takes 1 and the nested rotation takes 2.
    EXPECT_EQ(Main().affineIndexes, (std::vector<u16> { 0, 0, 1, 2 }));

    // A new pass forgets the sets of the last.
    Renderer2D_Begin(&renderer);
    Rotate(k30Degrees);
    Renderer2D_DrawCell(plain.get());
    Renderer2D_End();
    // The recorder was not cleared in between: three sets from the first pass and one from this.
    EXPECT_EQ(Main().sets.size(), 4u);
}

TEST_F(Renderer2DTest, InheritedLevelsShareTheLowerLevelsEntry)
{
    Renderer2D_Begin(&renderer);
    Rotate(k30Degrees);
    Renderer2D_PushMatrix();
    // Moving does not change the rotation taken over from level 0, so the cell needs no set of its
    // own.
    Renderer2D_Translate(40 * kPixel, 0, 0);
    Renderer2D_DrawCell(plain.get());
    Renderer2D_PopMatrix();
    Renderer2D_DrawCell(plain.get());
    Renderer2D_PushMatrix();
    Renderer2D_DrawCell(plain.get());
    Renderer2D_PopMatrix();
    Renderer2D_End();
    EXPECT_EQ(Main().sets.size(), 1u);
    EXPECT_EQ(Main().affineIndexes, (std::vector<u16> { 0, 0, 0 }));
    ASSERT_EQ(sCallbacks.entries.size(), 3u);
    // The addresses are compared, which shows that the levels use one cache entry and not equal
    // copies.
    EXPECT_EQ(sCallbacks.entries[0], sCallbacks.entries[1]);
    EXPECT_EQ(sCallbacks.entries[2], sCallbacks.entries[1]);
}

// 32 transforms fill the cache; the 33rd takes the last entry again and
// registers anew.
TEST_F(Renderer2DTest, The33rdTransformReusesTheLastEntry)
{
    Renderer2D_Begin(&renderer);
    // Level 0 is rotated first but drawn last, which makes it the 33rd transform to need an entry.
    Rotate(0x1000);
    for (u16 i = 0; i < 32; ++i) {
        Renderer2D_PushMatrix();
        // Added to level 0, the angles run from 0x1100 to 0x3000, so no two transforms are alike.
        Rotate(static_cast<u16>(0x100 * (i + 1)));
        Renderer2D_DrawCell(plain.get());
        Renderer2D_PopMatrix();
    }
    Renderer2D_DrawCell(plain.get());
    Renderer2D_End();
    ASSERT_EQ(sCallbacks.entries.size(), 33u);
    for (u32 i = 0; i < 31; ++i) {
        EXPECT_NE(sCallbacks.entries[i], sCallbacks.entries[i + 1]) << i;
    }
    EXPECT_EQ(sCallbacks.entries[32], sCallbacks.entries[31]);
    EXPECT_EQ(Main().sets.size(), 33u);
    // A pure rotation equals its own inverse transposed, so m00 of the set is simply the cosine.
    const s32 c = FX_CosAngle(0x1000);
    EXPECT_EQ(Main().sets[32].m[0][0], c) << "the 33rd set is the level 0 rotation";
}

// One setting of the renderer's overrides, with the attributes the plain cell must come out with.
struct OverrideCase {
    const char *name;
    u32 overrides;
    u16 priority, palette, offset;
    u32 mosaic, mode;
    bool swap;  // palette 14 becomes 2 first
    u16 attr0, attr2;
};

const u16 kAttr0 = ObjAttr0(0, 0);
const u16 kAttr2 = ObjAttr2(1, 0, 14);

// Palettes are four bits wide and wrap: 14 + 3 = 17 gives 1. With the swap table 14 first becomes
// 2, and 2 + 3 = 5. A palette override replaces the swapped number before the offset is added: 7 +
// 3 = 10. The priority keeps two bits, so 6 gives 2.
const OverrideCase kOverrideCases[] = {
    { "None", 0, 0, 0, 0, 0, 0, false, kAttr0, kAttr2 },
    { "Offset3OnPalette14Gives1", RENDERER_OVERRIDE_PALETTE_OFFSET, 0, 0, 3, 0, 0, false, kAttr0, ObjAttr2(1, 0, 1) },
    { "SwapTableFirst", RENDERER_OVERRIDE_PALETTE_OFFSET, 0, 0, 3, 0, 0, true, kAttr0, ObjAttr2(1, 0, 5) },
    { "PaletteThenOffset", RENDERER_OVERRIDE_PALETTE | RENDERER_OVERRIDE_PALETTE_OFFSET, 0, 7, 3, 0, 0, true, kAttr0,
        ObjAttr2(1, 0, 10) },
    { "Priority", RENDERER_OVERRIDE_PRIORITY, 6, 0, 0, 0, 0, false, kAttr0, ObjAttr2(1, 2, 14) },
    { "Mosaic", RENDERER_OVERRIDE_MOSAIC, 0, 0, 0, 1, 0, false, static_cast<u16>(kAttr0 | OAM_ATTR0_MOSAIC), kAttr2 },
    { "ObjModeKeepsThePalette", RENDERER_OVERRIDE_OBJ_MODE | RENDERER_OVERRIDE_PALETTE, 0, 9, 0, 0, 1, false,
        ObjAttr0(0, 0, 1), ObjAttr2(1, 0, 9) },
};

TEST_F(Renderer2DTest, PaletteTableAndOverridesApplyInOrder)
{
    PaletteSwapTable table;
    PaletteSwapTable_Init(&table);
    PaletteSwapTable_Set(&table, 14, 2);
    EXPECT_EQ(PaletteSwapTable_Get(&table, 14), 2);
    // Numbers that were not set map to themselves.
    EXPECT_EQ(PaletteSwapTable_Get(&table, 3), 3);
    for (const OverrideCase &c : kOverrideCases) {
        SCOPED_TRACE(c.name);
        test::MainRecorder().Clear();
        // One renderer serves all cases, so each setting is written anew; a value left from the
        // case before would spoil the next.
        renderer.overrides = c.overrides;
        renderer.priority = c.priority;
        renderer.paletteNumber = c.palette;
        renderer.paletteOffset = c.offset;
        renderer.mosaic = c.mosaic;
        renderer.objMode = c.mode;
        // Without the clearing, the table of an earlier case would go on turning 14 into 2.
        c.swap ? Renderer2D_SetPaletteTable(&renderer, &table) : Renderer2D_ClearPaletteTable(&renderer);
        Renderer2D_Begin(&renderer);
        Renderer2D_DrawCell(plain.get());
        Renderer2D_End();
        ASSERT_EQ(Main().entries.size(), 1u);
        EXPECT_EQ(Main().entries[0].attr0, c.attr0);
        EXPECT_EQ(Main().entries[0].attr2, c.attr2);
    }
}

// An entity's table stands in for the renderer's while it is drawn.
TEST_F(Renderer2DTest, EntitiesDrawWithTheirOwnPaletteTable)
{
    test::CellBankDesc cells;
    test::CellDesc cell;
    cell.oams.push_back({ ObjAttr0(0, 0), ObjAttr1(0, 0), ObjAttr2(1, 0, 14) });
    cells.cells.push_back(cell);
    test::LoadedCellBank bank(cells);
    test::AnimBankDesc anims;
    anims.sequences.push_back(test::SequenceOfDurations({ 4 }, ANIM_PLAY_FORWARD_LOOP));
    test::LoadedAnimBank animBank(anims);
    ASSERT_NE(bank.get(), nullptr);
    CellAnimation animation;
    CellAnimation_Init(&animation, animBank.Sequence(0), bank.get());
    const u16 sequences[1] = { 0 };
    const EntityData data { 1, sequences, ENTITY_CELL_ANIMATION };
    Entity entity;
    Entity_Init(&entity, &animation, &data, animBank.get());
    PaletteSwapTable own;
    PaletteSwapTable_Init(&own);
    PaletteSwapTable_Set(&own, 14, 6);
    Entity_SetPaletteTable(&entity, &own);
    PaletteSwapTable renderers;
    PaletteSwapTable_Init(&renderers);
    // This table leaves 14 alone, so the 6 expected below can only come from the entity's own
    // table.
    Renderer2D_SetPaletteTable(&renderer, &renderers);

    Renderer2D_Begin(&renderer);
    Renderer2D_DrawEntity(&entity);
    Renderer2D_End();
    ASSERT_EQ(Main().entries.size(), 1u);
    EXPECT_EQ(Main().entries[0].attr2 >> 12, 6);
    // The exchange ends with the draw: the renderer has its own table back.
    EXPECT_EQ(Renderer2D_GetPaletteTable(&renderer), &renderers);
}

TEST_F(Renderer2DTest, CulledCellsSkipTheBeforeCellCallbackOnly)
{
    // Culling is set per surface. The sub surface has no such function here and still gets its
    // entry.
    main.cull = CullEverything;
    Renderer2D_Begin(&renderer);
    Renderer2D_DrawCell(plain.get());
    Renderer2D_End();
    EXPECT_EQ(sCallbacks.beforeCells, 0u);
    // The after-cell callback runs for a skipped cell too, so calls before and after a cell need
    // not pair up.
    EXPECT_EQ(sCallbacks.afterCells, 1u);
    EXPECT_TRUE(Main().entries.empty());
    EXPECT_EQ(Sub().entries.size(), 1u);
}

// One combination of pass flags, with the number of entries each surface must receive from a
// single cell.
struct PassCase {
    const char *name;
    u32 flags;
    size_t mainEntries, subEntries;
    u16 index;  // of the first entry drawn
};

const PassCase kPassCases[] = {
    { "Normal", 0, 1, 1, 0 },
    { "TranslationOnly", RENDERER_PASS_TRANSLATION_ONLY, 1, 1, RENDERER_NO_AFFINE_INDEX },
    { "SingleSurfaceDrawsTheFirstOfTheList", RENDERER_PASS_SINGLE_SURFACE, 0, 1, 0 },
    { "Both", RENDERER_PASS_TRANSLATION_ONLY | RENDERER_PASS_SINGLE_SURFACE, 0, 1, RENDERER_NO_AFFINE_INDEX },
};

TEST_F(Renderer2DTest, TranslationOnlyAndSingleSurfacePasses)
{
    for (const PassCase &c : kPassCases) {
        SCOPED_TRACE(c.name);
        // Both recorders start empty for each case, so the counts and the expected index 0 do not
        // depend on the cases before.
        test::MainRecorder().Clear();
        test::SubRecorder().Clear();
        Renderer2D_BeginEx(&renderer, c.flags);
        // Outside the main view, yet the main surface still records the cell: no cull function is
        // set, and the renderer does not drop it by itself.
        Renderer2D_Translate(30 * kPixel, 200 * kPixel, 0);
        Rotate(k30Degrees);
        EXPECT_EQ(Renderer2D_GetSrLevel(), 0) << "the bookkeeping goes on";
        Renderer2D_DrawCell(plain.get());
        Renderer2D_End();
        // End clears the flags, so they hold for one pass only.
        EXPECT_EQ(renderer.passFlags, 0u);
        EXPECT_EQ(renderer.currentSurface, nullptr);
        ASSERT_EQ(Main().entries.size(), c.mainEntries);
        ASSERT_EQ(Sub().entries.size(), c.subEntries);
        // The sub surface is drawn in all four cases, so the index is checked there.
        EXPECT_EQ(Sub().affineIndexes[0], c.index);
        if (c.index == RENDERER_NO_AFFINE_INDEX) {
            EXPECT_TRUE(Sub().sets.empty());
            EXPECT_EQ(Sub().entries[0].attr1 & OAM_ATTR1_X_MASK, 30);
            // 200 - 192 = 8: the view's origin is taken off even when rotations are left out.
            EXPECT_EQ(Sub().entries[0].attr0 & OAM_ATTR0_Y_MASK, 8);
        }
    }
}

// Sets map screen to texture: the inverse of the position matrix,
// transposed, whatever the order of rotations and scales. A scale of 0 has
// no inverse: nothing is drawn at that level.
TEST_F(Renderer2DTest, SetsAreTheInverseTransposedAndZeroScalesDrawNothing)
{
    Renderer2D_Begin(&renderer);
    Rotate(k30Degrees);
    // 4096 is 1.0, so this scales by 1.5 and 0.75. Unequal scales between two rotations make a
    // wrong order of multiplication show.
    Renderer2D_Scale(6144, 3072);
    Rotate(0x0800);
    // Taken before the push, since the set to compare belongs to level 0.
    FixedMtx22 forward { { { Renderer2D_GetTransform()->m00, Renderer2D_GetTransform()->m01 },
        { Renderer2D_GetTransform()->m10, Renderer2D_GetTransform()->m11 } } };
    Renderer2D_DrawCell(plain.get());
    Renderer2D_PushMatrix();
    // A single axis at 0 is enough to make the determinant 0.
    Renderer2D_Scale(0, FX_ONE);
    Renderer2D_DrawCell(plain.get());
    Renderer2D_PushMatrix();
    // Scaling by 1 on top of the 0 does not bring the inverse back, so this level draws nothing
    // either.
    Renderer2D_Scale(FX_ONE, FX_ONE);
    Renderer2D_DrawCell(plain.get());
    Renderer2D_PopMatrix();
    Renderer2D_PopMatrix();
    // Back at level 0 the cell is drawn again with the set already registered, hence two entries
    // but one set.
    Renderer2D_DrawCell(plain.get());
    Renderer2D_End();

    EXPECT_EQ(Main().entries.size(), 2u) << "nothing at or above the level scaled to 0";
    ASSERT_EQ(Main().sets.size(), 1u);
    FixedMtx22 expected;
    FX_Mtx22Inverse(&forward, &expected);
    FX_Mtx22Transpose(&expected, &expected);
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 2; ++k) {
            // A tolerance of 8 is 8 / 4096, about 0.002, which leaves room for fixed-point
            // rounding.
            EXPECT_NEAR(Main().sets[0].m[r][k], expected.m[r][k], 8) << r << k;
        }
    }
}

TEST_F(Renderer2DTest, StackBoundsAreKept)
{
    Renderer2D_Begin(&renderer);
    // A pop with nothing pushed is ignored, and the level stays 0 instead of wrapping below it.
    Renderer2D_PopMatrix();
    EXPECT_EQ(Renderer2D_GetStackLevel(), 0u);
    // More pushes than the stack has levels: the surplus ones leave the level at the last index.
    for (int i = 0; i < 40; ++i) {
        Renderer2D_PushMatrix();
    }
    EXPECT_EQ(Renderer2D_GetStackLevel(), RENDERER_STACK_DEPTH - 1);
    Renderer2D_Translate(5 * kPixel, 0, 0);
    // The stack is full, so this push changes neither the level nor the translation just made.
    Renderer2D_PushMatrix();
    EXPECT_EQ(Renderer2D_GetTransform()->tx, 5 * kPixel) << "the top level is changed in place";
    Renderer2D_End();
}

// Shared nodes naming one cell animation take one entry for it.
TEST_F(Renderer2DTest, SharedMultiCellNodesShareTheirEntry)
{
    test::CellBankDesc cells;
    test::CellDesc cell;
    cell.oams.push_back({ ObjAttr0(0, 0), ObjAttr1(0, 0), ObjAttr2(3) });
    cells.cells.push_back(cell);
    test::LoadedCellBank cellBank(cells);
    test::AnimBankDesc anims;
    anims.sequences.push_back(test::SequenceOfDurations({ 4 }, ANIM_PLAY_FORWARD_LOOP));
    test::LoadedAnimBank nodeBank(anims);
    test::LoadedAnimBank sequenceBank(anims);
    test::MultiCellDesc multiCell;
    // Both nodes name animation 0 and differ only in x, -10 and 10.
    multiCell.cellAnimationCount = 1;
    multiCell.nodes = { { 0, -10, 0, 0 }, { 0, 10, 0, 0 } };
    test::LoadedMultiCellBank multiBank({ multiCell });
    ASSERT_NE(multiBank.get(), nullptr);
    // The division rounds down, so one unit is added: 40 bytes in units of 16 give 2 + 1 = 3
    // units, or 48 bytes. The element type gives the block the strictest standard alignment.
    std::vector<std::max_align_t> work(MultiCellAnimation_GetWorkSize(multiBank.get(), MULTI_CELL_SHARED) / sizeof(std::max_align_t) + 1);
    MultiCellAnimation animation;
    MultiCellAnimation_Init(&animation, work.data(), nodeBank.get(), cellBank.get(), multiBank.get(), MULTI_CELL_SHARED);
    MultiCellAnimation_SetSequence(&animation, sequenceBank.Sequence(0));

    Renderer2D_Begin(&renderer);
    Renderer2D_Translate(100 * kPixel, 50 * kPixel, 0);
    // The nodes' offsets turn as well: (-10, 0) becomes (0, -10), so the two OBJs end up one above
    // the other.
    Rotate(0x4000);  // a quarter turn: x becomes y
    Renderer2D_DrawMultiCellAnimation(&animation);
    Renderer2D_End();
    ASSERT_EQ(Main().entries.size(), 2u);
    // The nodes differ by a translation only, so one rotation set serves both.
    EXPECT_EQ(Main().sets.size(), 1u);
    // (x, y) turns to (-y, x): the OBJ's centre (4, 4) to (-4, 4), and its
    // doubled area reaches 8 pixels beyond.
    EXPECT_EQ(Main().entries[0].attr0 & OAM_ATTR0_Y_MASK, 50 - 10 + 4 - 8);
    // The rows are 36 for the first node and 56 for this one, 20 apart like the nodes.
    EXPECT_EQ(Main().entries[1].attr0 & OAM_ATTR0_Y_MASK, 50 + 10 + 4 - 8);
    // Column 88: the centre lies 4 left of x = 100, and half of the doubled 16 pixels is 8.
    EXPECT_EQ(Main().entries[0].attr1 & OAM_ATTR1_X_MASK, 100 - 4 - 8);
}

} // namespace
