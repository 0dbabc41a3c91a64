/*
 * Gives typed access to the facility save block, whose raw byte areas are viewed as suspended
 * challenges, player data, downloads and flags. Callers first get a view from the save, then read
 * or write it by value id and entry number. Each challenge type has a table of entry counts that
 * screens both id and entry before any access, so the switches after it rely on that check. The
 * challenge views overlay the same bytes, so the block holds one suspended challenge at a time.
 * Each challenge's mode byte also carries the bit that says whether it is saved.
 */
#include "game/data/facilities/facility_data.h"

#include "game/data/blocks/save_blocks.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kSaveBlockFacility = 23;

// Stands in for a stored sentence when the index is bad. It is shared by all such calls and is not
// part of the save, so whatever is written to it is lost.
Sentence sScratchSentence;

FacilityFlags *FlagsAt(SaveData *save, u32 n)
{
    // The index is not checked here; the four callers pass the constants 0 to 3.
    return reinterpret_cast<FacilityFlags *>(SaveData_GetFacilityData(save)->flags[n]);
}

} // namespace

u32 FacilityRecords_GetSize()
{
    return sizeof(FacilityData);
}

void FacilityRecords_Init(void *block)
{
    std::memset(block, 0, sizeof(FacilityData));
}

FacilityData *SaveData_GetFacilityData(SaveData *save)
{
    return static_cast<FacilityData *>(SaveData_GetBlock(save, kSaveBlockFacility));
}

TowerChallengeSave *SaveData_GetTowerChallengeSave(SaveData *save)
{
    // This area is shared with the B, C, D and E challenges below. Writing through one view
    // changes what the others read, and nothing in the bytes is checked to tell which facility
    // wrote them.
    return reinterpret_cast<TowerChallengeSave *>(SaveData_GetFacilityData(save)->suspendedChallenge);
}

FacilityBSavedChallenge *SaveData_GetFacilityBSaved(SaveData *save)
{
    return reinterpret_cast<FacilityBSavedChallenge *>(SaveData_GetFacilityData(save)->suspendedChallenge);
}

FacilityCSavedChallenge *SaveData_GetFacilityCSavedChallenge(SaveData *save)
{
    return reinterpret_cast<FacilityCSavedChallenge *>(SaveData_GetFacilityData(save)->suspendedChallenge);
}

FacilityDSavedChallenge *SaveData_GetFacilityDSavedChallenge(SaveData *save)
{
    return reinterpret_cast<FacilityDSavedChallenge *>(SaveData_GetFacilityData(save)->suspendedChallenge);
}

FacilityESavedChallenge *SaveData_GetFacilityESaved(SaveData *save)
{
    return reinterpret_cast<FacilityESavedChallenge *>(SaveData_GetFacilityData(save)->suspendedChallenge);
}

FacilityPlayer *SaveData_GetFacilityPlayer(SaveData *save)
{
    // The result points into the save block itself, so changes through it change the save data
    // directly.
    return reinterpret_cast<FacilityPlayer *>(SaveData_GetFacilityData(save)->player);
}

FacilityDownloads *SaveData_GetFacilityDownloads(SaveData *save)
{
    return reinterpret_cast<FacilityDownloads *>(SaveData_GetFacilityData(save)->downloads);
}

FacilityFlags *SaveData_GetFacilityFlags1(SaveData *save)
{
    return FlagsAt(save, 0);
}

FacilityFlags *SaveData_GetFacilityFlags2(SaveData *save)
{
    return FlagsAt(save, 1);
}

FacilityFlags *SaveData_GetFacilityFlags3(SaveData *save)
{
    return FlagsAt(save, 2);
}

FacilityFlags *SaveData_GetFacilityFlags4(SaveData *save)
{
    return FlagsAt(save, 3);
}

Sentence *Records_GetStoredSentence(SaveData *save, u32 n)
{
    if (n >= FACILITY_STORED_SENTENCES) {
        Debug_AssertFailed();
        // Cleared on each bad request, because an earlier caller may have written to the shared
        // sentence.
        std::memset(&sScratchSentence, 0, sizeof sScratchSentence);
        return &sScratchSentence;
    }
    // A valid index gives a pointer into the save, so the caller can edit the sentence in place.
    return &SaveData_GetFacilityData(save)->sentences[n];
}

