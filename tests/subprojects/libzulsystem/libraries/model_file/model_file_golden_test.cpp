// A model file set up over linked VRAM managers and drawn by its bound
// materials' texture words, on a real GL context in a forked child (its own
// SDL and GL state), under Xvfb with Mesa's software renderer.
#include "model_file/model_file.h"

#include "g3/g3_commands.h"
#include "gx/gx_vram.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_boot.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_gl.h"
#include "sim/sim_host.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/model_file_fixture.h"
#include "support/png_image.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 192;
constexpr u32 kRepeat = 0x00030000;

// Two materials: the 16-colour texture left, the 4-colour one right.
test::ModelFileImage TwoMaterialFile()
{
    test::TextureBlockSpec textures = test::ThreeTextures();
    // The last texture goes because neither material here uses it.
    textures.textures.pop_back();
    test::ModelSpec model;
    model.nodes = { { "root" } };
    test::MaterialSpec m16 { "mat16" };
    // Only the repeat bits and the format are given; the address bits start at zero, so the
    // address has to come from set-up.
    m16.texImageParam = kRepeat | test::kFormat16Color << 26;
    test::MaterialSpec m4 { "mat4" };
    m4.texImageParam = kRepeat | test::kFormat4Color << 26;
    model.materials = { m16, m4 };
    // The numbers are material indices, so tex16 goes to mat16 and tex4 to mat4.
    model.textureLists = { { "tex16", { 0 } }, { "tex4", { 1 } } };
    model.paletteLists = { { "pal16", { 0 } }, { "pal4", { 1 } } };
    return test::BuildModelFile({ model }, &textures);
}

void TexturedQuad(const Material *material, float x0, float x1)
{
    auto v = [](float f) { return static_cast<s16>(f * 4096); };
    // The material's two words are posted exactly as binding left them, so a wrong address or
    // format shows in the picture.
    GX_PostRawCommand(0x2A, material->texImageParam);
    GX_PostRawCommand(0x2B, material->paletteBase);
    GX_PolygonAttr(0, 0, 3, 0, 31, 0);
    GX_Color(0x7FFF);
    GX_Begin(1);
    const float xs[4] = { x0, x1, x1, x0 };
    const float ys[4] = { -0.6f, -0.6f, 0.6f, 0.6f };
    // The textures are 8 texels wide, so 16 texels across draw each one twice and make use of the
    // repeat bits.
    const s32 ss[4] = { 0, 16, 16, 0 };
    // The coordinate falls from 16 to 0 as y rises, which puts the first texture row at the top.
    const s32 ts[4] = { 16, 16, 0, 0 };
    for (int i = 0; i < 4; ++i) {
        GX_TexCoord(ss[i] * 4096, ts[i] * 4096);
        GX_Vertex(v(xs[i]), v(ys[i]), 0);
    }
}

// The main engine's half of the 3D frame as a picture, rows top to bottom.
test::RgbImage ReadMainScreen()
{
    SIM_Bind3dTarget(true);
    std::vector<u8> rgba(kWidth * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The main screen is the upper half of the target, and GL counts rows from the bottom, so
    // reading starts at row 192.
    glReadPixels(0, kHeight, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    test::RgbImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.rgb.resize(kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // GL returns the bottom row first, so picture row 0 comes from row 191 of the data;
            // the alpha byte is dropped.
            const u8 *p = &rgba[((kHeight - 1 - y) * kWidth + x) * 4];
            for (int c = 0; c < 3; ++c) {
                image.rgb[(y * kWidth + x) * 3 + c] = p[c];
            }
        }
    }
    return image;
}

TEST(ModelFileGolden, BoundMaterialsDrawTheirTexturesFromVram)
{
    std::string golden = test::GoldenPath(__FILE__, "two_material_quads.png");
    test::TempDir dir;
    test::WriteFile("sim_config.ini", "[General]\nInternalResolutionScale=1\n");
    test::ChildResult child = test::ForkRun([&] {
        SIM_BootFiles("zul");
        SIM::G3::GeometryEngine &engine = test::ResetGeometry();
        SIM_InitHost();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        SIM_Bind3dTarget(true);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        GX_SetBankForTex(GX_VRAM_A | GX_VRAM_B | GX_VRAM_C | GX_VRAM_D);
        GX_SetBankForTexPltt(GX_VRAM_E);
        static u8 texWork[16 * 24];
        static u8 plttWork[16 * 24];
        LnkTexVramManager_Init(TEX_VRAM_SIZE, 0x20000, texWork, sizeof texWork, 1);
        LnkPlttVramManager_Init(0x4000, plttWork, sizeof plttWork, 1);
        Gfd_AllocTexVram(0x100, 0, 0);  // nothing sits at address 0
        // The same for palettes, and before set-up, so a material left without an address cannot
        // match the golden picture by chance.
        Gfd_AllocPlttVram(0x40, 0, 0);
        test::ModelFileImage image = TwoMaterialFile();
        if (ModelFile_Setup(image.bytes.data(), static_cast<u32>(image.bytes.size())) != 1) {
            std::printf("set-up failed\n");
            // A return value other than 0 becomes the child's exit code and fails the test, with
            // the printed text as its message.
            return 2;
        }
        MaterialsBlock *materials = Model_GetMaterials(ModelFile_GetModelByIndex(image.bytes.data(), 0));
        TexturedQuad(Model_GetMaterial(materials, 0), -0.9f, -0.1f);
        TexturedQuad(Model_GetMaterial(materials, 1), 0.1f, 0.9f);
        // The quads are only queued until this call, so it has to come before the pixels are read.
        SIM_CommitDrawCall(&engine);
        return test::CompareWithGolden(ReadMainScreen(), golden);
    }, 90);
    // The exit code means something only if the child ended by itself, so that is asserted first.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
