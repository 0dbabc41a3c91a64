/*
 * Drives the battle's application process from its set-up to its result screen and checks the
 * layers, palettes, windows, tasks, VRAM banks and heap blocks it leaves on the way. Start writes
 * a scripted battle and steps the process until it runs; Finish steps it to its end and frees it,
 * and TearDown does so for a test that has not. Process_Run steps only the process, so the tests
 * call the display, alarm and VBlank functions themselves and decide when each one happens.
 * Archives have to be on disk before Start, and a test with several battles must finish one before
 * it starts the next.
 */
#include "game/battle/battle_screens.h"

#include "battle_fixture.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/presentation_log.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/graphics/bg/window.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "tex_vram/tex_vram.h"
#include "support/assert_counter.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/lz77_encoder.h"
#include "support/message_bank_builder.h"
#include "support/move_particle_data.h"
#include "support/pxi_channel.h"
#include "support/scripted_battle.h"
#include "support/sound_layer.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class BattleScreensTest : public test::BattleFixture {
protected:
    // Not null while a battle is alive. Finish sets it back to null, which is how TearDown knows
    // whether there is still one to end.
    Process *process_ = nullptr;

    void SetUp() override
    {
        BattleFixture::SetUp();
        test::StartPxiChannel(); // touch sampling goes through it
        test::WriteBattleScreenData();
        BattlePresentation_ResetLog();
    }

    // A failed ASSERT leaves the test body early, so the battle may still be running here. It is
    // ended before the base class takes its own state down.
    void TearDown() override
    {
        if (process_ != nullptr) {
            Finish();
        }
        BattleFixture::TearDown();
    }

    // A wild battle of one creature a side up to its first running frame;
    // its opening script ends it, lost, after about `frames` frames.
    BattleSystem *Start(u32 type = BATTLE_TYPE_WILD, u32 frames = 30)
    {
        NewSetup(type);
        Add(0, { .species = 7 });
        Add(1, { .species = 16 });
        // The outcome given here is what the tests later expect in the setup's result.
        test::WriteScriptedBattle({ .outcome = 2, .waits = test::WaitsForFrames(frames) });
        process_ = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        // The limit of 20 steps keeps a battle that never gets to run from hanging the test.
        // Process_Run alone does not run the task lists, so the tasks made on the way have not
        // taken a step when this returns.
        for (int i = 0; i < 20 && process_->subState != BATTLE_APP_RUN; i++) {
            Process_Run(process_);
        }
        return static_cast<BattleSystem *>(Process_GetData(process_));
    }

    // Process_Run returns 0 as long as the process goes on, so the loop needs no body. The 400
    // steps leave ample room for the default script of 30 frames.
    void Finish()
    {
        for (int i = 0; i < 400 && Process_Run(process_) == 0; i++) {
        }
        Process_Free(process_);
        process_ = nullptr;
    }

    // Passing an earlier value of the log's count returns only the calls made since then, and an
    // empty list means there were none. The second bound is needed because the count is not
    // trusted to stay within the array.
    static std::vector<std::string> Calls(u32 from = 0)
    {
        const BattlePresentationLog *log = BattlePresentation_GetLog();
        std::vector<std::string> calls;
        for (u32 i = from; i < log->count && i < BATTLE_PRESENTATION_LOG_SIZE; i++) {
            calls.push_back(log->calls[i]);
        }
        return calls;
    }
};

