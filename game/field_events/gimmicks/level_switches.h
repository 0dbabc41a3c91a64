#pragma once
// Map gimmick kind 1: three floor switches (props 239, 240, 241) set a
// platform (prop 242) and height area 0 to one of three heights (level 2:
// 64.0, 1: 32.0, 0: ground). Tiles of behaviour 0x56, 0x57 and 0x58 may be
// entered only at the matching height. The stored level (data byte 0)
// changes as a switch is pressed; the height area follows once the platform
// has stopped. A stored level above 2 is shown as level 0. Main thread only.
//
// Sources: level_switches.cpp.
#include "zul/types.h"

struct BuildingAnimationSet;
struct FieldSystem;

inline constexpr u32 LEVEL_SWITCHES_PLATFORM = 242;
inline constexpr u32 LEVEL_SWITCHES_SOUND = 1626;
inline constexpr u32 LEVEL_SWITCHES_LEVELS = 3;

void LevelSwitches_Setup(FieldSystem *fieldSystem);
int LevelSwitches_CheckCollision(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 height, int *blocked);
// True when a switch lies under the player and its level-change task was
// called from the running task.
bool LevelSwitches_Press(FieldSystem *fieldSystem);
void LevelSwitches_PlaySwitchAnims(u32 level, BuildingAnimationSet *animations);
// The platform's height for a level; a level above 2 reads as level 0.
s32 LevelSwitches_GetHeight(u32 level);

inline bool BitSet_Test(u32 n, u32 word)
{
    return n < 32 && (word >> n & 1) != 0;
}

inline void BitSet_Toggle(u32 n, u32 *word)
{
    if (n < 32) {
        *word ^= 1u << n;
    }
}
