// The CPU compositor's picture put into the window without OpenGL: the
// same pixels as OpenGL's draw of the shader compositor's frame, in every
// layout and window size, and OpenGL's own buffer left untouched.
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "sim/g2/sim_compositor.h"
#include "sim/sim_gl.h"
#include "sim/sim_host.h"
#include "sim/sim_options.h"

#include "support/display_scene.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Both engines' BG0: every tile of its own palette, every pixel of a tile
// its own colour index, so that a pixel taken from a neighbour shows.
void BuildScene()
{
    // Assigning a fresh image clears each register first, so the fields not set below stay zero.
    DisplayRegisters = DisplayRegisterImage {};
    DisplayRegisters.powcnt = POWCNT_LCD | POWCNT_2D_MAIN | POWCNT_2D_SUB | POWCNT_MAIN_ON_TOP;
    u8 ramp[64];
    for (int i = 0; i < 64; i++) {
        // The index stays within 1 to 15, so no pixel uses index 0, which is transparent. Pixel 0
        // gives 1, its right neighbour 2, the pixel below it 4, and pixel 63 gives 1 + 28 % 15 =
        // 14.
        ramp[i] = static_cast<u8>(1 + (i / 8 * 3 + i % 8) % 15);
    }
    for (int engine = 0; engine < 2; engine++) {
        EngineRegisters &r = test::EngineRegs(engine);
        r.dispcnt = DISPCNT_BG0_ON | 1u << DISPCNT_DISPLAY_MODE_SHIFT;
        // These bases must agree with the offsets written below: character block 1 starts at
        // 16384, and screen block 31 at 31 * 2048 = 63488.
        r.bgcnt[0] = 1 << BGCNT_CHAR_BASE_SHIFT | 31 << BGCNT_SCREEN_BASE_SHIFT;
        for (u32 palette = 0; palette < 16; palette++) {
            for (u32 i = 1; i < 16; i++) {
                // Green is even for engine 0 and odd for engine 1, so the two screens share no
                // tile colour and a mix-up between them shows.
                test::SetBgColor(engine, palette * 16 + i,
                    test::Rgb15((i * 2 + palette) % 32, (palette * 2 + engine * 9) % 32, (31 - i) % 32));
            }
        }
        // A 4-bit tile takes 32 bytes, so this fills tile 1 of the block, the tile each map entry
        // names.
        test::Write4BitChar(test::BgImage(engine), test::BgImageSize(engine), 16384 + 32, ramp);
        for (u32 ty = 0; ty < 32; ty++) {
            for (u32 tx = 0; tx < 32; tx++) {
                // Palettes step by 1 across and by 3 down, so adjacent tiles differ. Tile (5, 2)
                // gets palette 11, at byte 63488 + 69 * 2.
                test::StoreBg16(engine, 31 * 2048 + (ty * 32 + tx) * 2, test::TextEntry(1, (tx + ty * 3) % 16));
            }
        }
        test::HideAllObjs(engine);
    }
}

struct SurfaceCase {
    const char *name;
    s32 layout;
    bool swap;
    int width;
    int height;
    bool exact; // a whole scale: every pixel the same as OpenGL's
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const SurfaceCase &c, std::ostream *out)
{
    *out << c.name;
}

class SimWindowSurface : public testing::TestWithParam<SurfaceCase> {};

