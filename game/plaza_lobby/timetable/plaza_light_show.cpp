/*
 * Plays the light show on the map's objects by following the show state, phase and phase frames
 * held by the lobby. A table gives each phase an entry routine, run when the phase changes, and
 * three of them a frame routine, run on the updates while the phase lasts. The routines share one
 * work counter, which entering a phase resets. The map may be null, in which case phases and
 * sounds still run but no object is touched.
 */
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/plaza_lobby/timetable/plaza_ambience.h"
#include "game/plaza_lobby/timetable/timetable_calls.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

struct PlazaLightShow {
    LobbySystem *lobby;
    PlazaMap3D *map3d;
    u8 phase;
    u8 soundOn;
    u16 lastState;
    u32 work; // cleared on every phase change
};

namespace {

constexpr s32 kFullSpeed = FX_ONE;
constexpr u32 kChaseEvery = 14;
constexpr u32 kGroupsEvery = 6;
constexpr u32 kBursts = 3;

// The chase walks the kind-13 objects in this order, four positions apart.
constexpr u8 kChaseOrder[] = { 6, 13, 5, 11, 7, 14, 8, 12, 1, 0, 2, 10, 16, 9, 4, 3, 15 };
// Rows are {positions switched on, positions switched off}, as position modulo 4. Row 0 starts
// positions 0, 4, 8, 12 and 16 (objects 6, 7, 1, 16, 15) and stops 2, 6, 10 and 14 (objects 5, 8,
// 2, 4). A position goes off two rows after it came on, so it runs for 28 frames.
constexpr u8 kChasePairs[4][2] = { { 0, 2 }, { 1, 3 }, { 2, 0 }, { 3, 1 } };

struct Group {
    u8 count;
    u8 indices[6];
};
constexpr Group kGroups[7] = {
    { 6, { 5, 13, 6, 7, 14, 8 } },
    { 2, { 11, 12 } },
    { 2, { 15, 16 } },
    { 1, { 4 } },
    { 1, { 3 } },
    { 2, { 9, 10 } },
    { 3, { 1, 2, 0 } },
};
// Rows are {group on, group off}. A group goes off two rows, or 12 frames, after it came on, so
// two neighbouring groups overlap.
constexpr u8 kGroupPairs[7][2] = { { 0, 5 }, { 1, 6 }, { 2, 0 }, { 3, 1 }, { 4, 2 }, { 5, 3 }, { 6, 4 } };

struct Burst {
    u32 after;
    s32 speed;
};
constexpr Burst kBurstTimes[kBursts] = { { 10, FX_ONE }, { 45, FX_ONE }, { 80, FX_ONE / 2 } };

const TimetableCalls &Calls()
{
    return *TimetableCalls_Get();
}

void StartSound(PlazaLightShow *show)
{
    if (show->soundOn != 0) {
        return;
    }
    Calls().playEffect(PLAZA_SHOW_SOUND);
    show->soundOn = 1;
}

void StopSound(PlazaLightShow *show)
{
    Calls().stopEffect(PLAZA_SHOW_SOUND, 0);
    show->soundOn = 0;
}

void AllKind13(PlazaLightShow *show, u32 on)
{
    if (show->map3d != nullptr) {
        Calls().startKind13All(show->map3d, on, kFullSpeed);
    }
}

// A kind-13 object the plaza lacks is skipped.
void Kind13(PlazaLightShow *show, u32 index, u32 on)
{
    if (show->map3d != nullptr && Calls().startKind13(show->map3d, index, on, kFullSpeed) == 0) {
        Debug_AssertFailed();
    }
}

void EnterStopped(PlazaLightShow *show)
{
    AllKind13(show, 0);
}

void EnterAllOn(PlazaLightShow *show)
{
    AllKind13(show, 1);
}

void EnterAfter(PlazaLightShow *show)
{
    StopSound(show);
    AllKind13(show, 0);
    if (show->map3d != nullptr) {
        Calls().setKind15Active(show->map3d, 0);
    }
}

void Chase(PlazaLightShow *show, u32 frames)
{
    if (frames % kChaseEvery != 0) {
        return;
    }
    const u8 *pair = kChasePairs[show->work & 3];
    for (u32 i = 0; i < sizeof kChaseOrder; i++) {
        if ((i & 3) == pair[0]) {
            Kind13(show, kChaseOrder[i], 1);
        } else if ((i & 3) == pair[1]) {
            Kind13(show, kChaseOrder[i], 0);
        }
    }
    show->work = (show->work + 1) & 3;
}

void Groups(PlazaLightShow *show, u32 frames)
{
    if (frames % kGroupsEvery != 0) {
        return;
    }
    const u8 *pair = kGroupPairs[show->work % 7];
    const Group &off = kGroups[pair[1]];
    for (u32 i = 0; i < off.count; i++) {
        Kind13(show, off.indices[i], 0);
    }
    const Group &on = kGroups[pair[0]];
    for (u32 i = 0; i < on.count; i++) {
        Kind13(show, on.indices[i], 1);
    }
    show->work = (show->work + 1) % 7;
}

void Bursts(PlazaLightShow *show, u32 frames)
{
    // The comparison is strict, so the bursts come at frames 11, 46 and 81 of the phase. The loop
    // lets a room joined late catch up: at frame 50 the first two fire in one update and the third
    // still waits for 81.
    while (show->work < kBursts && frames > kBurstTimes[show->work].after) {
        const s32 speed = kBurstTimes[show->work].speed;
        if (show->map3d != nullptr) {
            Calls().startKind14All(show->map3d, speed);
            Calls().startKind16All(show->map3d, speed);
        }
        Calls().playEffect(PLAZA_BURST_SOUND);
        show->work++;
    }
}

using EntryRoutine = void (*)(PlazaLightShow *show);
using FrameRoutine = void (*)(PlazaLightShow *show, u32 frames);

struct PhaseRow {
    EntryRoutine entry;
    FrameRoutine frame; // null: none
};

// Indexed by phase, so the order of the rows matters. Phase 3 has to begin from stopped objects:
// the chase switches some of them per step, and those left on by phase 2 would blur its pattern.
const PhaseRow kPhases[LOBBY_SHOW_PHASES] = {
    { EnterStopped, nullptr },
    { EnterStopped, nullptr },
    { EnterAllOn, nullptr },
    { EnterStopped, Chase },
    { EnterStopped, Groups },
    { EnterAfter, Bursts },
};

void EnterPhase(PlazaLightShow *show, u32 phase)
{
    if (phase >= LOBBY_SHOW_PHASES) {
        Debug_AssertFailed();
        phase = 0;
    }
    // work must be back at 0 before the new phase's first frame; a leftover 3 from the chase would
    // make the groups begin at row 3.
    show->work = 0;
    kPhases[phase].entry(show);
    show->phase = static_cast<u8>(phase);
}

void ShowObjects(PlazaLightShow *show)
{
    if (show->map3d != nullptr) {
        Calls().setKind15Active(show->map3d, 1);
    }
}

} // namespace

