// The recorder's host run as its callers run it (Process_Create over a
// RecorderHostArgs, frame by frame with the task lists and the V-blank),
// from the opening through a menu walk to the exit.
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"

#include "game/battle/battle_app.h"
#include "game/battle/battle_context.h"
#include "game/battle/battle_setup_access.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/kinds/base_stats.h"
#include "game/field_events/battles/battle_start.h"
#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/records/battle_recording.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/data/records/journal.h"
#include "game/field/battles/battle_setup.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/misc_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/graphics/palette/palette_data.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "reg/reg_oam.h"
#include "support/assert_counter.h"
#include "support/battle_script_builder.h"
#include "support/creature_builder.h"
#include "support/creature_picture_fixture.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/recorder_data.h"
#include "support/recorder_fight.h"
#include "support/save_fixture.h"
#include "support/sound_layer.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/wireless_icon_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace {

// The overworld's battle set-up, which the program registers at start-up.
const RecorderBattleCalls kBattleCalls = { BattleSetup_New, BattleSetup_Free };

class RecorderHostRun : public testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    RecorderHostArgs args_ {};
    Process *host_ = nullptr;
    bool ended_ = false;
    u32 heapFree_ = 0;
    const BattleSetupAccess *door_ = nullptr;
    bool doorSet_ = false;
    // The sound driver, for the tests that need it; outlives the run's exit
    // in TearDown.
    std::optional<test::SoundLayer> sound_;

    void SetUp() override
    {
        test::ResetTextSystems();
        ScreenWipe_Abort();
        save_ = test::StartSaveContainer();
        SaveData_InitExtraAreas(save_);
        Font_InitManager();
        args_.save = save_;
        RecorderHost_RegisterBattleCalls(&kBattleCalls);
        // The log keeps only its first 64 effects, whatever ran before.
        Sound_ResetEffectLog();
    }
    // A run left in the menu ends through its own exit, so nothing it set
    // up outlives the test.
    void TearDown() override
    {
        // A video under way plays out first.
        if (host_ != nullptr && !ended_ && App() != nullptr) {
            Until([&] { return App()->topState != nullptr && Heap_Exists(RECORDER_HEAP); }, 6000);
        }
        if (host_ != nullptr && !ended_ && App() != nullptr && App()->topState != nullptr) {
            *App()->topState = RECORDER_TOP_QUIT;
            Until([&] { return ended_; });
        }
        if (host_ != nullptr) {
            Process_Free(host_);
        }
        if (doorSet_) {
            Battle_RegisterSetupAccess(door_);
        }
        RecorderHost_RegisterBattleCalls(nullptr);
    }
    void WithData(u32 members = 138)
    {
        test::WriteRecorderData();
        if (members != 138) {
            test::WriteRecorderGraphics(members);
        }
        Font_Load(0, HEAP_ID_APPLICATION);
    }
    // What a played video's battle reads: plain species, growth and
    // learnsets, and an opening script that draws the outcome at once.
    void WithBattleData()
    {
        test::SpeciesFields fields;
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        test::WriteGameArchive(2, std::vector<test::Bytes>(SPECIES_COUNT + 1, test::SpeciesRecord(fields)));
        test::WriteGameArchive(3, { test::GrowthCurve({}) });
        test::WriteGameArchive(33, { test::LearnsetMember({}) });
        constexpr u32 kCopy = 17;
        constexpr u32 kVarScratch = 9;
        constexpr u32 kVarOutcome = 33;
        test::BattleScriptBuilder script;
        script.Op(test::kBtlSetRandomScratch, { 1u, 1u })
            .Op(test::kBtlUpdateVarFromVar, { kCopy, kVarScratch, kVarOutcome })
            .Return();
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, { { 0, script.Build() } });
        door_ = Battle_GetSetupAccess();
        Battle_RegisterSetupAccess(&BattleStart_SetupAccess);
        doorSet_ = true;
    }
    void Start(u32 kind = 0)
    {
        heapFree_ = Heap_GetFreeSize(HEAP_ID_APPLICATION);
        host_ = Process_Create(RecorderHost_GetTemplate(kind), &args_, HEAP_ID_APPLICATION);
        ASSERT_NE(host_, nullptr);
    }
    RecorderAppContext *App() { return host_ != nullptr ? RecorderHost_GetContext(host_) : nullptr; }
    u32 Top()
    {
        RecorderAppContext *app = App();
        return app != nullptr && app->topState != nullptr ? *app->topState : 0;
    }
    void Frame()
    {
        Input_Update();
        if (!ended_) {
            ended_ = Process_Run(host_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    // Frames until the condition holds; false after the limit.
    bool Until(const std::function<bool()> &done, int limit = 400)
    {
        for (int i = 0; i < limit && !ended_; ++i) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
    bool Idle()
    {
        RecorderAppContext *app = App();
        return app != nullptr && Top() == 1 && app->subState == 0;
    }
    // The menu takes a new press only after it has seen the last one end.
    void Touch(u16 x, u16 y)
    {
        Frame();
        test::InputScript {}.Touch(x, y).Apply(0);
        Frame();
        test::ReleaseAllInput();
        Frame();
    }
    // Past the opening: the touch that ends it, then the drop-in.
    void ToMenu()
    {
        ASSERT_TRUE(Until([&] { return App() != nullptr && Top() == 0 && App()->subState == 0 && App()->step == 6; }));
        Touch(128, 96);
        ASSERT_TRUE(Until([&] { return Idle(); }));
    }
    void TouchButton(u32 i)
    {
        const MenuButtonSprite &b = App()->menuButtons[i];
        Touch(static_cast<u16>(b.x + 40), static_cast<u16>(b.y));
        ASSERT_TRUE(Until([&] { return Idle(); }));
    }
    // A menu entry of a stored video: its screen, ready for a touch.
    void OpenVideo(u32 i)
    {
        const MenuButtonSprite &b = App()->menuButtons[i];
        Touch(static_cast<u16>(b.x + 40), static_cast<u16>(b.y));
        ASSERT_TRUE(Until([&] { return Top() == 2 && App()->subState == 3; }));
    }
    // The stored video screen's back button, then the menu's drop-in.
    void LeaveVideo()
    {
        Touch(128, 168);
        ASSERT_TRUE(Until([&] { return Idle(); }));
    }
    void HoldEdge(u16 x, u32 changes)
    {
        u32 seen = 0;
        u32 last = App()->subState;
        for (int i = 0; i < 200 && seen < changes; ++i) {
            test::SetTouch(x, 100, 1);
            Frame();
            if (App()->subState == 0 && last != 0) {
                ++seen;
            }
            last = App()->subState;
        }
        test::ReleaseAllInput();
        Frame();
    }
    u32 LastSound() { return Sound_GetEffectLog()->effects[(Sound_GetEffectLog()->count - 1) % 64]; }
};

TEST_F(RecorderHostRun, TheMenuIsWalkedRefusesAnEmptySlotChangesThemeAndQuits)
{
    WithData();
    ASSERT_TRUE(test::SaveRecorderVideo(save_, 0, "Me"));
    Start();
    ToMenu();
    RecorderAppContext *app = App();
    EXPECT_EQ(app->enabledCount, 2) << "videos and quit without arrival flag 53";
    ASSERT_NE(app->storedVideos[0], nullptr);
    EXPECT_EQ(app->storedVideos[1], nullptr);
    EXPECT_EQ(app->themeIndex, 0);
    TouchButton(0);
    EXPECT_EQ(app->menuDepth, 1);
    EXPECT_EQ(app->enabledCount, 4);
    EXPECT_EQ(app->pathButtons[0].y, 169) << "the chosen entry's path button";
    EXPECT_TRUE(app->pathButtons[0].drawn);
    // Slot 0 holds the video: its screen opens and leads back to this menu.
    const u32 blocks = Heap_GetBlockCount(RECORDER_HEAP);
    for (int visit = 0; visit < 2; ++visit) {
        OpenVideo(0);
        EXPECT_EQ(app->menuDepth, 2) << "the leaf's screen runs one level down";
        LeaveVideo();
        EXPECT_EQ(app->menuDepth, 1);
        EXPECT_EQ(app->chosenParam, 0);
        EXPECT_EQ(app->currentMenu[0].labelMessage, 4u);
        EXPECT_NE(app->menuButtons[0].sprite, nullptr);
    }
    EXPECT_EQ(Heap_GetBlockCount(RECORDER_HEAP), blocks) << "the rebuilt buttons replace the old ones";
    TouchButton(1);
    EXPECT_EQ(app->menuDepth, 2);
    EXPECT_EQ(app->enabledCount, 4);
    // Slot 2 is empty: refused on the sub screen.
    TouchButton(1);
    EXPECT_EQ(app->menuDepth, 2);
    EXPECT_EQ(app->messageShown, 1u);
    EXPECT_EQ(app->shownMessage, 269u);
    EXPECT_EQ(LastSound(), 1380u);
    // Two changes at the right edge: theme 2.
    HoldEdge(252, 2);
    ASSERT_TRUE(Until([&] { return Idle(); }));
    EXPECT_EQ(app->themeIndex, 2);
    EXPECT_EQ(app->themeColour, 0x6F7Bu);
    // Back twice, then quit.
    TouchButton(3);
    EXPECT_EQ(app->menuDepth, 1);
    EXPECT_EQ(app->pathButtons[0].paletteOffset, 1u);
    TouchButton(3);
    EXPECT_EQ(app->menuDepth, 0);
    const MenuButtonSprite &quit = app->menuButtons[1];
    test::InputScript {}.Touch(static_cast<u16>(quit.x + 40), static_cast<u16>(quit.y)).Apply(0);
    Frame();
    test::ReleaseAllInput();
    ASSERT_TRUE(Until([&] { return app->subState == 2; }));
    // 8 frames to the highlight, 4 frames of waiting, 6 to black.
    std::vector<s32> tints;
    int wipe = 0;
    while (!ended_ && Top() == 1 && tints.size() < 60) {
        Frame();
        if (ended_ || Top() != 1) {
            break;
        }
        if (app->step == 3) {
            ++wipe;
        } else {
            tints.push_back(app->subStep);
        }
    }
    // The first frame only starts the fade.
    const std::vector<s32> expected = { 0, 2, 4, 6, 8, 10, 12, 14, 16, 12, 8, 4, 0 };
    EXPECT_EQ(tints, expected);
    EXPECT_GE(wipe, 6);
    EXPECT_LE(wipe, 8);
    ASSERT_TRUE(Until([&] { return ended_; }));
    EXPECT_EQ(MiscData_GetRecorderSetting(SaveData_GetMiscData(save_)), 2u);
    EXPECT_FALSE(Heap_Exists(RECORDER_HEAP));
    EXPECT_FALSE(Heap_Exists(RECORDER_HOST_HEAP));
    Process_Free(host_);
    host_ = nullptr;
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), heapFree_) << "the host leaves nothing behind";
}

// A saved slot's screen draws the slot's panels from the recorder's own
// flow: its creatures become icons, and nothing is left after them.
TEST_F(RecorderHostRun, ASavedSlotsScreenDrawsItsPanelsAndLeavesNothing)
{
    WithData();
    test::WriteRecorderIconArchive();
    test::WriteRecorderLookArchive();
    ASSERT_TRUE(test::SaveRecorderVideo(save_, 1, "Rival", 2));
    Start();
    ToMenu();
    RecorderAppContext *app = App();
    TouchButton(0);
    TouchButton(1);
    ASSERT_EQ(app->menuDepth, 2);
    const u32 blocks = Heap_GetBlockCount(RECORDER_HEAP);
    OpenVideo(0);
    EXPECT_EQ(app->chosenParam, 1);
    EXPECT_EQ(app->messageShown, 0u) << "a stored slot is not refused";
    EXPECT_EQ(app->panelsDrawn, 4u) << "two creatures a side";
    LeaveVideo();
    EXPECT_EQ(Heap_GetBlockCount(RECORDER_HEAP), blocks);
}

// A play request for slot 0 runs its video as the host's child: the recorder's
// heap goes for the battle, the battle runs to its end in playback, and the
// recorder starts again from its init on menu V with the same context.
TEST_F(RecorderHostRun, PlayingSlotZeroRunsTheBattleToItsEndAndComesBackToMenuV)
{
    WithData();
    WithBattleData();
    ASSERT_TRUE(test::SaveRecorderVideo(save_, 0, "Me"));
    // The map's music and the video's, so that what plays can be read.
    test::SoundArchiveDesc sounds = test::SparseSoundArchive(1120);
    for (const u32 music : { 1101u, 1119u }) {
        sounds.sequences[music] = test::TimedSequence(0, 0);
    }
    sound_.emplace(sounds);
    args_.fieldMusic = 1100;
    args_.mapMusic = 1101;
    Start();
    ToMenu();
    RecorderAppContext *app = App();
    TouchButton(0);
    ASSERT_EQ(app->menuDepth, 1);
    const MenuEntry *menuV = app->currentMenu;
    BattleApp_CountStarts(true);
    // What the stored video's play button asks for, on menu V's slot 0.
    app->chosenIndex = 0;
    RecorderApp_RequestPlayback(app, 0);
    // The battle runs with the recorder's heap gone and the playback flag up.
    bool played = false;
    bool recorderGone = false;
    u32 scene = 0;
    for (int i = 0; i < 6000 && !ended_; ++i) {
        if (Sound_GetPlaybackFlag() == 1) {
            played = true;
            recorderGone = recorderGone || !Heap_Exists(RECORDER_HEAP);
            scene = Sound_GetScene();
        } else if (played && App()->topState != nullptr) {
            break;
        }
        Frame();
    }
    ASSERT_FALSE(ended_) << "the host comes back to the recorder, not to the field";
    EXPECT_TRUE(played);
    EXPECT_TRUE(recorderGone) << "the recorder's heap is freed while the video plays";
    EXPECT_EQ(scene, 5u) << "the battle's music scene";
    EXPECT_EQ(BattleApp_CountStarts(true), 1u);
    const BattleAppTrace *trace = BattleApp_GetTrace();
    ASSERT_GT(trace->count, 0u);
    EXPECT_EQ(trace->states[trace->count - 1], BATTLE_APP_DONE) << "the battle ran to its end";
    EXPECT_EQ(app->playbackResult, 0u) << "ran to its end: not stopped, whatever the outcome";
    EXPECT_EQ(App(), app) << "the same context";
    EXPECT_FALSE(Heap_Exists(BATTLE_HEAP));
    EXPECT_EQ(Sound_GetPlaybackFlag(), 0);
    EXPECT_EQ(Sound_GetFieldBgm(), 1100u);
    EXPECT_EQ(Sound_GetScene(), 4u) << "the field's music scene again";
    EXPECT_EQ(Sound_GetCurrentBgm(), 1101u) << "the map's music again";
    // Back on menu V, with its buttons, ready for a touch.
    ASSERT_TRUE(Until([&] { return Idle(); }));
    EXPECT_EQ(app->menuDepth, 1);
    EXPECT_EQ(app->currentMenu, menuV);
    EXPECT_EQ(app->enabledCount, 4);
    EXPECT_NE(app->menuButtons[0].sprite, nullptr);
    EXPECT_TRUE(app->pathButtons[0].drawn);
    // Back and quit: both heaps go as before.
    TouchButton(3);
    EXPECT_EQ(app->menuDepth, 0);
    const MenuButtonSprite &quit = app->menuButtons[1];
    Touch(static_cast<u16>(quit.x + 40), static_cast<u16>(quit.y));
    ASSERT_TRUE(Until([&] { return ended_; }, 600));
    EXPECT_EQ(Sound_GetCurrentBgm(), 1101u) << "the quit leaves the map's music playing";
    EXPECT_FALSE(Heap_Exists(RECORDER_HEAP));
    EXPECT_FALSE(Heap_Exists(RECORDER_HOST_HEAP));
    EXPECT_FALSE(BattleRecording_Exists());
    Process_Free(host_);
    host_ = nullptr;
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), heapFree_) << "the host leaves nothing behind";
}

