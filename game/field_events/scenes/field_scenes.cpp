/*
 * Starts, polls and removes short scenes on the running map by action number, and runs the flash
 * scene itself. One static handle names the scene last started; the control reads its progress
 * from the first word of the task's work area, and a scene's delete clears the handle through
 * FieldScene_ForgetTask. The flash scene goes through start, run and fall phases, pulsing two
 * blend weights while a model animates, then waits in its done phase until the control removes it.
 */
#include "game/field_events/scenes/field_scenes.h"

#include "fx/fx.h"
#include "game/field/objects/map_object.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/process/map_tasks.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"

#include <cstring>

namespace {

constexpr u32 kHeap = HEAP_ID_FIELD_MAP;
constexpr s32 kAllocatorAlignment = 32;
constexpr s32 kPriority = 1024;
constexpr u32 kFlashModel = 6;
constexpr u32 kFlashFirstAnim = 4;
constexpr u32 kFlashTiles = 74;
constexpr u32 kFlashPalette = 75;
constexpr u32 kFlashTilemap = 76;
constexpr u32 kFlashPaletteOffset = 192;
constexpr u32 kFlashPaletteSize = 32;
constexpr u32 kFlashLayer = 2;
constexpr u32 kFlashPriority = 1;
// The 3D layer shares the picture's priority on the field and would win the
// tie, so the blend's first target would never lie on top: the scene sinks
// it one step while it runs and gives the field its priority back after.
constexpr u32 k3dLayer = 0;
constexpr u32 k3dScenePriority = 2;
constexpr u32 k3dFieldPriority = 1;
// Plane masks have one bit per layer: layer 2 is 1 << 2 = 4, and the 3D view on layer 0 is 1 << 0
// = 1.
constexpr u32 kPlaneLayer2 = 4;
constexpr u32 kPlane3d = 1;
// The display hardware treats weights of 16 and above as full, so the way from 31 down to 16 in
// blend step 0 passes without a visible change.
constexpr u32 kWeightMax = 31;
constexpr u32 kBlendWait = 8;
// Not a duration: an even step number above 14 makes FieldScene_StepBlend take both weights to
// zero.
constexpr u32 kBlendFall = 60;
// Phases 0 to 2 lead to the start, 3 runs, 4 fades out and FIELD_SCENE_FLASH_DONE rests until
// removal.
constexpr u32 kPhaseRun = 3;
constexpr u32 kPhaseFall = 4;

// Null when there is no scene to act on. It does not own the task, which belongs to the map's task
// list.
FieldMapTask *sCurrent;

// --- Flash scene --------------------------------------------------------

// A weight one unit towards its target; 1 when it moved.
u32 MoveTowards(u32 *weight, u32 target)
{
    if (*weight < target) {
        (*weight)++;
        return 1;
    }
    if (*weight > target) {
        (*weight)--;
        return 1;
    }
    return 0;
}

FlashObject *NewFlashObject(FieldSystem *fieldSystem)
{
    auto *flash = static_cast<FlashObject *>(Heap_AllocFromHead(kHeap, sizeof(FlashObject)));
    if (flash == nullptr) {
        return nullptr;
    }
    std::memset(flash, 0, sizeof(*flash));
    flash->fieldSystem = fieldSystem;
    Heap_InitAllocator(&flash->allocator, kHeap, kAllocatorAlignment);
    ArchiveHandle *archive = Archive_Open(ARCHIVE_ID_SCENE_GRAPHICS, kHeap);
    if (archive != nullptr) {
        Model3D_LoadModel(&flash->model, archive, kFlashModel, kHeap);
    }
    // Binds the object to the model, so it follows the model load and comes before the animations
    // are added.
    Model3D_InitObject(&flash->object, &flash->model);
    for (u32 a = 0; a < 2 && archive != nullptr; a++) {
        Model3D_LoadAnim(&flash->anims[a], &flash->model, archive, kFlashFirstAnim + a, kHeap, &flash->allocator);
        Model3D_AddAnimToObject(&flash->object, &flash->anims[a]);
    }
    Model3D_SetObjectVisible(&flash->object, 0);
    if (archive != nullptr) {
        Archive_Close(archive);
    }
    if (fieldSystem->bgConfig != nullptr) {
        Graphics_LoadBgTiles(ARCHIVE_ID_SCENE_GRAPHICS, kFlashTiles, fieldSystem->bgConfig, kFlashLayer, 0, 0, 0,
            kHeap);
        Graphics_LoadBgTilemap(ARCHIVE_ID_SCENE_GRAPHICS, kFlashTilemap, fieldSystem->bgConfig, kFlashLayer, 0, 0, 0,
            kHeap);
        Graphics_LoadPalette(ARCHIVE_ID_SCENE_GRAPHICS, kFlashPalette, GRAPHICS_PALETTE_MAIN_BG,
            kFlashPaletteOffset, kFlashPaletteSize, kHeap);
        Bg_SetPriority(kFlashLayer, kFlashPriority);
    }
    Bg_SetPriority(k3dLayer, k3dScenePriority);
    flash->weightA = 0;
    // The picture starts with no weight and the 3D view with full weight, so nothing of the
    // picture shows before blend step 1.
    flash->weightB = kWeightMax;
    FieldScene_SetBlend(kPlaneLayer2, kPlane3d, flash->weightA, flash->weightB);
    return flash;
}

void FreeFlashObject(FlashObject *flash)
{
    if (flash == nullptr) {
        return;
    }
    // The animations go back through the allocator stored in the flash object, so that block is
    // freed last.
    Model3D_FreeModel(&flash->model);
    for (Model3DAnim &anim : flash->anims) {
        Model3D_FreeAnim(&anim, &flash->allocator);
    }
    Heap_Free(flash);
}

void InitFlash(FieldMapTask *, FieldSystem *fieldSystem, void *work)
{
    auto *w = static_cast<FlashSceneWork *>(work);
    std::memset(w, 0, sizeof(*w));
    w->flash = NewFlashObject(fieldSystem);
}

void DeleteFlash(FieldMapTask *task, FieldSystem *, void *work)
{
    auto *w = static_cast<FlashSceneWork *>(work);
    FreeFlashObject(w->flash);
    w->flash = nullptr;
    // Undoes the change made in NewFlashObject, and runs even when no flash object could be made.
    Bg_SetPriority(k3dLayer, k3dFieldPriority);
    FieldScene_ForgetTask(task);
}

// Places the model at the object with local id 1. If that object is missing this is reported and
// the scene still runs, with the model left where it was, so a polling script can end.
void StartFlash(FlashSceneWork *w)
{
    FlashObject *flash = w->flash;
    auto *manager = static_cast<MapObjectManager *>(flash->fieldSystem->mapObjectManager);
    const MapObject *anchor = manager != nullptr ? MapObjectManager_FindByLocalId(manager, 1) : nullptr;
    if (anchor == nullptr) {
        Debug_AssertFailed();
    } else {
        Model3D_SetObjectPosition(&flash->object, anchor->position.x, anchor->position.y, anchor->position.z);
    }
    Model3D_SetObjectScale(&flash->object, FX_ONE, FX_ONE, FX_ONE);
    for (Model3DAnim &anim : flash->anims) {
        Model3D_SetAnimFrame(&anim, 0);
    }
    Model3D_SetObjectVisible(&flash->object, 1);
    flash->tracked = manager != nullptr ? MapObjectManager_FindByLocalId(manager, 0) : nullptr;
    // DrawFlash skips the model while state is 0, which it is from the init's memset until here.
    flash->state = 1;
    w->blendStep = 0;
    w->counter = 0;
    w->phase = kPhaseRun;
}

void RunFlash(FlashSceneWork *w)
{
    FlashObject *flash = w->flash;
    if (w->blendStep != FIELD_SCENE_FLASH_BLEND_STEPS) {
        w->counter++;
        // The counter is reset only when a step completes, so once it reaches 8 the weights move
        // every frame. Step 0 waits for 7 frames, moves from 31 to 16 on frames 8 to 22, and
        // completes on frame 23, when nothing is left to move.
        if (w->counter >= kBlendWait && FieldScene_StepBlend(flash, w->blendStep % 2, w->blendStep)) {
            w->counter = 0;
            w->blendStep++;
        }
    }
    Model3D_AdvanceAnimFrame(&flash->anims[0], FX_ONE);
    // Only the second animation decides the end; the first is advanced and its result ignored.
    const u32 ended = Model3D_AdvanceAnimFrame(&flash->anims[1], FX_ONE) != 0 ? 1 : 0;
    if (ended) {
        Model3D_SetObjectVisible(&flash->object, 0);
    }
    // Both have to hold in the same frame. The model may finish first, and is then hidden while
    // the remaining blend steps play out.
    if (w->blendStep == FIELD_SCENE_FLASH_BLEND_STEPS && ended) {
        w->counter = 0;
        w->phase = kPhaseFall;
    }
}

void UpdateFlash(FieldMapTask *, FieldSystem *, void *work)
{
    auto *w = static_cast<FlashSceneWork *>(work);
    if (w->flash == nullptr) {
        // Without its object the scene has nothing to show: it is over.
        w->phase = FIELD_SCENE_FLASH_DONE;
        return;
    }
    switch (w->phase) {
    // The work area starts cleared, so the first update enters here, starts the scene and runs its
    // first frame at once.
    case 0:
    case 1:
    case 2:
        StartFlash(w);
        [[fallthrough]];
    case kPhaseRun:
        RunFlash(w);
        break;
    case kPhaseFall:
        if (FieldScene_StepBlend(w->flash, 0, kBlendFall)) {
            w->counter = 0;
            w->phase = FIELD_SCENE_FLASH_DONE;
        }
        break;
    default:
        break;
    }
}

void DrawFlash(FieldMapTask *, FieldSystem *, void *work)
{
    FlashObject *flash = static_cast<FlashSceneWork *>(work)->flash;
    if (flash != nullptr && flash->state != 0 && flash->state != 5 && flash->model.model != nullptr) {
        Model3D_DrawObject(&flash->object);
    }
}

constexpr FieldMapTaskTemplate kFlashTemplate = { kPriority, sizeof(FlashSceneWork), InitFlash, DeleteFlash,
    UpdateFlash, DrawFlash };

// Without a task list the handle becomes null, and the polls then answer 1.
FieldMapTask *Start(FieldSystem *fieldSystem, const FieldMapTaskTemplate *taskTemplate)
{
    auto *tasks = fieldSystem->mapContext != nullptr
        ? static_cast<FieldMapTasks *>(fieldSystem->mapContext->mapTasks)
        : nullptr;
    // A second start loses the handle to the first scene, as scripts expect.
    sCurrent = tasks != nullptr ? FieldMapTasks_Add(tasks, taskTemplate) : nullptr;
    return sCurrent;
}

// The poll behind the end actions: 0 while the scene is still short of the phase, 1 once it has
// been removed or when there is none. The ring and camera scenes leave their phase at 0, so they
// are ended by FIELD_SCENE_REMOVE instead.
u16 RemoveAtPhase(u32 phase)
{
    if (sCurrent == nullptr) {
        return 1;
    }
    if (FieldScene_GetPhase(sCurrent) != phase) {
        return 0;
    }
    FieldMapTasks_Remove(sCurrent);
    sCurrent = nullptr;
    return 1;
}

} // namespace

