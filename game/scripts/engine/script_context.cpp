/*
 * Interprets script bytecode: a context holds the loaded file, a position in it, a return stack
 * and a state, and each run executes commands until one yields, waits or ends the script. Creation
 * clears the context, loads the file and seeks the script's start through a table of offsets.
 * Running then fetches a 16-bit opcode and calls its handler, which reads operands through the
 * same position. SCRIPT_PC_NONE in pc marks an ended script, and reads, jumps and calls then do
 * nothing, so one check after several reads is enough.
 */
#include "game/scripts/engine/script_context.h"

#include "game/field/process/field_system.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"

#include <cstring>

namespace {

// Advances pc over n operand bytes; false (the context ended) when they do
// not lie in the member.
bool Take(ScriptContext *context, u32 n, u32 *at)
{
    if (context->pc == SCRIPT_PC_NONE) {
        return false;
    }
    // The sum is made in 64 bits so that it cannot wrap. With a size of 100 and pc at 98, two
    // bytes fit exactly and four fail.
    if (static_cast<u64>(context->pc) + n > context->scriptSize) {
        ScriptContext_Fail(context, "operand past the end of the file");
        return false;
    }
    *at = context->pc;
    context->pc += n;
    return true;
}

// The signed 64-bit target lets a backward jump past the start show up as negative. A target equal
// to the size is refused, as no opcode can start there.
bool IsInFile(const ScriptContext *context, s64 target)
{
    return target >= 0 && target < static_cast<s64>(context->scriptSize);
}

// The lowest byte comes first: 34 12 in hex gives 0x1234. n may be at most 4, the width of the
// result.
u32 ReadLittleEndian(const u8 *bytes, u32 n)
{
    u32 value = 0;
    for (u32 i = 0; i < n; ++i) {
        value |= static_cast<u32>(bytes[i]) << (8 * i);
    }
    return value;
}

// A failed read gives 0, which looks like a real operand; only pc tells the two apart.
u32 ReadOperand(ScriptContext *context, u32 n)
{
    u32 at = 0;
    if (!Take(context, n, &at)) {
        return 0;
    }
    return ReadLittleEndian(context->scriptFile + at, n);
}

} // namespace

// Null means the allocation failed. When the script itself cannot be loaded, the caller still gets
// a context, already ended, and has to free it.
ScriptContext *ScriptContext_New(FieldSystem *fieldSystem, ScriptManager *manager, u16 scriptId)
{
    auto *context = static_cast<ScriptContext *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(ScriptContext)));
    if (context == nullptr) {
        Debug_AssertFailed();
        Script_Log("script %u: no room for a context", scriptId);
        return nullptr;
    }
    ScriptContext_Init(context, ScriptCommands_GetTable(), SCRIPT_COMMAND_COUNT);
    // Set after ScriptContext_Init, which clears the whole struct.
    context->manager = manager;
    ScriptContext_Load(fieldSystem, context, scriptId);
    return context;
}

void ScriptContext_Init(ScriptContext *context, const ScriptCommand *table, u32 count)
{
    std::memset(context, 0, sizeof *context);
    context->state = SCRIPT_STATE_STOPPED;
    context->pc = SCRIPT_PC_NONE;
    context->commandTable = table;
    context->commandCount = count;
}

void ScriptContext_Load(FieldSystem *fieldSystem, ScriptContext *context, u16 scriptId)
{
    context->fieldSystem = fieldSystem;
    context->scriptId = scriptId;
    const u32 index = Script_LoadFilesForId(fieldSystem, scriptId, HEAP_ID_FIELD, &context->scriptFile,
        &context->scriptSize, &context->messageBank);
    // Start has to come before the seek: a failed seek stops the context, and starting afterwards
    // would set it running again.
    ScriptContext_Start(context, 0);
    ScriptContext_SeekScript(context, index);
    context->task = fieldSystem != nullptr ? fieldSystem->task : nullptr;
}

// The context owns its message loader and script file, so both go with it. The struct is released
// last because their pointers are read from it.
void ScriptContext_Free(ScriptContext *context)
{
    if (context == nullptr) {
        return;
    }
    MessageLoader_Free(context->messageLoader);
    if (context->scriptFile != nullptr) {
        Heap_Free(context->scriptFile);
    }
    Heap_Free(context);
}

