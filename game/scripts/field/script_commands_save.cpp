// Saving from scripts: the save itself, the save summary window, and the
// start menu asked for when the run ends.
#include "game/field/process/field_system.h"
#include "game/field/save/field_save.h"
#include "game/field/save/save_info_window.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/save/save_data.h"

namespace {

// Writes the game from a script and shows or removes a summary window around that save. The
// window's pointer sits in a script manager field, so the opening command and the closing one find
// the same window. The commands return 0 on each path, so a script learns the outcome of a save
// only through its result variable.
constexpr u32 kSummaryHeap = 4;
constexpr u32 kSummaryLayer = 3;

SaveInfoWindow **SummarySlot(ScriptContext *context)
{
    return static_cast<SaveInfoWindow **>(ScriptManager_GetField(context->fieldSystem, SCRIPT_FIELD_SIDE_WINDOW2));
}

// A missing save counts as an overwrite too, so both window commands then do nothing.
bool WouldOverwrite(ScriptContext *context)
{
    SaveData *save = ScriptContext_GetSaveData(context);
    return save == nullptr || SaveData_WouldOverwrite(save) != 0;
}

} // namespace

s32 ScriptCmd_SaveGame(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context) || context->fieldSystem == nullptr) {
        return 0;
    }
    const u32 saved = FieldSystem_SaveGame(context->fieldSystem);
    if (result != nullptr) {
        *result = static_cast<u16>(saved);
    }
    return 0;
}

s32 ScriptCmd_OpenSaveInfoWindow(ScriptContext *context)
{
    SaveInfoWindow **slot = SummarySlot(context);
    // A filled slot means a window is already open; a second one would replace its pointer and
    // leave the first unfreed.
    if (slot == nullptr || *slot != nullptr || WouldOverwrite(context)) {
        return 0;
    }
    *slot = SaveInfoWindow_New(context->fieldSystem, kSummaryHeap, kSummaryLayer);
    SaveInfoWindow_Show(*slot);
    return 0;
}

s32 ScriptCmd_CloseSaveInfoWindow(ScriptContext *context)
{
    SaveInfoWindow **slot = SummarySlot(context);
    if (slot == nullptr || *slot == nullptr || WouldOverwrite(context)) {
        return 0;
    }
    SaveInfoWindow_Hide(*slot);
    SaveInfoWindow_Free(*slot);
    *slot = nullptr;
    return 0;
}
