// Ball toss's 3D arena: the camera, the bucket's animation states, the
// leader colour, the stand's spin, the balls and their shadows, a damaged
// archive, and the pictures of the phases with both compositors.
#include "game/plaza_games/ball_toss/ball_toss.h"
#include "game/plaza_games/ball_toss/ball_toss_marks.h"
#include "game/plaza_games/ball_toss/ball_toss_scene.h"
#include "game/plaza_games/ball_toss/ball_toss_screens.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "oam_manager/oam_manager.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "game/plaza_games/plaza_games.h"

#include "fx/fx_vec.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "support/message_bank_builder.h"
#include "support/minigame_tool_archive.h"
#include "support/text_screen.h"
#include "game/system/text/string.h"
#include "game/graphics/scene3d/model3d.h"
#include "heap/allocator.h"
#include "model_file/anim_file.h"
#include "game/sound/sound.h"
#include "reg/reg_display.h"
#include "sim/sim_host.h"
#include "support/ball_toss_archive.h"
#include "support/archive_builder.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// 1.0 in the fixed-point format with 12 fraction bits used for frames, positions and speeds.
constexpr s32 kOne = 4096;

TEST(BallTossScene, CameraYawByCountAndOwnIndex)
{
    // Rows are player counts 1 to 4, columns the own index, in units of 65536 to the turn. With
    // three players the seats lie at about 180, 300 and 60 degrees, with four at 180, 0, 270 and
    // 90. Columns past the count are 0.
    const u16 yaw[4][4] = {
        { 0, 0, 0, 0 },
        { 32767, 0, 0, 0 },
        { 32767, 54612, 10922, 0 },
        { 32767, 0, 49151, 16383 },
    };
    for (u32 count = 1; count <= 4; count++) {
        for (u32 index = 0; index < 4; index++) {
            EXPECT_EQ(BallToss_CameraYaw(count, index), yaw[count - 1][index]) << count << " " << index;
        }
    }
    // Counts of 0 and 5 and indices of 4 and 65535 would lie outside a table of four by four, so
    // they have to give 0.
    for (const auto &[count, index] : { std::pair { 0u, 0u }, { 5u, 1u }, { 4u, 4u }, { 2u, 65535u } }) {
        EXPECT_EQ(BallToss_CameraYaw(count, index), 0) << count << " " << index;
    }
}

TEST(BallTossScene, TiltFramesRunFromTheRestingTiltDownwards)
{
    // 61986 is 172 full turns plus 66 degrees, so wrapping leaves 66 degrees. The expected tilts
    // below are built from this span.
    const u32 step = Math_DegreesToAngleWrapped(61986);
    EXPECT_EQ(step, Math_DegreesToAngleWrapped(66));
    struct Case {
        u16 tilt;
        s32 frame;
    };
    // The span is divided into 90 parts and each one passed takes two frames off 180: one part
    // gives 178, all 90 give 0 and 95 give -10. The + 89 rounds the tilt up to the first one at
    // which the part is complete.
    const Case cases[] = {
        { 0, 180 * kOne },  // below the resting tilt: no wrap into huge steps
        { 3640, 180 * kOne },
        { static_cast<u16>(3640 + (step + 89) / 90), 178 * kOne },
        { static_cast<u16>(3640 + step), 0 },
        { static_cast<u16>(3640 + (95 * step + 89) / 90), -10 * kOne },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BallToss_TiltFrame(c.tilt), c.frame) << c.tilt;
    }
    s32 last = BallToss_TiltFrame(0);
    // The counter is wider than the tilt so that it can pass 0xFFFF and end the loop. Along the
    // way the frame may stay or fall but must not rise, which a wrapped subtraction would cause.
    for (u32 tilt = 0; tilt <= 0xFFFF; tilt += 97) {
        const s32 frame = BallToss_TiltFrame(static_cast<u16>(tilt));
        EXPECT_LE(frame, last) << tilt;
        last = frame;
    }
}

TEST(BallTossScene, LeaderColourFramesStayInTheLeadersRange)
{
    struct Case {
        u32 leader;
        bool cycle;
        s32 from;
        std::vector<s32> next;  // whole frames
    };
    // Leader n owns the frames 10n + 1 to 10n + 9 in steps of two: leader 2 runs 21 to 29 and
    // returns to 21, also when it starts outside at 3. A number above 3 means no leader and rests
    // at 0. With cycle set the leader is ignored and 39 goes on to 1.
    const Case cases[] = {
        { 4, false, 0, { 0, 0, 0 } },
        { 9999, false, 5 * kOne, { 0, 0 } },
        { 0, false, 0, { 1, 3, 5, 7, 9, 1, 3 } },
        { 2, false, 3 * kOne, { 21, 23, 25, 27, 29, 21 } },
        { 3, false, 39 * kOne, { 31, 33 } },
        { 1, true, 35 * kOne, { 37, 39, 1, 3 } },
    };
    for (const Case &c : cases) {
        s32 frame = c.from;
        for (size_t i = 0; i < c.next.size(); i++) {
            // Each result is fed back in as the next start, so a wrong step also spoils the ones
            // after it.
            frame = BallToss_StepLeaderFrame(frame, c.leader, c.cycle);
            EXPECT_EQ(frame, c.next[i] * kOne) << "leader " << c.leader << " step " << i;
        }
    }
}

