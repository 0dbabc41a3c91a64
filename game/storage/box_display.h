#pragma once
// The storage box's display: four slots of numbered display tasks (0-51)
// that the application starts and polls, a deferred-free queue for records
// that V-blank work is done with, and the models of the tray (shown box,
// BG3 scroll) and of the hand cursor (place and motion). It reads the
// application only through the view accessors and never changes it.
//
// Drawn so far: the layers, the frame layer, the tray's wallpapers on BG3
// with the box name in their banner and their scroll, the creature icons
// riding with them, the hand with its shadow, the arrows and the button
// sprite, the message line and menu, the info panel with the creature's
// picture on the 3D layer, its type icons and number fonts, and the lower
// screen's dial ground with its two corner buttons (the wheels themselves
// are the dial's issue), the icons in the hand, the party tray with its
// slides and glides, the box list strip with the item bar, the item
// mode's item icons, the dial's wheels and the compare panel.
//
// A task started while four run waits in a queue and starts when a slot
// frees; it counts as running for the polls. A full deferred-free queue
// keeps further entries until its next pass.
//
// Sources: box_display.cpp, box_display_tasks.cpp, box_screen.cpp,
// box_message_windows.cpp, box_sprites.cpp, box_info_panel.cpp,
// box_picture.cpp, box_party_tray.cpp, box_hand_icons.cpp, box_list_panel.cpp,
// box_item_icons.cpp, box_dial.cpp, box_compare_panel.cpp.
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/bg/window.h"
#include "image_proxy/image_proxy.h"
#include "image_proxy/palette_proxy.h"
#include "zul/types.h"

struct AnimBank;
struct CreatureSprite;
struct NumberFont;
struct CreatureSpriteManager;
struct Render3DState;
struct BgConfig;
struct CharacterData;
struct BoxCreatureRecord;
struct BoxMenu;
struct CellBank;
struct Sprite;
struct SpriteList;
struct MessageLoader;
struct String;
struct StorageBoxApp;
struct SysTask;

inline constexpr u32 BOX_DISPLAY_TASK_COUNT = 52;
inline constexpr u32 BOX_DISPLAY_TASK_SLOTS = 4;
inline constexpr u32 BOX_DISPLAY_FREE_QUEUE_SIZE = 32;
inline constexpr u32 BOX_DISPLAY_WAITING_TASKS = 16;
inline constexpr u32 BOX_WALLPAPER_COUNT = 32;
inline constexpr u32 BOX_SCROLL_FRAMES = 30;
inline constexpr s32 BOX_SCROLL_DISTANCE = 184;
inline constexpr u32 BOX_DISPLAY_HEAP = 10;

