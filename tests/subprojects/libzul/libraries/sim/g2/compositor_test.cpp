// Both compositors' results in the window against the CPU reference and
// against values worked out by hand. Each test opens a real window in a
// forked child per compositor (own SDL and GL state; the suite runs under
// Xvfb with Mesa's software renderer).
#include "compositor_reference.h"
#include "screen_capture.h"

#include "g2sim/g2sim_layers.h"
#include "reg/reg_memory.h"
#include "sim/g2/sim_compositor.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_gl.h"
#include "sim/sim_options.h"

#include "support/display_hardware.h"
#include "support/display_scene.h"
#include "support/fork_run.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using test::ObjAttr0;
using test::ObjAttr1;
using test::ObjAttr2;
using test::Rgb15;

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 400;
// This is character base block 1, the value FillTextBg writes to bgcnt; the two have to change
// together.
constexpr u32 kCharBase = 16 * 1024;

// Exact 8-bit values of some 5-bit components: 2 -> 16, 4 -> 33, 8 -> 66,
// 12 -> 99, 5 -> 41, 16 -> 132, 31 -> 255.
struct Rgb8 {
    int r, g, b;
};

constexpr Rgb8 Expand(u16 color)
{
    return { Color_5To8(Color_Red(color)), Color_5To8(Color_Green(color)), Color_5To8(Color_Blue(color)) };
}

// Collects failed checks in the child; the child exits with their count.
struct ChildChecks {
    int failures = 0;
    std::string report;

    void Pixel(const test::WindowFrame &frame, int engine, int x, int line, Rgb8 expected, const char *what)
    {
        int px = 0;
        int py = 0;
        // The engine's screen is looked up when the check runs, not when the frame was composed. A
        // test that changes which engine is on top must therefore check a frame before the change.
        test::ScreenPixelInWindow(frame, G2SIM_DrivesTopScreen(engine), x, line, &px, &py);
        const u8 *got = test::WindowPixel(frame, px, py);
        // The comparison is exact, with no tolerance, so expected values must be rounded as the
        // compositors round them. Reference is the check that allows a step of difference.
        if (got[0] != expected.r || got[1] != expected.g || got[2] != expected.b) {
            char text[200];
            std::snprintf(text, sizeof text, "FAIL %s: engine %d (%d,%d) expected %d,%d,%d got %d,%d,%d\n", what, engine, x,
                line, expected.r, expected.g, expected.b, got[0], got[1], got[2]);
            report += text;
            failures++;
        }
    }
    // The GPU rounds its float arithmetic a little differently: one step
    // of 255 either way.
    void Reference(const test::WindowFrame &frame, const u32 *frame3d = nullptr, int tolerance = 1)
    {
        // A frame that differs adds one failure however many of its pixels are wrong; the details
        // go into the report.
        failures += test::CompareWithReference(frame, frame3d, tolerance, &report) != 0 ? 1 : 0;
    }
    int Finish()
    {
        // The report is printed because the parent sees the child's output but not its memory. The
        // count returned here is what the test body hands back, and RunInWindow expects it to
        // arrive as exit code 0.
        std::printf("%s", report.c_str());
        return failures;
    }
};

// Runs body in a child with a fresh window and display hardware, once with
// each compositor.
void RunInWindow(const std::function<int()> &body)
{
    for (SimCompositorKind kind : { SIM_COMPOSITOR_SHADER, SIM_COMPOSITOR_CPU }) {
        test::TempDir dir;
        // A gtest expectation that failed inside the child would be recorded in the child's copy
        // of the process and lost. The body therefore gathers its failures in ChildChecks, and the
        // expectations below run in the parent.
        test::ChildResult child = test::ForkRun([&] {
            test::OpenTestWindow(kWindowWidth, kWindowHeight);
            // Opening the window already picks a compositor by the renderer's name, so the choice
            // made here has to come after it.
            SIM_SetCompositor(kind);
            test::ResetDisplayHardware();
            // With the OBJs of both engines hidden, the body starts from a picture that holds just
            // the OBJs it places itself.
            test::HideAllObjs(0);
            test::HideAllObjs(1);
            return body();
        }, 90);
        const char *name = kind == SIM_COMPOSITOR_CPU ? "CPU compositor" : "shader compositor";
        EXPECT_TRUE(child.exited) << name << "\n" << child.output;
        EXPECT_EQ(child.exitCode, 0) << name << "\n" << child.output;
    }
}

