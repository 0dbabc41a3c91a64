/*
 * Carries out the basic script commands: register loads, comparisons, branches, flags, variables,
 * yields and the start of a second script. A handler pulls its operands from the context in
 * bytecode order and then checks that the context still runs before acting on them, since a failed
 * read ends the context and yields 0 or null. Returning 0 lets the interpreter go on to the next
 * command, while 1 ends its turn. Comparisons leave their answer in compareResult, which a later
 * conditional jump or call looks up in the condition table.
 */
#include "game/field/objects/map_object.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"

namespace {

constexpr u32 kConditionCount = 6;
constexpr u32 kCompareResults = 3;

// Rows by condition code, columns by compareResult: 1 takes the branch.
constexpr u8 kConditionTable[kConditionCount][kCompareResults] = {
    { 1, 0, 0 },
    { 0, 1, 0 },
    { 0, 0, 1 },
    { 1, 1, 0 },
    { 0, 1, 1 },
    { 1, 0, 1 },
};

// Both sides are unsigned, so a variable that wrapped below zero compares as a large number: 65534
// against 3 is greater.
u8 Compare(u16 a, u16 b)
{
    if (a < b) {
        return SCRIPT_COMPARE_LESS;
    }
    return a == b ? SCRIPT_COMPARE_EQUAL : SCRIPT_COMPARE_GREATER;
}

bool Running(const ScriptContext *context)
{
    return !ScriptContext_HasEnded(context);
}

// Null for an index outside the four registers.
u32 *Register(ScriptContext *context, u8 index)
{
    return index < SCRIPT_REGISTER_COUNT ? &context->registers[index] : nullptr;
}

// T has to match what the manager keeps under id, because the cast from an untyped address is not
// checked. Callers test the result for null before using it.
template <typename T> T *Field(ScriptContext *context, u32 id)
{
    return static_cast<T *>(ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), id));
}

// The code comes straight from script data, so it is bounded before it indexes the table; an
// unknown code does not branch. With compareResult 1, codes 1, 3 and 4 branch.
bool TakesBranch(const ScriptContext *context, u8 condition)
{
    return condition < kConditionCount && context->compareResult < kCompareResults
        && kConditionTable[condition][context->compareResult] != 0;
}

// Polled once per run of the waiting context. Register 0 holds the id of the counter variable, not
// the count. A count of 3 goes to 2, 1 and 0, and the third poll ends the wait.
s32 WaitForCounter(ScriptContext *context)
{
    u16 *counter = ScriptManager_GetVarPointer(context->fieldSystem, ScriptContext_GetManager(context),
        static_cast<u16>(context->registers[0]));
    // Without a variable there is nothing to count down, so the wait ends at once instead of
    // holding the script forever.
    if (counter == nullptr) {
        return 1;
    }
    --*counter;
    return *counter == 0 ? 1 : 0;
}

// Over once the second script has signalled, or when none runs that could.
s32 WaitForSubScript(ScriptContext *context)
{
    const u8 *waiting = Field<u8>(context, SCRIPT_FIELD_WAITING_FOR_SUB_SCRIPT);
    ScriptContext *const *second = Field<ScriptContext *>(context, SCRIPT_FIELD_CONTEXT1);
    return waiting == nullptr || *waiting == 0 || second == nullptr || *second == nullptr ? 1 : 0;
}

// The second context of the run; false when one already runs or none can
// be made.
bool StartSecondContext(ScriptContext *context, u16 scriptId)
{
    ScriptContext **second = Field<ScriptContext *>(context, SCRIPT_FIELD_CONTEXT1);
    u8 *active = Field<u8>(context, SCRIPT_FIELD_ACTIVE_CONTEXTS);
    if (second == nullptr || active == nullptr) {
        return false;
    }
    // There is one slot for a second context, and overwriting it would lose the context already
    // there.
    if (*second != nullptr) {
        Script_Log("script %u: a second script already runs; script %u is not started", context->scriptId, scriptId);
        return false;
    }
    *second = ScriptContext_New(context->fieldSystem, ScriptContext_GetManager(context), scriptId);
    if (*second == nullptr) {
        return false;
    }
    // A context whose script could not be loaded is still non-null, so it is counted as well.
    ++*active;
    return true;
}

