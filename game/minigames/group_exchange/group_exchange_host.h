#pragma once
// The field-side host of the group exchange (script command 710): it runs
// the gathering screen, then, when a group formed, the party menu (mode
// 21, the summary screen and back to the slot viewed) and the exchange
// game, and at the end closes the group's link. Each application is the
// field's child, started through the calls the overworld registers.
//
// Sources: group_exchange_host.cpp.
#include "game/minigames/group_exchange/group_exchange_link.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 GROUP_EXCHANGE_PARTY_MENU_MODE = 21;
inline constexpr u32 GROUP_EXCHANGE_SUMMARY_ACTION = 1;

// What the host asks of the overworld (port/ registers them).
struct GroupExchangeFieldCalls {
    // The template's pieces: frame style, save, group entries, options,
    // records, journal.
    void (*fillTemplate)(FieldSystem *fieldSystem, GroupExchangeArgs *model);
    bool (*isAnyProcessRunning)(FieldSystem *fieldSystem);
    void (*startChild)(FieldSystem *fieldSystem, const ProcessTemplate *app, void *args);
    // The party menu in mode 21 with the cursor on the slot; null when it
    // could not start.
    void *(*openPartyMenu)(FieldSystem *fieldSystem, u8 slot);
    void (*readPartyMenu)(const void *menuArgs, u8 *slot, u8 *action);
    // The summary screen (mode 0) on the slot; null when it could not start.
    void *(*openSummary)(FieldSystem *fieldSystem, u8 slot);
    void (*freeArgs)(void *block);
};
// Null: none (the host then ends at once).
void GroupExchange_RegisterFieldCalls(const GroupExchangeFieldCalls *calls);

enum GroupExchangeHostStep : u32 {
    GROUP_HOST_START_GATHERING = 0,
    GROUP_HOST_AFTER_GATHERING = 1,
    GROUP_HOST_AFTER_PARTY_MENU = 2,
    GROUP_HOST_AFTER_SUMMARY = 3,
    GROUP_HOST_AFTER_GAME = 4,
    GROUP_HOST_FINISH = 5,
};

struct GroupExchangeHost {
    u32 step;
    u32 cursorSlot;
    GroupExchangeArgs model;
    GroupExchangeArgs *args;
    FieldSystem *fieldSystem;
    void *partyMenuArgs;
    void *summaryArgs;
};

// Heap 11; null when it is full.
GroupExchangeHost *GroupExchangeHost_New(FieldSystem *fieldSystem);
// One frame; true once the sequence has ended (the host is then freed).
bool GroupExchangeHost_Step(GroupExchangeHost *host);
// Frees a host whose watcher goes away before it finished (the link is
// closed as at the end).
void GroupExchangeHost_Free(GroupExchangeHost *host);
