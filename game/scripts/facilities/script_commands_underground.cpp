// The underground's commands: the goods block of sixteen (four give goods,
// traps or spheres; the others read their operands only), the
// people's query and their message in the underground's box 2, the
// records' counter and the item flag. All but the query and the message go
// on in the same frame.
#include "game/data/blocks/block_access.h"
#include "game/data/underground/underground_goods.h"
#include "game/field/objects/map_object.h"
#include "game/field/process/field_system.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/text/text_printer.h"
#include "game/underground/menus/underground_script_messages.h"

namespace {

// The only item ids for which ScriptCmd_MarkUndergroundItemTaken sets the flag; it ignores every
// other id.
constexpr u32 kTakenItems[] = { 135, 136 };

// The cast is unchecked, so T must be the type the field with this id really holds.
template <typename T> T *Field(ScriptContext *context, u32 id)
{
    return static_cast<T *>(ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), id));
}

// One goods command's operands in the order the script gives them. A command reads the whole set
// even when it uses only part of it.
struct GoodsOperands {
    u16 first;
    u16 second;
    u16 *result;
    UndergroundData *block; // null when the run has ended or has no save
};

// The save block is fetched after the three reads, so a run that has ended by then gives a null
// block. The callers test the block before they store through result, and a null block leaves the
// script's variable as it was.
GoodsOperands ReadGoodsOperands(ScriptContext *context)
{
    GoodsOperands operands {};
    operands.first = ScriptContext_ReadValue(context);
    operands.second = ScriptContext_ReadValue(context);
    operands.result = ScriptContext_ReadVarPointer(context);
    operands.block = ScriptContext_GetLiveSaveBlock(context, SaveData_GetUnderground);
    return operands;
}

// Polled until it returns 1. A missing query counts as UNDERGROUND_QUERY_NO_ANSWER, so the script
// gets an answer instead of waiting for a list that is not there.
s32 WaitQuery(ScriptContext *context)
{
    ScriptManager *manager = ScriptContext_GetManager(context);
    void *query = ScriptEffect_Get(manager, SCRIPT_EFFECT_UNDERGROUND_LIST);
    const u32 result = query != nullptr ? UndergroundScript_PollQuery(query) : UNDERGROUND_QUERY_NO_ANSWER;
    if (result == UNDERGROUND_QUERY_RUNNING) {
        return 0;
    }
    // Released only once the poll has given its final result, and only if there was a query to
    // release.
    if (query != nullptr) {
        ScriptEffect_Release(manager);
    }
    // Register 0 holds the variable's id, put there by ScriptCmd_OpenUndergroundList. The pointer
    // is looked up only now, so none has to be kept across the wait.
    ScriptVar_Store(ScriptManager_GetVarPointer(context->fieldSystem, ScriptContext_GetManager(context),
              static_cast<u16>(context->registers[0])),
        result);
    return 1;
}

// Ends the wait when the printer is no longer active, or at once when the field with its id cannot
// be had.
s32 WaitPrinter(ScriptContext *context)
{
    const u8 *printer = Field<u8>(context, SCRIPT_FIELD_PRINTER_ID);
    return printer == nullptr || TextPrinter_IsActive(*printer) == 0 ? 1 : 0;
}

} // namespace

// Uses the first operand only. What Underground_AddGoods returns goes to the script's variable as
// its answer.
s32 ScrCmd_GiveUndergroundGoods(ScriptContext *context)
{
    const GoodsOperands operands = ReadGoodsOperands(context);
    if (operands.block != nullptr) {
        ScriptVar_Store(operands.result, Underground_AddGoods(operands.block, operands.first));
    }
    return 0;
}

// Neither value operand matters here; only the result variable is used.
s32 ScrCmd_CheckUndergroundGoodsRoom(ScriptContext *context)
{
    const GoodsOperands operands = ReadGoodsOperands(context);
    if (operands.block != nullptr) {
        ScriptVar_Store(operands.result, Underground_HasFreeGoodsSlot(operands.block));
    }
    return 0;
}

