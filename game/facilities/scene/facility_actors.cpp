/*
 * Keeps a scene's actors in the system's record table, where a description outlives the grid
 * object and sprite built from it. Command lists, each run by its own task, move actors step by
 * step, and idle actors can run small repeating programs; both push moves to the scene's queue,
 * which FacilityScene_DispatchCommands empties into the grid. An actor's program rests while a
 * command list holds its record. To rebuild a scene, the state is saved while the objects exist,
 * the objects are released, and restoring reloads the graphics before adding the actors back.
 */
#include "game/facilities/scene/facility_scene.h"
#include "game/facilities/scene/facility_scene_internal.h"

#include "game/facilities/engine/facility_script.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>

// One heap block holds this header and the copied words. The record points back here while the
// list runs, so EndList has to clear that pointer before the block goes. The words are pairs of
// code and count, and the end mark takes a pair as well.
struct FacilityCommandList {
    u8 state; // 0 next entry, 2 finishing
    u8 repeat;
    s16 wait;
    u16 actorId;
    u16 *runningCount;
    u32 position; // word index of the current entry
    u32 wordCount;
    FacilityScene *scene;
    FacilityActorRecord *record;
    SysTask *task;
    u16 words[]; // the list, copied: the script may end before it
};

namespace {

constexpr u32 kCommandListPriority = 60100;
constexpr u16 kPlayerGraphicsFemale = 97;
constexpr u32 kProgramWords = 7;
// Move codes 0-31 are a motion group times 4 plus a direction: code 13 is group 3, motion 7,
// direction 1.
const u8 kGroupMotions[8] = { 0, 2, 6, 7, 10, 11, 8, 9 };
// Task runs taken by codes 32-38: code 36 picks entry 4 and moves on at the 15th run.
const u8 kWaits[7] = { 1, 2, 4, 8, 15, 16, 32 };
constexpr s16 kLookAroundTurn = 30;
constexpr s16 kLookAroundRest = 45;
constexpr u16 kMaxQueuedActorId = 255;

enum : u8 { LIST_NEXT = 0, LIST_FINISHING = 2 };

void Fail(const char *what)
{
    Debug_AssertFailed();
    Facility_Log("%s", what);
}

FacilityActorRecord *RecordOf(FacilityScene *scene, const GridObject *object)
{
    for (FacilityActorRecord &record : scene->host->actors) {
        if (record.object != nullptr && record.object == object) {
            return &record;
        }
    }
    return nullptr;
}

void EndList(FacilityCommandList *list)
{
    if (list->runningCount != nullptr && *list->runningCount > 0) {
        (*list->runningCount)--;
    }
    list->record->commandList = nullptr;
    // The task's data is this list, so the task goes before the block is freed. A caller must not
    // touch the list afterwards.
    SysTask_Remove(list->task);
    Heap_Free(list);
}

u32 ObjectStatus(const FacilityActorRecord *record)
{
    return record->object != nullptr ? GridObject_GetParam(record->object, GRID_PARAM_STATUS) : 0;
}

void CommandTask(SysTask *, void *data)
{
    auto *list = static_cast<FacilityCommandList *>(data);
    FacilityActorRecord *record = list->record;
    if (list->state == LIST_FINISHING) {
        // The end mark does not end the list at once: a later run does, when the last move has
        // finished, so runningCount still covers that move.
        if (ObjectStatus(record) == 0) {
            EndList(list);
        }
        return;
    }
    // Both words of the entry must lie inside the list: with 5 words, position 4 stops here
    // instead of reading word 5.
    if (list->position + 1 >= list->wordCount) {
        Facility_Log("actor %u: command list without its end", list->actorId);
        list->state = LIST_FINISHING;
        return;
    }
    const u16 code = list->words[list->position];
    const u16 count = list->words[list->position + 1];
    if (code == FACILITY_MARK_LIST_END) {
        list->state = LIST_FINISHING;
        return;
    }
    if (ObjectStatus(record) != 0) {
        return; // the previous command still runs
    }
    if (code >= 32 && code <= 38) {
        if (++list->wait < kWaits[code - 32]) {
            return;
        }
        list->wait = 0;
        list->position += 2;
    } else if (code == 39 || code == 40) {
        GridSprite_SetVisible(record->sprite, code == 39 ? 1 : 0);
        list->position += 2;
    } else if (code < 32) {
        if (record->object == nullptr) {
            list->state = LIST_FINISHING;
            return;
        }
        const GridCommandRecord command { GridObject_GetPosition(record->object), kGroupMotions[code / 4],
            static_cast<u8>(code % 4), static_cast<u8>(list->actorId) };
        GridCommandQueue_Push(list->scene->queue, &command);
        // The same move is queued again after each one finishes until count is reached. A count of
        // 0 still moves once, because repeat is raised before the comparison.
        if (++list->repeat >= count) {
            list->repeat = 0;
            list->position += 2;
        }
    } else {
        Facility_Log("actor %u: list code %u ends the list", list->actorId, code);
        list->state = LIST_FINISHING;
    }
}

// The look-around program's block: kind, step, then its words.
struct LookAroundBlock {
    u8 step;
    s16 direction;
    s16 order;
    s16 wait;
    s16 sequence[3];
};

s16 ProgramWord(const FacilityActorRecord *record, u32 n)
{
    s16 word = 0;
    // Words start at byte 2, after kind and step, so word 3 is at bytes 8 and 9. Copying bytes
    // makes no demand on the alignment of the program block.
    std::memcpy(&word, record->program + 2 + 2 * n, sizeof word);
    return word;
}

void SetProgramWord(FacilityActorRecord *record, u32 n, s16 word)
{
    std::memcpy(record->program + 2 + 2 * n, &word, sizeof word);
}

LookAroundBlock ReadLookAround(const FacilityActorRecord *record)
{
    return { record->program[1], ProgramWord(record, 0), ProgramWord(record, 1), ProgramWord(record, 2),
        { ProgramWord(record, 3), ProgramWord(record, 4), ProgramWord(record, 5) } };
}

void WriteLookAround(FacilityActorRecord *record, const LookAroundBlock &block)
{
    record->program[1] = block.step;
    const s16 words[6] = { block.direction, block.order, block.wait, block.sequence[0], block.sequence[1],
        block.sequence[2] };
    for (u32 n = 0; n < 6; n++) {
        SetProgramWord(record, n, words[n]);
    }
}

void LoadGraphics(FacilityScene *scene, const FacilityActorGraphics &graphics)
{
    GridSpriteSet_LoadCharacter(scene->sprites, graphics.id, graphics.parameter, FACILITY_SCENE_HEAP);
}

} // namespace

