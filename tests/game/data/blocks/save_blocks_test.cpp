/*
 * Checks what a new game leaves in the save, and that damaged blocks are noticed. The first test
 * clears a container, saves it, starts a second one and compares its blocks byte by byte with
 * images built on zeroed buffers by the writers in kNewGameBytes. Blocks named by IsOthers get
 * just the CRC check. The second test flips a byte in memory and counts the asserts raised by the
 * getters that verify their block.
 */
#include "base/hlx_user_record.h"
#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/goods/treat_case.h"
#include "game/data/items/mail.h"
#include "game/data/link/friend_roster.h"
#include "game/data/records/rankings.h"
#include "game/data/storage/box_storage.h"

#include "game/system/memory/heap.h"
#include "game/system/numbers/checksum.h"
#include "game/system/save/save_data.h"
#include "support/assert_counter.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

// Writes the low byte first, whatever the host's byte order: 4660 (0x1234) becomes 34 12 00 00.
// The buffer must already reach offset + width, since nothing here grows it.
void PutWord(Bytes &b, u32 offset, u32 value, u32 width = 4)
{
    for (u32 i = 0; i < width; i++) {
        b[offset + i] = static_cast<u8>(value >> (8 * i));
    }
}

void PutRecord(Bytes &b, u32 offset, const void *record, u32 size)
{
    std::memcpy(b.data() + offset, record, size);
}

void Fill(Bytes &b, u32 offset, u32 count, u8 value)
{
    std::memset(b.data() + offset, value, count);
}

Bytes ClearedCreature()
{
    // The bytes come from Creature_Clear and not from a zeroed buffer, because a cleared record is
    // not all zero.
    CreatureRecord creature;
    Creature_Clear(&creature);
    Bytes b(sizeof creature);
    PutRecord(b, 0, &creature, sizeof creature);
    return b;
}

// The non-zero bytes of each block a new game writes, from the block's
// layout; every block not listed, and every byte not written here, is 0.
const std::map<u32, std::function<void(Bytes &)>> kNewGameBytes = {
    { 2, [](Bytes &b) {
         // The word at 4 stays 0. Six records of 236 bytes from offset 8 end at 1,424, the size of
         // the block.
         PutWord(b, 0, 6);
         for (u32 n = 0; n < 6; n++) {
             PutRecord(b, 8 + 236 * n, ClearedCreature().data(), 236);
         }
     } },
    { 5, [](Bytes &b) {
         b[1] = 1; // applet 0 registered and counted
         b[3] = 1;
         b[168] = 1; // calendar month
         for (u32 n = 0; n < 6; n++) {
             b[169 + 2 * n] = static_cast<u8>(104 + 16 * n);
             b[170 + 2 * n] = 152;
         }
     } },
    { 12, [](Bytes &b) {
         b[152] = 1; // the underground's dig sites are made on the first visit
     } },
    { 14, [](Bytes &b) {
         // Eleven records of 116 bytes end at 1,276, where five of 152 begin and run to 2,036.
         // Only the first word of each is set.
         for (u32 n = 0; n < 11; n++) {
             PutWord(b, 116 * n, 4660);
         }
         for (u32 n = 0; n < 5; n++) {
             PutWord(b, 1276 + 152 * n, 4660);
         }
         Fill(b, 2036 + 40, 18, 18);
     } },
    { 15, [](Bytes &b) {
         Mail mail;
         Mail_Init(&mail);
         for (u32 n = 0; n < 20; n++) {
             PutRecord(b, 56 * n, &mail, sizeof mail);
         }
     } },
    { 16, [](Bytes &b) {
         for (u32 n = 0; n < 100; n++) {
             b[8 * n] = 30;
         }
     } },
    { 17, [](Bytes &b) {
         for (u32 n = 0; n < 6; n++) {
             Fill(b, 44 * n, 32, 0xFF);
         }
     } },
    { 19, [](Bytes &b) {
         for (u32 n = 0; n < 8; n++) {
             PutWord(b, 4 * n, 140);
         }
     } },
    { 28, [](Bytes &b) {
         // The 156 entries of 24 bytes fill the block's 3,744 bytes. The first 8 bytes of an entry
         // stay 0.
         for (u32 n = 0; n < 2 * 13 * 6; n++) {
             Fill(b, 24 * n + 8, 16, 0xFF);
         }
     } },
    { 29, [](Bytes &b) {
         // The 32 entries of 56 bytes start at 448 and end at 2,240, the end of the block.
         for (u32 n = 0; n < 32; n++) {
             Fill(b, 448 + 56 * n, 32, 0xFF);
             b[448 + 56 * n + 46] = 2;
         }
     } },
    { 32, [](Bytes &b) {
         for (u32 n = 0; n < 6; n++) {
             PutRecord(b, 236 * n, ClearedCreature().data(), 236);
         }
     } },
    { 35, [](Bytes &b) { PutWord(b, 52, 1); } },
    { 36, [](Bytes &b) { PutWord(b, 0, 0xFFFFFFFF); } },
    { 37, [](Bytes &b) {
         auto boxes = std::make_unique<BoxStorage>();
         BoxStorage_InitEmpty(boxes.get());
         PutRecord(b, 0, boxes.get(), sizeof(BoxStorage));
     } },
};

