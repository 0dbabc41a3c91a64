// The end of the story by script command 176 on the home field, each run
// in a child that the completion resets (the argument probe ends the
// re-run): the save then read back holds the marks of completion, the
// hall-of-fame record as the save result and the earlier record allow,
// and a continue from it starts at home.
#include "game/data/creature/creature.h"
#include "game/data/records/game_records.h"
#include "game/data/records/hall_of_fame.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/tasks/field_flow.h"
#include "game/field_events/tasks/game_completion.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/scenes/ending/ending.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/sound/sound_state.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/ending_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/scene_field.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u32 kSpecies = 25;

// Puts the script under test behind the home map's own scripts: lock everyone, complete the game,
// release, end.
std::vector<u8> CompletionScene()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::CompleteGame).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

std::map<u32, std::vector<u8>> CompletionBanks()
{
    // Filler texts keep the three that matter at their own indexes. The indexes must stay below
    // 19, since the vector does not check them.
    std::vector<test::Codes> texts(19, test::GameText("x"));
    texts[GAME_COMPLETION_SAVING] = test::GameText("SAVING");
    texts[GAME_COMPLETION_SAVED] = test::GameText("SAVED");
    texts[GAME_COMPLETION_NOT_SAVED] = test::GameText("NOT SAVED");
    std::map<u32, std::vector<u8>> banks { { GAME_COMPLETION_BANK, test::BuildMessageBank(texts, 0x0213) } };
    test::AddEndingBank(banks);
    return banks;
}

// The order matters to the ribbon checks: slot 0 is a level 50 creature and slot 1 is an egg.
void AddParty(SaveData *save)
{
    Party *party = SaveData_GetParty(save);
    CreatureRecord member = test::MakeCreature({ .species = kSpecies });
    u32 level = 50;
    Creature_SetValue(&member, CREATURE_VALUE_LEVEL, &level);
    Party_AddCreature(party, &member);
    CreatureRecord egg = test::MakeCreature({ .species = kSpecies });
    u32 isEgg = 1;
    Creature_SetValue(&egg, CREATURE_VALUE_EGG_FLAG, &isEgg);
    Party_AddCreature(party, &egg);
}

// A valid stored record with one entry of the party.
void StoreOneRecord(SaveData *save)
{
    s32 read = 0;
    auto *record = static_cast<HallOfFame *>(SaveData_LoadHallOfFame(save, HEAP_ID_APPLICATION, &read));
    if (record == nullptr) {
        return;
    }
    // Whatever the load returned is discarded here, so the stored record ends up with exactly one
    // entry. The buffer is the caller's to free once it has been saved.
    HallOfFame_Init(record);
    const RtcDate date { 8, 1, 2, 3 };
    HallOfFame_AddEntry(record, SaveData_GetParty(save), &date);
    SaveData_SaveHallOfFame(save, record);
    Heap_Free(record);
}

