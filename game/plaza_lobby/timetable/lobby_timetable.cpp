/*
 * Turns scheduled events into the lobby's lights, show, finale and closing. An event runs its row
 * of a table, which changes the event state, sets a change bit and may post news; the show, the
 * finale and the closing only start a countdown there. The update, called once per frame, steps
 * these countdowns, sets the remaining change bits when they run out, and drives the rides and the
 * show's phases. The getters hide a new state while its delay still runs, so they should be used
 * in place of the raw fields.
 */
#include "game/plaza_lobby/timetable/lobby_timetable.h"

#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"

#include <cstdint>

namespace {

// The flags byte packs several values: bits 2 and 3 hold the show state, bit 4 the finale and bits
// 5 and 6 the state of event 15. The LOBBY_EVENT_ flags share the same byte, so writers must keep
// the other bits.
constexpr u8 kShowShift = 2;
constexpr u8 kShowMask = 0x0C;
constexpr u8 kFinaleOn = 0x10;
constexpr u8 kEvent15Shift = 5;
constexpr u8 kEvent15Mask = 0x60;
constexpr u32 kNoNews = 0xFF;
constexpr u32 kNoChange = 0xFF;
constexpr u32 kNewsFirstLight = 0;
constexpr u32 kScheduleBit = 4;
constexpr u32 kScheduleClosing = 5;
constexpr u32 kScheduleShowStart = 6;
constexpr u32 kScheduleShowEnd = 7;
constexpr u32 kScheduleLayout = 3;
constexpr u32 kScheduleVariant = 2;
constexpr u32 kPlazaKinds = 5;
constexpr s64 kFramesPerSecond = 30;
constexpr s64 kLongestShow = INT32_MAX;
constexpr u32 kMusicPlayer = 7;

// Weights of the show's phases over a progress of 256.
struct ShowPhaseRow {
    u32 phase;
    u32 weight;
};
// The weights add up to 256, and the phases end at 80, 82, 224, 226 and 256. Phase 1 appears
// twice, as a short step between the longer ones.
constexpr ShowPhaseRow kShowPhases[] = { { 2, 80 }, { 1, 2 }, { 3, 142 }, { 1, 2 }, { 4, 30 } };

void PostNews(LobbySystem *lobby, u32 event)
{
    if (lobby->news != nullptr) {
        LobbyNews_PostEvent(lobby->news, &lobby->timeOfDay, event);
    }
}

void SetChange(LobbySystem *lobby, u32 bit)
{
    lobby->eventChangeBits |= 1u << bit;
}

void SetShowState(LobbySystem *lobby, u32 state)
{
    LobbyEventState &events = lobby->events;
    // The old state is cleared first, since or-ing alone would mix the two. State 2 is stored as
    // 0x08.
    events.flags = static_cast<u8>((events.flags & ~kShowMask) | ((state << kShowShift) & kShowMask));
}

bool IsScheduleReadable()
{
    const u32 state = LobbyClient_GetState();
    // The schedule is still read in the error state, while ForceClosing acts only when connected.
    return state == LOBBY_CLIENT_CONNECTED || state == LOBBY_CLIENT_ERROR;
}

// A record the schedule lacks (or a schedule not there yet) reads 0.
s64 ScheduleValue(u32 type)
{
    return IsScheduleReadable() ? LobbyClient_GetScheduleValue(type) : 0;
}

void StartClosing(LobbySystem *lobby)
{
    // This flag also keeps ForceClosing from restarting the countdown on every update.
    lobby->events.flags |= LOBBY_EVENT_CLOSING;
    lobby->events.closingCountdown = LOBBY_CLOSING_FRAMES;
}

// The first light event of the visit holds every light at its start level
// for 300 frames, so that all three kinds change together.
void FirstLightRule(LobbySystem *lobby)
{
    if (lobby->lightEventSeen != 0) {
        return;
    }
    lobby->lightEventSeen = 1;
    lobby->events.lightDelay = LOBBY_LIGHT_DELAY_FRAMES;
    PostNews(lobby, kNewsFirstLight);
}

using EventAction = void (*)(LobbySystem *lobby, u32 kind);

void Lock(LobbySystem *lobby, u32)
{
    if (lobby->news != nullptr) {
        LobbyNews_SetLockTime(lobby->news, &lobby->timeOfDay);
    }
    // ForceClosing counts from this moment, on the service's clock.
    lobby->lockTime = lobby->serverTime;
    lobby->events.flags |= LOBBY_EVENT_LOCKED;
}

void LightAStart(LobbySystem *lobby, u32 kind)
{
    // The start event skips FirstLightRule, so it neither begins the hold nor posts news. The
    // value stored is the event kind itself.
    lobby->events.lightA = static_cast<u8>(kind);
}

void LightA(LobbySystem *lobby, u32 kind)
{
    FirstLightRule(lobby);
    lobby->events.lightA = static_cast<u8>(kind);
}

void LightBStart(LobbySystem *lobby, u32 kind)
{
    lobby->events.lightB = static_cast<u8>(kind);
}

void LightB(LobbySystem *lobby, u32 kind)
{
    FirstLightRule(lobby);
    lobby->events.lightB = static_cast<u8>(kind);
}

void LightCStart(LobbySystem *lobby, u32 kind)
{
    lobby->events.lightC = static_cast<u8>(kind);
}

void LightC(LobbySystem *lobby, u32 kind)
{
    FirstLightRule(lobby);
    lobby->events.lightC = static_cast<u8>(kind);
}

void Event15(LobbySystem *lobby, u32)
{
    lobby->events.flags = static_cast<u8>((lobby->events.flags & ~kEvent15Mask) | (1u << kEvent15Shift));
}

// Distant or reversed times must not overflow: 64 bits, held in
// 0..INT32_MAX, so frames x 256 / duration stays in 0-256.
void PrepareShow(LobbySystem *lobby, u32)
{
    LobbyShow &show = lobby->show;
    // A show still running is stopped, and the new one waits for StepShowDelay.
    show.running = 0;
    show.frames = 0;
    // The schedule holds seconds and the show counts frames: a start and an end 600 seconds apart
    // give 18000 frames. Equal or reversed times give 0.
    s64 duration = (ScheduleValue(kScheduleShowEnd) - ScheduleValue(kScheduleShowStart)) * kFramesPerSecond;
    if (duration < 0) {
        duration = 0;
    } else if (duration > kLongestShow) {
        duration = kLongestShow;
    }
    show.duration = static_cast<u32>(duration);
    lobby->events.showDelay = LOBBY_SHOW_DELAY_FRAMES;
}

void EndShow(LobbySystem *lobby, u32)
{
    // Only the reported state changes. StepShow goes on until its own frames and the closing phase
    // are through.
    SetShowState(lobby, LOBBY_SHOW_ENDED);
}

void PrepareFinale(LobbySystem *lobby, u32)
{
    lobby->events.finaleDelay = LOBBY_FINALE_DELAY_FRAMES;
}

void Close(LobbySystem *lobby, u32)
{
    StartClosing(lobby);
}

struct EventRow {
    EventAction action;
    u32 change;
    u32 news; // posted by the action's rule for the lights
};

// The event kind is the index, so the order of the rows must match the kinds. Rows without a
// change bit start a countdown, and the step that ends it sets the bit.
const EventRow kEvents[LOBBY_EVENT_KINDS] = {
    { Lock, LOBBY_CHANGE_LOCK, kNoNews },
    { LightAStart, LOBBY_CHANGE_LIGHT_A, kNoNews },
    { LightA, LOBBY_CHANGE_LIGHT_A, kNoNews },
    { LightA, LOBBY_CHANGE_LIGHT_A, kNoNews },
    { LightA, LOBBY_CHANGE_LIGHT_A, kNoNews },
    { LightA, LOBBY_CHANGE_LIGHT_A, kNoNews },
    { LightA, LOBBY_CHANGE_LIGHT_A, kNoNews },
    { LightBStart, LOBBY_CHANGE_LIGHT_B, kNoNews },
    { LightB, LOBBY_CHANGE_LIGHT_B, kNoNews },
    { LightB, LOBBY_CHANGE_LIGHT_B, kNoNews },
    { LightB, LOBBY_CHANGE_LIGHT_B, kNoNews },
    { LightCStart, LOBBY_CHANGE_LIGHT_C, kNoNews },
    { LightC, LOBBY_CHANGE_LIGHT_C, kNoNews },
    { LightC, LOBBY_CHANGE_LIGHT_C, kNoNews },
    { LightC, LOBBY_CHANGE_LIGHT_C, kNoNews },
    { Event15, LOBBY_CHANGE_EVENT15, kNoNews },
    { PrepareShow, kNoChange, 1 },
    { EndShow, LOBBY_CHANGE_SHOW, kNoNews },
    { PrepareFinale, kNoChange, 2 },
    { Close, kNoChange, 4 },
};

// A lobby that missed its closing event closes 30 seconds after the
// scheduled time (no news, no change bit).
void ForceClosing(LobbySystem *lobby)
{
    const LobbyEventState &events = lobby->events;
    if ((events.flags & LOBBY_EVENT_LOCKED) == 0 || (events.flags & LOBBY_EVENT_CLOSING) != 0
        || LobbyClient_GetState() != LOBBY_CLIENT_CONNECTED) {
        return;
    }
    // The compare is strict: with a lock at 1000 and a delay of 630, closing starts at 1631.
    if (lobby->lockTime + LobbySystem_GetCloseDelay(lobby) < lobby->serverTime) {
        StartClosing(lobby);
    }
}

void StepClosing(LobbySystem *lobby)
{
    LobbyEventState &events = lobby->events;
    if (events.closingCountdown <= 0) {
        return;
    }
    events.closingCountdown--;
    if (events.closingCountdown == LOBBY_CLOSING_FADE_AT) {
        Sound_StartBgmFadeOut(0, LOBBY_MUSIC_FULL);
    }
    if (events.closingCountdown == 0) {
        events.flags |= LOBBY_EVENT_CLOSED;
        SetChange(lobby, LOBBY_CHANGE_CLOSED);
        // The value -1 marks a finished countdown.
        events.closingCountdown = -1;
    }
}

void StepLightDelay(LobbySystem *lobby)
{
    LobbyEventState &events = lobby->events;
    if (events.lightDelay <= 0) {
        return;
    }
    if (--events.lightDelay == 0) {
        // All three bits are set, even if only one light had an event, because every light's
        // getter stops returning its start level now.
        SetChange(lobby, LOBBY_CHANGE_LIGHT_A);
        SetChange(lobby, LOBBY_CHANGE_LIGHT_B);
        SetChange(lobby, LOBBY_CHANGE_LIGHT_C);
        events.lightDelay = -1;
    }
}

void StepShowDelay(LobbySystem *lobby)
{
    LobbyEventState &events = lobby->events;
    if (events.showDelay <= 0) {
        return;
    }
    if (--events.showDelay == 0) {
        SetShowState(lobby, LOBBY_SHOW_RUNNING);
        SetChange(lobby, LOBBY_CHANGE_SHOW);
        lobby->show.running = 1;
        lobby->show.frames = 0;
        // The start time is fetched fresh from the client. StepShow measures from it how far the
        // show should have come.
        LobbyClient_GetServerTime(&lobby->show.startTime);
        events.showDelay = -1;
    }
}

void StepFinaleDelay(LobbySystem *lobby)
{
    LobbyEventState &events = lobby->events;
    // Unlike the other countdowns this one acts on 0, so an idle finale must hold a negative
    // value. The decrement below leaves -1, and the finale starts once.
    if (events.finaleDelay == 0) {
        lobby->rides.enabled = 1;
        // A lock of 1 keeps the current music, but the finale flag is still set, so a later
        // LobbySystem_PlayPlazaMusic picks the finale's track.
        if (events.musicLock != 1) {
            Sound_PlayBgm(LOBBY_FINALE_MUSIC);
        }
        events.flags |= kFinaleOn;
        SetChange(lobby, LOBBY_CHANGE_FINALE);
        events.finaleDelay--;
    } else if (events.finaleDelay > 0) {
        events.finaleDelay--;
    }
}

// Returns the first phase whose running sum reaches the progress, so an end value belongs to the
// phase it closes: 80 is phase 2, 81 is phase 1 and 83 is phase 3.
u32 PhaseOf(u64 progress)
{
    u64 sum = 0;
    for (const ShowPhaseRow &row : kShowPhases) {
        sum += row.weight;
        if (sum >= progress) {
            return row.phase;
        }
    }
    return kShowPhases[sizeof kShowPhases / sizeof kShowPhases[0] - 1].phase;
}

void StepShow(LobbySystem *lobby)
{
    LobbyShow &show = lobby->show;
    if (show.running == 0) {
        return;
    }
    // A game that fell behind catches up with the service clock; a clock
    // that went back changes nothing.
    s64 elapsed = lobby->serverTime - show.startTime;
    // The limit comes before the multiplication, so the product by 30 fits in 64 bits.
    elapsed = elapsed < 0 ? 0 : (elapsed > kLongestShow ? kLongestShow : elapsed);
    s64 behind = elapsed * kFramesPerSecond;
    if (behind > static_cast<s64>(show.duration)) {
        behind = show.duration;
    }
    // Frames only move forward. With 10 seconds elapsed and 240 frames counted, the show jumps to
    // 300 and the step below makes it 301.
    if (behind > static_cast<s64>(show.frames)) {
        show.frames = static_cast<u32>(behind);
    }
    // A duration of 0 goes straight to the other branch, which keeps the division from a zero
    // divisor.
    if (show.frames < show.duration) {
        show.frames++;
        // In a show of 18000 frames, frame 5695 gives 80 and frame 5696 gives 81, where phase 2
        // changes to phase 1.
        const u64 progress = static_cast<u64>(show.frames) * 256 / show.duration;
        const u32 phase = PhaseOf(progress);
        if (phase != show.phase) {
            show.phaseFrames = 0;
        }
        show.phase = phase;
    } else {
        if (show.phase != LOBBY_SHOW_AFTER_PHASE) {
            show.phase = LOBBY_SHOW_AFTER_PHASE;
            show.phaseFrames = 0;
        }
        // The phase after the show lasts LOBBY_SHOW_AFTER_FRAMES; then phase 0 and a cleared
        // running flag end the stepping.
        if (show.phaseFrames >= LOBBY_SHOW_AFTER_FRAMES) {
            show.phase = 0;
            show.running = 0;
        }
    }
    // The count rises after the phase is chosen, so the first frame of a new phase reads 1.
    show.phaseFrames++;
}

u32 ClampSchedule(s64 value)
{
    // Values 0 to 4 pass; anything else, such as 5 or a negative value, becomes 0.
    return value >= 0 && value < kPlazaKinds ? static_cast<u32>(value) : 0;
}

} // namespace

