#pragma once
// The field's music: which music a map plays now (its day or night music,
// a story music, a one-off override set by scripts, surfing and the grass
// radar), the switches between map musics with the fade lengths of a change
// mode, and the fade-out and restart around warps. Nothing here changes the
// music while the sound layer holds it.
//
// Change modes (frames of fade-out, fade-in): 0 (30, 0), 1 and 3 (60, 0),
// 2 (60, 15); a mode above 3 acts as 1. A warp whose destination's own
// music is the music playing leaves it playing on.
//
// Sources: field_music.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 FIELD_MUSIC_SCENE = 4;
inline constexpr u32 FIELD_MUSIC_SURF = 1151;
inline constexpr u32 FIELD_MUSIC_GRASS_RADAR = 1150;
inline constexpr u32 FIELD_MUSIC_MAP_350_SPECIAL = 1189;
inline constexpr s32 FIELD_MUSIC_WARP_FADE_FRAMES = 40;
inline constexpr s32 FIELD_MUSIC_CYCLING_HOLD_FRAMES = 30;

enum FieldMusicChangeMode : u32 {
    FIELD_MUSIC_CHANGE_QUICK = 0,
    FIELD_MUSIC_CHANGE_NORMAL = 1,
    FIELD_MUSIC_CHANGE_FADE_IN = 2,
    FIELD_MUSIC_CHANGE_NORMAL_2 = 3,
};

struct FieldMusicFades {
    s32 fadeOutFrames;
    s32 fadeInFrames;
};
FieldMusicFades FieldMusic_GetFades(u32 mode);

u32 FieldMusic_GetCurrent(FieldSystem *fieldSystem);
void FieldMusic_StopAll();

void FieldMusic_SetOverride(FieldSystem *fieldSystem, u16 music);
u16 FieldMusic_GetOverride(FieldSystem *fieldSystem);
void FieldMusic_ClearOverride(FieldSystem *fieldSystem);

u32 FieldMusic_GetMapDefault(FieldSystem *fieldSystem, s32 mapId);
u32 FieldMusic_GetForMap(FieldSystem *fieldSystem, s32 mapId);
// 1 when a change was started; 0 while held or for the music playing.
s32 FieldMusic_Change(FieldSystem *fieldSystem, u32 music, u32 mode);

void FieldMusic_FadeOutForMap(FieldSystem *fieldSystem, s32 mapId);
void FieldMusic_PlayForMap(FieldSystem *fieldSystem, s32 mapId);
void FieldMusic_Start(FieldSystem *fieldSystem, s32 mapId);