TEST(BallTossScene, TheStandSpinsUpHoldsThenLoopsItsSecondHalf)
{
    BallTossSpin spin {};
    BallToss_StepSpin(&spin);
    EXPECT_EQ(spin.value, 0) << "an idle spin stays";
    BallToss_StartSpin(&spin);
    u32 frames = 0;
    // The bound of 100 keeps a spin that fails to change step from hanging the test. Eleven
    // additions give 4096 + 4510 = 8606, still below 9011, and the twelfth gives 9016.
    while (spin.step == 0 && frames < 100) {
        BallToss_StepSpin(&spin);
        frames++;
    }
    EXPECT_EQ(frames, 12u) << "1.0 plus 410 a frame passes 9,011 on the 12th";
    EXPECT_EQ(spin.speed, 0x24CD);
    EXPECT_EQ(spin.frames, 24);
    frames = 0;
    while (spin.step == 1 && frames < 100) {
        BallToss_StepSpin(&spin);
        // The second step may come up to 0x33000 but not beyond it, because the loop starts
        // exactly there.
        EXPECT_LE(spin.value, 0x33000);
        frames++;
    }
    EXPECT_EQ(frames, 24u);
    EXPECT_EQ(spin.value, 0x33000);
    // The loop covers 51.0 up to just below 99.0, which is 48 frames long. The 48th step would
    // reach 99.0 and wraps to 51.0, so the value must stay inside these bounds throughout.
    for (u32 i = 0; i < 0x30; i++) {
        BallToss_StepSpin(&spin);
        ASSERT_GE(spin.value, 0x33000);
        ASSERT_LE(spin.value, 0x62FFF);
    }
    EXPECT_EQ(spin.value, 0x33000) << "48 frames of 1.0 wrap once, back to the start of the loop";
}

TEST(BallTossScene, TheAnnouncementWindsUpFlashesWhiteAndFadesBack)
{
    Sound_ResetEffectLog();
    auto game = std::make_unique<BallTossGame>();
    std::memset(game.get(), 0, sizeof(BallTossGame));
    BallTossAnnouncement a {};
    // The display registers are global to the process, so the blend is cleared here and again at
    // the end to keep the brightness out of other tests.
    DisplayRegisters.main.blend = {};
    BallToss_StepAnnouncement(&a, nullptr, game.get());
    EXPECT_EQ(a.count, 0) << "nothing before the game enters the upright phase";
    game->announcementActive = 1;
    // After n steps: the upper screen's brightness (bldy) and whether it is over.
    struct Row {
        u32 steps;
        u16 level;
        u32 over;
    };
    // Steps are totals since the announcement became active. The flash climbs by 4 a step from 59
    // to 63, stands at 16 for one more, then falls to 0 over 14 steps: seven of them after 64
    // leave 8.
    const Row rows[] = {
        { 58, 0, 0 },   // the wind-up's last frame
        { 59, 0, 0 },   // the flash starts from 0
        { 60, 4, 0 },
        { 63, 16, 0 },  // white: the stand spins from here
        { 64, 16, 0 },
        { 65, 15, 0 },
        { 71, 8, 0 },
        { 78, 0, 1 },
        { 90, 0, 1 },   // over: further steps change nothing
    };
    u32 done = 0;
    for (const Row &row : rows) {
        // done carries over from row to row, so each row runs just the steps still missing instead
        // of starting again.
        while (done < row.steps) {
            BallToss_StepAnnouncement(&a, nullptr, game.get());
            done++;
            // The sound must be absent after step 11 and present after step 12. The count after
            // the rows shows it was not repeated.
            if (done == 11 || done == 12) {
                EXPECT_EQ(Sound_CountLoggedEffect(1391), done == 12 ? 1u : 0u) << done;
            }
        }
        // The brightness coefficient sits in the low five bits of the register.
        EXPECT_EQ(DisplayRegisters.main.blend.bldy & 31, row.level) << row.steps;
        EXPECT_EQ(BallToss_IsAnnouncementOver(&a), row.over) << row.steps;
    }
    EXPECT_EQ(Sound_CountLoggedEffect(1391), 1u);
    // A null announcement has to be accepted and do nothing, as the null view was in the calls
    // above.
    BallToss_StepAnnouncement(nullptr, nullptr, game.get());
    DisplayRegisters.main.blend = {};
}

// ---- The view over the synthetic archive, in forked children. ----

void SetUpSystems();

