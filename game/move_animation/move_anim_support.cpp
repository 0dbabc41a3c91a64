/*
 * Turns battler numbers, roles and flag masks into the types, partners, positions and sprite lists
 * that move effects work with. Most lookups go from a battler to its type, a number from 0 to 5,
 * and from there to a partner, an opposing type or a row of a fixed position table; a larger type
 * means no battler is there. The collecting functions build on these lookups and fill packed
 * arrays of up to four entries with a sprite and its current position. Task helpers hand out
 * zeroed memory and fill a context with the system's current managers and data.
 */
#include "game/move_animation/move_anim_support.h"

#include "game/graphics/creature/creature_sprite.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

// The first index is 0 for mode 0 and 1 for any other mode, the second is the battler type. Type 1
// stands at 192, 48 in the first row, while the second row only tells even types from odd ones.
constexpr ScreenPos kBattlerTypeScreenPosTable[2][6] = {
    { { 64, 112 }, { 192, 48 }, { 40, 112 }, { 216, 50 }, { 80, 120 }, { 176, 42 } },
    { { 216, 112 }, { 80, 42 }, { 216, 112 }, { 80, 42 }, { 216, 112 }, { 80, 42 } },
};

// Per row (battle types 0-5, contest types 0 and 1), per set: the
// perspective vector, then the orthographic one.
constexpr FixedVec3 kBattlerParticlePosTable[BATTLER_PARTICLE_ROWS][BATTLER_PARTICLE_SETS * 2] = {
    {
        { -9616, -5464, 64 }, { -10240, -6400, 64 },
        { -3968, -3328, 64 }, { -6568, -4000, 64 },
        { -3968, -3328, 64 }, { -6720, -5792, 64 },
        { -8632, -6936, 0 }, { -8632, -6936, 0 },
        { -12544, -3840, 0 }, { -12544, -3840, 0 },
        { -9632, -5856, 0 }, { -9632, -5856, 0 },
        { -4144, -5200, 0 }, { -4144, -5200, 0 },
        { -12480, -4288, 0 }, { -12480, -4288, 0 },
        { -1792, -4224, 0 }, { -1792, -4224, 0 },
        { -8320, -4160, 0 }, { -8320, -4160, 0 },
        { 9080, 5536, 0 }, { 9080, 5536, 0 },
        { -6248, -2944, 0 }, { -6248, -2944, 0 },
    },
    {
        { 11056, 4400, -5248 }, { 10240, 3072, -5248 },
        { 9344, 2176, -5248 }, { 8800, 6464, -5248 },
        { 9344, 2176, -5248 }, { 14528, 8032, -5248 },
        { 12904, 5108, 0 }, { 12904, 5108, 0 },
        { 5432, 6680, 0 }, { 5432, 6680, 0 },
        { 13144, 11272, 0 }, { 13144, 11272, 0 },
        { 16592, 5168, 0 }, { 16592, 5168, 0 },
        { 13184, 7616, 0 }, { 13184, 7616, 0 },
        { 16896, 3328, 0 }, { 16896, 3328, 0 },
        { 10880, 4480, 0 }, { 10880, 4480, 0 },
        { -6936, -4832, 0 }, { -6936, -4832, 0 },
        { 8280, 5432, 0 }, { 8280, 5432, 0 },
    },
    {
        { -14936, -5032, 64 }, { -15360, -6272, 64 },
        { -9856, -3200, 64 }, { -11400, -2944, 64 },
        { -9856, -3200, 64 }, { -9856, -3200, 64 },
        { -9456, -3104, 0 }, { -9456, -3104, 0 },
        { -17856, -3624, 0 }, { -17856, -3624, 0 },
        { -12592, -2976, 0 }, { -12592, -2976, 0 },
        { -6366, -3776, 0 }, { -6366, -3776, 0 },
        { -14912, -2176, 0 }, { -14912, -2176, 0 },
        { -6080, -5504, 0 }, { -6080, -5504, 0 },
        { -12032, -3200, 0 }, { -12032, -3200, 0 },
        { 10824, 7488, 0 }, { 10824, 7488, 0 },
        { -9856, -3200, 0 }, { -9856, -3200, 0 },
    },
    {
        { 7368, 5960, -5248 }, { 13568, 2944, -5248 },
        { 13568, 2944, -5248 }, { 12656, 5736, -5248 },
        { 13568, 2944, -5248 }, { 13568, 2944, -5248 },
        { 17984, 6336, 0 }, { 17984, 6336, 0 },
        { 8024, 6008, 0 }, { 8024, 6008, 0 },
        { 13072, 6208, 0 }, { 13072, 6208, 0 },
        { 17408, 5184, 0 }, { 17408, 5184, 0 },
        { 16128, 7360, 0 }, { 16128, 7360, 0 },
        { 20672, 3480, 0 }, { 20672, 3480, 0 },
        { 13440, 5408, 0 }, { 13440, 5408, 0 },
        { -9536, -3120, 2728 }, { -9536, -3120, 2728 },
        { 13568, 2944, 0 }, { 13568, 2944, 0 },
    },
    {
        { -5364, -6568, -1024 }, { -7552, -6912, -1024 },
        { -2308, -5632, -1024 }, { -2984, -5272, -1024 },
        { -2308, -5632, -1024 }, { -2308, -5632, -1024 },
        { -2480, -5568, 0 }, { -2480, -5568, 0 },
        { -8200, -4776, 0 }, { -8200, -4776, 0 },
        { -5600, -6480, 0 }, { -5600, -6480, 0 },
        { -632, -5176, 0 }, { -632, -5176, 0 },
        { -8448, -8384, 0 }, { -8448, -8384, 0 },
        { 512, -6528, 0 }, { 512, -6528, 0 },
        { -6848, -6144, 0 }, { -6848, -6144, 0 },
        { 5152, 7488, 0 }, { 5152, 7488, 0 },
        { -2308, -5632, 0 }, { -2308, -5632, 0 },
    },
    {
        { 15184, 4424, -7344 }, { 6912, 4096, -7344 },
        { 6912, 4096, -7344 }, { 6904, 8264, -7344 },
        { 6912, 4096, -7344 }, { 6912, 4096, -7344 },
        { 12816, 5600, 0 }, { 12816, 5600, 0 },
        { 2008, 4696, 0 }, { 2008, 4696, 0 },
        { 8024, 6312, 0 }, { 8024, 6312, 0 },
        { 11784, 6152, 0 }, { 11784, 6152, 0 },
        { 9984, 9472, 0 }, { 9984, 9472, 0 },
        { 13888, 3480, 0 }, { 13888, 3480, 0 },
        { 6208, 5440, 0 }, { 6208, 5440, 0 },
        { -5408, -6000, 0 }, { -5408, -6000, 0 },
        { 6912, 4096, 0 }, { 6912, 4096, 0 },
    },
    {
        { 7368, -5032, 64 }, { 13568, -6272, 64 },
        { 13568, -3200, 64 }, { 12656, -2944, 64 },
        { 13568, -3200, 64 }, { 13568, -3200, 64 },
        { 13568, -3200, 0 }, { 13568, -3200, 0 },
        { 7568, -3200, 0 }, { 7568, -3200, 0 },
        { 13568, -3200, 0 }, { 13568, -3200, 0 },
        { 13568, -3200, 0 }, { 13568, -3200, 0 },
        { 13568, -3200, 0 }, { 13568, -3200, 0 },
        { 13568, -3200, 0 }, { 13568, -3200, 0 },
        { 13568, -3200, 0 }, { 13568, -3200, 0 },
        { -9536, 7488, 0 }, { -9536, 7488, 0 },
        { 13568, -3200, 0 }, { 13568, -2944, 0 },
    },
    {
        { -5364, 4424, -5248 }, { -7552, 4096, -5248 },
        { -2308, 4096, -5248 }, { -2984, 8264, -5248 },
        { -2308, 4096, -5248 }, { -2308, 4096, -5248 },
        { -2480, 5600, 0 }, { -2480, 5600, 0 },
        { -8200, 4696, 0 }, { -8200, 4696, 0 },
        { -5600, 6312, 0 }, { -5600, 6312, 0 },
        { -632, 6152, 0 }, { -632, 6152, 0 },
        { -8448, 9472, 0 }, { -8448, 9472, 0 },
        { 512, 3480, 0 }, { 512, 3480, 0 },
        { -6848, 5440, 0 }, { -6848, 5440, 0 },
        { 5152, -6000, 2728 }, { 5152, -5408, 2728 },
        { -2308, 4096, 0 }, { -2984, 8264, 0 },
    },
};

