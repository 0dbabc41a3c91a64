#pragma once
// The link battle room's table: once a player sits down (the room's seated
// state) a field task turns the player to the table, lets the player choose
// the battle's creatures in the party menu (with the summary on request),
// meets the partner at sync point 93 and reports to the room whether the
// battle goes ahead and with which party. Service 3 runs the swap variant:
// both players offer three creatures (command 106), each picks one of the
// partner's (command 107) and the picked creatures change sides.
//
// Commands from the partner are checked where they enter: 106 only from
// the partner (own id XOR 1) and of its full size; a flag other than 0 or
// 1, or a creature that fails its entry check, counts as nothing offered.
// 107 only from the partner; a pick above 2 counts as none (255), which
// calls the swap off on both sides. The swap itself uses picks 0-2 only.
//
// The done callback is called at most once per table. Main thread.
//
// Sources: battle_table.cpp (the states), battle_table_menus.cpp (the list
// and choice windows), battle_table_team.cpp (commands 106/107, the swap).
#include "zul/types.h"

struct FieldSystem;
struct Party;

using BattleRoomTableDone = void (*)(u32 ok, const Party *party);

inline constexpr u32 BATTLE_ROOM_TABLE_COMMAND_TEAM = 106;
inline constexpr u32 BATTLE_ROOM_TABLE_COMMAND_PICK = 107;
inline constexpr u32 BATTLE_ROOM_TABLE_TEAM_COUNT = 3;
inline constexpr u32 BATTLE_ROOM_TABLE_NO_PICK = 255;
inline constexpr u32 BATTLE_ROOM_TABLE_SWAP_SERVICE = 3;
inline constexpr u32 BATTLE_ROOM_TABLE_MESSAGE_BANK = 11;
inline constexpr u32 BATTLE_ROOM_TABLE_HEAP = 11;

enum BattleRoomTableSync : u32 {
    BATTLE_ROOM_SYNC_TEAMS = 0,
    BATTLE_ROOM_SYNC_TEAMS_SENT = 1,
    BATTLE_ROOM_SYNC_PICKS = 2,
    BATTLE_ROOM_SYNC_CALLED_OFF = 4,
    BATTLE_ROOM_SYNC_BACK = 92,
    BATTLE_ROOM_SYNC_BATTLE = 93,
    BATTLE_ROOM_SYNC_LEAVING = 94,
};

// 712: three creature records and the offered word.
u32 BattleRoomTable_GetTeamSize();

// Starts the table as the field task; false, starting nothing, while
// another field task runs or without heap room. The second callback is
// not used.
bool BattleRoomTable_Start(FieldSystem *fieldSystem, BattleRoomTableDone done, void *unused);

// The running table's state (0-44), or -1 without one.
s32 BattleRoomTable_GetState();
// The running table's picks (255 none), for the room and the tests.
u32 BattleRoomTable_GetOwnPick();
u32 BattleRoomTable_GetPartnerPick();
// The last message entry a table printed (-1 none), kept after it ends.
s32 BattleRoomTable_GetLastMessage();
// The swap party of the running table (null outside the swap variant).
const Party *BattleRoomTable_GetSwapParty();

// The handlers of 106 and 107 and 106's receive buffer, for the room's
// command set.
void BattleRoomTable_OnTeam(u32 netId, u32 size, const void *data, void *context);
void BattleRoomTable_OnPick(u32 netId, u32 size, const void *data, void *context);
void *BattleRoomTable_GetTeamBuffer(u32 netId, void *context, u32 size);
// Installs 106 and 107 alone (for a room whose own set is not there).
void BattleRoomTable_SetCommandTable(void *context);

// 1 when the partner's last sync number is 94 (it stood up).
u32 BattleRoomTable_IsPartnerLeaving();
