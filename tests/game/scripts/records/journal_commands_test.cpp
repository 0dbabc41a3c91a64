// The journal, catching-zone, phrase-word, birthday and seen commands on
// the script fixture: which kinds make an entry (and with what), today's
// page begun with the map, the visit's flag and counters, all 32 extra
// words unlocked one by one and then none, the sentence check, the
// birthday by the save clock and a species marked seen.
#include "game/data/records/journal.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/tasks/field_flow.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/system_data.h"
#include "game/system/text/phrase.h"
#include "support/creature_data_tree.h"
#include "support/message_bank_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// The tests run commands through RunNow and then look at the journal page, the field state or the
// variables directly.
class JournalCommandsTest : public test::ScriptFixture {
protected:
    // Adds the start and the End around the command. The script has run when this returns, so
    // callers can check its effects at once.
    void RunNow(const std::function<void(ScriptBuilder &)> &command)
    {
        ScriptBuilder b;
        b.Script();
        command(b);
        b.Op(ScriptOp::End);
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
    }
    // Reads the pointer again at each call, so a page begun by a script in between is found.
    JournalPage *Page() { return static_cast<JournalPage *>(field_.journalPage); }
    FieldSaveState *State() { return SaveData_GetFieldSaveState(save_); }
};

TEST_F(JournalCommandsTest, StartingTheJournalSetsItsFlagAndBeginsTodaysPageWithTheMap)
{
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::StartJournal); });
    EXPECT_TRUE(Flag(FLAG_JOURNAL_ENABLED));
    // The page must exist before the next line reads it, so a null pointer ends the test here.
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(JournalPage_GetMapId(Page()), static_cast<u32>(test::kScriptTestMap));
}

TEST_F(JournalCommandsTest, OnlyTheScriptsKindsMakeAnEntryAndOnlyKinds18To26KeepTheParameter)
{
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::StartJournal); });
    ASSERT_NE(Page(), nullptr);
    struct Case {
        u16 kind;
        bool entry;
        bool parameter;
    };
    // The kinds lie at the edges of the accepted ranges, 16 to 19, 21 to 26 and 36 to 40, with the
    // refused neighbours 15, 20, 27, 35 and 41. Kinds 16, 17, 36 and 40 make an entry but drop the
    // parameter.
    const Case cases[] = { { 15, false, false }, { 16, true, false }, { 17, true, false }, { 18, true, true },
        { 19, true, true }, { 20, false, false }, { 21, true, true }, { 26, true, true }, { 27, false, false },
        { 35, false, false }, { 36, true, false }, { 40, true, false }, { 41, false, false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // With the page empty, a new entry lands in the first place, and a zero there means that
        // none was made.
        std::memset(Page()->actions, 0, sizeof Page()->actions);
        RunNow([&](ScriptBuilder &b) {
            b.Op(ScriptOp::AddJournalEntry).Value(c.kind).Value(777).Value(1).Value(2).Value(3);
        });
        const u32 word = Page()->actions[0];
        EXPECT_EQ(word != 0, c.entry);
        if (c.entry) {
            // The low six bits hold the kind and the upper sixteen the parameter: kind 18 with 777
            // has 0x12 below and 0x0309 above.
            EXPECT_EQ(word & 0x3F, c.kind);
            EXPECT_EQ(word >> 16, c.parameter ? 777u : 0u);
        }
    }
}

TEST_F(JournalCommandsTest, TheCatchingZoneVisitSetsItsFlagAndCountersAndItsEndAddsEntry17)
{
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::StartJournal); });
    // Clears whatever starting the journal may have written, so the first action tells about the
    // visit alone.
    std::memset(Page()->actions, 0, sizeof Page()->actions);
    *FieldSaveState_GetCatchingZoneSteps(State()) = 9;
    // Mode 0 begins a visit: the counter goes to 30, the 9 steps set above go back to 0, and no
    // entry is made yet.
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::CatchingZoneVisit).U8(0); });
    EXPECT_TRUE(Flag(SYSFLAG_IN_CATCHING_ZONE));
    EXPECT_EQ(*FieldSaveState_GetCatchingZoneCounter(State()), 30);
    EXPECT_EQ(*FieldSaveState_GetCatchingZoneSteps(State()), 0);
    EXPECT_EQ(Page()->actions[0], 0u);

    *FieldSaveState_GetCatchingZoneSteps(State()) = 9;
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::CatchingZoneVisit).U8(2); });
    EXPECT_TRUE(Flag(SYSFLAG_IN_CATCHING_ZONE)) << "mode 2 does nothing";
    EXPECT_EQ(*FieldSaveState_GetCatchingZoneSteps(State()), 9);

    // Mode 1 ends the visit. The steps were 9 again before it, so the 0 below is its own doing.
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::CatchingZoneVisit).U8(1); });
    EXPECT_FALSE(Flag(SYSFLAG_IN_CATCHING_ZONE));
    EXPECT_EQ(*FieldSaveState_GetCatchingZoneCounter(State()), 0);
    EXPECT_EQ(*FieldSaveState_GetCatchingZoneSteps(State()), 0);
    EXPECT_EQ(Page()->actions[0] & 0x3F, 17u);
}