void Records_SetStoredSentence(SaveData *save, u32 n, const Sentence *sentence)
{
    if (n >= FACILITY_STORED_SENTENCES) {
        Debug_AssertFailed();
        return;
    }
    // The sentence is copied by value; the pointer must not be null, as it is not tested.
    SaveData_GetFacilityData(save)->sentences[n] = *sentence;
}

Sentence *FacilityPlayer_GetSentence(SaveData *save, u32 n)
{
    return Records_GetStoredSentence(save, n);
}

void FacilityBSaved_Clear(FacilityBSavedChallenge *saved)
{
    if (saved != nullptr) {
        // This also clears the saved bit, so the challenge then reads as not saved.
        std::memset(saved, 0, sizeof *saved);
    }
}

namespace {

// The entry count of a value id, 0 for an unknown id.
u32 EntriesOf(u32 id)
{
    // An unknown id has 0 entries, so the test entry >= 0 refuses every entry of it. Callers thus
    // check id and entry with one comparison.
    switch (id) {
    case FACILITY_B_SAVED_LEVEL:
    case FACILITY_B_SAVED_MODE:
    case FACILITY_B_SAVED_BATTLE_INDEX:
        return 1;
    case FACILITY_B_SAVED_TRAINER_IDS:
        return 14;
    case FACILITY_B_SAVED_PLAYER_SETS:
    case FACILITY_B_SAVED_PLAYER_IVS:
    case FACILITY_B_SAVED_PLAYER_PERSONALITIES:
    case FACILITY_B_SAVED_OPPONENT_SETS:
    case FACILITY_B_SAVED_OPPONENT_IVS:
    case FACILITY_B_SAVED_OPPONENT_PERSONALITIES:
        return 4;
    default:
        return 0;
    }
}

} // namespace

u32 FacilityBSaved_GetValue(const FacilityBSavedChallenge *saved, u32 id, u32 entry)
{
    // Single values have one entry, so their callers must pass entry 0.
    if (saved == nullptr || entry >= EntriesOf(id)) {
        Debug_AssertFailed();
        return 0;
    }
    switch (id) {
    case FACILITY_B_SAVED_LEVEL:
        // levelModeSaved packs three things: the level in bit 0, the mode in bits 1 to 3 and the
        // saved mark in bit 4. A byte of 0x1B is level 1, mode 5, saved.
        return saved->levelModeSaved & 1u;
    case FACILITY_B_SAVED_MODE:
        // The shift binds tighter than the mask, so the byte is moved down first and then cut to
        // three bits.
        return saved->levelModeSaved >> 1 & 7u;
    case FACILITY_B_SAVED_BATTLE_INDEX:
        return saved->battleIndex;
    case FACILITY_B_SAVED_TRAINER_IDS:
        return saved->trainerIds[entry];
    case FACILITY_B_SAVED_PLAYER_SETS:
        return saved->playerSets[entry];
    case FACILITY_B_SAVED_PLAYER_IVS:
        return saved->playerIvs[entry];
    case FACILITY_B_SAVED_PLAYER_PERSONALITIES:
        return saved->playerPersonalities[entry];
    case FACILITY_B_SAVED_OPPONENT_SETS:
        return saved->opponentSets[entry];
    case FACILITY_B_SAVED_OPPONENT_IVS:
        return saved->opponentIvs[entry];
    // Only the opponent personalities get here, because EntriesOf has refused unknown ids. An id
    // added there without a case here would read this array.
    default:
        return saved->opponentPersonalities[entry];
    }
}

