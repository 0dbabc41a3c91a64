#pragma once
// The battle's command menu on the lower screen: one BattleMenu per battle
// (made with the battle's graphics, deleted at its end or while a full
// screen borrows the lower screen), 19 screens drawn on sub-screen layers
// 4-7 from seven prepared tilemaps, with text labels, type icons and
// creature icons as sprites. The input tasks show a screen with a 34-byte
// parameter block, poll it once a frame until a button answers, wait for
// the press animation with BattleMenu_IsIdle and show the next screen.
// Touches and keys both work; a demonstration battle taps by itself.
//
// Bounds: screen numbers above 18 are refused (nothing changes); polling
// before the first screen answers -1; archive members that are short or
// missing leave zeros where they fall short. Every allocation is heap 5.
// Main thread (the layer switch runs on the end-of-frame task list).
//
// Sources: battle_menu.cpp (record, screen table, screens, poll, keys,
// demonstration taps), menu_screens.cpp (labels, icons, the command, choice
// and single-button screens, the end notice and its task), move_buttons.cpp
// (the move screen and its cache), and the menu's other pieces:
// target_screen.cpp, menu_cursor.cpp, menu_effects.cpp, ball_rows.cpp,
// cursor_frame.cpp.
#include "game/graphics/bg/window.h"
#include "zul/types.h"

struct ArchiveHandle;
struct BattleSystem;
struct BgConfig;
struct CreatureRecord;
struct CursorFrame;
struct PaletteData;
struct PointingHand;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct SysTask;
struct TextSprite;
struct TextSpriteManager;

inline constexpr u32 BATTLE_MENU_SCREENS = 19;
inline constexpr u32 BATTLE_MENU_PARAMS_SIZE = 34;
inline constexpr u32 BATTLE_MENU_TILEMAPS = 7;
inline constexpr u32 BATTLE_MENU_TILEMAP_SIZE = 2'048;
inline constexpr u32 BATTLE_MENU_LABELS = 13;
inline constexpr u32 BATTLE_MENU_BALLS = 12;
inline constexpr u32 BATTLE_MENU_ICON_TILES_SIZE = 256;
inline constexpr u32 BATTLE_MENU_MOVES = 4;
// The first of the menu's four BG layers (4-7 are the sub screen's 0-3).
inline constexpr u32 BATTLE_MENU_FIRST_LAYER = 4;
// Lower-screen sprites are placed this far below the upper screen's.
inline constexpr s32 BATTLE_MENU_SUB_OFFSET = 272;
// The labels' palette resource (archive 27 member 72, 7 palettes).
inline constexpr s32 BATTLE_MENU_LABEL_PALETTE = 20023;
// The blank tile every layer is filled with.
inline constexpr u16 BATTLE_MENU_BLANK_TILE = 767;

enum BattleMenuScreenId : u8 {
    BATTLE_MENU_BLANK = 0,
    BATTLE_MENU_COMMAND_ENTRY = 1,
    BATTLE_MENU_COMMAND_ENTRY_RIGHT = 2,
    BATTLE_MENU_COMMAND = 3,
    BATTLE_MENU_COMMAND_RIGHT = 4,
    BATTLE_MENU_FIGHT_ONLY_ENTRY = 5,
    BATTLE_MENU_FIGHT_ONLY = 6,
    BATTLE_MENU_ZONE_ENTRY = 7,
    BATTLE_MENU_ZONE = 8,
    BATTLE_MENU_TWO_BUTTON_ENTRY = 9,
    BATTLE_MENU_TWO_BUTTON = 10,
    BATTLE_MENU_MOVES_SCREEN = 11,
    BATTLE_MENU_TARGETS = 12,
    BATTLE_MENU_SWITCH_QUESTION = 13,
    BATTLE_MENU_CHOICE_14 = 14,
    BATTLE_MENU_CHOICE_15 = 15,
    BATTLE_MENU_CHOICE_16 = 16,
    BATTLE_MENU_CHOICE_17 = 17,
    BATTLE_MENU_PLAYBACK = 18,
};

// Results of the command screens; 255 is back or no everywhere.
enum BattleMenuResult : s32 {
    BATTLE_MENU_NONE = -1,
    BATTLE_MENU_FIGHT = 1,
    BATTLE_MENU_BAG = 2,
    BATTLE_MENU_PARTY = 3,
    BATTLE_MENU_RUN = 4,
    BATTLE_MENU_BACK = 255,
};

// A touch rectangle: hit when top <= y < bottom and left <= x < right; a
// list ends with a top of 255.
struct BattleMenuHitBox {
    u8 top;
    u8 bottom;
    u8 left;
    u8 right;
};

