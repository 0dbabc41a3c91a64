/*
 * Picks which stronger trainer a beaten trainer fights next, and runs the field task that makes
 * nearby trainers ready for it. The stages come from a table that is searched for in the program
 * files on first need and then kept in one shared static, with a few built-in rows as the
 * fallback. The task settles the map objects, collects trainers near the player, checks the
 * charge, then plays a pose, a sound and emotes before it ends. The two halves meet in the
 * object's movement type: the task sets the wish movement, the stage lookup answers only for
 * objects that have it, and clearing the wish replaces it with a plain facing.
 */
#include "game/field_events/battles/rematch.h"

#include "game/data/blocks/program_files.h"
#include "game/data/items/bag.h"
#include "game/field/battles/trainer_sight.h"
#include "game/field/map/map_events.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_script.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_forms.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/progress/rematch_steps.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <cstdio>
#include <cstring>

namespace {

// First of four consecutive movement types, indexed by facing direction in Rematch_ClearWish.
constexpr u32 kFaceMovementUp = 14;

// The rows known of the game's table (its first, second, fourth, tenth and
// last); the others ship with the game's program.
constexpr RematchRow kKnownRows[] = {
    { { 14, 14, 0, 0, 0, 0 } },
    { { 21, 627, 628, 0xFFFF, 629, 0 } },
    { { 45, 0xFFFF, 630, 631, 0xFFFF, 632 } },
    { { 554, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 638 } },
    { { 605, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 778 } },
};
// Position of each known row in the full table, parallel to kKnownRows. The search needs all five
// to match at these distances, so a change to one array must be made in the other.
constexpr u32 kKnownRowIndex[] = { 0, 1, 3, 9, 239 };
constexpr u32 kKnownRowCount = sizeof(kKnownRows) / sizeof(kKnownRows[0]);

// Holds either the full table or just the known rows packed at the front; fromProgram tells which,
// and so how many rows may be read.
struct Table {
    bool located = false;
    bool fromProgram = false;
    RematchRow rows[REMATCH_TABLE_ROWS] = {};
};
Table sTable;

void UseKnownRows()
{
    // Cleared first because a full table may have been loaded before, and its rows would otherwise
    // remain behind the known ones.
    std::memset(sTable.rows, 0, sizeof sTable.rows);
    std::memcpy(sTable.rows, kKnownRows, sizeof kKnownRows);
    sTable.fromProgram = false;
}

// Builds the value byte by byte, low byte first, so neither alignment nor host byte order matters:
// 0x73, 0x02 gives 0x0273, which is 627.
u16 Read16(const u8 *bytes)
{
    return static_cast<u16>(bytes[0] | bytes[1] << 8);
}

// The caller must guarantee a whole table's worth of bytes from run on, since the last row
// compared is number 239.
bool ShowsKnownRows(const u8 *run)
{
    for (u32 i = 0; i < kKnownRowCount; i++) {
        const u8 *row = run + kKnownRowIndex[i] * sizeof(RematchRow);
        for (u32 cell = 0; cell <= REMATCH_STAGES; cell++) {
            if (Read16(row + cell * 2) != kKnownRows[i].trainers[cell]) {
                return false;
            }
        }
    }
    return true;
}

// Every reader of the table comes through here, so the file search is put off until the first
// lookup.
const RematchRow *Rows(u32 *count)
{
    if (!sTable.located) {
        Rematch_LocateTable();
    }
    *count = sTable.fromProgram ? REMATCH_TABLE_ROWS : kKnownRowCount;
    return sTable.rows;
}

bool Defeated(VarsFlags *varsFlags, u16 trainerId)
{
    return varsFlags != nullptr && VarsFlags_CheckFlag(varsFlags, TRAINER_FLAG_FIRST + trainerId);
}

// The flag depends on the stage alone, so one flag opens that stage for all trainers at once.
bool Unlocked(VarsFlags *varsFlags, u32 stage)
{
    return varsFlags != nullptr && VarsFlags_CheckFlag(varsFlags, REMATCH_UNLOCK_FLAG_BASE + stage);
}

// The nearest stage at or before `stage` that is not skipped; 0 if none.
u32 Usable(const RematchRow &row, u32 stage)
{
    while (stage > 0 && row.trainers[stage] == REMATCH_STAGE_SKIPPED) {
        --stage;
    }
    return stage;
}

} // namespace

