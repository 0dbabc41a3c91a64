/*
 * Draws small hand-built cells through the renderer core and checks the OAM entries, affine sets
 * or geometry commands that come out. The fixture joins one core, one surface and two proxies, and
 * tests edit them between draws. The 2D tests read their results from a shared recorder, and the
 * surface's hooks count in file-level counters, so SetUp clears both. A draw has a fixed order:
 * begin the surface, set the matrix, draw the cell, end the surface.
 */
#include "renderer2d/renderer_core.h"

#include "cell_anim/cell_oam.h"
#include "fx/fx_trig.h"
#include "support/display_scene.h"
#include "support/geometry_fixture.h"
#include "support/geometry_recorder.h"
#include "support/render_surface_recorder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using test::ObjAttr0;
using test::ObjAttr1;
using test::ObjAttr2;

constexpr s32 kPixel = FX_ONE;
const Transform2D kIdentity { FX_ONE, 0, 0, FX_ONE, 0, 0 };

u32 sAfterCells;
u32 sAfterObjs;

void CountAfterCell(RendererCore *, const Cell *)
{
    ++sAfterCells;
}

void CountAfterObj(RendererCore *, const Cell *, u16)
{
    ++sAfterObjs;
}

class RendererCoreTest : public testing::Test {
protected:
    // The core is given pointers to the surface and proxies, and the tests rely on it reading them
    // afresh: a changed view, type or image location takes effect in the next draw without another
    // SetSurface or SetProxies.
    void SetUp() override
    {
        test::MainRecorder().Clear();
        sAfterCells = 0;
        sAfterObjs = 0;
        RendererCore_Init(&core);
        RenderSurfaceCore_Init(&surface);
        surface.type = RENDER_SURFACE_MAIN;
        surface.view = { 0, 0, 256 * kPixel, 192 * kPixel };
        surface.afterCell = CountAfterCell;
        surface.afterObj = CountAfterObj;
        ImageProxy_Init(&image);
        PaletteProxy_Init(&palette);
        RendererCore_SetProxies(&core, &image, &palette);
        RendererCore_SetSurface(&core, &surface);
        RendererCore_SetRegisterFunctions(&core, test::RecordMainOam, test::RecordMainAffine);
    }

    // Only the begin call names the core; the three after it act on what was begun, so it must
    // come first. A null entry offers no cache for affine sets, which the unrotated draws here
    // don't need.
    void Draw(const Cell *cell, const Transform2D *transform, AffineCacheEntry *entry = nullptr)
    {
        RendererCore_BeginSurface(&core);
        RendererCore_SetMatrix(transform, entry);
        RendererCore_DrawCell(cell);
        RendererCore_EndSurface();
    }

    RendererCore core;
    RenderSurfaceCore surface;
    ImageProxy image;
    PaletteProxy palette;
};

struct OffsetCase {
    const char *name;
    u32 mapping;
    u32 address;  // VRAM_LOCATION_NONE: not loaded for the main engine
    u32 offset;
};

// The offset is the load address counted in character names: 0x4000 is 16384 bytes, which makes
// 512 names of 32 bytes or 256 of 64. An image that isn't loaded gives 0, so names stay as they
// are.
const OffsetCase kOffsetCases[] = {
    { "OneDimensional32K", G2D_MAPPING_1D_32K, 0x4000, 512 },
    { "OneDimensional64K", G2D_MAPPING_1D_64K, 0x4000, 256 },
    { "NotLoaded", G2D_MAPPING_1D_32K, VRAM_LOCATION_NONE, 0 },
};

TEST_F(RendererCoreTest, CharacterNamesMoveToWhereTheImageWasLoaded)
{
    // 1020 sits near the top of the 10-bit name field so that the sum wraps: 1020 + 512 = 1532
    // becomes 508, and 1020 + 256 = 1276 becomes 252. The 2 and 3 must come through unchanged.
    test::MemoryCell cell({ { ObjAttr0(0, 0), ObjAttr1(0, 0), ObjAttr2(1020, 2, 3) } });
    for (const OffsetCase &c : kOffsetCases) {
        SCOPED_TRACE(c.name);
        test::MainRecorder().Clear();
        ImageProxy_Init(&image);
        image.attributes.mapping = c.mapping;
        ImageProxy_SetVramLocation(&image, VRAM_KIND_MAIN_OBJ, c.address);
        // The steps of Draw are written out because characterOffset holds its value only between
        // begin and end.
        RendererCore_BeginSurface(&core);
        EXPECT_EQ(core.characterOffset, c.offset);
        RendererCore_SetMatrix(&kIdentity, nullptr);
        RendererCore_DrawCell(cell.get());
        RendererCore_EndSurface();
        ASSERT_EQ(test::MainRecorder().entries.size(), 1u);
        EXPECT_EQ(test::MainRecorder().entries[0].attr2, ObjAttr2((1020 + c.offset) % 1024, 2, 3));
        EXPECT_EQ(core.characterOffset, 0u) << "ended";
    }
}

