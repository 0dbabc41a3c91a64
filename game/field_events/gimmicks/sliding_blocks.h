#pragma once
// Map gimmick kind 4: a room of nine pushable blocks and eleven breakable
// obstacles. Walking against a block slides it, faster and faster, until a
// tile of the room's 32 x 32 slide map stops it; an obstacle in its way
// breaks. A block that cannot move bumps. On a long slide a camera walker
// follows the block and comes back. Blocks and obstacles are map objects
// (local id 253, data word 0: 1 block, 0 obstacle) that the first set-up
// creates (data word 0 then becomes 1) and later set-ups collect. Tiles off
// the slide map read as walls; objects past 21 are ignored. What shows of
// them are the scene pieces of field-effect kind 31 (obstacles group 0,
// blocks group 1); a piece that could not be made counts as done at once, and
// the teardown removes the pieces. Main thread only.
//
// Sources: sliding_blocks.cpp.
#include "zul/types.h"

struct FieldSystem;
struct MapObject;
struct PoolObject;

inline constexpr u32 SLIDING_OBSTACLES = 11;
inline constexpr u32 SLIDING_BLOCKS = 9;
inline constexpr u32 SLIDING_LOCAL_ID = 253;
inline constexpr u32 SLIDE_STOP_WALL = 1;
inline constexpr u32 SLIDE_STOP_OBSTACLE = 2;
inline constexpr u32 SLIDE_STOP_HOLD = 4;

struct SlideEntry {
    u32 inUse;
    s32 x;
    s32 z;
    MapObject *object;
    PoolObject *effect; // a kind-31 piece: group 0 obstacles, group 1 blocks
};

struct SlidingBlocksWork {
    FieldSystem *fieldSystem;
    SlideEntry obstacles[SLIDING_OBSTACLES];
    SlideEntry blocks[SLIDING_BLOCKS];
};

void SlidingBlocks_Setup(FieldSystem *fieldSystem);
void SlidingBlocks_Teardown(FieldSystem *fieldSystem);
int SlidingBlocks_CheckCollision(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 height, int *blocked);
int SlidingBlocks_CheckPush(FieldSystem *fieldSystem);
u32 SlidingBlocks_TestTile(const SlidingBlocksWork *work, s32 x, s32 z, s32 direction);
u32 SlidingBlocks_MeasureSlide(const SlidingBlocksWork *work, s32 x, s32 z, s32 direction, u32 *length);
// The slide map's value of a tile (1 off the map).
u8 SlidingBlocks_GetSlideTile(s32 x, s32 z);
