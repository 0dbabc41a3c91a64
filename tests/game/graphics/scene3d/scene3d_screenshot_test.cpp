// A 3D scene in the real window: a camera orbiting a textured model object
// whose textures arrive at the end of the first frame, two pooled actors of
// one model file (one in its own VRAM stepping through a texture-pattern
// animation, one in shared VRAM shifting its materials to the frame's
// picture) and two textured quads in the 2D view (one rotated, one
// translucent), compared with the PNG goldens beside this file at two
// frames. A single quad's extent is checked pixel by pixel as well.
#include "game/graphics/scene3d/actor3d.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/sprite3d.h"

#include "game/system/files/archive.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_vram.h"
#include "model_file/model_file.h"
#include "os/os_irq.h"
#include "reg/reg_display.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "soft_sprite/soft_sprite.h"
#include "support/archive_builder.h"
#include "support/display_hardware.h"
#include "support/display_scene.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/tex_pattern_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kArchive = 27;
// 1.0 in fixed point with 12 fraction bits; positions, scales and animation frames below are all
// multiples of it.
constexpr s32 kOne = 4096;
// A named constant because Actor3D_SetSpeedFixSwitch takes the switch by address.
const s32 kOff = 0;

// The VBlank interrupt handler: it carries out the VRAM transfers queued so far, which is how a
// changed animation picture gets from the model file into the actor's texture memory.
void RunVBlank()
{
    VramTransfer_RunAll();
}

// Opens the capture window over a fresh engine, heaps and task lists, with
// the 3D layer shown on the main screen over a dark green backdrop.
void OpenScene()
{
    // Written before the boot and host calls so that the settings are on disk when they run. 256 x
    // 384 holds two 256 x 192 screens one above the other, and a scale of 1 keeps one picture
    // pixel per screen pixel, which the coordinates in the probe test rely on.
    test::WriteFile("sim_config.ini",
        "[General]\nWindowWidth=256\nWindowHeight=384\nCapFrameRate=false\nInternalResolutionScale=1\n");
    SIM_BootFiles("zul");
    test::ResetGeometry();
    SIM_InitHost();
    SDL_SetEventFilter(test::DropFocusChanges, nullptr);
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    // The heaps come first, since the transfer queue below is allocated from one of them.
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    VramTransfer_Init(32, kHeap);
    // Installed only after VramTransfer_Init, so that no interrupt can run a queue that does not
    // exist yet.
    OS_SetIrqHandler(OS_IRQ_VBLANK, RunVBlank);
    // The 3D picture is shown in place of background 0, so that layer has to be on as well as
    // switched to 3D.
    DisplayRegisters.main.dispcnt = DISPCNT_BG0_ON | DISPCNT_BG0_3D;
    DisplayRegisters.sub.dispcnt = 0;
    test::SetBgColor(0, 0, test::Rgb15(4, 10, 6));
    test::SetBgColor(1, 0, test::Rgb15(4, 4, 8));
    GX_SetBankForTex(GX_VRAM_A | GX_VRAM_B);
    GX_SetBankForTexPltt(GX_VRAM_E);
}

// A 32 x 32 16-colour picture: a ring of entry 2 on entry 1, a bar of entry 3.
std::vector<u8> QuadTexels()
{
    // Two 4-bit texels share a byte, so 32 x 32 texels take 512 bytes.
    std::vector<u8> texels(32 * 32 / 2);
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            s32 dx = static_cast<s32>(x) - 16;
            s32 dy = static_cast<s32>(y) - 16;
            u32 d = static_cast<u32>(dx * dx + dy * dy);
            // The ring is tested before the bar and wins where they meet: texel (16, 3) has d =
            // 169 and gets entry 2 although y < 6, while (0, 0) has d = 512 and gets entry 3.
            u8 entry = d > 100 && d < 196 ? 2 : (y < 6 ? 3 : 1);
            u32 i = y * 32 + x;
            // The even texel goes in the low half of the byte. Texel (5, 0) has i = 5, so its
            // entry 3 is put into byte 2 as 0x30. The OR relies on the vector starting zeroed.
            texels[i / 2] |= static_cast<u8>(entry << (4 * (i & 1)));
        }
    }
    return texels;
}

