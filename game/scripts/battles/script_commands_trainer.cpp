// Trainer encounters from scripts: the approach of the trainers who saw
// the player, who they are and which of their messages to print, the
// encounter music, the battle and its outcome, the defeat flow and the
// trainers' defeated flags. The battle and the defeat flow run as children
// of the run's own task; a run at once, or a second context while the
// first already waits on one, starts neither (logged) and goes on.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field/battles/trainer_eye_music.h"
#include "game/field/battles/trainer_sight.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/field_input.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/battles/defeat_flow.h"
#include "game/field_events/battles/trainer_battle.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/sound/sound.h"
#include "game/system/memory/sys_task.h"

namespace {

// Read by ScriptCmd_StartTrainerBattle, and only while FLAG_PARTNER_FOLLOWS is set; otherwise the
// partner is 0.
constexpr u16 kPartnerVar = 0x403F;

// Offsets inside one trainer record, added to SCRIPT_FIELD_TRAINER0 by RecordField. They have to
// match the order of the manager's field ids, which is why the gap at 2 must stay.
enum TrainerRecordField : u32 {
    RECORD_DISTANCE = 0,
    RECORD_DIRECTION = 1,
    RECORD_TRAINER_ID = 3,
    RECORD_KIND = 4,
    RECORD_OBJECT = 5,
    RECORD_APPROACH = 6,
};

// One table row: the three numbers StoreMessageKinds writes to a command's three variables, in
// operand order.
struct MessageKinds {
    u16 first, second, third;
};
// Rows are indexed by MessageRow, so both tables need exactly this order: single, first of a
// double, second of a double. The second trainer of a double battle gets 7, 9 and 10 here, and 19,
// 0 and 10 from the alternative table.
constexpr MessageKinds kMessageKinds[] = { { 0, 2, 0 }, { 3, 5, 6 }, { 7, 9, 10 } };
constexpr MessageKinds kAltMessageKinds[] = { { 17, 0, 0 }, { 18, 0, 6 }, { 19, 0, 10 } };

// Returns the address of the field, not its value. The caller casts it to the type the field
// stores and must allow for null.
void *Field(ScriptContext *context, u32 id)
{
    return ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), id);
}

// Record value 0 is record 0; any other value record 1.
void *RecordField(ScriptContext *context, u16 record, u32 field)
{
    // The two records lie SCRIPT_TRAINER_FIELDS ids apart. Field 4 of record 1 is therefore
    // SCRIPT_FIELD_TRAINER0 + SCRIPT_TRAINER_FIELDS + 4, and a record value of 7 leads to that
    // same id.
    return Field(context, SCRIPT_FIELD_TRAINER0 + (record == 0 ? 0 : SCRIPT_TRAINER_FIELDS) + field);
}

// A field that can't be found reads as 0, so callers can't tell it from a stored 0. Use this for
// the number fields only; the object and approach fields hold pointers.
u32 RecordWord(ScriptContext *context, u16 record, u32 field)
{
    const auto *word = static_cast<const u32 *>(RecordField(context, record, field));
    return word != nullptr ? *word : 0;
}

u32 BattleResult(ScriptContext *context)
{
    const auto *result = static_cast<const u32 *>(Field(context, SCRIPT_FIELD_BATTLE_RESULT));
    return result != nullptr ? *result : 0;
}

// Falls back on the context's own script id when the manager's field can't be found, so the
// trainer lookups still have an id to work from.
u16 RunScriptId(ScriptContext *context)
{
    const auto *id = static_cast<const u16 *>(Field(context, SCRIPT_FIELD_SCRIPT_ID));
    return id != nullptr ? *id : context->scriptId;
}

MapObject *Target(ScriptContext *context)
{
    auto **target = static_cast<MapObject **>(Field(context, SCRIPT_FIELD_TARGET_OBJECT));
    return target != nullptr ? *target : nullptr;
}

// Shared end of the trainer battle commands. The end check stands here on behalf of the callers,
// which read their operands without testing them. The address of the battle result field goes
// along with the battle; the result commands read that same field afterwards. Returns 1, a yield,
// only if the battle was started.
s32 StartBattle(ScriptContext *context, u16 trainerA, u16 trainerB, u16 partner)
{
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    FieldTask *task = ScriptContext_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    FieldSystem_StartTrainerBattle(task, trainerA, trainerB, partner, HEAP_ID_FIELD,
        static_cast<u32 *>(Field(context, SCRIPT_FIELD_BATTLE_RESULT)));
    return 1;
}

// There are no operands, so nothing needs an end check; the flow task alone decides whether the
// script yields or goes on.
s32 StartDefeatFlow(ScriptContext *context)
{
    FieldTask *task = ScriptContext_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    FieldTask_StartDefeatFlow(task);
    return 1;
}

