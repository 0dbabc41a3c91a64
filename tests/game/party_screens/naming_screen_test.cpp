// The naming screen's argument record and the application's result while
// the keyboard is not there: every name comes back empty, so each kind's
// empty-result rule decides.
#include "game/party_screens/naming_screen.h"

#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/text/string.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Both the records and the processes are allocated here, so block counts of this one heap can show
// a leak from either.
constexpr u32 kHeap = HEAP_ID_APPLICATION;

// The array must contain CHAR_END, since nothing else stops the loop. The terminator is left out
// of the result, which lets it compare directly with codes taken from a String.
test::Codes CodesOf(const u16 *chars)
{
    test::Codes codes;
    for (const u16 *p = chars; *p != CHAR_END; p++) {
        codes.push_back(*p);
    }
    return codes;
}

// The first value the game's generator gives after the seed.
u16 FirstRandom(u32 seed)
{
    // The u32 arithmetic wraps modulo 2^32 and the upper half is kept. Seed 1 gives 1103539936 >>
    // 16 = 16838; seed 3 gives 50515.
    return static_cast<u16>((seed * 1103515245u + 24691u) >> 16);
}

struct NamingScreenTest : testing::Test {
    test::TempDir dir;
    void SetUp() override
    {
        test::ResetGameHeaps();
        test::WriteTitleDataTree();
    }

    // Runs one naming process to its end and returns the record, which the caller must release
    // with NamingScreen_FreeArgs. The seed is set after the record is made and just before the
    // process is created, so the process's first draw is the one FirstRandom predicts.
    NamingScreenArgs *Run(u32 kind, u32 param, u32 seed)
    {
        NamingScreenArgs *args = NamingScreen_NewArgs(kHeap, kind, param, 7, nullptr);
        EXPECT_NE(args, nullptr);
        Random_SetSeed(seed);
        Process *process = Process_Create(&NamingScreenApp, args, kHeap);
        int frames = 0;
        // Only runs that return 0 are counted. A process that never ends leaves the loop with
        // frames at 10, so the check below fails instead of the test hanging.
        while (Process_Run(process) == 0 && frames < 10) {
            frames++;
        }
        EXPECT_LT(frames, 10);
        Process_Free(process);
        return args;
    }
};

TEST_F(NamingScreenTest, NewArgsHoldTheValuesAnEmptyNameAndNoChars)
{
    // Taken before the record exists, so the equal count after NamingScreen_FreeArgs shows that
    // the name string went with it.
    const u32 blocks = Heap_GetBlockCount(kHeap);
    NamingScreenArgs *args = NamingScreen_NewArgs(kHeap, NAMING_KIND_PLAYER, 1, 7, nullptr);
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->kind, NAMING_KIND_PLAYER);
    EXPECT_EQ(args->param, 1u);
    EXPECT_EQ(args->maxLength, 7u);
    EXPECT_EQ(args->result, NAMING_RESULT_NEW_NAME);
    EXPECT_EQ(args->form, 0u);
    EXPECT_EQ(args->gender, 0u);
    EXPECT_EQ(args->closingMessageId, 0u);
    EXPECT_EQ(args->boxStorage, nullptr);
    ASSERT_NE(args->name, nullptr);
    EXPECT_EQ(String_GetLength(args->name), 0u);
    EXPECT_EQ(args->nameChars[0], CHAR_END);
    NamingScreen_FreeArgs(args);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);

    // Freeing null is expected to raise exactly one assert and return.
    test::AssertCounter asserts;
    NamingScreen_FreeArgs(nullptr);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(NamingScreenTest, AnEmptyNameBecomesTheKindsDefaultFromTheSeededGenerator)
{
    struct Case {
        u32 kind;
        u32 param;
        u32 seed;
        u32 entry; // of bank 427
    };
    // Player names use entries 0 to 17 for parameter 0 and 18 to 35 for parameter 1; rivals use 88
    // and 89. Seed 1 draws 16838, and 16838 % 18 = 8, so the two player cases expect entries 8 and
    // 26, while its even value picks rival 88. Seed 3 draws the odd 50515 and picks 89.
    const Case cases[] = {
        { NAMING_KIND_PLAYER, 0, 1, FirstRandom(1) % 18u },
        { NAMING_KIND_PLAYER, 0, 3, FirstRandom(3) % 18u },
        { NAMING_KIND_PLAYER, 1, 1, 18u + FirstRandom(1) % 18u },
        { NAMING_KIND_PLAYER, 1, 11, 18u + FirstRandom(11) % 18u },
        { NAMING_KIND_RIVAL, 0, 1, 88u + (FirstRandom(1) & 1u) },
        { NAMING_KIND_RIVAL, 0, 3, 88u + (FirstRandom(3) & 1u) },
    };
    // The seeds reach short and long names of both genders and both rival names.
    u32 longNames = 0;
    bool sawBothRivals[2] = {};
    for (const Case &c : cases) {
        // Counted before Run, so blocks left behind by the process would show up as well as those
        // of the record.
        const u32 blocks = Heap_GetBlockCount(kHeap);
        NamingScreenArgs *args = Run(c.kind, c.param, c.seed);
        const std::string text = test::DefaultNameText(c.entry);
        const test::Codes expected = test::GameChars(text);
        EXPECT_EQ(args->result, NAMING_RESULT_NEW_NAME) << c.seed;
        const u16 *name = String_GetChars(args->name);
        EXPECT_EQ(test::Codes(name, name + String_GetLength(args->name)), expected) << c.kind << " " << c.seed;
        // The char copy keeps at most nine codes.
        const size_t kept = std::min<size_t>(9, expected.size());
        // For a default of twelve codes the String above must hold all twelve, while this array
        // must end after the first nine.
        EXPECT_EQ(CodesOf(args->nameChars), test::Codes(expected.begin(), expected.begin() + kept))
            << c.kind << " " << c.seed;
        longNames += text.size() > 9 ? 1 : 0;
        if (c.kind == NAMING_KIND_RIVAL) {
            sawBothRivals[c.entry - 88] = true;
        }
        NamingScreen_FreeArgs(args);
        EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
    }
    EXPECT_TRUE(sawBothRivals[0] && sawBothRivals[1]);
    // Pins the mix of the table: if the names or seeds change so that long ones are no longer
    // drawn, this fails rather than leaving the cut at nine untested.
    EXPECT_EQ(longNames, 3u);
}

TEST_F(NamingScreenTest, KindsWithoutADefaultReportNoNewNameAndKeepTheName)
{
    // A new record starts with NAMING_RESULT_NEW_NAME, so finding the other result proves that the
    // process wrote it.
    for (u32 kind : { NAMING_KIND_NICKNAME, NAMING_KIND_BOX, NAMING_KIND_DIGITS, NAMING_KIND_GROUP,
             NAMING_KIND_EXTRA_NAME, NAMING_KIND_FRIEND }) {
        NamingScreenArgs *args = Run(kind, 0, 5);
        EXPECT_EQ(args->result, NAMING_RESULT_NO_NEW_NAME) << kind;
        EXPECT_EQ(String_GetLength(args->name), 0u) << kind;
        EXPECT_EQ(args->nameChars[0], CHAR_END) << kind;
        NamingScreen_FreeArgs(args);
    }
    // A player name with a parameter other than 0 or 1 has no rule either.
    NamingScreenArgs *args = Run(NAMING_KIND_PLAYER, 2, 5);
    EXPECT_EQ(args->result, NAMING_RESULT_NO_NEW_NAME);
    NamingScreen_FreeArgs(args);
}

} // namespace