// Types run from 0 to 5, and anything above means the battler is absent. Callers test this before
// using a type in arithmetic that would give a plausible answer for any number.
bool Present(u8 type)
{
    return type <= 5;
}

void AddBattler(const MoveAnimSystem *system, u32 battler, BattlerSpriteEntry entries[4], u32 *count)
{
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, battler);
    // A battler without a sprite adds nothing and does not move the count, so the entries stay
    // packed from index 0. The limit of four protects the caller's array.
    if (sprite == nullptr || *count >= 4) {
        return;
    }
    BattlerSpriteEntry &entry = entries[*count];
    entry.sprite = sprite;
    entry.battler = static_cast<s32>(battler);
    ScreenPos pos;
    // A sprite that exists but is not active is still listed, with 0, 0 as its position.
    MoveAnim_GetCreatureSpritePos(sprite, &pos);
    entry.x = pos.x;
    entry.y = pos.y;
    (*count)++;
}

} // namespace

u8 MoveAnim_GetBattlerType(const MoveAnimSystem *system, u32 battler)
{
    return MoveAnim_ReadBattlerType(system, battler);
}

u32 MoveAnim_GetBattlerSide(const MoveAnimSystem *system, u32 battler)
{
    u8 type = MoveAnim_GetBattlerType(system, battler);
    if (!Present(type)) {
        return 0;
    }
    // Even types give side 3 and odd types side 4, so types 0, 2 and 4 share one side. The 0
    // returned above for an absent battler is neither side.
    return type % 2 == 0 ? 3 : 4;
}