enum BoxDisplayTaskId : u32 {
    BOX_TASK_BUILD_SCREEN = 0,
    BOX_TASK_FADE_IN_START = 1,
    BOX_TASK_FADE_IN = 2,
    BOX_TASK_FADE_OUT = 3,
    BOX_TASK_SHOW_BOX = 4,
    BOX_TASK_MOVE_CURSOR = 5,
    BOX_TASK_REFRESH_INFO = 6,
    BOX_TASK_SHOW_MARKINGS = 7,
    BOX_TASK_CLEAR_INFO = 8,
    BOX_TASK_PICK_UP = 9,
    BOX_TASK_PUT_DOWN = 10,
    BOX_TASK_SWAP = 11,
    BOX_TASK_DROP_HELD = 12,
    BOX_TASK_PARTY_REMOVE = 13,
    BOX_TASK_RELEASE_HELD = 14,
    BOX_TASK_RELEASE_BOX = 15,
    BOX_TASK_RELEASE_PARTY = 16,
    BOX_TASK_OPEN_ITEM_BAR = 17,
    BOX_TASK_CLOSE_ITEM_BAR = 18,
    BOX_TASK_ITEM_TO_HAND = 19,
    BOX_TASK_ITEM_TO_CREATURE = 20,
    BOX_TASK_SWAP_ITEMS = 21,
    BOX_TASK_ITEM_MARK = 22,
    BOX_TASK_ITEM_TO_BAG = 23,
    BOX_TASK_MARK_TOGGLES = 29,
    BOX_TASK_NEW_WALLPAPER = 33,
    BOX_TASK_REDRAW_ICONS = 39,
    BOX_TASK_OPEN_DIAL = 40,
    BOX_TASK_TURN_DIAL = 41,
    BOX_TASK_MARK_DIAL = 42,
    BOX_TASK_COMPARE_MENU_LOOK = 48,
    BOX_TASK_COMPARE_TOUCH_LOOK = 49,
    BOX_TASK_SHOW_MESSAGE = 24,
    BOX_TASK_SHOW_MESSAGE_MENU = 25,
    BOX_TASK_CLOSE_MESSAGE = 26,
    BOX_TASK_CLOSE_MENU = 27,
    BOX_TASK_MENU_CURSOR = 28,
    BOX_TASK_OPEN_BOX_LIST = 30,
    BOX_TASK_REFRESH_BOX_LIST = 31,
    BOX_TASK_CLOSE_BOX_LIST = 32,
    BOX_TASK_PRESS_BUTTON = 34,
    BOX_TASK_COMPARE_PAGE = 50,
    BOX_TASK_PARTY_IN = 35,
    BOX_TASK_PARTY_OUT = 36,
    BOX_TASK_PARTY_COMPACT = 37,
    BOX_TASK_PARTY_SETTLE = 38,
    BOX_TASK_SELECT_GROUP = 44,
    BOX_TASK_UNSELECT_GROUP = 45,
    BOX_TASK_RESELECT_GROUP = 46,
    BOX_TASK_PICK_UP_GROUP = 47,
    BOX_TASK_HAND_LOOK = 43,
    BOX_TASK_FADE_OUT_EXIT = 51,
};

struct BoxWallpaperMembers {
    u8 screen;
    u8 characters;
    u8 palette;
};

// Box on screen and the BG3 scroll, in 20.12 while it runs.
struct BoxTrayModel {
    u32 box;
    u32 half;
    u32 wallpaper;
    s32 xOffset;
    s32 position;
    s32 step;
    s32 endX;
    s32 framesLeft;
    u32 scrollDone;
    u32 column;
    // BG3 x at the scroll's start and the incoming icons' distance from
    // their places then (184 x direction).
    s32 scrollStartX;
    s32 incomingX;
    // The half's colours a wallpaper change fades from and back to.
    u16 fadeBase[16];
};

// The hand's place in pixels and its motion, in 20.12 while it runs.
struct BoxCursorModel {
    s32 x;
    s32 y;
    s32 targetX;
    s32 targetY;
    s32 fx;
    s32 fy;
    s32 stepX;
    s32 stepY;
    s32 framesLeft;
    u32 area;
    u32 moving;
    // The pick-up's and put-down's dip below the hand's place, in pixels.
    s32 dip;
    // The hand's icons' own dip: they wait on their slot while the hand
    // goes down to take them, and stay down while it rises after a put-down.
    s32 iconDip;
};

// The message line and the command menu on main BG1 (banks 19 and 18).
struct BoxMessageWindows {
    MessageLoader *messages;
    MessageLoader *labels;
    String *text;
    String *formatted;
    Window message;
    Window menu;
    u8 messageShown;
    u8 menuShown;
    u8 created;
};

// One creature icon: its sprite (null: none), its characters' place in main
// OBJ VRAM and what it shows.
struct BoxIcon {
    Sprite *sprite;
    ImageProxy image;
    u32 member;
    u16 palette;
    u16 kind;
    s32 baseX;
    // What the marking filter reads.
    u16 item;
    u8 markings;
};