PlazaLightShow *PlazaLightShow_Create(LobbySystem *lobby, PlazaMap3D *map3d, u32 heapId)
{
    auto *show = static_cast<PlazaLightShow *>(Heap_AllocFromHead(heapId, sizeof(PlazaLightShow)));
    if (show == nullptr) {
        return nullptr;
    }
    std::memset(show, 0, sizeof *show);
    show->lobby = lobby;
    show->map3d = map3d;
    const u32 state = LobbySystem_GetShowState(lobby);
    show->lastState = static_cast<u16>(state);
    // A room entered while the show runs joins it.
    if (state != LOBBY_SHOW_NONE && LobbySystem_GetShowPhase(lobby) != 0) {
        ShowObjects(show);
        // The sound starts before the phase is entered, so a room joined in phase 5 ends up
        // silent: EnterAfter stops it again.
        StartSound(show);
        EnterPhase(show, LobbySystem_GetShowPhase(lobby));
    }
    return show;
}

// Leaves the looping sound playing; PlazaAmbience_Delete stops it beforehand.
void PlazaLightShow_Delete(PlazaLightShow *show)
{
    if (show != nullptr) {
        Heap_Free(show);
    }
}

void PlazaLightShow_Update(PlazaLightShow *show)
{
    const u32 state = LobbySystem_GetShowState(show->lobby);
    if (state != show->lastState) {
        show->lastState = static_cast<u16>(state);
        if (state == LOBBY_SHOW_RUNNING) {
            ShowObjects(show);
            EnterPhase(show, show->phase);
            StartSound(show);
        }
    }
    // An ended show does not leave here, so the entry of phase 5 and its bursts can still run
    // after the state has changed.
    if (state == LOBBY_SHOW_NONE) {
        return;
    }
    const u32 phase = LobbySystem_GetShowPhase(show->lobby);
    if (phase != show->phase) {
        EnterPhase(show, phase);
    }
    if (const FrameRoutine frame = kPhases[show->phase].frame) {
        frame(show, LobbySystem_GetShowPhaseFrames(show->lobby));
    }
}