// A slot that fails its check, or one out of range, is not played: the
// host goes straight back to the recorder, on the menu it was asked from.
TEST_F(RecorderHostRun, APlayRequestForASlotThatFailsItsCheckComesStraightBack)
{
    WithData();
    ASSERT_TRUE(test::SaveRecorderVideo(save_, 0, "Me"));
    Start();
    ToMenu();
    RecorderAppContext *app = App();
    TouchButton(0);
    ASSERT_EQ(app->menuDepth, 1);
    BattleApp_CountStarts(true);
    // Slot 3 holds nothing; 9 and -1 are no slots at all.
    for (const s32 slot : { 3, 9, -1 }) {
        app->chosenIndex = 0;
        RecorderApp_RequestPlayback(app, slot);
        // The recorder's run ends (its heap goes), and a new one starts.
        ASSERT_TRUE(Until([&] { return !Heap_Exists(RECORDER_HEAP); })) << slot;
        ASSERT_TRUE(Until([&] { return App()->topState != nullptr && Idle(); }, 600)) << slot;
        EXPECT_EQ(BattleApp_CountStarts(true), 0u) << slot;
        EXPECT_EQ(app->menuDepth, 1) << slot;
        EXPECT_EQ(Sound_GetPlaybackFlag(), 0) << slot;
        EXPECT_NE(app->menuButtons[0].sprite, nullptr) << slot;
    }
    // Without the overworld's set-up no video can play: it comes back too.
    RecorderHost_RegisterBattleCalls(nullptr);
    app->chosenIndex = 0;
    RecorderApp_RequestPlayback(app, 0);
    ASSERT_TRUE(Until([&] { return !Heap_Exists(RECORDER_HEAP); }));
    ASSERT_TRUE(Until([&] { return App()->topState != nullptr && Idle(); }, 600));
    EXPECT_EQ(BattleApp_CountStarts(true), 0u) << "no set-up registered";
    EXPECT_EQ(app->menuDepth, 1);
}

