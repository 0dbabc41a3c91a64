#include "support/trainer_builder.h"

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
        Put16(bytes, (member.species & 0x3FF) | (member.form << 10));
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

} // namespace test
