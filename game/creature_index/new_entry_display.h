#pragma once
// The entry a battle shows after catching a species not caught before: the
// caught creature's picture on a black-faded main screen, its cry, and a
// two-file palette cycle on main BG palette 0. It reads no input; the
// capture task polls it, ends it and keeps the picture.
//
// Sources: new_entry_display.cpp.
#include "zul/types.h"

struct BgConfig;
struct CreatureRecord;
struct CreatureSprite;
struct CreatureSpriteManager;
struct PaletteData;
struct SysTask;

struct NewEntryDisplayArgs {
    BgConfig *bg;
    PaletteData *palette;
    CreatureSpriteManager *creatureSprites;
    u32 heapId;
    const CreatureRecord *creature;
    u32 nationalIndex;
};

struct NewEntryPaletteCycle {
    void *files[2];
    const u16 *colors[2];  // null when its file is missing
    s32 counter;
    s32 limits[2];
    s32 index;
};

struct NewEntryDisplay {
    BgConfig *bg;
    PaletteData *palette;
    CreatureSprite *picture;
    s32 state;
    u32 species;
    SysTask *task;
    NewEntryPaletteCycle paletteCycle;
    u32 paletteCycleOn;
};

inline constexpr u32 NEW_ENTRY_ARCHIVE = 69;
inline constexpr s32 NEW_ENTRY_PICTURE_X = 48;
inline constexpr s32 NEW_ENTRY_PICTURE_Y = 72;

// Null when the heap has no room or the arguments are missing.
NewEntryDisplay *NewEntryDisplay_New(const NewEntryDisplayArgs *args);
// After the palette record's fades, the picture's fade and the cry.
bool NewEntryDisplay_IsReady(const NewEntryDisplay *display);
// Null when the caller gave no picture manager.
CreatureSprite *NewEntryDisplay_GetCreatureSprite(NewEntryDisplay *display);
// 0 freezes main BG palette 0 at the file last queued.
void NewEntryDisplay_SetPaletteCycle(NewEntryDisplay *display, u32 on);
// The picture stays in the caller's manager.
void NewEntryDisplay_Delete(NewEntryDisplay *display);