void FacilityBSaved_SetValue(FacilityBSavedChallenge *saved, u32 id, u32 entry, u32 value)
{
    if (saved == nullptr || entry >= EntriesOf(id)) {
        Debug_AssertFailed();
        return;
    }
    switch (id) {
    case FACILITY_B_SAVED_LEVEL:
        // The other bits are kept, so setting the level leaves the mode and saved mark alone.
        saved->levelModeSaved = static_cast<u8>((saved->levelModeSaved & ~1u) | (value & 1u));
        break;
    case FACILITY_B_SAVED_MODE:
        // 0x0E covers bits 1 to 3. The value is cut to three bits before shifting, so 9 is stored
        // as mode 1 and cannot spill into the saved bit.
        saved->levelModeSaved = static_cast<u8>((saved->levelModeSaved & ~0x0Eu) | (value & 7u) << 1);
        break;
    case FACILITY_B_SAVED_BATTLE_INDEX:
        // Narrowing keeps the low eight bits: 256 would be stored as 0. The casts to u16 below cut
        // values in the same way.
        saved->battleIndex = static_cast<u8>(value);
        break;
    case FACILITY_B_SAVED_TRAINER_IDS:
        saved->trainerIds[entry] = static_cast<u16>(value);
        break;
    case FACILITY_B_SAVED_PLAYER_SETS:
        saved->playerSets[entry] = static_cast<u16>(value);
        break;
    case FACILITY_B_SAVED_PLAYER_IVS:
        saved->playerIvs[entry] = static_cast<u8>(value);
        break;
    case FACILITY_B_SAVED_PLAYER_PERSONALITIES:
        // Personalities take the full value, with no cast to a narrower type.
        saved->playerPersonalities[entry] = value;
        break;
    case FACILITY_B_SAVED_OPPONENT_SETS:
        saved->opponentSets[entry] = static_cast<u16>(value);
        break;
    case FACILITY_B_SAVED_OPPONENT_IVS:
        saved->opponentIvs[entry] = static_cast<u8>(value);
        break;
    // As in the getter, this branch stands for the opponent personalities alone.
    default:
        saved->opponentPersonalities[entry] = value;
        break;
    }
}

bool FacilityBSaved_IsSaved(const FacilityBSavedChallenge *saved)
{
    // A null challenge counts as not saved, without a failed check.
    return saved != nullptr && (saved->levelModeSaved & 0x10u) != 0;
}

void FacilityBSaved_SetSaved(FacilityBSavedChallenge *saved, bool isSaved)
{
    if (saved != nullptr) {
        // Only bit 4 changes; the stored values stay, so unmarking a challenge does not erase it.
        saved->levelModeSaved = static_cast<u8>(isSaved ? saved->levelModeSaved | 0x10u : saved->levelModeSaved & ~0x10u);
    }
}

u32 FacilityFlags1_GetValue(const FacilityFlags *flags, u32 id, u32 n)
{
    // The 32 flags fill the first four bytes, which is why larger bit numbers are refused.
    if (flags == nullptr || id != FACILITY_FLAG_VALUE_BIT || n >= 32) {
        Debug_AssertFailed();
        return 0;
    }
    const auto *bytes = reinterpret_cast<const u8 *>(flags);
    // Bit 13 is bit 5 of byte 1: 13 / 8 gives the byte and 13 % 8 the position.
    return bytes[n / 8] >> (n % 8) & 1u;
}

void FacilityFlags1_SetValue(FacilityFlags *flags, u32 id, u32 n, u32 value)
{
    if (flags == nullptr || id != FACILITY_FLAG_VALUE_BIT || n >= 32) {
        Debug_AssertFailed();
        return;
    }
    auto *bytes = reinterpret_cast<u8 *>(flags);
    const u8 bit = static_cast<u8>(1u << (n % 8));
    // Any nonzero value sets the bit, and the other seven flags of the byte are kept.
    bytes[n / 8] = static_cast<u8>(value != 0 ? bytes[n / 8] | bit : bytes[n / 8] & ~bit);
}

namespace {

// The entry counts for facility C, used like EntriesOf: 0 for an unknown id makes every entry fail
// the check.
u32 EntriesOfC(u32 id)
{
    switch (id) {
    case FACILITY_C_SAVED_MODE:
    case FACILITY_C_SAVED_BATTLE_INDEX:
        return 1;
    case FACILITY_C_SAVED_ENTERED_SLOTS:
        return 2;
    case FACILITY_C_SAVED_TRAINER_IDS:
    case FACILITY_C_SAVED_SET_IDS:
        // Trainer and set ids share one count, so changing this constant alters the accepted range
        // of both.
        return FACILITY_C_SAVED_IDS;
    default:
        return 0;
    }
}

} // namespace

