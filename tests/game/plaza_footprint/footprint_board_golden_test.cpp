// The footprint boards in the real window, compared with PNG goldens by
// both compositors: board A with three players' plates on the top screen
// and a dozen stamps of several kinds (own touches and peers' messages)
// under the button row, its leave question with the touch yes/no, a frame
// of the flash at its darkest, and board B with its white button
// footprints.
#include "game/plaza_footprint/footprint_board.h"

#include "game/data/storage/party.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/sprite.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/text_sprite.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/touch_sub_window.h"
#include "lobby/lobby.h"
#include "support/battle_screen_data.h"
#include "support/creature_builder.h"
#include "support/footprint_board_archive.h"
#include "support/fork_run.h"
#include "support/g2d_banks.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/save_fixture.h"
#include "support/signature_pad_data.h"
#include "support/temp_dir.h"
#include "support/text_sprite_cells.h"
#include "support/title_data_tree.h"
#include "tp/tp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The board lists its users by these ids, own user first, and the parent looks for them as "users
// 500 501 502".
constexpr s32 kOwn = 500;
constexpr s32 kPeers[] = { 501, 502 };
// The kinds that get a picture in the footprint archive. They cover the party and the peers'
// stamps except kind 300, which is left out so that the plain mark is drawn.
const std::vector<u32> kPawKinds = { 1, 4, 7, 25, 133, 152 };

// File-level state lets lambdas without captures reach the process, and keeps the arguments alive
// for as long as the board runs. BoardA and BoardB each run in a child of their own, so neither
// sees what the other left here.
Process *gBoard = nullptr;
FootprintBoardArgs gArgs {};
bool gTouch = false;
u16 gTouchX = 0;
u16 gTouchY = 0;

// Feeds the four pen samples of one frame through the touch callback. They all carry the same
// state, so a touch is steady for the whole frame.
void Pen()
{
    for (u32 i = 0; i < 4; i++) {
        test::SetTouch(gTouchX, gTouchY, gTouch ? 1 : 0);
        TP_PxiCallback(TP_PXI_TAG, 0, 0);
    }
}

// The samples go in before the frame, so the board meets the touch in that same frame. The result
// is true while the process goes on and false once it has ended.
bool BoardFrame()
{
    Pen();
    return test::RunGameFrameWith([] { return Process_Run(gBoard); }) == 0;
}

// Null before the board has started and after it has ended, so code that may run at either time
// checks it first.
FootprintBoard *Board()
{
    return FootprintBoard_GetRunning();
}

// Tests the condition before each frame and once more after the last, so a condition that already
// holds costs no frame. If the process ends, it gives up without calling done again, because the
// conditions read through Board(), which would then be null.
bool RunUntil(const std::function<bool()> &done, int frames = 300)
{
    for (int i = 0; i < frames; i++) {
        if (done()) {
            return true;
        }
        if (!BoardFrame()) {
            return false;
        }
    }
    return done();
}

// A touch that begins this frame, released on the next.
void Touch(u16 x, u16 y)
{
    gTouch = true;
    gTouchX = x;
    gTouchY = y;
    BoardFrame();
    // The pen has to be up for a frame, or the next Touch would continue this one and not begin a
    // new one.
    gTouch = false;
    BoardFrame();
}

std::vector<u8> Profile(s32 userId, u32 trainerId, const std::string &name)
{
    // The struct is copied to the front of a zeroed block of the full profile size, so the bytes
    // behind it are 0 and the struct must not be larger than the block.
    std::vector<u8> bytes(LOBBY_PROFILE_SIZE, 0);
    LobbyProfile profile {};
    profile.userId = userId;
    profile.trainerId = trainerId;
    const test::Codes codes = test::GameText(name);
    for (u32 i = 0; i < LOBBY_PROFILE_NAME_LENGTH; i++) {
        // Short names are filled up with the 0xFFFF terminator. A name of
        // LOBBY_PROFILE_NAME_LENGTH codes or more is cut there and gets no terminator.
        profile.name[i] = i < codes.size() ? codes[i] : 0xFFFF;
    }
    std::memcpy(bytes.data(), &profile, sizeof profile);
    return bytes;
}