// A current recording (the battle just fought) is the one played, whatever
// the slot asked for.
TEST_F(RecorderHostRun, ACurrentRecordingIsPlayedInsteadOfTheSlot)
{
    WithData();
    WithBattleData();
    ASSERT_TRUE(test::SaveRecorderVideo(save_, 0, "Me"));
    Start();
    ToMenu();
    RecorderAppContext *app = App();
    // The recorder's own init leaves no current recording; one made while
    // it runs stays for the host.
    ASSERT_FALSE(BattleRecording_Exists());
    u32 loaded = BATTLE_RECORDING_LOAD_EMPTY;
    BattleRecording_LoadAndCheck(save_, HEAP_ID_APPLICATION, &loaded, nullptr, 0);
    ASSERT_EQ(loaded, BATTLE_RECORDING_LOAD_VALID);
    BattleApp_CountStarts(true);
    app->chosenIndex = 0;
    RecorderApp_RequestPlayback(app, 3);
    ASSERT_TRUE(Until([&] { return !Heap_Exists(RECORDER_HEAP); }));
    ASSERT_TRUE(Until([&] { return App()->topState != nullptr && Idle(); }, 6000));
    EXPECT_EQ(BattleApp_CountStarts(true), 1u) << "slot 3 is empty, the current recording played";
    EXPECT_EQ(app->menuDepth, 0) << "asked from the root, back on the root";
}

// Online, a video whose battle writes no end word counts as a broken link:
// the host's link-break word is raised; locally it is left alone.
TEST_F(RecorderHostRun, AnOnlineVideoWithoutAnEndWordRaisesTheLinkBreakWord)
{
    WithData();
    WithBattleData();
    ASSERT_TRUE(test::SaveRecorderVideo(save_, 0, "Me"));
    // Without the setup's door the battle writes nothing back: end word 0.
    Battle_RegisterSetupAccess(nullptr);
    for (const u32 kind : { 0u, 2u }) {
        SCOPED_TRACE(kind);
        ended_ = false;
        Start(kind);
        ASSERT_TRUE(Until([&] { return App() != nullptr && App()->topState != nullptr; }));
        RecorderAppContext *app = App();
        u8 linkBreak = 0;
        app->hostEndFlag = &linkBreak;
        BattleApp_CountStarts(true);
        RecorderApp_RequestPlayback(app, 0);
        ASSERT_TRUE(Until([&] { return !Heap_Exists(RECORDER_HEAP); }));
        ASSERT_TRUE(Until([&] { return App()->topState != nullptr && Heap_Exists(RECORDER_HEAP); }, 6000));
        EXPECT_EQ(BattleApp_CountStarts(true), 1u);
        EXPECT_EQ(app->playbackResult, 0u);
        EXPECT_EQ(linkBreak, kind == 0 ? 0 : 1);
        app->hostEndFlag = nullptr;
        *App()->topState = RECORDER_TOP_QUIT;
        ASSERT_TRUE(Until([&] { return ended_; }));
        Process_Free(host_);
        host_ = nullptr;
        EXPECT_FALSE(Heap_Exists(RECORDER_HOST_HEAP));
    }
}

