/*
 * Walks a fixed list of numbered states and hands back the first sub-script one of them asks for.
 * BattleRules_RunEntryChecks holds the loop and RunState maps each state number to a function.
 * Ability states mostly go through Scan, which visits living battlers in speed order and skips
 * those whose done bit is set. Because a state is asked again after it answered, whatever made it
 * answer must be gone by the next call: a done bit, a changed form or the work of the sub-script
 * itself. What the sub-script needs to know travels in the context's msg and effect fields,
 * written just before the answer.
 */
#include "game/battle/engine/entry_checks.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/battler_state.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/move_lists.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/owner_checks.h"
#include "game/battle/engine/type_chart.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_forms.h"
#include "game/data/items/item.h"
#include "game/data/items/item_data.h"
#include "game/system/memory/heap.h"

namespace {

using System = BattleSystem;
using Context = BattleContext;

// An exclusive bound, one past the last state handled in RunState. A state added there stays
// unreached until this grows with it.
constexpr u32 kLastState = 15;
// Far more events than every state of every battler answering twice.
constexpr u32 kMaxEventsPerPass = 128;
constexpr u32 kNoBattler = BATTLE_NO_BATTLER;

// Field weather pairs: A in bits 0-1, B 2-3, C 4-5, D 6-7.
constexpr u32 kWeatherA = 0x3;
// Pair B has no constant because the form rules below ignore it: a field with nothing but B set
// counts as a field without weather.
constexpr u32 kWeatherC = 0x30;
constexpr u32 kWeatherD = 0xC0;

// Values are bit positions in entryChecksDone, not masks. SetDone narrows the mask to 16 bits, so
// a position above 15 would be lost and its state would answer again on every call.
enum DoneBit : u32 {
    DONE_WEATHER = 0,
    DONE_22 = 1,
    DONE_COPY = 2,
    DONE_88 = 3,
    DONE_107 = 4,
    DONE_108 = 5,
    DONE_112_START = 6,
    DONE_112_END = 7,
    DONE_119 = 8,
    DONE_104 = 9,
    DONE_46 = 10,
};

// Also turns away kNoBattler, so a battler index from a pick or from the speed order can be tested
// here before it is used on the battlers array.
bool Present(const System *s, u32 battler)
{
    return battler < BattleSystem_GetBattlerCount(s);
}

bool Alive(const System *s, const Context *c, u32 battler)
{
    return Present(s, battler) && c->battlers[battler].hp != 0;
}

bool Done(const Context *c, u32 battler, u32 bit)
{
    return (c->battlers[battler].entryChecksDone & (1u << bit)) != 0;
}

void SetDone(Context *c, u32 battler, u32 bit)
{
    c->battlers[battler].entryChecksDone |= static_cast<u16>(1u << bit);
}

// A move number outside the table reads as 0 for every field, which the callers then treat as no
// power and effect 0.
u32 MoveField(const Context *c, u32 move, u32 field)
{
    return move < MOVE_COUNT ? MoveData_GetRecordField(&c->aiArea.moveTable[move], field) : 0;
}

bool OtherSide(System *s, u32 a, u32 b)
{
    return BattleSystem_GetBattlerSide(s, a) != BattleSystem_GetBattlerSide(s, b);
}

// The battler in speed order at position i, or none past the battle's.
u32 Ordered(const System *s, const Context *c, u32 i)
{
    const u32 b = c->speedOrder[i];
    return Present(s, b) ? b : kNoBattler;
}

// The shown flag is set only when a sub-script was found. A fieldWeather of 3 gives 271 and
// silences later passes, while 8 gives 0 and leaves the flag clear, so the value is looked at
// again on the next pass.
u32 FieldWeather(System *s, Context *c)
{
    if (c->fieldMessageShown != 0) {
        return 0;
    }
    u32 sub = 0;
    const u32 weather = s->fieldWeather;
    if (weather >= 2 && weather <= 4) {
        sub = 271;
    } else if (weather >= 5 && weather <= 7) {
        sub = 272;
    } else if (weather == 10) {
        sub = 273;
    } else if (weather == 14 || weather == 15) {
        sub = 274;
    } else if (weather == 1001) {
        sub = 294;
    } else if (weather == 1002) {
        sub = 295;
    }
    if (sub != 0) {
        c->fieldMessageShown = 1;
    }
    return sub;
}

// Written out instead of using Scan because the target is picked before the battler's own
// conditions are tested. The pick can draw a random number, so testing the ability first would
// change the number of draws and everything random after it.
u32 CopyAbility(System *s, Context *c)
{
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
        const u32 b = Ordered(s, c, i);
        if (b == kNoBattler) {
            continue;
        }
        const u32 target = BattleRules_PickCopyTarget(
            s, c, BattleSystem_GetOpponent(s, b, 0), BattleSystem_GetOpponent(s, b, 2));
        // Overwritten for each battler visited, even those without the ability, and holds 255 when
        // there was no target. It is meaningful only together with the answer 187.
        c->msgBattler2 = static_cast<s32>(target);
        // The done bit is set only once all of this holds. A holder that finds no copyable foe now
        // keeps its chance for a later pass.
        if (!Done(c, b, DONE_COPY) && target != kNoBattler && Alive(s, c, b) && c->battlers[b].heldItem != 112
            && Alive(s, c, target) && Battler_GetAbility(c, b) == 36) {
            SetDone(c, b, DONE_COPY);
            c->msgBattler = static_cast<s32>(b);
            return 187;
        }
    }
    return 0;
}

