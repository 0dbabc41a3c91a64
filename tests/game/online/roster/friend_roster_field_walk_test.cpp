// The friend roster reached as a player reaches it: on the walking field
// X, Bag, the roster's row among the key items and its use, over a save
// with three met friends and one registered by code. The top menu, the
// list page with three walking characters and the code friend's empty
// piece, and the first friend's profile page with the trainer picture are
// compared with the roster's goldens by both compositors. Then by keys and
// touches a friend is registered by name and code, one is renamed and one
// deleted; back on the map the start menu saves, and save.bin holds each
// change.
#include "game/online/roster/friend_roster_app.h"
#include "game/online/roster/roster_internal.h"

#include "base/hlx_friend.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/link/friend_roster.h"
#include "game/field/menu/start_menu.h"
#include "game/field/process/field_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/bag/bag_app.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/party_screens/code_keypad/code_keypad_internal.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/text_printer.h"
#include "support/bag_keys.h"
#include "support/battle_screen_data.h"
#include "support/code_keypad_data.h"
#include "support/creature_picture_builder.h"
#include "support/display_scene.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/friend_roster_data.h"
#include "support/game_data_builder.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/grid_world_archives.h"
#include "support/input_registers.h"
#include "support/naming_screen_data.h"
#include "support/naming_typing.h"
#include "support/online_user_record_data.h"
#include "support/pxi_channel.h"
#include "support/save_fixture.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/start_menu_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

// The roster item and its field-use row.
constexpr u16 kRosterItem = 437;
constexpr u32 kRosterFieldUse = 10;
// Goes into both friend keys made here, Dee's in FillRoster and the one typed for Eve.
constexpr u32 kGameCode = 0x4A515841;

u32 TrainerClassOf(u32 gender, u32)
{
    // Gender 0 gives class 0, the class whose picture WriteRosterGraphics supplies; the walk opens
    // the detail page of Ann alone, who has that gender.
    return gender;
}
// The arrival callback is left null; the walk looks at no detail page but the first.
const FriendRosterFieldCalls kCalls = { nullptr, TrainerClassOf };

// Items name their record by a member number, so the archive needs the highest number plus one
// records. All start as plain items, and then the roster's member is replaced by a key item with
// its field use. The order matters, as the fill would overwrite it.
void WriteItems()
{
    u32 members = 0;
    for (u32 item = 0; item < ITEM_COUNT; item++) {
        members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
    }
    std::vector<test::Bytes> items(members, test::ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_ITEMS } }));
    items[ItemTable_GetValue(kRosterItem, ITEM_TABLE_DATA_MEMBER)] = test::ItemRecord({ { ITEM_PARAM_POCKET,
        BAG_POCKET_KEY_ITEMS }, { ITEM_PARAM_IMPORTANT, 1 }, { ITEM_PARAM_FIELD_USE, kRosterFieldUse } });
    test::WriteGameArchive(test::kSceneItemArchive, items);
}

// What the roster and its children draw: archive 89, the grid world's
// characters, class 0's front picture in its own colours, the naming
// screen's and the keypad's graphics.
void WriteRosterGraphics()
{
    test::WriteFriendRosterGraphics();
    test::WriteGridCharacterArchive({});
    test::WriteGridRoomArchive();
    // The keys are member numbers in archive 60: 1 holds the colours and 4 the picture drawn with
    // them.
    std::map<u32, std::vector<u8>> pictures;
    pictures[1] = test::PaletteLinesFile({ 0, test::Rgb15(31, 24, 8), test::Rgb15(28, 16, 4), test::Rgb15(20, 8, 2),
                                              test::Rgb15(4, 4, 4), test::Rgb15(31, 31, 31), 0, 0, 0,
                                              test::Rgb15(8, 20, 31) },
        1);
    pictures[4] = test::CreaturePictureFile(test::BodyPicture(0), 0x1234, false);
    test::WriteArchiveMembers(Archive_GetPath(60), pictures);
    test::WriteNamingScreenGraphics();
    test::WriteCodeKeypadGraphics();
}

