// Cells animated, made into OAM entries and applied through the OAM
// managers in the real window, and the same cells drawn as textured quads
// through a software-target manager, each compared with a PNG golden beside
// this file. Set ZUL_UPDATE_GOLDENS=1 to write the goldens from the
// current pictures instead (then look at them before keeping them).
#include "oam_manager/oam_manager.h"

#include "cell_anim/cell_animation.h"
#include "cell_anim/cell_oam.h"
#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "g3/g3_commands.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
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

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using test::Rgb15;

constexpr u32 kCellCount = 3;
// The first character of each cell. At 4 bits per pixel the 16 x 16 OBJ takes characters 1 to 4,
// both 8 x 8 OBJs share 5, and the 32 x 16 OBJ takes 6 to 13.
constexpr u16 kCellNames[kCellCount] = { 1, 5, 6 };

// Cell 0: one 16 x 16 OBJ (palette 0); cell 1: two 8 x 8 OBJs (palette 1);
// cell 2: one 32 x 16 OBJ (palette 2). Positions relative to the cell.
test::CellBankDesc SceneCells()
{
    test::CellBankDesc desc;
    desc.mapping = 0x10;
    test::CellDesc square;
    // Y is an unsigned byte that wraps, so 256 - 8 stands for -8. The square covers -8 to 7 both
    // ways, which puts its centre on the cell's position.
    square.oams.push_back({ test::ObjAttr0(256 - 8, 0), test::ObjAttr1(-8, 1), test::ObjAttr2(kCellNames[0]) });
    test::CellDesc pair;
    // The two small OBJs lie diagonally: this one covers x from -10 to -3 above the centre, the
    // next one x from 2 to 9 below it.
    pair.oams.push_back({ test::ObjAttr0(256 - 8, 0), test::ObjAttr1(-10, 0), test::ObjAttr2(kCellNames[1], 0, 1) });
    pair.oams.push_back({ test::ObjAttr0(0, 0), test::ObjAttr1(2, 0), test::ObjAttr2(kCellNames[1], 0, 1) });
    test::CellDesc wide;
    // Shape 1 with size 2 is 32 x 16, again centred on the cell's position.
    wide.oams.push_back({ test::ObjAttr0(256 - 8, 1), test::ObjAttr1(-16, 2), test::ObjAttr2(kCellNames[2], 0, 2) });
    desc.cells = { square, pair, wide };
    return desc;
}

// Three frames of two video frames each, looping.
test::AnimBankDesc SceneAnimation()
{
    test::AnimBankDesc desc;
    test::AnimSequenceDesc sequence;
    sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
    for (u16 i = 0; i < kCellCount; ++i) {
        test::AnimFrameDesc frame;
        // Frame i shows cell i, so the sequence runs through all the cells in six video frames.
        frame.index = i;
        frame.duration = 2;
        sequence.frames.push_back(frame);
    }
    desc.sequences.push_back(sequence);
    return desc;
}

// 4-bit characters 1-13: a border of colour 1 around an inner pattern of
// colours 2 and 3, with a notch of colour 0 (transparent) in the corner,
// so that flips and rotations show.
std::vector<u8> SceneCharacters()
{
    // Zero-filled, which leaves character 0 transparent and lets the loop set pixels with OR.
    std::vector<u8> bytes(14 * 32);
    for (u32 name = 1; name < 14; ++name) {
        for (u32 y = 0; y < 8; ++y) {
            for (u32 x = 0; x < 8; ++x) {
                // Inside the border the pattern depends on the character number too, so a wrong
                // character shows. For name 1 at (2, 1), (2 + 1) / 2 + 1 = 2 is even and gives
                // colour 2.
                u32 colour = (x == 0 || y == 0 || x == 7 || y == 7) ? 1 : ((x + name) / 2 + y) % 2 == 0 ? 2 : 3;
                if (x < 2 && y < 2) {
                    colour = 0;
                }
                // A character is 32 bytes with 4 bytes per row and two pixels per byte, the left
                // one in the low half. Pixel x = 3 is the high half of byte 1.
                u32 index = name * 32 + y * 4 + x / 2;
                bytes[index] |= static_cast<u8>(colour << (4 * (x & 1)));
            }
        }
    }
    return bytes;
}