// Fills a text BG of the engine with one 4-bit character of colour index
// 1 + bg (palette line 0) wherever covers(x tile, y tile) holds; the maps
// lie at 48 KiB and up, the characters at 16 KiB.
template <typename Covers>
void FillTextBg(int engine, int bg, u16 color, u32 priority, Covers covers)
{
    EngineRegisters &r = test::EngineRegs(engine);
    // A map of 32 x 32 entries of two bytes fills one 2 KiB block exactly, so the maps of BG0 to
    // BG3 lie end to end in blocks 24 to 27. BG2, for example, starts at 26 * 2048 = 53248.
    u32 screenBase = 24 + static_cast<u32>(bg);
    // This replaces the whole register, so further bgcnt bits have to be set after the call.
    // dispcnt in contrast gains a bit and keeps the others.
    r.bgcnt[bg] = static_cast<u16>(priority | 1 << BGCNT_CHAR_BASE_SHIFT | screenBase << BGCNT_SCREEN_BASE_SHIFT);
    r.dispcnt |= DISPCNT_BG0_ON << bg;
    // The index serves as character number, as colour number and as the value of the character's
    // pixels. It starts at 1 because colour 0 is the backdrop and character 0 has to stay blank:
    // tiles that are not covered point at it. With one index per BG, several BGs can be filled on
    // an engine without overwriting each other.
    u32 index = 1 + static_cast<u32>(bg);
    test::SetBgColor(engine, index, color);
    test::Fill4BitChar(test::BgImage(engine), test::BgImageSize(engine), kCharBase + index * 32, static_cast<u8>(index));
    for (u32 ty = 0; ty < 32; ty++) {
        for (u32 tx = 0; tx < 32; tx++) {
            test::StoreBg16(engine, screenBase * 2048 + (ty * 32 + tx) * 2, covers(tx, ty) ? test::TextEntry(index) : 0);
        }
    }
}

auto Everywhere = [](u32, u32) { return true; };

// An 8 x 8 OBJ of OBJ colour index, at character index.
void PutObj(int engine, u32 oamIndex, int x, int y, u32 priority, u32 colorIndex, u16 color, u32 mode = 0)
{
    // colorIndex is the colour number, the character number and the 4-bit pixel value at once, so
    // it must lie in 1 to 15. Two OBJs with the same index share their colour and their pixels,
    // and the later call decides both. Mode 1 makes the OBJ semi-transparent.
    test::SetObjColor(engine, colorIndex, color);
    test::Fill4BitChar(test::ObjImage(engine), test::ObjImageSize(engine), colorIndex * 32, static_cast<u8>(colorIndex));
    test::SetOam(engine, oamIndex, ObjAttr0(static_cast<u32>(y), 0, mode), ObjAttr1(x, 0), ObjAttr2(colorIndex, priority));
    test::EngineRegs(engine).dispcnt |= DISPCNT_OBJ_ON;
}

TEST(G2SimCompositor, SoftwareRenderersAreKnownByName)
{
    // Hardware drivers may mention Mesa or LLVM in their names too, as the Radeon and Intel
    // entries do, so neither word may decide the answer. An empty or null name counts as hardware.
    const struct {
        const char *name;
        bool software;
    } kCases[] = {
        { "llvmpipe (LLVM 15.0.6, 256 bits)", true }, { "softpipe", true }, { "Mesa X11 swrast", true },
        { "Software Rasterizer", true }, { "GDI Generic", true }, { "Microsoft Basic Render Driver", true },
        { "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false },
        { "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false }, { "NVIDIA GeForce GTX 1060/PCIe/SSE2", false },
        { "", false }, { nullptr, false },
    };
    for (const auto &c : kCases) {
        EXPECT_EQ(SIM_IsSoftwareRenderer(c.name), c.software) << (c.name != nullptr ? c.name : "null");
    }
}

// The suite's Mesa renderer is a software one: the window composes on the CPU.
TEST(G2SimCompositor, TheWindowPicksTheCompositorByItsRenderer)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::OpenTestWindow(kWindowWidth, kWindowHeight);
        // glGetString needs a current GL context, which exists once the window is open.
        const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
        std::printf("renderer %s\n", renderer);
        // The expected kind is derived from the renderer's name rather than fixed, so the test
        // also holds on a machine with a hardware renderer.
        SimCompositorKind expected = SIM_IsSoftwareRenderer(renderer) ? SIM_COMPOSITOR_CPU : SIM_COMPOSITOR_SHADER;
        return SIM_GetCompositor() == expected ? 0 : 1;
    }, 90);
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// A pass of the program covers its own screen: where a quad reaches past
// it, the program's test of t keeps only the engine's half.
TEST(G2SimCompositor, EachPassCoversOnlyItsOwnScreen)
{
    // t runs over both screens, 384 rows, so half the margin, 1 / 192, is two rows. A quad may
    // reach that far past its own half at either end, and its height may differ from half the
    // range by up to four rows.
    constexpr float kMargin = 2.0f / 192;
    for (s32 layout : { SIM_LAYOUT_VERTICAL, SIM_LAYOUT_HORIZONTAL, SIM_LAYOUT_LARGE }) {
        for (bool swap : { false, true }) {
            for (bool top : { true, false }) {
                SimScreenVertex quad[6];
                G2SIM_GetEngineQuad(layout, swap, top, quad);
                float low = 1;
                float high = 0;
                for (const SimScreenVertex &v : quad) {
                    low = std::min(low, v.t);
                    high = std::max(high, v.t);
                }
                // The top screen takes t from 0.5 to 1, the bottom screen 0 to 0.5.
                float ownLow = top ? 0.5f : 0.0f;
                EXPECT_GE(low, ownLow - kMargin / 2 - 1e-6f) << layout << swap << top;
                EXPECT_LE(high, ownLow + 0.5f + kMargin / 2 + 1e-6f) << layout << swap << top;
                EXPECT_NEAR(high - low, 0.5f, kMargin) << layout << swap << top;
            }
        }
    }
}

