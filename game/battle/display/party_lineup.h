#pragma once
// One side's party on the upper screen: a bar slides in from the screen's
// edge and six balls roll in one after another and settle on it, each
// drawn by its party member's status byte (1-3) or as an empty slot (any
// other byte). The exit lets bar and balls fade out over 16 frames while
// the balls roll away. The resources (archive 27) are loaded once for both
// sides by PartyLineup_LoadGraphics and unloaded after the last lineup.
//
// Bounds: every status byte outside 1-3 draws the empty slot; a row above
// 2 counts as 1; without its resources (missing or short members) a
// lineup has no sprites but still runs its tasks to their end, so its
// callers never wait for ever; the failure is logged. Deleting a lineup
// whose tasks still run removes them first (a failed check). Heap 5; the
// bar's task runs at priority 500, the balls' at 501. Main thread.
//
// Sources: party_lineup.cpp.
#include "zul/types.h"

struct PaletteData;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct SysTask;

inline constexpr u32 PARTY_LINEUP_BALLS = 6;
inline constexpr u32 PARTY_LINEUP_ARCHIVE = 27;
inline constexpr u32 PARTY_LINEUP_PALETTE_MEMBER = 110;
inline constexpr u32 PARTY_LINEUP_CHARS_MEMBER = 340;
inline constexpr u32 PARTY_LINEUP_CELLS_MEMBER = 341;
inline constexpr u32 PARTY_LINEUP_ANIMS_MEMBER = 342;
inline constexpr s32 PARTY_LINEUP_PALETTE_ID = 20'037;
inline constexpr s32 PARTY_LINEUP_CHARS_ID = 20'413;
inline constexpr s32 PARTY_LINEUP_CELLS_ID = 20'407;
inline constexpr s32 PARTY_LINEUP_ANIMS_ID = 20'396;
inline constexpr u32 PARTY_LINEUP_EMPTY_ANIMATION = 6;
inline constexpr u32 PARTY_LINEUP_BAR_SOUND = 1809;
inline constexpr u32 PARTY_LINEUP_BALL_SOUND = 1810;
inline constexpr u32 PARTY_LINEUP_EMPTY_SOUND = 1811;
inline constexpr s16 PARTY_LINEUP_VISIBLE = 4096;

struct PartyLineupBar {
    SpriteHandle *sprite;
    SysTask *task;
    s32 quick;
    s32 side;
    s32 row;
    s32 x;      // 1/256 pixel
    s16 alpha;  // 1/256; PARTY_LINEUP_VISIBLE fully visible
    u8 step;
    u8 delay;
};

struct PartyLineupBall {
    SpriteHandle *sprite;
    SysTask *task;
    s32 side;
    s32 row;
    s32 slot;
    s32 *arrivals;
    s32 x;      // 1/256 pixel
    s32 restX;  // whole pixels
    s32 landX;
    s32 delay;
    u32 sound;
    u8 step;
    u8 wait;
    u8 restingAnimation;
    const s16 *barAlpha;
};

struct PartyLineup {
    PartyLineupBar bar;
    PartyLineupBall balls[PARTY_LINEUP_BALLS];
    s32 arrivals;
};

// False when any resource could not be loaded (what did load stays, for
// the unload to take).
bool PartyLineup_LoadGraphics(SpriteSystem *system, SpriteManager *manager, PaletteData *paletteData);
void PartyLineup_UnloadGraphics(SpriteManager *manager);

// Null when heap 5 cannot hold the record.
PartyLineup *PartyLineup_New(const u8 *status, u32 side, u32 quick, u32 row, SpriteSystem *system,
    SpriteManager *manager);
u32 PartyLineup_IsShown(const PartyLineup *lineup);
void PartyLineup_StartExit(PartyLineup *lineup, u32 quickBar, u32 quickBalls);
u32 PartyLineup_IsGone(const PartyLineup *lineup);
void PartyLineup_Delete(PartyLineup *lineup);

u32 PartyLineup_GetBallAnimation(u32 status, u32 side);
u32 PartyLineup_GetRestingAnimation(u32 animation);
// Where a ball or the bar stands now, in whole pixels.
s32 PartyLineup_GetBallX(const PartyLineup *lineup, u32 slot);
s32 PartyLineup_GetBarX(const PartyLineup *lineup);