TEST_F(BattleScreensTest, ADrawnBattleBuildsItsLayersBackgroundWindowAndPresentation)
{
    // The battle makes its message loaders while it starts, so the banks are written before that.
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { 368, test::BuildMessageBank({ test::GameText("Battle") }, 0x1234) },
            { 0, test::BuildMessageBank({ test::GameText("Zero") }, 0x4321) } });
    BattleSystem *system = Start();
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->undrawn);
    ASSERT_NE(system->bgConfig, nullptr);
    const BgLayer &background = system->bgConfig->layers[BATTLE_BACKGROUND_LAYER];
    EXPECT_EQ(background.colorMode, 1);
    EXPECT_EQ(background.screenSize, BG_SCREEN_SIZE_64x32);
    EXPECT_EQ(system->bgConfig->layers[BATTLE_MESSAGE_LAYER].screenSize, BG_SCREEN_SIZE_32x32);
    EXPECT_EQ(system->bgConfig->layers[2].screenSize, BG_SCREEN_SIZE_64x64);

    // The background's tiles and tilemap are those of archive 7.
    std::vector<u8> tiles;
    std::vector<u16> entries;
    test::BattleBackgroundTiles(&tiles, &entries);
    const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(system->bgConfig, BATTLE_BACKGROUND_LAYER));
    ASSERT_NE(map, nullptr);
    // The layer is 64 tiles wide, but its map is stored as blocks of 32 by 32 entries. The first
    // 24 rows of the left block therefore lie in one piece: 32 * 24 entries of 2 bytes, 1536
    // bytes.
    EXPECT_EQ(std::memcmp(map, entries.data(), 32 * 24 * 2), 0);
    const auto *chars = static_cast<const u8 *>(Bg_GetCharPtr(BATTLE_BACKGROUND_LAYER));
    EXPECT_EQ(std::memcmp(chars, tiles.data(), tiles.size()), 0);

    // The message window: window 0 on layer 1, framed, sliding in from -51.
    const Window &window = system->windows[0];
    ASSERT_TRUE(Window_IsInUse(&window));
    EXPECT_EQ(window.layer, BATTLE_MESSAGE_LAYER);
    EXPECT_EQ(window.left, 2);
    EXPECT_EQ(window.top, 19);
    EXPECT_EQ(window.width, 27);
    EXPECT_EQ(window.height, 4);
    EXPECT_EQ(window.palette, 11);
    EXPECT_EQ(window.baseTile, 31);
    // Start runs no task list, so the slide has not moved yet and the layer still has its full
    // offset.
    EXPECT_EQ(Bg_GetYOffset(system->bgConfig, BATTLE_MESSAGE_LAYER), -51);

    // The ground and platforms keep their colours; the sky opens on the
    // start colour and its own colours are kept for the fade.
    const std::vector<u16> colours = test::BattleBackgroundColours();
    PaletteData *palettes = system->paletteData;
    EXPECT_EQ(PaletteData_GetColor(palettes, PALETTE_KIND_MAIN_BG, PALETTE_FADED, 5), 31'569);
    EXPECT_EQ(system->bgPaletteBackup[5], colours[5]);
    for (u32 n : { 112u, 113u, 128u, 131u }) {
        EXPECT_EQ(PaletteData_GetColor(palettes, PALETTE_KIND_MAIN_BG, PALETTE_FADED, n), colours[n]) << n;
    }
    // Entry 161 is colour 1 of palette 10, as 10 * 16 + 1 = 161. Its real colour waits in the
    // unfaded buffer, while the faded one, which is shown, is still black.
    EXPECT_EQ(PaletteData_GetColor(palettes, PALETTE_KIND_MAIN_BG, PALETTE_UNFADED, 161), test::Rgb15(3, 8, 20));
    EXPECT_EQ(PaletteData_GetColor(palettes, PALETTE_KIND_MAIN_BG, PALETTE_FADED, 161), 0);

    EXPECT_NE(system->msgLoader, nullptr);
    EXPECT_NE(system->msgLoaderBank0, nullptr);
    EXPECT_NE(system->strTemplate, nullptr);
    EXPECT_NE(system->msgBuffer, nullptr);
    EXPECT_NE(system->creatureAnimPlayer, nullptr);
    EXPECT_NE(system->cellTransfers, nullptr);
    EXPECT_NE(system->render3d, nullptr);
    EXPECT_NE(system->texVramKey, 0u);
    EXPECT_NE(system->spriteManager, nullptr);
    EXPECT_NE(system->displayTask, nullptr);
    EXPECT_NE(system->lowHpAlarmTask, nullptr);
    ASSERT_NE(system->moveAnim, nullptr);
    // The display task draws and steps the move animation's particles only
    // while the battle draws everything, not while the bottom screen is lent.
    test::WriteParticleArchive(MOVE_ANIM_PARTICLE_ARCHIVE, { { 5, test::MarkedParticleResource(1) } });
    // The particles are allocated on the battle's heap, so they must be freed before the block
    // count is checked further down.
    ParticleSystem *particles = MoveAnimParticle_New(BATTLE_HEAP, 5, MOVE_ANIM_LOAD_AT_ONCE);
    ASSERT_NE(particles, nullptr);
    const FixedVec3 origin { 0, 0, 0 };
    ParticleEmitter *emitter = ParticleSystem_CreateEmitterAt(particles, 0, &origin);
    ASSERT_NE(emitter, nullptr);
    // Called by hand for exactly one step, in which the emitter makes its first particle.
    BattleApp_DisplayTask(nullptr, system);
    EXPECT_EQ(emitter->particles.count, 1);
    // State 3 is the one BattleSystem_SuspendBottomScreen sets. Here only the field is changed, so
    // the screens stay as they are, and the old value is put back for the rest of the battle.
    const u32 state = system->displayState;
    system->displayState = 3;
    BattleApp_DisplayTask(nullptr, system);
    // A second step would have changed the emitter, so an unchanged count of 1 shows that the task
    // left it alone.
    EXPECT_EQ(emitter->particles.count, 1);
    system->displayState = state;
    MoveAnimParticle_Free(particles);
    EXPECT_TRUE(Font_IsLoaded(BATTLE_NUMBER_FONT_SLOT));
    EXPECT_EQ(TouchScreen_GetMode(), TOUCH_SAMPLING_PLAIN);
    EXPECT_EQ(Calls(), std::vector<std::string> {});
    ASSERT_NE(system->bottomScreen, nullptr);
    EXPECT_EQ(system->bottomScreen->screen, BATTLE_MENU_BLANK) << "the menu starts on its blank screen";
    EXPECT_NE(Bg_GetTilemapBuffer(system->bgConfig, BATTLE_MENU_FIRST_LAYER), nullptr);
    EXPECT_EQ(system->platforms[1].side, 1);
    EXPECT_EQ(system->platforms[1].terrain, 0) << "the setup's default terrain, 24, stands as 0";

    // Remembered so that only calls made during the teardown are compared below.
    const u32 before = BattlePresentation_GetLog()->count;
    // Stops at the result screen and not at the end of the process, because there the battle's
    // resources are already gone while the process can still be asked for its state.
    for (int i = 0; i < 400 && process_->subState != BATTLE_APP_RESULT_SCREEN; i++) {
        Process_Run(process_);
    }
    ASSERT_EQ(process_->subState, BATTLE_APP_RESULT_SCREEN);
    EXPECT_EQ(Heap_GetBlockCount(BATTLE_HEAP), 0u) << "every screen resource is given back";
    Finish();
    EXPECT_EQ(Calls(before), std::vector<std::string> {});
    EXPECT_EQ(system->bottomScreen, nullptr);
    // -16 is the darkest master brightness, and both screens must reach it.
    EXPECT_EQ(GX_DecodeMasterBrightness(&DisplayRegisters.main.master_bright), -16) << "black at the end";
    EXPECT_EQ(GX_DecodeMasterBrightness(&DisplayRegisters.sub.master_bright), -16);
    EXPECT_FALSE(Font_IsLoaded(BATTLE_NUMBER_FONT_SLOT));
    EXPECT_EQ(TouchScreen_GetMode(), TOUCH_SAMPLING_OFF);
    EXPECT_EQ(Gfd_AllocTexVram(0x1000, 0, 0), 0u) << "no texture manager is left on the freed heap";
    EXPECT_EQ(setup_->result, 2u);
}

