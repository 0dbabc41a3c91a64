// The saving operations on the current battle recording and the name fix
// a playback runs (game/data/records/battle_recording.h).
#include "game/data/records/battle_recording.h"

#include "game/data/creature/creature.h"
#include "game/data/records/battle_recording_internal.h"
#include "game/data/records/share_profile.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/records/entry_rules.h"
#include "game/system/save/save_data.h"
#include "game/system/save/save_guard.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"

#include <cstring>
#include <initializer_list>

namespace {

// The same mask goes to inhibit and to allow, so a write gives back just the bits it took.
constexpr u8 kSoftResetMask = 8;
constexpr u32 kDefaultNameBank = 10;
constexpr u32 kDefaultNameEntry = 332;
constexpr u32 kNameChars = 8;
constexpr u32 kStringCapacity = 64;
// Counted in bytes: 128 of them hold 64 codes of 16 bits, so the end code that FixNames writes at
// index 11 stays well inside the buffer.
constexpr u32 kNicknameBufferSize = 128;
constexpr u32 kNicknameCodes = 11;

u8 *Record()
{
    return BattleRecording_GetCurrentState()->record;
}

// The pointer is worked out from the current state on each call; Record() must not be null, so the
// public functions test it first.
u8 *Header()
{
    return Record() + BATTLE_RECORD_HEADER;
}

u8 *Body()
{
    return Record() + BATTLE_RECORD_BODY;
}

// The staged parties into the body's creature slots by the mode's layout,
// and the inputs of at most 320 each.
void LayOutBody(u32 mode)
{
    BattleRecordingCurrent *current = BattleRecording_GetCurrentState();
    u8 *body = Body();
    // Unless a battle's parties were stored, they are not this recording's, and the creatures
    // already in the body are kept. The body must then be unscrambled by now, because FillHeader
    // reads them.
    if (current->stored) {
        u32 trainers;
        u32 each;
        BattleRecording_GetTrainerCount(mode, &trainers, &each);
        // A party shorter than its share leaves gaps, and FillHeader knows an empty slot by its
        // bytes being all zero.
        std::memset(body + BATTLE_BODY_CREATURES, 0, BATTLE_RECORDING_CREATURES * CREATURE_RECORD_SIZE);
        for (u32 t = 0; t < trainers; t++) {
            for (u32 k = 0; k < each && k < current->partyCounts[t]; k++) {
                // Each trainer owns a fixed run of slots, however few creatures are in it. With 3
                // each, creature 2 of trainer 1 goes to slot 1 * 3 + 2 = 5, even if trainer 0
                // brought only one.
                std::memcpy(body + BATTLE_BODY_CREATURES + (t * each + k) * CREATURE_RECORD_SIZE,
                    &current->parties[t][k], CREATURE_RECORD_SIZE);
            }
        }
    }
    for (u32 b = 0; b < 4; b++) {
        const u32 count = BattleRecording_GetInputCount(b);
        BattleRecording_Write16(body + BATTLE_BODY_INPUT_COUNTS + b * 2, count);
        u8 *inputs = body + BATTLE_BODY_INPUTS + b * BATTLE_RECORDING_STORED_INPUTS;
        // Clears the tail behind a short input list, so no bytes of an earlier recording stay
        // there; the body's check value covers them too.
        std::memset(inputs, 0, BATTLE_RECORDING_STORED_INPUTS);
        for (u32 i = 0; i < count && i < BATTLE_RECORDING_STORED_INPUTS; i++) {
            inputs[i] = BattleRecording_GetInput(b, i);
        }
    }
    std::memset(body + BATTLE_BODY_UNUSED, 0, BATTLE_BODY_MAGIC - BATTLE_BODY_UNUSED);
    BattleRecording_Write16(body + BATTLE_BODY_MAGIC, BATTLE_RECORDING_MAGIC);
}

// Builds the header from the creatures in the body, so the body has to be laid out and unscrambled
// first. Everything not filled in here stays zero.
void FillHeader(SaveData *save, u32 kind, u32 number)
{
    u8 *header = Header();
    const u8 *body = Body();
    std::memset(header, 0, BATTLE_VIDEO_HEADER_SIZE);
    for (u32 i = 0; i < BATTLE_RECORDING_CREATURES; i++) {
        const u8 *bytes = body + BATTLE_BODY_CREATURES + i * CREATURE_RECORD_SIZE;
        // The body is a plain byte array, so the creature is copied into a properly aligned record
        // before the getters see it.
        CreatureRecord creature;
        std::memcpy(&creature, bytes, sizeof creature);
        bool empty = true;
        // Stops at the first byte that is not zero. An empty slot keeps species and form 0 in the
        // header, and later creatures keep their own index instead of moving up.
        for (u32 k = 0; k < CREATURE_RECORD_SIZE && empty; k++) {
            empty = bytes[k] == 0;
        }
        if (empty) {
            continue;
        }
        BattleRecording_Write16(header + BATTLE_VIDEO_HEADER_SPECIES + i * 2,
            Creature_GetValue(&creature, CREATURE_VALUE_SPECIES, nullptr));
        header[BATTLE_VIDEO_HEADER_FORMS + i] = static_cast<u8>(Creature_GetForm(&creature));
    }
    BattleRecording_Write16(header + BATTLE_VIDEO_HEADER_COUNT,
        number > BATTLE_RECORDING_MAX_COUNT ? BATTLE_RECORDING_MAX_COUNT : number);
    header[BATTLE_VIDEO_HEADER_MODE] = static_cast<u8>(kind);
    if (const EntryRules *rules = SaveData_GetCustomEntryRules(save, 0)) {
        std::memcpy(header + BATTLE_VIDEO_HEADER_RULES, rules, sizeof(EntryRules));
    }
    // Must come after the last header write, since the check value covers the bytes set above.
    BattleRecording_RefreshHeaderCheck(header);
}

// Asks for a state instead of toggling it, so a repeated call leaves a scrambled body scrambled.
// BattleRecording_StoreUploadedStep relies on this, calling it on every pass through its step 1.
void Scramble()
{
    BattleRecording_SetBodyScrambled(true);
}

// Only the body is scrambled, so the mark can be set whatever state the body is in; the header's
// check value then has to be renewed.
void SetWatched()
{
    Header()[BATTLE_VIDEO_HEADER_WATCHED] = 1;
    BattleRecording_RefreshHeaderCheck(Header());
}

// Treats a missing recording as a failed check, unlike BattleRecording_SaveStep, which tests
// Record() itself and fails without the assert.
bool HasCurrent()
{
    if (Record() == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

// Undoes what the first step of BattleRecording_SaveSlotStep took, in reverse order. With the
// sub-step back at 0, another call would start a new write.
void EndSlotWrite(u16 *subStep)
{
    *subStep = 0;
    SaveGuard_End();
    System_AllowSoftReset(kSoftResetMask);
}

} // namespace

// Writes the record in the first call, then carries the incremental save on by one step per call.
// The caller repeats it with the same subStep until a final result comes back.
u32 BattleRecording_SaveSlotStep(SaveData *save, u8 *record, u32 slot, u16 *subStep)
{
    // The record is read at the first step only.
    if (save == nullptr || subStep == nullptr || (record == nullptr && *subStep == 0)) {
        return BATTLE_RECORDING_SAVE_FAILED;
    }
    if (*subStep == 0) {
        // The reset inhibition and the save guard are held across calls until EndSlotWrite, so a
        // write once begun has to be called to its end.
        System_InhibitSoftReset(kSoftResetMask);
        SaveGuard_Begin(BattleRecording_GetCurrentState()->heapId);
        if (SaveData_SaveBattleRecording(save, record, slot) != SAVE_RESULT_SUCCESS) {
            // No later call will come for a failed write, so both locks are released here.
            EndSlotWrite(subStep);
            return BATTLE_RECORDING_SAVE_FAILED;
        }
        // The new link key lives in the main page; a game never saved
        // before (its boxes count as changed) gets both pages.
        SaveData_BeginIncrementalSave(save, SAVE_PAGE_MODE_ALL);
        *subStep = 1;
        return BATTLE_RECORDING_SAVE_CONTINUE;
    }
    const s32 result = SaveData_ContinueIncrementalSave(save);

    // Only the two final results release the locks; with any other result the save is still
    // running and needs them.
    if (result == SAVE_RESULT_SUCCESS || result == SAVE_RESULT_FAILURE) {
        EndSlotWrite(subStep);
    }
    // The save result is passed on by its number, so the BATTLE_RECORDING_SAVE_ codes must agree
    // with those of the save system.
    return static_cast<u32>(result);
}

// Step 0 builds the complete record in memory and step 1 writes it, over as many calls as that
// takes. The step stays 1 after the end, so the caller must stop at a final result: one more call
// would write the slot again.
u32 BattleRecording_SaveStep(SaveData *save, u32 kind, u32 number, u32 slot, u16 *step, u16 *subStep)
{
    if (save == nullptr || step == nullptr || subStep == nullptr || slot >= BATTLE_RECORDING_SLOTS) {
        return BATTLE_RECORDING_SAVE_FAILED;
    }
    // A slot write under way holds the save guard: it runs to its end even
    // when the recording was freed meanwhile.
    const bool writing = *step == 1 && *subStep != 0;
    if (Record() == nullptr && !writing) {
        return BATTLE_RECORDING_SAVE_FAILED;
    }
    switch (*step) {
    case 0:
        // Asked before anything is changed, so a refused recording keeps its record as it was.
        if (!BattleRecording_FitsLimits()) {
            return BATTLE_RECORDING_SAVE_FAILED;
        }
        // The order matters from here on: the body is made plain, laid out, read by FillHeader,
        // covered by its check value, and only then scrambled.
        BattleRecording_SetBodyScrambled(false);
        LayOutBody(kind);
        FillHeader(save, kind, number);
        ShareProfile_FillFromSave(Record() + BATTLE_RECORD_PROFILE, save);
        // Taken over the plain body, because BattleRecording_CheckRecord unscrambles before it
        // checks; a value taken after scrambling would not match.
        BattleRecording_Write16(
            Record() + BATTLE_RECORD_BODY_CHECK, BattleRecording_ComputeCheck(Body(), BATTLE_RECORDING_BODY_SIZE));
        // The body built above is plain, and the flag has to say so before Scramble asks for the
        // other state.
        BattleRecording_GetCurrentState()->scrambled = false;
        Scramble();
        *step = 1;
        return BATTLE_RECORDING_SAVE_CONTINUE;
    case 1: {
        // Its callers know 0, 2 and 3: the save's last step is still running.
        const u32 result = BattleRecording_SaveSlotStep(save, Record(), slot, subStep);
        return result == BATTLE_RECORDING_SAVE_LAST_STEP ? BATTLE_RECORDING_SAVE_CONTINUE : result;
    }
    default:
        return BATTLE_RECORDING_SAVE_CONTINUE;
    }
}

// Stores the current record as it stands: unlike BattleRecording_SaveStep it lays out no body and
// computes no body check. It also passes BATTLE_RECORDING_SAVE_LAST_STEP on to its caller
// unchanged.
u32 BattleRecording_SaveToSlotStep(SaveData *save, u32 slot, u8 markWatched, s16 *step, u16 *subStep)
{
    // Without a recording there is nothing to write: failed, not garbage.
    if (!HasCurrent() || step == nullptr || subStep == nullptr || slot >= BATTLE_RECORDING_SLOTS) {
        return BATTLE_RECORDING_SAVE_FAILED;
    }
    switch (*step) {
    case 0:
        // Only the value 1 sets the mark; any other leaves the header as it is, and an earlier
        // mark is not removed.
        if (markWatched == 1) {
            SetWatched();
        }
        Scramble();
        *step = 1;
        return BATTLE_RECORDING_SAVE_CONTINUE;
    case 1:
        return BattleRecording_SaveSlotStep(save, Record(), slot, subStep);
    default:
        return BATTLE_RECORDING_SAVE_CONTINUE;
    }
}

void BattleRecording_EncodeForUpload(SaveData *)
{
    if (HasCurrent()) {
        Scramble();
    }
}

// Puts the video id into the header at step 0, then writes the record to slot 0, whichever slot it
// may have come from.
u32 BattleRecording_StoreUploadedStep(SaveData *save, u64 videoId, s16 *step, u16 *subStep)
{
    if (!HasCurrent() || step == nullptr || subStep == nullptr) {
        return BATTLE_RECORDING_SAVE_FAILED;
    }
    switch (*step) {
    case 0:
        // The low half goes first, which makes the eight bytes one little-endian number: id
        // 0x1122334455667788 is stored as 0x55667788, then 0x11223344.
        BattleRecording_Write32(Header() + BATTLE_VIDEO_HEADER_VIDEO_ID, static_cast<u32>(videoId));
        BattleRecording_Write32(Header() + BATTLE_VIDEO_HEADER_VIDEO_ID + 4, static_cast<u32>(videoId >> 32));
        *step = 1;
        return BATTLE_RECORDING_SAVE_CONTINUE;
    case 1:
        Scramble();
        return BattleRecording_SaveSlotStep(save, Record(), 0, subStep);
    default:
        return BATTLE_RECORDING_SAVE_CONTINUE;
    }
}

// Does the whole job in one call, with no steps to repeat: the slot first, then a full save.
u32 BattleRecording_MarkWatchedAndSave(SaveData *save, u32 slot)
{
    if (!HasCurrent() || save == nullptr || slot >= BATTLE_RECORDING_SLOTS) {
        return BATTLE_RECORDING_SAVE_FAILED;
    }
    SetWatched();
    Scramble();
    System_InhibitSoftReset(kSoftResetMask);
    s32 result = SaveData_SaveBattleRecording(save, Record(), slot);
    // The slot write changes the link key in the main page, so the save has to follow it; after a
    // failed slot write it is left out.
    if (result == SAVE_RESULT_SUCCESS) {
        result = SaveData_Save(save);
    }
    System_AllowSoftReset(kSoftResetMask);
    return result == SAVE_RESULT_SUCCESS ? BATTLE_RECORDING_SAVE_DONE : BATTLE_RECORDING_SAVE_FAILED;
}

// The name is cleared first, so it ends up empty when the loader cannot be made.
void BattleRecording_GetDefaultName(String *name, u32 heapId)
{
    String_Clear(name);
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kDefaultNameBank, heapId);
    if (loader != nullptr) {
        MessageLoader_GetString(loader, kDefaultNameEntry, name);
        MessageLoader_Free(loader);
    }
}

// Replaces the names in the setup that cannot be shown: first the trainers' names, then the
// creatures' nicknames. The strings and the buffer serve both passes and are freed at the end.
void BattleRecording_FixNames(BattleSetup *setup, u32 heapId)
{
    if (!HasCurrent() || setup == nullptr) {
        return;
    }
    u32 trainers;
    u32 each;
    // The number of trainers comes from the recording's header, not from the setup, which must
    // have room for that many.
    BattleRecording_GetTrainerCount(BattleVideoHeader_GetField(Header(), 3, 0), &trainers, &each);
    String *name = String_New(kStringCapacity, heapId);
    String *scratch = String_New(kStringCapacity, heapId);
    auto *buffer = static_cast<u16 *>(Heap_AllocFromHead(heapId, kNicknameBufferSize));
    if (name == nullptr || scratch == nullptr || buffer == nullptr) {
        // Any of the three allocations may have failed, so just those that succeeded are given
        // back, and the names stay as they are.
        for (String *s : { name, scratch }) {
            if (s != nullptr) {
                String_Free(s);
            }
        }
        if (buffer != nullptr) {
            Heap_Free(buffer);
        }
        return;
    }
    for (u32 t = 0; t < trainers; t++) {
        u16 *chars = setup->trainers[t].name;
        bool ended = false;
        // Looks through codes 7 down to 0 for an end code. Without one, String_CopyChars would
        // read past the name, so such a name is replaced without asking the font.
        for (u32 i = kNameChars; i-- > 0 && !ended;) {
            ended = chars[i] == CHAR_END;
        }
        bool replace = !ended;
        if (ended) {
            String_CopyChars(name, chars);
            replace = Font_CanPrintString(0, name, scratch) == 0;
        }
        if (replace) {
            BattleRecording_GetDefaultName(name, heapId);
            String_CopyToChars(name, chars, kNameChars);
        }
    }
    for (u32 t = 0; t < trainers; t++) {
        Party *party = setup->parties[t];
        // A trainer without a party counts as having no creatures.
        const u32 count = party != nullptr ? Party_GetCount(party) : 0;
        for (u32 k = 0; k < count; k++) {
            CreatureRecord *creature = Party_GetCreature(party, k);
            if (Creature_GetValue(creature, CREATURE_VALUE_HAS_SPECIES, nullptr) == 0) {
                // The first creature without a species ends the party; those behind it are not
                // looked at.
                break;
            }
            // Clears what the previous creature's nickname left behind.
            std::memset(buffer, 0, kNicknameBufferSize);
            Creature_GetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, buffer);
            // A stored nickname may lack its end; the buffer's is set here.
            buffer[kNicknameCodes] = CHAR_END;
            String_CopyChars(name, buffer);
            if (Font_CanPrintString(0, name, scratch) == 0) {
                // No text is handed over here, unlike for a trainer, whose new name comes from
                // BattleRecording_GetDefaultName.
                Creature_SetValue(creature, CREATURE_VALUE_DEFAULT_NICKNAME, nullptr);
            }
        }
    }
    String_Free(name);
    String_Free(scratch);
    Heap_Free(buffer);
}
