// The contest hall's commands on a contest record made by 250 from a party
// creature: the waits outside a linked contest, the flow's placing, the
// reads by script number, the prize, and what 251 writes into the save for
// computer, linked and mode 3-8 contests.
#include "game/contests/contest.h"
#include "game/data/creature/creature.h"
#include "game/data/goods/accessory_case.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/records/game_records.h"
#include "game/data/records/link_contest_records.h"
#include "game/data/storage/party.h"
#include "game/field/tv/tv_topics_stand_in.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kA = 0x4000;
constexpr u16 kB = 0x4001;
constexpr u16 kC = 0x4002;
constexpr u16 kD = 0x4003;
constexpr u16 kAfter = 0x4007;
constexpr u16 kUnset = 0xBEEF;

std::vector<TvTopicNote> sNotes;
void Note(const TvTopicNote *note)
{
    sNotes.push_back(*note);
}

struct Settings {
    u16 rank = 0;
    u16 category = 0;
    u16 mode = 0;
    u16 slot = 0;
};

class ContestCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        test::WriteCreatureDataTree({});
        party_ = SaveData_GetParty(save_);
        Party_Init(party_);
        CreatureRecord creature = test::MakeCreature({ .species = 25, .personality = 0x1234 });
        Party_AddCreature(party_, &creature);
        sNotes.clear();
        TvTopic_SetObserver(Note);
        for (u16 var : { kA, kB, kC, kD }) {
            Var(var) = kUnset;
        }
    }

    void TearDown() override
    {
        TvTopic_SetObserver(nullptr);
        ScriptFixture::TearDown();
    }

    void SetCondition(u32 category, u32 value)
    {
        Creature_SetValue(Party_GetCreature(party_, 0), CREATURE_VALUE_CONTEST_FIRST + category, &value);
    }

    // 250, a yielded frame in which between() may change the record, then
    // the rest; the run's end frees the record.
    void Run(const Settings &s, const std::function<void(ScriptBuilder &)> &rest,
        const std::function<void(Contest *)> &between = {})
    {
        ScriptBuilder b;
        b.Script();
        b.Op(ScriptOp::CreateContest).Value(s.rank).Value(s.category).Value(s.mode).Value(s.slot);
        b.Op(ScriptOp::YieldFrame);
        rest(b);
        b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::End);
        WriteMapScripts(b);
        Var(kAfter) = 0;
        ScriptManager_Start(&field_, 1, nullptr);
        Frame();
        Contest *contest = Held();
        if (between && contest != nullptr) {
            between(contest);
        }
        RunUntilDone(8);
    }

    Contest *Held()
    {
        void **handle = static_cast<void **>(ScriptManager_GetField(&field_, SCRIPT_FIELD_EFFECT_HANDLE));
        return handle != nullptr ? static_cast<Contest *>(*handle) : nullptr;
    }

    static void Place(Contest *contest, std::initializer_list<u8> places)
    {
        u32 i = 0;
        for (u8 place : places) {
            contest->entries[i++].place = place;
        }
    }

    u32 Record(u32 id)
    {
        return GameRecords_Get(SaveData_GetGameRecords(save_), id);
    }

    Party *party_ = nullptr;
};

TEST_F(ContestCommandsTest, SyncAndLinkSetupGoOnAtOnceUnlinked)
{
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::CreateContest).Value(0).Value(0).Value(0).Value(0);
    b.Op(ScriptOp::StartContestSync).Value(5);
    b.Op(ScriptOp::WaitContestSync).Value(5);
    b.Op(ScriptOp::StartLinkContest);
    b.Op(ScriptOp::GetContestLinkKind).Var(kA);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 1, nullptr);
    Frame();
    EXPECT_EQ(Var(kAfter), 0x77) << "no wait in the first frame";
    EXPECT_EQ(Var(kA), 0) << "not linked";
    ASSERT_NE(Held(), nullptr);
    EXPECT_EQ(Held()->linked, 0);
    FieldSystem_EndScriptRun(&field_);
    Frame();
}

TEST_F(ContestCommandsTest, TheFlowPlacesByConditionAndScriptsNumberFromTheEnd)
{
    SetCondition(2, 200);
    Run({ .rank = 1, .category = 2 }, [](ScriptBuilder &b) {
        b.Op(ScriptOp::RunContest);
        b.Op(ScriptOp::GetContestPlayerPlace).Var(kA);
        b.Op(ScriptOp::GetContestWinnerNumber).Var(kB);
        b.Op(ScriptOp::GetContestPlayerNumber).Var(kC);
        b.Op(ScriptOp::GetContestantCondition).Value(3).Var(kD);
    });
    EXPECT_EQ(Var(kAfter), 0x77);
    EXPECT_EQ(Var(kA), 0) << "the player's condition is the highest";
    EXPECT_EQ(Var(kB), 3) << "record entry 0 is script number 3";
    EXPECT_EQ(Var(kC), 3);
    EXPECT_EQ(Var(kD), 200);
}