void FacilitySystem_ClearActors(FacilitySystem *system)
{
    if (system == nullptr) {
        return;
    }
    for (FacilityActorRecord &record : system->actors) {
        // Pointers are dropped here, not released: sprites, objects and command lists have to be
        // gone before a table in use is cleared.
        std::memset(&record, 0, sizeof record);
        record.desc.actorId = FACILITY_NO_ACTOR;
    }
    for (FacilityActorGraphics &graphics : system->graphics) {
        graphics.id = FACILITY_NO_GRAPHICS;
        graphics.parameter = 0;
    }
    FacilityScene_ClearExtraObjectKeep(&system->extraObjects);
}

u16 FacilityScene_GetPlayerGraphics(const FacilitySystem *system)
{
    SaveData *save = system != nullptr && system->args != nullptr ? system->args->save : nullptr;
    const TrainerInfo *info = save != nullptr ? SaveData_GetTrainerInfo(save) : nullptr;
    return info != nullptr && info->gender != 0 ? kPlayerGraphicsFemale : 0;
}

void FacilityScene_LoadActorGraphics(FacilityScene *scene, const FacilityActorGraphics *graphics)
{
    if (scene == nullptr || graphics == nullptr) {
        Facility_Log("actor graphics without a scene");
        return;
    }
    FacilityActorGraphics *free = nullptr;
    // The whole table is searched for the id even after a free slot is seen, so one id takes one
    // slot. A repeated id keeps the parameter it was first loaded with. The filled slot is also
    // what FacilityScene_RestoreState reloads from.
    for (FacilityActorGraphics &slot : scene->host->graphics) {
        if (slot.id == graphics->id) {
            return;
        }
        if (free == nullptr && slot.id == FACILITY_NO_GRAPHICS) {
            free = &slot;
        }
    }
    if (free == nullptr) {
        Fail("a 25th actor graphics id is not loaded");
        return;
    }
    *free = *graphics;
    LoadGraphics(scene, *free);
}

