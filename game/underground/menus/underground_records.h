#pragma once
// The underground records of a player: fifteen 20-bit counters in save
// block 12 (counter 14 the flags taken, which sets the flag rank 0-4), the
// profile window that shows them (the own ones, or a linked player's after
// the exchange), the one-line record messages of box 2 (bank 640), and the
// exchange over commands 81 (a player to the host: the addressee, then 60
// record bytes) and 82 (the host's relay to everybody, the same bytes).
//
// Commands enter checked once: sizes 1-61 only, 82 only from link id 0,
// 81 only on the host from ids 0-7, an addressee above 7 is dropped; a
// shorter record leaves the rest of the received buffer zero. The state
// lives on heap 15 from the visit's start to its end; without it every
// call answers 0 or does nothing.
//
// Sources: underground_records.cpp.
#include "zul/types.h"

struct BgConfig;
struct SaveData;
struct TrainerInfo;
struct UndergroundRecords;

inline constexpr u32 UNDERGROUND_CMD_RECORDS_SEND = 81;
inline constexpr u32 UNDERGROUND_CMD_RECORDS_RELAY = 82;
inline constexpr u32 UNDERGROUND_RECORDS_BYTES = 60;
inline constexpr u32 UNDERGROUND_RECORD_TABLE = 14;
inline constexpr u32 UNDERGROUND_FIRST_RECORD_MESSAGE = 32;
inline constexpr u32 UNDERGROUND_PROFILE_ROWS = 7;

void UndergroundRecords_Init(SaveData *save);
void UndergroundRecords_Free();
// Own counter 0 = game record 1, capped at 999,999.
void UndergroundRecords_RefreshOwn();
// The flag rank of a flag count: 0, 1-2, 3-9, 10-49, 50 or more.
u32 UndergroundRecords_GetFlagRank(u32 flags);
// Counter i (0-13) of the record table, at most 999,999; 0 past it.
u32 UndergroundRecords_GetTableCounter(const UndergroundRecords *records, u32 i);

void UndergroundRecords_SendTo(u32 player);
u32 UndergroundRecords_HasReceived();
void UndergroundRecords_ClearReceived();
const UndergroundRecords *UndergroundRecords_GetReceived();
void UndergroundRecords_HandleSend(u32 netId, u32 size, const void *data, void *context);
void UndergroundRecords_HandleRelay(u32 netId, u32 size, const void *data, void *context);
// Puts 81 and 82 into the field set (the visit's install). A player
// without a save sends zeros: a partner waits for the records either way.
void UndergroundRecords_Install();

// Entries 32-45 quote table counter entry - 32 in box 2 with field input
// stopped until the message closes; other entries show nothing.
void UndergroundRecords_ShowRecordMessage(u32 entry);

// The profile window (one at a time; 0 when one is open or the state is
// missing): the profile's name and id with the own (own = 1) or the
// received records; A or B closes it and calls the callback.
using UndergroundProfileClosed = void (*)(void *userData);
u32 UndergroundRecords_ShowProfileWindow(BgConfig *config, const TrainerInfo *profile, UndergroundProfileClosed closed,
    void *userData, u32 own);
void UndergroundRecords_CloseWindow();
u32 UndergroundRecords_IsWindowOpen();
// What the window last drew: its rank entry (20 + rank) and the counters
// of its seven rows.
u32 UndergroundRecords_GetShownRankEntry();
u32 UndergroundRecords_GetShownCounter(u32 row);

// The own flag records (bank 639): the player's name, the flags taken (own
// counter 14) and the owners of the last five flags delivered, each row
// "none" (entries 51 and 52) past the kept ones. Its owner closes it (the
// base PC on A or B), which calls the callback. Null without the state or
// room; any number may be open.
struct UndergroundFlagRecordsWindow;
inline constexpr u32 UNDERGROUND_FLAG_RECORDS_ROWS = 5;
UndergroundFlagRecordsWindow *UndergroundRecords_ShowFlagRecordsWindow(BgConfig *config, const TrainerInfo *player,
    UndergroundProfileClosed closed, void *userData);
void UndergroundRecords_CloseFlagRecordsWindow(UndergroundFlagRecordsWindow *window);
// What a row drew at its left: 16 (an owner's name) or 51 (none); 0 past
// the rows or for a null window.
u32 UndergroundRecords_GetFlagRecordsRowEntry(const UndergroundFlagRecordsWindow *window, u32 row);
// The flags-taken count it quoted.
u32 UndergroundRecords_GetFlagRecordsCount(const UndergroundFlagRecordsWindow *window);
