// The plaza's touch screen in the real window, each picture composed by
// both compositors against one golden: the own item page, its button
// pressed, the item effects it starts (piece groups, the launcher, the
// balloon lift), another player's profile with its activity log (the
// viewer's own icon among the kinds' icons), and a VIP's four-word phrase. The room
// runs over the synthetic data tree with the touch screen's art
// (support/plaza_lower_screen_data.h). Runs in a forked child.
#include "game/graphics/display.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/plaza/plaza_item_effects.h"
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "lobby/lobby.h"
#include "support/archive_builder.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/plaza_room_data.h"
#include "support/save_fixture.h"
#include "sim/sim_host.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// kOwn is a slot, while kPeer and kVip are user ids. Their slots follow from the order in which
// Walk lets them enter, so swapping the two userEntered calls would swap the profiles shown.
constexpr s32 kOwn = 4;
constexpr s32 kPeer = 800; // slot 0
constexpr s32 kVip = 801; // slot 1

s32 OwnSlot()
{
    return kOwn;
}

// Builds a message from leading text, the placeholders with the between text separating them, and
// the end codes. Slots("Words of ", { 0 }) gives those characters, placeholder 0 and the end; the
// between text is added only from the second placeholder on.
test::Codes Slots(const std::string &before, std::initializer_list<u16> slots, const std::string &between = "")
{
    test::Codes codes = test::GameChars(before);
    bool first = true;
    for (u16 slot : slots) {
        if (!first) {
            const test::Codes gap = test::GameChars(between);
            codes.insert(codes.end(), gap.begin(), gap.end());
        }
        first = false;
        const test::Codes placeholder = test::Placeholder(slot);
        codes.insert(codes.end(), placeholder.begin(), placeholder.end());
    }
    const test::Codes end = test::GameText("");
    codes.insert(codes.end(), end.begin(), end.end());
    return codes;
}

// Globals, because the frame callbacks given to the golden comparison are lambdas that capture
// nothing. The process is created with the address of gArgs, so the arguments have to live as long
// as the room does.
Process *gRoom;
LobbySystem *gLobby;
PlazaRoomArgs gArgs;

// Runs one frame and returns false once the room is gone. A nonzero result of RunGameFrame means
// the process has finished; it is freed here and gRoom cleared, so later calls do nothing and Walk
// does not free it a second time.
bool RoomFrame()
{
    if (gRoom == nullptr) {
        return false;
    }
    if (test::RunGameFrame(gRoom) != 0) {
        Process_Free(gRoom);
        gRoom = nullptr;
        return false;
    }
    return true;
}

// Needs a live room, as gRoom is read without a check.
PlazaRoomWork *Room()
{
    return static_cast<PlazaRoomWork *>(Process_GetData(gRoom));
}

// Waits until the screen is idle on the wanted page, and returns false when the room ends or the
// limit is reached.
bool Settle(u32 page, int limit = 120)
{
    // The request's first frame leaves the idle state.
    RoomFrame();
    for (int i = 0; i < limit; i++) {
        PlazaLowerScreen *lower = PlazaRoom_GetLowerScreen(Room());
        // The room's profile flag is compared as well, so that the room and its screen agree on
        // the page before a picture is taken.
        if (PlazaLowerScreen_GetState(lower) == PLAZA_LOWER_IDLE && PlazaLowerScreen_GetPage(lower) == page
            && PlazaRoom_IsProfilePageOn(Room()) == (page == PLAZA_LOWER_PAGE_PROFILE ? 1u : 0u)) {
            return true;
        }
        if (!RoomFrame()) {
            return false;
        }
    }
    return false;
}

// Returns the mismatches for one picture, 0 when both compositors match, so the results can be
// summed. The extra frames let the page come to rest first.
int Golden(const char *name, int settle = 8)
{
    for (int i = 0; i < settle; i++) {
        RoomFrame();
    }
    return test::CompareEachCompositorWithGolden([] { RoomFrame(); }, __FILE__, name);
}

// Mismatches from EffectGolden are collected here because its return value already says whether
// the effect came to an end. Walk adds them to its own count.
int gFailures = 0;

// Frames into the own player's effect, its picture, then frames until the
// touch button is back (the effect over and its latch reset).
bool EffectGolden(const char *name, int frames)
{
    for (int i = 0; i < frames; i++) {
        RoomFrame();
    }
    gFailures += test::CompareEachCompositorWithGolden([] { RoomFrame(); }, __FILE__, name);
    // Both conditions matter: the effect must be over and the button normal again, or the next
    // press would find the button still used and start nothing.
    for (int i = 0; i < 400; i++) {
        if (PlazaRoom_IsItemEffectIdle(Room(), kOwn) != 0
            && PlazaLowerScreen_GetButtonLook(PlazaRoom_GetLowerScreen(Room())) == PLAZA_LOWER_BUTTON_NORMAL) {
            return true;
        }
        if (!RoomFrame()) {
            return false;
        }
    }
    return false;
}