void LobbyTimetable_OnEvent(LobbySystem *lobby, u32 kind)
{
    if (kind >= LOBBY_EVENT_KINDS) {
        return;
    }
    const EventRow &row = kEvents[kind];
    // The action runs before the change bit is set and the news is posted, so the new state is
    // already stored by then.
    row.action(lobby, kind);
    if (row.change != kNoChange) {
        SetChange(lobby, row.change);
    }
    if (row.news != kNoNews) {
        PostNews(lobby, row.news);
    }
}

void LobbyTimetable_Update(LobbySystem *lobby)
{
    // The order matters: a countdown started by ForceClosing loses its first frame in the same
    // call, and the delays run before the rides and the show, which therefore take their first
    // step in the frame that enables them.
    ForceClosing(lobby);
    StepClosing(lobby);
    StepLightDelay(lobby);
    StepShowDelay(lobby);
    StepFinaleDelay(lobby);
    LobbyRides_Update(lobby);
    StepShow(lobby);
}

u32 LobbySystem_IsLocked(const LobbySystem *lobby)
{
    return (lobby->events.flags & LOBBY_EVENT_LOCKED) != 0 ? 1 : 0;
}

u32 LobbySystem_IsClosing(const LobbySystem *lobby)
{
    return (lobby->events.flags & LOBBY_EVENT_CLOSING) != 0 ? 1 : 0;
}

