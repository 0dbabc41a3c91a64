// Money and game-corner coins from scripts: read, add, subtract and compare
// them, and show them in the field's small windows (coins in side window 0,
// money in side window 1). Each goes on in the same frame.
#include "game/data/items/coins.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/windows/money_window.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/records/player_data.h"
#include "game/system/records/trainer_info.h"

namespace {

// Each command takes its operands from the script first and only then asks for the live save
// block, so the script's position moves past them even when there is no save to act on. Without
// that block the balances and the result variable stay as they were. The window commands share
// three helpers that work on one pointer slot per window kind in the script manager, and that slot
// decides whether a window counts as open. The money and coin commands differ only in the slot and
// the functions they pass in. Changing a balance does not redraw its window; a script runs the
// matching update command for that.
void Store(u16 *var, bool yes)
{
    if (var != nullptr) {
        *var = yes ? 1 : 0;
    }
}

// Gives the address of the slot, not the window in it, so that callers can replace or clear the
// pointer. There are two levels of null: a null return means the script has ended or has no such
// field, while a null inside the slot means no window is open.
Window **WindowSlot(ScriptContext *context, u32 field)
{
    return ScriptContext_HasEnded(context) ? nullptr
                                           : static_cast<Window **>(ScriptManager_GetField(context->fieldSystem, field));
}

void AddMoney(ScriptContext *context, u32 amount)
{
    if (TrainerInfo *trainer = ScriptContext_GetLiveSaveBlock(context, SaveData_GetTrainerInfo)) {
        TrainerInfo_AddMoney(trainer, amount);
    }
}

// The balance is not compared with the amount here; what a too large amount does is up to
// TrainerInfo_SubtractMoney. A script that needs a plain yes or no asks CheckMoney first.
void SubtractMoney(ScriptContext *context, u32 amount)
{
    if (TrainerInfo *trainer = ScriptContext_GetLiveSaveBlock(context, SaveData_GetTrainerInfo)) {
        TrainerInfo_SubtractMoney(trainer, amount);
    }
}

void CheckMoney(ScriptContext *context, u16 *dest, u32 amount)
{
    if (TrainerInfo *trainer = ScriptContext_GetLiveSaveBlock(context, SaveData_GetTrainerInfo)) {
        // Having exactly the amount is enough: a balance of 500 against a price of 500 stores 1,
        // and 499 stores 0.
        Store(dest, TrainerInfo_GetMoney(trainer) >= amount);
    }
}

void CheckCoins(ScriptContext *context, u16 *dest, u32 amount)
{
    if (u16 *coins = ScriptContext_GetLiveSaveBlock(context, SaveData_GetCoins)) {
        Store(dest, Coins_Get(coins) >= amount);
    }
}

void SubtractCoins(ScriptContext *context, u32 n)
{
    if (u16 *coins = ScriptContext_GetLiveSaveBlock(context, SaveData_GetCoins)) {
        Coins_Subtract(coins, n);
    }
}

// A second Show while one is open replaces it; the old one goes first.
void ShowWindow(ScriptContext *context, u32 field, Window *(*show)(FieldSystem *, u32, u32),
    void (*free)(Window *))
{
    // x comes before y in the script, and separate statements fix that order, which two reads
    // inside one argument list would not. Both are read before the slot is checked, so they are
    // consumed even if nothing is shown.
    const u16 x = ScriptContext_ReadValue(context);
    const u16 y = ScriptContext_ReadValue(context);
    Window **slot = WindowSlot(context, field);
    if (slot == nullptr) {
        return;
    }
    // The slot holds the pointer this code later frees by, so the old window has to be freed
    // before the pointer is overwritten.
    if (*slot != nullptr) {
        free(*slot);
    }
    *slot = show(context->fieldSystem, x, y);
}

void HideWindow(ScriptContext *context, u32 field, void (*free)(Window *))
{
    Window **slot = WindowSlot(context, field);
    if (slot != nullptr && *slot != nullptr) {
        // Clearing the slot after the free matters: a second hide would otherwise free the same
        // window again, and an update would draw into a freed one.
        free(*slot);
        *slot = nullptr;
    }
}

void UpdateWindow(ScriptContext *context, u32 field, void (*update)(FieldSystem *, Window *))
{
    Window **slot = WindowSlot(context, field);
    // An update with no window open does nothing, so scripts need not track whether one is shown.
    if (slot != nullptr && *slot != nullptr) {
        update(context->fieldSystem, *slot);
    }
}

} // namespace