struct BoxSprites {
    SpriteList *list;
    SpriteRenderer renderer;
    PaletteProxy palettes;
    ImageProxy cursorImage;
    ImageProxy buttonImage;
    void *cellFiles[3];
    void *animFiles[3];
    CellBank *cells[3];
    AnimBank *anims[3];
    Sprite *hand;
    Sprite *shadow;
    Sprite *leftArrow;
    Sprite *rightArrow;
    Sprite *button;
    BoxIcon icons[2][30];
    void *typeCellFile;
    void *typeAnimFile;
    CellBank *typeCells;
    AnimBank *typeAnims;
    ImageProxy typeImages[2];
    Sprite *typeIcons[2];
    // The info panel's decoration under its picture (members 15 and 16).
    void *decorationCellFile;
    CellBank *decorationCells;
    ImageProxy decorationImage;
    Sprite *decoration;
    void *dialCellFile;
    void *dialAnimFile;
    CellBank *dialCells;
    AnimBank *dialAnims;
    PaletteProxy dialPalettes;
    ImageProxy dialImage;
    Sprite *dialButtons[2];
    u32 iconReads;
    u8 ownsOam;
};

inline constexpr u32 BOX_INFO_WINDOWS = 4;

// The info panel's windows on main BG2 and its ticker.
struct BoxInfoPanel {
    Window windows[BOX_INFO_WINDOWS];
    String *text;
    String *male;
    String *female;
    // The index number's and the level's digits with their symbols.
    NumberFont *numbersA;
    NumberFont *numbersB;
    SysTask *ticker;
    CreatureSprite *picture;
    u8 exists;
    u8 tickerState;
    u8 tickerLine;
    u8 tickerScroll;
    u16 tickerTimer;
};

inline constexpr u32 PARTY_TRAY_PLACES = 6;
inline constexpr u32 PARTY_TRAY_CLOSED = 26;
inline constexpr u32 PARTY_TRAY_PATH_POINTS = 8;

struct PartyTrayPoint {
    s32 x;
    s32 y;
};

// The party tray on main BG2: its position in tile rows (0 open, 26
// closed), the party's icons in six places and the glides that move them.
struct PartyTray {
    void *screenFile;
    const u16 *screen;
    u32 screenColumns;
    PartyTrayPoint paths[PARTY_TRAY_PLACES - 1][PARTY_TRAY_PATH_POINTS];
    s32 dx;
    s32 dy;
    u8 slot;
    u8 moving;
    u8 step;
    u8 position;
    u32 busy;
    u32 column;
    s32 xShift;
    BoxIcon icons[PARTY_TRAY_PLACES];
    SysTask *task;
    u8 animation;
};

inline constexpr u32 BOX_LIST_PLACES = 7;
inline constexpr u32 BOX_LIST_FADE_SETS = 8;
inline constexpr u32 BOX_LIST_FADE_COLOURS = 48;
inline constexpr u32 BOX_LIST_CANVAS_BYTES = 1024;

// The box list strip on main BG1: seven miniatures around the selected
// box, a miniature cache per box, the fade sets towards white.
struct BoxListPanel {
    Window windows[2];
    void *canvasFile;
    CharacterData *canvasChars;
    u8 canvas[BOX_LIST_CANVAS_BYTES];
    void *cellFile;
    CellBank *cells;
    void *stripFile;
    const u16 *strip;
    NumberFont *numbers;
    Sprite *miniatures[BOX_LIST_PLACES];
    ImageProxy images[BOX_LIST_PLACES];
    u32 counts[18];
    u32 selectedBox;
    u16 fade[BOX_LIST_FADE_SETS][BOX_LIST_FADE_COLOURS];
    u8 cache[18][BOX_LIST_CANVAS_BYTES];
    u8 cached[18];
    String *text;
    // The item bar: window 2's text over the bar's tilemap (member 2).
    Window itemWindow;
    void *barFile;
    const u16 *bar;
    s32 barOffset; // fixed point, 12 bits
    s32 barStep;
    u32 barFramesLeft;
    u32 barPhase;
    u32 barBusy;
};

// The hand's icons: one when a creature is held, a group in quick mode,
// each at an offset from the hand.
struct BoxHandIcons {
    BoxIcon icons[30];
    s32 dx[30];
    s32 dy[30];
    u32 count;
};

inline constexpr u32 BOX_ITEM_ICON_SLOTS = 3;

