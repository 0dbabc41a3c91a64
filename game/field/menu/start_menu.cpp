/*
 * Runs the field's start menu as one field task that draws an entry list with icons, fades out
 * into an application, and afterwards restarts the map and shows the list again. StartMenu_RunTask
 * advances a state number kept in the menu record. Starting an application leaves a data block and
 * a continuation in that record, and the return state calls the continuation once neither the map
 * process nor a child process runs. The party and bag continuations read the finished block, free
 * it, and start the next application or go back to the map, so such screens can follow each other
 * while the map stays closed. The list, icons and windows are freed before an application starts
 * and are rebuilt from the entry mask on return.
 */
#include "game/field/menu/start_menu.h"

#include "game/field/menu/move_screen_launch.h"

#include "game/creature_index/index_screen.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/records/game_records.h"
#include "game/data/world/watch_save_data.h"
#include "game/data/items/item.h"
#include "game/data/storage/party.h"
#include "game/field/menu/field_apps.h"
#include "game/field/menu/item_field_use.h"
#include "game/field/player/field_input.h"
#include "game/field/player/input_stand_ins.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field/process/map_tasks.h"
#include "game/field/save/field_save.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/facilities/trainer_card_record.h"
#include "game/field_events/screens/field_message.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/scenes/evolution/evolution_scene.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/mail/mail_args.h"
#include "game/phrase_input/phrase_input.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstring>

