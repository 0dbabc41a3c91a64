// The questionnaire board in the real window, each picture composed by
// both compositors against one golden: the answer board's question with
// its three answers and the cursor on the second, and the results board's grown bars with the own
// answer line. The board's art is a synthetic archive 186 (a framed
// backdrop, the bar source in its last columns); the lobby is a client
// mirror with four players. Runs in a forked child.
#include "game/plaza_lobby/attractions/lobby_board.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "lobby/lobby.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_layout.h"
#include "support/display_scene.h"
#include "support/fork_run.h"
#include "support/g2d_file_builder.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/lobby_board_data.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

// Lays out the files the board loads: a still sprite animation, the art archive and the message
// archive. The 208 members all start as a minimal palette file, so an index not filled with board
// art still holds a well-formed file.
void WriteBoardData()
{
    std::vector<std::vector<u8>> members(208, test::PaletteFile({ 0 }));
    test::AddLobbyBoardMembers(members);
    test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::StillAnimFile());
    test::WriteDataFile(Archive_GetPath(186), test::BuildArchive(members));

    std::map<u32, std::vector<u8>> banks;
    // Keys are entries of bank 673. An entry not listed here gets its own number as text, such as
    // "673.95", so a wrong line shows up readably in the picture.
    const std::map<u32, std::string> named = { { 94, "Answer the question?" }, { 92, "Pick one." },
        { 103, "How the room answered:" }, { 104, "Here is the tally." }, { 107, "The results!" },
        { 109, "QUESTIONNAIRE" }, { 110, "You:" }, { 112, "No older question." }, { 120, "Thanks!" } };
    std::vector<test::Codes> board;
    for (u32 i = 0; i < 130; i++) {
        const auto it = named.find(i);
        board.push_back(test::GameText(it != named.end() ? it->second : "673." + std::to_string(i)));
    }
    banks[673] = test::BuildMessageBank(board, 673);
    for (const auto &[id, bank] : test::LobbyBoardBanks()) {
        banks[id] = bank;
    }
    // The list ends at the No entry, so the Yes index must not be above it; entries other than
    // these two stay empty texts.
    std::vector<test::Codes> yesNo(YES_NO_MESSAGE_NO + 1, test::GameText(""));
    yesNo[YES_NO_MESSAGE_YES] = test::GameText("Yes");
    yesNo[YES_NO_MESSAGE_NO] = test::GameText("No");
    banks[YES_NO_MESSAGE_BANK] = test::BuildMessageBank(yesNo, 0x361);
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
}

// The board process now running, or null once it has ended and been freed.
Process *gScreen;

// Returns false once the board has ended. The frame that ends it also frees it and clears gScreen,
// so later calls do nothing.
bool ScreenFrame()
{
    if (gScreen == nullptr) {
        return false;
    }
    if (test::RunGameFrame(gScreen) != 0) {
        Process_Free(gScreen);
        gScreen = nullptr;
        return false;
    }
    return true;
}

// Runs a frame before each look, so a condition that already holds still costs one frame. False
// means either that the board ended or that the limit ran out; stop is called only when a view
// exists.
bool RunUntil(const std::function<bool(const LobbyBoardView &)> &stop, int limit = 900)
{
    for (int i = 0; i < limit; i++) {
        if (!ScreenFrame()) {
            return false;
        }
        LobbyBoardView v {};
        if (LobbyBoard_GetView(&v) != 0 && stop(v)) {
            return true;
        }
    }
    return false;
}

// The second frame, with the button up, lets the next call count as a new press.
void Press(SimButton button)
{
    test::HoldButtons({ button });
    ScreenFrame();
    test::ReleaseAllInput();
    ScreenFrame();
}

// Eight frames let the screen settle before the comparison draws its own. The result is added to
// the failure count in Walk.
int Golden(const char *name)
{
    for (int i = 0; i < 8; i++) {
        ScreenFrame();
    }
    return test::CompareEachCompositorWithGolden([] { ScreenFrame(); }, __FILE__, name);
}

// Stores the value low byte first, as the mirror keeps its words: 12 becomes 0C 00 00 00.
void Put(LobbyClientWork *work, size_t offset, u32 value)
{
    for (u32 i = 0; i < 4; i++) {
        work->questionnaire[offset + i] = static_cast<u8>(value >> (8 * i));
    }
}

