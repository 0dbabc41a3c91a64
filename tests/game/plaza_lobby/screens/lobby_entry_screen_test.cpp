// The plaza's entry and exit screens run frame by frame over a scripted
// link and lobby: what they show, which calls they make in which order,
// where errors lead and what they leave in their argument blocks.
#include "game/plaza_lobby/screens/lobby_entry_screen.h"

#include "game/data/records/game_records.h"
#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"
#include "support/game_frame.h"
#include "support/input_registers.h"
#include "support/loaded_fonts.h"
#include "support/lobby_screen_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the scripted link and lobby answer, and what they were asked.
struct Script {
    u32 error = 0;
    u32 lobbyError = 0;
    u32 loginDone = 0;
    u32 running = 0;
    u32 hasRecord = 0;
    s32 code = 0;
    s32 type = 0;
    // Starting the link sets this, but disconnecting does not clear it. The test clears it itself,
    // and so decides how long the screens have to wait for the link to go.
    u32 exists = 0;
    u32 corrupted = 0;
    u32 published = 0;
    s32 clientError = 0;
    u32 starts = 0;
    u32 presence = 0; // records published and not freed
    // Calls are kept in the order they came, until a test resets the whole script.
    std::vector<std::string> calls;
};
// The script is global because the lambdas in the two tables capture nothing and have no other way
// to reach it.
Script gScript;

void Note(const std::string &call)
{
    gScript.calls.push_back(call);
}

// The entries are positional and must keep the order of the struct's members. Answers are read
// from the script on each call, so a test changes the link between two frames by writing a field.
const LobbyScreenLink kLink = {
    [](SaveData *, void *profile) {
        // A null profile gets a different text, so a search for "start" also proves that a profile
        // was passed.
        Note(profile != nullptr ? "start" : "start without a profile");
        gScript.starts++;
        gScript.exists = 1;
    },
    [] { return gScript.error; },
    [] { return gScript.lobbyError; },
    [] { return gScript.loginDone; },
    [] { return gScript.running; },
    [](s32 *code, s32 *type) -> u32 {
        *code = gScript.code;
        *type = gScript.type;
        return gScript.hasRecord;
    },
    [] { Note("disconnect"); },
    [] { return gScript.exists; },
    [] { Note("icon"); },
};

u8 gProfile[152];
std::vector<u32> gScores;

// None of these look at the lobby system they are given, which is why the argument blocks can hold
// a null one.
const LobbyScreenLobby kLobby = {
    [](LobbySystem *) -> void * { return gProfile; },
    [](LobbySystem *) {
        Note("presence");
        // Publishing counts up while freeing resets to 0, so a presence of 1 also rules out a
        // second publish.
        gScript.presence++;
    },
    [](LobbySystem *) {
        Note("free presence");
        gScript.presence = 0;
    },
    [](LobbySystem *) { return gScript.corrupted; },
    [](LobbySystem *) { return gScript.clientError; },
    [](LobbySystem *) { Note("publish place"); },
    [](LobbySystem *) { return gScript.published; },
};

// The text must match in full, and the whole log since the last reset is searched: this tells that
// a call happened, not when or how often.
bool Called(const std::string &call)
{
    return std::find(gScript.calls.begin(), gScript.calls.end(), call) != gScript.calls.end();
}

class LobbyScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        test::ReleaseAllInput();
        Input_Init();
        SysTask_InitSystemLists();
        TextPrinter_ResetSlots();
        test::WriteLetterFontArchive();
        test::WriteWindowFrameArchive();
        test::WriteLobbyScreenData(true);
        // Loading the fonts has to follow the writing of the font archive above.
        fonts_.emplace();
        gScript = {};
        LobbyScreens_SetLinkForTests(&kLink);
        LobbyScreens_SetLobbyForTests(&kLobby);
        gScores.clear();
        GameRecords_SetScoreObserver([](u32 event) { gScores.push_back(event); });
        entry_ = LobbyEntryArgs { save_, nullptr, 0, &entryTime_, 7 };
        leave_ = LobbyLeaveArgs { save_, nullptr, 0 };
    }
    void TearDown() override
    {
        // A test that stopped early leaves its screen running. It is ended while the scripted link
        // and lobby are still installed, so its exit cannot reach the real ones.
        if (screen_ != nullptr) {
            Process_End(screen_);
            Process_Free(screen_);
        }
        EXPECT_FALSE(Heap_Exists(LOBBY_SCREEN_HEAP)) << "the screen's heap went with it";
        test::ReleaseAllInput();
        LobbyScreens_SetLinkForTests(nullptr);
        LobbyScreens_SetLobbyForTests(nullptr);
        GameRecords_SetScoreObserver(nullptr);
        fonts_.reset();
    }
    void StartEntry()
    {
        screen_ = Process_Create(&LobbyEntry_ProcessTemplate, &entry_, HEAP_ID_APPLICATION);
        ASSERT_NE(screen_, nullptr);
        entryScreen_ = true;
    }
    void StartLeave()
    {
        screen_ = Process_Create(&LobbyLeave_ProcessTemplate, &leave_, HEAP_ID_APPLICATION);
        ASSERT_NE(screen_, nullptr);
        // View asks the getter of the screen named by this flag, so each start has to set it.
        entryScreen_ = false;
    }
    // A screen must be running here; once it has ended, the getter reports nothing shown and the
    // expectation fails.
    LobbyScreenView View()
    {
        LobbyScreenView view {};
        const u32 shown = entryScreen_ ? LobbyEntry_GetView(&view) : LobbyLeave_GetView(&view);
        EXPECT_EQ(shown, 1u);
        return view;
    }
    // One frame; true when the screen ended in it.
    bool Frame()
    {
        // An ended screen keeps answering true, so Press and the run loops may go on calling Frame
        // without harm.
        if (screen_ == nullptr) {
            return true;
        }
        if (test::RunGameFrame(screen_) != 0) {
            Process_Free(screen_);
            // Clearing the pointer keeps TearDown from ending and freeing the process a second
            // time.
            screen_ = nullptr;
            return true;
        }
        return false;
    }
    // Frames until stop says so (true) or the screen ends or 600 frames
    // pass (false); frames counts them.
    bool RunUntil(const std::function<bool()> &stop, int limit = 600)
    {
        // The count restarts with each call and leaves out the frame in which the screen ends. The
        // condition is tested after a frame, so even one that already holds costs a frame.
        frames_ = 0;
        for (int i = 0; i < limit; i++) {
            if (Frame()) {
                return false;
            }
            frames_++;
            if (stop()) {
                return true;
            }
        }
        return false;
    }
    bool RunToEnd(int limit = 600)
    {
        for (int i = 0; i < limit; i++) {
            if (Frame()) {
                return true;
            }
        }
        return false;
    }
    bool RunToMessage(u32 bank, u32 entry)
    {
        return RunUntil([&] {
            const LobbyScreenView v = View();
            return v.bank == bank && v.entry == entry;
        });
    }
    // The button is down for one frame and up for the next, so a following Press is seen as new.
    // Both frames advance the screen, which may end in either of them.
    void Press(SimButton button)
    {
        test::HoldButtons({ button });
        Frame();
        test::ReleaseAllInput();
        Frame();
    }
    // The yes/no menu up: a few frames, then A for yes (the first choice)
    // or B.
    void Answer(bool yes)
    {
        ASSERT_TRUE(RunUntil([&] { return View().yesNo != 0; }));
        for (int i = 0; i < 10; i++) {
            Frame();
        }
        Press(yes ? SIM_BUTTON_A : SIM_BUTTON_B);
    }

    test::TempDir dir_;
    std::optional<test::LoadedFonts> fonts_;
    SaveData *save_ = nullptr;
    s64 entryTime_ = 0;
    LobbyEntryArgs entry_ {};
    LobbyLeaveArgs leave_ {};
    Process *screen_ = nullptr;
    bool entryScreen_ = true;
    int frames_ = 0;
};

TEST_F(LobbyScreenTest, EntryAsksUnlessToldToSkipThenConnectsAndNotesTheTime)
{
    for (const s32 skip : { 0, 1 }) {
        SCOPED_TRACE(skip);
        gScript = {};
        entry_.skipQuestion = skip;
        // 7 is neither answer the screen gives, so the check for 0 proves that the screen wrote
        // the field itself.
        entry_.entered = 7;
        entryTime_ = 0;
        gScores.clear();
        StartEntry();
        Frame();
        EXPECT_EQ(entry_.entered, 0u) << "0 from the start";
        if (skip == 0) {
            ASSERT_TRUE(RunToMessage(695, 17));
            Answer(true);
        }
        ASSERT_TRUE(RunToMessage(695, 23));
        EXPECT_EQ(View().waitIcon, 1u);
        EXPECT_EQ(gScript.starts, 1u);
        EXPECT_TRUE(Called("start")) << "with the own profile";
        // Logged in: the presence; in the room: in.
        for (int i = 0; i < 5; i++) {
            // Five frames without a login show that the presence is not published merely because
            // the link was started.
            Frame();
        }
        EXPECT_FALSE(Called("presence"));
        gScript.loginDone = 1;
        Frame();
        EXPECT_TRUE(Called("presence"));
        EXPECT_EQ(entry_.entered, 0u);
        // The time is taken before the room is reported and again after the end, so the noted
        // entry time is held between two readings even if the clock ticks meanwhile.
        const s64 before = Clock_GetSeconds();
        gScript.running = 1;
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(entry_.entered, 1u);
        EXPECT_GE(entryTime_, before);
        EXPECT_LE(entryTime_, Clock_GetSeconds());
        EXPECT_EQ(gScores, std::vector<u32> { LOBBY_ENTRY_SCORE_EVENT });
        EXPECT_FALSE(Called("disconnect")) << "the link outlives a successful entry";
        EXPECT_EQ(gScript.presence, 1u);
    }
}

