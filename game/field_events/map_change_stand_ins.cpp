/*
 * Fades out and restarts the music around a map change, and answers the clock, journal and terrain
 * calls with empty bodies or fixed results.
 */
#include "game/field_events/map_change_stand_ins.h"

#include "game/field/map_header.h"
#include "game/sound/sound.h"

namespace {

constexpr s32 kWarpFadeFrames = 40;
constexpr u32 kFieldScene = 4;

u32 MapMusic(s32 mapId)
{
    return MapHeader_GetDayMusic(static_cast<u32>(mapId));
}

} // namespace

void FieldMusic_FadeOutForMap(FieldSystem *, s32 mapId)
{
    // Comparing with the new map's music lets a track that both maps share play on without a
    // break.
    if (!Sound_IsBgmHeld() && Sound_GetCurrentBgm() != MapMusic(mapId)) {
        Sound_StartBgmFadeOut(0, kWarpFadeFrames);
    }
}

void FieldMusic_PlayForMap(FieldSystem *, s32 mapId)
{
    // A held track outlasts the map change: neither the scene nor the field music is touched.
    if (Sound_IsBgmHeld()) {
        return;
    }
    Sound_StoreScene(0);
    Sound_SetFieldBgm(MapMusic(mapId));
    Sound_SetSceneAndPlayBgm(kFieldScene, MapMusic(mapId), 1);
}

void FieldSystem_UpdateClock(FieldSystem *) {}

void *Journal_GetTodayPage(FieldSystem *)
{
    return nullptr;
}

bool Journal_IsStale(FieldSystem *)
{
    return false;
}

void Journal_AddEntry(void *, u32, s32) {}

void TerrainAttributes_LoadAll(FieldSystem *, u32) {}

void TerrainAttributes_FreeAll(FieldSystem *) {}
