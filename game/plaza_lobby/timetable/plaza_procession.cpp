/*
 * Moves the nine rides across the plaza's 3D map and answers their riders' requests. An update
 * finds the player's own seat, then places each moving ride from the lobby's frame count, records
 * the stage markers its seats have passed and tries the pending requests; a second pass steps the
 * swings and stores the cues. Requests and passed stages live in the lobby's ride data, while
 * swings and cues are kept here. Placing has to come before the stage check, which reads seat
 * positions back from the map. Without a map the update does nothing.
 */
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/plaza_lobby/timetable/plaza_ambience.h"
#include "game/plaza_lobby/timetable/timetable_calls.h"
#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/math_util.h"

#include <cstring>

namespace {

constexpr s32 kNoSound = -2;
constexpr u32 kSoundRows = 5;
constexpr u32 kOwnPlayer = 5;
constexpr s32 kCellPixels = 16;
constexpr s32 kRightMarginCells = 6;
constexpr s32 kLeftMarginCells = 8;
constexpr u32 kStageMarkers[PLAZA_RIDE_STAGES] = { 63, 62, 61 };

// By the schedule's variant: cry, cry of every third ride, effect after the
// cry, third reaction, the same two for every third ride.
struct SoundRow {
    s32 cry;
    s32 thirdCry;
    s32 afterCry;
    s32 partTwo;
    s32 thirdAfterCry;
    s32 thirdPartTwo;
};
constexpr SoundRow kSounds[kSoundRows] = {
    { 255, 6, kNoSound, 1460, 1463, 1454 },
    { 393, 130, 1460, 1462, 1464, 1460 },
    { 25, 462, kNoSound, 1460, kNoSound, 1465 },
    { 1, 455, 1466, 1461, 1454, 1460 },
    { 151, 151, kNoSound, 1460, 1467, 1460 },
};

struct SwingKind {
    u16 cycleFrames;
    u16 tiltDegrees;
    u16 lift;
    u16 cycles;
};
// Both kinds last 32 frames, as 4 cycles of 8 or 2 of 16. The second is slower, with twice the
// tilt and lift.
constexpr SwingKind kSwingKinds[2] = { { 8, 5, 2, 4 }, { 16, 10, 4, 2 } };

struct Swing {
    u16 active;
    u16 kind;
    u16 counter;
    u16 cycleFrames;
    u16 tilt;
    u16 lift;
    u16 cyclesLeft;
};

struct Marker {
    u16 x;
    u16 y;
    u8 present;
};

const TimetableCalls &Calls()
{
    return *TimetableCalls_Get();
}

} // namespace

struct PlazaProcession {
    LobbySystem *lobby;
    PlazaMap3D *map3d;
    s32 ownSlot;
    u8 cues[LOBBY_RIDE_COUNT][PLAZA_RIDE_STAGES];
    Swing swings[LOBBY_RIDE_COUNT];
    Marker markers[PLAZA_RIDE_STAGES];
    s32 startX;
    s32 distance;
};