s32 ScrCmd_GiveUndergroundTrap(ScriptContext *context)
{
    const GoodsOperands operands = ReadGoodsOperands(context);
    if (operands.block != nullptr) {
        ScriptVar_Store(operands.result, Underground_AddTrap(operands.block, operands.first));
    }
    return 0;
}

// The one command of the block that uses both value operands.
s32 ScrCmd_GiveUndergroundSphere(ScriptContext *context)
{
    const GoodsOperands operands = ReadGoodsOperands(context);
    if (operands.block != nullptr) {
        ScriptVar_Store(operands.result, Underground_AddSphere(operands.block, operands.first, operands.second));
    }
    return 0;
}

// The reads are the whole work: without them the run would take this command's operands for the
// next command.
s32 ScrCmd_UndergroundNop(ScriptContext *context)
{
    ReadGoodsOperands(context);
    return 0;
}

// Starts the query, hands it to the script manager and waits with WaitQuery. The variable is read
// as a plain id, not as a value, because the answer is stored into it later.
s32 ScriptCmd_OpenUndergroundList(ScriptContext *context)
{
    const u16 value = ScriptContext_ReadValue(context);
    const u16 varId = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // Both the field and the object it points to may be null; the query then gets local id 0.
    MapObject *const *target = Field<MapObject *>(context, SCRIPT_FIELD_TARGET_OBJECT);
    const u32 localId = target != nullptr && *target != nullptr ? (*target)->localId : 0;
    void *query = UndergroundScript_StartQuery(value, context->fieldSystem, localId);
    // Held under the same effect id by which WaitQuery looks the query up on each poll.
    ScriptEffect_Hold(ScriptContext_GetManager(context), query, SCRIPT_EFFECT_UNDERGROUND_LIST, nullptr);
    context->registers[0] = varId;
    ScriptContext_WaitFor(context, WaitQuery);
    return 1;
}

// The printer's id goes into the manager's field because WaitPrinter gets only the context and
// must find the printer from there.
s32 ScriptCmd_PrintUndergroundMessage(ScriptContext *context)
{
    const u16 message = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    const u8 printer = UndergroundScript_ShowBaseMessage(message);
    if (u8 *field = Field<u8>(context, SCRIPT_FIELD_PRINTER_ID)) {
        *field = printer;
    }
    ScriptContext_WaitFor(context, WaitPrinter);
    return 1;
}

s32 ScriptCmd_CloseUndergroundMessage(ScriptContext *)
{
    UndergroundScript_CloseBaseMessage();
    return 0;
}

// Both operands are read before the check for an ended run, and the name is set only if the run is
// still live after them.
s32 ScriptCmd_SetUndergroundWordGoods(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 entry = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context)) {
        UndergroundScript_SetItemName(slot, entry);
    }
    return 0;
}

s32 ScriptCmd_SetUndergroundWordTraps(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 entry = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context)) {
        UndergroundScript_SetTrapName(slot, entry);
    }
    return 0;
}

// Stores the low 16 bits of the counter, as much as a script variable holds: 65537 would be stored
// as 1.
s32 ScriptCmd_GetUndergroundRecord(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (!ScriptContext_HasEnded(context) && save != nullptr) {
        ScriptVar_Store(result, UndergroundRecords_GetCounter(SaveData_GetUndergroundRecords(save)) & 0xFFFF);
    }
    return 0;
}

// Gives the script no result, so an item outside kTakenItems or a missing block passes without
// notice.
s32 ScriptCmd_MarkUndergroundItemTaken(ScriptContext *context)
{
    const u16 item = ScriptContext_ReadValue(context);
    UndergroundData *block = ScriptContext_GetLiveSaveBlock(context, SaveData_GetUnderground);
    for (u32 taken : kTakenItems) {
        if (block != nullptr && item == taken) {
            Underground_SetItemFlag(block);
        }
    }
    return 0;
}
