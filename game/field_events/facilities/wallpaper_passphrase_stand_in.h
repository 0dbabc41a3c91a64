#pragma once
// Stands in for the wallpaper passphrases, an overworld events service still
// to come; the overworld events (game/field_events) replace it.
//
// What the passphrase command asks: which extra box wallpaper four phrase
// words unlock for the player's trainer id. It has its final name and
// arguments and does the least: no passphrase is known, so nothing matches.
//
// Sources: wallpaper_passphrase_stand_in.cpp.
#include "zul/types.h"

struct TrainerInfo;

// The wallpaper 0-7 the four words unlock for the profile's trainer id, or
// -1 when they match none.
s32 WallpaperPassphrase_Check(const TrainerInfo *profile, const u16 *words, u32 heapId);