s32 ScriptCmd_AddMoney(ScriptContext *context)
{
    AddMoney(context, ScriptContext_ReadWord(context));
    return 0;
}

s32 ScriptCmd_SubtractMoney(ScriptContext *context)
{
    SubtractMoney(context, ScriptContext_ReadWord(context));
    return 0;
}

s32 ScriptCmd_SubtractMoneyVar(ScriptContext *context)
{
    SubtractMoney(context, ScriptContext_GetVar(context));
    return 0;
}

s32 ScriptCmd_CheckMoney(ScriptContext *context)
{
    // The destination is taken in its own statement because it precedes the amount in the script,
    // and C++ leaves the order of evaluating call arguments open.
    u16 *dest = ScriptContext_GetVarPointer(context);
    CheckMoney(context, dest, ScriptContext_ReadWord(context));
    return 0;
}

s32 ScriptCmd_CheckMoneyVar(ScriptContext *context)
{
    u16 *dest = ScriptContext_GetVarPointer(context);
    CheckMoney(context, dest, ScriptContext_GetVar(context));
    return 0;
}

s32 ScriptCmd_ShowMoneyWindow(ScriptContext *context)
{
    ShowWindow(context, SCRIPT_FIELD_SIDE_WINDOW1, MoneyWindow_Show, MoneyWindow_Free);
    return 0;
}

s32 ScriptCmd_HideMoneyWindow(ScriptContext *context)
{
    HideWindow(context, SCRIPT_FIELD_SIDE_WINDOW1, MoneyWindow_Free);
    return 0;
}

s32 ScriptCmd_UpdateMoneyWindow(ScriptContext *context)
{
    UpdateWindow(context, SCRIPT_FIELD_SIDE_WINDOW1, MoneyWindow_Update);
    return 0;
}

s32 ScriptCmd_ShowCoinsWindow(ScriptContext *context)
{
    ShowWindow(context, SCRIPT_FIELD_SIDE_WINDOW0, CoinsWindow_Show, ValueWindow_Free);
    return 0;
}

s32 ScriptCmd_HideCoinsWindow(ScriptContext *context)
{
    HideWindow(context, SCRIPT_FIELD_SIDE_WINDOW0, ValueWindow_Free);
    return 0;
}

s32 ScriptCmd_UpdateCoinsWindow(ScriptContext *context)
{
    UpdateWindow(context, SCRIPT_FIELD_SIDE_WINDOW0, CoinsWindow_Update);
    return 0;
}

s32 ScriptCmd_GetCoins(ScriptContext *context)
{
    u16 *dest = ScriptContext_GetVarPointer(context);
    u16 *coins = ScriptContext_GetLiveSaveBlock(context, SaveData_GetCoins);
    // The balance is written only when both the save block and the destination exist; otherwise
    // the variable keeps its old value.
    if (coins != nullptr && dest != nullptr) {
        *dest = static_cast<u16>(Coins_Get(coins));
    }
    return 0;
}

s32 ScriptCmd_AddCoins(ScriptContext *context)
{
    const u16 n = ScriptContext_GetVar(context);
    if (u16 *coins = ScriptContext_GetLiveSaveBlock(context, SaveData_GetCoins)) {
        Coins_Add(coins, n);
    }
    return 0;
}

s32 ScriptCmd_SubtractCoins(ScriptContext *context)
{
    SubtractCoins(context, ScriptContext_GetVar(context));
    return 0;
}

s32 ScriptCmd_SubtractCoinsVar(ScriptContext *context)
{
    SubtractCoins(context, ScriptContext_ReadVarIn(context));
    return 0;
}

s32 ScriptCmd_CheckCoins(ScriptContext *context)
{
    u16 *dest = ScriptContext_GetVarPointer(context);
    CheckCoins(context, dest, ScriptContext_ReadWord(context));
    return 0;
}

s32 ScriptCmd_CheckCoinsVar(ScriptContext *context)
{
    u16 *dest = ScriptContext_GetVarPointer(context);
    CheckCoins(context, dest, ScriptContext_ReadVarIn(context));
    return 0;
}

s32 ScriptCmd_CanAddCoins(ScriptContext *context)
{
    u16 *dest = ScriptContext_GetVarPointer(context);
    const u16 n = ScriptContext_GetVar(context);
    if (u16 *coins = ScriptContext_GetLiveSaveBlock(context, SaveData_GetCoins)) {
        // This only asks whether n more coins fit and adds none; the script follows up with the
        // add command.
        Store(dest, Coins_CanAdd(coins, n) != 0);
    }
    return 0;
}
