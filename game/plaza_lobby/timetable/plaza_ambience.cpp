/*
 * Turns the lobby's timetable state into what the plaza looks like, by driving the lighting, the
 * light show, the ride procession and the map's gates. Creation reads the state as it stands, so a
 * room opened late matches it at once; after that the per-frame update reacts to the change bits
 * and passes control to the three sub-objects. Those bits last one frame, so the update has to run
 * once per frame, after the lobby's own, or a fade or the finale's start is lost.
 */
#include "game/plaza_lobby/timetable/plaza_ambience.h"

#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/plaza_lobby/timetable/timetable_calls.h"
#include "game/plaza_lobby/plaza3d/plaza_map3d.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "global3d/global3d.h"

#include <cstring>

// Owns the three sub-objects, which are freed with it; the pointers in parts are borrowed and must
// outlive it.
struct PlazaAmbience {
    PlazaAmbienceParts parts;
    PlazaLighting *lighting;
    PlazaProcession *procession;
    PlazaLightShow *show;
};

namespace {

// The people's shadows have four levels; light A levels 5 and 6 keep the
// fourth.
constexpr u32 kShadowLevels = 4;
constexpr u32 kLightAFirst = 1;
constexpr u32 kLightBFirst = 7;
constexpr u32 kLightCFirst = 11;

const TimetableCalls &Calls()
{
    return *TimetableCalls_Get();
}

// Turns a lobby light value into a 0-based level: light B 9 gives 9 - 7 = 2, while 11, one past
// the last, is reported and gives 0.
u32 Index(u32 value, u32 first, u32 count)
{
    if (value < first || value >= first + count) {
        Debug_AssertFailed();
        return 0;
    }
    return value - first;
}

u32 LevelA(const LobbySystem *lobby)
{
    return Index(LobbySystem_GetLightA(lobby), kLightAFirst, PLAZA_LIGHT_A_LEVELS);
}

u32 ShadowLevel(u32 levelA)
{
    return levelA < kShadowLevels ? levelA : kShadowLevels - 1;
}

void SetGate(PlazaAmbience *ambience, u32 mode)
{
    if (ambience->parts.map3d != nullptr) {
        Calls().setGateState(ambience->parts.map3d, mode);
    }
}

} // namespace

PlazaAmbience *PlazaAmbience_Create(u32 heapId, PlazaRoomWork *room)
{
    const PlazaAmbienceParts parts { PlazaRoom_GetLobby(room), PlazaRoom_GetMap3D(room),
        PlazaRoom_GetPeople(room), PlazaRoom_GetMap(room), PlazaRoom_GetOwnSlot(room) };
    return PlazaAmbience_CreateWith(heapId, &parts);
}