// The result is the child's exit code: 20 and 21 for a failed setup, 10 to 13 for a wait that was
// never met, otherwise the sum of the golden failures. 0 means that the whole walk matched.
int Walk()
{
    test::OpenCaptureWindow();
    Display_SetMainOnTop(1);
    SaveData *save = test::StartSaveContainer();
    test::WriteDemoFontArchive();
    test::WriteWindowFrameArchive();
    WriteBoardData();
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    test::ReleaseAllInput();
    Input_Init();
    if (Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE) == 0) {
        return 20;
    }
    LobbySystem *lobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
    if (lobby == nullptr) {
        return 21;
    }
    LobbyClientWork *work = LobbyClient_GetWork();
    work->state = LOBBY_CLIENT_CONNECTED;
    std::memset(work->questionnaire, 0, sizeof work->questionnaire);
    Put(work, 0, 12); // number
    Put(work, 4, 7); // id
    Put(work, 356, static_cast<u32>(LOBBY_BOARD_NO_QUESTION));
    // Marks language 2 as counted, the language of the four players below. Without this byte their
    // answers would stay out of the tally.
    work->questionnaire[336 + 2] = 1;
    const ZVQ_LobbyCallbacks *cb = LobbyClient_GetLibraryCallbacks();
    // The tally becomes 1, 2, 1 of 4, so the bars grow to 20, 40 and 20 of their 80 pixels.
    const u32 answers[4] = { 0, 1, 1, 2 };
    for (u32 i = 0; i < 4; i++) {
        LobbyProfile profile;
        std::memset(&profile, 0, sizeof profile);
        const u16 name[] = { 'P', 'e', 'e', 'r', LOBBY_NAME_END };
        std::memcpy(profile.name, name, sizeof name);
        profile.language = 2;
        profile.questionnaireNumber = 12;
        profile.questionnaireAnswer = answers[i];
        std::memset(profile.logKinds, LOBBY_LOG_KIND_EMPTY, sizeof profile.logKinds);
        ZVQ_LobbySystemInfo info { 100, 5 };
        // Players come in through the library's callback, as raw profile bytes, so the lobby
        // builds its own records of them.
        cb->userEntered(static_cast<int>(500 + i), &info, reinterpret_cast<const u8 *>(&profile), sizeof profile);
    }
    int failures = 0;

    LobbyVariantArgs args { save, lobby, 0 };
    gScreen = Process_Create(&LobbyBoard_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    if (!RunUntil([](const LobbyBoardView &v) { return v.yesNo != 0; })) {
        return 10;
    }
    for (int i = 0; i < 5; i++) {
        ScreenFrame();
    }
    Press(SIM_BUTTON_A);
    // State 5 of the answer board is the choice among the answers, with the cursor on the first
    // row.
    if (!RunUntil([](const LobbyBoardView &v) { return v.state == 5; })) {
        return 11;
    }
    Press(SIM_BUTTON_DOWN);
    failures += Golden("lobby_board_answer.png");
    // Picks the second answer, which stores it under questionnaire 12. The results board draws its
    // own answer line only because of this, so the two boards must run in this order.
    Press(SIM_BUTTON_A);
    // The condition is never true, so this runs the board until it ends by itself.
    if (!RunUntil([](const LobbyBoardView &) { return false; })) {
        // ended
    }
    gScreen = nullptr;

    args = LobbyVariantArgs { save, lobby, 1 };
    gScreen = Process_Create(&LobbyBoard_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    if (!RunUntil([](const LobbyBoardView &v) { return v.state == 2; })) {
        return 12;
    }
    Press(SIM_BUTTON_A);
    // State 6 comes after the bars have stopped growing, so the golden does not catch them half
    // way.
    if (!RunUntil([](const LobbyBoardView &v) { return v.state == 6; })) {
        return 13;
    }
    failures += Golden("lobby_board_results.png");
    // The board is stopped in the middle of its run, so it needs Process_End before the free; a
    // board that ended by itself is only freed.
    Process_End(gScreen);
    Process_Free(gScreen);
    gScreen = nullptr;
    LobbySystem_Delete(lobby);
    return failures;
}

TEST(LobbyBoardGolden, TheAnswerBoardAndTheResultsBars)
{
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun(Walk, 120);
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
