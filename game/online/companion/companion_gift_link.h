#pragma once
// The link steps of the companion gift: find the companion game, connect,
// announce, send the player's identity, take the first record, store the
// gift and save all but the last footer, take the second record, finish the
// save and end the link. Every wait has a frame budget; a budget run out or
// a lost connection ends the link with the failure message (then A resets
// the game), B cancels while waiting. The transport, the save and the
// screen are reached through `CompanionGiftLinkOps`, so the steps can run
// against any of them; one step per frame.
// Sources: companion_gift_link.cpp.
#include "zul/types.h"

enum CompanionGiftLinkResult : s32 {
    COMPANION_GIFT_LINK_RUNNING = 0,
    COMPANION_GIFT_LINK_DONE = 4,      // success told, A pressed
    COMPANION_GIFT_LINK_CANCELLED = 5, // B, once the transport finished
};

// Message entries of the application's bank.
inline constexpr u32 COMPANION_MSG_CONNECTED = 30;
inline constexpr u32 COMPANION_MSG_SENDING = 34;
inline constexpr u32 COMPANION_MSG_RECEIVING = 71;
inline constexpr u32 COMPANION_MSG_SAVING = 72;
inline constexpr u32 COMPANION_MSG_SUCCESS = 73;
inline constexpr u32 COMPANION_MSG_FAILURE = 74;

struct CompanionGiftLinkOps {
    // Transport.
    void (*startChild)();
    u32 (*foundCount)();
    s32 (*canSelect)(u32 index);
    s32 (*select)(u32 index);
    s32 (*isConnected)();
    void (*startAnnounce)();
    void (*startSendInfo)();
    s32 (*startReceive)(u8 *buffer, u32 length, u8 kind);
    s32 (*isTransferDone)();
    s32 (*hasReceivedData)();
    void (*end)();
    s32 (*isFinished)();
    // Save: start, step, resume, state (as the gift save's states).
    void (*saveStart)(void *user);
    s32 (*saveStep)(void *user);
    void (*saveResume)(void *user);
    u32 (*saveState)(void *user);
    // The gift into the first free slot; 0 when it could not be stored.
    s32 (*storeGift)(void *user);
    // Screen: a message box entry, the sprite, the wait icon, a sound, the
    // driver's stop, the soft reset.
    void (*showMessage)(void *user, u32 entry);
    void (*showSprite)(void *user, bool shown);
    void (*showWaitIcon)(void *user, bool shown);
    void (*playSound)(void *user, u32 effect);
    void (*stopDriver)(void *user);
    void (*softReset)(void *user);
    u32 (*timerLow)(void *user);
    void *user;
    // The identity window drawn again once the player's data went out; may
    // be null.
    void (*redrawIdentity)(void *user);
};

struct CompanionGiftLink {
    const CompanionGiftLinkOps *ops;
    u32 step;
    u32 timer;
    u32 selected;
    bool driverRunning;
    u8 record[42];
};

// Starts at the parent search (the transport initialised and the driver running).
void CompanionGiftLink_Start(CompanionGiftLink *link, const CompanionGiftLinkOps *ops);
// One frame; `pressedA`/`pressedB` are this frame's new presses.
s32 CompanionGiftLink_Step(CompanionGiftLink *link, bool pressedA, bool pressedB);
