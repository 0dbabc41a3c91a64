/*
 * Runs the shared field tasks behind overworld item use: a message box, a fade into an application
 * and back, a script start and the bicycle switch. Each task is a state machine that returns 0 to
 * be called again and 1 when it has finished. A start function hands its heap block to
 * FieldTask_Start and frees it itself if no task comes back; otherwise the task frees it in its
 * last state. The message and fade tasks pause the map objects in their first state and unpause
 * them in the last, so every path through them has to reach that last state.
 */
#include "game/field/menu/item_field_use.h"

#include "game/data/items/item_message.h"
#include "game/field/encounters/grass_radar.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/input_stand_ins.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_forms.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/process/map_tasks.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/screens/field_message.h"
#include "game/field_events/tasks/field_music.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "game/system/window/window_frame.h"

#include <cstring>

namespace {

constexpr u32 kMessageCapacity = 128;
constexpr u16 kMessageKeyMask = 0xF3;
constexpr u32 kMusicCycling = 1152;
// Marks a message that has no printer, so the message task does not poll one that was never
// started.
constexpr u8 kNoPrinter = 0xFF;

// Owned by the message task: its last state removes the window and frees the string before the
// block itself.
struct ItemMessage {
    Window window;
    String *string;
    u8 printerId;
};

MapObjectManager *ManagerOf(FieldSystem *fieldSystem)
{
    return static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
}

const Options *OptionsOf(FieldSystem *fieldSystem)
{
    return fieldSystem->saveData != nullptr ? SaveData_GetOptions(fieldSystem->saveData) : nullptr;
}

// Both message builders read the save data, so without it the string is left empty and the box
// still opens. Kind 0 picks the item's own refusal; any other reason is passed on as unsigned, so
// -1 arrives as 4294967295.
void FormatMessage(FieldSystem *fieldSystem, String *string, u16 itemId, s32 kind)
{
    SaveData *save = fieldSystem->saveData;
    if (save == nullptr) {
        String_Clear(string);
        return;
    }
    if (kind == 0) {
        ItemMessage_FormatFieldUseRefusal(save, string, itemId, HEAP_ID_FIELD);
    } else {
        Item_GetCannotUseMessage(SaveData_GetTrainerInfo(save), string, itemId, static_cast<u32>(kind),
            HEAP_ID_FIELD);
    }
}

// The data does not say how it must be released, so the launcher that made it is compared with the
// registered creature selection, which has its own release function. Data from any other launcher,
// or with no release function set, goes back to the heap as one block.
void FreeLaunched(void *data, ItemFieldUseLauncher launcher)
{
    if (data == nullptr) {
        return;
    }
    const ItemFieldUseApps *apps = ItemFieldUse_GetApps();
    if (apps != nullptr && launcher == apps->selectCreature && apps->releaseSelectCreature != nullptr) {
        apps->releaseSelectCreature(data);
        return;
    }
    Heap_Free(data);
}

} // namespace

// Starts the message task or does nothing at all: each failing step frees what was made before it,
// and the caller is not told.
void ItemFieldUse_StartMessage(FieldSystem *fieldSystem, u16 itemId, s32 kind)
{
    auto *message = static_cast<ItemMessage *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(ItemMessage)));
    if (message == nullptr) {
        Debug_AssertFailed();
        return;
    }
    std::memset(message, 0, sizeof(ItemMessage));
    Window_Init(&message->window);
    // The zeroed block would otherwise name printer 0, and the task would wait on it even when no
    // text was printed.
    message->printerId = kNoPrinter;
    message->string = String_New(kMessageCapacity, HEAP_ID_FIELD);
    if (message->string == nullptr) {
        Heap_Free(message);
        return;
    }
    FormatMessage(fieldSystem, message->string, itemId, kind);
    if (FieldTask_Start(fieldSystem, ItemFieldUse_MessageTask, message) == nullptr) {
        String_Free(message->string);
        Heap_Free(message);
    }
}

