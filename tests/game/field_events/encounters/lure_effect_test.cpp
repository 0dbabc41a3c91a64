// The lure's flows on the encounter ground with a BG configuration, map
// tasks and a weather manager of the weather under test: the blocking
// weathers and a field without a manager run script 2029 after 21 frames,
// a map without encounter data fades out at once and runs 2028, an
// encounter tile starts the wild battle after the wash and the 23-frame
// wait; weather 8 leaves a white BG2 over a black backdrop, weather 23
// tints the weather's palette and keeps its BG2. Also the field-move path
// through the creature's cut-in and the bag's use.
#include "game/field_events/encounters/lure_effect.h"

#include "game/field/map/map_header.h"
#include "game/field/process/field_map.h"
#include "game/field/process/map_tasks.h"
#include "game/field_effects/weather/weather_manager.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/memory/heap.h"
#include "gx/gx_display.h"
#include "reg/reg_memory.h"
#include "support/assert_counter.h"
#include "support/bg_fixture.h"
#include "support/encounter_field.h"
#include "support/field_cut_in_archive.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Its header row stays at the defaults, whereas the row for kMapId names encounter data 0; the
// flows branch on that difference.
constexpr u32 kNoEncounterMap = 416;
constexpr u32 kPlainBehavior = 0;

// Adds to the encounter ground what the wash touches: two BG layers, a map task list, a weather
// manager the test can set, and the palette archive. Scripts are only recorded, so a test ends
// them by hand with FinishScript.
class LureTest : public test::EncounterField {
protected:
    void SetUp() override
    {
        test::EncounterField::SetUp();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x20000), 0);
        test::MapHeaderRow plain {};
        test::MapHeaderRow wild = plain;
        // Id 0 is a real record here, not a mark for having none.
        wild.encounterDataId = 0;
        MapHeader_SetTables(
            test::BuildMapHeaderTable(plain, { { kMapId, wild }, { kNoEncounterMap, plain } }).data(), nullptr);
        SetTable(Distinct(100));
        config_ = Bg_NewConfig(HEAP_ID_FIELD);
        ASSERT_NE(config_, nullptr);
        BgGraphicsModes modes { 1, 0, 0, 0 };
        Bg_SetGraphicsModes(&modes);
        BgTemplate layer2 = test::BgTextTemplate(0, 0x800, 29, 1);
        BgTemplate layer3 = test::BgTextTemplate(0, 0x800, 30, 2);
        // The lure draws on the first layer and blends it over the second, so both need screen
        // memory before a wash starts.
        Bg_InitLayer(config_, LURE_BG_LAYER, &layer2, 0);
        Bg_InitLayer(config_, 3, &layer3, 0);
        field_.bgConfig = config_;
        tasks_ = FieldMapTasks_New(&field_, HEAP_ID_FIELD_MAP, 8);
        ASSERT_NE(tasks_, nullptr);
        context_ = FieldMapContext {};
        context_.mapTasks = tasks_;
        weather_ = WeatherManager {};
        context_.weather = &weather_;
        field_.mapContext = &context_;
        // Map tasks run only while a map process is there; a battle runs
        // inside its task once the process block is taken away again.
        block_.mapProcess = reinterpret_cast<Process *>(&fakeProcess_);
        field_.processBlock = &block_;
        // The archive is filled up to the lure's member so that its index exists; the other
        // members are placeholders.
        std::vector<test::Bytes> palettes(LURE_PALETTE_MEMBER + 1, test::PaletteFile({ 0 }));
        std::vector<u16> colours(16, 0);
        // Colour 1 is pure blue, the known starting value for the tint checked in the test of
        // weather 23.
        colours[1] = 0x7C00;
        palettes[LURE_PALETTE_MEMBER] = test::PaletteFile(colours);
        test::WriteGameArchive(LURE_PALETTE_ARCHIVE, palettes);
        // The field move opens with the creature's cut-in, which gives the
        // message font's palettes back when it ends.
        test::WriteFieldCutInArchive();
        test::WriteLetterFontArchive();
    }

    void TearDown() override
    {
        // The context, the process block and the map tasks belong to this fixture, so the field
        // lets go of them before the base teardown runs. The tilemap buffers are freed while the
        // config that holds them is still there.
        field_.mapContext = nullptr;
        FieldMapTasks_Free(tasks_);
        Bg_FreeTilemapBuffer(config_, LURE_BG_LAYER);
        Bg_FreeTilemapBuffer(config_, 3);
        Heap_Free(config_);
        field_.bgConfig = nullptr;
        block_.mapProcess = nullptr;
        field_.processBlock = nullptr;
        Heap_Destroy(HEAP_ID_FIELD_MAP);
        test::EncounterField::TearDown();
    }

    // Starts the lure as the bag does, with no cut-in. The environment's size is known only
    // through its getter, it has to begin as zeros, and the task frees it at the end.
    void StartFromBag()
    {
        void *env = Heap_AllocFromHead(HEAP_ID_FIELD, LureEffect_GetEnvSize());
        ASSERT_NE(env, nullptr);
        std::memset(env, 0, LureEffect_GetEnvSize());
        ASSERT_NE(FieldTask_Start(&field_, LureEffect_Task, env), nullptr);
    }

    // The field's frame, then the V-blank's lists (the cut-in waits on them).
    void Step()
    {
        FieldSystem_RunTasks(&field_);
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetIrqList());
        SysTask_RunList(SysTask_GetVBlankList());
    }

    bool LureRunning() const
    {
        // While a script or another child runs, the lure is not the top task but one of its
        // parents, so the whole chain is searched.
        for (FieldTask *t = field_.task; t != nullptr; t = t->parent) {
            if (t->function == LureEffect_Task) {
                return true;
            }
        }
        return false;
    }

    // Frames until a script starts or the lure's task has gone; -1 past 200.
    int RunUntilScript()
    {
        // Counting starts at 1, so the result includes the frame in which the script appeared. The
        // lure also counts as gone when a battle has taken its place.
        for (int i = 1; i <= 200; i++) {
            Step();
            if (!scripts_.empty() || !LureRunning()) {
                return i;
            }
        }
        return -1;
    }

    // Ends the script's child run as its end would.
    void FinishScript()
    {
        // Takes the child off only when the lure is not itself on top. The parent is read before
        // the child is freed, and the step that follows lets the waiting task notice that its
        // child is gone and finish.
        if (field_.task != nullptr && field_.task->function != LureEffect_Task && field_.task->parent != nullptr) {
            FieldTask *child = field_.task;
            field_.task = child->parent;
            Heap_Free(child->env);
            Heap_Free(child);
        }
        Step();
    }

    u16 PaletteColour(u32 palette, u32 index) const
    {
        u16 value = 0;
        // A palette is 16 colours of two bytes, hence 32 bytes: colour 1 of palette 6 lies at 6 *
        // 32 + 2 = 194.
        std::memcpy(&value, PaletteImage + palette * 32 + index * 2, 2);
        return value;
    }

    // Reads the layer's first screen entry, which stands for the whole map. The low ten bits are
    // the tile and the top four the palette, so 0x6001 is tile 1 in palette 6.
    u16 Bg2Entry() const { return test::Read16(test::BgScreenArea(LURE_BG_LAYER), 0); }

    BgConfig *config_ = nullptr;
    FieldMapTasks *tasks_ = nullptr;
    FieldMapContext context_ {};
    WeatherManager weather_ {};
    // Only the address matters: it makes the map process look present, and nothing is meant to run
    // on it.
    alignas(16) u8 fakeProcess_[64] {};
};