void FacilityCSavedChallenge_Clear(FacilityCSavedChallenge *saved)
{
    if (saved != nullptr) {
        // The suspended bit goes too, as it lives in the cleared structure.
        std::memset(saved, 0, sizeof *saved);
    }
}

u32 FacilityCSavedChallenge_GetValue(const FacilityCSavedChallenge *saved, u32 id, u32 entry)
{
    if (saved == nullptr || entry >= EntriesOfC(id)) {
        Debug_AssertFailed();
        return 0;
    }
    switch (id) {
    case FACILITY_C_SAVED_MODE:
        // modeSuspended holds the mode in bits 0 to 2 and the suspended mark in bit 3, so 0x0D
        // means mode 5, suspended.
        return saved->modeSuspended & 7u;
    case FACILITY_C_SAVED_BATTLE_INDEX:
        return saved->battleIndex;
    case FACILITY_C_SAVED_TRAINER_IDS:
        return saved->trainerIds[entry];
    case FACILITY_C_SAVED_ENTERED_SLOTS:
        return saved->enteredSlots[entry];
    // Reached for the set ids alone, given the check above.
    default:
        return saved->setIds[entry];
    }
}

void FacilityCSavedChallenge_SetValue(FacilityCSavedChallenge *saved, u32 id, u32 entry, u32 value)
{
    if (saved == nullptr || entry >= EntriesOfC(id)) {
        Debug_AssertFailed();
        return;
    }
    switch (id) {
    case FACILITY_C_SAVED_MODE:
        // The mask keeps bit 3, so changing the mode does not end or start a suspension.
        saved->modeSuspended = static_cast<u8>((saved->modeSuspended & ~7u) | (value & 7u));
        break;
    case FACILITY_C_SAVED_BATTLE_INDEX:
        saved->battleIndex = static_cast<u8>(value);
        break;
    case FACILITY_C_SAVED_TRAINER_IDS:
        saved->trainerIds[entry] = static_cast<u16>(value);
        break;
    case FACILITY_C_SAVED_ENTERED_SLOTS:
        saved->enteredSlots[entry] = static_cast<u8>(value);
        break;
    default:
        saved->setIds[entry] = static_cast<u16>(value);
        break;
    }
}

bool FacilityCSavedChallenge_IsSuspended(const FacilityCSavedChallenge *saved)
{
    return saved != nullptr && (saved->modeSuspended & 8u) != 0;
}

void FacilityCSavedChallenge_SetSuspended(FacilityCSavedChallenge *saved, bool suspended)
{
    if (saved != nullptr) {
        // Only bit 3 changes; mode, battle index and lists are left for the caller to fill or
        // clear.
        saved->modeSuspended = static_cast<u8>(suspended ? saved->modeSuspended | 8u : saved->modeSuspended & ~8u);
    }
}

u32 FacilityFlags2_GetValue(const FacilityFlags *flags, u32 id, u32 n)
{
    // This group uses just the first byte, so eight bits are accepted, not the 32 of the other
    // groups.
    if (flags == nullptr || id != FACILITY_FLAGS2_VALUE_BIT || n >= 8) {
        Debug_AssertFailed();
        return 0;
    }
    return reinterpret_cast<const u8 *>(flags)[0] >> n & 1u;
}

void FacilityFlags2_SetValue(FacilityFlags *flags, u32 id, u32 n, u32 value)
{
    if (flags == nullptr || id != FACILITY_FLAGS2_VALUE_BIT || n >= 8) {
        Debug_AssertFailed();
        return;
    }
    u8 *bytes = reinterpret_cast<u8 *>(flags);
    const u8 bit = static_cast<u8>(1u << n);
    // The other bits of the byte are kept, and any nonzero value counts as set.
    bytes[0] = static_cast<u8>(value != 0 ? bytes[0] | bit : bytes[0] & ~bit);
}