// The loader is made on first use. If that fails, the bank is cleared so later calls return null
// without trying again.
MessageLoader *ScriptContext_GetMessageLoader(ScriptContext *context)
{
    if (context->messageLoader == nullptr && context->messageBank != SCRIPT_NO_MESSAGE_BANK) {
        context->messageLoader = MessageLoader_New(
            MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_SCRIPT_MESSAGES, context->messageBank, HEAP_ID_FIELD);
        if (context->messageLoader == nullptr) {
            context->messageBank = SCRIPT_NO_MESSAGE_BANK;
        }
    }
    return context->messageLoader;
}

void ScriptContext_Start(ScriptContext *context, u32 pc)
{
    context->pc = pc;
    context->state = SCRIPT_STATE_RUNNING;
}

void ScriptContext_Stop(ScriptContext *context)
{
    context->state = SCRIPT_STATE_STOPPED;
    context->pc = SCRIPT_PC_NONE;
}

// pc is kept, so the script resumes after the command that waits. That command must also return
// nonzero to leave the run loop.
void ScriptContext_WaitFor(ScriptContext *context, ScriptWaitCallback callback)
{
    context->state = SCRIPT_STATE_WAITING;
    context->waitCallback = callback;
}

void ScriptContext_Fail(ScriptContext *context, const char *why)
{
    if (context->pc == SCRIPT_PC_NONE) {
        Script_Log("script %u: %s", context->scriptId, why);
    } else {
        // Logged before the stop, which erases pc.
        Script_Log("script %u: %s at offset 0x%X", context->scriptId, why, context->pc);
    }
    ScriptContext_Stop(context);
}

// Tests pc rather than state: after a return on an empty stack, pc is already cleared while the
// state still says running.
bool ScriptContext_HasEnded(const ScriptContext *context)
{
    return context->pc == SCRIPT_PC_NONE;
}

void ScriptContext_SeekScript(ScriptContext *context, u32 n)
{
    if (context->scriptFile == nullptr) {
        context->pc = SCRIPT_PC_NONE;
        ScriptContext_Fail(context, "no script file");
        return;
    }
    // A slot holds an offset counted from the slot's own end. For n = 2 the slot is at 8, and a
    // stored 32 gives 8 + 4 + 32 = 44.
    const u64 slot = 4ull * n;
    if (slot + 4 > context->scriptSize) {
        context->pc = SCRIPT_PC_NONE;
        ScriptContext_Fail(context, "slot outside the file");
        return;
    }
    const u64 start = slot + 4 + ReadLittleEndian(context->scriptFile + slot, 4);
    if (start >= context->scriptSize) {
        // Makes the log name the offending slot instead of the old position.
        context->pc = static_cast<u32>(slot);
        ScriptContext_Fail(context, "script start outside the file");
        return;
    }
    context->pc = static_cast<u32>(start);
}

// Returns 1 while the script is alive and 0 once it has ended.
s32 ScriptContext_Run(ScriptContext *context)
{
    switch (context->state) {
    case SCRIPT_STATE_STOPPED:
        return 0;
    case SCRIPT_STATE_WAITING:
        if (context->waitCallback != nullptr) {
            // A finished wait uses up this run; commands continue at the next one.
            if (context->waitCallback(context) != 0) {
                context->state = SCRIPT_STATE_RUNNING;
                context->waitCallback = nullptr;
            }
            return context->state == SCRIPT_STATE_STOPPED ? 0 : 1;
        }
        context->state = SCRIPT_STATE_RUNNING;
        [[fallthrough]];
    case SCRIPT_STATE_RUNNING:
        for (u32 count = 0; context->pc != SCRIPT_PC_NONE; ++count) {
            // Keeps a script loop that never yields from blocking the frame. The script goes on
            // from the same pc at the next run, and the message is logged once per context.
            if (count == SCRIPT_FRAME_COMMAND_BUDGET) {
                if (context->budgetLogged == 0) {
                    context->budgetLogged = 1;
                    Script_Log("script %u: %u commands in one frame, yielding at offset 0x%X", context->scriptId,
                        SCRIPT_FRAME_COMMAND_BUDGET, context->pc);
                }
                return 1;
            }
            // Kept for the log, since pc has moved past the opcode by then.
            const u32 at = context->pc;
            const u16 opcode = ScriptContext_ReadU16(context);
            if (context->pc == SCRIPT_PC_NONE) {
                return 0;
            }
            if (opcode >= context->commandCount) {
                Debug_AssertFailed();
                Script_Log("script %u: opcode %u at offset 0x%X", context->scriptId, opcode, at);
                ScriptContext_Stop(context);
                return 0;
            }
            ++context->commandsRun;
            const s32 result = context->commandTable[opcode](context);
            // Checked before the result, so a command that ended the script reports 0 even if it
            // returned 1.
            if (context->state == SCRIPT_STATE_STOPPED) {
                return 0;
            }
            if (result != 0) {
                return 1;
            }
        }
        // Reached when pc was cleared without a stop, as by a return on an empty stack.
        context->state = SCRIPT_STATE_STOPPED;
        return 0;
    default:
        return 1;
    }
}

