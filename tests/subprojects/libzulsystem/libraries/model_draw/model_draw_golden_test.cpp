// A synthetic animated model drawn through a render object under the global
// 3D state's camera, read back from the 3D framebuffer and compared with
// goldens at two frames. Each frame runs in a forked child (its own SDL and
// GL state, a freshly cleared target) under Xvfb with Mesa.
#include "model_draw/model_draw.h"

#include "g3/g3_params.h"
#include "geom_buffer/geom_buffer.h"
#include "global3d/global3d.h"
#include "gx/gx_vram.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_boot.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_gl.h"
#include "sim/sim_host.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/geometry_list_builder.h"
#include "support/golden_screenshot.h"
#include "support/model_file_fixture.h"
#include "support/png_image.h"
#include "support/temp_dir.h"
#include "support/textured_cube.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 192;
constexpr s32 kUnit = 4096;
constexpr u16 kFrames = 16;

// A box of half-size h with normals and texture coordinates, six quads.
std::vector<u32> BoxList(s32 h)
{
    test::GeometryListBuilder list;
    list.Command(0x40, { 1 });
    for (const test::CubeFace &face : test::kCubeFaces) {
        // 4088 is the largest multiple of 8 below 4096. A normal component has nine fraction bits,
        // so 1.0 itself does not fit and 511 / 512 takes its place.
        list.Command(0x21, { GX_PackNormal(face.normal[0] * 4088, face.normal[1] * 4088, face.normal[2] * 4088) });
        for (int i = 0; i < 4; ++i) {
            // The texture coordinate comes first because it applies to the vertices sent after it.
            list.Command(0x22, { GX_PackTexCoord(test::kCubeTexCoords[i][0] * kUnit, test::kCubeTexCoords[i][1] * kUnit) });
            // Casting z to s16 and then u16 keeps a negative coordinate from setting the upper
            // half of its word.
            list.Command(0x23, { GX_PackVertexPair(face.corners[i][0] * h, face.corners[i][1] * h),
                                   static_cast<u16>(static_cast<s16>(face.corners[i][2] * h)) });
        }
    }
    list.Command(0x41);
    return list.words();
}

// A square of half-size h facing +z.
std::vector<u32> QuadList(s32 h)
{
    test::GeometryListBuilder list;
    list.Command(0x40, { 1 });
    const s32 corners[4][2] = { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } };
    for (int i = 0; i < 4; ++i) {
        list.Command(0x22, { GX_PackTexCoord(test::kCubeTexCoords[i][0] * kUnit, test::kCubeTexCoords[i][1] * kUnit) });
        list.Command(0x23, { GX_PackVertexPair(corners[i][0] * h, corners[i][1] * h), 0 });
    }
    list.Command(0x41);
    return list.words();
}

// Root: a lit box of the 16-colour texture. Node 1 on a joint: a half-size
// box on top. Node 2: a Y billboard to the right, a quad whose material
// repeats the 4-colour texture twice through its texture matrix.
test::ModelFileImage SceneFile()
{
    test::ModelSpec model;
    test::NodeSrtSpec root { "root" };
    test::NodeSrtSpec lid { "lid" };
    test::NodeSrtSpec sign { "sign" };
    // 0x6 marks rotation and scale as absent, so only the translation is used for this node.
    sign.flags = 0x6;
    sign.translation = { 2 * kUnit, kUnit / 2, 0 };
    model.nodes = { root, lid, sign };

    test::MaterialSpec box { "box" };
    // Diffuse white fills the low half, and a dim grey ambient of 4 in each channel the high half.
    box.diffuseAmbient = 0x7FFF | (4 | 4 << 5 | 4 << 10) << 16;
    box.specularEmission = 0;
    box.polygonAttr = GX_PackPolygonAttr(1, 0, 2, 0, 31, 0);
    box.polygonAttrMask = 0xFFFFFFFF;
    box.texImageParam = 0x00030000 | test::kFormat16Color << 26;
    box.flags = 0x0FCE;
    test::MaterialSpec quad { "sign" };
    quad.diffuseAmbient = 0x7FFF | 0x7FFF << 16;
    quad.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 1, 31, 0);
    quad.polygonAttrMask = 0xFFFFFFFF;
    // Compared with the box, the extra 0x40000000 selects transformation of the texture
    // coordinates by the texture matrix; without it the doubled texScale below would have no
    // effect.
    quad.texImageParam = 0x40030000 | test::kFormat4Color << 26;
    quad.flags = 0x0FC1;
    quad.texScale = { 2 * kUnit, 2 * kUnit };
    model.materials = { box, quad };
    model.shapes = { { "box", BoxList(3 * kUnit / 4) }, { "quad", QuadList(kUnit / 2) } };
    model.textureLists = { { "tex16", { 0 } }, { "tex4", { 1 } } };
    model.paletteLists = { { "pal16", { 0 } }, { "pal4", { 1 } } };
    // The root matrix is stored in slot 0 and fetched again after the lid, so the sign is placed
    // relative to the root and does not follow the lid's animated height and scale.
    model.renderCommands = {
        0x02, 0, 1,        // root visible
        0x26, 0, 0, 0, 0,  // root, stored in slot 0
        0x04, 0, 0x05, 0,  // box
        0x06, 1, 0, 0,     // lid under the root
        0x05, 0,           // the box again, at the lid's scale
        0x03, 0,           // back to the root
        0x06, 2, 0, 0,     // the sign's place
        0x08, 2,           // facing the camera about y
        0x04, 1, 0x05, 1,  // the textured quad
        0x01,
    };
    test::TextureBlockSpec textures = test::ThreeTextures();
    textures.textures.pop_back();
    return test::BuildModelFile({ model }, &textures);
}

