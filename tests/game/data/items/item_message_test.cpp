/*
 * Formats the item messages from small message banks and a fresh save, and checks the facility
 * points that one of them shows. Each test writes its message archive where it needs one, starts a
 * save container, changes the save through the game's own setters and compares the formatted
 * codes. Filler entries surround the expected ones in the banks, so a wrong entry number gives a
 * wrong text. The save blocks are changed in place, so the order of the changes and checks
 * matters.
 */
#include "game/data/items/item_message.h"

#include "game/data/facilities/facility_player.h"
#include "game/data/goods/accessory_case.h"
#include "game/data/goods/ball_capsules.h"
#include "game/data/items/coins.h"
#include "game/system/records/player_data.h"

#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// The facility player state's place in save block 23.
FacilityPlayer *FacilityPlayerIn(SaveData *save)
{
    // The pointer leads into the save's own block: it is not freed, and writes through it are what
    // the message code later reads from the save.
    return reinterpret_cast<FacilityPlayer *>(static_cast<u8 *>(SaveData_GetBlock(save, 23)) + 2'388);
}

// Only the last part may carry a terminator. GameChars gives bare codes and GameText terminated
// ones, so a message ends with a GameText part, even an empty one.
test::Codes Join(std::vector<test::Codes> parts)
{
    test::Codes joined;
    for (const test::Codes &part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

TEST(ItemMessage, RefusalsByKindAndTheGeneralOneWithThePlayersName)
{
    test::TempDir dir;
    // Kinds 1, 2 and 3 use bag entries 56, 111 and 112, so 113 entries are just enough. Other
    // kinds, tried with 0 and 9, use entry 36 of the refusal bank, which takes the player's name.
    std::vector<test::Codes> bag(113, test::GameText("bag"));
    bag[56] = test::GameText("one");
    bag[111] = test::GameText("two");
    bag[112] = test::GameText("three");
    std::vector<test::Codes> refusal(37, test::GameText("x"));
    refusal[36] = Join({ test::GameChars("No, "), test::Placeholder(0), test::GameText("!") });
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { ITEM_MESSAGE_BANK_BAG, test::BuildMessageBank(bag, 0x0101) }, { ITEM_MESSAGE_BANK_REFUSAL, test::BuildMessageBank(refusal, 0x0202) } });
    SaveData *save = test::StartSaveContainer();
    TrainerInfo *info = SaveData_GetTrainerInfo(save);
    TrainerInfo_SetNameChars(info, test::GameText("Ada").data());

    String *text = String_New(64, kHeap);
    // Reads the string anew at each call, as it is captured by reference. The length leaves out
    // the terminator, which is why the results are compared with GameChars.
    auto codes = [&] { return test::Codes(String_GetChars(text), String_GetChars(text) + String_GetLength(text)); };
    struct Case {
        u32 kind;
        const char *text;
    };
    for (const Case &c : { Case { 1, "one" }, Case { 2, "two" }, Case { 3, "three" }, Case { 0, "No, Ada!" }, Case { 9, "No, Ada!" } }) {
        Item_GetCannotUseMessage(info, text, 17, c.kind, kHeap);
        EXPECT_EQ(codes(), test::GameChars(c.text)) << c.kind;
    }
    // Gets the save instead of the trainer info, and must find the same name through it.
    ItemMessage_FormatFieldUseRefusal(save, text, 300, kHeap);
    EXPECT_EQ(codes(), test::GameChars("No, Ada!"));
    String_Free(text);
}

TEST(ItemMessage, CountShowingItemsFormatWhatTheSaveHolds)
{
    test::TempDir dir;
    std::vector<test::Codes> bag(100, test::GameText("bag"));
    bag[99] = test::GameText("Nothing");
    bag[97] = Join({ test::GameChars("BP "), test::Placeholder(0), test::GameText("") });
    bag[92] = Join({ test::GameChars("Seals "), test::Placeholder(0), test::GameText("") });
    bag[93] = Join({ test::GameChars("A "), test::Placeholder(0), test::GameChars(" B "), test::Placeholder(1), test::GameText("") });
    bag[57] = Join({ test::GameChars("Coins "), test::Placeholder(0), test::GameText("") });
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), { { ITEM_MESSAGE_BANK_BAG, test::BuildMessageBank(bag, 0x0707) } });
    SaveData *save = test::StartSaveContainer();

    String *text = String_New(64, kHeap);
    auto codes = [&] { return test::Codes(String_GetChars(text), String_GetChars(text) + String_GetLength(text)); };
    struct Case {
        u32 item;
        const char *text;
    };
    // Each case starts from the text "untouched", so an item without a contents message, marked by
    // a null text, must both return 0 and leave the string alone.
    auto check = [&](std::initializer_list<Case> cases, const char *when) {
        for (const Case &c : cases) {
            String_CopyChars(text, test::GameText("untouched").data());
            u32 formatted = Item_FormatCaseContentsMessage(save, text, c.item, kHeap);
            EXPECT_EQ(formatted, c.text != nullptr ? 1u : 0u) << c.item << " " << when;
            EXPECT_EQ(codes(), test::GameChars(c.text != nullptr ? c.text : "untouched")) << c.item << " " << when;
        }
    };
    // Items 1, 433 and 445 lie next to items that have a message, so a range test in place of the
    // exact ids would fail here.
    check({ { 0, "Nothing" }, { 432, "BP 0" }, { 434, "Seals 0" }, { 435, "A 0 B 0" }, { 444, "Coins 0" }, { 1, nullptr }, { 433, nullptr },
              { 445, nullptr } },
        "on a new game");

    FacilityPlayer_UpdatePoints(FacilityPlayerIn(save), 1234, FACILITY_POINTS_SET);
    BallCapsules *capsules = SaveData_GetBallCapsules(save);
    // The case count is a sum over the kinds of seal: 99 + 7 gives 106, and the placed seal adds
    // nothing.
    BallCapsules_SetCaseCount(capsules, 1, 99);
    BallCapsules_SetCaseCount(capsules, 80, 7);
    BallCapsule_GetSealPlacement(BallCapsules_GetCapsule(capsules, 0), 0)->seal = 3; // placed seals are not in the case
    AccessoryCase *accessories = DressUpData_GetAccessoryCase(SaveData_GetBlock(save, 14));
    // Accessories are counted by piece, 9 + 1 = 10, for placeholder 0. Backdrops are counted by
    // kind, two here, for placeholder 1.
    AccessoryCase_Add(accessories, 0, 9);
    AccessoryCase_Add(accessories, 70, 1);
    AccessoryCase_AddBackdrop(accessories, 4);
    AccessoryCase_AddBackdrop(accessories, 17);
    Coins_Set(SaveData_GetCoins(save), 50'000);
    check({ { 432, "BP 1234" }, { 434, "Seals 106" }, { 435, "A 10 B 2" }, { 444, "Coins 50000" } }, "once held");

    EXPECT_EQ(Item_FormatCaseContentsMessage(save, nullptr, 444, kHeap), 0u);
    String_Free(text);
}