// Everything one picture needs, together with the bytes behind it. Build stores pointers from one
// member into another (characters.data points into quadTexels), so a Scene must stay where it was
// built and not be copied. It has no destructor: whatever Build allocated is given up with the
// child process.
struct Scene {
    Render3DState *state = nullptr;
    Camera *camera = nullptr;
    Model3DResource box {};
    Model3DObject object {};
    test::ModelFileImage faces = test::FaceModelFile(kOne / 2);
    // The own-VRAM actor's pictures are a source only; the shared actor's
    // copy is uploaded whole.
    test::ModelFileImage pattern = test::BuildTextureFile(test::PictureTextures(3, 3));
    test::ModelFileImage uploaded = test::BuildTextureFile(test::PictureTextures(3, 3));
    // Key frames, then the picture and the palette each one selects: frames 0 to 3 show picture 0,
    // 4 to 7 picture 1, and 8 onwards picture 2.
    std::vector<u8> tableBytes = test::TexAnimTableBytes({ 0, 4, 8 }, { 0, 1, 2 }, { 0, 1, 2 });
    // Frames 0 to 11, the same twelve that Step wraps the shifted actor's frame to.
    const Actor3DAnimRange ranges[1] = { { 0, 11, 0 } };
    TexAnimTable table {};
    Actor3DResource own {};
    Actor3DResource shared {};
    Actor3D *animated = nullptr;
    Actor3D *shifted = nullptr;
    Sprite3DManager *quads = nullptr;
    Sprite3D *rotated = nullptr;
    Sprite3D *translucent = nullptr;
    std::vector<u8> quadTexels = QuadTexels();
    std::vector<u16> quadColours = std::vector<u16>(16);
    // 4 by 4 characters of 8 x 8 texels, in the 16-colour format 3. Size and data stay empty until
    // Build fills them in from quadTexels.
    CharacterData characters { 4, 4, 3, G2D_MAPPING_2D, 0, 0, nullptr };
    // 32 bytes are 16 colours of two bytes each; Build supplies the pointer.
    PaletteBlock palette { 3, 0, 32, 0, nullptr };
    FixedMtx33 tilt {};

    // Sets up the scene in order of dependence: engine and camera, box, view, actors, quads. It
    // returns false at the first part that fails and leaves the earlier ones allocated, since the
    // caller then ends the process.
    bool Build()
    {
        state = Render3D_New(kHeap, 0, 2, 0, 4, nullptr);
        camera = Camera_New(kHeap);
        if (state == nullptr || camera == nullptr) {
            return false;
        }
        // The box goes through a real archive file with one member, so that it is loaded by number
        // like game data and not handed over from memory.
        test::WriteDataFile(Archive_GetPath(kArchive), test::BuildArchive({ test::FaceModelFile(kOne, 2, true).bytes }));
        Model3D_LoadModelFromArchive(&box, kArchive, 0, kHeap);
        if (box.model == nullptr) {
            return false;
        }
        Model3D_InitObject(&object, &box);
        Model3D_SetObjectRotation(&object, 0x1800, 0);

        const FixedVec3 origin { 0, 0, 0 };
        const CameraAngle angles { 0x0A00, 0, 0, 0 };
        Camera_InitWithTarget(&origin, 6 * kOne, &angles, 0x1555, CAMERA_PERSPECTIVE, 0, camera);
        Camera_SetClipPlanes(kOne / 2, 32 * kOne, camera);
        Camera_SetActive(camera);

        TexAnimTable_Init(tableBytes.data(), &table);
        // The shared actor's pictures must be in VRAM before its resource is set up, because
        // Actor3D_InitResource is given the keys read from this block. The own-VRAM actor gets no
        // keys here.
        TextureBlock *pictures = ModelFile_GetTextureBlock(uploaded.bytes.data());
        if (Render3D_LoadTexturesToVram(pictures) != 1 || Actor3D_InitSystem(1, kHeap) != 1) {
            return false;
        }
        Actor3D_SetSpeedFixSwitch(&kOff);
        Actor3D_InitResourceOwnVram(&own, faces.bytes.data(), pattern.bytes.data(), ranges, &table);
        Actor3D_InitResource(&shared, faces.bytes.data(), uploaded.bytes.data(), ranges, &table, pictures->texKey, 0,
            pictures->plttKey);
        const Actor3DManagerTemplate mt { 2, kHeap };
        Actor3DManager *manager = Actor3D_NewManager(&mt);
        const Actor3DTemplate a { manager, &own, { -2 * kOne, kOne / 2, kOne }, { kOne, kOne, kOne } };
        const Actor3DTemplate b { manager, &shared, { 2 * kOne, kOne / 2, kOne }, { kOne, kOne, kOne } };
        animated = Actor3D_Add(&a);
        shifted = Actor3D_Add(&b);
        if (animated == nullptr || shifted == nullptr) {
            return false;
        }
        // The arguments are sine and cosine in 4096ths: 1567 / 4096 is about 0.383 and 3784 / 4096
        // about 0.924.
        FX_Mtx33RotY(&tilt, 1567, 3784);  // 22.5 degrees
        Actor3D_SetRotation(shifted, &tilt);

        // A ramp that keeps each channel within five bits: entry 1 is (31, 29, 9) and entry 15 is
        // (31, 1, 23). Entries 2 and 3 are then replaced, making the ring white and the bar blue.
        for (u32 i = 1; i < 16; ++i) {
            quadColours[i] = test::Rgb15(31, 31 - 2 * i, 8 + i);
        }
        quadColours[2] = test::Rgb15(31, 31, 31);
        quadColours[3] = test::Rgb15(0, 12, 31);
        characters.size = static_cast<u32>(quadTexels.size());
        characters.data = quadTexels.data();
        palette.colors = quadColours.data();
        // Two quads, but one texture and one palette, which both quads share.
        const Sprite3DManagerTemplate qt { 2, 1, 1, kHeap };
        quads = Sprite3D_NewManager(&qt);
        if (quads == nullptr) {
            return false;
        }
        const Sprite3DTextureRequest tr { quads, &characters };
        const Sprite3DPaletteRequest pr { quads, &palette, 1 };
        Sprite3DTexture *texture = Sprite3D_LoadTexture(&tr);
        Sprite3DPalette *slot = Sprite3D_LoadPalette(&pr);
        // After the slot come x, y, rotation, alpha, depth and palette number. This quad is opaque
        // (31) at depth 10; the next one is unrotated, with alpha 14 at depth 20.
        const Sprite3DTemplate r { quads, texture, slot, 16, 140, 0x1000, 31, 10, 0 };
        const Sprite3DTemplate t { quads, texture, slot, 196, 136, 0, 14, 20, 0 };
        rotated = Sprite3D_Add(&r);
        translucent = Sprite3D_Add(&t);
        if (rotated == nullptr || translucent == nullptr) {
            return false;
        }
        Sprite3D_SetScale(rotated, 3 * kOne / 2, 3 * kOne / 2);
        Sprite3D_SetColor(translucent, test::Rgb15(31, 24, 12));
        return true;
    }

