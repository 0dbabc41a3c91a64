/*
 * Takes a map's music from its header and changes music directly, ignoring the mode.
 */
#include "game/field_events/field_music.h"

#include "game/field/map_header.h"
#include "game/sound/sound.h"

u32 FieldMusic_GetForMap(FieldSystem *, u32 mapId)
{
    return MapHeader_GetDayMusic(mapId);
}

void FieldMusic_Change(FieldSystem *, u32 music, u32)
{
    Sound_SetFieldBgm(music);
    Sound_PlayBgm(music);
}