TEST(G2SimCompositor, BackdropOnlyShowsBgColourZeroInEveryLayout)
{
    RunInWindow([] {
        constexpr u16 kMain = Rgb15(20, 10, 5);
        constexpr u16 kSub = Rgb15(3, 25, 12);
        test::SetBgColor(0, 0, kMain);
        test::SetBgColor(1, 0, kSub);
        ChildChecks checks;
        for (s32 layout : { SIM_LAYOUT_VERTICAL, SIM_LAYOUT_HORIZONTAL, SIM_LAYOUT_LARGE }) {
            for (bool swap : { false, true }) {
                test::WindowFrame frame = test::ComposeFrame(layout, swap);
                // The first and last lines and columns are included because an image that is
                // shifted or bleeds over its border shows there first.
                for (int line : { 0, 100, 191 }) {
                    for (int x : { 0, 128, 255 }) {
                        checks.Pixel(frame, 0, x, line, Expand(kMain), "main backdrop");
                        checks.Pixel(frame, 1, x, line, Expand(kSub), "sub backdrop");
                    }
                }
                checks.Reference(frame);
            }
        }
        return checks.Finish();
    });
}

TEST(G2SimCompositor, SwappedScreensTradePlacesInEachLayout)
{
    RunInWindow([] {
        // A different colour per tile on both engines, so that a screen
        // shown mirrored, shifted or on the wrong side cannot match.
        for (int engine = 0; engine < 2; engine++) {
            EngineRegisters &r = test::EngineRegs(engine);
            r.dispcnt = DISPCNT_BG0_ON;
            r.bgcnt[0] = 1 << BGCNT_CHAR_BASE_SHIFT | 24 << BGCNT_SCREEN_BASE_SHIFT;
            // Character i is filled with pixel value i, so the character number picks the colour
            // within a palette line.
            for (u32 i = 1; i < 16; i++) {
                test::Fill4BitChar(test::BgImage(engine), test::BgImageSize(engine), kCharBase + i * 32,
                    static_cast<u8>(i));
            }
            for (u32 palette = 0; palette < 16; palette++) {
                for (u32 i = 1; i < 16; i++) {
                    test::SetBgColor(engine, palette * 16 + i, Rgb15(i * 2, palette * 2, engine * 20 + 3));
                }
            }
            for (u32 ty = 0; ty < 32; ty++) {
                for (u32 tx = 0; tx < 32; tx++) {
                    test::StoreBg16(engine, 24 * 2048 + (ty * 32 + tx) * 2, test::TextEntry(1 + tx % 15, ty % 16));
                }
            }
        }
        ChildChecks checks;
        for (bool mainOnTop : { true, false }) {
            if (mainOnTop) {
                DisplayRegisters.powcnt |= POWCNT_MAIN_ON_TOP;
            } else {
                // The complement is computed as an int, so it is narrowed back to the register's
                // 16 bits.
                DisplayRegisters.powcnt &= static_cast<u16>(~POWCNT_MAIN_ON_TOP);
            }
            for (s32 layout : { SIM_LAYOUT_VERTICAL, SIM_LAYOUT_HORIZONTAL, SIM_LAYOUT_LARGE }) {
                for (bool swap : { false, true }) {
                    // The reference reads powcnt when it runs, so the frame is composed and
                    // compared before the next turn of the loop changes it.
                    checks.Reference(test::ComposeFrame(layout, swap));
                }
            }
        }
        // The vertical layout with swap: the top engine's screen in the lower half of the window.
        DisplayRegisters.powcnt |= POWCNT_MAIN_ON_TOP;
        test::WindowFrame frame = test::ComposeFrame(SIM_LAYOUT_VERTICAL, true);
        // Blue is 3 on every main tile and 23 on every sub tile.
        const u8 *lowerHalf = test::WindowPixel(frame, kWindowWidth / 2, kWindowHeight / 4);
        const u8 *upperHalf = test::WindowPixel(frame, kWindowWidth / 2, kWindowHeight * 3 / 4);
        // Blue alone is compared because red and green depend on the tile that happens to lie
        // under the sample point.
        if (lowerHalf[2] != Color_5To8(3) || upperHalf[2] != Color_5To8(23)) {
            checks.report += "FAIL with swap the lower half shows the main engine, the upper half the sub engine\n";
            checks.failures++;
        }
        return checks.Finish();
    });
}

