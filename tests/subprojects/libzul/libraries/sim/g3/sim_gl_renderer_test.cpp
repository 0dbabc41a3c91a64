// The renderer on a real GL context: each test opens the window in a child
// (its own SDL and GL state) and reads the 3D frame back. The suite runs
// under Xvfb with Mesa's software renderer.
#include "g3/g3_commands.h"

#include "g3/g3_engine.h"
#include "reg/reg_display.h"
#include "reg/reg_geometry.h"
#include "sim/g3/sim_geometry_engine.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_boot.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_gl.h"
#include "sim/sim_host.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"
#include "support/textured_cube.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using SIM::G3::GeometryEngine;
using SIM::G3::Vertex;

constexpr int kWidth = 256;
constexpr int kHeight = 192;

// Channels run from 0 to 255 but are held as int, so that differences in Near can go negative.
struct Pixel {
    int r, g, b, a;
};

// Failures are printed by the child and counted into its exit code.
struct Checks {
    int failures = 0;
    void Expect(bool ok, const std::string &what)
    {
        if (!ok) {
            std::printf("FAILED: %s\n", what.c_str());
            failures++;
        }
    }
    // Each channel is compared on its own and the tolerance is inclusive; 0 asks for an exact
    // match.
    void Near(const Pixel &p, const Pixel &expected, int tolerance, const std::string &what)
    {
        bool ok = std::abs(p.r - expected.r) <= tolerance && std::abs(p.g - expected.g) <= tolerance
            && std::abs(p.b - expected.b) <= tolerance && std::abs(p.a - expected.a) <= tolerance;
        char text[160];
        std::snprintf(text, sizeof text, "%s: (%d, %d, %d, %d), expected (%d, %d, %d, %d)", what.c_str(), p.r, p.g,
            p.b, p.a, expected.r, expected.g, expected.b, expected.a);
        Expect(ok, text);
    }
};

// Window, renderer and display hardware as at boot, the 3D frame bound
// and cleared. The internal resolution is 1: the frame is 256 x 384.
GeometryEngine &OpenRenderer()
{
    SIM_BootFiles("zul");
    GeometryEngine &engine = test::ResetGeometry();
    SIM_InitHost();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    // glClear acts on whichever framebuffer is bound, so the 3D target has to be bound before the
    // clear below.
    SIM_Bind3dTarget(true);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return engine;
}