namespace {

// Entry numbers from top to bottom. The position here decides the row, while the number itself is
// the mask bit, the message id and the value a choice returns.
constexpr u8 kDisplayOrder[] = { 8, 7, 0, 1, 2, 3, 4, 5, 6 };
constexpr u8 kLayer = 3;
constexpr u8 kMenuLeft = 20;
constexpr u8 kMenuTop = 1;
constexpr u8 kMenuWidth = 11;
constexpr u8 kMenuPalette = 12;
// At one tile per cell, a menu of seven rows takes 11 x 21 = 231 tiles, 325 to 555, and so ends
// below kZoneBaseTile. The zone window's 48 tiles end at 614, below the frame tiles. A wider or
// taller menu needs these bases checked again.
constexpr u16 kMenuBaseTile = 325;
constexpr u8 kZoneLeft = 1;
constexpr u8 kZoneTop = 1;
constexpr u8 kZoneWidth = 12;
constexpr u8 kZoneHeight = 4;
constexpr u8 kZonePalette = 13;
constexpr u16 kZoneBaseTile = 567;
constexpr u16 kFrameTile = 985;
constexpr u8 kFramePalette = 11;
constexpr u8 kFont = 1;
constexpr u8 kMenuX = 28;
constexpr u8 kMenuY = 4;
constexpr u32 kCancelKeys = INPUT_KEY_B | INPUT_KEY_X;
constexpr u16 kCursorSound = 1504;
constexpr u32 kOpenSound = 1533;
constexpr u32 kMessageZoneCatching = 9;
constexpr u32 kMessageZoneMigration = 10;
constexpr u32 kMessageZoneCount = 11;
constexpr u32 kMigrationParkCatches = 6;
constexpr s32 kMapNoStarterNoBag = 253;
// Bits 7 and 8. A set bit hides the entry of that number, and StartMenu_GetEntryMask only adds
// bits, so the ordinary menu shows neither of them.
constexpr u32 kBaseMask = 0x180;
// The palette and the cursor share a number, but it is passed to loaders of different resource
// kinds. The icons need an id of their own because they load the same kinds as the cursor.
constexpr s32 kPaletteId = 13528;
constexpr s32 kCursorId = 13528;
constexpr s32 kIconId = 13529;
constexpr s16 kCursorX = 204;
constexpr s16 kIconX = 174;
constexpr s16 kRowY = 20;
// 24 pixels are three tiles, the height CreateList gives the window for one entry. The two must
// change together or icons drift away from their texts.
constexpr s16 kRowStep = 24;
// Nine entries with three animations each use 0 to 26, so the second bag icon's three start at 27.
constexpr u32 kFemaleBagAnimation = 27;
constexpr u32 kAnimationStep = 4096;
constexpr u32 kObjLayer = 0x10;
constexpr u32 kMainScreen = 1;
constexpr u16 kEvolutionSequence = 1141;
constexpr u32 kEvolutionKindLevel = 0;
constexpr u32 kEvolutionKindItem = 3;
// Party menu results 11 to 23 stand for field moves 0 to 12; PartyDispatch subtracts the first to
// get the move's number.
constexpr u32 kFieldMoveFirst = 11;
constexpr u32 kFieldMoveLast = 23;
constexpr u8 kNoSlot = 0xFF;

// The steps of StartMenu_RunTask. A visit to an application goes Open, Input, StartApp, Return,
// ShowAgain, WaitShown and back to Input. A save goes Input, Save, AfterSave and then End, or Open
// again when nothing was saved. PendingFadeIn and HandOver give the task to another function for
// good. Open must stay 0, because NewMenu relies on a zeroed record starting there.
enum State : u16 {
    kStateOpen = 0,
    kStateInput = 1,
    kStateStartApp = 2,
    kStateReturn = 3,
    kStateSave = 4,
    kStateAfterSave = 5,
    kStateEvolutionStart = 6,
    kStateEvolutionEnd = 7,
    kStateFadeInThenEnd = 8,
    kStateEndAfterWipe = 9,
    kStatePendingFadeIn = 10,
    kStateHandOver = 11,
    kStateShowAgain = 12,
    kStateClose = 13,
    kStateWaitShown = 14,
    kStateEnd = 15,
};

// The menu record holds the context as plain bytes and hands it out as a void pointer, so only
// this check notices a context that has outgrown its room.
static_assert(sizeof(ItemUseContext) <= START_MENU_CONTEXT_BYTES);
// The item code names this state by a constant of its own, so renumbering the enum has to stop the
// build here.
static_assert(ITEM_BAG_NEXT_STEP_TASK == kStatePendingFadeIn);

void FillItemUseContext(FieldSystem *fieldSystem, void *context);
bool UseItemFromBag(FieldTask *task, u16 item, u32 value, void *context);

// The field-move hooks are registered by the module that owns the moves.
StartMenuUses sItemFieldUses { FillItemUseContext, nullptr, UseItemFromBag, nullptr };
// May point to another table or be null after StartMenu_SetUses. For that reason the callers test
// both the table and the hook before a call.
const StartMenuUses *sUses = &sItemFieldUses;

FieldSystem *FieldOf(FieldTask *task)
{
    return FieldTask_GetFieldSystem(task);
}

StartMenu *MenuOf(FieldTask *task)
{
    return static_cast<StartMenu *>(FieldTask_GetEnv(task));
}

// Without a save every flag reads as clear, which means no catching zone and no migration park.
bool CheckFlag(FieldSystem *fieldSystem, u32 flag)
{
    VarsFlags *vars = fieldSystem->saveData != nullptr ? SaveData_GetVarsFlags(fieldSystem->saveData) : nullptr;
    return vars != nullptr && VarsFlags_CheckFlag(vars, flag);
}

// A missing save or an unknown variable reads as 0, the same as a variable that was never set.
u16 GetVar(FieldSystem *fieldSystem, u16 id)
{
    VarsFlags *vars = fieldSystem->saveData != nullptr ? SaveData_GetVarsFlags(fieldSystem->saveData) : nullptr;
    const u16 *value = vars != nullptr ? VarsFlags_GetVarAddress(vars, id) : nullptr;
    return value != nullptr ? *value : 0;
}

// -1 stands for no location and matches none of the map numbers compared here.
s32 MapIdOf(const FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr ? fieldSystem->location->mapId : -1;
}

MapObjectManager *ObjectsOf(FieldSystem *fieldSystem)
{
    return static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
}

u32 PlayerGender(FieldSystem *fieldSystem)
{
    const TrainerInfo *info = fieldSystem->saveData != nullptr ? SaveData_GetTrainerInfo(fieldSystem->saveData) : nullptr;
    return info != nullptr ? TrainerInfo_GetGender(info) : 0;
}

bool InCatchingZone(FieldSystem *fieldSystem)
{
    return CheckFlag(fieldSystem, START_MENU_FLAG_CATCHING_ZONE);
}

bool InMigrationPark(FieldSystem *fieldSystem)
{
    return CheckFlag(fieldSystem, START_MENU_FLAG_MIGRATION_PARK);
}

// Icons: the cursor and one per row, from archive 66.
void CreateIcons(StartMenu *menu, FieldSystem *fieldSystem)
{
    const SpriteSetCounts counts { { 8, 1, 2, 2, 0, 0 } };
    // A failed set is freed at once and iconsMade stays false, so FreeIcons will not free it a
    // second time. The list still works, only without icons.
    if (!SpriteSet_Init(&menu->icons, &counts, START_MENU_ICON_SPRITES, START_MENU_HEAP)) {
        SpriteSet_Free(&menu->icons);
        return;
    }
    menu->iconsMade = true;
    SpriteSet *set = &menu->icons;
    // One palette resource serves cursor and icons alike; each of the two has its own cells, cell
    // animations and characters.
    SpriteSet_LoadPalette(set, START_MENU_ICON_ARCHIVE, 5, 0, 2, kMainScreen, kPaletteId);
    SpriteSet_LoadCellBank(set, START_MENU_ICON_ARCHIVE, 1, 0, kCursorId);
    SpriteSet_LoadCellAnimBank(set, START_MENU_ICON_ARCHIVE, 0, 0, kCursorId);
    SpriteSet_LoadChars(set, START_MENU_ICON_ARCHIVE, 2, 0, kMainScreen, kCursorId);
    SpriteSet_LoadCellBank(set, START_MENU_ICON_ARCHIVE, 4, 0, kIconId);
    SpriteSet_LoadCellAnimBank(set, START_MENU_ICON_ARCHIVE, 3, 0, kIconId);
    SpriteSet_LoadChars(set, START_MENU_ICON_ARCHIVE, 6, 0, kMainScreen, kIconId);

    SpriteSetTemplate cursor {};
    cursor.x = kCursorX;
    // The cursor starts on the remembered row: row 2 gives 20 + 24 * 2 = 68.
    cursor.y = static_cast<s16>(kRowY + kRowStep * menu->cursorRow);
    cursor.vramType = kMainScreen;
    cursor.resourceIds[0] = kCursorId;
    cursor.resourceIds[1] = kPaletteId;
    cursor.resourceIds[2] = kCursorId;
    cursor.resourceIds[3] = kCursorId;
    cursor.resourceIds[4] = SPRITE_RESOURCE_NONE;
    cursor.resourceIds[5] = SPRITE_RESOURCE_NONE;
    menu->cursorSprite = SpriteSet_AddSprite(set, &cursor);

    const u32 gender = PlayerGender(fieldSystem);
    // The cursor has already taken one of the set's sprites, so at most START_MENU_ICON_SPRITES -
    // 1 rows get an icon. Rows beyond that keep a null sprite, which SetIcon and UpdateIcons skip.
    for (u32 row = 0; row < menu->count && row < START_MENU_ICON_SPRITES - 1; row++) {
        const u32 base = StartMenu_GetIconAnimation(menu->entries[row], gender);
        const bool current = row == menu->cursorRow;
        // Copying the cursor's template keeps its screen, palette id and unused resource slots, so
        // only the position, the look and the three other ids need replacing.
        SpriteSetTemplate icon = cursor;
        icon.x = kIconX;
        icon.y = static_cast<s16>(kRowY + kRowStep * row);
        // Each icon has three animations: base at rest, base + 1 on becoming current, base + 2
        // while it stays current. The row the menu opens on goes straight to the last, so with
        // base 12 it shows 14 and the others show their base.
        icon.animation = static_cast<u16>(current ? base + 2 : base);
        icon.palette = current ? 1 : 0;
        icon.resourceIds[0] = kIconId;
        icon.resourceIds[2] = kIconId;
        icon.resourceIds[3] = kIconId;
        // SetIcon works with offsets from this base. The largest base is 27, so a byte is enough.
        menu->iconBase[row] = static_cast<u8>(base);
        menu->iconSprites[row] = SpriteSet_AddSprite(set, &icon);
    }
    Display_ToggleMainLayers(kObjLayer, 1);
}

// May be called repeatedly, since the flag lets only the first call free the set. The sprite
// pointers are cleared because they refer to sprites of that set.
void FreeIcons(StartMenu *menu)
{
    if (!menu->iconsMade) {
        return;
    }
    SpriteSet_Free(&menu->icons);
    menu->iconsMade = false;
    menu->cursorSprite = nullptr;
    std::memset(menu->iconSprites, 0, sizeof(menu->iconSprites));
}

// The offset picks one of the icon's three animations. A row without an icon is ignored, so
// callers need not know how many sprites could be made.
void SetIcon(StartMenu *menu, u32 row, u32 offset, u32 palette)
{
    if (row >= START_MENU_ICON_SPRITES - 1 || menu->iconSprites[row] == nullptr) {
        return;
    }
    Sprite_SetAnimation(menu->iconSprites[row], menu->iconBase[row] + offset);
    Sprite_SetExplicitPaletteFromBase(menu->iconSprites[row], palette);
}

// Each entry's number is both its message id and the value stored with its text. The choice menu's
// result can therefore go to RunEntry directly, whatever row the entry is on.
void AddStrings(StartMenu *menu, FieldSystem *fieldSystem)
{
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, START_MENU_MESSAGE_BANK,
        START_MENU_HEAP);
    menu->strings = StringList_New(menu->count, START_MENU_HEAP);
    if (loader == nullptr || menu->strings == nullptr) {
        if (loader != nullptr) {
            MessageLoader_Free(loader);
        }
        return;
    }
    StringTemplate *stringTemplate = StringTemplate_New(START_MENU_HEAP);
    for (u32 row = 0; row < menu->count; row++) {
        const u8 entry = menu->entries[row];
        // Only the trainer card's text contains the player's name and needs formatting. Without a
        // template or a save it falls back to the plain message, so the row still exists and the
        // row count stays right.
        if (entry != START_MENU_TRAINER_CARD || stringTemplate == nullptr || fieldSystem->saveData == nullptr) {
            StringList_AddFromMessage(menu->strings, loader, entry, entry);
            continue;
        }
        StringTemplate_SetPlayerName(stringTemplate, 0, SaveData_GetTrainerInfo(fieldSystem->saveData));
        String *text = MessageLoader_GetNewFormattedString(stringTemplate, loader, entry, START_MENU_HEAP);
        if (text != nullptr) {
            StringList_AddString(menu->strings, text, entry);
            String_Free(text);
        }
    }
    if (stringTemplate != nullptr) {
        StringTemplate_Free(stringTemplate);
    }
    MessageLoader_Free(loader);
}