// The environment is an untyped pointer, so the task's function is compared first: only with
// ItemFieldUse_MessageTask is it an ItemMessage. The string belongs to the task and is gone once
// the task ends, so callers must not keep it.
const String *ItemFieldUse_GetMessageText(FieldSystem *fieldSystem)
{
    FieldTask *task = fieldSystem != nullptr ? fieldSystem->task : nullptr;
    if (task == nullptr || task->function != ItemFieldUse_MessageTask) {
        return nullptr;
    }
    return static_cast<ItemMessage *>(FieldTask_GetEnv(task))->string;
}

// State 0 opens the box, state 1 waits for the text and then a key, and state 2 cleans up one call
// later.
s32 ItemFieldUse_MessageTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *message = static_cast<ItemMessage *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0:
        MapObjectManager_PauseAll(ManagerOf(fieldSystem));
        // A field without layers shows nothing but still waits for the key.
        if (BgConfig *config = FieldSystem_GetBgConfig(fieldSystem)) {
            FieldMessage_AddWindow(config, &message->window, FIELD_MESSAGE_LAYER_MAIN);
            FieldMessage_DrawFrame(&message->window, OptionsOf(fieldSystem));
            message->printerId = FieldMessage_PrintText(&message->window, message->string, OptionsOf(fieldSystem), 1);
        }
        *state = 1;
        return 0;
    case 1:
        // A key pressed while the text is still printing is not remembered, because the input is
        // read only after the printer has finished. With kNoPrinter this wait is skipped.
        if (message->printerId != kNoPrinter && !FieldMessage_IsPrinterDone(message->printerId)) {
            return 0;
        }
        if ((Input_NewKeys() & kMessageKeyMask) == 0) {
            return 0;
        }
        // Without a background configuration the window was never added, so the clearing here and
        // the removal in the last state both ask first.
        if (Window_IsInUse(&message->window)) {
            WindowFrame_ClearMessageBox(&message->window, 0);
        }
        *state = 2;
        return 0;
    default:
        MapObjectManager_UnpauseAll(ManagerOf(fieldSystem));
        if (Window_IsInUse(&message->window)) {
            Window_Remove(&message->window);
        }
        String_Free(message->string);
        Heap_Free(message);
        return 1;
    }
}

// The record belongs to this call from here on: it is freed at once if no task starts, so the
// caller must not touch it afterwards. The state is reset because the fade task counts in the
// record and not in the task's own state.
void ItemFieldUse_StartWithFade(ItemFieldUseRecord *record, ItemFieldUseLauncher launcher)
{
    record->launcher = launcher;
    record->state = 0;
    if (FieldTask_Start(record->fieldSystem, ItemFieldUse_FadeTask, record) == nullptr) {
        Heap_Free(record);
    }
}

// Goes 0, 1, 2, 3, 4 when the launcher opens an application, and 0, 1, 3, 4 when it opens none.
s32 ItemFieldUse_FadeTask(FieldTask *task)
{
    auto *record = static_cast<ItemFieldUseRecord *>(FieldTask_GetEnv(task));
    FieldSystem *fieldSystem = record->fieldSystem;
    switch (record->state) {
    case 0:
        MapObjectManager_PauseAll(ManagerOf(fieldSystem));
        FieldMap_StartFade(0);
        record->state = 1;
        return 0;
    case 1:
        // The launcher runs only once the screen is fully faded out.
        if (!ScreenWipe_IsDone()) {
            return 0;
        }
        record->data = record->launcher != nullptr ? record->launcher(fieldSystem) : nullptr;
        // Nothing started: the map never ended, so it only fades back in.
        record->state = record->data != nullptr ? 2 : 3;
        return 0;
    case 2:
        // The data may still be in use while a process runs, so it is released only after that,
        // and before the map process is started again.
        if (FieldSystem_IsAnyProcessRunning(fieldSystem)) {
            return 0;
        }
        FreeLaunched(record->data, record->launcher);
        record->data = nullptr;
        FieldSystem_StartMapProcess(fieldSystem);
        record->state = 3;
        return 0;
    case 3:
        // After an application the map takes time to come back; when none was started it is still
        // active and this passes at once.
        if (!FieldSystem_IsMapActive(fieldSystem)) {
            return 0;
        }
        // State 2 may have started the map anew, so the pause is asked for again to keep its
        // objects still until the fade-in is over.
        MapObjectManager_PauseAll(ManagerOf(fieldSystem));
        FieldMap_StartFade(1);
        record->state = 4;
        return 0;
    default:
        if (!ScreenWipe_IsDone()) {
            return 0;
        }
        MapObjectManager_UnpauseAll(ManagerOf(fieldSystem));
        Heap_Free(record);
        return 1;
    }
}

