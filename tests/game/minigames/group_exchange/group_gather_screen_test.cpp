// The gathering screen's member sprites and trainer pictures from archive
// 86, with whole, short and missing members, and the leader's screen with
// three members in the real window against a golden by both compositors.
#include "game/minigames/group_exchange/group_gather.h"

#include "game/graphics/display.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "support/display_hardware.h"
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
#include <map>
#include <string>
#include <vector>

namespace {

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
    fake.own = 0;
    fake.SetMembers(3);
    Name(fake.profiles[0], "MIO");
    Name(fake.profiles[1], "KAI");
    Name(fake.profiles[2], "RUE");
    fake.profiles[0].gender = 1;
    fake.profiles[1].appearance = 3;
    fake.profiles[2].appearance = 12;
    fake.profiles[2].gender = 1;
}

struct PictureCase {
    const char *what;
    std::map<u32, std::vector<u8>> replaced;
    bool sprites;
    bool pictures;
};

TEST(GroupGatherScreen, MemberPicturesComeFromTheArchiveAndMissingOrShortMembersLeaveThemOut)
{
    // A picture file of one picture: the others read as blank, never past it.
    const std::vector<u8> onePicture = test::CharacterFile(48, 1, std::vector<u8>(1'536, 0x11));
    const PictureCase cases[] = {
        { "whole archive", {}, true, true },
        { "picture characters of 4 bytes", { { 9, std::vector<u8>(4, 0) } }, true, false },
        { "picture palettes empty", { { 7, {} } }, true, false },
        { "one picture only", { { 9, onePicture } }, true, true },
        { "sprite cells empty", { { 13, {} } }, false, true },
        { "sprite characters of 4 bytes", { { 12, std::vector<u8>(4, 0) } }, false, true },
    };
    for (const PictureCase &c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::ResetDisplayHardware();
        test::WriteGroupGatherGraphics(c.replaced);
        test::ResetGameHeaps();
        ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, GROUP_EXCHANGE_HEAP, 0x20000), 1);
        ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, GROUP_GATHER_HEAP, 0x40000), 1);
        GroupExchangeArgs *args = GroupExchangeArgs_New(nullptr, GroupExchangeArgs {}, GROUP_EXCHANGE_HEAP);
        ASSERT_NE(args, nullptr);
        {
            test::GroupLinkFake fake;
            ThreeMembers(fake);
            // An appearance a peer may send: far outside the sixteen.
            fake.profiles[1].appearance = 250;
            GroupGather gather {};
            GroupGather_Reset(&gather, args);
            args->gather = &gather;
            gather.phase = GROUP_PHASE_TRACKING;
            args->link->expectedMembers = 3;
            // The screen's banks, as its start sets them before the sprites.
            const VramBankTemplate banks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, GX_VRAM_I, 0, 0, 0 };
            Display_SetVramBanks(&banks);
            GroupGather_MakeSprites(&gather);
            EXPECT_EQ(GroupGather_HasSprites(&gather), c.sprites);
            EXPECT_EQ(GroupGather_HasPictures(&gather), c.pictures);
            for (int i = 0; i < 3; i++) {
                GroupGather_Frame(&gather, 0, true);
                fake.Loop(args->link);
            }
            // Others: 2 x slot + 27 with their picture; own: 2 x gender + 38, none.
            EXPECT_EQ(gather.slots[0].shownAnimation, 40);
            EXPECT_EQ(gather.slots[1].shownAnimation, 29);
            EXPECT_EQ(gather.slots[2].shownAnimation, 31);
            EXPECT_EQ(gather.slots[0].picture, 0) << "the own slot takes no picture";
            if (c.pictures) {
                EXPECT_EQ(gather.slots[1].picture, 250 % 16 + 1);
                EXPECT_EQ(gather.slots[2].picture, 12 + 1);
            } else {
                EXPECT_EQ(gather.slots[1].picture, 0);
                EXPECT_EQ(gather.slots[2].picture, 0);
            }
            // A member going keeps its sprite and frees nothing twice.
            fake.SetProfile(2, false);
            GroupGather_Frame(&gather, 0, true);
            EXPECT_EQ(gather.slots[2].shownAnimation, 32);
            GroupGather_FreeSprites(&gather);
            EXPECT_FALSE(GroupGather_HasSprites(&gather));
            GroupGather_FreeSprites(&gather);
            args->gather = nullptr;
        }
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
    std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
    banks.merge(test::GroupGatherMessageBanks());
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    test::WriteGroupGatherGraphics();
    test::WriteWirelessIconData();
}

int LeaderWithThreeMembers()
{
    test::OpenCaptureWindow();
    test::ResetTextSystems();
    WriteData();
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
    Process *process = Process_Create(&GroupGather_ProcessTemplate, args, HEAP_ID_APPLICATION);
    bool ended = false;
    auto frame = [&] {
        ended = ended || test::RunGameFrame(process) != 0;
        fake.Loop(args->link);
    };
    auto gather = [&] { return static_cast<const GroupGather *>(Process_GetData(process)); };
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
    std::printf("gathering state %u message %d sprites %d pictures %u %u %u animations %u %u %u\n", g->state,
        g->lastMessage, GroupGather_HasSprites(g) ? 1 : 0, g->slots[0].picture, g->slots[1].picture,
        g->slots[2].picture, g->slots[0].shownAnimation, g->slots[1].shownAnimation, g->slots[2].shownAnimation);
    std::printf("message length %u\n", g->message != nullptr ? String_GetLength(g->message) : 0);
    std::fflush(stdout);
    const int result = test::CompareEachCompositorWithGolden(frame, __FILE__, "group_gather_leader_three.png");
    Process_Free(process);
    GroupExchangeArgs_Free(args);
    std::fflush(stdout);
    return result;
}

TEST(GroupGatherScreenGolden, TheLeadersScreenWithThreeMembersAndTheirPictures)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return LeaderWithThreeMembers(); }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("gathering state 3 message 2 sprites 1 pictures 0 4 13 animations 40 29 31"),
        std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("message length 24"), std::string::npos) << child.output;
}

} // namespace