test::AnimFileImage LidAnimation()
{
    test::JointTrackSpec root { 1 };
    test::JointTrackSpec lid { 1 << 6 | 1 << 24 };
    std::vector<s32> heights;
    for (u32 f = 0; f < kFrames; ++f) {
        // The height climbs by a twelfth of a unit per frame, from 4096 at frame 0 to 4096 + 15 *
        // 4096 / 12 = 9216, or 2.25 units, at frame 15.
        heights.push_back(static_cast<s32>(kUnit + f * kUnit / 12));
    }
    lid.translation[1] = { false, 0, 0, 0, kFrames - 1, false, heights };
    for (test::JointPartSpec &s : lid.scale) {
        s = { true, kUnit / 2, 2 * kUnit };
    }
    return test::BuildJointAnimFile(kFrames, 0, { root, lid }, {}, {});
}

test::AnimFileImage ColourAnimation()
{
    test::MaterialColourAnimSpec box { "box" };
    test::ColourTrackSpec diffuse;
    diffuse.constant = false;
    diffuse.last = kFrames - 1;
    for (u32 f = 0; f < kFrames; ++f) {
        // Green and blue fall from 31 to 1 over the sixteen frames while red stays at 31, so the
        // box turns from white to red.
        u16 fade = static_cast<u16>(31 - f * 2);
        diffuse.values.push_back(static_cast<u16>(31 | fade << 5 | fade << 10));
    }
    box.tracks[0] = diffuse;
    // Ambient and alpha repeat the values of the box material, so that the animation changes only
    // the diffuse colour.
    box.tracks[1].value = 4 | 4 << 5 | 4 << 10;
    box.tracks[4].value = 31;
    return test::BuildMaterialColourAnimFile(kFrames, { box });
}

test::AnimFileImage PatternAnimation()
{
    // The sign shows tex4 with pal4 from frame 0 and tex16 with pal16 from frame 10, so the two
    // frames drawn fall on either side of the change.
    return test::BuildPatternAnimFile(
        kFrames, { "tex4", "tex16" }, { "pal4", "pal16" }, { { "sign", 0, { { 0, 0, 0 }, { 10, 1, 1 } } } });
}

// The object is built inside memory and keeps referring to the file's bytes, so both must last
// until the draw is done.
struct Animation {
    test::AnimFileImage file;
    std::vector<u8> memory;
    AnimObject *object = nullptr;

    Animation(test::AnimFileImage image, Model *model, TextureBlock *block) : file(std::move(image))
    {
        auto *header = reinterpret_cast<const AnimHeader *>(file.bytes.data() + file.animation);
        memory.resize(AnimObject_GetSize(header, model));
        object = reinterpret_cast<AnimObject *>(memory.data());
        AnimObject_Init(object, header, model, block);
    }
};