TEST_F(ContestCommandsTest, NoWinnerGivesNumberZero)
{
    Run({}, [](ScriptBuilder &b) { b.Op(ScriptOp::GetContestWinnerNumber).Var(kA); },
        [](Contest *contest) { Place(contest, { 1, 2, 3, 1 }); });
    EXPECT_EQ(Var(kA), 0);
}

TEST_F(ContestCommandsTest, AWinnerAmongTheComputersIsNumberedFromTheEnd)
{
    Run({}, [](ScriptBuilder &b) {
        b.Op(ScriptOp::GetContestWinnerNumber).Var(kA);
        b.Op(ScriptOp::CheckContestResultsShown).Var(kB);
    }, [](Contest *contest) { Place(contest, { 1, 2, 0, 3 }); });
    EXPECT_EQ(Var(kA), 1);
    EXPECT_EQ(Var(kB), 1) << "the winner is no linked player";
}

TEST_F(ContestCommandsTest, EntryNumbersAboveThreeGiveZero)
{
    Run({}, [](ScriptBuilder &b) {
        b.Op(ScriptOp::GetContestantAppearance).Value(4).Var(kA);
        b.Op(ScriptOp::GetContestantCondition).Value(0xFFFF).Var(kB);
        b.Op(ScriptOp::GetContestantAppearance).Value(3).Var(kC);
        b.Op(ScriptOp::StartContestPresentation).Value(4);
    });
    EXPECT_EQ(Var(kA), 0);
    EXPECT_EQ(Var(kB), 0);
    EXPECT_EQ(Var(kC), 186) << "the player's entry by gender";
    EXPECT_EQ(LogCount("presentation of entry 4 refused"), 1u);
}

TEST_F(ContestCommandsTest, ThePrizeNeedsAWinAndRoomInTheCase)
{
    struct Case {
        const char *name;
        Settings settings;
        bool win;
        bool fullCase;
        u16 prize;
    };
    const Case cases[] = {
        { "win", { .rank = 2, .category = 3 }, true, false, 86 },
        { "loss", { .rank = 2, .category = 3 }, false, false, 0xFFFF },
        { "full case", { .rank = 0, .category = 0 }, true, true, 0xFFFF },
        { "room for category 4", { .rank = 3, .category = 4 }, true, false, 90 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AccessoryCase *accessories = DressUpData_GetAccessoryCase(SaveData_GetDressUpData(save_));
        AccessoryCase_Init(accessories);
        if (c.fullCase) {
            AccessoryCase_Add(accessories, 73, 1);
            ASSERT_EQ(AccessoryCase_CanAdd(accessories, 73, 1), 0u);
        }
        Var(kA) = kUnset;
        Run(c.settings, [](ScriptBuilder &b) { b.Op(ScriptOp::GetContestPrize).Var(kA); },
            [&](Contest *contest) { Place(contest, { static_cast<u8>(c.win ? 0 : 1), 2, 3, static_cast<u8>(c.win ? 1 : 0) }); });
        EXPECT_EQ(Var(kA), c.prize);
    }
}

TEST_F(ContestCommandsTest, SettingsAndKindsReadBack)
{
    Run({ .rank = 2, .category = 4, .mode = 5 }, [](ScriptBuilder &b) {
        b.Op(ScriptOp::GetContestSettings).Var(kA).Var(kB).Var(kC).Var(kD);
        b.Op(ScriptOp::GetContestLinkKind).Var(0x4005);
        b.Op(ScriptOp::GetContestConstantOne).Var(0x4006);
    });
    EXPECT_EQ(Var(kA), 2);
    EXPECT_EQ(Var(kB), 4);
    EXPECT_EQ(Var(kC), 5);
    EXPECT_EQ(Var(kD), 0);
    EXPECT_EQ(Var(0x4005), 2) << "mode 5 is a show";
    EXPECT_EQ(Var(0x4006), 1);
}

TEST_F(ContestCommandsTest, PartySlotsPastTheCountMakeNoContest)
{
    Run({ .slot = 1 }, [](ScriptBuilder &b) { b.Op(ScriptOp::GetContestLinkKind).Var(kA); });
    EXPECT_EQ(Var(kA), kUnset);
    EXPECT_EQ(LogCount("no contest is held"), 1u);
}

TEST_F(ContestCommandsTest, SettingsOutOfRangeMakeNoContest)
{
    const Settings cases[] = { { .rank = 4 }, { .category = 5 }, { .mode = 9 } };
    for (const Settings &s : cases) {
        Var(kA) = kUnset;
        Run(s, [](ScriptBuilder &b) { b.Op(ScriptOp::GetContestLinkKind).Var(kA); });
        EXPECT_EQ(Var(kA), kUnset);
    }
    EXPECT_EQ(LogCount("not created"), 3u);
}

TEST_F(ContestCommandsTest, WordsComeFromTheRecordByScriptNumber)
{
    const test::Codes name = test::GameText("Ann");
    std::vector<u16> chars(name.begin(), name.end());
    chars.push_back(0xFFFF);
    TrainerInfo_SetNameChars(SaveData_GetTrainerInfo(save_), chars.data());
    Run({ .rank = 1, .category = 3 }, [](ScriptBuilder &b) {
        b.Op(ScriptOp::SetWordContestantName).Value(3).Value(0);
        b.Op(ScriptOp::SetWordContestantName).Value(4).Value(1);
        b.Op(ScriptOp::SetWordContestantName).Value(0).Value(2);
        b.Op(ScriptOp::SetWordContestNumber).Value(7).Value(3);
        b.Op(ScriptOp::WaitButton);
    });
    auto **words = static_cast<StringTemplate **>(ScriptManager_GetField(&field_, SCRIPT_FIELD_STRING_TEMPLATE));
    ASSERT_NE(words, nullptr);
    auto length = [&](u32 slot) {
        const String *string = (*words)->slots[slot].string;
        return string != nullptr ? String_GetLength(string) : 0u;
    };
    EXPECT_EQ(length(0), 3u) << "script number 3 is the player's entry";
    EXPECT_EQ(length(1), 0u) << "number 4 sets no word";
    EXPECT_EQ(length(2), 0u) << "a computer entry has no name yet";
    EXPECT_EQ(length(3), 1u);
    FieldSystem_EndScriptRun(&field_);
    Frame();
}

TEST_F(ContestCommandsTest, OnePresentationAtATimeAndTheWaitEndsWithIt)
{
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::CreateContest).Value(0).Value(0).Value(0).Value(0);
    b.Op(ScriptOp::StartContestPresentation).Value(0);
    b.Op(ScriptOp::StartContestPresentation).Value(1);
    b.Op(ScriptOp::WaitContestPresentation);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::End);
    WriteMapScripts(b);
    Var(kAfter) = 0;
    ScriptManager_Start(&field_, 1, nullptr);
    Frame();
    ASSERT_NE(Held(), nullptr);
    EXPECT_NE(Held()->presentation, nullptr);
    Frame();
    EXPECT_EQ(LogCount("presentation of entry 1 refused"), 1u);
    EXPECT_EQ(Var(kAfter), 0) << "waits while the presentation runs";
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(Held()->presentation, nullptr);
    RunUntilDone(3);
    EXPECT_EQ(Var(kAfter), 0x77);
}

