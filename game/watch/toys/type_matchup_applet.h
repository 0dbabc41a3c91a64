#pragma once
// Applet 15, the type matchup: an attacking type and one or two defending
// types picked with six arrows, the three names, a rating 0-5 as five
// marks and the rating's message. The choice changes only on a release on
// an arrow; it goes to the scratch buffer under the applet id when the
// applet ends, so a close and reopen keeps it. Type names are bank 624's
// entries 0-17, the messages bank 456's entries 0-5 and "none" its entry
// 6; a missing entry prints nothing.
//
// Sources: type_matchup_applet.cpp.
#include "zul/types.h"

#include <cstddef>

struct WatchDevice;

inline constexpr u16 TYPE_MATCHUP_TYPES = 18;
inline constexpr u16 TYPE_MATCHUP_NONE = 18;

// The stored record (12 bytes).
struct TypeMatchupRecord {
    u32 lastButton;
    u16 rating;
    u16 attacking;
    u16 defending1;
    u16 defending2;
};
static_assert(sizeof(TypeMatchupRecord) == 12);
static_assert(offsetof(TypeMatchupRecord, rating) == 4);
static_assert(offsetof(TypeMatchupRecord, defending2) == 10);

void TypeMatchupApplet_Entry(WatchDevice *device);

// 0 no effect, 1-2 weak, 3 normal, 4-5 strong; types above 17 count as
// none (for the first defending type too).
u16 TypeMatchup_GetRating(u16 attacking, u16 defending1, u16 defending2);
// The next type in the display order; with allowNone the ends step to 18.
u16 TypeMatchup_StepType(u16 type, s32 direction, bool allowNone);