// A scan over the living battlers whose bit is clear; the first answer
// other than 0 ends it.
template <typename Check>
u32 Scan(System *s, Context *c, u32 bit, Check check)
{
    // An answer of 0 from the check goes on to the next battler, even if the check has set the
    // done bit. The check is thus free to use up a battler's turn silently.
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
        const u32 b = Ordered(s, c, i);
        if (b == kNoBattler || !Alive(s, c, b) || Done(c, b, bit)) {
            continue;
        }
        const u32 sub = check(b);
        if (sub != 0) {
            return sub;
        }
    }
    return 0;
}

// Each fieldBit is the upper bit of one weather pair. Ability 70 tests bit 5, which is 0x20 within
// kWeatherC's 0x30. With only the lower bit, 0x10, set, the holder still announces.
u32 WeatherAbility(System *s, Context *c)
{
    return Scan(s, c, DONE_WEATHER, [&](u32 b) -> u32 {
        static const struct {
            u32 ability;
            u32 fieldBit;
            u32 sub;
        } kAbilities[] = { { 2, 1, 183 }, { 45, 3, 184 }, { 70, 5, 185 }, { 117, 7, 252 } };
        const u32 ability = Battler_GetAbility(c, b);
        for (const auto &row : kAbilities) {
            if (row.ability != ability) {
                continue;
            }
            // Set before the field is tested, so a holder that arrives while its weather already
            // has the upper bit uses up its announcement without a sub-script and does not speak
            // up when that weather ends later.
            SetDone(c, b, DONE_WEATHER);
            if ((c->fieldConditions & (1u << row.fieldBit)) != 0) {
                return 0;
            }
            c->msgBattler = static_cast<s32>(b);
            return row.sub;
        }
        return 0;
    });
}

// Announces once: the bit is set and msgBattler named.
u32 Simple(System *s, Context *c, u32 bit, u32 ability, u32 sub)
{
    return Scan(s, c, bit, [&](u32 b) -> u32 {
        if (Battler_GetAbility(c, b) != ability) {
            return 0;
        }
        SetDone(c, b, bit);
        c->msgBattler = static_cast<s32>(b);
        return sub;
    });
}

// Stage ratio (numerator, denominator) of stages 0-12, clamped.
u32 StageScaled(u32 stat, s8 stage)
{
    // The clamp keeps a stage outside 0-12 from reading past the ratio tables. Multiplying before
    // dividing loses only the final fraction: with a ratio of 3 to 2, a stat of 101 becomes 303 /
    // 2 = 151.
    const u32 i = stage < 0 ? 0 : stage > 12 ? 12 : static_cast<u32>(stage);
    return stat * BATTLE_STAGE_NUMERATORS[i] / BATTLE_STAGE_DENOMINATORS[i];
}

