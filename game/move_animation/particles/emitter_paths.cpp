/*
 * Moves an existing particle emitter over several frames along a line, a vertical, an arc or a
 * circle. A start function reads the arguments, allocates a record, sets up a mover in whole
 * pixels, places the emitter and starts a task. The task first checks that the emitter still
 * exists, then steps the mover and writes the position back in particle units. Once the motion is
 * over and the last particle is gone, it deletes the emitter, frees the record and ends itself.
 */
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "game/move_animation/move_anim_support.h"
#include "game/move_animation/effects/move_effects.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"

namespace {

// Marks a path with no end frame; an end frame given as 255 therefore reads the same as none.
constexpr u16 kNoWindow = 255;
// One less than 65536, so that 360 degrees fits a u16 instead of wrapping to 0.
constexpr s32 kFullTurn = 65535;

// Belongs to its task, which frees it in Finish. The emitter and particle system are borrowed and
// can disappear between frames, hence the StillLive test before each use in the tasks.
struct EmitterPath {
    u32 emitterSlot;
    s16 delay;
    s16 frames;
    s32 height;
    s32 dx;
    s32 dy;
    u32 from;
    u32 to;
    u16 windowCounter;
    u16 startFrame;
    u16 endFrame;
    u32 wave;
    s32 waveAngle;
    s16 delayCounter;
    ParticleSystem *particles;
    ParticleEmitter *emitter;
    MoveAnimSystem *system;
    AnimMover line;
    // Used by the arc effect only; the resulting position is still read from line.
    AnimMover arc;
};

struct EmitterCircle {
    u32 emitterSlot;
    s32 angles[4];
    s32 radii[2];
    u32 frames;
    u32 battlerChoice;
    u32 battler;
    ParticleSystem *particles;
    ParticleEmitter *emitter;
    MoveAnimSystem *system;
    // Taken once at the start, so the circle doesn't follow a battler that moves.
    FixedVec3 centre;
    AnimMover circle;
};

FixedVec3 Anchor(const MoveAnimSystem *system, u32 battler)
{
    FixedVec3 out;
    MoveAnim_GetBattlerParticlePos(system, battler, &out);
    return out;
}

// Division truncates toward zero, so -300 units become -1 pixel. A start position may thus shift
// by less than a pixel against the battler's exact one.
s16 Units(s32 value)
{
    return static_cast<s16>(value / PARTICLE_UNITS_PER_PIXEL);
}

// An effect outlives nothing it was handed: a slot freed by the script,
// or an emitter already gone, ends it without touching either.
bool StillLive(const MoveAnimSystem *system, const ParticleSystem *particles, const ParticleEmitter *emitter)
{
    bool held = false;
    // Compares pointers only. The system may already be freed, so its manager must not be read
    // until some slot is known to hold it.
    for (u32 slot = 0; slot < MOVE_ANIM_PARTICLE_SLOTS; slot++) {
        held = held || MoveAnim_GetParticleSystem(system, slot) == particles;
    }
    if (!held || particles->manager == nullptr) {
        return false;
    }
    for (const ParticleListNode *node = particles->manager->emitters.head; node != nullptr; node = node->next) {
        // The list node sits at the start of the emitter, so the node's address is compared with
        // the saved pointer and the emitter itself is never read.
        if (reinterpret_cast<const ParticleEmitter *>(node) == emitter) {
            return true;
        }
    }
    return false;
}

template <typename Record>
void Finish(SysTask *task, Record *record, bool deleteEmitter)
{
    // Copied out first, because ending the task needs the system after the record is freed.
    MoveAnimSystem *system = record->system;
    // Passed as false when StillLive fails, since the emitter must not be deleted a second time.
    if (deleteEmitter) {
        ParticleSystem_DeleteEmitter(record->particles, record->emitter);
    }
    Heap_Free(record);
    MoveAnim_EndEffectTask(system, task);
}

void Place(ParticleEmitter *emitter, s32 x, s32 y)
{
    MoveAnim_SetEmitterX(emitter, x);
    MoveAnim_SetEmitterY(emitter, y);
}

// Null (no task) when the slot holds no emitter or there is no particle
// system to hold it.
EmitterPath *NewPath(MoveAnimSystem *system, u32 slot)
{
    ParticleEmitter *emitter = MoveAnim_GetEmitter(system, slot);
    ParticleSystem *particles = MoveAnim_GetCurrentParticleSystem(system);
    if (emitter == nullptr || particles == nullptr) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_NO_EMITTER, 45, slot);
        return nullptr;
    }
    auto *path = static_cast<EmitterPath *>(MoveAnim_AllocTaskData(system, sizeof(EmitterPath)));
    // The block comes zeroed, so counters, wave and angle start at 0 without being set. When the
    // heap is full, null is returned and no fault is logged.
    if (path != nullptr) {
        path->system = system;
        path->emitterSlot = slot;
        path->emitter = emitter;
        path->particles = particles;
    }
    return path;
}

