// A multi-cell of three nodes drawn in one pass, turned 30 degrees and
// grown 1.5 times, with OBJs flipped inside its cells, on the main engine,
// the sub engine (whose surface starts 192 pixels lower) and the 3D engine
// (its surface moved 128 pixels left, so it shows on the right of the top
// screen), through the OAM managers and textured quads, compared with a
// PNG golden of the window. Set ZUL_UPDATE_GOLDENS=1 to write the golden
// from the current picture instead (then look at it before keeping it).
#include "renderer2d/renderer2d.h"

#include "fx/fx_trig.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "oam_manager/oam_manager.h"
#include "os/os_irq.h"
#include "reg/reg_display.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_gl.h"
#include "soft_sprite/soft_sprite.h"
#include "support/display_hardware.h"
#include "support/display_scene.h"
#include "support/fork_run.h"
#include "support/g2d_banks.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using test::ObjAttr0;
using test::ObjAttr1;
using test::ObjAttr2;
using test::Rgb15;

constexpr s32 kPixel = FX_ONE;

// Cell 0: a 16 x 16 OBJ (palette 0); cell 1: two 8 x 8 OBJs, the second
// flipped horizontally (palette 1); cell 2: a 32 x 16 OBJ flipped
// vertically (palette 2). Each centred on its cell's origin.
test::CellBankDesc Cells()
{
    test::CellBankDesc desc;
    test::CellDesc square;
    square.oams.push_back({ ObjAttr0(256 - 8, 0), ObjAttr1(-8, 1), ObjAttr2(1) });
    test::CellDesc pair;
    pair.oams.push_back({ ObjAttr0(256 - 4, 0), ObjAttr1(-9, 0), ObjAttr2(5, 0, 1) });
    pair.oams.push_back({ ObjAttr0(256 - 4, 0), ObjAttr1(1, 0, true), ObjAttr2(6, 0, 1) });
    test::CellDesc wide;
    wide.oams.push_back({ ObjAttr0(256 - 8, 1), ObjAttr1(-16, 2, false, true), ObjAttr2(8, 0, 2) });
    desc.cells = { square, pair, wide };
    return desc;
}

// Node sequence i shows cell i.
test::AnimBankDesc NodeSequences()
{
    test::AnimBankDesc desc;
    for (u16 i = 0; i < 3; ++i) {
        test::AnimSequenceDesc sequence = test::SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP);
        sequence.frames[0].index = i;
        desc.sequences.push_back(sequence);
    }
    return desc;
}

test::MultiCellDesc ThreeNodes()
{
    test::MultiCellDesc multiCell;
    multiCell.cellAnimationCount = 3;
    multiCell.nodes = { { 0, -22, -6, 0 }, { 1, 6, -14, 0 }, { 2, 4, 12, 0 } };
    return multiCell;
}

// 4-bit characters 1-15: colour 1 along the top and left edges, colour 2 on
// the diagonal, colour 3 elsewhere, and a transparent corner at the bottom
// right, so that turns and flips show.
std::vector<u8> Characters()
{
    std::vector<u8> bytes(16 * 32);
    for (u32 name = 1; name < 16; ++name) {
        for (u32 y = 0; y < 8; ++y) {
            for (u32 x = 0; x < 8; ++x) {
                u32 colour = (x == 0 || y == 0) ? 1 : x == y ? 2 : 3;
                if (x >= 6 && y >= 6) {
                    colour = 0;
                }
                bytes[name * 32 + y * 4 + x / 2] |= static_cast<u8>(colour << (4 * (x & 1)));
            }
        }
    }
    return bytes;
}

// Textures are read row by row, not by characters: the texture image of
// each OBJ holds its characters' pixels as one bitmap of the OBJ's size,
// at the same place (the 1D mapping makes names byte offsets / 32).
std::vector<u8> TextureImage(const std::vector<u8> &characters)
{
    struct Obj {
        u32 name, widthTiles, heightTiles;
    };
    const Obj objs[] = { { 1, 2, 2 }, { 5, 1, 1 }, { 6, 1, 1 }, { 8, 4, 2 } };
    std::vector<u8> texels(characters.size());
    for (const Obj &o : objs) {
        u32 width = o.widthTiles * 8;
        for (u32 y = 0; y < o.heightTiles * 8; ++y) {
            for (u32 x = 0; x < width; ++x) {
                u32 tile = o.name + x / 8 + (y / 8) * o.widthTiles;
                u32 from = tile * 32 + (y % 8) * 4 + (x % 8) / 2;
                u32 pixel = (characters[from] >> (4 * (x & 1))) & 15;
                texels[o.name * 32 + (y * width + x) / 2] |= static_cast<u8>(pixel << (4 * (x & 1)));
            }
        }
    }
    return texels;
}

