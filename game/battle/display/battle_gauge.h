#pragma once
// A battler's gauge: the sprite on the main screen that shows its
// creature's name, gender mark, level, status icon, HP bar (and HP numbers
// on the player's side), the experience bar of the player's creature in a
// single battle and the caught mark of an enemy already registered. The
// gauge never redraws its whole picture: each element is written as
// finished 8x8 tiles straight into the sprite's own characters (from the
// program's tile sheet, the battle's number font or text printed off
// screen). Its sprite comes from archive 27 under the kind's members; the
// record lives in the battler's display record.
//
// The battle system makes every gauge hidden with the battle's graphics
// and deletes them all at its teardown and in the capture; the display
// commands fill the record and start the tasks that call the animations
// below once a frame until they report their end.
//
// Bounds: a kind above 7 is a failed check and stands as 0. A gauge whose
// sprite could not be made (no sprite system, archive 27 or a member that
// loads) draws nothing, and its animations end at once so the battle goes
// on: a slide sets the finished bit, a flash sets its done byte, an HP or
// experience step returns -1 (each logged in the presentation log). HP and
// experience are clamped to 0..maximum, maxima of 0 count as 1, numbers
// show 0-999, a level above 100 shows 100 with an empty experience bar,
// status and gender codes past their tables show the blanks; a
// character image smaller than the kind's tiles is written only where it
// reaches. Heap 5; main thread.
//
// Sources: battle_gauge.cpp (record, sprite, slide, bob, flash),
// battle_gauge_draw.cpp (tile sheet, elements, bar steps),
// battle_gauges.cpp (the battle system's calls on every gauge).
#include "zul/types.h"

struct BattleSystem;
struct SpriteHandle;
struct SysTask;

