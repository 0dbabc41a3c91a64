/*
 * Packs trainer data into little-endian bytes through Put16 and Put32. The record and party
 * functions return their bytes, while WriteTrainerMessageTables stores its two archives itself. No
 * function checks partySize or partyKind in a record against the members passed separately.
 */
#include "support/trainer_builder.h"

#include <algorithm>

namespace test {

namespace {

void Put16(Bytes &bytes, u32 value)
{
    bytes.push_back(static_cast<u8>(value));
    bytes.push_back(static_cast<u8>(value >> 8));
}

void Put32(Bytes &bytes, u32 value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

} // namespace

Bytes TrainerRecord(const TrainerFields &fields)
{
    Bytes bytes { fields.partyKind, fields.trainerClass, fields.byte2, fields.partySize };
    for (u16 item : fields.items) {
        Put16(bytes, item);
    }
    Put32(bytes, fields.aiFlags);
    Put32(bytes, fields.battleKind);
    return bytes;
}

Bytes TrainerPartyMembers(u8 partyKind, const std::vector<TrainerMemberFields> &members)
{
    Bytes bytes;
    for (const TrainerMemberFields &member : members) {
        bytes.push_back(member.difficulty);
        bytes.push_back(0);
        Put16(bytes, member.level);
        // The mask keeps a large species out of the form bits: species 5 with form 2 packs as
        // 0x0805.
        Put16(bytes, (member.species & 0x3FF) | (member.form << 10));
        // The item goes before the moves, so kind 3 has it at byte 6, the moves at 8-15 and the
        // capsule at 16.
        if ((partyKind & 2) != 0) {
            Put16(bytes, member.item);
        }
        if ((partyKind & 1) != 0) {
            for (u16 move : member.moves) {
                Put16(bytes, move);
            }
        }
        Put16(bytes, member.capsule);
    }
    return bytes;
}

void WriteTrainerMessageTables(const std::vector<TrainerMessageRow> &rows)
{
    Bytes table;
    u32 trainers = 0;
    for (const TrainerMessageRow &row : rows) {
        trainers = std::max<u32>(trainers, row.trainer + 1u);
        for (u16 word : { row.trainer, row.kind }) {
            table.push_back(static_cast<u8>(word));
            table.push_back(static_cast<u8>(word >> 8));
        }
    }
    Bytes offsets;
    for (u32 trainer = 0; trainer < trainers; trainer++) {
        // Offsets count bytes, four a row. With rows for trainers 2, 2 and 5, trainer 5 gets 8,
        // and trainer 3, having none, keeps the table's length, 12.
        u32 first = static_cast<u32>(table.size());
        for (u32 n = 0; n < rows.size(); n++) {
            if (rows[n].trainer == trainer) {
                first = n * 4;
                break;
            }
        }
        offsets.push_back(static_cast<u8>(first));
        offsets.push_back(static_cast<u8>(first >> 8));
    }
    WriteGameArchive(59, { table });
    WriteGameArchive(137, { offsets });
}

} // namespace test