TEST_F(RecorderHostRun, ArrivalFlag53GivesThePointsEntryAndTheSettingAboveSixReadsThemeZero)
{
    WithData();
    MiscData_SetRecorderSetting(SaveData_GetMiscData(save_), 9);
    args_.fullMenu = 1;
    Start();
    ToMenu();
    EXPECT_EQ(App()->enabledCount, 3);
    EXPECT_EQ(App()->themeIndex, 0);
    EXPECT_EQ(App()->menuButtons[2].y, 129);
}

TEST_F(RecorderHostRun, WithoutOrWithAShortArchiveTheMenuStillRunsAndDrawsNothingOutside)
{
    struct Case {
        const char *name;
        u32 members;
    };
    const Case cases[] = { { "no graphics", 0 }, { "short", 66 }, { "cut at the ring", 94 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ResetTextSystems();
        ScreenWipe_Abort();
        save_ = test::StartSaveContainer();
        SaveData_InitExtraAreas(save_);
        Font_InitManager();
        args_.save = save_;
        ended_ = false;
        WithData(c.members == 0 ? 138 : c.members);
        if (c.members == 0) {
            std::remove(Archive_GetPath(test::kRecorderArchive));
        }
        Start();
        ToMenu();
        TouchButton(0);
        EXPECT_EQ(App()->menuDepth, 1);
        TouchButton(3);
        EXPECT_EQ(App()->menuDepth, 0);
        const MenuButtonSprite &quit = App()->menuButtons[1];
        Touch(static_cast<u16>(quit.x + 40), static_cast<u16>(quit.y));
        ASSERT_TRUE(Until([&] { return ended_; }));
        EXPECT_FALSE(Heap_Exists(RECORDER_HEAP));
        Process_Free(host_);
        host_ = nullptr;
    }
}

// The online kinds note their service in today's journal page; kind 3's
// root is the reduced one without arrival flag 53.
TEST_F(RecorderHostRun, OnlineKindsWriteTheirJournalInteraction)
{
    WithData();
    struct Case {
        u32 kind;
        u8 type;
        s32 entries;
    };
    const Case cases[] = { { 0, 0, 2 }, { 2, 18, 3 }, { 3, 19, 2 }, { 4, 19, 3 }, { 5, 20, 3 }, { 6, 21, 3 } };
    args_.journalEnabled = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        JournalPage *page = Journal_GetTodayPage(SaveData_GetJournal(save_), 1);
        std::memset(page->interactions, 0, sizeof(page->interactions));
        ended_ = false;
        Start(c.kind);
        ASSERT_TRUE(Until([&] { return App() != nullptr && App()->topState != nullptr; }));
        EXPECT_EQ(page->interactions[0][0], c.type);
        EXPECT_EQ(App()->startKind, static_cast<s32>(c.kind));
        RecorderMenu_CountEnabled(App());
        EXPECT_EQ(App()->enabledCount, c.entries);
        EXPECT_EQ(App()->themeColour, c.kind == 0 ? 0x73FAu : 0x7FDDu);
        *App()->topState = RECORDER_TOP_QUIT;
        ASSERT_TRUE(Until([&] { return ended_; }));
        Process_Free(host_);
        host_ = nullptr;
        EXPECT_FALSE(Heap_Exists(RECORDER_HOST_HEAP));
    }
}

TEST(RecorderSetUp, AFailedSpriteSetUpEndsTheRunOnItsNextFrame)
{
    test::TempDir dir;
    test::ResetTextSystems();
    // Room for the record's small parts but not for the sprite system's lists.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, RECORDER_HEAP, 0x3000), 0);
    RecorderAppContext app {};
    s32 request[2] = { 1, 5 };
    app.playRequest = request;
    RecorderApp_Init(&app);
    EXPECT_TRUE(app.setUpFailed);
    u32 state = 0;
    EXPECT_EQ(RecorderApp_Main(&app, &state), 0);
    EXPECT_EQ(state, RECORDER_TOP_QUIT);
    EXPECT_EQ(request[0], 0);
    EXPECT_EQ(request[1], 0);
    EXPECT_EQ(RecorderApp_Main(&app, &state), 0);
    EXPECT_EQ(state, RECORDER_TOP_DONE);
    EXPECT_EQ(RecorderApp_Main(&app, &state), 1);
    RecorderApp_StopDecorations(&app);
    for (RecorderCursor *ring : { app.cursorRingMain, app.cursorRingSub }) {
        while (ring != nullptr && RecorderCursor_Delete(ring) != 0) {
        }
    }
    RecorderApp_Free(&app);
    EXPECT_EQ(Heap_GetBlockCount(RECORDER_HEAP), 0u);
    Heap_Destroy(RECORDER_HEAP);
}

// What a run's exit does before its free: the decorations stop and the
// rings finish freeing themselves.
void EndRun(RecorderAppContext *app)
{
    RecorderApp_StopDecorations(app);
    if (app->touchEffectTask != nullptr) {
        SysTask_Remove(app->touchEffectTask);
        app->touchEffectTask = nullptr;
    }
    RecorderApp_DeleteDecorations(app);
    RecorderMenu_DeleteButtons(app);
    RecorderMenu_FreeLabels(app);
    for (RecorderCursor *ring : { app->cursorRingMain, app->cursorRingSub }) {
        while (ring != nullptr && RecorderCursor_Delete(ring) != 0) {
        }
    }
    app->cursorRingMain = nullptr;
    app->cursorRingSub = nullptr;
    RecorderApp_Free(app);
}

TEST(RecorderSetUp, TheRunsThreeDStateAndPicturesAreMadeDrawnAndFreed)
{
    test::TempDir dir;
    test::ResetTextSystems();
    test::WriteRecorderData();
    test::WriteCreaturePictureArchives();
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, RECORDER_HEAP, RECORDER_HEAP_SIZE), 0);
    RecorderAppContext app {};
    s32 request[2] = { 0, 0 };
    app.playRequest = request;
    RecorderApp_Init(&app);
    ASSERT_FALSE(app.setUpFailed);
    EXPECT_NE(app.render3d, nullptr);
    EXPECT_NE(app.creatureSprites, nullptr);
    // The frame's tail draws the pictures and the sprite task uploads them.
    u32 state = RECORDER_TOP_QUIT;
    EXPECT_EQ(RecorderApp_Main(&app, &state), 0);
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
    EXPECT_EQ(RecorderApp_Main(&app, &state), 1);
    EndRun(&app);
    EXPECT_EQ(app.render3d, nullptr);
    EXPECT_EQ(app.creatureSprites, nullptr);
    EXPECT_EQ(Heap_GetBlockCount(RECORDER_HEAP), 0u);
    Heap_Destroy(RECORDER_HEAP);
}

