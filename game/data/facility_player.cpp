/*
 * Keeps the facility points, a 16-bit number in the first two bytes of the player state, by
 * applying one operation in 32 bits, capping the result and storing it.
 */
#include "game/data/facility_player.h"

#include <cstring>

namespace {

u32 ReadPoints(const FacilityPlayer *player)
{
    u16 points;
    std::memcpy(&points, player, sizeof points);
    return points;
}

void WritePoints(FacilityPlayer *player, u32 points)
{
    u16 stored = static_cast<u16>(points);
    std::memcpy(player, &stored, sizeof stored);
}

} // namespace

u32 FacilityPlayer_UpdatePoints(FacilityPlayer *player, u32 amount, u32 op)
{
    if (player == nullptr) {
        return 0;
    }
    u32 points = ReadPoints(player);
    switch (op) {
    case FACILITY_POINTS_SET:
        points = amount;
        break;
    case FACILITY_POINTS_ADD:
        // Checked before adding, since a very large amount could wrap the sum to a small number.
        points = amount >= FACILITY_POINTS_MAX ? FACILITY_POINTS_MAX : points + amount;
        break;
    case FACILITY_POINTS_SUBTRACT:
        points = amount >= points ? 0 : points - amount;
        break;
    default:
        // A plain read caps only the returned number and leaves the stored one alone.
        return points > FACILITY_POINTS_MAX ? FACILITY_POINTS_MAX : points;
    }
    points = points > FACILITY_POINTS_MAX ? FACILITY_POINTS_MAX : points;
    WritePoints(player, points);
    return points;
}