test::RgbImage ReadMainScreen()
{
    SIM_Bind3dTarget(true);
    std::vector<u8> rgba(kWidth * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads rows kHeight to 2 * kHeight - 1, the main screen's part of the target. OpenGL returns
    // rows from the bottom up, so the loop below takes row 191 first for the top line of the
    // image.
    glReadPixels(0, kHeight, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    test::RgbImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.rgb.resize(kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const u8 *p = &rgba[((kHeight - 1 - y) * kWidth + x) * 4];
            for (int c = 0; c < 3; ++c) {
                image.rgb[(y * kWidth + x) * 3 + c] = p[c];
            }
        }
    }
    return image;
}

int DrawSceneAt(u32 frame, const std::string &golden)
{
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
    // The managers must exist before ModelFile_Setup, which needs video memory for the textures
    // and palettes. The two allocations after this come first and leave the model what remains.
    LnkTexVramManager_Init(TEX_VRAM_SIZE, 0x20000, texWork, sizeof texWork, 1);
    LnkPlttVramManager_Init(0x4000, plttWork, sizeof plttWork, 1);
    Gfd_AllocTexVram(0x100, 0, 0);
    Gfd_AllocPlttVram(0x40, 0, 0);
    test::ModelFileImage image = SceneFile();
    if (ModelFile_Setup(image.bytes.data(), static_cast<u32>(image.bytes.size())) != 1) {
        std::printf("set-up failed\n");
        return 2;
    }
    Model *model = ModelFile_GetModelByIndex(image.bytes.data(), 0);
    TextureBlock *block = ModelFile_GetTextureBlock(image.bytes.data());

    // Registered before the lid's animation object is initialised; the loop below stops the run if
    // an object has no evaluate function.
    AnimObject_SetJointInit(AnimJoint_Init);
    Animation lid(LidAnimation(), model, nullptr);
    Animation colour(ColourAnimation(), model, nullptr);
    Animation pattern(PatternAnimation(), model, block);
    RenderObject ro;
    RenderObject_Init(&ro, model);
    for (Animation *a : { &lid, &colour, &pattern }) {
        if (a->object->evaluate == nullptr) {
            std::printf("an animation was refused\n");
            return 2;
        }
        a->object->frame = static_cast<s32>(frame << 12);
        RenderObject_AddAnimObject(&ro, a->object);
    }

    Global3D_Init();
    // 2048 and 3547 are the sine and cosine of 30 degrees, and 5461 is 4 / 3, the screen's 256 to
    // 192; depth runs from 1 to 64 units.
    Global3D_SetPerspective(2048, 3547, 5461, kUnit, 64 * kUnit);
    const FixedVec3 eye { kUnit, 3 * kUnit, 7 * kUnit }, up { 0, kUnit, 0 }, target { kUnit / 2, kUnit / 2, 0 };
    Global3D_LookAt(&eye, &up, &target);
    Global3D_SetLightVector(0, 1229, -2048, -3277);
    Global3D_SetLightColor(0, 0x7FFF);
    Global3D_Flush();
    RenderObject_Draw(&ro);
    // Pushes commands still held in the geometry buffer to the engine before the draw call is
    // committed; the pixels are read only after that.
    GeomBuffer_Flush();
    SIM_CommitDrawCall(&engine);
    return test::CompareWithGolden(ReadMainScreen(), golden);
}

TEST(ModelDrawGolden, AnAnimatedModelThroughARenderObjectAtFramesZeroAndFifteen)
{
    for (u32 frame : { 0u, 15u }) {
        std::string golden = test::GoldenPath(__FILE__, "animated_model_frame" + std::to_string(frame) + ".png");
        test::TempDir dir;
        // Written before the fork so the child finds it when it boots. Scale 1 keeps the target at
        // the size ReadMainScreen reads.
        test::WriteFile("sim_config.ini", "[General]\nInternalResolutionScale=1\n");
        test::ChildResult child = test::ForkRun([&] { return DrawSceneAt(frame, golden); }, 90);
        // The exit code means something only if the child ended by itself. DrawSceneAt returns 2
        // when the set-up or an animation is refused, and otherwise the result of the golden
        // comparison.
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << frame << "\n" << child.output;
    }
}

} // namespace
