#pragma once
// The dig screen's wall of 13 x 10 cells: the buried pieces (items 1-59
// chosen by weight, rocks 60-66 uniformly, at most 8 pieces), the rock
// layers over each cell (0-6), the two tools' strikes and the stability
// gauge, the uncover test and the size of a dug sphere. Everything draws
// from the wall's own 64-bit generator, so a seeded wall is the same wall.
// No drawing here: the screen reads the grids.
//
// Bounds: a strike outside the grid does nothing; generation gives up after
// a bounded number of draws (a wall then holds fewer items); a row outside
// the table is no piece.
//
// Sources: dig_wall.cpp.
#include "zul/types.h"

struct UndergroundBlock;

inline constexpr u32 DIG_COLUMNS = 13;
inline constexpr u32 DIG_ROWS = 10;
inline constexpr u32 DIG_PIECE_ROWS = 85;
inline constexpr u32 DIG_ITEM_ROWS = 71;
inline constexpr u32 DIG_SLOTS = 8;
inline constexpr u8 DIG_GAUGE_FULL = 196;
inline constexpr u8 DIG_HEAVY_COST = 8;
inline constexpr u8 DIG_LIGHT_COST = 4;
inline constexpr u8 DIG_TOOL_HEAVY = 0;
inline constexpr u8 DIG_TOOL_LIGHT = 1;
inline constexpr u8 DIG_NO_STRIKE = 255;
inline constexpr u32 DIG_FIRST_ROCK = 60;
inline constexpr u32 DIG_MAX_LAYERS = 6;

struct DigPieceDef {
    // One character per cell, row by row: 'x' belongs to the piece; null is
    // the full rectangle.
    const char *mask;
    u16 weights[4];
    // In half-cells (twice the cells).
    u8 width;
    u8 height;
    u8 item;
    u16 tileMember;
    u16 paletteMember;
};

// Null outside rows 0-84.
const DigPieceDef *DigPieces_Get(u32 row);
bool DigPiece_HasCell(const DigPieceDef *def, u32 column, u32 row);

// state = state * 0x5D588B656C078965 + 2531011; a value below n (n = 0:
// the raw upper 32 bits).
struct DigRandom {
    u64 state;
};
u32 DigRandom_Next(DigRandom *random, u32 n);

struct DigPiece {
    const DigPieceDef *def;
    u8 item;
    u8 column;
    u8 row;
    u8 uncovered;
};

struct DigWall {
    DigRandom random;
    DigPiece pieces[DIG_SLOTS];
    u8 itemGrid[DIG_ROWS][DIG_COLUMNS];  // slot 1-8 covering the cell, 0 none
    u8 layerGrid[DIG_ROWS][DIG_COLUMNS]; // layers left, 0-6
    u8 tool;
    u8 gauge;
};

// The weight column: A odd id and no national index, B even, C odd with
// it, D even with it.
u32 DigWall_WeightColumn(u32 trainerId, bool nationalIndex);
// Pieces freed, grids cleared, every layer 2, gauge full, light tool.
void DigWall_Reset(DigWall *wall);
// 1 when the piece of that table row was placed at (column, row).
u32 DigWall_PlacePiece(DigWall *wall, u32 defRow, u32 column, u32 row);
// The items (2-4; 3 on a first dig, which has no rocks) then the rocks;
// items 44-59 come once a wall and never when the block holds their bit.
// Answers the number of items placed (slots 1..n).
u32 DigWall_GeneratePieces(DigWall *wall, u32 weightColumn, bool firstDig, const UndergroundBlock *block);
void DigWall_GenerateLayers(DigWall *wall);

struct DigStrike {
    bool inside;
    bool rockHit;
    bool itemExposed;
    u8 column;
    u8 row;
};
// The strike at screen point (x, y) with the tool; no gauge cost.
DigStrike DigWall_Strike(DigWall *wall, s32 x, s32 y, u32 tool);
// The gauge after a strike's cost, not below 0.
void DigWall_Drain(DigWall *wall, u32 tool);
// 1 when every item (slots 1..itemCount) is uncovered; an item uncovered
// for the first time gets its flag set and its bit in *newlyUncovered.
u32 DigWall_CheckUncovered(DigWall *wall, u32 itemCount, u32 *newlyUncovered);
bool DigWall_IsItemUncovered(const DigWall *wall, u32 slot);
// 0 for a non-sphere item.
u32 DigWall_SphereSize(DigWall *wall, u32 item);
bool Underground_IsSphereItem(u32 item);
bool Underground_IsFossilItem(u32 item);