// Over steps 0 to 11 the pair (a, b) goes from (0, 31) to (0, 16), (8, 8), (2, 14), (8, 8), (2,
// 14), (8, 8), (3, 13), (8, 8), (3, 13), (8, 8), (4, 12), (8, 8). The call that makes the last
// move still returns 0; the one after it returns 1.
u32 FieldScene_StepBlend(FlashObject *flash, u32 odd, u32 k)
{
    u32 moved = 0;
    u32 &a = flash->weightA;
    u32 &b = flash->weightB;
    if (odd != 0) {
        // The guards let a weight move one way only: here a can rise to 8 and b can fall to 8, and
        // a weight already past its target stays.
        if (a <= 7) {
            moved |= MoveTowards(&a, 8);
        }
        if (b > 8) {
            moved |= MoveTowards(&b, 8);
        }
    } else if (k == 0) {
        if (b > 16) {
            moved |= MoveTowards(&b, 16);
        }
    } else if (k == 2 || k == 4) {
        if (a >= 3) {
            moved |= MoveTowards(&a, 2);
        }
        if (b <= 13) {
            moved |= MoveTowards(&b, 14);
        }
    } else if (k == 6 || k == 8) {
        moved |= MoveTowards(&a, 3);
        moved |= MoveTowards(&b, 13);
    } else if (k == 10) {
        moved |= MoveTowards(&a, 4);
        moved |= MoveTowards(&b, 12);
    } else if (k > 14) {
        if (a > 0) {
            moved |= MoveTowards(&a, 0);
        }
        if (b > 0) {
            moved |= MoveTowards(&b, 0);
        }
    }
    FieldScene_SetBlendWeights(a, b);
    return moved == 0 ? 1 : 0;
}

