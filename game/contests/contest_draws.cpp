// Who meets on the stage: computer entrants and judges drawn from archive
// 90's rows, the theme, and the entrants' dress-up. The random numbers are
// drawn in a fixed order so that two runs from one generator state agree.
#include "game/contests/contest.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/goods/accessory_case.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"

#include <algorithm>
#include <cstring>

namespace {

// The same level is given to each computer entrant's creature.
constexpr u32 kEntrantLevel = 10;
constexpr u32 kAccessorySlots = CONTEST_PHOTO_CLIPS;

// Byte offsets within one entrant row. The two-byte fields are low byte first; ENTRANT_MOVES
// starts four of them, ENTRANT_STATS six single bytes.
enum EntrantByte : u32 {
    ENTRANT_TRAINER_OBJECT = 8,
    ENTRANT_MOVES = 12,
    ENTRANT_SPECIES = 20,
    ENTRANT_NICKNAME = 22,
    ENTRANT_TRAINER_NAME = 24,
    ENTRANT_STATS = 26,
    // Bits 0 to 2 hold the rank and the bits from 3 up one flag per contest type. 0x21 is rank 1,
    // type 2.
    ENTRANT_RANK_TYPES = 32,
    // Four two-bit fields from the low end: pool, availability, gender, AI level. 0x5C splits into
    // pool 0, availability 3, gender 1 and AI level 1.
    ENTRANT_FLAGS = 33,
    // One byte per theme, each a row number in the dress-up member: theme 5 reads byte 39.
    ENTRANT_DRESS_UP = 34,
    ENTRANT_RIBBON_LEVEL = 46,
};

// Before the unlock, values 0 and 1 can be drawn; after it 0, 2 and 3. Special rows therefore
// appear only once unlocked.
enum Availability : u32 {
    AVAILABLE_ALWAYS = 0,
    AVAILABLE_LOCKED = 1,
    AVAILABLE_UNLOCKED = 2,
    AVAILABLE_SPECIAL = 3,
};

u16 ReadU16(const u8 *bytes)
{
    return static_cast<u16>(bytes[0] | bytes[1] << 8);
}

// A member of archive 90 from the heap's tail and its whole rows; rows 0
// (nothing loaded) when it is missing or shorter than a row.
struct Member {
    u8 *bytes = nullptr;
    u32 rows = 0;
};

// The caller owns the bytes and releases them with FreeMember. A size that is not a multiple of
// rowSize is logged, but its whole rows are still used: 100 bytes in rows of 48 give 2. rowSize
// must not be zero.
Member LoadMember(u32 member, u32 rowSize, u32 heapId)
{
    Member loaded;
    const u32 size = Archive_Exists(CONTEST_ARCHIVE) ? Archive_GetMemberSizeById(CONTEST_ARCHIVE, member) : 0;
    if (size % rowSize != 0) {
        Contest_Log("archive 90 member %u: %u bytes is no whole number of %u-byte rows", member, size, rowSize);
    }
    if (size < rowSize) {
        Contest_Log("archive 90 member %u missing or short (%u bytes)", member, size);
        return loaded;
    }
    loaded.bytes = static_cast<u8 *>(Archive_LoadMemberByIdFromTail(CONTEST_ARCHIVE, member, heapId));
    // rows stays 0 when the load fails, so callers can test rows alone.
    if (loaded.bytes != nullptr) {
        loaded.rows = size / rowSize;
    }
    return loaded;
}

// Accepts a member that never loaded, and resets it so that a second call does nothing.
void FreeMember(Member *member)
{
    if (member->bytes != nullptr) {
        Heap_Free(member->bytes);
    }
    *member = {};
}

u32 Availability(const u8 *row)
{
    return row[ENTRANT_FLAGS] >> 2 & 3;
}

bool IsPractice(u32 mode)
{
    return mode == 3 || mode == 5 || mode == 7;
}

bool IsRehearsal(u32 mode)
{
    return mode == 4 || mode == 6 || mode == 8;
}

// A row must pass the rank, type, availability and pool tests. type has to be checked by the
// caller, as it is used as a shift count.
bool Matches(const u8 *row, u32 mode, u32 type, u32 rank, bool unlocked)
{
    const u32 available = Availability(row);
    if ((row[ENTRANT_RANK_TYPES] & 7) != rank || (row[ENTRANT_RANK_TYPES] >> (3 + type) & 1) == 0) {
        return false;
    }
    if (unlocked ? available == AVAILABLE_LOCKED : available >= AVAILABLE_UNLOCKED) {
        return false;
    }
    // Pool bit 1 admits a row to practice and bit 0 to rehearsal, so 3 serves both. The remaining
    // modes take only rows with neither bit.
    const u32 pool = row[ENTRANT_FLAGS] & 3;
    if (IsPractice(mode)) {
        return (pool & 2) != 0;
    }
    if (IsRehearsal(mode)) {
        return (pool & 1) != 0;
    }
    return pool == 0;
}

// Types 0 to 3 share byte 4, two bits each, and the next type uses the low bits of byte 5. With
// byte 4 at 0x24, type 1 has role 1, type 2 has role 2, and types 0 and 3 have role 0.
u32 JudgeRole(const u8 *row, u32 type)
{
    return type < 4 ? row[4] >> (2 * type) & 3 : row[5] & 3;
}

// Needs the slot's entrant record, its creature and the manager's theme to be set already. The row
// holds four-byte accessory entries, then the count at byte 80, the creature's layer at 81 and the
// backdrop at 82.
void DressSlot(ContestManager *manager, u32 slot, const Member &rows)
{
    ContestPhoto *photo = manager->photos[slot];
    ContestPhoto_Clear(photo);
    const u32 row = manager->entrants[slot].bytes[ENTRANT_DRESS_UP + manager->theme];
    // A member that failed to load has 0 rows, so each slot ends here with a plain photo of its
    // creature and rank.
    if (row >= rows.rows) {
        Contest_Log("entrant slot %u: dress-up row %u past the member's %u", slot, row, rows.rows);
        ContestPhoto_SetCreature(
            photo, manager->creatures[slot], CONTEST_PHOTO_CREATURE_X, CONTEST_PHOTO_CREATURE_Y, 0);
        ContestPhoto_SetRank(photo, manager->rank);
        return;
    }
    const u8 *dress = rows.bytes + row * CONTEST_DRESS_UP_ROW;
    // Layers are signed bytes: 0xFE is layer -2.
    const s32 creatureLayer = static_cast<s8>(dress[81]);
    ContestPhoto_SetCreature(
        photo, manager->creatures[slot], CONTEST_PHOTO_CREATURE_X, CONTEST_PHOTO_CREATURE_Y, creatureLayer);
    // The stored count is capped so that n stays within the photo's clips.
    const u32 used = std::min<u32>(dress[80], kAccessorySlots);
    if (dress[80] > kAccessorySlots) {
        Contest_Log("dress-up row %u: %u accessories, only %u kept", row, dress[80], kAccessorySlots);
    }
    for (u32 n = 0; n < used; n++) {
        const u8 *entry = dress + 4 * n;
        if (entry[0] >= ACCESSORY_COUNT) {
            Contest_Log("dress-up row %u: accessory %u not stored", row, entry[0]);
            // Position n is skipped, not reused: the following accessories keep their own clip
            // numbers.
            continue;
        }
        // An accessory is drawn over the creature.
        const s32 layer = std::max<s32>(static_cast<s8>(entry[3]), creatureLayer + 1);
        // With the creature on layer 5, an entry asking for layer 3 is put on 6, while one asking
        // for 9 stays on 9.
        ContestPhoto_SetClip(photo, n, entry[0], entry[1], entry[2], layer);
    }
    ContestPhoto_SetBackdrop(photo, dress[82] < BACKDROP_COUNT ? dress[82] : 0);
    ContestPhoto_SetRank(photo, manager->rank);
}

} // namespace