u32 MoveAnim_FindBattlerOfType(const MoveAnimSystem *system, u32 type)
{
    for (u32 b = 0; b < MOVE_ANIM_BATTLERS; b++) {
        if (MoveAnim_GetBattlerType(system, b) == type) {
            return b;
        }
    }
    // No match also gives 0, the same answer as finding battler 0. A caller that has to tell them
    // apart must check the type of the result.
    return 0;
}

// Finds the partner through the types: a battler of type 2 looks for type 4 and one of type 3 for
// type 5, and back again. Battlers of type 0 or 1 have no partner and are given back themselves,
// so callers can compare the result with the battler they passed in.
u32 MoveAnim_GetPartnerBattler(const MoveAnimSystem *system, u32 battler)
{
    u8 type = MoveAnim_GetBattlerType(system, battler);
    if (battler >= MOVE_ANIM_BATTLERS) {
        return 0;
    }
    if (type <= 1 || !Present(type)) {
        // A single battle's battler of type t is battler t; with no
        // partner a battler is its own.
        return type <= 1 && type < MOVE_ANIM_BATTLERS ? type : battler;
    }
    static constexpr u8 kPartnerType[6] = { 0, 1, 4, 5, 2, 3 };
    u8 partner = kPartnerType[type];
    for (u32 b = 0; b < MOVE_ANIM_BATTLERS; b++) {
        if (MoveAnim_GetBattlerType(system, b) == partner) {
            return b;
        }
    }
    // Reached when a type from 2 to 5 is present but its partner type is not. The battler then
    // counts as its own partner, as in a single battle.
    Debug_AssertFailed();
    return battler;
}