TEST(BallTossSceneTest, EachBucketAnimationDrivesOnlyItsNamedNodes)
{
    // Bucket model 0's nodes: root, then the fixture's named ones; a 1
    // where the animation drives the node.
    struct Row {
        u32 animation;
        const char *driven;
    };
    // One digit per node with the root first. No animation may drive the root; animation 3 drives
    // all the others.
    const Row rows[] = {
        { 0, "010100" },
        { 1, "001000" },
        { 2, "001000" },
        { 3, "011111" },
        { 4, "001100" },
        { 5, "001000" },
    };
    test::TempDir dir;
    // The forked child has its own copy of the process's memory, so the heaps and systems it sets
    // up end with it. What it found comes back as printed text and an exit code, which the parent
    // checks.
    const test::ChildResult child = test::ForkRun(
        [&] {
            SetUpSystems();
            test::WriteBallTossSceneArchive();
            ArchiveHandle *archive = Archive_Open(test::kBallTossSceneArchive, HEAP_ID_BALL_TOSS);
            Model3DResource model {};
            Model3D_LoadModel(&model, archive, 23, HEAP_ID_BALL_TOSS);
            Allocator allocator;
            Heap_InitAllocator(&allocator, HEAP_ID_BALL_TOSS, 32);
            for (const Row &row : rows) {
                Model3DAnim anim {};
                // Member 23 is the model and 26 to 31 are its six animations, numbered like the
                // rows.
                Model3D_LoadAnim(&anim, &model, archive, 26 + row.animation, HEAP_ID_BALL_TOSS, &allocator);
                BallToss_MaskBucketAnimNodes(anim.object, model.model, row.animation);
                std::string driven;
                for (u32 node = 0; node < 6; node++) {
                    // An animation that failed to load has a null object and prints as six zeros,
                    // which matches no row.
                    driven += anim.object != nullptr && AnimObject_Applies(anim.object, node) ? '1' : '0';
                }
                std::printf("animation %u drives %s\n", row.animation, driven.c_str());
                Model3D_FreeAnim(&anim, &allocator);
            }
            // Nothing to mask, or a row outside the six: no change, no crash.
            BallToss_MaskBucketAnimNodes(nullptr, model.model, 0);
            // A freshly loaded animation still drives the root. If either of the two calls below
            // masked anything, the root would read 0, as it does in every row above.
            Model3DAnim anim {};
            Model3D_LoadAnim(&anim, &model, archive, 26, HEAP_ID_BALL_TOSS, &allocator);
            BallToss_MaskBucketAnimNodes(anim.object, nullptr, 0);
            BallToss_MaskBucketAnimNodes(anim.object, model.model, 6);
            std::printf("unmasked root %d\n", anim.object != nullptr && AnimObject_Applies(anim.object, 0) ? 1 : 0);
            Model3D_FreeAnim(&anim, &allocator);
            Model3D_FreeModel(&model);
            Archive_Close(archive);
            // Flushed by hand so that nothing printed is left in the child's buffer when it ends.
            std::fflush(stdout);
            return 0;
        },
        60);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    for (const Row &row : rows) {
        const std::string line = "animation " + std::to_string(row.animation) + " drives " + row.driven;
        EXPECT_NE(child.output.find(line), std::string::npos) << line << "\n" << child.output;
    }
    EXPECT_NE(child.output.find("unmasked root 1"), std::string::npos) << child.output;
}

// The stage table is set from these bytes, so they are kept at file scope and outlast the function
// that fills them. The pointers below are what Frame reads; a scene sets the ones it uses and the
// rest stay null in its child.
std::vector<u8> sStageBytes;
BallTossStageTable sStages;
BallTossGame *sGame = nullptr;
BallTossView *sView = nullptr;
// Whether Frame places the bucket models as in play. The demonstration and countdown scenes turn
// it off before their first frame.
bool sPlay = true;
BgConfig *sBg = nullptr;
BallTossSprites *sSprites = nullptr;
BallTossTap sTaps[BALL_TOSS_TAPS];
BallTossDemo *sDemo = nullptr;
BallTossUpperSprites *sUpper = nullptr;
BallTossMarkerSet sMarkers[BALL_TOSS_PLAYERS];
BallTossComboDisplay sCombo;
BallTossFlash *sFlash = nullptr;
BallTossPlates *sPlates = nullptr;

// One whole frame in the order the screens need: models placed and drawn, overlays stepped and
// their sprites placed, the main tasks, the swap and the host's frame, and after the vertical
// blank the background and sprite transfers. Moving a transfer ahead of the placing would show the
// sprites a frame late.
void Frame()
{
    BallToss_PlaceBucketModels(sView, sGame, sPlay);
    BallToss_DrawFrame(sView, sGame);
    BallToss_StepTaps(sTaps);
    for (BallTossMarkerSet &set : sMarkers) {
        BallToss_StepMarkers(&set);
    }
    BallToss_StepCombo(&sCombo);
    BallToss_PlaceUpperSprites(sUpper, sMarkers, 2, &sCombo);
    // Without a demonstration there is no aim to show, and an empty point is passed in its place.
    const bool aim = sDemo != nullptr && sDemo->aimShown != 0;
    BallToss_PlaceHand(sSprites, sDemo);
    BallToss_PlaceSprites(sSprites, sView, sGame, sTaps, aim, sDemo != nullptr ? sDemo->aim : BallTossPoint {});
    SysTask_RunList(SysTask_GetMainList());
    Render3D_ProcessSwapRequest();
    SIM_RunHostFrame();
    SIM_EndVBlank();
    if (sFlash != nullptr) {
        BallToss_StepFlash(sFlash);
        BallToss_ApplyFlash(sBg, sFlash);
    }
    // The archive test below draws without backgrounds or sprites, so both pointers stay null
    // there and their transfers are skipped.
    if (sBg != nullptr) {
        Bg_RunScheduledUpdates(sBg);
    }
    if (sSprites != nullptr) {
        VramTransfer_RunAll();
        GlobalOam_ApplyAll();
    }
    SysTask_RunList(SysTask_GetVBlankList());
}