// The ground platforms come with the screens, off-screen on their sides,
// their palette in BG palette 7; the teardown gives their sprites and
// resources back with everything else.
TEST_F(BattleScreensTest, TheGroundPlatformsAreMadeWithTheScreensAndFreedAtTheEnd)
{
    test::WritePlatformArchive();
    BattleSystem *system = Start();
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(process_->subState, BATTLE_APP_RUN);
    // Platform 0 stands on the near side and platform 1 on the far side.
    const BattlePlatform *near = BattleSystem_GetPlatform(system, 0);
    const BattlePlatform *far = BattleSystem_GetPlatform(system, 1);
    ASSERT_NE(near->sprite, nullptr);
    ASSERT_NE(far->sprite, nullptr);
    s16 x = 0;
    s16 y = 0;
    SpriteHandle_GetPosition(far->sprite, &x, &y);
    EXPECT_EQ(x, -80);
    EXPECT_EQ(y, 88);
    // The setup's default terrain (24) stands as terrain 0: palette 7.
    EXPECT_EQ(PaletteData_GetColor(system->paletteData, PALETTE_KIND_MAIN_BG, PALETTE_UNFADED, 127),
        test::PlatformPaletteMark(7));
    // The test ends with the process still alive at the result screen, and TearDown runs it out.
    for (int i = 0; i < 400 && process_->subState != BATTLE_APP_RESULT_SCREEN; i++) {
        Process_Run(process_);
    }
    ASSERT_EQ(process_->subState, BATTLE_APP_RESULT_SCREEN);
    EXPECT_EQ(Heap_GetBlockCount(BATTLE_HEAP), 0u);
}