// 0 single, 1 the first of a double battle, 2 its second trainer.
u32 MessageRow(ScriptContext *context)
{
    // The double battle test comes first, so the second-trainer test counts only for trainers who
    // fight double. A single trainer gets row 0 whatever the second test would say.
    const u16 scriptId = RunScriptId(context);
    if (!Script_IsDoubleBattleTrainer(Script_GetTrainerIdFromScript(scriptId))) {
        return 0;
    }
    return Script_IsSecondTrainerScript(scriptId) ? 2 : 1;
}

// All three variables are read before the end check, so a run that ends partway through its
// operands stores none of them. The table must have three rows, since MessageRow returns up to 2.
s32 StoreMessageKinds(ScriptContext *context, const MessageKinds *table)
{
    u16 *first = ScriptContext_ReadVarPointer(context);
    u16 *second = ScriptContext_ReadVarPointer(context);
    u16 *third = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    const MessageKinds &kinds = table[MessageRow(context)];
    ScriptVar_Store(first, kinds.first);
    ScriptVar_Store(second, kinds.second);
    ScriptVar_Store(third, kinds.third);
    return 0;
}

// The result answers in this frame; the next command runs in the next.
template <typename Answer>
s32 StoreResultAndYield(ScriptContext *context, Answer answer)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    ScriptVar_Store(result, answer(BattleResult(context)));
    return 1;
}

// An egg is ruled out even with HP left, and a creature at 0 HP is ruled out whether or not it is
// an egg.
bool CanFight(const CreatureRecord *creature)
{
    return Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) != 0
        && Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) == 0;
}

} // namespace

// Puts the approach task in the trainer's record, where ScriptCmd_CheckTrainerApproachDone finds
// it under the same record value. Direction, distance and kind come from the record too, so it has
// to be filled before this command runs.
s32 ScriptCmd_StartTrainerApproach(ScriptContext *context)
{
    const u16 record = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    auto **approach = static_cast<SysTask **>(RecordField(context, record, RECORD_APPROACH));
    auto **trainer = static_cast<MapObject **>(RecordField(context, record, RECORD_OBJECT));
    // A second start keeps the approach already under way.
    if (approach == nullptr || trainer == nullptr || *approach != nullptr) {
        return 0;
    }
    *approach = TrainerApproach_Start(context->fieldSystem, *trainer, FieldSystem_GetPlayerAvatar(context->fieldSystem),
        static_cast<s32>(RecordWord(context, record, RECORD_DIRECTION)),
        static_cast<s32>(RecordWord(context, record, RECORD_DISTANCE)), 0, RecordWord(context, record, RECORD_KIND),
        record == 0 ? 0 : 1);
    return 0;
}

// Meant to be polled: it yields on every path past the end check, so a script can loop on it once
// a frame. The variable is 0 while the trainer still walks and 1 once the approach is over. A
// record with no approach answers 1 straight away, so such a loop can't hang.
s32 ScriptCmd_CheckTrainerApproachDone(ScriptContext *context)
{
    const u16 record = ScriptContext_ReadValue(context);
    u16 *done = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    ScriptVar_Store(done, 0);
    auto **approach = static_cast<SysTask **>(RecordField(context, record, RECORD_APPROACH));
    if (approach != nullptr && *approach != nullptr) {
        if (!TrainerApproach_IsDone(*approach)) {
            return 1;
        }
        // Ending the task and emptying the slot belong together. A pointer left behind would be
        // polled again after its end, and would also make ScriptCmd_StartTrainerApproach refuse
        // the next approach.
        TrainerApproach_End(*approach);
        *approach = nullptr;
    }
    ScriptVar_Store(done, 1);
    return 1;
}

// Looks at record 0 only, even when two trainers are approaching.
s32 ScriptCmd_GetTrainerEncounterKind(ScriptContext *context)
{
    u16 *kind = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(kind, RecordWord(context, 0, RECORD_KIND));
    }
    return 0;
}

s32 ScriptCmd_GetSightTrainerId(ScriptContext *context)
{
    const u16 record = ScriptContext_ReadValue(context);
    u16 *id = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(id, RecordWord(context, record, RECORD_TRAINER_ID));
    }
    return 0;
}

// Works the trainer out from the running script's id, so unlike ScriptCmd_GetSightTrainerId it
// needs no filled trainer record.
s32 ScriptCmd_GetScriptTrainerId(ScriptContext *context)
{
    u16 *id = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(id, Script_GetTrainerIdFromScript(RunScriptId(context)));
    }
    return 0;
}