// Appends one little-endian word to a stage record, through the unsigned type so that negative
// values shift cleanly.
void PutWord(std::vector<u8> &out, s32 v)
{
    const u32 u = static_cast<u32>(v);
    out.insert(out.end(), { static_cast<u8>(u), static_cast<u8>(u >> 8), static_cast<u8>(u >> 16),
                              static_cast<u8>(u >> 24) });
}

// Two players, the own index 0; one still stage seen from the usual pitch.
std::unique_ptr<BallTossGame> NewGame(u32 count, u32 own)
{
    // Emptied first, as a second game would otherwise add its record behind the old one.
    sStageBytes.clear();
    // A single record in the table's order: threshold 0, spin 300, height 0, pitch 0xF112, offset
    // 0, scale 2500. Stages past the last record are held at it, so hits cannot change the stage
    // in the pictures.
    for (s32 v : { 0, 300, 0, 0xF112, 0, 2500 }) {
        PutWord(sStageBytes, v);
    }
    BallToss_SetStageTable(&sStages, sStageBytes.data(), static_cast<u32>(sStageBytes.size()));
    auto game = std::make_unique<BallTossGame>();
    BallToss_InitGame(game.get(), BALL_TOSS_MATCH_FRAMES, static_cast<s32>(count), static_cast<s32>(own), &sStages);
    // As many steps as a full blend has, so no blend is under way when the first picture is drawn.
    for (u32 i = 0; i < BALL_TOSS_BLEND_STEPS; i++) {
        BallToss_StepBlend(game.get());
    }
    game->bucket.active = 1;
    return game;
}

void SetUpSystems()
{
    // The heaps are reset first because the ball toss heap is created inside the application heap,
    // and the sprites, models and text all allocate from it afterwards.
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    System_InitVram();
    Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_BALL_TOSS, 0x60000);
    Sound_ResetEffectLog();
}

// A throw from the thrower's side at this screen point, flat and slow.
void Throw(u32 thrower, s32 x, s32 y, s32 up, u8 state, bool strong = false)
{
    BallTossThrow t {};
    t.thrower = static_cast<u16>(thrower);
    const FixedVec3 start = BallToss_ScreenToArena(x, y);
    // Rises by up for each 1.0 forward. Normalizing keeps the slope and leaves the pace to speed
    // alone: up = 3.0 becomes about (0, 0.95, 0.32).
    const FixedVec3 dir { 0, up, kOne };
    FixedVec3 unit;
    FX_VecNormalize(&dir, &unit);
    const u32 count = static_cast<u32>(sGame->playerCount);
    // The point and the direction are first found as the thrower sees them and then turned to that
    // player's side. Both need the same index and count, or the ball would fly off at an angle to
    // its start.
    t.start = BallToss_RotateToSide(&start, thrower, count);
    t.direction = BallToss_RotateToSide(&unit, thrower, count);
    t.speed = 12 * kOne;
    t.strong = strong ? 1 : 0;
    BallToss_SpawnBall(sGame, &t, state);
}

// Runs the rules with no touch input, then draws. Balls in flight move on, but no stroke adds a
// new one.
void Play(u32 frames)
{
    for (u32 i = 0; i < frames; i++) {
        BallToss_PlayRules(sGame, nullptr);
        Frame();
    }
}

// One picture to compare. reach runs in the child once the view, plates and sprites exist, and
// brings the game to the moment wanted.
struct Scene {
    const char *golden;
    std::function<void()> reach;
    u32 count = 2;
    const char *line = nullptr;  // a line the child must print
};

// The sprite transfers as the toolkit's screen brings them.
void StartSpriteTransfers()
{
    // A bank with one looping sequence of a single frame is written to disk before the sprite
    // managers start.
    test::AnimBankDesc anims;
    anims.sequences.push_back(test::SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    test::WriteDataFile("data/clact_default.NANR", test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(anims)));
    VramTransfer_Init(16, HEAP_ID_BALL_TOSS);
    OamManager_ResetAll();
    GlobalOam_Init(0, 126, 0, 31, 0, 126, 0, 31, HEAP_ID_BALL_TOSS);
    const CharTransferTemplate chars { 16, 0x20000, 0x4000, HEAP_ID_BALL_TOSS };
    CharTransfer_InitWithCurrentModes(&chars);
    CharTransfer_ResetAll();
    PlttTransfer_Init(16, HEAP_ID_BALL_TOSS);
    PlttTransfer_ResetAll();
}