// registerFirst decides which side is the left operand. For a register low byte of 5 and a value
// of 9, true gives less and false gives greater.
void CompareRegisterWith(ScriptContext *context, u8 index, u8 value, bool registerFirst)
{
    const u32 *reg = Register(context, index);
    if (!Running(context) || reg == nullptr) {
        return;
    }
    // Only the low byte takes part: a register holding 0x1FF compares as 0xFF.
    const u8 low = static_cast<u8>(*reg);
    context->compareResult = registerFirst ? Compare(low, value) : Compare(value, low);
}

} // namespace

s32 ScriptCmd_Noop(ScriptContext *)
{
    return 0;
}

// The 0 does not continue the script, because the interpreter checks for the stopped state before
// it looks at the result.
s32 ScriptCmd_End(ScriptContext *context)
{
    ScriptContext_Stop(context);
    return 0;
}

// The count lives in a script variable, and register 0 is overwritten with that variable's id for
// WaitForCounter. A script cannot keep a value in register 0 across this wait.
s32 ScriptCmd_WaitFrames(ScriptContext *context)
{
    const u16 frames = ScriptContext_ReadU16(context);
    const u16 varId = ScriptContext_ReadU16(context);
    if (!Running(context)) {
        return 0;
    }
    if (u16 *counter = ScriptManager_GetVarPointer(context->fieldSystem, ScriptContext_GetManager(context), varId)) {
        *counter = frames;
    }
    context->registers[0] = varId;
    ScriptContext_WaitFor(context, WaitForCounter);
    // The 1 is part of the wait: a 0 would let the interpreter run the following commands in the
    // same turn.
    return 1;
}

// The byte replaces the whole 32-bit register, so the upper bits become zero. A bad index drops
// the value, but both operands are still consumed.
s32 ScriptCmd_LoadRegisterByte(ScriptContext *context)
{
    const u8 index = ScriptContext_ReadByte(context);
    const u8 value = ScriptContext_ReadByte(context);
    if (u32 *reg = Register(context, index); reg != nullptr && Running(context)) {
        *reg = value;
    }
    return 0;
}

s32 ScriptCmd_LoadRegisterWord(ScriptContext *context)
{
    const u8 index = ScriptContext_ReadByte(context);
    const u32 value = ScriptContext_ReadU32(context);
    if (u32 *reg = Register(context, index); reg != nullptr && Running(context)) {
        *reg = value;
    }
    return 0;
}

// The address commands name the handheld's memory, which scripts may not
// reach here: a load reads 0 and a store changes nothing.
s32 ScriptCmd_LoadRegisterFromAddress(ScriptContext *context)
{
    const u8 index = ScriptContext_ReadByte(context);
    // The address is read only to move pc past it; otherwise its bytes would be taken for the next
    // opcode.
    ScriptContext_ReadU32(context);
    if (u32 *reg = Register(context, index); reg != nullptr && Running(context)) {
        *reg = 0;
    }
    return 0;
}

s32 ScriptCmd_StoreByte(ScriptContext *context)
{
    ScriptContext_ReadU32(context);
    ScriptContext_ReadByte(context);
    return 0;
}

s32 ScriptCmd_StoreRegister(ScriptContext *context)
{
    ScriptContext_ReadU32(context);
    ScriptContext_ReadByte(context);
    return 0;
}

s32 ScriptCmd_CopyRegister(ScriptContext *context)
{
    u32 *destination = Register(context, ScriptContext_ReadByte(context));
    const u32 *source = Register(context, ScriptContext_ReadByte(context));
    if (destination != nullptr && source != nullptr && Running(context)) {
        *destination = *source;
    }
    return 0;
}

s32 ScriptCmd_CopyByte(ScriptContext *context)
{
    ScriptContext_ReadU32(context);
    ScriptContext_ReadU32(context);
    return 0;
}

