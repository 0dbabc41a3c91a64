/*
 * Reads and updates the downloaded facility data in place, as a raw byte block addressed by fixed
 * offsets. The store functions copy in a set of opponents or leaders along with the rank and room
 * it belongs to, and the opponent reader later unpacks one record into a battle-ready trainer and
 * creatures. A separate bitmap marks rooms for a single date held in the first four bytes. Check a
 * room before marking it on a new date: only the check clears marks left from another date.
 */
#include "game/data/facilities/facility_downloads.h"

#include "game/data/kinds/base_stats.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/text/message_loader.h"

#include <cstring>
#include <iterator>

// The prefix is joined to the format by literal concatenation, so the first argument must be a
// string literal.
#define Downloads_Log(...) GameLog_Print(GAME_LOG_SCRIPT, "facility downloads: " __VA_ARGS__)

namespace {

constexpr u32 kPresentByte = 254;
constexpr u32 kLeadersPresentByte = 255;
constexpr u32 kLeadersRankByte = 256;
constexpr u32 kLeadersRoomByte = 257;
// The opponents keep room before rank, the reverse of the leaders' pair above.
constexpr u32 kOpponentsRoomByte = 258;
constexpr u32 kOpponentsRankByte = 259;
constexpr u32 kMarksOffset = 4;
constexpr u32 kMarkedRooms = 200;
constexpr u32 kLeadersOffset = 4 + 256 + FACILITY_DOWNLOADED_OPPONENTS_SIZE;
constexpr u32 kOpponentsOffset = 4 + 256;
constexpr u32 kOpponentSize = 228;
constexpr u32 kNameOffset = 168;
constexpr u32 kGenderOffset = 200;
constexpr u32 kAppearanceOffset = 201;
constexpr u32 kSentencesOffset = 202;
constexpr u32 kDefaultNameBank = 22;

const u8 *Bytes(const FacilityDownloads *downloads)
{
    return reinterpret_cast<const u8 *>(downloads);
}

u8 *Bytes(FacilityDownloads *downloads)
{
    return reinterpret_cast<u8 *>(downloads);
}

bool IsRoom(u32 rank, u32 room)
{
    // Ranks and rooms count from 1. The upper limits keep mark bits inside the bitmap and let both
    // numbers fit in one byte.
    return rank >= 1 && rank <= 10 && room >= 1 && room <= kMarkedRooms;
}

u32 MarkBit(u32 rank, u32 room)
{
    // Rank 2, room 5 gives 200 + 4 = bit 204, which is bit 4 of bitmap byte 25. The last room,
    // rank 10 room 200, gives bit 1999 in byte 249, so the bitmap ends at block byte 253, just
    // before the present flags.
    return (rank - 1) * kMarkedRooms + (room - 1);
}

u16 Le16(const u8 *at)
{
    return static_cast<u16>(at[0] | at[1] << 8);
}

void ReadPhrase(const u8 *at, FacilityPhrase *out)
{
    out->kind = Le16(at);
    for (u32 i = 0; i < 3; ++i) {
        out->values[i] = Le16(at + 2 + 2 * i);
    }
}

} // namespace

bool FacilityDownloads_HasData(const FacilityDownloads *downloads)
{
    // Depends on the opponents' flag alone; storing leaders does not set it.
    return downloads != nullptr && Bytes(downloads)[kPresentByte] != 0;
}