// The start frame is in the upper half and the end frame in the lower: 0x0005000A gives 5 and 10,
// 0x00050000 gives 5 and no end.
void SetWindow(EmitterPath *path, u32 window)
{
    path->startFrame = static_cast<u16>(window >> 16);
    path->endFrame = static_cast<u16>(window & 0xFFFF);
    if (path->endFrame == 0) {
        path->endFrame = kNoWindow;
    }
}

// Fills the fields effects 65 and 66 share; null as for NewPath.
EmitterPath *ReadEmitterPathArgs(MoveAnimSystem *system)
{
    EmitterPath *path = NewPath(system, MoveAnim_GetArg(system, 0));
    if (path == nullptr) {
        return nullptr;
    }
    path->dx = static_cast<s32>(MoveAnim_GetArg(system, 1));
    path->dy = static_cast<s32>(MoveAnim_GetArg(system, 2));
    path->delay = static_cast<s16>(MoveAnim_GetArg(system, 3));
    path->frames = static_cast<s16>(MoveAnim_GetArg(system, 4));
    path->height = static_cast<s32>(MoveAnim_GetArg(system, 5));
    u32 direction = MoveAnim_GetArg(system, 6);
    SetWindow(path, MoveAnim_GetArg(system, 7));
    path->wave = MoveAnim_GetArg(system, 8);
    // A direction other than 0 or 1 leaves both ends at battler 0, from the zeroed record.
    if (direction == 0) {
        path->from = MoveAnim_GetAttacker(system);
        path->to = MoveAnim_GetDefender(system);
    } else if (direction == 1) {
        path->from = MoveAnim_GetDefender(system);
        path->to = MoveAnim_GetAttacker(system);
    }
    return path;
}

// The line must be initialised before this call. It runs the mover ahead by startFrame steps, so
// with 5 the emitter appears five steps along the path.
void StartWindow(EmitterPath *path)
{
    for (u32 i = 0; i < path->startFrame; i++) {
        AnimMover_UpdateLinear(&path->line);
    }
    if (path->endFrame != kNoWindow) {
        path->windowCounter = static_cast<u16>(path->endFrame + 1);
    }
    Place(path->emitter, path->line.x * PARTICLE_UNITS_PER_PIXEL, path->line.y * PARTICLE_UNITS_PER_PIXEL);
}

// Checks liveness before the delay, so an emitter that goes away while waiting ends the task at
// once.
void RunLine(SysTask *task, void *data)
{
    auto *path = static_cast<EmitterPath *>(data);
    if (!StillLive(path->system, path->particles, path->emitter)) {
        Finish(task, path, false);
        return;
    }
    // A delay of 3 holds the emitter for three calls, and the fourth moves it; zero or a negative
    // delay doesn't wait.
    if (path->delayCounter < path->delay) {
        path->delayCounter++;
        return;
    }
    // The particles are asked about only once the mover reports its end. Until the last one has
    // died the task keeps running, so trailing particles aren't cut off.
    if (AnimMover_UpdateLinear(&path->line) == 0 && !MoveAnim_IsLastParticleAlive(path->emitter)) {
        Finish(task, path, true);
        return;
    }
    // With an end frame set, the emitter stays where StartWindow put it; the mover still steps and
    // serves as the timer.
    if (path->endFrame != kNoWindow) {
        return;
    }
    s32 y = path->line.y * PARTICLE_UNITS_PER_PIXEL;
    // The step is a whole number of degrees: 50 frames give 7 per frame, 350 in all, and more than
    // 360 frames give 0, a flat wave.
    if (path->wave != 0 && path->frames > 0) {
        // Without frames there is no step to turn by: the wave stays flat.
        path->waveAngle += 360 / path->frames;
        y += Math_SinDegrees(path->waveAngle);
    }
    Place(path->emitter, path->line.x * PARTICLE_UNITS_PER_PIXEL, y);
}