// Draws the entrants, builds their creatures, copies out names and traits, and dresses them last
// because the photos need the creatures. On a false return, slots handled before the failure keep
// their new contents.
bool ContestManager_SetUpComputerEntrants(ContestManager *manager, u32 gameCleared, u32 nationalIndex)
{
    if (!Contest_PickEntrants(manager, CONTEST_PARENT_HEAP, CONTEST_SLOTS - 1, manager->type, manager->rank,
            manager->mode, gameCleared, nationalIndex)) {
        return false;
    }
    for (u32 slot = 1; slot < CONTEST_SLOTS; slot++) {
        Contest_BuildEntrantCreature(&manager->entrants[slot], manager->creatures[slot], HEAP_ID_CONTEST);
        // A name string from an earlier call is reused, so repeated set-ups do not allocate
        // another.
        if (manager->names[slot] == nullptr) {
            manager->names[slot] = String_New(CONTEST_NAME_LENGTH, HEAP_ID_CONTEST);
            if (manager->names[slot] == nullptr) {
                Contest_Log("no room for entrant slot %u's name", slot);
                return false;
            }
        }
        // The name comes from the creature, where Contest_BuildEntrantCreature has just stored it
        // from the message bank.
        Creature_GetValue(manager->creatures[slot], CREATURE_VALUE_OWNER_NAME, manager->names[slot]);
    }
    for (u32 slot = 1; slot < CONTEST_SLOTS; slot++) {
        const u8 flags = manager->entrants[slot].bytes[ENTRANT_FLAGS];
        manager->gender[slot] = flags >> 4 & 3;
        manager->aiLevel[slot] = flags >> 6 & 3;
        manager->ribbonLevel[slot] = manager->entrants[slot].bytes[ENTRANT_RIBBON_LEVEL];
        manager->trainerObject[slot] = ReadU16(manager->entrants[slot].bytes + ENTRANT_TRAINER_OBJECT);
    }
    Contest_DressComputerEntrants(manager, CONTEST_PARENT_HEAP);
    return true;
}