// Takes the first stage whose trainer is not yet beaten, or the last one if all are, then steps
// back if that stage is locked. For the row 45, skipped, 630, 631, skipped, 632 with 630 and 631
// beaten, stage 5 is chosen; while it is locked, stage 4 is skipped and the answer is 631. A
// trainer without a row gives 0. With null varsFlags nothing counts as beaten or unlocked, so the
// answer is the row's own first trainer.
u16 Rematch_FindStageTrainer(const RematchRow *rows, u32 rowCount, VarsFlags *varsFlags, u16 trainerId)
{
    const RematchRow *row = nullptr;
    for (u32 i = 0; rows != nullptr && i < rowCount; i++) {
        if (rows[i].trainers[0] == trainerId) {
            row = &rows[i];
            break;
        }
    }
    if (row == nullptr) {
        return 0;
    }
    // Stays at the last stage when the loop finds neither a row end nor an unbeaten trainer, so
    // the final one can be fought repeatedly.
    u32 chosen = REMATCH_STAGES;
    for (u32 stage = 1; stage <= REMATCH_STAGES; stage++) {
        const u16 id = row->trainers[stage];
        if (id == REMATCH_ROW_END) {
            chosen = stage - 1;
            break;
        }
        if (id != REMATCH_STAGE_SKIPPED && !Defeated(varsFlags, id)) {
            chosen = stage;
            break;
        }
    }
    // A stage before a row's end may itself be skipped: never answer 0xFFFF.
    chosen = Usable(*row, chosen);
    if (chosen != 0 && !Unlocked(varsFlags, chosen)) {
        chosen = Usable(*row, chosen - 1);
    }
    return row->trainers[chosen];
}

// Answers 0 unless the object is currently in the wish movement, so a trainer that was not made
// ready has no rematch.
u16 Rematch_GetTrainerForStage(FieldSystem *fieldSystem, MapObject *object, u16 trainerId)
{
    if (object == nullptr || object->movementType != REMATCH_MOVEMENT_WISH) {
        return 0;
    }
    VarsFlags *varsFlags = fieldSystem != nullptr && fieldSystem->saveData != nullptr
        ? SaveData_GetVarsFlags(fieldSystem->saveData)
        : nullptr;
    u32 count = 0;
    const RematchRow *rows = Rows(&count);
    return Rematch_FindStageTrainer(rows, count, varsFlags, trainerId);
}

void Rematch_ClearWish(FieldSystem *, MapObject *object)
{
    if (object == nullptr || !MapObject_HasStatus(object, MAP_OBJECT_ACTIVE)) {
        return;
    }
    const s32 facing = object->facingDirection;
    // Facings 0 to 2 give types 14 to 16, and any other value, negative ones included, gives 17.
    const u32 movementType = kFaceMovementUp + static_cast<u32>(facing >= 0 && facing <= 2 ? facing : 3);
    MapObject_SetMovementType(object, movementType);
    // The partner was made ready together with this object, so it leaves the wish movement with it
    // and takes the same facing.
    MapObject *partner = MapObject_FindTrainerPartner(object);
    if (partner != nullptr) {
        MapObject_SetMovementType(partner, movementType);
    }
}


// Returns the offset of the first match, or -1, and counts all matches so that the caller can
// reject an ambiguous result. The size test must come before the loop, because the unsigned
// subtraction in its bound would wrap for a short buffer.
s64 Rematch_FindTable(const u8 *bytes, u32 size, u32 *matches)
{
    s64 found = -1;
    u32 count = 0;
    if (bytes != nullptr && size >= REMATCH_TABLE_SIZE) {
        for (u32 offset = 0; offset <= size - REMATCH_TABLE_SIZE; offset += 2) {
            // Row 0's first cell rules out almost every offset at once.
            if (Read16(bytes + offset) == kKnownRows[0].trainers[0] && ShowsKnownRows(bytes + offset)) {
                if (count == 0) {
                    found = offset;
                }
                count++;
            }
        }
    }
    if (matches != nullptr) {
        *matches = count;
    }
    return found;
}