// Adds up the stage-scaled defenses of the living foes and compares the two sums. Sums of 180
// defense and 190 special defense give effectId 15; equal sums or a lower special defense give 18.
// The holder is named in effectTarget rather than msgBattler.
u32 WeakerDefense(System *s, Context *c)
{
    return Scan(s, c, DONE_88, [&](u32 b) -> u32 {
        if (Battler_GetAbility(c, b) != 88) {
            return 0;
        }
        SetDone(c, b, DONE_88);
        u32 defense = 0;
        u32 spDefense = 0;
        for (u32 f = 0; f < BattleSystem_GetBattlerCount(s); f++) {
            const BattlerRecord &foe = c->battlers[f];
            // Foes with volatile bit 24 set add nothing to either sum.
            if (!OtherSide(s, b, f) || foe.hp == 0 || (foe.volatileStatus & (1u << 24)) != 0) {
                continue;
            }
            defense += StageScaled(foe.defense, foe.statStages[2]);
            spDefense += StageScaled(foe.spDefense, foe.statStages[5]);
        }
        // Both sums stay 0 when every foe was skipped, and then there is nothing to compare. The
        // done bit is already set, so the holder does not try again when a foe appears.
        if (defense == 0 && spDefense == 0) {
            return 0;
        }
        c->effectId = defense < spDefense ? 15 : 18;
        c->effectSource = 3;
        c->effectTarget = static_cast<s32>(b);
        return 12;
    });
}

// Looks through the moves of the living foes and stops at the first that qualifies, so a holder
// announces once however many such moves there are. The answer does not say which move or foe it
// was.
u32 DangerousMove(System *s, Context *c)
{
    return Scan(s, c, DONE_107, [&](u32 b) -> u32 {
        if (Battler_GetAbility(c, b) != 107) {
            return 0;
        }
        SetDone(c, b, DONE_107);
        for (u32 f = 0; f < BattleSystem_GetBattlerCount(s); f++) {
            if (!OtherSide(s, b, f) || c->battlers[f].hp == 0) {
                continue;
            }
            for (u32 slot = 0; slot < 4; slot++) {
                const u32 move = c->battlers[f].moves[slot];
                if (move == 0) {
                    continue;
                }
                // Cleared for every move, so that the result of one move cannot count for the
                // next.
                u32 flags = 0;
                c->damage = BattleRules_ApplyTypeEffectiveness(s, c, move, 0, f, b, c->damage, &flags);
                const u32 effect = MoveField(c, move, MOVE_VALUE_EFFECT);
                const bool superEffective = (flags & (1u << 1)) != 0;
                // A move with effect 38 counts by level instead of type advantage: a level 50
                // holder is warned about a level 50 foe, a level 51 holder is not.
                const bool levelMove = effect == 38 && c->battlers[b].level <= c->battlers[f].level;
                // Flag bit 3 and the effect list both rule a move out, even one that is super
                // effective or passes the level test.
                if ((flags & (1u << 3)) == 0 && !BattleRules_IsMoveEffectInList(c, move)
                    && (superEffective || levelMove)) {
                    c->msgBattler = static_cast<s32>(b);
                    return 194;
                }
            }
        }
        return 0;
    });
}

// A power of 1 is treated as a marker, not as a real strength, and the score then comes from the
// effect: 150 for 38, 120 for 89, 144 and 227, and 80 for the rest. A power of 0 scores 0.
u32 MoveScore(const Context *c, u32 move)
{
    const u32 power = MoveField(c, move, MOVE_VALUE_POWER);
    if (power != 1) {
        return power;
    }
    const u32 effect = MoveField(c, move, MOVE_VALUE_EFFECT);
    if (effect == 38) {
        return 150;
    }
    return effect == 89 || effect == 144 || effect == 227 ? 120 : 80;
}

