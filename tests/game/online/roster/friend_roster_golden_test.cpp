// The friend roster in the real window, compared with PNG goldens by both
// compositors, over a save with three met friends and one registered by
// code: the top menu, the list page with three walking characters and the
// code friend's empty piece, and the first friend's profile page with the
// trainer picture.
#include "game/online/roster/friend_roster_app.h"
#include "game/online/roster/roster_internal.h"

#include "base/hlx_friend.h"
#include "game/data/link/friend_roster.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "support/battle_screen_data.h"
#include "support/creature_picture_builder.h"
#include "support/display_scene.h"
#include "support/fork_run.h"
#include "support/friend_roster_data.h"
#include "support/game_data_builder.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/grid_world_archives.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/online_user_record_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The class is simply the gender, and the second argument is ignored. Ann has gender 0, so her
// profile page asks for class 0, the one class WriteData makes a picture for.
u32 TrainerClassOf(u32 gender, u32)
{
    return gender;
}
// Registered by address, so it has to live as long as the application; at namespace scope it does.
const FriendRosterFieldCalls kCalls = { nullptr, TrainerClassOf };

// Writes the archives only. The fonts are loaded later, in RunToGoldens, because starting the save
// would take their heap away.
void WriteData()
{
    test::ResetTextSystems();
    Font_InitManager();
    test::WriteLetterFontArchive();
    test::WriteWindowFrameArchive();
    std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
    banks.merge(test::FriendRosterMessageBanks());
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    // 600 equal default records, so item numbers 0 to 599 can all be looked up.
    test::WriteGameArchive(15, std::vector<test::Bytes>(600, test::ItemRecord({})));
    test::WriteFriendRosterGraphics();
    test::WriteGridCharacterArchive({});
    test::WriteGridRoomArchive();
    // Class 0's front picture: a body in its own colours.
    std::map<u32, std::vector<u8>> pictures;
    // The map's keys are member numbers: member 1 holds the colours and member 4 the picture that
    // uses them. Each colour part is a 5-bit value from 0 to 31.
    pictures[1] = test::PaletteLinesFile({ 0, test::Rgb15(31, 24, 8), test::Rgb15(28, 16, 4), test::Rgb15(20, 8, 2), test::Rgb15(4, 4, 4),
                                              test::Rgb15(31, 31, 31), 0, 0, 0, test::Rgb15(8, 20, 31) },
        1);
    pictures[4] = test::CreaturePictureFile(test::BodyPicture(0), 0x1234, false);
    test::WriteArchiveMembers(Archive_GetPath(60), pictures);
}

void FillRoster(SaveData *save)
{
    FriendRoster *roster = SaveData_GetFriendRoster(save);
    struct Met {
        const char *name;
        u8 gender;
        u8 appearance;
    };
    const Met met[] = { { "Ann", 0, 3 }, { "Bob", 1, 5 }, { "Cyd", 0, 11 } };
    // The bound has to match the number of entries in met. The profiles become 100, 101 and 102,
    // and the battles won 12, 13 and 14.
    for (u32 slot = 0; slot < 3; slot++) {
        HLXi_CreateProfileIdEntry(roster->keys[slot].bytes, static_cast<s32>(100 + slot));
        FriendRoster_SetFriendName(roster, slot, test::GameText(met[slot].name).data());
        FriendRoster_SetFriendName(roster, slot, test::GameText(met[slot].name).data());
        roster->records[slot].gender = met[slot].gender;
        roster->records[slot].appearance = met[slot].appearance;
        roster->records[slot].battlesWon = static_cast<u16>(12 + slot);
        roster->records[slot].battlesLost = 3;
        roster->records[slot].trades = 7;
    }
    // This entry is made from a friend code alone, without a profile entry, and its record gets no
    // gender or appearance. It is the friend the list shows without a character.
    HLX_CreateFriendKeyEntry(roster->keys[3].bytes, HLXi_MakeFriendKey(4242, 0x4A515841));
    FriendRoster_SetFriendName(roster, 3, test::GameText("Dee").data());
}

