/*
 * Keeps one battle recording at a time as a flat byte record and converts it to and from a
 * BattleSetup. When recording, an empty record is created, the set-up is stored and input bytes
 * gather in arrays outside the record. For playback, a loaded or received record is adopted or
 * copied in, judged, and only then turned into a set-up. These steps share sCurrent, whose state
 * gates playback and whose scrambled flag must match the body bytes, because scrambling twice
 * restores them.
 */
#include "game/data/records/battle_recording.h"

#include "game/data/creature/creature.h"
#include "game/data/records/battle_recording_internal.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/checksum.h"
#include "game/system/numbers/data_scramble.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kBattlers = 4;
constexpr u32 kTrainerSize = 52;
constexpr u32 kTrainerInfoSize = 32;
constexpr u32 kPlayerValues = 4;

// The sections must meet end to end, since each is reached through its own offset. For example,
// trainers start at 40 and take 4 x 52 bytes, ending at 248 where the trainer infos begin; 12
// creatures of 236 bytes from 376 end at 3,208.
static_assert(BATTLE_RECORD_BODY + BATTLE_RECORDING_BODY_SIZE == BATTLE_RECORD_BODY_CHECK);
static_assert(BATTLE_RECORD_HEADER + BATTLE_VIDEO_HEADER_SIZE == BATTLE_RECORD_BODY);
static_assert(BATTLE_BODY_TRAINERS + kBattlers * kTrainerSize == BATTLE_BODY_TRAINER_INFOS);
static_assert(BATTLE_BODY_TRAINER_INFOS + kBattlers * kTrainerInfoSize == BATTLE_BODY_CREATURES);
static_assert(BATTLE_BODY_CREATURES + BATTLE_RECORDING_CREATURES * CREATURE_RECORD_SIZE == BATTLE_BODY_INPUT_COUNTS);
static_assert(BATTLE_BODY_INPUTS + kBattlers * BATTLE_RECORDING_STORED_INPUTS == BATTLE_BODY_UNUSED);
static_assert(BATTLE_BODY_MAGIC + 2 == BATTLE_RECORDING_BODY_SIZE);
// Trainers and trainer infos are copied as raw bytes, so a change in either struct's size would
// break the stored layout.
static_assert(sizeof(TrainerInfo) == kTrainerInfoSize && sizeof(BattleTrainer) == kTrainerSize);

// Owns the heap record it points to. FreeRecord resets the whole struct, so party copies and flags
// go together with the record.
BattleRecordingCurrent sCurrent;
// Separate from sCurrent, so freeing a record leaves the inputs in place until
// BattleRecording_ClearInputs.
u8 sInputs[kBattlers][BATTLE_RECORDING_INPUTS];
u32 sInputCounts[kBattlers];

u8 *HeaderOf(u8 *record)
{
    return record + BATTLE_RECORD_HEADER;
}

u8 *BodyOf(u8 *record)
{
    return record + BATTLE_RECORD_BODY;
}

