#pragma once
// Items that do something on the overworld: item parameter 6 picks a row of
// the field-use table, whose row gives up to three functions: the use of the
// item chosen in the bag (the start menu calls it with its task), the use of
// the item registered to the field button, and the check both ask first
// (0 usable, else the reason: -1, 1, 2 or 3, shown with the cannot-use
// message of that kind). The applications the rows open belong to the field
// launchers, which hand themselves over through ItemFieldUse_SetApps;
// without them a row that opens one starts nothing.
//
// Bounds: a row outside the table has no functions (such an item has no
// field use); a mail item outside 137-148 opens no mail; blocks that cannot
// be allocated start nothing. Main thread only.
//
// Sources: item_field_use.cpp, item_field_use_tasks.cpp.
#include "game/field_events/tasks/field_task.h"
#include "zul/types.h"

struct FieldSystem;
struct MapObject;
struct PlayerAvatar;
struct String;

inline constexpr u32 ITEM_FIELD_USE_ROWS = 25;
inline constexpr u32 ITEM_FIELD_USE_NO_ITEM_MAP = 493;
inline constexpr u32 FLAG_NO_CYCLING = 2454;
inline constexpr u32 ITEM_BAG_NEXT_STEP_TASK = 10;

enum ItemFieldUseKind : u32 {
    ITEM_FIELD_USE_FROM_BAG = 0,
    ITEM_FIELD_USE_FROM_FIELD = 1,
    ITEM_FIELD_USE_CHECK = 2,
};

// The berry state bits of the patch in front.
enum ItemUseBerryState : u32 {
    ITEM_USE_BERRY_NONE = 0,
    ITEM_USE_BERRY_SECOND_VALUE = 1,
    ITEM_USE_BERRY_EMPTY = 3,
    ITEM_USE_BERRY_GROWING = 4,
};

struct ItemUseContext {
    u32 mapId;
    u32 partnerFollowing;
    u32 form;
    u16 frontBehavior;
    u16 ownBehavior;
    u32 berryState;
    PlayerAvatar *avatar;
    FieldSystem *fieldSystem;
};

// A launcher starts its application as the field's child and answers the
// application's data (freed after it ends), or null when it started none.
using ItemFieldUseLauncher = void *(*)(FieldSystem *fieldSystem);

// The field-button use: owned by the task a field use starts, else freed.
struct ItemFieldUseRecord {
    FieldSystem *fieldSystem;
    ItemUseContext context;
    ItemFieldUseLauncher launcher;
    u16 itemId;
    u32 state;
    void *data;
};

// What the start menu does after a bag use.
enum ItemBagNext : u32 {
    ITEM_BAG_NEXT_NONE = 0,
    ITEM_BAG_NEXT_TASK,         // the map restarted; the task takes over (step value 10)
    ITEM_BAG_NEXT_PARTY_RETURN, // the party menu runs; its return step follows
    ITEM_BAG_NEXT_APP_RETURN,   // an application runs; the tool item's return follows
    ITEM_BAG_NEXT_MAIL_RETURN,  // the mail host reads the item's mail; the mail return follows
};

struct ItemBagUse {
    FieldTask *startMenuTask;
    FieldSystem *fieldSystem; // the start menu task's
    u16 itemId;
    u16 bagValue;
    // Filled by the use.
    u32 next;
    u32 nextStep;
    FieldTaskFunc nextTask;
    void *nextData;
};

// The party menu asked for by a bag use: the launcher builds its argument
// (party, bag, mailbox, options, TV data, the start menu's return area)
// and starts it as the field's child.
struct ItemPartyMenuRequest {
    FieldTask *startMenuTask;
    u8 mode; // 5 use on a creature, 6 teach a machine's move, 16 row 20
    u8 withTvData;
    u8 withFieldSystem;
    u16 itemId;
    u16 bagValue;
    u16 move;
};

struct ItemFieldUseApps {
    void *(*startPartyMenu)(FieldSystem *fieldSystem, const ItemPartyMenuRequest *request);
    ItemFieldUseLauncher townMap;
    ItemFieldUseLauncher journal;
    ItemFieldUseLauncher selectCreature;
    ItemFieldUseLauncher friendRoster;
    ItemFieldUseLauncher recorder;
    void *(*startMail)(FieldSystem *fieldSystem, u32 mailDesign, u16 itemId);
    void (*releaseSelectCreature)(void *data);
    void (*prepareSaveIfAllowed)(FieldSystem *fieldSystem);
};
// Null: no application opens.
void ItemFieldUse_SetApps(const ItemFieldUseApps *apps);
const ItemFieldUseApps *ItemFieldUse_GetApps();

using ItemBagUseFunc = void (*)(ItemBagUse *use, const ItemUseContext *context);
// 0 when the record was not taken (the caller frees it).
using ItemFieldUseFunc = s32 (*)(ItemFieldUseRecord *record);
using ItemUseCheckFunc = s32 (*)(const ItemUseContext *context);

// The row's function of the kind (0 bag, 1 field, other check), or null;
// null as well for a row outside the table.
void *ItemFieldUse_GetFunction(u32 kind, u32 row);
ItemBagUseFunc ItemFieldUse_GetBagUse(u32 row);
ItemFieldUseFunc ItemFieldUse_GetFieldUse(u32 row);
ItemUseCheckFunc ItemFieldUse_GetCheck(u32 row);
// The row of an item (item parameter 6).
u32 Item_GetFieldUseRow(u32 item);

void ItemUseContext_Fill(FieldSystem *fieldSystem, ItemUseContext *context);
// The bag's dispatch: the check of the item's row (0 without one) and its
// bag use, which fills `use` (next ITEM_BAG_NEXT_NONE when the row has no
// bag use or started nothing). False when the row has no bag use.
s32 ItemFieldUse_CheckItem(u16 itemId, const ItemUseContext *context);
bool ItemFieldUse_UseFromBag(FieldTask *startMenuTask, u16 itemId, u16 bagValue, const ItemUseContext *context,
    ItemBagUse *use);
// The object on the tile in front, or beyond it when that tile is 0x80.
MapObject *ItemUse_FindObjectInFront(const PlayerAvatar *avatar);
// 1 when the press was taken (something started or a message shown).
int FieldSystem_UseRegisteredItem(FieldSystem *fieldSystem);
// The fade-out, launch, fade-in task on the record, which it then owns.
void ItemFieldUse_StartWithFade(ItemFieldUseRecord *record, ItemFieldUseLauncher launcher);
// The cannot-use message of the reason (kind 0 means the item's own
// refusal, as rows 0 and 19 show it) as the field task.
void ItemFieldUse_StartMessage(FieldSystem *fieldSystem, u16 itemId, s32 kind);
// The text the running message task shows (null for another task).
const String *ItemFieldUse_GetMessageText(FieldSystem *fieldSystem);

// The tasks the rows share.
s32 ItemFieldUse_MessageTask(FieldTask *task);
s32 ItemFieldUse_FadeTask(FieldTask *task);
s32 ItemFieldUse_ScriptTask(FieldTask *task);
s32 ItemFieldUse_BicycleTask(FieldTask *task);

// The 12-byte block of a script use: script id, item id, three zeros.
struct ItemScriptUse {
    u32 scriptId;
    u16 itemId;
    u16 zeros[3];
};
static_assert(sizeof(ItemScriptUse) == 12);
ItemScriptUse *ItemScriptUse_New(u32 scriptId, u16 itemId);