// The background's tiles and tilemap may come compressed.
// Display state 2 (nothing drawn) at the end still gives everything back.
TEST_F(BattleScreensTest, DisplayState2AtTheEndLeavesHeap5Whole)
{
    BattleSystem *system = Start();
    ASSERT_NE(system, nullptr);
    // Set after the start and never changed back, so the whole teardown happens in this state.
    BattleSystem_SetDisplayState(system, 2);
    for (int i = 0; i < 400 && process_->subState != BATTLE_APP_RESULT_SCREEN; i++) {
        Process_Run(process_);
    }
    ASSERT_EQ(process_->subState, BATTLE_APP_RESULT_SCREEN);
    EXPECT_EQ(Heap_GetBlockCount(BATTLE_HEAP), 0u);
    Finish();
    // Comes after Finish, because the battle's own transfer queue has to be gone before a new one
    // is made. The new queue lives on the application heap and is empty at first.
    VramTransfer_Init(4, HEAP_ID_APPLICATION);
    EXPECT_EQ(VramTransfer_GetUsedCount(), 0u) << "a new queue can be made";
    VramTransfer_Free();
}

TEST_F(BattleScreensTest, CompressedBackgroundMembersAreUnpacked)
{
    std::vector<std::vector<u8>> members = test::BattleBackgroundMembers();
    // Only these two members are encoded and the others stay plain, so the loading has to cope
    // with both kinds in one archive.
    for (u32 member : { 2u, 3u }) {
        members[member] = test::EncodeLz77(members[member], false);
    }
    // Replaces the archive SetUp wrote. The expected tiles and map below are the same as for the
    // plain archive, since packing must not change the result.
    test::WriteDataFile(Archive_GetPath(BATTLE_BG_ARCHIVE), test::BuildArchive(members));
    BattleSystem *system = Start();
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->undrawn);
    std::vector<u8> tiles;
    std::vector<u16> entries;
    test::BattleBackgroundTiles(&tiles, &entries);
    const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(system->bgConfig, BATTLE_BACKGROUND_LAYER));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(std::memcmp(map, entries.data(), 32 * 24 * 2), 0);
    EXPECT_EQ(std::memcmp(Bg_GetCharPtr(BATTLE_BACKGROUND_LAYER), tiles.data(), tiles.size()), 0);
}