// Rebuilds the rows from the mask and finds the cursor by entry number, not by row, because rows
// shift when entries are hidden. With mask 0x180 entry 2 is on row 2; with 0x181 entry 0 is gone
// too and entry 2 is on row 1. A remembered entry that is now hidden leaves the cursor on row 0.
void CreateList(StartMenu *menu, FieldSystem *fieldSystem)
{
    menu->count = static_cast<u8>(StartMenu_BuildEntries(menu->entryMask, menu->entries));
    menu->cursorRow = 0;
    for (u32 row = 0; row < menu->count; row++) {
        if (static_cast<s32>(menu->entries[row]) == fieldSystem->startMenuCursor) {
            menu->cursorRow = static_cast<u16>(row);
        }
    }
    // Returning here leaves no choice menu, and HandleInput closes the start menu when it finds
    // none.
    if (menu->count == 0 || fieldSystem->bgConfig == nullptr) {
        return;
    }
    // Written back for the case where the remembered entry was hidden and row 0 took its place.
    fieldSystem->startMenuCursor = menu->entries[menu->cursorRow];
    // The entry texts print in the field message's font colours.
    FieldMessage_LoadFontPalettes(GRAPHICS_PALETTE_MAIN_BG, 0);
    Window_Add(fieldSystem->bgConfig, &menu->menuWindow, kLayer, kMenuLeft, kMenuTop, kMenuWidth,
        static_cast<u8>(menu->count * 3), kMenuPalette, kMenuBaseTile);
    WindowFrame_LoadGraphics(fieldSystem->bgConfig, kLayer, kFrameTile, kFramePalette, 0, START_MENU_HEAP);
    WindowFrame_DrawStandard(&menu->menuWindow, 1, kFrameTile, kFramePalette);
    AddStrings(menu, fieldSystem);
    if (menu->strings == nullptr) {
        return;
    }
    const u8 attribute = StartMenu_GetChoiceAttribute(menu->count);
    ChoiceMenuTemplate menuTemplate {};
    menuTemplate.items = menu->strings;
    menuTemplate.window = &menu->menuWindow;
    menuTemplate.font = kFont;
    menuTemplate.columnCount = 1;
    menuTemplate.rowCount = menu->count;
    // The attribute packs three settings. 88 is 0x58: spacing 8 from the low four bits, cursor
    // mode 1 from the next two, wrap 1 from the top two. 24 is 0x18, the same spacing and mode
    // with wrap 0.
    menuTemplate.extraRowSpacing = attribute & 0xF;
    menuTemplate.cursorMode = (attribute >> 4) & 0x3;
    menuTemplate.wrap = (attribute >> 6) & 0x3;
    menu->choiceMenu = ChoiceMenu_New(&menuTemplate, kMenuX, kMenuY, static_cast<u8>(menu->cursorRow),
        START_MENU_HEAP, kCancelKeys);
    Window_PutAndCopy(&menu->menuWindow);
    CreateIcons(menu, fieldSystem);
}

// Adds a second window with the title and the remaining count, and only in the catching zone or
// the migration park. If both flags are set, the zone decides the title and the number.
void CreateZoneWindow(StartMenu *menu, FieldSystem *fieldSystem)
{
    const bool zone = InCatchingZone(fieldSystem);
    if ((!zone && !InMigrationPark(fieldSystem)) || fieldSystem->bgConfig == nullptr || fieldSystem->saveData == nullptr) {
        return;
    }
    Window_Add(fieldSystem->bgConfig, &menu->zoneWindow, kLayer, kZoneLeft, kZoneTop, kZoneWidth, kZoneHeight,
        kZonePalette, kZoneBaseTile);
    WindowFrame_LoadGraphics(fieldSystem->bgConfig, kLayer, kFrameTile, kFramePalette, 0, START_MENU_HEAP);
    WindowFrame_DrawStandard(&menu->zoneWindow, 1, kFrameTile, kFramePalette);
    Window_FillColor(&menu->zoneWindow, 15);
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, START_MENU_MESSAGE_BANK,
        START_MENU_HEAP);
    StringTemplate *stringTemplate = StringTemplate_New(START_MENU_HEAP);
    if (loader != nullptr && stringTemplate != nullptr) {
        String *title = MessageLoader_GetNewString(loader, zone ? kMessageZoneCatching : kMessageZoneMigration);
        FieldSaveState *state = SaveData_GetFieldSaveState(fieldSystem->saveData);
        const u16 *balls = state != nullptr ? FieldSaveState_GetCatchingZoneCounter(state) : nullptr;
        // The park's count is what is left to catch of its six.
        const u32 left = zone ? (balls != nullptr ? *balls : 0) : kMigrationParkCatches;
        // The number has to be in the template before the count message is formatted from it
        // below.
        StringTemplate_SetNumber(stringTemplate, 0, static_cast<s32>(left), 2, NUMBER_FILL_SPACES, 1);
        String *count = MessageLoader_GetNewFormattedString(stringTemplate, loader, kMessageZoneCount, START_MENU_HEAP);
        if (title != nullptr) {
            TextPrinter_Add(&menu->zoneWindow, kFont, title, 0, 0, 255, nullptr);
            String_Free(title);
        }
        if (count != nullptr) {
            // The title prints at 0 and the count at 16, so the two lines share the 32 pixels of a
            // window four tiles high.
            TextPrinter_Add(&menu->zoneWindow, kFont, count, 0, 16, 255, nullptr);
            String_Free(count);
        }
    }
    if (stringTemplate != nullptr) {
        StringTemplate_Free(stringTemplate);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    Window_PutAndCopy(&menu->zoneWindow);
}

void CreateListAndZone(StartMenu *menu, FieldSystem *fieldSystem)
{
    CreateList(menu, fieldSystem);
    CreateZoneWindow(menu, fieldSystem);
}

// The choice menu goes first because it was built on the string list and the window. The windows
// themselves are left to the caller, which may still have to clear their frames. Pointers are
// reset, so a second call does nothing.
void FreeListAndIcons(StartMenu *menu)
{
    if (menu->choiceMenu != nullptr) {
        ChoiceMenu_Free(menu->choiceMenu, nullptr);
        menu->choiceMenu = nullptr;
    }
    if (menu->strings != nullptr) {
        StringList_Free(menu->strings);
        menu->strings = nullptr;
    }
    FreeIcons(menu);
}

// The in-use tests let this run again on windows that are already gone, as when FreeMenu follows
// CloseWindows.
void RemoveWindows(StartMenu *menu)
{
    if (Window_IsInUse(&menu->menuWindow)) {
        Window_Remove(&menu->menuWindow);
    }
    if (Window_IsInUse(&menu->zoneWindow)) {
        Window_Remove(&menu->zoneWindow);
    }
}

// Closes the list without a fade: what Save and Retire do first.
void CloseWindows(StartMenu *menu, FieldSystem *fieldSystem)
{
    FreeListAndIcons(menu);
    // The frames are cleared while the windows still exist, since the clearing works through the
    // window that RemoveWindows takes away.
    if (Window_IsInUse(&menu->menuWindow)) {
        WindowFrame_ClearStandard(&menu->menuWindow, 1);
    }
    if (Window_IsInUse(&menu->zoneWindow)) {
        WindowFrame_ClearStandard(&menu->zoneWindow, 1);
    }
    // The map stays visible on this path, so the cleared tilemap has to be copied out or the old
    // frame would remain on screen. The path through kStateStartApp does without this because the
    // screen has already faded out.
    if (fieldSystem->bgConfig != nullptr) {
        Bg_ScheduleTilemapCopy(fieldSystem->bgConfig, kLayer);
    }
    RemoveWindows(menu);
}

// Releases the whole record, so nothing may use the menu pointer afterwards, and callers in
// StartMenu_RunTask return straight away. The continuation data is not freed here; whoever ends
// the menu must have freed it or passed it on before.
void FreeMenu(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    FreeListAndIcons(menu);
    RemoveWindows(menu);
    if (menu->saveResult != nullptr) {
        Heap_Free(menu->saveResult);
    }
    Heap_Free(menu);
    task->env = nullptr;
}

// The contexts are zeroed first, so a missing hook leaves an empty context and not stale bytes.
// They are filled when the menu opens, not again when the list comes back from an application.
void FillContexts(StartMenu *menu, FieldSystem *fieldSystem)
{
    std::memset(menu->itemUseContext, 0, sizeof(menu->itemUseContext));
    std::memset(menu->fieldMoveContext, 0, sizeof(menu->fieldMoveContext));
    if (sUses != nullptr && sUses->fillItemUseContext != nullptr) {
        sUses->fillItemUseContext(fieldSystem, menu->itemUseContext);
    }
    if (sUses != nullptr && sUses->fillFieldMoveContext != nullptr) {
        sUses->fillFieldMoveContext(fieldSystem, menu->fieldMoveContext);
    }
}

// For blocks that are one plain heap allocation. Mail, trainer card, phrase input and options data
// need other handling, and their return functions clear the pointer themselves.
void FreeData(StartMenu *menu)
{
    if (menu->continuationData != nullptr) {
        Heap_Free(menu->continuationData);
        menu->continuationData = nullptr;
    }
}