// Has no delay, wave or end frame; of the window, only the start frame matters, and that is
// applied before the task begins.
void RunArc(SysTask *task, void *data)
{
    auto *path = static_cast<EmitterPath *>(data);
    if (!StillLive(path->system, path->particles, path->emitter)) {
        Finish(task, path, false);
        return;
    }
    if (AnimMover_UpdateArc(&path->line, &path->arc) == 0 && !MoveAnim_IsLastParticleAlive(path->emitter)) {
        Finish(task, path, true);
        return;
    }
    Place(path->emitter, path->line.x * PARTICLE_UNITS_PER_PIXEL, path->line.y * PARTICLE_UNITS_PER_PIXEL);
}

// The centre is kept in particle units, so only the circle's pixel offset is scaled and the
// battler's position loses nothing to rounding.
void PlaceOnCircle(EmitterCircle *c)
{
    Place(c->emitter, c->centre.x + c->circle.x * PARTICLE_UNITS_PER_PIXEL,
        c->centre.y + c->circle.y * PARTICLE_UNITS_PER_PIXEL);
}

void RunCircle(SysTask *task, void *data)
{
    auto *c = static_cast<EmitterCircle *>(data);
    if (!StillLive(c->system, c->particles, c->emitter)) {
        Finish(task, c, false);
        return;
    }
    if (AnimMover_UpdateCircle(&c->circle) == 0 && !MoveAnim_IsLastParticleAlive(c->emitter)) {
        Finish(task, c, true);
        return;
    }
    PlaceOnCircle(c);
}

// Goes through s64 because the product leaves 32 bits above 32768 degrees. 90 gives 16383; -90
// gives -16383, stored as 49153.
u16 Turn(u32 degrees)
{
    return static_cast<u16>(static_cast<s64>(static_cast<s32>(degrees)) * kFullTurn / 360);
}

} // namespace

void MoveEffect_MoveEmitterLine(MoveAnimSystem *system)
{
    EmitterPath *path = ReadEmitterPathArgs(system);
    if (path == nullptr) {
        return;
    }
    // The attacker's facing mirrors the offset even when the path runs from defender to attacker.
    // Both dx and dy are turned, and they shift the end point alone.
    s32 s = MoveAnim_GetFacingSign(system, MoveAnim_GetAttacker(system));
    FixedVec3 f = Anchor(system, path->from);
    FixedVec3 t = Anchor(system, path->to);
    AnimMover_InitLinear(&path->line, Units(f.x), static_cast<s16>(Units(t.x) + path->dx * s), Units(f.y),
        static_cast<s16>(Units(t.y) + path->dy * s), static_cast<u16>(path->frames));
    StartWindow(path);
    MoveAnim_StartEffectTask(system, RunLine, path);
}