u32 LobbySystem_IsClosed(const LobbySystem *lobby)
{
    // Both parts are needed: a close event after the end starts the countdown again, and until it
    // runs out the lobby does not read as closed.
    return (lobby->events.flags & LOBBY_EVENT_CLOSED) != 0 && lobby->events.closingCountdown <= 0 ? 1 : 0;
}

u32 LobbySystem_GetEvent15State(const LobbySystem *lobby)
{
    return (lobby->events.flags & kEvent15Mask) >> kEvent15Shift;
}

u32 LobbySystem_IsLightsSettled(const LobbySystem *lobby)
{
    return lobby->lightEventSeen == 1 && lobby->events.lightDelay <= 0 ? 1 : 0;
}

u32 LobbySystem_IsEventBitSet(const LobbySystem *lobby, u32 bit)
{
    // The range test comes first, because shifting a 32-bit value by 32 or more is undefined.
    return bit < 32 && (lobby->eventChangeBits & (1u << bit)) != 0 ? 1 : 0;
}

u32 LobbySystem_GetShowState(const LobbySystem *lobby)
{
    // While a new show is being prepared, the state left by an earlier one is hidden.
    if (lobby->events.showDelay > 0) {
        return LOBBY_SHOW_NONE;
    }
    return (lobby->events.flags & kShowMask) >> kShowShift;
}

