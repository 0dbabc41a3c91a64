// A practice contest from the hall's desk in the real window: home's person
// runs 250 (rank 1, type 2, mode 3) and 257, the map closes, the timed
// studio opens and done ends it, the visual round's stand-in runs, the own
// placing is written and the map opens again; 263 and 264 read the outcome
// and 253, 254, 258, 259 and 270 fill the message whose golden names the
// winner and the ribbon. 251 then stores nothing.
#include "game/contests/contest.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/records/game_records.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/text_printer.h"
#include "support/contest_hall_scene.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/message_bank_builder.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// RunHall reads these three back from the save after the script has written them, so the ids here
// tie the script to the printed results.
constexpr u16 kPlacingVar = 0x4000;
constexpr u16 kWinnerVar = 0x4001;
constexpr u16 kDoneVar = 0x4002;

// The commands that read the contest must stay ahead of FinishContest, because the script no
// longer holds the contest record after it.
std::vector<u8> HallScript()
{
    ScriptBuilder b;
    test::ContestHallScript(b, 1, 2, 3);
    // The studio left the screens dark: the hall fades them in.
    b.Op(ScriptOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(ScriptOp::WaitScreenWipe);
    b.Op(ScriptOp::GetContestOwnPlacing).Var(kPlacingVar);
    // This has to run before the two name commands, which take the winner's index from this
    // variable.
    b.Op(ScriptOp::GetContestWinnerIndex).Var(kWinnerVar);
    // The last argument of each SetWord command is a word slot, and slots 0 to 4 must match the
    // Placeholder numbers in HallSetup's message. The ribbon, for instance, goes into slot 4 and
    // prints after " CONTEST ".
    b.Op(ScriptOp::SetWordContestTrainerName).Value(kWinnerVar).Value(0);
    b.Op(ScriptOp::SetWordContestNickname).Value(kWinnerVar).Value(1);
    b.Op(ScriptOp::SetWordContestRankName).Value(2);
    b.Op(ScriptOp::SetWordContestTypeName).Value(3);
    b.Op(ScriptOp::SetWordContestRibbonName).Value(4);
    // The script stops at WaitButton with the message still open, and RunHall compares the picture
    // during that stop.
    b.Op(ScriptOp::Message).U8(0).Op(ScriptOp::WaitButton).Op(ScriptOp::CloseMessageBox);
    b.Op(ScriptOp::FinishContest).Value(0);
    // Set after FinishContest, so a 1 here shows that the script got past it.
    b.Op(ScriptOp::SetVar).Var(kDoneVar).U16(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// Puts the parts end to end and adds a single 0xFFFF after the last, so the parts must not bring
// an end code of their own.
test::Codes Join(std::initializer_list<test::Codes> parts)
{
    test::Codes codes;
    for (const test::Codes &part : parts) {
        codes.insert(codes.end(), part.begin(), part.end());
    }
    codes.push_back(0xFFFF);
    return codes;
}

test::ContestHallSetup HallSetup()
{
    test::ContestHallSetup setup;
    setup.script = HallScript();
    // Home's message 0 with the hall's five words.
    using test::GameChars;
    using test::Placeholder;
    setup.banks[0] = test::BuildMessageBank({ Join({ Placeholder(0), GameChars(" AND "), Placeholder(1),
                                                  GameChars(" WON THE "), Placeholder(2), GameChars(" "), Placeholder(3),
                                                  GameChars(" CONTEST "), Placeholder(4) }) },
        0x2345);
    return setup;
}

// The record the person's script holds, or null.
const ContestManager *Held(FieldSystem *field)
{
    // The field address is that of a slot which itself holds the record's pointer, hence the two
    // levels; a missing slot and an empty one both give null.
    void **handle = static_cast<void **>(
        ScriptManager_GetFieldAddress(ScriptManager_GetCurrent(field), SCRIPT_FIELD_EFFECT_HANDLE));
    return handle != nullptr ? static_cast<const ContestManager *>(*handle) : nullptr;
}

// Runs in the forked child and reports through stdout and the exit code: 90 when the scene does
// not open, 91 without a studio, 92 without a record, otherwise 1 or 0 for a differing or matching
// picture.
int RunHall()
{
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    test::ContestHallScene scene;
    if (!scene.Open(HallSetup())) {
        return 90;
    }
    SaveData *save = scene.field->saveData;
    scene.AddEntrant();
    const test::Codes name = test::GameText("ANN");
    TrainerInfo_SetNameChars(SaveData_GetTrainerInfo(save), name.data());
    scene.TalkToPersonOne();
    int mapClosed = 0;
    DressUpStudio *studio = scene.WaitForStudio();
    if (studio == nullptr) {
        std::printf("no studio\n");
        return 91;
    }
    mapClosed = FieldSystem_IsMapProcessRunning(scene.field) ? 0 : 1;
    const ContestDressUpArgs *args = studio->contestArgs;
    // The 99s only stand in when the arguments are null, so that the line can still be printed.
    std::printf("studio open map closed %d dressing args %d theme %u rank %u\n", mapClosed, args != nullptr ? 1 : 0,
        args != nullptr ? args->theme : 99, args != nullptr ? args->rank : 99);
    scene.TouchDoneWhenDressing(studio);
    scene.Frame();
    for (int i = 0; i < 900 && ContestDressUp_GetRunning() != nullptr; ++i) {
        scene.Frame();
    }
    // The waits are bounded and do not fail by themselves: if the map is still closed after 900
    // frames, the line below prints "map open 0" and the parent's search misses it.
    for (int i = 0; i < 900 && !FieldSystem_IsMapActive(scene.field); ++i) {
        scene.Frame();
    }
    // The script takes over again once the field task has ended.
    const ContestManager *contest = nullptr;
    // The loop keeps the first record it finds, and looks for one only while the field has a task.
    for (int i = 0; i < 60 && (contest = FieldSystem_HasTask(scene.field) ? Held(scene.field) : nullptr) == nullptr; ++i) {
        scene.Frame();
    }
    if (contest == nullptr) {
        std::printf("no record\n");
        return 92;
    }
    std::printf("map open %d placing %u round %u work %d args %d\n", FieldSystem_IsMapActive(scene.field) ? 1 : 0,
        contest->scores[0].placing, contest->roundKind, contest->roundWork != nullptr ? 1 : 0,
        contest->dressUpArgs != nullptr ? 1 : 0);
    // The message prints in full.
    for (int i = 0; i < 240; ++i) {
        scene.Frame();
    }
    VarsFlags *vars = SaveData_GetVarsFlags(save);
    std::printf("placing %u winner %u\n", *VarsFlags_GetVarAddress(vars, kPlacingVar),
        *VarsFlags_GetVarAddress(vars, kWinnerVar));
    int failures = scene.Compare(__FILE__, "contest_hall_winner.png") != 0;
    // Taken before the button press lets the script reach FinishContest, so the later subtraction
    // gives only what finishing added.
    const u32 entered = GameRecords_Get(SaveData_GetGameRecords(save), 90);
    scene.Press(SIM_BUTTON_A);
    for (int i = 0; i < 600 && FieldSystem_HasTask(scene.field); ++i) {
        scene.Frame();
    }
    std::printf("done %u record %d entered %u photo %u heap20 %d\n", *VarsFlags_GetVarAddress(vars, kDoneVar),
        Held(scene.field) != nullptr ? 1 : 0, GameRecords_Get(SaveData_GetGameRecords(save), 90) - entered,
        DressUpData_HasContestPhoto(SaveData_GetDressUpData(save), 2), Heap_Exists(HEAP_ID_CONTEST) ? 1 : 0);
    std::printf("failures %d\n", failures);
    // Flushed before the scene closes, so the results are already out if closing ends the child
    // early.
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(ContestHallGoldenTest, APracticeContestRunsFromTheDeskAndNamesItsWinner)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunHall(); }, 240);
    // The exit code means something only if the child exited by itself, so this check comes first
    // and stops the test.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    // The text stops before the theme's number, so theme and rank may take other values without
    // failing here.
    EXPECT_NE(out.find("studio open map closed 1 dressing args 1 theme "), std::string::npos) << out;
    EXPECT_NE(out.find("map open 1 placing 0 round 0 work 0 args 0\n"), std::string::npos) << out;
    // The closing newline pins the last number: "winner 31" would not match.
    EXPECT_NE(out.find("placing 0 winner 3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("done 1 record 0 entered 0 photo 0 heap20 0\n"), std::string::npos) << out;
}

} // namespace
