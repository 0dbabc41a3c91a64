/*
 * Builds the record a contest runs on, tears it down again, and answers small questions about its
 * mode, slot numbering and ribbon level. Creation checks the settings, makes the contest heap,
 * keeps the generator's state, reseeds it, and then fills the record through a chain of helpers
 * that each report success. If a helper fails, the heap is destroyed whole; a finished contest is
 * instead taken apart piece by piece. Both ways put the kept generator state back.
 */
#include "game/contests/contest.h"

#include "game/contests/contest_link.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/voice_recording.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u8 kElectionValue = 110;
constexpr u16 kPlayerObject[2] = { 186, 187 };
constexpr u16 kPracticePlayerObject[2] = { 0, 97 };
constexpr u32 kRibbonFirstField = 123;

// The generator's new state: the second of the day times (old state + 10), low 16 bits.
void SeedRandom()
{
    RtcTime time {};
    Clock_GetTime(&time);
    const u32 second = static_cast<u32>(time.hour * 3600 + time.minute * 60 + time.second);
    // At 12:00:00 with an old state of 0, 43200 x 10 = 432000, whose low 16 bits are 38784. The
    // product may wrap in 32 bits without changing those bits.
    Random_SetSeed((second * (Random_GetSeed() + 10)) & 0xFFFF);
}

bool MakeSlots(ContestManager *manager)
{
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        auto *photo = static_cast<ContestPhoto *>(Heap_AllocFromHead(HEAP_ID_CONTEST, sizeof(ContestPhoto)));
        // Slots filled before a failure stay allocated; the caller's Release drops them with the
        // heap.
        if (photo == nullptr) {
            return false;
        }
        std::memset(photo, 0, sizeof(*photo));
        photo->magic = DRESS_UP_PHOTO_FREE;
        manager->photos[slot] = photo;
    }
    return true;
}

bool MakeCreaturesAndRecordings(ContestManager *manager, const VoiceRecording *saved)
{
    // The loop variable is a reference to the pointer, so the new creature lands in the manager's
    // array itself.
    for (CreatureRecord *&creature : manager->creatures) {
        creature = Creature_New(HEAP_ID_CONTEST);
        if (creature == nullptr) {
            return false;
        }
    }
    for (VoiceRecording *&recording : manager->recordings) {
        recording = VoiceRecording_New(HEAP_ID_CONTEST);
        if (recording == nullptr) {
            return false;
        }
    }
    // A null recording is allowed: slot 0 then keeps what VoiceRecording_New made.
    if (saved != nullptr) {
        VoiceRecording_Copy(manager->recordings[0], saved);
    }
    return true;
}

bool SetUpOwnSlot(ContestManager *manager, const ContestStartArgs *args)
{
    // The contest works on its own copy in slot 0. The copy must come before the ribbon level
    // below, which is read from it.
    Creature_Copy(args->partyCreature, manager->creatures[0]);
    manager->names[0] = String_New(CONTEST_NAME_LENGTH, HEAP_ID_CONTEST);
    if (manager->names[0] == nullptr) {
        return false;
    }
    if (args->playerName != nullptr) {
        String_Copy(manager->names[0], args->playerName);
    }
    // Limited to 0 or 1 because it indexes the two-entry object tables; without trainer info it is
    // 0.
    const u32 gender = args->trainerInfo != nullptr && args->trainerInfo->gender != 0 ? 1 : 0;
    manager->gender[0] = static_cast<u8>(gender);
    manager->aiLevel[0] = 0;
    manager->ribbonLevel[0] = static_cast<u8>(Contest_GetRibbonLevel(manager->creatures[0], manager->type));
    manager->trainerObject[0] = Contest_IsPracticeMode(manager) ? kPracticePlayerObject[gender] : kPlayerObject[gender];
    return true;
}

// Heap 20 goes with everything on it; only the generator and the link
// table need putting back.
void Release(ContestManager *manager)
{
    // The seed is read first because the manager itself lies on the heap destroyed next.
    Random_SetSeed(manager->savedSeed);
    Heap_Destroy(HEAP_ID_CONTEST);
}

} // namespace