TEST_F(JournalCommandsTest, TheExtraWordsUnlockOneByOneThenNone)
{
    std::set<u16> unlocked;
    for (u32 i = 0; i < PHRASE_EXTRA_WORD_COUNT; ++i) {
        RunNow([](ScriptBuilder &b) {
            // Asked before the unlocking, so the answer is still 0 in the last round, when 31 of
            // the 32 words are known.
            b.Op(ScriptOp::CheckAllPhraseWordsUnlocked).Var(0x4001);
            b.Op(ScriptOp::UnlockRandomPhraseWord).Var(0x4000).Value(0);
        });
        EXPECT_EQ(Var(0x4001), 0);
        ASSERT_LT(Var(0x4000), PHRASE_EXTRA_WORD_COUNT);
        unlocked.insert(Var(0x4000));
    }
    // The set drops repeats, so a full size means that no word was drawn twice. The order of the
    // draws does not matter.
    EXPECT_EQ(unlocked.size(), PHRASE_EXTRA_WORD_COUNT);
    RunNow([](ScriptBuilder &b) {
        // Here the unlocking comes first: it must answer 0xFFFF and leave the words all unlocked.
        b.Op(ScriptOp::UnlockRandomPhraseWord).Var(0x4000).Value(0);
        b.Op(ScriptOp::CheckAllPhraseWordsUnlocked).Var(0x4001);
    });
    EXPECT_EQ(Var(0x4000), 0xFFFF);
    EXPECT_EQ(Var(0x4001), 1);
}

TEST_F(JournalCommandsTest, TheSentenceMatchesWhenItsTextIsTheExpectedOne)
{
    for (const bool same : { true, false }) {
        SCOPED_TRACE(same);
        // Just the second text of bank 372 changes between the rounds while the operands stay the
        // same, so the different answer comes from the text.
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_SCRIPT_MESSAGES),
            { { test::kMapMessageBank, test::BuildMessageBank({ test::GameText("hello") }, 0x1234) },
                { 372, test::BuildMessageBank({ test::GameText("SWEET"), test::GameText(same ? "SWEET" : "SOUR") },
                           0x3721) } });
        // Neither of the two possible answers, so a command that does not write would fail both
        // rounds.
        Var(0x4000) = 7;
        RunNow([](ScriptBuilder &b) {
            b.Op(ScriptOp::CheckPhraseSentence).Var(0x4000).Value(1).Value(2).Value(3).Value(4);
        });
        EXPECT_EQ(Var(0x4000), same ? 1 : 0);
    }
}

TEST_F(JournalCommandsTest, TheBirthdayIsTheOwnersMonthAndDayOnTheSaveClock)
{
    SystemData *system = SaveData_GetSystemData(save_);
    system->birthMonth = 6;
    system->birthDay = 14;
    SaveClock *clock = SaveData_GetSaveClock(save_);
    struct Case {
        s32 month;
        s32 day;
        u16 result;
    };
    // One date matches, one differs in the day and one in the month, so neither part is enough
    // alone.
    for (const Case c : { Case { 6, 14, 1 }, Case { 6, 15, 0 }, Case { 7, 14, 0 } }) {
        clock->date.month = c.month;
        clock->date.day = c.day;
        Var(0x4000) = 9;
        RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::CheckBirthday).Var(0x4000); });
        EXPECT_EQ(Var(0x4000), c.result) << c.month << "/" << c.day;
    }
}

TEST_F(JournalCommandsTest, ASpeciesIsMarkedSeenAndAnInvalidOneIsNot)
{
    test::WriteCreatureDataTree({});
    const IndexProgress *index = SaveData_GetIndexProgress(save_);
    // Shows that the species starts out unseen, so the mark found later was made by the script.
    EXPECT_EQ(IndexProgress_IsSeen(index, 25), 0u);
    // Species 0 comes second in the same script and must leave no mark, although the valid one
    // before it does.
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::MarkSpeciesSeen).Value(25).Op(ScriptOp::MarkSpeciesSeen).Value(0); });
    EXPECT_NE(IndexProgress_IsSeen(index, 25), 0u);
    EXPECT_EQ(IndexProgress_IsSeen(index, 0), 0u);
}

} // namespace
