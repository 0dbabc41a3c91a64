// Blocks as a foreign or damaged save may hold them: every accessor reads
// them within the block and gives a value from its range. Each block sits in
// a buffer of exactly its size, so that a sanitised run sees any read past
// it.
#include "game/data/creature/voice_recording.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/link/trade_exchange_save.h"
#include "game/data/records/game_records.h"
#include "game/data/records/hall_of_fame.h"
#include "game/data/records/signature_block.h"
#include "game/data/storage/migrated_creatures.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/data/world/watch_save_data.h"

#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/mixed_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Keeps a block's memory together with a typed view of it. block points into bytes and owns
// nothing, so it is valid only as long as this object holds the buffer.
template <typename Block>
struct Hostile {
    std::unique_ptr<u8[]> bytes;
    Block *block;
};

// Every block is tried filled with each of these.
std::vector<std::vector<u8>> Fillings(size_t size)
{
    // 0xFF gives the largest unsigned values and makes every 16-bit text unit an end code. 0x80
    // and 0x7F are the lowest and highest signed bytes, and they hold no 0xFFFF at all, so text
    // filled with them never ends. The mixed fillings let neighbouring fields differ from each
    // other.
    return { std::vector<u8>(size, 0xFF), std::vector<u8>(size, 0x80), std::vector<u8>(size, 0x7F),
        test::MixedBytes(size, 1), test::MixedBytes(size, 2) };
}

template <typename Block>
std::vector<Hostile<Block>> HostileBlocks()
{
    std::vector<Hostile<Block>> blocks;
    for (const std::vector<u8> &filling : Fillings(sizeof(Block))) {
        // A separate heap array of exactly sizeof(Block) bytes for each filling, so there is no
        // slack behind the block that could hide a read past its end.
        auto bytes = std::make_unique<u8[]>(sizeof(Block));
        std::memcpy(bytes.get(), filling.data(), sizeof(Block));
        // Taken before bytes is moved away. Moving a unique_ptr leaves the array where it is, so
        // the pointer stays valid in the vector, also when the vector grows.
        Block *block = reinterpret_cast<Block *>(bytes.get());
        blocks.push_back({ std::move(bytes), block });
    }
    return blocks;
}

class HostileBlocksTest : public ::testing::Test {
protected:
    void SetUp() override { test::ResetGameHeaps(); }
    // Lives for the whole test, because the loops below step past the last index on purpose. The
    // count itself is not compared here; what matters is the values returned.
    test::AssertCounter asserts_;
};

TEST_F(HostileBlocksTest, HallOfFameCountsAndSlotsOutOfRange)
{
    // The sizes leave room for an end code: the lengths checked below may reach 11 and 7 at most,
    // even when the stored names have no end.
    String *nickname = String_New(12, HEAP_ID_APPLICATION);
    String *trainer = String_New(8, HEAP_ID_APPLICATION);
    for (auto &hostile : HostileBlocks<HallOfFame>()) {
        const HallOfFame *hall = hostile.block;
        u32 kept = HallOfFame_GetRecordCount(hall);
        EXPECT_LE(kept, 30u);
        // At most 30 records are kept, so 30 and 31 are past the end for any filling. Likewise
        // creature 6 is one past a team of six.
        for (u32 n = 0; n <= 31; n++) {
            EXPECT_LE(HallOfFame_GetCreatureCount(hall, n), 6u);
            HallOfFame_GetEntryNumber(hall, n);
            for (u32 creature = 0; creature <= 6; creature++) {
                HallOfFameCreature out { nickname, trainer };
                HallOfFame_GetCreature(hall, n, creature, &out);
                EXPECT_LE(String_GetLength(nickname), 11u);
                EXPECT_LE(String_GetLength(trainer), 7u);
            }
            RtcDate date;
            HallOfFame_GetDate(hall, n, &date);
        }
    }
    String_Free(nickname);
    String_Free(trainer);
}

TEST_F(HostileBlocksTest, WatchIndexesAndHistoryOutOfRange)
{
    for (auto &hostile : HostileBlocks<WatchSaveData>()) {
        WatchSaveData *watch = hostile.block;
        EXPECT_LE(WatchSaveData_CountHistory(watch), 12u);
        // The history has 12 entries, so index 12 is the first one outside it.
        for (u32 i = 0; i <= 12; i++) {
            u32 species;
            u32 icon;
            WatchSaveData_GetHistoryEntry(watch, i, &species, &icon);
            WatchSaveData_GetHistoryForm(watch, i);
        }
        // The applet index in the block may be anything at this point; stepping either way must
        // still land on one of 25 applets.
        EXPECT_LT(WatchSaveData_ShowNextApplet(watch), 25u);
        EXPECT_LT(WatchSaveData_ShowPreviousApplet(watch), 25u);
        EXPECT_LE(WatchSaveData_GetColour(watch), 7u);
        u32 hour;
        u32 minute;
        WatchSaveData_GetAlarm(watch, &hour, &minute);
        // The limits are what five and six bits can hold, not those of a clock: a damaged block
        // may give an hour up to 31 and a minute up to 63, and callers have to expect that.
        EXPECT_LT(hour, 32u);
        EXPECT_LT(minute, 64u);
        for (u32 day = 0; day <= 33; day++) {
            // The block's own month is passed, so the month asked for agrees with whatever the
            // filling put there. Days 0, 32 and 33 exist in no month.
            WatchSaveData_IsDayMarked(watch, watch->calendarMonth, day);
        }
        u8 drawing[WATCH_DRAWING_SIZE];
        WatchSaveData_GetDrawing(watch, drawing);
        WatchSaveData_RegisterApplet(watch, 5);
    }
}

