#pragma once
// The link battle's own screens, run by one task on the main list at
// priority 100: the team preview of a battle fought two a side (mode 0),
// the versus screen before the battle (mode 1) and the results screen
// after it (mode 2). The battle application fills a zero-filled
// TeamIntroArgs, starts the task, polls `done` and then frees the name
// copies and the record; the task frees everything it made before it sets
// `done`, and nothing of it is left.
//
// The players stand in four slots: slot 0 is stand 0, slot 1 stand 2,
// slot 2 stand 1, slot 3 stand 3; stands 0 and 2 are the left team (lower
// left), 1 and 3 the right team (upper right). With two players slots 0-1
// and 2-3 each show one player's six balls.
//
// Bounds: a party is read up to six creatures, whatever its count says; a
// name is printed into an 8 x 2 tile window and cut there; missing or
// short graphics members leave their pictures out (logged) and the steps
// keep their frames, so linked machines stay in step. Main thread only.
//
// Sources: team_intro.cpp (task, shared steps, layout, balls and names),
// versus_screen.cpp, results_screen.cpp, results_prompt.cpp (the video save
// prompt and the journal entry), team_preview.cpp; the shared state is in
// team_intro_internal.h.
#include "zul/types.h"

struct BattleSetup;
struct Party;
struct String;

enum TeamIntroMode : u8 {
    TEAM_INTRO_PREVIEW = 0,
    TEAM_INTRO_VERSUS = 1,
    TEAM_INTRO_RESULTS = 2,
};

inline constexpr u32 TEAM_INTRO_PLAYERS = 4;

struct TeamIntroArgs {
    BattleSetup *battleSetup; // results mode only
    Party *parties[TEAM_INTRO_PLAYERS]; // by stand number
    String *names[TEAM_INTRO_PLAYERS];  // by stand number, the caller's copies
    s32 heap;
    u8 mode;
    // Preview mode: 1 when the own party is the right column.
    u8 fourPlayers;
    u8 result; // results: 1 the own side won, 2 lost, 3 draw
    u8 done;
    u8 videoKind;
};

void TeamIntro_Start(TeamIntroArgs *args);
// 1 when the own stand number is 0 or 2.
u32 TeamIntro_IsOwnTeamLeft();

// For tests: what the running screen shows (false when none runs).
inline constexpr u32 TEAM_INTRO_BALLS = 12;
inline constexpr u32 TEAM_INTRO_SOUND_LOG = 16;
struct TeamIntroView {
    const TeamIntroArgs *args;
    u8 mode;
    u8 topState;
    u8 stepIndex;
    u8 stepCount;
    u8 counter;
    u8 waitLength;
    s32 scrollX[4];
    s32 scrollY[4];
    s16 ballX[TEAM_INTRO_BALLS];
    s16 ballY[TEAM_INTRO_BALLS];
    u8 ballAnimation[TEAM_INTRO_BALLS]; // 255 without the sprite
    s32 nameX[TEAM_INTRO_PLAYERS];
    s32 nameY[TEAM_INTRO_PLAYERS];
    u8 nameShown[TEAM_INTRO_PLAYERS]; // 255 without the text sprite
    s16 markX[2];
    s16 markY[2];
    u8 markAnimation[2];
    u8 markShown[2]; // 255 without the sprite
    u32 winnerRight;
    u32 promptState;
    u32 recordingAllowed;
    u32 storedVideoState;
    u32 remoteWithoutFlag;
    bool yesNoOpen;
    u32 lastMessage; // of bank 605, 0xFFFFFFFF before the first
    u32 sounds[TEAM_INTRO_SOUND_LOG]; // the screen's sound effects, oldest first
    u32 soundCount;
    // Team preview: each creature's icon animation (255 hidden) and the
    // partner column's sprite offset in pixels.
    u8 iconAnimation[6];
    s32 partnerOffset;
};
bool TeamIntro_GetView(TeamIntroView *view);
