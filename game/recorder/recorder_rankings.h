#pragma once
// The recorder's data-station rankings (top states 8 and 9, one table;
// the menu's parameter is the mode: 1 shows the values part of the reply,
// 0 the positions part). The station names three game-record kinds; the
// player's own values of them go up with the profile and the rankings of
// each kind come back by trainer look (16 rows), birth month (12) and
// favourite creature (20). Open to the recorder's sources and its tests.
//
// The reply is copied in once by the result handlers; rows are built from
// the copies with every number bounded (looks outside 0-15 read 0, months
// outside 1-12 read 1, values clamped to 19 digits).
//
// Sources: recorder_rankings.cpp.
#include "game/graphics/bg/window.h"
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_list.h"
#include "zul/types.h"

struct GameRecords;
struct TouchButtons;

inline constexpr u32 RANKING_KINDS = 3;
inline constexpr u32 RANKING_ROWS_MOST = 20;
inline constexpr u32 RANKING_VALUES_RECORD = 464;
inline constexpr u32 RANKING_POSITIONS_RECORD = 72;
inline constexpr u32 RANKING_LAST_KIND = 87;
inline constexpr u64 RANKING_VALUE_MOST = 9'999'999'999'999'999'999ull;

struct RankingWork {
    AlphaFade blend;
    s32 fade;
    s32 kindIndex;
    s32 kindCount;
    s32 groupIndex;
    s32 groupCount;
    s32 mode;
    s32 rowCount;
    TouchButtons *buttons;
    MenuButtonSprite barA;
    MenuButtonSprite barB;
    bool barMade;
    Window titles[2];
    Window labels[2];
    bool titlesShown;
    bool labelsShown;
    u8 kinds[4];
    bool kindsTaken;
    DataStationRankingEntry scores[RANKING_KINDS];
    u8 values[RANKING_KINDS * RANKING_VALUES_RECORD];
    u8 positions[RANKING_KINDS * RANKING_POSITIONS_RECORD];
    bool rankingsTaken;
    ListItem rows[RANKING_KINDS][RANKING_ROWS_MOST];
    String *unit;
    ListDescription list;
    bool listMade;
    // What the titles show, kept by the logic.
    u32 titleEntry; // bank 20
    u32 headingEntry; // bank 10
    u32 ownLineEntry;
    u32 ownLineSlot; // the look's entry, the month or the species word shown in slot 0
};

// The game record a kind scores (kinds outside 1-87 read as kind 1); -1
// for the kinds that have none (they score 0).
s32 Rankings_RecordOfKind(u32 kind);
u32 Rankings_ScoreOfKind(const GameRecords *records, u32 kind);
// Rows of one group from a kind's record of the mode's part; the count.
u32 Rankings_BuildRows(const u8 *record, s32 mode, s32 group, ListItem *rows);

s32 Rankings_Run(RecorderAppContext *app);
// The replies into the screen's work (the 22000 and 22001 handlers).
void Rankings_TakeKinds(RecorderAppContext *app);
void Rankings_TakeRankings(RecorderAppContext *app);
