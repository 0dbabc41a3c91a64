// The questionnaire board over the lobby client's mirror: which texts a
// question id reads, the service texts' limits, the room and service
// tallies, the bars' growth, both variants frame by frame, and the
// manager's walk from the plaza into the board and back.
#include "game/plaza_lobby/attractions/lobby_board.h"

#include "game/data/link/questionnaire_block.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "lobby/lobby.h"
#include "support/archive_builder.h"
#include "support/game_frame.h"
#include "support/input_registers.h"
#include "support/loaded_fonts.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The questionnaire record's layout in the client's mirror.
constexpr size_t kNumber = 0;
constexpr size_t kId = 4;
constexpr size_t kQuestion = 8;
// Each answer field is 36 bytes, room for 18 codes of two bytes; the question before them has 220
// bytes, room for 110. The fields follow each other with no gap.
constexpr size_t kAnswers[3] = { 228, 264, 300 };
// One byte for each language, nonzero when that language's answers are counted; the 12 bytes run
// up to kSpecial.
constexpr size_t kRates = 336;
constexpr size_t kSpecial = 348;
constexpr size_t kPrevNumber = 352;
constexpr size_t kPrevId = 356;
// Three words in a row, one count for each answer.
constexpr size_t kServiceCounts = 716;

// Each text spells its own bank and entry, such as "657.49", so no two entries of the banks built
// here read the same.
std::vector<test::Codes> Bank(u32 bank, u32 count)
{
    std::vector<test::Codes> texts;
    for (u32 i = 0; i < count; i++) {
        texts.push_back(test::GameText(std::to_string(bank) + "." + std::to_string(i)));
    }
    return texts;
}

LobbyProfile Peer(u8 language, s32 number, u32 answer)
{
    LobbyProfile profile;
    std::memset(&profile, 0, sizeof profile);
    const u16 name[] = { 'P', 'e', 'e', 'r', LOBBY_NAME_END };
    std::memcpy(profile.name, name, sizeof name);
    profile.language = language;
    profile.questionnaireNumber = number;
    profile.questionnaireAnswer = answer;
    std::memset(profile.logKinds, LOBBY_LOG_KIND_EMPTY, sizeof profile.logKinds);
    return profile;
}