// An unused creature slot is recognised by its bytes being all zero, before any decoding.
bool IsEmptyCreature(const u8 *bytes)
{
    for (u32 i = 0; i < CREATURE_RECORD_SIZE; i++) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

// Species 1-493 of a record that decodes, or 0.
u32 SoundCreatureSpecies(const u8 *bytes, u32 *form)
{
    // Decoding works on a local copy, so the body bytes that the check value covers stay as
    // stored.
    CreatureRecord creature;
    std::memcpy(&creature, bytes, sizeof creature);
    Creature_Decode(&creature);
    if (Creature_GetValue(&creature, CREATURE_VALUE_BAD_CHECKSUM, nullptr) != 0) {
        return 0;
    }
    const u32 species = Creature_GetValue(&creature, CREATURE_VALUE_SPECIES, nullptr);
    if (species == 0 || species >= BATTLE_RECORDING_SPECIES_LIMIT) {
        return 0;
    }
    // The form is written only on success; a caller that gets 0 must not read it.
    if (form != nullptr) {
        *form = Creature_GetForm(&creature);
    }
    return species;
}

// Parties of the mode's layout: each a run of creatures from its first
// slot, without gaps, every creature sound; the first two not empty.
bool ArePartiesSound(const u8 *body, u32 mode)
{
    u32 trainers;
    u32 each;
    BattleRecording_GetTrainerCount(mode, &trainers, &each);
    for (u32 t = 0; t < trainers; t++) {
        bool ended = false;
        u32 count = 0;
        for (u32 i = 0; i < each; i++) {
            // The creatures lie trainer after trainer without spare slots. With two trainers of 6,
            // slot 2 of trainer 1 is record 8; with four trainers of 3, slot 1 of trainer 3 is
            // record 10.
            const u8 *creature = body + BATTLE_BODY_CREATURES + (t * each + i) * CREATURE_RECORD_SIZE;
            if (IsEmptyCreature(creature)) {
                // An empty slot ends this trainer's run. The loop still goes on, because a
                // creature found after the gap makes the whole record fail.
                ended = true;
                continue;
            }
            if (ended || SoundCreatureSpecies(creature, nullptr) == 0) {
                return false;
            }
            count++;
        }
        // Trainers 2 and 3 of a four-trainer battle may have no creatures, but both leading
        // trainers need at least one.
        if (t < 2 && count == 0) {
            return false;
        }
    }
    return true;
}

bool AreTrainersSound(const u8 *body, u32 mode)
{
    u32 trainers;
    u32 each;
    BattleRecording_GetTrainerCount(mode, &trainers, &each);
    for (u32 t = 0; t < trainers; t++) {
        TrainerDataRecord data;
        // The class is read through an aligned copy of the data at the start of each 52-byte
        // trainer entry.
        std::memcpy(&data, body + BATTLE_BODY_TRAINERS + t * kTrainerSize, sizeof data);
        if (data.trainerClass >= BATTLE_RECORDING_TRAINER_CLASSES) {
            return false;
        }
    }
    return true;
}

// A count of 320 passes and 321 fails. LoadInputs uses these counts as copy lengths, so this test
// has to come before it.
bool AreInputsSound(const u8 *body)
{
    for (u32 b = 0; b < kBattlers; b++) {
        if (BattleRecording_Read16(body + BATTLE_BODY_INPUT_COUNTS + b * 2) > BATTLE_RECORDING_STORED_INPUTS) {
            return false;
        }
    }
    return true;
}

void LoadInputs(const u8 *body)
{
    // Clearing first makes positions past the new counts read 0 instead of keeping bytes from an
    // earlier battle.
    BattleRecording_ClearInputs();
    for (u32 b = 0; b < kBattlers; b++) {
        sInputCounts[b] = BattleRecording_Read16(body + BATTLE_BODY_INPUT_COUNTS + b * 2);
        std::memcpy(sInputs[b], body + BATTLE_BODY_INPUTS + b * BATTLE_RECORDING_STORED_INPUTS, sInputCounts[b]);
    }
}

// Does nothing harmful without a record: the heap call is skipped and the state is reset all the
// same.
void FreeRecord()
{
    if (sCurrent.record != nullptr) {
        Heap_Free(sCurrent.record);
    }
    sCurrent = {};
}

// The record becomes the current one, with its body as given.
void Adopt(u8 *record, u32 heapId, bool scrambled)
{
    FreeRecord();
    sCurrent.record = record;
    sCurrent.heapId = heapId;
    sCurrent.scrambled = scrambled;
    // The record starts as rejected, so it cannot fill a set-up until Judge has passed it.
    sCurrent.state = BATTLE_RECORDING_STATE_REJECTED;
}

// Sets the current state from the check. Inputs are taken from the body only on success, by which
// time CheckRecord has left it unscrambled; on failure they are cleared, so none remain from an
// earlier recording.
u32 Judge(u8 *record, bool *scrambled)
{
    const u32 result = BattleRecording_CheckRecord(record, scrambled);
    if (result == BATTLE_RECORDING_LOAD_VALID) {
        sCurrent.state = BATTLE_RECORDING_STATE_CHECKED;
        LoadInputs(BodyOf(record));
    } else {
        sCurrent.state = BATTLE_RECORDING_STATE_REJECTED;
        BattleRecording_ClearInputs();
    }
    return result;
}

} // namespace

// Reads the low byte first, whatever the alignment of the address: bytes 0x34, 0x12 give 0x1234.
u16 BattleRecording_Read16(const u8 *at)
{
    return static_cast<u16>(at[0] | at[1] << 8);
}

u32 BattleRecording_Read32(const u8 *at)
{
    // The top byte is widened to unsigned before its shift, since 0x80 or more shifted by 24 would
    // not fit a signed int.
    return static_cast<u32>(at[0] | at[1] << 8 | at[2] << 16) | static_cast<u32>(at[3]) << 24;
}