void FacilityScene_UnloadActorGraphics(FacilityScene *scene, u16 graphicsId)
{
    if (scene == nullptr) {
        return;
    }
    for (FacilityActorGraphics &slot : scene->host->graphics) {
        if (slot.id == graphicsId) {
            if (GridSpriteSet_IsCharacterLoaded(scene->sprites, graphicsId)) {
                GridSpriteSet_UnloadCharacter(scene->sprites, graphicsId);
            }
            // The slot is freed even when the character was not loaded, so a later restore does
            // not bring the graphics back.
            slot.id = FACILITY_NO_GRAPHICS;
            slot.parameter = 0;
            return;
        }
    }
}

// A negative recordIndex takes the first record without an object; any other value asks for that
// one record and fails if it is out of range or occupied. The record's program is left as it is,
// so an actor restored to its own index goes on with it.
GridObject *FacilityScene_AddActor(FacilityScene *scene, const FacilityActorDesc *desc, s32 recordIndex)
{
    if (scene == nullptr || desc == nullptr) {
        Facility_Log("an actor without a scene");
        return nullptr;
    }
    FacilityActorRecord *record = nullptr;
    if (recordIndex < 0) {
        for (FacilityActorRecord &candidate : scene->host->actors) {
            if (candidate.object == nullptr) {
                record = &candidate;
                break;
            }
        }
    } else if (static_cast<u32>(recordIndex) < FACILITY_ACTOR_COUNT
        && scene->host->actors[recordIndex].object == nullptr) {
        record = &scene->host->actors[recordIndex];
    }
    if (record == nullptr) {
        Fail("no actor record for the actor: not added");
        return nullptr;
    }
    // Only the local look is resolved for the player mark; the record keeps the mark, so a restore
    // picks the graphics again from the save.
    const u16 look = desc->graphicsId == FACILITY_MARK_PLAYER ? FacilityScene_GetPlayerGraphics(scene->host)
                                                              : desc->graphicsId;
    const GridSpawnRecord spawn { static_cast<u16>(desc->x), static_cast<u16>(desc->y), desc->actorId, desc->motion,
        desc->direction, look };
    GridObject *object = GridObjectList_Add(scene->objects, &spawn);
    if (object == nullptr) {
        Fail("the grid has no room for the actor");
        return nullptr;
    }
    GridSprite *sprite = GridSpriteSet_AddSprite(scene->sprites, object, 0, FACILITY_SCENE_HEAP);
    // A missing sprite does not undo the add: the object stays on the grid and in the record and
    // can still take moves.
    if (sprite == nullptr) {
        Facility_Log("actor %u: look %u not loaded, not drawn", desc->actorId, look);
    }
    GridSprite_SetVisible(sprite, desc->visible);
    record->object = object;
    record->sprite = sprite;
    record->desc = *desc;
    return object;
}

void FacilityScene_RemoveActor(FacilityScene *scene, GridObject *object)
{
    if (scene == nullptr || object == nullptr) {
        return;
    }
    FacilityActorRecord *record = RecordOf(scene, object);
    if (record == nullptr) {
        return;
    }
    // A running list holds this record and would act on it after the memset, so it ends first.
    if (record->commandList != nullptr) {
        Fail("an actor removed while its command list runs: the list ends");
        EndList(record->commandList);
    }
    GridSprite_Remove(record->sprite);
    GridObject_Clear(object);
    std::memset(record, 0, sizeof *record);
    record->desc.actorId = FACILITY_NO_ACTOR;
}

bool FacilityScene_FindActor(FacilityScene *scene, u16 actorId, GridObject **object, GridSprite **sprite)
{
    if (scene != nullptr) {
        for (FacilityActorRecord &record : scene->host->actors) {
            // Matches the id alone, so a record whose object was released is still found and gives
            // null pointers. FacilityScene_FindActorRecord also wants an object.
            if (record.desc.actorId == actorId) {
                if (object != nullptr) {
                    *object = record.object;
                }
                if (sprite != nullptr) {
                    *sprite = record.sprite;
                }
                return true;
            }
        }
    }
    Fail("no actor has the id");
    return false;
}

FacilityActorRecord *FacilityScene_FindActorRecord(FacilitySystem *system, u16 actorId)
{
    if (system != nullptr) {
        for (FacilityActorRecord &record : system->actors) {
            if (record.object != nullptr && record.desc.actorId == actorId) {
                return &record;
            }
        }
    }
    Fail("no actor on screen has the id");
    return nullptr;
}