// A container cut short, one filled with noise, a background member that
// is no graphics file: the battle runs undrawn to its end.
TEST_F(BattleScreensTest, ShortOrDamagedArchivesLeaveTheBattleUndrawn)
{
    enum Damage { CUT, NOISE, BAD_MEMBER };
    struct Case {
        u32 archive;
        Damage damage;
    };
    // Only archive 7 has a row with a bad member, because that damage is built from the
    // background's member list.
    const Case cases[] = { { 7, CUT }, { 7, NOISE }, { 7, BAD_MEMBER }, { 27, CUT }, { 27, NOISE }, { 147, CUT },
        { 147, NOISE } };
    for (const Case &c : cases) {
        // Writes intact archives for each case, so that only the damage of the current row is
        // present.
        test::WriteBattleScreenData();
        const std::string path = Archive_GetPath(c.archive);
        if (c.damage == CUT) {
            // The start of the file stays intact and only its last 20 bytes are lost.
            std::filesystem::resize_file(path, std::filesystem::file_size(path) - 20);
        } else if (c.damage == NOISE) {
            test::WriteDataFile(path, std::vector<u8>(64, 0xA5));
        } else {
            std::vector<std::vector<u8>> members = test::BattleBackgroundMembers();
            // The container itself is well formed here, so the damage can only be noticed when the
            // member is read as a graphics file.
            members[BATTLE_BG_TILEMAP_MEMBER] = std::vector<u8>(40, 0x33);
            test::WriteDataFile(path, test::BuildArchive(members));
        }
        BattleSystem *system = Start();
        ASSERT_NE(system, nullptr) << c.archive;
        EXPECT_TRUE(system->undrawn) << c.archive << " " << c.damage;
        EXPECT_EQ(system->spriteSystem, nullptr);
        EXPECT_TRUE(Window_IsInUse(&system->windows[0])) << "the window is still made";
        // Start overwrites process_ and makes a new setup, so each pass has to end its battle and
        // free its setup. The result is read between the two because it lives in the setup.
        // Clearing the pointer keeps the freed setup from being used again.
        Finish();
        EXPECT_EQ(setup_->result, 2u) << c.archive << " " << c.damage;
        BattleSetup_Free(setup_);
        setup_ = nullptr;
    }
}

// A bar is red up to a fifth of its maximum: 4 of 20 is red and 5 of 20 is not, and neither is 0.
// In the state, bit 0 means the alarm is on and bit 1 that it is suppressed, so state 3 stops the
// sound and leaves 2. Playing sets the counter to 4, and it goes down only in steps where the
// sound is idle; from 1 it reaches 0, which plays the sound again and sets it back to 4.
TEST_F(BattleScreensTest, TheLowHpAlarmPlaysWhileThePlayersBarIsRedAndRepeatsWhenIdle)
{
    struct Case {
        const char *name;
        u32 state;
        u32 counter;
        s32 playerHp; // of 20
        s32 foeHp;
        bool idle;
        bool gauge;
        u32 action;
        u32 stateAfter;
        u32 counterAfter;
    };
    const Case cases[] = {
        { "red starts it", 0, 0, 2, 20, true, true, BATTLE_ALARM_PLAY, 1, 4 },
        { "a fifth is red", 0, 0, 4, 20, true, true, BATTLE_ALARM_PLAY, 1, 4 },
        { "yellow does not", 0, 0, 5, 20, true, true, BATTLE_ALARM_NOTHING, 0, 0 },
        { "fainted does not", 0, 0, 0, 20, true, true, BATTLE_ALARM_NOTHING, 0, 0 },
        { "the foe's red does not", 0, 0, 20, 2, true, true, BATTLE_ALARM_NOTHING, 0, 0 },
        { "no gauge, no alarm", 0, 0, 2, 20, true, false, BATTLE_ALARM_NOTHING, 0, 0 },
        { "healed stops it", 1, 3, 20, 20, true, true, BATTLE_ALARM_STOP, 0, 3 },
        { "idle counts down", 1, 4, 2, 20, true, true, BATTLE_ALARM_NOTHING, 1, 3 },
        { "playing waits", 1, 2, 2, 20, false, true, BATTLE_ALARM_NOTHING, 1, 2 },
        { "at 0 it plays again", 1, 1, 2, 20, true, true, BATTLE_ALARM_PLAY, 1, 4 },
        { "suppressed stops it", 3, 2, 2, 20, true, true, BATTLE_ALARM_STOP, 2, 2 },
        { "suppressed stays quiet", 2, 0, 2, 20, true, true, BATTLE_ALARM_NOTHING, 2, 0 },
    };
    BattleSystem *system = Start();
    ASSERT_NE(system, nullptr);
    // The alarm reads what the gauges show.
    BattleGauge *gauges[2] = { &system->battlers[0]->gauge, &system->battlers[1]->gauge };
    ASSERT_NE(gauges[0]->sprite, nullptr);
    // A null sprite stands for a gauge that is not there. The real handle is kept so that it can
    // be put back after the loop, before the battle is taken down.
    SpriteHandle *sprite = gauges[0]->sprite;
    for (const Case &c : cases) {
        gauges[0]->hp = c.playerHp;
        gauges[0]->maxHp = 20;
        gauges[1]->hp = c.foeHp;
        gauges[1]->maxHp = 20;
        gauges[0]->sprite = c.gauge ? sprite : nullptr;
        // Alarm state and counter are kept in these flags, so clearing them first keeps one case
        // from reaching into the next.
        system->vblankFlags = 0;
        BattleSystem_SetAlarmState(system, c.state);
        BattleSystem_SetAlarmCounter(system, c.counter);
        // The step only returns what should be done with the sound, so the table can be checked
        // without a sound layer.
        EXPECT_EQ(BattleApp_StepLowHpAlarm(system, c.idle), c.action) << c.name;
        EXPECT_EQ(BattleSystem_GetAlarmState(system), c.stateAfter) << c.name;
        EXPECT_EQ(BattleSystem_GetAlarmCounter(system), c.counterAfter) << c.name;
    }
    gauges[0]->sprite = sprite;
    system->vblankFlags = 0;
}

