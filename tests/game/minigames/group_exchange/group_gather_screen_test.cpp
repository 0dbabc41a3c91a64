// The gathering screen's member sprites and trainer pictures from archive
// 86, with whole, short and missing members; in the real window against
// goldens by both compositors: the leader's screen with three members, and
// a remaining child's party menu in mode 21 after the leader's start, as
// the host opens it.
#include "game/minigames/group_exchange/group_gather.h"
#include "game/minigames/group_exchange/group_exchange_host.h"

#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field_events/battles/trainer_appearance.h"
#include "game/graphics/display.h"
#include "game/link/mixing/record_mix_corner.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "support/battle_gauge_data.h"
#include "support/creature_builder.h"
#include "support/display_hardware.h"
#include "support/game_data_builder.h"
#include "support/party_menu_data.h"
#include "support/fork_run.h"
#include "support/g2d_file_builder.h"
#include "support/game_frame.h"
#include "support/game_heaps.h"
#include "support/golden_screenshot.h"
#include "support/group_gather_data.h"
#include "support/group_link_fake.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"
#include "support/wireless_icon_data.h"
#include "gx/gx_vram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Copies at most seven codes and writes the 0xFFFF end mark right behind the last one, which is
// why i outlives the loop. "MIO" fills entries 0 to 2 and puts the mark at 3; a seven-letter name
// would put it at index 7.
void Name(TrainerInfo &profile, const char *letters)
{
    const test::Codes chars = test::GameChars(letters);
    u32 i = 0;
    for (; i < chars.size() && i < 7; i++) {
        profile.name[i] = chars[i];
    }
    profile.name[i] = 0xFFFF;
}

// Three members: the leader (own, id 0) and two children with their
// own appearances.
void ThreeMembers(test::GroupLinkFake &fake)
{
    // Id 0 makes this console the leader. A run that plays a child has to set own after calling
    // this function, since it is overwritten here.
    fake.own = 0;
    fake.SetMembers(3);
    Name(fake.profiles[0], "MIO");
    Name(fake.profiles[1], "KAI");
    Name(fake.profiles[2], "RUE");
    fake.profiles[0].gender = 1;
    fake.profiles[1].gender = 0;
    // The middle argument repeats the gender given to the same profile, here 0 and below 1, so
    // that the lookup by gender and appearance finds the row again. The leader's appearance stays
    // unset, as the own slot shows no picture.
    fake.profiles[1].appearance = static_cast<u8>(TrainerAppearance_GetChoice(0, 0, 3));
    fake.profiles[2].gender = 1;
    fake.profiles[2].appearance = static_cast<u8>(TrainerAppearance_GetChoice(0, 1, 2));
    // The game's lookup, as the port installs it.
    RecordMix_SetFigureIndex(TrainerAppearance_FindIndex);
}

// The picture slot's record: the lookup's row + 1.
u32 PictureOf(const TrainerInfo &profile)
{
    // The remainder keeps the result between 1 and 16, which leaves 0 free to mean that a slot has
    // no picture. An index of 18 would give 18 % 16 + 1 = 3.
    return TrainerAppearance_FindIndex(profile.gender, profile.appearance) % 16 + 1;
}

// One damaged or whole archive and what has to survive it. The map goes from member number to the
// bytes written in its place: an empty map replaces nothing, an empty vector makes a member of no
// bytes. The two flags are separate because sprites and pictures are expected to fail
// independently.
struct PictureCase {
    const char *what;
    std::map<u32, std::vector<u8>> replaced;
    bool sprites;
    bool pictures;
};

