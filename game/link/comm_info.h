#pragma once
// The player infos of a link: every player sends its 104-byte record to
// the parent (command 3); the parent relays every record it holds to all
// (command 4, byte 98 the owner) and closes the list (command 5). Records
// stay by link id while the state (heap 15) exists. Relayed records and
// the list end count only from link id 0, and an owner above 7 is dropped.
//
// While no state exists, the profile and place queries answer for the
// older session and the attached peer (comm_session.h, comm_command.h).
//
// Main thread only.
//
// Sources: comm_info.cpp, link_partner.cpp.
#include "game/system/records/trainer_info.h"
#include "zul/types.h"

#include <cstddef>

struct SaveData;
struct StringTemplate;

inline constexpr u32 COMM_INFO_SLOTS = 8;
inline constexpr u32 COMM_INFO_SIZE = 104;
inline constexpr u32 COMM_CMD_OWN_INFO = 3;
inline constexpr u32 COMM_CMD_RELAYED_INFO = 4;
inline constexpr u32 COMM_CMD_INFO_LIST_END = 5;
inline constexpr u32 COMM_INFO_GROUP_NAME_LENGTH = 8;

enum CommInfoState : u8 {
    COMM_INFO_EMPTY = 0,
    COMM_INFO_ARRIVED = 1,
    COMM_INFO_ACCEPTED = 2,
    COMM_INFO_FINAL = 3,
};

struct CommPlayerInfo {
    u8 rules[32];
    TrainerInfo trainer;
    u8 friendKey[12];
    u16 groupName[COMM_INFO_GROUP_NAME_LENGTH];
    u8 mac[6];
    u8 owner;
    u8 country;
    u8 region;
    u8 underground;
    u8 zero[2];
};
static_assert(sizeof(CommPlayerInfo) == COMM_INFO_SIZE);
static_assert(offsetof(CommPlayerInfo, trainer) == 32);
static_assert(offsetof(CommPlayerInfo, friendKey) == 64);
static_assert(offsetof(CommPlayerInfo, groupName) == 76);
static_assert(offsetof(CommPlayerInfo, mac) == 92);
static_assert(offsetof(CommPlayerInfo, owner) == 98);
static_assert(offsetof(CommPlayerInfo, country) == 99);
static_assert(offsetof(CommPlayerInfo, underground) == 101);

void CommInfo_Init(SaveData *save, const void *entryRules);
void CommInfo_Delete();
u32 CommInfo_Exists();
void CommInfo_SetOwnProfile(const TrainerInfo *profile);
void CommInfo_SendOwnInfo();
u32 CommInfo_GetSize();
void CommInfo_ClearPlayer(u32 netId);
u32 CommInfo_RelayAll();
u32 CommInfo_HasNewInfo();
u32 CommInfo_IsListReceived();
u32 CommInfo_GetState(u32 netId);
u32 CommInfo_IsArrived(u32 netId);
u32 CommInfo_IsKnown(u32 netId);
u32 CommInfo_IsAccepted(u32 netId);
void CommInfo_Accept(u32 netId);
void CommInfo_SetFinal(u32 netId);
u32 CommInfo_GetFirstArrived();
u32 CommInfo_CountAcceptedPlayers();
u32 CommInfo_DropLostPlayers();
// 1 when every player whose info is held brought the same 32-byte entry
// rules (also with one player or none).
u32 CommInfo_AreRulesEqual();
const CommPlayerInfo *CommInfo_GetRecord(u32 netId);

// The trainer profile a player sent, or null.
const TrainerInfo *CommInfo_GetPlayerProfile(u32 netId);
const u8 *CommInfo_GetFriendKey(u32 netId);
const u16 *CommInfo_GetGroupName(u32 netId);
u32 CommInfo_GetCountry(u32 netId);
u32 CommInfo_GetRegion(u32 netId);
u32 CommInfo_GetUndergroundFlag(u32 netId);

// The results of the current link against or with each link id, kept
// until stored: a win or a loss counts for every connected player with
// info across the table (the low bit of the stand numbers), a trade for
// every one; each count stops at 65,535. Storing adds them into the
// roster entries of those who are friends (exact key or the same player;
// the roster caps and dates them) and clears all eight. Nothing without
// the state.
enum CommResultKind : u32 {
    COMM_RESULT_WIN = 0,
    COMM_RESULT_LOSS = 1,
    COMM_RESULT_TRADE = 2,
};
struct CommResultCounts {
    u16 wins;
    u16 losses;
    u16 trades;
};
void CommInfo_CountResult(u32 kind, u32 amount);
void CommInfo_StoreResults(SaveData *save);
// Null without the state or past the eight ids.
const CommResultCounts *CommInfo_GetResults(u32 netId);

// The handlers of commands 3-5.
void CommInfo_OnOwnInfo(u32 netId, u32 size, const void *data, void *context);
void CommInfo_OnRelayedInfo(u32 netId, u32 size, const void *data, void *context);
void CommInfo_OnListEnd(u32 netId, u32 size, const void *data, void *context);

u32 LinkPartner_GetNetId();
// 0 without a partner profile.
u32 LinkPartner_GetGameVersion();
// 1 when the player's or the partner's game version byte is 0; a profile
// not received counts as not 0 (link_partner.cpp).
u32 CommInfo_IsVersionZeroLink();
// Slots 3 and 4 := the partner's country and region names; 12-15 as the
// places compare. A country or region that is not in the name tables
// counts as none; no partner, or a partner of no country, gives 15 and
// leaves the slots alone.
u32 LinkPartner_SetPlaceWords(StringTemplate *stringTemplate);
