/*
 * Runs the finale's rides and hands out their seats. A shared run time advances once per update
 * while the rides are enabled, and it starts each ride at its own frame; the ride then counts its
 * own frames until it is done. The seats of all rides lie in one flat array that stores the
 * holder's slot, so releasing and triggering first search for the seat by slot. The timetable
 * enables the rides when the finale's delay runs out.
 */
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/system/frame/debug_assert.h"

namespace {

// Frames after the finale's start at which each ride leaves.
constexpr s32 kRideStart[LOBBY_RIDE_COUNT] = { 0, 360, 720, 1200, 1560, 1920, 2400, 2760, 3120 };
constexpr s32 kFreeSeat = -1;
constexpr u32 kBoardingPoints = 3;

bool IsRide(u32 ride)
{
    if (ride >= LOBBY_RIDE_COUNT) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

bool IsSeat(u32 seat)
{
    if (seat >= LOBBY_RIDE_SEAT_COUNT) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

} // namespace

u32 LobbyRides_GetState(const LobbySystem *lobby, u32 ride)
{
    return IsRide(ride) ? static_cast<u32>(lobby->rides.rideState[ride]) : LOBBY_RIDE_WAITING;
}

s32 LobbyRides_GetFrames(const LobbySystem *lobby, u32 ride)
{
    return IsRide(ride) ? lobby->rides.rideFrames[ride] : 0;
}

s32 LobbyRides_GetRunLength()
{
    return LOBBY_RIDE_RUN_FRAMES;
}

s32 LobbyRides_FindSeat(const LobbySystem *lobby, u32 slot)
{
    for (u32 seat = 0; seat < LOBBY_RIDE_SEAT_COUNT; seat++) {
        if (lobby->rides.seatHolder[seat] == static_cast<s32>(slot)) {
            return static_cast<s32>(seat);
        }
    }
    return -1;
}

// Gives the slot the first open seat, lowest ride first, and returns its flat index. A slot that
// already holds a seat gets -1, as does one that finds none.
s32 LobbyRides_TakeSeat(LobbySystem *lobby, u32 slot, u32 point)
{
    if (slot >= LOBBY_SLOTS || point >= kBoardingPoints) {
        Debug_AssertFailed();
        return -1;
    }
    if (LobbyRides_FindSeat(lobby, slot) >= 0) {
        return -1;
    }
    LobbyRides &rides = lobby->rides;
    for (u32 ride = 0; ride < LOBBY_RIDE_COUNT; ride++) {
        // Waiting and moving rides both take visitors; only a finished one is skipped.
        if (rides.rideState[ride] == LOBBY_RIDE_DONE) {
            continue;
        }
        for (u32 i = 0; i < LOBBY_SEATS_PER_RIDE; i++) {
            const u32 seat = ride * LOBBY_SEATS_PER_RIDE + i;
            // seatPassed is the last passed point plus one, with 0 for none. A seat past point 0
            // holds 1, so it is refused at point 0 and still open at points 1 and 2.
            if (rides.seatPassed[seat] <= static_cast<s32>(point) && rides.seatHolder[seat] == kFreeSeat) {
                rides.seatHolder[seat] = static_cast<s32>(slot);
                return static_cast<s32>(seat);
            }
        }
    }
    return -1;
}

void LobbyRides_ReleaseSeat(LobbySystem *lobby, u32 slot)
{
    const s32 seat = LobbyRides_FindSeat(lobby, slot);
    if (seat >= 0) {
        // The seat's triggered flag is not touched here; it stays until
        // LobbyRides_ClearSeatTriggered.
        lobby->rides.seatHolder[seat] = kFreeSeat;
    }
}

void LobbyRides_SetSeatTriggered(LobbySystem *lobby, u32 slot)
{
    const s32 seat = LobbyRides_FindSeat(lobby, slot);
    if (seat >= 0) {
        lobby->rides.seatTriggered[seat] = 1;
    }
}

u32 LobbyRides_IsSeatTriggered(const LobbySystem *lobby, u32 seat)
{
    return IsSeat(seat) ? static_cast<u32>(lobby->rides.seatTriggered[seat]) : 0;
}

void LobbyRides_ClearSeatTriggered(LobbySystem *lobby, u32 seat)
{
    if (IsSeat(seat)) {
        lobby->rides.seatTriggered[seat] = 0;
    }
}

void LobbyRides_SplitSeat(u32 seat, u32 *ride, u32 *seatInRide)
{
    // A bad seat is treated as seat 0, so both outputs are always written.
    if (!IsSeat(seat)) {
        seat = 0;
    }
    *ride = seat / LOBBY_SEATS_PER_RIDE;
    *seatInRide = seat % LOBBY_SEATS_PER_RIDE;
}

void LobbyRides_SetSeatPassed(LobbySystem *lobby, u32 seat, u32 point)
{
    if (IsSeat(seat) && point < kBoardingPoints) {
        lobby->rides.seatPassed[seat] = static_cast<s32>(point) + 1;
    }
}

s32 LobbyRides_GetSeatPassed(const LobbySystem *lobby, u32 seat)
{
    return IsSeat(seat) ? lobby->rides.seatPassed[seat] : 0;
}

void LobbyRides_Update(LobbySystem *lobby)
{
    LobbyRides &rides = lobby->rides;
    if (rides.enabled == 0) {
        return;
    }
    for (u32 ride = 0; ride < LOBBY_RIDE_COUNT; ride++) {
        // The start is an exact match, so the run time must move in steps of one. Ride 1 starts
        // when it reads 360 and counts its first frame in the same call.
        if (rides.runTime == kRideStart[ride]) {
            rides.rideState[ride] = LOBBY_RIDE_MOVING;
        }
        if (rides.rideState[ride] == LOBBY_RIDE_MOVING) {
            // The frame count stops at the run length, and the ride turns done one update later.
            if (rides.rideFrames[ride] >= LOBBY_RIDE_RUN_FRAMES) {
                rides.rideState[ride] = LOBBY_RIDE_DONE;
            } else {
                rides.rideFrames[ride]++;
            }
        }
    }
    if (rides.runTime < LOBBY_RIDES_LAST_RUN_TIME) {
        rides.runTime++;
    }
}