// Frees the application's block, restarts the map and shows the menu again.
void ReturnToMenu(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    FreeData(menu);
    FieldSystem_StartMapProcess(FieldOf(task));
    // The restarted map is not ready yet; kStateShowAgain waits until it is active before it draws
    // the list.
    menu->state = kStateShowAgain;
}

// Pairs an application's block with the function that will read it. That function casts
// continuationData to its own type, so the two must match. With null args `onReturn` is never
// called, which is why the return functions passed here can read their block without testing it.
void StartApplication(StartMenu *menu, void *args, StartMenuContinuation onReturn)
{
    menu->continuationData = args;
    if (args == nullptr) {
        // Nothing started: come back at once and show the menu again.
        menu->continuation = ReturnToMenu;
        menu->state = kStateReturn;
        return;
    }
    StartMenu_SetContinuation(menu, onReturn);
}

void PartyDispatch(FieldTask *task);
void BagDispatch(FieldTask *task);

// Replaces continuationData with a new party block, so the caller must have freed the old one and
// copied out what it still needs.
void ReopenParty(FieldTask *task, u8 mode, u8 slot, u16 item)
{
    StartMenu *menu = MenuOf(task);
    StartApplication(menu, FieldApp_OpenPartyMenuInMode(FieldOf(task), menu->fieldMoveContext, mode, slot, item),
        PartyDispatch);
}

// The slot travels in callerByte. BagDispatch reads that byte when the bag closes and gives it to
// the item's use as its value.
void ReopenBagAt(FieldTask *task, u8 partySlot)
{
    StartMenu *menu = MenuOf(task);
    BagScreenArgs *args = FieldApp_OpenBag(FieldOf(task), menu->itemUseContext);
    if (args != nullptr) {
        args->callerByte = partySlot;
    }
    StartApplication(menu, args, BagDispatch);
}

// Goes back to the party menu on the creature last shown. After plain viewing that is field mode;
// after choosing a move to forget it is a learning mode, which receives the move and the chosen
// slot.
void SummaryReturn(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    auto *args = static_cast<SummaryScreenArgs *>(menu->continuationData);
    const u8 slot = args->index;
    const bool learning = args->mode == SUMMARY_MODE_LEARN_MOVE;
    // The summary's record has no item: the machine's item waits here.
    const u16 item = static_cast<u16>(menu->extraData);
    const u16 move = args->moveToLearn;
    const u8 moveSlot = args->chosenSlot;
    // Everything needed has been copied to locals, because the block is gone after this call and
    // ReopenParty stores a new one in the same field.
    FreeData(menu);
    if (!learning) {
        ReopenParty(task, PARTY_MENU_MODE_FIELD, slot, 0);
        return;
    }
    // PartyDispatch left a nonzero item for a move taught by an item, and 0 for one learned
    // otherwise. Only the second case restores the saved learnState.
    ReopenParty(task, item != 0 ? PARTY_MENU_MODE_LEARN_ITEM : PARTY_MENU_MODE_LEARN_MOVE, slot, item);
    // This is the new party block, not the summary's. It is null if the party menu could not be
    // opened, and then there is nothing to fill in.
    if (auto *party = static_cast<PartyMenuArgs *>(menu->continuationData)) {
        party->move = move;
        party->moveSlot = moveSlot;
        party->learnState = item != 0 ? 0 : menu->learnState;
    }
}

// The mail return's record {item, slot, mode} in the extra word.
u32 PackMailReturn(u16 item, u8 slot, u32 mode)
{
    // Item 0x89, slot 2 and mode 1 pack to 0x00890201; MailReturn takes them apart with the same
    // shifts.
    return static_cast<u32>(item) << 16 | static_cast<u32>(slot) << 8 | (mode & 0xFF);
}

// The mode says what was started and where to go. 0 and 1 write a mail for a creature: once given,
// both reopen the party menu, but if not, 0 returns to the party and 1 to the bag. 2 reads a
// creature's mail and returns to the party. 3 comes from using a mail in the bag and returns
// there.
void MailReturn(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    auto *args = static_cast<MailArgs *>(menu->continuationData);
    const u16 item = static_cast<u16>(menu->extraData >> 16);
    const u8 slot = static_cast<u8>(menu->extraData >> 8);
    const u32 mode = menu->extraData & 0xFF;
    bool written = false;
    // Modes 2 and 3 only read, so nothing may be given to a creature after them.
    if (args != nullptr && mode <= 1) {
        Party *party = SaveData_GetParty(FieldOf(task)->saveData);
        CreatureRecord *creature = party != nullptr && slot < Party_GetCount(party) ? Party_GetCreature(party, slot)
                                                                                     : nullptr;
        written = MailArgs_GiveToCreature(args, creature) != 0;
    }
    // Mail data has its own free function. The pointer is cleared after it, before the next
    // application stores its block there.
    MailArgs_Free(args);
    menu->continuationData = nullptr;
    if (written) {
        ReopenParty(task, mode == 0 ? PARTY_MENU_MODE_MAIL_GIVEN : PARTY_MENU_MODE_MAIL_GIVEN_FROM_BAG, slot, item);
    } else if (mode == 0 || mode == 2) {
        ReopenParty(task, PARTY_MENU_MODE_FIELD, slot, 0);
    } else {
        StartMenu_ReopenBag(task);
    }
}

void StartMail(FieldTask *task, u8 kind, u8 slot, u16 item, u32 returnMode)
{
    StartMenu *menu = MenuOf(task);
    menu->extraData = PackMailReturn(item, slot, returnMode);
    StartApplication(menu, FieldApp_StartMail(FieldOf(task), kind, slot, item), MailReturn);
}

// States 6 and 7 take over from here; the map stays closed. The party
// menu's record names the kind it evolves into.
void StartEvolution(FieldTask *task, u8 slot, u32 kind, u16 item, u32 species, u32 method)
{
    StartMenu *menu = MenuOf(task);
    FieldSystem *fieldSystem = FieldOf(task);
    Party *party = fieldSystem->saveData != nullptr ? SaveData_GetParty(fieldSystem->saveData) : nullptr;
    // 0 serves as the mark for nothing to evolve, and a slot outside the party gets it too.
    // EvolutionStart relies on this check and uses party and slot without testing them again.
    menu->evolutionSpecies = party != nullptr && slot < Party_GetCount(party) ? species : 0;
    menu->evolutionMethod = method;
    // The party menu's block is already freed and the scene starts on a later step, so slot, kind
    // and item have to wait in the menu record.
    menu->evolutionSlot = slot;
    menu->evolutionKind = kind;
    menu->evolutionItem = item;
    if (menu->evolutionSpecies == 0) {
        ReopenBagAt(task, slot);
        return;
    }
    menu->state = kStateEvolutionStart;
}

// Chooses where a party menu closed without a further action leads, by the mode it was opened in:
// modes begun from an item go back to the bag, the others to the map and the list.
void ReturnByPartyMode(FieldTask *task, u8 mode, u8 slot)
{
    switch (mode) {
    case 5:
    case 6:
    case 7:
    case 8:
    case 16:
        // A party has slots 0 to 5. Larger values are results that name no creature, so 7, for
        // example, reopens the bag with slot 0.
        ReopenBagAt(task, slot > 5 ? 0 : slot);
        return;
    case 9:
        StartMenu_ReopenBag(task);
        return;
    default:
        StartMenu_RestartMapAndShow(task);
        return;
    }
}