u32 MoveAnim_GetOpposingType(u32 type)
{
    if (type > 5) {
        Debug_AssertFailed();
        return 0;
    }
    // Flipping the lowest bit pairs 0 with 1, 2 with 3 and 4 with 5. The range check comes first
    // because 6 would otherwise turn into 7 and pass for an answer.
    return type ^ 1;
}

void MoveAnim_GetTypeScreenPos(u32 type, u32 mode, ScreenPos *out)
{
    *out = type <= 5 ? kBattlerTypeScreenPosTable[mode != 0 ? 1 : 0][type] : ScreenPos { 0, 0 };
}

void MoveAnim_GetBattlerScreenPos(const MoveAnimSystem *system, u32 battler, ScreenPos *out)
{
    MoveAnim_GetTypeScreenPos(MoveAnim_GetBattlerType(system, battler), MoveAnim_GetMode(system), out);
}

// Picks a table row from type and mode, and a column from set and projection. In a contest, type 1
// uses row 6 + 1 = 7; set 1 with a nonzero projection uses column 1 * 2 + 1 = 3, which yields
// -2984, 8264, -5248.
void MoveAnim_GetTypeParticlePos(u32 type, FixedVec3 *out, u32 mode, u32 projection, u32 set)
{
    u32 row = type;
    if (mode == MOVE_ANIM_MODE_CONTEST) {
        if (type <= 1) {
            row = 6 + type;
        } else {
            // Contests have rows for types 0 and 1 only. After the assertion the row stays equal
            // to the type, so types 2 to 5 read their battle position.
            Debug_AssertFailed();
        }
    }
    // Both indices are checked before the table is touched, and one that is out of range gives the
    // origin.
    if (row >= BATTLER_PARTICLE_ROWS || set >= BATTLER_PARTICLE_SETS) {
        *out = { 0, 0, 0 };
        return;
    }
    *out = kBattlerParticlePosTable[row][set * 2 + (projection != 0 ? 1 : 0)];
}

void MoveAnim_GetBattlerParticlePosSet(const MoveAnimSystem *system, u32 battler, FixedVec3 *out, u32 set)
{
    u8 type = MoveAnim_GetBattlerType(system, battler);
    // An absent battler has to stop here, since outside contests a type of 6 or 7 would land in
    // the contest rows of the table.
    if (!Present(type)) {
        *out = { 0, 0, 0 };
        return;
    }
    // The current particle system's camera; orthographic until particle
    // systems are built.
    u32 slot = system->context->currentParticleSlot;
    // Any nonzero entry counts as orthographic and selects the second vector of each pair.
    u32 projection = slot < MOVE_ANIM_PARTICLE_SLOTS ? system->particleOrtho[slot] : 1;
    MoveAnim_GetTypeParticlePos(type, out, MoveAnim_GetMode(system), projection, set);
}

void MoveAnim_GetBattlerParticlePos(const MoveAnimSystem *system, u32 battler, FixedVec3 *out)
{
    MoveAnim_GetBattlerParticlePosSet(system, battler, out, 0);
}

void MoveAnim_GetTopParticlePos(FixedVec3 *out)
{
    *out = { 0, 26832, 0 };
}

// Zero gives an up vector along positive y. Anything else reverses it, which turns the camera's
// picture upside down.
void MoveAnim_GetParticleCameraUp(u32 flip, FixedVec3 *out)
{
    *out = { 0, flip == 0 ? FX_ONE : -FX_ONE, 0 };
}

void MoveAnim_GetCreatureSpritePos(const CreatureSprite *sprite, ScreenPos *out)
{
    // The activity check comes before the attributes are read, so a null or inactive sprite
    // reports 0, 0.
    if (sprite == nullptr || !CreatureSprite_IsActive(sprite)) {
        *out = { 0, 0 };
        return;
    }
    out->x = static_cast<s16>(CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_X));
    // This is the plain y, without the elevation that PlaceAtCreature takes off, so for a lifted
    // battler the two positions differ by that elevation.
    out->y = static_cast<s16>(CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y));
}