// The main engine's half of the 3D frame (the upper one), rows bottom up.
std::vector<u8> ReadMainScreen()
{
    // Binds again because glReadPixels reads the bound framebuffer, and callers may have run a
    // host frame since the last bind.
    SIM_Bind3dTarget(true);
    std::vector<u8> pixels(kWidth * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom, so the upper half of the 384 rows starts at row 192.
    glReadPixels(0, kHeight, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The pixel under a point in normalised device coordinates.
Pixel At(const std::vector<u8> &pixels, float x, float y)
{
    // Maps -1 to column 0 and 0 to column 128. Exactly 1 would give 256, one past the last column,
    // so x and y must stay below 1.
    int px = static_cast<int>((x + 1) / 2 * kWidth);
    int py = static_cast<int>((y + 1) / 2 * kHeight);
    const u8 *p = &pixels[(static_cast<size_t>(py) * kWidth + px) * 4];
    return { p[0], p[1], p[2], p[3] };
}

std::vector<Vertex> CurrentVertices(const GeometryEngine &engine)
{
    // Returns a copy, so the vertices stay usable whatever a later commit does with the draw call.
    const auto &dc = *engine.currentDrawCall;
    return std::vector<Vertex>(dc.vertices.get(), dc.vertices.get() + dc.vertexCount);
}

void RunChild(const std::function<int(Checks &)> &body)
{
    test::TempDir dir;
    test::WriteFile("sim_config.ini", "[General]\nInternalResolutionScale=1\n");
    test::ChildResult child = test::ForkRun([&] {
        Checks checks;
        int code = body(checks);
        std::printf("failures %d\n", checks.failures);
        // A non-zero code from the body wins; otherwise any number of failures becomes 1. An exit
        // status keeps eight bits, so a raw count of 256 would look like success.
        return code != 0 ? code : (checks.failures == 0 ? 0 : 1);
    }, 90);
    // The exit code means something only if the child ended by itself, so this check stops the
    // test first.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

int Round(double v)
{
    return static_cast<int>(std::lround(v));
}

// The golden picture: the frame averaged over 8 x 8 blocks (32 x 24 RGBA),
// so that a rasteriser's choice at an edge pixel moves a block by little.
// ZUL_UPDATE_GOLDENS=1 rewrites it from the current picture.
constexpr int kBlock = 8;

std::vector<u8> Downsample(const std::vector<u8> &pixels)
{
    // 32 x 24 blocks of four channels make 3072 bytes.
    std::vector<u8> out((kWidth / kBlock) * (kHeight / kBlock) * 4);
    for (int by = 0; by < kHeight / kBlock; ++by) {
        for (int bx = 0; bx < kWidth / kBlock; ++bx) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int y = 0; y < kBlock; ++y) {
                    for (int x = 0; x < kBlock; ++x) {
                        sum += pixels[((by * kBlock + y) * kWidth + bx * kBlock + x) * 4 + c];
                    }
                }
                // The mean is rounded down. The sum is at most 64 * 255 = 16320, well within an
                // int.
                out[(by * (kWidth / kBlock) + bx) * 4 + c] = static_cast<u8>(sum / (kBlock * kBlock));
            }
        }
    }
    return out;
}

void CompareWithGolden(Checks &checks, const std::vector<u8> &pixels, const char *name)
{
    std::vector<u8> small = Downsample(pixels);
    std::string path = test::GoldenPath(__FILE__, name);
    // The fresh picture is written before the golden is read, so in an updating run the comparison
    // is made against the file just written.
    if (test::UpdatingGoldens()) {
        test::WriteBytes(path, std::vector<unsigned char>(small.begin(), small.end()));
    }
    std::vector<unsigned char> golden = test::ReadBytes(path);
    checks.Expect(golden.size() == small.size(), "golden " + path + " has " + std::to_string(golden.size()) + " bytes");
    int worst = 0;
    // Expect does not stop the run, so the loop is bounded by both sizes and stays in range after
    // a size mismatch.
    for (size_t i = 0; i < golden.size() && i < small.size(); ++i) {
        worst = std::max(worst, std::abs(static_cast<int>(golden[i]) - small[i]));
    }
    // One pixel flipped between 0 and 255 moves its block by about 255 / 64 = 4, so a limit of 8
    // absorbs two such pixels in a block but not three.
    checks.Expect(worst <= 8, "blocks differ from the golden by up to " + std::to_string(worst));
}

TEST(SimGlRenderer, DrawsALitTexturedCube)
{
    RunChild([](Checks &checks) {
        GeometryEngine &engine = OpenRenderer();
        test::DrawTexturedCube();
        // Taken before the commit; the expected pixels below are computed from these positions and
        // colours.
        std::vector<Vertex> drawn = CurrentVertices(engine);
        checks.Expect(drawn.size() == 36, "six quadrilaterals of two triangles");
        SIM_CommitDrawCall(&engine);
        std::vector<u8> pixels = ReadMainScreen();

        int frontFaces = 0;
        int covered = 0;
        double frontArea = 0;
        // The size is tested again here because a failed Expect does not return, and the indexing
        // below needs all 36 vertices.
        for (int face = 0; face < 6 && drawn.size() == 36; ++face) {
            const Vertex &v0 = drawn[6 * face];
            const Vertex &v1 = drawn[6 * face + 1];
            const Vertex &v2 = drawn[6 * face + 2];
            // Each face has six vertices, two triangles. Indices 3 and 5 repeat corners of the
            // first triangle, so the fourth corner is at index 4.
            const Vertex &v3 = drawn[6 * face + 4];
            // The cross product is twice the triangle's signed area, positive when it runs
            // counter-clockwise on screen. Vertex x and y are used directly as normalised device
            // coordinates.
            double cross = (v1.x - v0.x) * (v2.y - v0.y) - (v1.y - v0.y) * (v2.x - v0.x);
            double cross2 = (v3.x - v2.x) * (v0.y - v2.y) - (v3.y - v2.y) * (v0.x - v2.x);
            if (cross <= 0) {
                continue;  // turned away: culled
            }
            frontFaces++;
            // Half the sum of both cross products is the quadrilateral's area. The coordinates
            // span two units each way, so 128 x 96 turns it into pixels.
            frontArea += (cross + cross2) / 2 * (kWidth / 2.0) * (kHeight / 2.0);
            // Points in the first triangle whose texture coordinates fall in
            // the middle of texels (2, 1) and (2, 0).
            const struct {
                // Weights along v0-v1 and v0-v2. They fit texture corners (0, 0), (8, 0) and (8,
                // 8): the first sample gives s = 8 * (0.125 + 0.1875) = 2.5 and t = 8 * 0.1875 =
                // 1.5. Mid-texel points keep clear of texel borders.
                float a, b;
                u32 tx, ty;
            } samples[] = { { 0.125f, 0.1875f, 2, 1 }, { 0.25f, 0.0625f, 2, 0 } };
            for (const auto &s : samples) {
                float x = v0.x + s.a * (v1.x - v0.x) + s.b * (v2.x - v0.x);
                float y = v0.y + s.a * (v1.y - v0.y) + s.b * (v2.y - v0.y);
                u16 texel = test::kCheckerColours[test::CheckerIndex(s.tx, s.ty)];
                auto channel = [&](u32 five, float light) {
                    // Widens five bits to eight before lighting: 31 gives (31 * 527 + 23) >> 6 =
                    // 255, 16 gives 132 and 0 stays 0.
                    return Round((((five & 31) * 527 + 23) >> 6) * light);
                };
                // Red sits in the lowest five bits, then green, then blue. The light is taken from
                // v0 alone, so this relies on a face being lit evenly.
                Pixel expected = { channel(texel, v0.r), channel(texel >> 5, v0.g), channel(texel >> 10, v0.b), 255 };
                checks.Near(At(pixels, x, y), expected, 2, "face " + std::to_string(face));
            }
        }
        checks.Expect(frontFaces == 3, "three faces turned to the eye");
        // Starts at 3 and steps by 4 to visit the alpha bytes; any non-zero alpha counts as
        // covered.
        for (size_t i = 3; i < pixels.size(); i += 4) {
            covered += pixels[i] != 0;
        }
        // Pixels are counted whole while the area is exact, hence the 3 percent of slack. With no
        // front face the area is 0 and the strict comparison fails.
        checks.Expect(std::fabs(covered - frontArea) < 0.03 * frontArea,
            "covered " + std::to_string(covered) + " of " + std::to_string(frontArea));
        // The three visible faces are lit differently.
        checks.Expect(drawn.size() == 36 && drawn[0].r != drawn[18].r && drawn[18].r != drawn[24].r
                && drawn[0].r != drawn[24].r,
            "faces lit differently");
        Pixel corner = At(pixels, -0.99f, -0.99f);
        checks.Near(corner, { 0, 0, 0, 0 }, 0, "background");
        CompareWithGolden(checks, pixels, "textured_cube_32x24.rgba");

        // Without a swap request the picture stays through a host frame.
        SIM_RunHostFrame();
        std::vector<u8> after = ReadMainScreen();
        checks.Expect(after == pixels, "the frame is kept without a swap request");
        // The clear needs the whole sequence: the request, a host frame that shows the picture,
        // then the end of the blank. The frame above ran without a request and had to leave every
        // pixel alone.
        GX_SwapBuffers(0, 0);
        SIM_RunHostFrame();
        SIM_EndVBlank();
        std::vector<u8> cleared = ReadMainScreen();
        checks.Expect(cleared == std::vector<u8>(cleared.size(), 0), "a swap request clears after the frame");
        return 0;
    });
}

// A quad at depth z (4.12, identity matrices: z / 4096 is the NDC depth).
void Quad(float x0, float y0, float x1, float y1, s16 z)
{
    // Converts to fixed point with 12 fraction bits, so 0.5 becomes 2048. The four corners run
    // counter-clockwise when x0 < x1 and y0 < y1, and they end up as six vertices in the draw
    // call.
    auto v = [](float f) { return static_cast<s16>(f * 4096); };
    GX_Begin(1);
    GX_Vertex(v(x0), v(y0), z);
    GX_Vertex(v(x1), v(y0), z);
    GX_Vertex(v(x1), v(y1), z);
    GX_Vertex(v(x0), v(y1), z);
}

TEST(SimGlRenderer, TranslucentPolygonsDrawAfterOpaqueOnesAtTheNextHostFrame)
{
    RunChild([](Checks &checks) {
        GeometryEngine &engine = OpenRenderer();
        // The translucent quad in front comes first, as a game may post it.
        GX_PolygonAttr(0, 0, 3, 0, 16, 0);
        // Green, at alpha 16 of 31. Its depth of -2048 is -0.5, nearer than the red quad at 0.
        GX_Color(31 << 5);
        Quad(-0.5f, -0.5f, 0.5f, 0.5f, -2048);
        GX_PolygonAttr(0, 0, 3, 0, 31, 0);
        GX_Color(31);
        Quad(-0.75f, -0.75f, 0.75f, 0.75f, 0);
        // After this commit the opaque quad is already in the frame, while the translucent one
        // waits in deferredDrawCalls for the next host frame.
        SIM_CommitDrawCall(&engine);
        checks.Expect(engine.deferredDrawCalls.size() == 1, "one draw call held back");
        std::vector<u8> before = ReadMainScreen();
        checks.Near(At(before, 0, 0), { 255, 0, 0, 255 }, 0, "opaque drawn at once");

        SIM_RunHostFrame();
        std::vector<u8> after = ReadMainScreen();
        double a = 16 / 31.0;
        // With a = 16 / 31, about 0.516, red is 123 and green 132. Source alpha is weighted by
        // itself, so alpha is 255 * (0.266 + 0.484), about 191, rather than 255.
        Pixel blended = { Round(255 * (1 - a)), Round(255 * a), 0, Round(255 * (a * a + (1 - a))) };
        checks.Near(At(after, 0, 0), blended, 2, "translucent over opaque");
        // 0.6 lies inside the red quad, which reaches 0.75, but outside the green one, which ends
        // at 0.5.
        checks.Near(At(after, 0.6f, 0.6f), { 255, 0, 0, 255 }, 0, "opaque alone");
        checks.Expect(engine.deferredDrawCalls.empty(), "held-back list emptied");
        return 0;
    });
}

TEST(SimGlRenderer, FogFollowsItsDepthBoundaries)
{
    RunChild([](Checks &checks) {
        GeometryEngine &engine = OpenRenderer();
        u8 table[32] = {};
        // Densities are 0 up to entry 15 and full from entry 16, so the whole ramp lies between
        // those two boundaries.
        for (int k = 16; k < 32; ++k) {
            table[k] = 127;
        }
        GX_SetFogTable(table);
        // White in the low 15 bits, with the fog's own alpha of 31 from bit 16 up.
        GeometryRegisters.fog_color = 0x7FFF | 31u << 16;
        GX_SetFog(1, 0, 0, 0);
        GX_PolygonAttr(0, 0, 3, 0, 31, 1u << 15);
        GX_Color(0);
        // Before boundary 0, halfway between boundaries 15 and 16, beyond 31.
        const float boundary15 = 2.0f * 16 * 1024 / 32767 - 1;
        // Boundary k lies at (k + 1) * 1024 of 32767, stretched from 0..1 to -1..1. Boundaries 15
        // and 16 come to about 0 and 0.0625, so the middle quad gets z = 128, or 0.03125.
        const float boundary16 = 2.0f * 17 * 1024 / 32767 - 1;
        Quad(-0.9f, -0.3f, -0.4f, 0.3f, static_cast<s16>(-0.95f * 4096));
        Quad(-0.25f, -0.3f, 0.25f, 0.3f, static_cast<s16>((boundary15 + boundary16) / 2 * 4096));
        Quad(0.4f, -0.3f, 0.9f, 0.3f, 4095);
        std::vector<Vertex> drawn = CurrentVertices(engine);
        SIM_CommitDrawCall(&engine);
        std::vector<u8> pixels = ReadMainScreen();

        const auto &dc = *engine.currentDrawCall;
        // Recomputes the fog density from the boundaries and densities stored in the draw call,
        // giving a value to hold the rendered pixels against.
        auto fogAt = [&](float z) {
            if (z < dc.fogBoundaries[0]) {
                return dc.fogDensities[0];
            }
            int i = 31;
            // Finds the first boundary beyond z. If none is found, i stays 31 and the last density
            // applies without interpolation.
            for (int k = 1; k < 32; ++k) {
                if (z < dc.fogBoundaries[k]) {
                    i = k;
                    break;
                }
            }
            if (i == 31) {
                return dc.fogDensities[31];
            }
            // The weight of the nearer entry: for z = 0.03125 between 0 and 0.0625 it is about
            // 0.5, which mixes densities 0 and 1 to one half.
            float a = (dc.fogBoundaries[i] - z) / (dc.fogBoundaries[i] - dc.fogBoundaries[i - 1]);
            return dc.fogDensities[i - 1] * a + dc.fogDensities[i] * (1 - a);
        };
        const float xs[3] = { -0.65f, 0, 0.65f };
        const float expectedFog[3] = { 0, 0.5f, 1 };
        for (int q = 0; q < 3; ++q) {
            // Every quad became six vertices, so 6 * q is the first vertex of quad q, and its z
            // holds for the whole quad.
            float f = fogAt(drawn[6 * q].z);
            checks.Expect(std::fabs(f - expectedFog[q]) < 0.02f, "fog of quad " + std::to_string(q));
            // out = black x (1 - f) + fog colour x f, then blended by its alpha.
            double fog = 31 / 32.0;
            double alpha = (1 - f) + fog * f;
            // Fog alpha is 31 / 32, so full fog gives 255 * 0.96875 * 0.96875, about 239, for
            // colour and alpha alike. Half fog gives about 122 for colour and 247 for alpha; no
            // fog leaves opaque black.
            int rgb = Round(255 * fog * f * alpha);
            checks.Near(At(pixels, xs[q], 0), { rgb, rgb, rgb, Round(255 * alpha * alpha) }, 2,
                "quad " + std::to_string(q));
        }
        return 0;
    });
}

TEST(SimGlRenderer, TheTextureCacheReusesAnUnchangedTexture)
{
    RunChild([](Checks &checks) {
        GeometryEngine &engine = OpenRenderer();
        test::LoadCheckerTexture();
        // Repeats the full texture state and the same quad each time, then commits, so the
        // returned texture is the one chosen for this very draw.
        auto draw = [&] {
            GX_PolygonAttr(0, 0, 3, 0, 31, 0);
            GX_TexImageParam(3, 0, 0, 0, 0, 0, 0, 0);
            GX_TexPlttBase(0, 3);
            GX_Color(0x7FFF);
            Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0);
            SIM_CommitDrawCall(&engine);
            return engine.currentDrawCall->texture;
        };
        auto first = draw();
        SIM_RunHostFrame();
        auto second = draw();
        checks.Expect(first != nullptr && first->name != 0, "a GL texture was made");
        // Compares the objects themselves, so a new texture with identical contents would fail.
        checks.Expect(second == first, "the same texture object the next frame");
        checks.Expect(engine.textureCache.size() == 1, "one cache entry");
        // The quad is one unit wide and shows eight texels, each 1/8 across, so 1/16 in from the
        // corner is the middle of texel (0, 0).
        Pixel white = At(ReadMainScreen(), -0.5f + 1 / 16.0f, -0.5f + 1 / 16.0f);
        checks.Near(white, { 255, 255, 255, 255 }, 0, "texel (0, 0)");

        const u16 blue = 0x7C00;
        GX_BeginLoadTexPltt();
        // Replaces a single two-byte palette entry, the one texel (0, 0) uses. The texel data is
        // untouched, so the cache has to take the palette into account to notice the change.
        GX_LoadTexPltt(&blue, 2, 2);
        GX_EndLoadTexPltt();
        glClear(GL_DEPTH_BUFFER_BIT);  // the same quad again must pass the depth test
        auto third = draw();
        checks.Expect(third != first && third->name != first->name, "a changed palette is a new texture");
        checks.Near(At(ReadMainScreen(), -0.5f + 1 / 16.0f, -0.5f + 1 / 16.0f), { 0, 0, 255, 255 }, 0,
            "texel (0, 0) in the new colour");
        // Runs TEXTURE_IDLE_FRAMES + 2 flushes. Drawing each time keeps the blue texture in use
        // while the white one goes idle and passes the limit, which leaves a single entry.
        for (u32 frame = 0; frame <= SIM::G3::TEXTURE_IDLE_FRAMES + 1; ++frame) {
            draw();
            SIM_FlushDrawCalls(&engine);
        }
        checks.Expect(engine.textureCache.size() == 1, "the unused texture left the cache");
        return 0;
    });
}

} // namespace