TEST(G2SimCompositor, ObjOfTheSamePriorityLiesOverTheBg)
{
    RunInWindow([] {
        constexpr u16 kBg = Rgb15(4, 12, 5);
        constexpr u16 kSamePriority = Rgb15(31, 2, 16);
        constexpr u16 kBehind = Rgb15(8, 31, 2);
        FillTextBg(0, 1, kBg, 1, Everywhere);
        PutObj(0, 0, 16, 16, 1, 5, kSamePriority);
        // The second OBJ has a larger priority value than BG1 and must disappear behind it.
        PutObj(0, 1, 40, 16, 2, 6, kBehind);
        ChildChecks checks;
        test::WindowFrame frame = test::ComposeFrame(SIM_LAYOUT_VERTICAL, false);
        checks.Pixel(frame, 0, 16, 16, Expand(kSamePriority), "OBJ priority 1 over BG1 priority 1");
        // (16, 16) and (23, 23) are opposite corners of the 8 x 8 OBJ, so a wrong size or position
        // shows as well.
        checks.Pixel(frame, 0, 23, 23, Expand(kSamePriority), "OBJ priority 1 over BG1 priority 1");
        checks.Pixel(frame, 0, 40, 16, Expand(kBg), "BG1 over the OBJ of priority 2");
        checks.Pixel(frame, 0, 100, 100, Expand(kBg), "BG1");
        checks.Reference(frame);
        return checks.Finish();
    });
}

TEST(G2SimCompositor, AlphaBlendAveragesWithTheSecondTargetOnly)
{
    RunInWindow([] {
        constexpr u16 kFirst = Rgb15(31, 2, 16);  // 255, 16, 132
        constexpr u16 kSecond = Rgb15(4, 8, 8);   // 33, 66, 66
        constexpr u16 kBackdrop = Rgb15(12, 0, 5);
        test::SetBgColor(0, 0, kBackdrop);
        // BG1 covers the left 128 columns and BG2 the upper 96 lines. The four quarters of the
        // screen thus show both BGs, BG1 alone, BG2 alone and the bare backdrop, and one pixel is
        // checked in each.
        FillTextBg(0, 1, kFirst, 0, [](u32 tx, u32) { return tx < 16; });
        FillTextBg(0, 2, kSecond, 1, [](u32, u32 ty) { return ty < 12; });
        BlendRegisters &blend = DisplayRegisters.main.blend;
        // Bit 1 makes BG1 a first target, the value 1 at bit 6 selects alpha blending and bit 10
        // makes BG2 a second target. The backdrop, bit 13, is left out on purpose of the unblended
        // check.
        blend.bldcnt = 1 << 1 | 1 << 6 | 1 << (8 + 2);
        blend.bldalpha = 8 | 8 << 8;
        ChildChecks checks;
        test::WindowFrame frame = test::ComposeFrame(SIM_LAYOUT_VERTICAL, false);
        // Both weights are 8 / 16, so red is (255 + 33) / 2 = 144, green (16 + 66) / 2 = 41 and
        // blue (132 + 66) / 2 = 99.
        checks.Pixel(frame, 0, 10, 10, { 144, 41, 99 }, "BG1 over BG2: the average");
        checks.Pixel(frame, 0, 10, 150, Expand(kFirst), "BG1 over the backdrop without bit 13: unblended");
        checks.Pixel(frame, 0, 200, 10, Expand(kSecond), "BG2 alone");
        checks.Pixel(frame, 0, 200, 150, Expand(kBackdrop), "backdrop");
        checks.Reference(frame);
        return checks.Finish();
    });
}

