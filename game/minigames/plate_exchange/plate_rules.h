#pragma once
// The plate exchange's rules, apart from its flow and scene: angles on the
// plate, the tables by participant count (2-5), the spin's speed, which
// creature a player receives, the alignment, the bonus zones and items,
// and which parties may not be exchanged.
//
// Angles are degrees in 20.12 fixed point, always within 0 to 360; only
// whole degrees (the value shifted right by 12) travel on the link. A
// count outside 2-5 or a seat at or past the count gives the documented
// fallbacks below, never a read past a table.
//
// Sources: plate_rules.cpp.
#include "zul/types.h"

struct Party;

inline constexpr u32 PLATE_DEGREE = 0x1000;
inline constexpr u32 PLATE_FULL_TURN = 360 * PLATE_DEGREE;
inline constexpr u32 PLATE_MIN_PLAYERS = 2;
inline constexpr u32 PLATE_MAX_PLAYERS = 5;
inline constexpr u32 PLATE_SPIN_FRAMES = 600;
inline constexpr u32 PLATE_SPEED_STEP = 191;
inline constexpr u32 PLATE_SPEED_MAX = 0xE000; // 14 degrees a frame
inline constexpr u32 PLATE_SPEED_MIN = 0x4000; // 4 degrees a frame
inline constexpr u32 PLATE_OWN_NEAREST_STEP = 4 * PLATE_DEGREE;

// angle + delta wrapped into 0-360 (an angle of 360 or more is wrapped first).
u32 PlateExchange_AddAngle(u32 angle, s32 delta);
inline u32 PlateExchange_Whole(u32 angle)
{
    return angle >> 12;
}

// 1 for a count of 2-5.
bool PlateExchange_IsValidCount(u32 count);
// Whole degrees; 0 for a count outside 2-5 or a position at or past it.
u32 PlateExchange_GetStartAngle(u32 count, u32 position);
u32 PlateExchange_GetTargetAngle(u32 count, u32 seat);

// The speed after one more spin frame: rising by 191 up to 14 degrees a
// frame while the timer is at most 299, then falling down to 4.
u32 PlateExchange_NextSpeed(u32 speed, u32 spinTimer);

// The seat whose creature the plate, turning onwards, carries to the own
// target next: the smallest (target - angle) wrapped, in whole degrees,
// the lower seat on a tie. angles holds count 20.12 angles by seat; 0
// for a count outside 2-5.
u32 PlateExchange_FindNearest(const u32 *angles, u32 count, u32 ownSeat);
// The turn of one alignment frame (20.12) that brings an angle to the
// target: 4 degrees beyond 16 to go, else 2, never past the target; 0 once
// the whole degrees are equal.
u32 PlateExchange_AlignStep(u32 angle, u32 target);

// Whether the creature (angle relative to the plate) rests in a bonus zone
// of the count: its angle 4 degrees below or 5 above lies in one.
bool PlateExchange_IsInBonusZone(u32 creatureAngle, u32 plateAngle, u32 count);
// first + Random_Next mod the range of the count's bonus items; 0 for a
// count outside 2-5.
u32 PlateExchange_DrawBonusItem(u32 count);

// A party that may not be exchanged: a capacity other than 6, a count
// above 6, an offered slot at or past the count or without a creature, or
// any creature whose checksum fails (egg or not).
bool PlateExchange_IsPartyDamaged(const Party *party, u32 offeredSlot);
