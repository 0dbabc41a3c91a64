#pragma once
// Trainer archives laid out from their format: the 20-byte trainer record
// and the party members of 8, 16, 10 or 18 bytes by party kind (bit 0
// moves, bit 1 held item), little-endian.
#include "support/game_data_builder.h"

#include <array>
#include <vector>

namespace test {

struct TrainerFields {
    u8 partyKind = 0;
    u8 trainerClass = 0;
    u8 byte2 = 0;
    u8 partySize = 0;
    std::array<u16, 4> items {};
    u32 aiFlags = 0;
    u32 battleKind = 0;
};
Bytes TrainerRecord(const TrainerFields &fields);

struct TrainerMemberFields {
    u8 difficulty = 0;
    u16 level = 1;
    u16 species = 0; // bits 0-9
    u16 form = 0;    // bits 10-15
    u16 item = 0;
    std::array<u16, 4> moves {};
    u16 capsule = 0;
};
// The members one after another in the party kind's layout.
Bytes TrainerPartyMembers(u8 partyKind, const std::vector<TrainerMemberFields> &members);

// The message archives: the table (59) of rows {trainer, kind} in the
// given order, with each trainer's rows together, and the offsets (137)
// of each trainer's first row for trainers 0 to the largest named (a
// trainer without rows points at a row of another trainer, or past the
// end). Row n's text is entry n of the trainer message bank.
struct TrainerMessageRow {
    u16 trainer;
    u16 kind;
};
void WriteTrainerMessageTables(const std::vector<TrainerMessageRow> &rows);

} // namespace test
