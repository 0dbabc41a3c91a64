/*
 * Sets up, resets and frees the battle's shared working state, and copies party creatures into its
 * per-battler records. Creation zeroes the whole block and then layers the action reset, the
 * defaults, the AI state and the data tables on top, in that order. A load rebuilds one battler's
 * record from nothing, while a refresh updates a live record in place and leaves its battle-only
 * state alone. Loads also depend on state other code keeps in the context: a flag that carries the
 * old stages over, and each side's mask of items already gone. Item parameters are answered from
 * the table that creation loads.
 */
#include "game/battle/battle_context.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/trainer_ai/trainer_ai_program.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/item_data.h"
#include "game/data/kinds/index_data.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include <cstring>
#include <initializer_list>

namespace {

// Stages are stored from a base of 6 rather than as signed offsets, so a zeroed stage would not be
// a neutral one.
constexpr u32 kNeutralStage = 6;
// This bit lies inside the range BattleContext_ResetActionState clears, so the request to carry
// stages over lasts no longer than the next reset.
constexpr u32 kFlagKeepStages = 1u << 8;
// Any one of these bits leaves the AI's item lists empty, even when the trainer bit is set too.
constexpr u32 kNoAiTrainerItems = BATTLE_BIT_LINK | BATTLE_BIT_CATCHING_ZONE | BATTLE_BIT_AI_PARTNER
    | BATTLE_BIT_FIXED_LINK | BATTLE_BIT_PARK;
constexpr u32 kNoAbilityBattles = BATTLE_BIT_CATCHING_ZONE | BATTLE_BIT_PARK;
constexpr u32 kHoldsItemBit = 1u << 22;
constexpr u32 kGoneItemShift = 23;
// Covers counterWordA through the end of lastScriptWord. A field placed between the two is cleared
// and passed on with the rest; one placed outside is not.
constexpr u32 kCounterWordSize = offsetof(BattlerRecord, lastScriptWord) + sizeof(u32)
    - offsetof(BattlerRecord, counterWordA);

// For fields that come back as a number. The names need a buffer, so the load calls
// Creature_GetValue for them directly.
u32 Value(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

void ClearSwitchInState(BattlerRecord *record, s32 turnCount)
{
    // This has to come first: entryTurn and entryTurn2 lie inside the cleared block and would be
    // wiped if they were set before it.
    std::memset(&record->counterWordA, 0, kCounterWordSize);
    // A byte fill gives each stage the value 6 only because the stages are one byte wide.
    std::memset(record->statStages, kNeutralStage, sizeof record->statStages);
    record->volatileStatus = 0;
    record->battlerEffectFlags = 0;
    record->entryTurn = static_cast<u32>(turnCount + 1);
    record->entryTurn2 = record->entryTurn;
}

} // namespace

BattleContext *BattleContext_New(BattleSystem *system)
{
    auto *context = static_cast<BattleContext *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattleContext)));
    if (context == nullptr) {
        return nullptr;
    }
    // Later steps rely on the zeros: the AI item counts start at 0, and a null itemTable tells
    // both BattleContext_Delete and BattleContext_GetItemParam that no table was loaded.
    std::memset(context, 0, sizeof *context);
    BattleContext_ResetActionState(context);
    BattleContext_InitDefaults(system, context);
    BattleContext_InitAi(system, context);
    // Without the data the tables stay empty and the battle goes on.
    if (Archive_Exists(BATTLE_MOVE_ARCHIVE)) {
        MoveData_LoadTable(context->aiArea.moveTable);
    }
    if (Archive_Exists(BATTLE_ITEM_ARCHIVE)) {
        // The context owns this table from here on, and BattleContext_Delete frees it.
        context->aiArea.itemTable = ItemTable_Load(BATTLE_HEAP);
    }
    return context;
}

void BattleContext_Delete(BattleContext *context)
{
    if (context == nullptr) {
        return;
    }
    if (context->aiArea.itemTable != nullptr) {
        Heap_Free(context->aiArea.itemTable);
    }
    // A battle that ends while its experience task still waits to run.
    BattleScript_EndRunningTask(context);
    // Freed last, because ending the task still takes the context.
    Heap_Free(context);
}

