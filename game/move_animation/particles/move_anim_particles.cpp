/*
 * Manages a move animation's particle systems and emitters, from the script opcodes that load,
 * configure and free them to the helpers that build and draw them. The context holds systems by
 * slot and emitter pointers by emitter slot; emitters are treated as lying inside their system's
 * work buffer, so freeing a system also drops its pointers. A load opcode fills a slot and starts
 * a short wait, after which emitter opcodes can create from that slot using its stored projection
 * and flip. Failures are logged, and several paths then run the callback detached to consume its
 * script lists.
 */
#include "game/move_animation/particles/move_anim_particles.h"

#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/move_animation/move_anim_internal.h"
#include "game/move_animation/move_anim_support.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "soft_sprite/soft_sprite.h"
#include "tex_vram/tex_vram.h"

#include <cstring>

namespace {

constexpr u8 kVramByKeys = PARTICLE_VRAM_RECORD_TEXTURES | PARTICLE_VRAM_RECORD_PALETTES;
constexpr s32 kNearClip = FX_ONE;
constexpr s32 kFarClip = 900 * FX_ONE;
constexpr u32 kLoadWaitFrames = 2;
// Negative, so it cannot be mistaken for a candidate index, which may be 0.
constexpr s8 kOpen = -1;

// Table A: a defender on the other side; candidates 1-6 name W1-W6.
constexpr s8 kAcross[6][6] = {
    { kOpen, 1, kOpen, kOpen, kOpen, kOpen },
    { 4, kOpen, kOpen, kOpen, kOpen, kOpen },
    { kOpen, kOpen, kOpen, 3, kOpen, 1 },
    { kOpen, kOpen, 6, kOpen, 4, kOpen },
    { kOpen, kOpen, kOpen, 1, kOpen, 2 },
    { kOpen, kOpen, 4, kOpen, 5, kOpen },
};

MoveAnimContext *Context(const MoveAnimSystem *system)
{
    return system->context;
}

// The buffer is allocated here and stays with the system until MoveAnimParticle_DestroySystem
// frees it; if creation fails it has to be freed on the spot. The library is given workSize, which
// is separate from the allocated bufferSize.
ParticleSystem *NewSystem(u32 heapId, u32 bufferSize, u32 workSize)
{
    void *buffer = Heap_AllocFromHead(heapId, bufferSize);
    if (buffer == nullptr) {
        return nullptr;
    }
    ParticleSystem *particles = ParticleSystem_New(ParticleSystem_AllocRecordedTexture,
        ParticleSystem_AllocRecordedPalette, buffer, workSize, 1, heapId);
    if (particles == nullptr) {
        Heap_Free(buffer);
        return nullptr;
    }
    if (Camera *camera = ParticleSystem_GetCamera(particles)) {
        Camera_SetClipPlanes(kNearClip, kFarClip, camera);
    }
    return particles;
}

// A missing or empty member binds nothing: the system then has no
// emitters, which every caller already handles.
void BindFile(ParticleSystem *particles, void *file, u32 loadFlag)
{
    if (particles == nullptr || file == nullptr) {
        return;
    }
    ParticleSystem_SetResource(particles, file, kVramByKeys, loadFlag == MOVE_ANIM_LOAD_AT_ONCE ? 1 : 0);
}

void *LoadFromArchive(u32 archiveId, u32 member, u32 heapId)
{
    // The order matters: the member count needs an existing archive, and the size needs a member
    // within that count.
    if (!Archive_Exists(archiveId) || member >= Archive_GetMemberCountById(archiveId)
        || Archive_GetMemberSizeById(archiveId, member) == 0) {
        return nullptr;
    }
    return ParticleSystem_LoadResourceFile(archiveId, member, heapId);
}

void Fault(const MoveAnimSystem *, u32 opcode, u32 value)
{
    MoveAnim_LogFault(MOVE_ANIM_FAULT_NO_EMITTER, opcode, value);
}

// Logs the fault itself, so callers just skip their work on false.
bool SlotOk(u32 slot, u32 opcode)
{
    if (slot < MOVE_ANIM_PARTICLE_SLOTS) {
        return true;
    }
    MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, opcode, slot);
    return false;
}