TEST(RecorderSetUp, WithoutTheShadowArchiveThereAreNoPicturesAndTheRunGoesOn)
{
    test::TempDir dir;
    test::ResetTextSystems();
    test::WriteRecorderData();
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, RECORDER_HEAP, RECORDER_HEAP_SIZE), 0);
    RecorderAppContext app {};
    s32 request[2] = { 1, 5 };
    app.playRequest = request;
    RecorderApp_Init(&app);
    EXPECT_FALSE(app.setUpFailed);
    EXPECT_NE(app.render3d, nullptr);
    EXPECT_EQ(app.creatureSprites, nullptr);
    u32 state = 0;
    EXPECT_EQ(RecorderApp_Main(&app, &state), 0);
    EXPECT_EQ(state, 0u) << "the opening runs";
    EXPECT_EQ(request[0], 1);
    ScreenWipe_Abort(); // the opening's fade-in is under way
    EndRun(&app);
    EXPECT_EQ(Heap_GetBlockCount(RECORDER_HEAP), 0u);
    Heap_Destroy(RECORDER_HEAP);
}

// Heap 102 cut short at every size up to the full one: whichever step of
// the init runs out (3D state, pictures, sprites, lists), the run either
// is whole or ends on its next frame, and its free leaves nothing.
TEST(RecorderSetUp, AHeapCutShortAnywhereEndsTheRunAndFreesWhatWasMade)
{
    test::TempDir dir;
    test::ResetTextSystems();
    test::WriteRecorderData();
    test::WriteCreaturePictureArchives();
    test::AssertCounter asserts;
    bool failedWith3D = false;
    bool failedWithout3D = false;
    bool whole = false;
    for (u32 size = 0x2000; size <= RECORDER_HEAP_SIZE; size += 0x2000) {
        SCOPED_TRACE(size);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, RECORDER_HEAP, size), 0);
        RecorderAppContext app {};
        s32 request[2] = { 1, 5 };
        app.playRequest = request;
        RecorderApp_Init(&app);
        u32 state = 0;
        if (app.setUpFailed) {
            failedWith3D |= app.render3d != nullptr;
            failedWithout3D |= app.render3d == nullptr;
            EXPECT_EQ(RecorderApp_Main(&app, &state), 0);
            EXPECT_EQ(state, RECORDER_TOP_QUIT);
            EXPECT_EQ(request[0], 0);
            EXPECT_EQ(request[1], 0);
            EXPECT_EQ(RecorderApp_Main(&app, &state), 0);
            EXPECT_EQ(RecorderApp_Main(&app, &state), 1);
        } else {
            whole = true;
            EXPECT_NE(app.render3d, nullptr);
            EXPECT_NE(app.creatureSprites, nullptr);
        }
        EndRun(&app);
        EXPECT_EQ(Heap_GetBlockCount(RECORDER_HEAP), 0u);
        Heap_Destroy(RECORDER_HEAP);
    }
    EXPECT_TRUE(failedWith3D);
    EXPECT_TRUE(failedWithout3D);
    EXPECT_TRUE(whole);
}

// One run's init of a start kind over the recorder's data, freed as the
// exit frees it.
class RecorderRunParts : public testing::Test {
protected:
    test::TempDir dir_;
    RecorderAppContext app_ {};
    s32 request_[2] = { 0, 0 };
    bool freed_ = false;

    void Init(s32 kind)
    {
        test::ResetTextSystems();
        test::WriteRecorderData();
        test::WriteWirelessIconData();
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, RECORDER_HEAP, RECORDER_HEAP_SIZE), 0);
        app_.playRequest = request_;
        app_.startKind = kind;
        RecorderApp_Init(&app_);
        ASSERT_FALSE(app_.setUpFailed);
    }
    void Free()
    {
        EndRun(&app_);
        freed_ = true;
        EXPECT_EQ(Heap_GetBlockCount(RECORDER_HEAP), 0u);
    }
    void TearDown() override
    {
        if (!freed_ && Heap_Exists(RECORDER_HEAP)) {
            EndRun(&app_);
        }
        if (Heap_Exists(RECORDER_HEAP)) {
            Heap_Destroy(RECORDER_HEAP);
        }
        WirelessIcon_Destroy();
        CommWireless_StopDriver();
    }
    static void VBlank() { SysTask_RunList(SysTask_GetVBlankList()); }
    static bool MainOnTop() { return (DisplayRegisters.powcnt & POWCNT_MAIN_ON_TOP) != 0; }
};

TEST_F(RecorderRunParts, ARequestedScreenSwapHappensAtTheNextVBlankAndSaysSo)
{
    Init(0);
    EXPECT_TRUE(app_.mainOnLower);
    EXPECT_FALSE(MainOnTop()) << "the run starts with the main engine on the touch screen";
    RecorderApp_RequestScreenSwap(&app_, 0);
    EXPECT_EQ(RecorderApp_IsScreenSwapDone(&app_), 0);
    EXPECT_FALSE(MainOnTop()) << "nothing changes inside the frame";
    VBlank();
    EXPECT_EQ(RecorderApp_IsScreenSwapDone(&app_), 1);
    EXPECT_TRUE(MainOnTop());
    EXPECT_FALSE(app_.mainOnLower);
    EXPECT_EQ(app_.screenSwapTask, nullptr) << "one shot";
    VBlank();
    EXPECT_TRUE(MainOnTop());

    // Two requests in one frame: one task, the last value wins.
    RecorderApp_RequestScreenSwap(&app_, 0);
    SysTask *task = app_.screenSwapTask;
    RecorderApp_RequestScreenSwap(&app_, 1);
    EXPECT_EQ(app_.screenSwapTask, task);
    VBlank();
    EXPECT_EQ(RecorderApp_IsScreenSwapDone(&app_), 1);
    EXPECT_FALSE(MainOnTop());
    EXPECT_TRUE(app_.mainOnLower);
    Free();
}

TEST_F(RecorderRunParts, ASwapStillPendingWhenTheRunEndsIsDropped)
{
    Init(0);
    RecorderApp_RequestScreenSwap(&app_, 0);
    Free();
    System_SetTopScreen(1);
    VBlank();
    EXPECT_EQ(System_GetTopScreen(), 1) << "the freed run's task is gone";
    EXPECT_EQ(RecorderApp_IsScreenSwapDone(&app_), 0);
}