// A semi-transparent OBJ blends with eva and evb over a second target,
// whatever the first targets and the effect say, and shows unchanged over
// anything else.
TEST(G2SimCompositor, SemiTransparentObjsBlendOverSecondTargetsOnly)
{
    RunInWindow([] {
        constexpr u16 kSecond = Rgb15(5, 8, 16);   // BG2, upper half: 41, 66, 132
        constexpr u16 kPlain = Rgb15(12, 0, 5);    // BG1 over BG2, lower half
        constexpr u16 kSemi = Rgb15(31, 16, 0);    // 255, 132, 0
        constexpr u16 kOverBg1 = Rgb15(8, 31, 2);
        constexpr u16 kNormal = Rgb15(16, 2, 31);
        constexpr u16 kSemiOverObj = Rgb15(2, 4, 8);   // 16, 33, 66
        constexpr u16 kUnderObj = Rgb15(8, 12, 31);    // 66, 99, 255
        FillTextBg(0, 2, kSecond, 3, Everywhere);
        FillTextBg(0, 1, kPlain, 3, [](u32, u32 ty) { return ty >= 12; });
        // Priority 0 over BGs of priority 3: one blend, not one per layer passed.
        PutObj(0, 0, 16, 16, 0, 5, kSemi, 1);
        // Lies over BG1, which is a second target in none of the cases, so this OBJ keeps its
        // colour throughout.
        PutObj(0, 1, 16, 150, 2, 6, kOverBg1, 1);
        PutObj(0, 2, 100, 16, 0, 7, kNormal);
        PutObj(0, 3, 200, 16, 1, 8, kSemiOverObj, 1);
        // Same place as the OBJ before it but a larger priority value, so it lies underneath and
        // can act as the second target.
        PutObj(0, 4, 200, 16, 2, 9, kUnderObj);
        struct Case {
            const char *what;
            u16 bldcnt;
            u16 bldalpha;
            u16 bldy;
            Rgb8 semi;          // at (16, 16)
            Rgb8 semiOverObj;   // at (200, 16)
        };
        // The first case averages: (255 + 41) / 2 = 148 for red. The second weighs 16 and 8: red
        // would pass 255 and is cut off, green is 132 + 66 / 2 = 165. In the third both weights
        // are 16 and the colours simply add up, 16 + 66 = 82 for red, with blue cut off at 255.
        // BG2 is no second target there, so the OBJ over it stays plain.
        const Case cases[] = {
            { "BG2 second target, no effect", 1 << (8 + 2), 8 | 8 << 8, 0, { 148, 99, 66 }, Expand(kSemiOverObj) },
            { "BG1 brightened, BG2 second target", 1 << 1 | 2 << 6 | 1 << (8 + 2), 16 | 8 << 8, 16, { 255, 165, 66 },
                Expand(kSemiOverObj) },
            { "OBJ second target", 1 << 6 | 1 << (8 + 4), 16 | 16 << 8, 0, Expand(kSemi), { 82, 132, 255 } },
        };
        ChildChecks checks;
        for (const Case &c : cases) {
            // The whole register group is replaced, so no bit of the previous case carries over.
            DisplayRegisters.main.blend = { c.bldcnt, c.bldalpha, c.bldy };
            test::WindowFrame frame = test::ComposeFrame(SIM_LAYOUT_VERTICAL, false);
            std::string what = c.what;
            checks.Pixel(frame, 0, 16, 16, c.semi, (what + ": semi-transparent OBJ over BG2").c_str());
            checks.Pixel(frame, 0, 23, 23, c.semi, (what + ": semi-transparent OBJ over BG2").c_str());
            checks.Pixel(frame, 0, 16, 150, Expand(kOverBg1), (what + ": over BG1, not a second target").c_str());
            checks.Pixel(frame, 0, 100, 16, Expand(kNormal), (what + ": a normal OBJ").c_str());
            checks.Pixel(frame, 0, 200, 16, c.semiOverObj, (what + ": semi-transparent OBJ over an OBJ").c_str());
            checks.Reference(frame);
        }
        return checks.Finish();
    });
}