void FacilityScene_SetActorProgram(FacilitySystem *system, u16 actorId, u8 kind, const s16 *words, u32 count)
{
    FacilityActorRecord *record = FacilityScene_FindActorRecord(system, actorId);
    if (record == nullptr) {
        return;
    }
    if (count > kProgramWords) {
        Facility_Log("actor %u: program of %u words, %u kept", actorId, count, kProgramWords);
        count = kProgramWords;
    }
    // Seven words fill bytes 2 to 15. The step in byte 1 is left at 0, which makes a look-around
    // build its sequence on its first active run.
    std::memset(record->program, 0, sizeof record->program);
    record->program[0] = kind;
    if (words != nullptr && count != 0) {
        std::memcpy(record->program + 2, words, count * sizeof(s16));
    }
}

void FacilityScene_RunActorPrograms(FacilitySystem *system)
{
    if (system == nullptr || !system->sceneExists) {
        return;
    }
    for (FacilityActorRecord &record : system->actors) {
        if (record.object != nullptr && record.commandList == nullptr) {
            FacilityActor_RunProgram(system, &record);
        }
    }
}

// Returns 1 when the program is over and 0 while it goes on. Direction 0 with order 0 gives the
// sequence 2, 3, 0: the actor turns to 2, then to 3, then back to 0, and repeats from step 1. Any
// other order value swaps the first two.
s32 FacilityActor_LookAround(FacilitySystem *system, FacilityActorRecord *record)
{
    LookAroundBlock block = ReadLookAround(record);
    // A wait of 30 uses up 30 runs and the next one acts, so turns come 31 runs apart and the rest
    // takes 46. A wait passed in with the program delays its first turn.
    if (block.wait > 0) {
        block.wait--;
        WriteLookAround(record, block);
        return 0;
    }
    const s16 d = block.direction;
    if (block.step == 0) {
        if (d < 0 || d > 3) {
            Fail("look-around from a direction outside 0-3: the program ends");
            return 1;
        }
        // Turn to the two directions across the one faced, then back.
        const s16 across[2] = { static_cast<s16>(d < 2 ? 2 : 0), static_cast<s16>(d < 2 ? 3 : 1) };
        const u32 first = block.order == 0 ? 0 : 1;
        block.sequence[0] = across[first];
        block.sequence[1] = across[1 - first];
        block.sequence[2] = d;
        block.step = 1;
    }
    if (block.step < 1 || block.step > 3) {
        return 1;
    }
    const s16 facing = block.sequence[block.step - 1];
    FacilityScene *scene = system->scene;
    if (scene != nullptr && record->object != nullptr) {
        const GridCommandRecord command { GridObject_GetPosition(record->object), kGroupMotions[0],
            static_cast<u8>(facing & 3), static_cast<u8>(record->desc.actorId) };
        GridCommandQueue_Push(scene->queue, &command);
    }
    // The last entry is the starting direction and the two before it differ from it, so the match
    // comes at step 3 and step never grows past the sequence.
    if (facing == d) {
        block.wait = kLookAroundRest;
        block.step = 1;
    } else {
        block.wait = kLookAroundTurn;
        block.step++;
    }
    WriteLookAround(record, block);
    return 0;
}

void FacilityActor_RunProgram(FacilitySystem *system, FacilityActorRecord *record)
{
    s32 done = 0;
    switch (record->program[0]) {
    case 0:
        return;
    case 1:
        done = FacilityActor_LookAround(system, record);
        break;
    default:
        Facility_Log("actor %u: program kind %u unknown, cleared", record->desc.actorId, record->program[0]);
        done = 1;
        break;
    }
    if (done == 1) {
        std::memset(record->program, 0, sizeof record->program);
    }
}

bool FacilityScene_StartCommandList(FacilitySystem *system, u16 actorId, const u16 *words, u32 wordCount)
{
    if (system == nullptr || system->scene == nullptr || words == nullptr) {
        Facility_Log("a command list without a scene");
        return false;
    }
    // The grid's queued commands carry one byte of actor id: a larger id
    // would move another actor.
    if (actorId > kMaxQueuedActorId) {
        Fail("an actor id above 255 gets no command list");
        return false;
    }
    FacilityActorRecord *record = FacilityScene_FindActorRecord(system, actorId);
    if (record == nullptr || record->commandList != nullptr) {
        return false;
    }
    const u32 bytes = sizeof(FacilityCommandList) + wordCount * sizeof(u16);
    auto *list = static_cast<FacilityCommandList *>(Heap_AllocFromHead(FACILITY_HEAP, bytes));
    if (list == nullptr) {
        Facility_Log("actor %u: no room for its command list", actorId);
        return false;
    }
    std::memset(list, 0, sizeof *list);
    std::memcpy(list->words, words, wordCount * sizeof(u16));
    list->wordCount = wordCount;
    list->actorId = actorId;
    list->runningCount = system->engine != nullptr ? &system->engine->runningLists : nullptr;
    list->scene = system->scene;
    list->record = record;
    list->task = SysTask_Create(CommandTask, list, kCommandListPriority);
    if (list->task == nullptr) {
        Heap_Free(list);
        Facility_Log("actor %u: no task for its command list", actorId);
        return false;
    }
    // The record and the count are changed once nothing can fail any more, so a refused start
    // leaves both as they were.
    record->commandList = list;
    if (list->runningCount != nullptr) {
        (*list->runningCount)++;
    }
    return true;
}