// Completes the game in a child with the setup applied; true when the
// child reached the reset.
bool CompleteInChild(const std::function<void(SaveData *)> &setup, std::string *output = nullptr)
{
    const std::string probe = std::filesystem::absolute("reset-probe").string();
    // A file left by an earlier run would look like a reset, so it is removed before the child
    // starts.
    std::filesystem::remove(probe);
    test::ChildResult child = test::ForkRun([&] {
        test::FieldOverlayScope overlays;
        test::WalkField field;
        // The hall-of-fame entry's effects run in the V-blank and its close
        // waits on the music's fade; the music's step alone, since a forked
        // child has no sound driver thread.
        // The ending's fades step as the main loop steps them; its scenes
        // are told on the output as they start.
        int endingScene = -1;
        field.afterFrame = [&field, &endingScene] {
            Process *child = field.field != nullptr && field.field->processBlock != nullptr
                ? field.field->processBlock->childProcess
                : nullptr;
            // The child process slot serves other applications as well, so the ending is
            // recognised by its main function. Its data must exist before the status can be read.
            if (child != nullptr && child->steps.main == Ending_ProcessTemplate.main && child->data != nullptr) {
                const auto *args = static_cast<const EndingArgs *>(child->args);
                const EndingStatus status = Ending_GetStatus(child->data);
                // One line is printed for each change of scene, which lets a test look for a scene
                // together with its start frame.
                if (status.scene != endingScene) {
                    endingScene = status.scene;
                    std::printf("ending scene %d at %u (gender %u, cleared before %u)\n", endingScene,
                        status.frameCounter, args->gender, args->clearedBefore);
                    // Buffered text would be lost when the reset replaces the running program, so
                    // each line is flushed at once.
                    std::fflush(stdout);
                }
            }
            BlendFade_Update();
            SysTask_RunList(SysTask_GetPrintList());
            SysTask_RunList(SysTask_GetPrintList());
            SysTask_RunList(SysTask_GetIrqList());
            Sound_UpdateMusic();
        };
        test::WriteSceneData(CompletionScene(), { "x" }, {}, CompletionBanks());
        test::FieldDataTree tree = test::HomeFieldDataTree();
        // The tree given to the field's start must carry the completion scene too, so it takes the
        // place of script member 0.
        test::PlaceMember(tree.scripts, 0, CompletionScene());
        if (!field.Start(tree)) {
            // 90 tells a field that did not start apart from the 5 used when no reset came.
            return 90;
        }
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        // The entry reads the party's levels and genders.
        test::WriteCreatureKindArchives({});
        test::WriteEndingArchive();
        field.RunUntilOpen(60);
        AddParty(field.save);
        // The setup runs after the party has been added, because a setup that stores a
        // hall-of-fame record copies its entry from that party.
        setup(field.save);
        // The environment outlives the change of program, so the re-run finds the probe's path
        // there.
        setenv(test::kArgvProbeVariable, probe.c_str(), 1);
        MapObject *player = PlayerAvatar_GetMapObject(field.Avatar());
        // The player is put on tile (2, 4) facing 0 and given three frames without input before
        // the A press that starts the script.
        MapObject_SetTilePositionAndDirection(player, 2, player->y, 4, 0);
        for (int i = 0; i < 3; ++i) {
            field.Frame();
        }
        field.Frame({ SIM_BUTTON_A });
        // A every other frame: the entry takes it once it waits for it, and
        // the ending's last screen once its wipe-in is over.
        for (int i = 0; i < 14000; ++i) {
            // Releasing the button in between makes every even frame a new press. A button held
            // down would count as pressed only once.
            field.Frame(i % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        }
        std::printf("no reset\n");
        std::fflush(stdout);
        return 5;
    }, 120);
    // A clean exit is not enough; the probe file must exist as well. It is the evidence that the
    // program was started again.
    const bool reset = child.exited && child.exitCode == 0 && std::filesystem::exists(probe);
    EXPECT_TRUE(reset) << child.output;
    if (output != nullptr) {
        *output = child.output;
    }
    std::filesystem::remove(probe);
    return reset;
}

struct Stored {
    bool read;
    u32 records;
};

Stored StoredRecords(SaveData *save)
{
    s32 read = 0;
    auto *record = static_cast<HallOfFame *>(SaveData_LoadHallOfFame(save, HEAP_ID_APPLICATION, &read));
    // A buffer can come back even when the read failed, so both the pointer and the result are
    // tested. Without a good read the count stays 0, and the buffer is freed either way.
    Stored stored { record != nullptr && read == EXTRA_SAVE_READ_OK, 0 };
    if (stored.read) {
        stored.records = HallOfFame_GetRecordCount(record);
    }
    if (record != nullptr) {
        Heap_Free(record);
    }
    return stored;
}

void ExpectLocation(const Location *location, const Location &expected)
{
    EXPECT_EQ(location->mapId, expected.mapId);
    EXPECT_EQ(location->warpId, expected.warpId);
    EXPECT_EQ(location->x, expected.x);
    EXPECT_EQ(location->z, expected.z);
    EXPECT_EQ(location->direction, expected.direction);
}

TEST(GameCompletion, AFirstCompletionMarksTheGameSavesAFreshRecordAndContinuesAtHome)
{
    test::TempDir dir;
    std::string output;
    // One record is stored without the cleared flag being set. A first completion has to start
    // afresh, so the count below is 1 and not 1 + 1 = 2.
    ASSERT_TRUE(CompleteInChild([](SaveData *save) { StoreOneRecord(save); }, &output));
    // After the hall of fame the ending plays every scene, then the reset.
    for (const char *line : { "ending scene 0 at 0 (gender 0, cleared before 0)\n",
             "ending scene 1 at 1855 (gender 0, cleared before 0)\n", "ending scene 6 at " }) {
        // The last line leaves its frame open, so only the arrival at scene 6 is required and not
        // its time.
        EXPECT_NE(output.find(line), std::string::npos) << line << output;
    }
    // The child changed only its own copy of memory, so the results are read back from the save
    // file it wrote.
    SaveData *save = test::StartSaveContainer();
    ASSERT_EQ(SaveData_Exists(save), 1u);
    VarsFlags *flags = SaveData_GetVarsFlags(save);
    EXPECT_TRUE(VarsFlags_CheckFlag(flags, SYSFLAG_GAME_CLEARED));
    EXPECT_TRUE(VarsFlags_CheckFlag(flags, FLAG_ENTER_SPECIAL_LOCATION));
    EXPECT_EQ(TrainerInfo_IsGameCompleted(SaveData_GetTrainerInfo(save)), 1u);
    EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save), GAME_RECORD_GAMES_COMPLETED), 1u);
    FieldSaveState *state = SaveData_GetFieldSaveState(save);
    // The special location is where the continue below must start: map 415, tile (4, 6), facing 0.
    ExpectLocation(FieldSaveState_GetSpecialLocation(state), { 415, -1, 4, 6, 0 });
    ExpectLocation(FieldSaveState_GetEscapeLocation(state), { 411, -1, 116, 886, 1 });
    const Stored stored = StoredRecords(save);
    EXPECT_TRUE(stored.read);
    EXPECT_EQ(stored.records, 1u) << "the earlier record is not kept by a first completion";
    Party *party = SaveData_GetParty(save);
    ASSERT_EQ(Party_GetCount(party), 2u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_RIBBONS_A, nullptr), 1u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party, 1), CREATURE_VALUE_RIBBONS_A, nullptr), 0u)
        << "eggs are not marked";

    // The continue after the reset.
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        test::WriteFieldDataTree(test::HomeFieldDataTree());
        MapHeader_LocateTables();
        SaveData *loaded = test::StartSaveContainer();
        // Without a save there is nothing to continue, and 90 makes the exit code check fail with
        // the output shown.
        if (loaded == nullptr || SaveData_Exists(loaded) == 0) {
            return 90;
        }
        SysTask_InitSystemLists();
        FieldTask_RegisterRunner();
        FieldFlow_Register();
        FieldProcess_SetTitleTemplate(nullptr);
        MainArgs args { -1, 0, loaded };
        Process *process = Process_Create(&FieldProcess_ContinueTemplate, &args, HEAP_ID_APPLICATION);
        // Sixty frames are stepped by hand in a fixed order: input, process, main tasks, wipe,
        // then V-blank tasks. The location is read only after that, when the field has taken it
        // from the save.
        for (int i = 0; i < 60; ++i) {
            Input_Update();
            Process_Run(process);
            SysTask_RunList(SysTask_GetMainList());
            ScreenWipe_Update();
            SysTask_RunList(SysTask_GetVBlankList());
        }
        const Location *current = FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(loaded));
        std::printf("continue at %d (%d, %d) facing %d\n", current->mapId, current->x, current->z,
            current->direction);
        std::fflush(stdout);
        return 0;
    }, 60);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("continue at 415 (4, 6) facing 0\n"), std::string::npos) << child.output;
}

