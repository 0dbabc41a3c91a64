/*
 * Reads item and berry records, icons, names and machine moves back from archives, message banks
 * and a program image that the tests write themselves. Expected values follow from a parameter's
 * number or a member's index, so data taken from the wrong place shows. The fixtures reset the
 * game heaps and write their archive before each test, and the loaders then read it. Absent ids,
 * short records and null pointers must give zero, null or an empty string. Several tests end by
 * requiring a heap block count of 0, so whatever a loader returns must be freed first.
 */
#include "game/data/items/item_data.h"

#include "game/data/items/berry_data.h"
#include "game/data/items/item.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using test::Bytes;

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kArchiveItems = 15;
constexpr u32 kArchiveBerries = 68;

// The width of each parameter and whether it is signed, from the format.
u32 ParamBits(u32 param)
{
    switch (param) {
    case 0:
        return 16;
    case 3: case 4: return 1;
    case 5: case 28: case 29: case 30: case 31: case 32: case 27: return 4;
    case 12: case 13: return 5;
    case 33: return 2;
    default:
        // Parameters 15 to 26 and 34 to 47 are single bits, and the rest take 8 bits. A new
        // parameter number also gets 8 bits unless it is added here.
        return (param >= 15 && param <= 26) || (param >= 34 && param <= 47) ? 1 : 8;
    }
}

// Parameters 54 and 55 are the gap between the signed runs. The signed parameters are all 8 bits
// wide in ParamBits, which is what lets SampleValue sign-extend with a cast to s8.
bool ParamSigned(u32 param)
{
    return (param >= 48 && param <= 53) || param >= 56;
}

// A distinct value per parameter, its top bit set where it has room for one
// so that a wrong width or place shows.
s32 SampleValue(u32 param)
{
    u32 bits = ParamBits(param);
    if (bits == 1) {
        // One bit cannot be distinct, so multiples of 3 give 0 and the others 1: parameters 15 to
        // 18 give 0, 1, 1, 0.
        return param % 3 != 0;
    }
    // Parameter 5 has 4 bits: 5 * 37 + 5 is 190 (0xBE), its bit 3 is already set, and the mask
    // leaves 14. Parameter 0 has 16 bits and gives 0x8005, or 32773.
    u32 value = ((param * 37 + 5) | (1u << (bits - 1))) & ((1u << bits) - 1);
    // Parameter 48 gives 1781, which the mask cuts to 0xF5 and the cast to s8 turns into -11.
    return ParamSigned(param) ? static_cast<s8>(value) : static_cast<s32>(value);
}

std::map<u32, s32> SampleParams()
{
    std::map<u32, s32> params;
    for (u32 p = 0; p < ITEM_PARAM_COUNT; p++) {
        params[p] = SampleValue(p);
    }
    return params;
}

struct ItemDataTest : testing::Test {
    // As a member it is built before SetUp writes the archive and outlives the test body.
    test::TempDir dir;
    void SetUp() override
    {
        test::ResetGameHeaps();
        std::vector<Bytes> members(ITEM_COUNT, test::ItemRecord({}));
        members[1] = test::ItemRecord(SampleParams());
        // Shorter than a record and full of 0xFF, so a reader that ignored the length would return
        // something other than 0.
        members[2] = Bytes(35, 0xFF);
        members.push_back(test::ItemRecord({ { 0, 999 } })); // a member past the items
        test::WriteGameArchive(kArchiveItems, members);
    }
};