// Palettes 0-2: a warm, a green and a blue set.
std::vector<u16> ScenePalettes()
{
    std::vector<u16> colours(48);
    const u16 sets[3][3] = {
        { Rgb15(31, 31, 31), Rgb15(31, 12, 4), Rgb15(24, 4, 2) },
        { Rgb15(31, 31, 31), Rgb15(6, 28, 8), Rgb15(2, 16, 4) },
        { Rgb15(31, 31, 31), Rgb15(6, 14, 31), Rgb15(2, 6, 20) },
    };
    for (u32 p = 0; p < 3; ++p) {
        colours[p * 16] = Rgb15(10, 10, 10);  // shows where colour 0 is drawn
        for (u32 i = 0; i < 3; ++i) {
            // Colours 1 to 3 of palette p go to p * 16 + 1 and up; the characters use no higher
            // ones, so the rest stay 0.
            colours[p * 16 + 1 + i] = sets[p][i];
        }
    }
    return colours;
}

// A full turn is 0x10000 and a scale of 1.0 is 4096, so 0x1555 is about 30 degrees and 6144 is
// 1.5.
FixedMtx22 Rotation(u16 angle, s32 scale)
{
    FixedMtx22 m;
    FX_Mtx22Rot(&m, FX_SinAngle(angle), FX_CosAngle(angle));
    FX_Mtx22Scale(&m, &m, scale, scale);
    return m;
}

// Positions go through the matrix (row vectors); the engine's affine set
// maps screen to texture offsets as columns, so it holds the inverse,
// transposed.
void Append(OamManager *manager, const Cell *cell, s32 x, s32 y, const FixedMtx22 *matrix, bool doubleSize)
{
    OamEntry entries[4];
    // Positions are passed with 12 fraction bits.
    const FixedVec2 at { x * 4096, y * 4096 };
    u16 set = 0;
    if (matrix != nullptr) {
        FixedMtx22 inverse;
        FX_Mtx22Inverse(matrix, &inverse);
        FX_Mtx22Transpose(&inverse, &inverse);
        // The set has to be entered first, because its number goes into the OBJ attributes that
        // Cell_MakeOams builds next.
        set = OamManager_EntryAffine(manager, &inverse);
    }
    u32 count = Cell_MakeOams(entries, 4, cell, matrix, &at, set, doubleSize);
    OamManager_EntryAttrs(manager, entries, count);
}

// At file scope because the V-blank handler takes no arguments and has to reach both managers.
OamManager sMain;
OamManager sSub;

void ApplyManagers()
{
    OamManager_Apply(&sMain);
    OamManager_Apply(&sSub);
}

void LoadObjGraphics(int engine)
{
    std::vector<u8> characters = SceneCharacters();
    std::memcpy(engine == 0 ? MainObjImage : SubObjImage, characters.data(), characters.size());
    std::vector<u16> colours = ScenePalettes();
    for (u32 i = 0; i < colours.size(); ++i) {
        test::SetObjColor(engine, i, colours[i]);
    }
    // The two engines get different backdrops, so a picture from the wrong screen cannot pass for
    // the right one.
    test::SetBgColor(engine, 0, engine == 0 ? Rgb15(3, 4, 8) : Rgb15(8, 4, 3));
    // One-dimensional mapping makes a large OBJ read consecutive characters, which is how the
    // cells above number them.
    test::EngineRegs(engine).dispcnt = DISPCNT_OBJ_ON | DISPCNT_OBJ_CHAR_1D;
}

// Three pictures side by side.
test::RgbImage SideBySide(const std::vector<test::RgbImage> &pictures)
{
    test::RgbImage out;
    out.width = 0;
    // The first picture sets the height, so the list must not be empty. Rows beyond it are cut
    // off, and a shorter picture leaves black rows below.
    out.height = pictures[0].height;
    for (const test::RgbImage &p : pictures) {
        out.width += p.width;
    }
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    int left = 0;
    for (const test::RgbImage &p : pictures) {
        for (int y = 0; y < p.height && y < out.height; ++y) {
            std::memcpy(&out.rgb[(static_cast<size_t>(y) * out.width + left) * 3], &p.rgb[static_cast<size_t>(y) * p.width * 3],
                static_cast<size_t>(p.width) * 3);
        }
        left += p.width;
    }
    return out;
}

