// The plate exchange's rules (plate_rules.h).
#include "game/minigames/plate_exchange/plate_rules.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/system/numbers/random.h"

namespace {

struct PlateCountTable {
    u16 start[PLATE_MAX_PLAYERS];
    u16 target[PLATE_MAX_PLAYERS];
    u16 zones[2][2]; // inclusive whole-degree ranges; an unused one is {1, 0}
    u16 firstItem;
    u16 lastItem;
};

// The row for a count is count - 2. Entries at or past the count stay 0. With 3 and 5 players the
// two zones meet across 0 degrees: 342-359 and 0-198 form one arc for 3.
const PlateCountTable kCounts[PLATE_MAX_PLAYERS - PLATE_MIN_PLAYERS + 1] = {
    { { 0, 180 }, { 90, 270 }, { { 0, 180 }, { 1, 0 } }, 159, 163 },
    { { 0, 240, 120 }, { 90, 210, 330 }, { { 0, 198 }, { 342, 359 } }, 159, 163 },
    { { 0, 270, 180, 90 }, { 90, 180, 270, 0 }, { { 37, 142 }, { 215, 323 } }, 164, 168 },
    { { 0, 288, 216, 144, 72 }, { 90, 162, 234, 306, 18 }, { { 0, 215 }, { 323, 359 } }, 175, 183 },
};

const PlateCountTable *CountTable(u32 count)
{
    return PlateExchange_IsValidCount(count) ? &kCounts[count - PLATE_MIN_PLAYERS] : nullptr;
}

bool InZones(const PlateCountTable &table, u32 degrees)
{
    // The unused zone {1, 0} can't match, since no angle is both at least 1 and at most 0.
    for (const auto &zone : table.zones) {
        if (degrees >= zone[0] && degrees <= zone[1]) {
            return true;
        }
    }
    return false;
}

} // namespace

u32 PlateExchange_AddAngle(u32 angle, s32 delta)
{
    // Signed 64-bit keeps a negative sum and % keeps its sign, so the turn is added back below: 10
    // degrees and a delta of -30 give -20, then 340.
    s64 value = (static_cast<s64>(angle % PLATE_FULL_TURN) + delta) % static_cast<s64>(PLATE_FULL_TURN);
    if (value < 0) {
        value += PLATE_FULL_TURN;
    }
    return static_cast<u32>(value);
}

bool PlateExchange_IsValidCount(u32 count)
{
    return count >= PLATE_MIN_PLAYERS && count <= PLATE_MAX_PLAYERS;
}

u32 PlateExchange_GetStartAngle(u32 count, u32 position)
{
    const PlateCountTable *table = CountTable(count);
    return table != nullptr && position < count ? table->start[position] : 0;
}

u32 PlateExchange_GetTargetAngle(u32 count, u32 seat)
{
    const PlateCountTable *table = CountTable(count);
    return table != nullptr && seat < count ? table->target[seat] : 0;
}

u32 PlateExchange_NextSpeed(u32 speed, u32 spinTimer)
{
    if (spinTimer <= 299) {
        return speed + PLATE_SPEED_STEP < PLATE_SPEED_MAX ? speed + PLATE_SPEED_STEP : PLATE_SPEED_MAX;
    }
    // The comparison adds instead of subtracting, so a speed near or below the minimum lands on
    // 0x4000 and can't underflow.
    return speed > PLATE_SPEED_MIN + PLATE_SPEED_STEP ? speed - PLATE_SPEED_STEP : PLATE_SPEED_MIN;
}

u32 PlateExchange_FindNearest(const u32 *angles, u32 count, u32 ownSeat)
{
    if (angles == nullptr || !PlateExchange_IsValidCount(count)) {
        return 0;
    }
    const u32 target = PlateExchange_GetTargetAngle(count, ownSeat) * PLATE_DEGREE;
    u32 seats[PLATE_MAX_PLAYERS];
    u32 distance[PLATE_MAX_PLAYERS];
    for (u32 i = 0; i < count; i++) {
        // The distance is how far the plate still turns before the creature reaches the target, so
        // one just past it is the farthest. With 2 players, seat 0's target is 90: creatures at 91
        // and 80 have 359 and 10 to go, and seat 1 is returned.
        const u32 d = PlateExchange_Whole(PlateExchange_AddAngle(target, -static_cast<s32>(angles[i] % PLATE_FULL_TURN)));
        u32 j = i;
        // Insertion: an equal distance stays behind the lower seat.
        while (j > 0 && distance[j - 1] > d) {
            distance[j] = distance[j - 1];
            seats[j] = seats[j - 1];
            j--;
        }
        distance[j] = d;
        seats[j] = i;
    }
    return seats[0];
}

u32 PlateExchange_AlignStep(u32 angle, u32 target)
{
    // Without this test an angle of 90.5 for a target of 90 would count as 359.5 degrees to go and
    // start another turn.
    if (PlateExchange_Whole(angle % PLATE_FULL_TURN) == PlateExchange_Whole(target % PLATE_FULL_TURN)) {
        return 0;
    }
    const u32 c = PlateExchange_AddAngle(target, -static_cast<s32>(angle % PLATE_FULL_TURN));
    // With 20 degrees to go the step is 4; at exactly 16 it is 2; with half a degree left it is
    // that half.
    const u32 step = c > 16 * PLATE_DEGREE ? 4 * PLATE_DEGREE : 2 * PLATE_DEGREE;
    return step < c ? step : c;
}

bool PlateExchange_IsInBonusZone(u32 creatureAngle, u32 plateAngle, u32 count)
{
    const PlateCountTable *table = CountTable(count);
    if (table == nullptr) {
        return false;
    }
    const u32 v = PlateExchange_AddAngle(creatureAngle, -static_cast<s32>(plateAngle % PLATE_FULL_TURN));
    // Testing both shifted angles widens a zone by 5 degrees before its start and 4 past its end.
    // For 2 players and zone 0-180, 183 counts through 179, and 356 through 1.
    const u32 below = PlateExchange_AddAngle(v, -4 * static_cast<s32>(PLATE_DEGREE));
    const u32 above = PlateExchange_AddAngle(v, 5 * PLATE_DEGREE);
    return InZones(*table, PlateExchange_Whole(below)) || InZones(*table, PlateExchange_Whole(above));
}

u32 PlateExchange_DrawBonusItem(u32 count)
{
    const PlateCountTable *table = CountTable(count);
    if (table == nullptr) {
        return 0;
    }
    const u32 range = table->lastItem - table->firstItem + 1u;
    return table->firstItem + Random_Next() % range;
}

bool PlateExchange_IsPartyDamaged(const Party *party, u32 offeredSlot)
{
    // These tests come first because the reads below index creatures by offeredSlot and count. An
    // empty party fails here too, as slot 0 is already at its count.
    if (party == nullptr || party->capacity != PARTY_CAPACITY || party->count > PARTY_CAPACITY
        || offeredSlot >= party->count) {
        return true;
    }
    if (Creature_GetValue(&party->creatures[offeredSlot], CREATURE_VALUE_SPECIES, nullptr) == 0) {
        return true;
    }
    for (u32 slot = 0; slot < party->count; slot++) {
        if (Creature_GetValue(&party->creatures[slot], CREATURE_VALUE_BAD_CHECKSUM, nullptr) != 0) {
            return true;
        }
    }
    return false;
}
