/*
 * Runs a five-stop tour as a field task. LocationViewing_Call builds the record and, once the task
 * has started, leaves it to the task to free. Each stop passes through closing the map, warping,
 * opening, showing, waiting and stopping the creature; the visit count picks the next location and
 * turns the loop into the way back. The location of a warp is prepared before the map closes.
 */
#include "game/field_effects/scenes/location_viewing.h"

#include "game/data/kinds/base_stats.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/progress/map_entry_hooks.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/facilities/creature_view.h"
#include "game/field_events/facilities/view_tour.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kWipeMainOnly = 3;
constexpr u32 kNoSubWipe = 0xFFFF;
constexpr u32 kWipeDivisions = 6;
constexpr u32 kWipeFrames = 1;

LocationViewingObserver sObserver = nullptr;

// Looks the map object up on each call, so no pointer is held across the map changes.
void SetPlayerHidden(FieldSystem *fieldSystem, u32 hidden)
{
    if (MapObject *player = PlayerAvatar_GetMapObject(FieldSystem_GetPlayerAvatar(fieldSystem))) {
        MapObject_SetHidden(player, hidden);
    }
}

void Wipe(FieldTask *task, u32 type)
{
    FieldSound_PlayEffect(LOCATION_VIEWING_SOUND);
    FieldTask_CallScreenWipe(task, kWipeMainOnly, type, kNoSubWipe, 0, kWipeDivisions, kWipeFrames,
        LOCATION_VIEWING_HEAP);
}

void SetWatchSuspended(FieldSystem *fieldSystem, bool suspended)
{
    VarsFlags *flags = SaveData_GetVarsFlags(fieldSystem->saveData);
    if (suspended) {
        SystemFlags_SetWatchSuspended(flags);
    } else {
        SystemFlags_ClearWatchSuspended(flags);
    }
}

// Species from the map's data may be anything; only real ones are shown.
void ShowCreature(LocationViewing *viewing, u32 species)
{
    // A value outside 1 to SPECIES_COUNT is stored as 0, which means no creature at this stop.
    viewing->species = species >= 1 && species <= SPECIES_COUNT ? species : 0;
    if (viewing->species == 0) {
        // Nothing runs, so the stop is seen at once.
        CreatureView_Release(viewing->cutIn);
        return;
    }
    CreatureView_Load(viewing->cutIn, viewing->species);
    CreatureView_Start(viewing->cutIn);
}

void FreeViewing(LocationViewing *viewing)
{
    // Null when LocationViewing_Call cleans up after a tour that could not be made.
    if (viewing->spots != nullptr) {
        ViewTour_Free(viewing->spots);
    }
    CreatureView_Free(viewing->cutIn);
    Heap_Free(viewing);
}

} // namespace

void LocationViewing_SetObserver(LocationViewingObserver observer)
{
    sObserver = observer;
}

bool LocationViewing_Call(FieldTask *task)
{
    if (task == nullptr) {
        return false;
    }
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    // The viewing starts by closing the map it returns to.
    if (fieldSystem == nullptr || fieldSystem->processBlock == nullptr || !FieldSystem_IsMapActive(fieldSystem)) {
        return false;
    }
    auto *viewing = static_cast<LocationViewing *>(Heap_AllocFromHead(LOCATION_VIEWING_HEAP, sizeof(LocationViewing)));
    if (viewing == nullptr) {
        return false;
    }
    std::memset(viewing, 0, sizeof *viewing);
    viewing->cutIn = CreatureView_New(LOCATION_VIEWING_HEAP);
    viewing->spots = ViewTour_New(LOCATION_VIEWING_HEAP, fieldSystem);
    // The task is called only when both parts exist. If that fails the record is still owned here
    // and is freed; after a success only the task may free it.
    if (viewing->cutIn == nullptr || viewing->spots == nullptr
        || FieldTask_Call(task, LocationViewing_Task, viewing) == nullptr) {
        FreeViewing(viewing);
        return false;
    }
    return true;
}