TEST(OamManagerScreens, AnimatedCellsThroughBothEnginesMatchTheGolden)
{
    test::TempDir dir;
    std::string golden = test::GoldenPath(__FILE__, "animated_cells.png");
    // The window, the simulated hardware and the interrupt handler live in a child process, so
    // nothing of them is left for other tests. Exit code 2 means that the scene could not be
    // built.
    test::ChildResult child = test::ForkRun([&] {
        test::OpenCaptureWindow();
        test::ResetDisplayHardware();
        LoadObjGraphics(0);
        LoadObjGraphics(1);
        test::LoadedCellBank cells(SceneCells());
        test::LoadedAnimBank anims(SceneAnimation());
        if (cells.get() == nullptr || anims.get() == nullptr) {
            std::printf("no banks\n");
            return 2;
        }
        OamManager_ResetAll();
        // The sub manager starts from other values than the main one (16 and 2 instead of 0), so
        // mixing up the ranges would change the picture.
        if (OamManager_Init(&sMain, 0, 32, 0, 4, OAM_TARGET_MAIN) != 1
            || OamManager_Init(&sSub, 16, 32, 2, 4, OAM_TARGET_SUB) != 1) {
            std::printf("no managers\n");
            return 2;
        }
        // Installed only after both managers are ready, since the handler applies both.
        OS_SetIrqHandler(OS_IRQ_VBLANK, ApplyManagers);
        CellAnimation animation;
        CellAnimation_Init(&animation, anims.Sequence(0), cells.get());
        const FixedMtx22 turned = Rotation(0x1555, 4096);   // 30 degrees
        const FixedMtx22 grown = Rotation(0xF000, 6144);    // -22.5 degrees, 1.5 times
        std::vector<test::RgbImage> shader;
        std::vector<test::RgbImage> cpu;
        // With two video frames per cell and one tick per pass, frames 0, 2 and 5 catch cells 0, 1
        // and 2.
        for (int frame = 0; frame <= 5; ++frame) {
            const Cell *cell = animation.currentCell;
            Append(&sMain, cell, 48, 48, nullptr, false);
            Append(&sMain, cell, 160, 96, &turned, false);
            Append(&sSub, cell, 64, 120, nullptr, false);
            // Scaled by 1.5, the 32 pixel wide OBJ becomes 48 pixels long, more than its own box
            // can show; the double-size box makes room for it.
            Append(&sSub, cell, 176, 60, &grown, true);
            SIM_RunHostFrame();  // shows the last frame; the V-blank applies this one
            if (frame == 0 || frame == 2 || frame == 5) {
                // Captured after the frame above, whose V-blank has put this frame's entries in
                // place.
                test::CompositorPictures pictures = test::CaptureFrameWithEachCompositor(SIM_RunHostFrame);
                shader.push_back(pictures.shader);
                cpu.push_back(pictures.cpu);
            }
            CellAnimation_Tick(&animation, 4096);
        }
        std::printf("main image entry 0: %04x %04x %04x\n", test::OamEntries(0)[0].attr0, test::OamEntries(0)[0].attr1,
            test::OamEntries(0)[0].attr2);
        // Both pictures are held against the same golden, so the two compositors must agree with
        // each other as well.
        return test::CompareEachWithGolden({ SideBySide(shader), SideBySide(cpu) }, golden);
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

constexpr int kWidth = 256;
constexpr int kHeight = 192;

// The main screen's half of the 3D frame as a picture, rows top down.
test::RgbImage ReadMainScreen3d()
{
    SIM_Bind3dTarget(true);
    std::vector<u8> pixels(kWidth * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reading starts at row kHeight because the main screen is the upper half of the target, and
    // GL counts rows from the bottom.
    glReadPixels(0, kHeight, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    test::RgbImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.rgb.resize(kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Turns the rows over, so that picture row 0 comes from GL row 191, and drops the
            // alpha byte.
            std::memcpy(&image.rgb[(y * kWidth + x) * 3], &pixels[((kHeight - 1 - y) * kWidth + x) * 4], 3);
        }
    }
    return image;
}

// Any colour but black counts as drawn. This relies on the target having been cleared to black and
// on the scene's palettes having no black among the colours in use.
bool Covered(const test::RgbImage &image, int x, int y)
{
    const u8 *p = &image.rgb[(y * kWidth + x) * 3];
    return p[0] != 0 || p[1] != 0 || p[2] != 0;
}

void LoadTextures()
{
    // The banks have to be assigned before anything is uploaded to them.
    GX_SetBankForTex(GX_VRAM_A);
    GX_SetBankForTexPltt(GX_VRAM_E);
    std::vector<u8> characters = SceneCharacters();
    GX_BeginLoadTex();
    GX_LoadTex(characters.data(), 0, static_cast<u32>(characters.size()));
    GX_EndLoadTex();
    std::vector<u16> colours = ScenePalettes();
    GX_BeginLoadTexPltt();
    // The size is in bytes: 48 colours make 96.
    GX_LoadTexPltt(colours.data(), 0, static_cast<u32>(colours.size() * 2));
    GX_EndLoadTexPltt();
}

TEST(OamManagerScreens, SoftwareTargetAndQuadMatchTheGolden)
{
    test::TempDir dir;
    // At scale 1 a rendered pixel is a screen pixel, which the fixed 256 x 192 read and the edge
    // test below depend on. It must be written before the child boots.
    test::WriteFile("sim_config.ini", "[General]\nInternalResolutionScale=1\n");
    std::string golden = test::GoldenPath(__FILE__, "software_sprites.png");
    test::ChildResult child = test::ForkRun([&] {
        SIM_BootFiles("zul");
        SIM::G3::GeometryEngine &engine = test::ResetGeometry();
        SIM_InitHost();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        SIM_Bind3dTarget(true);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        LoadTextures();
        test::LoadedCellBank cells(SceneCells());
        if (cells.get() == nullptr) {
            std::printf("no bank\n");
            return 2;
        }

        Sprite2D_SetupView();
        SoftwareSprite_SetupMaterial();
        OamManager_ResetAll();
        OamManager software {};
        if (OamManager_Init(&software, 0, 16, 0, 2, OAM_TARGET_SOFTWARE) != 1) {
            return 2;
        }
        // The square flipped both ways, the wide cell turned 30 degrees.
        OamEntry entries[4];
        const FixedVec2 flippedAt { 60 * 4096, 100 * 4096 };
        u32 count = Cell_MakeOams(entries, 4, &cells->cells[0], nullptr, &flippedAt, 0, false);
        // The square has a single OBJ, so flipping entry 0 flips the whole cell. The bits go in
        // before the entries are handed to the manager.
        entries[0].attr1 |= OAM_ATTR1_HFLIP | OAM_ATTR1_VFLIP;
        OamManager_EntryAttrs(&software, entries, count);
        const FixedMtx22 turned = Rotation(0x1555, 4096);
        // The matrix goes in as it is here, whereas Append enters the transposed inverse for the
        // hardware engines.
        u16 set = OamManager_EntryAffine(&software, &turned);
        const FixedVec2 turnedAt { 160 * 4096, 100 * 4096 };
        count = Cell_MakeOams(entries, 4, &cells->cells[2], &turned, &turnedAt, set, false);
        OamManager_EntryAttrs(&software, entries, count);
        const ImageAttributes attributes { 0, 0, 3, 0, 1, 0x10 };
        OamManager_DrawSoftware(&software, &attributes, 0, 0);

        // A 32 x 16 quad of the wide cell's characters at (10, 20).
        GX_PushMatrix();
        // Format 3 has 16 colours, and the sizes 2 and 1 mean 8 << 2 = 32 by 8 << 1 = 16 texels.
        // Colour 0 is drawn in its grey, so even the notches count as covered.
        GX_TexImageParam(3, 1, 2, 1, 0, 0, 0, kCellNames[2] * 32);
        // Palette 2 starts at byte 64, as each palette has 16 colours of 2 bytes.
        GX_TexPlttBase(2 * 32, 3);
        Sprite2D_DrawQuad(10, 20, 0, 32, 16, 0, 0, 32, 16);
        GX_PopMatrix(1);
        // Hands the pending polygons to the renderer; the picture must not be read before that.
        SIM_CommitDrawCall(&engine);

        test::RgbImage picture = ReadMainScreen3d();
        int failures = 0;
        // Looks at the quad and a margin of two pixels around it. Columns 10 to 41 and rows 20 to
        // 35 must be covered and nothing else, so an edge that is off by one pixel is reported
        // with its position.
        for (int y = 18; y < 38; ++y) {
            for (int x = 8; x < 44; ++x) {
                bool inside = x >= 10 && x <= 41 && y >= 20 && y <= 35;
                if (Covered(picture, x, y) != inside) {
                    std::printf("pixel (%d, %d) %s\n", x, y, inside ? "not covered" : "covered");
                    failures++;
                }
            }
        }
        // Compared even when the edge test has failed, so that one run reports both.
        int result = test::CompareWithGolden(picture, golden);
        return failures != 0 ? 1 : result;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