// Clears the context's pointers to emitters that lie within this system's buffer, and leaves those
// of other systems alone. It asks the system for its buffer, so it must run before the system is
// freed.
void ForgetEmittersOf(MoveAnimSystem *system, const ParticleSystem *particles)
{
    const u8 *start = static_cast<const u8 *>(ParticleSystem_GetWorkBuffer(particles));
    // Assumes the full-size buffer from MoveAnimParticle_CreateSystem, which LoadSlot's systems
    // have. A system made with the small buffer would need a different end.
    const u8 *end = start + MOVE_ANIM_PARTICLE_BUFFER;
    for (void *&emitter : Context(system)->emitters) {
        const u8 *p = static_cast<const u8 *>(emitter);
        if (p >= start && p < end) {
            emitter = nullptr;
        }
    }
}

// An empty slot is a no-op, so freeing twice is harmless. Clearing the slot afterwards is what
// makes the second call see it as empty.
void FreeSlot(MoveAnimSystem *system, u32 slot)
{
    auto *particles = static_cast<ParticleSystem *>(Context(system)->particleSystems[slot]);
    if (particles == nullptr) {
        return;
    }
    ForgetEmittersOf(system, particles);
    MoveAnimParticle_Free(particles);
    Context(system)->particleSystems[slot] = nullptr;
}

// The emitter opcodes' common steps once the emitter number is chosen; a
// negative number is a pair the choice table leaves open.
void MakeEmitter(MoveAnimSystem *system, u32 opcode, u32 slot, u32 emitterSlot, s64 number, u32 callback)
{
    if (!SlotOk(slot, opcode)) {
        return;
    }
    MoveAnimContext *context = Context(system);
    // Set before creation because emitter setup finds its camera through
    // MoveAnim_GetCurrentParticleSystem.
    context->currentParticleSlot = slot;
    auto *particles = static_cast<ParticleSystem *>(context->particleSystems[slot]);
    // Cleared first, so the early exits below leave null here and not an emitter from a previous
    // opcode.
    context->emitters[emitterSlot] = nullptr;
    if (particles == nullptr) {
        Fault(system, opcode, slot);
        MoveEmitter_RunDetached(system, callback);
        return;
    }
    // Negates y of the camera's present up vector. This comes before the test of number, so it
    // also happens for a pair left open.
    if (system->particleFlip[slot] != 0) {
        FixedVec3 up;
        ParticleSystem_GetCameraUp(particles, &up);
        up.y = -up.y;
        ParticleSystem_SetCameraUp(particles, &up);
    }
    // The 64-bit type keeps -1 apart from any script word: 0xFFFFFFFF arrives as 4294967295,
    // passes here and is refused later by the definition count.
    if (number < 0) {
        Fault(system, opcode, static_cast<u32>(number));
        MoveEmitter_RunDetached(system, callback);
        return;
    }
    // Applied before the emitter is created, so a callback that selects another projection has the
    // last word.
    ParticleSystem_SetCameraProjection(particles, system->particleOrtho[slot]);
    context->emitters[emitterSlot] = MoveAnimParticle_CreateEmitter(particles, static_cast<u32>(number), callback,
        system);
}

// Moves past the opcode word, then takes its operands in order. Callers must check system->fault
// before they use the words.
void ReadWords(MoveAnimSystem *system, u32 *words, u32 count)
{
    MoveAnim_AdvancePc(system);
    for (u32 i = 0; i < count; i++) {
        words[i] = MoveAnim_NextWord(system);
    }
}

// Hands the coming frames to the wait countdown. LoadSlot calls it even after a bad slot, so the
// script's timing does not depend on the load's success.
void LoadWait(MoveAnimSystem *system)
{
    system->waitCounter = kLoadWaitFrames;
    system->frameStep = MoveAnim_RunWaitCountdown;
}

// Stores whatever the loader returns, so the slot may hold null after a failed allocation, or a
// system with no resource when the file is missing. MakeEmitter and MoveAnimParticle_CreateEmitter
// cope with both.
void LoadSlot(MoveAnimSystem *system, u32 opcode, u32 slot, u32 archiveId, u32 member)
{
    if (SlotOk(slot, opcode)) {
        if (Context(system)->particleSystems[slot] != nullptr) {
            // A script that loads over a slot would lose the old system.
            MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, opcode, slot);
            FreeSlot(system, slot);
        }
        Context(system)->particleSystems[slot] =
            MoveAnimParticle_NewFromArchive(system->heapId, archiveId, member, 0);
    }
    LoadWait(system);
}

} // namespace

