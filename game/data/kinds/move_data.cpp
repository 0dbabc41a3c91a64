/*
 * Loads fixed-size move records from an archive and picks single fields out of their raw bytes.
 * Single lookups read the record anew each time, while the table loader keeps one archive open for
 * the whole run. An absent move ends as a zeroed record, so the field readers need no error path.
 */
#include "game/data/kinds/move_data.h"

#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kArchiveMoves = 9;

} // namespace

bool MoveData_Load(u32 move, MoveData *record)
{
    std::memset(record, 0, sizeof *record);
    if (move >= MOVE_COUNT || Archive_ReadMemberUpToById(record->bytes, kArchiveMoves, move, sizeof record->bytes) != sizeof record->bytes) {
        // A short read may already have written part of the record, so it is cleared a second
        // time.
        std::memset(record, 0, sizeof *record);
        return false;
    }
    return true;
}

void MoveData_LoadTable(void *table)
{
    auto *records = static_cast<MoveData *>(table);
    // One open for the whole table; without room for the handle, one a move.
    ArchiveHandle *archive = Archive_Open(kArchiveMoves, HEAP_ID_APPLICATION);
    for (u32 move = 0; move < MOVE_COUNT; move++) {
        if (archive == nullptr) {
            MoveData_Load(move, &records[move]);
            continue;
        }
        u8 *bytes = records[move].bytes;
        u32 at = 0;
        u32 size = 0;
        // The size is checked before reading because the read goes by archive offset and would
        // otherwise run past the end of a short member.
        const bool whole = Archive_LocateMember(archive, move, &at, &size) && size >= MOVE_DATA_SIZE
            && Archive_ReadAt(archive, at, MOVE_DATA_SIZE, bytes) == MOVE_DATA_SIZE;
        if (!whole) {
            // Clears whatever a failed or partial read left, and also a record that was never
            // read, since the caller's table is not zeroed beforehand.
            std::memset(bytes, 0, MOVE_DATA_SIZE);
        }
    }
    if (archive != nullptr) {
        Archive_Close(archive);
    }
}

u32 MoveData_GetRecordField(const MoveData *record, u32 field)
{
    if (record == nullptr) {
        return 0;
    }
    const u8 *b = record->bytes;
    switch (field) {
    case MOVE_VALUE_EFFECT:
        return b[0] | (b[1] << 8);
    case MOVE_VALUE_RANGE:
        return b[8] | (b[9] << 8);
    case MOVE_VALUE_PRIORITY:
        // Goes through s8 and s32 to keep the sign: byte 0xFF comes back as 0xFFFFFFFF, which is
        // -1 once cast to s32.
        return static_cast<u32>(static_cast<s32>(static_cast<s8>(b[10])));
    case MOVE_VALUE_FLAGS:
        return b[11];
    case MOVE_VALUE_CONTEST_EFFECT:
        return b[12];
    case MOVE_VALUE_CONTEST_CATEGORY:
        return b[13];
    default:
        // 1-6 are the bytes 2-7.
        return field >= MOVE_VALUE_CLASS && field <= MOVE_VALUE_EFFECT_CHANCE ? b[field + 1] : 0;
    }
}

u32 MoveData_GetValue(u32 move, u32 field)
{
    MoveData record;
    MoveData_Load(move, &record);
    return MoveData_GetRecordField(&record, field);
}

u32 Move_GetMaxPp(u32 move, u32 ppUps)
{
    u32 base = MoveData_GetValue(move, MOVE_VALUE_PP);
    // Multiplying before dividing keeps the fraction as long as possible: base 8 with 2 ups gives
    // 8 + 16 / 5 = 11, where dividing first would give 10.
    return base + base * (ppUps < MOVE_PP_UPS_MAX ? ppUps : MOVE_PP_UPS_MAX) / 5;
}