PlazaAmbience *PlazaAmbience_CreateWith(u32 heapId, const PlazaAmbienceParts *parts)
{
    if (parts == nullptr || parts->lobby == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *ambience = static_cast<PlazaAmbience *>(Heap_AllocFromHead(heapId, sizeof(PlazaAmbience)));
    if (ambience == nullptr) {
        return nullptr;
    }
    // The zeroed pointers let PlazaAmbience_Delete clean up below when one of the three creations
    // fails.
    std::memset(ambience, 0, sizeof *ambience);
    ambience->parts = *parts;
    LobbySystem *lobby = parts->lobby;
    PlazaMap3D *map3d = parts->map3d;
    const u32 a = LevelA(lobby);
    const u32 b = Index(LobbySystem_GetLightB(lobby), kLightBFirst, PLAZA_LIGHT_B_LEVELS);
    // This level skips the range check; a value below 11 would wrap to a huge index, which has no
    // effect because PlazaLighting does not read it.
    const u32 c = LobbySystem_GetLightC(lobby) - kLightCFirst;
    ambience->lighting = PlazaLighting_Create(heapId, a, b, c);
    ambience->procession = PlazaProcession_Create(parts, heapId);
    ambience->show = PlazaLightShow_Create(lobby, map3d, heapId);
    if (ambience->lighting == nullptr || ambience->procession == nullptr || ambience->show == nullptr) {
        PlazaAmbience_Delete(ambience);
        return nullptr;
    }
    if (parts->people != nullptr) {
        PlazaPeople_InitShadowAlpha(parts->people, ShadowLevel(a));
    }
    // A room entered in the middle of the timetable takes its state at once.
    const u32 showState = LobbySystem_GetShowState(lobby);
    if (map3d != nullptr) {
        if (showState == LOBBY_SHOW_ENDED) {
            Calls().lightKind1to4(map3d);
        }
        // The gates are put straight into the opened state here, whereas the update requests
        // PLAZA_GATE_OPEN when the lights settle with the room already present.
        if (showState == LOBBY_SHOW_NONE && LobbySystem_IsLightsSettled(lobby) != 0) {
            Calls().setGateState(map3d, PLAZA_GATE_OPENED);
        }
        if (LobbySystem_IsFinaleOn(lobby) != 0) {
            Calls().startFinaleAnim(map3d);
        }
    }
    if (LobbySystem_IsClosing(lobby) != 0) {
        Global3D_SetLightColor(2, 0);
    }
    return ambience;
}

void PlazaAmbience_Delete(PlazaAmbience *ambience)
{
    if (ambience == nullptr) {
        return;
    }
    // The looping sound is stopped here because PlazaLightShow_Delete only frees memory. The other
    // two deletes accept null, so a partly built ambience can pass through.
    if (ambience->show != nullptr) {
        Calls().stopEffect(PLAZA_SHOW_SOUND, 0);
        PlazaLightShow_Delete(ambience->show);
    }
    PlazaProcession_Free(ambience->procession);
    PlazaLighting_Delete(ambience->lighting);
    Heap_Free(ambience);
}

void PlazaAmbience_Update(PlazaAmbience *ambience)
{
    LobbySystem *lobby = ambience->parts.lobby;
    PlazaMap3D *map3d = ambience->parts.map3d;
    // Fades are started before PlazaLighting_Step below, so a level change already shows the first
    // of its 60 steps in the frame of its event.
    if (LobbySystem_IsEventBitSet(lobby, LOBBY_CHANGE_LIGHT_A) != 0) {
        const u32 a = LevelA(lobby);
        PlazaLighting_FadeToA(ambience->lighting, a);
        if (ambience->parts.people != nullptr) {
            PlazaPeople_FadeShadowAlpha(ambience->parts.people, ShadowLevel(a));
        }
    }
    if (LobbySystem_IsEventBitSet(lobby, LOBBY_CHANGE_LIGHT_B) != 0) {
        PlazaLighting_FadeToB(ambience->lighting,
            Index(LobbySystem_GetLightB(lobby), kLightBFirst, PLAZA_LIGHT_B_LEVELS));
    }
    if (LobbySystem_IsEventBitSet(lobby, LOBBY_CHANGE_LIGHT_C) != 0) {
        PlazaLighting_SetC(ambience->lighting, LobbySystem_GetLightC(lobby) - kLightCFirst);
    }
    const u32 showState = LobbySystem_GetShowState(lobby);
    if (map3d != nullptr) {
        // Tested on every update rather than on a change bit, so the gate's own state is asked
        // too: once it no longer reads 0, the opening is not requested again.
        if (LobbySystem_IsLightsSettled(lobby) != 0 && showState == LOBBY_SHOW_NONE
            && Calls().getGateState(map3d) == 0) {
            SetGate(ambience, PLAZA_GATE_OPEN);
        }
        if (LobbySystem_IsEventBitSet(lobby, LOBBY_CHANGE_SHOW) != 0 && showState == LOBBY_SHOW_RUNNING) {
            Calls().lightKind1to4(map3d);
            SetGate(ambience, PLAZA_GATE_SHUT);
        }
        if (LobbySystem_IsEventBitSet(lobby, LOBBY_CHANGE_FINALE) != 0 && LobbySystem_IsFinaleOn(lobby) != 0) {
            Calls().startFinaleAnim(map3d);
        }
    }
    // Runs on each update of the closing, not just the first, so a finale animation started just
    // above in the same frame is stopped again.
    if (LobbySystem_IsClosing(lobby) != 0) {
        if (map3d != nullptr) {
            Calls().stopFinaleAnim(map3d);
        }
        Global3D_SetLightColor(2, 0);
    }
    PlazaLighting_Step(ambience->lighting);
    PlazaProcession_Update(ambience->procession);
    PlazaLightShow_Update(ambience->show);
}

u32 PlazaAmbience_GetRideCue(const PlazaAmbience *ambience, u32 ride, u32 stage)
{
    return PlazaProcession_GetCue(ambience->procession, ride, stage);
}