void Rematch_LocateTable()
{
    // Set before the search, so a failed one is not repeated on each lookup.
    sTable.located = true;
    u32 total = 0;
    std::vector<u8> table;
    for (const std::string &path : ProgramFiles_GetPaths()) {
        std::vector<u8> bytes = ProgramFiles_Read(path);
        u32 matches = 0;
        const s64 at = Rematch_FindTable(bytes.data(), static_cast<u32>(bytes.size()), &matches);
        if (matches != 0 && total == 0) {
            table.assign(bytes.begin() + at, bytes.begin() + at + REMATCH_TABLE_SIZE);
        }
        total += matches;
    }
    // Matches are summed over all files, and only a single one is trusted; two copies, even in
    // different files, lead to the known rows.
    if (total == 1) {
        for (u32 row = 0; row < REMATCH_TABLE_ROWS; row++) {
            for (u32 cell = 0; cell <= REMATCH_STAGES; cell++) {
                sTable.rows[row].trainers[cell] = Read16(table.data() + row * sizeof(RematchRow) + cell * 2);
            }
        }
        sTable.fromProgram = true;
        return;
    }
    std::printf("The rematch table was %s in the program files; only its known rows are used.\n",
        total == 0 ? "not found" : "found more than once");
    std::fflush(stdout);
    UseKnownRows();
}

// Replaces the table and marks it located, so no later search overwrites it. A non-null rows must
// point to REMATCH_TABLE_ROWS rows, as that many are copied; null selects the known rows.
void Rematch_SetTable(const RematchRow *rows)
{
    sTable.located = true;
    if (rows == nullptr) {
        UseKnownRows();
        return;
    }
    std::memcpy(sTable.rows, rows, sizeof sTable.rows);
    sTable.fromProgram = true;
}

bool Rematch_IsTableFromProgram()
{
    // Called for its side effect: the search must have run before fromProgram means anything.
    u32 count = 0;
    Rows(&count);
    return sTable.fromProgram;
}