void BattleRecording_Write16(u8 *at, u32 value)
{
    at[0] = static_cast<u8>(value);
    at[1] = static_cast<u8>(value >> 8);
}

void BattleRecording_Write32(u8 *at, u32 value)
{
    BattleRecording_Write16(at, value);
    BattleRecording_Write16(at + 2, value >> 16);
}

BattleRecordingCurrent *BattleRecording_GetCurrentState()
{
    return &sCurrent;
}

void BattleRecording_RefreshHeaderCheck(u8 *header)
{
    // The magic lies inside the 88 bytes being summed, so it must be written before the check
    // value is computed.
    BattleRecording_Write16(header + BATTLE_VIDEO_HEADER_MAGIC, BATTLE_RECORDING_MAGIC);
    BattleRecording_Write16(header + BATTLE_VIDEO_HEADER_CHECK,
        BattleRecording_ComputeCheck(header, BATTLE_VIDEO_HEADER_VIDEO_ID));
}

void BattleRecording_SetBodyScrambled(bool scrambled)
{
    // One XOR serves both directions, so a call that asks for the present state must do nothing,
    // or it would flip the body to the other form.
    if (sCurrent.record == nullptr || sCurrent.scrambled == scrambled) {
        return;
    }
    // The key comes from the check value stored in the record. That value must stay the same
    // between scrambling and unscrambling, or the body will not come back.
    BattleRecording_ScrambleBody(BodyOf(sCurrent.record),
        BattleRecording_Read16(sCurrent.record + BATTLE_RECORD_BODY_CHECK));
    sCurrent.scrambled = scrambled;
}

// Works in place: a scrambled body is left plain and the flag is cleared, even if the record then
// fails. The flag must therefore describe this very record.
u32 BattleRecording_CheckRecord(u8 *record, bool *scrambled)
{
    u8 *header = HeaderOf(record);
    u8 *body = BodyOf(record);
    const u16 check = BattleRecording_Read16(record + BATTLE_RECORD_BODY_CHECK);
    if (*scrambled) {
        BattleRecording_ScrambleBody(body, check);
        *scrambled = false;
    }
    // The magics and check values are compared before the contents are examined. The header's
    // check covers the mode byte, which decides how the trainers and parties are laid out; the
    // video id lies past the covered bytes, so it can change without a new check value.
    if (BattleRecording_Read16(header + BATTLE_VIDEO_HEADER_MAGIC) != BATTLE_RECORDING_MAGIC
        || BattleRecording_Read16(header + BATTLE_VIDEO_HEADER_CHECK)
            != BattleRecording_ComputeCheck(header, BATTLE_VIDEO_HEADER_VIDEO_ID)
        || BattleRecording_Read16(body + BATTLE_BODY_MAGIC) != BATTLE_RECORDING_MAGIC
        || BattleRecording_ComputeCheck(body, BATTLE_RECORDING_BODY_SIZE) != check) {
        return BATTLE_RECORDING_LOAD_INVALID;
    }
    const u32 mode = header[BATTLE_VIDEO_HEADER_MODE];
    if (!AreInputsSound(body) || !AreTrainersSound(body, mode) || !ArePartiesSound(body, mode)) {
        return BATTLE_RECORDING_LOAD_INVALID;
    }
    return BATTLE_RECORDING_LOAD_VALID;
}

u16 BattleRecording_ComputeCheck(const void *data, u32 length)
{
    return Crc16_Compute(data, length);
}

void BattleRecording_ScrambleBody(u8 *body, u16 check)
{
    // The upper half is the complement of the lower: check 0x1234 gives seed 0xEDCB1234.
    const u32 seed = static_cast<u32>(static_cast<u16>(~check)) << 16 | check;
    // The scrambler works on words; the body is copied through them so that
    // no unaligned word is formed.
    u16 words[BATTLE_RECORDING_BODY_SIZE / 2];
    for (u32 i = 0; i < BATTLE_RECORDING_BODY_SIZE / 2; i++) {
        words[i] = BattleRecording_Read16(body + i * 2);
    }
    // The length is passed in bytes, 7,268, while the loops around it count 3,634 words.
    DataScramble_Encode(words, BATTLE_RECORDING_BODY_SIZE, seed);
    for (u32 i = 0; i < BATTLE_RECORDING_BODY_SIZE / 2; i++) {
        BattleRecording_Write16(body + i * 2, words[i]);
    }
}