ParticleSystem *MoveAnimParticle_CreateSystem(u32 heapId)
{
    return NewSystem(heapId, MOVE_ANIM_PARTICLE_BUFFER, MOVE_ANIM_PARTICLE_WORK);
}

ParticleSystem *MoveAnimParticle_CreateSystemSmall(u32 heapId)
{
    return NewSystem(heapId, MOVE_ANIM_PARTICLE_BUFFER_SMALL, MOVE_ANIM_PARTICLE_WORK_SMALL);
}

// The work buffer must be fetched before ParticleSystem_Free, since the system cannot be asked for
// it afterwards. Null is accepted, which suits systems that failed to allocate.
void MoveAnimParticle_DestroySystem(ParticleSystem *particles)
{
    if (particles == nullptr) {
        return;
    }
    void *buffer = ParticleSystem_GetWorkBuffer(particles);
    ParticleSystem_Free(particles);
    Heap_Free(buffer);
}

// Draws the current state and then advances it. When something was drawn, the geometry state is
// reset again and the 2D view restored for sprites. The update runs even if nothing was drawn.
void MoveAnimParticle_DrawAndUpdateAll()
{
    Render3D_ResetGeometry();
    if (ParticleSystem_CountActive() != 0 && ParticleSystem_DrawAll() != 0) {
        Render3D_ResetGeometry();
        Sprite2D_SetupView();
    }
    ParticleSystem_UpdateAll();
}

ParticleSystem *MoveAnimParticle_New(u32 heapId, u32 member, u32 loadFlag)
{
    return MoveAnimParticle_NewFromArchive(heapId, MOVE_ANIM_PARTICLE_ARCHIVE, member, loadFlag);
}

ParticleSystem *MoveAnimParticle_NewFromArchive(u32 heapId, u32 archiveId, u32 member, u32 loadFlag)
{
    ParticleSystem *particles = MoveAnimParticle_CreateSystem(heapId);
    // The file is loaded only if there is a system to receive it. A missing file still returns a
    // system, so a non-null result does not prove that a resource was bound.
    BindFile(particles, particles != nullptr ? LoadFromArchive(archiveId, member, heapId) : nullptr, loadFlag);
    return particles;
}

void *MoveAnimParticle_LoadMember(ArchiveHandle *archive, u32 member, u32 heapId)
{
    // Null stands for a null archive, a member out of range or an empty member, and BindFile
    // ignores it.
    if (archive == nullptr || member >= Archive_GetMemberCount(archive) || Archive_GetMemberSize(archive, member) == 0) {
        return nullptr;
    }
    return Archive_LoadMember(archive, member, heapId);
}

// Uses the small buffer, unlike the loader by archive id. Leaving before the load when creation
// fails avoids loading a file that no system would take.
ParticleSystem *MoveAnimParticle_NewFromOpenArchive(ArchiveHandle *archive, u32 heapId, u32 member, u32 loadFlag)
{
    ParticleSystem *particles = MoveAnimParticle_CreateSystemSmall(heapId);
    if (particles == nullptr) {
        return nullptr;
    }
    BindFile(particles, MoveAnimParticle_LoadMember(archive, member, heapId), loadFlag);
    return particles;
}

// Returning 0 for a null system or manager makes the range check in MoveAnimParticle_CreateEmitter
// refuse every number.
u32 MoveAnimParticle_GetEmitterDefinitionCount(const ParticleSystem *particles)
{
    return particles != nullptr && particles->manager != nullptr ? particles->manager->definitionCount : 0;
}

ParticleEmitter *MoveAnimParticle_CreateEmitter(ParticleSystem *particles, u32 emitterNumber, u32 callback,
    MoveAnimSystem *system)
{
    // The callback is looked up first, because without a function there is nothing that could read
    // the lists either. Faults logged here carry 46 whichever emitter opcode led to the call.
    ParticleSystemCallback function = MoveEmitter_GetCallback(callback);
    if (function == nullptr) {
        Fault(system, 46, callback);
        return nullptr;
    }
    // Emitter numbers are zero-based: with 3 definitions, 2 is the last accepted and 3 is refused.
    if (particles == nullptr || emitterNumber >= MoveAnimParticle_GetEmitterDefinitionCount(particles)) {
        Fault(system, 46, emitterNumber);
        // The callback's lists are still the script's: read them past.
        if (system != nullptr) {
            MoveEmitter_RunDetached(system, callback);
        }
        return nullptr;
    }
    return ParticleSystem_CreateEmitterWithCallback(particles, emitterNumber, function, system);
}

