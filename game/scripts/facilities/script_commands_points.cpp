// The facility points: the points window, reading, adding and taking
// points, and the two points exchange lists. A row past its list gives
// item and price 0.
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/records/game_records.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/windows/money_window.h"
#include "game/field_events/facilities/tower_services.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/facilities/script_commands_facility.h"

#include <iterator>

namespace {

// Commands that take operands read all of them first, then act only if the script is still running
// or the save block they ask for exists. Show, update and hide share one window cell in the script
// manager, and an empty cell means no window is up. The balance is reached only through
// FacilityPlayer_UpdatePoints; adding and subtracting also log the amount in the game records. The
// exchange lookup uses no save data and answers from a constant table.
constexpr u32 kGameRecordPointsEarned = 68;
constexpr u32 kGameRecordPointsSpent = 69;

struct ExchangeRow {
    u16 item;
    u16 price;
};

// List 0 is rows 0-25, list 1 rows 26-40, then the closing row.
constexpr ExchangeRow kExchange[] = { { 46, 1 }, { 49, 1 }, { 47, 1 }, { 52, 1 }, { 48, 1 }, { 45, 1 },
    { 289, 16 }, { 290, 16 }, { 291, 16 }, { 292, 16 }, { 293, 16 }, { 294, 16 }, { 272, 16 }, { 273, 16 },
    { 214, 32 }, { 271, 32 }, { 213, 48 }, { 220, 48 }, { 230, 48 }, { 232, 48 }, { 266, 48 }, { 275, 48 },
    { 287, 48 }, { 326, 48 }, { 327, 48 }, { 50, 48 }, { 333, 32 }, { 400, 32 }, { 388, 32 }, { 372, 32 },
    { 367, 40 }, { 358, 40 }, { 335, 48 }, { 331, 48 }, { 408, 64 }, { 357, 64 }, { 380, 64 }, { 363, 80 },
    { 386, 80 }, { 398, 80 }, { 353, 80 }, { 0, 0 } };
// Index of each list's first row: list 1 row 3 is entry 26 + 3 = 29, item 372 at price 32.
constexpr u32 kListStart[2] = { 0, 26 };
constexpr u32 kListRows[2] = { 26, 15 };
// Stops the build when a row is added or removed. The starts and row counts above are separate
// literals and must be changed with it.
static_assert(std::size(kExchange) == 26 + 15 + 1);

// Gives the address of the cell, not the window, so callers can both test it and replace what it
// holds.
Window **WindowCell(ScriptContext *context)
{
    return static_cast<Window **>(
        ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), SCRIPT_FIELD_SIDE_WINDOW0));
}

} // namespace

s32 ScriptCmd_ShowPointsWindow(ScriptContext *context)
{
    const u8 x = ScriptContext_ReadByte(context);
    const u8 y = ScriptContext_ReadByte(context);
    Window **cell = WindowCell(context);
    // An occupied cell is left alone, since overwriting it would lose the pointer that hiding
    // needs to free the first window.
    if (ScriptContext_HasEnded(context) || cell == nullptr || *cell != nullptr) {
        return 0;
    }
    *cell = PointsWindow_Show(context->fieldSystem, x, y);
    return 0;
}

s32 ScriptCmd_HidePointsWindow(ScriptContext *context)
{
    Window **cell = WindowCell(context);
    if (cell != nullptr && *cell != nullptr) {
        // The cell is emptied after the free, so a second hide does nothing and a later show finds
        // room.
        ValueWindow_Free(*cell);
        *cell = nullptr;
    }
    return 0;
}

s32 ScriptCmd_UpdatePointsWindow(ScriptContext *context)
{
    Window **cell = WindowCell(context);
    if (cell != nullptr && *cell != nullptr) {
        PointsWindow_Update(context->fieldSystem, *cell);
    }
    return 0;
}

s32 ScriptCmd_GetPoints(ScriptContext *context)
{
    u16 *dest = ScriptContext_GetVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        FacilityPlayer *player = ScriptContext_GetSaveBlock(context, SaveData_GetFacilityPlayer);
        ScriptVar_Store(dest, FacilityPlayer_UpdatePoints(player, 0, FACILITY_POINTS_READ));
    }
    return 0;
}

s32 ScriptCmd_AddPoints(ScriptContext *context)
{
    const u16 n = ScriptContext_GetVar(context);
    FacilityPlayer *player = ScriptContext_GetLiveSaveBlock(context, SaveData_GetFacilityPlayer);
    // Without the save block neither the record nor the balance changes.
    if (player != nullptr) {
        GameRecords_Add(SaveData_GetGameRecords(context->fieldSystem->saveData), kGameRecordPointsEarned, n);
        FacilityPlayer_UpdatePoints(player, n, FACILITY_POINTS_ADD);
    }
    return 0;
}

s32 ScriptCmd_SubtractPoints(ScriptContext *context)
{
    const u16 n = ScriptContext_GetVar(context);
    FacilityPlayer *player = ScriptContext_GetLiveSaveBlock(context, SaveData_GetFacilityPlayer);
    if (player != nullptr) {
        // The balance is not compared with n here; ScriptCmd_CheckPoints is the command that tells
        // whether n can be paid.
        GameRecords_Add(SaveData_GetGameRecords(context->fieldSystem->saveData), kGameRecordPointsSpent, n);
        FacilityPlayer_UpdatePoints(player, n, FACILITY_POINTS_SUBTRACT);
    }
    return 0;
}

s32 ScriptCmd_CheckPoints(ScriptContext *context)
{
    const u16 n = ScriptContext_GetVar(context);
    u16 *dest = ScriptContext_GetVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        FacilityPlayer *player = ScriptContext_GetSaveBlock(context, SaveData_GetFacilityPlayer);
        // An exact balance is enough: for n = 48, 48 points give 1 and 47 give 0.
        ScriptVar_Store(dest, FacilityPlayer_UpdatePoints(player, 0, FACILITY_POINTS_READ) >= n ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_GetPointsExchangeItem(ScriptContext *context)
{
    const u16 list = ScriptContext_GetVar(context);
    const u16 row = ScriptContext_GetVar(context);
    u16 *item = ScriptContext_GetVarPointer(context);
    u16 *price = ScriptContext_GetVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // Any list number other than 1 means list 0, so both tables below are indexed within bounds.
    const u32 which = list == 1 ? 1 : 0;
    // The row is tested against its own list, or list 0 row 26 would read list 1's first row. List
    // 1 row 14 gives entry 40, item 353 at price 80; row 15 gives zeros.
    const ExchangeRow found = row < kListRows[which] ? kExchange[kListStart[which] + row] : ExchangeRow {};
    ScriptVar_Store(item, found.item);
    ScriptVar_Store(price, found.price);
    return 0;
}