// Uses an argument layout of its own: slot, battler, direction, frames, delay, window. Start and
// end share the battler's x, so only y changes.
void MoveEffect_MoveEmitterVertical(MoveAnimSystem *system)
{
    EmitterPath *path = NewPath(system, MoveAnim_GetArg(system, 0));
    if (path == nullptr) {
        return;
    }
    u32 battler = MoveAnim_GetArg(system, 1) == 0 ? MoveAnim_GetAttacker(system) : MoveAnim_GetDefender(system);
    path->from = path->to = battler;
    path->frames = static_cast<s16>(MoveAnim_GetArg(system, 3));
    path->delay = static_cast<s16>(MoveAnim_GetArg(system, 4));
    SetWindow(path, MoveAnim_GetArg(system, 5));
    FixedVec3 f = Anchor(system, battler);
    FixedVec3 t = f;
    FixedVec3 top;
    MoveAnim_GetTopParticlePos(&top);
    // Nonzero rises from the battler to the top; zero falls from the top to the battler.
    if (MoveAnim_GetArg(system, 2) != 0) {
        t = { f.x, top.y, 0 };
    } else {
        f = { t.x, top.y, 0 };
    }
    AnimMover_InitLinear(&path->line, Units(f.x), Units(t.x), Units(f.y), Units(t.y), static_cast<u16>(path->frames));
    StartWindow(path);
    MoveAnim_StartEffectTask(system, RunLine, path);
}

void MoveEffect_MoveEmitterArc(MoveAnimSystem *system)
{
    EmitterPath *path = ReadEmitterPathArgs(system);
    if (path == nullptr) {
        return;
    }
    s32 s = MoveAnim_GetFacingSign(system, MoveAnim_GetAttacker(system));
    FixedVec3 f = Anchor(system, path->from);
    FixedVec3 t = Anchor(system, path->to);
    // The script's height has its sign reversed and becomes fixed point, whereas the end points
    // are whole pixels.
    AnimMover_InitArc(&path->line, &path->arc, Units(f.x), static_cast<s16>(Units(t.x) + path->dx * s), Units(f.y),
        static_cast<s16>(Units(t.y) + path->dy * s), static_cast<u16>(path->frames), -path->height * FX_ONE);
    // Repeats the run-ahead here because StartWindow steps the line mover alone and would leave
    // the arc behind.
    for (u32 i = 0; i < path->startFrame; i++) {
        AnimMover_UpdateArc(&path->line, &path->arc);
    }
    Place(path->emitter, path->line.x * PARTICLE_UNITS_PER_PIXEL, path->line.y * PARTICLE_UNITS_PER_PIXEL);
    MoveAnim_StartEffectTask(system, RunArc, path);
}

// Argument 9 names the particle system's slot, where the path effects take the current system.
// Angles are in degrees, and argument 8 picks the attacker when 0, otherwise the defender.
void MoveEffect_MoveEmitterCircle(MoveAnimSystem *system)
{
    u32 slot = MoveAnim_GetArg(system, 0);
    ParticleEmitter *emitter = MoveAnim_GetEmitter(system, slot);
    ParticleSystem *particles = MoveAnim_GetParticleSystem(system, MoveAnim_GetArg(system, 9));
    if (emitter == nullptr || particles == nullptr) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_NO_EMITTER, 45, slot);
        return;
    }
    auto *c = static_cast<EmitterCircle *>(MoveAnim_AllocTaskData(system, sizeof(EmitterCircle)));
    if (c == nullptr) {
        return;
    }
    c->system = system;
    c->emitterSlot = slot;
    c->emitter = emitter;
    c->particles = particles;
    for (u32 i = 0; i < 4; i++) {
        c->angles[i] = static_cast<s32>(MoveAnim_GetArg(system, 1 + i));
    }
    c->radii[0] = static_cast<s32>(MoveAnim_GetArg(system, 5));
    c->radii[1] = static_cast<s32>(MoveAnim_GetArg(system, 6));
    c->frames = MoveAnim_GetArg(system, 7);
    c->battlerChoice = MoveAnim_GetArg(system, 8);
    c->battler = c->battlerChoice == 0 ? MoveAnim_GetAttacker(system) : MoveAnim_GetDefender(system);
    c->centre = Anchor(system, c->battler);
    AnimMover_InitCircle(&c->circle, Turn(c->angles[0]), Turn(c->angles[1]), Turn(c->angles[2]), Turn(c->angles[3]),
        c->radii[0] * FX_ONE, c->radii[1] * FX_ONE, c->frames);
    // Takes the first step before placing, so the emitter is on its path before the task runs; the
    // task continues from the second step.
    AnimMover_UpdateCircle(&c->circle);
    PlaceOnCircle(c);
    MoveAnim_StartEffectTask(system, RunCircle, c);
}
