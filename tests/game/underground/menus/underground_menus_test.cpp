// The underground menus' services on a visit over the seam: the list
// selection and the bag wrappers (a removal only of the chosen item), the
// records (flag ranks, capped counters, the record messages, the exchange
// over 81 and 82 with hostile sizes and senders, the profile window), and
// the people's messages in box 2.
#include "game/data/blocks/block_access.h"
#include "game/data/records/game_records.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/link/room/comm_player.h"
#include "game/system/memory/sys_task.h"
#include "game/underground/menus/underground_boxes.h"
#include "game/underground/menus/underground_list_selection.h"
#include "game/underground/menus/underground_records.h"
#include "game/underground/menus/underground_script_messages.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/underground_seam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

// Puts a player underground on a fresh save and calls the menu services directly, reading back the
// save block, the message boxes and the commands noted by the seam. SetUp has to keep its order:
// the save, the feature flag and the message banks are in place before GoDown starts the visit,
// because the visit sets up the selection and records that the tests use.
class UndergroundMenusTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        seam_.Install();
        s_.save = save_;
        s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
        block_ = UndergroundBlock_Get(save_);
        block_->flags = 0;
        WriteBanks();
        seam_.GoDown();
        ASSERT_NE(UndergroundVisit_Get(), nullptr);
    }
    // Banks 634, 636 and 640 with one word per entry.
    static void WriteBanks()
    {
        std::map<u32, std::vector<u8>> banks;
        for (u32 bank : { UNDERGROUND_BANK_MENUS, UNDERGROUND_BANK_PEOPLE, UNDERGROUND_BANK_RECORDS }) {
            // 140 entries cover the messages the tests expect to be shown, the highest of them 51.
            banks[bank] = test::BuildMessageBank(std::vector<test::Codes>(140, test::GameText("WORD")), 0x1234);
        }
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    }
    // The same memory seen as the type the bag functions take, so a write through block_ shows in
    // them at once and the other way round.
    UndergroundData *Data() const { return reinterpret_cast<UndergroundData *>(block_); }
    // The bag's items in slot order, so that one comparison checks the contents and the closing up
    // after a removal.
    std::vector<u32> Bag(UndergroundBag bag) const
    {
        std::vector<u32> items;
        for (u32 i = 0; i < Underground_CountBag(Data(), bag); i++) {
            items.push_back(Underground_GetBagItem(Data(), bag, i));
        }
        return items;
    }
    // Builds a records packet: one byte for the addressee, then 15 words of four bytes, 61 in all.
    // Only the first word is set, low byte first: 0x00012345 becomes 45 23 01 00.
    std::vector<u8> Relay(u32 addressee, u32 firstWord) const
    {
        std::vector<u8> data(61, 0);
        data[0] = static_cast<u8>(addressee);
        for (u32 b = 0; b < 4; b++) {
            data[1 + b] = static_cast<u8>(firstWord >> (8 * b));
        }
        return data;
    }
    test::TempDir dir_;
    test::UndergroundSeam seam_;
    // Bound from seam_, so it has to stay declared after it: members are initialised in the order
    // of declaration.
    test::UndergroundSeamState &s_ = seam_.State();
    SaveData *save_ = nullptr;
    UndergroundBlock *block_ = nullptr;
};