TEST_F(ContestCommandsTest, AComputerWinRecordsFlagRibbonPhotoAndRecords)
{
    const u32 entered = Record(90);
    auto win = [](Contest *contest) { Place(contest, { 0, 1, 2, 3 }); };
    Run({ .rank = 3, .category = 1, .mode = 2 }, [](ScriptBuilder &b) {
        b.Op(ScriptOp::CheckContestRibbonOwned).Var(kA);
        b.Op(ScriptOp::FinishContest).Value(0);
    }, win);
    CreatureRecord *creature = Party_GetCreature(party_, 0);
    EXPECT_EQ(Var(kA), 0);
    EXPECT_TRUE(Flag(2409));
    EXPECT_FALSE(Flag(2408));
    EXPECT_EQ(Creature_GetValue(creature, 127 + 3, nullptr), 1u);
    EXPECT_EQ(Record(90), entered + 1);
    EXPECT_EQ(Record(92), 1u);
    EXPECT_EQ(Record(94), 1u) << "a new ribbon";
    EXPECT_EQ(DressUpData_HasContestPhoto(SaveData_GetDressUpData(save_), 1), 1u);
    EXPECT_EQ(DressUpData_HasContestPhoto(SaveData_GetDressUpData(save_), 0), 0u);
    ASSERT_EQ(sNotes.size(), 1u);
    EXPECT_EQ(sNotes[0].topic, TV_TOPIC_CONTEST);
    EXPECT_EQ(sNotes[0].values[2], 1u) << "place + 1";
    EXPECT_EQ(LinkContestRecords_Get(save_, 1, 0), 0u) << "no linked count";
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), 0u) << "record and heap 20 freed";

    Run({ .rank = 3, .category = 1, .mode = 2 }, [](ScriptBuilder &b) {
        b.Op(ScriptOp::CheckContestRibbonOwned).Var(kA);
        b.Op(ScriptOp::FinishContest).Value(0);
    }, win);
    EXPECT_EQ(Var(kA), 1) << "the ribbon is held now";
    EXPECT_EQ(Record(92), 2u);
    EXPECT_EQ(Record(94), 1u) << "no second new ribbon";
}

