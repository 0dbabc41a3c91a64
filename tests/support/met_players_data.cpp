/*
 * Lays out met-player records as raw bytes. One function turns a player's fields into a single
 * record, and the other copies finished records into a caller's list, so each record handed over
 * must be LINK_RECORD_SIZE bytes long.
 */
#include "support/met_players_data.h"

#include "game/data/blocks/link_records.h"
#include "support/archive_builder.h"

#include <cstring>

namespace test {

std::vector<u8> MetPlayerRecord(u32 id, std::initializer_list<u16> name, u8 gender, std::initializer_list<u32> metIds)
{
    std::vector<u8> record(LINK_RECORD_SIZE, 0);
    u32 n = 0;
    for (u16 c : name) {
        if (n < 8) {
            PutU16(record, 2 * n++, c);
        }
    }
    // A full eight-character name gets no end code; a three-character one gets it at byte 6.
    if (n < 8) {
        PutU16(record, 2 * n, 0xFFFF);
    }
    PutU32(record, LINK_RECORD_ID, id);
    record[LINK_RECORD_GENDER] = gender;
    u32 m = 0;
    for (u32 met : metIds) {
        // Ids beyond LINK_RECORD_COUNT are dropped.
        if (m < LINK_RECORD_COUNT) {
            PutU32(record, LINK_RECORD_MET_IDS + 4 * m++, met);
        }
    }
    return record;
}

void WriteMetPlayers(u8 *list, const std::vector<std::vector<u8>> &records)
{
    for (u32 r = 0; r < LINK_RECORD_COUNT; r++) {
        u8 *at = list + r * LINK_RECORD_SIZE;
        std::memset(at, 0, LINK_RECORD_SIZE);
        if (r < records.size()) {
            std::memcpy(at, records[r].data(), LINK_RECORD_SIZE);
        } else {
            at[0] = 0xFF; // an empty record's name starts with the end code
            at[1] = 0xFF;
        }
    }
}

} // namespace test