enum BoxItemIconState : u32 {
    BOX_ITEM_FREE = 0,
    BOX_ITEM_ON_CREATURE = 1,
    BOX_ITEM_VANISHING = 2,
    BOX_ITEM_IN_HAND = 3,
};

// A slot's move between the hand and a creature, in 20.12.
struct BoxItemGlide {
    s32 x;
    s32 y;
    s32 stepX;
    s32 stepY;
    s32 targetX;
    s32 targetY;
    u32 framesLeft;
    u32 listPriority;
    u32 running;
};

// The item mode's item icons (archive 18 cells 23, animations 24; the
// icons of archive 16).
struct BoxItemIcons {
    u32 active;
    Sprite *sprites[BOX_ITEM_ICON_SLOTS];
    ImageProxy images[BOX_ITEM_ICON_SLOTS];
    u32 states[BOX_ITEM_ICON_SLOTS];
    u16 items[BOX_ITEM_ICON_SLOTS];
    BoxItemGlide glides[BOX_ITEM_ICON_SLOTS];
    s32 moving;
    s32 putAwaySlot;
    void *cellFile;
    void *animFile;
    CellBank *cells;
    AnimBank *anims;
};

inline constexpr u32 BOX_DIAL_SLOTS = 8;
inline constexpr u32 BOX_DIAL_RING = 10;
inline constexpr u32 BOX_DIAL_MARKS = 8;

// A wheel sprite travelling along the arc, in 20.12 path indexes.
struct BoxDialMover {
    Sprite *sprite;
    s32 position;
    s32 target;
    s32 step;
    u32 frames;
    u32 delay;
    u32 running;
    u32 mirrored;
};

// The lower screen's dial: the mode shown (0 closed, 1 box wheel, 2
// marking wheel), the body's slide, the wheels' sprites and the names.
struct BoxDial {
    u32 exists;
    u32 mode;
    u32 slideFrames;
    s32 offset;
    s32 step;
    s32 position;
    u32 entering;
    // The ring indexes and boxes the last turn rendered.
    u8 lastRendered[4];
    u8 lastRenderedBox[4];
    Sprite *boxes[BOX_DIAL_RING];
    ImageProxy boxImages[BOX_DIAL_RING];
    Sprite *marks[BOX_DIAL_MARKS];
    ImageProxy markImage;
    void *markCellFile;
    void *markAnimFile;
    CellBank *markCells;
    AnimBank *markAnims;
    BoxDialMover movers[BOX_DIAL_RING];
    Window names;
    u32 namesAdded;
    String *name;
};

inline constexpr u32 COMPARE_PANEL_WINDOWS = 7;
inline constexpr u32 COMPARE_PANEL_SPRITES = 15;

// The compare mode's lower screen: windows 0-1 the names, 2 the labels,
// 3-4 the statistics, 5-6 the moves (on sub BG0); sprites 2-3 the side
// markers, 4 the page button, 5-9 and 10-14 the sides' condition markers.
struct ComparePanel {
    u32 exists;
    u32 step;
    u32 shownPage;
    Window windows[COMPARE_PANEL_WINDOWS];
    u8 added[COMPARE_PANEL_WINDOWS];
    Sprite *sprites[COMPARE_PANEL_SPRITES];
    ImageProxy image;
    void *cellFile;
    void *animFile;
    CellBank *cells;
    AnimBank *anims;
    MessageLoader *moveNames;
    String *text;
    // The top screen's side frames, one per live side.
    void *frameFiles[2];
    ScreenBlock *frames[2];
    // Where the condition markers were put (20.12, screen pixels).
    s32 markerX[2][5];
    s32 markerY[2][5];
};

struct BoxDisplayTask;
struct ScreenBlock;

struct BoxDisplayFreeEntry {
    void (*done)(void *argument);
    void *argument;
    void *record;
};