namespace {

struct Seated {
    bool seated;
    u32 ride;
    u32 part;
};

void PlaceRide(PlazaProcession *p, u32 ride)
{
    Calls().setRideBase(p->map3d, ride, PlazaProcession_GetRideX(p, LobbyRides_GetFrames(p->lobby, ride)));
}

// A stage whose marker the floor lacks is never passed, nor any after it.
void UpdateStages(PlazaProcession *p, u32 ride)
{
    for (u32 part = 0; part < LOBBY_SEATS_PER_RIDE; part++) {
        const u32 seat = ride * LOBBY_SEATS_PER_RIDE + part;
        FixedVec3 position {};
        Calls().getRideSeatPos(p->map3d, ride, part, &position);
        // Starts at the stage stored for the seat and runs on through the later ones, so several
        // markers can be passed in one call, as when a room opens in the middle of a run.
        for (s32 j = LobbyRides_GetSeatPassed(p->lobby, seat); j >= 0 && j < static_cast<s32>(PLAZA_RIDE_STAGES); j++) {
            const Marker &marker = p->markers[j];
            if (marker.present == 0) {
                break;
            }
            // Rides move towards smaller x, so passing means falling below the right edge of the
            // marker's cell: a marker in column 20 has x 320, and a seat passes it below 336.
            if (position.x < (static_cast<s32>(marker.x) + kCellPixels) * FX_ONE) {
                LobbyRides_SetSeatPassed(p->lobby, seat, static_cast<u32>(j));
            }
        }
    }
}

// A rider hears only his own ride; his own seat's effects play on the
// player's own sound player.
void PlayCry(const Seated &own, u32 ride, s32 cry)
{
    if (own.seated && own.ride != ride) {
        return;
    }
    Calls().playCry(static_cast<u32>(cry), 0);
}

void PlayEffect(const Seated &own, u32 ride, u32 part, s32 effect)
{
    if (effect == kNoSound || (own.seated && own.ride != ride)) {
        return;
    }
    // When the player is seated, own.ride equals ride by now, so comparing the part is enough.
    if (own.seated && own.part == part) {
        Calls().playEffectOnPlayer(static_cast<u32>(effect), kOwnPlayer);
    } else {
        Calls().playEffect(static_cast<u32>(effect));
    }
}

// Returns 0 while a swing is still running, which leaves the rider's request pending in
// HandleRequests.
u32 StartSwing(PlazaProcession *p, u32 ride, u32 kind)
{
    if (kind >= 2) {
        Debug_AssertFailed();
        return 0;
    }
    Swing &swing = p->swings[ride];
    if (swing.active != 0) {
        return 0;
    }
    const SwingKind &row = kSwingKinds[kind];
    swing = { 1, static_cast<u16>(kind), 0, row.cycleFrames, Math_DegreesToAngleWrapped(row.tiltDegrees), row.lift,
        row.cycles };
    return 1;
}

// Advances the swing by one frame and returns true on its last. Kind 0 counts 1 to 7 and back to
// 0, four times over, so the 32nd call ends it. That call has counter 0, hence sine 0, and so
// leaves the ride level with no offset.
bool SwingStep(PlazaProcession *p, u32 ride)
{
    Swing &swing = p->swings[ride];
    bool ended = false;
    if (swing.counter + 1 < swing.cycleFrames) {
        swing.counter++;
    } else {
        swing.counter = 0;
        if (swing.cyclesLeft >= 2) {
            swing.cyclesLeft--;
        } else {
            ended = true;
        }
    }
    const u32 cycle = swing.cycleFrames != 0 ? swing.cycleFrames : 1;
    // Spreads the cycle over one full turn of the 16-bit angle: counter 2 of 8 gives 16,383, about
    // a quarter turn, where tilt and lift peak.
    const u16 phase = static_cast<u16>(static_cast<u32>(swing.counter) * 65535 / cycle);
    const s32 s = FX_SinAngle(phase);
    // In the second half of a cycle the product is negative, and the cast wraps it to an angle
    // just below a full turn.
    Calls().setRideTilt(p->map3d, ride, static_cast<u16>(FX_Mul(s, static_cast<s32>(swing.tilt) << 12) >> 12));
    const FixedVec3 offset { 0, FX_Mul(s, static_cast<s32>(swing.lift) << 12), 0 };
    Calls().setRideOffset(p->map3d, ride, &offset);
    return ended;
}

u32 StepSwing(PlazaProcession *p, u32 ride)
{
    if (p->swings[ride].active == 0) {
        return 0;
    }
    if (SwingStep(p, ride)) {
        std::memset(&p->swings[ride], 0, sizeof p->swings[ride]);
    }
    return 1;
}

// A request that cannot start now stays and is tried again next frame.
void HandleRequests(PlazaProcession *p, u32 ride, const Seated &own)
{
    const u32 variant = LobbySystem_GetPlazaVariant(p->lobby);
    const SoundRow &row = kSounds[variant < kSoundRows ? variant : 0];
    // True for rides 2, 5 and 8, which have their own sounds and the larger swing.
    const bool third = ride % 3 == 2;
    for (u32 part = 0; part < LOBBY_SEATS_PER_RIDE; part++) {
        const u32 seat = ride * LOBBY_SEATS_PER_RIDE + part;
        if (LobbyRides_IsSeatTriggered(p->lobby, seat) == 0) {
            continue;
        }
        if (part == 0) {
            if (Calls().startRideAnimA(p->map3d, ride) != 0) {
                PlayCry(own, ride, third ? row.thirdCry : row.cry);
                PlayEffect(own, ride, part, third ? row.thirdAfterCry : row.afterCry);
                LobbyRides_ClearSeatTriggered(p->lobby, seat);
            }
        } else if (part == 1) {
            if (StartSwing(p, ride, third ? 1 : 0) != 0) {
                LobbyRides_ClearSeatTriggered(p->lobby, seat);
                PlayEffect(own, ride, part, PLAZA_RIDE_SWING_SOUND);
            }
        } else if (Calls().startRideAnimB(p->map3d, ride) != 0) {
            LobbyRides_ClearSeatTriggered(p->lobby, seat);
            PlayEffect(own, ride, part, third ? row.thirdPartTwo : row.partTwo);
        }
    }
}

} // namespace