std::vector<u16> Palettes()
{
    std::vector<u16> colours(48);
    const u16 sets[3][3] = {
        { Rgb15(31, 31, 31), Rgb15(31, 12, 4), Rgb15(24, 4, 2) },
        { Rgb15(31, 31, 31), Rgb15(6, 28, 8), Rgb15(2, 16, 4) },
        { Rgb15(31, 31, 31), Rgb15(6, 14, 31), Rgb15(2, 6, 20) },
    };
    for (u32 p = 0; p < 3; ++p) {
        for (u32 i = 0; i < 3; ++i) {
            colours[p * 16 + 1 + i] = sets[p][i];
        }
    }
    return colours;
}

OamManager sMain;
OamManager sSub;

int MainOam(const OamEntry *entry, u16 index, u32)
{
    return OamManager_EntryAttrWithAffine(&sMain, entry, index);
}

u16 MainAffine(const FixedMtx22 *matrix)
{
    return OamManager_EntryAffine(&sMain, matrix);
}

int SubOam(const OamEntry *entry, u16 index, u32)
{
    return OamManager_EntryAttrWithAffine(&sSub, entry, index);
}

u16 SubAffine(const FixedMtx22 *matrix)
{
    return OamManager_EntryAffine(&sSub, matrix);
}

void ApplyManagers()
{
    OamManager_Apply(&sMain);
    OamManager_Apply(&sSub);
}

// Cells whose origin lies well outside the surface's rows are skipped.
int CullByRows(const Cell *, const Transform2D *transform, const RenderRect *view)
{
    s32 y = transform->ty - view->y;
    return y > -40 * kPixel && y < view->height + 40 * kPixel ? 1 : 0;
}

void LoadGraphics()
{
    std::vector<u8> characters = Characters();
    std::vector<u16> colours = Palettes();
    for (int engine = 0; engine < 2; ++engine) {
        std::memcpy(test::ObjImage(engine), characters.data(), characters.size());
        for (u32 i = 0; i < colours.size(); ++i) {
            test::SetObjColor(engine, i, colours[i]);
        }
        test::SetBgColor(engine, 0, engine == 0 ? Rgb15(3, 4, 8) : Rgb15(8, 4, 3));
    }
    DisplayRegisters.main.dispcnt = DISPCNT_OBJ_ON | DISPCNT_OBJ_CHAR_1D | DISPCNT_BG0_ON | DISPCNT_BG0_3D;
    DisplayRegisters.sub.dispcnt = DISPCNT_OBJ_ON | DISPCNT_OBJ_CHAR_1D;
    GX_SetBankForTex(GX_VRAM_A);
    GX_SetBankForTexPltt(GX_VRAM_E);
    GX_BeginLoadTex();
    std::vector<u8> texels = TextureImage(characters);
    GX_LoadTex(texels.data(), 0, static_cast<u32>(texels.size()));
    GX_EndLoadTex();
    GX_BeginLoadTexPltt();
    GX_LoadTexPltt(colours.data(), 0, static_cast<u32>(colours.size() * 2));
    GX_EndLoadTexPltt();
}

void SetUpSurface(RenderSurface *surface, u32 type, s32 x, s32 y, RenderOamFunction oam, RenderAffineFunction affine)
{
    RenderSurface_Init(surface);
    surface->core.type = type;
    surface->core.view = { x * kPixel, y * kPixel, 256 * kPixel, 192 * kPixel };
    surface->registerOam = oam;
    surface->registerAffine = affine;
    surface->cull = CullByRows;
}

void DrawAt(const MultiCellAnimation *animation, s32 x, s32 y)
{
    Renderer2D_PushMatrix();
    Renderer2D_Translate(x * kPixel, y * kPixel, 0);
    Renderer2D_Rotate(FX_SinAngle(0x1555), FX_CosAngle(0x1555));
    Renderer2D_Scale(6144, 6144);
    Renderer2D_DrawMultiCellAnimation(animation);
    Renderer2D_PopMatrix();
}

// The engine's sets 0-3 as read from its OAM image.
std::vector<s16> ImageSets(int engine)
{
    std::vector<s16> values;
    for (u32 i = 0; i < 16; ++i) {
        values.push_back(static_cast<s16>(test::OamEntries(engine)[i].attr3));
    }
    return values;
}

bool Near(s32 a, s32 b)
{
    return a - b >= -1 && a - b <= 1;
}

