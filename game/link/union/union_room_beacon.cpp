// The group-activity record the own beacon carries, the checked view of a
// scanned beacon, and the greeting and talk ids a beacon's code gives.
#include "game/link/union/union_room.h"

#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_field.h"
#include "game/link/comm_info.h"
#include "game/link/comm_wireless.h"

#include <cstring>

namespace {

// The own record as last written; the beacon holds its copy.
UnionActivityRecord sOwnRecord;

// Codes 0, 4 and anything above 13 carry no members. Writing the own record and reading a scanned
// one both go through this test, so the two sides agree on when the member fields count.
bool CarriesMembers(u32 code)
{
    return (code >= 1 && code <= 3) || (code >= 5 && code <= UNION_ROOM_ACTIVITY_MAX);
}

// Assembles the value low byte first, so the source needs no alignment.
u32 ReadU32(const u8 *bytes)
{
    return static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 | static_cast<u32>(bytes[2]) << 16
        | static_cast<u32>(bytes[3]) << 24;
}

// Greeting ids by code: {male first, male count, female first, female
// count}; a count of 1 is a fixed id.
struct GreetingRow {
    // A row's ids run on from its first: { 53, 4, 113, 4 } covers 53-56 for male and 113-116 for
    // female.
    u16 male;
    u8 maleCount;
    u16 female;
    u8 femaleCount;
};

// Indexed directly by activity code, so the rows must stay in code order.
constexpr GreetingRow kGreetings[UNION_ROOM_ACTIVITY_MAX + 1] = {
    { 40, 1, 40, 1 },
    { 53, 4, 113, 4 },
    { 79, 4, 139, 4 },
    { 93, 4, 153, 4 },
    { 40, 1, 100, 1 },
    { 44, 2, 104, 2 },
    { 61, 4, 121, 4 },
    { 68, 2, 128, 2 },
    { 53, 4, 113, 4 },
    { 79, 4, 139, 4 },
    { 93, 4, 153, 4 },
    { 40, 1, 100, 1 },
    { 93, 4, 153, 4 },
    { 93, 4, 153, 4 },
};

} // namespace

// Entry i describes link id i + 1; the parent at id 0 is not listed. Only the two member arrays
// are written, so the caller must clear the rest of the record.
void UnionRoom_FillMembers(UnionActivityRecord *record)
{
    // On a console with any other link id all four entries are zeroed, even where profiles are
    // known.
    const bool parent = Comm_GetCurrentNetId() == 0;
    for (u32 i = 0; i < UNION_ROOM_MEMBERS; i++) {
        const TrainerInfo *info = CommInfo_GetPlayerProfile(i + 1);
        if (info == nullptr || !parent) {
            record->memberIds[i] = 0;
            record->members[i] = 0;
            continue;
        }
        // Appearance 5 packs to 0x05 with gender 0 and to 0x85 otherwise.
        record->memberIds[i] = TrainerInfo_GetId(info);
        record->members[i]
            = static_cast<u8>((TrainerInfo_GetAppearance(info) & 0x7F) | (TrainerInfo_GetGender(info) != 0 ? 0x80 : 0));
    }
}

// Starts from a zeroed record, so members of an earlier activity do not linger when the new code
// carries none.
void FieldComm_SetBeaconActivity(u32 activity)
{
    UnionActivityRecord record {};
    if (CarriesMembers(activity)) {
        UnionRoom_FillMembers(&record);
    }
    record.code = static_cast<u8>(activity);
    sOwnRecord = record;
    CommWireless_SetActivityRecord(&record);
    CommWireless_RefreshBeacon();
}

u32 FieldComm_GetBeaconActivity()
{
    return sOwnRecord.code;
}

u32 UnionRoom_GetOwnActivity()
{
    return sOwnRecord.code;
}

// Also resets the own activity to code 0 without members. With a null sentence only that reset
// happens.
void UnionRoom_SetBeaconGreeting(const Sentence *sentence)
{
    UnionActivityRecord record {};
    sOwnRecord = record;
    if (sentence != nullptr) {
        CommWireless_SetGreeting(reinterpret_cast<const u8 *>(sentence));
    }
    CommWireless_SetActivityRecord(&record);
    CommWireless_RefreshBeacon();
}

void UnionBeacon_Read(const u8 *gameInfo, u32 length, UnionBeacon *beacon)
{
    *beacon = {};
    beacon->greeting.kind = SENTENCE_KIND_NONE;
    // With the record at offset 48, anything under 80 bytes leaves the view empty: `present` 0 and
    // no greeting.
    if (gameInfo == nullptr || length < COMM_BEACON_ACTIVITY + sizeof(UnionActivityRecord)) {
        return;
    }
    beacon->present = 1;
    beacon->ownerId = ReadU32(gameInfo + COMM_BEACON_TRAINER_ID);
    // Checked in a local copy first, so a rejected greeting leaves the kind set above.
    Sentence greeting;
    std::memcpy(&greeting, gameInfo + COMM_BEACON_GREETING, sizeof greeting);
    if (Sentence_IsValid(&greeting) != 0) {
        beacon->greeting = greeting;
    }
    std::memcpy(&beacon->trainer, gameInfo + COMM_BEACON_PROFILE, sizeof beacon->trainer);
    // A name is read at most 8 code units long; one without a terminator
    // is cut there.
    u32 nameLength = 0;
    while (nameLength < UNION_ROOM_NAME_LENGTH && beacon->trainer.name[nameLength] != 0xFFFF) {
        beacon->name[nameLength] = beacon->trainer.name[nameLength];
        nameLength++;
    }
    // The index is at most 8, the last of the nine entries.
    beacon->name[nameLength] = 0xFFFF;
    beacon->trainer.name[nameLength < TRAINER_NAME_LENGTH ? nameLength : TRAINER_NAME_LENGTH] = 0xFFFF;
    beacon->trainer.gender = beacon->trainer.gender != 0 ? 1 : 0;
    UnionActivityRecord record;
    std::memcpy(&record, gameInfo + COMM_BEACON_ACTIVITY, sizeof record);
    // Kept even above 13; the greeting and talk lookups below have a fallback for such codes.
    beacon->activity.code = record.code;
    if (CarriesMembers(record.code)) {
        for (u32 i = 0; i < UNION_ROOM_MEMBERS; i++) {
            beacon->activity.members[i] = record.members[i];
            // A zero member byte marks an empty entry, so its id is dropped.
            beacon->activity.memberIds[i] = record.members[i] != 0 ? record.memberIds[i] : 0;
        }
    }
}

// Code 1, gender 0 and random 6 give 53 + 6 % 4 = 55. Codes above 13 give 40 for either gender.
u32 UnionBeacon_GreetingFor(u32 code, u32 gender, u32 random)
{
    if (code > UNION_ROOM_ACTIVITY_MAX) {
        return UNION_ROOM_GREETING_DEFAULT;
    }
    const GreetingRow &row = kGreetings[code];
    const u32 first = gender != 0 ? row.female : row.male;
    const u32 count = gender != 0 ? row.femaleCount : row.maleCount;
    return first + (count > 1 ? random % count : 0);
}

// Codes 4-12 and those above 13 fall to type 5.
u32 UnionBeacon_TalkTypeFor(u32 code)
{
    switch (code) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
    case 13:
        return 4;
    default:
        return 5;
    }
}