// Without the overworld's door the flag and the TV topic are left out; the
// contest's own records are still written.
TEST_F(ContestCommandsTest, AWinWithoutTheOverworldsDoorSetsNoFlagAndNoTopic)
{
    Contest_RegisterRecordCalls(nullptr);
    Run({ .rank = 3, .category = 1, .mode = 2 }, [](ScriptBuilder &b) { b.Op(ScriptOp::FinishContest).Value(0); },
        [](Contest *contest) { Place(contest, { 0, 1, 2, 3 }); });
    Port_OpenDoors();
    EXPECT_FALSE(Flag(2409));
    EXPECT_TRUE(sNotes.empty());
    EXPECT_EQ(Record(92), 1u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party_, 0), 127 + 3, nullptr), 1u);
}

TEST_F(ContestCommandsTest, AComputerLossRecordsOnlyTheEntry)
{
    Run({ .rank = 0, .category = 0, .mode = 0 }, [](ScriptBuilder &b) { b.Op(ScriptOp::FinishContest).Value(0); },
        [](Contest *contest) { Place(contest, { 2, 1, 0, 3 }); });
    EXPECT_EQ(Record(90), 1u);
    EXPECT_EQ(Record(92), 0u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party_, 0), 123, nullptr), 0u);
    EXPECT_EQ(DressUpData_HasContestPhoto(SaveData_GetDressUpData(save_), 0), 0u);
    ASSERT_EQ(sNotes.size(), 1u);
    EXPECT_EQ(sNotes[0].values[2], 3u);
}

TEST_F(ContestCommandsTest, ALinkedContestCountsItsPlaceInBlock33)
{
    Run({ .rank = 1, .category = 4, .mode = 1 }, [](ScriptBuilder &b) {
        b.Op(ScriptOp::GetContestLinkKind).Var(kA);
        b.Op(ScriptOp::FinishContest).Value(0);
    }, [](Contest *contest) {
        contest->linked = 1;
        Place(contest, { 2, 0, 1, 3 });
    });
    EXPECT_EQ(Var(kA), 1);
    EXPECT_EQ(LinkContestRecords_Get(save_, 4, 2), 1u);
    EXPECT_EQ(LinkContestRecords_Get(save_, 4, 0), 0u);
    EXPECT_EQ(Record(91), 1u);
    EXPECT_EQ(Record(93), 0u);
    EXPECT_EQ(Record(90), 0u) << "not a computer contest";
    EXPECT_TRUE(sNotes.empty());

    Run({ .rank = 1, .category = 4, .mode = 1 }, [](ScriptBuilder &b) { b.Op(ScriptOp::FinishContest).Value(0); },
        [](Contest *contest) {
            contest->linked = 1;
            Place(contest, { 0, 2, 1, 3 });
        });
    EXPECT_EQ(LinkContestRecords_Get(save_, 4, 0), 1u);
    EXPECT_EQ(Record(93), 1u);
    EXPECT_EQ(DressUpData_HasContestPhoto(SaveData_GetDressUpData(save_), 4), 1u) << "a win takes the photo";
}

TEST_F(ContestCommandsTest, ModesThreeToEightRecordNothing)
{
    for (u16 mode = 3; mode <= 8; mode++) {
        SCOPED_TRACE(mode);
        Var(kA) = kUnset;
        Run({ .rank = 3, .category = 0, .mode = mode }, [](ScriptBuilder &b) {
            b.Op(ScriptOp::CheckContestResultsShown).Var(kA);
            b.Op(ScriptOp::FinishContest).Value(0);
        }, [](Contest *contest) { Place(contest, { 0, 1, 2, 3 }); });
        EXPECT_EQ(Var(kA), 1);
    }
    EXPECT_EQ(Record(90), 0u);
    EXPECT_EQ(Record(91), 0u);
    EXPECT_EQ(LinkContestRecords_Get(save_, 0, 0), 0u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party_, 0), 126, nullptr), 0u);
    EXPECT_EQ(DressUpData_HasContestPhoto(SaveData_GetDressUpData(save_), 0), 0u);
    EXPECT_TRUE(sNotes.empty());
}

TEST_F(ContestCommandsTest, CommandsWithoutARecordChangeNothing)
{
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::GetContestPrize).Var(kA);
    b.Op(ScriptOp::WaitContestSync).Value(1);
    b.Op(ScriptOp::RunContest);
    b.Op(ScriptOp::FinishContest).Value(0);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::End);
    WriteMapScripts(b);
    Var(kAfter) = 0;
    ScriptManager_Start(&field_, 1, nullptr);
    RunUntilDone(4);
    EXPECT_EQ(Var(kA), kUnset);
    EXPECT_EQ(Var(kAfter), 0x77);
}

} // namespace