namespace {

constexpr u32 kWatcherPriority = 0;
// The area reaches 7 tiles to either side, 7 up and 6 down, so it covers 15 by 14 tiles with the
// player's own included.
constexpr u32 kRangeX = 7;
constexpr u32 kRangeUp = 7;
constexpr u32 kRangeDown = 6;
constexpr u16 kReadyAction = 75;
constexpr u16 kUnbeatenFirstAction = 1;
constexpr u16 kUnbeatenSecondAction = 103;
constexpr u16 kMovementEnd = 254;

const MovementScriptCommand kEmoteReady[] = { { kReadyAction, 1 }, { kMovementEnd, 0 } };
const MovementScriptCommand kEmoteUnbeaten[] = {
    { kUnbeatenFirstAction, 1 }, { kUnbeatenSecondAction, 1 }, { kMovementEnd, 0 } };

enum UseState : u32 {
    // Must stay the first value: the task's memory is zeroed on creation, and that is what selects
    // the starting state.
    kSettleObjects,
    kScan,
    kStartPose,
    kWaitBeforeReady,
    kMakeReady,
    kWaitEmotes,
    kWaitSound,
    kWriteMissingCharge,
    kNoTrainer,
    kFinish,
};

// Lives on the heap from Rematch_StartUseTask until the finish state frees it. The result and
// template pointers belong to the caller, may be null, and must stay valid until the task ends.
struct RematchUseTask {
    u32 state;
    FieldSystem *fieldSystem;
    VarsFlags *varsFlags;
    MapObject *candidates[REMATCH_MAX_CANDIDATES];
    u16 candidateCount;
    u16 runningEmotes;
    u16 *result;
    StringTemplate *stringTemplate;
    SysTask *poseTask;
};

// Points back into the use task, which therefore must not be freed while a watcher runs; waiting
// for runningEmotes to reach 0 ensures that.
struct EmoteWatcher {
    RematchUseTask *use;
    SysTask *script;
};

MapObjectManager *ManagerOf(FieldSystem *fieldSystem)
{
    return static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
}

u32 ObjectCount(FieldSystem *fieldSystem)
{
    return fieldSystem->mapEvents != nullptr ? MapEvents_GetObjectEventCount(fieldSystem) : 0;
}

MapObject *ObjectAt(FieldSystem *fieldSystem, u32 localId)
{
    MapObjectManager *manager = ManagerOf(fieldSystem);
    return manager != nullptr ? MapObjectManager_FindByLocalId(manager, localId) : nullptr;
}

bool IsTrainerType(u32 trainerType)
{
    return trainerType == 1 || trainerType == 2 || (trainerType >= 4 && trainerType <= 8);
}

u16 TrainerOf(const MapObject *object)
{
    return Script_GetTrainerIdFromScript(static_cast<u16>(object->scriptId));
}

bool Beaten(VarsFlags *varsFlags, u16 trainerId)
{
    return Defeated(varsFlags, trainerId);
}

// Runs until its movement script is done, then lowers the count the use task waits on and releases
// the script, the system task and its own memory.
void WatchEmote(SysTask *task, void *data)
{
    auto *watcher = static_cast<EmoteWatcher *>(data);
    if (!MovementScript_IsDone(watcher->script)) {
        return;
    }
    if (watcher->use->runningEmotes == 0) {
        Debug_AssertFailed();
    } else {
        watcher->use->runningEmotes--;
    }
    MovementScript_End(watcher->script);
    SysTask_Remove(task);
    Heap_Free(watcher);
}

// An emote whose watcher or script cannot be made is not counted, so the
// task never waits for it.
void StartEmote(RematchUseTask *use, MapObject *object, const MovementScriptCommand *commands, u32 count)
{
    // The count passed in includes the closing kMovementEnd command, hence 3 for the unbeaten
    // emote and 2 for the ready one.
    auto *watcher = static_cast<EmoteWatcher *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(EmoteWatcher)));
    if (watcher == nullptr) {
        Debug_AssertFailed();
        return;
    }
    watcher->use = use;
    watcher->script = MovementScript_Start(object, commands, commands + count);
    if (watcher->script == nullptr) {
        Heap_Free(watcher);
        return;
    }
    if (SysTask_Create(WatchEmote, watcher, kWatcherPriority) == nullptr) {
        Debug_AssertFailed();
        MovementScript_End(watcher->script);
        Heap_Free(watcher);
        return;
    }
    use->runningEmotes++;
}

// Called again on each run of the task until no object is moving. Objects in motion are unpaused
// so they can complete it, and the others are held still, so positions are steady when the scan
// reads them.
bool SettleObjects(FieldSystem *fieldSystem)
{
    bool moving = false;
    for (u32 id = 0; id < ObjectCount(fieldSystem); id++) {
        MapObject *object = ObjectAt(fieldSystem, id);
        if (object == nullptr) {
            continue;
        }
        if (MapObject_HasStatus(object, MAP_OBJECT_MOVING)) {
            MapObject_UnpauseMovement(object);
            moving = true;
        } else {
            MapObject_PauseMovement(object);
        }
    }
    return !moving;
}