    // Moves the scene on by one frame without drawing it, so the same state can be drawn
    // repeatedly.
    void Step()
    {
        const CameraAngle turn { 0, 0x0300, 0, 0 };
        Camera_AdjustAngle(&turn, camera);
        Actor3D_AdvanceAnim(animated, kOne);
        // Four frames ahead of the animated actor, which is one key frame, so the two show
        // different pictures. The animation is advanced first so that its new frame is the one
        // read. Frame 9 gives 13, which wraps to 1.
        Actor3D_SetAnimFrame(shifted, (Actor3D_GetAnimFrame(animated) + 4 * kOne) % (12 * kOne));
        Sprite3D_SetRotation(rotated, static_cast<u16>(rotated->rotation + 0x0400));
    }

    // The camera's view has to be in place before the box and the actors are drawn.
    // Sprite2D_SetupView then replaces it, so the quads come last, and the swap is requested once
    // all geometry has been sent.
    void Draw()
    {
        Render3D_ResetGeometry();
        Camera_UpdateActive();
        Model3D_DrawObject(&object);
        Actor3D_DrawAll();
        Sprite2D_SetupView();
        Sprite3D_DrawAll(quads);
        Render3D_RequestSwapBuffers(0, 0);
    }

    // One whole turn of the main loop. The requested swap is processed before the host shows the
    // frame, and the VBlank task list is run by hand at the end because no game loop does it here.
    void Frame()
    {
        Draw();
        Render3D_ProcessSwapRequest();
        SIM_RunHostFrame();
        SIM_EndVBlank();
        SysTask_RunList(SysTask_GetVBlankList());
    }
};

