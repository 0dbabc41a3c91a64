/*
 * Fills fixed-layout byte buffers from game data: a dress-up photo form, a snapshot of one storage
 * box, a profile with its short digest, and a code field inside a larger record. PutU16 and PutU32
 * store numbers low byte first, so the layout does not hang on struct packing. Where a buffer
 * carries a CRC-16, it is computed after the bytes it covers are in place.
 * DataStation_BuildBoxSnapshot clears its buffer, so DataStation_SetBoxCategory has to run after
 * it.
 */
#include "game/online/station/data_station.h"

#include "game/data/creature/box_creature.h"
#include "game/data/goods/dress_up_form.h"
#include "game/data/storage/box_storage.h"
#include "game/system/numbers/checksum.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

void PutU16(u8 *at, u16 value)
{
    at[0] = static_cast<u8>(value);
    at[1] = static_cast<u8>(value >> 8);
}

void PutU32(u8 *at, u32 value)
{
    for (int i = 0; i < 4; i++) {
        at[i] = static_cast<u8>(value >> (8 * i));
    }
}

// Reads from the highest byte down, so at[0] ends up lowest; this undoes the byte loop in
// DataStation_RefreshRecordCode.
u64 GetU64(const u8 *at)
{
    u64 value = 0;
    for (int i = 7; i >= 0; i--) {
        value = value << 8 | at[i];
    }
    return value;
}

constexpr u32 kSnapshotName = 0;
// Byte offsets into the snapshot. The gaps hold 30 slots: 2 bytes each from 40 to 99, 4 each from
// 100 to 219 and again from 220 to 339.
constexpr u32 kSnapshotSpecies = 40;
constexpr u32 kSnapshotPersonality = 100;
constexpr u32 kSnapshotOwner = 220;
constexpr u32 kSnapshotEggs = 340;
constexpr u32 kSnapshotForms = 344;
constexpr u32 kSnapshotWallpaper = 374;
constexpr u32 kSnapshotCategory = 375;
constexpr u32 kSnapshotCrc = 408;
// The CRC sits directly behind the bytes it covers, so it is not part of its own input.
constexpr u32 kSnapshotCovered = 408;

constexpr u32 kRecordCode = 216;
constexpr u32 kRecordCrc = 224;
constexpr u32 kRecordCrcFrom = 128;
constexpr u32 kRecordCrcTo = 220;

void RenewSnapshotCrc(u8 *snapshot)
{
    PutU16(snapshot + kSnapshotCrc, Crc16_Compute(snapshot, kSnapshotCovered));
}

} // namespace

void DataStation_BuildPhotoForm(const DressUpPhoto *photo, u8 *form)
{
    DressUpPhoto_ToUploadForm(photo, form);
    PutU16(form + 92, Crc16_Compute(form, 92));
}

void DataStation_ApplyPhotoForm(const u8 *form, DressUpPhoto *photo)
{
    DressUpPhoto_FromUploadForm(form, photo);
}

void DataStation_BuildBoxSnapshot(BoxStorage *boxes, s32 box, u8 *snapshot, u32 heapId)
{
    std::memset(snapshot, 0, DATA_STATION_BOX_SNAPSHOT_SIZE);
    // A bad box still yields a well-formed snapshot: all zero, with a matching CRC.
    if (boxes == nullptr || box < 0 || box >= static_cast<s32>(BOX_STORAGE_BOX_COUNT)) {
        RenewSnapshotCrc(snapshot);
        return;
    }
    u16 name[BOX_STORAGE_NAME_LENGTH];
    // If no String can be had, the name stays all terminators and so reads as empty.
    std::memset(name, 0xFF, sizeof name);
    if (String *text = String_New(BOX_STORAGE_NAME_LENGTH, heapId)) {
        BoxStorage_GetBoxName(boxes, box, text);
        String_CopyToChars(text, name, BOX_STORAGE_NAME_LENGTH);
        String_Free(text);
    }
    bool ended = false;
    for (u32 i = 0; i < BOX_STORAGE_NAME_LENGTH; i++) {
        // Past the terminator the name area reads as terminators.
        ended = ended || name[i] == 0xFFFF;
        PutU16(snapshot + kSnapshotName + 2 * i, ended ? 0xFFFF : name[i]);
    }
    // One bit per slot, slot 0 lowest: slot 5 sets 0x20.
    u32 eggs = 0;
    for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; slot++) {
        const BoxCreatureRecord *creature = BoxStorage_GetCreature(boxes, box, slot);
        // A skipped slot keeps the zeros from the memset.
        if (creature == nullptr) {
            continue;
        }
        PutU16(snapshot + kSnapshotSpecies + 2 * slot,
            static_cast<u16>(BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr)));
        PutU32(snapshot + kSnapshotPersonality + 4 * slot,
            BoxCreature_GetValue(creature, CREATURE_VALUE_PERSONALITY, nullptr));
        PutU32(snapshot + kSnapshotOwner + 4 * slot, BoxCreature_GetValue(creature, CREATURE_VALUE_OWNER_ID, nullptr));
        if (BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES_OR_EGG, nullptr) == CREATURE_SPECIES_BAD_EGG_VALUE) {
            eggs |= 1u << slot;
        }
        snapshot[kSnapshotForms + slot] = static_cast<u8>(BoxCreature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
    }
    PutU32(snapshot + kSnapshotEggs, eggs);
    snapshot[kSnapshotWallpaper] = static_cast<u8>(BoxStorage_GetWallpaper(boxes, box));
    RenewSnapshotCrc(snapshot);
}

// The category byte at 375 lies inside the covered range, so the CRC has to be renewed with it.
void DataStation_SetBoxCategory(u8 *snapshot, u8 category)
{
    snapshot[kSnapshotCategory] = category;
    RenewSnapshotCrc(snapshot);
}

void DataStation_CopyProfile(u8 *area, const u8 *profile)
{
    // Clearing first means a null profile gives a zeroed area, as DataStation_CopyRecord128 then
    // copies nothing.
    std::memset(area, 0, DATA_STATION_PROFILE_SIZE);
    DataStation_CopyRecord128(area, profile);
}

void DataStation_CopyRecord128(u8 *to, const u8 *from)
{
    if (from != nullptr) {
        std::memcpy(to, from, DATA_STATION_PROFILE_SIZE);
    }
}

// The source bytes are picked out of order, and of byte 27 just the lowest bit is kept.
void DataStation_BuildProfileDigest(const u8 *profile, u8 *digest)
{
    digest[0] = profile[25];
    digest[1] = profile[26];
    digest[2] = profile[21];
    digest[3] = profile[22];
    digest[4] = profile[28];
    digest[5] = profile[29];
    digest[6] = profile[27] & 1;
    digest[7] = 0;
}

void DataStation_RefreshRecordCode(u8 *record, u64 code)
{
    // An unchanged code leaves the record as it is, CRC included.
    if (GetU64(record + kRecordCode) == code) {
        return;
    }
    for (int i = 0; i < 8; i++) {
        record[kRecordCode + i] = static_cast<u8>(code >> (8 * i));
    }
    PutU16(record + kRecordCrc, Crc16_Compute(record + kRecordCrcFrom, kRecordCrcTo - kRecordCrcFrom));
}
