// Commands 29-31, 33, 38-41, 46, 64-74, 82, 83, 87, 90, 91, 93-96, 100,
// 101, 108: each writes one value into the value register.
#include "game/battle/trainer_ai/trainer_ai_commands.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/turn_order.h"
#include "game/battle/trainer_ai/trainer_ai_party.h"
#include "game/battle/trainer_ai/trainer_ai_program.h"
#include "game/data/items/item_data.h"
#include "game/data/kinds/base_stats.h"
#include "game/system/frame/debug_assert.h"

namespace {

// Bit of battlerEffectFlags that both ability loaders test before any other source.
constexpr u32 kAbilitySuppressed = 0x200000;
constexpr u32 kStageCount = 8;
// The ids under which BattleContext_GetBattlerValue gives a battler's two types.
constexpr u32 kTypeValue1 = 27;
constexpr u32 kTypeValue2 = 28;
// Operand values that choose the bit field in AICmd_LoadHazardLayers.
constexpr u32 kHazardKindA = 4;
constexpr u32 kHazardKindB = 1024;
constexpr u32 kParamHeldItem10 = 10;

TrainerAIState &State(BattleContext *context)
{
    return context->aiArea.state;
}

// The mask folds the index into 0 to 3, so a battler of 5 reads record 1 and not memory past the
// fourth.
const BattlerRecord &Record(const BattleContext *context, u32 battler)
{
    return context->battlers[battler & 3];
}

// Replaces the whole register, so a command that takes its input from there has to read it before
// this call.
void Load(BattleContext *context, u32 value)
{
    context->aiArea.state.value = value;
}

// The opcode stepped over and the one operand read, if any.
u32 Operand(BattleContext *context)
{
    // Fits commands with exactly one operand. One without operands would swallow the following
    // command's word, and one with two must do its own reads.
    TrainerAI_Skip(context, 1);
    return TrainerAI_ReadWord(context);
}

// Moves the script position as a side effect, so a command may call it only once and has to keep
// the result if it needs the battler again.
u32 SelectedBattler(BattleContext *context)
{
    return TrainerAI_ResolveBattler(context, Operand(context));
}

u32 MoveField(const BattleContext *context, u32 move, u32 field)
{
    return BattleContext_GetMoveField(context, move, field);
}

// Abilities that make themselves known as soon as their holder is out.
bool ShowsItself(u32 ability)
{
    return ability == 23 || ability == 42 || ability == 71;
}

} // namespace

void AICmd_LoadTurnCount(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    Load(context, static_cast<u32>(context->turnCount));
}

// Kinds 0 to 3 take the first, then the second type of defender and attacker in turn; 5 to 8 do
// the same for their partners. Kind 4 is the type field of the current move, without the types
// some moves work out at use time. An unknown kind leaves the register as it was.
void AICmd_LoadType(BattleSystem *system, BattleContext *context)
{
    const u32 kind = Operand(context);
    const TrainerAIState &s = State(context);
    auto type = [&](u32 battler, u32 id) { return BattleContext_GetBattlerValue(context, battler & 3, id, nullptr); };
    auto partner = [&](u32 battler) { return BattleSystem_GetPartner(system, battler) & 3; };
    switch (kind) {
    case 0: Load(context, type(s.defender, kTypeValue1)); break;
    case 1: Load(context, type(s.attacker, kTypeValue1)); break;
    case 2: Load(context, type(s.defender, kTypeValue2)); break;
    case 3: Load(context, type(s.attacker, kTypeValue2)); break;
    case 4: Load(context, MoveField(context, s.currentMove, MOVE_VALUE_TYPE)); break;
    case 5: Load(context, type(partner(s.defender), kTypeValue1)); break;
    case 6: Load(context, type(partner(s.attacker), kTypeValue1)); break;
    case 7: Load(context, type(partner(s.defender), kTypeValue2)); break;
    case 8: Load(context, type(partner(s.attacker), kTypeValue2)); break;
    default: Debug_AssertFailed(); break;
    }
}

void AICmd_LoadMovePower(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    // This is the move's power field; a power worked out at use time does not show here.
    Load(context, MoveField(context, State(context).currentMove, MOVE_VALUE_POWER));
}

void AICmd_LoadLastMove(BattleSystem *, BattleContext *context)
{
    Load(context, context->lastMoveUsed[SelectedBattler(context)]);
}