// Three friends met online and one registered by code.
void FillRoster(SaveData *save)
{
    FriendRoster *roster = SaveData_GetFriendRoster(save);
    struct Met {
        const char *name;
        u8 gender;
        u8 appearance;
    };
    const Met met[] = { { "Ann", 0, 3 }, { "Bob", 1, 5 }, { "Cyd", 0, 11 } };
    for (u32 slot = 0; slot < 3; slot++) {
        // A profile id marks a friend met online, while Dee below gets only a friend key and no
        // gender or appearance. That difference gives the list its three characters and one empty
        // piece.
        HLXi_CreateProfileIdEntry(roster->keys[slot].bytes, static_cast<s32>(100 + slot));
        FriendRoster_SetFriendName(roster, slot, test::GameText(met[slot].name).data());
        roster->records[slot].gender = met[slot].gender;
        roster->records[slot].appearance = met[slot].appearance;
        roster->records[slot].battlesWon = static_cast<u16>(12 + slot);
        roster->records[slot].battlesLost = 3;
        roster->records[slot].trades = 7;
    }
    HLX_CreateFriendKeyEntry(roster->keys[3].bytes, HLXi_MakeFriendKey(4242, kGameCode));
    FriendRoster_SetFriendName(roster, 3, test::GameText("Dee").data());
}

// Reads up to the 0xFFFF terminator or 8 characters, whichever comes first, and leaves the
// terminator out, so that the result compares directly with GameChars.
std::vector<u16> NameOf(const FriendRoster *roster, u32 slot)
{
    const u16 *name = roster->records[slot].name;
    std::vector<u16> chars;
    for (u32 i = 0; i < 8 && name[i] != 0xFFFF; i++) {
        chars.push_back(name[i]);
    }
    return chars;
}

// Drives the whole walk on one field window. Open writes the data and hooks the typer into each
// frame, and UseFromBag brings the roster up. The waiting methods then step frames until a screen
// is ready, and BackToMap and SaveFromStartMenu lead out again. Methods that read through Work()
// without a test, such as Titled, need the roster to be the running child.
struct RosterScene : test::SceneWindow {
    test::NamingTyper typer;