// Every case writes its own archive and resets the display and the heaps, then drives the
// gathering functions directly on a record on the stack, without a process. That lets it look at
// the slots after each step.
TEST(GroupGatherScreen, MemberPicturesComeFromTheArchiveAndMissingOrShortMembersLeaveThemOut)
{
    // A picture file of one picture: the others read as blank, never past it.
    const std::vector<u8> onePicture = test::CharacterFile(48, 1, std::vector<u8>(1'536, 0x11));
    // Members 7 and 9 carry the pictures, 12 and 13 the sprites. Damage to one pair clears only
    // its own flag, so a case that lost both would show that the two loads depend on each other.
    const PictureCase cases[] = {
        { "whole archive", {}, true, true },
        { "picture characters of 4 bytes", { { 9, std::vector<u8>(4, 0) } }, true, false },
        { "picture palettes empty", { { 7, {} } }, true, false },
        { "one picture only", { { 9, onePicture } }, true, true },
        { "sprite cells empty", { { 13, {} } }, false, true },
        { "sprite characters of 4 bytes", { { 12, std::vector<u8>(4, 0) } }, false, true },
    };
    for (const PictureCase &c : cases) {
        // Puts the case's name into every failure message from the loop body, which would
        // otherwise look the same for all six cases.
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::ResetDisplayHardware();
        test::WriteGroupGatherGraphics(c.replaced);
        test::ResetGameHeaps();
        // Both heaps are made by hand because no process runs here. The golden run below creates
        // only the exchange heap itself.
        ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, GROUP_EXCHANGE_HEAP, 0x20000), 1);
        ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, GROUP_GATHER_HEAP, 0x40000), 1);
        GroupExchangeArgs *args = GroupExchangeArgs_New(nullptr, GroupExchangeArgs {}, GROUP_EXCHANGE_HEAP);
        ASSERT_NE(args, nullptr);
        {
            // The fake and the gathering record live in this inner block, so they are gone before
            // the args and the heaps are released after it.
            test::GroupLinkFake fake;
            ThreeMembers(fake);
            // An appearance a peer may send: far outside the sixteen.
            fake.profiles[1].appearance = 250;
            GroupGather gather {};
            GroupGather_Reset(&gather, args);
            // The args now point at a record on the stack. The pointer is cleared again at the end
            // of the block so that freeing the args does not meet a dead address.
            args->gather = &gather;
            // The phase is set directly, since there is no process to step the record through its
            // earlier phases.
            gather.phase = GROUP_PHASE_TRACKING;
            args->link->expectedMembers = 3;
            // The screen's banks, as its start sets them before the sprites.
            const VramBankTemplate banks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, GX_VRAM_I, 0, 0, 0 };
            Display_SetVramBanks(&banks);
            GroupGather_MakeSprites(&gather);
            EXPECT_EQ(GroupGather_HasSprites(&gather), c.sprites);
            EXPECT_EQ(GroupGather_HasPictures(&gather), c.pictures);
            // Each round runs the screen first and the link second, so whatever the link loop
            // changes is seen by the screen one round later. Several rounds are needed for that
            // reason.
            for (int i = 0; i < 3; i++) {
                GroupGather_Frame(&gather, 0, true);
                fake.Loop(args->link);
            }
            // Others: 2 x slot + 27 with their picture; own: 2 x gender + 38, none.
            EXPECT_EQ(gather.slots[0].shownAnimation, 40);
            // Slot 1 gives 2 x 1 + 27 = 29 and slot 2 gives 2 x 2 + 27 = 31, while the own slot's
            // 40 is 2 x 1 + 38 for gender 1. These checks stand outside the branch on pictures, so
            // the animation numbers must hold even when sprites or pictures failed to load.
            EXPECT_EQ(gather.slots[1].shownAnimation, 29);
            EXPECT_EQ(gather.slots[2].shownAnimation, 31);
            EXPECT_EQ(gather.slots[0].picture, 0) << "the own slot takes no picture";
            if (c.pictures) {
                EXPECT_EQ(gather.slots[1].picture, 1) << "an unknown appearance takes row 0's picture";
                EXPECT_EQ(gather.slots[2].picture, PictureOf(fake.profiles[2]));
                // Picture 1 is also what an unknown appearance falls back to. Being above 1 proves
                // that this slot's appearance was really found and that the match with PictureOf
                // is no accident of the fallback.
                EXPECT_GT(gather.slots[2].picture, 1u);
            } else {
                EXPECT_EQ(gather.slots[1].picture, 0);
                EXPECT_EQ(gather.slots[2].picture, 0);
            }
            // A member going keeps its sprite and frees nothing twice.
            fake.SetProfile(2, false);
            // One frame is enough to notice the missing profile: the slot moves from animation 31
            // to 32, so it still has an animation of its own after the member has gone.
            GroupGather_Frame(&gather, 0, true);
            EXPECT_EQ(gather.slots[2].shownAnimation, 32);
            GroupGather_FreeSprites(&gather);
            EXPECT_FALSE(GroupGather_HasSprites(&gather));
            // A second call on an already freed record has to do nothing, because the first one
            // left no sprites behind.
            GroupGather_FreeSprites(&gather);
            args->gather = nullptr;
        }
        // The args were allocated from the exchange heap, so they are released before that heap is
        // destroyed.
        GroupExchangeArgs_Free(args);
        Heap_Destroy(GROUP_GATHER_HEAP);
        Heap_Destroy(GROUP_EXCHANGE_HEAP);
    }
}

