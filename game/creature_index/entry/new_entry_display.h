#pragma once
// The entry a battle shows after catching a species not caught before: on
// the main screen the caught creature's picture, the species label with its
// number and name, the category plate, the type icons, the footprint, the
// height and weight, the description and a heading, faded in from black,
// then the creature's cry and a two-file palette cycle on main BG palette 0.
// It reads no input; the capture task polls it, ends it and keeps the
// picture.
//
// It lives on the caller's heap, BG configuration, palette record and
// creature-picture manager, and installs an OBJ character manager of its
// own: the caller takes its own out first. Without a BG configuration it
// draws no layers; without archives 69 or 70 it shows what it can.
//
// Sources: new_entry_display.cpp.
#include "game/creature_index/index_drawing.h"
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
    // The index's drawing helpers over this display's own sprite list,
    // text sprites, label and window on main layer 1.
    IndexDrawing drawing;
    SpriteHandle *footprint;
    s32 footprintLoaded;
    SpriteHandle *categoryPlate;
    IndexTextSlot *categoryText;
    SpriteHandle *typeIcons[2];  // the second null when both types show one icon
    s32 iconsLoaded;
    s32 ownsCharTransfer;
    s32 fontLoaded;
    s32 state;
    u32 species;
    u32 form;
    SysTask *task;
    NewEntryPaletteCycle paletteCycle;
    u32 paletteCycleOn;
};

inline constexpr u32 NEW_ENTRY_ARCHIVE = 69;
inline constexpr s32 NEW_ENTRY_PICTURE_X = 48;
inline constexpr s32 NEW_ENTRY_PICTURE_Y = 72;
inline constexpr s32 NEW_ENTRY_FOOTPRINT_ID = 4000;
inline constexpr s32 NEW_ENTRY_ICON_ID = 17000;
inline constexpr u32 NEW_ENTRY_HEADING = 110;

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