// The icon: online starts only, and only while the radio runs; its colours
// at OBJ palette 14 of both engines; drawn on the upper screen's engine
// and following a swap; gone with the run.
TEST_F(RecorderRunParts, TheWirelessIconShowsOnOnlineStartsOnTheUpperScreen)
{
    struct Case {
        s32 kind;
        bool radio;
        bool shown;
    };
    const Case cases[] = { { 3, true, true }, { 1, true, true }, { 0, true, false }, { 3, false, false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " radio " << c.radio);
        app_ = {};
        freed_ = false;
        if (c.radio) {
            CommWireless_StartDriver();
        }
        Init(c.kind);
        EXPECT_EQ(WirelessIcon_IsShown(), c.shown);
        if (c.shown) {
            const std::vector<u16> colours = test::WirelessIconColours();
            for (u32 kind : { PALETTE_KIND_MAIN_OBJ, PALETTE_KIND_SUB_OBJ }) {
                EXPECT_EQ(std::memcmp(PaletteData_GetUnfadedBuffer(app_.paletteData, kind) + 224, colours.data(), 32),
                    0) << kind;
            }
            VBlank();
            u16 attr0 = 0;
            std::memcpy(&attr0, SubOamImage, 2);
            EXPECT_FALSE(Oam_IsHidden(attr0)) << "the sub engine shows the upper screen";
            RecorderApp_RequestScreenSwap(&app_, 0);
            VBlank();
            std::memcpy(&attr0, SubOamImage, 2);
            EXPECT_TRUE(Oam_IsHidden(attr0)) << "the icon left the sub engine for the main one";
        }
        Free();
        EXPECT_FALSE(WirelessIcon_IsShown());
        Heap_Destroy(RECORDER_HEAP);
        CommWireless_StopDriver();
    }
}

} // namespace

// The stored video screen and the erase screen, reached from the menu as
// the player reaches them, over the shelf of slot 0 (own), slot 1 (another
// owner's, unwatched) and slot 2 (the same owner's, watched).
namespace {

constexpr u16 kPageX = 128, kPageY = 32;
constexpr u16 kPlayX = 128, kPlayY = 88;
constexpr u16 kLeftX = 76, kRightX = 188, kAnswerY = 56;

// What the last played battle wrote back, beside the field's own writing.
BattleSetupResults sPlayedEnd {};
void WriteAndKeepPlayedEnd(BattleSetup *setup, const BattleSetupResults *results)
{
    BattleStart_SetupAccess.writeResults(setup, results);
    sPlayedEnd = *results;
}

class StoredVideoRun : public RecorderHostRun {
protected:
    BattleSetupAccess watching_ {};