// Builds everything one scene needs, runs it and compares the picture. The result is the child's
// exit code: 2 if the view could not be made, otherwise the comparison's, where 0 is a match.
int RunToGolden(const Scene &scene)
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    test::ResetTextSystems();
    SetUpSystems();
    // The archives have to be on disk before the font, the view, the plates and the sprites are
    // loaded below.
    test::WriteBallTossSceneArchive();
    test::WriteBallTossTextArchives();
    test::WriteMinigameToolArchive();
    Font_Load(0, HEAP_ID_BALL_TOSS);
    auto game = NewGame(scene.count, 0);
    // A borrowed pointer; the game itself belongs to this function and lives until the comparison
    // is over.
    sGame = game.get();
    sView = BallToss_NewView(sGame, HEAP_ID_BALL_TOSS);
    if (sView == nullptr) {
        return 2;
    }
    // The touch screen's layers as the match's screen makes them.
    sBg = Bg_NewConfig(HEAP_ID_BALL_TOSS);
    for (const MinigameLayerRow &row : BALL_TOSS_LAYERS) {
        Bg_InitTextLayer(sBg, { row.layer, row.bufferSize, row.screenSize, row.screenBase, row.charBase, row.priority });
    }
    std::printf("background %u\n", BallToss_LoadTouchBackground(sBg, 0, HEAP_ID_BALL_TOSS));
    // The others' plates; the last seat a VIP.
    BallTossPlayerLabel labels[BALL_TOSS_PLAYERS] = {};
    const char *names[BALL_TOSS_PLAYERS] = { "ANN", "BO", "CARLOTA", "DI" };
    for (u32 i = 0; i < scene.count; i++) {
        TrainerInfo *profile = TrainerInfo_New(HEAP_ID_BALL_TOSS);
        TrainerInfo_SetNameChars(profile, test::GameText(names[i]).data());
        labels[i] = { profile, static_cast<u8>(i == 3 ? 1 : 0) };
    }
    // The own index is 0, so a scene with four players gets plates for indices 1 to 3.
    sPlates = BallToss_NewPlates(sBg, 0, scene.count, labels, HEAP_ID_BALL_TOSS);
    std::printf("plates %u\n", BallToss_CountPlates(sPlates));
    // The character and palette transfers must be running before the two sprite sets are made.
    StartSpriteTransfers();
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ShowMainLayers(DISPLAY_LAYER_OBJ, 1);
    std::memset(sTaps, 0, sizeof sTaps);
    sSprites = BallToss_NewSprites(0, HEAP_ID_BALL_TOSS);
    sUpper = BallToss_NewUpperSprites(sBg, HEAP_ID_BALL_TOSS);
    std::printf("sprites %d\n", sSprites != nullptr && sUpper != nullptr ? 1 : 0);
    for (u32 i = 0; i < BALL_TOSS_PLAYERS; i++) {
        BallToss_InitMarkers(&sMarkers[i], BallToss_MarkerPos(0, 2, i), i == 0);
    }
    BallToss_InitCombo(&sCombo);
    // Last, because the scenes use the view, the plates, the markers and the combo display set up
    // above.
    scene.reach();
    // These lines are how the parent learns what was on screen besides the picture, and some
    // scenes require one of them.
    std::printf("shown sprites %u\n", BallToss_CountShownSprites(sSprites));
    std::printf("combo digits %d\n", BallToss_GetComboDigits(sUpper));
    std::printf("hand %u\n", BallToss_IsHandShown(sSprites));
    std::printf("drawn balls %u shadows %u state %u\n", BallToss_GetDrawnBalls(sView), BallToss_GetDrawnShadows(sView),
        BallToss_GetBucketAnimState(sView));
    // The comparison draws through Frame itself, so the view, the plates and whatever the scene
    // left in the globals must last until it returns.
    const int match = test::CompareEachCompositorWithGolden(Frame, __FILE__, scene.golden);
    BallToss_FreePlates(sPlates);
    sPlates = nullptr;
    BallToss_FreeView(sView);
    sView = nullptr;
    std::fflush(stdout);
    return match;
}

// Eight balls, four from each side, with the fourth own one strong. The archive test counts on
// these numbers: 8 balls in all and 4 shadows.
void ThrowVolley()
{
    // The partner's balls come from the far side; the own ones leave the
    // touch screen and turn 3D (with shadows) a few frames later.
    for (s32 i = 0; i < 4; i++) {
        Throw(1, 60 + i * 45, 40, 3 * kOne, BALL_TOSS_BALL_REMOTE);
        Throw(0, 80 + i * 30, 60, 2 * kOne, BALL_TOSS_BALL_OWN, i == 3);
    }
}