struct BoxDisplay {
    SysTask *frameTask;
    SysTask *vblankTask;
    SysTask *slots[BOX_DISPLAY_TASK_SLOTS];
    BoxDisplayTask *records[BOX_DISPLAY_TASK_SLOTS];
    u8 waiting[BOX_DISPLAY_WAITING_TASKS];
    u32 waitingCount;
    StorageBoxApp *view;
    BgConfig *bgConfig;
    u32 layersReady;
    BoxTrayModel tray;
    BoxCursorModel cursor;
    BoxMessageWindows messages;
    BoxSprites *sprites;
    BoxInfoPanel info;
    PartyTray party;
    BoxHandIcons hand;
    BoxListPanel boxList;
    BoxItemIcons itemIcons;
    BoxDial dial;
    ComparePanel compare;
    Render3DState *render3d;
    CreatureSpriteManager *pictures;
    u32 texVramKey;
    u32 plttVramKey;
    u32 lastSound;
};

struct BoxDisplayTask {
    u32 id;
    u16 slot;
    u16 step;
    u16 frames;
    BoxDisplay *display;
};

// Writes the record to out once it is allocated (heap 10); 1 only when every
// part was set up.
s32 BoxDisplay_Init(BoxDisplay **out, StorageBoxApp *view, StorageBoxApp *app);
void BoxDisplay_Free(BoxDisplay *display);
void BoxDisplay_StartTask(BoxDisplay *display, u32 id);
u32 BoxDisplay_IsTaskDone(const BoxDisplay *display, u32 id);
u32 BoxDisplay_AreAllTasksDone(const BoxDisplay *display);
void BoxDisplay_EndTask(BoxDisplayTask *task);

// Frees the record and calls done(argument) at the next frame-task pass.
void BoxDisplay_QueueFree(void *record, void (*done)(void *argument), void *argument);
u32 BoxDisplay_GetPendingFreeCount();
void BoxDisplay_RunFreeQueue();

// +1 when going forward from box a to box b is strictly shorter, else -1.
s32 BoxDisplay_GetScrollDirection(u32 a, u32 b);
void BoxDisplay_BlendPalette(const u16 *source, u16 *destination, u32 count, u16 target, u32 strength);
s32 BoxDisplay_GetXShift(const BoxDisplay *display);
// Wallpapers above 31 read as wallpaper 0.
BoxWallpaperMembers BoxDisplay_GetWallpaperMembers(u32 wallpaper);

// The hand's place for an area (cursor column, row, party slot given).
void BoxDisplay_GetCursorPlace(const BoxDisplay *display, u32 area, u32 column, u32 row, u32 partySlot, s32 *x,
    s32 *y);

// Used by the display tasks (box_display_tasks.cpp).
void BoxDisplay_RunTask(SysTask *task, void *data);
void BoxTray_StartScroll(BoxDisplay *display, u32 box, s32 direction);
// One call a frame of the wallpaper change (task 33); 1 on the last. The
// half fades to white in 8 steps of 3 frames, takes the view's wallpaper
// and name, and fades back.
u32 BoxTray_StepWallpaperChange(BoxDisplay *display, u32 call);
void BoxTray_StepScroll(BoxDisplay *display);
void BoxCursor_StartMove(BoxDisplay *display);
void BoxCursor_StepMove(BoxDisplay *display);

// The screen's graphics (box_screen.cpp): set up by task 0, the tray's BG3
// offset and copies written each V-blank.
void BoxScreen_Setup(BoxDisplay *display);
void BoxScreen_Free(BoxDisplay *display);
void BoxScreen_RunUpdates(BoxDisplay *display);
void BoxMessageWindows_Create(BoxDisplay *display, u32 frameStyle);
void BoxMessageWindows_Free(BoxDisplay *display);
void BoxMessageWindows_ShowMessage(BoxDisplay *display, u32 entry);
void BoxMessageWindows_ShowMenu(BoxDisplay *display, const BoxMenu *menu);
void BoxMessageWindows_MoveCursor(BoxDisplay *display, const BoxMenu *menu);
void BoxMessageWindows_DrawCursor(BoxDisplay *display, const BoxMenu *menu);
void BoxMessageWindows_CloseMenu(BoxDisplay *display);
void BoxMessageWindows_CloseAll(BoxDisplay *display);
// The view's box into the shown half (direction 0) or the other half beside it.
void BoxTray_DrawBox(BoxDisplay *display, s32 direction);