bool LocationViewing_Start(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr && LocationViewing_Call(fieldSystem->task);
}

s32 LocationViewing_Task(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *viewing = static_cast<LocationViewing *>(FieldTask_GetEnv(task));
    // On the last call the observer still sees a valid record, but it is freed right afterwards,
    // so the pointer must not be kept.
    if (sObserver != nullptr) {
        sObserver(viewing);
    }
    switch (viewing->state) {
    case LOCATION_VIEWING_START:
        FieldSystem_SetMapEntryHookSuppressed(fieldSystem, 1);
        ViewTour_MakeLocation(0, viewing->spots);
        FieldTask_FadeOut(task);
        viewing->state = LOCATION_VIEWING_CLOSE_MAP;
        break;
    case LOCATION_VIEWING_CLOSE_MAP:
        FieldTask_CloseMap(task);
        viewing->state = LOCATION_VIEWING_WARP;
        break;
    case LOCATION_VIEWING_WARP:
        // The count still holds the stops already shown: 0 on the way to the first, 5 on the way
        // back. The warps between leave the watch flag alone.
        if (viewing->visit == 0) {
            SetWatchSuspended(fieldSystem, true);
        } else if (viewing->visit == LOCATION_VIEWING_LAST_VISIT) {
            SetWatchSuspended(fieldSystem, false);
        }
        FieldTask_ChangeMap(task, ViewTour_GetLocation(viewing->spots));
        viewing->state = LOCATION_VIEWING_OPEN_MAP;
        break;
    case LOCATION_VIEWING_OPEN_MAP:
        FieldTask_OpenMap(task);
        viewing->state = LOCATION_VIEWING_SHOW;
        break;
    case LOCATION_VIEWING_SHOW:
        // Raised once the map is open, so the stops count as 1 to 5. The sixth map is the one
        // returned to: 6 is above 5, the player is shown again and the tour ends with a fade-in.
        viewing->visit++;
        if (viewing->visit > LOCATION_VIEWING_LAST_VISIT) {
            SetPlayerHidden(fieldSystem, 0);
            FieldTask_FadeIn(task);
            viewing->state = LOCATION_VIEWING_END;
            break;
        }
        SetPlayerHidden(fieldSystem, 1);
        ShowCreature(viewing, ViewTour_PickSpecies(fieldSystem));
        viewing->timer = 0;
        Wipe(task, LOCATION_VIEWING_WIPE_IN);
        viewing->state = LOCATION_VIEWING_WAIT;
        break;
    case LOCATION_VIEWING_WAIT:
        viewing->timer++;
        // The timer rises before the test, so without a key the 60th call moves on; A ends the
        // wait on any call, even the first.
        if (viewing->timer < LOCATION_VIEWING_FRAMES && (Input_NewKeys() & INPUT_KEY_A) == 0) {
            return 0;
        }
        // Locations count from 0, so after stop 2 this prepares location 2, the third stop; after
        // stop 5 it prepares the return.
        ViewTour_MakeLocation(viewing->visit, viewing->spots);
        Wipe(task, LOCATION_VIEWING_WIPE_OUT);
        viewing->state = LOCATION_VIEWING_STOP;
        break;
    case LOCATION_VIEWING_STOP:
        CreatureView_Stop(viewing->cutIn);
        viewing->state = LOCATION_VIEWING_WAIT_STOPPED;
        break;
    case LOCATION_VIEWING_WAIT_STOPPED:
        // The creature's data may be released only after the view has stopped, so this state
        // repeats until then.
        if (!CreatureView_IsStopped(viewing->cutIn)) {
            return 0;
        }
        CreatureView_Release(viewing->cutIn);
        viewing->species = 0;
        viewing->state = LOCATION_VIEWING_CLOSE_MAP;
        break;
    // Reached from LOCATION_VIEWING_END. The record no longer exists after FreeViewing, so nothing
    // may read it before the return.
    default:
        FieldSystem_SetMapEntryHookSuppressed(fieldSystem, 0);
        FreeViewing(viewing);
        return 1;
    }
    return 0;
}