// The caller owns the block until ItemFieldUse_ScriptTask receives it as its environment; that
// task frees it.
ItemScriptUse *ItemScriptUse_New(u32 scriptId, u16 itemId)
{
    auto *block = static_cast<ItemScriptUse *>(Heap_AllocFromHead(HEAP_ID_FIELD_TASKS, sizeof(ItemScriptUse)));
    if (block == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    *block = ItemScriptUse { scriptId, itemId, { 0, 0, 0 } };
    return block;
}

// The first call starts the script and fills its variables, the second frees the block and ends
// the task.
s32 ItemFieldUse_ScriptTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *block = static_cast<ItemScriptUse *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    if (*state == 0) {
        PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
        MapObject *target = ItemUse_FindObjectInFront(avatar);
        // The script is started before its variables are written, since the values go into fields
        // looked up through the script manager. The target is whatever object stands in front of
        // the player.
        ScriptManager_StartChild(task, static_cast<u16>(block->scriptId), target, nullptr);
        // The item id goes into the first special variable and zeros into the next three; a
        // variable that cannot be found is skipped.
        const u16 values[4] = { block->itemId, block->zeros[0], block->zeros[1], block->zeros[2] };
        for (u32 i = 0; i < 4; i++) {
            if (auto *var = static_cast<u16 *>(ScriptManager_GetField(fieldSystem, SCRIPT_FIELD_SPECIAL_VARS + i))) {
                *var = values[i];
            }
        }
        *state = 1;
        return 0;
    }
    Heap_Free(block);
    return 1;
}

// Counts its state up by one per call: from 0 it switches the player in the second call and ends
// in the fourth. Which way it switches depends on the form the player has at that moment.
s32 ItemFieldUse_BicycleTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    u32 *state = FieldTask_GetState(task);
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    switch (*state) {
    case 1:
        // Without an avatar nothing is switched, but the state still advances, so the task reaches
        // state 3 and unpauses the objects.
        if (avatar == nullptr) {
            break;
        }
        if (PlayerAvatar_GetForm(avatar) == PLAYER_FORM_CYCLING) {
            MapObject_UnpauseMovement(PlayerAvatar_GetMapObject(avatar));
            PlayerAvatar_RequestState(avatar, PLAYER_REQUEST_WALK);
            PlayerAvatar_ApplyStateRequests(avatar);
            // The cycling override is cleared before the map's own music is looked up. Map 0
            // stands in when the field has no location.
            FieldMusic_SetOverride(fieldSystem, 0);
            const u32 mapId = fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
            FieldMusic_Change(fieldSystem, FieldMusic_GetForMap(fieldSystem, mapId), 1);
        } else {
            FieldMusic_SetOverride(fieldSystem, kMusicCycling);
            FieldMusic_Change(fieldSystem, kMusicCycling, 1);
            MapObject_UnpauseMovement(PlayerAvatar_GetMapObject(avatar));
            PlayerAvatar_RequestState(avatar, PLAYER_REQUEST_CYCLE);
            PlayerAvatar_ApplyStateRequests(avatar);
            // The radar is reset only when getting on the bicycle, not when getting off.
            GrassRadar_Reset(static_cast<GrassRadar *>(fieldSystem->grassRadar));
        }
        break;
    case 3:
        MapObjectManager_UnpauseAll(ManagerOf(fieldSystem));
        return 1;
    default:
        break;
    }
    (*state)++;
    return 0;
}
