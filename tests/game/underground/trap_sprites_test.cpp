// The trap games' sprites in the real window: a scaled sprite composes at
// its scale with each compositor, a doubled box holding the whole of it.
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/underground/trap_sprites.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/display_hardware.h"
#include "support/display_scene.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"
#include "support/trap_game_archive.h"
#include "support/underground_effect_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// The extent of what differs from the backdrop on the upper screen.
struct Box {
    int width = 0;
    int height = 0;
};

// Scans the upper 192 rows for pixels that differ from the backdrop and returns the size of the
// smallest rectangle around them. An image under 256 x 192 gives a 0 x 0 box, which matches no
// expected size, so a missing capture counts as a mismatch.
Box DrawnBox(const test::RgbImage &image)
{
    if (image.width < 256 || image.height < 192) {
        return {};
    }
    // The top left pixel stands for the backdrop, so nothing may be drawn in that corner.
    const u8 *backdrop = &image.rgb[0];
    // The edges start inside out, so the first differing pixel sets all four, and right stays at
    // -1 when there is none.
    int left = image.width;
    int right = -1;
    int top = 192;
    int bottom = -1;
    for (int y = 0; y < 192; y++) {
        for (int x = 0; x < image.width; x++) {
            // Three bytes per pixel, row by row: in an image 256 wide, x 2 on row 1 starts at byte
            // (256 + 2) * 3 = 774.
            const u8 *p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
            if (!std::equal(p, p + 3, backdrop)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Both edges are inclusive, hence the + 1: columns 96 to 159 are 64 wide.
    return right < 0 ? Box {} : Box { right - left + 1, bottom - top + 1 };
}

struct ScaleCase {
    // Fixed point with 4096 as 1.0, so 8192 turns 32 pixels into 64 and 2048 into 16.
    s32 scale;
    bool doubleSize;
    // Width and height alike, since the object is square.
    int expected;
};

// The fixture's object is a 32 x 32 square. A plain affine box keeps 32 x 32
// and shows only the middle of an enlarged square.
constexpr ScaleCase kCases[] = {
    { 4096, true, 32 },
    { 8192, true, 64 },
    { 2048, true, 16 },
    { 8192, false, 32 },
};

TEST(TrapSpritesWindow, AScaledSpriteComposesAtItsScaleWithEachCompositor)
{
    test::TempDir dir;
    // The lambda's return value comes back as the child's exit code, with 0 for success.
    test::ChildResult child = test::ForkRun([] {
        test::OpenCaptureWindow();
        test::ResetDisplayHardware();
        GX_ResetBankState();
        GX_SetBankForObj(GX_VRAM_F | GX_VRAM_G);
        GX_SetBankForSubObj(GX_VRAM_I);
        test::ResetGameHeaps();
        test::WriteTrapGameArchive();
        test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::UndergroundEffectMembers()[8]);
        VramTransfer_Init(32, kHeap);
        // The screen's own system holds the OAM and the transfers, as the field's does.
        SpriteSystem *host = SpriteSystem_New(kHeap);
        SpriteRenderingTemplate rendering { { 0, 124, 0, 31, 0, 124, 0, 31 } };
        SpriteCharTemplate chars { 48, 0x4000, 0x2000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
        SpriteSystem_InitRendering(host, &rendering, &chars, 16);
        GlobalOam_HideAllMain(kHeap);
        GlobalOam_HideAllSub(kHeap);
        DisplayRegisters.main.dispcnt |= DISPCNT_OBJ_ON | DISPCNT_OBJ_CHAR_1D;
        test::SetBgColor(0, 0, test::Rgb15(4, 4, 10));

        // The inflate game's set: a pink square with a dark border.
        TrapSprites *sprites = TrapSprites_New(22, 19, 21, 20, 1, kHeap);
        if (sprites == nullptr) {
            std::printf("no sprites\n");
            // Distinct from a mismatch count, which reaches at most 8: four cases with two
            // compositors.
            return 10;
        }
        // One game frame. The sprite update and the transfers come before the host frame, so that
        // the picture shows the state just set.
        const auto frame = [&] {
            TrapSprites_Update(sprites);
            SpriteSystem_UpdateCellTransfers();
            VramTransfer_RunAll();
            SpriteSystem_TransferOam();
            SIM_RunHostFrame();
            SIM_EndVBlank();
        };
        int failures = 0;
        for (const ScaleCase &c : kCases) {
            // One sprite serves all the cases, so scale and box mode are both set each time and
            // nothing carries over from the case before.
            TrapSprites_SetScale(sprites, 0, c.scale, c.doubleSize);
            TrapSprites_Place(sprites, 0, 128, 96, true);
            for (int i = 0; i < 3; i++) {
                frame();
            }
            const test::CompositorPictures pictures = test::CaptureFrameWithEachCompositor(frame);
            const Box shader = DrawnBox(pictures.shader);
            const Box cpu = DrawnBox(pictures.cpu);
            std::printf("scale %d double %d: shader %dx%d cpu %dx%d\n", c.scale, c.doubleSize ? 1 : 0, shader.width,
                shader.height, cpu.width, cpu.height);
            for (const Box &box : { shader, cpu }) {
                // A box adds one failure even when both its sides are wrong.
                failures += box.width != c.expected || box.height != c.expected;
            }
        }
        TrapSprites_Free(sprites);
        SpriteSystem_Free(host);
        VramTransfer_Free();
        // The printed sizes are the only detail a failure message has, so they are flushed before
        // the child ends.
        std::fflush(stdout);
        return failures;
    }, 120);
    // The exit code means something only if the child ended by itself, so this is checked first.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
