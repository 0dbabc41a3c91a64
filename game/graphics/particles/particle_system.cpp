/*
 * Keeps a fixed table of particle systems, each joining a manager, a work buffer, a resource file
 * and, if asked for, its own camera. A system is made with ParticleSystem_New, given its file with
 * ParticleSystem_SetResource, stepped and drawn one by one or through the table, and ended with
 * ParticleSystem_Free. The library's callbacks carry no context, so it reaches them through
 * file-level state: the slot table for allocations, gLoading for VRAM keys and gCallbackData for
 * emitter setup. The functions at the end edit behaviour blocks in the loaded file, which emitters
 * of the same definition share.
 */
#include "game/graphics/particles/particle_system.h"

#include "game/graphics/scene3d/camera.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/sys_task.h"
#include "global3d/global3d.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

constexpr u32 kLoadPriority = 5;
constexpr u16 kFov = 0x2000;
// The fixed id lies just below the range 6 to 63, so the ids that rotate never equal it; 63 is the
// largest the 6-bit fields hold.
constexpr u32 kFixedId = 5;
constexpr u32 kLowestId = 6;
constexpr u32 kHighestId = 63;
// The handheld aligns work blocks to 4; the host's records hold pointers.
constexpr uintptr_t kWorkAlign = 8;

// Null marks a free slot. RunLoad also uses the table to tell whether a system still exists.
ParticleSystem *gSlots[PARTICLE_SYSTEM_SLOTS];
// Set just while LoadNow uploads. The VRAM callbacks receive a size and a flag, so this is how
// they find the system whose keys they record.
ParticleSystem *gLoading;
// Holds the caller's data during ParticleSystem_CreateEmitterWithCallback and is null otherwise.
void *gCallbackData;

// An allocation callback receives nothing but a size, so each slot gets its own instance with the
// slot number built in. It yields null while the slot is empty.
template <u32 Slot>
void *AllocInSlot(u32 size)
{
    ParticleSystem *system = gSlots[Slot];
    return system == nullptr ? nullptr : ParticleSystem_AllocFromWork(system, size);
}

// Expands to one AllocInSlot per slot, in order, so that the array index is the slot number.
template <u32... Slots>
constexpr auto MakeSlotAllocators(std::integer_sequence<u32, Slots...>)
{
    return std::array<ParticleAllocFunc, sizeof...(Slots)> { AllocInSlot<Slots>... };
}

constexpr auto kSlotAllocators = MakeSlotAllocators(std::make_integer_sequence<u32, PARTICLE_SYSTEM_SLOTS> {});

// Loads the file and uploads its textures and palettes with the callbacks given at creation, or
// with the defaults where those are null. If the file is refused nothing is uploaded and the
// system is left without definitions.
void LoadNow(ParticleSystem *system)
{
    // The length comes from the heap, so the resource must be a heap block of its own, which
    // ParticleSystem_Free also counts on.
    u32 size = Heap_GetBlockSize(system->resource);
    if (ParticleManager_LoadResource(system->manager, system->resource, size) == 0) {
        Debug_AssertFailed();
        return;
    }
    gLoading = system;
    if (system->textureAlloc != nullptr) {
        ParticleManager_LoadTextures(system->manager, system->textureAlloc);
    } else {
        ParticleManager_LoadTexturesDefault(system->manager);
    }
    if (system->paletteAlloc != nullptr) {
        ParticleManager_LoadPalettes(system->manager, system->paletteAlloc);
    } else {
        ParticleManager_LoadPalettesDefault(system->manager);
    }
    // A key recorded after this point has no system to go to and asserts.
    gLoading = nullptr;
}

// The pointer is compared with the table before it is used, since the system may have been freed
// between the request and this call.
void RunLoad(SysTask *task, void *data)
{
    auto *system = static_cast<ParticleSystem *>(data);
    // A system freed before its load leaves the task with nothing to do.
    for (ParticleSystem *slot : gSlots) {
        if (slot == system) {
            LoadNow(system);
            break;
        }
    }
    // The load happens once, so the task removes itself whether or not it found the system.
    SysTask_Remove(task);
}