TEST(FacilityPoints, SetAddAndSubtractWithinTheirBounds)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    FacilityPlayer *player = FacilityPlayerIn(save);
    ASSERT_NE(player, nullptr);
    struct Case {
        u32 amount;
        u32 op;
        u32 points;
    };
    // The cases share one player, so each starts from the points the last one left and their order
    // matters. Taking 16 from 15 stops at 0, and setting 12,000 stops at 9,999. Adding 0xFFFFFFFF
    // to 9,000 would wrap to 8,999 in 32 bits but must give 9,999. The unknown operation 3 changes
    // nothing and returns the current points.
    const Case cases[] = {
        { 0, FACILITY_POINTS_READ, 0 }, { 20, FACILITY_POINTS_ADD, 20 }, { 5, FACILITY_POINTS_SUBTRACT, 15 },
        { 16, FACILITY_POINTS_SUBTRACT, 0 }, { 12'000, FACILITY_POINTS_SET, 9'999 }, { 1, FACILITY_POINTS_ADD, 9'999 },
        { 9'000, FACILITY_POINTS_SET, 9'000 }, { 0xFFFFFFFF, FACILITY_POINTS_ADD, 9'999 }, { 7, 3, 9'999 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FacilityPlayer_UpdatePoints(player, c.amount, c.op), c.points) << c.amount << " op " << c.op;
    }
    EXPECT_EQ(FacilityPlayer_UpdatePoints(nullptr, 5, FACILITY_POINTS_ADD), 0u);
}

} // namespace