u32 StrongestMove(System *s, Context *c)
{
    return Scan(s, c, DONE_108, [&](u32 b) -> u32 {
        if (Battler_GetAbility(c, b) != 108) {
            return 0;
        }
        SetDone(c, b, DONE_108);
        u32 best = 0;
        u32 hpSum = 0;
        for (u32 f = 0; f < BattleSystem_GetBattlerCount(s); f++) {
            if (!OtherSide(s, b, f) || c->battlers[f].hp == 0) {
                continue;
            }
            hpSum += static_cast<u32>(c->battlers[f].hp);
            for (u32 slot = 0; slot < 4; slot++) {
                const u32 move = c->battlers[f].moves[slot];
                const u32 score = MoveScore(c, move);
                // A tie replaces the earlier move on a coin flip, so later moves are favoured: of
                // three equal moves the last is named half the time and the first two a quarter
                // each. Slots that score 0 also tie, and draw, while best is still 0.
                if (best < score) {
                    best = score;
                    c->msgMove = static_cast<s32>(move);
                } else if (best == score && (BattleSystem_Random(s) & 1) != 0) {
                    c->msgMove = static_cast<s32>(move);
                }
            }
        }
        // No HP in the sum means no living foe was seen. With living foes and a best of 0 they
        // have only moves that score 0, and the block below names one of a random foe's moves
        // instead.
        if (best == 0 && hpSum == 0) {
            return 0;
        }
        if (best == 0) {
            const u32 foe = BattleRules_PickRandomFoe(s, c, b);
            const u32 moves = Present(s, foe) ? BattleRules_CountMoves(s, c, foe) : 0;
            // A foe without a move names none rather than divide by 0.
            c->msgMove = moves != 0 ? c->battlers[foe].moves[BattleSystem_Random(s) % moves] : 0;
        }
        c->msgBattler = static_cast<s32>(b);
        return 195;
    });
}

// Like the other one-time announcements, it sets the done bit before looking, so a holder facing
// foes without items stays quiet even if one gains an item later.
u32 FoeItem(System *s, Context *c)
{
    return Scan(s, c, DONE_119, [&](u32 b) -> u32 {
        if (Battler_GetAbility(c, b) != 119) {
            return 0;
        }
        SetDone(c, b, DONE_119);
        auto holds = [&](u32 f) { return Alive(s, c, f) && c->battlers[f].heldItem != 0; };
        u32 foe = kNoBattler;
        // In a battle that is not a double, battlers 0 and 1 face each other, so flipping the
        // lowest bit gives the foe.
        if ((s->battleType & BATTLE_BIT_DOUBLE) == 0) {
            foe = holds(b ^ 1) ? b ^ 1 : kNoBattler;
        } else {
            const u32 first = BattleSystem_GetOpponent(s, b, 0);
            const u32 second = BattleSystem_GetOpponent(s, b, 2);
            // The coin is drawn only when both foes hold something. Drawing it for a single
            // candidate would shift the random sequence.
            if (holds(first) && holds(second)) {
                foe = (BattleSystem_Random(s) & 1) == 0 ? first : second;
            } else if (holds(first)) {
                foe = first;
            } else if (holds(second)) {
                foe = second;
            }
        }
        if (foe == kNoBattler) {
            return 0;
        }
        c->msgItem = c->battlers[foe].heldItem;
        c->msgBattler = static_cast<s32>(b);
        return 253;
    });
}

// Uses two done bits, one for each announcement, which is why it does not go through Scan with its
// single bit.
u32 TimedStart(System *s, Context *c)
{
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
        const u32 b = Ordered(s, c, i);
        if (b == kNoBattler || !Alive(s, c, b) || Battler_GetAbility(c, b) != 112) {
            continue;
        }
        const s32 turn = c->turnCount;
        const s32 entry = static_cast<s32>(c->battlers[b].entryTurn2);
        u32 sub = 0;
        // For a battler with entry turn 3, a check on turn 3 answers 196 and one on turn 8 answers
        // 197. The end test is an exact match, so a pass on turn 9 no longer announces it.
        if (!Done(c, b, DONE_112_START) && turn <= entry) {
            SetDone(c, b, DONE_112_START);
            sub = 196;
        } else if (!Done(c, b, DONE_112_END) && turn - entry == 5) {
            SetDone(c, b, DONE_112_END);
            sub = 197;
        }
        if (sub != 0) {
            c->msgBattler = static_cast<s32>(b);
            return sub;
        }
    }
    return 0;
}

u32 FormChange(System *s, Context *c)
{
    u32 sub = 0;
    return BattleRules_CheckFormChanges(s, c, &sub) ? sub : 0;
}