void CollectCandidates(RematchUseTask *use)
{
    FieldSystem *fieldSystem = use->fieldSystem;
    use->candidateCount = 0;
    auto *avatar = static_cast<PlayerAvatar *>(fieldSystem->playerAvatar);
    if (avatar == nullptr) {
        return;
    }
    const s32 px = PlayerAvatar_GetX(avatar);
    const s32 pz = PlayerAvatar_GetZ(avatar);
    // Clamped at the map's edge: with the player at x 3 the left bound is 0, not -4.
    const s32 left = px - static_cast<s32>(kRangeX) > 0 ? px - static_cast<s32>(kRangeX) : 0;
    const s32 top = pz - static_cast<s32>(kRangeUp) > 0 ? pz - static_cast<s32>(kRangeUp) : 0;
    // When more trainers are in range than fit, those with the lowest local ids are kept.
    for (u32 id = 0; id < ObjectCount(fieldSystem) && use->candidateCount < REMATCH_MAX_CANDIDATES; id++) {
        MapObject *object = ObjectAt(fieldSystem, id);
        if (object == nullptr || !IsTrainerType(object->trainerType)) {
            continue;
        }
        if (object->x < left || object->x > px + static_cast<s32>(kRangeX) || object->z < top ||
            object->z > pz + static_cast<s32>(kRangeDown)) {
            continue;
        }
        if (object->movementType >= 51 && object->movementType <= 54) {
            continue;
        }
        use->candidates[use->candidateCount++] = object;
    }
}

// Unbeaten trainers only show an emote, yet count as a reaction. A beaten one becomes ready on a
// roll of 0 to 49 out of 0 to 99. False therefore means that no candidate was unbeaten and none
// became newly ready.
bool MakeTrainersReady(RematchUseTask *use)
{
    bool reacted = false;
    for (u32 i = 0; i < use->candidateCount; i++) {
        MapObject *object = use->candidates[i];
        const u16 trainerId = TrainerOf(object);
        if (!Beaten(use->varsFlags, trainerId)) {
            StartEmote(use, object, kEmoteUnbeaten, 3);
            reacted = true;
            continue;
        }
        if (Random_Next() % 100 > 49 || object->movementType == REMATCH_MOVEMENT_WISH) {
            continue;
        }
        MapObject_SetMovementType(object, REMATCH_MOVEMENT_WISH);
        StartEmote(use, object, kEmoteReady, 2);
        // The partner becomes ready without a roll of its own, even if out of range or if its own
        // roll failed earlier in the loop. If its turn is still to come, the wish movement test
        // above skips it.
        if (MapObject *partner = Rematch_FindPartner(use->fieldSystem, object, false)) {
            MapObject_SetMovementType(partner, REMATCH_MOVEMENT_WISH);
            StartEmote(use, partner, kEmoteReady, 2);
        }
        SystemFlags_SetRematchActive(use->varsFlags);
        reacted = true;
    }
    return reacted;
}

void WriteResult(RematchUseTask *use, u16 value)
{
    if (use->result != nullptr) {
        *use->result = value;
    }
}

