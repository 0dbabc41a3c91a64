// The mail host run by keys: lines edited through the phrase input, a mail
// finished, left or refused when empty, the design checked, the cursor
// kept across each edit.
#include "game/mail/mail_host.h"

#include "../menu_screens/menu_app_runner.h"
#include "game/data/records/game_records.h"
#include "game/mail/mail_args.h"
#include "game/mail/mail_screen.h"
#include "game/system/save/save_data.h"
#include "support/mail_keys.h"
#include "support/mailbox_data.h"
#include "support/phrase_word_data.h"
#include "support/save_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u16 kNone = PHRASE_WORD_NONE;

// Each test builds its own args, because the constructor decides between composing and reading.
// The fixture frees whatever args still points to at the end.
struct MailHostTest : testing::Test {
    test::TempDir dir;
    SaveData *save = nullptr;
    MailArgs *args = nullptr;

    void SetUp() override
    {
        save = test::StartSaveContainer();
        test::WritePhraseBanks();
    }
    void TearDown() override { MailArgs_Free(args); }

    // Runs the host to its end with the keys; the frames it took.
    int Run(test::MailKeys keys, const std::function<void()> &eachFrame = {})
    {
        test::MenuAppRunner run(&MailHostApp, args, nullptr, false);
        int frames = 0;
        // The limit makes a host that never ends fail the check below instead of hanging the test.
        // The end is tested before each frame, so no key is sent to a host that is done.
        for (; frames < 3000 && !run.Ended(); ++frames) {
            run.Frame(keys.Next());
            // The callback runs after the frame, so it sees the state that this frame's key led
            // to.
            if (eachFrame) {
                eachFrame();
            }
        }
        EXPECT_TRUE(run.Ended());
        return frames;
    }
};

// Template 1 of kind 3 has one word: group 4 word 0 in it, confirmed.
std::vector<SimButton> FirstWordOfTemplate1()
{
    // Right moves the choice from template 0 to template 1 before the word is picked.
    return test::Concat({ { SIM_BUTTON_RIGHT }, test::PhraseGroupWordKeys(4, 0), test::PhraseConfirmKeys() });
}

TEST_F(MailHostTest, AMailWrittenLineByLineIsStoredWithItsDesignAndCounted)
{
    args = MailArgs_NewCompose(save, 2, 0, 6, kHeap);
    // The counter is read before the run, so the check is on the increase of one and not on what a
    // new save holds.
    const u32 before = GameRecords_Get(SaveData_GetGameRecords(save), MAIL_RECORD);
    // The first list drives the mail screen and the second the phrase input that opens for the
    // line.
    Run(test::MailKeys(test::Concat({ test::MailEditLineKeys(1), test::MailFinishKeys() }), FirstWordOfTemplate1()));
    EXPECT_EQ(MailArgs_WasWritten(args), 1u);
    EXPECT_EQ(args->mail->design, 6);
    EXPECT_EQ(args->mail->sentences[1].kind, 3);
    EXPECT_EQ(args->mail->sentences[1].templateId, 1);
    EXPECT_NE(args->mail->sentences[1].words[0], kNone);
    EXPECT_FALSE(Sentence_IsSet(&args->mail->sentences[0]));
    EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save), MAIL_RECORD), before + 1);
}

TEST_F(MailHostTest, LeavingDropsTheEditedLines)
{
    args = MailArgs_NewCompose(save, 2, 0, 6, kHeap);
    // A copy by value: args->mail is the very object the host would write to, so a pointer would
    // compare the mail with itself.
    const Mail before = *args->mail;
    // Line 0 edited, then B and yes.
    Run(test::MailKeys(test::MailEditLineKeys(0), FirstWordOfTemplate1()));
    EXPECT_EQ(MailArgs_WasWritten(args), 0u);
    EXPECT_EQ(std::memcmp(args->mail, &before, sizeof before), 0) << "the mail untouched";
}

TEST_F(MailHostTest, AnEmptyMailCannotBeFinished)
{
    args = MailArgs_NewCompose(save, 2, 0, 6, kHeap);
    bool notice = false;
    // Finish: the empty notice, A back to composing, then left.
    Run(test::MailKeys(test::Concat({ test::MailFinishKeys(), { SIM_BUTTON_A } })), [&] {
        const MailScreen *screen = MailScreen_GetRunning();
        // The flag keeps its value once set, since the notice is gone again by the end of the run.
        // The screen can be null on frames when another part of the host runs.
        notice = notice || (screen != nullptr && screen->handler == MAIL_HANDLER_EMPTY_NOTICE);
    });
    EXPECT_TRUE(notice);
    EXPECT_EQ(MailArgs_WasWritten(args), 0u);
}

