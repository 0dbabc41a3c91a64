/*
 * Positions and aims a particle emitter through callbacks chosen by number from a table. A
 * callback receives only the emitter, so the helpers fetch the move-animation system from the
 * particle library's callback data, or from sDetached during a detached run. Simple callbacks put
 * the emitter on a battler or a type's home position. Aimed ones also read vectors from the
 * system's word lists in a fixed order, choose an axis by the two battlers' types, and may set a
 * converge or attract point.
 */
#include "game/graphics/scene3d/camera.h"
#include "game/move_animation/move_anim_internal.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "game/move_animation/move_anim_support.h"

namespace {

// Set only while MoveEmitter_RunDetached makes its call, and it takes precedence over the
// library's callback data. A nested detached run would clear it for the outer one.
MoveAnimSystem *sDetached;

// Selects which emitter point Aim writes; with kAimNone, AimPoint isn't called and the kind has no
// effect.
enum AimMode : u32 { kAimNone, kAimConverge, kAimAttract };

struct PairOffset {
    u8 attacker;
    u8 defender;
    s8 x;
    s8 y;
};

// Callback 18's pairs, in pixels; types 0 and 1 face each other at (0, 0).
constexpr PairOffset kPairOffsets[] = {
    { 2, 3, -16, 16 }, { 2, 5, -16, 16 }, { 3, 2, 32, 0 }, { 3, 4, 32, 0 },
    { 4, 3, 16, 0 }, { 4, 5, 4, 0 }, { 5, 2, -16, 24 }, { 5, 4, 0, 24 },
};
// Stays in both axes when no pair matches. That gives 255 * 172 = 43860 units, well beyond the
// listed offsets, which reach 32 pixels at most.
constexpr s32 kUnlistedPair = 255;

MoveAnimSystem *System()
{
    return MoveEmitter_CallbackSystem();
}

// May be null, so callers test it before touching the camera.
ParticleSystem *Current()
{
    return MoveAnim_GetCurrentParticleSystem(System());
}

void PlaceAt(ParticleEmitter *emitter, const FixedVec3 &position)
{
    ParticleEmitter_SetOffsetPosition(emitter, &position);
}

FixedVec3 BattlerPos(u32 battler)
{
    FixedVec3 out;
    MoveAnim_GetBattlerParticlePos(System(), battler, &out);
    return out;
}

FixedVec3 TypePos(u32 type)
{
    FixedVec3 out;
    MoveAnim_GetTypeParticlePosSet0(type, &out, MoveAnim_GetMode(System()), MoveEmitter_CurrentProjection(System()));
    return out;
}

u8 TypeOf(u32 battler)
{
    return MoveAnim_GetBattlerType(System(), battler);
}

// Lets a number mean "leave the emitter alone", as opposed to the null returned for a number
// outside the table.
void Nothing(ParticleEmitter *) {}

// An even type (0, 2, 4) uses battler 1's own position, an odd one the position of its opposing
// type. A type above 5 falls back to type 0, which keeps 255 away from MoveAnim_GetOpposingType.
void FacingBattlerOne(ParticleEmitter *emitter)
{
    u8 type = TypeOf(1);
    if (type <= 5 && type % 2 == 0) {
        PlaceAt(emitter, BattlerPos(1));
    } else {
        PlaceAt(emitter, TypePos(type <= 5 ? MoveAnim_GetOpposingType(type) : 0));
    }
    ParticleSystem *particles = Current();
    if (Camera *camera = particles != nullptr ? ParticleSystem_GetCamera(particles) : nullptr) {
        CameraAngle angles = Camera_GetAngle(camera);
        Camera_SetAngle(&angles, camera);
    }
}

void OnBattlerZero(ParticleEmitter *emitter)
{
    PlaceAt(emitter, BattlerPos(0));
    FixedVec3 up;
    MoveAnim_GetParticleCameraUp(MoveAnim_GetDefender(System()) == 0 ? 0 : 1, &up);
    if (ParticleSystem *particles = Current()) {
        ParticleSystem_SetCameraUp(particles, &up);
    }
}

void OnAttacker(ParticleEmitter *emitter)
{
    PlaceAt(emitter, BattlerPos(MoveAnim_GetAttacker(System())));
}

void OnDefender(ParticleEmitter *emitter)
{
    PlaceAt(emitter, BattlerPos(MoveAnim_GetDefender(System())));
}

// Multiplies by 1 or -1 and narrows to s16. Components must fit 16 bits; -32768 can't be negated
// and stays -32768.
FixedVec3Short Negated(const s32 v[3], s32 sign)
{
    return { static_cast<s16>(v[0] * sign), static_cast<s16>(v[1] * sign), static_cast<s16>(v[2] * sign) };
}

// Picks one of seven vectors by the types at both ends. Opposed pairs share a vector in both
// directions and reverse its sign: 2 to 5 gives v[2], 5 to 2 gives -v[2]. Between types of equal
// parity the start decides: 2 to 4 uses v[3], 4 to 2 uses v[6], 3 to 5 uses -v[3], 5 to 3 uses
// -v[6]. Type 1 takes -v[0], and type 0 or an absent battler v[0].
FixedVec3Short ChooseAxis(const s32 v[7][3], u32 f, u32 t)
{
    switch (f) {
    case 1:
        return Negated(v[0], -1);
    case 2:
        return Negated(t == 3 ? v[1] : t == 5 ? v[2] : v[3], 1);
    case 3:
        return Negated(t == 2 ? v[1] : t == 5 ? v[3] : v[4], -1);
    case 4:
        return Negated(t == 3 ? v[4] : t == 5 ? v[5] : v[6], 1);
    case 5:
        return Negated(t == 3 ? v[6] : t == 2 ? v[2] : v[5], -1);
    default:
        return Negated(v[0], 1);
    }
}

// The point of an aimed emitter before the base is taken off.
FixedVec3 AimPoint(ParticleEmitter *emitter, u32 mode, u32 kind, u32 from, u32 to, s32 s)
{
    MoveAnimSystem *system = System();
    FixedVec3 q { 0, 0, 0 };
    switch (kind) {
    case 1:
        if (mode == kAimConverge) {
            ParticleSystem_GetEmitterConvergePoint(emitter, &q);
        } else {
            ParticleSystem_GetEmitterAttractPoint(emitter, &q);
        }
        q = { q.x * s, q.y * s, q.z * s };
        break;
    case 2:
        q = { 0, 3200 * s, 0 };
        break;
    case 3:
        q = BattlerPos(to);
        break;
    // With a zero offset the base is this same position, so the point becomes (0, 0, 0) once the
    // base is subtracted.
    case 4:
        q = BattlerPos(from);
        break;
    case 5: {
        u32 list[4] = {};
        if (MoveAnim_ReadWordList(system, list, 4) == 0) {
            list[0] = list[1] = list[2] = list[3] = 0;
        }
        // Turns the fourth word into a bit mask of axes to mirror: x is 1, y is 2, z is 4. Codes 3
        // and 4 are crossed, so 3 mirrors z alone and 4 mirrors x and y. A code of 8 or more
        // mirrors nothing.
        static constexpr u8 kAxes[8] = { 0, 1, 2, 4, 3, 5, 6, 7 };
        u32 axes = list[3] < 8 ? kAxes[list[3]] : 0;
        q = { static_cast<s32>(list[0]), static_cast<s32>(list[1]), static_cast<s32>(list[2]) };
        q.x *= (axes & 1) != 0 ? s : 1;
        q.y *= (axes & 2) != 0 ? s : 1;
        q.z *= (axes & 4) != 0 ? s : 1;
        break;
    }
    default:
        break;
    }
    return q;
}

// Reads in a fixed order: seven vectors, the offset, then four more words for kind 5. Changing
// that order gives the wrong values to the later steps.
void Aim(ParticleEmitter *emitter, u32 from, u32 to, u32 mode, u32 kind)
{
    MoveAnimSystem *system = System();
    s32 v[7][3];
    // All seven are read although one is used, because the offset is read after them.
    for (auto &vector : v) {
        MoveEmitter_ReadVector(system, vector);
    }
    FixedVec3Short axis = ChooseAxis(v, TypeOf(from), TypeOf(to));
    s32 s = MoveEmitter_SideSign(system, from);
    s32 o[3];
    MoveEmitter_ReadVector(system, o);
    FixedVec3 base;
    // A zero offset, which is also what a failed read yields, means the battler's own position.
    if (o[0] == 0 && o[1] == 0 && o[2] == 0) {
        base = BattlerPos(from);
    } else {
        // This offset keeps its height for either side: the sign is forced to 1, which also
        // applies to the aim point below.
        if (o[0] == 0 && o[1] == 3200) {
            s = 1;
        }
        // The third offset word counts only in the zero test; z comes from the battler.
        base = { o[0] * s, o[1] * s, BattlerPos(from).z * s };
    }
    PlaceAt(emitter, base);
    if (mode != kAimNone) {
        FixedVec3 q = AimPoint(emitter, mode, kind, from, to, s);
        // The emitter wants the point relative to its own base. With a base y of 1000, a point at
        // 3200 is stored as 2200.
        q = { q.x - base.x, q.y - base.y, q.z - base.z };
        if (mode == kAimConverge) {
            ParticleSystem_SetEmitterConvergePoint(emitter, &q);
        } else {
            ParticleSystem_SetEmitterAttractPoint(emitter, &q);
        }
    }
    emitter->axis = axis;
}

// Mode and kind are template arguments because the callback signature has no room for them; each
// pair in the table is a function of its own.
template <u32 Mode, u32 Kind>
void AimAtDefender(ParticleEmitter *emitter)
{
    Aim(emitter, MoveAnim_GetAttacker(System()), MoveAnim_GetDefender(System()), Mode, Kind);
}

void AimAtAttacker(ParticleEmitter *emitter)
{
    Aim(emitter, MoveAnim_GetDefender(System()), MoveAnim_GetAttacker(System()), kAimNone, 0);
}

// Attacker type 2 against defender type 5 gives (-16, 16) pixels, or (-2752, 2752) units. The base
// is the origin of particle space, not a battler.
void ByPair(ParticleEmitter *emitter)
{
    u8 a = TypeOf(MoveAnim_GetAttacker(System()));
    u8 d = TypeOf(MoveAnim_GetDefender(System()));
    s32 x = kUnlistedPair;
    s32 y = kUnlistedPair;
    if (a <= 1 && d <= 1) {
        x = y = 0;
    }
    for (const PairOffset &pair : kPairOffsets) {
        if (pair.attacker == a && pair.defender == d) {
            x = pair.x;
            y = pair.y;
        }
    }
    PlaceAt(emitter, { x * PARTICLE_UNITS_PER_PIXEL, y * PARTICLE_UNITS_PER_PIXEL, 0 });
}

// Side 3 goes to type 0's position; side 4 and an absent battler (0) both go to type 1's.
void SideHome(ParticleEmitter *emitter, u32 battler)
{
    bool player = MoveAnim_GetBattlerSide(System(), battler) == 3;
    PlaceAt(emitter, TypePos(player ? 0 : 1));
}

void AttackerSideHome(ParticleEmitter *emitter)
{
    SideHome(emitter, MoveAnim_GetAttacker(System()));
}

void DefenderSideHome(ParticleEmitter *emitter)
{
    SideHome(emitter, MoveAnim_GetDefender(System()));
}

// The index is the callback number, so entries can't be reordered or removed without renumbering
// their users.
constexpr ParticleSystemCallback kMoveEmitterCallbackTable[MOVE_EMITTER_CALLBACKS] = {
    /* 0 */ Nothing, FacingBattlerOne, OnBattlerZero, OnAttacker, OnDefender,
    /* 5 */ AimAtDefender<kAimNone, 0>, AimAtAttacker,
    /* 7 */ AimAtDefender<kAimConverge, 1>, AimAtDefender<kAimConverge, 2>, AimAtDefender<kAimConverge, 3>,
    /* 10 */ AimAtDefender<kAimConverge, 4>, AimAtDefender<kAimConverge, 5>,
    /* 12 */ AimAtDefender<kAimAttract, 1>, AimAtDefender<kAimAttract, 2>, AimAtDefender<kAimAttract, 3>,
    /* 15 */ AimAtDefender<kAimAttract, 4>, AimAtDefender<kAimAttract, 5>,
    /* 17 */ MoveEmitter_RunSetup, ByPair, AttackerSideHome, DefenderSideHome, OnAttacker, Nothing,
};

} // namespace