u32 LobbySystem_IsFinaleOn(const LobbySystem *lobby)
{
    return (lobby->events.flags & kFinaleOn) != 0 && lobby->events.finaleDelay <= 0 ? 1 : 0;
}

u32 LobbySystem_GetLightA(const LobbySystem *lobby)
{
    // Events during the hold are stored at once but become visible only when the delay ends.
    // Lights B and C follow the same rule.
    return lobby->events.lightDelay > 0 ? LOBBY_LIGHT_A_START : lobby->events.lightA;
}

u32 LobbySystem_GetLightB(const LobbySystem *lobby)
{
    return lobby->events.lightDelay > 0 ? LOBBY_LIGHT_B_START : lobby->events.lightB;
}

u32 LobbySystem_GetLightC(const LobbySystem *lobby)
{
    return lobby->events.lightDelay > 0 ? LOBBY_LIGHT_C_START : lobby->events.lightC;
}

u32 LobbySystem_GetShowPhase(const LobbySystem *lobby)
{
    return lobby->show.phase;
}

u32 LobbySystem_GetShowPhaseFrames(const LobbySystem *lobby)
{
    return lobby->show.phaseFrames;
}

u32 LobbySystem_GetPlazaLayout(const LobbySystem *)
{
    return ClampSchedule(ScheduleValue(kScheduleLayout));
}

