/*
 * Chooses the music for a map and passes it to the sound system with the right fades. The map's
 * default comes from a special arrival, story flags or the header's day or night entry; the fuller
 * choice puts surfing, the grass radar and a saved override ahead of it. Changing, fading out and
 * playing for a map do nothing while the current music is held, whereas Start and StopAll act
 * regardless. The override is kept in the field save state, where 0 means none.
 */
#include "game/field_events/tasks/field_music.h"

#include "game/field/encounters/grass_radar_query.h"
#include "game/field/map/map_header.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/story_music.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/frame/clock.h"

namespace {

constexpr s32 kSpecialMap = 350;
constexpr s32 kSpecialFromA = 80;
constexpr s32 kSpecialFromB = 351;
constexpr s32 kSpecialFirstX = 299;
constexpr s32 kSpecialLastX = 306;
constexpr s32 kSpecialZA = 576;
constexpr s32 kSpecialZB = 681;

// Points into the save data itself, so writing through it changes the saved override.
u16 *OverrideOf(FieldSystem *fieldSystem)
{
    return FieldSaveState_GetMusicOverride(SaveData_GetFieldSaveState(fieldSystem->saveData));
}

const PlayerAvatar *AvatarOf(const FieldSystem *fieldSystem)
{
    return static_cast<const PlayerAvatar *>(fieldSystem->playerAvatar);
}

// The player's tile: the avatar's, or the location's before it exists.
void PlayerTile(const FieldSystem *fieldSystem, s32 *x, s32 *z)
{
    if (const PlayerAvatar *avatar = AvatarOf(fieldSystem)) {
        *x = PlayerAvatar_GetX(avatar);
        *z = PlayerAvatar_GetZ(avatar);
    } else if (fieldSystem->location != nullptr) {
        *x = fieldSystem->location->x;
        *z = fieldSystem->location->z;
    } else {
        *x = -1;
        *z = -1;
    }
}

// Gives 0 when the special music does not apply, which lets the caller go on to its next choice.
u32 SpecialMusic(FieldSystem *fieldSystem, s32 mapId)
{
    if (mapId != kSpecialMap) {
        return 0;
    }
    const Location *previous = FieldSaveState_GetPreviousLocation(SaveData_GetFieldSaveState(fieldSystem->saveData));
    if (previous->mapId != kSpecialFromA && previous->mapId != kSpecialFromB) {
        return 0;
    }
    s32 x = 0;
    s32 z = 0;
    PlayerTile(fieldSystem, &x, &z);
    // The x range includes both ends but z must match exactly: (300, 576) qualifies and (300, 577)
    // does not. The -1 tile used when no position is known fails here too.
    if (x < kSpecialFirstX || x > kSpecialLastX || (z != kSpecialZA && z != kSpecialZB)) {
        return 0;
    }
    return FIELD_MUSIC_MAP_350_SPECIAL;
}

// Maps where surfing keeps the map's own music.
bool KeepsMusicWhileSurfing(s32 mapId)
{
    // Map 578 lies between the two ranges and is left out, so surfing there plays the surf music.
    return (mapId >= 573 && mapId <= 577) || (mapId >= 579 && mapId <= 583);
}

u32 FormOf(const FieldSystem *fieldSystem)
{
    const PlayerAvatar *avatar = AvatarOf(fieldSystem);
    // Before the avatar exists the player counts as walking, so neither the surf nor the cycling
    // rule applies.
    return avatar != nullptr ? PlayerAvatar_GetForm(avatar) : PLAYER_FORM_WALKING;
}

} // namespace

FieldMusicFades FieldMusic_GetFades(u32 mode)
{
    switch (mode) {
    case FIELD_MUSIC_CHANGE_QUICK:
        return { 30, 0 };
    case FIELD_MUSIC_CHANGE_FADE_IN:
        return { 60, 15 };
    default:
        // 1, 3, and any other: the callers' usual mode.
        return { 60, 0 };
    }
}

u32 FieldMusic_GetCurrent(FieldSystem *)
{
    return Sound_GetCurrentBgm();
}

void FieldMusic_StopAll()
{
    // The stop also drops any pending change.
    Sound_StopAll();
    Sound_StoreScene(0);
}

void FieldMusic_SetOverride(FieldSystem *fieldSystem, u16 music)
{
    *OverrideOf(fieldSystem) = music;
}