ParticleSystemCallback MoveEmitter_GetCallback(u32 number)
{
    return number < MOVE_EMITTER_CALLBACKS ? kMoveEmitterCallbackTable[number] : nullptr;
}

MoveAnimSystem *MoveEmitter_CallbackSystem()
{
    return sDetached != nullptr ? sDetached : static_cast<MoveAnimSystem *>(ParticleSystem_GetCallbackData());
}

// Runs a callback without a real emitter. What it writes to the scratch emitter is dropped; what
// it does elsewhere, such as reading word lists or setting the camera's up vector, remains. The
// entry and definition exist so that the scratch emitter's resource pointers lead somewhere.
void MoveEmitter_RunDetached(MoveAnimSystem *system, u32 callback)
{
    ParticleSystemCallback function = MoveEmitter_GetCallback(callback);
    if (function == nullptr || system == nullptr) {
        return;
    }
    ParticleDefinition definition {};
    ParticleResourceEntry entry {};
    entry.definition = &definition;
    ParticleEmitter scratch {};
    scratch.resource = &entry;
    sDetached = system;
    function(&scratch);
    sDetached = nullptr;
}

// Type 3 gives -1; type 4 and an absent battler (255) give 1.
s32 MoveEmitter_SideSign(const MoveAnimSystem *system, u32 battler)
{
    u8 type = MoveAnim_GetBattlerType(system, battler);
    return type <= 5 && type % 2 == 1 ? -1 : 1;
}

// A failed read clears all three words, so no partly filled vector gets through.
void MoveEmitter_ReadVector(MoveAnimSystem *system, s32 out[3])
{
    u32 list[3] = {};
    if (MoveAnim_ReadWordList(system, list, 3) == 0) {
        list[0] = list[1] = list[2] = 0;
    }
    for (u32 i = 0; i < 3; i++) {
        out[i] = static_cast<s32>(list[i]);
    }
}

// The slot is checked before it indexes the array; outside the range the projection is taken as 1.
u32 MoveEmitter_CurrentProjection(const MoveAnimSystem *system)
{
    u32 slot = system->context->currentParticleSlot;
    return slot < MOVE_ANIM_PARTICLE_SLOTS ? system->particleOrtho[slot] : 1;
}