// Runs in a forked child, and the result becomes its exit code: 0 when all three screens match, 1
// to 3 for the number that differ, and 9 when the menu was never reached. At most three failures
// can add up, so 9 stays distinct.
int RunToGoldens()
{
    test::OpenCaptureWindow();
    WriteData();
    // As the program starts: every OAM entry hidden. A zeroed entry would
    // show tile 0 in the corner.
    System_InitVram();
    // The save's start makes the heaps afresh, so the fonts come after it.
    SaveData *save = test::StartSaveContainer();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    test::SetOnlineProfile(save, 5'000'123);
    FillRoster(save);
    FriendRosterApp_RegisterFieldCalls(&kCalls);
    Process *process = Process_Create(&FriendRosterApp, save, HEAP_ID_APPLICATION);
    // Asks for the running work at each use, since it exists only while the application runs.
    auto work = [] { return FriendRosterApp_GetRunning(); };
    auto until = [&](auto condition) {
        // Gives up after 200 frames. Most callers ignore the result, so a wait that runs out shows
        // in the picture or the printed line that follows.
        for (int i = 0; i < 200 && !condition(); ++i) {
            test::RunGameFrame(process);
        }
        return condition();
    };
    auto at = [&](u32 screen, u8 state) {
        return work() != nullptr && work()->screen == screen && work()->subState == 0
            && work()->context.state == state;
    };
    auto press = [&](SimButton button) {
        // A held frame followed by a released one, so that two presses of A in a row count as two.
        test::HoldButtons({ button });
        test::RunGameFrame(process);
        test::ReleaseAllInput();
        test::RunGameFrame(process);
    };
    // Captures take the frame without a step of the application, once the
    // title has been printed.
    auto still = [] { test::RunGameFrameWith([] { return 0; }); };
    // Uses the work without a null test, so call it only once the application is known to run.
    auto titled = [&] {
        return until([&] { return work()->display.titlePrinter == ROSTER_NO_PRINTER
            || !TextPrinter_IsActive(work()->display.titlePrinter); });
    };
    int failures = 0;
    if (!until([&] { return at(ROSTER_SCREEN_MENU, 3); })) {
        std::printf("the menu never took input\n");
        return 9;
    }
    titled();
    // The comparison with 0 makes a screen count as one failure however many compositors differ.
    failures += test::CompareEachCompositorWithGolden(still, __FILE__, "roster_menu.png") != 0;
    press(SIM_BUTTON_A);
    until([&] { return at(ROSTER_SCREEN_LIST, 2); });
    titled();
    // The application gets five more steps on the list before the capture, because the capture
    // itself gives it none.
    for (int i = 0; i < 5; ++i) {
        test::RunGameFrame(process);
    }
    // The parent test searches the output for this text, so the wording here and there must change
    // together. Each digit is 1 when that slot of the first page has a character.
    std::printf("list friends %u characters %d%d%d%d\n", work()->context.validCount,
        work()->list.slots[0].characters[0] != nullptr, work()->list.slots[0].characters[1] != nullptr,
        work()->list.slots[0].characters[2] != nullptr, work()->list.slots[0].characters[3] != nullptr);
    failures += test::CompareEachCompositorWithGolden(still, __FILE__, "roster_list.png") != 0;
    press(SIM_BUTTON_A);
    until([&] { return work()->list.printer == ROSTER_NO_PRINTER || !TextPrinter_IsActive(work()->list.printer); });
    // The first A opened Ann's menu; this one takes its top entry, the profile page, once the
    // menu's text is finished.
    press(SIM_BUTTON_A);
    until([&] { return at(ROSTER_SCREEN_DETAIL, 2); });
    titled();
    std::printf("detail page %u class %d\n", work()->detail.page, work()->detail.pictureClass);
    failures += test::CompareEachCompositorWithGolden(still, __FILE__, "roster_detail.png") != 0;
    // Pushes the printed lines out of the buffer before the child ends, as the parent checks them.
    std::fflush(stdout);
    Process_End(process);
    Process_Free(process);
    return failures;
}

TEST(FriendRosterGoldenTest, TheMenuTheListAndAFriendsProfileShowTheirGraphics)
{
    test::TempDir dir;
    // The window, heaps and other global state stay in the child process, so other tests in this
    // program start without them.
    test::ChildResult child = test::ForkRun([] { return RunToGoldens(); }, 120);
    // Checked first, because the exit code means something only if the child ended by itself. Its
    // output goes into each message to show how far it came.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Four valid friends but characters only for the first three: Ann, Bob and Cyd have profile
    // entries, Dee only a code.
    EXPECT_NE(child.output.find("list friends 4 characters 1110"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("detail page 0 class 0"), std::string::npos) << child.output;
}

} // namespace