// A tile rectangle of a layer, inclusive.
struct BattleMenuTileRect {
    u8 firstRow;
    u8 lastRow;
    u8 firstColumn;
    u8 lastColumn;
};

struct BattleMenu;
using BattleMenuKeyHandler = s32 (*)(BattleMenu *menu, u32 init);
using BattleMenuRememberHandler = void (*)(BattleMenu *menu, s32 button);
using BattleMenuBuilder = void (*)(BattleMenu *menu, u32 screen, u32 force);
using BattleMenuResponse = s32 (*)(BattleMenu *menu, s32 result);

// One row of the screen table (read-only).
struct BattleMenuScreen {
    s16 tilemaps[4];   // per layer 4-7: index into the tilemaps, -1 hidden
    s16 priorities[4];
    const BattleMenuHitBox *hitBoxes;  // none: the screen takes no input
    const s32 *results;                // per hit box
    BattleMenuKeyHandler keys;         // none: no keys
    BattleMenuRememberHandler remember;
    BattleMenuBuilder builder;
    BattleMenuResponse response;
};

struct BattleMenuLabel {
    TextSprite *sprite;  // none: the slot is free
    s32 charOffset;      // the reserved sub-screen object characters
    s32 charSize;
    u32 width;           // pixels
};

// A rendered text that a label can show without printing again.
struct MoveButtonWindow {
    Window window;
    u16 tiles;
    u16 pixels;
};

struct MoveButtonCache {
    u16 moves[BATTLE_MENU_MOVES];  // 0xFFFF: nothing cached
    u16 pp[BATTLE_MENU_MOVES];
    u16 maxPp[BATTLE_MENU_MOVES];
    u8 *iconTiles[BATTLE_MENU_MOVES];  // 256 bytes each
    MoveButtonWindow nameWindows[BATTLE_MENU_MOVES];
    MoveButtonWindow ppWindows[BATTLE_MENU_MOVES];
    MoveButtonWindow ppCaptionWindows[BATTLE_MENU_MOVES];
};

// One of the player's party balls.
struct BattleMenuBallState {
    s16 offset;  // 1/256 pixel
    u8 value;    // wobbles from 87 on
    u8 state;    // 0 waiting, 1 pause, 2 right, 3 left, 4 back
    u8 pause;
    u8 counter;
    u8 length;
    u8 second;
};

struct BattleMenu {
    BattleSystem *system;
    u8 *keyModeOut;
    SysTask *ballRowTask;
    SysTask *pressTask;
    u8 params[BATTLE_MENU_PARAMS_SIZE];
    u8 *tilemaps[BATTLE_MENU_TILEMAPS];
    u16 *savedPalette;  // 256 colours
    u16 *normalColours; // 32 colours each
    u16 *pressedColours;
    SysTask *paletteSwapTask;
    MoveButtonCache moveCaches[4];
    TextSpriteManager *labelManager;
    BattleMenuLabel labels[BATTLE_MENU_LABELS];
    SpriteHandle *ballSprites[BATTLE_MENU_BALLS];
    SpriteHandle *typeIcons[BATTLE_MENU_MOVES];
    SpriteHandle *creatureIcons[4];
    SysTask *creatureIconTasks[4];
    BattleMenuBallState ballStates[6];
    u8 screenBattlerType;
    s8 screen;
    u8 targetMode;
    u8 inputBlocked;
    u8 backLabel;
    u8 pulseDirection;
    s16 pulse;
    SysTask *pulseTask;
    s16 pressStep;
    s16 pressFrames;
    const s16 *pressTiles;  // normal, half, pressed
    const BattleMenuTileRect *pressRect;
    s32 pressedIndex;
    u8 pressLayer;
    u8 pressLabel;
    u8 pressIcon;
    u8 redrawAfter;
    u32 pressedTarget;
    s32 scrollPos;
    s32 scrollSpeed;
    s32 scrollTarget;
    CursorFrame *cursor;
    u8 cursorShown;
    s8 cursorRow;
    s8 cursorColumn;
    u8 keyMode;
    u8 backFlag;
    PointingHand *handPointer;
    u8 demoStep;
    u8 demoSubStep;
    u8 demoFrames;
    // The end-of-frame layer switch while one is pending.
    SysTask *layerTask;
};

// The screen table's row n (null above 18).
const BattleMenuScreen *BattleMenu_GetScreenRow(u32 screen);

// Core (battle_menu.cpp).
BattleMenu *BattleMenu_New(ArchiveHandle *backgrounds, ArchiveHandle *objects, BattleSystem *system, u32 gender,
    u8 *keyMode);