struct PlainCase {
    const char *name;
    s32 x, y;
    u32 size;  // square: 0 = 8, 1 = 16
    u32 flips;
    s32 tx, ty, viewX;
    u16 x9, y8;
    u16 flipBits;
};

// Raw x 500 means 500 - 512 = -12, and 20 more makes 8. A 16 pixel OBJ at 0 covers 0 to 15, so its
// mirror starts at -16, stored as 496. At y 4 the mirror starts at -(4 + 16) = -20, stored as 236.
// In the last row 300 + 250 = 550 wraps to 38.
const PlainCase kPlainCases[] = {
    { "NegativeXTranslatedBy20", 500, 0, 0, 0, 20, 0, 0, 8, 0, 0 },
    { "HorizontalFlipMirrorsAboutTheOrigin", 0, 0, 1, 1, 0, 0, 0, 496, 0, OAM_ATTR1_HFLIP },
    { "VerticalFlipMirrorsAboutTheOrigin", 0, 4, 1, 2, 0, 0, 0, 0, 236, OAM_ATTR1_VFLIP },
    { "ViewCornerIsSubtracted", 0, 0, 0, 0, 20, 30, 10, 10, 30, 0 },
    { "WrapsAt512", 300, 0, 0, 0, 250, 0, 0, 38, 0, 0 },
};

TEST_F(RendererCoreTest, PlainObjsAreTranslatedAndFlipped)
{
    for (const PlainCase &c : kPlainCases) {
        SCOPED_TRACE(c.name);
        test::MainRecorder().Clear();
        surface.view.x = c.viewX * kPixel;
        RendererCore_SetFlips(&core, (c.flips & 1) != 0, (c.flips & 2) != 0);
        test::MemoryCell cell({ { ObjAttr0(static_cast<u32>(c.y), 0), ObjAttr1(c.x, c.size), ObjAttr2(0) } });
        const Transform2D moved { FX_ONE, 0, 0, FX_ONE, c.tx * kPixel, c.ty * kPixel };
        Draw(cell.get(), &moved);
        ASSERT_EQ(test::MainRecorder().entries.size(), 1u);
        const OamEntry &e = test::MainRecorder().entries[0];
        EXPECT_EQ(e.attr1 & OAM_ATTR1_X_MASK, c.x9);
        EXPECT_EQ(e.attr0 & OAM_ATTR0_Y_MASK, c.y8);
        EXPECT_EQ(e.attr1 & (OAM_ATTR1_HFLIP | OAM_ATTR1_VFLIP), c.flipBits);
        EXPECT_EQ(test::MainRecorder().affineIndexes[0], RENDERER_NO_AFFINE_INDEX);
    }
}

// The set for a flipped OBJ carries the flip in its rows; OBJs of the
// first one's flips reuse its set. The OBJ turns about its centre.
TEST_F(RendererCoreTest, AffineSetsAreRegisteredOncePerFlipCombination)
{
    const s32 s = FX_SinAngle(0x1555);
    const s32 c = FX_CosAngle(0x1555);
    const Transform2D turned { c, s, -s, c, 100 * kPixel, 50 * kPixel };
    AffineCacheEntry entry {};
    // The entry repeats the four matrix values of turned, without the translation. Its indexes
    // need the unregistered mark because the zeros left by the initialiser would read as set 0, a
    // valid index.
    entry.matrix = { { { c, s }, { -s, c } } };
    for (u16 &index : entry.indexes) {
        index = RENDERER_AFFINE_UNREGISTERED;
    }
    // A 16 x 16 OBJ at (-8, -8), then two 8 x 8 ones, the first of them flipped horizontally. The
    // outer two share a flip state, hence two sets for three OBJs.
    test::MemoryCell cell({ { ObjAttr0(256 - 8, 0), ObjAttr1(-8, 1), ObjAttr2(0) },
        { ObjAttr0(0, 0), ObjAttr1(0, 0, true), ObjAttr2(0) }, { ObjAttr0(0, 0), ObjAttr1(8, 0), ObjAttr2(0) } });
    Draw(cell.get(), &turned, &entry);

    const test::SurfaceRecorder &r = test::MainRecorder();
    ASSERT_EQ(r.sets.size(), 2u);
    EXPECT_EQ(r.sets[0].m[0][0], c);
    EXPECT_EQ(r.sets[0].m[1][0], -s);
    EXPECT_EQ(r.sets[1].m[0][0], -c) << "first row negated for the horizontal flip";
    EXPECT_EQ(r.sets[1].m[0][1], -s);
    EXPECT_EQ(r.sets[1].m[1][1], c);
    ASSERT_EQ(r.entries.size(), 3u);
    EXPECT_EQ(r.affineIndexes, (std::vector<u16> { 0, 1, 0 }));
    EXPECT_EQ(entry.indexes[0], 0);
    EXPECT_EQ(entry.indexes[1], 1);
    for (const OamEntry &e : r.entries) {
        EXPECT_EQ(e.attr0 & 0x300, OAM_EFFECT_AFFINE_DOUBLE);
    }
    // The 16 x 16 OBJ centred on the cell's origin: its doubled area
    // around (100, 50).
    EXPECT_EQ(r.entries[0].attr1 & OAM_ATTR1_X_MASK, 84);
    // Doubling makes the area 32 x 32, so its corner lies 16 before the centre: 100 - 16 = 84
    // across and 50 - 16 = 34 down.
    EXPECT_EQ(r.entries[0].attr0 & OAM_ATTR0_Y_MASK, 34);

    // The same entry on the sub engine registers sets of its own.
    surface.type = RENDER_SURFACE_SUB;
    // The recorder isn't cleared, so its numbering goes on: this draw adds sets 2 and 3, and slot
    // 4, the sub engine's unflipped one, gets the 2.
    Draw(cell.get(), &turned, &entry);
    EXPECT_EQ(r.sets.size(), 4u);
    EXPECT_EQ(entry.indexes[4], 2);
}