// Puts the key in the first empty place and returns false when none is left. Zero marks an empty
// place, so the key itself must not be 0.
template <typename Key>
bool Record(Key *keys, Key key)
{
    for (u32 i = 0; i < PARTICLE_SYSTEM_KEYS; ++i) {
        if (keys[i] == 0) {
            keys[i] = key;
            return true;
        }
    }
    return false;
}

// The cast is unchecked: the block type named by the caller must be the one that belongs to the
// kind.
template <typename Block>
Block *Behavior(const ParticleEmitter *emitter, u32 kind)
{
    return static_cast<Block *>(ParticleSystem_FindEmitterBehavior(emitter, kind));
}

} // namespace

// Forgets the systems without freeing them, so it belongs before the first one is made.
void ParticleSystem_ClearSlots()
{
    for (ParticleSystem *&slot : gSlots) {
        slot = nullptr;
    }
}

ParticleAllocFunc ParticleSystem_AllocForSlot(u32 slot)
{
    return slot < PARTICLE_SYSTEM_SLOTS ? kSlotAllocators[slot] : nullptr;
}

// Takes the next piece of the work buffer. Pieces are not given back one by one; the buffer is
// used up from front to back for the life of the system.
void *ParticleSystem_AllocFromWork(ParticleSystem *system, u32 size)
{
    u8 *block = system->workNext;
    // workNext is held at or below workEnd further down, so the difference is never negative and
    // the unsigned comparison holds.
    if (size > static_cast<uintptr_t>(system->workEnd - block)) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Rounds up to the next multiple of 8: 20 bytes taken at 0x1000 end at 0x1014, and the next
    // block starts at 0x1018. The first block starts wherever the buffer does, so the buffer
    // itself must be aligned.
    uintptr_t next = (reinterpret_cast<uintptr_t>(block) + size + kWorkAlign - 1) & ~(kWorkAlign - 1);
    system->workNext = next >= reinterpret_cast<uintptr_t>(system->workEnd) ? system->workEnd
                                                                             : reinterpret_cast<u8 *>(next);
    if (system->workNext == system->workEnd) {
        // The block fits; only the next one will not.
        Debug_AssertFailed();
    }
    return block;
}

