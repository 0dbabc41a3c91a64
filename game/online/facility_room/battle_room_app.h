#pragma once
// The battle facility's online battle room: it connects, signs in, starts
// the facility web client and asks the player's standing, then by the
// overworld's mode downloads the seven opponents of a room of the player's
// rank (0), uploads the player's facility record (1) or downloads the
// leader block of any rank's room (2), saving after each. One screen,
// states 0-56 chosen from a table, printed from banks 670, 674 and 695.
//
// Every way out disconnects. A request that hangs (3,600 frames), an
// unexpected reply or a service that keeps answering "busy" (after three
// repeats) ends as a service error with its messages; only the online
// library's own fatal handling halts the game. The downloads record and the
// facility player state change only when the save that follows completes.
//
// Main thread. Sources: battle_room_app.cpp, battle_room_states.cpp,
// battle_room_match.cpp.
#include "game/online/online_connect_calls.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct FacilityDownloads;
struct FacilityPlayer;
struct HlxApInfoRecord;
struct HlxInternetConnect;
struct Options;
struct SaveData;
struct SystemData;

inline constexpr u32 BATTLE_ROOM_HEAP = 68;

enum BattleRoomMode : u32 {
    BATTLE_ROOM_DOWNLOAD = 0,
    BATTLE_ROOM_UPLOAD = 1,
    BATTLE_ROOM_LEADERS = 2,
};

// Built and owned by the overworld.
struct BattleRoomArgs {
    FacilityPlayer *facilityPlayer;
    FacilityDownloads *facilityDownloads;
    SystemData *systemData;
    SaveData *save;
    Options *options;
    void *friendUserData;
    u32 mode;
    u32 profileId; // registered when the system data holds none
    u32 resultFlag; // 1 from the overworld; 0 after a download or upload
    u32 startConnected;
};

extern const ProcessTemplate BattleRoomApp_ProcessTemplate;

// The online library as the room uses it; tests stand in for the
// connection while the web client talks to a real service.
struct BattleRoomLibrary {
    OnlineConnectCalls connect;
    // Today on the service's clock (year << 16 | month << 8 | day).
    u32 (*getNetworkDate)();
    void (*haltOnFatalError)(s32 code);
};
void BattleRoomApp_SetLibrary(const BattleRoomLibrary *library);

// The player's 228-byte facility record for the upload (selector 1), made
// by the overworld's facility profile; registered at start-up.
using BattleRoomRecordBuilder = u32 (*)(SaveData *save, u32 selector, void *record);
void BattleRoomApp_RegisterRecordBuilder(BattleRoomRecordBuilder build);

// The running room's state, -1 when none runs; its last request's result.
s32 BattleRoomApp_GetState();
s32 BattleRoomApp_GetResult();
// The rank and room on show (0 when none runs).
void BattleRoomApp_GetChoice(u32 *rank, u32 *room);