namespace {

// Frames without 3D make no render target, so none is cleared or read
// either, whatever the render scale; the first draw call makes it.
TEST(SimGlRenderer, TheRenderTargetIsMadeWhen3dIsFirstUsed)
{
    test::TempDir dir;
    // The frame rate cap is off, so the empty frames below need not wait for real time.
    test::WriteFile("sim_config.ini", "[General]\nInternalResolutionScale=10\nCapFrameRate=false\n");
    test::ChildResult child = test::ForkRun([] {
        Checks checks;
        // The setup is spelled out because OpenRenderer binds and clears the 3D target, which must
        // not be touched before the first draw here.
        SIM_BootFiles("zul");
        GeometryEngine &engine = test::ResetGeometry();
        SIM_InitHost();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        for (int frame = 0; frame < 3; frame++) {
            // Even a swap request, which clears an existing 3D frame, must not bring the target
            // into being.
            GX_SwapBuffers(0, 0);
            SIM_RunHostFrame();
            SIM_EndVBlank();
        }
        checks.Expect(!SIM_Has3dTarget(), "no render target while nothing is drawn in 3D");
        GX_PolygonAttr(0, 0, 3, 0, 31, 0);
        GX_Color(31);
        Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0);
        SIM_CommitDrawCall(&engine);
        checks.Expect(SIM_Has3dTarget(), "the first draw call made the render target");
        std::printf("failures %d\n", checks.failures);
        // Just two checks run here, so the count itself fits in the exit code.
        return checks.failures;
    }, 90);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