u16 FieldMusic_GetOverride(FieldSystem *fieldSystem)
{
    return *OverrideOf(fieldSystem);
}

void FieldMusic_ClearOverride(FieldSystem *fieldSystem)
{
    *OverrideOf(fieldSystem) = 0;
}

// The special arrival wins over the story flags, and those over the header's music, which is the
// answer when both give 0.
u32 FieldMusic_GetMapDefault(FieldSystem *fieldSystem, s32 mapId)
{
    const u32 map = static_cast<u32>(mapId);
    const u32 own = Clock_IsNight() ? MapHeader_GetNightMusic(map) : MapHeader_GetDayMusic(map);
    if (const u32 special = SpecialMusic(fieldSystem, mapId)) {
        return special;
    }
    if (const u32 story = FieldMusic_GetFlagOverride(SaveData_GetVarsFlags(fieldSystem->saveData), map)) {
        return story;
    }
    return own;
}

// The first match wins, so surfing hides an active radar, and the radar hides a saved override. On
// maps that keep their music while surfing the search simply goes on.
u32 FieldMusic_GetForMap(FieldSystem *fieldSystem, s32 mapId)
{
    if (FormOf(fieldSystem) == PLAYER_FORM_SURFING && !KeepsMusicWhileSurfing(mapId)) {
        return FIELD_MUSIC_SURF;
    }
    if (GrassRadar_IsActive(fieldSystem)) {
        return FIELD_MUSIC_GRASS_RADAR;
    }
    if (const u16 music = FieldMusic_GetOverride(fieldSystem)) {
        return music;
    }
    return FieldMusic_GetMapDefault(fieldSystem, mapId);
}

s32 FieldMusic_Change(FieldSystem *fieldSystem, u32 music, u32 mode)
{
    // Returns 0 when nothing was started, so asking for the music already playing does not restart
    // it; 1 means a fade has begun.
    if (Sound_IsBgmHeld() || music == Sound_GetCurrentBgm()) {
        return 0;
    }
    const FieldMusicFades fades = FieldMusic_GetFades(mode);
    // Cycling takes the same fades with a hold added, so the form must be up to date before this
    // call.
    if (FormOf(fieldSystem) == PLAYER_FORM_CYCLING) {
        Sound_FadeToBgmHeld(FIELD_MUSIC_SCENE, music, fades.fadeOutFrames, fades.fadeInFrames,
            FIELD_MUSIC_CYCLING_HOLD_FRAMES);
    } else {
        Sound_FadeToBgm(FIELD_MUSIC_SCENE, music, fades.fadeOutFrames, fades.fadeInFrames);
    }
    return 1;
}

void FieldMusic_FadeOutForMap(FieldSystem *fieldSystem, s32 mapId)
{
    if (Sound_IsBgmHeld()) {
        return;
    }
    // Compares with the map's default and not with FieldMusic_GetForMap: surf music is faded out
    // even if the player is still surfing, unless the default is the same piece.
    if (Sound_GetCurrentBgm() != FieldMusic_GetMapDefault(fieldSystem, mapId)) {
        Sound_StartBgmFadeOut(0, FIELD_MUSIC_WARP_FADE_FRAMES);
    }
}

void FieldMusic_PlayForMap(FieldSystem *fieldSystem, s32 mapId)
{
    if (Sound_IsBgmHeld()) {
        return;
    }
    const u32 music = FieldMusic_GetMapDefault(fieldSystem, mapId);
    // The field music is recorded even when the piece is already playing and the function returns
    // early.
    Sound_SetFieldBgm(music);
    Sound_StoreScene(0);
    // Music 0 is kept out of this shortcut, so it goes through the full scene change even when
    // nothing is playing.
    if (music != 0 && music == Sound_GetCurrentBgm()) {
        // Nothing faded it out: it plays on rather than from its start.
        Sound_StoreScene(FIELD_MUSIC_SCENE);
        return;
    }
    Sound_SetSceneAndPlayBgm(FIELD_MUSIC_SCENE, music, 1);
}

// The two choices can differ: for a surfing player the map's default is recorded as field music
// while the surf music is what plays.
void FieldMusic_Start(FieldSystem *fieldSystem, s32 mapId)
{
    Sound_SetFieldBgm(FieldMusic_GetMapDefault(fieldSystem, mapId));
    Sound_SetSceneAndPlayBgm(FIELD_MUSIC_SCENE, FieldMusic_GetForMap(fieldSystem, mapId), 1);
}