TEST_F(UndergroundMenusTest, TheAddWrappersRefuseBadIdsAndAFullBag)
{
    struct Case {
        const char *name;
        u32 (*add)(u32);
        u32 id;
        u32 added;
    };
    // Both sides of each limit: traps run from 1 to 33 and treasures from 11 to 59, while goods
    // end at 138 and refuse 0.
    const Case cases[] = {
        { "trap 1", Underground_AddTrapItem, 1, 1 },
        { "trap 33", Underground_AddTrapItem, 33, 1 },
        { "trap 34", Underground_AddTrapItem, 34, 0 },
        { "trap 0", Underground_AddTrapItem, 0, 0 },
        { "treasure 10", Underground_AddTreasureItem, 10, 0 },
        { "treasure 11", Underground_AddTreasureItem, 11, 1 },
        { "treasure 59", Underground_AddTreasureItem, 59, 1 },
        { "treasure 60", Underground_AddTreasureItem, 60, 0 },
        { "goods 138", Underground_AddCarriedGoodsItem, 138, 1 },
        { "goods 139", Underground_AddCarriedGoodsItem, 139, 0 },
        { "goods 0", Underground_AddCarriedGoodsItem, 0, 0 },
    };
    for (const Case &c : cases) {
        // Emptied before each case, so that a refused trap is due to its id and not to a full bag.
        std::memset(block_->trapBag, 0, sizeof block_->trapBag);
        std::memset(block_->treasureKinds, 0, sizeof block_->treasureKinds + sizeof block_->treasureCounts);
        EXPECT_EQ(c.add(c.id), c.added) << c.name;
    }
    std::memset(block_->trapBag, 0, sizeof block_->trapBag);
    // Fills every slot with valid ids, starting again at 1 after 33. The add that follows uses a
    // valid id too, so only the full bag can refuse it.
    for (u32 i = 0; i < UNDERGROUND_BAG_SLOTS; i++) {
        ASSERT_EQ(Underground_AddTrapItem(1 + i % 33), 1u);
    }
    EXPECT_EQ(Underground_AddTrapItem(4), 0u) << "the 41st";
    // Sphere items 6-10 name the kinds again, sizes are capped at 99.
    EXPECT_EQ(Underground_AddSphereItem(7, 150), 1u);
    EXPECT_EQ(Underground_AddSphereItem(11, 5), 0u);
    EXPECT_EQ(Underground_AddSphereItem(0, 5), 0u);
    // Item 7 became kind 2 (7 - 5), and neither refused id left anything behind.
    EXPECT_EQ(Bag(UNDERGROUND_BAG_SPHERES), std::vector<u32> { 2 });
    EXPECT_EQ(Underground_GetBagItemSize(Data(), UNDERGROUND_BAG_SPHERES, 0), 99u);
}

// A removal with another id than the chosen one, or after the bag changed
// under the choice, takes nothing.
TEST_F(UndergroundMenusTest, ARemovalTakesOnlyTheChosenItemStillWhereItWasChosen)
{
    // Kinds 1, 2 and 3 land at indexes 0, 1 and 2.
    for (u32 kind : { 1u, 2u, 3u }) {
        Underground_AddSphereItem(kind, 10);
    }
    // The choice is kept as an index and an id, and a removal needs both to match what the bag
    // holds at that moment.
    Underground_SelectListItem(1, 2);
    EXPECT_EQ(Underground_RemoveSelectedSphere(3), 0u) << "another kind";
    EXPECT_EQ(Bag(UNDERGROUND_BAG_SPHERES), (std::vector<u32> { 1, 2, 3 }));
    EXPECT_EQ(Underground_RemoveSelectedSphere(2), 1u);
    EXPECT_EQ(Bag(UNDERGROUND_BAG_SPHERES), (std::vector<u32> { 1, 3 }));
    // The removal moved kind 3 down to index 1. The remembered index is still in range, so only
    // the comparison of the id stops the wrong sphere from going.
    EXPECT_EQ(Underground_RemoveSelectedSphere(2), 0u) << "index 1 now holds kind 3";

    Underground_AddCarriedGoodsItem(5);
    Underground_SelectListItem(7, 5);
    EXPECT_EQ(Underground_RemoveSelectedGoods(5), 0u) << "past the bag";
    // As an unsigned number this is 0xFFFFFFFE, far beyond any slot, so a cancelled list can never
    // match an item.
    Underground_SelectListItem(static_cast<u32>(-2), 0);
    EXPECT_EQ(Underground_RemoveSelectedGoods(0), 0u) << "a cancel";
    Underground_SelectListItem(0, 5);
    EXPECT_EQ(Underground_RemoveSelectedGoods(5), 1u);
    EXPECT_EQ(Underground_CountCarriedGoods(Data()), 0u);

    Underground_AddTrapItem(9);
    Underground_SelectListItem(0, 9);
    // The refusal leaves the choice standing, and the right id still succeeds on the next line.
    EXPECT_EQ(Underground_RemoveSelectedTrap(8), 0u);
    EXPECT_EQ(Underground_RemoveSelectedTrap(9), 1u);
}

