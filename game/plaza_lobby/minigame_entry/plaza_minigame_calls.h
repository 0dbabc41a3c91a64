#pragma once
// Everything the minigame entrances and signs use of the link layer, the
// lobby system and the room's windows, menus and people, through one table
// so each can be bound to its owner and tests can play a link of their
// own. The link's calls, the lobby's, the room's windows and menus are
// bound where they exist; a room without windows shows nothing.
//
// Main thread. Sources: plaza_minigame_calls.cpp.
#include "zul/types.h"

struct LobbySystem;
struct PlazaRoomWork;
struct SaveData;
struct TrainerInfo;

inline constexpr s32 PLAZA_MENU_WAITING = -1;
inline constexpr s32 PLAZA_MENU_CANCEL = -2;
inline constexpr u32 PLAZA_NO_PENDING_PLAYER = 255;

enum PlazaMinigameMenu : u32 {
    PLAZA_MINIGAME_MENU_JOIN = 0, // join, rules, leave
    PLAZA_MINIGAME_MENU_YES_NO = 1,
};

struct PlazaMinigameCalls {
    // The link: match phase 0 idle, 1 matching, 2 connected, 3 ending.
    u32 (*matchPhase)();
    u32 (*onlineStep)();
    u32 (*isOnlineWaiting)();
    void (*startMatch)(u32 minigame);
    void (*endMatch)();
    void (*prepareLink)();
    void (*setErrorCheck)(u32 on);
    u32 (*connectedCount)();
    u32 (*currentNetId)();
    void (*setTransferMode)(u32 mode);
    void (*infoCreate)(SaveData *save, const TrainerInfo *own);
    void (*infoSendOwn)();
    void (*infoAccept)(u32 netId);
    u32 (*infoFindPending)();
    u32 (*infoCountAccepted)();
    void (*infoDelete)();
    void (*clearShared)();
    u32 (*sendShared)(u32 ownNetId, const void *block);
    // The block a link id sent, null until it arrived.
    const void *(*getShared)(u32 netId);
    void (*startSync)(u32 point);
    u32 (*isSyncReached)(u32 point);

    // The lobby.
    void (*sendActivityNews)(LobbySystem *lobby, u32 minigame, u32 count, const u8 *slots, u32 flag);
    void (*setMusicLock)(LobbySystem *lobby, u32 on);

    // The room: messages of bank 672 or 673 with the minigame's name (bank
    // 651, -1 none) in word 0, the menus, the wait icon, the info window.
    void (*printMessage)(PlazaRoomWork *room, u32 bank, u32 entry, s32 nameEntry, u32 atOnce);
    u32 (*isMessageDone)(PlazaRoomWork *room);
    void (*closeMessage)(PlazaRoomWork *room);
    void (*printSign)(PlazaRoomWork *room, u32 entry, s32 nameEntry);
    void (*openMenu)(PlazaRoomWork *room, u32 menu);
    // A value, PLAZA_MENU_WAITING or PLAZA_MENU_CANCEL (the yes/no: 0 yes, 1 no).
    s32 (*processMenu)(PlazaRoomWork *room, u32 menu);
    void (*closeMenu)(PlazaRoomWork *room, u32 menu);
    void (*showWaitIcon)(PlazaRoomWork *room, u32 on);
    void (*openInfoWindow)(PlazaRoomWork *room, u32 x, u32 y, u32 width, u32 height);
    void (*fillInfoRect)(PlazaRoomWork *room, u32 x, u32 y, u32 width, u32 height, u32 colour);
    // At once into the info window at (x, y): the minigame's name (-1 none)
    // in word 0, or number 0 with its digits zero-padded there, and number
    // 1 (-1 none, one digit) in word 1.
    void (*printInfoText)(PlazaRoomWork *room, u32 bank, u32 entry, s32 nameEntry, s32 number0, u32 digits0,
        s32 number1, u32 x, u32 y);
    void (*closeInfoWindow)(PlazaRoomWork *room);
    void (*playSound)(u32 effect);
    u32 (*keysPressed)();

    // The own person.
    void (*setOwnRoutine)(PlazaRoomWork *room, u32 routine);
    void (*stepBack)(PlazaRoomWork *room);
    u32 (*isOwnStanding)(PlazaRoomWork *room);
    // The entry record of the return (cell, the opposite direction).
    void (*writeReturn)(PlazaRoomWork *room, u32 minigame);
    // The room ends with this exit code.
    void (*endRoom)(PlazaRoomWork *room, u32 exitCode);
};

const PlazaMinigameCalls *PlazaMinigame_GetCalls();
// Null restores the bound ones.
void PlazaMinigame_SetCallsForTests(const PlazaMinigameCalls *calls);
const PlazaMinigameCalls *PlazaMinigame_GetBoundCalls();
