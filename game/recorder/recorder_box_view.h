#pragma once
// The box view the recorder's box screens share (top state 6, sending one
// of the player's storage boxes; top state 7, browsing boxes others sent):
// a box snapshot with its wallpaper, 30 icons, the box name and the
// picture and species name of one creature, and the work record of both
// screens. Open to the recorder's sources and its tests.
//
// A snapshot is taken in once (BoxView_TakeSnapshot) and trusted after:
// species outside 1-493 that are not eggs become empty slots, forms a
// species lacks read 0 and the name ends at its 20 characters, so nothing
// drawn from a received box reads outside a table.
//
// Sources: recorder_box_view.cpp (the view and top state 6),
// recorder_box_browse.cpp (top state 7).
#include "game/graphics/bg/window.h"
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_list.h"
#include "game/recorder/recorder_panels.h"
#include "zul/types.h"

struct BoxStorage;
struct CreatureSprite;
struct SpriteHandle;
struct TouchButtons;

inline constexpr u32 BOX_VIEW_SLOTS = 30;
inline constexpr u32 BOX_VIEW_BOXES = 18;
inline constexpr u32 BOX_VIEW_CATEGORIES = 6;
inline constexpr u32 BOX_VIEW_RECEIVED_MOST = 20;
inline constexpr u32 BOX_VIEW_NAME_LENGTH = 20;
inline constexpr u32 BOX_VIEW_EGG = 494;

enum BoxViewManager : u32 {
    BOX_VIEW_BOX_BUTTONS,
    BOX_VIEW_UPLOAD_CATEGORIES,
    BOX_VIEW_BROWSE_CATEGORIES,
    BOX_VIEW_LIST_BUTTONS,
    BOX_VIEW_VIEW_BUTTONS,
    BOX_VIEW_MANAGERS,
};

struct BoxViewWork {
    BoxStorage *boxes;
    u8 shown[DATA_STATION_BOX_SNAPSHOT_SIZE];
    s32 boxNumber;
    AlphaFade blend;
    s32 fade;
    s32 cursorSlot;
    Window speciesWindow;
    Window nameWindow;
    Window messageWindow;
    bool viewWindows;
    Window categoryWindows[BOX_VIEW_CATEGORIES];
    bool categoryShown;
    // What is drawn, kept by the logic whether or not graphics exist.
    CreatureSprite *picture;
    u32 pictureSpecies; // 0: no picture
    u32 pictureForm;
    bool pictureMade;
    ArchiveHandle *iconArchive;
    bool iconResources;
    SpriteHandle *icons[BOX_VIEW_SLOTS];
    bool iconsMade;
    u32 wallpaper; // the one loaded
    u32 shownSpeciesName; // species whose name is printed; 0 none
    u32 viewMessage; // entry in the message window
    TouchButtons *managers[BOX_VIEW_MANAGERS];
    TouchButtons *current;
    MenuButtonSprite barA;
    MenuButtonSprite barB;
    bool barMade;
    bool barTwoButtons;
    s32 category;
    u8 *profile; // the player's, sent with the box
    // Browsing (top state 7).
    s32 receivedCount;
    const u8 *received[BOX_VIEW_RECEIVED_MOST]; // owner profile then snapshot
    String *rowBox[BOX_VIEW_RECEIVED_MOST];
    String *rowOwner[BOX_VIEW_RECEIVED_MOST];
    const String *pairs[2 * BOX_VIEW_RECEIVED_MOST]; // {box, owner} as the list reads them
    ListDescription list;
    bool listMade;
    ProfilePanel panel;
    u8 *panelProfile;
    s32 profileShown;
    s32 cursorColumn;
    s32 cursorRow;
    Window titleWindow;
    bool titleShown;
    Window sideWindows[2];
    bool sideShown;
    Window viewWindow;
    bool viewWindowShown;
    u32 sideEntry; // side window 0's entry
    s32 frames;
    u32 cries; // cries played in the box view
    u32 lastCrySpecies;
};

inline BoxViewWork *BoxView_WorkOf(RecorderAppContext *app)
{
    return static_cast<BoxViewWork *>(app->screenWork);
}