TEST_F(LureTest, TheFlowsEndInTheirScriptOrBattle)
{
    struct Case {
        const char *name;
        s32 weather; // -1: no manager
        u32 map;
        u32 behavior;
        u16 script; // 0: a battle
        int minFrames;
        int maxFrames;
    };
    // Wash in: one frame to choose, one to add, 20 updates; then the wait.
    const Case cases[] = {
        { "rain blocks it", 2, kMapId, kGrass, LURE_SCRIPT_BLOCKED, 21, 22 },
        { "a blocking weather from the table's end", 25, kMapId, kGrass, LURE_SCRIPT_BLOCKED, 21, 22 },
        { "no weather manager", -1, kMapId, kGrass, LURE_SCRIPT_BLOCKED, 21, 22 },
        { "no encounter data: no wait", 0, kNoEncounterMap, kGrass, LURE_SCRIPT_NOTHING, 38, 44 },
        { "a plain tile after the wait", 0, kMapId, kPlainBehavior, LURE_SCRIPT_NOTHING, 60, 66 },
        { "grass: the battle", 0, kMapId, kGrass, 0, 44, 50 },
        { "a running weather (30)", 30, kMapId, kGrass, 0, 44, 50 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scripts_.clear();
        sSeen.clear();
        // The value -1 stands for no manager and is not a weather, so the pointer is removed
        // rather than the number being relied on.
        context_.weather = c.weather < 0 ? nullptr : &weather_;
        weather_.current = c.weather;
        field_.location->mapId = static_cast<s32>(c.map);
        behaviors_[{ kX, kZ }] = c.behavior;
        // Measured in each case before the start, so that a leak is reported under the flow that
        // caused it.
        const u32 free = Heap_GetFreeSize(HEAP_ID_FIELD);
        const u32 mapFree = Heap_GetFreeSize(HEAP_ID_FIELD_MAP);
        StartFromBag();
        const int frames = RunUntilScript();
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        if (c.script != 0) {
            ASSERT_EQ(scripts_.size(), 1u);
            EXPECT_EQ(scripts_[0].scriptId, c.script);
            FinishScript();
            EXPECT_FALSE(FieldSystem_HasTask(&field_));
            EXPECT_TRUE(sSeen.empty());
        } else {
            EXPECT_TRUE(scripts_.empty());
            field_.processBlock = nullptr;
            ASSERT_TRUE(RunBattle());
            // Put back for the next case, whose wash is again a map task.
            field_.processBlock = &block_;
            ASSERT_EQ(sSeen[0].party1.size(), 1u);
        }
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD), free) << "the environment is freed";
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), mapFree) << "the wash's map task is removed";
    }
}

