#pragma once
// The status kind a screen shows for a creature, by precedence: fainted
// (HP 0), poisoned, asleep, burned, frozen, paralysed, none. Shared by the
// party menu's panels and the summary screen.
//
// Sources: status_icon.cpp.
#include "zul/types.h"

struct CreatureRecord;

enum StatusIconKind : u32 {
    STATUS_ICON_PARALYSED = 1,
    STATUS_ICON_FROZEN = 2,
    STATUS_ICON_ASLEEP = 3,
    STATUS_ICON_POISONED = 4,
    STATUS_ICON_BURNED = 5,
    STATUS_ICON_FAINTED = 6,
    STATUS_ICON_NONE = 7,
};

// The kind from the HP and the status field's bits.
u32 StatusIcon_GetForValues(u32 hp, u32 status);
u32 StatusIcon_GetForCreature(const CreatureRecord *creature);
