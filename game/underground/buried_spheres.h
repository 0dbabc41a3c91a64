#pragma once
// The player's buried spheres during a visit: up to 100 records in the
// order they were buried, mirrored slot by slot in save block 12 and
// written back after every change, with an index sorted by position
// (x + 960 z) for the tile tests. They sparkle one after the other (one
// record every 20 frames, each once in 2,000), feed the radar and the
// ticker, are buried from the sphere list (a same-kind sphere merges) and
// dug up with A (command 63 from the host).
//
// Bounds: a loaded slot with a kind above 5 counts as empty and a size or
// growth above 99 as 99; the 101st burial drops the oldest; every call
// answers 0 or nothing without the record.
//
// Sources: buried_spheres.cpp.
#include "zul/types.h"

struct String;

inline constexpr u32 UNDERGROUND_CMD_SPHERE_DIG_UP = 63;
inline constexpr u32 SPHERE_SPARKLE_CYCLE = 2'000;

struct BuriedSphere {
    u16 x;
    u16 z;
    u8 size;
    u8 growth;
    u8 kind;
};

// The results of a burial (the message shown).
enum class SphereBurial : u32 {
    Buried,     // 58, a new sphere
    Merged,     // 58, onto one of the same kind
    Outside,    // 84
    Object,     // 55
    Blocked,    // 60
    OtherKind,  // 59
    NoRecord,
};

void UndergroundSpheres_Init();
void UndergroundSpheres_Free();
void UndergroundSpheres_Save();
void UndergroundSpheres_Pause();
void UndergroundSpheres_Resume();
void UndergroundSpheres_Update();
// Null without a sphere there.
const BuriedSphere *UndergroundSpheres_Find(u16 x, u16 z);
u32 UndergroundSpheres_HasSphereAt(u16 x, u16 z);
u32 UndergroundSpheres_Count();
// Record n (0-99); an empty one is all 0.
BuriedSphere UndergroundSpheres_Get(u32 n);
u16 UndergroundSpheres_GetX(u32 n);
u16 UndergroundSpheres_GetZ(u32 n);
// The first free record (the oldest dropped when all 100 are used); saved.
void UndergroundSpheres_Add(const BuriedSphere &sphere);
// The sphere list's chosen sphere into the tile (the caller takes it out of
// the list when the result is Buried or Merged).
SphereBurial UndergroundSpheres_Bury(u32 kind, u32 size, u16 x, u16 z);
// Command 63 (from link id 0, 1 byte: the player).
void UndergroundSpheres_HandleDigUp(u32 netId, u32 size, const void *data, void *context);
// True while a dig-up's messages hold the own player.
bool UndergroundSpheres_IsDiggingUp();
u32 UndergroundSpheres_PollTicker(String *out);
void UndergroundSpheres_StartRadar();
void UndergroundSpheres_StopRadar();
u32 UndergroundSpheres_IsRadarOn();
u16 UndergroundSpheres_GetRadarX(u32 n);
u16 UndergroundSpheres_GetRadarZ(u32 n);
u32 UndergroundSpheres_GetSparkleCounter();