TEST(G2SimCompositor, BrightenBy16TurnsFirstTargetBgsWhiteAndLeavesObjs)
{
    RunInWindow([] {
        constexpr u16 kBg0 = Rgb15(5, 9, 13);
        constexpr u16 kBg1 = Rgb15(2, 4, 8);
        constexpr u16 kObj = Rgb15(31, 2, 16);
        FillTextBg(0, 0, kBg0, 1, [](u32 tx, u32) { return tx < 16; });
        FillTextBg(0, 1, kBg1, 2, Everywhere);
        PutObj(0, 0, 8, 8, 0, 3, kObj);
        // Bit 0 makes BG0 a first target and the value 2 at bit 6 selects brightening. With bldy
        // at 16 the colour moves the full distance to white. Bit 4 is clear, which is why the OBJ
        // keeps its colour.
        DisplayRegisters.main.blend.bldcnt = 1 << 0 | 2 << 6;
        DisplayRegisters.main.blend.bldy = 16;
        ChildChecks checks;
        test::WindowFrame frame = test::ComposeFrame(SIM_LAYOUT_VERTICAL, false);
        checks.Pixel(frame, 0, 50, 50, { 255, 255, 255 }, "first-target BG0 brightened to white");
        checks.Pixel(frame, 0, 8, 8, Expand(kObj), "the OBJ keeps its colour");
        checks.Pixel(frame, 0, 200, 50, Expand(kBg1), "BG1 is no first target");
        checks.Reference(frame);

        DisplayRegisters.main.blend.bldy = 31; // acts as 16
        checks.Pixel(test::ComposeFrame(SIM_LAYOUT_VERTICAL, false), 0, 50, 50, { 255, 255, 255 }, "bldy 31");
        return checks.Finish();
    });
}

// Brightness reaches OBJs (bit 4) and the backdrop (bit 5) when they are
// first targets; a semi-transparent OBJ over a second target blends instead.
// Bit 4 and 5 under alpha blending change nothing. On the sub screen, where
// a whole-screen dim left sprites at full brightness.
TEST(G2SimCompositor, BrightnessReachesFirstTargetObjsAndTheBackdrop)
{
    RunInWindow([] {
        constexpr int kSub = 1;
        constexpr u16 kBg1 = Rgb15(8, 16, 2);      // 66, 132, 16
        constexpr u16 kBackdrop = Rgb15(4, 12, 5); // 33, 99, 41
        constexpr u16 kObj = Rgb15(12, 4, 31);     // 99, 33, 255
        constexpr u16 kSemi = Rgb15(16, 2, 8);     // 132, 16, 66
        test::SetBgColor(kSub, 0, kBackdrop);
        // BG1 ends at column 128, so the OBJ at x = 200 lies over the backdrop and the one at x =
        // 16 over BG1.
        FillTextBg(kSub, 1, kBg1, 1, [](u32 tx, u32) { return tx < 16; });
        PutObj(kSub, 0, 200, 16, 0, 5, kObj);
        PutObj(kSub, 1, 16, 16, 0, 6, kSemi, 1);
        struct Case {
            const char *what;
            u16 bldcnt;
            u16 bldalpha;
            u16 bldy;
            Rgb8 obj, semi, bg1, backdrop;
        };
        constexpr Rgb8 kBlack { 0, 0, 0 };
        // 0xFF sets the six first-target bits and effect 3, darken. As it names no second target,
        // the semi-transparent OBJ darkens like the rest. In the second case brightening by 8 / 16
        // goes halfway to 255, so 99 becomes 177, while the semi-transparent OBJ averages with
        // BG1: (132 + 66) / 2 = 99.
        const Case cases[] = {
            { "darken 16 on every target", 0xFF, 0, 16, kBlack, kBlack, kBlack, kBlack },
            { "brighten 8 on OBJs and the backdrop, BG1 a second target", 1 << 4 | 1 << 5 | 2 << 6 | 1 << (8 + 1),
                8 | 8 << 8, 8, { 177, 144, 255 }, { 99, 74, 41 }, Expand(kBg1), { 144, 177, 148 } },
            { "darken 16 on BG1 only", 1 << 1 | 3 << 6, 0, 16, Expand(kObj), Expand(kSemi), kBlack, Expand(kBackdrop) },
            { "alpha with OBJs and the backdrop first targets", 1 << 4 | 1 << 5 | 1 << 6, 16, 16, Expand(kObj),
                Expand(kSemi), Expand(kBg1), Expand(kBackdrop) },
        };
        ChildChecks checks;
        for (const Case &c : cases) {
            DisplayRegisters.sub.blend = { c.bldcnt, c.bldalpha, c.bldy };
            test::WindowFrame frame = test::ComposeFrame(SIM_LAYOUT_VERTICAL, false);
            std::string what = c.what;
            checks.Pixel(frame, kSub, 203, 19, c.obj, (what + ": OBJ over the backdrop").c_str());
            checks.Pixel(frame, kSub, 19, 19, c.semi, (what + ": semi-transparent OBJ over BG1").c_str());
            checks.Pixel(frame, kSub, 50, 150, c.bg1, (what + ": BG1").c_str());
            checks.Pixel(frame, kSub, 200, 150, c.backdrop, (what + ": backdrop").c_str());
            checks.Reference(frame);
        }
        return checks.Finish();
    });
}

