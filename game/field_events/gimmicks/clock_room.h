#pragma once
// Map gimmick kind 8: a room round a clock face whose two hands are props
// (536 minutes, 537 hours). The room's stage (0-4) lives in saved variable
// 0x404B and is copied to data word 0 at each set-up; each stage has its
// time on the clock and its own walkable tiles. Advancing the stage (script
// command 714) takes the camera to the clock, sweeps the hands to the new
// time at two minutes a frame and at stages 2 and 3 goes on to a row of
// effects and prints message 12 of the script's bank. A stored stage above
// 4 reads as 4. Main thread only.
//
// Sources: clock_room.cpp.
#include "zul/types.h"

struct FieldSystem;
struct MessageLoader;
struct String;
struct Window;

inline constexpr u32 CLOCK_ROOM_STAGES = 5;
inline constexpr u16 CLOCK_ROOM_STAGE_VAR = 0x404B;
inline constexpr u32 CLOCK_ROOM_MINUTE_HAND = 536;
inline constexpr u32 CLOCK_ROOM_HOUR_HAND = 537;

struct ClockHand {
    s32 rotationX;
    s32 angle;
    s32 rotationZ;
    u32 model;
    u32 slot;
    void *prop;
};

struct ClockRoomWork {
    s32 hour;   // 20.12, 0 to under 12.0
    s32 minute; // 20.12, 0 to under 60.0
    u32 hourFollows;
    ClockHand hourHand;
    ClockHand minuteHand;
    FieldSystem *fieldSystem;
};

void ClockRoom_Setup(FieldSystem *fieldSystem);
void ClockRoom_Teardown(FieldSystem *fieldSystem);
int ClockRoom_CheckCollision(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 height, int *blocked);
int ClockRoom_IsMoveBlocked(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 direction);
// 1 when the advance task was called from the running task; 0 at stage 4.
s32 ClockRoom_Advance(FieldSystem *fieldSystem, Window *window, MessageLoader *loader, String *string);
void ClockRoom_SetStageVar(FieldSystem *fieldSystem, u32 stage);
u32 ClockRoom_GetStageVar(FieldSystem *fieldSystem);
void ClockRoom_UpdateHands(ClockRoomWork *work);
// One frame of the sweep towards h:m (20.12); 1 once the clock shows it.
int ClockRoom_StepClock(ClockRoomWork *work, s32 hour, s32 minute);