// Through the sound layer: the alarm starts at once, starts again on the
// fourth frame its player is idle, and stops when the bar is no longer red.
TEST_F(BattleScreensTest, TheAlarmTaskPlaysSound1796AgainWhenItsPlayerIsIdle)
{
    // Sequences are looked up by index, so the archive needs one entry more than the alarm's
    // number.
    test::SoundArchiveDesc desc = test::SparseSoundArchive(BATTLE_LOW_HP_SOUND + 1);
    desc.sequences[BATTLE_LOW_HP_SOUND] = test::TimedSequence(48, 1);
    test::SoundLayer layer(desc);
    BattleSystem *system = Start(BATTLE_TYPE_WILD, 300);
    ASSERT_NE(system, nullptr);
    BattleGauge *gauge = &system->battlers[0]->gauge;
    ASSERT_NE(gauge->sprite, nullptr);
    // 2 of 20 is below a fifth, so the very first call starts the alarm.
    gauge->hp = 2;
    gauge->maxHp = 20;
    std::vector<int> starts;
    int firstIdle = -1;
    // The order within a frame matters: the task asks for the sound, the layer's frame passes the
    // request on, and then the driver plays. The loop ends at the second start, or after 200
    // frames if there is none.
    for (int frame = 0; frame < 200 && starts.size() < 2; frame++) {
        BattleApp_LowHpAlarmTask(nullptr, system);
        for (u32 id : layer.Prepared(layer.Frame())) {
            if (id == BATTLE_LOW_HP_SOUND) {
                starts.push_back(frame);
            }
        }
        test::SoundLayer::RunDriver(1);
        if (firstIdle < 0 && !starts.empty() && Sound_CountPlayingOnPlayerOf(BATTLE_LOW_HP_SOUND) == 0) {
            // The sound is found to have ended after this frame's task has run, so the next frame
            // is the first in which the task sees it idle.
            firstIdle = frame + 1;
        }
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0], 0);
    // The counter starts at 4 and the idle frames take it to 3, 2, 1 and 0. If the first idle
    // frame is n, the sound starts again in frame n + 3.
    EXPECT_EQ(starts[1], firstIdle + 3) << "the fourth idle frame";

    // A full bar is not red, so a single call must stop the sound and clear the state.
    gauge->hp = 20;
    BattleApp_LowHpAlarmTask(nullptr, system);
    layer.Frame();
    test::SoundLayer::RunDriver(1);
    EXPECT_EQ(BattleSystem_GetAlarmState(system), 0u);
    // 100 more frames make sure that no countdown left over from before starts the sound again.
    for (int frame = 0; frame < 100; frame++) {
        BattleApp_LowHpAlarmTask(nullptr, system);
        for (u32 id : layer.Prepared(layer.Frame())) {
            EXPECT_NE(id, BATTLE_LOW_HP_SOUND) << frame;
        }
        test::SoundLayer::RunDriver(1);
    }
}