TEST(G2SimCompositor, MasterBrightnessDarkensToBlackAndBrightensHalfway)
{
    RunInWindow([] {
        constexpr u16 kMain = Rgb15(20, 10, 5);
        constexpr u16 kSub = Rgb15(4, 12, 5); // 33, 99, 41
        test::SetBgColor(0, 0, kMain);
        test::SetBgColor(1, 0, kSub);
        // White text on the right half leaves the backdrop visible on the left, so one frame shows
        // brightening on a middle tone and on a colour that is already at its limit.
        FillTextBg(1, 0, Rgb15(31, 31, 31), 0, [](u32 tx, u32) { return tx >= 16; });
        // The upper two bits hold the mode and the low five the factor: 0x8010 is mode 2, darken,
        // by 16, and 0x4008 is mode 1, brighten, by 8. Halfway to white takes 33 to 144.
        DisplayRegisters.main.master_bright = 0x8010;
        DisplayRegisters.sub.master_bright = 0x4008;
        ChildChecks checks;
        test::WindowFrame frame = test::ComposeFrame(SIM_LAYOUT_VERTICAL, false);
        checks.Pixel(frame, 0, 100, 100, { 0, 0, 0 }, "darken 16");
        checks.Pixel(frame, 1, 10, 100, { 144, 177, 148 }, "brighten 8: halfway to white");
        checks.Pixel(frame, 1, 200, 100, { 255, 255, 255 }, "white stays white");
        checks.Reference(frame);

        DisplayRegisters.main.master_bright = 0xC010; // mode 3: off
        checks.Pixel(test::ComposeFrame(SIM_LAYOUT_VERTICAL, false), 0, 100, 100, Expand(kMain), "mode 3 is off");
        return checks.Finish();
    });
}

TEST(G2SimCompositor, The3dFrameIsBg0AndBlendsByItsAlpha)
{
    RunInWindow([] {
        constexpr u16 kBg1 = Rgb15(4, 8, 8); // 33, 66, 66
        FillTextBg(0, 1, kBg1, 1, Everywhere);
        // BG0 has to be switched on as well as set to 3D, or the frame is skipped like a disabled
        // text BG.
        DisplayRegisters.main.dispcnt |= DISPCNT_BG0_ON | DISPCNT_BG0_3D;
        // Priority 0 puts the 3D frame in front of BG1, which has priority 1.
        DisplayRegisters.main.bgcnt[0] = 0;
        // The 3D frame in the main engine's half (the top screen): opaque
        // red on the left, half-transparent green in the middle, nothing on
        // the right.
        std::vector<u32> frame3d(256 * 384, 0);
        // Rows run bottom-up, so the top screen is the upper half of the array, rows 192 to 383.
        // The lower half stays empty.
        for (int row = 192; row < 384; row++) {
            for (int x = 0; x < 256; x++) {
                u32 &texel = frame3d[row * 256 + x];
                if (x < 96) {
                    texel = G2SIM_Rgba(250, 10, 20, 255);
                } else if (x < 192) {
                    texel = G2SIM_Rgba(40, 200, 100, 128);
                }
            }
        }
        // The pixels go directly into the texture the compositor takes as its 3D frame, so no 3D
        // scene has to be rendered. The same array is handed to the reference, which would
        // otherwise treat the 3D layer as empty.
        glBindTexture(GL_TEXTURE_2D, SIM_Get3dFrameTexture());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 384, GL_RGBA, GL_UNSIGNED_BYTE, frame3d.data());

        ChildChecks checks;
        test::WindowFrame frame = test::ComposeFrame(SIM_LAYOUT_VERTICAL, false);
        checks.Pixel(frame, 0, 10, 10, { 250, 10, 20 }, "opaque 3D pixel");
        checks.Pixel(frame, 0, 220, 10, Expand(kBg1), "BG1 where the 3D frame is empty");
        checks.Reference(frame, frame3d.data());

        // BG0 first target, BG1 second: the 3D alpha weighs the two.
        DisplayRegisters.main.blend.bldcnt = 1 << 0 | 1 << 6 | 1 << (8 + 1);
        DisplayRegisters.main.blend.bldalpha = 16; // ignored for the 3D layer
        frame = test::ComposeFrame(SIM_LAYOUT_VERTICAL, false);
        // The alpha is about 0.502. Green becomes 200 * 0.502 + 66 * 0.498, about 133.3, and is
        // rounded to 133.
        float a = 128 / 255.0f;
        Rgb8 mixed { static_cast<int>(std::lround(40 * a + 33 * (1 - a))), static_cast<int>(std::lround(200 * a + 66 * (1 - a))),
            static_cast<int>(std::lround(100 * a + 66 * (1 - a))) };
        checks.Pixel(frame, 0, 150, 10, mixed, "3D over BG1 by its alpha");
        checks.Pixel(frame, 0, 10, 10, { 250, 10, 20 }, "alpha 1 keeps the 3D colour");
        checks.Reference(frame, frame3d.data());
        return checks.Finish();
    });
}

