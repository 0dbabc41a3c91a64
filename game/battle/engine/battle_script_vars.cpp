/*
 * Lets battle scripts read and write battle state by variable number. BattleScript_GetVarPointer
 * turns a number into the address of a field in the battle system or the context, and the read and
 * write functions go through it. Some numbers stand for a field of whichever battler is attacker,
 * defender or effect target at that moment, so the same number can lead to another address after
 * those words change. A number or battler that leads nowhere gives a null pointer, which reads as
 * 0 and swallows writes.
 */
#include "game/battle/engine/battle_script.h"

#include "game/battle/battle_system.h"

namespace {

// The word of a per-battler array, none for a battler word naming none.
template <typename T>
void *Entry(T *array, s32 battler)
{
    // The lower bound matters because battler words are signed: -1 must not become an index. A
    // word of 255, a failed check, is refused by the upper bound.
    return battler >= 0 && battler < static_cast<s32>(BATTLE_MAX_BATTLERS) ? &array[battler] : nullptr;
}

// Sides are shared: two battlers on one side get the same word, so a change made through the
// attacker also shows for its partner.
void *SideWord(BattleSystem *system, BattleContext *c, s32 battler)
{
    if (battler < 0 || battler >= static_cast<s32>(BATTLE_MAX_BATTLERS)) {
        return nullptr;
    }
    return &c->sideConditions[BattleSystem_GetBattlerSide(system, static_cast<u32>(battler))];
}

// The word numbers are private codes between Word and this function. With attacker 2, variable 45
// passes 13 and yields moveStates[2].lastHitDamage.
void *MoveStateWord(BattleContext *c, s32 battler, u32 word)
{
    if (battler < 0 || battler >= static_cast<s32>(BATTLE_MAX_BATTLERS)) {
        return nullptr;
    }
    BattlerMoveState &m = c->moveStates[battler];
    switch (word) {
    case 6:
        return &m.physicalAttackers;
    case 12:
        return &m.specialAttackers;
    case 13:
        return &m.lastHitDamage;
    // Reached with 15, for variables 66 and 67; any other unlisted code would land on scriptValue
    // too.
    default:
        return &m.scriptValue;
    }
}

void *HitRecordWord(BattleContext *c, s32 battler, u32 word)
{
    if (battler < 0 || battler >= static_cast<s32>(BATTLE_MAX_BATTLERS)) {
        return nullptr;
    }
    BattlerHitRecord &h = c->hitRecords[battler];
    switch (word) {
    case 1:
        return &h.physicalDamage;
    case 5:
        return &h.outcomeFlags;
    // Reached with 6, for variable 68.
    default:
        return &h.damageDealt;
    }
}

// Everything returned here is accessed as 32 bits, so a field added to this list must be a 4-byte
// word. Narrower fields need the isByte route that variable 33 takes.
void *Word(BattleSystem *system, BattleContext *c, u32 id)
{
    switch (id) {
    case 0: return &system->battleType;
    case 1: return &c->critStage;
    case 2: return &c->effectRequest[0];
    case 3: return &c->effectRequest[1];
    case 4: return &c->effectRequest[2];
    case 5: return &c->effectSource;
    case 6: return &c->battleFlags;
    case 7: return &c->fieldConditions;
    case 8: return &c->powerFactor;
    case 9: return &c->scratchValue;
    case 10: return &c->moveResultFlags;
    case 11: return SideWord(system, c, c->attacker);
    case 12: return SideWord(system, c, c->defender);
    case 13: return SideWord(system, c, c->effectTarget);
    case 14: return &c->damage;
    case 15: return &c->attacker;
    case 16: return &c->defender;
    case 17: return &c->effectTarget;
    case 18: return &c->faintingBattler;
    case 19: return &c->switchingBattler;
    case 20: return &c->msgBattler;
    case 21: return Entry(c->damageTaken, c->attacker);
    case 22: return &c->msgNumber;
    case 23: return &c->scriptWord23;
    case 24: return &c->currentMove;
    case 25: return &c->turnCount;
    case 26: return &c->selectedBattler;
    case 27: return &c->msgBattler2;
    case 28: return &c->startedMove;
    case 29: return &c->scriptWord29;
    case 30: return &c->powerOverride;
    case 31: return &c->hitCheckMode;
    case 32: return &c->hpChange;
    case 34: return &c->effectId;
    case 35: return &c->msgMove;
    case 36: return &c->msgItem;
    case 37: return &c->msgAbility;
    case 38: return &c->weatherTurns;
    case 39: return &c->turnOrderIndex;
    case 40: return &c->multiHitActive;
    case 41: return MoveStateWord(c, c->attacker, 6);
    case 42: return MoveStateWord(c, c->attacker, 12);
    case 43: return &c->scriptParam;
    case 44: return &c->critMultiplier;
    case 45: return MoveStateWord(c, c->attacker, 13);
    case 46: return MoveStateWord(c, c->defender, 13);
    case 47: return HitRecordWord(c, c->attacker, 5);
    case 48: return HitRecordWord(c, c->defender, 5);
    case 49: return HitRecordWord(c, c->effectTarget, 5);
    case 50: return &c->thrownItemHpChange;
    case 51: return &c->thrownItemScript;
    case 52: return &system->recordFlags;
    case 53: return Entry(c->lockedMove, c->attacker);
    case 54: return &c->hpChangeApplied;
    case 55: return &system->specialBallCount;
    case 56: return &c->scriptWord56;
    case 57: return &c->typeOverride;
    case 58: return &c->scratch58;
    case 59: return &system->battleParam;
    case 60: return &c->battleFlags2;
    case 61: return &c->orderIndex;
    case 62: return &system->battlerCount;
    case 63: return &c->scriptWord63;
    case 64: return &c->scriptWord64;
    case 65: return HitRecordWord(c, c->defender, 1);
    case 66: return MoveStateWord(c, c->msgBattler, 15);
    case 67: return MoveStateWord(c, c->defender, 15);
    case 68: return HitRecordWord(c, c->attacker, 6);
    case 69: return &c->actingCount;
    default: return nullptr;
    }
}

} // namespace

BattleScriptVar BattleScript_GetVarPointer(BattleSystem *system, BattleContext *context, u32 id)
{
    // Handled ahead of the lookup because the outcome is a single byte; reading it as a word would
    // pull in its neighbours.
    if (id == 33) {
        return { &system->outcome, true };
    }
    return { id < BATTLE_SCRIPT_VAR_COUNT ? Word(system, context, id) : nullptr, false };
}

u32 BattleScript_ReadVar(BattleSystem *system, BattleContext *context, u32 id)
{
    const BattleScriptVar var = BattleScript_GetVarPointer(system, context, id);
    if (var.word == nullptr) {
        return 0;
    }
    // Signed fields come back as their bit pattern, so -1 reads as 0xFFFFFFFF.
    return var.isByte ? *static_cast<u8 *>(var.word) : *static_cast<u32 *>(var.word);
}

void BattleScript_WriteVar(BattleSystem *system, BattleContext *context, u32 id, u32 value)
{
    const BattleScriptVar var = BattleScript_GetVarPointer(system, context, id);
    // The battler count bounds every battler loop: scripts only read it.
    if (var.word == nullptr || id == 62) {
        return;
    }
    // A byte keeps the low 8 bits only: writing 257 to variable 33 stores 1.
    if (var.isByte) {
        *static_cast<u8 *>(var.word) = static_cast<u8>(value);
    } else {
        *static_cast<u32 *>(var.word) = value;
    }
}