TEST_F(RendererCoreTest, ARefusedEntryEndsTheCellButNotItsAfterCellHook)
{
    std::vector<std::array<u16, 3>> objs;
    for (u32 i = 0; i < 5; ++i) {
        objs.push_back({ ObjAttr0(0, 0), ObjAttr1(static_cast<s32>(8 * i), 0), ObjAttr2(i) });
    }
    test::MemoryCell cell(objs);
    // The recorder takes three entries and refuses the next. The per-OBJ hook runs for accepted
    // entries alone, so it also stops at 3 although the cell has five OBJs.
    test::MainRecorder().accept = 3;
    Draw(cell.get(), &kIdentity);
    EXPECT_EQ(test::MainRecorder().entries.size(), 3u);
    EXPECT_EQ(sAfterObjs, 3u);
    EXPECT_EQ(sAfterCells, 1u);

    // An inactive surface draws nothing and calls no hook.
    surface.active = 0;
    Draw(cell.get(), &kIdentity);
    EXPECT_EQ(sAfterCells, 1u);
}

TEST_F(RendererCoreTest, ThreeDimensionalSurfacesPostQuadsUnderTheCoresMatrix)
{
    test::ResetGeometry();
    test::GeometryRecorder recorder;
    surface.type = RENDER_SURFACE_3D;
    surface.view = { 16 * kPixel, 8 * kPixel, 256 * kPixel, 192 * kPixel };
    ImageProxy_SetVramLocation(&image, VRAM_KIND_TEXTURE, 0x2000);
    image.attributes = { 0, 0, 3, 0, 1, G2D_MAPPING_1D_32K };
    PaletteProxy_SetVramLocation(&palette, VRAM_KIND_TEXTURE, 0x40);
    test::MemoryCell cell({ { ObjAttr0(0, 0), ObjAttr1(0, 0), ObjAttr2(1) }, { ObjAttr0(0, 0), ObjAttr1(8, 0), ObjAttr2(2) } });
    const Transform2D t { 4000, 900, -900, 4000, 100 * kPixel, 50 * kPixel };

    RendererCore_BeginSurface(&core);
    EXPECT_EQ(core.textureBase, 0x2000u);
    EXPECT_EQ(core.paletteBase, 0x40u);
    // The depth is set ahead of the load because it travels as the matrix's last word.
    RendererCore_SetDepth(7 * kPixel);
    RendererCore_LoadMatrix3D(&t);
    RendererCore_DrawCell(cell.get());
    RendererCore_EndSurface();

    std::vector<test::PostedCommand> loads = recorder.OfType(GEOMETRY_MTX_LOAD_43);
    ASSERT_EQ(loads.size(), 2u);
    // The 2D matrix widened to 4 x 3: the two 2D rows get a 0 for z, the third row is the unit z
    // axis, and the last is the translation with the depth as its z.
    const s32 rows[12] = { 4000, 900, 0, -900, 4000, 0, 0, 0, FX_ONE, 100 * kPixel, 50 * kPixel, 7 * kPixel };
    for (const test::PostedCommand &load : loads) {
        for (u32 i = 0; i < 12; ++i) {
            EXPECT_EQ(static_cast<s32>(load.words[i]), rows[i]) << i;
        }
    }
    EXPECT_EQ(recorder.OfType(GEOMETRY_BEGIN).size(), 2u);
    std::vector<test::PostedCommand> translates = recorder.OfType(GEOMETRY_MTX_TRANSLATE);
    ASSERT_GE(translates.size(), 1u);
    EXPECT_EQ(static_cast<s32>(translates[0].words[0]), -16 * kPixel) << "the view, on the projection";
    EXPECT_EQ(static_cast<s32>(translates[0].words[1]), -8 * kPixel);
    // One push and one pop, so the matrix stack ends at the level it started from.
    EXPECT_EQ(recorder.OfType(GEOMETRY_MTX_PUSH).size(), 1u);
    EXPECT_EQ(recorder.OfType(GEOMETRY_MTX_POP).size(), 1u);
    EXPECT_EQ(sAfterObjs, 2u);
}

} // namespace
