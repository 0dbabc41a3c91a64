#pragma once
// Inside the battle room only: its work record, the drawing helpers the
// states use (battle_room_app.cpp) and the state step (battle_room_states.cpp).
#include "game/online/facility_room/battle_room_app.h"
#include "game/online/facility_room/facility_web_client.h"
#include "game/online/online_colour_cycle.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/graphics/bg/window.h"

#include "auth/hlx_internet.h"

struct BgConfig;
struct ChoiceMenu;
struct ExpHeap;
struct MessageLoader;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct StringTemplate;
struct SysTask;
struct WaitIcon;


struct BattleRoomWork {
    BattleRoomArgs *args;
    BgConfig *bg;
    u32 state;
    u32 nextState;
    HlxInternetConnect connectContext;
    u32 ownRank;
    u32 rank;
    u32 roomCount;
    u32 room;
    u8 download[FACILITY_ROOM_SIZE];
    s32 result;
    s32 errorClass;
    s32 errorCode;
    u32 errorType;
    u32 requestFrames;
    u32 pauseFrames;
    u32 subStep;
    u32 subFrames;
    u32 repeats; // busy answers to the same download
    u32 date;    // the network date the room was chosen on
    // What a failed save gives back.
    u8 downloadsBefore[FACILITY_DOWNLOADS_SIZE];
    u8 playerBefore[FACILITY_PLAYER_SIZE];
    u8 restoreOnFailure;
    u8 connected; // the library's connection is up (or was at start)
    u8 leave;
    u8 linkHeld;
    StringTemplate *words;
    MessageLoader *banks[3]; // 670, 674, 695
    String *title;
    String *message;
    String *errorText;
    Window messageWindow;
    Window titleWindow;
    Window rankBox;
    Window roomBox;
    Window errorWindow;
    ChoiceMenu *yesNo;
    WaitIcon *waitIcon;
    u8 printerId;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    SpriteHandle *arrows[2];
    OnlineColourCycle cycle;
    void *onlineBlock;
    ExpHeap *onlineHeap;
    u8 onlineReady;
    u8 driverStarted;
};

enum BattleRoomBank : u32 {
    ROOM_BANK_ROOM = 0,    // 670
    ROOM_BANK_CONNECT = 1, // 674
    ROOM_BANK_ERROR = 2,   // 695
};

const BattleRoomLibrary *BattleRoom_Library();
BattleRoomRecordBuilder BattleRoom_RecordBuilder();

void BattleRoom_PrintMessage(BattleRoomWork *w, u32 bank, u32 entry, u32 speed);
// 1 while the printer runs.
bool BattleRoom_IsPrinting(BattleRoomWork *w);
void BattleRoom_ShowErrorCode(BattleRoomWork *w, s32 messageId, s32 code);
void BattleRoom_ClearErrorWindow(BattleRoomWork *w);
void BattleRoom_ShowArrows(BattleRoomWork *w, bool shown);
void BattleRoom_ShowWaitIcon(BattleRoomWork *w);
void BattleRoom_HideWaitIcon(BattleRoomWork *w);
// The framed number box (rank or room) with the value in its digits.
void BattleRoom_DrawNumberBox(BattleRoomWork *w, Window *box, u32 value, u32 digits);
void BattleRoom_OpenYesNo(BattleRoomWork *w);
void BattleRoom_StopCycle(BattleRoomWork *w);

// The first state after the screen is set up, and one frame of the states.
void BattleRoomStates_Start(BattleRoomWork *w);
void BattleRoomStates_Step(BattleRoomWork *w);
