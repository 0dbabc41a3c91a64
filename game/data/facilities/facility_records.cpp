/*
 * Stores three sorts of numbered record behind one id: plain words, friend flags and friend
 * values. KindOf first decides from the id and friend slot which sort is meant, and the getter and
 * setter then go to the records array or, through WordAt, to the friend's row of words. A flag and
 * a value share one word, so each write must keep the other's bits. Removing a friend shifts the
 * later rows, which changes the slot numbers of those friends.
 */
#include "game/data/facilities/facility_records.h"

#include "game/data/facilities/facility_data.h"
#include "game/system/frame/debug_assert.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u16 kFlagBit = 0x8000;
// 14 bits reach 16,383, enough for the cap of 9,999. Bit 14 belongs to neither part and is masked
// off in reads.
constexpr u16 kValueMask = 0x3FFF;
static_assert(FACILITY_FRIENDS * FACILITY_FRIEND_RECORDS * 2 <= sizeof(FacilityData::friendArea));
static_assert(FACILITY_FRIEND_FLAGS <= FACILITY_FRIEND_RECORDS);

enum class Kind { Own, FriendFlag, FriendValue, Invalid };

Kind KindOf(u32 id, u32 friendSlot)
{
    if (id < FACILITY_PLAIN_RECORDS) {
        return friendSlot == FACILITY_OWN_SLOT ? Kind::Own : Kind::Invalid;
    }
    if (friendSlot >= FACILITY_FRIENDS) {
        return Kind::Invalid;
    }
    // Plain ids have already returned, so only the upper end of the flag range needs a test.
    if (id < FACILITY_FIRST_FRIEND_FLAG + FACILITY_FRIEND_FLAGS) {
        return Kind::FriendFlag;
    }
    if (id >= FACILITY_FIRST_FRIEND_RECORD && id < FACILITY_FIRST_FRIEND_RECORD + FACILITY_FRIEND_RECORDS) {
        return Kind::FriendValue;
    }
    return Kind::Invalid;
}

// Rows are 32 words long. Flag id 103 of friend 2 is word 2 x 32 + 3 = 67, at byte 134, the same
// word that holds value id 115.
u8 *WordAt(FacilityData *data, u32 friendSlot, u32 index)
{
    return data->friendArea + (friendSlot * FACILITY_FRIEND_RECORDS + index) * 2;
}

u16 Read(const u8 *at)
{
    u16 value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void Write(u8 *at, u16 value)
{
    std::memcpy(at, &value, sizeof value);
}

} // namespace

u32 FacilityData_GetRecord(const FacilityData *data, u32 id, u32 friendSlot)
{
    if (data == nullptr) {
        return 0;
    }
    // The const is dropped only so that WordAt can be shared; nothing is written through this
    // pointer.
    auto *mutableData = const_cast<FacilityData *>(data);
    switch (KindOf(id, friendSlot)) {
    case Kind::Own:
        return data->records[id];
    case Kind::FriendFlag:
        return (Read(WordAt(mutableData, friendSlot, id - FACILITY_FIRST_FRIEND_FLAG)) & kFlagBit) != 0 ? 1 : 0;
    case Kind::FriendValue:
        return Read(WordAt(mutableData, friendSlot, id - FACILITY_FIRST_FRIEND_RECORD)) & kValueMask;
    case Kind::Invalid:
        break;
    }
    Debug_AssertFailed();
    return 0;
}

void FacilityData_SetRecord(FacilityData *data, u32 id, u32 friendSlot, u32 value)
{
    if (data == nullptr) {
        return;
    }
    const u16 capped = static_cast<u16>(std::min(value, FACILITY_RECORD_MAX));
    switch (KindOf(id, friendSlot)) {
    case Kind::Own:
        data->records[id] = capped;
        return;
    case Kind::FriendFlag: {
        u8 *at = WordAt(data, friendSlot, id - FACILITY_FIRST_FRIEND_FLAG);
        const u16 word = Read(at);
        Write(at, static_cast<u16>(value != 0 ? word | kFlagBit : word & ~kFlagBit));
        return;
    }
    case Kind::FriendValue: {
        u8 *at = WordAt(data, friendSlot, id - FACILITY_FIRST_FRIEND_RECORD);
        // The flag bit is carried over from the old word, or storing a value would clear the
        // friend's flag.
        Write(at, static_cast<u16>((Read(at) & kFlagBit) | capped));
        return;
    }
    case Kind::Invalid:
        break;
    }
    Debug_AssertFailed();
}

// Returns a fresh read, so the caller sees the capped result: 12,000 over a record of 50 gives
// 9,999. A flag can be set this way but not cleared, since no stored value is below 0.
u32 FacilityData_SetRecordToMax(FacilityData *data, u32 id, u32 friendSlot, u32 value)
{
    if (FacilityData_GetRecord(data, id, friendSlot) < value) {
        FacilityData_SetRecord(data, id, friendSlot, value);
    }
    return FacilityData_GetRecord(data, id, friendSlot);
}

void FacilityData_RemoveFriend(FacilityData *data, u32 friendSlot)
{
    if (data == nullptr || friendSlot >= FACILITY_FRIENDS) {
        return;
    }
    constexpr u32 kFriendBytes = FACILITY_FRIEND_RECORDS * 2;
    u8 *at = WordAt(data, friendSlot, 0);
    // The ranges overlap, hence memmove. Slot 29 moves two rows of 64 bytes and slot 31 moves
    // none. The last row is cleared only afterwards, because its old contents must first reach
    // slot 30.
    std::memmove(at, at + kFriendBytes, (FACILITY_FRIENDS - 1 - friendSlot) * kFriendBytes);
    std::memset(WordAt(data, FACILITY_FRIENDS - 1, 0), 0, kFriendBytes);
}

void FacilityData_ClearFriendRecords(FacilityData *data)
{
    if (data == nullptr) {
        return;
    }
    for (u32 slot = 0; slot < FACILITY_FRIENDS; slot++) {
        std::memset(WordAt(data, slot, 0), 0, FACILITY_FRIEND_RECORDS * 2);
    }
}

void FacilityData_ClearFriendRecord(FacilityData *data, u32 friendSlot)
{
    if (data == nullptr || friendSlot >= FACILITY_FRIENDS) {
        return;
    }
    std::memset(WordAt(data, friendSlot, 0), 0, FACILITY_FRIEND_RECORDS * 2);
}
