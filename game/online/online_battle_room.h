#pragma once
// The online battle room the battle facility opens when the player has an
// online profile. The room is not built yet: the application ends at once,
// leaving in its record the result set with
// OnlineBattleRoom_SetStandInResult for its next run only (none set: 0).
//
// Sources: online_battle_room.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct FacilityPlayer;
struct Options;
struct SaveData;
struct SystemData;

struct OnlineBattleRoomArgs {
    FacilityPlayer *facilityPlayer;
    const void *facilityDownloads;
    SystemData *profile; // the online profile lives in the system data
    SaveData *save;
    Options *options;
    void *friendUserData;
    u16 firstValue;
    u16 secondValue;
    u8 result; // left by the room
};

extern const ProcessTemplate OnlineBattleRoom_ProcessTemplate;
void OnlineBattleRoom_SetStandInResult(u8 result);
