// A move tutor on the walking field: the person's script closes the map
// and opens the relearner for party slot 0, a creature of level 20 that
// knows three moves with seven to relearn. The battle page of the first
// move, Right to its contest page with the hearts, Left and Down to the
// second move and A to its question are compared with PNG goldens by both
// compositors; yes teaches it into slot 3 (no PP-ups, the base PP), the
// script reads result 0 and the map comes back. With four known, the
// summary screen chooses slot 1 to forget.
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/party_screens/move_relearner/move_relearner_internal.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/save/save_data.h"
#include "port/port_game.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/creature_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/move_relearner_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/summary_keys.h"
#include "support/temp_dir.h"

#include "fs/fs_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kResultVar = 0x4000;
constexpr u16 kUntouched = 0x1234;
constexpr u32 kKnown[] = { 33, 45, 1, 2 };
// "TESS" in the game's letters.
const u16 kNickname[] = { 318, 303, 317, 317, 0xFFFF };

std::vector<u8> TutorScene()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::CloseMap);
    b.Op(ScriptOp::OpenMoveRelearner).Value(0).Op(ScriptOp::GetRelearnerResult).Var(kResultVar);
    b.Op(ScriptOp::OpenMap).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// Move m: power 10 + m, accuracy 100 (0 for move 22), PP 5 + m % 30, type
// m % 18, category m % 3, contest effect m % 6, contest category m % 5.
void WriteMoves()
{
    std::vector<test::Bytes> moves;
    for (u32 m = 0; m < 470; ++m) {
        moves.push_back(test::MoveRecord({ .moveClass = static_cast<u8>(m % 3), .power = static_cast<u8>(10 + m % 200),
            .type = static_cast<u8>(m % 18), .accuracy = static_cast<u8>(m == 22 ? 0 : 100),
            .pp = static_cast<u8>(5 + m % 30), .contestEffect = static_cast<u8>(m % 6),
            .contestCategory = static_cast<u8>(m % 5) }));
    }
    test::WriteGameArchive(9, moves);
    std::vector<test::Bytes> learnsets(495, test::LearnsetMember({}));
    learnsets[test::kStarterSpecies[0]] = test::LearnsetMember({ { 1, 33 }, { 1, 45 }, { 4, 10 }, { 7, 22 },
        { 9, 52 }, { 12, 91 }, { 15, 60 }, { 18, 73 }, { 19, 14 }, { 25, 99 } });
    test::WriteGameArchive(33, learnsets);
    // The kinds, which the summary screen reads.
    test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
}

MoveRelearner *Running(test::SceneWindow &scene)
{
    FieldProcessBlock *block = scene.field->processBlock;
    return block != nullptr ? MoveRelearner_FromProcess(block->childProcess) : nullptr;
}

// Frames until the relearner takes keys in the state wanted.
bool WaitFor(test::SceneWindow &scene, u32 state, int limit = 400)
{
    for (int i = 0; i < limit; ++i) {
        MoveRelearner *work = Running(scene);
        if (work != nullptr && work->state == state && ScreenWipe_IsDone()) {
            return true;
        }
        scene.Frame();
    }
    return false;
}

u32 Value(CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

// Home's field with the tutor's script and the relearner's data; party
// slot 0 a level 20 creature of these moves (slot 3's PP-ups 3). False when
// the field does not start.
bool OpenTutorField(test::SceneWindow &scene, std::initializer_list<u32> known)
{
    test::WriteSceneData(TutorScene(), { "x" }, {}, test::RelearnerMessageBanks());
    test::WriteRelearnerGraphics();
    test::WriteRelearnerIcons();
    WriteMoves();
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::StillAnimFile());
    }
    test::FieldDataTree tree = test::HomeFieldDataTree();
    test::PlaceMember(tree.scripts, 0, TutorScene());
    if (!scene.OpenWindowOn(tree)) {
        return false;
    }
    Port_OpenDoors();
    scene.RunUntilOpen(60);
    SaveData *save = scene.field->saveData;
    CreatureRecord creature = test::MakeCreature({ .species = test::kStarterSpecies[0] });
    const u32 level = 20;
    Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &level);
    Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, kNickname);
    u32 slot = 0;
    for (u32 move : known) {
        Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + slot++, &move);
    }
    const u32 threeUps = 3;
    Creature_SetValue(&creature, CREATURE_VALUE_PP_UPS_1 + 3, &threeUps);
    Party_AddCreature(SaveData_GetParty(save), &creature);
    *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kResultVar) = kUntouched;
    return true;
}