void MoveAnimParticle_Free(ParticleSystem *particles)
{
    MoveAnimParticle_DestroySystem(particles);
}

ParticleSystem *MoveAnim_GetCurrentParticleSystem(const MoveAnimSystem *system)
{
    return MoveAnim_GetParticleSystem(system, Context(system)->currentParticleSlot);
}

// Null means either an empty slot or a number out of range; no fault is logged for the latter.
ParticleSystem *MoveAnim_GetParticleSystem(const MoveAnimSystem *system, u32 slot)
{
    return slot < MOVE_ANIM_PARTICLE_SLOTS ? static_cast<ParticleSystem *>(Context(system)->particleSystems[slot])
                                           : nullptr;
}

ParticleEmitter *MoveAnim_GetEmitter(const MoveAnimSystem *system, u32 slot)
{
    return slot < MOVE_ANIM_EMITTER_SLOTS ? static_cast<ParticleEmitter *>(Context(system)->emitters[slot]) : nullptr;
}

bool MoveAnim_HasLiveEmitters(const MoveAnimSystem *system)
{
    for (void *slot : Context(system)->particleSystems) {
        auto *particles = static_cast<const ParticleSystem *>(slot);
        // The manager is tested before the count is requested, so a system without one is passed
        // over as having no live emitters.
        if (particles != nullptr && particles->manager != nullptr && ParticleSystem_GetActiveEmitterCount(particles) != 0) {
            return true;
        }
    }
    return false;
}

// FreeSlot drops pointers that fall inside each buffer; the final clear makes the whole emitter
// table null regardless of that range.
void MoveAnim_FreeParticleSystems(MoveAnimSystem *system)
{
    for (u32 slot = 0; slot < MOVE_ANIM_PARTICLE_SLOTS; slot++) {
        FreeSlot(system, slot);
    }
    std::memset(Context(system)->emitters, 0, sizeof Context(system)->emitters);
}

// True while the emitter's particle list has at least one entry; it does not single out a
// particular particle. A null emitter counts as having none.
bool MoveAnim_IsLastParticleAlive(const ParticleEmitter *emitter)
{
    return emitter != nullptr && emitter->particles.head != nullptr;
}

// Sets the position afresh from the definition's offset and does not add to the current one: with
// a base of 100, passing 50 twice gives 150 both times. The emitter must not be null.
void ParticleEmitter_SetOffsetPosition(ParticleEmitter *emitter, const FixedVec3 *offset)
{
    const s32 *base = emitter->resource->definition->offset;
    emitter->position = { offset->x + base[0], offset->y + base[1], offset->z + base[2] };
}

void MoveAnim_SetEmitterX(ParticleEmitter *emitter, s32 x)
{
    emitter->position.x = x + emitter->resource->definition->offset[0];
}

void MoveAnim_SetEmitterY(ParticleEmitter *emitter, s32 y)
{
    emitter->position.y = y + emitter->resource->definition->offset[1];
}

// Like the x and y setters, it replaces one component and leaves the others, which lets the setup
// code change depth after placing the emitter.
void MoveAnim_SetEmitterZ(ParticleEmitter *emitter, s32 z)
{
    emitter->position.z = z + emitter->resource->definition->offset[2];
}

// Rows are attacker types and columns defender types. Attacker 3 against defender 2 gives 6, so
// the opcode uses w[6]. Types above 5 count as open.
s32 MoveAnim_ChooseEmitterAcross(u32 attackerType, u32 defenderType)
{
    return attackerType < 6 && defenderType < 6 ? kAcross[attackerType][defenderType] : kOpen;
}

s32 MoveAnim_ChooseEmitterAlongside(u32 attackerType, u32 defenderType)
{
    // Packs both types into one key, distinct while defenderType is below 8: attacker 5 with
    // defender 3 gives 43 and returns 0. Unlike the choice across sides, the result counts from 0.
    switch (attackerType * 8 + defenderType) {
    case 2 * 8 + 4:
    case 5 * 8 + 3:
        return 0;
    case 3 * 8 + 5:
    case 4 * 8 + 2:
        return 1;
    default:
        return kOpen;
    }
}

void MoveAnimOp_MakeEmitter(MoveAnimSystem *system)
{
    u32 w[3];
    ReadWords(system, w, 3);
    if (system->fault == 0) {
        MakeEmitter(system, 46, w[0], 0, w[1], w[2]);
    }
}

