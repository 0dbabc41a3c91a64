/*
 * Reports no match for any input, without reading the arguments.
 */
#include "game/field_events/facilities/wallpaper_passphrase_stand_in.h"

s32 WallpaperPassphrase_Check(const TrainerInfo *, const u16 *, u32)
{
    return -1;
}