// Holds a connected lobby with an empty questionnaire record. A test fills the record with Put,
// PutText and Rate, adds players with Enter, then calls Start and steps the board with the Run
// helpers.
class LobbyBoardTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        test::ReleaseAllInput();
        Input_Init();
        SysTask_InitSystemLists();
        TextPrinter_ResetSlots();
        test::WriteLetterFontArchive();
        test::WriteWindowFrameArchive();
        std::map<u32, std::vector<u8>> banks;
        for (const u32 bank : LOBBY_BOARD_BANKS) {
            // Bank 673 holds the board's own lines and titles, with entries as high as 120 read
            // below. The others need 50, for question ids 0 to 49.
            banks[bank] = test::BuildMessageBank(Bank(bank, bank == 673 ? 130 : 50), bank);
        }
        std::vector<test::Codes> yesNo(YES_NO_MESSAGE_NO + 1, test::GameText(""));
        yesNo[YES_NO_MESSAGE_YES] = test::GameText("Yes");
        yesNo[YES_NO_MESSAGE_NO] = test::GameText("No");
        banks[YES_NO_MESSAGE_BANK] = test::BuildMessageBank(yesNo, 0x361);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        // The fonts are loaded only now because their archive has just been written; this is why
        // the member is optional and not built with the fixture.
        fonts_.emplace();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE), 0);
        lobby_ = LobbySystem_Create(save_, LOBBY_SYSTEM_HEAP_ID);
        ASSERT_NE(lobby_, nullptr);
        cb_ = LobbyClient_GetLibraryCallbacks();
        work_ = LobbyClient_GetWork();
        work_->state = LOBBY_CLIENT_CONNECTED;
        std::memset(work_->questionnaire, 0, sizeof work_->questionnaire);
        // A zeroed word would mean question id 0, which is a real question, so "no previous
        // question" has to be written out.
        Put(kPrevId, static_cast<u32>(LOBBY_BOARD_NO_QUESTION));
        args_ = LobbyVariantArgs { save_, lobby_, 0 };
    }

    // Goes in the reverse order of the setup: the board uses the lobby, and the lobby lives in its
    // heap. The board's heap must be gone by now whether the board ended by itself or was ended
    // here.
    void TearDown() override
    {
        if (screen_ != nullptr) {
            Process_End(screen_);
            Process_Free(screen_);
        }
        EXPECT_FALSE(Heap_Exists(LOBBY_BOARD_HEAP_ID)) << "the board's heap went with it";
        LobbySystem_Delete(lobby_);
        Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
        test::ReleaseAllInput();
        fonts_.reset();
    }

    void Put(size_t offset, u32 value)
    {
        for (u32 i = 0; i < 4; i++) {
            work_->questionnaire[offset + i] = static_cast<u8>(value >> (8 * i));
        }
    }
    // Copies just the codes given and adds no terminator, so a test can leave a field unterminated
    // on purpose.
    void PutText(size_t offset, const std::vector<u16> &codes)
    {
        std::memcpy(work_->questionnaire + offset, codes.data(), codes.size() * 2);
    }
    void Rate(u32 language) { work_->questionnaire[kRates + language] = 1; }
    // The id is the one that userLeft takes later; the profile goes through the library callback
    // as raw bytes.
    void Enter(s32 id, const LobbyProfile &profile)
    {
        ZVQ_LobbySystemInfo info { 100, 5 };
        cb_->userEntered(id, &info, reinterpret_cast<const u8 *>(&profile), sizeof profile);
    }

    // The process gets a pointer to args_, a member, so the arguments outlive this call.
    void Start(u32 variant)
    {
        args_.variant = variant;
        screen_ = Process_Create(&LobbyBoard_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
        ASSERT_NE(screen_, nullptr);
    }
    // Expects a live board: a call before its first frame or after its end fails the test.
    LobbyBoardView View()
    {
        LobbyBoardView view {};
        EXPECT_EQ(LobbyBoard_GetView(&view), 1u);
        return view;
    }
    // Returns true when the board has ended, or when none is running. The frame that ends it frees
    // it too, so TearDown does not free it again.
    bool Frame()
    {
        if (screen_ == nullptr) {
            return true;
        }
        if (test::RunGameFrame(screen_) != 0) {
            Process_Free(screen_);
            screen_ = nullptr;
            return true;
        }
        return false;
    }
    // Ending early counts as a failure here, as does running out of frames; use RunToEnd where the
    // end is expected.
    bool RunUntil(const std::function<bool(const LobbyBoardView &)> &stop, int limit = 900)
    {
        for (int i = 0; i < limit; i++) {
            if (Frame()) {
                return false;
            }
            if (stop(View())) {
                return true;
            }
        }
        return false;
    }
    bool RunToEnd(int limit = 900)
    {
        for (int i = 0; i < limit; i++) {
            if (Frame()) {
                return true;
            }
        }
        return false;
    }
    // Waits for a line of bank 673 by its entry number. It looks after each frame, so a line shown
    // for a single frame is still found.
    bool RunToTalk(u32 entry)
    {
        return RunUntil([&](const LobbyBoardView &v) { return v.talkEntry == entry; });
    }
    // One frame down and one frame up, so that two calls with the same button are two presses. If
    // the first frame ends the board, the second does nothing.
    void Press(const std::vector<SimButton> &buttons)
    {
        test::HoldButtons(buttons);
        Frame();
        test::ReleaseAllInput();
        Frame();
    }
    // Waits for the message's printer, then presses.
    void PressWhen(u32 state, const std::vector<SimButton> &buttons)
    {
        ASSERT_TRUE(RunUntil([&](const LobbyBoardView &v) { return v.state == state; }));
        Press(buttons);
    }
    // A takes the Yes under the cursor and B declines. The menu gets five frames after it appears
    // before the button goes down.
    void Answer(bool yes)
    {
        ASSERT_TRUE(RunUntil([](const LobbyBoardView &v) { return v.yesNo != 0; }));
        for (int i = 0; i < 5; i++) {
            Frame();
        }
        Press({ yes ? SIM_BUTTON_A : SIM_BUTTON_B });
    }

    // Declared first and so destroyed last, after the fonts that were loaded from files in it.
    test::TempDir dir_;
    std::optional<test::LoadedFonts> fonts_;
    SaveData *save_ = nullptr;
    LobbySystem *lobby_ = nullptr;
    const ZVQ_LobbyCallbacks *cb_ = nullptr;
    LobbyClientWork *work_ = nullptr;
    LobbyVariantArgs args_ {};
    Process *screen_ = nullptr;
};