// Lists keep a pointer to the scene, so they have to be ended before the scene is given up. The
// scene must not be null here.
void FacilityScene_EndCommandLists(FacilityScene *scene)
{
    for (FacilityActorRecord &record : scene->host->actors) {
        if (record.commandList != nullptr) {
            EndList(record.commandList);
        }
    }
}

// Descriptions and programs stay behind, which is what lets FacilityScene_RestoreState rebuild the
// actors. Positions changed since the last FacilityScene_SaveState are lost with the objects, so
// saving comes first. Command lists are not ended here.
void FacilityScene_ReleaseActors(FacilityScene *scene)
{
    for (FacilityActorRecord &record : scene->host->actors) {
        if (record.object == nullptr) {
            continue;
        }
        GridSprite_Remove(record.sprite);
        GridObject_Clear(record.object);
        record.object = nullptr;
        record.sprite = nullptr;
    }
}

// Empties the queue in one call. Moves queued by lists and programs are handed to the grid only
// here, so a list can see the status of its move after this has run.
void FacilityScene_DispatchCommands(FacilityScene *scene)
{
    GridCommandRecord command {};
    while (GridCommandQueue_Pop(scene->queue, &command)) {
        GridObjectList_ApplyCommand(scene->objects, &command);
    }
}

void FacilityScene_SaveState(FacilityScene *scene)
{
    if (scene == nullptr) {
        return;
    }
    for (FacilityActorRecord &record : scene->host->actors) {
        if (record.object == nullptr) {
            continue;
        }
        record.desc.direction = static_cast<u8>(GridObject_GetParam(record.object, GRID_PARAM_DIRECTION));
        record.desc.motion = static_cast<u16>(GridObject_GetParam(record.object, GRID_PARAM_STATUS));
        record.desc.x = static_cast<s16>(GridObject_GetParam(record.object, GRID_PARAM_X));
        record.desc.y = static_cast<s16>(GridObject_GetParam(record.object, GRID_PARAM_Y));
        record.desc.visible = record.sprite != nullptr ? static_cast<u8>(GridSprite_IsVisible(record.sprite))
                                                       : record.desc.visible;
    }    FacilityScene_SaveExtraObjects(scene);
}

void FacilityScene_RestoreState(FacilityScene *scene)
{
    if (scene == nullptr) {
        return;
    }
    // Graphics come first because each sprite needs its look loaded; an actor added before that
    // would be on the grid but not drawn.
    for (const FacilityActorGraphics &slot : scene->host->graphics) {
        if (slot.id != FACILITY_NO_GRAPHICS) {
            LoadGraphics(scene, slot);
        }
    }
    for (u32 i = 0; i < FACILITY_ACTOR_COUNT; i++) {
        FacilityActorRecord &record = scene->host->actors[i];
        if (record.desc.actorId != FACILITY_NO_ACTOR && record.object == nullptr) {
            // FacilityScene_AddActor writes the description back into the same record, so it is
            // handed a copy. Passing i returns the actor to the same record, next to its program.
            const FacilityActorDesc desc = record.desc;
            FacilityScene_AddActor(scene, &desc, static_cast<s32>(i));
        }
    }    FacilityScene_RestoreExtraObjects(scene);
}

GridSprite *FacilityScene_GetActorSprite(FacilityScene *scene, u32 record)
{
    return scene != nullptr && record < FACILITY_ACTOR_COUNT ? scene->host->actors[record].sprite : nullptr;
}

u32 FacilityScene_CountActors(const FacilityScene *scene)
{
    u32 count = 0;
    if (scene != nullptr) {
        for (const FacilityActorRecord &record : scene->host->actors) {
            count += record.object != nullptr ? 1 : 0;
        }
    }
    return count;
}