TEST_F(LureTest, TheWashReachesFullWeightOverTheMap)
{
    weather_.current = 0;
    StartFromBag();
    // The first frame chooses the flow and the second adds the wash, so the layer is set up but
    // the blend has hardly begun.
    Step();
    Step();
    EXPECT_EQ(Bg2Entry(), 0x6001) << "tile 1 in palette 6";
    EXPECT_EQ(PaletteColour(LURE_BG_PALETTE, 1), LURE_COLOUR);
    // The value is 4 for BG2 as first target, 1 << 6 for alpha blending, and 41 = 1 + 8 + 32 for
    // BG0, BG3 and the backdrop as second targets.
    EXPECT_EQ(DisplayRegisters.main.blend.bldcnt, 4 | 1 << 6 | 41 << 8) << "BG2 over BG0, BG3 and the backdrop";
    for (int i = 0; i < 22; i++) {
        Step();
    }
    // The two weights are 10 for the wash and 6 for the map, together the full 16, so the picture
    // is tinted without getting brighter. After 24 frames the wash is done and the 23-frame wait
    // is still running.
    EXPECT_EQ(DisplayRegisters.main.blend.bldalpha, 10 | 6 << 8) << "full weight";
    EXPECT_EQ(LureEffect_GetState(FieldTask_GetEnv(field_.task)), 3u) << "waiting on the tile";
}

TEST_F(LureTest, FogTurnsTheBackdropWhiteAndLeavesAPlainWhiteLayer)
{
    weather_.current = LURE_WEATHER_FOG;
    // A map without encounter data is the shortest way through both the wash and its fade-out.
    field_.location->mapId = static_cast<s32>(kNoEncounterMap);
    StartFromBag();
    Step();
    EXPECT_EQ(PaletteColour(0, 0), LURE_WHITE) << "the backdrop";
    // A timeout gives -1, which this check turns into a failure.
    ASSERT_GT(RunUntilScript(), 0);
    FinishScript();
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_EQ(PaletteColour(0, 0), 0u);
    EXPECT_EQ(PaletteColour(LURE_BG_PALETTE, 2), LURE_WHITE);
    // Entry 0x6002 is tile 2 in palette 6; with colour 2 white and the priority at 3, the layer
    // ends up white and at the back.
    EXPECT_EQ(Bg2Entry(), 0x6002);
    EXPECT_EQ(Bg_GetPriority(config_, LURE_BG_LAYER), 3u);
}