void AICmd_LoadReserveCount(BattleSystem *system, BattleContext *context)
{
    const u32 battler = SelectedBattler(context);
    u32 count = 0;
    for (u32 slot = 0; slot < BattleSystem_GetPartyCount(system, battler); slot++) {
        // A null pointer marks a slot that does not count as a reserve; the filter lies wholly in
        // TrainerAI_GetBenchCreature, and an empty party gives 0.
        if (TrainerAI_GetBenchCreature(system, context, battler, slot) != nullptr) {
            count++;
        }
    }
    Load(context, count);
}

void AICmd_LoadCurrentMove(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    Load(context, State(context).currentMove);
}

void AICmd_LoadCurrentMoveEffect(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    Load(context, MoveField(context, State(context).currentMove, MOVE_VALUE_EFFECT));
}

// Answers with what the AI may know: the true ability for the attacker and its partner, for others
// the one recorded as seen, then one that shows itself, and last a guess from the species. The
// guess is not stored, so a second load may give the other ability.
void AICmd_LoadAbility(BattleSystem *system, BattleContext *context)
{
    const u32 selector = Operand(context);
    const u32 battler = TrainerAI_ResolveBattler(context, selector);
    const BattlerRecord &r = Record(context, battler);
    const TrainerAIState &s = State(context);
    // Comes first so that a suppressed ability reads as 0 even for the attacker itself.
    if ((r.battlerEffectFlags & kAbilitySuppressed) != 0) {
        Load(context, 0);
    } else if (battler == s.attacker || selector == AI_BATTLER_ATTACKER_PARTNER) {
        Load(context, r.ability);
    } else if (s.knownAbilities[battler] != 0) {
        Load(context, s.knownAbilities[battler]);
    } else if (ShowsItself(r.ability)) {
        Load(context, r.ability);
    } else {
        // A guess from the kind: one draw when it has two abilities.
        const u32 first = Species_GetValue(r.species, SPECIES_VALUE_ABILITY_1);
        const u32 second = Species_GetValue(r.species, SPECIES_VALUE_ABILITY_2);
        if (first != 0 && second != 0) {
            // The draw is made only when there are two abilities to choose from; drawing in other
            // cases would shift the battle's later random numbers.
            Load(context, (BattleSystem_Random(system) & 1) != 0 ? first : second);
        } else {
            // With a single ability there is nothing to guess, whichever of the two fields holds
            // it; with none the result is 0.
            Load(context, first != 0 ? first : second);
        }
    }
}

void AICmd_LoadWeather(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const u32 field = context->fieldConditions;
    // The tests are not exclusive and a later one overwrites an earlier one. Conditions of 0x41
    // first give 2 and then 4, so 4 is loaded; no matching bit leaves 0.
    u32 weather = 0;
    if ((field & 0x3) != 0) {
        weather = 2;
    }
    if ((field & 0xC) != 0) {
        weather = 3;
    }
    if ((field & 0x30) != 0) {
        weather = 1;
    }
    if ((field & 0xC0) != 0) {
        weather = 4;
    }
    if ((field & 0x8000) != 0) {
        weather = 5;
    }
    Load(context, weather);
}

void AICmd_LoadHeldItem(BattleSystem *, BattleContext *context)
{
    // Takes the true item from the record for any battler, whether or not the AI has seen it;
    // AICmd_LoadHoldEffect is the one that respects knownItems.
    Load(context, Record(context, SelectedBattler(context)).heldItem);
}

void AICmd_LoadHoldEffect(BattleSystem *, BattleContext *context)
{
    const u32 battler = SelectedBattler(context);
    const TrainerAIState &s = State(context);
    // Only the attacker's own item is read from the record. Its partner's comes from knownItems
    // like a foe's, which differs from the way abilities are handled.
    const u32 item = battler == s.attacker ? Record(context, battler).heldItem : s.knownItems[battler];
    Load(context, static_cast<u32>(BattleContext_GetItemParam(context, item, ITEM_PARAM_HOLD_EFFECT)));
}

void AICmd_LoadGender(BattleSystem *, BattleContext *context)
{
    // The byte is shared with other data, so only the low four bits are loaded.
    Load(context, Record(context, SelectedBattler(context)).genderAndOrigin & 0xF);
}

void AICmd_LoadIsNewcomer(BattleSystem *, BattleContext *context)
{
    const BattlerRecord &r = Record(context, SelectedBattler(context));
    // Both sides are widened so that they compare by value whatever their signs. Entry turn 3
    // gives 1 on turn 3 and 0 from turn 4 on.
    Load(context, static_cast<s64>(r.entryTurn) >= static_cast<s64>(context->turnCount) ? 1 : 0);
}