    void SetUp() override
    {
        RecorderHostRun::SetUp();
        WithData();
        WithBattleData();
        test::WriteRecorderIconArchive();
        test::WriteRecorderLookArchive();
        ASSERT_TRUE(test::SaveRecorderShelf(save_));
    }
    // Root, "Videos", then the slot's entry (slots 1-3 under "Saved").
    void OpenSlot(s32 slot)
    {
        TouchButton(0);
        if (slot == 0) {
            OpenVideo(0);
            return;
        }
        TouchButton(1);
        OpenVideo(static_cast<u32>(slot - 1));
    }
    bool OnScreen() { return Top() == 2 && App()->subState == 3; }
    // The play button; true when the battle ran and the screen is back.
    bool PlayAndReturn()
    {
        BattleApp_CountStarts(true);
        Touch(kPlayX, kPlayY);
        return Until([&] { return App()->topState != nullptr && Heap_Exists(RECORDER_HEAP) && OnScreen(); }, 6000)
            && BattleApp_CountStarts(true) == 1;
    }
    bool AtQuestion() { return Top() == 2 && App()->subState == 5 && App()->step == 4; }
    u32 Watched(u32 slot)
    {
        u32 loaded = BATTLE_RECORDING_LOAD_FAILED;
        BattleRecording_LoadAndCheck(save_, HEAP_ID_APPLICATION, &loaded, nullptr, slot);
        const u32 flag = loaded == BATTLE_RECORDING_LOAD_VALID
            ? BattleVideoHeader_GetField(BattleRecording_CopyHeader(HEAP_ID_APPLICATION), 5, 0)
            : 99;
        BattleRecording_Free();
        return flag;
    }
    void WatchPlayedEnds()
    {
        sPlayedEnd = {};
        watching_ = BattleStart_SetupAccess;
        watching_.writeResults = WriteAndKeepPlayedEnd;
        Battle_RegisterSetupAccess(&watching_);
    }
    // Taps the battle's end button (bottom centre) until its sound plays;
    // false when the video came back first.
    bool TapEndButton()
    {
        static constexpr u32 kEndSound = 1501;
        // The log keeps its first 64 effects: it starts empty here.
        Sound_ResetEffectLog();
        auto sounded = [] {
            const SoundEffectLog *log = Sound_GetEffectLog();
            const u32 kept = std::min<u32>(log->count, SOUND_EFFECT_LOG_SIZE);
            return std::find(log->effects, log->effects + kept, kEndSound) != log->effects + kept;
        };
        for (int i = 0; i < 600 && !ended_ && !Heap_Exists(RECORDER_HEAP); ++i) {
            if (sounded()) {
                test::ReleaseAllInput();
                return true;
            }
            if (i % 2 == 0) {
                test::SetTouch(128, 170, 1);
            } else {
                test::ReleaseAllInput();
            }
            Frame();
        }
        test::ReleaseAllInput();
        return false;
    }
};

// Who is asked before playing: only another owner's video not yet watched.
TEST_F(StoredVideoRun, OnlyAnUnwatchedSavedVideoAsksBeforeItPlays)
{
    struct Case {
        s32 slot;
        bool asks;
    };
    for (const Case c : { Case { 0, false }, Case { 2, false }, Case { 1, true } }) {
        SCOPED_TRACE(c.slot);
        ended_ = false;
        Start();
        ToMenu();
        OpenSlot(c.slot);
        EXPECT_EQ(App()->shownMessage, 121u) << "the video panel's label";
        if (c.asks) {
            Touch(kPlayX, kPlayY);
            ASSERT_TRUE(Until([&] { return AtQuestion(); }));
            EXPECT_EQ(App()->shownMessage, 296u);
            EXPECT_EQ(BattleApp_CountStarts(true), 0u);
        } else {
            const u32 before = Watched(static_cast<u32>(c.slot));
            ASSERT_TRUE(PlayAndReturn());
            EXPECT_EQ(Watched(static_cast<u32>(c.slot)), before) << "nothing is marked";
            EXPECT_EQ(App()->menuDepth, c.slot == 0 ? 2 : 3) << "the screen's own depth again";
            EXPECT_EQ(App()->resumeRequested, 0);
            // Back leads to the menu the entry was on.
            LeaveVideo();
            EXPECT_EQ(App()->menuDepth, c.slot == 0 ? 1 : 2);
        }
        *App()->topState = RECORDER_TOP_QUIT;
        ASSERT_TRUE(Until([&] { return ended_; }, 600));
        Process_Free(host_);
        host_ = nullptr;
    }
}

// "Do not save" rebuilds the video page; "save" saves, plays, and a complete
// playback marks the video watched in save.bin, so the next play asks not.
TEST_F(StoredVideoRun, TheAnswersAndACompletePlaybackMarkTheVideoWatched)
{
    Start();
    ToMenu();
    OpenSlot(1);
    Touch(kPlayX, kPlayY);
    ASSERT_TRUE(Until([&] { return AtQuestion(); }));
    Touch(kRightX, kAnswerY);
    ASSERT_TRUE(Until([&] { return OnScreen(); }));
    EXPECT_EQ(App()->shownMessage, 121u);
    EXPECT_EQ(App()->messageShown, 0u);
    EXPECT_EQ(App()->panelsDrawn, 4u) << "the video panel again";
    EXPECT_EQ(Watched(1), 0u);

    Touch(kPlayX, kPlayY);
    ASSERT_TRUE(Until([&] { return AtQuestion(); }));
    BattleApp_CountStarts(true);
    Touch(kLeftX, kAnswerY);
    EXPECT_TRUE(App()->shownMessage == 298u || App()->shownMessage == 299u) << App()->shownMessage;
    ASSERT_TRUE(Until([&] { return App()->topState != nullptr && Heap_Exists(RECORDER_HEAP) && OnScreen(); }, 6000));
    EXPECT_EQ(BattleApp_CountStarts(true), 1u);
    EXPECT_EQ(App()->playbackResult, 0u);
    EXPECT_EQ(Watched(1), 1u) << "saved with its flag";
    ASSERT_NE(App()->storedVideos[1], nullptr);
    EXPECT_EQ(BattleVideoHeader_GetField(App()->storedVideos[1], 5, 0), 1u) << "the headers were reloaded";
    EXPECT_EQ(Watched(2), 1u);
    EXPECT_EQ(Watched(0), 0u);
    // Now it plays at once.
    ASSERT_TRUE(PlayAndReturn());
}

// A fight of several turns, stopped with the battle's own end button
// during its playback: the result says stopped, the video is not marked,
// and the next play asks again.
TEST_F(StoredVideoRun, AVideoStoppedWithTheEndButtonStaysUnwatched)
{
    sound_.emplace(test::SparseSoundArchive(4)); // the stop silences the sound through the driver
    test::WriteRecorderFightData();
    const test::RecorderFightEnd fought = test::SaveRecorderFight(save_, 1, "Rival");
    ASSERT_TRUE(fought.saved);
    ASSERT_GE(fought.turns, 3u) << "turns enough to stop within";
    WatchPlayedEnds();
    Start();
    ToMenu();
    OpenSlot(1);
    Touch(kPlayX, kPlayY);
    ASSERT_TRUE(Until([&] { return AtQuestion(); }));
    BattleApp_CountStarts(true);
    Touch(kLeftX, kAnswerY);
    ASSERT_TRUE(Until([&] { return Sound_GetPlaybackFlag() == 1 && !Heap_Exists(RECORDER_HEAP); }, 600));
    ASSERT_TRUE(TapEndButton()) << "the end button took a touch";
    ASSERT_TRUE(Until([&] { return App()->topState != nullptr && Heap_Exists(RECORDER_HEAP) && OnScreen(); }, 6000));
    EXPECT_EQ(BattleApp_CountStarts(true), 1u);
    EXPECT_EQ(sPlayedEnd.playbackStopped, 1u);
    EXPECT_LT(sPlayedEnd.lastTurnCount, fought.turns) << "stopped before the recorded end";
    EXPECT_EQ(App()->playbackResult, 1u);
    EXPECT_EQ(Watched(1), 0u);
    Touch(kPlayX, kPlayY);
    EXPECT_TRUE(Until([&] { return AtQuestion(); }));
}

// A fight of several turns kept in slot 0 replays from the stored video
// screen as it was fought. Its length and outcome rest on every draw it
// made (see recorder_fight.h), and the seeds give fights of different
// lengths, so an equal end says the replay drew what the fight drew.
TEST_F(StoredVideoRun, ALongFightReplaysWithTheDrawsItWasFoughtWith)
{
    // A replay that parts from its recording stops, which goes through the driver.
    sound_.emplace(test::SparseSoundArchive(4));
    test::WriteRecorderFightData();
    std::vector<u32> lengths;
    for (const u32 seed : { 0x5EEDu, 0x1234u, 0xBEEFu }) {
        SCOPED_TRACE(seed);
        const test::RecorderFightEnd fought = test::SaveRecorderFight(save_, 0, "Me", seed);
        ASSERT_TRUE(fought.saved);
        ASSERT_TRUE(fought.outcome == 1 || fought.outcome == 2) << fought.outcome;
        lengths.push_back(fought.turns);
        WatchPlayedEnds();
        ended_ = false;
        Start();
        ToMenu();
        OpenSlot(0);
        ASSERT_TRUE(PlayAndReturn());
        EXPECT_EQ(sPlayedEnd.result, fought.outcome);
        EXPECT_EQ(sPlayedEnd.lastTurnCount, fought.turns);
        EXPECT_EQ(sPlayedEnd.playbackStopped, 0u);
        EXPECT_EQ(App()->playbackResult, 0u);
        *App()->topState = RECORDER_TOP_QUIT;
        ASSERT_TRUE(Until([&] { return ended_; }, 600));
        Process_Free(host_);
        host_ = nullptr;
    }
    EXPECT_NE(*std::min_element(lengths.begin(), lengths.end()), *std::max_element(lengths.begin(), lengths.end()))
        << "the length tells the draws apart";
}

// The page button switches panels; twice is the video panel again.
TEST_F(StoredVideoRun, ThePageButtonSwitchesPanelsAndLabels)
{
    Start();
    ToMenu();
    OpenSlot(0);
    const u32 blocks = Heap_GetBlockCount(RECORDER_HEAP);
    for (const u32 label : { 122u, 121u, 122u, 121u }) {
        Touch(kPageX, kPageY);
        ASSERT_TRUE(Until([&] { return OnScreen(); }));
        EXPECT_EQ(App()->shownMessage, label);
    }
    EXPECT_EQ(Heap_GetBlockCount(RECORDER_HEAP), blocks) << "each panel frees what it made";
}

// A slot damaged in save.bin after the menu read it plays nothing: the
// recorder comes back, finds it empty and returns to the menu.
TEST_F(StoredVideoRun, ASlotDamagedBeforeItPlaysPlaysNothingAndReturnsToTheMenu)
{
    Start();
    ToMenu();
    OpenSlot(2);
    constexpr u32 kSector = 0x1000;
    for (const u32 copy : { 0u, 64u }) {
        for (const u32 offset : { 300u, 301u, 2000u }) {
            test::CorruptSaveByte((40 + copy) * kSector + offset);
        }
    }
    BattleApp_CountStarts(true);
    Touch(kPlayX, kPlayY);
    ASSERT_TRUE(Until([&] { return !Heap_Exists(RECORDER_HEAP); }));
    ASSERT_TRUE(Until([&] { return App()->topState != nullptr && Idle(); }, 2000));
    EXPECT_EQ(BattleApp_CountStarts(true), 0u);
    EXPECT_EQ(App()->storedVideos[2], nullptr);
    EXPECT_EQ(App()->menuDepth, 2) << "the saved videos' menu";
    EXPECT_EQ(Sound_GetPlaybackFlag(), 0);
}

// Erasing: no at either question erases nothing; yes twice erases in
// memory only, and the menu then refuses the slot.
TEST_F(StoredVideoRun, EraseAsksTwiceAndTheMenuRefusesTheErasedSlot)
{
    struct Case {
        std::vector<u16> answers;
        bool erased;
    };
    const Case cases[] = {
        { { kRightX }, false },
        { { kLeftX, kRightX }, false },
        { { kLeftX, kLeftX }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answers.size());
        ended_ = false;
        Start();
        ToMenu();
        TouchButton(0);
        TouchButton(2); // "Erase"
        TouchButton(1); // saved videos
        const MenuButtonSprite &b = App()->menuButtons[0];
        Touch(static_cast<u16>(b.x + 40), static_cast<u16>(b.y));
        ASSERT_TRUE(Until([&] { return Top() == 17 && App()->subState == 2 && App()->step == 2; }));
        EXPECT_EQ(App()->shownMessage, 282u);
        const u32 storedWord = test::ReadSaveWord(38 * 0x1000 + 64);
        for (size_t i = 0; i < c.answers.size(); ++i) {
            Touch(c.answers[i], kAnswerY);
            if (i == 0 && c.answers[i] == kLeftX) {
                EXPECT_EQ(App()->shownMessage, 283u);
            }
        }
        if (c.erased) {
            ASSERT_TRUE(Until([&] { return App()->subState == 2 && App()->step == 7; }));
            EXPECT_EQ(App()->shownMessage, 285u);
            EXPECT_EQ(App()->storedVideos[1], nullptr);
            Touch(128, 100);
        }
        ASSERT_TRUE(Until([&] { return Idle(); }));
        if (!c.erased) {
            EXPECT_NE(App()->shownMessage, 285u) << "no result after a no";
        }
        EXPECT_EQ(App()->menuDepth, 3);
        EXPECT_EQ(App()->messageShown, 0u) << "no result is left up";
        EXPECT_EQ(App()->storedVideos[1] == nullptr, c.erased);
        // The link record in memory says empty; the video's bytes in
        // save.bin are untouched until the next save writes the record.
        u32 key = 0, previous = 0, copy = 0;
        MiscData_GetLinkRecords(SaveData_GetMiscData(save_), 3, &key, &previous, &copy);
        EXPECT_EQ(key == EXTRA_SAVE_NO_KEY && previous == EXTRA_SAVE_NO_KEY, c.erased);
        EXPECT_EQ(test::ReadSaveWord(38 * 0x1000 + 64), storedWord);
        *App()->topState = RECORDER_TOP_QUIT;
        ASSERT_TRUE(Until([&] { return ended_; }, 600));
        Process_Free(host_);
        host_ = nullptr;
        if (c.erased) {
            // The menu refuses the slot from now on.
            ended_ = false;
            Start();
            ToMenu();
            TouchButton(0);
            TouchButton(1);
            TouchButton(0);
            EXPECT_EQ(App()->shownMessage, 269u);
            EXPECT_EQ(Top(), 1u);
            // Nor does the stored video screen open it, however it is asked.
            const s32 depth = App()->menuDepth;
            RecorderApp_HideSubMessage(App());
            App()->chosenParam = 1;
            RecorderMenu_Enter(App());
            RecorderApp_GotoScreenIfDone(App(), 2, 1, App()->topState);
            Frame();
            EXPECT_EQ(Top(), 1u);
            EXPECT_EQ(App()->screenWork, nullptr);
            ASSERT_TRUE(Until([&] { return Idle(); }));
            EXPECT_EQ(App()->menuDepth, depth);
        }
    }
}

} // namespace