// Handles the party menu's result. The whole result is copied to locals first, since the block is
// freed before the next application is started.
void PartyDispatch(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    auto *args = static_cast<PartyMenuArgs *>(menu->continuationData);
    const u8 action = args->resultAction;
    const u8 slot = args->slot;
    const u8 mode = args->mode;
    const u16 item = args->item;
    const u16 move = args->move;
    const u32 learnState = args->learnState;
    const u16 evolutionTarget = args->evolutionTarget;
    const u32 evolutionMethod = args->evolutionMethod;
    FieldSystem *fieldSystem = FieldOf(task);
    FreeData(menu);
    switch (action) {
    case 1:
        StartApplication(menu, FieldApp_ShowPartySummary(fieldSystem, slot), SummaryReturn);
        return;
    // Giving an item starts from the creature: its slot waits in extraData while the bag runs in
    // give mode, and GiveToRememberedSlot picks it up when the bag closes.
    case 3: {
        menu->extraData = slot;
        BagScreenArgs *bag = FieldApp_OpenBag(fieldSystem, menu->itemUseContext);
        if (bag != nullptr) {
            bag->mode = BAG_SCREEN_MODE_GIVE;
        }
        StartApplication(menu, bag, BagDispatch);
        return;
    }
    // Actions 4 and 5 open the same summary. A nonzero extraData tells SummaryReturn that an item
    // teaches the move; action 5 stores 0 there and keeps learnState for the way back.
    case 4:
        menu->extraData = item;
        StartApplication(menu, FieldApp_ShowMoveLearningSummary(fieldSystem, slot, move), SummaryReturn);
        return;
    case 5:
        menu->extraData = 0;
        menu->learnState = learnState;
        StartApplication(menu, FieldApp_ShowMoveLearningSummary(fieldSystem, slot, move), SummaryReturn);
        return;
    case 6:
        // Giving to a slot chosen beforehand began in the party menu, so it gets mode 0 and an
        // unwritten mail returns there. The other modes began in the bag and get 1.
        StartMail(task, FIELD_MAIL_WRITE, slot, item, mode != PARTY_MENU_MODE_GIVE_TO_SLOT ? 1 : 0);
        return;
    case 7:
        StartMail(task, FIELD_MAIL_READ_CREATURE, slot, 0, 2);
        return;
    case 8:
        StartEvolution(task, slot, kEvolutionKindItem, item, evolutionTarget, evolutionMethod);
        return;
    case 9:
        StartEvolution(task, slot, kEvolutionKindLevel, 0, evolutionTarget, evolutionMethod);
        return;
    case 10:
        StartMenu_ReopenBag(task);
        return;
    default:
        break;
    }
    // Result 15, for example, becomes move 4. The hook returns true once it has set the task's
    // next step; when it refuses or is missing, the list comes back.
    if (action >= kFieldMoveFirst && action <= kFieldMoveLast) {
        if (sUses != nullptr && sUses->startFieldMove != nullptr
            && sUses->startFieldMove(task, slot, action - kFieldMoveFirst, menu->fieldMoveContext)) {
            return;
        }
        StartMenu_RestartMapAndShow(task);
        return;
    }
    ReturnByPartyMode(task, mode, slot);
}

// Second half of giving from the party menu: the bag has returned an item, and the slot is the one
// PartyDispatch stored. A slot that is not in the party leads back to the map.
void GiveToRememberedSlot(FieldTask *task, u16 item)
{
    StartMenu *menu = MenuOf(task);
    FieldSystem *fieldSystem = FieldOf(task);
    const u8 slot = static_cast<u8>(menu->extraData);
    Party *party = fieldSystem->saveData != nullptr ? SaveData_GetParty(fieldSystem->saveData) : nullptr;
    if (party == nullptr || slot >= Party_GetCount(party)) {
        StartMenu_RestartMapAndShow(task);
        return;
    }
    const u32 held = Creature_GetValue(Party_GetCreature(party, slot), CREATURE_VALUE_HELD_ITEM, nullptr);
    // A mail must be written before it can be held, so it goes to the mail screen first. If the
    // creature already holds something, the party menu deals with that before any writing.
    if (Item_IsMail(item) && held == 0) {
        StartMail(task, FIELD_MAIL_WRITE, slot, item, 0);
        return;
    }
    // Item 0 means the bag was left without a choice, and the party menu then reopens in its plain
    // mode.
    ReopenParty(task, item != 0 ? PARTY_MENU_MODE_GIVE_TO_SLOT : PARTY_MENU_MODE_FIELD, slot, item);
}

// The tag viewer's place goes back into the bag cursor before the bag
// reopens on it.
void BerryTagReturn(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    FieldApp_EndBerryTags(FieldOf(task), static_cast<BerryTagArgs *>(menu->continuationData));
    // FieldApp_EndBerryTags has been given the block, so the pointer is only cleared here, before
    // the bag's new block takes its place.
    menu->continuationData = nullptr;
    StartMenu_ReopenBag(task);
}

// Counterpart of PartyDispatch for the bag: copies the exit, the item and the slot byte, frees the
// block, then starts what the exit asks for. Other exits lead back to the map and the list.
void BagDispatch(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    auto *args = static_cast<BagScreenArgs *>(menu->continuationData);
    const u16 exit = args->resultAction;
    const u16 item = args->resultItem;
    const u32 value = args->callerByte;
    FreeData(menu);
    switch (exit) {
    case BAG_EXIT_USE:
        if (sUses != nullptr && sUses->useItemFromBag != nullptr
            && sUses->useItemFromBag(task, item, value, menu->itemUseContext)) {
            return;
        }
        StartMenu_RestartMapAndShow(task);
        return;
    case BAG_EXIT_BERRY_TAG:
        StartApplication(menu, FieldApp_StartBerryTags(FieldOf(task), item), BerryTagReturn);
        return;
    case BAG_EXIT_GIVE:
        ReopenParty(task, PARTY_MENU_MODE_GIVE_ITEM, 0, item);
        return;
    case BAG_EXIT_GIVE_TO_SLOT:
        GiveToRememberedSlot(task, item);
        return;
    default:
        StartMenu_RestartMapAndShow(task);
        return;
    }
}

void FillItemUseContext(FieldSystem *fieldSystem, void *context)
{
    ItemUseContext_Fill(fieldSystem, static_cast<ItemUseContext *>(context));
}

// A tool item's application from the bag: free its block, back to the
// bag.
void ToolItemReturn(FieldTask *task)
{
    FreeData(MenuOf(task));
    StartMenu_ReopenBag(task);
}

// The bag's use exit: the item's check, then its bag use, whose answer
// says what this task does next. False when nothing was started.
bool UseItemFromBag(FieldTask *task, u16 item, u32 value, void *context)
{
    StartMenu *menu = MenuOf(task);
    auto *useContext = static_cast<ItemUseContext *>(context);
    // A null fieldSystem marks a context that is still zeroed, as it is when the table in use at
    // opening had no fill hook.
    if (useContext->fieldSystem == nullptr) {
        ItemUseContext_Fill(FieldOf(task), useContext);
    }
    // The bag refuses such an item itself; one that comes back anyway
    // starts nothing.
    if (ItemFieldUse_CheckItem(item, useContext) != 0) {
        return false;
    }
    ItemBagUse use {};
    if (!ItemFieldUse_UseFromBag(task, item, static_cast<u16>(value), useContext, &use)) {
        return false;
    }
    // The answer decides who takes over. A task waits for the map to fade in and then replaces the
    // menu. The other answers name an application already started, and nextData must be the block
    // type that the chosen return function casts to.
    switch (use.next) {
    case ITEM_BAG_NEXT_TASK:
        menu->pendingAction = use.nextTask;
        menu->continuationData = use.nextData;
        menu->state = kStatePendingFadeIn;
        return true;
    case ITEM_BAG_NEXT_PARTY_RETURN:
        menu->continuationData = use.nextData;
        StartMenu_SetContinuation(menu, PartyDispatch);
        return true;
    case ITEM_BAG_NEXT_APP_RETURN:
        menu->continuationData = use.nextData;
        StartMenu_SetContinuation(menu, ToolItemReturn);
        return true;
    case ITEM_BAG_NEXT_MAIL_RETURN:
        menu->continuationData = use.nextData;
        // The bag's mail belongs to no creature. Slot 0 is only a filler, and mode 3 makes
        // MailReturn give nothing and reopen the bag.
        menu->extraData = PackMailReturn(item, 0, 3);
        StartMenu_SetContinuation(menu, MailReturn);
        return true;
    // False makes BagDispatch restart the map and show the list.
    default:
        return false;
    }
}