u32 LobbySystem_GetPlazaVariant(const LobbySystem *)
{
    return ClampSchedule(ScheduleValue(kScheduleVariant));
}

u32 LobbySystem_GetScheduleBit(const LobbySystem *lobby)
{
    if (lobby == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    return static_cast<u32>(ScheduleValue(kScheduleBit));
}

s64 LobbySystem_GetCloseDelay(const LobbySystem *)
{
    // When the schedule cannot be read its value is 0, and the grace time alone is the delay.
    return ScheduleValue(kScheduleClosing) + LOBBY_CLOSE_GRACE_SECONDS;
}

void LobbySystem_PlayPlazaMusic(LobbySystem *lobby)
{
    Sound_SetSceneAndPlayBgm(LOBBY_MUSIC_SCENE,
        LobbySystem_IsFinaleOn(lobby) != 0 ? LOBBY_FINALE_MUSIC : LOBBY_PLAZA_MUSIC, 0);
    // The volume is applied here regardless of the stored mode, since LobbySystem_SetVolumeMode
    // returns early when the mode has not changed.
    Sound_SetPlayerVolume(kMusicPlayer, lobby->events.volumeMode == 1 ? LOBBY_MUSIC_LOWERED : LOBBY_MUSIC_FULL);
}

void LobbySystem_SetVolumeMode(LobbySystem *lobby, u32 mode)
{
    if (lobby->events.volumeMode == mode) {
        return;
    }
    lobby->events.volumeMode = static_cast<u8>(mode);
    Sound_SetPlayerVolume(kMusicPlayer, mode == 1 ? LOBBY_MUSIC_LOWERED : LOBBY_MUSIC_FULL);
}

void LobbySystem_SetMusicLock(LobbySystem *lobby, u32 lock)
{
    // Only the value 1 holds back the finale's music, and it is read at the moment the finale
    // starts.
    lobby->events.musicLock = static_cast<u8>(lock);
}
