#pragma once
// The bag's refusal texts for an item. Kinds 1, 2 and 3 are entries 56,
// 111 and 112 of the bag's bank 7; any other kind is the general refusal,
// entry 36 of bank 213 with the player's name in slot 0. The item's own
// field-use refusals are not known yet: every item gets the general one.
//
// Items that show what they hold format bank 7's entry for them with the
// counts from the save, left-aligned: item 0 entry 99; 432 entry 97 with
// the facility points; 434 entry 92 with the seals in their case; 435 entry
// 93 with the accessories held and the backdrops owned; 444 entry 57 with
// the coins.
#include "zul/types.h"

struct SaveData;
struct String;
struct TrainerInfo;

inline constexpr u32 ITEM_MESSAGE_BANK_BAG = 7;
inline constexpr u32 ITEM_MESSAGE_BANK_REFUSAL = 213;

void Item_GetCannotUseMessage(const TrainerInfo *trainerInfo, String *string, u32 item, u32 kind, u32 heapId);
void ItemMessage_FormatCannotUse(const TrainerInfo *trainerInfo, String *string, u32 item, u32 kind, u32 heapId);
void ItemMessage_FormatFieldUseRefusal(SaveData *save, String *string, u32 item, u32 heapId);
// 1 and the string formatted for those items; 0 and the string untouched
// for any other.
u32 Item_FormatCaseContentsMessage(SaveData *save, String *string, u32 item, u32 heapId);