void AICmd_LoadCounter21(BattleSystem *, BattleContext *context)
{
    // A three-bit counter in bits 21 to 23: a word of 0x600000 gives 3.
    Load(context, (Record(context, SelectedBattler(context)).counterWordA >> 21) & 7);
}

void AICmd_LoadBattleType(BattleSystem *system, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    Load(context, BattleSystem_GetBattleType(system));
}

void AICmd_LoadConsumedItem(BattleSystem *, BattleContext *context)
{
    Load(context, context->consumedItem[SelectedBattler(context)]);
}

// Here the register is input and output: it holds a move number before and that move's type after.
// A script that also wants the power or effect must load the move again in between.
void AICmd_LoadValueMoveType(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    Load(context, MoveField(context, State(context).value, MOVE_VALUE_TYPE));
}

void AICmd_LoadValueMovePower(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    Load(context, MoveField(context, State(context).value, MOVE_VALUE_POWER));
}

void AICmd_LoadValueMoveEffect(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    Load(context, MoveField(context, State(context).value, MOVE_VALUE_EFFECT));
}

void AICmd_LoadProtectChain(BattleSystem *, BattleContext *context)
{
    const u32 battler = SelectedBattler(context);
    const u32 move = context->protectMove[battler];
    // The counter means something here only if the recorded move is one of these three; after
    // another move the result is 0 whatever the bits say.
    const bool tracked = move == 182 || move == 197 || move == 203;
    // Bits 11 and 12 hold the count, so it runs from 0 to 3; 0x1000 gives 2.
    Load(context, tracked ? (Record(context, battler).counterWordA >> 11) & 3 : 0);
}

void AICmd_LoadHasType(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const u32 battler = TrainerAI_ResolveBattler(context, TrainerAI_ReadWord(context));
    const u32 type = TrainerAI_ReadWord(context);
    // A match in either type is enough, so a battler with the same type in both fields needs no
    // special case.
    const bool has = BattleContext_GetBattlerValue(context, battler, kTypeValue1, nullptr) == type
        || BattleContext_GetBattlerValue(context, battler, kTypeValue2, nullptr) == type;
    Load(context, has ? 1 : 0);
}

// Loads 1 when the battler is taken to have the ability, 0 when it is taken not to, and 2 when the
// AI can't tell. Scripts must therefore test for 1, not for non-zero.
void AICmd_LoadAbilityCheck(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const u32 selector = TrainerAI_ReadWord(context);
    // Both operands are read ahead of the early return below, which would otherwise leave the
    // position on the ability word.
    const u32 ability = TrainerAI_ReadWord(context);
    const u32 battler = TrainerAI_ResolveBattler(context, selector);
    const BattlerRecord &r = Record(context, battler);
    if ((r.battlerEffectFlags & kAbilitySuppressed) != 0) {
        Load(context, 2);
        return;
    }
    u32 guess = 0;
    // The choice goes by the selector alone, where AICmd_LoadAbility also compares the battler
    // number with the attacker.
    if (selector == AI_BATTLER_ATTACKER || selector == AI_BATTLER_ATTACKER_PARTNER) {
        guess = r.ability;
    } else if (State(context).knownAbilities[battler] != 0) {
        guess = State(context).knownAbilities[battler];
    } else if (ShowsItself(r.ability)) {
        guess = r.ability;
    } else {
        // No draw here: with two abilities either may be the one asked for.
        const u32 first = Species_GetValue(r.species, SPECIES_VALUE_ABILITY_1);
        const u32 second = Species_GetValue(r.species, SPECIES_VALUE_ABILITY_2);
        if (first != 0 && second != 0) {
            // For a species with abilities 5 and 9, asking for 9 leaves the guess 0 and loads 2,
            // while asking for 7 takes 5 as the guess and loads 0: whichever it has, it is not 7.
            guess = ability == first || ability == second ? 0 : first;
        } else {
            guess = first != 0 ? first : second;
        }
    }
    // The test for 0 comes first, so asking for ability 0 gives 2 or 0 but never 1.
    Load(context, guess == 0 ? 2 : guess == ability ? 1 : 0);
}

void AICmd_LoadHazardLayers(BattleSystem *system, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const u32 battler = TrainerAI_ResolveBattler(context, TrainerAI_ReadWord(context));
    const u32 kind = TrainerAI_ReadWord(context);
    // One value per side packs two counts of two bits each. Layers of 9 give 1 for kind 4 and 2
    // for kind 1024; for another kind the register keeps its old value.
    const u32 layers = context->hazardLayers[BattleSystem_GetBattlerSide(system, battler) & 1];
    if (kind == kHazardKindA) {
        Load(context, layers & 3);
    } else if (kind == kHazardKindB) {
        Load(context, (layers >> 2) & 3);
    }
}