void StartIndex(FieldTask *task)
{
    StartApplication(MenuOf(task), FieldApp_StartIndex(FieldOf(task)), ReturnToMenu);
}

void StartParty(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    StartApplication(menu, FieldApp_OpenPartyMenu(FieldOf(task), menu->fieldMoveContext, 0), PartyDispatch);
}

void StartBag(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    BagScreenArgs *args = FieldApp_OpenBag(FieldOf(task), menu->itemUseContext);
    StartApplication(menu, args, BagDispatch);
    FieldSystem_PrepareSaveIfAllowed(FieldOf(task));
}

void TrainerCardReturn(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    auto *record = static_cast<TrainerCardRecord *>(menu->continuationData);
    // The polish is read out of the record, so it has to be saved before the record is freed.
    TrainerCard_SaveBadgePolish(FieldOf(task), record);
    TrainerCard_Free(record);
    // Cleared because ReturnToMenu calls FreeData, which would otherwise free the record a second
    // time.
    menu->continuationData = nullptr;
    ReturnToMenu(task);
}

void StartTrainerCard(FieldTask *task)
{
    StartApplication(MenuOf(task), FieldApp_StartTrainerCard(FieldOf(task)), TrainerCardReturn);
}

// Without the reset, FreeData in ReturnToMenu would pass the save's option record to the heap as
// if it were a block of its own.
void OptionsReturn(FieldTask *task)
{
    // The save's own record: nothing to free.
    MenuOf(task)->continuationData = nullptr;
    ReturnToMenu(task);
}

void StartOptions(FieldTask *task)
{
    StartApplication(MenuOf(task), FieldApp_StartOptions(FieldOf(task)), OptionsReturn);
}

void GreetingReturn(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    auto *args = static_cast<PhraseInputArgs *>(menu->continuationData);
    // Read before the arguments are freed, because the next state depends on it.
    const bool cancelled = PhraseInputArgs_IsCancelled(args) != 0;
    PhraseInputArgs_Free(args);
    menu->continuationData = nullptr;
    FieldSystem_StartMapProcess(FieldOf(task));
    // Cancelling brings the list back. A confirmed greeting ends the menu once the map has faded
    // in.
    menu->state = cancelled ? kStateShowAgain : kStateFadeInThenEnd;
}

// Opens the input on a freshly initialised sentence. If the arguments cannot be made the input is
// not started, and StartApplication turns the null into a return to the list.
void StartGreeting(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    PhraseInputArgs *args = PhraseInputArgs_New(PHRASE_INPUT_SENTENCE, 0, FieldOf(task)->saveData, START_MENU_HEAP);
    if (args != nullptr) {
        Sentence greeting;
        Sentence_Init(&greeting, 4);
        PhraseInputArgs_SetSentence(args, &greeting);
        FieldApp_StartPhraseInput(FieldOf(task), args);
    }
    StartApplication(menu, args, GreetingReturn);
}

// Does not call `start` yet. kStateStartApp waits for the wipe to finish and frees the list first,
// so the entries stay visible while the screen darkens.
void FadeOutInto(StartMenu *menu, StartMenuContinuation start)
{
    FieldMap_StartFade(0);
    menu->continuation = start;
    menu->state = kStateStartApp;
}

// False when the frame ends at once (the task is no longer the menu).
bool RunEntry(FieldTask *task, u32 entry)
{
    StartMenu *menu = MenuOf(task);
    FieldSystem *fieldSystem = FieldOf(task);
    switch (entry) {
    case START_MENU_INDEX:
        FadeOutInto(menu, StartIndex);
        return true;
    case START_MENU_PARTY:
        FadeOutInto(menu, StartParty);
        return true;
    case START_MENU_BAG:
        FadeOutInto(menu, StartBag);
        return true;
    case START_MENU_TRAINER_CARD:
        FadeOutInto(menu, StartTrainerCard);
        return true;
    case START_MENU_OPTIONS:
        FadeOutInto(menu, StartOptions);
        return true;
    case START_MENU_GREETING:
        FadeOutInto(menu, StartGreeting);
        return true;
    // The save script shows its own messages over the map, so the windows go now. The menu record
    // stays, because this task goes on after the script.
    case START_MENU_SAVE:
        CloseWindows(menu, fieldSystem);
        menu->state = kStateSave;
        return true;
    // Ends the menu for good. The script number is picked while the zone flag can still be read,
    // the objects are released, and the script takes over this same task. The false result makes
    // StartMenu_RunTask return before it touches the freed menu.
    case START_MENU_RETIRE: {
        const u16 script = InCatchingZone(fieldSystem) ? START_MENU_RETIRE_ZONE_SCRIPT : START_MENU_RETIRE_SCRIPT;
        CloseWindows(menu, fieldSystem);
        FreeMenu(task);
        MapObjectManager_UnpauseAll(ObjectsOf(fieldSystem));
        ScriptManager_ReplaceTask(task, script, nullptr);
        return false;
    }
    default:
        menu->state = kStateClose;
        return true;
    }
}

// Keeps cursor sprite, icons and remembered entry in step with the choice menu. Positions are
// scaled by 4096: row 2 gives 68 * 4096 = 278528.
void MoveCursor(StartMenu *menu, FieldSystem *fieldSystem, u32 oldRow, u32 newRow)
{
    if (menu->cursorSprite != nullptr) {
        const FixedVec3 position { kCursorX * 4096, (kRowY + kRowStep * static_cast<s32>(newRow)) * 4096, 0 };
        Sprite_SetPosition(menu->cursorSprite, &position);
    }
    SetIcon(menu, oldRow, 0, 0);
    // Offset 1 plays the animation of becoming current; HandleInput moves the icon on to offset 2
    // when it ends.
    SetIcon(menu, newRow, 1, 1);
    menu->cursorRow = static_cast<u16>(newRow);
    // Stores the entry, not the row, so that the next list finds it even if its rows differ.
    fieldSystem->startMenuCursor = menu->entries[newRow];
}

bool HandleInput(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    FieldSystem *fieldSystem = FieldOf(task);
    if (menu->choiceMenu == nullptr) {
        menu->state = kStateClose;
        return true;
    }
    const u8 before = ChoiceMenu_GetCursorPos(menu->choiceMenu);
    menu->result = ChoiceMenu_ProcessInputWithSound(menu->choiceMenu, kCursorSound);
    const u8 after = ChoiceMenu_GetCursorPos(menu->choiceMenu);
    // The bound protects the entries table, which MoveCursor reads at the new row.
    if (after != before && after < menu->count) {
        MoveCursor(menu, fieldSystem, before, after);
        Window_ScheduleCopyToVram(&menu->menuWindow);
    }
    // Once the current icon's first animation has ended, it changes to the resting one. This runs
    // on steps without a key press too, so it has to come before the early return below.
    const u32 row = menu->cursorRow;
    if (row < START_MENU_ICON_SPRITES - 1 && menu->iconSprites[row] != nullptr
        && Sprite_GetAnimation(menu->iconSprites[row]) == menu->iconBase[row] + 1u
        && !Sprite_IsAnimating(menu->iconSprites[row])) {
        SetIcon(menu, row, 2, 1);
    }
    if (menu->result == MENU_NOTHING_CHOSEN) {
        return true;
    }
    // Cancel, the exit entry and values that are no entry number all close the menu, so RunEntry
    // receives valid entries only.
    if (menu->result == MENU_CANCELLED || menu->result == START_MENU_EXIT || menu->result < 0
        || menu->result >= START_MENU_ENTRY_COUNT) {
        menu->state = kStateClose;
        return true;
    }
    return RunEntry(task, static_cast<u32>(menu->result));
}