// Returns the per-action values to their starting point without touching the battlers' records,
// the chosen actions or the field and side conditions. Most values go to 0; the exceptions are the
// "no battler" and "no slot" markers and the two multipliers, where 0 would mean something else.
void BattleContext_ResetActionState(BattleContext *context)
{
    context->fieldEffectState = 0;
    context->battlerEffectState = 0;
    context->delayedEffectState = 0;
    context->preTurnState = 0;
    context->afterMoveState = 0;
    context->hitCheckMode = 0;
    context->hitCheckState = 0;
    context->afterHitState = 0;
    context->moveCheckState = 0;
    context->targetCheckState = 0;
    context->canActState = 0;
    context->moveScriptCheckIndex = 0;
    // Battler 0 is a real battler, so "none" needs its own value, 255.
    context->faintingBattler = BATTLE_NO_BATTLER;
    context->effectTarget = BATTLE_NO_BATTLER;
    context->effectSource = 0;
    context->effectId = 0;
    context->damage = 0;
    context->critStage = 0;
    context->powerOverride = 0;
    context->typeOverride = 0;
    context->effectRequest[0] = 0;
    context->effectRequest[1] = 0;
    context->effectRequest[2] = 0;
    context->scratch58 = 0;
    context->moveResultFlags = 0;
    context->hitsLeft = 0;
    context->hitsTotal = 0;
    context->spreadTargetIndex = 0;
    context->multiHitActive = 0;
    context->skipChecks = 0;
    context->savedSkipChecks = 0;
    context->randomPowerLevel = 0;
    context->critMultiplier = 1;
    context->powerFactor = 10;
    // The mask covers bits 0-22; bits 23-31 survive the reset.
    context->battleFlags &= ~0x7FFFFFu;
    // Only bits 1, 2, 3, 4, 6 and 8 are dropped; the others keep their values from one action to
    // the next.
    context->battleFlags2 &= ~((1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 6) | (1u << 8));
    std::memset(context->hitRecords, 0, sizeof context->hitRecords);
    // The marker 6 is one past the last party slot, 5, so it cannot be mistaken for a real choice.
    std::memset(context->pendingSlot, BATTLE_NO_SLOT, sizeof context->pendingSlot);
}

void BattleContext_InitDefaults(BattleSystem *system, BattleContext *context)
{
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        context->lastAttackerOf[i] = BATTLE_NO_BATTLER;
        context->switchSlot[i] = BATTLE_NO_SLOT;
        // Four numbers are drawn whatever the battle type, including for the two battlers a single
        // battle marks absent below.
        context->battlerRandom[i] = BattleSystem_Random(system);
    }
    context->prizeMultiplier = 1;
    context->turnNumber = 1;
    if ((BattleSystem_GetBattleType(system) & BATTLE_BIT_DOUBLE) == 0) {
        // 0x0C is bits 2 and 3: a single battle uses only battlers 0 and 1.
        context->absentMask |= 0x0C;
    }
    context->catchStage = kNeutralStage;
    context->scriptStage = kNeutralStage;
}

void BattleContext_InitAi(BattleSystem *system, BattleContext *context)
{
    // Clears the AI state alone; the move table and item table in the same area are left as they
    // are.
    std::memset(&context->aiArea.state, 0, sizeof context->aiArea.state);
    const u32 type = BattleSystem_GetBattleType(system);
    if ((type & BATTLE_BIT_TRAINER) != 0 && (type & kNoAiTrainerItems) == 0) {
        for (u32 battler : { 1u, 3u }) {
            // Battlers 1 and 3 map to rows 0 and 1.
            const u32 row = battler >> 1;
            for (u32 n = 0; n < 4; n++) {
                const u32 item = BattleSystem_GetTrainerItem(system, battler, n);
                if (item != 0) {
                    // Items are packed without gaps: if the four slots hold 5, 0, 7, 0, the row
                    // becomes 5, 7 with a count of 2. The count doubles as the write index, so it
                    // must start at 0.
                    context->aiArea.state.trainerItems[row][context->aiArea.state.itemCount[row]++] =
                        static_cast<u16>(item);
                }
            }
        }
    }
    TrainerAI_AttachProgram(context);
}