// Compares low bytes only: 0x0105 and 0x0205 come out equal. A bad index leaves the earlier
// compareResult in place for the next conditional command.
s32 ScriptCmd_CompareRegisters(ScriptContext *context)
{
    const u32 *a = Register(context, ScriptContext_ReadByte(context));
    const u32 *b = Register(context, ScriptContext_ReadByte(context));
    if (a != nullptr && b != nullptr && Running(context)) {
        context->compareResult = Compare(static_cast<u8>(*a), static_cast<u8>(*b));
    }
    return 0;
}

s32 ScriptCmd_CompareRegisterToByte(ScriptContext *context)
{
    const u8 index = ScriptContext_ReadByte(context);
    const u8 value = ScriptContext_ReadByte(context);
    CompareRegisterWith(context, index, value, true);
    return 0;
}

// The address counts as holding 0, so the result is equal when the register's low byte is 0 and
// greater otherwise.
s32 ScriptCmd_CompareRegisterToAddress(ScriptContext *context)
{
    const u8 index = ScriptContext_ReadByte(context);
    ScriptContext_ReadU32(context);
    CompareRegisterWith(context, index, 0, true);
    return 0;
}

s32 ScriptCmd_CompareAddressToRegister(ScriptContext *context)
{
    ScriptContext_ReadU32(context);
    const u8 index = ScriptContext_ReadByte(context);
    CompareRegisterWith(context, index, 0, false);
    return 0;
}

// With 0 on the left the result is less or equal, never greater.
s32 ScriptCmd_CompareAddressToByte(ScriptContext *context)
{
    ScriptContext_ReadU32(context);
    const u8 value = ScriptContext_ReadByte(context);
    if (Running(context)) {
        context->compareResult = Compare(0, value);
    }
    return 0;
}

s32 ScriptCmd_CompareAddresses(ScriptContext *context)
{
    ScriptContext_ReadU32(context);
    ScriptContext_ReadU32(context);
    if (Running(context)) {
        context->compareResult = SCRIPT_COMPARE_EQUAL;
    }
    return 0;
}

s32 ScriptCmd_CompareVarToValue(ScriptContext *context)
{
    const u16 var = ScriptContext_ReadVarIn(context);
    const u16 literal = ScriptContext_ReadU16(context);
    if (Running(context)) {
        context->compareResult = Compare(var, literal);
    }
    return 0;
}

s32 ScriptCmd_CompareVars(ScriptContext *context)
{
    const u16 a = ScriptContext_ReadVarIn(context);
    const u16 b = ScriptContext_ReadVarIn(context);
    if (Running(context)) {
        context->compareResult = Compare(a, b);
    }
    return 0;
}

// Yields whether or not the second script could be started, and does not wait for it to finish.
s32 ScriptCmd_StartSubScript(ScriptContext *context)
{
    const u16 scriptId = ScriptContext_ReadU16(context);
    if (!Running(context)) {
        return 0;
    }
    StartSecondContext(context, scriptId);
    return 1;
}

s32 ScriptCmd_StartSubScriptAndWait(ScriptContext *context)
{
    const u16 scriptId = ScriptContext_ReadU16(context);
    if (!Running(context)) {
        return 0;
    }
    u8 *waiting = Field<u8>(context, SCRIPT_FIELD_WAITING_FOR_SUB_SCRIPT);
    // After a failed start neither the flag nor the callback is set, since no new script would
    // come to clear the flag; the caller only yields.
    if (waiting == nullptr || !StartSecondContext(context, scriptId)) {
        return 1;
    }
    *waiting = 1;
    // Creating the second context runs none of its commands, so the flag is already set when that
    // script first gets to signal.
    ScriptContext_WaitFor(context, WaitForSubScript);
    return 1;
}

// Clears the flag without ending the script that signals; the waiting one notices at its next
// poll.
s32 ScriptCmd_SignalWaitingScript(ScriptContext *context)
{
    if (u8 *waiting = Field<u8>(context, SCRIPT_FIELD_WAITING_FOR_SUB_SCRIPT)) {
        *waiting = 0;
    }
    return 0;
}