void MoveAnim_GetSpriteHandlePos(SpriteHandle *handle, ScreenPos *out)
{
    *out = { 0, 0 };
    if (handle != nullptr) {
        SpriteHandle_GetPosition(handle, &out->x, &out->y);
    }
}

// Hands out a zeroed block from the system's heap, so an effect's state and counters start at zero
// without being set. On failure it asserts and returns null, which the caller still has to check.
// The block is given back through MoveAnim_FreeTaskData, which asserts on null.
void *MoveAnim_AllocTaskData(MoveAnimSystem *system, u32 size)
{
    if (system == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    void *block = Heap_AllocFromHead(system->heapId, size);
    if (block == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Heap memory is not assumed to be clear, and the zeroing is done here once so that the tasks
    // need not do it.
    std::memset(block, 0, size);
    return block;
}

void MoveAnim_FreeTaskData(void *block)
{
    if (block == nullptr) {
        Debug_AssertFailed();
        return;
    }
    Heap_Free(block);
}

// Fills in a context that the caller has allocated. The pointers are taken once, so an own or
// first sprite manager that is replaced later does not appear in a context set up before.
void MoveAnim_InitTaskContext(MoveAnimSystem *system, MoveAnimTaskContext *context)
{
    std::memset(context->state, 0, sizeof context->state);
    context->system = system;
    context->spriteSystem = MoveAnim_GetSpriteSystem(system);
    context->ownSpriteManager = MoveAnim_GetOwnSpriteManager(system);
    context->firstSpriteManager = MoveAnim_GetFirstSpriteManager(system);
    context->bgConfig = MoveAnim_GetBgConfig(system);
    context->paletteData = MoveAnim_GetPaletteData(system);
}

// Reads the flags from widest to narrowest: 0x40 takes both sides with the attacker, 0x20 everyone
// but the attacker, and otherwise each low bit adds one battler. The first wide flag found wins,
// so 0x60 acts like 0x40. Entries come in a fixed order, with attacker's side before the other,
// whatever the order in which the sprites were made.
void MoveAnim_CollectBattlerSprites(MoveAnimSystem *system, u32 flags, BattlerSpriteEntry entries[4], u32 *count)
{
    *count = 0;
    u32 a = MoveAnim_GetAttacker(system);
    u32 d = MoveAnim_GetDefender(system);
    u8 attackerType = MoveAnim_GetBattlerType(system, a);
    // An absent attacker faces no one.
    u32 f = Present(attackerType) ? MoveAnim_FindBattlerOfType(system, MoveAnim_GetOpposingType(attackerType))
                                  : MOVE_ANIM_BATTLERS;
    if (MoveAnim_HasFlags(flags, 0x40)) {
        AddBattler(system, a, entries, count);
        AddBattler(system, MoveAnim_GetPartnerBattler(system, a), entries, count);
        AddBattler(system, f, entries, count);
        AddBattler(system, MoveAnim_GetPartnerBattler(system, f), entries, count);
        return;
    }
    if (MoveAnim_HasFlags(flags, 0x20)) {
        u32 p = MoveAnim_GetPartnerBattler(system, a);
        // In a single battle the attacker is its own partner, and this comparison keeps it out of
        // a list meant for the others.
        if (p != a) {
            AddBattler(system, p, entries, count);
        }
        if (f != a) {
            AddBattler(system, f, entries, count);
        }
        u32 q = MoveAnim_GetPartnerBattler(system, f);
        if (q != a) {
            AddBattler(system, q, entries, count);
        }
        return;
    }
    // The partner bits count only in double battles. In a single battle the partner lookup returns
    // the same battler, which would put one sprite in the list twice. A mask of 0x1E thus gives up
    // to two entries in a single battle and up to four in a double.
    bool isDouble = MoveAnim_IsBattleTypeBit1(system) == 1;
    if (MoveAnim_HasFlags(flags, 0x02)) {
        AddBattler(system, a, entries, count);
    }
    if (MoveAnim_HasFlags(flags, 0x04) && isDouble) {
        AddBattler(system, MoveAnim_GetPartnerBattler(system, a), entries, count);
    }
    if (MoveAnim_HasFlags(flags, 0x08)) {
        AddBattler(system, d, entries, count);
    }
    if (MoveAnim_HasFlags(flags, 0x10) && isDouble) {
        AddBattler(system, MoveAnim_GetPartnerBattler(system, d), entries, count);
    }
}

// Gives each set flag the next own sprite in slot order. The flag does not choose the slot: mask
// 0x12 takes slot 0 for 0x02 and slot 1 for 0x10. The script must therefore have made its own
// sprites in ascending order of the flags, starting at slot 0 with no gaps.
void MoveAnim_CollectEffectSprites(MoveAnimSystem *system, u32 flags, EffectSpriteEntry entries[4], u32 *count)
{
    *count = 0;
    static constexpr u32 kFlags[4] = { 0x02, 0x04, 0x08, 0x10 };
    for (u32 flag : kFlags) {
        if (!MoveAnim_HasFlags(flags, flag) || *count >= MOVE_ANIM_OWN_SPRITES) {
            continue;
        }
        SpriteHandle *sprite = system->ownSprites[*count];
        // An empty slot ends the search, because later flags would look at this same slot again.
        // The entries found so far stay valid and the count tells how many there are.
        if (sprite == nullptr) {
            return;
        }
        EffectSpriteEntry &entry = entries[*count];
        entry.sprite = sprite;
        ScreenPos pos;
        MoveAnim_GetSpriteHandlePos(sprite, &pos);
        entry.x = pos.x;
        entry.y = pos.y;
        (*count)++;
    }
}

bool MoveAnim_HasFlags(u32 mask, u32 flag)
{
    // All bits of the flag have to be set, so a flag of several bits matches only as a whole and a
    // flag of 0 matches every mask.
    return (mask & flag) == flag;
}

// Uses the values of the single-battler flags in MoveAnim_CollectBattlerSprites, but as a code for
// exactly one battler. A combination such as 6 is not accepted: it asserts and gives battler 0.
u32 MoveAnim_GetBattlerByTargetCode(const MoveAnimSystem *system, u32 code)
{
    switch (code) {
    case 2:
        return MoveAnim_GetAttacker(system);
    case 4:
        return MoveAnim_GetPartnerBattler(system, MoveAnim_GetAttacker(system));
    case 8:
        return MoveAnim_GetDefender(system);
    case 16:
        return MoveAnim_GetPartnerBattler(system, MoveAnim_GetDefender(system));
    default:
        Debug_AssertFailed();
        return 0;
    }
}

// Picks by the battler's type alone, so the answer does not depend on who is attacking. Code 2
// finds the first battler of type 0 or 2, which covers single and double battles alike, while
// codes 4 and 16 can match only in a double.
u32 MoveAnim_GetBattlerByTypeGroup(const MoveAnimSystem *system, u32 code)
{
    for (u32 b = 0; b < MOVE_ANIM_BATTLERS; b++) {
        u8 type = MoveAnim_GetBattlerType(system, b);
        bool match = false;
        // Only the low byte counts, so 0x108 is treated as 8. An unknown code matches nobody and
        // ends in the 0 below, without an assertion.
        switch (code & 0xFF) {
        case 2:
            match = type == 0 || type == 2;
            break;
        case 4:
            match = type == 4;
            break;
        case 8:
            match = type == 1 || type == 3;
            break;
        case 16:
            match = type == 5;
            break;
        default:
            break;
        }
        if (match) {
            return b;
        }
    }
    return 0;
}