// Snapshot fields.
u32 BoxView_GetSpecies(const u8 *snapshot, u32 slot);
u32 BoxView_GetForm(const u8 *snapshot, u32 slot);
bool BoxView_IsEgg(const u8 *snapshot, u32 slot);
bool BoxView_HasCreature(const u8 *snapshot, u32 slot);
u32 BoxView_CountCreatures(const u8 *snapshot);
// The picture a slot shows: an egg is species 494, form 1 for an egg of
// 490, else 0; 0 and 0 for an empty slot.
void BoxView_PictureOf(const u8 *snapshot, u32 slot, u32 *species, u32 *form);
// The wallpaper drawn for the snapshot's byte: 16-23, locked extras 24-31
// and 32 and above draw wallpaper 0.
u32 BoxView_ResolveWallpaper(const BoxStorage *boxes, u32 wallpaper);

// Copies a snapshot in and makes it safe to draw (the contract above).
void BoxView_TakeSnapshot(BoxViewWork *w, const u8 *snapshot);
void BoxView_BuildSnapshot(RecorderAppContext *app, BoxViewWork *w, s32 box);
void BoxView_FirstSlot(BoxViewWork *w);
void BoxView_NextSlot(BoxViewWork *w);

void BoxView_CreateWindows(RecorderAppContext *app, BoxViewWork *w);
void BoxView_RemoveWindows(BoxViewWork *w);
void BoxView_PrintMessage(RecorderAppContext *app, BoxViewWork *w, u32 entry);
// As PrintMessage, the owner's name (made printable) in template slot 0.
void BoxView_PrintOwnerMessage(RecorderAppContext *app, BoxViewWork *w, u32 entry, const u8 *profile);
void BoxView_PrintBoxName(RecorderAppContext *app, BoxViewWork *w);
void BoxView_PrintSpeciesName(RecorderAppContext *app, BoxViewWork *w);
void BoxView_ClearNames(BoxViewWork *w);
// Wallpaper, picture and icons; Draw adds the names and entry 270.
void BoxView_DrawGraphics(RecorderAppContext *app, BoxViewWork *w);
void BoxView_Draw(RecorderAppContext *app, BoxViewWork *w);
void BoxView_DrawPicture(RecorderAppContext *app, BoxViewWork *w);
void BoxView_DeleteIcons(RecorderAppContext *app, BoxViewWork *w);
void BoxView_DeletePicture(BoxViewWork *w);
void BoxView_ShowIcons(BoxViewWork *w, bool shown);
void BoxView_ShowPicture(BoxViewWork *w, bool shown);

// Shared steps of both screens.
bool BoxView_IsReadable(ArchiveHandle *archive, u32 member);
// A bank-10 entry as a new string; null when out of range.
String *BoxView_GetEntry(RecorderAppContext *app, u32 entry);
// Archive-162 tiles into a layer; the panel's tiles and tilemap 1.
void BoxView_LoadTiles(RecorderAppContext *app, u32 member, u32 layer);
void BoxView_LoadPanelAlt(RecorderAppContext *app, u32 layer);
void BoxView_CreateBar(RecorderAppContext *app, BoxViewWork *w);
void BoxView_FreeBar(RecorderAppContext *app, BoxViewWork *w);
void BoxView_BarForm(BoxViewWork *w, bool twoButtons);
void BoxView_ShowCategories(RecorderAppContext *app, BoxViewWork *w);
void BoxView_RemoveCategories(BoxViewWork *w);
// Fade level up (direction 1) or down a step with sub-engine OBJ palettes
// 2-3; true once there.
bool BoxView_Fade(RecorderAppContext *app, BoxViewWork *w, u32 direction);
bool BoxView_Blend(BoxViewWork *w, u32 direction, u32 screens);
void BoxView_FreeManagers(BoxViewWork *w);
void BoxView_FreeWork(RecorderAppContext *app);
// Leaving to the menu: steps 1 and 2 (the swap done, the menu rebuilt,
// the tint counted down); true when the screen has ended.
bool BoxView_LeaveSteps(RecorderAppContext *app, BoxViewWork *w);

// Sub-states 0 and 1 of both screens; the screens' tables.
s32 BoxView_Start(RecorderAppContext *app, BoxViewWork *w);
s32 BoxView_DimMenu(RecorderAppContext *app, BoxViewWork *w);
s32 BoxUpload_Run(RecorderAppContext *app);
s32 BoxBrowse_Run(RecorderAppContext *app);
// The touch callback of the browse screen's managers (recorder_box_browse.cpp).
void BoxBrowse_OnTouch(u32 manager, u32 button, RecorderAppContext *app);
// The received boxes into the browse screen's work (the 21001 handler).
void BoxBrowse_TakeList(RecorderAppContext *app);
