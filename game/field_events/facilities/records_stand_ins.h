#pragma once
// Stands in for later subsystems' records that wait here: the trainer
// card's stars (game/menu_screens), the wallpaper passphrases
// (game/storage) and the globe (game/online); the trainer-group TV topic
// is the overworld's TV.
//
// What the record commands ask of modules that come later: the trainer
// card's stars, the wallpaper passphrases, the TV topics of trainer groups
// and the globe's record of met link players. Each has its final name and
// arguments and does the least: the facility and underground records have
// no rank yet (no star from them), no passphrase is known (nothing
// matches) and no link player is recorded; the trainer-group TV topic goes
// to the TV's writers.
//
// Sources: records_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;
struct GlobeData;
struct SaveData;
struct TrainerInfo;

inline constexpr u16 FLAG_CONTEST_MASTER_FIRST = 2408;
inline constexpr u32 CONTEST_CATEGORY_COUNT = 5;

// One each for game cleared, national index complete, a facility record
// of 100, the underground rank 4 and any contest master flag; 0-5.
u32 TrainerCard_CountStars(FieldSystem *fieldSystem);
// The wallpaper 0-7 the four words unlock for the profile's trainer id, or
// -1 when they match none.
s32 WallpaperPassphrase_Check(const TrainerInfo *profile, const u16 *words, u32 heapId);
// A trainer-group TV topic (4: the player joined a group, 20: founded one).
void TvTopic_RecordGroup(FieldSystem *fieldSystem, u32 topic, const u16 *groupName);
// Records the link players met in this session on the globe.
void Comm_RecordMetPlayers(GlobeData *globe);
