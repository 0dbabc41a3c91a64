#pragma once
// The drawing board's shared picture: a 240 x 120 canvas of 4-bit pixels
// stored as 450 tiles of 32 bytes (30 a row, the low nibble the left
// pixel), the 10-byte stroke one player's pen makes in a frame, the parent's
// 50-byte block of five strokes that every player draws in the same order,
// and the 1,008-byte chunks a joining player receives the picture in.
//
// Everything here is pure: no link, no screen. Peer data is checked where
// it enters: a point count above 2 reads as 2, brush size 3 carries no
// points, a chunk index above 14 is dropped. Every stamp is cut at all four
// canvas edges, so nothing is written outside the 14,400 bytes.
//
// Sources: drawing_canvas.cpp.
#include "game/system/input/touch_sampling.h"
#include "zul/types.h"

#include <cstddef>

inline constexpr s32 DRAWING_CANVAS_WIDTH = 240;
inline constexpr s32 DRAWING_CANVAS_HEIGHT = 120;
inline constexpr u32 DRAWING_CANVAS_BYTES = 14'400;
// The canvas's top-left pixel on the drawing screen.
inline constexpr s32 DRAWING_CANVAS_LEFT = 8;
inline constexpr s32 DRAWING_CANVAS_TOP = 16;
inline constexpr u8 DRAWING_BLANK = 2;
inline constexpr u32 DRAWING_COLOURS = 8;
inline constexpr u32 DRAWING_BRUSHES = 3;
inline constexpr u32 DRAWING_BRUSH_SIDE = 6;
inline constexpr u32 DRAWING_BRUSH_BYTES = 24;
inline constexpr u32 DRAWING_SLOTS = 5;
inline constexpr u32 DRAWING_STROKE_POINTS_MAX = 2;

inline constexpr u32 DRAWING_CHUNK_SIZE = 1'008;
inline constexpr u32 DRAWING_CHUNK_DATA = 1'000;
inline constexpr u32 DRAWING_CHUNKS = 15;
inline constexpr u32 DRAWING_LAST_CHUNK_DATA = DRAWING_CANVAS_BYTES - (DRAWING_CHUNKS - 1) * DRAWING_CHUNK_DATA;

// Byte 8: bits 0-2 colour, 3-5 point count, 6-7 brush size. Byte 9: the
// parent's member lock in its own stroke, 0 in a child's.
struct DrawingStroke {
    u8 x[4];
    u8 y[4];
    u8 packed;
    u8 lock;
};
static_assert(sizeof(DrawingStroke) == 10);
static_assert(offsetof(DrawingStroke, packed) == 8);

// Slot n is link id n's stroke (0 the parent's).
struct DrawingStrokeBlock {
    DrawingStroke slots[DRAWING_SLOTS];
};
static_assert(sizeof(DrawingStrokeBlock) == 50);

// Screen point of the last point drawn for a slot; count 0: its pen was up.
struct DrawingLastPoint {
    u8 x;
    u8 y;
    u16 count;
};
static_assert(sizeof(DrawingLastPoint) == 4);

struct DrawingPictureChunk {
    u8 data[DRAWING_CHUNK_DATA];
    u8 checksum[4]; // XOR of the 250 little-endian words of data, unchecked
    u8 index;
    u8 zero[3];
};
static_assert(sizeof(DrawingPictureChunk) == DRAWING_CHUNK_SIZE);
static_assert(offsetof(DrawingPictureChunk, index) == 1004);

u32 DrawingStroke_GetColour(const DrawingStroke *stroke);
// The points the stroke carries as drawn: at most 2, none with brush size 3.
u32 DrawingStroke_GetCount(const DrawingStroke *stroke);
u32 DrawingStroke_GetBrush(const DrawingStroke *stroke);
void DrawingStroke_SetCount(DrawingStroke *stroke, u32 count);
// The frame's samples into the own stroke: first and last point, count 0
// when either is at (0, 0); the points stay as they were without samples.
void DrawingStroke_Encode(DrawingStroke *stroke, const TouchFrameSamples *samples, u32 colour, u32 brush);

// The 6 x 6 brush image of a size and colour (4 bits a pixel, 4 bytes a
// row); null for a size or colour out of range.
const u8 *DrawingBrush_Get(u32 brush, u32 colour);

void DrawingCanvas_Clear(u8 *pixels);
// 0 outside the canvas.
u8 DrawingCanvas_GetPixel(const u8 *pixels, s32 x, s32 y);
// The brush with its top-left at window point (x, y), cut at the edges;
// the brush's 0 pixels leave the canvas as it is.
void DrawingCanvas_Stamp(u8 *pixels, s32 x, s32 y, u32 colour, u32 brush);
// Stamps at every point of the walk from (x0, y0) to (x1, y1), both ends
// included.
void DrawingCanvas_DrawLine(u8 *pixels, s32 x0, s32 y0, s32 x1, s32 y1, u32 colour, u32 brush);
// Draws every slot's points in slot order, continuing each slot's line from
// its last point; then records the last points and clears every slot's
// point count. True when any slot had points.
bool DrawingCanvas_DrawBlock(u8 *pixels, DrawingStrokeBlock *block, DrawingLastPoint *last);

// Chunk n of the picture (n 0-14; 400 bytes then zeros for the last);
// false for an index above 14, the chunk left as it was.
bool DrawingChunk_Fill(DrawingPictureChunk *chunk, const u8 *pixels, u32 index);
// Writes the chunk's bytes into the receive buffer at its index; false and
// nothing written for an index above 14.
bool DrawingChunk_Store(u8 *receive, const DrawingPictureChunk *chunk);
u32 DrawingChunk_Checksum(const DrawingPictureChunk *chunk);
