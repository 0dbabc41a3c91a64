/*
 * Configures an emitter from word lists in the move script: position, axis, behaviours, camera and
 * depth. MoveEmitter_RunSetup reads a six-word header into an EmitterSetup that the helpers share,
 * then runs the stages in a fixed order. Several stages take further lists from the same script,
 * so a skipped or reordered read would hand later stages the wrong list. Position precedes the
 * behaviours because they use the stored position, and depth comes last because it replaces the
 * emitter's z. Battler types, sides and contest mode choose among the constant tables.
 */
#include "game/graphics/scene3d/camera.h"
#include "game/move_animation/move_anim_internal.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "game/move_animation/move_anim_support.h"

namespace {

// State of one setup run, zeroed on the stack of MoveEmitter_RunSetup. It frees neither pointer,
// and particles may be null, which CameraSetup checks for.
struct EmitterSetup {
    MoveAnimSystem *system;
    ParticleSystem *particles;
    // Multiplier for list values whose mirror word is not 1; it follows the side of first, not of
    // the attacker.
    s8 sign;
    // The header by index: 0 depth mode, 1 battler order, 2 position mode, 3 axis mode, 4
    // behaviour bits, 5 camera number.
    s32 words[6];
    // Attacker then defender, or the reverse when header word 1 is 1 or 3. Modes name battlers
    // through this pair, apart from position modes 12 and 13.
    u32 first;
    u32 second;
    // Stays at the origin when no position mode applies, so subtracting it in Behaviour then
    // changes nothing.
    FixedVec3 position;
};

// Components stay 32-bit while they are negated or halved; MoveEmitter_RunSetup narrows them to 16
// bits when it stores the axis.
struct Vec {
    s32 x, y, z;
};

// One ordered pair of types, a for the first battler and d for the second, with eight vectors
// indexed by table number. Both orders need a row because they are not plain negations: in t[0],
// pair 0, 1 has x 3776 but pair 1, 0 has x -4228. A z other than 0 occurs only in t[0].
struct DirectionRow {
    u8 a;
    u8 d;
    Vec t[8];
};

// T0-T7 by the types of the first and second battler; other pairs are 0.
constexpr DirectionRow kDirections[] = {
    { 0, 1, { { 3776, 2112, 3064 }, { 2408, 1248, 0 }, { 1408, 736, 0 }, { 2528, 1588, 0 }, { 1952, 1096, 0 },
                { 3200, 1720, 0 }, { 1600, -64, 0 }, { 3584, 2048, 0 } } },
    { 1, 0, { { -4228, -2728, 3064 }, { -1544, -936, 0 }, { -1208, -784, 0 }, { -4264, -5056, 0 },
                { -2016, -968, 0 }, { -3520, -1976, 0 }, { -1856, -1608, 0 }, { -3392, -1776, 0 } } },
    { 2, 3, { { 5986, 1584, 3064 }, { 1944, 336, 0 }, { 2040, 672, 0 }, { 3928, 1112, 0 }, { 1920, 768, 0 },
                { 3560, 968, 0 }, { 2000, -192, 0 }, { 4992, 2032, 0 } } },
    { 2, 4, { { 1040, -600, 0 }, { 568, -560, 0 }, { 928, -616, 0 }, { 704, -672, 0 }, { 832, -448, 0 },
                { 1600, -1472, 0 }, { 672, -1328, 0 }, { 1024, -688, 0 } } },
    { 2, 5, { { 4304, 2536, 3064 }, { 1944, 928, 0 }, { 1760, 784, 0 }, { 2784, 1120, 0 }, { 1728, 832, 0 },
                { 3264, 1552, 0 }, { 2000, 192, 0 }, { 3776, 1968, 0 } } },
    { 3, 2, { { -6480, -2040, 3064 }, { -2424, -816, 0 }, { -1816, -664, 0 }, { -4152, -1560, 0 },
                { -2096, -744, 0 }, { -4000, -784, 0 }, { -2184, -1536, 0 }, { -5544, -1592, 0 } } },
    { 3, 4, { { -4384, -2968, 3064 }, { -2424, -1024, 0 }, { -1440, -928, 0 }, { -3096, -1976, 0 },
                { -2096, -1240, 0 }, { -3232, -2256, 0 }, { -2064, -1880, 0 }, { -3752, -2232, 0 } } },
    { 3, 5, { { -832, 224, 0 }, { -872, 8, 0 }, { -680, 8, 0 }, { -692, -24, 0 }, { -752, 24, 0 },
                { -1248, 560, 0 }, { -592, -792, 0 }, { -1704, 264, 0 } } },
    { 4, 2, { { -2008, 376, 0 }, { -1432, 120, 0 }, { -1032, 8, 0 }, { -792, 104, 0 }, { -1008, 168, 0 },
                { -1080, 1240, 0 }, { -1288, -128, 0 }, { -2008, -64, 0 } } },
    { 4, 3, { { 4034, 2696, 3064 }, { 1496, 776, 0 }, { 1280, 672, 0 }, { 2824, 1616, 0 }, { 1744, 872, 0 },
                { 3144, 1944, 0 }, { 1528, -448, 0 }, { 4088, 2352, 0 } } },
    { 4, 5, { { 3092, 3036, 3064 }, { 1496, 1208, 0 }, { 1080, 1032, 0 }, { 2144, 1936, 0 }, { 1496, 1240, 0 },
                { 2120, 2336, 0 }, { 1528, 296, 0 }, { 2644, 2416, 0 } } },
    { 5, 2, { { -4760, -2672, 3064 }, { -1920, -824, 0 }, { -1648, -480, 0 }, { -2904, -1528, 0 },
                { -1980, -712, 0 }, { -2992, -1440, 0 }, { -1528, -1560, 0 }, { -3784, -1936, 0 } } },
    { 5, 3, { { 1728, -400, 0 }, { 672, 8, 0 }, { 792, 8, 0 }, { 1128, -408, 0 }, { 632, -200, 0 },
                { 1888, -592, 0 }, { 856, -368, 0 }, { 1784, -16, 0 } } },
    { 5, 4, { { -3472, -4648, 3064 }, { -1920, -1076, 0 }, { -960, -928, 0 }, { -1912, -2072, 0 },
                { -1680, -1656, 0 }, { -2592, -2704, 0 }, { -1384, -2032, 0 }, { -3240, -2744, 0 } } },
};

struct XY {
    s32 x, y;
};

// Position modes 30-32 by the first battler's type; 30 and 32 have a
// contest row.
constexpr XY kPlace30[7] = { { -11020, -3488 }, { 10880, 7656 }, { -15060, -3160 }, { 15000, 7240 },
    { -8224, -4608 }, { 8424, 8896 }, { 15000, -2752 } };
// Without a seventh row, this table must go to ByType with contestRow false.
constexpr XY kPlace31[6] = { { -5760, -4352 }, { 9488, -1984 }, { -11760, 3280 }, { 13768, -1464 },
    { -5376, -2808 }, { 6984, 2056 } };
constexpr XY kPlace32[7] = { { -4608, -4480 }, { 7624, 2248 }, { -9024, -3018 }, { 13056, 2816 }, { -2432, -4800 },
    { 6208, 3840 }, { 7072, -3648 } };
// Six rows, so Axis rejects types above 5 before indexing.
constexpr XY kAxis24[6] = { { 2864, 3752 }, { -2944, 1456 }, { 2840, -854 }, { -3760, -2536 }, { 2288, 2408 },
    { -3312, -2776 } };

// PairVector draws on these, negating several of them to serve the reverse pair.
constexpr Vec kP0 { 3176, 1960, -296 };
constexpr Vec kP1 { 3232, 1600, 1568 };
constexpr Vec kP2 { 5984, 2496, 6208 };
constexpr Vec kP3 { 2688, 1408, 1536 };
constexpr Vec kP4 { -896, 384, 800 };
constexpr Vec kP5 { 2336, 1440, 736 };
constexpr Vec kP6 { 1888, 1856, 1760 };

struct Angles {
    u16 x, y, z;
};

bool IsContest(const EmitterSetup &setup)
{
    return MoveAnim_GetMode(setup.system) == MOVE_ANIM_MODE_CONTEST;
}

u8 TypeOf(const EmitterSetup &setup, u32 battler)
{
    return MoveAnim_GetBattlerType(setup.system, battler);
}

// The table number is not checked and must be 0-7. A pair without a row, such as two equal types,
// gives a zero vector, which Axis still reports as a valid axis.
Vec Direction(u32 table, u8 a, u8 d)
{
    for (const DirectionRow &row : kDirections) {
        if (row.a == a && row.d == d) {
            return row.t[table];
        }
    }
    return { 0, 0, 0 };
}

Vec Neg(Vec v)
{
    return { -v.x, -v.y, -v.z };
}

// Turns the 3064 of table 0 into 1532. The z of tables 1-7 is 0, so their vectors come back
// unchanged.
Vec HalfZ(Vec v)
{
    return { v.x, v.y, v.z / 2 };
}

FixedVec3 SetPos(const EmitterSetup &setup, u32 battler, u32 set)
{
    FixedVec3 out;
    MoveAnim_GetBattlerParticlePosSet(setup.system, battler, &out, set);
    return out;
}

// A 5-word (kind, mirror, a, b, c) or 4-word (mirror, x, y, z) list; zero
// when its count word is wrong.
template <u32 N>
void ReadList(EmitterSetup &setup, s32 (&out)[N])
{
    u32 list[N] = {};
    if (MoveAnim_ReadWordList(setup.system, list, N) == 0) {
        // Clearing again after a failed read keeps anything the reader may have stored from
        // reaching the caller. A behaviour then sees kind 0 with mirror word 0.
        for (u32 &word : list) {
            word = 0;
        }
    }
    for (u32 i = 0; i < N; i++) {
        out[i] = static_cast<s32>(list[i]);
    }
}

// A mirror word of 1 turns mirroring off; any other value, 0 included, takes the battler's sign.
s32 SignFor(const EmitterSetup &setup, s32 mirror)
{
    return mirror == 1 ? 1 : setup.sign;
}

// Consumes one four-word list per call, so calls must match the lists in the script. With a sign
// of -1, the list 0, 100, 50, 20 gives -100, -50, -20.
FixedVec3 Offset(EmitterSetup &setup)
{
    s32 l[4];
    ReadList(setup, l);
    s32 s = SignFor(setup, l[0]);
    return { l[1] * s, l[2] * s, l[3] * s };
}

FixedVec3 Add(FixedVec3 a, FixedVec3 b)
{
    return { a.x + b.x, a.y + b.y, a.z + b.z };
}

// Looks up position set 0 by side instead of by the battler's own type: side 3 counts as type 0
// and other sides as type 1.
FixedVec3 SideHome(EmitterSetup &setup, u32 battler)
{
    FixedVec3 out;
    u32 type = MoveAnim_GetBattlerSide(setup.system, battler) == 3 ? 0 : 1;
    MoveAnim_GetTypeParticlePosSet0(type, &out, MoveAnim_GetMode(setup.system),
        MoveEmitter_CurrentProjection(setup.system));
    return out;
}

// contestRow promises that the table has a seventh row, which replaces the lookup by type in a
// contest. Outside that case a type above 5 gives the origin, so the index stays within the first
// six rows.
FixedVec3 ByType(const EmitterSetup &setup, const XY *table, bool contestRow)
{
    u8 type = TypeOf(setup, setup.first);
    if (contestRow && IsContest(setup)) {
        return { table[6].x, table[6].y, 0 };
    }
    return type <= 5 ? FixedVec3 { table[type].x, table[type].y, 0 } : FixedVec3 { 0, 0, 0 };
}

FixedVec3 PerTypeOffset(EmitterSetup &setup, u32 battler)
{
    FixedVec3 base = SetPos(setup, battler, 0);
    u8 type = TypeOf(setup, battler);
    FixedVec3 chosen { 0, 0, 0 };
    // The script carries six lists, one for each type from 0 to 5. All are read although at most
    // one is kept, because stopping at the match would leave the rest to be taken as the next
    // stage's lists.
    for (u32 t = 0; t < 6; t++) {
        FixedVec3 offset = Offset(setup);
        if (t == type) {
            chosen = offset;
        }
    }
    return Add(base, chosen);
}

// The position of mode w2; false for a mode without one.
bool Position(EmitterSetup &setup, u32 mode, FixedVec3 *out)
{
    u32 f = setup.first;
    u32 s = setup.second;
    // Modes 6-27 in pairs (first, second) name position sets.
    static constexpr u8 kSets[] = { 1, 11, 2, 0, 3, 4, 5, 6, 7, 8, 9 };
    // Modes 12 and 13 belong to the switch below; their 0 in kSets is a filler that keeps the
    // later indices right. Mode 17 gives (17 - 6) / 2 = 5, hence set 4, and being odd it uses the
    // second battler.
    if (mode >= 6 && mode <= 27 && mode != 12 && mode != 13) {
        u32 set = kSets[(mode - 6) / 2];
        *out = SetPos(setup, mode % 2 == 0 ? f : s, set);
        return true;
    }
    switch (mode) {
    case 1:
    case 34:
        *out = SetPos(setup, f, 0);
        return true;
    case 2:
        *out = SetPos(setup, s, 0);
        return true;
    // The sign applies to x and y but not z, unlike in Offset, so mirroring leaves the given depth
    // alone.
    case 3: {
        s32 l[4];
        ReadList(setup, l);
        s32 sign = SignFor(setup, l[0]);
        *out = { l[1] * sign, l[2] * sign, l[3] };
        return true;
    }
    case 4:
        *out = Add(SetPos(setup, f, 0), Offset(setup));
        return true;
    case 5:
        *out = Add(SetPos(setup, s, 0), Offset(setup));
        return true;
    // Modes 12 and 13 ask for attacker and defender directly, so a swap in header word 1 does not
    // change whose side is used. The offset's sign still follows first.
    case 12:
        *out = Add(SideHome(setup, MoveAnim_GetAttacker(setup.system)), Offset(setup));
        return true;
    case 13:
        *out = Add(SideHome(setup, MoveAnim_GetDefender(setup.system)), Offset(setup));
        return true;
    case 28:
        *out = { 11488, 0, 0 };
        return true;
    case 30:
        *out = ByType(setup, kPlace30, true);
        return true;
    case 31:
        *out = ByType(setup, kPlace31, false);
        return true;
    case 32:
        *out = ByType(setup, kPlace32, true);
        return true;
    case 33:
        *out = { -5000, -6000, 0 };
        return true;
    case 100:
        *out = PerTypeOffset(setup, f);
        return true;
    case 101:
        *out = PerTypeOffset(setup, s);
        return true;
    default:
        return false;
    }
}

// Opposite orders usually share a vector with its sign reversed: 2, 3 gives kP1 and 3, 2 its
// negative. Types 2 and 4 differ, with kP2 one way and kP4 the other. The last choice in each
// chain catches all remaining values of d.
Vec PairVector(u8 a, u8 d)
{
    switch (a) {
    case 1:
        return Neg(kP0);
    case 2:
        return d == 3 ? kP1 : d == 5 ? kP3 : kP2;
    case 3:
        return d == 2 ? Neg(kP1) : d == 5 ? kP4 : Neg(kP5);
    case 4:
        return d == 3 ? kP5 : d == 5 ? kP6 : kP4;
    case 5:
        return d == 3 ? Neg(kP4) : d == 2 ? Neg(kP3) : Neg(kP6);
    default:
        return kP0;
    }
}

// Replaces most of the type-pair lookups with fixed axes in a contest. Header word 1 equal to 2
// selects the alternative in modes 1, 2, 8 and 9; it does not swap the battlers.
bool ContestAxis(const EmitterSetup &setup, u32 mode, u8 a, Vec *out)
{
    const Vec kDefault { -2336, 1440, 736 };
    bool alt = setup.words[1] == 2;
    switch (mode) {
    case 1:
    case 2:
        *out = alt ? Vec { -3336, 1840, 736 } : Vec { 2336, -1440, 736 };
        return true;
    case 4:
    case 5:
        *out = HalfZ(Direction(0, a, TypeOf(setup, setup.second)));
        // Only x is reversed: for types 0 and 1 the row 3776, 2112, 3064 ends as -3776, 2112,
        // 1532.
        out->x = -out->x;
        return true;
    case 6:
    case 7:
        // Returning false leaves the emitter's existing axis in place, since the caller stores one
        // only on true.
        if (a > 1) {
            return false;
        }
        *out = a == 0 ? kDefault : Vec { 2336, -1440, -736 };
        return true;
    case 8:
    case 9:
        *out = alt ? kDefault : Vec { 2336, -1440, 736 };
        return true;
    case 12:
    case 13:
        *out = { -2936, 1440, 736 };
        return true;
    case 20:
    case 21:
        *out = { -4336, 1440, 736 };
        return true;
    case 10:
    case 11:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
        *out = kDefault;
        return true;
    default:
        return false;
    }
}

// The axis of mode w3; false for a mode without one.
bool Axis(const EmitterSetup &setup, u32 mode, Vec *out)
{
    u8 a = TypeOf(setup, setup.first);
    u8 d = TypeOf(setup, setup.second);
    bool firstOnPlayerSide = MoveAnim_GetBattlerSide(setup.system, setup.first) == 3;
    // These modes mean the same inside and outside a contest, so they must be resolved before the
    // contest branch takes the remaining ones.
    switch (mode) {
    case 3:
        *out = { -800, 1200, 500 };
        return true;
    case 22:
        *out = { -3410, -2644, 0 };
        return true;
    case 24:
        if (a > 5) {
            return false;
        }
        *out = { kAxis24[a].x, kAxis24[a].y, 0 };
        return true;
    case 25:
        *out = { -3440, 1952, 0 };
        return true;
    case 26:
        *out = firstOnPlayerSide ? Vec { 3776, 2112, 0 } : Vec { -6000, -2200, 0 };
        return true;
    default:
        break;
    }
    if (IsContest(setup)) {
        return ContestAxis(setup, mode, a, out);
    }
    switch (mode) {
    case 1:
    case 2:
        *out = HalfZ(Direction(0, a, d));
        return true;
    case 4:
    case 5:
        // Battlers on one side use their pair's row. Across sides the types are ignored, and the
        // two fixed vectors equal the halved table 0 rows for pairs 0, 1 and 1, 0.
        if (MoveAnim_GetBattlerSide(setup.system, setup.first) == MoveAnim_GetBattlerSide(setup.system, setup.second)) {
            *out = HalfZ(Direction(0, a, d));
        } else {
            *out = firstOnPlayerSide ? Vec { 3776, 2112, 1532 } : Vec { -4228, -2728, 1532 };
        }
        return true;
    case 6:
    case 7:
        *out = PairVector(a, d);
        return true;
    case 8:
    case 9:
        *out = HalfZ(Direction(1, a, d));
        return true;
    case 10:
    case 11:
        *out = HalfZ(Direction(2, a, d));
        return true;
    default:
        // Consecutive modes share tables 3-7: mode 17 gives 3 + (17 - 12) / 2 = 5.
        if (mode >= 12 && mode <= 21) {
            *out = Direction(3 + (mode - 12) / 2, a, d);
            return true;
        }
        return false;
    }
}

FixedVec3 Scaled(FixedVec3 v, s32 s)
{
    return { v.x * s, v.y * s, v.z * s };
}

// Kinds 0-3 of the attraction and convergence points.
FixedVec3 Point(EmitterSetup &setup, const s32 l[5], FixedVec3 current, s32 s)
{
    // Kind 0 keeps the emitter's current point but still applies the sign, while kinds 2 and 3
    // return battler positions without it.
    switch (l[0]) {
    case 0:
        return Scaled(current, s);
    case 1:
        return { l[2] * s, l[3] * s, l[4] * s };
    case 2:
        return SetPos(setup, setup.first, 0);
    case 3:
        return SetPos(setup, setup.second, 0);
    default:
        return { 0, 0, 0 };
    }
}

// Kind 0 applies the sign to the present value, so 20 with s = -1 becomes -20. Kind 1 takes the
// third list word, and other kinds give 0.
s32 Scalar(const s32 l[5], s32 current, s32 s)
{
    switch (l[0]) {
    case 0:
        return current * s;
    case 1:
        return l[2] * s;
    default:
        return 0;
    }
}

// Reads a five-word list before looking at bit, so it must be called just for bits that have a
// list in the script. Attraction and convergence points are computed first and then shifted by the
// stored position.
void Behaviour(EmitterSetup &setup, ParticleEmitter *emitter, u32 bit)
{
    s32 l[5];
    ReadList(setup, l);
    s32 s = SignFor(setup, l[1]);
    const FixedVec3 &p = setup.position;
    switch (bit) {
    // Any kind but 1 uses the negated position as the force, which points from the offset back to
    // the origin: 300, -200, 0 gives -300, 200, 0.
    case 0x2: {
        FixedVec3Short force = l[0] == 1
            ? FixedVec3Short { static_cast<s16>(l[2] * s), static_cast<s16>(l[3] * s), static_cast<s16>(l[4] * s) }
            : FixedVec3Short { static_cast<s16>(-p.x), static_cast<s16>(-p.y), static_cast<s16>(-p.z) };
        ParticleSystem_SetEmitterForce(emitter, &force);
        break;
    }
    case 0x10: {
        FixedVec3 current;
        ParticleSystem_GetEmitterAttractPoint(emitter, &current);
        FixedVec3 q = Point(setup, l, current, s);
        // Only x and y are made relative to the stored position; z goes through as Point returned
        // it. The convergence point below subtracts all three.
        q.x -= p.x;
        q.y -= p.y;
        ParticleSystem_SetEmitterAttractPoint(emitter, &q);
        break;
    }
    case 0x20:
        ParticleSystem_SetEmitterAttractStrength(emitter,
            static_cast<s16>(Scalar(l, ParticleSystem_GetEmitterAttractStrength(emitter), s)));
        break;
    case 0x40:
        ParticleSystem_SetEmitterSpinAngle(emitter,
            static_cast<u16>(Scalar(l, ParticleSystem_GetEmitterSpinAngle(emitter), s)));
        break;
    case 0x80:
        // The fixed 1 keeps this value out of mirroring, unlike strength and spin angle, so kind 0
        // writes back what was there.
        ParticleSystem_SetEmitterSpinAxis(emitter,
            static_cast<u16>(Scalar(l, ParticleSystem_GetEmitterSpinAxis(emitter), 1)));
        break;
    case 0x1000: {
        FixedVec3 current;
        ParticleSystem_GetEmitterConvergePoint(emitter, &current);
        FixedVec3 q;
        if (l[0] == 4) {
            // A ratio over 0 has no value: the point is the origin.
            FixedVec3 v = SetPos(setup, setup.second, 0);
            // Multiplying in 64 bits before dividing avoids 32-bit overflow in the product and
            // keeps the fraction until the end: 3001 at 1 over 2 gives 1500. No sign is applied to
            // this kind.
            q = l[3] != 0 ? FixedVec3 { static_cast<s32>(static_cast<s64>(v.x) * l[2] / l[3]),
                    static_cast<s32>(static_cast<s64>(v.y) * l[2] / l[3]),
                    static_cast<s32>(static_cast<s64>(v.z) * l[2] / l[3]) }
                          : FixedVec3 { 0, 0, 0 };
        } else {
            q = Point(setup, l, current, s);
        }
        q = { q.x - p.x, q.y - p.y, q.z - p.z };
        ParticleSystem_SetEmitterConvergePoint(emitter, &q);
        break;
    }
    case 0x2000:
        ParticleSystem_SetEmitterConvergeRatio(emitter,
            static_cast<s16>(Scalar(l, ParticleSystem_GetEmitterConvergeRatio(emitter), s)));
        break;
    default:
        break;
    }
}

void SetAngles(Camera *camera, Angles angles)
{
    CameraAngle a { angles.x, angles.y, angles.z, 0 };
    Camera_SetAngle(&a, camera);
}

// Runs for number 0 too, which resets the angles to zero but leaves the projection alone. Without
// a camera, or above 8, nothing is changed.
void CameraSetup(EmitterSetup &setup, u32 number)
{
    ParticleSystem *particles = setup.particles;
    Camera *camera = particles != nullptr ? ParticleSystem_GetCamera(particles) : nullptr;
    if (number == 2) {
        s32 l[4];
        // The list is read before the camera is tested, so the script stays in step even when
        // there is no camera to turn.
        ReadList(setup, l);
        if (camera != nullptr) {
            SetAngles(camera, { static_cast<u16>(l[1]), static_cast<u16>(l[2]), static_cast<u16>(l[3]) });
        }
        return;
    }
    if (camera == nullptr || number > 8) {
        return;
    }
    // These two move the camera's target to position set 10 of a battler and leave its angles and
    // projection as they are.
    if (number == 7 || number == 8) {
        FixedVec3 target = SetPos(setup, number == 7 ? setup.first : setup.second, 10);
        Camera_SetTarget(&target, camera);
        return;
    }
    // Number 2 has already returned, so its entry is a filler that keeps the index direct. Numbers
    // 7 and above are gone as well, which bounds the index at 6.
    static constexpr Angles kAngles[7] = { { 0, 0, 0 }, { 0x2000, 0x2000, 0 }, { 0, 0, 0 },
        { 0xD000, 0x2000, 0x1000 }, { 0x2420, 0x0EA0, 0 }, { 0xC200, 0x1740, 0x1000 }, { 0, 0, 0xE890 } };
    Angles angles = kAngles[number];
    if (number == 4 && IsContest(setup)) {
        angles = kAngles[5];
    }
    // Must come after the slot's own projection was set in MakeEmitter, which it overrides for the
    // fixed-angle numbers 1 and 3-6.
    if (number != 0) {
        ParticleSystem_SetCameraProjection(particles, 1);
    }
    SetAngles(camera, angles);
}

// Replaces the emitter's z with a value chosen by whether the second battler's type is 0, plus the
// definition's own offset. Modes other than 1 and 2 do nothing. setup.position is not updated, so
// behaviours have already used the earlier z.
void Depth(EmitterSetup &setup, ParticleEmitter *emitter, u32 mode)
{
    bool typeZero = TypeOf(setup, setup.second) == 0;
    if (mode == 1) {
        MoveAnim_SetEmitterZ(emitter, typeZero ? 256 : -5120);
    } else if (mode == 2) {
        MoveAnim_SetEmitterZ(emitter, typeZero ? 0 : -5376);
    }
}

} // namespace