TEST(Scene3DScreenshot, AnOrbitedModelActorsAndQuadsMatchTheGoldensAtTwoFrames)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([&] {
        OpenScene();
        Scene scene;
        if (!scene.Build()) {
            std::printf("the scene could not be built\n");
            return 2;
        }
        TextureBlock *boxBlock = scene.box.textureBlock;
        std::printf("keys before the first frame: %u\n", boxBlock->texKey);
        scene.Frame();  // the box's textures reach VRAM at its end
        std::printf("keys after it: %s\n", boxBlock->texKey != 0 ? "yes" : "no");
        // The first frame was drawn before the box had its textures; this one is drawn with them,
        // so the comparison starts from a settled scene.
        scene.Frame();
        int failures = 0;
        int first = test::CompareEachCompositorWithGolden([&] { scene.Frame(); }, __FILE__, "scene3d_frame0.png");
        std::printf("frame 0: %d\n", first);
        failures += first != 0;
        // Five steps are each drawn here; the sixth is drawn by the comparison itself, hence the
        // name frame6.
        for (int i = 0; i < 5; ++i) {
            scene.Step();
            scene.Frame();
        }
        scene.Step();
        int second = test::CompareEachCompositorWithGolden([&] { scene.Frame(); }, __FILE__, "scene3d_frame6.png");
        std::printf("frame 6: %d, animated frame %u\n", second, Actor3D_GetAnimFrame(scene.animated) >> 12);
        failures += second != 0;
        std::fflush(stdout);
        return failures;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The goldens start after the textures have arrived, so only these lines show that the keys
    // were 0 until the first frame ended.
    EXPECT_NE(child.output.find("keys before the first frame: 0\nkeys after it: yes"), std::string::npos)
        << child.output;
}

// The quad is 64 x 32, so from (10, 20) its last pixel is at 10 + 63 = 73 and 20 + 31 = 51.
TEST(Scene3DScreenshot, AQuadAtTenTwentyCoversPixelsTenToSeventyThreeByTwentyToFiftyOne)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([&] {
        OpenScene();
        Render3DState *state = Render3D_New(kHeap, 0, 2, 0, 4, nullptr);
        const Sprite3DManagerTemplate qt { 1, 1, 1, kHeap };
        Sprite3DManager *quads = Sprite3D_NewManager(&qt);
        // 64 x 32 texels, every one palette entry 1 (white).
        std::vector<u8> texels(64 * 32 / 2, 0x11);
        std::vector<u16> colours(16, 0x7FFF);
        CharacterData characters { 4, 8, 3, G2D_MAPPING_2D, 0, static_cast<u32>(texels.size()), texels.data() };
        PaletteBlock palette { 3, 0, 32, 0, colours.data() };
        const Sprite3DTextureRequest tr { quads, &characters };
        const Sprite3DPaletteRequest pr { quads, &palette, 1 };
        Sprite3DTexture *texture = Sprite3D_LoadTexture(&tr);
        Sprite3DPalette *slot = Sprite3D_LoadPalette(&pr);
        const Sprite3DTemplate t { quads, texture, slot, 10, 20, 0, 31, 5, 0 };
        if (state == nullptr || Sprite3D_Add(&t) == nullptr) {
            return 2;
        }
        // No VBlank task list is needed here, because loading a sprite texture or palette copies
        // it to VRAM at once.
        auto frame = [&] {
            Render3D_ResetGeometry();
            Sprite2D_SetupView();
            Sprite3D_DrawAll(quads);
            Render3D_RequestSwapBuffers(0, 0);
            Render3D_ProcessSwapRequest();
            SIM_RunHostFrame();
            SIM_EndVBlank();
        };
        frame();
        const test::CompositorPictures pictures = test::CaptureFrameWithEachCompositor(frame);
        // The backdrop's strongest channel is 10 of 31, about 82 of 255, so a limit of 200
        // separates it clearly from the white quad. A pixel beyond the right or bottom edge counts
        // as not white, so an undersized picture fails the inside probes instead of being read
        // past its end.
        auto white = [](const test::RgbImage &image, int x, int y) {
            if (x >= image.width || y >= image.height) {
                return false;
            }
            const u8 *p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
            return p[0] > 200 && p[1] > 200 && p[2] > 200;
        };
        // The four corner pixels and one in the middle must be white, and the pixel just beyond
        // each side must not be. An extent that is off by one therefore fails on at least one
        // probe.
        const struct {
            int x, y;
            bool inside;
        } probes[] = { { 10, 20, true }, { 73, 20, true }, { 10, 51, true }, { 73, 51, true }, { 40, 35, true },
            { 9, 35, false }, { 74, 35, false }, { 40, 19, false }, { 40, 52, false } };
        int wrong = 0;
        for (const auto &p : probes) {
            for (const test::RgbImage *image : { &pictures.shader, &pictures.cpu }) {
                if (white(*image, p.x, p.y) != p.inside) {
                    std::printf("%s compositor: pixel (%d, %d) %s\n", image == &pictures.cpu ? "CPU" : "shader", p.x,
                        p.y, p.inside ? "not covered" : "covered");
                    ++wrong;
                }
            }
        }
        std::fflush(stdout);
        // At most 18, nine probes on two pictures, so the count fits in an exit code.
        return wrong;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