void AddParty(SaveData *save)
{
    Party *party = SaveData_GetParty(save);
    Party_InitWithCapacity(party, PARTY_CAPACITY);
    // Kinds 25 and 4, an egg, kind 133: buttons 0, 1 and 3 with a footprint.
    const u32 kinds[] = { 25, 4, 7, 133 };
    for (u32 n = 0; n < 4; n++) {
        test::PlainCreature creature;
        // Gives the four creatures the personalities 3, 8, 13 and 18, so no two are alike.
        creature.personality = 3 + n * 5;
        creature.Put(test::PLAIN_A, 0, 2, kinds[n]);
        creature.Put(test::PLAIN_A, 4, 4, 2);
        if (n == 2) {
            // Bit 30 of the four bytes at offset 16 makes the third creature an egg, which leaves
            // button 2 without a footprint.
            creature.Put(test::PLAIN_B, 16, 4, 1u << 30);
        }
        const CreatureRecord record = test::EncodeCreature(creature);
        Party_AddCreature(party, &record);
    }
}

// Brings up everything the board needs and runs it until it can be played. It returns 0, or 20 to
// 24 for the step that failed. The callers pass that on as the exit code, where it can't be
// confused with a small count of differing goldens.
int Start(u32 boardNumber)
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    SaveData *save = test::StartSaveContainer();
    TrainerInfo_SetNameChars(SaveData_GetTrainerInfo(save), test::GameText("ANN").data());
    AddParty(save);
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_InitManager();
    // The archives from here on have to be on disk before the fonts are loaded and the board is
    // created, since those steps read them.
    test::WriteLetterFontArchive();
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), { { 650, test::FootprintBoardBank() } });
    test::WriteBattleFrameArchive();
    test::WriteTouchPanelArchive();
    test::WriteDataFile(Archive_GetPath(TEXT_SPRITE_ARCHIVE_ID), test::BuildArchive(test::TextSpriteShapeCellBanks()));
    test::AnimBankDesc anims;
    anims.sequences.push_back(test::SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    test::WriteDataFile("data/clact_default.NANR", test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(anims)));
    test::WriteDataFile(Archive_GetPath(test::kFootprintBoardArchive), test::BuildArchive(test::FootprintBoardMembers()));
    test::WriteDataFile(Archive_GetPath(test::kFootprintPictureArchive),
        test::BuildArchive(test::FootprintPictureMembers(kPawKinds)));
    for (u32 font = 0; font < 3; font++) {
        Font_Load(font, HEAP_ID_APPLICATION);
    }
    test::StartPxiChannel();
    test::ReleaseAllInput();
    Input_Init();
    System_InitVram();
    // The lobby system is allocated from this heap, so the heap has to exist first.
    if (Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE) == 0) {
        return 20;
    }
    LobbySystem *lobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
    const ZVQ_LobbyCallbacks *library = LobbyClient_GetLibraryCallbacks();
    if (lobby == nullptr || library == nullptr) {
        return 21;
    }
    LobbyClient_SetUserIdForTests(kOwn);
    // Sub-room n goes with channel n + 1. The same sum is used for the users' info, for
    // channelEntered and in PeerStamp, and they have to agree for the peers to count as being on
    // this board.
    LobbyClient_GetWork()->subRoom = static_cast<s32>(boardNumber);
    const char *names[] = { "ANN", "BEN", "CATE" };
    const s32 users[] = { kOwn, kPeers[0], kPeers[1] };
    // The users enter through the library's own callbacks, in the order in which the board is to
    // list them. Their trainer ids are 0, 4 and 8.
    for (u32 i = 0; i < 3; i++) {
        ZVQ_LobbySystemInfo info { 100 + users[i], static_cast<s32>(boardNumber + 1) };
        const std::vector<u8> profile = Profile(users[i], static_cast<u32>(i * 4), names[i]);
        library->userEntered(users[i], &info, profile.data(), LOBBY_PROFILE_SIZE);
    }
    library->channelEntered(1, static_cast<s32>(boardNumber + 1));
    gArgs = { lobby, static_cast<u8>(boardNumber) };
    gBoard = Process_Create(&FootprintBoard_ProcessTemplate, &gArgs, HEAP_ID_APPLICATION);
    if (gBoard == nullptr) {
        return 22;
    }
    // Playing, and the plates refreshed. Without a library session the own
    // user id is the one the client's table lists.
    if (!RunUntil([] { return Board() != nullptr && Board()->state == FOOTPRINT_STATE_PLAY; })) {
        return 23;
    }
    Board()->ownUserId = kOwn;
    if (!RunUntil([] { return Board()->slotUsers[0] == kOwn; }, 60)) {
        return 24;
    }
    return 0;
}

