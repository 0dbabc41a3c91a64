#pragma once
// The companion link's transport: the child side of a small wireless
// protocol through which the game meets a companion game acting as the
// wireless parent. It enables and powers the wireless library, scans the
// channels for parents of the protocol, connects to the chosen one, runs
// the MP exchange and carries the packet transfers on data port 4; any
// refused request or error fails the link (state 4) and resets it. The
// wireless library's callbacks arrive on its result thread; one lock
// serialises them with the per-frame calls. One link at a time; a new link
// needs CompanionLink_Init again.
// Sources: companion_link.cpp.
#include "game/online/companion/companion_beacon.h"
#include "zul/types.h"

inline constexpr u32 COMPANION_WORK_SIZE = 13800;

enum CompanionLinkStateCode : u8 {
    COMPANION_STATE_INITIALISED = 0,
    COMPANION_STATE_DISABLED = 1,
    COMPANION_STATE_ENABLED = 2,
    COMPANION_STATE_BUSY = 3,
    COMPANION_STATE_FAILED = 4,
    COMPANION_STATE_SCANNING = 6,
    COMPANION_STATE_SCAN_ENDED = 7,
    COMPANION_STATE_ASSOCIATED = 9,
    COMPANION_STATE_MP = 11,
    COMPANION_STATE_FINISHED = 12,
};

// `work` must hold COMPANION_WORK_SIZE bytes after rounding its start up to
// 32; 0 when it is missing.
s32 CompanionLink_Init(const CompanionLinkConfig *config, void *work, u32 workSize);
void CompanionLink_StartChild();
void CompanionLink_Update();
void CompanionLink_SetStartChannel(u16 channel);
u16 CompanionLink_GetLinkLevel();
u32 CompanionLink_GetFoundCount();
s32 CompanionLink_CanSelectParent(u32 index);
s32 CompanionLink_SelectParent(u32 index);
s32 CompanionLink_IsConnected();
s32 CompanionLink_IsLost();
void CompanionLink_End();
s32 CompanionLink_IsFinished();
u8 CompanionLink_GetState();

// The transfers over the running link.
void CompanionLink_StartAnnounce();
void CompanionLink_StartSendInfo();
s32 CompanionLink_StartReceive(u8 *buffer, u32 length, u8 kind);
s32 CompanionLink_IsTransferDone();
s32 CompanionLink_HasReceivedData();
