/*
 * Keeps the link record list ordered by latest merge and answers who has been met, straight from
 * raw bytes. LinkRecords_Add puts each incoming record in slot 0; the MetPlayers functions scan or
 * index the same list without changing it.
 */
#include "game/data/blocks/link_records.h"

#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kSaveBlockLinkRecords = 9;
constexpr u32 kNameBytes = 16;

// Builds a little-endian word byte by byte, so the address needs no alignment; the cast keeps the
// top byte's shift unsigned.
u32 ReadWord(const u8 *bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<u32>(bytes[3]) << 24);
}

// Compares all 16 name bytes, including any after the 0xFFFF terminator, so differing leftovers
// there make two owners.
bool SameOwner(const u8 *a, const u8 *b)
{
    return ReadWord(a + LINK_RECORD_ID) == ReadWord(b + LINK_RECORD_ID) && std::memcmp(a, b, kNameBytes) == 0;
}

u16 ReadChar(const u8 *bytes)
{
    return static_cast<u16>(bytes[0] | (bytes[1] << 8));
}

bool IsEmpty(const u8 *record)
{
    return ReadChar(record) == 0xFFFF;
}

} // namespace

u8 *SaveData_GetLinkRecords(SaveData *save)
{
    return static_cast<u8 *>(SaveData_GetBlock(save, kSaveBlockLinkRecords));
}

void LinkRecords_Add(u8 *list, const u8 *records, u32 count)
{
    if (list == nullptr || records == nullptr) {
        return;
    }
    // Each record goes in front of the one before: adding A then B leaves B in slot 0 and A in
    // slot 1.
    for (u32 r = 0; r < count; r++) {
        const u8 *record = records + r * LINK_RECORD_SIZE;
        // With no match the last slot is the one overwritten.
        u32 at = LINK_RECORD_COUNT - 1;
        for (u32 n = 0; n < LINK_RECORD_COUNT; n++) {
            if (SameOwner(list + n * LINK_RECORD_SIZE, record)) {
                at = n;
                break;
            }
        }
        // The known record (or the oldest) goes; the rest move down one.
        std::memmove(list + LINK_RECORD_SIZE, list, at * LINK_RECORD_SIZE);
        // A match in slot 3 has moved slots 0 to 2 onto 1 to 3, freeing slot 0. The source must
        // lie outside the list, which has just shifted.
        std::memcpy(list, record, LINK_RECORD_SIZE);
    }
}

u32 MetPlayers_Find(const u8 *list, u32 id)
{
    if (list == nullptr || id == 0) {
        return 0;
    }
    // Owners are checked over the whole list first, so owning a late record outranks being listed
    // in an early one.
    for (u32 r = 0; r < LINK_RECORD_COUNT; r++) {
        const u8 *record = list + r * LINK_RECORD_SIZE;
        if (!IsEmpty(record) && ReadWord(record + LINK_RECORD_ID) == id) {
            return 1;
        }
    }
    for (u32 r = 0; r < LINK_RECORD_COUNT; r++) {
        const u8 *record = list + r * LINK_RECORD_SIZE;
        if (IsEmpty(record)) {
            continue;
        }
        for (u32 n = 0; n < LINK_RECORD_MET_COUNT; n++) {
            if (ReadWord(record + LINK_RECORD_MET_IDS + 4 * n) == id) {
                // The offset keeps 0 and 1 free for the other answers; subtract 2 for the record
                // index MetPlayers_GetName takes.
                return r + 2;
            }
        }
    }
    return 0;
}

void MetPlayers_GetName(const u8 *list, u32 record, u16 *out)
{
    u32 n = 0;
    if (list != nullptr && record < LINK_RECORD_COUNT) {
        const u8 *name = list + record * LINK_RECORD_SIZE;
        for (; n < kNameBytes / 2 && ReadChar(name + 2 * n) != 0xFFFF; n++) {
            out[n] = ReadChar(name + 2 * n);
        }
    }
    // Still 0 for a null list or bad index, and at most 8, hence the ninth element.
    out[n] = 0xFFFF;
}

u32 MetPlayers_GetGender(const u8 *list, u32 record)
{
    if (list == nullptr || record >= LINK_RECORD_COUNT) {
        return 0;
    }
    return list[record * LINK_RECORD_SIZE + LINK_RECORD_GENDER] != 0 ? 1 : 0;
}