TEST_F(LureTest, Weather23TintsItsOwnPaletteAndKeepsItsLayer)
{
    weather_.current = LURE_WEATHER_PALETTE;
    field_.location->mapId = static_cast<s32>(kNoEncounterMap);
    // Entry 0x6005 marks the weather's own map; the usual wash would overwrite it with 0x6001.
    Bg_FillTilemap(config_, LURE_BG_LAYER, 0x6005);
    const u32 mapFree = Heap_GetFreeSize(HEAP_ID_FIELD_MAP);
    StartFromBag();
    for (int i = 0; i < 21; i++) {
        Step();
    }
    EXPECT_EQ(Bg2Entry(), 0x6005) << "the weather's map stays";
    // Colour 1 (pure blue) at the full tint of 8/16 toward the wash.
    const u16 tinted = PaletteColour(LURE_BG_PALETTE, 1);
    // Red rises from 0 to 15, half of the way to the wash's red, rounded down.
    EXPECT_EQ(tinted & 0x1F, 15u);
    // Blue falls from 31 toward the wash's 23 by half the distance: (31 - 23) * 8 >> 4 is 4, so 27
    // is expected.
    EXPECT_EQ(tinted >> 10 & 0x1F, 31u - ((31 - 23) * 8 >> 4));
    ASSERT_GT(RunUntilScript(), 0);
    EXPECT_EQ(scripts_[0].scriptId, LURE_SCRIPT_NOTHING);
    // The layer still has priority 1 while the script runs, unlike after fog, where it is left at
    // 3.
    EXPECT_EQ(Bg_GetPriority(config_, LURE_BG_LAYER), 1u);
    EXPECT_EQ(PaletteColour(LURE_BG_PALETTE, 1), 0x7C00) << "the tint is undone";
    FinishScript();
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), mapFree) << "the palette file is freed";
}

TEST_F(LureTest, TheFieldMoveShowsTheCutInThenLures)
{
    // A blocking weather keeps the part after the cut-in short and ends in a script that is easy
    // to recognise.
    weather_.current = 2;
    auto *record = static_cast<FieldMovePartyRecord *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(FieldMovePartyRecord)));
    ASSERT_NE(record, nullptr);
    record->creature = Lead();
    record->zero = 0;
    // The cut-in loads the picture of the creature in the record, so its file has to exist before
    // the task starts.
    test::WriteCutInPicture(*record->creature);
    // Taken after the record is allocated, so the heap must end up with more free space than this,
    // not the same amount.
    const u32 free = Heap_GetFreeSize(HEAP_ID_FIELD) + 0;
    ASSERT_NE(FieldTask_Start(&field_, LureEffect_FieldMoveTask, record), nullptr);
    int frames = 0;
    // RunUntilScript would give up after 200 frames; the cut-in comes first here, so the limit is
    // wider.
    while (scripts_.empty() && frames < 600 && FieldSystem_HasTask(&field_)) {
        Step();
        frames++;
    }
    ASSERT_EQ(scripts_.size(), 1u) << frames << " frames, task " << FieldSystem_HasTask(&field_);
    EXPECT_EQ(scripts_[0].scriptId, LURE_SCRIPT_BLOCKED);
    FinishScript();
    Step();
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_GT(Heap_GetFreeSize(HEAP_ID_FIELD), free) << "the record is freed too";
}

} // namespace

namespace {

// The lure takes its normal course up to the battle, so the frame range equals that of the grass
// case. The start then fails with one assert, and the task has to end by itself, without a script,
// and give back its environment.
TEST_F(LureTest, ABattleThatCannotStartEndsTheTaskWithItsEnvironmentFreed)
{
    weather_.current = 0;
    // With the lead creature taken out, the battle cannot start.
    Party_RemoveCreature(SaveData_GetParty(save_), 0);
    const u32 free = Heap_GetFreeSize(HEAP_ID_FIELD);
    test::AssertCounter asserts;
    StartFromBag();
    // This returns because the lure has left the task chain, not because a script began, as the
    // empty script list below confirms.
    const int frames = RunUntilScript();
    EXPECT_GE(frames, 44);
    EXPECT_LE(frames, 50);
    EXPECT_TRUE(scripts_.empty());
    EXPECT_FALSE(FieldSystem_HasTask(&field_)) << "nothing left running";
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD), free);
}

} // namespace