// Rebuilds the record in layers: cleared state first, then any state passed on, then the
// creature's own values, and last the corrections for items already gone. An out-of-range battler
// changes nothing.
void BattleContext_LoadBattler(BattleSystem *system, BattleContext *context, u32 battler, u32 partySlot)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return;
    }
    BattlerRecord *record = &context->battlers[battler];
    // While state is passed on, the switch that follows the load picks
    // what stays of the stages, condition words and switch-in state.
    const bool passOn = (context->battleFlags & kFlagKeepStages) != 0;
    // Copied before the record is cleared, since the state to pass on is held nowhere else here.
    const BattlerRecord previous = *record;
    const CreatureRecord *creature = partySlot < BattleSystem_GetPartyCount(system, battler)
        ? BattleSystem_GetPartyCreature(system, battler, partySlot)
        : nullptr;
    std::memset(record, 0, sizeof *record);
    ClearSwitchInState(record, context->turnCount);
    if (passOn) {
        std::memcpy(record->statStages, previous.statStages, sizeof record->statStages);
        record->volatileStatus = previous.volatileStatus;
        record->battlerEffectFlags = previous.battlerEffectFlags;
        // The block includes entryTurn and entryTurn2, so the old entry turn replaces the one just
        // set.
        std::memcpy(&record->counterWordA, &previous.counterWordA, kCounterWordSize);
    }
    if (creature == nullptr) {
        // No usable creature: the battler stays empty and off the field.
        context->absentMask |= static_cast<u8>(1u << battler);
        return;
    }
    const u32 type = BattleSystem_GetBattleType(system);
    const bool plain = (type & kNoAbilityBattles) != 0;
    record->species = static_cast<u16>(Value(creature, CREATURE_VALUE_SPECIES));
    // The order must match the creature value ids that follow CREATURE_VALUE_ATTACK, because the
    // loop steps through both together.
    u16 *stats[] = { &record->attack, &record->defense, &record->speed, &record->spAttack, &record->spDefense };
    for (u32 n = 0; n < 5; n++) {
        *stats[n] = static_cast<u16>(Value(creature, CREATURE_VALUE_ATTACK + n));
    }
    for (u32 n = 0; n < 4; n++) {
        record->moves[n] = static_cast<u16>(Value(creature, CREATURE_VALUE_MOVE_1 + n));
        record->pp[n] = static_cast<u8>(Value(creature, CREATURE_VALUE_PP_1 + n));
        record->ppUps[n] = static_cast<u8>(Value(creature, CREATURE_VALUE_PP_UPS_1 + n));
    }
    for (u32 n = 0; n < 6; n++) {
        // Six values of 5 bits each fill bits 0-29: a value of 31 at n = 2 is stored as 31 << 10,
        // or 0x7C00. Bits 30 and 31 remain for the two flags below.
        record->individualValues |= (Value(creature, CREATURE_VALUE_IV_HP + n) & 0x1F) << (n * 5);
    }
    record->individualValues |= (Value(creature, CREATURE_VALUE_EGG_FLAG) & 1) << 30;
    record->individualValues |= (Value(creature, CREATURE_VALUE_NICKNAMED) & 1) << 31;
    // The index data of the variant of the creature's form.
    IndexData_SetVariant(Value(creature, CREATURE_VALUE_FORM));
    record->weight = IndexData_ReadWeight(record->species, BATTLE_HEAP);
    record->type1 = static_cast<u8>(Value(creature, CREATURE_VALUE_TYPE_1));
    record->type2 = static_cast<u8>(Value(creature, CREATURE_VALUE_TYPE_2));
    const bool nearSide = BattleSystem_GetBattlerSide(system, battler) == 0;
    // In the plain battle types side 0 is given form 0, while the other side keeps its real form.
    const u32 form = plain && nearSide ? 0 : Value(creature, CREATURE_VALUE_FORM) & 0x1F;
    // Bits 0-4 hold the form and bit 5 the shiny mark, so a shiny creature of form 3 gives 0x23.
    record->formFlags = static_cast<u8>(form | (Creature_IsShiny(creature) ? 0x20 : 0));
    record->genderAndOrigin = static_cast<u8>((Creature_GetGender(creature) & 0xF)
        | ((Value(creature, CREATURE_VALUE_OWNER_GENDER) & 0xF) << 4));
    // The plain battle types load no ability, status or held item, whatever the creature has.
    record->ability = plain ? 0 : static_cast<u8>(Value(creature, CREATURE_VALUE_ABILITY));
    record->status = plain ? 0 : Value(creature, CREATURE_VALUE_STATUS);
    record->heldItem = plain ? 0 : static_cast<u16>(Value(creature, CREATURE_VALUE_HELD_ITEM));
    record->level = static_cast<u8>(Value(creature, CREATURE_VALUE_LEVEL));
    record->friendship = static_cast<u8>(Value(creature, CREATURE_VALUE_FRIENDSHIP));
    record->hp = static_cast<s32>(Value(creature, CREATURE_VALUE_HP));
    record->maxHp = Value(creature, CREATURE_VALUE_MAX_HP);
    record->experience = Value(creature, CREATURE_VALUE_EXPERIENCE);
    record->personality = Value(creature, CREATURE_VALUE_PERSONALITY);
    record->trainerId = Value(creature, CREATURE_VALUE_OWNER_ID);
    record->caughtBall = static_cast<u8>(Value(creature, CREATURE_VALUE_BALL));
    Creature_GetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, record->nickname);
    Creature_GetValue(creature, CREATURE_VALUE_OWNER_NAME_CHARS, record->trainerName);
    const u32 side = BattleSystem_GetBattlerSide(system, battler);
    // Bits 23-28 of the side's counter hold one bit per party slot. If bit 25 is set, the shift
    // gives 4, which is slot 2.
    const u32 goneItems = static_cast<u32>(context->sideCounters[side] >> kGoneItemShift) & 0x3F;
    if (partySlot < BATTLE_PARTY_SLOTS && (goneItems & (1u << partySlot)) != 0) {
        // Only the battle record loses the item; the party creature is read-only here.
        record->heldItem = 0;
        record->counterWordB &= ~kHoldsItemBit;
    } else if (record->heldItem != 0) {
        record->counterWordB |= kHoldsItemBit;
    }
    // Undoes the absent mark of an earlier empty load or of the single-battle default. HP is not
    // checked, so a creature with 0 HP also counts as present.
    context->absentMask &= static_cast<u8>(~(1u << battler));
    if (battler == 1) {
        // Taken again at each successful load of battler 1, but not by a refresh.
        context->enemyStartHp = static_cast<u16>(record->hp);
    }
}