// Starts one of two scripts as a child task. The script for a save that would overwrite another
// gets no result to fill in, and saveScript tells AfterSave which one ran.
void StartSave(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    FieldSystem *fieldSystem = FieldOf(task);
    if (fieldSystem->saveData != nullptr && SaveData_WouldOverwrite(fieldSystem->saveData)) {
        menu->saveScript = START_MENU_SAVE_OVER_OTHER_SCRIPT;
        ScriptManager_StartChild(task, START_MENU_SAVE_OVER_OTHER_SCRIPT, nullptr, nullptr);
    } else {
        menu->saveScript = START_MENU_SAVE_SCRIPT;
        // The script writes its result after this function has returned, so the word must live on
        // the heap and not on the stack. If there is no room, AfterSave treats the game as not
        // saved.
        menu->saveResult = static_cast<u16 *>(Heap_AllocFromHead(START_MENU_HEAP, sizeof(u16)));
        if (menu->saveResult != nullptr) {
            *menu->saveResult = 0;
        }
        ScriptManager_StartChild(task, START_MENU_SAVE_SCRIPT, nullptr, menu->saveResult);
    }
    // AfterSave reads the result on this task's next step, which relies on the child script having
    // finished by then.
    menu->state = kStateAfterSave;
}

void AfterSave(StartMenu *menu)
{
    if (menu->saveScript == START_MENU_SAVE_OVER_OTHER_SCRIPT) {
        menu->state = kStateOpen;
        return;
    }
    const bool saved = menu->saveResult != nullptr && *menu->saveResult != 0;
    if (menu->saveResult != nullptr) {
        Heap_Free(menu->saveResult);
        menu->saveResult = nullptr;
    }
    // After a save the menu simply ends, its windows being closed already. Otherwise it goes
    // through kStateOpen, which builds them anew.
    menu->state = saved ? kStateEnd : kStateOpen;
}

void EvolutionStart(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    FieldSystem *fieldSystem = FieldOf(task);
    Sound_StopAll();
    // Set before anything can fail: with no heap or no scene, EvolutionEnd finds a null scene and
    // goes straight back to the bag.
    menu->state = kStateEvolutionEnd;
    if (!Heap_Create(HEAP_ID_APPLICATION, START_MENU_EVOLUTION_HEAP, START_MENU_EVOLUTION_HEAP_SIZE)) {
        menu->evolutionScene = nullptr;
        return;
    }
    SaveData *save = fieldSystem->saveData;
    Party *party = SaveData_GetParty(save);
    menu->evolutionScene = EvolutionScene_New(party, Party_GetCreature(party, menu->evolutionSlot),
        menu->evolutionSpecies, SaveData_GetOptions(save), SummaryScreen_AreContestPagesUnlocked(save),
        SaveData_GetIndexProgress(save), SaveData_GetBag(save), SaveData_GetGameRecords(save),
        SaveData_GetWatchSaveData(save), static_cast<s32>(menu->evolutionMethod),
        menu->evolutionKind == kEvolutionKindLevel ? EVOLUTION_SCENE_FLAGS_LEVEL : EVOLUTION_SCENE_FLAGS_ITEM,
        START_MENU_EVOLUTION_HEAP);
    if (menu->evolutionScene == nullptr) {
        // Destroyed here because EvolutionEnd destroys the heap only when there is a scene.
        Heap_Destroy(START_MENU_EVOLUTION_HEAP);
    }
}

// Called on each step until the scene is done. The scene is freed before the heap it was created
// in.
void EvolutionEnd(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    auto *scene = static_cast<EvolutionScene *>(menu->evolutionScene);
    if (scene != nullptr) {
        if (!EvolutionScene_IsDone(scene)) {
            return;
        }
        EvolutionScene_Free(scene);
        Heap_Destroy(START_MENU_EVOLUTION_HEAP);
        menu->evolutionScene = nullptr;
    }
    // EvolutionStart stopped all sound, so the field's music has to be started again before the
    // bag opens.
    Sound_StopSequence(kEvolutionSequence, 0);
    Sound_StoreScene(0);
    Sound_PlayBgm(Sound_GetFieldBgm());
    ReopenBagAt(task, menu->evolutionSlot);
}

// Advances the icons once per task step. While an application runs there is no choice menu, and
// the sprites are already freed.
void UpdateIcons(StartMenu *menu)
{
    if (menu->choiceMenu == nullptr || !menu->iconsMade) {
        return;
    }
    if (menu->cursorSprite != nullptr) {
        Sprite_UpdateAnimation(menu->cursorSprite, kAnimationStep);
    }
    for (Sprite *icon : menu->iconSprites) {
        if (icon != nullptr) {
            Sprite_UpdateAnimation(icon, kAnimationStep);
        }
    }
    SpriteList_Update(menu->icons.spriteList);
}

StartMenu *NewMenu(u32 mask, u32 unionMenu)
{
    auto *menu = static_cast<StartMenu *>(Heap_AllocFromHead(START_MENU_HEAP, sizeof(StartMenu)));
    if (menu == nullptr) {
        return nullptr;
    }
    // Zeroing also sets the state to kStateOpen and every pointer to null, which the free
    // functions test. The windows are initialised after it, or the memset would wipe that out.
    std::memset(menu, 0, sizeof(*menu));
    Window_Init(&menu->menuWindow);
    Window_Init(&menu->zoneWindow);
    menu->entryMask = mask;
    menu->unionMenu = unionMenu;
    return menu;
}

// A player caught between steps is turned to the direction already faced, before the open state
// pauses the map objects.
void StopPlayer(FieldSystem *fieldSystem)
{
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    if (avatar != nullptr && PlayerAvatar_IsBetweenSteps(avatar)) {
        PlayerAvatar_TurnInPlace(avatar, PlayerAvatar_GetDirection(avatar));
    }
}

void OpenWithMask(FieldSystem *fieldSystem, u32 mask, u32 unionMenu)
{
    if (fieldSystem == nullptr) {
        return;
    }
    // The record is made before the player is stopped, so a full heap leaves the field unchanged.
    // From the task's start on, the task owns the record.
    StartMenu *menu = NewMenu(mask, unionMenu);
    if (menu == nullptr) {
        return;
    }
    StopPlayer(fieldSystem);
    FieldTask_Start(fieldSystem, StartMenu_RunTask, menu);
}

} // namespace

// Keeps the pointer and does not copy the table, so the table must stay valid as long as menus can
// run.
void StartMenu_SetUses(const StartMenuUses *uses)
{
    sUses = uses;
}

// Changes the built-in table and selects it again, which undoes an earlier StartMenu_SetUses.
void StartMenu_SetFieldMoveUses(void (*fill)(FieldSystem *fieldSystem, void *context),
    bool (*start)(FieldTask *menuTask, u32 slot, u32 move, void *context))
{
    sItemFieldUses.fillFieldMoveContext = fill;
    sItemFieldUses.startFieldMove = start;
    sUses = &sItemFieldUses;
}

// Starts from the two entries that stay hidden and adds a bit for each entry the player has not
// earned yet. Without a save it returns just those two bits, 0x180.
u32 StartMenu_GetEntryMask(FieldSystem *fieldSystem)
{
    u32 mask = kBaseMask;
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return mask;
    }
    if (!IndexProgress_IsObtained(SaveData_GetIndexProgress(fieldSystem->saveData))) {
        mask |= 1u << START_MENU_INDEX;
    }
    if (GetVar(fieldSystem, START_MENU_VAR_STARTER) == 0) {
        mask |= 1u << START_MENU_PARTY;
    }
    if (!CheckFlag(fieldSystem, START_MENU_FLAG_BAG_OBTAINED)) {
        mask |= 1u << START_MENU_BAG;
    }
    // This map hides party and bag even when the player already has them.
    if (MapIdOf(fieldSystem) == kMapNoStarterNoBag) {
        mask |= (1u << START_MENU_PARTY) | (1u << START_MENU_BAG);
    }
    return mask;
}