// Assigns 2 instead of multiplying, so several holders or repeated passes cannot raise the
// multiplier further. HP and side are not looked at: a holder at 0 HP counts too.
void PrizeDoubler(System *s, Context *c)
{
    for (u32 b = 0; b < BattleSystem_GetBattlerCount(s); b++) {
        const u32 item = c->battlers[b].heldItem;
        if (BattleContext_GetItemParam(c, item, ITEM_PARAM_HOLD_EFFECT) == 58) {
            c->prizeMultiplier = 2;
        }
    }
}

// There is no done bit here. The state is left only when the check fails for every battler, so
// sub-script 221 has to remove what made it answer. ItemCheck works the same way.
u32 AbilityCure(System *s, Context *c)
{
    for (u32 b = 0; b < BattleSystem_GetBattlerCount(s); b++) {
        if (Battler_CheckAbilityStatusCure(s, c, b, true)) {
            return 221;
        }
    }
    return 0;
}

u32 ItemCheck(System *s, Context *c)
{
    for (u32 b = 0; b < BattleSystem_GetBattlerCount(s); b++) {
        u32 sub = 0;
        // Both conditions are needed: a true answer with a sub-script of 0 would look like no
        // event to the loop, so the scan goes on to the next battler instead.
        if (Battler_GetHeldItemHpStatusScript(s, c, b, &sub) && sub != 0) {
            c->msgBattler = static_cast<s32>(b);
            return sub;
        }
    }
    return 0;
}

// One state: its sub-script, or 0 to move on.
u32 RunState(System *s, Context *c, u32 state)
{
    // Order matters. Copying an ability comes before the other ability states, and these read the
    // ability afresh, so they go by whatever the battler has by then. State 12 only sets a value
    // and lets the loop move on.
    switch (state) {
    case 0: return FieldWeather(s, c);
    case 1: return CopyAbility(s, c);
    case 2: return WeatherAbility(s, c);
    case 3: return Simple(s, c, DONE_22, 22, 186);
    case 4: return WeakerDefense(s, c);
    case 5: return DangerousMove(s, c);
    case 6: return StrongestMove(s, c);
    case 7: return FoeItem(s, c);
    case 8: return TimedStart(s, c);
    case 9: return Simple(s, c, DONE_104, 104, 177);
    case 10: return Simple(s, c, DONE_46, 46, 285);
    case 11: return FormChange(s, c);
    case 12: PrizeDoubler(s, c); return 0;
    case 13: return AbilityCure(s, c);
    case 14: return ItemCheck(s, c);
    default: return 0;
    }
}

void SetForm(BattlerRecord &b, u32 form)
{
    // The form takes the low five bits and the upper three are kept: flags 0xA1 with form 3 become
    // 0xA3.
    b.formFlags = static_cast<u8>((b.formFlags & ~0x1Fu) | (form & 0x1F));
}

// Always returns true, so that a caller can join it to its condition with && and report in one
// expression whether anything changed.
bool SetTypes(BattlerRecord &b, u32 type, u32 form)
{
    b.type1 = static_cast<u8>(type);
    b.type2 = static_cast<u8>(type);
    SetForm(b, form);
    return true;
}

// Judges by the current types, not by the form number, whether a change is due. Without usable
// weather it goes back to type 0 and form 0, and a battler that already has a type of 0 is left
// alone.
bool ChangeWeatherForm351(BattlerRecord &b, bool suppressed, u32 field)
{
    const bool bothSet = b.type1 != 0 && b.type2 != 0;
    if (suppressed) {
        return bothSet && SetTypes(b, 0, 0);
    }
    if ((field & (kWeatherA | kWeatherC | kWeatherD)) == 0) {
        return bothSet && SetTypes(b, 0, 0);
    }
    // The first weather present decides, so that two weathers set at once
    // settle on one form instead of trading forms on every check.
    auto lacks = [&](u32 type) { return b.type1 != type && b.type2 != type; };
    // With A and C both set, field 0x33, the first check gives type 10 and form 1. The next one
    // finds type 10 present and reports no change.
    if ((field & kWeatherC) != 0) {
        return lacks(10) && SetTypes(b, 10, 1);
    }
    if ((field & kWeatherA) != 0) {
        return lacks(11) && SetTypes(b, 11, 2);
    }
    return lacks(15) && SetTypes(b, 15, 3);
}