void FacilityCRanks_Clear(u8 *bytes)
{
    if (bytes != nullptr) {
        // The size comes from a constant because the parameter is a bare pointer; it must lead to
        // at least FACILITY_C_RANK_BYTES bytes.
        std::memset(bytes, 0, FACILITY_C_RANK_BYTES);
    }
}

void FacilityESaved_Clear(FacilityESavedChallenge *saved)
{
    if (saved != nullptr) {
        // Clears the saved mark and the random cursor along with the lists.
        std::memset(saved, 0, sizeof *saved);
    }
}

namespace {

// The entry counts for facility E. Its getter and setter index arrays without further checks, so
// each count must not exceed the length of its array.
u32 EntriesOfE(u32 id)
{
    switch (id) {
    case FACILITY_E_SAVED_MODE:
    case FACILITY_E_SAVED_RANDOM_CURSOR:
    case FACILITY_E_SAVED_BATTLE_INDEX:
    case FACILITY_E_SAVED_BOARD_SPEED:
        return 1;
    case FACILITY_E_SAVED_HELD_ITEMS:
    case FACILITY_E_SAVED_OPPONENT_SETS:
        return 4;
    case FACILITY_E_SAVED_TRAINER_IDS:
        return 14;
    case FACILITY_E_SAVED_SLOTS:
        return 3;
    default:
        return 0;
    }
}

// Does no checking of its own: callers must first rule out a null pointer and a bit number outside
// the group.
u32 FlagBitValue(const FacilityFlags *flags, u32 n)
{
    const auto *bytes = reinterpret_cast<const u8 *>(flags);
    return bytes[n / 8] >> (n % 8) & 1u;
}

// Needs the same checks from its caller as FlagBitValue, and leaves the neighbouring bits as they
// were.
void SetFlagBit(FacilityFlags *flags, u32 n, u32 value)
{
    auto *bytes = reinterpret_cast<u8 *>(flags);
    const u8 bit = static_cast<u8>(1u << (n % 8));
    bytes[n / 8] = static_cast<u8>(value != 0 ? bytes[n / 8] | bit : bytes[n / 8] & ~bit);
}

} // namespace

u32 FacilityESaved_GetValue(const FacilityESavedChallenge *saved, u32 id, u32 index)
{
    if (saved == nullptr || index >= EntriesOfE(id)) {
        Debug_AssertFailed();
        return 0;
    }
    switch (id) {
    case FACILITY_E_SAVED_MODE:
        // modeFlags has the mode in bits 0 to 2, the saved mark in bit 3 and the random cursor in
        // bit 4. A byte of 0x1D is mode 5, saved, cursor 1.
        return saved->modeFlags & 7u;
    case FACILITY_E_SAVED_RANDOM_CURSOR:
        return saved->modeFlags >> 4 & 1u;
    case FACILITY_E_SAVED_BATTLE_INDEX:
        return saved->battleIndex;
    case FACILITY_E_SAVED_BOARD_SPEED:
        return saved->boardSpeed;
    case FACILITY_E_SAVED_HELD_ITEMS:
        return saved->heldItems[index];
    case FACILITY_E_SAVED_TRAINER_IDS:
        return saved->trainerIds[index];
    case FACILITY_E_SAVED_SLOTS:
        return saved->slots[index];
    // Only the opponent sets remain here once EntriesOfE has passed the id.
    default:
        return saved->opponentSets[index];
    }
}

void FacilityESaved_SetValue(FacilityESavedChallenge *saved, u32 id, u32 index, u32 value)
{
    if (saved == nullptr || index >= EntriesOfE(id)) {
        Debug_AssertFailed();
        return;
    }
    switch (id) {
    case FACILITY_E_SAVED_MODE:
        saved->modeFlags = static_cast<u8>((saved->modeFlags & ~7u) | (value & 7u));
        break;
    case FACILITY_E_SAVED_RANDOM_CURSOR:
        // The cursor is one bit wide, so 2 is stored as 0; the mode and saved mark are kept.
        saved->modeFlags = static_cast<u8>((saved->modeFlags & ~0x10u) | (value & 1u) << 4);
        break;
    case FACILITY_E_SAVED_BATTLE_INDEX:
        saved->battleIndex = static_cast<u8>(value);
        break;
    case FACILITY_E_SAVED_BOARD_SPEED:
        saved->boardSpeed = static_cast<u8>(value);
        break;
    case FACILITY_E_SAVED_HELD_ITEMS:
        saved->heldItems[index] = static_cast<u16>(value);
        break;
    case FACILITY_E_SAVED_TRAINER_IDS:
        saved->trainerIds[index] = static_cast<u16>(value);
        break;
    case FACILITY_E_SAVED_SLOTS:
        saved->slots[index] = static_cast<u8>(value);
        break;
    // The opponent sets again, the one accepted id without its own case.
    default:
        saved->opponentSets[index] = static_cast<u16>(value);
        break;
    }
}

