#pragma once
// The group activities scripts start: the slot machine, the berry mixer
// and the field-side host of the group exchange. None is built yet: the
// slot machine ends at once, writing the visit set with
// SlotMachine_SetStandInResult for its next run only (none set: the coins
// as they came and a best streak of 0); the berry mixer ends at once and
// mixes nothing; the host reports itself finished at its first check and
// frees itself then.
//
// Sources: minigame_apps.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct GameRecords;
struct SaveData;

// Owned by the overworld for the whole visit.
struct SlotMachineArgs {
    u32 *coins; // held on entry; the coins after the visit on exit
    u32 setting; // 0-5, the machine's odds
    GameRecords *gameRecords; // may be null
    u32 bestStreak; // out: the most bonus games in a row during the visit
    u32 frameStyle;
};

extern const ProcessTemplate SlotMachine_ProcessTemplate;
void SlotMachine_SetStandInResult(u32 coins, u32 bestStreak);
void SlotMachine_ClearStandInResult();

struct BerryMixerArgs {
    SaveData *save;
    void *treatCase;
    void *trainerInfo;
    void *bag;
    void *options;
    void *journalPage;
    u16 kind;
    u16 ran; // set by the application
};

extern const ProcessTemplate BerryMixer_ProcessTemplate;

struct GroupExchangeHost;

// From the heap; null when it is full.
GroupExchangeHost *GroupExchangeHost_New(u32 heapId, SaveData *save);
// True once the exchange is over; the host has then freed itself.
bool GroupExchangeHost_CheckFinished(GroupExchangeHost *host);
// Frees a host whose watcher goes away before it finished.
void GroupExchangeHost_Free(GroupExchangeHost *host);