test::PlazaRoomDataOptions Data()
{
    test::PlazaRoomDataOptions data;
    // Adds the touch screen's art to the synthetic data tree.
    data.lowerScreen = true;
    data.named[673] = { { 44, "ID No." }, { 45, "Name" }, { 46, "Home" }, { 48, "Recent activity" },
        { 55, "Somewhere far away" }, { 63, "Touch to use your item" } };
    // Messages with placeholders go in as raw codes, while the plain ones above are given as text.
    data.raw[673][49] = Slots("", { 0 });
    data.raw[673][50] = Slots("", { 0 });
    data.raw[673][56] = Slots("Words of ", { 0 });
    // Messages 59 to 62 take one placeholder each, numbered like the message: n = 2 gives message
    // 61 with placeholder 2.
    for (u16 n = 0; n < 4; n++) {
        data.raw[673][59 + n] = Slots("", { n });
    }
    return data;
}

// Makes a profile with a name and an empty log. The name must be plain ASCII, since each character
// is narrowed to a char before it is converted.
LobbyProfile Peer(const char16_t *name, u32 trainerId, u8 gender)
{
    LobbyProfile profile;
    // The whole record is cleared because it is passed on as raw bytes, and a field left unset
    // would make the pictures vary.
    std::memset(&profile, 0, sizeof profile);
    u32 n = 0;
    // At most seven characters are copied, which leaves room for the end mark: "Bea" fills places
    // 0 to 2 and the mark goes to 3.
    for (; name[n] != 0 && n < 7; n++) {
        profile.name[n] = test::GameChars(std::string(1, static_cast<char>(name[n])))[0];
    }
    profile.name[n] = LOBBY_NAME_END;
    profile.trainerId = trainerId;
    profile.gender = gender;
    profile.language = 2;
    profile.item = 11;
    profile.status = 1;
    // The cleared bytes would read as kind 0, which is a real activity, so unused places need the
    // empty mark.
    std::memset(profile.logKinds, LOBBY_LOG_KIND_EMPTY, sizeof profile.logKinds);
    return profile;
}