bool FacilityESaved_IsSaved(const FacilityESavedChallenge *saved)
{
    // The saved mark is bit 3 here, while facility B keeps its own in bit 4, so the masks cannot
    // be swapped.
    return saved != nullptr && (saved->modeFlags & 0x08u) != 0;
}

void FacilityESaved_SetSaved(FacilityESavedChallenge *saved, bool isSaved)
{
    if (saved != nullptr) {
        // The mask spares the mode below the bit and the random cursor above it.
        saved->modeFlags = static_cast<u8>(isSaved ? saved->modeFlags | 0x08u : saved->modeFlags & ~0x08u);
    }
}

u32 FacilityFlags4_GetValue(const FacilityFlags *flags, u32 id, u32 n)
{
    // The checks are made here because the bit helper makes none.
    if (flags == nullptr || id != FACILITY_FLAGS4_VALUE_BIT || n >= 32) {
        Debug_AssertFailed();
        return 0;
    }
    return FlagBitValue(flags, n);
}

void FacilityFlags4_SetValue(FacilityFlags *flags, u32 id, u32 n, u32 value)
{
    if (flags == nullptr || id != FACILITY_FLAGS4_VALUE_BIT || n >= 32) {
        Debug_AssertFailed();
        return;
    }
    SetFlagBit(flags, n, value);
}

void FacilityDSaved_Clear(FacilityDSavedChallenge *saved)
{
    if (saved != nullptr) {
        // After this the challenge reads as not suspended, with mode 0 and empty lists.
        std::memset(saved, 0, sizeof *saved);
    }
}

namespace {

u32 EntriesOfD(u32 id)
{
    switch (id) {
    case FACILITY_D_SAVED_MODE:
    case FACILITY_D_SAVED_BATTLE_INDEX:
        return 1;
    case FACILITY_D_SAVED_HP:
    case FACILITY_D_SAVED_STATUS:
    case FACILITY_D_SAVED_ITEM:
    case FACILITY_D_SAVED_SETS:
        return 4;
    case FACILITY_D_SAVED_PP:
        // Four groups of four, addressed as one flat run of entries 0 to 15.
        return 16;
    case FACILITY_D_SAVED_TRAINER_IDS:
        return 14;
    case FACILITY_D_SAVED_SLOTS:
        return 3;
    default:
        return 0;
    }
}

} // namespace

u32 FacilityDSaved_GetValue(const FacilityDSavedChallenge *saved, u32 id, u32 entry)
{
    if (saved == nullptr || entry >= EntriesOfD(id)) {
        Debug_AssertFailed();
        return 0;
    }
    switch (id) {
    case FACILITY_D_SAVED_MODE:
        // The byte is laid out as in facility C: mode in bits 0 to 2, suspended mark in bit 3.
        return saved->modeSuspended & 7u;
    case FACILITY_D_SAVED_BATTLE_INDEX:
        return saved->battleIndex;
    case FACILITY_D_SAVED_HP:
        return saved->hp[entry];
    case FACILITY_D_SAVED_PP:
        // The flat entry is split into row and column: entry 6 is pp[1][2].
        return saved->pp[entry / 4][entry % 4];
    case FACILITY_D_SAVED_STATUS:
        return saved->status[entry];
    case FACILITY_D_SAVED_ITEM:
        return saved->items[entry];
    case FACILITY_D_SAVED_TRAINER_IDS:
        return saved->trainerIds[entry];
    case FACILITY_D_SAVED_SLOTS:
        return saved->slots[entry];
    // Serves the set ids only, as EntriesOfD refuses ids it does not know.
    default:
        return saved->sets[entry];
    }
}