void WriteData()
{
    test::ResetDisplayHardware();
    test::WriteLetterFontArchive();
    test::WriteWindowFrameArchive();
    // Merging keeps the entry already in the map when both sides have the same bank number, so the
    // title's banks win over the gathering's.
    std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
    banks.merge(test::GroupGatherMessageBanks());
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    test::WriteGroupGatherGraphics();
    test::WriteWirelessIconData();
}

// Runs inside a forked child. It returns 1 when the set-up fails and otherwise the result of the
// golden comparison, and it prints the state it reached so that the parent test can search the
// output for it.
int LeaderWithThreeMembers()
{
    test::OpenCaptureWindow();
    test::ResetTextSystems();
    WriteData();
    // The heaps come first because the fonts and the cleared sprite tables below are allocated
    // from the application heap.
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Font_InitManager();
    TextPrinter_ResetSlots();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    GlobalOam_HideAllMain(HEAP_ID_APPLICATION);
    GlobalOam_HideAllSub(HEAP_ID_APPLICATION);
    if (Heap_Create(HEAP_ID_APPLICATION, GROUP_EXCHANGE_HEAP, 0x20000) != 1) {
        std::printf("no heap\n");
        return 1;
    }
    GroupExchangeArgs *args = GroupExchangeArgs_New(nullptr, GroupExchangeArgs {}, GROUP_EXCHANGE_HEAP);
    test::GroupLinkFake fake;
    ThreeMembers(fake);
    // The process is created after the fake has its three profiles, so its first frame already
    // finds the members.
    Process *process = Process_Create(&GroupGather_ProcessTemplate, args, HEAP_ID_APPLICATION);
    bool ended = false;
    auto frame = [&] {
        // Once the process has reported its end, the short circuit keeps it from being run again,
        // while the link loop goes on.
        ended = ended || test::RunGameFrame(process) != 0;
        fake.Loop(args->link);
    };
    // The record is asked for anew each time, because it may still be null in the first frames and
    // the callers test for that.
    auto gather = [&] { return static_cast<const GroupGather *>(Process_GetData(process)); };
    // Waits for a still picture: tracking, state 3, no text being printed and the counter at zero,
    // but not before frame 151. Running out of the 400 frames is not reported here; the printed
    // state then fails the parent's search.
    for (int i = 0; i < 400 && !ended; i++) {
        const GroupGather *g = gather();
        if (g != nullptr && g->phase == GROUP_PHASE_TRACKING && g->state == 3 && !GroupGather_IsPrinting(g)
            && g->counter == 0 && i > 150) {
            break;
        }
        frame();
    }
    const GroupGather *g = gather();
    if (ended || g == nullptr) {
        std::printf("no gathering\n");
        return 1;
    }
    // Folds four conditions into the single flag the parent looks for: no picture in the own slot,
    // the looked-up picture in both others, and two different pictures. Without the last one, both
    // members falling back to the same row could pass unnoticed.
    const bool pictures = g->slots[0].picture == 0 && g->slots[1].picture == PictureOf(fake.profiles[1])
        && g->slots[2].picture == PictureOf(fake.profiles[2]) && g->slots[1].picture != g->slots[2].picture;
    std::printf("gathering state %u message %d sprites %d pictures %d (%u %u) animations %u %u %u\n", g->state,
        g->lastMessage, GroupGather_HasSprites(g) ? 1 : 0, pictures ? 1 : 0, g->slots[1].picture, g->slots[2].picture,
        g->slots[0].shownAnimation, g->slots[1].shownAnimation, g->slots[2].shownAnimation);
    std::printf("message length %u\n", g->message != nullptr ? String_GetLength(g->message) : 0);
    // Flushed before the comparison, so that the printed state reaches the parent even if the
    // comparison does not return.
    std::fflush(stdout);
    // The comparison gets the frame function itself and can run further frames for each
    // compositor. The link keeps looping in them, so the members stay connected.
    const int result = test::CompareEachCompositorWithGolden(frame, __FILE__, "group_gather_leader_three.png");
    // The process holds the args it was created with, so it is freed before them.
    Process_Free(process);
    GroupExchangeArgs_Free(args);
    std::fflush(stdout);
    return result;
}

// The fork keeps the display, heap, font and task state set up for the screen out of this test
// process, so other tests do not inherit it.
TEST(GroupGatherScreenGolden, TheLeadersScreenWithThreeMembersAndTheirPictures)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return LeaderWithThreeMembers(); }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("gathering state 3 message 2 sprites 1 pictures 1"),
        std::string::npos)
        << child.output;
    // The numbers are those worked out in the archive test above, reached here through the real
    // process instead of direct calls.
    EXPECT_NE(child.output.find("animations 40 29 31"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("message length 24"), std::string::npos) << child.output;
}

