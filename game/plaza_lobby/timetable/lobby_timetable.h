#pragma once
// The plaza's timetable on the lobby system record. The lobby service
// fires the schedule's events (kinds 0-19) through the client; each one
// changes the event state: the lock, the levels of the three light kinds
// (A 1-6, B 7-10, C 11-14), the event-15 state, the show, the finale with
// its nine rides and the closing. Frame countdowns delay or follow the
// events (lights 300, show and finale 300, closing 900 with the music fade
// at 840); a lobby that never hears its closing event closes on its own 30
// seconds after the scheduled time. Every frame the event-change bits of
// the last frame are cleared first, then forced closing, the countdowns,
// the rides and the show timer run, in that order.
//
// Bounds: an event kind above 19 changes nothing. The show's duration is
// (time of event 17 - time of event 16) x 30 frames, computed in 64 bits and
// held in 0-0x7FFFFFFF, so the show's progress always stays in 0-256 and a
// duration of 0 or less ends the show at once in phase 5. Ride numbers
// above 8 and seat numbers above 26 are failed checks that read 0 (or -1
// for a seat) and store nothing. Change bits: 0 lock, 1-3 light kinds A-C,
// 4 event 15, 5 show state, 6 finale, 7 closed.
//
// Main thread. Sources: lobby_timetable.cpp, lobby_rides.cpp.
#include "zul/types.h"

struct LobbySystem;

inline constexpr u32 LOBBY_EVENT_KINDS = 20;
inline constexpr u32 LOBBY_CHANGE_LOCK = 0;
inline constexpr u32 LOBBY_CHANGE_LIGHT_A = 1;
inline constexpr u32 LOBBY_CHANGE_LIGHT_B = 2;
inline constexpr u32 LOBBY_CHANGE_LIGHT_C = 3;
inline constexpr u32 LOBBY_CHANGE_EVENT15 = 4;
inline constexpr u32 LOBBY_CHANGE_SHOW = 5;
inline constexpr u32 LOBBY_CHANGE_FINALE = 6;
inline constexpr u32 LOBBY_CHANGE_CLOSED = 7;

inline constexpr s16 LOBBY_LIGHT_DELAY_FRAMES = 300;
inline constexpr s16 LOBBY_SHOW_DELAY_FRAMES = 300;
inline constexpr s16 LOBBY_FINALE_DELAY_FRAMES = 300;
inline constexpr s16 LOBBY_CLOSING_FRAMES = 900;
inline constexpr s16 LOBBY_CLOSING_FADE_AT = 840;
inline constexpr s32 LOBBY_CLOSE_GRACE_SECONDS = 30;
inline constexpr u32 LOBBY_PLAZA_MUSIC = 1212;
inline constexpr u32 LOBBY_FINALE_MUSIC = 1213;
inline constexpr u32 LOBBY_MUSIC_SCENE = 21;
inline constexpr s32 LOBBY_MUSIC_LOWERED = 42;
inline constexpr s32 LOBBY_MUSIC_FULL = 127;

enum LobbyShowState : u32 {
    LOBBY_SHOW_NONE = 0,
    LOBBY_SHOW_RUNNING = 1,
    LOBBY_SHOW_ENDED = 2,
};

inline constexpr u32 LOBBY_SHOW_PHASES = 6;      // 0-5
inline constexpr u32 LOBBY_SHOW_AFTER_PHASE = 5; // after the duration
inline constexpr u32 LOBBY_SHOW_AFTER_FRAMES = 120;

inline constexpr u32 LOBBY_RIDE_COUNT = 9;
inline constexpr u32 LOBBY_RIDE_SEAT_COUNT = 27;
inline constexpr u32 LOBBY_SEATS_PER_RIDE = 3;
inline constexpr s32 LOBBY_RIDE_RUN_FRAMES = 1200;
inline constexpr s32 LOBBY_RIDES_LAST_RUN_TIME = 4320;

enum LobbyRideState : u32 {
    LOBBY_RIDE_WAITING = 0,
    LOBBY_RIDE_MOVING = 1,
    LOBBY_RIDE_DONE = 2,
};

// The lobby system's scheduled-event callback does this with every event.
void LobbyTimetable_OnEvent(LobbySystem *lobby, u32 kind);
// From LobbySystem_Update, after the change bits were cleared.
void LobbyTimetable_Update(LobbySystem *lobby);

u32 LobbySystem_GetShowState(const LobbySystem *lobby);
u32 LobbySystem_IsFinaleOn(const LobbySystem *lobby);
u32 LobbySystem_GetLightA(const LobbySystem *lobby);
u32 LobbySystem_GetLightB(const LobbySystem *lobby);
u32 LobbySystem_GetLightC(const LobbySystem *lobby);
u32 LobbySystem_GetShowPhase(const LobbySystem *lobby);
u32 LobbySystem_GetShowPhaseFrames(const LobbySystem *lobby);
u32 LobbySystem_GetScheduleBit(const LobbySystem *lobby);
// Seconds after the lock: the scheduled closing + 30.
s64 LobbySystem_GetCloseDelay(const LobbySystem *lobby);

// The plaza's music for the finale's state (1213 on, else 1212) in scene
// 21, at the stored volume.
void LobbySystem_PlayPlazaMusic(LobbySystem *lobby);
// 1 lowers the music (volume 42), 0 gives it back (127).
void LobbySystem_SetVolumeMode(LobbySystem *lobby, u32 mode);
// 1 keeps the finale from switching the music.
void LobbySystem_SetMusicLock(LobbySystem *lobby, u32 lock);

// The nine rides of the finale and their 27 seats (seat = ride x 3 + seat
// in ride); slots are player slots 0-19.
u32 LobbyRides_GetState(const LobbySystem *lobby, u32 ride);
s32 LobbyRides_GetFrames(const LobbySystem *lobby, u32 ride);
s32 LobbyRides_GetRunLength();
s32 LobbyRides_FindSeat(const LobbySystem *lobby, u32 slot);
// The first free seat of a ride not done that has passed at most the
// boarding point (0-2); -1 when the slot holds one already or none fits.
s32 LobbyRides_TakeSeat(LobbySystem *lobby, u32 slot, u32 point);
void LobbyRides_ReleaseSeat(LobbySystem *lobby, u32 slot);
void LobbyRides_SetSeatTriggered(LobbySystem *lobby, u32 slot);
u32 LobbyRides_IsSeatTriggered(const LobbySystem *lobby, u32 seat);
void LobbyRides_ClearSeatTriggered(LobbySystem *lobby, u32 seat);
void LobbyRides_SplitSeat(u32 seat, u32 *ride, u32 *seatInRide);
void LobbyRides_SetSeatPassed(LobbySystem *lobby, u32 seat, u32 point);
s32 LobbyRides_GetSeatPassed(const LobbySystem *lobby, u32 seat);
// Called by LobbyTimetable_Update.
void LobbyRides_Update(LobbySystem *lobby);