// Everything at once, against the reference only: affine and text BGs,
// OBJs of several priorities, the OBJ window, darkening and both screens.
TEST(G2SimCompositor, MixedSceneMatchesTheReference)
{
    RunInWindow([] {
        // The fixed seed gives both compositors the same scene, as the body runs once for each.
        test::SceneRandom random { 7 };
        for (int engine = 0; engine < 2; engine++) {
            for (u32 i = 0; i < 256; i++) {
                test::SetBgColor(engine, i, static_cast<u16>(random.Next()));
                test::SetObjColor(engine, i, static_cast<u16>(random.Next()));
            }
            EngineRegisters &r = test::EngineRegs(engine);
            // FillTextBg stores its colour in palette entry 1 or 2, so it has to follow the random
            // palette to keep it.
            FillTextBg(engine, 0, Rgb15(9, 3, 27), 2, [](u32 tx, u32 ty) { return (tx + ty) % 3 != 0; });
            FillTextBg(engine, 1, Rgb15(30, 20, 1), 1, [](u32 tx, u32 ty) { return (tx * ty) % 5 == 1; });
            r.dispcnt |= 2; // BG2 and BG3 affine
            r.dispcnt |= DISPCNT_BG0_ON << 2 | DISPCNT_BG0_ON << 3 | DISPCNT_OBJ_WIN_ON;
            // BG2 and BG3 share the characters at 32 KiB and have maps at 60 and 62 KiB, clear of
            // the text BGs' data. BG2 wraps around at its edges and lies at the back with priority
            // 3; BG3 does not wrap and has priority 0.
            r.bgcnt[2] = 3 | 2 << BGCNT_CHAR_BASE_SHIFT | 30 << BGCNT_SCREEN_BASE_SHIFT | BGCNT_EXT_SLOT_OR_WRAP;
            r.bgcnt[3] = 0 | 2 << BGCNT_CHAR_BASE_SHIFT | 31 << BGCNT_SCREEN_BASE_SHIFT;
            // Four characters of 64 one-byte pixels. At least about a quarter of the pixels are 0,
            // which is transparent, so lower layers show through.
            for (u32 i = 0; i < 64 * 4; i++) {
                test::BgImage(engine)[32 * 1024 + i] = static_cast<u8>(random.Below(4) == 0 ? 0 : random.Next());
            }
            for (u32 i = 0; i < 256; i++) {
                // The map entries are single bytes from 0 to 3, which keeps them within the four
                // characters filled above.
                test::BgImage(engine)[30 * 2048 + i] = static_cast<u8>(random.Below(4));
                test::BgImage(engine)[31 * 2048 + i] = static_cast<u8>(random.Below(4));
            }
            // Matrix and origin are fixed-point numbers with eight fraction bits, so 256 is 1.0.
            // BG2 is turned and scaled. BG3 is only moved: its origin of -30, -40 puts the map's
            // corner at screen pixel (30, 40).
            r.bg2 = { 200, 60, -60, 200, 10 << 8, 20 << 8 };
            r.bg3 = { 256, 0, 0, 256, -30 << 8, -40 << 8 };
            r.winout = 0x0F | 0x0500; // inside the OBJ window only BG0 and BG2
            // BG2 is the one first target and is darkened by 6 / 16.
            r.blend = { static_cast<u16>(1 << 2 | 3 << 6), 0, 6 };
            for (u32 i = 0; i < 24; i++) {
                u32 character = 32 + i;
                test::Fill4BitChar(test::ObjImage(engine), test::ObjImageSize(engine), character * 32,
                    static_cast<u8>(1 + i % 15));
                // OBJs 0, 6, 12 and 18 get mode 2: their pixels shape the OBJ window instead of
                // being drawn.
                u32 mode = i % 6 == 0 ? 2 : 0;
                test::SetOam(engine, i, ObjAttr0(random.Below(200), 0, mode), ObjAttr1(static_cast<s32>(random.Below(260)) - 4, 0),
                    ObjAttr2(character, random.Below(4), random.Below(16)));
            }
            r.dispcnt |= DISPCNT_OBJ_ON;
        }
        ChildChecks checks;
        checks.Reference(test::ComposeFrame(SIM_LAYOUT_VERTICAL, false));
        checks.Reference(test::ComposeFrame(SIM_LAYOUT_LARGE, true));
        return checks.Finish();
    });
}

} // namespace
