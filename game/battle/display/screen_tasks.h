#pragma once
// The display tasks that pace the battle's text and screen: waiting for a
// printed message (the message commands), a message followed by a 40-frame
// pause and the reply 1 (command 37 where this process's player answers),
// the closing fade to black (28), and one side's party lineup rolling in
// and away on the upper screen (48 to 51, whose commands start them). Each runs once a frame on the
// main task list at priority 0, acknowledges its command in its last frame
// and frees its record (heap 5).
//
// Bounds: a printer id that names no printer (TEXT_PRINTER_NONE) counts as
// printed, so such a message is acknowledged in the task's first frame; a
// battle without palette data fades nothing and ends the fade task in its
// second frame; a lineup task whose lineup could not be made acknowledges
// at once. A record heap 5 cannot hold acknowledges its command at once
// (37 replies 1 too). Main thread.
//
// Sources: screen_tasks.cpp.
#include "zul/types.h"

struct BattleMessage;
struct BattleSystem;
struct BattlerDisplay;
struct SysTask;

inline constexpr u32 BATTLE_MESSAGE_PAUSE_FRAMES = 40;
inline constexpr u32 BATTLE_LINEUP_STATUS_BYTES = 6;

struct MessageWaitRecord {
    BattleSystem *system;
    u8 command;
    u8 battler;
    u8 printer;
};

struct MessagePauseRecord {
    BattleSystem *system;
    u8 command;
    u8 battler;
    u8 printer;
    u8 state;
    u8 frames;
};

struct LineupTaskRecord {
    BattleSystem *system;
    u8 command;
    u8 battler;
    u8 battlerType;
    u8 state;
    u8 status[BATTLE_LINEUP_STATUS_BYTES];
    u8 variant; // 0 for commands 48 and 49, 1 (quick) for 50 and 51
};

// Starts the wait task for a message printed by `printer` (a command's
// last step): acknowledges `command` once the printer is done.
void BattleDisplay_StartMessageWait(BattleSystem *system, u32 battler, u32 command, u8 printer);
// Command 37 for this process's player: prints the message with the
// battle's text delay and starts the pause task.
void BattleDisplay_StartWaitMessage(BattleSystem *system, BattlerDisplay *display, const BattleMessage *message);
// Starts a lineup show (48, 50) or hide (49, 51) task from a record the
// caller filled (a heap 5 record the task frees); null acknowledges at once.
void BattleDisplay_StartLineupTask(BattleSystem *system, BattlerDisplay *display, LineupTaskRecord *record);

// Commands 48-51 (the party ball indicators): 48 and 50 show the side's
// lineup from the six status bytes at payload offset 2, 49 and 51 hide it;
// 50 and 51 are the quick form, and for a battler on the player's side
// are acknowledged at once and do nothing else.
void BattleDisplay_PartyIndicatorShowCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_PartyIndicatorHideCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_FoePartyIndicatorShowCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_FoePartyIndicatorHideCommand(BattleSystem *system, BattlerDisplay *display);

void BattleDisplay_MessageWaitTask(SysTask *task, void *data);
void BattleDisplay_MessagePauseTask(SysTask *task, void *data);
void BattleDisplay_FadeOutTask(SysTask *task, void *data);
void BattleDisplay_LineupShowTask(SysTask *task, void *data);
void BattleDisplay_LineupHideTask(SysTask *task, void *data);
