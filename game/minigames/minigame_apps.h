#pragma once
// The group activities scripts start: the berry mixer and the field-side
// host of the group exchange. Neither is built yet: the berry mixer ends at
// once and mixes nothing; the host reports itself finished at its first
// check and frees itself then.
//
// Sources: minigame_apps.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;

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