TEST_F(BattleScreensTest, NoAlarmSoundsInTheCatchingZoneOrThePark)
{
    for (u32 type : { static_cast<u32>(BATTLE_BIT_CATCHING_ZONE), static_cast<u32>(BATTLE_BIT_PARK) }) {
        BattleSystem *system = Start(type);
        ASSERT_NE(system, nullptr);
        system->ctx->battlers[0].hp = 1;
        BattleApp_LowHpAlarmTask(nullptr, system);
        EXPECT_EQ(BattleSystem_GetAlarmState(system), 0u) << type;
        Finish();
        BattleSetup_Free(setup_);
        setup_ = nullptr;
    }
}

TEST_F(BattleScreensTest, TextOptionsAdvanceByThemselvesInLinkDemoAndPlaybackBattles)
{
    struct Case {
        u32 type;
        u32 recordFlags;
        u8 flags;
    };
    // Both sets let text advance by itself. Only in the attended one can input end a wait or a
    // touch advance the text.
    const u8 attended = TEXT_RENDER_AUTO_ADVANCE | TEXT_RENDER_AUTO_INPUT_ENDS_WAIT | TEXT_RENDER_CAN_SPEED_UP
        | TEXT_RENDER_TOUCH_ADVANCE;
    const u8 unattended = TEXT_RENDER_AUTO_ADVANCE | TEXT_RENDER_CAN_SPEED_UP;
    const Case cases[] = { { 0, 0, attended }, { BATTLE_BIT_TRAINER, 0, attended }, { BATTLE_BIT_LINK, 0, unattended },
        { BATTLE_BIT_DEMO, 0, unattended }, { 0, BATTLE_RECORD_PLAYBACK, unattended } };
    // The unattended flags are a subset of the attended ones, so this mask covers both sets and
    // leaves out flags the test does not deal with.
    const u8 mask = attended;
    for (const Case &c : cases) {
        // A bare system is enough, since only the battle type and the record flags are set before
        // the call. The last case has type 0, so there the playback flag alone makes the
        // difference.
        BattleSystem system {};
        system.battleType = c.type;
        system.recordFlags = c.recordFlags;
        BattleSystem_SetTextOptions(&system);
        EXPECT_EQ(TextRender_GetFlags() & mask, c.flags) << c.type << " " << c.recordFlags;
    }
}

TEST_F(BattleScreensTest, SettingTheSameOverlayModeTwiceIsAFailedCheck)
{
    // Has to exist before the first call so that it counts from there. Changing the mode from 0 to
    // 1 passes the check, setting 1 again fails it once, and going back to 0 is a change again.
    test::AssertCounter asserts;
    BattleSystem system {};
    BattleSystem_SetOverlayMode(&system, 1);
    EXPECT_EQ(system.overlayMode, 1);
    EXPECT_EQ(asserts.count(), 0);
    BattleSystem_SetOverlayMode(&system, 1);
    EXPECT_EQ(asserts.count(), 1);
    BattleSystem_SetOverlayMode(&system, 0);
    EXPECT_EQ(system.overlayMode, 0);
}

TEST_F(BattleScreensTest, TheVBlankServesEachLayoutRequestOnceAndKeepsTheAlarmBits)
{
    BattleSystem *system = Start();
    ASSERT_NE(system, nullptr);
    BattleSystem_SetAlarmState(system, 1);
    BattleSystem_SetAlarmCounter(system, 3);
    // The request is added with an OR, because a plain assignment would wipe out the alarm state
    // and counter set just above.
    system->vblankFlags |= BATTLE_VBLANK_MENU_LAYOUT;
    BattleApp_VBlank(system);
    // In the menu layout bank C serves the bottom screen's background and only bank B is left for
    // textures. The battle layout below moves that background to bank H and gives C back to the
    // textures.
    EXPECT_EQ(GX_GetBankForSubBg(), GX_VRAM_C);
    EXPECT_EQ(GX_GetBankForTex(), GX_VRAM_B);
    EXPECT_EQ(system->vblankFlags & 7, 0);
    // Two requests at once must both be served and cleared by a single VBlank.
    system->vblankFlags |= BATTLE_VBLANK_BATTLE_LAYOUT | BATTLE_VBLANK_RESET_EFFECTS;
    BattleApp_VBlank(system);
    EXPECT_EQ(GX_GetBankForSubBg(), GX_VRAM_H);
    EXPECT_EQ(GX_GetBankForTex(), GX_VRAM_B | GX_VRAM_C);
    EXPECT_EQ(system->vblankFlags & 7, 0);
    // The alarm values set at the start have come through both calls unchanged.
    EXPECT_EQ(BattleSystem_GetAlarmState(system), 1u);
    EXPECT_EQ(BattleSystem_GetAlarmCounter(system), 3u);
    BattleSystem_SetAlarmState(system, 0);
}