// The sprites (box_sprites.cpp), made by task 0 and placed each V-blank.
void BoxSprites_Create(BoxDisplay *display);
void BoxSprites_Free(BoxDisplay *display);
void BoxSprites_Update(BoxDisplay *display);
void BoxSprites_SetHandColour(BoxDisplay *display);
// 0 normal, 1 the party button pressed, 2 the close button pressed.
void BoxSprites_SetButtonLook(BoxDisplay *display, u32 look);
// The icons of a box's creatures into a half, xOffset pixels right of their
// slots; the number made. A kind above the last or a member past the icon
// archive gets none.
u32 BoxTray_AddBoxIcons(BoxDisplay *display, u32 half, u32 box, s32 xOffset);
void BoxTray_DeleteIcons(BoxDisplay *display, u32 half);
const BoxIcon *BoxTray_GetIcon(const BoxDisplay *display, u32 half, u32 slot);
// The filter mask dims an icon whose creature lacks the item (bit 0) or a
// marking (bit k + 1) it asks for; mask 0 dims none.
void BoxIcon_ApplyFilter(BoxIcon *icon, u32 mask);
// Task 39: the shown box's and the party's icons re-read their items and
// markings, then every icon (the hand's too) takes the view's mask.
void BoxDisplay_RefreshFilter(BoxDisplay *display);
// The info panel's type icons at (24, y) and (60, y), one when both types
// are one; hiding removes them.
void BoxSprites_ShowTypeIcons(BoxDisplay *display, u32 type1, u32 type2, s32 y);
void BoxSprites_MoveTypeIcons(BoxDisplay *display, s32 dy);
void BoxSprites_HideTypeIcons(BoxDisplay *display);
const Sprite *BoxSprites_GetTypeIcon(const BoxDisplay *display, u32 index);
// The lower screen's box button (0) and mark button (1); none in the
// compare mode.
const Sprite *BoxSprites_GetDialButton(const BoxDisplay *display, u32 index);

// The info panel (box_info_panel.cpp): made by task 0, redrawn by task 6,
// its marks by task 7, cleared by task 8.
void BoxInfoPanel_Create(BoxDisplay *display);
void BoxInfoPanel_Free(BoxDisplay *display);
void BoxInfoPanel_Refresh(BoxDisplay *display);
void BoxInfoPanel_Clear(BoxDisplay *display);
void BoxInfoPanel_ShowMarkings(BoxDisplay *display);

// One creature icon's sprite with its characters at charByte of main OBJ
// VRAM; a kind the icon archive cannot show gets none (box_sprites.cpp).
void BoxSprites_MakeIcon(BoxDisplay *display, BoxIcon *icon, const BoxCreatureRecord *creature, u32 charByte, s32 x,
    s32 y, u32 listPriority, u32 oamPriority);
void BoxSprites_DeleteIcon(BoxIcon *icon);
// 1 tinted (the group selection's palettes), 0 normal.
void BoxSprites_TintIcon(BoxIcon *icon, u32 tinted);

// The party tray (box_party_tray.cpp): slides of 13 frames, the icons
// after an emptied place gliding up in 8, a new last icon settling in 8.
// An animation whose task cannot be made jumps to its end.
void PartyTray_Init(BoxDisplay *display);
void PartyTray_Free(BoxDisplay *display);
void PartyTray_ShowOpen(BoxDisplay *display);
void PartyTray_StartOpen(BoxDisplay *display);
void PartyTray_StartClose(BoxDisplay *display);
// The close poll deletes the icons once the slide has ended.
u32 PartyTray_IsCloseDone(BoxDisplay *display);
void PartyTray_StartCompact(BoxDisplay *display);
void PartyTray_StartSettle(BoxDisplay *display);
u32 PartyTray_IsBusy(const BoxDisplay *display);
// Deletes the icon of a place (a pick-up or a release took it).
void PartyTray_DeleteIcon(BoxDisplay *display, u32 place);
// A new last icon for the creature put into the party, made where the
// hand is; task 38 settles it.
void PartyTray_PutIconLast(BoxDisplay *display, s32 x, s32 y);
// Re-makes every icon from the party (a swap in the tray).
void PartyTray_RemakeIcons(BoxDisplay *display);
void PartyTray_GetPlacePosition(const BoxDisplay *display, u32 place, s32 *x, s32 *y);
const BoxIcon *PartyTray_GetIcon(const BoxDisplay *display, u32 place);
void PartyTray_DrawRows(BoxDisplay *display, u32 position);