PlazaProcession *PlazaProcession_Create(const PlazaAmbienceParts *parts, u32 heapId)
{
    auto *p = static_cast<PlazaProcession *>(Heap_AllocFromHead(heapId, sizeof(PlazaProcession)));
    if (p == nullptr) {
        return nullptr;
    }
    std::memset(p, 0, sizeof *p);
    p->lobby = parts->lobby;
    p->map3d = parts->map3d;
    p->ownSlot = parts->ownSlot;
    const s32 width = PLAZA_MAP_WIDTH;
    // The run goes from six cells beyond the right edge to eight beyond the left. With a width of
    // 35 that is (35 + 6) x 16 = 656 down to 656 - 49 x 16 = -128.
    p->startX = (width + kRightMarginCells) * kCellPixels * FX_ONE;
    p->distance = -(width + kRightMarginCells + kLeftMarginCells) * kCellPixels * FX_ONE;
    for (u32 j = 0; j < PLAZA_RIDE_STAGES && parts->map != nullptr; j++) {
        u16 column = 0;
        u16 row = 0;
        // A marker that is not found keeps present at 0 from the memset, which UpdateStages tests.
        if (PlazaMap_FindMarker(parts->map, kStageMarkers[j], &column, &row, 0) != 0) {
            p->markers[j] = { static_cast<u16>(column * kCellPixels), static_cast<u16>(row * kCellPixels), 1 };
        }
    }
    if (p->map3d != nullptr) {
        for (u32 ride = 0; ride < LOBBY_RIDE_COUNT; ride++) {
            Calls().setRideBase(p->map3d, ride, p->startX);
            // A ride already under way is placed now, so it does not stand at the start until the
            // first update.
            if (LobbyRides_GetState(p->lobby, ride) == LOBBY_RIDE_MOVING) {
                PlaceRide(p, ride);
                UpdateStages(p, ride);
            }
        }
    }
    return p;
}

void PlazaProcession_Free(PlazaProcession *procession)
{
    if (procession != nullptr) {
        Heap_Free(procession);
    }
}

void PlazaProcession_Update(PlazaProcession *p)
{
    if (p->map3d == nullptr) {
        return;
    }
    Seated own { false, 0, 0 };
    // The seat is looked up on each update, so boarding or leaving a ride changes what the player
    // hears from then on.
    if (p->ownSlot >= 0) {
        const s32 seat = LobbyRides_FindSeat(p->lobby, static_cast<u32>(p->ownSlot));
        if (seat >= 0) {
            own.seated = true;
            LobbyRides_SplitSeat(static_cast<u32>(seat), &own.ride, &own.part);
        }
    }
    for (u32 ride = 0; ride < LOBBY_RIDE_COUNT; ride++) {
        if (LobbyRides_GetState(p->lobby, ride) != LOBBY_RIDE_MOVING) {
            Calls().setRideVisible(p->map3d, ride, 0);
            continue;
        }
        Calls().setRideVisible(p->map3d, ride, 1);
        PlaceRide(p, ride);
        UpdateStages(p, ride);
        HandleRequests(p, ride, own);
    }
    // A separate pass after the requests, so a swing begun in this update already shows in its
    // cue. It also covers rides that are not moving, so a swing still running when the ride stops
    // plays out. StepSwing advances the swing, so a second call per update would double its speed.
    for (u32 ride = 0; ride < LOBBY_RIDE_COUNT; ride++) {
        p->cues[ride][0] = static_cast<u8>(Calls().isRideAnimAPlaying(p->map3d, ride));
        p->cues[ride][1] = static_cast<u8>(StepSwing(p, ride));
        p->cues[ride][2] = static_cast<u8>(Calls().isRideAnimBPlaying(p->map3d, ride));
    }
}

u32 PlazaProcession_GetCue(const PlazaProcession *p, u32 ride, u32 stage)
{
    if (ride >= LOBBY_RIDE_COUNT || stage >= PLAZA_RIDE_STAGES) {
        Debug_AssertFailed();
        return 0;
    }
    return p->cues[ride][stage];
}

// x = start + progress x (distance / 2) / run length x 2: the halves keep
// the product inside 32 bits over the whole run.
s32 PlazaProcession_GetRideX(const PlazaProcession *p, s32 progress)
{
    // At progress 600 of 1,200 with distance -784, half is -392, the product -235,200, the
    // quotient -196 and its double -392, so x is 656 - 392 = 264. With the full distance the
    // product at 1,200 would be -940,800, beyond the 524,288 that 20.12 can hold.
    const s32 half = FX_Div(p->distance, 2 * FX_ONE);
    const s32 run = LobbyRides_GetRunLength() * FX_ONE;
    return p->startX + FX_Mul(FX_Div(FX_Mul(progress * FX_ONE, half), run), 2 * FX_ONE);
}