TEST_F(UndergroundMenusTest, FlagRanksAndCappedCounters)
{
    // The ranks begin at 1, 3, 10 and 50 flags; the values on either side of each step are listed,
    // so a limit off by one shows.
    const std::pair<u32, u32> ranks[] = { { 0, 0 }, { 1, 1 }, { 2, 1 }, { 3, 2 }, { 9, 2 }, { 10, 3 }, { 49, 3 },
        { 50, 4 }, { 999'999, 4 } };
    for (const auto &[flags, rank] : ranks) {
        EXPECT_EQ(UndergroundRecords_GetFlagRank(flags), rank) << flags;
    }
    UndergroundRecords *own = SaveData_GetUndergroundRecords(save_);
    // A counter uses the low 20 bits of its word. The upper 12 are set here to show that they do
    // not reach the result.
    own->words[2] = 0xFFF00000 | 999'999;
    own->words[4] = 0xFFFFF; // 1,048,575
    own->words[14] = 7;
    EXPECT_EQ(UndergroundRecords_GetTableCounter(own, 2), 999'999u);
    EXPECT_EQ(UndergroundRecords_GetTableCounter(own, 4), 999'999u) << "the word's 20 bits, shown at most 999,999";
    // Word 3 itself is not set; the 7 comes from word 14.
    EXPECT_EQ(UndergroundRecords_GetTableCounter(own, 3), 7u) << "row 3 quotes the flag counter";
    EXPECT_EQ(UndergroundRecords_GetTableCounter(own, 13), 7u);
    // Word 14 exists, but the table's last row is 13, so asking for row 14 gives 0 and not the
    // flag counter.
    EXPECT_EQ(UndergroundRecords_GetTableCounter(own, 14), 0u) << "past the table";

    // Beyond the shown maximum, so the refresh has to cap the value as well as copy it.
    GameRecords_Set(SaveData_GetGameRecords(save_), 1, 1'500'000);
    own->words[0] = 0xABC00000;
    UndergroundRecords_RefreshOwn();
    EXPECT_EQ(own->words[0], 0xABC00000u | 999'999) << "counter 0 from game record 1, upper bits kept";
}

TEST_F(UndergroundMenusTest, TheProfileWindowShowsTheRankEntryOfItsRecords)
{
    // The entry is 20 plus the flag rank: 9 flags are rank 2 and give entry 22.
    const std::pair<u32, u32> cases[] = { { 0, 20 }, { 2, 21 }, { 9, 22 }, { 49, 23 }, { 50, 24 } };
    UndergroundRecords *own = SaveData_GetUndergroundRecords(save_);
    for (const auto &[flags, entry] : cases) {
        own->words[14] = flags;
        // Still fits in 20 bits (up to 1,048,575), so the 999,999 read below comes from the cap
        // and not from lost bits.
        own->words[1] = 1'000'500; // 20 bits, past the shown maximum
        // Counts the calls of the close callback, which gets this address as its data; exactly one
        // is expected per window.
        u32 closed = 0;
        ASSERT_EQ(UndergroundRecords_ShowProfileWindow(nullptr, SaveData_GetTrainerInfo(save_),
                      [](void *data) { ++*static_cast<u32 *>(data); }, &closed, 1),
            1u);
        // The refused call must not disturb the open window: its callback still runs at the close
        // below.
        EXPECT_EQ(UndergroundRecords_ShowProfileWindow(nullptr, nullptr, nullptr, nullptr, 1), 0u) << "one at a time";
        EXPECT_EQ(UndergroundRecords_GetShownRankEntry(), entry) << flags;
        EXPECT_EQ(UndergroundRecords_GetShownCounter(1), 999'999u);
        EXPECT_EQ(UndergroundRecords_GetShownCounter(3), flags);
        UndergroundRecords_CloseWindow();
        EXPECT_EQ(closed, 1u);
        EXPECT_EQ(UndergroundRecords_IsWindowOpen(), 0u);
    }
}

TEST_F(UndergroundMenusTest, RecordMessagesQuoteTheirCounterInBoxTwoOnBank640)
{
    UndergroundMessageBox *box = Underground_GetBaseMessageBox();
    ASSERT_NE(box, nullptr);
    // 31 and 46 lie outside the record messages on either side, and 200 is far beyond them. The
    // asked count stays 0, so the box is not even asked to print.
    for (u32 entry : { 31u, 46u, 200u }) {
        UndergroundRecords_ShowRecordMessage(entry);
        EXPECT_EQ(UndergroundMessageBox_GetAskedCount(box), 0u) << entry << " is no record message";
    }
    UndergroundRecords_ShowRecordMessage(35);
    EXPECT_EQ(UndergroundMessageBox_GetLastEntry(box), 35u);
    // The box takes its entry from the bank that is set, so the bank matters as much as the
    // number.
    EXPECT_EQ(UndergroundMessageBox_GetBank(box), UNDERGROUND_BANK_RECORDS);
}

TEST_F(UndergroundMenusTest, TheExchangeSendsEightyOneAndTheHostRelaysItAsEightyTwo)
{
    UndergroundRecords *own = SaveData_GetUndergroundRecords(save_);
    // Word 5 starts at byte 1 + 5 * 4 = 21. Four different byte values make a wrong byte order
    // visible.
    own->words[5] = 0x01020304;
    UndergroundRecords_SendTo(3);
    const auto sent = s_.Sent(UNDERGROUND_CMD_RECORDS_SEND);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].data.size(), 61u);
    EXPECT_EQ(sent[0].data[0], 3);
    EXPECT_EQ(sent[0].data[1 + 20], 0x04) << "little-endian";
    EXPECT_EQ(sent[0].data[1 + 23], 0x01);
    // Net ids run from 0 to 7. The count stays at 1 because nothing is sent for id 8.
    UndergroundRecords_SendTo(8);
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_RECORDS_SEND).size(), 1u) << "no ninth player";

    // The packet just sent is fed back as if it had come from player 2, while this player is the
    // host. The relay has to go out from the server side with its bytes unchanged, addressee
    // included.
    UndergroundRecords_HandleSend(2, 61, sent[0].data.data(), nullptr);
    const auto relayed = s_.Sent(UNDERGROUND_CMD_RECORDS_RELAY);
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_TRUE(relayed[0].server);
    EXPECT_EQ(relayed[0].data, sent[0].data);
}

// A partner in a records exchange waits for the records: a player without
// a save sends zeros rather than nothing.
TEST_F(UndergroundMenusTest, APlayerWithoutASaveSendsZeroRecords)
{
    // Replaces the records set up by the visit with ones that have no save behind them.
    UndergroundRecords_Free();
    UndergroundRecords_Init(nullptr);
    UndergroundRecords_SendTo(3);
    const auto sent = s_.Sent(UNDERGROUND_CMD_RECORDS_SEND);
    ASSERT_EQ(sent.size(), 1u);
    std::vector<u8> expected(61, 0);
    expected[0] = 3;
    EXPECT_EQ(sent[0].data, expected);
    // Puts the save's records back, so the test ends with the state that SetUp made.
    UndergroundRecords_Free();
    UndergroundRecords_Init(save_);
}

TEST_F(UndergroundMenusTest, HostileRecordCommandsLeaveTheBufferAlone)
{
    struct Case {
        const char *name;
        u32 netId;
        u32 size;
        u32 addressee;
        bool received;
    };
    // The sender must be the host (id 0), the addressee must be this player, and the size must lie
    // between 1 and 61. A short packet is accepted: 5 bytes carry the addressee and one word.
    const Case cases[] = {
        { "for us", 0, 61, 0, true },
        { "short", 0, 5, 0, true },
        { "another player", 0, 61, 2, false },
        { "not from the host", 1, 61, 0, false },
        { "empty", 0, 0, 0, false },
        { "too long", 0, 62, 0, false },
        { "far too long", 0, 4'000, 0, false },
    };
    std::vector<u8> big(4'000, 0x55);
    for (const Case &c : cases) {
        // Without this, a packet received in one case would still count as received in the next.
        UndergroundRecords_ClearReceived();
        std::vector<u8> data = Relay(c.addressee, 0x00012345);
        // The buffer is never shorter than the size claimed for it, so a case tests the size check
        // and not a read past the vector's end.
        data.resize(std::max<size_t>(c.size, data.size()), 0x55);
        UndergroundRecords_HandleRelay(c.netId, c.size, data.data(), nullptr);
        EXPECT_EQ(UndergroundRecords_HasReceived(), c.received ? 1u : 0u) << c.name;
        if (c.received) {
            EXPECT_EQ(UndergroundRecords_GetReceived()->words[0], 0x00012345u) << c.name;
            // Word 14 is the last of the 15, so it shows whether the received records were zeroed
            // to the end.
            EXPECT_EQ(UndergroundRecords_GetReceived()->words[14], 0u) << c.name << ": the rest is zero";
        }
    }
    // From here on any relay counts as a failure, so those noted earlier must not be in the list.
    s_.sent.clear();
    for (u32 size : { 0u, 62u, 4'000u }) {
        UndergroundRecords_HandleSend(1, size, big.data(), nullptr);
    }
    const std::vector<u8> toNinth = Relay(9, 0);
    UndergroundRecords_HandleSend(1, 61, toNinth.data(), nullptr);
    // The addressee is valid this time; the sender, id 8, is the one out of range.
    UndergroundRecords_HandleSend(8, 61, Relay(1, 0).data(), nullptr);
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_RECORDS_RELAY).empty());
    // Now the player is no longer the host. The command below is well formed, so only that role
    // keeps it from being relayed.
    s_.ownId = 1;
    UndergroundRecords_HandleSend(2, 61, Relay(1, 0).data(), nullptr);
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_RECORDS_RELAY).empty()) << "only the host relays";
}

TEST_F(UndergroundMenusTest, ThePeoplesMessageSwitchesBoxTwoBackToItsBank)
{
    UndergroundMessageBox *box = Underground_GetBaseMessageBox();
    ASSERT_NE(box, nullptr);
    // The other menus leave their own bank in the shared box. Each message has to set the people's
    // bank again, also when it is already the one in use.
    for (u32 bank : { UNDERGROUND_BANK_BASE_PC, UNDERGROUND_BANK_RECORDS, UNDERGROUND_BANK_PEOPLE }) {
        UndergroundMessageBox_SetBank(box, bank);
        EXPECT_EQ(UndergroundScript_ShowBaseMessage(12), UNDERGROUND_SCRIPT_NO_PRINTER) << "nothing drawn here";
        EXPECT_EQ(UndergroundMessageBox_GetBank(box), UNDERGROUND_BANK_PEOPLE) << bank;
        EXPECT_EQ(UndergroundMessageBox_GetLastEntry(box), 12u);
    }
    void *query = UndergroundScript_StartQuery(4, nullptr, 2);
    // The question box is not drawn here, so the query ends without an answer. A null query reads
    // as still running and not as answered.
    EXPECT_EQ(UndergroundScript_PollQuery(query), UNDERGROUND_QUERY_NO_ANSWER);
    EXPECT_EQ(UndergroundScript_PollQuery(nullptr), UNDERGROUND_QUERY_RUNNING);
}

TEST_F(UndergroundMenusTest, TheVisitMakesAndFreesTheSelectionAndRecords)
{
    Underground_AddTrapItem(3);
    // The item was added through the selection and is read through the save's block, so both must
    // be the same memory.
    EXPECT_EQ(Underground_CountTraps(Data()), 1u) << "the selection's block is the save's";
    EXPECT_EQ(UndergroundRecords_ShowProfileWindow(nullptr, nullptr, nullptr, nullptr, 1), 1u);
    UndergroundVisit_Pause();
    // The window was opened without a callback, so the pause also covers closing one that has
    // nobody to tell.
    EXPECT_EQ(UndergroundRecords_IsWindowOpen(), 0u) << "a pause closes the window";
    UndergroundVisit_Resume();
    UndergroundVisit_End();
    // After the visit has ended the services still answer: adds and windows return 0 and the box
    // is null.
    EXPECT_EQ(Underground_AddTrapItem(3), 0u);
    EXPECT_EQ(UndergroundRecords_ShowProfileWindow(nullptr, nullptr, nullptr, nullptr, 1), 0u);
    EXPECT_EQ(Underground_GetBaseMessageBox(), nullptr);
}

TEST_F(UndergroundMenusTest, TheFlagRecordsShowTheDeliveredOwnersAndNoneForTheRest)
{
    UndergroundRecords *own = SaveData_GetUndergroundRecords(save_);
    own->words[14] = 0xFFFFF; // shown at most 999,999
    // Static so that the callback can count without a capture, which lets it pass as a plain
    // function pointer. It is set to 0 separately because a static keeps its value if the test
    // runs again in the same process.
    static u32 closes;
    closes = 0;
    const auto closed = [](void *) { closes++; };
    // Each other player needs a profile for a delivered flag to have an owner to show.
    for (u32 i = 1; i < 8; i++) {
        s_.profiles[i] = {};
        s_.profiles[i].name[0] = static_cast<u16>('A' + i);
        s_.profiles[i].id = 1000 + i;
        s_.hasProfile[i] = true;
    }
    struct Case {
        u32 delivered;
        std::vector<u32> rows;
    };
    // Entry 16 is a row with an owner and 51 an empty one. Six deliveries against five rows show
    // that the list stops at its size.
    const Case cases[] = {
        { 0, { 51, 51, 51, 51, 51 } },
        { 2, { 16, 16, 51, 51, 51 } },
        { 6, { 16, 16, 16, 16, 16 } },
    };
    // Kept outside the loop because deliveries add up: the second case delivers two flags, from
    // players 1 and 2, and the third adds four more, from players 3 to 6.
    u32 delivered = 0;
    for (const Case &c : cases) {
        for (; delivered < c.delivered; delivered++) {
            ASSERT_EQ(UndergroundFlags_Give(0, 1 + delivered), 1u) << delivered;
            const u8 data[3] = { UNDERGROUND_FLAG_EVENT_DELIVER, 0, 0 };
            UndergroundFlags_HandleEvent(0, 3, data, nullptr);
        }
        UndergroundFlagRecordsWindow *window =
            UndergroundRecords_ShowFlagRecordsWindow(nullptr, SaveData_GetTrainerInfo(save_), closed, nullptr);
        ASSERT_NE(window, nullptr);
        std::vector<u32> rows;
        for (u32 i = 0; i < UNDERGROUND_FLAG_RECORDS_ROWS; i++) {
            rows.push_back(UndergroundRecords_GetFlagRecordsRowEntry(window, i));
        }
        EXPECT_EQ(rows, c.rows) << c.delivered << " delivered";
        // One past the last row gives 0, which differs from the 51 of an empty row.
        EXPECT_EQ(UndergroundRecords_GetFlagRecordsRowEntry(window, UNDERGROUND_FLAG_RECORDS_ROWS), 0u);
        EXPECT_EQ(UndergroundRecords_GetFlagRecordsCount(window), 999'999u);
        UndergroundRecords_CloseFlagRecordsWindow(window);
    }
    EXPECT_EQ(closes, 3u);
    // Closing a null window must not call the callback, so the count stays at one for each of the
    // three windows.
    UndergroundRecords_CloseFlagRecordsWindow(nullptr);
    EXPECT_EQ(closes, 3u);
}

} // namespace
