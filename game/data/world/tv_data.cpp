/*
 * Gives access to the TV block through byte offsets, with topic records of three types held in
 * separate own and received arrays. A one-byte candidate names a record: listing produces
 * candidates, the shown list remembers them, and the two record getters turn them back into
 * pointers. A topic's broadcast count links showing to storing, since a record shown often enough
 * may be replaced by a new topic. Most writers leave the CRC to the caller; clearing the own
 * topics and recording a treat renew it themselves.
 */
#include "game/data/world/tv_data.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u16 kTerminator = 0xFFFF;
constexpr u32 kSaveBlockTv = 27;

// Byte offsets of one type's two arrays. The arrays follow each other in the block in the order 2,
// 3, 1: own records at 12, 204 and 396 (4 x 48 bytes each), received ones at 588, 1740 and 2316,
// ending at 2892 where the watch records start.
struct TypeLayout {
    u32 ownOffset;
    u32 receivedOffset;
    u32 receivedCount;
};

// Types 1, 2 and 3.
constexpr TypeLayout kLayouts[3] = {
    { 396, 2'316, 8 },
    { 12, 588, 16 },
    { 204, 1'740, 8 },
};

const TypeLayout *LayoutOf(u32 type)
{
    // Types start at 1 and the table at 0, so this range test guards the subtraction below;
    // callers get null for an unknown type.
    if (type < TV_TOPIC_TYPE_FIRST_STORED || type > TV_TOPIC_TYPE_LAST_STORED) {
        return nullptr;
    }
    return &kLayouts[type - 1];
}

u8 *Bytes(void *tvData)
{
    return static_cast<u8 *>(tvData);
}

const u8 *Bytes(const void *tvData)
{
    return static_cast<const u8 *>(tvData);
}

TvTopicRecord *OwnAt(void *tvData, const TypeLayout &layout, u32 index)
{
    return reinterpret_cast<TvTopicRecord *>(Bytes(tvData) + layout.ownOffset + index * sizeof(TvTopicRecord));
}

TvReceivedRecord *ReceivedAt(void *tvData, const TypeLayout &layout, u32 index)
{
    return reinterpret_cast<TvReceivedRecord *>(
        Bytes(tvData) + layout.receivedOffset + index * sizeof(TvReceivedRecord));
}

bool Matches(const TvTopicRecord &record, u8 topicId, u32 broadcast)
{
    // Both sides are reduced to yes or no, so any nonzero request matches a record shown once or
    // three times alike.
    return record.topicId == topicId && (broadcast != 0) == (record.broadcastCount != 0);
}

} // namespace

u32 TvData_OwnOffset(u32 type)
{
    const TypeLayout *layout = LayoutOf(type);
    return layout != nullptr ? layout->ownOffset : 0;
}

u32 TvData_ReceivedOffset(u32 type)
{
    const TypeLayout *layout = LayoutOf(type);
    return layout != nullptr ? layout->receivedOffset : 0;
}

u32 TvData_ReceivedCount(u32 type)
{
    const TypeLayout *layout = LayoutOf(type);
    return layout != nullptr ? layout->receivedCount : 0;
}

void TvData_CountDownSlot(void *tvData, s32 minutes, s32 currentMinute)
{
    s32 left = 0;
    std::memcpy(&left, Bytes(tvData) + TV_DATA_SLOT_MINUTES, sizeof left);
    // A damaged count cannot hold the slot open for ever.
    if (left > TV_SLOT_MINUTES) {
        left = 0;
    }
    // Negative elapsed time counts as 0, so a clock set back does not lengthen the slot.
    left -= minutes > 0 ? minutes : 0;
    if (left <= 0) {
        std::memset(Bytes(tvData) + TV_DATA_SHOWN, 0, TV_SHOWN_SLOTS);
        Bytes(tvData)[TV_DATA_SLOT_DONE] = 0;
        // Lines the next slot up with the clock's quarter hours: minute 37 is 7 into its quarter,
        // leaving 8. The second remainder handles a negative minute, and the result is always 1 to
        // 15.
        left = TV_SLOT_MINUTES - ((currentMinute % TV_SLOT_MINUTES) + TV_SLOT_MINUTES) % TV_SLOT_MINUTES;
    }
    std::memcpy(Bytes(tvData) + TV_DATA_SLOT_MINUTES, &left, sizeof left);
}

u8 TvData_GetSlotDoneFlag(const void *tvData)
{
    return Bytes(tvData)[TV_DATA_SLOT_DONE];
}

void TvData_SetSlotDoneFlag(void *tvData, u8 done)
{
    Bytes(tvData)[TV_DATA_SLOT_DONE] = done;
}

bool TvData_AddShownTopic(void *tvData, u8 candidate)
{
    u8 *shown = Bytes(tvData) + TV_DATA_SHOWN;
    for (u32 i = 0; i < TV_SHOWN_SLOTS; i++) {
        // A zero byte is a free place, which works because candidates for real records are never
        // 0.
        if (shown[i] == 0) {
            shown[i] = candidate;
            return true;
        }
    }
    Debug_AssertFailed();
    return false;
}

bool TvData_IsTopicShown(const void *tvData, u8 candidate)
{
    const u8 *shown = Bytes(tvData) + TV_DATA_SHOWN;
    for (u32 i = 0; i < TV_SHOWN_SLOTS; i++) {
        // The nonzero test keeps candidate 0 from matching a free place.
        if (shown[i] != 0 && shown[i] == candidate) {
            return true;
        }
    }
    return false;
}

u32 TvData_CountShownTopics(const void *tvData)
{
    const u8 *shown = Bytes(tvData) + TV_DATA_SHOWN;
    u32 count = 0;
    for (u32 i = 0; i < TV_SHOWN_SLOTS; i++) {
        if (shown[i] != 0) {
            count++;
        }
    }
    return count;
}

u32 TvData_ListMatchingTopics(const void *tvData, u32 type, u8 topicId, u32 own, u32 broadcast, u8 *out,
    u32 capacity)
{
    const TypeLayout *layout = LayoutOf(type);
    if (layout == nullptr || topicId == 0) {
        return 0;
    }
    // The cast only lets the shared array helpers be used; nothing is written through it.
    void *data = const_cast<void *>(tvData);
    u32 count = 0;
    if (own != 0) {
        for (u32 i = 0; i < TV_OWN_RECORDS && count < capacity; i++) {
            if (Matches(*OwnAt(data, *layout, i), topicId, broadcast)) {
                // Numbering from 1 keeps 0 free to mean no candidate.
                out[count++] = static_cast<u8>(i + 1);
            }
        }
        return count;
    }
    for (u32 i = 0; i < layout->receivedCount && count < capacity; i++) {
        if (Matches(ReceivedAt(data, *layout, i)->record, topicId, broadcast)) {
            // The top bit tells received from own: received record 0 becomes 0x81 and record 15
            // becomes 0x90.
            out[count++] = static_cast<u8>((i + 1) | TV_RECEIVED_BIT);
        }
    }
    return count;
}

TvTopicRecord *TvData_GetOwnRecord(void *tvData, u32 type, u8 candidate)
{
    const TypeLayout *layout = LayoutOf(type);
    if (layout == nullptr || (candidate & TV_RECEIVED_BIT) != 0 || candidate == 0 || candidate > TV_OWN_RECORDS) {
        return nullptr;
    }
    TvTopicRecord *record = OwnAt(tvData, *layout, candidate - 1u);
    return record->topicId != 0 ? record : nullptr;
}

TvReceivedRecord *TvData_GetReceivedRecord(void *tvData, u32 type, u8 candidate)
{
    const TypeLayout *layout = LayoutOf(type);
    const u32 index = candidate & static_cast<u8>(~TV_RECEIVED_BIT);
    // Undoes the numbering above: 0x81 is record 0, 0x80 names nothing, and 0x89 is refused for
    // type 1, which has only 8 records.
    if (layout == nullptr || (candidate & TV_RECEIVED_BIT) == 0 || index == 0 || index > layout->receivedCount) {
        return nullptr;
    }
    TvReceivedRecord *record = ReceivedAt(tvData, *layout, index - 1);
    return record->record.topicId != 0 ? record : nullptr;
}

void TvReceivedRecord_GetName(const TvReceivedRecord *record, u16 *name)
{
    u32 i = 0;
    for (; i < TV_NAME_LENGTH; i++) {
        // Joined from bytes, low one first, so the result does not depend on the machine's byte
        // order.
        const u16 code = static_cast<u16>(record->name[i * 2] | (record->name[i * 2 + 1] << 8));
        if (code == kTerminator) {
            break;
        }
        name[i] = code;
    }
    // Fills the rest, including the ninth place, so a name using all 8 characters still ends in a
    // terminator; the caller's buffer must hold 9 codes.
    for (; i <= TV_NAME_LENGTH; i++) {
        name[i] = kTerminator;
    }
}

u8 TvReceivedRecord_GetLanguage(const TvReceivedRecord *record)
{
    return record->language;
}

u8 TvReceivedRecord_GetVersion(const TvReceivedRecord *record)
{
    return record->version;
}

TvTopicRecord *TvReceivedRecord_GetTopicRecord(TvReceivedRecord *record)
{
    return &record->record;
}

void TvTopicRecord_BumpBroadcastCount(TvTopicRecord *record)
{
    // Stopping at 3 keeps the byte from wrapping to 0, which would make an often shown topic look
    // unshown. Three is also the count at which TvData_AddTopic may replace the record.
    if (record != nullptr && record->broadcastCount < TV_BROADCAST_COUNT_MAX) {
        record->broadcastCount++;
    }
}

namespace {

constexpr u32 kWatchSizes[TV_WATCH_RECORDS] = { 10, 36, 2, 4, 8, 30, 22, 8, 4 };
constexpr u8 kReplaceAfterShown = 2;

constexpr u32 WatchEnd()
{
    u32 end = TV_WATCH_FIRST_OFFSET;
    for (u32 size : kWatchSizes) {
        end += size;
    }
    return end;
}
// 2892 plus the nine sizes (124 in all) is 3016, so changing a size without the layout stops the
// build.
static_assert(WatchEnd() == TV_DATA_SIZE, "the watch records close the block");

} // namespace

u32 TvData_AddTopic(void *tvData, u32 type, u8 topicId, const u8 *data, u32 dayStamp)
{
    const TypeLayout *layout = LayoutOf(type);
    if (tvData == nullptr || layout == nullptr || data == nullptr || topicId == 0) {
        Debug_AssertFailed();
        return 0;
    }
    TvTopicRecord *target = nullptr;
    // The whole array is searched for the same id before an empty record is considered; otherwise
    // an empty record ahead of it would lead to the same topic being stored twice.
    for (u32 i = 0; i < TV_OWN_RECORDS && target == nullptr; i++) {
        TvTopicRecord *record = OwnAt(tvData, *layout, i);
        if (record->topicId == topicId) {
            if (record->broadcastCount <= kReplaceAfterShown) {
                return 0;
            }
            target = record;
        }
    }
    for (u32 i = 0; i < TV_OWN_RECORDS && target == nullptr; i++) {
        TvTopicRecord *record = OwnAt(tvData, *layout, i);
        if (record->topicId == 0) {
            target = record;
        }
    }
    // Reached only when the id is new and no record is empty. The first record shown three times
    // gives way, whatever its date.
    for (u32 i = 0; i < TV_OWN_RECORDS && target == nullptr; i++) {
        TvTopicRecord *record = OwnAt(tvData, *layout, i);
        if (record->broadcastCount > kReplaceAfterShown) {
            target = record;
        }
    }
    if (target == nullptr) {
        return 0;
    }
    // Wiping the record also resets its broadcast count to 0, so the new topic starts as unshown.
    // All 40 payload bytes are then read from data.
    std::memset(target, 0, sizeof *target);
    target->topicId = topicId;
    std::memcpy(target->dateStamp, &dayStamp, sizeof dayStamp);
    std::memcpy(target->payload, data, TV_TOPIC_PAYLOAD_SIZE);
    return 1;
}

u32 TvData_GetWatchRecordSize(u32 record)
{
    return record < TV_WATCH_RECORDS ? kWatchSizes[record] : 0;
}

u32 TvData_GetWatchRecordOffset(u32 record)
{
    u32 offset = TV_WATCH_FIRST_OFFSET;
    // Sums the sizes of the records before this one: record 2 is at 2892 + 10 + 36 = 2938. A
    // number past the last record gives the block's end, 3016, so the pointer getter checks the
    // range first.
    for (u32 i = 0; i < record && i < TV_WATCH_RECORDS; i++) {
        offset += kWatchSizes[i];
    }
    return offset;
}

u8 *TvData_GetWatchRecord(void *tvData, u32 record)
{
    if (tvData == nullptr || record >= TV_WATCH_RECORDS) {
        return nullptr;
    }
    return Bytes(tvData) + TvData_GetWatchRecordOffset(record);
}

void TvData_ClearOwnTopics(void *tvData)
{
    if (tvData == nullptr) {
        return;
    }
    u8 *bytes = Bytes(tvData);
    for (const TypeLayout &layout : kLayouts) {
        std::memset(bytes + layout.ownOffset, 0, TV_OWN_RECORDS * sizeof(TvTopicRecord));
    }
    // With the countdown at 0, the next TvData_CountDownSlot finds the slot over and clears the
    // shown list, which is not cleared here. Received topics and watch records stay.
    std::memset(bytes + TV_DATA_SLOT_MINUTES, 0, 4);
    bytes[TV_DATA_SLOT_DONE] = 0;
    SaveData_UpdateBlockCrc(kSaveBlockTv);
}

void TvData_RecordTreatMade(void *tvData, u32 kind)
{
    u8 *record = TvData_GetWatchRecord(tvData, TV_WATCH_MINIGAME);
    if (record == nullptr) {
        return;
    }
    // The minigame watch record is 2 bytes long, so the flag and the kind fill it and each new
    // treat replaces the last.
    record[0] = 1;
    record[1] = static_cast<u8>(kind);
    SaveData_UpdateBlockCrc(SAVE_BLOCK_TV_DATA);
}