TEST_F(ItemDataTest, EveryParameterReadsAsWrittenAloneAndTogether)
{
    void *loaded = ItemData_Load(1, ITEM_DATA_KIND_PARAMS, kHeap);
    ASSERT_NE(loaded, nullptr);
    const auto *record = static_cast<const ItemData *>(loaded);
    for (u32 p = 0; p < ITEM_PARAM_COUNT; p++) {
        EXPECT_EQ(ItemData_GetParam(record, p), SampleValue(p)) << p;
        // Takes an item id instead of a record and returns nothing to free; the block count at the
        // end of the test shows that its own loading leaves no block behind.
        EXPECT_EQ(Item_GetParam(1, p, kHeap), SampleValue(p)) << p;
        // Alone: only its own bits are set, and every other parameter reads 0.
        Bytes alone = test::ItemRecord({ { p, SampleValue(p) } });
        ItemData single;
        std::copy(alone.begin(), alone.end(), single.bytes);
        for (u32 q = 0; q < ITEM_PARAM_COUNT; q++) {
            // A field that is too wide or overlaps another would pick up bits of p while reading
            // q, which the full record alone could hide.
            EXPECT_EQ(ItemData_GetParam(&single, q), q == p ? SampleValue(p) : 0) << p << " " << q;
        }
    }
    EXPECT_EQ(ItemData_GetParam(record, ITEM_PARAM_COUNT), 0);
    EXPECT_EQ(ItemData_GetParam(nullptr, 0), 0);
    Heap_Free(loaded);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(ItemDataTest, TheTableHoldsEveryItemAndAbsentItemsReadZero)
{
    test::AssertCounter asserts;
    ItemTable *table = ItemTable_Load(kHeap);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ItemData_GetParam(ItemTable_GetRecord(table, 1), 5), SampleValue(5));
    EXPECT_EQ(ItemData_GetParam(ItemTable_GetRecord(table, 2), 0), 0); // short member
    EXPECT_NE(ItemTable_GetRecord(table, ITEM_COUNT - 1), nullptr);
    EXPECT_EQ(ItemTable_GetRecord(table, ITEM_COUNT), nullptr);
    EXPECT_EQ(ItemTable_GetRecord(nullptr, 1), nullptr);
    Heap_Free(table);

    // The archive does have a member at ITEM_COUNT, with 999 in parameter 0, so a 0 there proves
    // that the item range is checked and not just the number of members.
    for (u32 item : { 2u, ITEM_COUNT, 0xFFFFu, 0xFFFFFFFFu }) {
        EXPECT_EQ(ItemData_Load(item, ITEM_DATA_KIND_PARAMS, kHeap), nullptr) << item;
        for (u32 p = 0; p < ITEM_PARAM_COUNT; p++) {
            EXPECT_EQ(Item_GetParam(item, p, kHeap), 0) << item << " " << p;
        }
    }
    // No icon archive: the icon kinds load nothing.
    EXPECT_EQ(ItemData_Load(1, ITEM_DATA_KIND_ICON, kHeap), nullptr);
    EXPECT_EQ(ItemData_Load(1, ITEM_DATA_KIND_ICON_PALETTE, kHeap), nullptr);
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);

    // The icon archive: animations 0, cells 1, then characters and palette
    // of each item in order, the close icon after item 467; ids past the
    // items show item 0's icon.
    struct Case {
        u32 item;
        u32 column;
        u32 value;
    };
    // Column 0 is the item's data member, column 1 its characters at 2 + 2 * item and column 2 its
    // palette one further. Item 467 gives 467, 936 and 937. The close icon continues the sequence
    // with 938 and 939, and a column past 2 gives 0.
    const Case cases[] = { { 1, 0, 1 }, { 467, 0, 467 }, { 468, 0, 0 }, { 0, 1, 2 }, { 0, 2, 3 }, { 1, 1, 4 },
        { 1, 2, 5 }, { 467, 1, 936 }, { 467, 2, 937 }, { 468, 1, 2 }, { 468, 2, 3 }, { 0xFFFE, 1, 2 },
        { ITEM_CLOSE_ICON, 1, 938 }, { ITEM_CLOSE_ICON, 2, 939 }, { 0xFFFFFFFF, 2, 3 }, { 1, 3, 0 },
        { 1, 0xFFFFFFFF, 0 } };
    for (const Case &c : cases) {
        EXPECT_EQ(ItemTable_GetValue(c.item, c.column), c.value) << c.item << " " << c.column;
    }
    EXPECT_EQ(ItemIcon_GetCellMemberIndex(), 1u);
    EXPECT_EQ(ItemIcon_GetAnimMemberIndex(), 0u);
}

