#pragma once
// Item data: archive 15 holds one 36-byte parameter record per item id
// (0-467), read parameter by parameter. The item table maps an item to its
// members: the data member is the item id itself; in the item icon archive
// (16) member 0 holds the icons' animations and member 1 their cells, then
// each item from 0 to 467 has its characters and its palette, two members
// in item order from member 2, and the close icon (ITEM_CLOSE_ICON) follows
// the last item. An item past 467, a missing member or one shorter than a
// record reads every parameter as 0 and loads as null; past 467 the icon
// columns give item 0's icon (the close icon its own), and an unknown
// column reads 0.
//
// Sources: item_data.cpp, item_names.cpp.
#include "zul/types.h"

struct String;

inline constexpr u32 ITEM_COUNT = 468;
inline constexpr u32 ITEM_DATA_SIZE = 36;
inline constexpr u32 ITEM_PARAM_COUNT = 59;
inline constexpr u32 ITEM_ICON_ARCHIVE = 16;
inline constexpr u32 ITEM_CLOSE_ICON = 0xFFFF;

enum ItemParam : u32 {
    ITEM_PARAM_PRICE = 0,
    ITEM_PARAM_HOLD_EFFECT = 1,
    ITEM_PARAM_HOLD_EFFECT_POWER = 2,
    ITEM_PARAM_IMPORTANT = 3,
    ITEM_PARAM_REGISTRABLE = 4,
    ITEM_PARAM_POCKET = 5,
    ITEM_PARAM_FIELD_USE = 6,
    ITEM_PARAM_BATTLE_USE = 7,
    ITEM_PARAM_EATEN_EFFECT = 8,
    ITEM_PARAM_THROWN_EFFECT = 9,
    ITEM_PARAM_THROWN_POWER = 10,
    ITEM_PARAM_MOVE_POWER = 11,
    ITEM_PARAM_MOVE_TYPE = 12,
    ITEM_PARAM_BATTLE_POCKET = 13,
    ITEM_PARAM_CREATURE_USE = 14,
    ITEM_PARAM_HP_AMOUNT = 54,
};

enum ItemDataKind : u32 {
    ITEM_DATA_KIND_PARAMS = 0,
    ITEM_DATA_KIND_ICON = 1,
    ITEM_DATA_KIND_ICON_PALETTE = 2,
};

enum ItemTableColumn : u32 {
    ITEM_TABLE_DATA_MEMBER = 0,
    ITEM_TABLE_ICON_MEMBER = 1,
    ITEM_TABLE_ICON_PALETTE_MEMBER = 2,
};

struct ItemData {
    u8 bytes[ITEM_DATA_SIZE];
};
static_assert(sizeof(ItemData) == 36);

// Every item's record in id order, absent ones zeroed.
struct ItemTable {
    ItemData records[ITEM_COUNT];
};

// False (record zeroed) when the item's record is absent.
bool ItemData_Read(u32 item, ItemData *record);
// Kind 0 the parameter record, 1 the icon's character file, 2 its palette
// file (archive 16, whole); null when absent. Freed with Heap_Free.
void *ItemData_Load(u32 item, u32 kind, u32 heapId);
// Parameters 0-58; the signed amounts (48-53, 56-58) come back sign-extended.
s32 ItemData_GetParam(const ItemData *record, u32 param);
s32 Item_GetParam(u32 item, u32 param, u32 heapId);

ItemTable *ItemTable_Load(u32 heapId);
const ItemData *ItemTable_GetRecord(const ItemTable *table, u32 index);
u32 ItemTable_GetValue(u32 item, u32 column);
u32 ItemIcon_GetCellMemberIndex();
u32 ItemIcon_GetAnimMemberIndex();

// Message bank 392 (names) and 391 (descriptions), entry = item; an item
// past 467 gives an empty text.
void Item_LoadNameInto(String *string, u32 item, u32 heapId);
void Item_LoadDescriptionInto(String *string, u32 item, u32 heapId);