// Lists the matching rows, then fills the last count slots with different rows. Entrants are
// written only once enough rows are known to exist, so a false return leaves them as they were.
// The row data and the list are temporary and released before returning.
bool Contest_PickEntrants(ContestManager *manager, u32 heapId, u32 count, u32 type, u32 rank, u32 mode,
    u32 gameCleared, u32 nationalIndex)
{
    if (count == 0 || count > CONTEST_SLOTS - 1 || type >= CONTEST_TYPE_COUNT) {
        Contest_Log("entrant draw of %u for type %u refused", count, type);
        return false;
    }
    Member member = LoadMember(CONTEST_MEMBER_ENTRANTS, CONTEST_ENTRANT_ROW, heapId);
    if (member.rows == 0) {
        FreeMember(&member);
        return false;
    }
    // Sized for the case that each row matches, so the filling loop needs no bounds check.
    auto *list = static_cast<u16 *>(Heap_AllocFromTail(heapId, member.rows * sizeof(u16)));
    if (list == nullptr) {
        Contest_Log("no room for the entrant list");
        FreeMember(&member);
        return false;
    }
    // Both values must be exactly 1; other nonzero values do not unlock.
    const bool unlocked = gameCleared == 1 && nationalIndex == 1;
    u32 length = 0;
    u32 specials = 0;
    for (u32 row = 0; row < member.rows; row++) {
        const u8 *bytes = member.bytes + row * CONTEST_ENTRANT_ROW;
        if (Matches(bytes, mode, type, rank, unlocked)) {
            list[length++] = static_cast<u16>(row);
            specials += Availability(bytes) == AVAILABLE_SPECIAL ? 1 : 0;
        }
    }
    auto rowAt = [&](u32 position) { return member.bytes + list[position] * CONTEST_ENTRANT_ROW; };
    bool drawn = false;
    // A rehearsal takes the first matching rows in table order for all slots, slot 0 included. It
    // ignores count and draws no random number.
    if (IsRehearsal(mode)) {
        drawn = length >= CONTEST_SLOTS;
        for (u32 slot = 0; drawn && slot < CONTEST_SLOTS; slot++) {
            std::memcpy(manager->entrants[slot].bytes, rowAt(slot), CONTEST_ENTRANT_ROW);
        }
    } else if (length - specials >= count) {
        // Only non-special rows can fill a slot: fewer than the slots would draw for ever.
        drawn = true;
        ContestEntrantRecord special {};
        if (specials != 0) {
            // Selects the n-th special row counting from 0. With 3 specials and a random value of
            // 8, n is 2, the third one.
            u32 n = Contest_Random() % specials;
            for (u32 position = 0; position < length; position++) {
                // n is counted down only on special rows, because the second test is skipped for
                // the others.
                if (Availability(rowAt(position)) == AVAILABLE_SPECIAL && n-- == 0) {
                    std::memcpy(special.bytes, rowAt(position), CONTEST_ENTRANT_ROW);
                    break;
                }
            }
        }
        for (u32 slot = CONTEST_SLOTS - count; slot < CONTEST_SLOTS; slot++) {
            u32 position = 0;
            // Special rows stay in the list and are drawn past. The loop ends because at least
            // count ordinary rows were there at the start and each slot uses up one.
            do {
                position = Contest_Random() % length;
            } while (Availability(rowAt(position)) == AVAILABLE_SPECIAL);
            std::memcpy(manager->entrants[slot].bytes, rowAt(position), CONTEST_ENTRANT_ROW);
            // Removing the drawn row keeps an entrant from appearing twice. Drawing position 1
            // from 4, 7, 9, 12 moves two entries and leaves 4, 9, 12.
            std::memmove(list + position, list + position + 1, (length - position - 1) * sizeof(u16));
            length--;
        }
        // If any special row matched, exactly one takes part, replacing an entrant already drawn.
        // This comes after the slot draws, and moving it would change the result for a given
        // generator state.
        if (specials != 0) {
            const u32 slot = CONTEST_SLOTS - count + Contest_Random() % count;
            manager->entrants[slot] = special;
        }
    }
    if (!drawn) {
        Contest_Log("too few entrants for rank %u, type %u, mode %u (%u rows, %u special)", rank, type, mode, length,
            specials);
    }
    Heap_Free(list);
    FreeMember(&member);
    return drawn;
}