u8 ScriptContext_ReadByte(ScriptContext *context)
{
    return static_cast<u8>(ReadOperand(context, 1));
}

u16 ScriptContext_ReadU16(ScriptContext *context)
{
    return static_cast<u16>(ReadOperand(context, 2));
}

u32 ScriptContext_ReadU32(ScriptContext *context)
{
    return ReadOperand(context, 4);
}

// The offset is signed and counts from the end of the operand: read at 0x10 with -8, it gives 0x14
// - 8 = 0x0C. A failed read gives -1, which is outside any file.
s64 ScriptContext_ReadTarget(ScriptContext *context)
{
    const s32 offset = static_cast<s32>(ReadOperand(context, 4));
    if (context->pc == SCRIPT_PC_NONE) {
        return -1;
    }
    return static_cast<s64>(context->pc) + offset;
}

u16 ScriptContext_ReadValue(ScriptContext *context)
{
    const u16 id = ScriptContext_ReadU16(context);
    return ScriptManager_GetVarValue(context->fieldSystem, context->manager, id);
}

u16 *ScriptContext_ReadVarPointer(ScriptContext *context)
{
    const u16 id = ScriptContext_ReadU16(context);
    if (context->pc == SCRIPT_PC_NONE) {
        return nullptr;
    }
    return ScriptManager_GetVarPointer(context->fieldSystem, context->manager, id);
}

// An unresolved variable and a failed read both give 0.
u16 ScriptContext_ReadVarIn(ScriptContext *context)
{
    const u16 *var = ScriptContext_ReadVarPointer(context);
    return var != nullptr ? *var : 0;
}

void ScriptContext_Jump(ScriptContext *context, s64 target)
{
    if (context->pc == SCRIPT_PC_NONE) {
        return;
    }
    if (!IsInFile(context, target)) {
        ScriptContext_Fail(context, "jump outside the file");
        return;
    }
    context->pc = static_cast<u32>(target);
}

void ScriptContext_Call(ScriptContext *context, s64 target)
{
    if (context->pc == SCRIPT_PC_NONE) {
        return;
    }
    if (!IsInFile(context, target)) {
        ScriptContext_Fail(context, "call outside the file");
        return;
    }
    // Pushed after the target check, so a refused call leaves the return stack as it was.
    ScriptContext_PushReturn(context, context->pc);
    context->pc = static_cast<u32>(target);
}

void ScriptContext_Return(ScriptContext *context)
{
    context->pc = ScriptContext_PopReturn(context);
}

// Returns 1 and stores nothing when the stack is full.
s32 ScriptContext_PushReturn(ScriptContext *context, u32 address)
{
    if (context->stackDepth >= SCRIPT_RETURN_STACK_LIMIT) {
        return 1;
    }
    context->returnStack[context->stackDepth++] = address;
    return 0;
}

u32 ScriptContext_PopReturn(ScriptContext *context)
{
    if (context->stackDepth == 0) {
        return SCRIPT_PC_NONE;
    }
    return context->returnStack[--context->stackDepth];
}

SaveData *ScriptContext_GetSaveData(ScriptContext *context)
{
    return context != nullptr && context->fieldSystem != nullptr ? context->fieldSystem->saveData : nullptr;
}

// Gives null after a failed operand read, so a caller can test this one pointer. Unlike
// ScriptContext_GetSaveData, it needs a non-null context.
SaveData *ScriptContext_GetLiveSaveData(ScriptContext *context)
{
    return ScriptContext_HasEnded(context) ? nullptr : ScriptContext_GetSaveData(context);
}

StringTemplate *ScriptContext_GetStringTemplate(ScriptContext *context)
{
    // The manager gives the address of the field, not the template, hence the second pointer
    // level.
    auto **words = static_cast<StringTemplate **>(
        ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), SCRIPT_FIELD_STRING_TEMPLATE));
    return words != nullptr ? *words : nullptr;
}
