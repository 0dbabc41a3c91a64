#pragma once
// The plaza's minigame entrances and signs. Stepping on an entrance (step
// attributes 30-32) runs PlazaExit_Minigame, which pushes the entry
// routine: the player is offered to join, joining opens or joins the
// minigame's recruit through the link layer, a window counts the places
// and the seconds, the owner may cancel (with a 900-frame cool-down), and
// once the peers connect they exchange their lobby user ids over sync
// points 17, 14 and 18 and the room ends with the minigame's exit code
// (3-5). Every failure ends with a result code 0-7 and its message, and
// the player steps back off the entrance. Signs (check attributes 39-41)
// show the recruit window without joining. Coming back from a minigame,
// PlazaLinkRelease tears the link down before the player moves.
//
// The routines are the event slots' (phase-0 handlers below); the entry
// never leaves a match running: every failure ends the match and waits for
// the link's match phase 0.
//
// Main thread. Sources: plaza_minigame_entry.cpp, plaza_minigame_exit.cpp,
// plaza_minigame_sign.cpp, plaza_recruit_window.cpp, plaza_minigame_routines.cpp,
// plaza_minigame_calls.cpp.
#include "zul/types.h"

struct PlazaEventRoutine;
struct PlazaEventSlot;
struct PlazaRoomWork;

inline constexpr u32 PLAZA_MINIGAMES = 3;
inline constexpr u32 PLAZA_MINIGAME_NONE = 3;
inline constexpr u32 PLAZA_MINIGAME_ENTRY_WORK_SIZE = 96;
inline constexpr u32 PLAZA_MINIGAME_SIGN_WORK_SIZE = 8;
inline constexpr u32 PLAZA_MINIGAME_LAST_CALL_FRAMES = 330;
inline constexpr u32 PLAZA_MINIGAME_LINK_FRAMES = 900;
inline constexpr u32 PLAZA_MINIGAME_SYNC_RESEND_FRAMES = 150;

enum PlazaMinigameResult : u8 {
    PLAZA_MINIGAME_CLOSED_BY_OWNER = 0,
    PLAZA_MINIGAME_FULL = 1,
    PLAZA_MINIGAME_OFF = 2,
    PLAZA_MINIGAME_ALONE = 3,
    PLAZA_MINIGAME_FAILED = 4,
    PLAZA_MINIGAME_DECLINED = 5,
    PLAZA_MINIGAME_CANCELLED = 6,
    PLAZA_MINIGAME_BLOCKED = 7,
    PLAZA_MINIGAME_MATCHED = 8,
};

// The entry's argument (4 bytes), PlazaExit_Minigame's work block.
struct PlazaMinigameEntryArgs {
    u8 result;
    u8 minigame;
    u8 nameEntry;
    u8 playingStatus;
};
static_assert(sizeof(PlazaMinigameEntryArgs) == 4);

// The entrance table: minigame 0-2 of step attributes 30-32, 3 for others.
u32 PlazaMinigameEntry_GetMinigame(u32 stepAttribute);
// Minigame 0-2 of sign attributes 39-41, 3 for others.
u32 PlazaMinigameEntry_GetSignMinigame(u32 checkAttribute);
// 3-5 for minigames 0-2 (0 for others).
u32 PlazaMinigameEntry_GetExitCode(u32 minigame);
// Lobby status 2-4 while playing minigames 0-2 (0 for others).
u32 PlazaMinigameEntry_GetPlayingStatus(u32 minigame);
// Bank 672 entry shown after a result; -1 for none (5 and 8).
s32 PlazaMinigameEntry_GetResultMessage(u32 result);

// The routines of the event tables and of the arrival from a minigame.
extern const PlazaEventRoutine PlazaExit_Minigame;
extern const PlazaEventRoutine PlazaMinigameEntry;
extern const PlazaEventRoutine PlazaLinkRelease;
extern const PlazaEventRoutine PlazaMinigameSign;

// Phase-0 handlers of the four routines: (slot, room, person slot) -> 1
// when the routine has ended. The entry's result is in its argument.
s32 PlazaExit_MinigameStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot);
s32 PlazaMinigameEntry_Step(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot);
s32 PlazaLinkRelease_Step(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot);
s32 PlazaMinigameSign_Step(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot);
