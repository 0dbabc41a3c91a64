#pragma once
// Stands in for the battle presentation subsystem's screen pieces that the
// battle application makes and frees: the link battle's intro and result
// screens. Each call does
// the least real work (a small record on heap 5 where the real one returns
// an object) and is logged by name in order, so tests read what the
// application asked for. The battle presentation issue replaces them.
//
// Bounds: null records change nothing. Main thread.
//
// Sources: presentation_stand_ins.cpp.
#include "zul/types.h"

struct ArchiveHandle;
struct BattleSetup;
struct BattleSystem;
struct Party;
struct String;



// The link battle's intros and result screen: the record the task reads
// and whose done flag it sets. The stand-in task notes what it was given
// and sets the flag in the next frame (a task on the main list).
enum TeamIntroMode : u8 {
    TEAM_INTRO_PAIRING = 0,
    TEAM_INTRO_VERSUS = 1,
    TEAM_INTRO_RESULT = 2,
};
inline constexpr u32 TEAM_INTRO_PLAYERS = 4;
struct TeamIntroArgs {
    BattleSetup *setup; // the result screen's only
    Party *parties[TEAM_INTRO_PLAYERS];  // by link position
    String *names[TEAM_INTRO_PLAYERS];   // by link position, the caller's
    u32 heapId;
    u8 mode;
    u8 fourPlayers;
    u8 outcome;
    u8 done;
    u8 videoKind;
};
void TeamIntro_Start(TeamIntroArgs *args);
inline constexpr u32 TEAM_INTRO_LOG_SIZE = 4;
struct TeamIntroRecord {
    u8 mode;
    u8 fourPlayers;
    u8 outcome;
    u8 videoKind;
    const Party *parties[TEAM_INTRO_PLAYERS];
    u16 names[TEAM_INTRO_PLAYERS][8]; // 0xFFFF-ended; empty without a name
};
struct TeamIntroLog {
    u32 count; // every start; the first TEAM_INTRO_LOG_SIZE are kept
    TeamIntroRecord records[TEAM_INTRO_LOG_SIZE];
};
const TeamIntroLog *TeamIntro_GetLog();
void TeamIntro_ResetLog();

// The calls so far, by name, oldest first (at most 64 kept; count goes on).
inline constexpr u32 BATTLE_PRESENTATION_LOG_SIZE = 64;
struct BattlePresentationLog {
    const char *calls[BATTLE_PRESENTATION_LOG_SIZE];
    u32 count;
};
const BattlePresentationLog *BattlePresentation_GetLog();
// Adds a call to the log: the display stand-ins' no-ops log theirs here.
void BattlePresentation_Log(const char *call);
void BattlePresentation_ResetLog();