void BattleMenu_InitBgLayers(BgConfig *config);
void BattleMenu_LoadGraphics(BattleMenu *menu);
void BattleMenu_UnloadGraphics(BattleMenu *menu);
void BattleMenu_ShowScreen(ArchiveHandle *backgrounds, ArchiveHandle *objects, BattleMenu *menu, u32 screen,
    u32 force, const void *params);
s32 BattleMenu_Poll(BattleMenu *menu);
s32 BattleMenu_HandleKeys(BattleMenu *menu);
s32 BattleMenu_GetDemoInput(BattleMenu *menu);
u32 BattleMenu_IsIdle(const BattleMenu *menu);
u32 BattleMenu_IsSettled(const BattleMenu *menu);
void BattleMenu_SetActive(BattleMenu *menu, u32 active);
u32 BattleMenu_GetKeyMode(const BattleMenu *menu);
void BattleMenu_SetKeyMode(BattleMenu *menu, u32 keyMode);
u32 BattleMenu_IsBackButton(const BattleMenu *menu);
BattleSystem *BattleMenu_GetBattleSystem(BattleMenu *menu);
void BattleMenu_Delete(BattleMenu *menu);
void BattleMenu_FreeBgLayers(BgConfig *config);

// Screens and labels (menu_screens.cpp).
struct BattleMenuTextWidth {
    u32 pixels;
    u32 tiles;
};
BattleMenuTextWidth BattleMenu_MeasureText(const String *string, u32 font);
void BattleMenu_AddLabel(BattleMenu *menu, u32 slot, const String *string, u32 font, const u8 colours[3],
    u32 paletteOffset, s32 paletteId, s32 x, s32 y, u32 centred, const MoveButtonWindow *rendered);
void BattleMenu_DeleteLabels(BattleMenu *menu);
// Shows or hides a label (nothing for a free slot).
void BattleMenu_SetLabelShown(BattleMenu *menu, u32 slot, u32 shown);
// Moves a label by whole pixels (nothing for a free slot).
void BattleMenu_MoveLabel(BattleMenu *menu, u32 slot, s32 dx, s32 dy);
SpriteHandle *BattleMenu_AddCreatureIcon(BattleMenu *menu, const CreatureRecord *creature, u32 battlerType, u32 hp,
    u32 maxHp, u32 statusKind);
// The icon's animation: 0 for a fainted creature (or status kind 2), 5 for
// status kind 3, else 1-4 from a full to a nearly empty HP bar.
u32 BattleMenu_GetIconAnimation(u32 hp, u32 maxHp, u32 statusKind);
void BattleMenu_LoadCreatureIconResources(BattleMenu *menu);
void BattleMenu_UnloadScreenResources(BattleMenu *menu);
void BattleMenu_ClearScreen(BattleMenu *menu);
void BattleMenu_FinishPress(BattleMenu *menu, u32 clear, u32 backgroundOnly);
void BattleMenu_BuildCommandScreen(BattleMenu *menu, u32 screen, u32 force);
void BattleMenu_BuildCommandScreenWithEffect(BattleMenu *menu, u32 screen, u32 force);
void BattleMenu_BuildFightOnlyScreen(BattleMenu *menu, u32 screen, u32 force);
void BattleMenu_BuildFightOnlyScreenWithEffect(BattleMenu *menu, u32 screen, u32 force);
void BattleMenu_BuildTwoButtonScreen(BattleMenu *menu, u32 screen, u32 force);
void BattleMenu_BuildTwoButtonScreenWithEffect(BattleMenu *menu, u32 screen, u32 force);
void BattleMenu_BuildChoiceScreen(BattleMenu *menu, u32 screen, u32 force);
void BattleMenu_BuildSingleButtonScreen(BattleMenu *menu, u32 screen, u32 force);
void BattleMenu_ShowEndNotice(BattleMenu *menu, u32 variant);
SysTask *BattleMenu_StartEndButtonTask(BattleSystem *system);
void BattleMenu_DeleteEndButtonTask(SysTask *task);

// Move buttons (move_buttons.cpp).
void BattleMenu_UpdateMoveCache(BattleMenu *menu, u32 battlerType, const u16 data[12]);
void BattleMenu_BuildMoveScreen(BattleMenu *menu, u32 screen, u32 force);
void BattleMenu_FreeMoveCaches(BattleMenu *menu);
void BattleMenu_SetTiles(BattleMenu *menu, const s16 *offsets, const BattleMenuTileRect *rect, u32 tilemap,
    u32 step);
