#pragma once
// The battle's screens: the main screen's three BG layers (message layer
// 1, layer 2 for the move animations, the 256-colour background on layer 3
// from archive 7), the message window, the 3D state the creature sprites
// and platforms draw in, the per-frame display and low-HP alarm tasks, the
// V-blank work with its VRAM layout requests, and the switches other parts
// of the battle make (the bottom screen lent to a party or bag screen, the
// background hidden around the index screen, overlay mode, text options).
//
// Bounds: archive 7, 27 or 147 absent, or without the members the battle
// reads (short or damaged), leaves the battle undrawn: the layers, window and
// tasks are made, nothing is loaded from them, and it is logged once. A
// system without its BG config changes no layer. Main thread; the V-blank
// callback serves the request bits the steps set and clears each.
//
// Sources: battle_app_background.cpp, battle_app_tasks.cpp (the graphics
// set-up itself is battle_app_graphics.cpp, battle_app.h).
#include "zul/types.h"

struct BattleSystem;
struct SysTask;

inline constexpr u32 BATTLE_BG_ARCHIVE = 7;
inline constexpr u32 BATTLE_OBJ_ARCHIVE = 27;
inline constexpr u32 BATTLE_BG_TILEMAP_MEMBER = 2;
inline constexpr u32 BATTLE_BG_TILES_FIRST = 3;
inline constexpr u32 BATTLE_BG_PALETTE_FIRST = 172;
inline constexpr u32 BATTLE_MESSAGE_LAYER = 1;
inline constexpr u32 BATTLE_BACKGROUND_LAYER = 3;
inline constexpr u32 BATTLE_LOW_HP_SOUND = 1'796;
inline constexpr u32 BATTLE_NUMBER_FONT_SLOT = 2;

// Requests of vblankFlags served by BattleApp_VBlank.
enum BattleVBlankRequest : u8 {
    BATTLE_VBLANK_RESET_EFFECTS = 0x1,
    BATTLE_VBLANK_BATTLE_LAYOUT = 0x2,
    BATTLE_VBLANK_MENU_LAYOUT = 0x4,
};

// The background's members (tiles, palette) for the system's background
// and time of day.
u32 BattleApp_GetBackgroundTilesMember(const BattleSystem *system);
u32 BattleApp_GetBackgroundPaletteMember(const BattleSystem *system);
// Whether archives 7, 27 and 147 are whole and 7 holds the background's
// tiles, tilemap and palette.
bool BattleApp_HaveScreenArchives(const BattleSystem *system);

void BattleApp_InitBackground(BattleSystem *system);
void BattleApp_FreeBackgroundLayers(BattleSystem *system);
// Window 0 on the message layer, filled and framed.
void BattleApp_AddMessageWindow(BattleSystem *system);
void BattleApp_Setup3D();

void BattleApp_VBlank(void *data);
void BattleApp_DisplayTask(SysTask *task, void *data);
void BattleApp_LowHpAlarmTask(SysTask *task, void *data);
void BattleApp_SlideMessageLayerTask(SysTask *task, void *data);

enum BattleAlarmAction : u32 {
    BATTLE_ALARM_NOTHING = 0,
    BATTLE_ALARM_PLAY = 1,
    BATTLE_ALARM_STOP = 2,
};
// One frame of the alarm's states: what to do with sound 1796, given
// whether its player is idle. The task applies it.
u32 BattleApp_StepLowHpAlarm(BattleSystem *system, bool soundIdle);

void BattleSystem_SuspendBottomScreen(BattleSystem *system);
void BattleSystem_ResumeBottomScreen(BattleSystem *system);
void BattleSystem_FreeGraphics(BattleSystem *system);
void BattleSystem_HideBackground(BattleSystem *system);
void BattleSystem_RestoreBackground(BattleSystem *system);
void BattleSystem_SetOverlayMode(BattleSystem *system, u8 mode);
void BattleSystem_SetTextOptions(BattleSystem *system);