TEST_F(HostileBlocksTest, GroupsWithoutEndCodes)
{
    // A name whose first unit is already the end code, that is an empty one, to be compared with
    // names that may have no end.
    const u16 allSet[9] = { 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF };
    for (auto &hostile : HostileBlocks<TrainerGroups>()) {
        TrainerGroups *groups = hostile.block;
        for (u32 slot = 0; slot <= TRAINER_GROUP_COUNT; slot++) {
            TrainerGroups_IsSlotInUse(groups, slot);
            TrainerGroups_GetFlagA(groups, slot);
            TrainerGroups_GetFlagB(groups, slot);
            // A slot's own name, unended, compared with itself.
            const u16 *name = TrainerGroups_GetNameChars(groups, slot, 0);
            // The slot one past the end has no name and gives null, so there is nothing to copy
            // for it.
            if (name != nullptr) {
                u16 ended[9];
                // Copies the eight stored units, 16 bytes, and adds the end code that the slot
                // itself may not have. The search then meets an equal name and has to stop after
                // its eighth unit.
                std::memcpy(ended, name, 16);
                ended[8] = 0xFFFF;
                TrainerGroups_HasName(groups, ended);
            }
        }
        TrainerGroups_HasName(groups, allSet);
        TrainerGroups_GetCurrentRandom(groups);
        TrainerGroups_AdvanceDays(groups, 3);
    }
}

TEST_F(HostileBlocksTest, RecordsVoicePhotosBadgesAndStoredCreatures)
{
    for (auto &hostile : HostileBlocks<GameRecords>()) {
        for (u32 id = 0; id <= GAME_RECORD_COUNT; id++) {
            // A stored value above the record's maximum has to be cut down on reading. The last id
            // is one past the end, and there too the value must not exceed what GetMax gives.
            EXPECT_LE(GameRecords_Get(hostile.block, id), GameRecords_GetMax(id));
            GameRecords_Increment(hostile.block, id);
        }
        // Checked after the loop has incremented the records, so the score limit has to hold after
        // the writes too.
        EXPECT_LE(GameRecords_Get(hostile.block, GAME_RECORD_TRAINER_SCORE), GAME_RECORD_SCORE_MAX);
    }
    for (auto &hostile : HostileBlocks<VoiceRecording>()) {
        EXPECT_LE(VoiceRecording_GetLevel(hostile.block), 2u);
        s8 samples[VOICE_RECORD_SAMPLES];
        VoiceRecord_UnpackSamples(hostile.block, samples);
    }
    for (auto &hostile : HostileBlocks<DressUpData>()) {
        for (u32 i = 0; i <= DRESS_UP_PHOTO_COUNT; i++) {
            // The loop includes one index past the last photo, and even that one must give a
            // usable pointer.
            EXPECT_NE(DressUpData_GetPhoto(hostile.block, i), nullptr);
            DressUpData_HasPhoto(hostile.block, i);
        }
        for (u32 i = 0; i <= DRESS_UP_CONTEST_PHOTO_COUNT; i++) {
            EXPECT_NE(DressUpData_GetContestPhoto(hostile.block, i), nullptr);
            DressUpData_HasContestPhoto(hostile.block, i);
        }
        AccessoryCase *accessories = DressUpData_GetAccessoryCase(hostile.block);
        EXPECT_LE(AccessoryCase_GetCount(accessories, 0), 9u);
    }
    for (auto &hostile : HostileBlocks<SignatureBlock>()) {
        for (u32 badge = 0; badge <= SIGNATURE_BADGE_COUNT; badge++) {
            SignatureBlock_GetBadgeValue(hostile.block, badge);
        }
    }
    for (auto &hostile : HostileBlocks<MigratedCreatures>()) {
        // Whatever the bytes say, the count cannot exceed the six slots there are.
        EXPECT_LE(MigratedCreatures_CountFilled(hostile.block), 6u);
        CreatureRecord out;
        for (u32 slot = 0; slot <= MIGRATED_CREATURE_COUNT; slot++) {
            MigratedCreatures_Get(hostile.block, slot, &out);
        }
    }
    for (auto &hostile : HostileBlocks<TradeExchangeSaveBlock>()) {
        CreatureRecord out;
        // The creature is copied out whatever the deposited flag says, so garbage in the record
        // must not break the copy.
        TradeSave_GetDepositedCreature(hostile.block, &out);
        TradeExchangeSave_IsDeposited(hostile.block);
    }
}

} // namespace