TEST_F(BattleScreensTest, TheBottomScreenIsLentAndTakenBack)
{
    BattleSystem *system = Start();
    ASSERT_NE(system, nullptr);
    const u32 before = BattlePresentation_GetLog()->count;
    BattleSystem_SuspendBottomScreen(system);
    EXPECT_EQ(system->displayState, 3);
    EXPECT_EQ(system->bottomScreen, nullptr);
    // The change of banks is only requested here. It is carried out by BattleApp_VBlank, which
    // this test does not call, so the bit is still set.
    EXPECT_NE(system->vblankFlags & BATTLE_VBLANK_MENU_LAYOUT, 0);
    EXPECT_FALSE(Font_IsLoaded(BATTLE_NUMBER_FONT_SLOT));
    // Turns automatic scrolling off, so that the flag found after the resume can only come from
    // the options being set again.
    TextRender_SetAutoScroll(0);

    BattleSystem_ResumeBottomScreen(system);
    EXPECT_EQ(system->displayState, 0);
    ASSERT_NE(system->bottomScreen, nullptr);
    EXPECT_EQ(system->bottomScreen->screen, BATTLE_MENU_BLANK);
    EXPECT_NE(Bg_GetTilemapBuffer(system->bgConfig, BATTLE_MENU_FIRST_LAYER), nullptr) << "the menu's layers again";
    EXPECT_NE(system->vblankFlags & BATTLE_VBLANK_BATTLE_LAYOUT, 0);
    EXPECT_TRUE(Font_IsLoaded(BATTLE_NUMBER_FONT_SLOT));
    EXPECT_NE(TextRender_GetFlags() & TEXT_RENDER_AUTO_ADVANCE, 0) << "the text options are set again";
    EXPECT_EQ(Calls(before), std::vector<std::string> {});
}

TEST_F(BattleScreensTest, TheBackgroundIsHiddenAndRestoredWithItsWindow)
{
    BattleSystem *system = Start();
    ASSERT_NE(system, nullptr);
    std::vector<u8> tiles;
    std::vector<u16> entries;
    test::BattleBackgroundTiles(&tiles, &entries);
    BattleGauge *gauge = &system->battlers[0]->gauge;
    ASSERT_NE(gauge->sprite, nullptr);
    // The gauge is made visible first, so that a draw flag of 0 afterwards is the work of hiding
    // the background.
    BattleGauge_SetVisible(gauge, 1);

    BattleSystem_HideBackground(system);
    EXPECT_FALSE(Window_IsInUse(&system->windows[0]));
    // The three layers lose their tilemap buffers, which is why the message window on layer 1 has
    // to be gone as well.
    for (u32 layer = 1; layer <= 3; layer++) {
        EXPECT_EQ(Bg_GetTilemapBuffer(system->bgConfig, layer), nullptr) << layer;
    }
    EXPECT_EQ(SpriteHandle_GetDrawFlag(gauge->sprite), 0);

    BattleSystem_RestoreBackground(system);
    ASSERT_TRUE(Window_IsInUse(&system->windows[0]));
    EXPECT_EQ(system->windows[0].top, 19);
    const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(system->bgConfig, BATTLE_BACKGROUND_LAYER));
    ASSERT_NE(map, nullptr);
    // Comparing the contents shows that the map was filled again and that the layer did not just
    // get an empty buffer.
    EXPECT_EQ(std::memcmp(map, entries.data(), 32 * 24 * 2), 0);
    // Still pending, because no VBlank has run since the restore.
    EXPECT_NE(system->vblankFlags & BATTLE_VBLANK_BATTLE_LAYOUT, 0);
}

} // namespace