    bool Open()
    {
        // map::merge keeps the entry already present when two sets hold the same bank number, so
        // the start menu's banks win over those merged later.
        std::map<u32, std::vector<u8>> banks = test::StartMenuBanks();
        banks.merge(test::FriendRosterMessageBanks());
        banks.merge(test::NamingScreenMessageBanks());
        banks.merge(test::CodeKeypadMessageBanks());
        banks.merge(test::TitleMessageBanks());
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, banks);
        // The roster's goldens print in block letters.
        test::WriteLetterFontArchive();
        test::WriteStartMenuIconArchive();
        test::WriteTextSpriteCellArchive();
        WriteRosterGraphics();
        WriteItems();
        test::FieldDataTree tree = test::WalkFieldDataTree();
        test::PlaceMember(tree.scripts, 0, test::PersonScene());
        test::AddStartMenuScripts(tree);
        if (!OpenWindowOn(tree)) {
            return false;
        }
        // The hook keeps a pointer to this scene, so the scene must not be moved or copied while
        // the window is open.
        beforeInput = [this] { typer.BeforeFrame(); };
        return true;
    }

    const Process *Child() const { return field->processBlock->childProcess; }
    // The bag and other screens run as the field's child too, so the child's main function is
    // compared before the roster's work is handed out. Null means that the roster is not the
    // current child.
    FriendRosterWork *Work() const
    {
        const Process *child = Child();
        return child != nullptr && child->steps.main == FriendRosterApp.main ? FriendRosterApp_GetRunning() : nullptr;
    }
    FriendRoster *Roster() const { return SaveData_GetFriendRoster(save); }

    // The condition is tested before each frame and once more at the end, so a state reached in
    // the last frame still counts. It also means that a condition which has just held is called
    // again and must hold a second time.
    bool Until(const std::function<bool()> &done, int frames = 600)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            Frame();
        }
        return done();
    }

    // A sub state of 0 is required as well, so a screen still busy with a step inside the same
    // state does not count as ready.
    bool At(u32 screen, u8 state) const
    {
        const FriendRosterWork *work = Work();
        return work != nullptr && work->screen == screen && work->subState == 0 && work->context.state == state;
    }

    // The printer is passed by value, so the wait stays with the text that was running at the
    // call. It gives up after 120 frames without telling the caller.
    void WaitPrinted(u8 printer)
    {
        Until([&] { return printer == ROSTER_NO_PRINTER || !TextPrinter_IsActive(printer); }, 120);
    }

    // Unlike WaitPrinted, this reads the printer afresh every frame and so follows a title that is
    // started during the wait.
    bool Titled()
    {
        return Until([&] {
            return Work()->display.titlePrinter == ROSTER_NO_PRINTER
                || !TextPrinter_IsActive(Work()->display.titlePrinter);
        });
    }

    // The screen as it stands: the frame without a step of the field or
    // the roster, so that the characters stand as the goldens show them.
    int CompareStill(const char *name)
    {
        return test::CompareEachCompositorWithGolden([] { test::RunGameFrameWith([] { return 0; }); }, __FILE__,
            name);
    }

    // X, Bag and the roster's use by keys; true once the roster runs.
    bool UseFromBag()
    {
        // The start menu opens on the remembered entry, so with the cursor set before X a single A
        // chooses the bag.
        field->startMenuCursor = START_MENU_BAG;
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
        Press(SIM_BUTTON_X);
        for (int i = 0; i < 20; ++i) {
            Frame();
        }
        Press(SIM_BUTTON_A);
        test::BagKeys keys;
        keys.item = kRosterItem;
        keys.command = BAG_COMMAND_USE;
        // The bag keys are asked for one frame at a time, and the loop ends as soon as the roster
        // is the child, so no key meant for the bag reaches it afterwards.
        for (int i = 0; i < 400 && Work() == nullptr; ++i) {
            Frame(keys.Next());
        }
        return Work() != nullptr;
    }

    // The keypad takes a touch only when it is in its input state with no action pending and no
    // key still animating; a touch sent earlier could be lost and shift all the digits after it.
    bool KeypadWaits() const
    {
        const CodeInput *pad = CodeInput_GetRunning();
        return pad != nullptr && pad->state == CODE_INPUT_INPUT && pad->subState == 1
            && pad->pendingAction == CODE_INPUT_ACTION_NONE && pad->pressAnimation == 1;
    }

    // Touches each digit's key, then OK, each once the keypad waits.
    bool TypeCode(u64 code)
    {
        // The keypad wants 12 digits, so a shorter code gets leading zeros: 123 becomes
        // 000000000123. The code must not have more than 12, since the unsigned subtraction would
        // wrap. The K added at the end stands for the OK key.
        const std::string digits = std::to_string(code);
        const std::string padded = std::string(12 - digits.size(), '0') + digits;
        for (char c : padded + "K") {
            // A finished group moves on a frame later: the keypad waits
            // when it has waited for a few frames.
            int waited = 0;
            // One frame that is not waiting sets the count back to 0. The fourth waiting frame in
            // a row ends the loop, and the closing test in Until raises the count to 5, which
            // still passes.
            if (!Until([&] { waited = KeypadWaits() ? waited + 1 : 0; return waited > 3; }, 90)) {
                return false;
            }
            // For K this gives a number that is no key, but that branch does not use it.
            const u32 key = static_cast<u32>(c - '0');
            if (c == 'K') {
                test::SetTouch(192, 176, 1);
            } else {
                // The digits lie five to a row, 48 pixels apart: 7 is column 2 of row 1, at x 32 +
                // 96 = 128 and y 80 + 48 = 128.
                test::SetTouch(static_cast<u16>(32 + 48 * (key % 5)), static_cast<u16>(80 + 48 * (key / 5)), 1);
            }
            Frame();
            // The touch is lifted for two frames, so that the next one counts as a new press even
            // on the same key.
            test::SetTouch(0, 0, 0);
            Frame();
            Frame();
        }
        return true;
    }

    // B until the walking map is back without a child or a menu.
    bool BackToMap()
    {
        for (int i = 0; i < 400; ++i) {
            if (Child() == nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field)
                && ScreenWipe_IsDone()) {
                return true;
            }
            const bool bag = BagApp_GetRunning() != nullptr && BagApp_GetRunning()->state == BAG_APP_STATE_LIST;
            const bool menu = Child() == nullptr && FieldSystem_HasTask(field) && ScreenWipe_IsDone();
            // B goes out only while the bag's list or a menu can take it, and only in every second
            // frame. The empty frame between lets the button up, so each B is a new press. Once
            // the map is clear the loop has already returned, and no stray B reaches the field.
            Frame((bag || menu) && i % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {});
        }
        return false;
    }

    const StartMenu *Menu() const
    {
        // A task may have started another on top of it, so the search goes from the running task
        // up through its parents. The function is compared before env is cast, as other tasks keep
        // other data there.
        for (FieldTask *task = field->task; task != nullptr; task = task->parent) {
            if (task->function == StartMenu_RunTask) {
                return static_cast<const StartMenu *>(task->env);
            }
        }
        return nullptr;
    }

    // X, Save and A: the start menu's save script writes save.bin; B
    // closes the menu that takes input again.
    bool SaveFromStartMenu()
    {
        field->startMenuCursor = START_MENU_SAVE;
        Press(SIM_BUTTON_X);
        VarsFlags *vars = SaveData_GetVarsFlags(save);
        if (!Until([&] {
                const StartMenu *menu = Menu();
                return menu != nullptr && menu->state == 1 && ScreenWipe_IsDone();
            }, 60)) {
            return false;
        }
        Press(SIM_BUTTON_A);
        // The variable turning non-zero is the sign that the save script ran. BackToMap is called
        // only then, and its result decides whether the menu was closed.
        const bool saved = Until([&] { return *VarsFlags_GetVarAddress(vars, test::kStartMenuSavedVar) != 0; }, 300);
        return saved && BackToMap();
    }
};