namespace {

// What a battle wrote back: its outcome and every creature's kind and HP.
struct FoughtEnd {
    u32 outcome = 99;
    std::vector<u32> parties;
    bool operator==(const FoughtEnd &) const = default;
};
FoughtEnd sLastEnd;

void WriteAndKeepResults(BattleSetup *setup, const BattleSetupResults *results)
{
    BattleStart_SetupAccess.writeResults(setup, results);
    sLastEnd = {};
    sLastEnd.outcome = setup->result;
    for (u32 side = 0; side < 2; ++side) {
        const Party *party = setup->parties[side];
        for (u32 slot = 0; slot < Party_GetCount(party); ++slot) {
            const CreatureRecord *c = Party_GetCreature(party, slot);
            sLastEnd.parties.push_back(Creature_GetValue(c, CREATURE_VALUE_SPECIES, nullptr));
            sLastEnd.parties.push_back(Creature_GetValue(c, CREATURE_VALUE_HP, nullptr));
        }
    }
}

// The replay of slot 0 is the fight it was recorded from: a battle fought
// with a current recording, kept in slot 0, then played from the stored
// video screen through the host, ends the same way with the same parties.
TEST_F(StoredVideoRun, SlotZerosReplayEndsAsTheRecordedFightEnded)
{
    BattleSetupAccess keeping = BattleStart_SetupAccess;
    keeping.writeResults = WriteAndKeepResults;
    Battle_RegisterSetupAccess(&keeping);
    BattleSetup *setup = BattleSetup_New(HEAP_ID_APPLICATION, BATTLE_TYPE_TRAINER);
    ASSERT_NE(BattleRecording_CreateEmpty(HEAP_ID_APPLICATION), nullptr);
    u32 species = 5;
    for (u32 side = 0; side < 2; ++side) {
        Party_Init(setup->parties[side]);
        for (u32 k = 0; k < 2; ++k, ++species) {
            const CreatureRecord creature = test::MakeCreature({ .species = species });
            Party_AddCreature(setup->parties[side], &creature);
        }
    }
    setup->randomSeed = 0x5EED;
    // What the host gives a played video's set-up, so both run alike.
    setup->bagCursor = BagCursor_New(HEAP_ID_APPLICATION);
    setup->gameRecords = SaveData_GetGameRecords(save_);
    BattleRecording_StoreSetup(setup, setup->randomSeed, 4);
    Process *fight = Process_Create(&BattleApp_ProcessTemplate, setup, HEAP_ID_APPLICATION);
    int frames = 0;
    for (; frames < 6000 && Process_Run(fight) == 0; ++frames) {
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    Process_Free(fight);
    const FoughtEnd fought = sLastEnd;
    ASSERT_NE(fought.outcome, 99u) << "the fight wrote its end; frames " << frames;
    ASSERT_EQ(fought.parties.size(), 8u);
    u16 step = 0;
    u16 sub = 0;
    u32 saved = 0;
    for (int i = 0; i < 400 && saved < BATTLE_RECORDING_SAVE_DONE; ++i) {
        saved = BattleRecording_SaveStep(save_, 1, 12, 0, &step, &sub);
    }
    ASSERT_EQ(saved, BATTLE_RECORDING_SAVE_DONE);
    BattleRecording_Free();
    Heap_Free(setup->bagCursor);
    setup->bagCursor = nullptr;
    BattleSetup_Free(setup);

    sLastEnd = {};
    Start();
    ToMenu();
    OpenSlot(0);
    ASSERT_TRUE(PlayAndReturn());
    EXPECT_EQ(sLastEnd, fought);
    EXPECT_EQ(App()->playbackResult, 0u);
}

} // namespace