// Handles one state per call and returns 0 to be called again, 1 when finished.
s32 RematchUse_Task(FieldTask *task)
{
    auto *use = static_cast<RematchUseTask *>(FieldTask_GetEnv(task));
    switch (use->state) {
    case kSettleObjects:
        if (SettleObjects(use->fieldSystem)) {
            use->state = kScan;
        }
        break;
    case kScan: {
        // Collected before the charge is checked, so Rematch_GetCandidateCount has its number even
        // when the charge is too low.
        CollectCandidates(use);
        const u32 charge = SystemVars_GetRematchCharge(use->varsFlags);
        if (charge < REMATCH_FULL) {
            WriteResult(use, REMATCH_USE_NOT_CHARGED);
            use->state = kWriteMissingCharge;
        } else if (use->candidateCount == 0) {
            WriteResult(use, REMATCH_USE_NO_TRAINER);
            use->state = kNoTrainer;
        } else {
            // Provisional: kMakeReady overwrites it if nobody reacts.
            WriteResult(use, REMATCH_USE_WORKED);
            use->state = kStartPose;
        }
        break;
    }
    case kStartPose:
        use->poseTask = PlayerAvatar_StartPose(use->fieldSystem, REMATCH_POSE_REQUEST);
        Sound_PlayEffect(REMATCH_SOUND);
        // The charge is spent here, before any trainer rolls, so a use to which nobody reacts
        // still costs it.
        SystemVars_SetRematchCharge(use->varsFlags, 0);
        use->state = kWaitBeforeReady;
        break;
    case kWaitBeforeReady:
        if (use->runningEmotes == 0) {
            use->state = kMakeReady;
        }
        break;
    case kMakeReady:
        if (!MakeTrainersReady(use)) {
            WriteResult(use, REMATCH_USE_NONE_REACTED);
        }
        use->state = kWaitEmotes;
        break;
    case kWaitEmotes:
        if (use->runningEmotes == 0) {
            use->state = kWaitSound;
        }
        break;
    case kWaitSound:
        if (Sound_CountPlayingOnPlayerOf(REMATCH_SOUND) == 0) {
            PlayerAvatar_EndPose(use->poseTask);
            use->poseTask = nullptr;
            use->state = kFinish;
        }
        break;
    case kWriteMissingCharge: {
        // Cannot wrap, since this state is entered only with the charge below REMATCH_FULL. The
        // width follows the number, so 7 takes one digit and 42 takes two, and no fill spaces
        // appear.
        const u32 missing = REMATCH_FULL - SystemVars_GetRematchCharge(use->varsFlags);
        const u32 digits = missing <= 9 ? 1 : missing <= 99 ? 2 : 3;
        if (use->stringTemplate != nullptr) {
            StringTemplate_SetNumber(use->stringTemplate, 0, static_cast<s32>(missing), digits, NUMBER_FILL_SPACES, 1);
        }
        use->state = kFinish;
        break;
    }
    case kNoTrainer:
        use->state = kFinish;
        break;
    case kFinish:
    default:
        Heap_Free(use);
        return 1;
    }
    return 0;
}

} // namespace

// Partners are two objects with different scripts that lead to the same double battle trainer.
// With includeReady false, an object already in the wish movement is passed over.
MapObject *Rematch_FindPartner(FieldSystem *fieldSystem, MapObject *object, bool includeReady)
{
    if (fieldSystem == nullptr || object == nullptr) {
        return nullptr;
    }
    const u16 trainerId = TrainerOf(object);
    if (!Script_IsDoubleBattleTrainer(trainerId)) {
        return nullptr;
    }
    for (u32 id = 0; id < ObjectCount(fieldSystem); id++) {
        MapObject *other = ObjectAt(fieldSystem, id);
        if (other == nullptr || other == object || (!includeReady && other->movementType == REMATCH_MOVEMENT_WISH)) {
            continue;
        }
        if (IsTrainerType(other->trainerType) && other->scriptId != object->scriptId && TrainerOf(other) == trainerId) {
            return other;
        }
    }
    return nullptr;
}

// Returns without writing the result when there is no task, field system, save data or memory;
// otherwise the value arrives later, while the called task runs.
void Rematch_StartUseTask(FieldTask *task, StringTemplate *stringTemplate, u16 *result)
{
    FieldSystem *fieldSystem = task != nullptr ? FieldTask_GetFieldSystem(task) : nullptr;
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return;
    }
    auto *use = static_cast<RematchUseTask *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(RematchUseTask)));
    if (use == nullptr) {
        Debug_AssertFailed();
        return;
    }
    std::memset(use, 0, sizeof(RematchUseTask));
    use->fieldSystem = fieldSystem;
    use->varsFlags = SaveData_GetVarsFlags(fieldSystem->saveData);
    use->result = result;
    use->stringTemplate = stringTemplate;
    if (FieldTask_Call(task, RematchUse_Task, use) == nullptr) {
        // The task was not created, so its finish state will never free this memory.
        Heap_Free(use);
    }
}

u32 Rematch_GetCandidateCount(FieldTask *task)
{
    for (FieldTask *t = task; t != nullptr; t = t->parent) {
        // Comparing the function proves what type env has before the cast. Walking up the parents
        // lets a task called from the use task, at any depth, ask for the count.
        if (t->function == RematchUse_Task) {
            return static_cast<const RematchUseTask *>(t->env)->candidateCount;
        }
    }
    return 0;
}