TEST(GameCompletion, ASecondCompletionAppendsAndADamagedRecordStartsAfresh)
{
    struct Case {
        const char *name;
        bool stored;
        u32 expected;
    };
    // Both cases count as cleared before. With a stored record the new entry is added to it, 1 + 1
    // = 2; with none the record starts at 1.
    const Case cases[] = {
        { "second completion", true, 2 },
        { "no valid record", false, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::string output;
        ASSERT_TRUE(CompleteInChild([&](SaveData *save) {
            // Only the flag is set and not the counter of completed games, which is why that
            // counter still reads 1 at the end.
            VarsFlags_SetFlag(SaveData_GetVarsFlags(save), SYSFLAG_GAME_CLEARED);
            if (c.stored) {
                StoreOneRecord(save);
            }
        }, &output));
        EXPECT_NE(output.find("(gender 0, cleared before 1)"), std::string::npos) << output;
        SaveData *save = test::StartSaveContainer();
        EXPECT_EQ(SaveData_Exists(save), 1u);
        const Stored stored = StoredRecords(save);
        EXPECT_TRUE(stored.read);
        EXPECT_EQ(stored.records, c.expected);
        EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save), GAME_RECORD_GAMES_COMPLETED), 1u);
    }
}

TEST(GameCompletion, AFailedSaveAddsNoHallOfFameEntry)
{
    test::TempDir dir;
    // Clearing this mark makes the save fail, but the child must still reach the reset. The
    // missing save and the missing record show that the hall of fame is written only after a good
    // save.
    ASSERT_TRUE(CompleteInChild([](SaveData *save) { save->backupPresent = 0; }));
    SaveData *save = test::StartSaveContainer();
    EXPECT_EQ(SaveData_Exists(save), 0u);
    EXPECT_FALSE(StoredRecords(save).read);
}

TEST(GameCompletion, WhenSavingWouldOverwriteAnotherGameNothingIsSavedButTheCreditsAndResetFollow)
{
    test::TempDir dir;
    {
        SaveData *older = test::StartSaveContainer();
        // The older game must be on disk before the child starts, as the bytes read next are the
        // ones that have to survive.
        ASSERT_EQ(SaveData_Save(older), SAVE_RESULT_SUCCESS);
    }
    const std::vector<u8> before = test::ReadSaveFile();
    ASSERT_TRUE(CompleteInChild([](SaveData *save) {
        // The two marks together describe a new game running over a save that belongs to another
        // one.
        save->newGame = 1;
        save->dataExists = 1;
    }));
    // Comparing the whole file catches any write, including one that would leave the older game
    // readable.
    EXPECT_EQ(test::ReadSaveFile(), before);
    SaveData *save = test::StartSaveContainer();
    EXPECT_FALSE(StoredRecords(save).read);
    // The older save never had the flag, so finding it set would mean that the new game's progress
    // had been written.
    EXPECT_FALSE(VarsFlags_CheckFlag(SaveData_GetVarsFlags(save), SYSFLAG_GAME_CLEARED));
}

} // namespace