// Needs two regular judges and one head judge of the rank. The regular ones are the first two in
// table order; only the head judge is drawn at random.
bool Contest_PickJudges(ContestManager *manager, u32 heapId, u32 headJudgeSlot, u32 type, u32 rank)
{
    if (headJudgeSlot >= CONTEST_JUDGES || type >= CONTEST_TYPE_COUNT) {
        Contest_Log("judge draw for slot %u, type %u refused", headJudgeSlot, type);
        return false;
    }
    Member member = LoadMember(CONTEST_MEMBER_JUDGES, CONTEST_JUDGE_ROW, heapId);
    // One block holds both lists, each with room for all rows, so a single Heap_Free releases
    // them. Without rows nothing is allocated, and the null check covers both failures.
    u16 *lists = member.rows != 0 ? static_cast<u16 *>(Heap_AllocFromTail(heapId, 2 * member.rows * sizeof(u16)))
                                  : nullptr;
    if (lists == nullptr) {
        FreeMember(&member);
        Contest_Log("no judges for rank %u, type %u", rank, type);
        return false;
    }
    u16 *regular = lists;
    u16 *head = lists + member.rows;
    u32 regulars = 0;
    u32 heads = 0;
    for (u32 row = 0; row < member.rows; row++) {
        const u8 *bytes = member.bytes + row * CONTEST_JUDGE_ROW;
        // Byte 5 also carries the last type's role in its low two bits. 0x0A means rank 2 and, for
        // that type, role 2.
        if ((bytes[5] >> 2 & 3) != rank) {
            continue;
        }
        const u32 role = JudgeRole(bytes, type);
        // Role 1 is a regular judge, 2 and 3 are head judges, and 0 leaves the row out for this
        // type.
        if (role == 1) {
            regular[regulars++] = static_cast<u16>(row);
        } else if (role >= 2) {
            head[heads++] = static_cast<u16>(row);
        }
    }
    const bool drawn = regulars >= 2 && heads >= 1;
    if (drawn) {
        auto rowAt = [&](u16 row) { return member.bytes + row * CONTEST_JUDGE_ROW; };
        std::memcpy(manager->judges[0].bytes, rowAt(regular[0]), CONTEST_JUDGE_ROW);
        std::memcpy(manager->judges[1].bytes, rowAt(regular[1]), CONTEST_JUDGE_ROW);
        std::memcpy(manager->judges[2].bytes, rowAt(head[Contest_Random() % heads]), CONTEST_JUDGE_ROW);
        manager->headJudgeSlot = static_cast<u8>(headJudgeSlot);
        // The head judge is placed last and then swapped into the wanted slot. For slot 0, the
        // first regular judge moves to slot 2; for slot 2 nothing changes.
        std::swap(manager->judges[headJudgeSlot], manager->judges[2]);
    } else {
        Contest_Log("too few judges for rank %u, type %u (%u regular, %u head)", rank, type, regulars, heads);
    }
    Heap_Free(lists);
    FreeMember(&member);
    return drawn;
}