TEST_F(LobbyScreenTest, DecliningTheQuestionConnectsNothingAndEndsNotEntered)
{
    StartEntry();
    ASSERT_TRUE(RunToMessage(695, 17));
    Answer(false);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(entry_.entered, 0u);
    EXPECT_EQ(gScript.starts, 0u);
    // An empty log rules out a disconnect too: with no link started there is none to take down.
    EXPECT_TRUE(gScript.calls.empty());
    EXPECT_EQ(entryTime_, 0);
}

TEST_F(LobbyScreenTest, AnErrorInTheFrameTheLoginCompletesShowsTheErrorNotTheRoomWait)
{
    entry_.skipQuestion = 1;
    StartEntry();
    ASSERT_TRUE(RunToMessage(695, 23));
    // The login and the error are both set between two frames, so the screen meets them together
    // and has to look at the error first.
    gScript.loginDone = 1;
    gScript.error = 1;
    gScript.hasRecord = 1;
    gScript.code = 20'100;
    gScript.type = 1;
    Frame();
    Frame();
    EXPECT_FALSE(Called("presence")) << "the loss came first";
    const LobbyScreenView v = View();
    EXPECT_EQ(v.bank, 695u);
    EXPECT_EQ(v.errorNumber, 20'100);
    EXPECT_EQ(v.waitIcon, 0u);
    // The error path frees the presence even though none was published in this run.
    EXPECT_TRUE(Called("free presence"));
}

// After A on the error: a retry question unless the error is fatal.
TEST_F(LobbyScreenTest, ErrorsShowTheirEntryAndNumberAndOfferARetryUnlessFatal)
{
    struct Case {
        const char *name;
        u32 hasRecord;
        u32 lobbyError;
        s32 code;
        s32 type;
        u32 entry;
        s32 number;
        bool retry;
    };
    // Codes 25 and 26 share a type and still differ: 25 offers a retry and 26 does not. The last
    // row has no link record, so its number comes from the lobby client: 10'620 + 3 = 10'623.
    const Case cases[] = {
        { "class 11", 1, 0, 60'000, 1, 14, 60'000, true },
        { "class 1", 1, 0, 20'101, 1, 1, 20'101, true },
        { "class 2", 1, 0, 20'108, 1, 2, 20'108, false },
        { "code 25", 1, 0, 25, 1, 14, 25, true },
        { "code 26", 1, 0, 26, 1, 13, 26, false },
        { "lobby service stopped", 0, 1, 0, 0, 32, 10'620 + 3, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gScript = {};
        // The client's number is set for all rows, so those with a record also prove that the
        // link's code wins: code 25 must show 25, not 10'623.
        gScript.clientError = 10'620 + 3;
        entry_.skipQuestion = 1;
        StartEntry();
        ASSERT_TRUE(RunToMessage(695, 23));
        gScript.hasRecord = c.hasRecord;
        gScript.error = c.hasRecord;
        gScript.lobbyError = c.lobbyError;
        gScript.code = c.code;
        gScript.type = c.type;
        ASSERT_TRUE(RunToMessage(695, c.entry));
        EXPECT_EQ(View().errorNumber, c.number);
        // Disconnects are counted, not just looked up, because a retry row logs one for the first
        // link and another for the second.
        const auto disconnects = [] { return std::count(gScript.calls.begin(), gScript.calls.end(), "disconnect"); };
        auto before = disconnects();
        Press(SIM_BUTTON_A);
        if (c.retry) {
            ASSERT_TRUE(RunToMessage(674, 88));
            // Yes: the link goes, then connects again.
            Answer(true);
            ASSERT_TRUE(RunUntil([] { return Called("disconnect"); }));
            // The errors are cleared before the second connection begins, or it would fail on the
            // first one's answers.
            gScript.error = 0;
            gScript.lobbyError = 0;
            gScript.hasRecord = 0;
            for (int i = 0; i < 3; i++) {
                Frame();
            }
            EXPECT_EQ(gScript.starts, 1u) << "not before the link is gone";
            // Only now may the screen start again, and that start sets the flag back to 1 for the
            // second link.
            gScript.exists = 0;
            ASSERT_TRUE(RunUntil([] { return gScript.starts == 2; }));
            // Then no at a second error's retry: the screen ends not entered.
            gScript.lobbyError = 1;
            ASSERT_TRUE(RunToMessage(695, 32));
            Press(SIM_BUTTON_A);
            ASSERT_TRUE(RunToMessage(674, 88));
            // One disconnect is already in the log by now, so the count is taken afresh for the
            // closing check.
            before = disconnects();
            Answer(false);
        }
        // Press and Answer run frames of their own, so the disconnect may already be logged; more
        // frames are run only when it is not.
        ASSERT_TRUE(disconnects() > before || RunUntil([&] { return disconnects() > before; }));
        EXPECT_EQ(disconnects(), before + 1);
        for (int i = 0; i < 3; i++) {
            Frame();
        }
        EXPECT_NE(screen_, nullptr) << "waits for the link to go";
        gScript.exists = 0;
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(entry_.entered, 0u);
        EXPECT_EQ(entryTime_, 0);
        EXPECT_EQ(gScript.presence, 0u);
    }
}

TEST_F(LobbyScreenTest, DamagedOwnDataWhileConnectingEndsTheEntryWithoutARetry)
{
    entry_.skipQuestion = 1;
    StartEntry();
    ASSERT_TRUE(RunToMessage(695, 23));
    gScript.corrupted = 1;
    ASSERT_TRUE(RunToMessage(695, 32));
    // The entry is the same 32 as for a stopped lobby service, but here A leads straight to the
    // disconnect with no retry question.
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([] { return Called("disconnect"); }));
    EXPECT_FALSE(View().yesNo);
    gScript.exists = 0;
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(entry_.entered, 0u);
}

TEST_F(LobbyScreenTest, TheExitPublishesThePlaceAtMost900FramesThenSaysGoodbyeFor90)
{
    struct Case {
        const char *name;
        bool lost;
        bool corrupted;
        int publishedAfter; // -1: never
        int waitFrames; // frames waited for the list to come back
    };
    const Case cases[] = {
        { "published", false, false, 5, 5 },
        { "never published", false, false, -1, LOBBY_LEAVE_PUBLISH_FRAMES },
        { "connection lost", true, false, -1, 0 },
        { "damaged own data", false, true, -1, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gScript = {};
        gScript.exists = 1;
        // The exit starts with one presence out, as a successful entry leaves it, and has to free
        // it.
        gScript.presence = 1;
        gScript.error = c.lost ? 1 : 0;
        gScript.corrupted = c.corrupted ? 1 : 0;
        StartLeave();
        ASSERT_TRUE(RunToMessage(695, 26));
        EXPECT_TRUE(Called("icon"));
        EXPECT_EQ(View().waitIcon, 1u);
        int wait = 0;
        // The stop check runs once per frame and starts counting in the frame that publishes. With
        // the list back after 5, the flag is set at count 5 and the disconnect comes at count 7,
        // and 7 - 2 gives the 5 waits. The unpublished row needs more than the default 600 frames,
        // hence the limit of 1200.
        ASSERT_TRUE(RunUntil([&] {
            if (Called("publish place")) {
                // The count begins at 1, so a row with -1 never matches and the wait runs to its
                // limit.
                if (++wait == c.publishedAfter) {
                    gScript.published = 1;
                }
            }
            return Called("disconnect");
        }, 1200));
        const bool publishes = !c.lost && !c.corrupted;
        EXPECT_EQ(Called("publish place"), publishes);
        if (publishes) {
            // The frame that publishes, the waits, the frame that disconnects.
            EXPECT_EQ(wait - 2, c.waitFrames);
        }
        for (int i = 0; i < 3; i++) {
            Frame();
        }
        EXPECT_EQ(gScript.presence, 1u) << "kept until the link is gone";
        gScript.exists = 0;
        ASSERT_TRUE(RunToMessage(695, 27));
        EXPECT_EQ(gScript.presence, 0u);
        // The goodbye stays 90 frames, then the wipe out.
        ASSERT_TRUE(RunUntil([&] { return View().entry != 27; }) || screen_ == nullptr);
        // The message was already up in the frame that ended the previous run, so one frame fewer
        // than 90 is accepted. The 10 above leave room for the wipe to begin.
        EXPECT_GE(frames_, LOBBY_LEAVE_GOODBYE_FRAMES - 1);
        EXPECT_LE(frames_, LOBBY_LEAVE_GOODBYE_FRAMES + 10);
        // If the screen ended during the goodbye, this returns true at once.
        ASSERT_TRUE(RunToEnd());
    }
}

TEST_F(LobbyScreenTest, WithoutItsHeapTheEntryEndsAtOnceNotEntered)
{
    // Taking the screen's heap id beforehand makes its own heap creation fail.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SCREEN_HEAP, 0x1000), 0u);
    StartEntry();
    ASSERT_TRUE(RunToEnd(3));
    EXPECT_EQ(entry_.entered, 0u);
    EXPECT_TRUE(gScript.calls.empty());
    // This has to go before TearDown, which expects that no heap with this id is left.
    Heap_Destroy(LOBBY_SCREEN_HEAP);
}

} // namespace