// The box list strip (box_list_panel.cpp): made with the display, its
// windows added by task 0; task 30 opens it (13 calls), 31 redraws it for
// the selector's box, 32 closes it (6 calls). A missing member leaves its
// part undrawn.
void BoxListPanel_Init(BoxDisplay *display);
void BoxListPanel_AddWindows(BoxDisplay *display);
void BoxListPanel_Free(BoxDisplay *display);
// One call a frame; 1 on the last.
u32 BoxListPanel_StepOpen(BoxDisplay *display, u32 call);
void BoxListPanel_Refresh(BoxDisplay *display);
u32 BoxListPanel_StepClose(BoxDisplay *display, u32 call);
// The box of strip place 0-6 around the selected one (place 3).
u32 BoxListPanel_GetPlaceBox(u32 selected, u32 place);
// 208 + the wallpaper's index (extra wallpapers 24-31 are 16-23).
u32 BoxListPanel_GetBackgroundColour(u32 wallpaper);
// 224 + the dot table's entry for the creature's colour class (eggs: 490
// its own, others one); a class past the table takes the first.
u32 BoxListPanel_GetDotColour(const BoxCreatureRecord *creature);
// The box's miniature into the canvas.
void BoxListPanel_DrawMiniature(BoxDisplay *display, u32 box);
void BoxListPanel_SetCanvasPixel(u8 *canvas, u32 x, u32 y, u8 colour);
u8 BoxListPanel_GetCanvasPixel(const u8 *canvas, u32 x, u32 y);
const Sprite *BoxListPanel_GetMiniature(const BoxDisplay *display, u32 place);

// The item bar of main BG1 (box_list_panel.cpp): it rises 56 pixels from
// the bottom edge with the active item's description (bank 391). Task 17
// opens it, task 18 closes it; each steps it once a frame.
void ItemBar_StartOpen(BoxDisplay *display);
u32 ItemBar_IsOpenDone(const BoxDisplay *display);
void ItemBar_StartClose(BoxDisplay *display);
// Once idle, puts BG1's vertical offset back to 0.
u32 ItemBar_IsCloseDone(BoxDisplay *display);
void ItemBar_Step(BoxDisplay *display);

// The hand's icons (box_hand_icons.cpp), placed each V-blank with the hand.
void BoxHand_TakeIcons(BoxDisplay *display);
void BoxHand_PutDownIcons(BoxDisplay *display);
void BoxHand_SwapIcons(BoxDisplay *display);
void BoxHand_DropIcons(BoxDisplay *display);
void BoxHand_DeleteIcons(BoxDisplay *display);
void BoxHand_PlaceIcons(BoxDisplay *display);
// Over the party tray (OAM priority 1) while it is open, else 2.
void BoxHand_SetPartyPriority(BoxDisplay *display, u32 open);
// The released creature's icon goes once the check allowed it.
void BoxHand_FinishRelease(BoxDisplay *display, u32 task);
// The tray icons inside the group rectangle tinted, or all normal.
void BoxHand_TintGroup(BoxDisplay *display, u32 tinted);