// Runs in a forked child and reports through its output and exit code. Codes from 90 to 103 tell
// at which step the walk stopped; otherwise the code is the number of goldens that differed, 0 to
// 3. Checks that need not stop the walk are printed as numbers for the test to look up.
int RunWalk()
{
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    test::ResetTextSystems();
    RosterScene scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    VarsFlags_SetFlag(vars, START_MENU_FLAG_BAG_OBTAINED);
    // The item, the profile, the friends and the callbacks all have to be in place before
    // UseFromBag, because the roster reads them once it opens.
    Bag_TryAddItem(SaveData_GetBag(scene.save), kRosterItem, 1, HEAP_ID_FIELD);
    test::SetOnlineProfile(scene.save, 5'000'123);
    FillRoster(scene.save);
    FriendRosterApp_RegisterFieldCalls(&kCalls);
    if (!scene.UseFromBag()) {
        std::printf("no roster from the bag\n");
        return 91;
    }
    std::printf("roster from the bag, over the save %d\n", scene.Child()->args == scene.save ? 1 : 0);

    // The three goldens.
    int failures = 0;
    if (!scene.Until([&] { return scene.At(ROSTER_SCREEN_MENU, 3); })) {
        std::printf("the menu never took input\n");
        return 92;
    }
    // The menu can take input while its title is still being printed, and a picture taken then
    // would lack part of the text.
    scene.Titled();
    failures += scene.CompareStill("roster_menu.png") != 0;
    scene.Press(SIM_BUTTON_A);
    scene.Until([&] { return scene.At(ROSTER_SCREEN_LIST, 2); });
    scene.Titled();
    for (int i = 0; i < 5; ++i) {
        scene.Frame();
    }
    const FriendRosterWork *work = scene.Work();
    // The expected 1110 is Ann, Bob and Cyd with a character each, and Dee without one.
    std::printf("list friends %u characters %d%d%d%d\n", work->context.validCount,
        work->list.slots[0].characters[0] != nullptr, work->list.slots[0].characters[1] != nullptr,
        work->list.slots[0].characters[2] != nullptr, work->list.slots[0].characters[3] != nullptr);
    failures += scene.CompareStill("roster_list.png") != 0;
    scene.Press(SIM_BUTTON_A);
    scene.WaitPrinted(scene.Work()->list.printer);
    scene.Press(SIM_BUTTON_A);
    scene.Until([&] { return scene.At(ROSTER_SCREEN_DETAIL, 2); });
    scene.Titled();
    std::printf("detail page %u class %d\n", scene.Work()->detail.page, scene.Work()->detail.pictureClass);
    failures += scene.CompareStill("roster_detail.png") != 0;
    std::printf("goldens failed %d\n", failures);

    // Back to the top menu, then "Eve" by name and code into slot 4.
    scene.Press(SIM_BUTTON_B);
    if (!scene.Until([&] { return scene.At(ROSTER_SCREEN_LIST, 2); }, 120)) {
        return 93;
    }
    scene.Press(SIM_BUTTON_B);
    if (!scene.Until([&] { return scene.At(ROSTER_SCREEN_MENU, 3); }, 120)) {
        return 94;
    }
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_A);
    // The touches are only queued here; the typer hands them out before each frame while the next
    // wait runs.
    scene.typer.Add(test::NamingTouches(test::GameChars("EVE")));
    if (!scene.Until([&] { return scene.Work()->screen == ROSTER_SCREEN_ADD && scene.Work()->context.state == 2; })) {
        std::printf("no keypad after the name\n");
        return 95;
    }
    const u64 code = HLXi_MakeFriendKey(123457, kGameCode);
    if (!scene.TypeCode(code)) {
        std::printf("the keypad never waited\n");
        return 96;
    }
    if (!scene.Until([&] { return scene.At(ROSTER_SCREEN_MENU, 9); }, 200)) {
        std::printf("no confirmation\n");
        return 97;
    }
    std::printf("confirmed message %u\n", scene.Work()->menu.lastMessage == ROSTER_MSG_CONFIRM ? 1u : 0u);
    scene.Press(SIM_BUTTON_A);
    scene.Until([&] { return scene.At(ROSTER_SCREEN_MENU, 3); }, 120);
    // This points into the live save and not to a copy, so later checks through it see the rename
    // and the delete. It must not be used after the scene is closed.
    const FriendRoster *roster = scene.Roster();
    // Slots 0 to 3 are taken by the four friends from FillRoster, so the new one lands in slot 4.
    std::printf("registered slot 4 %d code %d name %d\n", FriendRoster_IsFriendValid(roster, 4) ? 1 : 0,
        HLX_GetFriendKeyOfEntry(roster->keys[4].bytes) == code ? 1 : 0,
        NameOf(roster, 4) == test::GameChars("EVE") ? 1 : 0);

    // The list: Ann becomes "AnnN" (the naming screen opens with her name).
    scene.Press(SIM_BUTTON_UP);
    scene.Press(SIM_BUTTON_UP);
    scene.Press(SIM_BUTTON_A);
    if (!scene.Until([&] { return scene.At(ROSTER_SCREEN_LIST, 2); }, 60)) {
        return 98;
    }
    scene.Press(SIM_BUTTON_A);
    scene.WaitPrinted(scene.Work()->list.printer);
    // The commands on a friend start at the details, so one Down reaches the rename, and two
    // Downs, as used for Bob, reach the delete.
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_A);
    scene.typer.Add(test::NamingTouches(test::GameChars("N")));
    // The list could still look ready just after A, before the naming screen is up. Waiting for
    // the typer as well makes sure the letter has been typed.
    if (!scene.Until([&] { return scene.At(ROSTER_SCREEN_LIST, 2) && scene.typer.Done(); })) {
        std::printf("no list after the rename\n");
        return 99;
    }
    // The naming screen keeps the old name in its field, so the one typed letter is added at its
    // end.
    std::vector<u16> renamed = test::GameChars("Ann");
    renamed.push_back(test::GameChars("N")[0]);
    std::printf("renamed %d\n", NameOf(roster, 0) == renamed ? 1 : 0);

    // Bob, the next cell down: delete, yes, the erase effect.
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_A);
    scene.WaitPrinted(scene.Work()->list.printer);
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_A);
    // State 17 is the question before the delete. The next A answers it, so it must not be pressed
    // earlier.
    if (!scene.Until([&] { return scene.Work()->context.state == 17; }, 120)) {
        std::printf("no delete question\n");
        return 100;
    }
    scene.Press(SIM_BUTTON_A);
    if (!scene.Until([&] { return scene.At(ROSTER_SCREEN_LIST, 2); }, 120)) {
        return 101;
    }
    // Five friends less Bob leave 4, with Ann, Cyd, Dee and Eve now in slots 0 to 3.
    std::printf("after the delete %u friends\n", FriendRoster_CountFriends(roster));

    // Out of the roster and the bag, then the start menu's save.
    scene.Press(SIM_BUTTON_B);
    scene.Until([&] { return scene.At(ROSTER_SCREEN_MENU, 3); }, 60);
    scene.Press(SIM_BUTTON_B);
    // Both halves are needed: the roster must have gone and the bag must be running again, as
    // neither runs during the change between them.
    const bool bag = scene.Until([&] { return scene.Work() == nullptr && BagApp_GetRunning() != nullptr; }, 200);
    const bool map = scene.BackToMap();
    std::printf("bag again %d map again %d\n", bag ? 1 : 0, map ? 1 : 0);
    if (!map || !scene.SaveFromStartMenu()) {
        std::printf("no save from the start menu\n");
        return 102;
    }
    // The copy is taken before the scene closes, because roster points into the save that belongs
    // to the scene.
    const FriendRoster held = *roster;
    scene.CloseWindowScene();

    // save.bin read afresh.
    SaveData *reloaded = test::StartSaveContainer();
    if (reloaded == nullptr) {
        return 103;
    }
    const FriendRoster *saved = SaveData_GetFriendRoster(reloaded);
    // Equal bytes alone would also be found if an edit had failed before the save. The names and
    // Eve's code in the next line tie the file to each change.
    std::printf("save.bin holds the roster %d\n", std::memcmp(saved, &held, sizeof held) == 0 ? 1 : 0);
    // Ann renamed, Bob gone (Cyd and Dee moved up), Eve after them.
    std::printf("saved: %d %d %d %d, slot 4 empty %d\n", NameOf(saved, 0) == renamed ? 1 : 0,
        NameOf(saved, 1) == test::GameChars("Cyd") ? 1 : 0, NameOf(saved, 2) == test::GameChars("Dee") ? 1 : 0,
        NameOf(saved, 3) == test::GameChars("EVE") && HLX_GetFriendKeyOfEntry(saved->keys[3].bytes) == code ? 1 : 0,
        FriendRoster_IsFriendValid(saved, 4) ? 0 : 1);
    // Output still held in the buffer could be lost when the child ends, and the test would then
    // miss its lines.
    std::fflush(stdout);
    return failures;
}

TEST(FriendRosterFieldWalkTest, TheBagsRosterShowsItsScreensAndItsChangesReachSaveBin)
{
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun([] { return RunWalk(); }, 300);
    // The exit code means something only if the child ended by itself, so this comes first. The
    // child's output goes with each failure, as it names the last step reached.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Each line is looked up with its line break, so that "goldens failed 0" must end there. The
    // search does not check their order.
    for (const char *line : { "roster from the bag, over the save 1\n", "list friends 4 characters 1110\n",
             "detail page 0 class 0\n", "goldens failed 0\n", "confirmed message 1\n",
             "registered slot 4 1 code 1 name 1\n", "renamed 1\n", "after the delete 4 friends\n",
             "bag again 1 map again 1\n", "save.bin holds the roster 1\n", "saved: 1 1 1 1, slot 4 empty 1\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