void PeerStamp(s32 peer, u16 kind, u32 personality, u8 x, u8 y, u16 colour)
{
    // The colour, kind, personality and position are the parts that vary. The record is turned
    // into its message bytes and handed to binaryReceived, so a peer's stamp has to pass the
    // board's checks on sender and body, which an own touch does not go through.
    const FootprintStampRecord record { colour, kind, personality, 0, x, y, 0 };
    u8 body[FOOTPRINT_RECORD_SIZE];
    FootprintStampRecord_Write(&record, body);
    const s32 channel = LobbyClient_GetWork()->subRoom + 1;
    LobbyClient_GetLibraryCallbacks()->binaryReceived(peer, channel, 2, body, sizeof body);
}

// Straight to the board's last state: its exit step frees everything.
void Finish()
{
    gTouch = false;
    if (Board() != nullptr) {
        Board()->state = FOOTPRINT_STATE_END;
    }
    // Four frames at most, fewer if the process ends sooner, since BoardFrame then returns false.
    // The process is freed after that, and gBoard is cleared so that nothing runs it again.
    for (int i = 0; i < 4 && BoardFrame(); i++) {
    }
    Process_Free(gBoard);
    gBoard = nullptr;
}

// Draws a frame without running the board, so the flash can't move on while each compositor is
// compared. Golden does run the board for its frames, which suits pictures that hold still.
void Still()
{
    test::RunGameFrameWith([] { return 0; });
}

// Gives 1 for a difference and 0 for a match, so the callers can add the results up.
int Golden(const char *name)
{
    return test::CompareEachCompositorWithGolden([] { BoardFrame(); }, __FILE__, name) != 0;
}

int BoardA()
{
    const int started = Start(0);
    if (started != 0) {
        return started;
    }
    int failures = 0;
    // Three own stamps with three buttons, then nine of the peers'.
    Touch(40, 40);
    // Choosing a button places no stamp but sets the kind of the next one. The three own stamps
    // are therefore of kinds 25, 4 and 133, and the last shows up as "last kind 133".
    Touch(32, 176); // button 1
    Touch(90, 60);
    Touch(104, 176); // button 3
    Touch(200, 120);
    // 4 and 8 are the trainer ids that Start gave the two peers, so their stamps get the colours
    // belonging to those ids.
    const u16 red = FootprintBoard_GetStampColor(0, 4);
    const u16 blue = FootprintBoard_GetStampColor(0, 8);
    PeerStamp(kPeers[0], 1, 1, 60, 110, red);
    PeerStamp(kPeers[0], 152, 2, 110, 130, red);
    PeerStamp(kPeers[0], 7, 3, 170, 80, red);
    PeerStamp(kPeers[0], 300, 4, 230, 40, red); // the plain mark
    PeerStamp(kPeers[1], 133, 5, 20, 140, blue);
    PeerStamp(kPeers[1], 4, 6, 150, 140, blue);
    PeerStamp(kPeers[1], 25, 7, 220, 150, blue);
    PeerStamp(kPeers[1], 1, 8, 120, 90, blue);
    PeerStamp(kPeers[0], 25, 9, 150, 40, red);
    // The ink partly refilled; the first stamps still settling.
    for (int i = 0; i < 16; i++) {
        BoardFrame();
    }
    // Printed for the reader of a failed run. The parent does not look for this line.
    std::printf("A: fill y %d\n", FootprintBoard_GetFillY(Board()));
    std::printf("A: own marker %d last kind %u exit label %u wide\n", Board()->ownMarkerSlot, Board()->lastKind[0],
        Board()->screens.exitLabel != nullptr ? Board()->screens.exitWidth : 0u);
    // Three own stamps and nine from the peers give the 12 that the parent expects.
    std::printf("A: stamps %u selected %u sparkles %u users %d %d %d\n", FootprintBoard_CountStamps(&Board()->field),
        Board()->selected, FootprintBoard_CountSparkles(&Board()->screens), Board()->slotUsers[0],
        Board()->slotUsers[1], Board()->slotUsers[2]);
    failures += Golden("footprint_board_a.png");

    // The leave question once printed, with the panel and the dimmed exit.
    Touch(220, 176);
    if (!RunUntil([] { return Board()->state == FOOTPRINT_STATE_ANSWER; })) {
        return 30;
    }
    for (int i = 0; i < 3; i++) {
        BoardFrame();
    }
    std::printf("A: question state %u shown %u\n", Board()->state, Board()->screens.yesNoShown);
    failures += Golden("footprint_board_leave_question.png");
    // The same x answers yes higher up, at y 60 in the other board test. Here y 100 is no, so the
    // board has to come back to play.
    Touch(220, 100); // no
    if (!RunUntil([] { return Board()->state == FOOTPRINT_STATE_PLAY; }, 30)) {
        return 31;
    }

    // A chain of ten: the flash at its darkest (board A darkens).
    FootprintStampField *field = &Board()->field;
    FootprintStamp *founder = field->stamps[0];
    if (founder == nullptr) {
        return 32;
    }
    // The chain is built directly, with no need for overlapping stamps. FoundChain has to come
    // first, because the loop joins through founder->chain.
    FootprintBoard_FoundChain(field, founder);
    for (int i = 0; i < 10; i++) {
        FootprintBoard_JoinChain(field, founder->chain, 3);
    }
    // The brightness is checked before each frame, so the exact value -8 is caught on the frame it
    // is reached. The pulse count is still 0 then, which means that this is the first pulse.
    if (!RunUntil([] { return Board()->field.appliedBrightness == -8; }, 40)) {
        return 33;
    }
    std::printf("A: flash brightness %d pulses %u\n", Board()->field.appliedBrightness, Board()->field.flash.pulses);
    failures += test::CompareEachCompositorWithGolden(Still, __FILE__, "footprint_board_flash.png") != 0;
    Finish();
    return failures;
}