// Picks up values that changed on the party creature while it is on the field. Stages, types,
// ability, status and held item keep their battle values, and a bad battler or slot leaves the
// record untouched.
void BattleContext_RefreshBattler(BattleSystem *system, BattleContext *context, u32 battler, u32 partySlot)
{
    if (battler >= BATTLE_MAX_BATTLERS || partySlot >= BattleSystem_GetPartyCount(system, battler)) {
        return;
    }
    const CreatureRecord *creature = BattleSystem_GetPartyCreature(system, battler, partySlot);
    BattlerRecord *record = &context->battlers[battler];
    u16 *stats[] = { &record->attack, &record->defense, &record->speed, &record->spAttack, &record->spDefense };
    for (u32 n = 0; n < 5; n++) {
        *stats[n] = static_cast<u16>(Value(creature, CREATURE_VALUE_ATTACK + n));
    }
    record->level = static_cast<u8>(Value(creature, CREATURE_VALUE_LEVEL));
    record->friendship = static_cast<u8>(Value(creature, CREATURE_VALUE_FRIENDSHIP));
    record->hp = static_cast<s32>(Value(creature, CREATURE_VALUE_HP));
    record->maxHp = Value(creature, CREATURE_VALUE_MAX_HP);
    // With this bit set the record keeps its own moves, PP and experience; the stats, level,
    // friendship and HP above have already been updated.
    if ((record->volatileStatus & (1u << 21)) != 0) {
        return;
    }
    // Bits 2-5 mark move slots that must not be overwritten. A counterWordB of 0x14 gives 5, so
    // slots 0 and 2 stay and slots 1 and 3 are reloaded.
    const u32 keptSlots = (record->counterWordB >> 2) & 0xF;
    for (u32 n = 0; n < 4; n++) {
        if ((keptSlots & (1u << n)) == 0) {
            record->moves[n] = static_cast<u16>(Value(creature, CREATURE_VALUE_MOVE_1 + n));
            record->pp[n] = static_cast<u8>(Value(creature, CREATURE_VALUE_PP_1 + n));
            record->ppUps[n] = static_cast<u8>(Value(creature, CREATURE_VALUE_PP_UPS_1 + n));
        }
    }
    record->experience = Value(creature, CREATURE_VALUE_EXPERIENCE);
}

s32 BattleContext_GetItemParam(const BattleContext *context, u32 item, u32 param)
{
    if (context == nullptr || context->aiArea.itemTable == nullptr) {
        return 0;
    }
    if (item >= ITEM_COUNT) {
        return 0;
    }
    // An item number is not a record index: the table value ITEM_TABLE_DATA_MEMBER translates it
    // first, which is why the range check comes before this.
    const ItemData *record =
        ItemTable_GetRecord(context->aiArea.itemTable, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER));
    return record != nullptr ? ItemData_GetParam(record, param) : 0;
}