void BattleRecording_GetTrainerCount(u32 mode, u32 *trainers, u32 *creaturesEach)
{
    // Modes 14, 17 and 20 qualify, but 18 does not, as 4 % 3 is 1. The lower bound is tested first
    // because the unsigned subtraction would wrap for smaller modes. Both layouts use the same 12
    // creature slots.
    const bool four = mode >= 14 && mode <= 32 && (mode - 14) % 3 == 0;
    *trainers = four ? 4 : 2;
    *creaturesEach = four ? 3 : 6;
}

void *BattleRecording_CreateEmpty(u32 heapId)
{
    // The old recording and its inputs are dropped before the allocation, so they are gone even
    // when it fails.
    FreeRecord();
    BattleRecording_ClearInputs();
    auto *record = static_cast<u8 *>(Heap_AllocFromHead(heapId, BATTLE_RECORDING_ALLOC_SIZE));
    if (record == nullptr) {
        return nullptr;
    }
    std::memset(record, 0, BATTLE_RECORDING_ALLOC_SIZE);
    // This key value marks a record that holds no stored video; LoadAndCheck answers "empty" when
    // it finds it in a slot.
    BattleRecording_Write32(record + BATTLE_RECORD_LINK_KEY, EXTRA_SAVE_NO_KEY);
    BattleRecording_Write16(BodyOf(record) + BATTLE_BODY_MAGIC, BATTLE_RECORDING_MAGIC);
    Adopt(record, heapId, false);
    // Adopt leaves the state at rejected, so the building state has to be set after it.
    sCurrent.state = BATTLE_RECORDING_STATE_BUILDING;
    return record;
}

void BattleRecording_Free()
{
    if (sCurrent.record == nullptr) {
        Debug_AssertFailed();
    }
    FreeRecord();
}

bool BattleRecording_Exists()
{
    return sCurrent.record != nullptr;
}

// The pointer goes into the live record and is no longer valid once the recording is freed or
// replaced.
u8 *BattleRecording_GetData()
{
    return sCurrent.record;
}