// Ids 0 to 49 are entries of the first bank and 50 to 59 of the second, less 50: id 55 reads bank
// 661, entry 5. An id outside both ranges, negative ones included, reads entry 0 of the first
// bank.
TEST(LobbyBoardTexts, QuestionIdsPickTheirBanksAndOutOfRangeIdsReadAsZero)
{
    struct Case {
        s32 id;
        u32 questionBank, answerBank, entry;
    };
    const Case cases[] = {
        { 0, 657, 654, 0 },
        { 49, 657, 654, 49 },
        { 50, 661, 658, 0 },
        { 55, 661, 658, 5 },
        { 59, 661, 658, 9 },
        { 60, 657, 654, 0 },
        { -1, 657, 654, 0 },
        { -5, 657, 654, 0 },
        { 70'000, 657, 654, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const LobbyBoardTextRef q = LobbyBoard_QuestionRef(c.id);
        EXPECT_EQ(LOBBY_BOARD_BANKS[q.loader], c.questionBank);
        EXPECT_EQ(q.entry, c.entry);
        // The three answers sit in neighbouring banks: for id 55 they are 658, 659 and 660, all at
        // entry 5.
        for (u32 n = 0; n < 3; n++) {
            const LobbyBoardTextRef a = LobbyBoard_AnswerRef(c.id, n);
            EXPECT_EQ(LOBBY_BOARD_BANKS[a.loader], c.answerBank + n);
            EXPECT_EQ(a.entry, c.entry);
        }
        // An answer number past the last one falls back to the first answer.
        EXPECT_EQ(LobbyBoard_AnswerRef(c.id, 3).loader, LobbyBoard_AnswerRef(c.id, 0).loader);
    }
}

// A target is count * 80 / total, rounded down: 1 of 3 gives 26. The longest bar sets the frame
// count: 26 takes six steps of 4 and one of 2, so 7 frames. A total of 0 must give 0 and not
// divide.
TEST(LobbyBoardBars, TargetsAreTheShareOf80AndGrowFourPixelsAFrame)
{
    struct Case {
        LobbyAnswerTally tally;
        s32 targets[3];
        s32 frames; // until done
    };
    const Case cases[] = {
        { { { 1, 1, 2 }, 4 }, { 20, 20, 40 }, 10 },
        { { { 3, 0, 0 }, 3 }, { 80, 0, 0 }, 20 },
        { { { 1, 1, 1 }, 3 }, { 26, 26, 26 }, 7 },
        { { { 0, 0, 0 }, 0 }, { 0, 0, 0 }, 0 },
        // Counts summing past 32 bits.
        { { { 0xFFFF'FFFF, 0xFFFF'FFFF, 0xFFFF'FFFF }, 3ull * 0xFFFF'FFFF }, { 26, 26, 26 }, 7 },
        // A total below the counts (no real tally has one) still stops at 80.
        { { { 5, 0, 0 }, 1 }, { 80, 0, 0 }, 20 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.targets[0]);
        LobbyBoardBars bars;
        LobbyBoardBars_Start(&bars, &c.tally);
        std::vector<s32> columns(3, 0);
        for (u32 n = 0; n < 3; n++) {
            EXPECT_EQ(bars.target[n], c.targets[n]);
        }
        s32 frames = 0;
        // The longest case takes 20 frames, so the limit of 30 turns bars that never finish into a
        // failed count instead of a hang.
        while (!LobbyBoardBars_IsDone(&bars) && frames < 30) {
            LobbyBoardBars_Step(
                &bars,
                [](void *context, u32 bar, s32 from, s32 to) {
                    auto &cols = *static_cast<std::vector<s32> *>(context);
                    // Each step must start where the last one ended, or the bar on screen would
                    // have a gap or columns drawn twice.
                    EXPECT_EQ(cols[bar], from) << "columns follow on";
                    EXPECT_LE(to - from, 4);
                    cols[bar] = to;
                },
                &columns);
            frames++;
        }
        EXPECT_EQ(frames, c.frames);
        for (u32 n = 0; n < 3; n++) {
            EXPECT_EQ(columns[n], c.targets[n]);
        }
    }
}

TEST_F(LobbyBoardTest, ServiceTextsStopAtTheirTerminatorAndNeverPassTheirField)
{
    // Id 1000 has no bank text, so the texts come from the record itself.
    Put(kId, 1000);
    // An unterminated question and first answer, a short second answer.
    PutText(kQuestion, std::vector<u16>(110, 'Q'));
    // These codes fill the field to its last byte. The second answer follows directly, so reading
    // one code too many would pick up its 'B' and give a length of 19.
    PutText(kAnswers[0], std::vector<u16>(18, 'A'));
    PutText(kAnswers[1], { 'B', 'b', 0xFFFF });
    PutText(kAnswers[2], { 0xFFFF });
    // The board normally makes this heap itself; here the strings are loaded without a board, so
    // the test must provide it.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_BOARD_HEAP_ID, 0x8000), 0);
    LobbyQuestionnaireInfo info {};
    LobbyQuestionnaireInfo_Load(&info, LOBBY_BOARD_CURRENT, LOBBY_BOARD_HEAP_ID);
    EXPECT_EQ(info.id, 1000);
    EXPECT_EQ(info.hasTexts, 1u);
    EXPECT_EQ(String_GetLength(info.question), 110u);
    EXPECT_EQ(String_GetLength(info.answers[0]), 18u);
    EXPECT_EQ(String_GetLength(info.answers[1]), 2u);
    EXPECT_EQ(String_GetLength(info.answers[2]), 0u);
    LobbyQuestionnaireInfo_Free(&info);
    // A banked id takes no service text.
    Put(kId, 12);
    // The service texts are still in the record, yet id 12 must ignore them. The strings exist all
    // the same, with length 0, so they are freed again below.
    LobbyQuestionnaireInfo_Load(&info, LOBBY_BOARD_CURRENT, LOBBY_BOARD_HEAP_ID);
    EXPECT_EQ(info.hasTexts, 0u);
    EXPECT_EQ(String_GetLength(info.question), 0u);
    LobbyQuestionnaireInfo_Free(&info);
    Heap_Destroy(LOBBY_BOARD_HEAP_ID);
}

// Of the seven players only 500, 501 and 502 count, which gives 1, 0, 2 and a total of 3. Each of
// the others breaks one condition: an answer outside the range or a language that is not counted.
TEST_F(LobbyBoardTest, RoomTallyCountsRatedAnswersZeroToTwoOncePerVisit)
{
    Put(kNumber, 7);
    Rate(2);
    Rate(5);
    Enter(500, Peer(2, 7, 0));
    Enter(501, Peer(2, 7, 2));
    Enter(502, Peer(5, 3, 2)); // an older questionnaire's answer still counts
    Enter(503, Peer(2, 7, 3)); // outside 0-2
    Enter(504, Peer(2, 7, 0xFFFF'FFFF));
    Enter(505, Peer(3, 7, 1)); // a language this questionnaire does not count
    // Language 200 lies far beyond the 12 rate bytes, so it has to be refused before it is used as
    // an index.
    Enter(506, Peer(200, 7, 1)); // no language at all
    LobbyAnswerTally tally;
    // The first call counts the room and keeps the result for the visit; later calls return the
    // kept one.
    LobbyBoard_GetRoomTally(lobby_, &tally);
    EXPECT_EQ(tally.count[0], 1u);
    EXPECT_EQ(tally.count[1], 0u);
    EXPECT_EQ(tally.count[2], 2u);
    EXPECT_EQ(tally.total, 3u);
    // Players come and go: the board shows the first count again.
    cb_->userLeft(500);
    Enter(507, Peer(2, 7, 1));
    LobbyAnswerTally again;
    LobbyBoard_GetRoomTally(lobby_, &again);
    EXPECT_EQ(std::memcmp(&again, &tally, sizeof tally), 0);
    // Counts the room afresh. With 500 gone and 507 in, it gives 0, 1, 2, which shows that the
    // kept tally above was really out of step with the room.
    LobbyBoard_CountRoomTally(lobby_, &again);
    EXPECT_EQ(again.count[0], 0u);
    EXPECT_EQ(again.count[1], 1u);
}

// The total is 0x1'8000'0000; a 32-bit sum would wrap to 0x8000'0000 and make each share far too
// large.
TEST_F(LobbyBoardTest, ServiceTallySumsTheThreeWordsIn64Bits)
{
    Put(kServiceCounts, 0xFFFF'FFFF);
    Put(kServiceCounts + 4, 0x8000'0000);
    Put(kServiceCounts + 8, 1);
    LobbyAnswerTally tally;
    LobbyBoard_GetServiceTally(&tally);
    EXPECT_EQ(tally.count[0], 0xFFFF'FFFFu);
    EXPECT_EQ(tally.count[1], 0x8000'0000u);
    EXPECT_EQ(tally.total, 0xFFFF'FFFFull + 0x8000'0000ull + 1);
}

TEST_F(LobbyBoardTest, AnswerBoardCursorStaysWithinItsRowsAndUpWinsOverDown)
{
    Put(kNumber, 9);
    Put(kId, 55);
    Start(0);
    ASSERT_TRUE(RunToTalk(94));
    Answer(true);
    ASSERT_TRUE(RunToTalk(92)) << "no special flag";
    ASSERT_TRUE(RunUntil([](const LobbyBoardView &v) { return v.state == 5; }));
    LobbyBoardView view = View();
    EXPECT_EQ(view.talkEntry, LOBBY_BOARD_TALK_QUESTION);
    EXPECT_EQ(view.cursorShown, 1u);
    EXPECT_EQ(view.currentId, 55);
    struct Step {
        std::vector<SimButton> keys;
        s32 cursor, y;
    };
    // Rows are 24 pixels apart from y 64. Up on the first row and Down on the last leave the
    // cursor where it is, with no wrap. The third step holds both buttons on row 1, where either
    // move is possible, so landing on row 0 shows which one wins.
    const Step steps[] = {
        { { SIM_BUTTON_UP }, 0, 64 },
        { { SIM_BUTTON_DOWN }, 1, 88 },
        { { SIM_BUTTON_UP, SIM_BUTTON_DOWN }, 0, 64 },
        { { SIM_BUTTON_DOWN }, 1, 88 },
        { { SIM_BUTTON_DOWN }, 2, 112 },
        { { SIM_BUTTON_DOWN }, 2, 112 },
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.cursor);
        Press(s.keys);
        view = View();
        EXPECT_EQ(view.cursor, s.cursor);
        EXPECT_EQ(view.cursorY, s.y);
        EXPECT_EQ(view.cursorX, 72);
    }
    Press({ SIM_BUTTON_A });
    // Both start at 0, so the 9 and the 2 below can only come from the stored answer.
    s32 number = 0;
    u32 answer = 0;
    LobbyProfile_GetAnswerPair(LobbySystem_GetOwnProfile(lobby_), &number, &answer);
    EXPECT_EQ(number, 9);
    EXPECT_EQ(answer, 2u);
    ASSERT_TRUE(RunToTalk(97));
    ASSERT_TRUE(RunToTalk(98));
    EXPECT_TRUE(RunToEnd());
    // Leaving the lobby keeps the answer for the next visit's results.
    LobbySystem_Delete(lobby_);
    // The fresh lobby takes over lobby_, so TearDown deletes this one and not the one already
    // gone. Reading the save block after this also shows that opening a lobby does not wipe the
    // kept answer.
    lobby_ = LobbySystem_Create(save_, LOBBY_SYSTEM_HEAP_ID);
    ASSERT_NE(lobby_, nullptr);
    const QuestionnaireBlock *block = SaveData_GetQuestionnaireBlock(save_);
    EXPECT_EQ(QuestionnaireBlock_GetNumber(block), 9);
    EXPECT_EQ(QuestionnaireBlock_GetAnswer(block), 2);
}

TEST_F(LobbyBoardTest, AnswerBoardDeclinedEndsWithoutAnAnswer)
{
    Put(kNumber, 9);
    Put(kSpecial, 1);
    Start(0);
    ASSERT_TRUE(RunToTalk(94));
    Answer(false);
    EXPECT_TRUE(RunToEnd());
    s32 number = 0;
    u32 answer = 0;
    LobbyProfile_GetAnswerPair(LobbySystem_GetOwnProfile(lobby_), &number, &answer);
    // The number is stored only with a chosen answer, so after a refusal the own profile must not
    // name questionnaire 9.
    EXPECT_NE(number, 9);
}

TEST_F(LobbyBoardTest, ResultsBoardGrowsTheRoomBarsAndEndsWithoutAPreviousQuestion)
{
    Put(kNumber, 4);
    Rate(2);
    Enter(500, Peer(2, 4, 0));
    Enter(501, Peer(2, 4, 1));
    Enter(502, Peer(2, 4, 1));
    Enter(503, Peer(2, 4, 1));
    // The own answer has the current number, 4, so its line is shown. It adds nothing to the
    // tally, whose total stays at the four players who entered.
    LobbySystem_SetQuestionnaireAnswer(lobby_, 4, 1);
    Start(1);
    Frame();
    EXPECT_EQ(View().titleEntry, 109u);
    ASSERT_TRUE(RunToTalk(103));
    PressWhen(2, { SIM_BUTTON_A });
    ASSERT_TRUE(RunUntil([](const LobbyBoardView &v) { return v.state == 5; }));
    LobbyBoardView view = View();
    EXPECT_EQ(view.tally.total, 4u);
    // One of four gives 20 pixels and three of four give 60. The longer bar then needs 60 / 4 = 15
    // frames, the counter checked below.
    EXPECT_EQ(view.bars.target[0], 20);
    EXPECT_EQ(view.bars.target[1], 60);
    EXPECT_EQ(view.ownLine, 1u) << "the own answer belongs to this questionnaire";
    // State 5 grows the bars and state 6 waits for a button once they are full.
    ASSERT_TRUE(RunUntil([](const LobbyBoardView &v) { return v.state == 6; }));
    view = View();
    EXPECT_EQ(view.bars.drawn[1], 60);
    EXPECT_EQ(view.bars.counter, 15);
    Press({ SIM_BUTTON_A });
    ASSERT_TRUE(RunToTalk(112)) << "no previous question";
    ASSERT_TRUE(RunToTalk(120));
    EXPECT_TRUE(RunToEnd());
}

TEST_F(LobbyBoardTest, ResultsBoardShowsThePreviousWorldwideTallyWithTheSavedAnswer)
{
    Put(kNumber, 4);
    Put(kPrevNumber, 3);
    // Id 50 is the first entry of the second question bank, so the previous question is a real one
    // and the board offers it.
    Put(kPrevId, 50);
    Put(kServiceCounts, 0);
    Put(kServiceCounts + 4, 0);
    Put(kServiceCounts + 8, 0);
    QuestionnaireBlock *block = SaveData_GetQuestionnaireBlock(save_);
    // The number matches kPrevNumber, which is what lets the saved answer appear beside the
    // previous results. The own answer in the profile is for questionnaire 2 and matches neither.
    QuestionnaireBlock_SetNumber(block, 3);
    QuestionnaireBlock_SetAnswer(block, 2);
    // An answer to an older questionnaire: no own line now.
    LobbySystem_SetQuestionnaireAnswer(lobby_, 2, 1);
    Start(1);
    ASSERT_TRUE(RunToTalk(103));
    PressWhen(2, { SIM_BUTTON_A });
    ASSERT_TRUE(RunUntil([](const LobbyBoardView &v) { return v.state == 6; }));
    EXPECT_EQ(View().ownLine, 0u);
    EXPECT_EQ(View().tally.total, 0u) << "nobody in the room answered";
    Press({ SIM_BUTTON_A });
    Answer(true);
    // Title 119 belongs to the previous question's results, so seeing it proves that the Yes was
    // taken.
    ASSERT_TRUE(RunUntil([](const LobbyBoardView &v) { return v.titleEntry == 119; }));
    ASSERT_TRUE(RunToTalk(113));
    PressWhen(15, { SIM_BUTTON_A });
    // State 19 is the second round's counterpart of state 6. With a total of 0 the targets are 0,
    // so there is nothing to grow.
    ASSERT_TRUE(RunUntil([](const LobbyBoardView &v) { return v.state == 19; }));
    const LobbyBoardView view = View();
    EXPECT_EQ(view.ownLine, 1u) << "the saved answer to the previous questionnaire";
    for (u32 n = 0; n < 3; n++) {
        EXPECT_EQ(view.bars.drawn[n], 0) << "a total of 0 draws empty bars";
    }
    Press({ SIM_BUTTON_A });
    ASSERT_TRUE(RunToTalk(120));
    EXPECT_TRUE(RunToEnd());
}

TEST_F(LobbyBoardTest, AClosingLobbyEndsTheBoardAndIsNoted)
{
    Start(0);
    ASSERT_TRUE(RunToTalk(94));
    // Raised while the first question waits for a reply. No button is pressed after it, so the
    // board has to end through the event alone, and within 30 frames.
    lobby_->events.flags |= LOBBY_EVENT_CLOSING;
    EXPECT_TRUE(RunToEnd(30));
    EXPECT_EQ(LobbySystem_WasClosedInSubApp(lobby_), 1u);
}

TEST_F(LobbyBoardTest, WithoutRoomForItsHeapTheBoardEndsAtOnceAndLeavesNothing)
{
    // Occupies the board's heap id, so the board cannot make its own heap.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_BOARD_HEAP_ID, 0x1000), 0);
    for (const u32 variant : { 0u, 1u, 7u }) {
        SCOPED_TRACE(variant);
        Start(variant);
        Frame();
        LobbyBoardView view {};
        EXPECT_EQ(LobbyBoard_GetView(&view), 0u);
        // The board has to end and be freed before the next round, because Start overwrites
        // screen_.
        EXPECT_TRUE(RunToEnd(4));
    }
    // The test made this heap, so the test removes it; the board started next then gets its own
    // under the same id.
    Heap_Destroy(LOBBY_BOARD_HEAP_ID);
    // A variant above 1 shows the results.
    Start(7);
    Frame();
    EXPECT_EQ(View().variant, 1u);
}

// The plaza's exit codes 9 and 10 start the real board, which returns to
// the plaza.
TEST_F(LobbyBoardTest, ManagerStartsTheBoardFromThePlazaAndReturnsToIt)
{
    // The templates take plain function pointers, so their lambdas cannot capture and reach these
    // two through static storage. Both are set again below, so a repeated run starts from the
    // first exit.
    static std::vector<u32> exits;
    static u32 plazaRuns;
    exits = { LOBBY_PLAZA_EXIT_QUESTION_ANSWER, LOBBY_PLAZA_EXIT_QUESTION_RESULTS, LOBBY_PLAZA_EXIT_LEAVE };
    plazaRuns = 0;
    // A plaza whose first step ends at once with the next exit code. The third code leaves the
    // lobby, so the list needs exactly one code for each visit.
    static const ProcessTemplate plaza = {
        [](Process *process, u32 *) -> s32 {
            auto *args = static_cast<PlazaRoomArgs *>(Process_GetArgs(process));
            args->exitCode = exits[plazaRuns++];
            return 1;
        },
        [](Process *, u32 *) -> s32 { return 1; },
        [](Process *, u32 *) -> s32 { return 1; },
        -1,
    };
    static const ProcessTemplate leave = {
        [](Process *, u32 *) -> s32 { return 1; },
        [](Process *, u32 *) -> s32 { return 1; },
        [](Process *, u32 *) -> s32 { return 1; },
        -1,
    };
    // The overrides must be in place before the manager starts the plaza. They are not tied to
    // this manager, so they are cleared at the end for the tests that follow.
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_PLAZA, &plaza);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_LEAVE, &leave);
    s64 entryTime = 0;
    LobbySubAppManager *m = LobbySubAppManager_Create(1, save_, &entryTime, lobby_, LOBBY_SYSTEM_HEAP_ID);
    ASSERT_NE(m, nullptr);
    LobbySubAppManager_Start(m, LOBBY_SUBAPP_PLAZA);
    std::vector<u32> boards;
    u32 ended = 0;
    for (int i = 0; i < 3000 && ended == 0; i++) {
        // The manager is stepped in place of a single process. Its result goes out through ended,
        // and the 0 only tells the frame helper to carry on.
        test::RunGameFrameWith([&] {
            ended = LobbySubAppManager_Update(m);
            return 0;
        });
        LobbyBoardView view {};
        if (LobbyBoard_GetView(&view) != 0) {
            // Notes a variant only when it changes, so the many frames of one board give one
            // entry. Two boards of the same variant in a row would look like one; the count of
            // plaza runs covers that.
            if (boards.empty() || boards.back() != view.variant) {
                boards.push_back(view.variant);
            }
            // Through every question: B declines, A goes on.
            test::HoldButtons({ (i / 8) % 2 == 0 ? SIM_BUTTON_B : SIM_BUTTON_A });
            // The button changes every 8 frames and is let go on every fourth, so each change
            // brings new presses and not one long hold. The board sees them in the next frame.
            if (i % 4 == 0) {
                test::ReleaseAllInput();
            }
        }
    }
    test::ReleaseAllInput();
    EXPECT_EQ(ended, 1u);
    // The plaza runs once at the start, once after the answer board and once after the results
    // board.
    EXPECT_EQ(plazaRuns, 3u) << "back to the plaza after each board";
    EXPECT_EQ(boards, (std::vector<u32> { 0, 1 }));
    LobbySubAppManager_Delete(m);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_PLAZA, nullptr);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_LEAVE, nullptr);
}

} // namespace