// The field for the host: one child application at a time, run to its
// end frame by frame; the party menu on a party of three.
struct ChildField {
    // Not null while an application runs. The host's question whether the field is busy is
    // answered from this alone.
    Process *child = nullptr;
    Party party {};
    PartyMenuArgs menu {};
    u32 menusOpened = 0;
    // Starts at 0xFF so that a menu opened on slot 0 can be told from one that was never opened.
    u8 menuSlot = 0xFF;
};
// The callbacks below are plain function pointers that capture nothing, so they reach their state
// through this pointer. It has to be set before the host makes its first call.
ChildField *sField;

// The entries are matched by position, so their order has to follow the members of
// GroupExchangeFieldCalls. The menu callback hands its argument block to the host as a plain
// pointer, and the callback after it casts the same block back to read the chosen slot.
const GroupExchangeFieldCalls kChildFieldCalls = {
    [](FieldSystem *, GroupExchangeArgs *model) { model->frameStyle = 0; },
    [](FieldSystem *) { return sField->child != nullptr; },
    [](FieldSystem *, const ProcessTemplate *app, void *args) {
        sField->child = Process_Create(app, args, HEAP_ID_APPLICATION);
    },
    [](FieldSystem *, u8 slot) -> void * {
        // The one block serves every opening of the menu, so it is cleared before the fields are
        // filled in.
        std::memset(&sField->menu, 0, sizeof sField->menu);
        sField->menu.party = &sField->party;
        sField->menu.mode = GROUP_EXCHANGE_PARTY_MENU_MODE;
        sField->menu.slot = slot;
        sField->menusOpened++;
        sField->menuSlot = slot;
        sField->child = Process_Create(&PartyMenu_ProcessTemplate, &sField->menu, HEAP_ID_APPLICATION);
        return &sField->menu;
    },
    [](const void *block, u8 *slot, u8 *action) {
        *slot = static_cast<const PartyMenuArgs *>(block)->slot;
        *action = 0;
    },
    [](FieldSystem *, u8) -> void * { return nullptr; },
    [](void *) {},
};

void AddMember(Party *party, const char *name, u16 species, u16 hp)
{
    CreatureRecord creature = test::MakeCreature({ .species = species });
    const u32 values[][2] = { { CREATURE_VALUE_MAX_HP, 30 }, { CREATURE_VALUE_HP, hp }, { CREATURE_VALUE_LEVEL, 12 } };
    for (const auto &[field, value] : values) {
        Creature_SetValue(&creature, field, &value);
    }
    // The end mark is added by hand, because Creature_SetValue receives only a pointer and no
    // length.
    test::Codes chars = test::GameChars(name);
    chars.push_back(0xFFFF);
    Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, chars.data());
    Party_AddCreature(party, &creature);
}