u16 FieldScene_Control(FieldSystem *fieldSystem, u32 action)
{
    if (fieldSystem == nullptr) {
        return 0;
    }
    switch (action) {
    case FIELD_SCENE_START_FLASH:
        Start(fieldSystem, &kFlashTemplate);
        return 0;
    case FIELD_SCENE_END_FLASH:
        return RemoveAtPhase(FIELD_SCENE_FLASH_DONE);
    case FIELD_SCENE_START_RINGS:
        Start(fieldSystem, &FieldScene_RingEmitterTemplate);
        return 0;
    case FIELD_SCENE_REMOVE:
        if (sCurrent != nullptr) {
            FieldMapTasks_Remove(sCurrent);
            sCurrent = nullptr;
        }
        return 0;
    case FIELD_SCENE_START_FLIGHT:
        Start(fieldSystem, &FieldScene_FlightTemplate);
        return 0;
    case FIELD_SCENE_END_FLIGHT_EARLY:
        // Ends the flight by overwriting its phase. This relies on the phase being the first word
        // of the work area.
        if (sCurrent != nullptr) {
            *static_cast<u32 *>(FieldMapTasks_GetWork(sCurrent)) = FIELD_SCENE_FLIGHT_ENDING;
        }
        return 0;
    case FIELD_SCENE_END_FLIGHT:
        return RemoveAtPhase(FIELD_SCENE_FLIGHT_DONE);
    case FIELD_SCENE_START_CAMERA_0:
    case FIELD_SCENE_START_CAMERA_1:
    case FIELD_SCENE_START_CAMERA_2:
        // The three camera actions must stay consecutive, since their distance from the first is
        // the table index: 9 - 7 = 2.
        Start(fieldSystem, &FieldScene_CameraSetUpTemplates[action - FIELD_SCENE_START_CAMERA_0]);
        return 0;
    default:
        Debug_AssertFailed();
        return 0;
    }
}