// The child renders the scene through both compositors and prints its counts. The parent has no
// access to the child's memory, so it parses that text and does the checking.
TEST_P(SimWindowSurface, ShowsWhatOpenGlWouldAndLeavesItsBufferAlone)
{
    test::TempDir dir;
    const SurfaceCase c = GetParam();
    test::ChildResult child = test::ForkRun([&] {
        char config[160];
        std::snprintf(config, sizeof config, "[General]\nWindowWidth=%d\nWindowHeight=%d\nCapFrameRate=false\n",
            c.width, c.height);
        // Written before the boot and host calls, so that the window size is in place when they
        // run.
        test::WriteFile("sim_config.ini", config);
        SIM_BootFiles("zul");
        SIM_InitHost();
        SIM_GetOptions()->screenLayout = c.layout;
        SIM_GetOptions()->swapScreens = c.swap ? 1 : 0;
        BuildScene();
        SIM_RunHostFrame();
        test::CompositorPictures pictures = test::CaptureFrameWithEachCompositor(SIM_RunHostFrame);
        const test::RgbImage &gl = pictures.shader;
        const test::RgbImage &cpu = pictures.cpu;
        size_t differing = 0;
        size_t lit = 0;
        // Pictures of unequal size skip the loop altogether. Both counts then stay 0, and the
        // parent's size and lit checks fail instead.
        for (size_t i = 0; i + 2 < cpu.rgb.size() && cpu.rgb.size() == gl.rgb.size(); i += 3) {
            // The comparison adds 0 or 1, so this counts pixels, not channels.
            differing += cpu.rgb[i] != gl.rgb[i] || cpu.rgb[i + 1] != gl.rgb[i + 1] || cpu.rgb[i + 2] != gl.rgb[i + 2];
            lit += cpu.rgb[i] + cpu.rgb[i + 1] + cpu.rgb[i + 2] != 0;
        }
        // The CPU frame never drew into OpenGL's buffer, which stays black.
        std::vector<u8> buffer(static_cast<size_t>(c.width) * c.height * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, c.width, c.height, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
        size_t drawnByGl = 0;
        for (size_t i = 0; i < buffer.size(); i += 4) {
            // Alpha is left out, since an opaque black pixel still counts as undrawn.
            drawnByGl += buffer[i] + buffer[i + 1] + buffer[i + 2] != 0;
        }
        std::printf("size %dx%d %dx%d differing %zu lit %zu gl %zu\n", gl.width, gl.height, cpu.width, cpu.height,
            differing, lit, drawnByGl);
        return 0;
    }, 60);
    ASSERT_TRUE(child.exited) << child.output;
    int glWidth = 0, glHeight = 0, cpuWidth = 0, cpuHeight = 0;
    size_t differing = 0, lit = 0, drawnByGl = 0;
    size_t at = child.output.find("size ");
    ASSERT_NE(at, std::string::npos) << child.output;
    // This format must stay in step with the child's printf; 7 is four dimensions plus three
    // counts.
    ASSERT_EQ(std::sscanf(child.output.c_str() + at, "size %dx%d %dx%d differing %zu lit %zu gl %zu", &glWidth,
                  &glHeight, &cpuWidth, &cpuHeight, &differing, &lit, &drawnByGl),
        7)
        << child.output;
    EXPECT_EQ(cpuWidth, c.width);
    EXPECT_EQ(cpuHeight, c.height);
    EXPECT_EQ(glWidth, c.width);
    EXPECT_EQ(glHeight, c.height);
    // Guards against two equally black pictures passing as a match. At 512x768 more than 98304
    // pixels must be lit.
    EXPECT_GT(lit, static_cast<size_t>(c.width) * c.height / 4) << "the screens are drawn";
    size_t pixels = static_cast<size_t>(c.width) * c.height;
    // Off a whole scale a pixel centre may fall on a texel edge, where the
    // two round apart.
    EXPECT_LE(differing, c.exact ? 0 : pixels / 100) << child.output;
    EXPECT_EQ(drawnByGl, 0u) << child.output;
}

// The name becomes part of the test's name, so each must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, SimWindowSurface,
    testing::Values(SurfaceCase { "unscaled", SIM_LAYOUT_VERTICAL, false, 256, 384, true },
        SurfaceCase { "default_window", SIM_LAYOUT_VERTICAL, false, 512, 768, true },
        SurfaceCase { "swapped", SIM_LAYOUT_VERTICAL, true, 512, 768, true },
        SurfaceCase { "horizontal", SIM_LAYOUT_HORIZONTAL, false, 1024, 384, true },
        SurfaceCase { "large", SIM_LAYOUT_LARGE, false, 1536, 768, false },
        SurfaceCase { "letterboxed", SIM_LAYOUT_VERTICAL, false, 700, 900, false },
        SurfaceCase { "wide_letterbox", SIM_LAYOUT_HORIZONTAL, true, 900, 700, false }),
    [](const testing::TestParamInfo<SurfaceCase> &info) { return std::string(info.param.name); });

} // namespace
