#pragma once
// Stands in for the creature index's new-entry display (the page a first
// catch opens on) until the index screens are built: a record that is
// ready at once, keeps the caught creature and a picture whose position
// its caller moves, and draws nothing. The creature index issue replaces
// it with the real page.
//
// Sources: new_entry_display.cpp.
#include "zul/types.h"

struct BgConfig;
struct CreatureRecord;
struct PaletteData;

struct NewEntryPicture {
    s32 x;
    s32 y;
};

struct NewEntryDisplay {
    const CreatureRecord *creature;
    u32 national;
    u32 animating;
    NewEntryPicture picture;
};

// Null when the heap has no room. The configuration, palette data and
// picture manager are the real page's; the stand-in keeps none of them.
NewEntryDisplay *NewEntryDisplay_New(BgConfig *bgConfig, PaletteData *paletteData, void *pictures, u32 heapId,
    const CreatureRecord *creature, u32 national);
bool NewEntryDisplay_IsReady(const NewEntryDisplay *display);
void NewEntryDisplay_SetAnimating(NewEntryDisplay *display, u32 animating);
NewEntryPicture *NewEntryDisplay_GetPicture(NewEntryDisplay *display);
void NewEntryDisplay_Free(NewEntryDisplay *display);
