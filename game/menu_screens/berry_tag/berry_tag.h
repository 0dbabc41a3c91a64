#pragma once
// The berry tag viewer: one held berry's tag on the top screen with its
// flavour chart. Up and down page through the held berries (one page per
// nine-frame fade, no wrap) and carry the berry pocket's list place along;
// B or a touch closes. The argument is a BerryTagArgs (game/data/items/bag.h)
// owned by the caller. A current berry past 63 or not held is replaced by
// the lowest held one (0 when none is held) at start-up.
//
// Sources: berry_tag.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct BerryTagArgs;

inline constexpr u32 BERRY_TAG_HEAP = 36;
inline constexpr u32 BERRY_CHART_VERTICES = 16;

extern const ProcessTemplate BerryTag_ProcessTemplate;

// The held berry before (up) or after (down) the current one, or -1.
s32 BerryTag_FindPrevious(const BerryTagArgs *args);
s32 BerryTag_FindNext(const BerryTagArgs *args);
// Pages one berry up (down false) or down and moves the list place with it;
// false, changing nothing, at the end in that direction.
bool BerryTag_Page(BerryTagArgs *args, bool down);
// The text entry of bank 398 for a firmness (11 for 0 and 1, 10 + f for
// 2-5; a firmness past 5 shows 11).
u32 BerryTag_FirmnessEntry(u32 firmness);
// The size's two printed slots: size / 25.4 rounded to one decimal.
void BerryTag_SizeDigits(u32 size, u32 *whole, u32 *tenth);

struct BerryChartVertex {
    s16 x;
    s16 y;
    s16 z;
};
// The 16 chart vertices for the five flavour values (values 5-9, 4.12).
void BerryChart_ComputeTargets(const u8 *flavours, BerryChartVertex *out);

struct BerryTagView {
    u32 state;
    u32 pagePhase;
    u32 fadeLevel;
    u32 blendBg1;
    u32 blendBg2;
    u32 chartCounter;
    u32 reloads;
    BerryChartVertex current[BERRY_CHART_VERTICES];
    BerryChartVertex delta[BERRY_CHART_VERTICES];
    BerryChartVertex target[BERRY_CHART_VERTICES];
};
// The running viewer's record (null when none runs), for tests and drawing.
const BerryTagView *BerryTag_GetView(Process *process);