bool FacilityDownloads_GetOpponent(const FacilityDownloads *downloads, FacilityOpponent *out, u8 n, u32 heapId)
{
    // Cleared first, so a failed call leaves zeros in the output.
    std::memset(out, 0, sizeof *out);
    if (!FacilityDownloads_HasData(downloads) || n >= FACILITY_DOWNLOADED_OPPONENTS) {
        Downloads_Log("no downloaded opponent %u", n);
        return false;
    }
    const u8 *record = Bytes(downloads) + kOpponentsOffset + kOpponentSize * n;
    FacilityTrainer &t = out->trainer;
    t.trainerId = FACILITY_DOWNLOADED_TRAINER_ID;
    t.trainerClass = record[kAppearanceOffset];
    std::fill(std::begin(t.name), std::end(t.name), 0xFFFF);
    for (u32 i = 0; i < FACILITY_NAME_LENGTH; ++i) {
        const u16 c = Le16(record + kNameOffset + 2 * i);
        if (c == 0xFFFF) {
            break;
        }
        t.name[i] = c;
    }
    // An empty name is replaced by message 0 or 1 of the default name bank, chosen by bit 1 of the
    // gender byte.
    if (t.name[0] == 0xFFFF || t.name[0] == 0) {
        u16 name[FACILITY_NAME_LENGTH + 1] {};
        const u32 gender = (record[kGenderOffset] >> 1) & 1;
        MessageLoader_CopyRawById(ARCHIVE_ID_MESSAGES, kDefaultNameBank, gender, heapId, name, std::size(name));
        std::fill(std::begin(t.name), std::end(t.name), 0xFFFF);
        for (u32 i = 0; i < FACILITY_NAME_LENGTH && name[i] != 0xFFFF; ++i) {
            t.name[i] = name[i];
        }
    }
    ReadPhrase(record + kSentencesOffset, &t.intro);
    ReadPhrase(record + kSentencesOffset + 8, &t.win);
    ReadPhrase(record + kSentencesOffset + 16, &t.lose);
    for (u32 k = 0; k < FACILITY_DOWNLOADED_CREATURES; ++k) {
        FacilityCreature &c = out->creatures[k];
        // A raw copy, so the layout of FacilityCreature must match the stored bytes.
        std::memcpy(&c, record + sizeof(FacilityCreature) * k, sizeof c);
        // The low 11 bits are the species. A creature outside the known range is zeroed in its
        // slot, and the call still succeeds with the others.
        const u32 species = c.speciesForm & 0x7FF;
        if (species == 0 || species > SPECIES_COUNT) {
            Downloads_Log("opponent %u creature %u has species %u; cleared", n, k, species);
            std::memset(&c, 0, sizeof c);
            continue;
        }
        // Forces a terminator, so reading a stored nickname cannot run past its field.
        c.nickname[FACILITY_NICKNAME_LENGTH - 1] = 0xFFFF;
    }
    return true;
}

void FacilityDownloads_StoreOpponents(FacilityDownloads *downloads, const u8 *data, u32 rank, u32 room)
{
    if (downloads == nullptr || data == nullptr || !IsRoom(rank, room)) {
        return;
    }
    u8 *bytes = Bytes(downloads);
    std::memcpy(bytes + kOpponentsOffset, data, FACILITY_DOWNLOADED_OPPONENTS_SIZE);
    bytes[kPresentByte] = 1;
    bytes[kOpponentsRankByte] = static_cast<u8>(rank);
    bytes[kOpponentsRoomByte] = static_cast<u8>(room);
}

void FacilityDownloads_StoreLeaders(FacilityDownloads *downloads, const u8 *data, u32 rank, u32 room)
{
    if (downloads == nullptr || data == nullptr || !IsRoom(rank, room)) {
        return;
    }
    u8 *bytes = Bytes(downloads);
    std::memcpy(bytes + kLeadersOffset, data, FACILITY_DOWNLOADED_LEADERS_SIZE);
    bytes[kLeadersPresentByte] = 1;
    bytes[kLeadersRankByte] = static_cast<u8>(rank);
    bytes[kLeadersRoomByte] = static_cast<u8>(room);
}

void FacilityDownloads_GetOpponentsRoom(const FacilityDownloads *downloads, u8 out[2])
{
    // Rank comes first, then room. The present flag is not consulted, and a null block gives 0 and
    // 0, which no valid room uses.
    out[0] = downloads != nullptr ? Bytes(downloads)[kOpponentsRankByte] : 0;
    out[1] = downloads != nullptr ? Bytes(downloads)[kOpponentsRoomByte] : 0;
}

void FacilityDownloads_MarkRoom(FacilityDownloads *downloads, u32 rank, u32 room, u32 date)
{
    if (downloads == nullptr || !IsRoom(rank, room)) {
        return;
    }
    u8 *bytes = Bytes(downloads);
    const u32 bit = MarkBit(rank, room);
    bytes[kMarksOffset + bit / 8] = static_cast<u8>(bytes[kMarksOffset + bit / 8] | 1u << (bit % 8));
    // The date is stored low byte first and applies to the whole bitmap, so marking under a new
    // date also carries over any marks still set.
    for (u32 i = 0; i < 4; i++) {
        bytes[i] = static_cast<u8>(date >> (8 * i));
    }
}

bool FacilityDownloads_IsRoomMarked(FacilityDownloads *downloads, u32 rank, u32 room, u32 date)
{
    if (downloads == nullptr) {
        return false;
    }
    u8 *bytes = Bytes(downloads);
    const u32 stored = static_cast<u32>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) | static_cast<u32>(bytes[3]) << 24;
    if (stored != date) {
        // Clears 250 bytes, the bitmap only, leaving the flags and records intact. The stored date
        // stays as it was until a room is marked, and this happens even when the rank or room is
        // out of range.
        std::memset(bytes + kMarksOffset, 0, kMarkedRooms * 10 / 8);
        return false;
    }
    if (!IsRoom(rank, room)) {
        return false;
    }
    const u32 bit = MarkBit(rank, room);
    return (bytes[kMarksOffset + bit / 8] >> (bit % 8) & 1) != 0;
}