void MoveAnimOp_MakeEmitterInSlot(MoveAnimSystem *system)
{
    u32 w[4];
    ReadWords(system, w, 4);
    if (system->fault != 0) {
        return;
    }
    // Checked here because MakeEmitter indexes the emitter table without a test; the other emitter
    // opcodes pass a constant 0. The detached run still consumes the callback's lists.
    if (w[1] >= MOVE_ANIM_EMITTER_SLOTS) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 47, w[1]);
        MoveEmitter_RunDetached(system, w[3]);
        return;
    }
    MakeEmitter(system, 47, w[0], w[1], w[2], w[3]);
}

void MoveAnimOp_MakeEmitterAcross(MoveAnimSystem *system)
{
    u32 w[8];
    ReadWords(system, w, 8);
    if (system->fault != 0) {
        return;
    }
    s32 pick = MoveAnim_ChooseEmitterAcross(MoveAnim_GetBattlerType(system, MoveAnim_GetAttacker(system)),
        MoveAnim_GetBattlerType(system, MoveAnim_GetDefender(system)));
    // w[0] is the slot, w[1] to w[6] the candidates and w[7] the callback, so pick indexes w
    // directly. An open pair becomes -1.
    MakeEmitter(system, 48, w[0], 0, pick < 0 ? -1 : static_cast<s64>(w[pick]), w[7]);
}

void MoveAnimOp_MakeEmitterAlongside(MoveAnimSystem *system)
{
    u32 w[6];
    ReadWords(system, w, 6);
    if (system->fault != 0) {
        return;
    }
    s32 pick = MoveAnim_ChooseEmitterAlongside(MoveAnim_GetBattlerType(system, MoveAnim_GetAttacker(system)),
        MoveAnim_GetBattlerType(system, MoveAnim_GetDefender(system)));
    // The 1 skips the slot word, so a pick of 0 or 1 takes w[1] or w[2]. The callback is the sixth
    // word, which is why all six are read.
    MakeEmitter(system, 49, w[0], 0, pick < 0 ? -1 : static_cast<s64>(w[1 + pick]), w[5]);
}

// While emitters live, the script position stays on this opcode, so it runs again after the wait.
// Advancing only once they are gone is what ends the wait.
void MoveAnimOp_WaitForEmitters(MoveAnimSystem *system)
{
    if (MoveAnim_HasLiveEmitters(system)) {
        system->waitCounter = 1;
        return;
    }
    system->waitCounter = 0;
    MoveAnim_AdvancePc(system);
}

void MoveAnimOp_LoadParticles(MoveAnimSystem *system)
{
    u32 w[2];
    ReadWords(system, w, 2);
    if (system->fault == 0) {
        LoadSlot(system, 51, w[0], MOVE_ANIM_PARTICLE_ARCHIVE, w[1]);
    }
}

void MoveAnimOp_LoadDebugParticles(MoveAnimSystem *system)
{
    u32 w[3];
    ReadWords(system, w, 3);
    if (system->fault == 0) {
        // The member is the third word; the second is read past and has no effect.
        LoadSlot(system, 52, w[0], MOVE_ANIM_DEBUG_PARTICLE_ARCHIVE, w[2]);
    }
}

void MoveAnimOp_FreeParticles(MoveAnimSystem *system)
{
    u32 slot = 0;
    ReadWords(system, &slot, 1);
    if (system->fault == 0 && SlotOk(slot, 53)) {
        FreeSlot(system, slot);
    }
}

void MoveAnimOp_SetParticleProjection(MoveAnimSystem *system)
{
    u32 w[2];
    ReadWords(system, w, 2);
    if (system->fault == 0 && SlotOk(w[0], 62)) {
        // Only stored here; it reaches the camera when MakeEmitter next runs for this slot. The
        // cast keeps the low 8 bits, so 256 is stored as 0.
        system->particleOrtho[w[0]] = static_cast<u8>(w[1]);
    }
}

void MoveAnimOp_SetParticleFlip(MoveAnimSystem *system)
{
    u32 w[2];
    ReadWords(system, w, 2);
    if (system->fault == 0 && SlotOk(w[0], 63)) {
        // Any stored value but 0 makes MakeEmitter flip the camera for this slot.
        system->particleFlip[w[0]] = static_cast<u8>(w[1]);
    }
}