// Three sets, one per flip combination of the transform: set 1 is set 0
// with its first row negated (the horizontal flip), set 2 with its second
// (the vertical flip); within 1, as the parameters are stored >> 4. Set 0
// maps screen to texture: 1 / 1.5 of a 30-degree turn, (cos, sin; -sin,
// cos) x 2 / 3 in 8.8.
int CheckSets(int engine, u32 used)
{
    std::vector<s16> v = ImageSets(engine);
    bool ok = used == 3 && Near(v[0], 148) && Near(v[1], 85) && Near(v[2], -85) && Near(v[3], 148);
    for (u32 i = 0; i < 4; ++i) {
        ok = ok && Near(v[4 + i], i < 2 ? -v[i] : v[i]) && Near(v[8 + i], i < 2 ? v[i] : -v[i]);
    }
    if (!ok) {
        std::printf("engine %d sets:", engine);
        for (s16 value : v) {
            std::printf(" %d", value);
        }
        std::printf("\n");
    }
    return ok ? 0 : 1;
}

TEST(Renderer2DScreens, OneMultiCellOnThreeSurfacesMatchesTheGolden)
{
    test::TempDir dir;
    std::string golden = test::GoldenPath(__FILE__, "multi_cell_surfaces.png");
    test::ChildResult child = test::ForkRun([&] {
        SIM::G3::GeometryEngine &engine = test::ResetGeometry();
        test::OpenCaptureWindow();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        // Between host frames the 3D target is bound; this is the first.
        SIM_Bind3dTarget(true);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        LoadGraphics();
        test::LoadedCellBank cells(Cells());
        test::LoadedAnimBank nodes(NodeSequences());
        test::LoadedMultiCellBank multiCells({ ThreeNodes() });
        test::AnimBankDesc sequenceDesc;
        sequenceDesc.sequences.push_back(test::SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
        test::LoadedMultiCellAnimBank sequences(sequenceDesc);
        if (cells.get() == nullptr || nodes.get() == nullptr || multiCells.get() == nullptr || sequences.get() == nullptr) {
            std::printf("no banks\n");
            return 2;
        }
        OamManager_ResetAll();
        if (OamManager_Init(&sMain, 0, 32, 0, 4, OAM_TARGET_MAIN) != 1
            || OamManager_Init(&sSub, 0, 32, 0, 4, OAM_TARGET_SUB) != 1) {
            std::printf("no managers\n");
            return 2;
        }
        OS_SetIrqHandler(OS_IRQ_VBLANK, ApplyManagers);

        std::vector<std::max_align_t> work(
            MultiCellAnimation_GetWorkSize(multiCells.get(), MULTI_CELL_UNSHARED) / sizeof(std::max_align_t) + 1);
        MultiCellAnimation animation;
        MultiCellAnimation_Init(&animation, work.data(), nodes.get(), cells.get(), multiCells.get(), MULTI_CELL_UNSHARED);
        MultiCellAnimation_SetSequence(&animation, sequences.Sequence(0));

        ImageProxy image;
        ImageProxy_Init(&image);
        for (u32 kind = 0; kind < VRAM_KIND_COUNT; ++kind) {
            ImageProxy_SetVramLocation(&image, kind, 0);
        }
        image.attributes = { 0, 0, 3, 0, 1, G2D_MAPPING_1D_32K };
        PaletteProxy palette;
        PaletteProxy_Init(&palette);
        PaletteProxy_SetVramLocation(&palette, VRAM_KIND_TEXTURE, 0);

        Renderer2D renderer;
        RenderSurface mainSurface;
        RenderSurface subSurface;
        RenderSurface quadSurface;
        Renderer2D_Init(&renderer);
        Renderer2D_SetProxies(&renderer, &image, &palette);
        renderer.depthStep = static_cast<u32>(-FX_ONE);
        SetUpSurface(&mainSurface, RENDER_SURFACE_MAIN, 0, 0, MainOam, MainAffine);
        SetUpSurface(&subSurface, RENDER_SURFACE_SUB, 0, 192, SubOam, SubAffine);
        SetUpSurface(&quadSurface, RENDER_SURFACE_3D, -128, 0, nullptr, nullptr);
        Renderer2D_AddSurface(&renderer, &mainSurface);
        Renderer2D_AddSurface(&renderer, &subSurface);
        Renderer2D_AddSurface(&renderer, &quadSurface);

        Sprite2D_SetupView();
        SoftwareSprite_SetupMaterial();
        Renderer2D_Begin(&renderer);
        DrawAt(&animation, 64, 96);
        DrawAt(&animation, 128, 192 + 96);
        Renderer2D_End();
        SIM_CommitDrawCall(&engine);
        u32 mainUsed = 4 - OamManager_GetAffineLeft(&sMain);
        u32 subUsed = 4 - OamManager_GetAffineLeft(&sSub);
        SIM_RunHostFrame();  // the V-blank applies the managers
        int sets = CheckSets(0, mainUsed) + CheckSets(1, subUsed);
        int result = test::CompareEachCompositorWithGolden(SIM_RunHostFrame, golden);
        return sets != 0 ? 1 : result;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