FieldMapTask *FieldScene_GetCurrent()
{
    return sCurrent;
}

u32 FieldScene_GetPhase(FieldMapTask *task)
{
    // The task must not be null; RemoveAtPhase checks the handle before calling.
    return *static_cast<const u32 *>(FieldMapTasks_GetWork(task));
}

void FieldScene_ForgetTask(FieldMapTask *task)
{
    // After a second start the handle names the newer scene, so the older one must not clear it
    // when it goes.
    if (sCurrent == task) {
        sCurrent = nullptr;
    }
}

void FieldScene_SetBlendWeights(u32 a, u32 b)
{
    // a fills the low byte and b the high byte: (2, 14) gives 0x0E02. The planes chosen by
    // FieldScene_SetBlend are left as they are.
    DisplayRegisters.main.blend.bldalpha = static_cast<u16>((a & 0xFF) | (b & 0xFF) << 8);
}

void FieldScene_SetBlend(u32 firstPlanes, u32 secondPlanes, u32 a, u32 b)
{
    GX_SetBlendAlpha(&DisplayRegisters.main.blend, firstPlanes, secondPlanes, a, b);
}

void FieldScene_SetBrightness(s32 level)
{
    GX_EncodeMasterBrightness(&DisplayRegisters.main.master_bright, level);
}