void BattleMenu_BlankMoveSlots(BattleMenu *menu, u32 first);
// The PP text's colours {foreground, shadow, background}.
void BattleMenu_GetPpColours(u32 pp, u32 maxPp, u8 out[3]);
// The 16 colours of a type's button; a type outside 0-17 takes the none row.
const u16 *MoveButton_GetTypePalette(s32 type);
// The cache a battler type uses (types 0 and 2 share one, 1 and 3 another).
u32 BattleMenu_GetMoveCacheIndex(u32 battlerType);

// Targets (target_screen.cpp).
u32 BattleMenu_GetTargetMode(u32 targetFlags, u32 battlerType);
void BattleMenu_GetTargetSet(BattleMenu *menu, u8 out[4], u32 onlyPresent);
void BattleMenu_GetPressSet(BattleMenu *menu, u32 button, u8 out[4]);
void BattleMenu_BuildTargetScreen(BattleMenu *menu, u32 screen, u32 force);

// Key cursor (menu_cursor.cpp).
// Moves the menu's cursor (cursorRow, cursorColumn) over a grid of button
// indexes (0xFF cells cannot be entered; none: every cell is its own).
u32 BattleMenu_MoveGridCursor(BattleMenu *menu, u32 width, u32 height, const u8 *grid);
s32 BattleMenu_CommandKeys(BattleMenu *menu, u32 init);
s32 BattleMenu_TwoButtonKeys(BattleMenu *menu, u32 init);
s32 BattleMenu_MoveKeys(BattleMenu *menu, u32 init);
s32 BattleMenu_TargetKeys(BattleMenu *menu, u32 init);
s32 BattleMenu_ChoiceKeys(BattleMenu *menu, u32 init);
void BattleMenu_RememberCommandCursor(BattleMenu *menu, s32 button);
void BattleMenu_RememberMoveCursor(BattleMenu *menu, s32 button);
void BattleMenu_RememberTargetCursor(BattleMenu *menu, s32 button);

// Press animations and effects (menu_effects.cpp).
s32 BattleMenu_CommandResponse(BattleMenu *menu, s32 result);
s32 BattleMenu_TwoButtonResponse(BattleMenu *menu, s32 result);
s32 BattleMenu_MoveResponse(BattleMenu *menu, s32 result);
s32 BattleMenu_TargetResponse(BattleMenu *menu, s32 result);
s32 BattleMenu_ChoiceResponse(BattleMenu *menu, s32 result);
s32 BattleMenu_SingleButtonResponse(BattleMenu *menu, s32 result);
void BattleMenu_StopPressAnimation(BattleMenu *menu);
void BattleMenu_StartEntryEffect(BattleMenu *menu, u32 battlerType);
void BattleMenu_ScrollBackground(BattleMenu *menu, s32 speed, s32 targetX);
// The life-long tasks the menu makes at creation (pulse at 1310, touch
// feedback at 55000); their data is the menu.
void BattleMenu_PulseTask(SysTask *task, void *data);
void BattleMenu_TouchFeedbackTask(SysTask *task, void *data);

// Party ball rows (ball_rows.cpp).
void BattleMenu_CreateBallRows(ArchiveHandle *objects, BattleMenu *menu);
void BattleMenu_DeleteBallRows(BattleMenu *menu);
void BattleMenu_SetBallWobbleValues(BattleMenu *menu, const u8 values[6]);
void BattleMenu_SetBallStates(BattleMenu *menu, const u8 player[6], const u8 opponent[6]);
void BattleMenu_ShowBallRows(BattleMenu *menu);
void BattleMenu_HideBallRows(BattleMenu *menu);

// Cursor frame and pointing hand as the menu uses them (cursor_frame.cpp).
void CursorFrame_Hide(CursorFrame *frame);
void CursorFrame_SetRectWithOffset(CursorFrame *frame, s32 left, s32 right, s32 top, s32 bottom, s32 offset);
void PointingHand_LoadGraphics(SpriteSystem *system, SpriteManager *manager, u32 heapId, PaletteData *paletteData,
    s32 tilesId, s32 paletteId, s32 cellsId, s32 animationsId);
void PointingHand_UnloadGraphics(SpriteManager *manager, s32 tilesId, s32 paletteId, s32 cellsId, s32 animationsId);
PointingHand *PointingHand_New(SpriteSystem *system, SpriteManager *manager, u32 heapId, s32 tilesId, s32 paletteId,
    s32 cellsId, s32 animationsId, u32 priority, u32 transfer);
void PointingHand_Delete(PointingHand *hand);
void PointingHand_ShowAtWithOffset(PointingHand *hand, s32 x, s32 y, s32 offset);
void PointingHand_SetTapDelay(PointingHand *hand, s16 frames);
u32 PointingHand_WasTapped(const PointingHand *hand);
void PointingHand_Hide(PointingHand *hand);
