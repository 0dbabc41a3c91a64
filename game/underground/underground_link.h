#pragma once
// What the underground asks of the link layer and sends through it, as one
// table: the real link's calls by default, another table for tests and the
// benchmark (the seam). The command handlers receive what the link layer
// dispatches; everything the underground sends goes out here.
//
// Sources: underground_link.cpp.
#include "zul/types.h"

struct SaveData;
struct TrainerInfo;

struct UndergroundLinkOps {
    u32 (*isLinkActive)();
    u32 (*ownId)();
    u32 (*isConnected)(u32 id);
    u32 (*isGroupFormed)();
    // Lost: the connection is gone or broken; broken: the link reports an
    // error.
    u32 (*isLost)();
    u32 (*isBroken)();
    u32 (*childBitmap)();
    u32 (*sendRoom)();
    u32 (*isSearching)();
    u32 (*isWirelessOff)();
    void (*startLink)(SaveData *save);
    void (*endLink)();
    void (*disableSearch)();
    void (*leaveGroup)();
    void (*rehost)();
    void (*switchOff)();
    void (*switchOn)();
    // The entry lock: no one joins the group, a searching player looks for
    // no parent.
    void (*setEntryClosed)(u32 closed);
    // A player's command to the host, and the host's to every player.
    u32 (*send)(u32 command, const void *data, u32 size);
    u32 (*sendServer)(u32 command, const void *data, u32 size);
    void (*sendOwnInfo)();
    u32 (*allInfoReceived)();
    // Null without one; the info state 1 or 2 is a new profile.
    const TrainerInfo *(*profile)(u32 id);
    u32 (*infoState)(u32 id);
    void (*markAnnounced)(u32 id);
    void (*setServiceParam)(u32 value);
    // The host sends the profiles that came in since the last time to
    // everybody; 1 when it sent.
    u32 (*relayInfo)();
    // Blocks too big for a copy into the send ring go by reference (the
    // data must stay until sent): a player's to the host, the host's to
    // everybody; and whether such a block of the host's still waits. A
    // null entry sends a copy and answers "not waiting".
    u32 (*sendByRef)(u32 command, const void *data, u32 size);
    u32 (*sendServerByRef)(u32 command, const void *data, u32 size);
    u32 (*isServerQueued)(u32 command);
};

inline constexpr u32 UNDERGROUND_SEND_ROOM_EMPTY = 264;

// Null: the real link again.
void UndergroundLink_Set(const UndergroundLinkOps *ops);
const UndergroundLinkOps &UndergroundLink_Get();