// The item mode's icons (box_item_icons.cpp): made with the sprites,
// stepped each V-blank. The lift (task 19), drop (20) and swap (21) glide
// 12 frames; the put-away (23) waits for its animation. Every poll is done
// at once outside the item mode; an item past the table shows no icon.
void BoxItemIcons_Init(BoxDisplay *display);
void BoxItemIcons_Create(BoxDisplay *display);
void BoxItemIcons_Free(BoxDisplay *display);
void BoxItemIcons_ShowInitial(BoxDisplay *display);
void BoxItemIcons_StartPointChange(BoxDisplay *display);
u32 BoxItemIcons_IsPointChangeDone(BoxDisplay *display);
void BoxItemIcons_StartHidePointed(BoxDisplay *display);
u32 BoxItemIcons_IsHidePointedDone(BoxDisplay *display);
void BoxItemIcons_StartLift(BoxDisplay *display);
void BoxItemIcons_StartDrop(BoxDisplay *display);
void BoxItemIcons_StartSwap(BoxDisplay *display);
u32 BoxItemIcons_IsGlideDone(const BoxDisplay *display);
void BoxItemIcons_StartPutAway(BoxDisplay *display);
u32 BoxItemIcons_IsPutAwayDone(BoxDisplay *display);
void BoxItemIcons_SetHeldOamPriority(BoxDisplay *display, u32 priority);
void BoxItemIcons_Update(BoxDisplay *display);
const Sprite *BoxItemIcons_GetSprite(const BoxDisplay *display, u32 slot, u32 *state);

// The dial (box_dial.cpp): task 40 slides the body 8 frames (16 from the
// other wheel) and builds the wheel of the view's dial kind, task 41 turns
// it by the view's step delta, task 42 lights the marking buttons for the
// filter. A sprite of the arc moves 6 frames a slot. Box wheel: ring
// index i holds box (reference + 3 - i) at slot ((i - position) mod 10) + 1.
// Marking wheel: button b at slot 6 - ((b - position) mod 8).
void BoxDial_Init(BoxDisplay *display);
void BoxDial_LoadScreen(BoxDisplay *display);
void BoxDial_Free(BoxDisplay *display);
void BoxDial_StartModeChange(BoxDisplay *display);
u32 BoxDial_StepModeChange(BoxDisplay *display);
void BoxDial_StartWheelBuild(BoxDisplay *display);
u32 BoxDial_IsWheelBuildDone(BoxDisplay *display);
void BoxDial_StartTurn(BoxDisplay *display);
u32 BoxDial_IsTurnDone(BoxDisplay *display);
void BoxDial_RefreshMarkWheel(BoxDisplay *display);
// Button 0 lit when the mask is 0; button b lit when bit b - 1 is set.
u32 BoxDial_GetMarkAnimation(u32 button, u32 mask);
void BoxDial_Update(BoxDisplay *display);

// The compare panel (box_compare_panel.cpp): built by task 0 in the
// compare mode, the live side redrawn by task 6, the side markers' look
// by tasks 48 and 49, the page turned by task 50 (three polls). Outside
// the compare mode every call does nothing and every poll is done.
void ComparePanel_Init(BoxDisplay *display);
void ComparePanel_LoadScreen(BoxDisplay *display);
void ComparePanel_Free(BoxDisplay *display);
void ComparePanel_ShowActiveSide(BoxDisplay *display);
void ComparePanel_SetActiveSideLook(BoxDisplay *display, u32 alternative);
void ComparePanel_StartPageChange(BoxDisplay *display);
u32 ComparePanel_IsPageChangeDone(BoxDisplay *display);
void ComparePanel_Update(BoxDisplay *display);
// Condition k's marker for a value: from 0 at its line's centre end to
// 256 at the outer end (20.12; the division truncates before the product).
void ComparePanel_GetMarkerPoint(u32 condition, u32 value, s32 *x, s32 *y);

// The 3D side (box_picture.cpp): made with the screen, drawn by the frame
// task and uploaded each V-blank. Without the picture archives the panel
// shows no picture.
void BoxPicture_Init3D(BoxDisplay *display);
void BoxPicture_Free3D(BoxDisplay *display);
void BoxPicture_DrawFrame(BoxDisplay *display);
void BoxPicture_Upload(BoxDisplay *display);
// Kind 1's back picture, which task 0 shows for one call while the
// screen is built; the selected creature's front picture at (44, 84).
void BoxInfoPanel_AddPlaceholder(BoxDisplay *display);
void BoxInfoPanel_AddPicture(BoxDisplay *display);
void BoxInfoPanel_DeletePicture(BoxDisplay *display);
