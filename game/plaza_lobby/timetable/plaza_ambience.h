#pragma once
// The plaza's ambience: it makes the room's 3D scene follow the lobby's
// timetable. The lighting fades the 3D light and material colours over 60
// frames (light A six levels for light 0 and the materials, light B four
// for light 1; light C changes nothing), the gates open once the lights
// settle and close when the show starts, the light show runs its phases
// (kind-13 reactions all on, a chase, seven groups, three bursts of kinds
// 14 and 16) with its looping sound, the finale's map animation runs until
// the closing, when light 2 goes black. It hosts the procession, which
// moves, rocks and voices the nine rides.
//
// Bounds: a light value outside its kind's range counts as the kind's
// first level and a show phase above 5 as phase 0 (both reported); a chase
// or group step naming a kind-13 object the plaza lacks is skipped. The 3D
// map may be absent: then only the lights change. Light A levels 5 and 6
// give the people's shadows the alpha of level 4.
//
// Main thread. Sources: plaza_ambience.cpp, plaza_lighting.cpp,
// plaza_light_show.cpp, plaza_procession.cpp.
#include "zul/types.h"

struct LobbySystem;
struct PlazaMap;
struct PlazaMap3D;
struct PlazaPeople;
struct PlazaRoomWork;
struct PlazaAmbience;
struct PlazaLighting;
struct PlazaLightShow;
struct PlazaProcession;

inline constexpr u32 PLAZA_LIGHT_A_LEVELS = 6;
inline constexpr u32 PLAZA_LIGHT_B_LEVELS = 4;
inline constexpr u32 PLAZA_LIGHT_FADE_FRAMES = 60;
inline constexpr u32 PLAZA_SHOW_SOUND = 1438;
inline constexpr u32 PLAZA_BURST_SOUND = 1437;
inline constexpr u32 PLAZA_RIDE_SWING_SOUND = 1455;
inline constexpr u32 PLAZA_RIDE_STAGES = 3;

// What the ambience and the procession work on: the room's parts.
struct PlazaAmbienceParts {
    LobbySystem *lobby;
    PlazaMap3D *map3d;  // may be null
    PlazaPeople *people; // may be null
    const PlazaMap *map; // the floor with the stage markers; may be null
    s32 ownSlot;         // -1 when the player has none
};

PlazaAmbience *PlazaAmbience_Create(u32 heapId, PlazaRoomWork *room);
PlazaAmbience *PlazaAmbience_CreateWith(u32 heapId, const PlazaAmbienceParts *parts);
void PlazaAmbience_Delete(PlazaAmbience *ambience);
void PlazaAmbience_Update(PlazaAmbience *ambience);
// The procession's cue of a ride 0-8 at stage 0-2 (0 beyond).
u32 PlazaAmbience_GetRideCue(const PlazaAmbience *ambience, u32 ride, u32 stage);

// Indices: A 0-5, B 0-3; C is taken and changes nothing.
PlazaLighting *PlazaLighting_Create(u32 heapId, u32 levelA, u32 levelB, u32 levelC);
void PlazaLighting_Delete(PlazaLighting *lighting);
void PlazaLighting_FadeToA(PlazaLighting *lighting, u32 level);
void PlazaLighting_FadeToB(PlazaLighting *lighting, u32 level);
void PlazaLighting_SetC(PlazaLighting *lighting, u32 level);
void PlazaLighting_Step(PlazaLighting *lighting);

PlazaLightShow *PlazaLightShow_Create(LobbySystem *lobby, PlazaMap3D *map3d, u32 heapId);
void PlazaLightShow_Delete(PlazaLightShow *show);
void PlazaLightShow_Update(PlazaLightShow *show);

// The rides' driver over the lobby's rides: positions from the progress
// (x 656 at 0 to -128 at 1,200), the seats' stage markers 63, 62 and 61,
// the riders' requests (a cry, a swing, a third reaction) and their sounds.
PlazaProcession *PlazaProcession_Create(const PlazaAmbienceParts *parts, u32 heapId);
void PlazaProcession_Free(PlazaProcession *procession);
void PlazaProcession_Update(PlazaProcession *procession);
// Stage 0 animation A playing, 1 swinging, 2 animation B playing.
u32 PlazaProcession_GetCue(const PlazaProcession *procession, u32 ride, u32 stage);
// The x (20.12) at which a ride of that progress stands.
s32 PlazaProcession_GetRideX(const PlazaProcession *procession, s32 progress);