void AICmd_LoadItemParam10(BattleSystem *, BattleContext *context)
{
    const BattlerRecord &r = Record(context, SelectedBattler(context));
    // While the three-bit timer in bits 19 to 21 runs, the item counts as having no effect and 0
    // is loaded.
    const bool blocked = ((r.counterWordB >> 19) & 7) != 0;
    Load(context, blocked ? 0 : static_cast<u32>(BattleContext_GetItemParam(context, r.heldItem, kParamHeldItem10)));
}

void AICmd_LoadCurrentMovePp(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const TrainerAIState &s = State(context);
    // The move slot being scored is also the attacker's own move slot, so it picks the matching
    // entry of pp.
    Load(context, Record(context, s.attacker).pp[s.moveSlot & 3]);
}

void AICmd_LoadCurrentMoveClass(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    Load(context, MoveField(context, State(context).currentMove, MOVE_VALUE_CLASS));
}

void AICmd_LoadDefenderLastMoveClass(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    Load(context, MoveField(context, context->lastMoveUsed[State(context).defender & 3], MOVE_VALUE_CLASS));
}

// Sorts the battlers by turn order and loads the place of the selected one, 0 being the first to
// act.
void AICmd_LoadSpeedRank(BattleSystem *system, BattleContext *context)
{
    const u32 battler = SelectedBattler(context);
    const u32 count = BattleSystem_GetBattlerCount(system);
    u8 order[BATTLE_MAX_BATTLERS] = { 0, 1, 2, 3 };
    // Writing the bound as i + 1 < count keeps a count of 0 from wrapping round. The count must
    // not exceed the four entries of order.
    for (u32 i = 0; i + 1 < count; i++) {
        for (u32 j = i + 1; j < count; j++) {
            // Any answer other than first swaps the pair. With two battlers where 1 acts before 0,
            // order becomes 1, 0 and battler 0 gets rank 1.
            if (BattleRules_CompareTurnOrder(system, context, order[i], order[j], true) != TURN_ORDER_FIRST) {
                const u8 first = order[i];
                order[i] = order[j];
                order[j] = first;
            }
        }
    }
    // Stays 0 if the battler is not among those counted, which looks the same as being first.
    u32 rank = 0;
    for (u32 i = 0; i < count; i++) {
        if (order[i] == battler) {
            rank = i;
        }
    }
    Load(context, rank);
}

void AICmd_LoadTurnsOnField(BattleSystem *, BattleContext *context)
{
    const BattlerRecord &r = Record(context, SelectedBattler(context));
    // A battler that came in on turn 2 gives 3 on turn 5, and one that came in this turn gives 0.
    // The subtraction is unsigned, so an entry turn one ahead of the count gives 0xFFFFFFFF, which
    // the value tests read as -1.
    Load(context, static_cast<u32>(context->turnCount) - r.entryTurn);
}

void AICmd_LoadStageBoostTotal(BattleSystem *, BattleContext *context)
{
    const BattlerRecord &r = Record(context, SelectedBattler(context));
    u32 total = 0;
    for (s8 stage : r.statStages) {
        // Stage 6 is neutral and lowered stages are not set against raised ones: stages 8, 7 and 4
        // add up to 3.
        if (stage > 6) {
            total += static_cast<u32>(stage - 6);
        }
    }
    Load(context, total);
}

void AICmd_LoadStageDifference(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const u32 battler = TrainerAI_ResolveBattler(context, TrainerAI_ReadWord(context));
    const u32 stat = TrainerAI_ReadWord(context);
    // Checked after both operands are read, so the script goes on at the right word; the register
    // keeps its old value.
    if (stat >= kStageCount) {
        return;
    }
    // Positive when the battler's stage is above the attacker's. Stages 4 and 6 give -2, kept as
    // 0xFFFFFFFE until a test reads it as signed.
    const s32 difference = Record(context, battler).statStages[stat] - Record(context, State(context).attacker).statStages[stat];
    Load(context, static_cast<u32>(difference));
}

void AICmd_LoadEffectiveAbility(BattleSystem *, BattleContext *context)
{
    // Uses the battle's ability query and not the AI's knowledge: neither knownAbilities nor the
    // species guess is consulted here.
    Load(context, Battler_GetAbility(context, SelectedBattler(context)));
}