// Works on the form number alone and leaves the types as they are. Forms other than 0 and 1 are
// never changed.
bool ChangeWeatherForm421(BattlerRecord &b, bool suppressed, u32 field)
{
    const u32 form = b.formFlags & 0x1F;
    const bool none = (field & (kWeatherA | kWeatherC | kWeatherD)) == 0;
    u32 next = form;
    if (suppressed || none) {
        next = form == 1 ? 0 : form;
    } else if ((field & kWeatherC) != 0 && form == 0) {
        next = 1;
    } else if ((field & (kWeatherA | kWeatherD)) != 0 && form == 1) {
        next = 0;
    }
    if (next == form) {
        return false;
    }
    SetForm(b, next);
    return true;
}

// A battler that has copied another takes that creature's own-form values.
bool RevertCopiedForm(System *s, Context *c, u32 battler)
{
    // The copied creature is not stored, so it is inferred: the facing battler, or in a double the
    // target of the battler's current action. A negative target gives no battler and the change is
    // skipped.
    u32 opponent;
    if ((s->battleType & BATTLE_BIT_DOUBLE) == 0) {
        opponent = battler ^ 1;
    } else {
        const s32 target = c->actions[battler].target;
        opponent = target >= 0 ? static_cast<u32>(target) : kNoBattler;
    }
    if (!Present(s, opponent)) {
        return false;
    }
    CreatureRecord *source = BattleSystem_GetPartyCreature(s, opponent, c->partySlot[opponent]);
    if (source == nullptr) {
        return false;
    }
    CreatureRecord *copy = Creature_New(BATTLE_HEAP);
    if (copy == nullptr) {
        return false;
    }
    // The work is done on a temporary copy so that the opponent's party record stays untouched.
    // From here on every way out has to free the copy.
    Creature_Copy(source, copy);
    // Item and form are cleared before the update, so that the values read afterwards owe nothing
    // to what the source creature holds or to its present form.
    const u32 zero = 0;
    Creature_SetValue(copy, CREATURE_VALUE_HELD_ITEM, &zero);
    Creature_SetValue(copy, CREATURE_VALUE_FORM, &zero);
    Creature_UpdateItemForm(copy);
    BattlerRecord &b = c->battlers[battler];
    // The loop reads consecutive value numbers starting at attack, so the order of these pointers
    // must match the order of those values.
    u16 *const stats[5] = { &b.attack, &b.defense, &b.speed, &b.spAttack, &b.spDefense };
    for (u32 i = 0; i < 5; i++) {
        *stats[i] = static_cast<u16>(Creature_GetValue(copy, CREATURE_VALUE_ATTACK + i, nullptr));
    }
    b.ability = static_cast<u8>(Creature_GetValue(copy, CREATURE_VALUE_ABILITY, nullptr));
    SetForm(b, 0);
    c->battleFlags2 |= 1u << 26;
    BattleChannel_SendWriteBackCreature(s, c, battler);
    Heap_Free(copy);
    return true;
}

} // namespace

// Call it until it answers 0, because the position is kept in the context between calls. With two
// holders of ability 22, the first two calls that reach state 3 both answer 186, one for each
// holder, and the next moves on. A negative or too large state skips the loop and is reset to 0.
u32 BattleRules_RunEntryChecks(System *s, Context *c)
{
    while (c->entryCheckState >= 0 && c->entryCheckState < static_cast<s32>(kLastState)) {
        const u32 state = static_cast<u32>(c->entryCheckState);
        const u32 sub = RunState(s, c, state);
        // The count runs across calls and is reset only when a pass ends. 128 events are handed
        // out; the 129th is dropped and the pass answers 0.
        if (sub != 0 && ++c->entryCheckEvents > kMaxEventsPerPass) {
            // A state asked again and again: its sub-script never makes the
            // change it waits for (damaged data), so the pass ends here.
            BattleScript_Log("battle: entry check %u keeps answering sub-script %u; the checks end for now", state, sub);
            break;
        }
        // A scan that found an event resumes there; the weather moves on.
        if (sub != 0 && state != 0) {
            return sub;
        }
        c->entryCheckState++;
        if (sub != 0) {
            return sub;
        }
    }
    c->entryCheckState = 0;
    c->entryCheckEvents = 0;
    return 0;
}