void MoveEmitter_RunSetup(ParticleEmitter *emitter)
{
    EmitterSetup setup {};
    setup.system = MoveEmitter_CallbackSystem();
    // Without a system there is no script to read, so the emitter stays as it was.
    if (setup.system == nullptr) {
        return;
    }
    setup.particles = MoveAnim_GetCurrentParticleSystem(setup.system);
    u32 words[6] = {};
    if (MoveAnim_ReadWordList(setup.system, words, 6) == 0) {
        // A bad header acts as six zeros: attacker first and no position, axis, behaviours or
        // depth, though CameraSetup still runs with number 0 and zeroes the angles.
        for (u32 &word : words) {
            word = 0;
        }
    }
    for (u32 i = 0; i < 6; i++) {
        setup.words[i] = static_cast<s32>(words[i]);
    }
    u32 attacker = MoveAnim_GetAttacker(setup.system);
    u32 defender = MoveAnim_GetDefender(setup.system);
    bool swapped = words[1] == 1 || words[1] == 3;
    setup.first = swapped ? defender : attacker;
    setup.second = swapped ? attacker : defender;
    // Depends on first, so it has to follow the swap.
    setup.sign = static_cast<s8>(MoveEmitter_SideSign(setup.system, setup.first));

    if (words[2] != 0 && Position(setup, words[2], &setup.position)) {
        ParticleEmitter_SetOffsetPosition(emitter, &setup.position);
    }
    Vec axis;
    // Axis reads no list, so a mode it rejects does not shift the lists that follow.
    if (words[3] != 0 && Axis(setup, words[3], &axis)) {
        emitter->axis = { static_cast<s16>(axis.x), static_cast<s16>(axis.y), static_cast<s16>(axis.z) };
    }
    if (words[4] != 0) {
        // Lists are expected in rising bit order: 0x1012 reads three, for 0x2, 0x10 and then
        // 0x1000.
        for (u32 bit = 0x2; bit <= 0x2000; bit <<= 1) {
            // Bits 0x4, 0x8 and 0x100-0x800 have no behaviour here. Passing them on would still
            // consume five words each, so they are filtered out first.
            bool reads = bit == 0x2 || (bit >= 0x10 && bit <= 0x80) || bit == 0x1000 || bit == 0x2000;
            if ((words[4] & bit) != 0 && reads) {
                Behaviour(setup, emitter, bit);
            }
        }
    }
    CameraSetup(setup, words[5]);
    if (words[0] != 0) {
        Depth(setup, emitter, words[0]);
    }
}