TEST(BallTossSceneGoldenTest, PhasesOfPlayWithBothCompositors)
{
    test::TempDir dir;
    const Scene scenes[] = {
        { "ball_toss_demonstration.png",
            [] {
                // The hand's first ball, a few frames after the flick.
                sPlay = false;
                // Static because Frame goes on reading it through sDemo after this function has
                // returned.
                static BallTossDemo demo;
                BallToss_StartDemo(&demo);
                sDemo = &demo;
                for (u32 i = 0; i < 7; i++) {
                    BallToss_StepStartCountdown(sView);
                    BallToss_StepDemo(&demo, sGame);
                    Frame();
                }
            },
            2, "hand 1" },
        { "ball_toss_play_balls.png",
            [] {
                BallToss_EndStartCountdown(sView);
                // Far from the change to the upright phase at 660, so no announcement starts
                // during the picture.
                sGame->frame = 100;
                ThrowVolley();
                Play(8);
                // Two touches that threw nothing; a landing of each player.
                BallToss_ShowLanding(&sMarkers[0], 0, 0, 0);
                BallToss_ShowLanding(&sMarkers[1], 1, 1, 0);
                // Started only now and followed by six frames, so that the taps are still visible
                // when the picture is taken.
                BallToss_StartTap(sTaps, 60, 150);
                BallToss_StartTap(sTaps, 190, 120);
                Play(6);
            } },
        { "ball_toss_upright.png",
            [] {
                BallToss_EndStartCountdown(sView);
                sGame->frame = 700;
                // Set together with the frame. If the phase were still 0 at frame 700, the rules
                // would see it change and start the announcement.
                sGame->phase = 1;
                Play(30);
            } },
        { "ball_toss_announcement.png",
            [] {
                // The upright phase's announcement, halfway back from the
                // white flash: the stand's twin spins, the bucket cycles.
                BallToss_EndStartCountdown(sView);
                sGame->frame = 661;
                sGame->phase = 1;
                sGame->announcementActive = 1;
                static BallTossAnnouncement announcement;
                announcement = {};
                // The fall from white starts after step 64 and takes 14 steps. Eight of them are
                // done by 72, leaving 16 * 6 / 14, rounded to 7, which is the level the child must
                // print.
                for (u32 i = 0; i < 72; i++) {
                    BallToss_StepAnnouncement(&announcement, sView, sGame);
                    Play(1);
                }
                std::printf("announcement level %u\n", DisplayRegisters.main.blend.bldy & 31);
            },
            2, "announcement level 7" },
        { "ball_toss_rocking.png",
            [] {
                BallToss_EndStartCountdown(sView);
                sGame->frame = 800;
                sGame->phase = 2;
                sGame->combo = 4;
                sGame->comboShown = 1;
                ThrowVolley();
                // The display keeps its own number apart from the game's combo. It opens at 3 and
                // shows 4 only after the update below.
                BallToss_OpenCombo(&sCombo, 3);
                Play(12);
                // Two landings of the own, one of the partner's, then the combo rises.
                BallToss_ShowLanding(&sMarkers[0], 0, 2, 2);
                Play(3);
                BallToss_ShowLanding(&sMarkers[0], 0, 2, 2);
                BallToss_ShowLanding(&sMarkers[1], 1, 0, 2);
                BallToss_UpdateCombo(&sCombo, 4);
                Play(5);
            },
            2, "combo digits 4" },
        { "ball_toss_countdown_plates.png",
            [] {
                // Four players: the window's line and the three others'
                // plates over the wound-up bucket as the 3-2-1 starts.
                sPlay = false;
                BallToss_ShowPlates(sPlates);
                for (u32 i = 0; i < 6; i++) {
                    // The rules are not run here: only the countdown advances, so the match itself
                    // has not begun.
                    BallToss_StepStartCountdown(sView);
                    Frame();
                }
            },
            4 },
        { "ball_toss_touch_fade.png",
            [] {
                // The tenth stroke brings the next band forward; halfway
                // through the cross-fade both show.
                BallToss_EndStartCountdown(sView);
                BallToss_EndPlates(sPlates);
                static BallTossFlash flash;
                BallToss_InitFlash(&flash, 0);
                for (u32 i = 0; i < 10; i++) {
                    BallToss_CountStroke(&flash);
                }
                // Frame steps the flash only when this pointer is set, so the eight frames below
                // are exactly eight steps of the fade.
                sFlash = &flash;
                Play(8);
            } },
        { "ball_toss_finish.png",
            [] {
                BallToss_EndStartCountdown(sView);
                Play(4);
                BallToss_StartFinish(sView);
                u32 fade = 0;
                u32 faded = 0;
                // A shorter frame than Frame, without overlays or sprite transfers. The fade
                // reports done from step 24 on, and steps 24 to 30 add up to the 7 expected.
                for (u32 i = 0; i < 30; i++) {
                    faded += BallToss_StepFinishFade(&fade);
                    BallToss_StepFinish(sView);
                    BallToss_PlaceBucketModels(sView, sGame, false);
                    BallToss_DrawFrame(sView, sGame);
                    SysTask_RunList(SysTask_GetMainList());
                    Render3D_ProcessSwapRequest();
                    SIM_RunHostFrame();
                    SIM_EndVBlank();
                }
                // Done at the 24th step and from then on.
                std::printf("faded %u\n", faded);
            },
            2, "faded 7" },
    };
    for (const Scene &s : scenes) {
        // Each scene gets a child of its own, so sPlay, sDemo, sFlash and the systems start fresh
        // whatever the scene before it did.
        const test::ChildResult child = test::ForkRun([&] { return RunToGolden(s); }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << s.golden << "\n" << child.output;
        // At least one of balls, shadows and bucket state must differ from 0, or the view drew an
        // empty arena.
        EXPECT_EQ(child.output.find("drawn balls 0 shadows 0 state 0"), std::string::npos) << child.output;
        EXPECT_NE(child.output.find("background 1"), std::string::npos) << child.output;
        EXPECT_NE(child.output.find("sprites 1"), std::string::npos) << child.output;
        if (s.line != nullptr) {
            EXPECT_NE(child.output.find(s.line), std::string::npos) << s.line << "\n" << child.output;
        }
        const std::string plates = "plates " + std::to_string(s.count - 1);
        EXPECT_NE(child.output.find(plates), std::string::npos) << plates << "\n" << child.output;
    }
}

// The view over a changed archive: what a few frames of play drew.
struct Drawn {
    u32 balls;
    u32 shadows;
};

TEST(BallTossSceneTest, MissingShortOrDamagedMembersLeaveTheirObjectsOut)
{
    using Members = std::map<u32, std::vector<u8>>;
    // One way of changing the archive. With archive false no file is written at all; drawn is what
    // must still appear after the volley.
    struct Case {
        const char *name;
        bool archive;
        std::function<void(Members &)> change;
        const char *drawn;
    };
    // A lost ball model or shadow takes away just its own object: without the partner's balls the
    // own four and their shadows remain. With no archive, or one that ends at member 30, nothing
    // is drawn but the view is still made.
    const Case cases[] = {
        { "every member", true, [](Members &) {}, "balls 8 shadows 4" },
        { "no archive", false, [](Members &) {}, "balls 0 shadows 0" },
        { "the partner's ball model gone", true, [](Members &m) { m[42].clear(); }, "balls 4 shadows 4" },
        { "the shadow cut short", true, [](Members &m) { m[46].resize(m[46].size() / 3); }, "balls 8 shadows 0" },
        { "bucket models and animations of random bytes", true,
            [](Members &m) {
                for (u32 member = 23; member <= 32; member++) {
                    for (size_t i = 0; i < m[member].size(); i++) {
                        // Noise that is the same in each run, so a failure can be repeated.
                        m[member][i] = static_cast<u8>(i * 37 + member);
                    }
                }
            },
            "balls 8 shadows 4" },
        { "archive of members 0-30 only", true, [](Members &m) { m.erase(m.find(31), m.end()); },
            "balls 0 shadows 0" },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        const test::ChildResult child = test::ForkRun(
            [&] {
                test::ResetGeometry();
                SetUpSystems();
                if (c.archive) {
                    Members members = test::BallTossSceneMembers();
                    c.change(members);
                    // The map is sorted, so its last key gives the highest member number. Numbers
                    // without an entry become empty members and the ones after them keep their
                    // places.
                    std::vector<std::vector<u8>> list(members.rbegin()->first + 1);
                    for (const auto &[member, bytes] : members) {
                        list[member] = bytes;
                    }
                    test::WriteDataFile(Archive_GetPath(test::kBallTossSceneArchive), test::BuildArchive(list));
                }
                auto game = NewGame(2, 0);
                sGame = game.get();
                sView = BallToss_NewView(sGame, HEAP_ID_BALL_TOSS);
                // The view has to exist even without an archive; exit code 2 marks the one case
                // where it does not.
                if (sView == nullptr) {
                    return 2;
                }
                BallToss_EndStartCountdown(sView);
                ThrowVolley();
                // Early in the flight every ball is still up and the own ones have left the touch screen.
                Play(14);
                std::printf("balls %u shadows %u\n", BallToss_GetDrawnBalls(sView), BallToss_GetDrawnShadows(sView));
                // The same state again keeps the frame; a state above 5 is refused.
                BallToss_SetBucketAnimState(sView, 1);
                // The refused 6 must leave the 1 set just before, also when the animations are
                // damaged or missing, and the parent looks for that state in every case.
                BallToss_SetBucketAnimState(sView, 6);
                std::printf("state %u\n", BallToss_GetBucketAnimState(sView));
                BallToss_FreeView(sView);
                sView = nullptr;
                std::fflush(stdout);
                return 0;
            },
            120);
        ASSERT_TRUE(child.exited) << c.name << "\n" << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.name << "\n" << child.output;
        EXPECT_NE(child.output.find(c.drawn), std::string::npos) << c.name << "\n" << child.output;
        EXPECT_NE(child.output.find("state 1"), std::string::npos) << c.name << "\n" << child.output;
    }
}

TEST(BallTossSceneTest, EveryOtherPlayerGetsAPlateUnlessItsMembersAreMissing)
{
    // made reads as plates built, then 1 if the plates object exists and 0 if it is null.
    struct Case {
        const char *name;
        u32 own;
        u32 count;
        std::vector<u32> dropped;
        const char *made;
        bool garbled = false;  // the plate members' bytes scrambled instead
    };
    // Members with scrambled bytes still give plates, while an empty one leaves all of them out. A
    // count of 1 or 5 gives an object with no plates; an own index outside the count gives no
    // object.
    const Case cases[] = {
        { "two players, own 1", 1, 2, {}, "plates 1 of 1" },
        { "plate members of random bytes", 0, 4, { 18, 19, 20, 21, 22 }, "plates 3 of 1", true },
        { "three players, own 2", 2, 3, {}, "plates 2 of 1" },
        { "four players, own 3", 3, 4, {}, "plates 3 of 1" },
        { "no plate tiles", 0, 4, { 18 }, "plates 0 of 1" },
        { "no tilemap for four", 0, 4, { 22 }, "plates 0 of 1" },
        { "no plate members at all", 0, 3, { 18, 19, 20, 21, 22 }, "plates 0 of 1" },
        { "one player", 0, 1, {}, "plates 0 of 1" },
        { "own index outside the count", 2, 2, {}, "plates 0 of 0" },
        { "count above four", 0, 5, {}, "plates 0 of 1" },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        const test::ChildResult child = test::ForkRun(
            [&] {
                SetUpSystems();
                Font_InitManager();
                TextPrinter_ResetSlots();
                auto members = test::BallTossSceneMembers();
                for (u32 m : c.dropped) {
                    if (!c.garbled) {
                        // The member is emptied but keeps its entry, so the others keep their
                        // numbers.
                        members[m].clear();
                        continue;
                    }
                    for (size_t i = 0; i < members[m].size(); i++) {
                        members[m][i] = static_cast<u8>(i * 53 + m);
                    }
                }
                test::WriteBallTossSceneArchive(members);
                test::WriteBallTossTextArchives();
                Font_Load(0, HEAP_ID_BALL_TOSS);
                BgConfig *bg = Bg_NewConfig(HEAP_ID_BALL_TOSS);
                for (const MinigameLayerRow &row : BALL_TOSS_LAYERS) {
                    Bg_InitTextLayer(bg, { row.layer, row.bufferSize, row.screenSize, row.screenBase, row.charBase,
                        row.priority });
                }
                // Null profiles: empty plates, still drawn.
                BallTossPlayerLabel labels[BALL_TOSS_PLAYERS] = {};
                BallTossPlates *plates = BallToss_NewPlates(bg, c.own, c.count, labels, HEAP_ID_BALL_TOSS);
                // With the own index outside the count, plates is null here, so showing, ending,
                // counting and freeing all have to accept null.
                BallToss_ShowPlates(plates);
                BallToss_EndPlates(plates);
                std::printf("plates %u of %d\n", BallToss_CountPlates(plates), plates != nullptr ? 1 : 0);
                BallToss_FreePlates(plates);
                std::fflush(stdout);
                return 0;
            },
            60);
        ASSERT_TRUE(child.exited) << c.name << "\n" << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.name << "\n" << child.output;
        EXPECT_NE(child.output.find(c.made), std::string::npos) << c.name << "\n" << child.output;
    }
}

TEST(BallTossSceneTest, TheComboDigitsFollowTheComboAndLeaveWithThePlate)
{
    struct Case {
        const char *name;
        bool cells;
        std::function<void(BallTossComboDisplay &)> change;
        const char *shown;
    };
    // Two digits are shown, so 123 reads as 23. After the slide out the sprites still remember the
    // 3 but neither digits nor plate are visible. Without the text cells the number is -1 while
    // the plate stays.
    const Case cases[] = {
        { "opened at 3", true, [](BallTossComboDisplay &) {}, "digits 3 shown 1 plate 1" },
        { "a later combo of 123", true, [](BallTossComboDisplay &c) { BallToss_UpdateCombo(&c, 123); },
            "digits 23 shown 1 plate 1" },
        { "broken and slid out", true,
            [](BallTossComboDisplay &c) {
                BallToss_CloseCombo(&c);
                for (u32 i = 0; i < 30; i++) {
                    BallToss_StepCombo(&c);
                }
            },
            "digits 3 shown 0 plate 0" },
        { "no text sprite cells", false, [](BallTossComboDisplay &) {}, "digits -1 shown 0 plate 1" },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        const test::ChildResult child = test::ForkRun(
            [&] {
                test::ResetGeometry();
                test::ResetTextSystems();
                SetUpSystems();
                test::WriteBallTossSceneArchive();
                test::WriteBallTossTextArchives();
                if (!c.cells) {
                    // Deletes the archive that holds the text sprite cells before anything loads
                    // from it.
                    std::remove(Archive_GetPath(35));
                }
                Font_Load(0, HEAP_ID_BALL_TOSS);
                // The view brings the banks the sprites go to.
                auto game = NewGame(2, 0);
                sGame = game.get();
                sView = BallToss_NewView(sGame, HEAP_ID_BALL_TOSS);
                BgConfig *bg = Bg_NewConfig(HEAP_ID_BALL_TOSS);
                StartSpriteTransfers();
                BallTossUpperSprites *upper = BallToss_NewUpperSprites(bg, HEAP_ID_BALL_TOSS);
                BallTossMarkerSet markers[BALL_TOSS_PLAYERS];
                for (u32 i = 0; i < BALL_TOSS_PLAYERS; i++) {
                    BallToss_InitMarkers(&markers[i], BallToss_MarkerPos(0, 2, i), i == 0);
                }
                BallTossComboDisplay combo;
                BallToss_InitCombo(&combo);
                BallToss_OpenCombo(&combo, 3);
                // Ten steps let the plate slide in before the case makes its change.
                for (u32 i = 0; i < 10; i++) {
                    BallToss_StepCombo(&combo);
                    BallToss_PlaceUpperSprites(upper, markers, 2, &combo);
                }
                c.change(combo);
                // A change to the combo display reaches the sprites only when they are placed
                // again, so this comes before the numbers are printed.
                BallToss_PlaceUpperSprites(upper, markers, 2, &combo);
                std::printf("digits %d shown %u plate %u\n", BallToss_GetComboDigits(upper),
                    BallToss_AreComboDigitsShown(upper), BallToss_CountShownUpperSprites(upper));
                BallToss_FreeUpperSprites(upper);
                BallToss_FreeView(sView);
                sView = nullptr;
                std::fflush(stdout);
                // Exit code 3 tells a failure to make the upper sprites apart from wrong numbers,
                // which show in the printed line.
                return upper != nullptr ? 0 : 3;
            },
            60);
        ASSERT_TRUE(child.exited) << c.name << "\n" << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.name << "\n" << child.output;
        EXPECT_NE(child.output.find(c.shown), std::string::npos) << c.name << "\n" << child.output;
    }
}

} // namespace
