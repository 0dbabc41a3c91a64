#pragma once
// The plaza's footprint boards (attractions 3 and 4) as applications of
// the lobby's sub-application manager: the touch screen's board, where
// touching presses the selected party creature's footprint in its
// trainer's colour, six stamp buttons sharing one ink gauge (six stamps
// empty it; it refills by 136 a frame), an exit button with its leave
// question; the top screen's plates, one per player at the board.
//
// Every stamp goes to the other players at the same board as sub-room
// message kind 2 (a 12-byte stamp record); kinds 0 and 1 show and hide a
// player's name. A message counts only from another user who holds a slot
// of the sub-room, between the board's first main step and the moment it
// starts leaving; a body is read as a record only at exactly 12 bytes.
//
// The board ends when the player confirms leaving, when the plaza starts
// closing (a notice, then the fade) or when the lobby link is lost (the
// fade at once).
//
// Main thread: the lobby client delivers messages before the main step;
// the frame task (collision pass, drawing) runs after it, the vertical
// blank callback last. Sources: footprint_board.cpp,
// footprint_exchange.cpp; the 3D scene footprint_scene.cpp, the 2D screens
// footprint_screens.cpp.
#include "game/plaza_footprint/footprint_field.h"
#include "game/plaza_footprint/footprint_scene.h"
#include "game/plaza_footprint/footprint_screens.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct ArchiveHandle;
struct LobbySystem;
struct SaveData;
struct SysTask;

inline constexpr u32 FOOTPRINT_HEAP_ID = 118;
inline constexpr u32 FOOTPRINT_HEAP_SIZE = 0x50000;
inline constexpr s32 FOOTPRINT_INK_FULL = 8192;
inline constexpr s32 FOOTPRINT_INK_COST = 1365;
inline constexpr s32 FOOTPRINT_INK_REFILL = 136;
inline constexpr u32 FOOTPRINT_PLAYERS = 8;
inline constexpr u32 FOOTPRINT_BUTTON_EXIT = 254;
inline constexpr u32 FOOTPRINT_BUTTON_NONE = 255;
inline constexpr u32 FOOTPRINT_REFRESH_FRAMES = 30;
inline constexpr u32 FOOTPRINT_CLOSING_FRAMES = 90;

// Made and freed by the plaza's manager.
struct FootprintBoardArgs {
    LobbySystem *lobby;
    u8 board; // 0 for attraction 3, 1 for attraction 4
};

enum FootprintScreenState : u8 {
    FOOTPRINT_STATE_REGISTER = 0,
    FOOTPRINT_STATE_FADE_IN = 1,
    FOOTPRINT_STATE_PLAY = 2,
    FOOTPRINT_STATE_ASK_LEAVE = 3,
    FOOTPRINT_STATE_WAIT_QUESTION = 4,
    FOOTPRINT_STATE_ANSWER = 5,
    FOOTPRINT_STATE_CLOSING_NOTICE = 6,
    FOOTPRINT_STATE_WAIT_NOTICE = 7,
    FOOTPRINT_STATE_NOTICE_SHOWN = 8,
    FOOTPRINT_STATE_FADE_OUT = 9,
    FOOTPRINT_STATE_WAIT_FADE_OUT = 10,
    FOOTPRINT_STATE_END = 11,
};

struct FootprintBoard {
    FootprintBoardArgs *args;
    SaveData *save;
    Camera *camera;
    FootprintScene scene;
    SysTask *frameTask;
    ArchiveHandle *boardArchive;   // 187, null without the game data
    ArchiveHandle *pictureArchive; // 70, likewise
    u8 state;
    u8 runState;
    u8 waitCounter;
    u8 subWindowShown;
    u8 exitDimmed;
    u8 selected;
    u8 board;
    u8 message;       // the message last shown, 0xFF none
    u8 printerFrames; // frames since it was shown; finished from 1
    u32 scheduleFlag;
    // The exchange.
    u32 active;
    s32 ownUserId;
    s32 slotUsers[FOOTPRINT_PLAYERS];
    u32 refreshCounter;
    u16 lastKind[FOOTPRINT_PLAYERS];
    u16 lastColour[FOOTPRINT_PLAYERS];
    u8 plateShown[FOOTPRINT_PLAYERS];
    u8 nameShown[FOOTPRINT_PLAYERS]; // 0 none, 1 drawn, 2 drawn as a VIP
    u8 stampShown[FOOTPRINT_PLAYERS];
    s8 ownMarkerSlot; // -1 hidden
    FootprintStampField field;
    FootprintStampRecord party[FOOTPRINT_PARTY_STAMPS];
    s32 ink;
    s32 shownInk;
    s32 drainStep;
    u32 lastSound; // the last sound effect asked for
    u32 textDelay;
    FootprintScreens screens;
};

extern const ProcessTemplate FootprintBoard_ProcessTemplate;

// Ink: 0 (and nothing taken) when below the cost.
u32 FootprintBoard_UseInk(FootprintBoard *board, s32 cost);
void FootprintBoard_UpdateInk(FootprintBoard *board);
// The y of button n's fill: 176 full, 208 empty.
s32 FootprintBoard_GetFillY(const FootprintBoard *board);
// A touch that began this frame: 0-5 a new button, 254 exit, 255 nothing.
u32 FootprintBoard_GetTouchedButton(const FootprintBoard *board, u32 x, u32 y);
void FootprintBoard_SelectButton(FootprintBoard *board, u32 n);

// The exchange (footprint_exchange.cpp).
void FootprintBoard_RegisterHandlers(FootprintBoard *board);
void FootprintBoard_ClearHandlers();
u32 FootprintBoard_AcceptsMessage(s32 sender, const FootprintBoard *board);
void FootprintBoard_OnShowName(s32 sender, const void *body, u32 size, void *context);
void FootprintBoard_OnHideName(s32 sender, const void *body, u32 size, void *context);
void FootprintBoard_OnStamp(s32 sender, const void *body, u32 size, void *context);
u32 FootprintBoard_SendStamp(const FootprintStampRecord *record);
u32 FootprintBoard_AddStamp(FootprintBoard *board, const FootprintStampRecord *record, s32 userId);
// 0 nothing changed, 1 a slot got a player, 2 slots only emptied.
u32 FootprintBoard_RefreshPlayers(FootprintBoard *board);
s32 FootprintBoard_DrawPlayerName(FootprintBoard *board, s32 userId);
void FootprintBoard_ClearPlayerName(FootprintBoard *board, u32 slot);

// The board of the running process (tests and the frame hooks), or null.
FootprintBoard *FootprintBoard_GetRunning();