// Blocks whose new-game state other modules give (system, player, field
// state, index, day care, misc data, entry rules, phrases).
bool IsOthers(u32 block)
{
    // The size table holds 0 for most of these blocks; neither their size nor their content is
    // compared here.
    for (u32 other : { 0, 1, 6, 7, 8, 10, 13, 34 }) {
        if (block == other) {
            return true;
        }
    }
    return false;
}

class SaveBlocks : public ::testing::Test {
protected:
    test::TempDir dir_;
};

TEST_F(SaveBlocks, ANewGameSavedAndLoadedHoldsEveryBlocksNewGameBytes)
{
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    SaveData_Clear(save);
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);

    SaveData *loaded = test::StartSaveContainer();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(SaveData_Exists(loaded), 1u);
    const u32 sizes[SAVE_BLOCK_COUNT] = { 0, 0, 1'424, 1'908, 940, 280, 160, 0, 0, 2'176, 0, 5'120, 2'484, 0, 2'100,
        1'120, 800, 264, 1'120, 1'568, 444, 368, 1'004, 5'672, 14, 340, 248, 3'016, 3'744, 2'240, 4'088, 4'904, 1'672,
        40, 0, 64, 8, 74'184 };
    for (u32 n = 0; n < SAVE_BLOCK_COUNT; n++) {
        // This stands before the skip, so that the blocks of other modules have their CRC checked
        // too.
        EXPECT_EQ(SaveData_CheckBlockCrc(n), 1u) << "block " << n;
        if (IsOthers(n)) {
            continue;
        }
        // An assertion and not an expectation, because the copy into held reads sizes[n] bytes
        // from the block.
        ASSERT_EQ(kSaveBlockTable[n].getSize(), sizes[n]) << "block " << n;
        // The vector starts zeroed, so a block without a row in kNewGameBytes is expected to be
        // all 0.
        Bytes expected(sizes[n]);
        auto row = kNewGameBytes.find(n);
        if (row != kNewGameBytes.end()) {
            row->second(expected);
        }
        const u8 *block = static_cast<const u8 *>(SaveData_GetBlock(loaded, n));
        Bytes held(block, block + sizes[n]);
        // The friend roster opens with the own online user data, which the
        // online client makes with a fresh pseudo login id: sealed, no
        // profile yet.
        const u32 first = n == 29 ? HLX_USER_RECORD_SIZE : 0;
        if (n == 29) {
            EXPECT_EQ(HLX_CheckUserRecord(block), 1u);
            EXPECT_EQ(HLX_CheckHasProfile(block), 0u);
        }
        for (u32 i = first; i < sizes[n]; i++) {
            if (held[i] != expected[i]) {
                ADD_FAILURE() << "block " << n << " byte " << i << " is " << int(held[i]) << ", not "
                              << int(expected[i]);
                // One report per block is enough: a shifted layout would otherwise fail on
                // thousands of bytes.
                break;
            }
        }
    }
}

TEST_F(SaveBlocks, CheckedGettersPassOnANewGameAndFailOnAFlippedByte)
{
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    // The start-up's CRC table, so that a mismatch is the only failed check.
    Crc16_InitTable(HEAP_ID_SYSTEM);
    SaveData_Clear(save);
    struct Checked {
        u32 block;
        std::function<void *()> get;
    };
    const Checked getters[] = {
        { 27, [&] { return SaveData_GetTvData(save); } },
        { 28, [&] { return static_cast<void *>(SaveData_GetRankings(save)); } },
        { 30, [&] { return static_cast<void *>(SaveData_GetGlobeData(save)); } },
        { 31, [&] { return SaveData_GetGiftData(save); } },
    };
    for (const Checked &c : getters) {
        // A new counter for each getter, so one block's assert does not count for the next.
        test::AssertCounter asserts;
        EXPECT_EQ(c.get(), SaveData_GetBlock(save, c.block));
        EXPECT_EQ(asserts.count(), 0) << "block " << c.block;
        // One flipped bit makes the stored checksum wrong. The getter must still return the
        // block's address, and the total of 1 belongs to the second call alone, as the first left
        // it at 0.
        static_cast<u8 *>(SaveData_GetBlock(save, c.block))[17] ^= 0x40;
        EXPECT_EQ(c.get(), SaveData_GetBlock(save, c.block));
        EXPECT_EQ(asserts.count(), 1) << "block " << c.block;
    }
}

} // namespace