// Reports one battler per call, the fastest first. *subScript is written only when the answer is
// true, but msgBattler changes for every battler visited. For 262 the record has already been
// changed here, before the sub-script runs.
u32 BattleRules_CheckFormChanges(System *s, Context *c, u32 *subScript)
{
    // Any count of ability 13 or 76 makes the two weather-driven forms behave as if the field had
    // no weather.
    const bool suppressed =
        BattleRules_CountAbility(s, c, 8, 0, 13) != 0 || BattleRules_CountAbility(s, c, 8, 0, 76) != 0;
    const u32 field = c->fieldConditions;
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
        const u32 battler = Ordered(s, c, i);
        if (battler == kNoBattler) {
            continue;
        }
        c->msgBattler = static_cast<s32>(battler);
        BattlerRecord &b = c->battlers[battler];
        if (b.hp == 0) {
            continue;
        }
        u32 sub = 0;
        if (b.species == 351 && Battler_GetAbility(c, battler) == 59) {
            sub = ChangeWeatherForm351(b, suppressed, field) ? 262 : 0;
        } else if (b.species == 421) {
            sub = ChangeWeatherForm421(b, suppressed, field) ? 262 : 0;
        } else if (b.species == 493 && Battler_GetAbility(c, battler) == 121) {
            // The form follows the held item. A hold effect of 0 or less is looked up as 0, and
            // once the form is stored the comparison matches, so the same item does not trigger a
            // second change.
            const s32 effect = BattleContext_GetItemParam(c, b.heldItem, ITEM_PARAM_HOLD_EFFECT);
            const u32 form = Item_GetTypeForHoldEffect(effect > 0 ? static_cast<u32>(effect) : 0);
            if (form != (b.formFlags & 0x1Fu)) {
                SetForm(b, form);
                sub = 262;
            }
        } else if (b.species == 487 && (b.formFlags & 0x1F) == 1) {
            const bool copied = (b.volatileStatus & (1u << 21)) != 0;
            if (copied) {
                // Answer 296 differs from 262: nothing is changed here, so the condition holds on
                // the next call too unless the sub-script alters the form.
                sub = RevertCopiedForm(s, c, battler) ? 262 : 0;
            } else if ((s->battleParam & (1u << 7)) == 0 && b.heldItem != 112) {
                sub = 296;
            }
        }
        if (sub != 0) {
            *subScript = sub;
            return true;
        }
    }
    return false;
}

// In a double it draws exactly once, even if only one foe is alive. When the picked foe is not
// alive the other is returned unchecked, so the result may have 0 HP or be no battler at all, and
// callers must test it.
u32 BattleRules_PickRandomFoe(System *s, Context *c, u32 battler)
{
    if ((s->battleType & BATTLE_BIT_DOUBLE) == 0) {
        return battler ^ 1;
    }
    const u32 first = BattleSystem_GetOpponent(s, battler, 0);
    const u32 second = BattleSystem_GetOpponent(s, battler, 2);
    const bool pickSecond = (BattleSystem_Random(s) & 1) != 0;
    const u32 picked = pickSecond ? second : first;
    const u32 other = pickSecond ? first : second;
    return Alive(s, c, picked) ? picked : other;
}

u32 BattleRules_PickCopyTarget(System *s, Context *c, u32 foe1, u32 foe2)
{
    auto copyable = [&](u32 f) {
        if (!Alive(s, c, f)) {
            return false;
        }
        // Reads the stored ability directly instead of asking Battler_GetAbility, so anything that
        // function takes into account plays no part in what can be copied.
        const u32 ability = c->battlers[f].ability;
        return ability != 59 && ability != 36 && ability != 121;
    };
    const bool first = copyable(foe1);
    const bool second = copyable(foe2);
    if (first && second) {
        return (BattleSystem_Random(s) & 1) != 0 ? foe2 : foe1;
    }
    return first ? foe1 : second ? foe2 : kNoBattler;
}