// Creature_Init runs first and the row's moves, names and contest values are then set over it. The
// personality is made beforehand, from the species and the row's gender bits.
void Contest_BuildEntrantCreature(const ContestEntrantRecord *record, CreatureRecord *creature, u32 heapId)
{
    const u8 *bytes = record->bytes;
    const u32 species = ReadU16(bytes + ENTRANT_SPECIES);
    const u32 personality = Creature_MakeGenderedPersonality(species, bytes[ENTRANT_FLAGS] >> 4 & 3, 0);
    Creature_Init(creature, species, kEntrantLevel, CREATURE_IVS_RANDOM, 1, personality,
        CREATURE_OWNER_ID_RANDOM_NOT_SHINY, 0);
    for (u32 k = 0; k < 4; k++) {
        // Moves are two bytes apart, so k = 3 reads bytes 18 and 19, just before the species.
        const u32 move = ReadU16(bytes + ENTRANT_MOVES + 2 * k);
        Creature_SetValue(creature, CREATURE_VALUE_MOVE_1 + k, &move);
    }
    // Without a loader, or without one of the texts, the affected names stay as Creature_Init left
    // them and the rest is still set.
    if (MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, CONTEST_ENTRANT_BANK,
            heapId);
        loader != nullptr) {
        for (auto [field, at] : { std::pair { CREATURE_VALUE_NICKNAME, ENTRANT_NICKNAME },
                 std::pair { CREATURE_VALUE_OWNER_NAME, ENTRANT_TRAINER_NAME } }) {
            if (String *text = MessageLoader_GetNewString(loader, ReadU16(bytes + at)); text != nullptr) {
                Creature_SetValue(creature, field, text);
                String_Free(text);
            }
        }
        MessageLoader_Free(loader);
    }
    for (u32 k = 0; k < 6; k++) {
        const u32 stat = bytes[ENTRANT_STATS + k];
        // Relies on the six contest values having consecutive field numbers, in the order of the
        // row's bytes.
        Creature_SetValue(creature, CREATURE_VALUE_CONTEST_FIRST + k, &stat);
    }
}

void Contest_DressComputerEntrants(ContestManager *manager, u32 heapId)
{
    Member member = LoadMember(CONTEST_MEMBER_DRESS_UP, CONTEST_DRESS_UP_ROW, heapId);
    // Outside rehearsal the players' slots come first and their photos are not touched.
    const u32 first = Contest_IsRehearsalMode(manager) ? 0 : manager->playerCount;
    for (u32 slot = first; slot < CONTEST_SLOTS; slot++) {
        DressSlot(manager, slot, member);
    }
    FreeMember(&member);
}

// Ranks 0, 1 and 2 choose among the first 3, 6 and 9 table entries, so each rank adds three
// themes. For rank 1, a random value of 10 gives index 4, which is theme 1. Rank 3, or anyTheme
// equal to 1, bypasses the table and draws from the full theme count.
u32 Contest_PickTheme(u32 rank, u32 anyTheme)
{
    if (rank == 3 || anyTheme == 1) {
        return Random_Next() % CONTEST_THEME_COUNT;
    }
    constexpr u8 kThemes[9] = { 2, 3, 4, 0, 1, 5, 6, 7, 8 };
    const u32 length = 3 + 3 * std::min<u32>(rank, 2);
    return kThemes[Random_Next() % length];
}
