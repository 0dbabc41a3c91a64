/*
 * Script commands that rewrite the attacker's own types, and two that look up the terrain's called
 * move and added effect. The three type changers read a jump offset, check the attacker and then
 * the conditions; a failure skips by that offset, while success writes both types and lets the
 * script run on. The two terrain commands take no offset and have no failure branch. Terrain data
 * comes from one table, shared by the type changer and the two lookups.
 */
#include "game/battle/engine/battle_script_power_commands.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/type_chart.h"
#include "game/system/frame/debug_assert.h"

namespace {

using System = BattleSystem;
using Context = BattleContext;

// An attacker with this ability makes all three type changers take their jump.
constexpr u32 kAbilityFixedType = 121;
// IsNewType rejects this move whatever its type, so it can neither be drawn nor make the command
// succeed.
constexpr u32 kMoveNeverTaken = 160;
constexpr u32 kTypeShifting = 9;
constexpr u32 kTypeGhost = 7;
constexpr u32 kLockedIntoMove = 1u << 12;
constexpr u32 kResistDraws = 1000;
constexpr u32 kRandomChartRow = 65535;
// Chart factors count in tenths here, so 5 is half effect; a row with factor 0 passes the same
// test.
constexpr u32 kHalfEffect = 5;
constexpr u32 kValueType1 = 27;
constexpr u32 kValueType2 = 28;
// Set beside the effect number in effectRequest[1], so that even a small number gives a word with
// the top bit on.
constexpr u32 kEffectQueued = 1u << 31;

// One terrain's answers: the type the attacker takes, the move to call and the added effect
// number.
struct TerrainRow {
    u8 type;
    u16 move;
    u8 effect;
};
// Indexed by terrain number. Row 12 also serves all higher numbers, so a new row needs the bound
// in Terrain changed with it.
constexpr TerrainRow kTerrain[13] = {
    { 4, 89, 27 },
    { 4, 89, 27 },
    { 12, 402, 1 },
    { 12, 402, 1 },
    { 5, 157, 8 },
    { 5, 157, 8 },
    { 15, 59, 4 },
    { 11, 56, 22 },
    { 15, 58, 4 },
    { 0, 161, 5 },
    { 4, 426, 24 },
    { 2, 403, 28 },
    { 0, 161, 5 },
};

// Takes the attacker, or skips the command's jump when there is none.
bool ReadAttacker(Context *c, s32 offset, u32 *battler)
{
    // The offset must have been read already, because the skip is counted from the word after it.
    // The signed test for below 0 comes before the cast, which would turn a negative word into a
    // huge index.
    if (c->attacker < 0 || c->attacker >= static_cast<s32>(BATTLE_MAX_BATTLERS)) {
        Debug_AssertFailed();
        BattleScript_Skip(c, offset);
        return false;
    }
    *battler = static_cast<u32>(c->attacker);
    return true;
}

const TerrainRow &Terrain(const System *s)
{
    const u32 terrain = BattleSystem_GetTerrain(s);
    // Terrain 7 reads row 7 (type 11, move 56, effect 22); terrain 12 and a stray 40 both read row
    // 12.
    return kTerrain[terrain < 12 ? terrain : 12];
}

bool HasType(const BattlerRecord &r, u32 type)
{
    return r.type1 == type || r.type2 == type;
}

// A move's type as command 77 sees it: the shifting type follows a ghost
// user and is plain otherwise.
u32 OwnMoveType(const Context *c, const BattlerRecord &a, u32 move)
{
    const u32 type = BattleContext_GetMoveField(c, move, MOVE_VALUE_TYPE);
    if (type == kTypeShifting) {
        return HasType(a, kTypeGhost) ? kTypeGhost : 0;
    }
    return type;
}

bool IsNewType(const Context *c, const BattlerRecord &a, u32 move)
{
    // The type compared is the resolved one, so a shifting move is new to a ghost user only if
    // ghost is not among its types, which means never.
    return move != kMoveNeverTaken && !HasType(a, OwnMoveType(c, a, move));
}

bool Resists(u32 attacking, u32 defending, u32 factor, u32 wanted, const BattlerRecord &a)
{
    // With wanted 10, a row of attacking 10, defending 11 and factor 5 passes, unless the battler
    // already has type 11.
    return attacking == wanted && factor <= kHalfEffect && !HasType(a, defending);
}

void SetBothTypes(Context *c, BattlerRecord &r, u32 type)
{
    // Both slots get the same value, which is how a single type is stored; msgNumber carries the
    // type on to the script.
    r.type1 = static_cast<u8>(type);
    r.type2 = static_cast<u8>(type);
    c->msgNumber = static_cast<s32>(type);
}

s32 ReadOffset(Context *c)
{
    // The command's own word has to be passed first, or it would be read as the offset.
    BattleScript_Skip(c, 1);
    return static_cast<s32>(BattleScript_Read(c));
}

} // namespace