s32 ScriptCmd_Jump(ScriptContext *context)
{
    ScriptContext_Jump(context, ScriptContext_ReadTarget(context));
    return 0;
}

// The target is read before the test so that a branch not taken leaves pc on the next command. The
// other conditional jumps keep this order.
s32 ScriptCmd_JumpIfTargetObject(ScriptContext *context)
{
    const u8 localId = ScriptContext_ReadByte(context);
    const s64 target = ScriptContext_ReadTarget(context);
    MapObject *const *object = Field<MapObject *>(context, SCRIPT_FIELD_TARGET_OBJECT);
    if (Running(context) && object != nullptr && *object != nullptr && (*object)->localId == localId) {
        ScriptContext_Jump(context, target);
    }
    return 0;
}

// A missing task counts as a word of 0, so a value of 0 branches without one. The whole word is
// compared: 0x101 does not match 1.
s32 ScriptCmd_JumpIfTaskWord(ScriptContext *context)
{
    const u8 value = ScriptContext_ReadByte(context);
    const s64 target = ScriptContext_ReadTarget(context);
    const u32 word = context->task != nullptr ? FieldTask_GetExtraWord(context->task) : 0;
    if (Running(context) && word == value) {
        ScriptContext_Jump(context, target);
    }
    return 0;
}

s32 ScriptCmd_JumpIfPlayerDirection(ScriptContext *context)
{
    const u8 direction = ScriptContext_ReadByte(context);
    const s64 target = ScriptContext_ReadTarget(context);
    const u32 *facing = Field<u32>(context, SCRIPT_FIELD_PLAYER_DIRECTION);
    if (Running(context) && facing != nullptr && *facing == direction) {
        ScriptContext_Jump(context, target);
    }
    return 0;
}

s32 ScriptCmd_Call(ScriptContext *context)
{
    ScriptContext_Call(context, ScriptContext_ReadTarget(context));
    return 0;
}

// With nothing on the return stack this ends the script.
s32 ScriptCmd_Return(ScriptContext *context)
{
    ScriptContext_Return(context);
    return 0;
}

// Uses the compareResult last written, possibly several commands earlier. After
// ScriptCmd_CheckFlag, condition 1 branches when the flag is set and condition 0 when it is clear.
s32 ScriptCmd_JumpIf(ScriptContext *context)
{
    const u8 condition = ScriptContext_ReadByte(context);
    const s64 target = ScriptContext_ReadTarget(context);
    if (Running(context) && TakesBranch(context, condition)) {
        ScriptContext_Jump(context, target);
    }
    return 0;
}

// Both operands are consumed first, so the saved return address is that of the following command.
s32 ScriptCmd_CallIf(ScriptContext *context)
{
    const u8 condition = ScriptContext_ReadByte(context);
    const s64 target = ScriptContext_ReadTarget(context);
    if (Running(context) && TakesBranch(context, condition)) {
        ScriptContext_Call(context, target);
    }
    return 0;
}

s32 ScriptCmd_SetFlag(ScriptContext *context)
{
    const u16 flag = ScriptContext_ReadU16(context);
    if (Running(context)) {
        FieldSystem_SetFlag(context->fieldSystem, flag);
    }
    return 0;
}

s32 ScriptCmd_ClearFlag(ScriptContext *context)
{
    const u16 flag = ScriptContext_ReadU16(context);
    if (Running(context)) {
        FieldSystem_ClearFlag(context->fieldSystem, flag);
    }
    return 0;
}

s32 ScriptCmd_CheckFlag(ScriptContext *context)
{
    const u16 flag = ScriptContext_ReadU16(context);
    if (Running(context)) {
        context->compareResult = FieldSystem_CheckFlag(context->fieldSystem, flag) ? 1 : 0;
    }
    return 0;
}