s32 ScriptCmd_StartTrainerBattle(ScriptContext *context)
{
    const u16 trainerA = ScriptContext_ReadValue(context);
    const u16 trainerB = ScriptContext_ReadValue(context);
    FieldSystem *fieldSystem = context->fieldSystem;
    // The partner isn't an operand of this command. This runs before StartBattle makes its end
    // check, so the field system is tested here first.
    const u16 partner = fieldSystem != nullptr && FieldSystem_CheckFlag(fieldSystem, FLAG_PARTNER_FOLLOWS)
        ? FieldSystem_GetVarValue(fieldSystem, kPartnerVar)
        : 0;
    return StartBattle(context, trainerA, trainerB, partner);
}

s32 ScriptCmd_GetTrainerMessageKinds(ScriptContext *context)
{
    return StoreMessageKinds(context, kMessageKinds);
}

s32 ScriptCmd_GetTrainerAltMessageKinds(ScriptContext *context)
{
    return StoreMessageKinds(context, kAltMessageKinds);
}

s32 ScriptCmd_CheckDoubleBattleTrainer(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(
            result, Script_IsDoubleBattleTrainer(Script_GetTrainerIdFromScript(RunScriptId(context))) ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_PlayTrainerEncounterMusic(ScriptContext *context)
{
    const u16 trainerId = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    Sound_PlayBgmAfterStop(TrainerEncounterMusic_Get(trainerId));
    return 1;
}

s32 ScriptCmd_StartDefeatFlow(ScriptContext *context)
{
    return StartDefeatFlow(context);
}

// Does exactly what ScriptCmd_StartDefeatFlow does; a change to the shared helper reaches both
// commands.
s32 ScriptCmd_StartDefeatFlow331(ScriptContext *context)
{
    return StartDefeatFlow(context);
}

s32 ScriptCmd_CheckBattleWon(ScriptContext *context)
{
    return StoreResultAndYield(context, Battle_IsResultWon);
}

s32 ScriptCmd_CheckBattleNotWon(ScriptContext *context)
{
    return StoreResultAndYield(context, Battle_IsResultNotWon);
}

s32 ScriptCmd_CheckBattleNotCaught(ScriptContext *context)
{
    return StoreResultAndYield(context, Battle_IsResultNotCaught);
}

// Keeps the low 16 bits, the width of a script variable: a result of 0x10004 would be stored as 4.
s32 ScriptCmd_GetBattleResult(ScriptContext *context)
{
    return StoreResultAndYield(context, [](u32 result) { return result & 0xFFFF; });
}

// Answers 1 when at least two creatures can fight. A party of three with one egg and one at 0 HP
// has a single able creature and gives 0, as does a missing party.
s32 ScriptCmd_CheckPartyCanDoubleBattle(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    Party *party = ScriptContext_GetSaveBlock(context, SaveData_GetParty);
    const u32 count = party != nullptr ? Party_GetCount(party) : 0;
    u32 able = 0;
    for (u32 slot = 0; slot < count; ++slot) {
        able += CanFight(Party_GetCreature(party, slot)) ? 1 : 0;
    }
    ScriptVar_Store(result, able > 1 ? 1 : 0);
    return 0;
}

// The opponent is fixed and the partner is 0, even while FLAG_PARTNER_FOLLOWS is set.
s32 ScriptCmd_StartBattleWithTrainer1(ScriptContext *context)
{
    return StartBattle(context, 1, 0, 0);
}

// The target's localId serves as the trainer number of the flag.
// ScriptCmd_JumpIfTargetTrainerFlagSet uses the same number, so the two must change together.
s32 ScriptCmd_SetTargetTrainerFlag(ScriptContext *context)
{
    if (MapObject *target = Target(context)) {
        FieldSystem_SetTrainerFlag(context->fieldSystem, static_cast<u16>(target->localId));
    }
    return 0;
}

s32 ScriptCmd_JumpIfTargetTrainerFlagSet(ScriptContext *context)
{
    // Read before the flag is tested, so that a script which doesn't jump goes on behind the
    // operand and not inside it.
    const s64 destination = ScriptContext_ReadTarget(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    MapObject *target = Target(context);
    if (target == nullptr || !FieldSystem_CheckTrainerFlag(context->fieldSystem, static_cast<u16>(target->localId))) {
        return 0;
    }
    ScriptContext_Jump(context, destination);
    return 1;
}

// The partner is the first operand here, ahead of the two opponents, and is used as given: neither
// the partner flag nor its variable is looked at.
s32 ScriptCmd_StartPartnerTrainerBattle(ScriptContext *context)
{
    const u16 partner = ScriptContext_ReadValue(context);
    const u16 trainerA = ScriptContext_ReadValue(context);
    const u16 trainerB = ScriptContext_ReadValue(context);
    return StartBattle(context, trainerA, trainerB, partner);
}