// Sub-room 1 and so channel 2, with the stamp colours asked for board 1. Two own and two peer
// stamps make the expected 4.
int BoardB()
{
    const int started = Start(1);
    if (started != 0) {
        return started;
    }
    Touch(60, 50);
    Touch(120, 100);
    PeerStamp(kPeers[0], 25, 1, 180, 60, FootprintBoard_GetStampColor(1, 4));
    PeerStamp(kPeers[1], 7, 2, 200, 130, FootprintBoard_GetStampColor(1, 8));
    for (int i = 0; i < 4; i++) {
        BoardFrame();
    }
    std::printf("B: stamps %u\n", FootprintBoard_CountStamps(&Board()->field));
    const int failures = Golden("footprint_board_b.png");
    Finish();
    return failures;
}

TEST(FootprintBoardGolden, BoardAWithPlatesAndStampsItsQuestionAndFlashAndBoardB)
{
    test::TempDir dir;
    const test::ChildResult a = test::ForkRun(BoardA, 180);
    EXPECT_TRUE(a.exited) << a.output;
    EXPECT_EQ(a.exitCode, 0) << a.output;
    // The text stops before the number of sparkles, so that number is not pinned, while the stamps
    // and the selected button are.
    EXPECT_NE(a.output.find("A: stamps 12 selected 3 sparkles"), std::string::npos) << a.output;
    EXPECT_NE(a.output.find("users 500 501 502"), std::string::npos) << a.output;
    EXPECT_NE(a.output.find("A: own marker 0 last kind 133 exit label 32 wide"), std::string::npos) << a.output;
    EXPECT_NE(a.output.find("A: question state 5 shown 1"), std::string::npos) << a.output;
    EXPECT_NE(a.output.find("A: flash brightness -8 pulses 0"), std::string::npos) << a.output;
    const test::ChildResult b = test::ForkRun(BoardB, 180);
    EXPECT_TRUE(b.exited) << b.output;
    EXPECT_EQ(b.exitCode, 0) << b.output;
    EXPECT_NE(b.output.find("B: stamps 4"), std::string::npos) << b.output;
}

} // namespace