// The whole visit, run in the child process, whose exit code is the return value. A step that
// cannot go on returns its own number between 10 and 23; otherwise the result is the count of
// pictures and checks that did not match, 0 for success.
int Walk()
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    Display_SetMainOnTop(1);
    SaveData *save = test::StartSaveContainer();
    // The passphrase words: each a type name of bank 624.
    std::vector<u8> words(100 * 4);
    for (u32 n = 0; n < 100; n++) {
        // A hundred words share eighteen names in turn: word 0 and word 18 are both message 964,
        // and word 17 is 981.
        test::PutU32(words, n * 4, 964 + n % 18);
    }
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ words }));
    test::WritePlazaRoomData(Data());
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    test::ReleaseAllInput();
    Input_Init();
    Input_SetTouchAutoSampling(1);
    // The lobby system gets a heap of its own, carved from the application heap, so this must
    // succeed before LobbySystem_Create.
    if (Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE) == 0) {
        return 20;
    }
    gLobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
    if (gLobby == nullptr) {
        return 21;
    }
    // Calling these callbacks plays the part of the network library, so players arrive without any
    // connection.
    const ZVQ_LobbyCallbacks *library = LobbyClient_GetLibraryCallbacks();
    if (library == nullptr) {
        return 22;
    }
    // One record of eight bytes with the user id first. The list is delivered before kVip enters,
    // and the check further down confirms that slot 1 has its phrase.
    std::vector<u8> vips(8);
    test::PutU32(vips, 0, static_cast<u32>(kVip));
    test::PutU32(vips, 4, 0x0B07'0301);
    library->vipListReceived(0, vips.data(), 1);
    const s32 viewer = LobbyProfile_GetUserId(LobbySystem_GetOwnProfile(gLobby));
    LobbyProfile peer = Peer(u"Bea", 12'345, 1);
    const u8 kinds[] = { 2, 9, 16, 5, 14, 21, 0, 11 };
    for (u32 i = 0; i < sizeof kinds; i++) {
        peer.logKinds[i] = kinds[i];
        // Place 3 names the viewer, so it shows the viewer's own icon and not the one of kind 5.
        // The others get ids no player here has, such as 902 for place 2.
        peer.logUsers[i] = i == 3 ? viewer : static_cast<s32>(900 + i);
    }
    ZVQ_LobbySystemInfo info { 100, 5 };
    // Entering first gives kPeer slot 0; kVip comes second and gets slot 1.
    library->userEntered(kPeer, &info, reinterpret_cast<const u8 *>(&peer), sizeof peer);
    LobbyProfile vip = Peer(u"Vic", 777, 0);
    library->userEntered(kVip, &info, reinterpret_cast<const u8 *>(&vip), sizeof vip);
    if (LobbySystem_HasVipPhrase(gLobby, 1) == 0) {
        return 23;
    }
    PlazaRoom_SetOwnSlotSourceForTests(OwnSlot);
    gArgs = PlazaRoomArgs {};
    gArgs.save = save;
    gArgs.lobby = gLobby;
    gArgs.entry = { 12, 12, 0, 3, 0 };
    gArgs.exitCode = 77;
    gRoom = Process_Create(&PlazaRoom_ProcessTemplate, &gArgs, HEAP_ID_APPLICATION);
    if (!RoomFrame()) {
        return 10;
    }
    for (int i = 0; i < 30; i++) {
        RoomFrame();
    }
    int failures = 0;

    PlazaRoom_ShowItemPage(Room());
    if (!Settle(PLAZA_LOWER_PAGE_ITEM)) {
        return 11;
    }
    failures += Golden("plaza_lower_item_page.png");
    // A copy of the first sixteen colours, since palette memory itself changes with each page. The
    // guest's page and the return to the own page are both measured against it.
    const std::vector<u16> ownGround(PaletteRam_GetSubBg(), PaletteRam_GetSubBg() + 16);
    // A press on the button, held: the pressed face, the picture sunk.
    test::SetTouch(128, 96, 1);
    RoomFrame();
    if (PlazaLowerScreen_GetButtonLook(PlazaRoom_GetLowerScreen(Room())) != PLAZA_LOWER_BUTTON_PRESSED) {
        return 12;
    }
    failures += test::CompareEachCompositorWithGolden([] { RoomFrame(); }, __FILE__, "plaza_lower_item_pressed.png");
    test::SetTouch(0, 0, 0);
    // The press used the own item: its effect over the player on the top
    // screen (flat dark quads of the test's art), some frames in.
    if (!EffectGolden("plaza_item_effect_groups.png", 12)) {
        return 15;
    }
    // The launcher and its shots (item 18), and the balloon lift (item 24).
    const struct {
        u32 item;
        const char *name;
        int frames;
    } effects[] = { { 18, "plaza_item_effect_launcher.png", 1 }, { 24, "plaza_item_effect_balloons.png", 60 } };
    for (const auto &effect : effects) {
        LobbySystem_SetItem(gLobby, effect.item);
        // The new item gets a few frames before the button is pressed.
        for (int i = 0; i < 4; i++) {
            RoomFrame();
        }
        test::SetTouch(128, 96, 1);
        RoomFrame();
        // One frame of touch is enough to start the effect, so the pen is lifted before its frames
        // are counted.
        test::SetTouch(0, 0, 0);
        if (!EffectGolden(effect.name, effect.frames)) {
            return 16;
        }
    }
    // Back to item 0 before the profiles, because the walk ends on the same golden as the first
    // item page.
    LobbySystem_SetItem(gLobby, 0);

    PlazaRoom_ShowProfilePage(Room(), 0, 0);
    if (!Settle(PLAZA_LOWER_PAGE_PROFILE)) {
        return 13;
    }
    failures += Golden("plaza_lower_profile_log.png");

    // Slot 1 in mode 1 asks for the phrase layout. The layout is checked as well, since a player
    // without a phrase gets the other one on the same page.
    PlazaRoom_ShowProfilePage(Room(), 1, 1);
    if (!Settle(PLAZA_LOWER_PAGE_PROFILE) || PlazaLowerScreen_IsPhraseLayout(PlazaRoom_GetLowerScreen(Room())) == 0) {
        return 14;
    }
    failures += Golden("plaza_lower_vip_phrase.png");
    // If the guest's colours equalled the own ones, the check after the return could not fail, so
    // the walk stops here.
    if (std::vector<u16>(PaletteRam_GetSubBg(), PaletteRam_GetSubBg() + 16) == ownGround) {
        return 17; // the guest's ground is its own
    }

    // Back to the own item page after the guest's: the own ground again.
    PlazaRoom_ShowItemPage(Room());
    if (!Settle(PLAZA_LOWER_PAGE_ITEM)) {
        return 18;
    }
    // Counted and not returned, so the picture is still compared and the printed line tells why it
    // differs.
    if (std::vector<u16>(PaletteRam_GetSubBg(), PaletteRam_GetSubBg() + 16) != ownGround) {
        std::printf("the item page after a famous guest's keeps the guest's ground\n");
        failures++;
    }
    failures += Golden("plaza_lower_item_page.png");

    // The room may already have ended and been freed in RoomFrame, in which case there is nothing
    // left to end.
    if (gRoom != nullptr) {
        Process_End(gRoom);
        Process_Free(gRoom);
        gRoom = nullptr;
    }
    return failures + gFailures;
}

TEST(PlazaLowerScreenGolden, TheItemPageItsButtonTheEffectsItStartsAProfileWithItsLogAndAVipPhrase)
{
    // Made before the fork and kept until the child is done, so the directory outlives the files'
    // use.
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun(Walk, 120);
    // A crash or a timeout shows as not exited, a failed step or picture as a nonzero code. The
    // child's output is attached to both.
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