// The icon kinds load the item's own members of the icon archive; a member
// past a short archive loads nothing.
TEST_F(ItemDataTest, TheIconKindsLoadTheItemsCharactersAndPalette)
{
    std::vector<Bytes> icons;
    for (u8 m = 0; m < 8; m++) {
        icons.push_back(Bytes(4 + m, m)); // member m: m + 4 bytes of m
    }
    test::WriteDataFile(Archive_GetPath(ITEM_ICON_ARCHIVE), test::BuildArchive(icons));
    struct Case {
        u32 item;
        u32 kind;
        s32 member; // -1: nothing loads
    };
    // The eight members cover items 0 to 2. Item 3's palette would be member 9 and the close icon
    // 938, so neither loads. Item 600 falls back to item 0's characters in member 2, and kind 3 is
    // no known kind.
    const Case cases[] = { { 1, ITEM_DATA_KIND_ICON, 4 }, { 1, ITEM_DATA_KIND_ICON_PALETTE, 5 },
        { 0, ITEM_DATA_KIND_ICON, 2 }, { 3, ITEM_DATA_KIND_ICON_PALETTE, -1 }, { 2, ITEM_DATA_KIND_ICON, 6 },
        { 600, ITEM_DATA_KIND_ICON, 2 }, { ITEM_CLOSE_ICON, ITEM_DATA_KIND_ICON, -1 }, { 1, 3, -1 } };
    for (const Case &c : cases) {
        auto *loaded = static_cast<u8 *>(ItemData_Load(c.item, c.kind, kHeap));
        if (c.member < 0) {
            EXPECT_EQ(loaded, nullptr) << c.item << " " << c.kind;
            continue;
        }
        ASSERT_NE(loaded, nullptr) << c.item << " " << c.kind;
        EXPECT_EQ(loaded[0], c.member) << c.item << " " << c.kind;
        // Member m has m + 4 bytes, so index 3 + m is its last one: member 5 has 9 bytes and is
        // checked at index 8.
        EXPECT_EQ(loaded[3 + c.member], c.member) << "the whole member";
        Heap_Free(loaded);
    }
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST(ItemKindTest, IdsByKind)
{
    struct Case {
        u32 item;
        bool mail;
        bool berry;
        bool tvTopic;
        // 256 + item - 149 from item 149 up to 467, past the berries too, and -1 elsewhere. The
        // low byte is the berry's index, so callers must check Item_IsBerry to know that it means
        // one.
        s32 berryIndex;
        // 256 + item - 328 for items 328 to 427. The added 256 keeps the first machine apart from
        // the 0 that stands for no machine.
        u32 machineIndex;
    };
    // The rows sit on both sides of each range's edges: 34 to 37 for the topics, 137 to 148 for
    // mail, 149 to 212 for berries and 328 to 427 for machines.
    const Case cases[] = {
        { 0, false, false, false, -1, 0 },
        { 33, false, false, false, -1, 0 },
        { 34, false, false, true, -1, 0 },
        { 37, false, false, true, -1, 0 },
        { 38, false, false, false, -1, 0 },
        { 136, false, false, false, -1, 0 },
        { 137, true, false, false, -1, 0 },
        { 148, true, false, false, -1, 0 },
        { 149, false, true, false, 256, 0 },
        { 212, false, true, false, 319, 0 },
        { 213, false, false, false, 320, 0 },
        { 327, false, false, false, 434, 0 },
        { 328, false, false, false, 435, 256 },
        { 427, false, false, false, 534, 355 },
        { 428, false, false, false, 535, 0 },
        { 467, false, false, false, 574, 0 },
        { 468, false, false, false, -1, 0 },
        { 0xFFFFFFFF, false, false, false, -1, 0 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Item_IsMail(c.item), c.mail) << c.item;
        EXPECT_EQ(Item_IsBerry(c.item), c.berry) << c.item;
        EXPECT_EQ(Item_HasTvTopic(c.item), c.tvTopic) << c.item;
        EXPECT_EQ(Item_GetBerryIndex(c.item), c.berryIndex) << c.item;
        EXPECT_EQ(Item_GetMachineIndex(c.item), c.machineIndex) << c.item;
    }
    EXPECT_EQ(Item_GetBerryIndex(149) & 0xFF, 0);
    EXPECT_EQ(Item_GetMachineIndex(427) & 0xFF, 99u);
    for (u32 design = 0; design < 14; design++) {
        // Designs 0 to 11 map to items 137 to 148; 12 and 13 are past the last design and give
        // item 0. Both functions must agree.
        u32 item = design < 12 ? 137 + design : 0;
        EXPECT_EQ(Item_FromMailDesign(design), item) << design;
        EXPECT_EQ(MailDesign_GetItem(design), item) << design;
    }
    EXPECT_EQ(MailDesign_GetItem(0xFFFFFFFF), 0u);
    // Indexed by effect - 126, so effect 128 gives 13. Effects outside 126 to 141 give 0.
    const u32 types[] = { 10, 11, 13, 12, 15, 1, 3, 4, 2, 14, 6, 5, 7, 16, 17, 8 };
    for (u32 effect = 0; effect < 300; effect++) {
        u32 type = effect >= 126 && effect <= 141 ? types[effect - 126] : 0;
        EXPECT_EQ(Item_GetTypeForHoldEffect(effect), type) << effect;
    }
    EXPECT_EQ(Item_GetTmMove(327), 0u);
    EXPECT_EQ(Item_GetTmMove(428), 0u);
}

// The program file with the machines' rows: 92 technique machine moves
// (one of them no move), then the hidden machines' 8, somewhere inside.
Bytes ProgramWithMachineRows(bool withHiddenRow)
{
    Bytes program(5001, 0xA5);
    const u16 hidden[] = { 15, 19, 57, 70, 432, 249, 127, 431 };
    size_t start = 1001; // not word-aligned: the rows may sit anywhere
    for (u32 i = 0; i < 92; i++) {
        // Entry 40 holds 600, which is not accepted as a move, so item 368 must read 0 while its
        // neighbours read 239 and 241.
        test::PutU16(program, start + 2 * i, static_cast<u16>(i == 40 ? 600 : 200 + i));
    }
    for (u32 i = 0; i < 8; i++) {
        // The hidden row starts right after the 92 two-byte moves, at start + 184. Without it only
        // the eighth entry differs, so a search that compared fewer than all eight would wrongly
        // accept the row.
        test::PutU16(program, start + 184 + 2 * i, withHiddenRow || i < 7 ? hidden[i] : 0);
    }
    return program;
}

TEST(MachineMovesTest, TechniqueMachinesComeFromTheProgramFileOnce)
{
    struct Case {
        const char *name;
        bool program;
        bool hiddenRow;
    };
    // The platform never lets an open fail, so an empty program file stands for none.
    const Case cases[] = { { "found", true, true }, { "no hidden row", true, false }, { "empty program", false, false } };
    for (const Case &c : cases) {
        // The search result lasts as long as the process, so each case needs a child of its own;
        // in one process the first case's answer would serve them all.
        test::ChildResult result = test::ForkRun([&] {
            test::TempDir dir;
            test::WriteBytes("arm9.bin", c.program ? ProgramWithMachineRows(c.hiddenRow) : Bytes());
            bool found = c.program && c.hiddenRow;
            int failures = 0;
            for (u32 i = 0; i < 92; i++) {
                u32 want = found && i != 40 ? 200 + i : 0;
                // Failures are counted, not expected, because gtest results recorded in a child do
                // not reach the parent. The total is at most 94, so it fits an exit status without
                // wrapping to 0.
                failures += Item_GetTmMove(328 + i) != want;
            }
            // Searched once: a program written later changes nothing.
            test::WriteBytes("arm9.bin", ProgramWithMachineRows(true));
            failures += Item_GetTmMove(328) != (found ? 200u : 0u);
            // Item 427 is the last hidden machine. Its move is 431 in all three cases, so it does
            // not depend on finding the rows.
            failures += Item_GetTmMove(427) != 431u;
            return failures;
        });
        EXPECT_TRUE(result.exited) << c.name << result.output;
        EXPECT_EQ(result.exitCode, 0) << c.name;
    }
}

struct BerryDataTest : testing::Test {
    test::TempDir dir;
    void SetUp() override
    {
        test::ResetGameHeaps();
        std::vector<Bytes> members(BERRY_COUNT, test::BerryRecord(0, 0, {}));
        for (u32 i = 0; i < BERRY_COUNT; i++) {
            // The values vary with the index where they can, so a record of the wrong berry shows.
            // Berry 5 gets 1005, then 5 % 5 + 1 = 1, then 7, 8, 9, the fixed 10 to 50, and 5.
            members[i] = test::BerryRecord(static_cast<u16>(1000 + i), static_cast<u8>(i % 5 + 1),
                { static_cast<u8>(i + 2), static_cast<u8>(i + 3), static_cast<u8>(i + 4), 10, 20, 30, 40, 50, static_cast<u8>(i) });
        }
        members[63] = Bytes(11, 9);
        members.push_back(test::BerryRecord(7, 7, {})); // a member past the berries
        test::WriteGameArchive(kArchiveBerries, members);
    }
};

TEST_F(BerryDataTest, ValuesReadAsWrittenByItem)
{
    BerryData *data = BerryData_Load(149 + 5, kHeap);
    ASSERT_NE(data, nullptr);
    const u32 expected[] = { 1005, 1, 7, 8, 9, 10, 20, 30, 40, 50, 5 };
    for (u32 value = 0; value < std::size(expected); value++) {
        EXPECT_EQ(BerryData_GetValue(data, value), expected[value]) << value;
    }
    EXPECT_EQ(BerryData_GetValue(data, 11), 0u);
    EXPECT_EQ(BerryData_GetValue(nullptr, 0), 0u);
    Heap_Free(data);

    test::AssertCounter asserts;
    // The item before the berries, the berry with the short record, the item after the berries and
    // two far values; none may load or raise an assertion.
    for (u32 item : { 0u, 148u, 149u + 63, 213u, 0xFFFFFFFFu }) {
        EXPECT_EQ(BerryData_Load(item, kHeap), nullptr) << item;
    }
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

// The table has three bytes per berry, so berry i starts at 3 * i and berry 63 at 189. Its short
// record is filled with 9, and the zeros there show that those bytes were not used.
TEST_F(BerryDataTest, TheGrowthTableTakesValuesTwoToFour)
{
    u8 *table = BerryData_LoadTable(kHeap);
    ASSERT_NE(table, nullptr);
    for (u32 i = 0; i < 63; i++) {
        EXPECT_EQ(table[3 * i], i + 2) << i;
        EXPECT_EQ(table[3 * i + 1], i + 3) << i;
        EXPECT_EQ(table[3 * i + 2], i + 4) << i;
    }
    EXPECT_EQ(table[189], 0); // the short record
    EXPECT_EQ(table[191], 0);
    Heap_Free(table);
    struct Case {
        u32 index;
        s32 item;
    };
    for (const Case &c : { Case { 0, 149 }, Case { 63, 212 }, Case { 64, -1 }, Case { 0xFFFFFFFF, -1 } }) {
        EXPECT_EQ(Berry_GetItemId(c.index), c.item) << c.index;
    }
}

// Narrows each code to a char, stopping before the 0xFFFF terminator. The result is not readable
// text; it is only comparable with a string narrowed the same way, as the game lambda below does.
std::string Text(const String *string)
{
    std::string text;
    for (const u16 *c = String_GetChars(string); *c != 0xFFFF; c++) {
        text += static_cast<char>(*c);
    }
    return text;
}

TEST(ItemNamesTest, NamesAndDescriptionsComeFromTheirBanks)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    auto bank = [](const std::string &prefix, u32 count) {
        std::vector<test::Codes> entries;
        for (u32 i = 0; i < count; i++) {
            entries.push_back(test::GameText(prefix + std::to_string(i)));
        }
        return test::BuildMessageBank(entries, 0x1234);
    };
    // The item bank has two entries more than there are items and the berry name bank runs to 69,
    // so an empty name past the last id comes from the id check and not from the end of the bank.
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { 392, bank("item", ITEM_COUNT + 2) }, { 391, bank("about", 10) }, { 424, bank("berry", 70) }, { 423, bank("tag", 64) } });
    auto game = [](const std::string &text) {
        test::Codes codes = test::GameText(text);
        return std::string(codes.begin(), codes.end() - 1);
    };
    String *string = String_New(32, kHeap);
    Item_LoadNameInto(string, 17, kHeap);
    EXPECT_EQ(Text(string), game("item17"));
    // The string still holds item17's name here, so a length of 0 shows that a bad id clears old
    // text.
    Item_LoadNameInto(string, ITEM_COUNT, kHeap);
    EXPECT_EQ(String_GetLength(string), 0u);
    Item_LoadDescriptionInto(string, 3, kHeap);
    EXPECT_EQ(Text(string), game("about3"));
    Item_LoadDescriptionInto(string, 0xFFFFFFFF, kHeap);
    EXPECT_EQ(String_GetLength(string), 0u);
    String_Free(string);

    struct Case {
        u32 index;
        std::string name;
        std::string description;
    };
    const Case cases[] = { { 0, "berry0", "tag0" }, { 63, "berry63", "tag63" }, { 64, "", "" }, { 0xFFFFFFFF, "", "" } };
    for (const Case &c : cases) {
        // Both return a new string that the caller must free, and a bad index gives an empty
        // string, not null.
        String *names[] = { Berry_GetName(c.index, kHeap), Berry_NewNameString(c.index, kHeap) };
        for (String *name : names) {
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(Text(name), c.name.empty() ? "" : game(c.name)) << c.index;
            String_Free(name);
        }
        String *description = Berry_GetDescription(c.index, kHeap);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(Text(description), c.description.empty() ? "" : game(c.description)) << c.index;
        String_Free(description);
    }
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

} // namespace