// Child 1 of three: member 2 leaves, the leader starts, the host's party
// menu opens in mode 21 on the cursor slot.
int RemainingChildsPartyMenu()
{
    test::OpenCaptureWindow();
    test::ResetTextSystems();
    test::ResetDisplayHardware();
    test::WriteGaugeFontArchive(true);
    test::WriteWindowFrameArchive();
    test::WritePartyMenuData();
    // Five hundred copies of one record, enough for species 1 to 3 to be looked up by number and
    // to read the same base data.
    test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
    std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
    banks.merge(test::GroupGatherMessageBanks());
    // Assignment by key replaces a bank that is already there, whereas the merge above would have
    // kept the older one.
    banks[test::kPartyMenuMessageBank] = test::PartyMenuMessageBank();
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    test::WriteGroupGatherGraphics();
    test::WriteWirelessIconData();
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Font_InitManager();
    TextPrinter_ResetSlots();
    Font_Load(0, HEAP_ID_APPLICATION);
    GlobalOam_HideAllMain(HEAP_ID_APPLICATION);
    GlobalOam_HideAllSub(HEAP_ID_APPLICATION);
    if (Heap_Create(HEAP_ID_APPLICATION, GROUP_EXCHANGE_HEAP, 0x20000) != 1) {
        std::printf("no heap\n");
        return 1;
    }
    // Static, so the party and the menu block that the host and the child process point to last as
    // long as the forked run.
    static ChildField field;
    sField = &field;
    Party_InitWithCapacity(&field.party, PARTY_CAPACITY);
    AddMember(&field.party, "FIRST", 1, 30);
    AddMember(&field.party, "SECOND", 2, 12);
    AddMember(&field.party, "THIRD", 3, 30);
    test::GroupLinkFake fake;
    ThreeMembers(fake);
    // Has to follow ThreeMembers, which sets own to 0. From here on this console is child 1 and
    // console 0 the leader.
    fake.own = 1;
    GroupExchange_RegisterFieldCalls(&kChildFieldCalls);
    GroupExchangeHost *host = GroupExchangeHost_New(nullptr);
    bool hostEnded = false;
    // The order within a frame matters: a child that ends is freed and cleared first, so the host
    // step in the same frame already finds the field idle. The link loops last, on the args the
    // host has at that moment.
    auto frame = [&] {
        if (field.child != nullptr && test::RunGameFrame(field.child) != 0) {
            Process_Free(field.child);
            field.child = nullptr;
        }
        if (!hostEnded) {
            hostEnded = GroupExchangeHost_Step(host);
        }
        if (host != nullptr && host->args != nullptr) {
            fake.Loop(host->args->link);
        }
    };
    auto gather = [&]() -> const GroupGather * {
        return host->args != nullptr ? host->args->gather : nullptr;
    };
    for (int i = 0; i < 200 && !(gather() != nullptr && gather()->state == 3 && i > 60); i++) {
        frame();
    }
    // Member 2 goes; then the leader starts.
    fake.SetProfile(2, false);
    fake.SetMembers(2);
    // State 3 still holds from the wait before, so the lower bound is what gives the screen time
    // to take in the departure: frames 0 to 40 run at least, 41 in all.
    for (int i = 0; i < 100 && !(gather() != nullptr && gather()->state == 3 && i > 40); i++) {
        frame();
    }
    // Read before the start message, since the record may be gone once the host moves on. 99
    // stands for a missing record and would fail the parent's search for 0.
    const u32 formedMembers = gather() != nullptr ? gather()->slots[2].change : 99;
    u8 start[GROUP_EXCHANGE_MESSAGE_SIZE] {};
    const u32 kind = GROUP_MSG_START;
    std::memcpy(start, &kind, 4);
    if (host->args != nullptr) {
        // Hands the message straight to the link's handler with sender 0, the leader, in place of
        // a real transfer. All bytes behind the four of the kind are zero.
        GroupExchangeLink_OnMessage(0, sizeof start, start, host->args->link);
    }
    for (int i = 0; i < 300 && !hostEnded; i++) {
        frame();
        // The count is tested first because the child may still be the gathering process, whose
        // subState numbers mean something else. Only after a menu was opened is the comparison
        // with the menu's input state valid.
        if (field.menusOpened != 0 && field.child != nullptr && field.child->subState == PARTY_MENU_STATE_INPUT) {
            break;
        }
    }
    if (hostEnded || field.menusOpened == 0 || field.child == nullptr) {
        std::printf("no party menu\n");
        return 1;
    }
    for (int i = 0; i < 4; i++) {
        frame();
    }
    const auto *menu = static_cast<const PartyMenu *>(Process_GetData(field.child));
    std::printf("formed %u members %u mask %u slot-2 %u menu mode %u slot %u prompt %d beacon %u\n",
        host->args->groupFormed, host->args->memberCount, host->args->memberMask, formedMembers, field.menu.mode,
        field.menuSlot, menu != nullptr ? menu->prompt : -1, fake.beacons.empty() ? 0 : fake.beacons.back());
    std::fflush(stdout);
    // Unlike in the leader's run, only the menu process is stepped here. The host and the link
    // stand still, so nothing but the menu can change the picture between the compositors.
    const int result = test::CompareEachCompositorWithGolden(
        [&] { test::RunGameFrame(field.child); }, __FILE__, "group_child_party_menu.png");
    Process_Free(field.child);
    field.child = nullptr;
    GroupExchangeHost_Free(host);
    GroupExchange_RegisterFieldCalls(nullptr);
    std::fflush(stdout);
    return result;
}

TEST(GroupGatherScreenGolden, TheRemainingChildsPartyMenuOpensInMode21AfterTheLeadersStart)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RemainingChildsPartyMenu(); }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Mask 3 is bits 0 and 1, the leader and this child, which agrees with two members. Slot-2 0
    // means that no change is pending for the member who left.
    EXPECT_NE(child.output.find("formed 1 members 2 mask 3 slot-2 0 menu mode 21 slot 0 prompt 197 beacon 12"),
        std::string::npos)
        << child.output;
}

} // namespace