// The answer goes into a variable and compareResult stays as it was. If the first variable cannot
// be resolved, flag 0 is checked.
s32 ScriptCmd_CheckFlagFromVar(ScriptContext *context)
{
    const u16 flag = ScriptContext_ReadVarIn(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (Running(context) && result != nullptr) {
        *result = FieldSystem_CheckFlag(context->fieldSystem, flag) ? 1 : 0;
    }
    return 0;
}

// Works with the pointer rather than ScriptContext_ReadVarIn, so an unresolved variable sets
// nothing instead of setting flag 0.
s32 ScriptCmd_SetFlagFromVar(ScriptContext *context)
{
    const u16 *flag = ScriptContext_ReadVarPointer(context);
    if (Running(context) && flag != nullptr) {
        FieldSystem_SetFlag(context->fieldSystem, *flag);
    }
    return 0;
}

s32 ScriptCmd_SetTrainerFlag(ScriptContext *context)
{
    const u16 trainerId = ScriptContext_ReadValue(context);
    if (Running(context)) {
        FieldSystem_SetTrainerFlag(context->fieldSystem, trainerId);
    }
    return 0;
}

s32 ScriptCmd_ClearTrainerFlag(ScriptContext *context)
{
    const u16 trainerId = ScriptContext_ReadValue(context);
    if (Running(context)) {
        FieldSystem_ClearTrainerFlag(context->fieldSystem, trainerId);
    }
    return 0;
}

s32 ScriptCmd_CheckTrainerFlag(ScriptContext *context)
{
    const u16 trainerId = ScriptContext_ReadValue(context);
    if (Running(context)) {
        context->compareResult = FieldSystem_CheckTrainerFlag(context->fieldSystem, trainerId) ? 1 : 0;
    }
    return 0;
}

// Arithmetic is modulo 65536: 65535 plus 2 stores 1.
s32 ScriptCmd_AddVar(ScriptContext *context)
{
    u16 *var = ScriptContext_ReadVarPointer(context);
    const u16 value = ScriptContext_ReadValue(context);
    if (Running(context) && var != nullptr) {
        *var = static_cast<u16>(*var + value);
    }
    return 0;
}

// Wraps below zero: 3 minus 5 stores 65534.
s32 ScriptCmd_SubVar(ScriptContext *context)
{
    u16 *var = ScriptContext_ReadVarPointer(context);
    const u16 value = ScriptContext_ReadValue(context);
    if (Running(context) && var != nullptr) {
        *var = static_cast<u16>(*var - value);
    }
    return 0;
}

s32 ScriptCmd_SetVar(ScriptContext *context)
{
    u16 *var = ScriptContext_ReadVarPointer(context);
    const u16 literal = ScriptContext_ReadU16(context);
    if (Running(context) && var != nullptr) {
        *var = literal;
    }
    return 0;
}

// An unresolved source stores 0 in the destination; an unresolved destination changes nothing.
s32 ScriptCmd_CopyVar(ScriptContext *context)
{
    u16 *destination = ScriptContext_ReadVarPointer(context);
    const u16 source = ScriptContext_ReadVarIn(context);
    if (Running(context) && destination != nullptr) {
        *destination = source;
    }
    return 0;
}

s32 ScriptCmd_SetVarFromValue(ScriptContext *context)
{
    u16 *var = ScriptContext_ReadVarPointer(context);
    const u16 value = ScriptContext_ReadValue(context);
    if (Running(context) && var != nullptr) {
        *var = value;
    }
    return 0;
}

s32 ScriptCmd_YieldFrame(ScriptContext *)
{
    return 1;
}

// The operand has no effect but must be consumed, or the next run would take it for an opcode.
s32 ScriptCmd_SkipWordAndYield244(ScriptContext *context)
{
    ScriptContext_ReadU16(context);
    return 1;
}

s32 ScriptCmd_SkipWordAndYield245(ScriptContext *context)
{
    ScriptContext_ReadU16(context);
    return 1;
}

s32 ScriptCmd_YieldFrame247(ScriptContext *)
{
    return 1;
}

s32 ScriptCmd_IgnoreValue(ScriptContext *context)
{
    ScriptContext_ReadValue(context);
    return 0;
}