// Returns null when the slots are full, or when the heap, the camera or the manager cannot be had.
// The work buffer is cleared and used but stays the caller's: ParticleSystem_Free does not release
// it, and it must outlive the system.
ParticleSystem *ParticleSystem_New(ParticleVramAllocFunc textureAlloc, ParticleVramAllocFunc paletteAlloc, void *work,
    u32 workSize, u32 cameraFlag, u32 heapId)
{
    u32 slot = 0;
    while (slot < PARTICLE_SYSTEM_SLOTS && gSlots[slot] != nullptr) {
        ++slot;
    }
    if (slot == PARTICLE_SYSTEM_SLOTS) {
        return nullptr;
    }
    auto *system = static_cast<ParticleSystem *>(Heap_AllocFromHead(heapId, sizeof(ParticleSystem)));
    if (system == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(system, 0, sizeof *system);
    system->textureAlloc = textureAlloc;
    system->paletteAlloc = paletteAlloc;
    system->cameraPosition = { 0, 0, 4 * FX_ONE };
    system->cameraUp = { 0, FX_ONE, 0 };
    std::memset(work, 0, workSize);
    system->workStart = static_cast<u8 *>(work);
    system->workNext = system->workStart;
    system->workEnd = system->workStart + workSize;
    system->slot = static_cast<u8>(slot);
    // The slot must be filled before the manager is created, because the slot's allocator finds
    // the work buffer through it.
    gSlots[slot] = system;
    // Exactly 1 asks for a camera; with other values the system draws through the camera matrix
    // already in use.
    if (cameraFlag == 1) {
        system->camera = Camera_New(heapId);
        if (system->camera == nullptr) {
            Debug_AssertFailed();
            // Without this the table would keep a pointer to the freed system.
            gSlots[slot] = nullptr;
            Heap_Free(system);
            return nullptr;
        }
        system->fovY = kFov;
        // The target is still zero from the clear, so the camera starts 4.0 along z and looks at
        // the origin.
        Camera_InitWithTargetAndPosition(&system->cameraTarget, &system->cameraPosition, kFov, CAMERA_PERSPECTIVE, 0,
            system->camera);
        system->projection = 0;
        Camera_SetActive(system->camera);
    }
    system->manager = ParticleManager_Create(kSlotAllocators[slot], PARTICLE_SYSTEM_EMITTERS,
        PARTICLE_SYSTEM_PARTICLES, kFixedId, kLowestId, kHighestId);
    if (system->manager == nullptr) {
        // ParticleSystem_Free copes with a null manager and also releases the camera and the slot.
        ParticleSystem_Free(system);
        return nullptr;
    }
    const FixedVec3 up { 0, FX_ONE, 0 };
    ParticleSystem_SetCameraUp(system, &up);
    return system;
}

// Emitters go first, as they refer to definitions inside the resource file, then the VRAM, the
// file, the slot, the camera and the record itself. Emptying the slot also cancels a load still
// waiting in RunLoad.
void ParticleSystem_Free(ParticleSystem *system)
{
    if (system->manager != nullptr) {
        ParticleManager_DeleteAllEmitters(system->manager);
    }
    if ((system->vramFlags & PARTICLE_VRAM_FRAME_TEXTURES) != 0) {
        // Puts the frame allocator back to the state saved by ParticleSystem_SetResource, which
        // also gives up anything else taken from it since then.
        FrmTexVramManager_SetState(&system->textureState);
    } else if ((system->vramFlags & PARTICLE_VRAM_RECORD_TEXTURES) != 0) {
        for (TexVramKey &key : system->textureKeys) {
            if (key != 0) {
                LnkTexVramManager_Free(key);
                key = 0;
            }
        }
    }
    if ((system->vramFlags & PARTICLE_VRAM_FRAME_PALETTES) != 0) {
        FrmPlttVramManager_SetState(&system->paletteState);
    } else if ((system->vramFlags & PARTICLE_VRAM_RECORD_PALETTES) != 0) {
        for (PlttVramKey &key : system->paletteKeys) {
            if (key != 0) {
                LnkPlttVramManager_Free(key);
                key = 0;
            }
        }
    }
    system->vramFlags = 0;
    system->current = nullptr;
    if (system->resource != nullptr) {
        Heap_Free(system->resource);
        system->resource = nullptr;
    }
    gSlots[system->slot] = nullptr;
    if (system->camera != nullptr) {
        // Made active at creation; freeing it must not leave it active.
        if (Camera_GetActive() == system->camera) {
            Camera_ClearActive();
        }
        Camera_Free(system->camera);
    }
    Heap_Free(system);
}

void ParticleSystem_FreeAll()
{
    // Each free empties its own slot during the loop; the loop works on a copy of the pointer, so
    // that does not disturb it.
    for (ParticleSystem *system : gSlots) {
        if (system != nullptr) {
            ParticleSystem_Free(system);
        }
    }
}

void *ParticleSystem_LoadResourceFile(u32 archiveId, u32 member, u32 heapId)
{
    return Archive_LoadMemberById(archiveId, member, heapId);
}

// Takes over a file for the system, which frees it at its end. A system accepts one file in its
// life; a refused call leaves the file with the caller.
void ParticleSystem_SetResource(ParticleSystem *system, void *file, u8 vramFlags, u32 immediate)
{
    if (system->manager == nullptr || system->resource != nullptr || file == nullptr) {
        Debug_AssertFailed();
        return;
    }
    system->vramFlags = vramFlags;
    // The state has to be saved before the uploads allocate anything, or restoring it would not
    // give their VRAM back.
    if ((vramFlags & PARTICLE_VRAM_FRAME_TEXTURES) != 0) {
        FrmTexVramManager_GetState(&system->textureState);
    } else if ((vramFlags & PARTICLE_VRAM_RECORD_TEXTURES) != 0) {
        std::memset(system->textureKeys, 0, sizeof system->textureKeys);
    }
    if ((vramFlags & PARTICLE_VRAM_FRAME_PALETTES) != 0) {
        FrmPlttVramManager_GetState(&system->paletteState);
    } else if ((vramFlags & PARTICLE_VRAM_RECORD_PALETTES) != 0) {
        std::memset(system->paletteKeys, 0, sizeof system->paletteKeys);
    }
    system->resource = file;
    // With any value but 1 the load waits for the V-blank task. Until it has run the manager has
    // no definitions, so creating an emitter returns null.
    if (immediate == 1) {
        LoadNow(system);
    } else if (SysTask_CreateOnVBlankList(RunLoad, system, kLoadPriority) == nullptr) {
        Debug_AssertFailed();
    }
}

// The key area holds the frame manager's saved state when that flag is
// set; a key is then not recorded, so as not to overwrite it.
u32 ParticleSystem_RecordTextureKey(TexVramKey key)
{
    if (key == 0 || gLoading == nullptr) {
        Debug_AssertFailed();
        return TexVramKey_GetAddress(key);
    }
    // The address is returned whether or not the key was recorded. ParticleSystem_Free gives
    // recorded keys back when PARTICLE_VRAM_RECORD_TEXTURES is set.
    if ((gLoading->vramFlags & PARTICLE_VRAM_FRAME_TEXTURES) == 0 && !Record(gLoading->textureKeys, key)) {
        Debug_AssertFailed();
    }
    return TexVramKey_GetAddress(key);
}

// Meant to be passed as the texture callback of ParticleSystem_New, as it needs gLoading to be
// set. A key of 0 becomes PARTICLE_VRAM_ALLOC_FAILED, because the loader takes address 0 as valid.
u32 ParticleSystem_AllocRecordedTexture(u32 size, u32 is4x4)
{
    const TexVramKey key = Gfd_AllocTexVram(size, is4x4, 0);
    if (key == 0) {
        Debug_AssertFailed();
        return PARTICLE_VRAM_ALLOC_FAILED;
    }
    return ParticleSystem_RecordTextureKey(key);
}

namespace {

u32 AllocRecordedPalette(u32 size, u32 is4Colour, u32 fromLow)
{
    const PlttVramKey key = Gfd_AllocPlttVram(size, is4Colour, fromLow);
    if (key == 0) {
        Debug_AssertFailed();
        return PARTICLE_VRAM_ALLOC_FAILED;
    }
    return ParticleSystem_RecordPaletteKey(key);
}

} // namespace

// The palette callback type has no room for the direction, hence two functions that differ only in
// the last argument.
u32 ParticleSystem_AllocRecordedPalette(u32 size, u32 is4Colour)
{
    return AllocRecordedPalette(size, is4Colour, 0);
}

u32 ParticleSystem_AllocRecordedPaletteLow(u32 size, u32 is4Colour)
{
    return AllocRecordedPalette(size, is4Colour, 1);
}

// The palette counterpart of ParticleSystem_RecordTextureKey: it too needs a load in progress, and
// records nothing when the key area holds the frame manager's saved state.
u32 ParticleSystem_RecordPaletteKey(PlttVramKey key)
{
    if (key == 0 || gLoading == nullptr) {
        Debug_AssertFailed();
        return PlttVramKey_GetAddress(key);
    }
    if ((gLoading->vramFlags & PARTICLE_VRAM_FRAME_PALETTES) == 0 && !Record(gLoading->paletteKeys, key)) {
        Debug_AssertFailed();
    }
    return PlttVramKey_GetAddress(key);
}

void ParticleSystem_Update(ParticleSystem *system)
{
    ParticleManager_Update(system->manager);
}

// With its own camera, the system makes it active and updates it before the camera matrix is
// fetched. Afterwards no camera is active, so the caller must set its own again. Without one, the
// current matrix is used and the active camera is left alone.
void ParticleSystem_Draw(ParticleSystem *system)
{
    if (system->camera != nullptr) {
        Camera_SetProjection(system->projection, system->camera);
        Camera_SetActive(system->camera);
        Camera_UpdateActive();
    }
    Global3D_Flush();
    ParticleManager_Draw(system->manager, Global3D_GetCameraMatrix());
    if (system->camera != nullptr) {
        Camera_ClearActive();
    }
    Global3D_Flush();
}

// Steps the occupied slots in slot order and returns how many there were.
u32 ParticleSystem_UpdateAll()
{
    u32 count = 0;
    for (ParticleSystem *system : gSlots) {
        if (system != nullptr) {
            ParticleSystem_Update(system);
            ++count;
        }
    }
    return count;
}

u32 ParticleSystem_DrawAll()
{
    u32 count = 0;
    for (ParticleSystem *system : gSlots) {
        if (system != nullptr) {
            ParticleSystem_Draw(system);
            ++count;
        }
    }
    return count;
}

// Counts occupied slots, including systems that have no resource or no emitters yet.
u32 ParticleSystem_CountActive()
{
    u32 count = 0;
    for (ParticleSystem *system : gSlots) {
        count += system != nullptr ? 1 : 0;
    }
    return count;
}

// The result replaces the current emitter even when it is null, which is also what a one-shot
// definition gives.
ParticleEmitter *ParticleSystem_CreateEmitterAt(ParticleSystem *system, u32 index, const FixedVec3 *position)
{
    system->current = ParticleManager_CreateEmitter(system->manager, index, position);
    return system->current;
}

// The data is readable through ParticleSystem_GetCallbackData while the callback runs. A call to
// this function from inside the callback leaves it null, so the callback should read it first.
ParticleEmitter *ParticleSystem_CreateEmitterWithCallback(ParticleSystem *system, u32 index,
    ParticleSystemCallback callback, void *data)
{
    gCallbackData = data;
    system->current = ParticleManager_CreateEmitterWithCallback(system->manager, index, callback);
    gCallbackData = nullptr;
    return system->current;
}

void *ParticleSystem_GetCallbackData()
{
    return gCallbackData;
}

// Drops the current emitter if it is the one deleted, since its node goes back to the pool and may
// be reused.
void ParticleSystem_DeleteEmitter(ParticleSystem *system, ParticleEmitter *emitter)
{
    ParticleManager_DeleteEmitter(system->manager, emitter);
    if (system->current == emitter) {
        system->current = nullptr;
    }
}

void ParticleSystem_DeleteAllEmitters(ParticleSystem *system)
{
    ParticleManager_DeleteAllEmitters(system->manager);
    system->current = nullptr;
}

// Includes live one-shot emitters, for which the creator was given null. The manager must exist.
s32 ParticleSystem_GetActiveEmitterCount(const ParticleSystem *system)
{
    return system->manager->emitters.count;
}

// Lets the caller find its own buffer again, for instance to release it after the system is freed;
// it must be fetched before that.
void *ParticleSystem_GetWorkBuffer(const ParticleSystem *system)
{
    return system->workStart;
}

// Null for a system made without its own camera.
Camera *ParticleSystem_GetCamera(const ParticleSystem *system)
{
    return system->camera;
}

// Just stored here; the next draw hands it to the camera. It does nothing for a system without
// one.
void ParticleSystem_SetCameraProjection(ParticleSystem *system, u8 kind)
{
    system->projection = kind;
}

u8 ParticleSystem_GetCameraProjection(const ParticleSystem *system)
{
    return system->projection;
}

// The copy is kept even when there is no camera, so ParticleSystem_GetCameraUp answers in both
// cases.
void ParticleSystem_SetCameraUp(ParticleSystem *system, const FixedVec3 *up)
{
    system->cameraUp = *up;
    if (system->camera != nullptr) {
        Camera_SetUp(up, system->camera);
    }
}

void ParticleSystem_GetCameraUp(const ParticleSystem *system, FixedVec3 *up)
{
    *up = system->cameraUp;
}

void ParticleSystem_InitUpVector(FixedVec3 *up)
{
    *up = { 0, FX_ONE, 0 };
}

void ParticleSystem_GetEmitterAxis(const ParticleEmitter *emitter, FixedVec3Short *axis)
{
    *axis = emitter->axis;
}

// Writes to the definition, not to the emitter: the count applies to emitters created from it
// later. This emitter's own perEmission was copied at creation and does not change here.
void ParticleSystem_SetDefinitionEmissionCount(ParticleEmitter *emitter, s32 perEmission)
{
    emitter->resource->definition->perEmission = perEmission;
}

// Finds the block of a behaviour kind in the loaded file, or null when the definition lacks it.
// The kind is checked first, which also keeps the shift within the flag word.
void *ParticleSystem_FindEmitterBehavior(const ParticleEmitter *emitter, u32 kind)
{
    const ParticleResourceEntry *r = emitter->resource;
    if (kind >= PARTICLE_BEHAVIOR_KINDS || (r->definition->flags >> (24 + kind) & 1) == 0) {
        return nullptr;
    }
    // The array holds the present behaviours in kind order.
    u32 index = 0;
    // Counts the present kinds below the wanted one. With bits 24, 26 and 27 set, kind 3 has kinds
    // 0 and 2 before it, so its index is 2.
    for (u32 k = 0; k < kind; ++k) {
        index += r->definition->flags >> (24 + k) & 1;
    }
    return index < r->behaviorCount ? r->behaviors[index].block : nullptr;
}

// Changes the block in the file, so the other emitters of this definition and those created later
// see the new force too. Without the behaviour the call does nothing, as with the setters below.
void ParticleSystem_SetEmitterForce(ParticleEmitter *emitter, const FixedVec3Short *force)
{
    if (auto *g = Behavior<ParticleGravity>(emitter, 0)) {
        g->x = force->x;
        g->y = force->y;
        g->z = force->z;
    }
}

void ParticleSystem_SetEmitterAttractPoint(ParticleEmitter *emitter, const FixedVec3 *point)
{
    if (auto *m = Behavior<ParticleMagnet>(emitter, 2)) {
        m->x = point->x;
        m->y = point->y;
        m->z = point->z;
    }
}

// Gives the origin when the behaviour is absent, so a zero result does not show whether the
// emitter has one.
void ParticleSystem_GetEmitterAttractPoint(const ParticleEmitter *emitter, FixedVec3 *point)
{
    const auto *m = Behavior<ParticleMagnet>(emitter, 2);
    *point = m != nullptr ? FixedVec3 { m->x, m->y, m->z } : FixedVec3 { 0, 0, 0 };
}

void ParticleSystem_SetEmitterAttractStrength(ParticleEmitter *emitter, s16 strength)
{
    if (auto *m = Behavior<ParticleMagnet>(emitter, 2)) {
        m->strength = strength;
    }
}

// Zero stands for a missing behaviour as well as for a strength of 0;
// ParticleSystem_FindEmitterBehavior with kind 2 tells them apart.
s16 ParticleSystem_GetEmitterAttractStrength(const ParticleEmitter *emitter)
{
    const auto *m = Behavior<ParticleMagnet>(emitter, 2);
    return m != nullptr ? m->strength : 0;
}

void ParticleSystem_SetEmitterSpinAngle(ParticleEmitter *emitter, u16 angle)
{
    if (auto *s = Behavior<ParticleSpin>(emitter, 3)) {
        s->angle = angle;
    }
}

u16 ParticleSystem_GetEmitterSpinAngle(const ParticleEmitter *emitter)
{
    const auto *s = Behavior<ParticleSpin>(emitter, 3);
    return s != nullptr ? s->angle : 0;
}

// Stored as given, without a range check.
void ParticleSystem_SetEmitterSpinAxis(ParticleEmitter *emitter, u16 axis)
{
    if (auto *s = Behavior<ParticleSpin>(emitter, 3)) {
        s->axis = axis;
    }
}

u16 ParticleSystem_GetEmitterSpinAxis(const ParticleEmitter *emitter)
{
    const auto *s = Behavior<ParticleSpin>(emitter, 3);
    return s != nullptr ? s->axis : 0;
}

// Kind 5 has its own point, separate from the attract point of kind 2; an emitter with both needs
// each one set.
void ParticleSystem_SetEmitterConvergePoint(ParticleEmitter *emitter, const FixedVec3 *point)
{
    if (auto *c = Behavior<ParticleConverge>(emitter, 5)) {
        c->x = point->x;
        c->y = point->y;
        c->z = point->z;
    }
}

void ParticleSystem_GetEmitterConvergePoint(const ParticleEmitter *emitter, FixedVec3 *point)
{
    const auto *c = Behavior<ParticleConverge>(emitter, 5);
    *point = c != nullptr ? FixedVec3 { c->x, c->y, c->z } : FixedVec3 { 0, 0, 0 };
}

// Like the point, the ratio lives in the shared block and so holds for the whole definition.
void ParticleSystem_SetEmitterConvergeRatio(ParticleEmitter *emitter, s16 ratio)
{
    if (auto *c = Behavior<ParticleConverge>(emitter, 5)) {
        c->ratio = ratio;
    }
}

// Zero when the definition has no such behaviour.
s16 ParticleSystem_GetEmitterConvergeRatio(const ParticleEmitter *emitter)
{
    const auto *c = Behavior<ParticleConverge>(emitter, 5);
    return c != nullptr ? c->ratio : 0;
}
