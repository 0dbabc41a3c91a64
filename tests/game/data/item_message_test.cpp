/*
 * Checks the texts shown when an item cannot be used, against a small message archive written for
 * the test. The archive and the player's name are set up first, then one String is filled again
 * and again and compared code by code. Kinds 1 to 3 pick a fixed bag message, and other kinds fall
 * back to a refusal that names the player.
 */
#include "game/data/item_message.h"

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
    // The size makes 112, the highest message used, the last valid index; the filler text would
    // reveal a wrong index.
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
    // Copies exactly the String's current length, so text left over from an earlier, longer
    // message would fail the comparison.
    auto codes = [&] { return test::Codes(String_GetChars(text), String_GetChars(text) + String_GetLength(text)); };
    struct Case {
        u32 kind;
        const char *text;
    };
    // Kinds 0 and 9 lie on either side of the known range and both take the general refusal.
    for (const Case &c : { Case { 1, "one" }, Case { 2, "two" }, Case { 3, "three" }, Case { 0, "No, Ada!" }, Case { 9, "No, Ada!" } }) {
        Item_GetCannotUseMessage(info, text, 17, c.kind, kHeap);
        EXPECT_EQ(codes(), test::GameChars(c.text)) << c.kind;
    }
    ItemMessage_FormatFieldUseRefusal(save, text, 300, kHeap);
    EXPECT_EQ(codes(), test::GameChars("No, Ada!"));
    String_Free(text);
}

} // namespace