// The first match wins, so a catching zone outranks every other place. The link and union rooms
// are tested only after a script; the other openers pass those masks themselves.
u32 StartMenu_GetSituationMask(FieldSystem *fieldSystem, bool afterScript)
{
    if (fieldSystem == nullptr) {
        return kBaseMask;
    }
    if (InCatchingZone(fieldSystem)) {
        return START_MENU_MASK_CATCHING_ZONE;
    }
    if (InMigrationPark(fieldSystem)) {
        return START_MENU_MASK_MIGRATION_PARK;
    }
    if (FieldSystem_IsOnMap493(fieldSystem)) {
        return START_MENU_MASK_MAP_493;
    }
    if (afterScript && fieldSystem->locationMode == LOCATION_MODE_LINK_ROOM) {
        return START_MENU_MASK_LINK_ROOM;
    }
    if (afterScript && fieldSystem->locationMode == LOCATION_MODE_UNION_ROOM) {
        return START_MENU_MASK_UNION_ROOM;
    }
    return StartMenu_GetEntryMask(fieldSystem);
}

// `entries` needs room for nine bytes, the most a mask of 0 can give. Mask 0x180 skips 8 and 7 and
// yields 0 to 6, a count of 7.
u32 StartMenu_BuildEntries(u32 mask, u8 *entries)
{
    u32 count = 0;
    for (u8 entry : kDisplayOrder) {
        if ((mask & (1u << entry)) == 0) {
            entries[count++] = entry;
        }
    }
    return count;
}

// Menus of four or more entries wrap from one end to the other; shorter ones stop.
u8 StartMenu_GetChoiceAttribute(u32 count)
{
    return count < 4 ? 24 : 88;
}

// Entry 4 uses animations 12 to 14. Only the bag has a second set, chosen by the player's gender.
u32 StartMenu_GetIconAnimation(u32 entry, u32 playerGender)
{
    if (entry == START_MENU_BAG && playerGender != 0) {
        return kFemaleBagAnimation;
    }
    return entry * 3;
}

void StartMenu_Open(FieldSystem *fieldSystem)
{
    OpenWithMask(fieldSystem, StartMenu_GetSituationMask(fieldSystem, false), 0);
}

void StartMenu_OpenUnionRoom(FieldSystem *fieldSystem)
{
    OpenWithMask(fieldSystem, START_MENU_MASK_UNION_ROOM, 1);
}

void StartMenu_OpenLinkRoom(FieldSystem *fieldSystem)
{
    OpenWithMask(fieldSystem, START_MENU_MASK_LINK_ROOM, 0);
}

// Turns the running script's task into the menu and does not start a second one, so there must be
// a task. If the record cannot be made, that task is left as it was.
void StartMenu_OpenAfterScript(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->task == nullptr) {
        return;
    }
    FieldSound_PlayEffect(kOpenSound);
    const u32 mask = StartMenu_GetSituationMask(fieldSystem, true);
    StartMenu *menu = NewMenu(mask, mask == START_MENU_MASK_UNION_ROOM ? 1 : 0);
    if (menu != nullptr) {
        FieldTask_Change(fieldSystem->task, StartMenu_RunTask, menu);
    }
}

// For a function that has already started an application. The caller stores the block in
// continuationData itself, and the continuation runs once the map and the child process have
// stopped.
void StartMenu_SetContinuation(StartMenu *menu, StartMenuContinuation continuation)
{
    if (menu == nullptr) {
        return;
    }
    menu->continuation = continuation;
    menu->state = kStateReturn;
}

// For work that has to run on the map after the menu. The action replaces the menu as the task's
// function once the map has faded in, and `data` passes to it.
void StartMenu_SetPendingAction(FieldTask *task, s32 (*action)(FieldTask *task), void *data)
{
    StartMenu *menu = MenuOf(task);
    if (menu == nullptr) {
        return;
    }
    menu->pendingAction = action;
    menu->continuationData = data;
    menu->state = kStatePendingFadeIn;
}

void StartMenu_ReopenParty(FieldTask *task, u8 slot)
{
    ReopenParty(task, PARTY_MENU_MODE_FIELD, slot, 0);
}

void StartMenu_RestartMapAndShow(FieldTask *task)
{
    ReturnToMenu(task);
}

void StartMenu_ReopenBag(FieldTask *task)
{
    ReopenBagAt(task, 0);
}

// One step of the menu; 1 ends the task and 0 keeps it. States that leave the switch with break
// still have a menu for UpdateIcons, so a state that frees it must return directly.
s32 StartMenu_RunTask(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    FieldSystem *fieldSystem = FieldOf(task);
    if (menu == nullptr) {
        return 1;
    }
    switch (menu->state) {
    case kStateOpen:
        MapObjectManager_PauseAll(ObjectsOf(fieldSystem));
        FillContexts(menu, fieldSystem);
        CreateListAndZone(menu, fieldSystem);
        menu->state = kStateInput;
        break;
    case kStateInput:
        if (!HandleInput(task)) {
            return 0;
        }
        break;
    case kStateStartApp:
        // The list may go only when the screen is fully dark. The continuation then starts the
        // application and sets the next state.
        if (ScreenWipe_IsDone()) {
            FreeListAndIcons(menu);
            RemoveWindows(menu);
            if (menu->continuation != nullptr) {
                menu->continuation(task);
            }
        }
        break;
    case kStateReturn:
        // Both processes must have ended: the application is then finished with its block, and the
        // continuation may read and free it.
        if (!FieldSystem_IsMapProcessRunning(fieldSystem) && !FieldSystem_IsChildProcessRunning(fieldSystem)
            && menu->continuation != nullptr) {
            menu->continuation(task);
        }
        break;
    case kStateSave:
        StartSave(task);
        return 0;
    case kStateAfterSave:
        AfterSave(menu);
        break;
    case kStateEvolutionStart:
        EvolutionStart(task);
        break;
    case kStateEvolutionEnd:
        EvolutionEnd(task);
        break;
    case kStateFadeInThenEnd:
        if (FieldSystem_IsMapActive(fieldSystem)) {
            FieldMap_StartFade(1);
            menu->state = kStateEndAfterWipe;
        }
        break;
    case kStateEndAfterWipe:
        if (ScreenWipe_IsDone()) {
            menu->state = kStateEnd;
        }
        break;
    case kStatePendingFadeIn:
        if (FieldSystem_IsMapActive(fieldSystem)) {
            // The map has been restarted since the menu first paused its objects, so they must be
            // paused again.
            MapObjectManager_PauseAll(ObjectsOf(fieldSystem));
            FieldMap_StartFade(1);
            menu->state = kStateHandOver;
        }
        break;
    case kStateHandOver:
        if (ScreenWipe_IsDone()) {
            // Action and data are copied out because FreeMenu releases the record that holds them.
            // The data now belongs to the action.
            s32 (*action)(FieldTask *) = menu->pendingAction;
            void *data = menu->continuationData;
            menu->continuationData = nullptr;
            FreeMenu(task);
            // With nothing to hand over to, the objects are released here and the task ends.
            if (action == nullptr) {
                MapObjectManager_UnpauseAll(ObjectsOf(fieldSystem));
                return 1;
            }
            FieldTask_Change(task, action, data);
        }
        return 0;
    case kStateShowAgain:
        // The list needs the map's backgrounds, so it is built only when the map is active, and
        // before the fade shows the screen.
        if (FieldSystem_IsMapActive(fieldSystem)) {
            MapObjectManager_PauseAll(ObjectsOf(fieldSystem));
            CreateListAndZone(menu, fieldSystem);
            FieldMap_StartFade(1);
            menu->state = kStateWaitShown;
        }
        break;
    case kStateClose:
        CloseWindows(menu, fieldSystem);
        FreeMenu(task);
        MapObjectManager_UnpauseAll(ObjectsOf(fieldSystem));
        return 1;
    case kStateWaitShown:
        // Input waits for the fade to end, so no key acts on a list that is still half dark.
        if (ScreenWipe_IsDone()) {
            menu->state = kStateInput;
        }
        break;
    case kStateEnd:
    default:
        // The windows were closed or removed on the way here, so unlike kStateClose this clears no
        // frames.
        FreeMenu(task);
        MapObjectManager_UnpauseAll(ObjectsOf(fieldSystem));
        return 1;
    }
    UpdateIcons(menu);
    return 0;
}