TEST_F(MailHostTest, ADesignPastTheLastIsWrittenAsDesignZero)
{
    // Nothing refuses 200 when the record is made; the finished mail has design 0.
    args = MailArgs_NewCompose(save, 2, 0, 200, kHeap);
    Run(test::MailKeys(test::Concat({ test::MailEditLineKeys(0), test::MailFinishKeys() }), FirstWordOfTemplate1()));
    EXPECT_EQ(MailArgs_WasWritten(args), 1u);
    EXPECT_EQ(args->mail->design, 0);
}

TEST_F(MailHostTest, ACancelledEditKeepsTheLineEmptyAndTheCursorOnIt)
{
    args = MailArgs_NewCompose(save, 2, 0, 1, kHeap);
    int restarts = 0;
    bool onLine1 = false;
    const MailScreen *last = nullptr;
    // Line 1, the phrase input left at once, then the mail left.
    Run(test::MailKeys(test::MailEditLineKeys(1), {}), [&] {
        const MailScreen *screen = MailScreen_GetRunning();
        // Counts each change from no screen to a screen. The first start gives 1, the phrase input
        // sets last back to null, and the return gives 2. Frames with the same screen running add
        // nothing.
        if (screen != nullptr && screen != last && last == nullptr) {
            ++restarts;
            if (restarts == 2) {
                // Taken on the first frame of the second start, before any later key could move
                // the cursor. Both the chosen line and the blinking one have to be 1.
                onLine1 = screen->line == 1 && screen->blink.highlighted == 1;
            }
        }
        last = screen;
    });
    EXPECT_EQ(restarts, 2);
    EXPECT_TRUE(onLine1) << "the screen came back on line 1";
    EXPECT_EQ(MailArgs_WasWritten(args), 0u);
}

TEST_F(MailHostTest, ReadingEndsOnAOrBAndWritesNothing)
{
    for (SimButton key : { SIM_BUTTON_A, SIM_BUTTON_B }) {
        Mail stored = test::MailFrom("ANN", 13, 0);
        stored.sentences[0] = { 9, 40, { 7000, 1 } }; // hostile: prints nothing
        Mailbox_SetMail(SaveData_GetMailbox(save), 0, 0, &stored);
        args = MailArgs_NewFromMailbox(save, 0, 0, kHeap);
        Run(test::MailKeys({ key }));
        EXPECT_EQ(MailArgs_WasWritten(args), 0u);
        // Each key needs a new record, so the old one is freed here and the pointer cleared;
        // otherwise TearDown would free the last one again.
        MailArgs_Free(args);
        args = nullptr;
    }
}

TEST(MailScreenTest, TheBlinkRunsATwentySixFrameCycle)
{
    MailBlink blink {};
    blink.direction = 1;
    std::vector<int> seen;
    for (u32 i = 0; i < 2 * MAIL_BLINK_CYCLE; ++i) {
        // The value is stored before the step, so the list begins with the starting 0.
        seen.push_back(blink.fraction);
        MailBlink_Step(&blink);
    }
    // Up from 0 to 13 is 14 values and down from 12 to 1 is 12, which makes 26. The ends 0 and 13
    // come once per cycle, not twice.
    const std::vector<int> cycle = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3,
        2, 1 };
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 26), cycle);
    EXPECT_EQ(std::vector<int>(seen.begin() + 26, seen.end()), cycle);
}

TEST(MailScreenTest, IconValuesDecodeToMemberAndPalette)
{
    struct Case {
        u16 value;
        bool shown;
        u32 member, palette;
    };
    // The low 12 bits are the member and the top 4 the palette: 0x2000 | 25 gives member 25,
    // palette 2. 546 is the last number kept; 547 and 0x0FFF (4095) become member 7 but keep their
    // palette. 0xFFFF shows nothing.
    for (const Case &c : { Case { 0xFFFF, false, 0, 0 }, Case { 0x2000 | 25, true, 25, 2 }, Case { 7, true, 7, 0 },
             Case { 0x1000 | 546, true, 546, 1 }, Case { 0x1000 | 547, true, 7, 1 }, Case { 0x0FFF, true, 7, 0 } }) {
        // No case expects 99, so an output that was left unwritten fails the comparison.
        u32 member = 99;
        u32 palette = 99;
        EXPECT_EQ(MailScreen_DecodeIcon(c.value, &member, &palette), c.shown) << c.value;
        if (c.shown) {
            EXPECT_EQ(member, c.member) << c.value;
            EXPECT_EQ(palette, c.palette) << c.value;
        }
    }
}

} // namespace