ContestManager *ContestManager_Create(const ContestStartArgs *args)
{
    // Type and rank are bounded here because ribbon fields are computed from them. Name, trainer
    // info and recording may be null.
    if (args == nullptr || args->type >= CONTEST_TYPE_COUNT || args->rank >= CONTEST_RANK_COUNT
        || args->mode >= CONTEST_MODE_COUNT || args->partyCreature == nullptr || args->saveData == nullptr) {
        Contest_Log("contest not created: settings out of range or no creature");
        return nullptr;
    }
    // A heap 20 that already exists means a contest record is still alive, so only one can exist
    // at a time.
    if (Heap_Exists(HEAP_ID_CONTEST) || Heap_Create(CONTEST_PARENT_HEAP, HEAP_ID_CONTEST, CONTEST_HEAP_SIZE) == 0) {
        Contest_Log("contest not created: heap 20 cannot be made");
        return nullptr;
    }
    auto *manager = static_cast<ContestManager *>(Heap_AllocFromHead(HEAP_ID_CONTEST, sizeof(ContestManager)));
    if (manager == nullptr) {
        Contest_Log("contest not created: no room for the record");
        // The seed has not been saved or changed yet, so the heap is all there is to undo.
        Heap_Destroy(HEAP_ID_CONTEST);
        return nullptr;
    }
    // Deletion relies on the zeroing: it skips pointers that are still null. It also leaves the
    // record unlinked.
    std::memset(manager, 0, sizeof(*manager));
    manager->ownId = 0;
    manager->playerCount = 1;
    // Must come before SeedRandom, which overwrites the state.
    manager->savedSeed = Random_GetSeed();
    SeedRandom();
    manager->type = args->type;
    manager->rank = args->rank;
    manager->mode = args->mode;
    manager->theme = static_cast<u8>(Contest_PickTheme(args->rank, 0));
    manager->hostId = manager->ownId;
    manager->electionValue = kElectionValue;
    manager->headJudgeSlot = CONTEST_HEAD_JUDGE_SLOT;
    manager->dressUpData = args->dressUpData;
    manager->options = args->options;
    manager->saveData = args->saveData;
    manager->partyCreature = args->partyCreature;
    manager->trainerInfo = args->trainerInfo;
    manager->partySlot = args->partySlot;
    manager->gameCleared = args->gameCleared;
    manager->nationalIndex = args->nationalIndex;
    // The order matters, and the first failure stops the chain. SetUpOwnSlot copies into the
    // creature made one step earlier, and reads the type and mode set above.
    const bool made = MakeSlots(manager)
        && Contest_PickJudges(manager, CONTEST_PARENT_HEAP, manager->headJudgeSlot, manager->type, manager->rank)
        && MakeCreaturesAndRecordings(manager, args->recording) && SetUpOwnSlot(manager, args)
        && ContestManager_SetUpComputerEntrants(manager, args->gameCleared, args->nationalIndex);
    if (!made) {
        Contest_Log("contest (rank %u, type %u, mode %u) not created", args->rank, args->type, args->mode);
        Release(manager);
        return nullptr;
    }
    for (u32 i = 0; i < CONTEST_SLOTS; i++) {
        // Practice modes give 3, 2, 1, 0; the others 0, 1, 2, 3.
        manager->order[i] = static_cast<u8>(Contest_IsPracticeMode(manager) ? CONTEST_SLOTS - 1 - i : i);
    }
    return manager;
}

void ContestManager_Delete(ContestManager *manager)
{
    if (manager == nullptr) {
        return;
    }
    // Flashes and the link task are stopped while the record still exists, before anything is
    // freed.
    Contest_StopFlashes(manager);
    if (manager->linkTask != nullptr) {
        SysTask_Remove(manager->linkTask);
    }
    // A frame received later must not reach the freed record.
    ContestLink_RemoveCommands(manager);
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        for (void *block : { static_cast<void *>(manager->creatures[slot]), static_cast<void *>(manager->photos[slot]),
                 static_cast<void *>(manager->recordings[slot]) }) {
            if (block != nullptr) {
                Heap_Free(block);
            }
        }
        if (manager->names[slot] != nullptr) {
            String_Free(manager->names[slot]);
        }
    }
    if (manager->dressUpArgs != nullptr) {
        Heap_Free(manager->dressUpArgs);
    }
    // Copied out now, since the record is gone by the time the seed is restored.
    const u32 seed = manager->savedSeed;
    Heap_Free(manager);
    Heap_Destroy(HEAP_ID_CONTEST);
    Random_SetSeed(seed);
}

u32 Contest_Random()
{
    return Random_Next();
}

u32 Contest_NextSeededRandom(u32 *seed)
{
    *seed = *seed * 1812433253u + 1u;
    // The caller's seed is advanced in place, so equal starting seeds give equal sequences. From 0
    // the seed becomes 1 and the result is 0; the next call returns 27655.
    return *seed >> 16;
}

bool Contest_IsPracticeMode(const ContestManager *manager)
{
    // Modes 0-2 are neither practice nor rehearsal.
    return manager->mode == 3 || manager->mode == 5 || manager->mode == 7;
}

bool Contest_RunsSequence(const ContestManager *manager)
{
    return manager->linked == 0 || manager->ownId == manager->hostId;
}

bool Contest_IsRehearsalMode(const ContestManager *manager)
{
    return manager->mode == 4 || manager->mode == 6 || manager->mode == 8;
}

u32 Contest_SlotToIndex(u32 n)
{
    // Slot 0 becomes 3 and slot 3 becomes 0. The argument must be 0-3: 4 would wrap to 0xFFFFFFFF.
    return CONTEST_SLOTS - 1 - n;
}

u32 Contest_IndexToSlot(u32 n)
{
    // The mapping is its own inverse, hence the same formula both ways.
    return CONTEST_SLOTS - 1 - n;
}

u32 Contest_GetRibbonLevel(const CreatureRecord *creature, u32 type)
{
    u32 level = 1;
    if (creature == nullptr || type >= CONTEST_TYPE_COUNT) {
        return level;
    }
    for (u32 rank = 0; rank < CONTEST_RANK_COUNT; rank++) {
        // Each type has four consecutive fields, one per rank: type 2, rank 1 reads 123 + 8 + 1 =
        // 132. The first missing ribbon ends the count, so holding ranks 0, 1 and 3 gives level 3.
        if (Creature_GetValue(creature, kRibbonFirstField + 4 * type + rank, nullptr) == 0) {
            break;
        }
        level++;
    }
    return level;
}
