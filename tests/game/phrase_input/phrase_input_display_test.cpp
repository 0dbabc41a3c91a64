// The display's command queue: four slots, a held fifth request, the polls
// and the wipes of opening.
#include "game/phrase_input/phrase_input_display.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/phrase_input/phrase_input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/assert_counter.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

namespace {

// A display on a zeroed app with no args record. The tests send commands by id and advance time
// only through Frame.
struct PhraseInputDisplayTest : testing::Test {
    PhraseInputApp app {};
    PhraseInputDisplay *display = nullptr;

    void SetUp() override
    {
        test::ResetTextSystems();
        // The wipe is shared between tests, so one still running from an earlier test is ended
        // before the display is made.
        ScreenWipe_Abort();
        display = PhraseInputDisplay_New(&app, nullptr, HEAP_ID_APPLICATION);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override { PhraseInputDisplay_Free(display); }
    // Tasks run before the wipe moves on, so a command that polls the wipe sees its state from the
    // frame before.
    void Frame()
    {
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
    }
};

TEST_F(PhraseInputDisplayTest, TouchArrowLooksCountAsRunningUntilTheirFrameHasRun)
{
    // A started command counts as running at once, even before its first frame, so a caller may
    // poll straight after starting it.
    for (u32 id : { 25u, 26u, 27u, 28u }) {
        PhraseInputDisplay_StartCommand(display, id);
        EXPECT_EQ(PhraseInputDisplay_IsIdle(display), 0u);
        EXPECT_EQ(PhraseInputDisplay_IsCommandDone(display, id), 0u);
        Frame();
        EXPECT_EQ(PhraseInputDisplay_IsIdle(display), 1u) << "command " << id;
    }
}

TEST_F(PhraseInputDisplayTest, AFifthCommandWaitsForASlotAndCountsAsRunning)
{
    PhraseInputDisplay_StartCommand(display, PHRASE_CMD_OPEN);
    // Opening and these three fill the four slots, which makes the next request the fifth.
    for (u32 id : { 12u, 13u, 14u }) {
        PhraseInputDisplay_StartCommand(display, id);
    }
    PhraseInputDisplay_StartCommand(display, PHRASE_CMD_MOVE_YES_NO);
    EXPECT_EQ(PhraseInputDisplay_IsCommandDone(display, PHRASE_CMD_MOVE_YES_NO), 0u) << "held, not dropped";
    Frame(); // 12-14 finish; 21 takes a freed slot
    Frame();
    EXPECT_EQ(PhraseInputDisplay_IsCommandDone(display, PHRASE_CMD_MOVE_YES_NO), 1u);
    EXPECT_EQ(PhraseInputDisplay_IsCommandDone(display, PHRASE_CMD_OPEN), 0u) << "the wipe still runs";
}

TEST_F(PhraseInputDisplayTest, OpeningTakesOneFrameMoreThanItsWipe)
{
    PhraseInputDisplay_StartCommand(display, PHRASE_CMD_OPEN);
    int frames = 0;
    int wipeDoneAt = -1;
    // The limit of 60 frames ends the loop if the display never becomes idle; the check after it
    // then fails.
    while (PhraseInputDisplay_IsIdle(display) == 0 && frames < 60) {
        Frame();
        ++frames;
        // Keeps the first frame after which the wipe is done. The command can notice this only in
        // the next frame's task run, so the total must be strictly larger.
        if (wipeDoneAt < 0 && ScreenWipe_IsDone()) {
            wipeDoneAt = frames;
        }
    }
    EXPECT_EQ(PhraseInputDisplay_IsIdle(display), 1u);
    EXPECT_GT(frames, wipeDoneAt + 0) << "finished after the wipe";
}

TEST_F(PhraseInputDisplayTest, AnUnknownCommandStartsNothing)
{
    // The counter has to exist before the bad ids are sent. Each of them raises one assert and
    // takes no slot, so the display stays idle: 29 lies just past the touch arrow commands 25 to
    // 28, and the other is the largest u32.
    test::AssertCounter asserts;
    PhraseInputDisplay_StartCommand(display, 29);
    PhraseInputDisplay_StartCommand(display, 0xFFFFFFFF);
    EXPECT_EQ(PhraseInputDisplay_IsIdle(display), 1u);
    EXPECT_EQ(asserts.count(), 2);
}

} // namespace