void FacilityDSaved_SetValue(FacilityDSavedChallenge *saved, u32 id, u32 entry, u32 value)
{
    if (saved == nullptr || entry >= EntriesOfD(id)) {
        Debug_AssertFailed();
        return;
    }
    switch (id) {
    case FACILITY_D_SAVED_MODE:
        // Keeps the suspended mark, and cuts the mode to 0-7.
        saved->modeSuspended = static_cast<u8>((saved->modeSuspended & ~7u) | (value & 7u));
        break;
    case FACILITY_D_SAVED_BATTLE_INDEX:
        saved->battleIndex = static_cast<u8>(value);
        break;
    case FACILITY_D_SAVED_HP:
        saved->hp[entry] = static_cast<u16>(value);
        break;
    case FACILITY_D_SAVED_PP:
        // Must split the entry exactly as the getter does, or values would come back from another
        // slot.
        saved->pp[entry / 4][entry % 4] = static_cast<u8>(value);
        break;
    case FACILITY_D_SAVED_STATUS:
        // The status is stored without narrowing, unlike the other lists here.
        saved->status[entry] = value;
        break;
    case FACILITY_D_SAVED_ITEM:
        saved->items[entry] = static_cast<u16>(value);
        break;
    case FACILITY_D_SAVED_TRAINER_IDS:
        saved->trainerIds[entry] = static_cast<u16>(value);
        break;
    case FACILITY_D_SAVED_SLOTS:
        saved->slots[entry] = static_cast<u8>(value);
        break;
    default:
        saved->sets[entry] = static_cast<u16>(value);
        break;
    }
}

bool FacilityDSaved_IsSuspended(const FacilityDSavedChallenge *saved)
{
    // A null challenge reads as not suspended, so callers can ask before testing the pointer.
    return saved != nullptr && (saved->modeSuspended & 0x08u) != 0;
}

void FacilityDSaved_SetSuspended(FacilityDSavedChallenge *saved, bool suspended)
{
    if (saved != nullptr) {
        // Both branches keep the mode; the rest of the challenge is not touched.
        saved->modeSuspended
            = static_cast<u8>(suspended ? saved->modeSuspended | 0x08u : saved->modeSuspended & ~0x08u);
    }
}

u32 FacilityFlags3_GetValue(const FacilityFlags *flags, u32 id, u32 n)
{
    // The bit number is limited only when a single bit is asked for; for the second-byte id, n is
    // ignored.
    if (flags == nullptr || (id == FACILITY_FLAG3_BIT && n >= 32)
        || (id != FACILITY_FLAG3_BIT && id != FACILITY_FLAG3_SECOND_BYTE)) {
        Debug_AssertFailed();
        return 0;
    }
    const auto *bytes = reinterpret_cast<const u8 *>(flags);
    // The second byte overlaps the single flags: it is bits 8 to 15 read as one number.
    return id == FACILITY_FLAG3_SECOND_BYTE ? bytes[1] : bytes[n / 8] >> (n % 8) & 1u;
}

void FacilityFlags3_SetValue(FacilityFlags *flags, u32 id, u32 n, u32 value)
{
    if (flags == nullptr || (id == FACILITY_FLAG3_BIT && n >= 32)
        || (id != FACILITY_FLAG3_BIT && id != FACILITY_FLAG3_SECOND_BYTE)) {
        Debug_AssertFailed();
        return;
    }
    auto *bytes = reinterpret_cast<u8 *>(flags);
    if (id == FACILITY_FLAG3_SECOND_BYTE) {
        // Replaces flags 8 to 15 in one go, storing the low eight bits of the value instead of
        // treating it as on or off.
        bytes[1] = static_cast<u8>(value);
        return;
    }
    const u8 bit = static_cast<u8>(1u << (n % 8));
    // Setting a bit from 8 to 15 here also changes what the second-byte id reads.
    bytes[n / 8] = static_cast<u8>(value != 0 ? bytes[n / 8] | bit : bytes[n / 8] & ~bit);
}