const u8 *BattleRecording_GetHeader()
{
    if (sCurrent.record == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return HeaderOf(sCurrent.record);
}

bool BattleRecording_FitsLimits()
{
    if (sCurrent.record == nullptr) {
        return true;
    }
    // In memory a battler can have up to 1,024 inputs, more than the stored form has room for, so
    // a long battle can be played yet not fit.
    for (u32 count : sInputCounts) {
        if (count > BATTLE_RECORDING_STORED_INPUTS) {
            return false;
        }
    }
    return true;
}

void BattleRecording_SetInput(u32 battler, u32 position, u8 value)
{
    if (battler < kBattlers && position < BATTLE_RECORDING_INPUTS) {
        sInputs[battler][position] = value;
        // The count is the highest position written plus one. Writing position 5 first gives 6,
        // with positions 0-4 reading 0 after a clear; writing position 2 later leaves it at 6.
        // Positions out of range are dropped.
        if (position + 1 > sInputCounts[battler]) {
            sInputCounts[battler] = position + 1;
        }
    }
}

u8 BattleRecording_GetInput(u32 battler, u32 position)
{
    // Returns 0 both outside the array and for positions not written since the last clear.
    return battler < kBattlers && position < BATTLE_RECORDING_INPUTS ? sInputs[battler][position] : 0;
}

u32 BattleRecording_GetInputCount(u32 battler)
{
    return battler < kBattlers ? sInputCounts[battler] : 0;
}

void BattleRecording_ClearInputs()
{
    std::memset(sInputs, 0, sizeof sInputs);
    std::memset(sInputCounts, 0, sizeof sInputCounts);
}

void BattleRecording_StoreSetup(const BattleSetup *setup, u32 randomSeed, u32 recordFlags)
{
    if (sCurrent.record == nullptr || setup == nullptr) {
        return;
    }
    // Plain values written into a scrambled body would turn to noise at the next unscrambling.
    BattleRecording_SetBodyScrambled(false);
    u8 *body = BodyOf(sCurrent.record);
    BattleRecording_Write32(body + BATTLE_BODY_BATTLE_TYPE, setup->battleType);
    BattleRecording_Write32(body + BATTLE_BODY_SEED, randomSeed);
    BattleRecording_Write32(body + BATTLE_BODY_BACKGROUND, setup->background);
    BattleRecording_Write32(body + BATTLE_BODY_TERRAIN, setup->terrain);
    BattleRecording_Write32(body + BATTLE_BODY_RECORD_FLAGS, recordFlags);
    // Without options, or without a trainer's info below, the body keeps the bytes it already had
    // there.
    if (setup->options != nullptr) {
        std::memcpy(body + BATTLE_BODY_OPTIONS, setup->options, sizeof(Options));
    }
    for (u32 i = 0; i < kBattlers; i++) {
        std::memcpy(body + BATTLE_BODY_TRAINERS + i * kTrainerSize, &setup->trainers[i], kTrainerSize);
        if (setup->trainerInfos[i] != nullptr) {
            std::memcpy(body + BATTLE_BODY_TRAINER_INFOS + i * kTrainerInfoSize, setup->trainerInfos[i],
                kTrainerInfoSize);
        }
        sCurrent.partyCounts[i] = 0;
        const Party *party = setup->parties[i];
        const u32 count = party != nullptr ? Party_GetCount(party) : 0;
        for (u32 k = 0; k < count && k < PARTY_CAPACITY; k++) {
            // The creatures go to the copies in sCurrent, not into the body, so the parties are
            // kept as they were when the battle started. The body's check value is not updated
            // here either.
            std::memcpy(&sCurrent.parties[i][k], Party_GetCreature(party, k), CREATURE_RECORD_SIZE);
            sCurrent.partyCounts[i]++;
        }
    }
    sCurrent.stored = true;
    sCurrent.state = BATTLE_RECORDING_STATE_BUILDING;
}

void BattleRecording_SetPlayerValue(u32 netId, u32 value)
{
    if (netId >= kPlayerValues || sCurrent.record == nullptr) {
        return;
    }
    BattleRecording_SetBodyScrambled(false);
    // Link id 3 writes bytes 32-35, the last before the options at 36.
    BattleRecording_Write32(BodyOf(sCurrent.record) + BATTLE_BODY_START_VALUES + netId * 4, value);
}

void BattleRecording_LoadAndCheck(SaveData *save, u32 heapId, u32 *result, BattleSetup *setup, u32 slot)
{
    // This answer stands for a bad slot, a null save or a failed read. Bad arguments leave the
    // current recording alone, while a failed read frees it.
    u32 answer = BATTLE_RECORDING_LOAD_FAILED;
    if (slot < BATTLE_RECORDING_SLOTS && save != nullptr) {
        s32 read = EXTRA_SAVE_READ_NONE;
        auto *record = static_cast<u8 *>(SaveData_LoadBattleRecording(save, heapId, &read, slot));
        // A record can come back together with a failed read; it belongs to this function and has
        // to be freed before the pointer is dropped.
        if (record != nullptr && read != EXTRA_SAVE_READ_OK) {
            Heap_Free(record);
            record = nullptr;
        }
        if (record != nullptr) {
            // The slot's body is stored scrambled, so the flag starts as true. Judge then gets the
            // address of that same flag, which keeps it in step with the bytes.
            Adopt(record, heapId, true);
            if (BattleRecording_Read32(record + BATTLE_RECORD_LINK_KEY) == EXTRA_SAVE_NO_KEY) {
                BattleRecording_ClearInputs();
                answer = BATTLE_RECORDING_LOAD_EMPTY;
            } else {
                // From here the record stays current even when it fails; only its state keeps it
                // from filling a set-up.
                answer = Judge(record, &sCurrent.scrambled);
                if (answer == BATTLE_RECORDING_LOAD_VALID && setup != nullptr) {
                    BattleRecording_ToBattleSetup(setup, save);
                }
            }
        } else {
            FreeRecord();
        }
    } else {
        Debug_AssertFailed();
    }
    if (result != nullptr) {
        *result = answer;
    }
}

u32 BattleRecording_CheckStoredSlot(SaveData *save, u32 heapId, u32 *out, u32 slot)
{
    u32 valid = 0;
    if (slot < BATTLE_RECORDING_SLOTS && save != nullptr) {
        // Read into a copy: the current recording (the battle just fought)
        // stays as it is.
        s32 read = EXTRA_SAVE_READ_NONE;
        auto *record = static_cast<u8 *>(SaveData_LoadBattleRecording(save, heapId, &read, slot));
        if (record != nullptr) {
            // A flag of its own describes the copy, leaving the one in sCurrent untouched.
            bool scrambled = true;
            // The order matters: the bytes count only after a good read, and an empty slot is
            // ruled out by its key before the full check runs.
            valid = read == EXTRA_SAVE_READ_OK
                    && BattleRecording_Read32(record + BATTLE_RECORD_LINK_KEY) != EXTRA_SAVE_NO_KEY
                    && BattleRecording_CheckRecord(record, &scrambled) == BATTLE_RECORDING_LOAD_VALID
                ? 1
                : 0;
            Heap_Free(record);
        }
    }
    if (out != nullptr) {
        *out = valid;
    }
    return 1;
}

u32 BattleRecording_SetFromReceived(const u8 *profile, const u8 *header, const u8 *bodyAndCheck,
    BattleSetup *setup, SaveData *save, u32 heapId)
{
    if (profile == nullptr || header == nullptr || bodyAndCheck == nullptr) {
        return BATTLE_RECORDING_LOAD_INVALID;
    }
    // The heap is used only when there is no recording yet. Otherwise the received data overwrites
    // the current record, and a failed check does not bring the old one back.
    if (sCurrent.record == nullptr && BattleRecording_CreateEmpty(heapId) == nullptr) {
        return BATTLE_RECORDING_LOAD_FAILED;
    }
    u8 *record = sCurrent.record;
    BattleRecording_Write32(record + BATTLE_RECORD_LINK_KEY, EXTRA_SAVE_NO_KEY);
    std::memcpy(record + BATTLE_RECORD_PROFILE, profile, BATTLE_RECORDING_PROFILE_SIZE);
    std::memcpy(HeaderOf(record), header, BATTLE_VIDEO_HEADER_SIZE);
    // The two extra bytes are the body's check value, which directly follows the body and is
    // needed as the key to unscramble it.
    std::memcpy(BodyOf(record), bodyAndCheck, BATTLE_RECORDING_BODY_SIZE + 2);
    // The flag must be set after the copy and before Judge, since the record may have held a plain
    // body until now.
    sCurrent.scrambled = true;
    sCurrent.stored = false;
    const u32 result = Judge(record, &sCurrent.scrambled);
    if (result == BATTLE_RECORDING_LOAD_VALID && setup != nullptr) {
        BattleRecording_ToBattleSetup(setup, save);
    }
    return result;
}

// Fills the caller's set-up from the body. Options, trainer infos and parties are written through
// pointers the set-up already holds, and null ones are skipped.
u32 BattleRecording_ToBattleSetup(BattleSetup *setup, SaveData *)
{
    if (sCurrent.record == nullptr || setup == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // Only a record that passed the checks reaches the battle: a failed load
    // or a received video with bad data fills nothing.
    if (sCurrent.state != BATTLE_RECORDING_STATE_CHECKED) {
        return 0;
    }
    // Remembers the form of the body so that the last step can put it back; a caller about to
    // store or send the record finds it as it was.
    const bool wasScrambled = sCurrent.scrambled;
    BattleRecording_SetBodyScrambled(false);
    const u8 *body = BodyOf(sCurrent.record);
    setup->battleType = BattleRecording_Read32(body + BATTLE_BODY_BATTLE_TYPE);
    setup->randomSeed = BattleRecording_Read32(body + BATTLE_BODY_SEED);
    setup->background = BattleRecording_Read32(body + BATTLE_BODY_BACKGROUND);
    setup->terrain = BattleRecording_Read32(body + BATTLE_BODY_TERRAIN);
    // The playback flag is added to the stored ones: 0x3 becomes 0x13.
    setup->specialFlags = BattleRecording_Read32(body + BATTLE_BODY_RECORD_FLAGS) | BATTLE_SETUP_PLAYED_BACK;
    if (setup->options != nullptr) {
        std::memcpy(setup->options, body + BATTLE_BODY_OPTIONS, sizeof(Options));
    }
    u32 trainers;
    u32 each;
    BattleRecording_GetTrainerCount(HeaderOf(sCurrent.record)[BATTLE_VIDEO_HEADER_MODE], &trainers, &each);
    for (u32 i = 0; i < kBattlers; i++) {
        std::memcpy(&setup->trainers[i], body + BATTLE_BODY_TRAINERS + i * kTrainerSize, kTrainerSize);
        if (setup->trainerInfos[i] != nullptr) {
            std::memcpy(setup->trainerInfos[i], body + BATTLE_BODY_TRAINER_INFOS + i * kTrainerInfoSize,
                kTrainerInfoSize);
        }
        Party *party = setup->parties[i];
        if (party == nullptr) {
            continue;
        }
        // Every party given is emptied, including those past the mode's trainer count, so no
        // creatures remain from an earlier battle.
        Party_InitWithCapacity(party, PARTY_CAPACITY);
        for (u32 k = 0; i < trainers && k < each; k++) {
            const u8 *bytes = body + BATTLE_BODY_CREATURES + (i * each + k) * CREATURE_RECORD_SIZE;
            if (IsEmptyCreature(bytes)) {
                // Stopping at the first empty slot loses nothing, because ArePartiesSound has
                // refused parties with gaps.
                break;
            }
            CreatureRecord creature;
            std::memcpy(&creature, bytes, sizeof creature);
            Party_AddCreature(party, &creature);
        }
    }
    BattleRecording_SetBodyScrambled(wasScrambled);
    return 1;
}

// Reads a header that need not have passed the checks, so values out of range are replaced:
// species 600 reads as 0, count 12,000 as 9,999 and mode 40 as 0. The position matters for fields
// 0 and 1 only.
u32 BattleVideoHeader_GetField(const u8 *header, u32 field, u32 position)
{
    if (header == nullptr) {
        return 0;
    }
    switch (field) {
    case 0: {
        if (position >= BATTLE_RECORDING_CREATURES) {
            return 0;
        }
        const u32 species = BattleRecording_Read16(header + BATTLE_VIDEO_HEADER_SPECIES + position * 2);
        return species < BATTLE_RECORDING_SPECIES_LIMIT ? species : 0;
    }
    case 1:
        return position < BATTLE_RECORDING_CREATURES ? header[BATTLE_VIDEO_HEADER_FORMS + position] : 0;
    case 2: {
        const u32 count = BattleRecording_Read16(header + BATTLE_VIDEO_HEADER_COUNT);
        return count > BATTLE_RECORDING_MAX_COUNT ? BATTLE_RECORDING_MAX_COUNT : count;
    }
    case 3: {
        const u32 mode = header[BATTLE_VIDEO_HEADER_MODE];
        return mode > BATTLE_RECORDING_MAX_MODE ? 0 : mode;
    }
    case 4:
        return static_cast<u32>(BattleVideoHeader_GetVideoId(header));
    case 5:
        return header[BATTLE_VIDEO_HEADER_WATCHED];
    default:
        return 0;
    }
}

u64 BattleVideoHeader_GetVideoId(const u8 *header)
{
    // The low word comes first, and the high word is widened before its shift: words 1 and 2 give
    // 0x200000001.
    return BattleRecording_Read32(header + BATTLE_VIDEO_HEADER_VIDEO_ID)
        | static_cast<u64>(BattleRecording_Read32(header + BATTLE_VIDEO_HEADER_VIDEO_ID + 4)) << 32;
}

u8 *BattleVideoHeader_New(u32 heapId)
{
    auto *header = static_cast<u8 *>(Heap_AllocFromHead(heapId, BATTLE_VIDEO_HEADER_SIZE));
    if (header != nullptr) {
        std::memset(header, 0, BATTLE_VIDEO_HEADER_SIZE);
    }
    return header;
}

void BattleVideoHeader_Free(u8 *header)
{
    if (header != nullptr) {
        Heap_Free(header);
    }
}

// The copy belongs to the caller, who frees it with BattleVideoHeader_Free; it outlives the
// current recording.
u8 *BattleRecording_CopyHeader(u32 heapId)
{
    if (sCurrent.record == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    u8 *copy = BattleVideoHeader_New(heapId);
    if (copy != nullptr) {
        std::memcpy(copy, HeaderOf(sCurrent.record), BATTLE_VIDEO_HEADER_SIZE);
    }
    return copy;
}

// Like BattleRecording_CopyHeader, this gives null when no recording exists or the heap is full;
// the caller owns the copy.
u8 *BattleRecording_CopyProfile(u32 heapId)
{
    if (sCurrent.record == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *copy = static_cast<u8 *>(Heap_AllocFromHead(heapId, BATTLE_RECORDING_PROFILE_SIZE));
    if (copy != nullptr) {
        std::memcpy(copy, sCurrent.record + BATTLE_RECORD_PROFILE, BATTLE_RECORDING_PROFILE_SIZE);
    }
    return copy;
}