inline constexpr u32 BATTLE_GAUGE_ARCHIVE = 27;
inline constexpr u32 BATTLE_GAUGE_KINDS = 8;
inline constexpr s32 BATTLE_GAUGE_PALETTE_ID = 20'006;
inline constexpr s32 BATTLE_GAUGE_FLASH_PALETTE_ID = 20'007;
inline constexpr s32 BATTLE_GAUGE_COUNT_PALETTE_ID = 20'008;
inline constexpr s32 BATTLE_GAUGE_BAR_NOT_STARTED = static_cast<s32>(0x8000'0000u);
inline constexpr u32 BATTLE_GAUGE_SLIDE_PRIORITY = 990;
inline constexpr u32 BATTLE_GAUGE_TASK_PRIORITY = 1000;
inline constexpr u32 BATTLE_GAUGE_BOB_PRIORITY = 1010;
inline constexpr u32 BATTLE_GAUGE_SHEET_TILES = 78;
inline constexpr u32 BATTLE_GAUGE_TILE_BYTES = 32;

enum BattleGaugeKind : u8 {
    BATTLE_GAUGE_PLAYER_SINGLE = 0,
    BATTLE_GAUGE_ENEMY_SINGLE = 1,
    BATTLE_GAUGE_PLAYER_FIRST = 2,
    BATTLE_GAUGE_ENEMY_FIRST = 3,
    BATTLE_GAUGE_PLAYER_SECOND = 4,
    BATTLE_GAUGE_ENEMY_SECOND = 5,
    BATTLE_GAUGE_PLAYER_COUNT = 6,      // battle type bit 0x20
    BATTLE_GAUGE_PLAYER_COUNT_ALT = 7,  // battle type bit 0x200
};

// flags
inline constexpr u8 BATTLE_GAUGE_SLIDE_OUT = 0x1;
inline constexpr u8 BATTLE_GAUGE_SLIDE_FINISHED = 0x2;
inline constexpr u8 BATTLE_GAUGE_HP_NUMBERS = 0x8;

// Redraw elements.
enum BattleGaugeRedraw : u32 {
    BATTLE_GAUGE_DRAW_HP_BAR = 0x0001,
    BATTLE_GAUGE_DRAW_HP = 0x0002,
    BATTLE_GAUGE_DRAW_MAX_HP = 0x0004,
    BATTLE_GAUGE_DRAW_LEVEL = 0x0008,
    BATTLE_GAUGE_DRAW_NAME = 0x0010,
    BATTLE_GAUGE_DRAW_EXP_BAR = 0x0020,
    BATTLE_GAUGE_DRAW_GENDER = 0x0040,
    BATTLE_GAUGE_DRAW_GENDER_ALT = 0x0080,
    BATTLE_GAUGE_DRAW_STATUS = 0x0100,
    BATTLE_GAUGE_DRAW_CAUGHT = 0x0200,
    BATTLE_GAUGE_DRAW_LABEL = 0x0400,
    BATTLE_GAUGE_DRAW_COUNT = 0x0800,
    BATTLE_GAUGE_DRAW_LABEL_ALT = 0x1000,
    BATTLE_GAUGE_DRAW_COUNT_ALT = 0x2000,
    BATTLE_GAUGE_DRAW_ALL = 0xFFFF'FFFFu,
};

struct BattleGauge {
    u8 state;             // step of the display task driving the gauge
    SpriteHandle *sprite; // owned; null before creation or when it failed
    BattleSystem *battleSystem;
    SysTask *task; // the display task driving it; the task clears it
    u8 battler;
    u8 kind;
    u8 partySlot;
    u8 shownCount; // kinds 6 and 7
    s32 hp;
    s32 maxHp;
    s32 hpChange;   // stored negated: the amount to subtract
    s32 hpBarState; // value, or value x 256 below the bar's width
    s32 exp;        // into the current level
    s32 expSpan;    // from the level's start to the next level
    s32 expChange;
    s32 expBarState;
    u8 level;
    u8 gender;     // 0-3
    u8 statusIcon; // 0-5
    u8 caught;
    u8 commandId;
    u8 appearDelay;
    u8 expFrames;
    u8 flags;
    SysTask *bobTask; // owned
    u16 bobAngle;     // degrees
    // Owned while they run, so that deleting the gauge ends them.
    SysTask *slideTask;
    SysTask *flashTask;
};

// Battler type 0 gives 7 with battle type bit 0x200, 6 with 0x20, else 0;
// types 1-5 their own number; any other type fails a check and gives 0.
u32 BattleGauge_GetKind(u32 battlerType, u32 battleType);
bool BattleGauge_IsPlayerSide(u32 kind);

// Expects battleSystem and kind set.
void BattleGauge_Create(BattleGauge *gauge);
bool BattleGauge_LoadResources(BattleGauge *gauge);
void BattleGauge_AddSprite(BattleGauge *gauge);
void BattleGauge_Delete(BattleGauge *gauge);
void BattleGauge_SetVisible(BattleGauge *gauge, u32 on);
void BattleGauge_SetBgPriority(BattleGauge *gauge, u32 priority);
void BattleGauge_SetOffset(BattleGauge *gauge, s32 dx, s32 dy);

// hp is what the current-HP number shows; flags BATTLE_GAUGE_DRAW_*.
void BattleGauge_Redraw(BattleGauge *gauge, s32 hp, u32 flags);
void BattleGauge_ToggleHpDisplay(BattleGauge *gauge);

// delta is the signed change to add. The steps return the value shown this
// frame, or -1 once the bar has reached its target.
void BattleGauge_BeginHpChange(BattleGauge *gauge, s32 delta);
s32 BattleGauge_StepHpChange(BattleGauge *gauge);
void BattleGauge_BeginExpChange(BattleGauge *gauge, s32 delta);
s32 BattleGauge_StepExpChange(BattleGauge *gauge);

// direction 0 in from outside the screen, 1 out; flags bit 1 tells the end.
void BattleGauge_StartSlide(BattleGauge *gauge, u32 direction);
void BattleGauge_StartBob(BattleGauge *gauge);
void BattleGauge_StopBob(BattleGauge *gauge);
// *done is 0 until the flash ends.
void BattleGauge_StartLevelUpFlash(BattleGauge *gauge, u8 *done);

// The bar arithmetic. change is the amount to subtract; width is tiles x 8
// pixels; fine mode (state x 256) while max is below the width.
s32 BattleGauge_StepBarValue(s32 max, s32 current, s32 change, s32 *state, u32 tiles, u32 speed);
// Fills one entry a tile (0-8 pixels); returns the pixel count.
u32 BattleGauge_GetBarFill(s32 max, s32 current, s32 change, const s32 *state, u8 *fill, u32 tiles);
u32 BattleGauge_GetBarPixelDistance(s32 current, s32 change, s32 max, u32 tiles);

// The program's tile sheet: 78 tiles of 4 bits a pixel.
const u8 *BattleGauge_GetTileSheet();
// The id (and archive 27 member) of the kind's characters.
s32 BattleGauge_GetCharsId(const BattleGauge *gauge);
// Tiles written into gauge characters so far: a frame's budget is 12 bar
// tiles and 3 digit tiles.
u32 BattleGauge_GetTilesWritten();

// The battle system's calls on every battler's gauge.
void BattleSystem_CreateAllGauges(BattleSystem *system);
void BattleSystem_DeleteAllGauges(BattleSystem *system);
void BattleSystem_ShowAllGauges(BattleSystem *system); // those whose hp is not 0
void BattleSystem_HideAllGauges(BattleSystem *system);
void BattleSystem_SetAllGaugesBgPriority(BattleSystem *system, u32 priority);
BattleGauge *BattleSystem_GetBattlerGauge(BattleSystem *system, u32 battler);