u32 BtlCmd_ChangeTypeToOwnMove(System *s, Context *c)
{
    const s32 offset = ReadOffset(c);
    u32 battler;
    if (!ReadAttacker(c, offset, &battler)) {
        return 0;
    }
    BattlerRecord &a = c->battlers[battler];
    const u32 count = BattleRules_CountMoves(s, c, battler);
    bool any = false;
    // Testing all slots before drawing means a failure uses no random number. It also covers a
    // count of 0: nothing qualifies, so the modulo by count below is never reached.
    for (u32 i = 0; i < count; i++) {
        any = any || IsNewType(c, a, a.moves[i]);
    }
    if (a.ability == kAbilityFixedType || !any) {
        BattleScript_Skip(c, offset);
        return 0;
    }
    // At least one slot below count qualifies; past the draw limit (a
    // generator that keeps missing it) the first that does is taken.
    constexpr u32 kDrawLimit = 4'096;
    u32 move = 0;
    for (u32 draw = 0; draw < kDrawLimit && (move == 0 || !IsNewType(c, a, move)); draw++) {
        move = a.moves[BattleSystem_Random(s) % count];
    }
    // Does nothing when the draws already found a qualifying move, as the loop condition fails at
    // once.
    for (u32 i = 0; i < count && !IsNewType(c, a, move); i++) {
        move = a.moves[i];
    }
    SetBothTypes(c, a, OwnMoveType(c, a, move));
    return 0;
}

// Looks for a type that resists the type of the last hit. Random rows come first so that the
// result can vary between several resisting types; the ordered scan after them decides whether one
// exists at all.
u32 BtlCmd_ChangeTypeToResist(System *s, Context *c)
{
    const s32 offset = ReadOffset(c);
    u32 battler;
    if (!ReadAttacker(c, offset, &battler)) {
        return 0;
    }
    BattlerRecord &a = c->battlers[battler];
    const u32 hitBy = c->lastMoveHitBy[battler];
    const u32 user = c->lastAttackerOf[battler];
    // The user's range is checked here because it indexes battlers below; counts relies on hit
    // being tested first.
    const bool hit = hitBy != 0 && user < BATTLE_MAX_BATTLERS;
    // A staged move (charging, then striking) counts only once it is
    // released, that is while its user is no longer locked into it.
    const bool counts = hit
        && (!BattleRules_IsStagedEffect(c, hitBy) || (c->battlers[user].volatileStatus & kLockedIntoMove) == 0);
    if (a.ability == kAbilityFixedType || !counts) {
        BattleScript_Skip(c, offset);
        return 0;
    }
    const u32 wanted = c->lastTypeHitBy[battler];
    u32 attacking;
    u32 defending;
    u32 factor;
    for (u32 draw = 0; draw < kResistDraws; draw++) {
        BattleRules_GetTypeChartRow(s, kRandomChartRow, &attacking, &defending, &factor);
        if (Resists(attacking, defending, factor, wanted, a)) {
            SetBothTypes(c, a, defending);
            return 0;
        }
    }
    // Only a full pass without a match proves that no new resisting type exists, and only then is
    // the jump taken.
    for (u32 row = 0; row < BATTLE_TYPE_CHART_ROWS; row++) {
        BattleRules_GetTypeChartRow(s, row, &attacking, &defending, &factor);
        if (Resists(attacking, defending, factor, wanted, a)) {
            SetBothTypes(c, a, defending);
            return 0;
        }
    }
    BattleScript_Skip(c, offset);
    return 0;
}

u32 BtlCmd_ChangeTypeByTerrain(System *s, Context *c)
{
    const s32 offset = ReadOffset(c);
    u32 battler;
    if (!ReadAttacker(c, offset, &battler)) {
        return 0;
    }
    BattlerRecord &a = c->battlers[battler];
    const u32 type = Terrain(s).type;
    // One matching type is enough to fail, so a battler of types 11 and 2 on terrain 7 keeps both.
    if (a.ability == kAbilityFixedType || BattleContext_GetBattlerValue(c, battler, kValueType1, nullptr) == type
        || BattleContext_GetBattlerValue(c, battler, kValueType2, nullptr) == type) {
        BattleScript_Skip(c, offset);
        return 0;
    }
    SetBothTypes(c, a, type);
    return 0;
}

u32 BtlCmd_PickTerrainMove(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    c->msgMove = Terrain(s).move;
    return 0;
}

u32 BtlCmd_SetTerrainSecondaryEffect(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // Terrain 6 has effect 4, so the stored word is 0x80000004.
    c->effectRequest[1] = Terrain(s).effect | kEffectQueued;
    return 0;
}