// Frames with A every eighth while the relearner runs, then until the map
// is back (no A there: it would talk again).
void FinishOnTheMap(test::SceneWindow &scene)
{
    for (int i = 0; i < 600 && Running(scene) != nullptr; ++i) {
        scene.Frame(i % 8 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
    }
    for (int i = 0; i < 300 && (FieldSystem_HasTask(scene.field) || !FieldSystem_IsMapActive(scene.field)); ++i) {
        scene.Frame();
    }
}

int RunToGoldens()
{
    test::FieldOverlayScope overlays;
    test::SceneWindow scene;
    if (!OpenTutorField(scene, { kKnown[0], kKnown[1], kKnown[2] })) {
        return 90;
    }
    SaveData *save = scene.field->saveData;
    CreatureRecord *taught = Party_GetCreature(SaveData_GetParty(save), 0);
    scene.TalkToPersonOne();
    if (!WaitFor(scene, RELEARNER_STATE_LIST)) {
        std::printf("no relearner\n");
        return 91;
    }
    MoveRelearner *work = Running(scene);
    u32 sprites = 0;
    for (SpriteHandle *handle : work->sprites) {
        sprites += handle != nullptr ? 1 : 0;
    }
    std::printf("entries %u mode %u map %d sprites %u\n", work->entryCount, work->args->mode,
        FieldSystem_IsMapProcessRunning(scene.field) ? 1 : 0, sprites);
    int failures = scene.Compare(__FILE__, "move_relearner_list.png") != 0;
    scene.Press(SIM_BUTTON_RIGHT);
    WaitFor(scene, RELEARNER_STATE_LIST);
    std::printf("page %u hearts %u\n", work->args->flag, work->details.fullHearts);
    failures += scene.Compare(__FILE__, "move_relearner_contest.png") != 0;
    scene.Press(SIM_BUTTON_LEFT);
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_A);
    if (!WaitFor(scene, RELEARNER_STATE_YES_NO)) {
        std::printf("no question\n");
        return 92;
    }
    std::printf("asked %u about %u\n", work->questionKind, MoveRelearner_SelectedMove(work));
    failures += scene.Compare(__FILE__, "move_relearner_teach_question.png") != 0;
    scene.Press(SIM_BUTTON_A);
    FinishOnTheMap(scene);
    std::printf("result %u slot3 %u ups %u pp %u map %d\n",
        *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kResultVar),
        Value(taught, CREATURE_VALUE_MOVE_1 + 3), Value(taught, CREATURE_VALUE_PP_UPS_1 + 3),
        Value(taught, CREATURE_VALUE_PP_1 + 3), FieldSystem_IsMapActive(scene.field) ? 1 : 0);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(MoveRelearnerFieldGoldenTest, ATutorsScriptOpensTheRelearnerThatTeachesIntoTheFreeSlot)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunToGoldens(); }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    // Level 20: the seven moves up to it not known, and the closing entry.
    EXPECT_NE(out.find("entries 8 mode 1 map 0 sprites 13\n"), std::string::npos) << out;
    // Move 10's contest effect 4 appeals 20 tenths.
    EXPECT_NE(out.find("page 1 hearts 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("asked 0 about 22\n"), std::string::npos) << out;
    // Move 22's PP 5 + 22 with no PP-ups.
    EXPECT_NE(out.find("result 0 slot3 22 ups 0 pp 27 map 1\n"), std::string::npos) << out;
}

// Four known: A on the first move, yes to forgetting one; the summary
// screen opens as the relearner's child with the new move; Down and A
// choose slot 1; yes to forgetting it.
int RunForgetting()
{
    test::FieldOverlayScope overlays;
    test::SceneWindow scene;
    if (!OpenTutorField(scene, { kKnown[0], kKnown[1], kKnown[2], kKnown[3] })) {
        return 90;
    }
    SaveData *save = scene.field->saveData;
    CreatureRecord *taught = Party_GetCreature(SaveData_GetParty(save), 0);
    scene.TalkToPersonOne();
    if (!WaitFor(scene, RELEARNER_STATE_LIST)) {
        return 91;
    }
    MoveRelearner *work = Running(scene);
    scene.Press(SIM_BUTTON_A);
    if (!WaitFor(scene, RELEARNER_STATE_YES_NO)) {
        return 92;
    }
    std::printf("asked %u\n", work->questionKind);
    scene.Press(SIM_BUTTON_A);
    Process *summary = nullptr;
    for (int i = 0; i < 300 && summary == nullptr; ++i) {
        scene.Frame();
        if (test::SummaryKeys::IsRunning(work->summary)) {
            summary = work->summary;
        }
    }
    if (summary == nullptr) {
        std::printf("state %u messages %u last %u summary %p\n", work->state, work->messageCount,
            work->messages[(work->messageCount + MOVE_RELEARNER_LOG - 1) % MOVE_RELEARNER_LOG],
            static_cast<void *>(work->summary));
        return 93;
    }
    const auto *args = static_cast<const SummaryScreenArgs *>(Process_GetArgs(summary));
    std::printf("summary mode %u learns %u screen %d\n", args->mode, args->moveToLearn,
        work->bgConfig != nullptr ? 1 : 0);
    for (SimButton key : { SIM_BUTTON_DOWN, SIM_BUTTON_A }) {
        for (int i = 0; i < 200 && work->summary != nullptr && !test::SummaryKeys::TakesKeys(work->summary->subState);
             ++i) {
            scene.Frame();
        }
        scene.Press(key);
    }
    if (!WaitFor(scene, RELEARNER_STATE_YES_NO)) {
        return 94;
    }
    std::printf("asked %u slot %u\n", work->questionKind, work->args->replacedSlot);
    scene.Press(SIM_BUTTON_A);
    FinishOnTheMap(scene);
    std::printf("result %u moves %u %u %u %u map %d\n", *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kResultVar),
        Value(taught, CREATURE_VALUE_MOVE_1), Value(taught, CREATURE_VALUE_MOVE_1 + 1),
        Value(taught, CREATURE_VALUE_MOVE_1 + 2), Value(taught, CREATURE_VALUE_MOVE_1 + 3),
        FieldSystem_IsMapActive(scene.field) ? 1 : 0);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return 0;
}

TEST(MoveRelearnerFieldGoldenTest, FourKnownForgetSlotOneThroughTheSummaryAndLearn)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunForgetting(); }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("asked 2\n"), std::string::npos) << out;
    // Level 20 with 33, 45, 1 and 2 known: move 10 first.
    EXPECT_NE(out.find("summary mode 2 learns 10 screen 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("asked 4 slot 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("result 0 moves 33 10 1 2 map 1\n"), std::string::npos) << out;
}

} // namespace
