/*
 * Turns touch samples into strokes, strokes into canvas pixels, and the canvas into chunks and
 * back. DrawingStroke_Encode packs a frame's samples; DrawingCanvas_DrawBlock unpacks strokes and
 * joins their points through DrawingCanvas_DrawLine, which stamps a prebuilt brush image at each
 * step. Nothing here keeps changing state: the caller owns the canvas, the block and the last
 * points, and must hand the same last points back each time for lines to continue. Brush pixels
 * hold the colour plus one, which leaves 0 free to mean "do not touch".
 */
#include "game/link/drawing/drawing_canvas.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr u32 kTilesAcross = DRAWING_CANVAS_WIDTH / 8;
constexpr u32 kColourBits = 0x07;
constexpr u32 kCountShift = 3;
constexpr u32 kCountBits = 0x38;
constexpr u32 kBrushShift = 6;
// Window points are the screen points less these (the stamp's top-left
// sits one pixel up and left of the pen).
constexpr s32 kPenOffsetX = 9;
constexpr s32 kPenOffsetY = 17;

// Each row's marked columns [first, last] of the three brush shapes; -1 none.
constexpr s8 kShapes[DRAWING_BRUSHES][DRAWING_BRUSH_SIDE][2] = {
    { { -1, -1 }, { -1, -1 }, { 2, 3 }, { 2, 3 }, { -1, -1 }, { -1, -1 } },
    { { -1, -1 }, { 2, 3 }, { 1, 4 }, { 1, 4 }, { 2, 3 }, { -1, -1 } },
    { { 1, 4 }, { 0, 5 }, { 0, 5 }, { 0, 5 }, { 0, 5 }, { 1, 4 } },
};

using BrushTable = std::array<u8, DRAWING_BRUSHES * DRAWING_COLOURS * DRAWING_BRUSH_BYTES>;

// Runs at compile time. Images lie by brush, then colour: brush 1, colour 2 starts at (1 * 8 + 2)
// * 24 = 240. DrawingBrush_Get must use the same formula.
constexpr BrushTable MakeBrushes()
{
    BrushTable table {};
    for (u32 brush = 0; brush < DRAWING_BRUSHES; brush++) {
        for (u32 colour = 0; colour < DRAWING_COLOURS; colour++) {
            const u32 base = (brush * DRAWING_COLOURS + colour) * DRAWING_BRUSH_BYTES;
            for (u32 row = 0; row < DRAWING_BRUSH_SIDE; row++) {
                // A first column of -1 fails the test at once, so an unmarked row stays all zero.
                for (s32 column = kShapes[brush][row][0]; column >= 0 && column <= kShapes[brush][row][1]; column++) {
                    const u32 at = base + row * 4 + static_cast<u32>(column) / 2;
                    const u8 value = static_cast<u8>(colour + 1);
                    table[at] = static_cast<u8>(table[at] | ((column & 1) != 0 ? value << 4 : value));
                }
            }
        }
    }
    return table;
}

constexpr BrushTable kBrushes = MakeBrushes();

// Byte holding a pixel, which must be inside the canvas. For (13, 9): tile 1 * 30 + 1 = 31, byte
// 31 * 32 + 1 * 4 + 5 / 2 = 998, and the odd x selects the high nibble.
u32 ByteOf(s32 x, s32 y)
{
    const u32 tile = static_cast<u32>(y / 8) * kTilesAcross + static_cast<u32>(x / 8);
    return tile * 32 + static_cast<u32>(y % 8) * 4 + static_cast<u32>(x % 8) / 2;
}

bool Inside(s32 x, s32 y)
{
    return x >= 0 && y >= 0 && x < DRAWING_CANVAS_WIDTH && y < DRAWING_CANVAS_HEIGHT;
}

u8 BrushPixel(const u8 *image, u32 column, u32 row)
{
    const u8 byte = image[row * 4 + column / 2];
    return (column & 1) != 0 ? static_cast<u8>(byte >> 4) : static_cast<u8>(byte & 0x0F);
}

u32 ReadWord(const u8 *bytes)
{
    return static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 | static_cast<u32>(bytes[2]) << 16
        | static_cast<u32>(bytes[3]) << 24;
}

} // namespace

u32 DrawingStroke_GetColour(const DrawingStroke *stroke)
{
    return stroke->packed & kColourBits;
}

// A packed byte of 0x53 reads as colour 3, count 2, brush 1. The three-bit count can say up to 7,
// so it is cut to 2 before anyone indexes points or last points with it.
u32 DrawingStroke_GetCount(const DrawingStroke *stroke)
{
    if (DrawingStroke_GetBrush(stroke) >= DRAWING_BRUSHES) {
        return 0;
    }
    const u32 count = (stroke->packed & kCountBits) >> kCountShift;
    return count > DRAWING_STROKE_POINTS_MAX ? DRAWING_STROKE_POINTS_MAX : count;
}

u32 DrawingStroke_GetBrush(const DrawingStroke *stroke)
{
    return static_cast<u32>(stroke->packed) >> kBrushShift;
}

void DrawingStroke_SetCount(DrawingStroke *stroke, u32 count)
{
    // Clamping also keeps a large count from spilling into the brush bits; colour and brush
    // survive the change.
    const u32 clamped = count > DRAWING_STROKE_POINTS_MAX ? DRAWING_STROKE_POINTS_MAX : count;
    stroke->packed = static_cast<u8>((stroke->packed & ~kCountBits) | clamped << kCountShift);
}

// Only x[0], x[1], y[0], y[1] and the packed byte are written; the lock byte keeps its value. A
// single sample fills both points with the same position but is sent with count 1.
void DrawingStroke_Encode(DrawingStroke *stroke, const TouchFrameSamples *samples, u32 colour, u32 brush)
{
    // The cut comes before the count is used to index the last sample.
    u32 count = samples->count > TOUCH_FRAME_SAMPLES_MAX ? TOUCH_FRAME_SAMPLES_MAX : samples->count;
    if (count > 0) {
        const TpSample &first = samples->samples[0];
        const TpSample &last = samples->samples[count - 1];
        stroke->x[0] = static_cast<u8>(first.x);
        stroke->y[0] = static_cast<u8>(first.y);
        stroke->x[1] = static_cast<u8>(last.x);
        stroke->y[1] = static_cast<u8>(last.y);
        // (0, 0) is what a lifted pen reads as.
        if ((stroke->x[0] == 0 && stroke->y[0] == 0) || (stroke->x[1] == 0 && stroke->y[1] == 0)) {
            count = 0;
        }
    }
    const u32 points = count > DRAWING_STROKE_POINTS_MAX ? DRAWING_STROKE_POINTS_MAX : count;
    stroke->packed = static_cast<u8>((colour & kColourBits) | points << kCountShift | (brush & 3) << kBrushShift);
}

const u8 *DrawingBrush_Get(u32 brush, u32 colour)
{
    if (brush >= DRAWING_BRUSHES || colour >= DRAWING_COLOURS) {
        return nullptr;
    }
    return kBrushes.data() + (brush * DRAWING_COLOURS + colour) * DRAWING_BRUSH_BYTES;
}

void DrawingCanvas_Clear(u8 *pixels)
{
    // Two pixels share a byte, so the fill byte is 0x22. Colour 1 stamps the same value, 2, and so
    // paints blank.
    std::memset(pixels, DRAWING_BLANK | DRAWING_BLANK << 4, DRAWING_CANVAS_BYTES);
}

u8 DrawingCanvas_GetPixel(const u8 *pixels, s32 x, s32 y)
{
    if (!Inside(x, y)) {
        return 0;
    }
    const u8 byte = pixels[ByteOf(x, y)];
    return (x & 1) != 0 ? static_cast<u8>(byte >> 4) : static_cast<u8>(byte & 0x0F);
}

void DrawingCanvas_Stamp(u8 *pixels, s32 x, s32 y, u32 colour, u32 brush)
{
    const u8 *image = DrawingBrush_Get(brush, colour);
    if (image == nullptr) {
        return;
    }
    for (u32 row = 0; row < DRAWING_BRUSH_SIDE; row++) {
        for (u32 column = 0; column < DRAWING_BRUSH_SIDE; column++) {
            const s32 px = x + static_cast<s32>(column);
            const s32 py = y + static_cast<s32>(row);
            const u8 value = BrushPixel(image, column, row);
            // The bounds test must precede ByteOf, since a stamp near an edge may have negative
            // coordinates.
            if (value == 0 || !Inside(px, py)) {
                continue;
            }
            u8 &byte = pixels[ByteOf(px, py)];
            // Replaces one nibble and keeps the neighbour: value 5 at an odd x turns 0x22 into
            // 0x52.
            byte = (px & 1) != 0 ? static_cast<u8>((byte & 0x0F) | value << 4) : static_cast<u8>((byte & 0xF0) | value);
        }
    }
}

// An integer error-term walk along the longer axis, one stamp a step. It runs towards the larger
// coordinate whichever end is given first, so a line and its reverse stamp the same points. From
// (0, 0) to (4, 2) it visits (0, 0), (1, 0), (2, 1), (3, 1), (4, 2).
void DrawingCanvas_DrawLine(u8 *pixels, s32 x0, s32 y0, s32 x1, s32 y1, u32 colour, u32 brush)
{
    const s32 dx = std::abs(x1 - x0);
    const s32 dy = std::abs(y1 - y0);
    if (dx > dy) {
        const bool backwards = x0 > x1;
        s32 x = backwards ? x1 : x0;
        const s32 end = backwards ? x0 : x1;
        s32 y = backwards ? y1 : y0;
        const s32 step = backwards ? (y0 > y1 ? 1 : -1) : (y0 < y1 ? 1 : -1);
        DrawingCanvas_Stamp(pixels, x, y, colour, brush);
        // Starting at half the length centres the side steps. With dy 0 the error never goes below
        // zero, so the step's sign does not matter on a level line.
        s32 e = dx / 2;
        while (x < end) {
            x++;
            e -= dy;
            if (e < 0) {
                e += dx;
                y += step;
            }
            DrawingCanvas_Stamp(pixels, x, y, colour, brush);
        }
        return;
    }
    // Steep and exactly diagonal lines land here, as do two equal points, which give a single
    // stamp.
    const bool backwards = y0 > y1;
    s32 y = backwards ? y1 : y0;
    const s32 end = backwards ? y0 : y1;
    s32 x = backwards ? x1 : x0;
    const s32 step = backwards ? (x0 > x1 ? 1 : -1) : (x0 < x1 ? 1 : -1);
    DrawingCanvas_Stamp(pixels, x, y, colour, brush);
    s32 e = dy / 2;
    while (y < end) {
        y++;
        e -= dx;
        if (e < 0) {
            e += dy;
            x += step;
        }
        DrawingCanvas_Stamp(pixels, x, y, colour, brush);
    }
}

bool DrawingCanvas_DrawBlock(u8 *pixels, DrawingStrokeBlock *block, DrawingLastPoint *last)
{
    bool drawn = false;
    // Counts are kept from the first pass because the second clears them in the block.
    u32 counts[DRAWING_SLOTS] {};
    for (u32 i = 0; i < DRAWING_SLOTS; i++) {
        const DrawingStroke &stroke = block->slots[i];
        counts[i] = DrawingStroke_GetCount(&stroke);
        if (counts[i] == 0) {
            continue;
        }
        drawn = true;
        const u32 colour = DrawingStroke_GetColour(&stroke);
        const u32 brush = DrawingStroke_GetBrush(&stroke);
        // With the pen up before, the first point only becomes the start of a line and stamps
        // nothing. With it down, the first line runs from the previous block's last point, in this
        // stroke's colour and brush.
        bool penSet = last[i].count != 0;
        s32 px = last[i].x - kPenOffsetX;
        s32 py = last[i].y - kPenOffsetY;
        for (u32 j = 0; j < counts[i]; j++) {
            const s32 tx = stroke.x[j] - kPenOffsetX;
            const s32 ty = stroke.y[j] - kPenOffsetY;
            if (penSet) {
                DrawingCanvas_DrawLine(pixels, px, py, tx, ty, colour, brush);
            }
            penSet = true;
            px = tx;
            py = ty;
        }
    }
    for (u32 i = 0; i < DRAWING_SLOTS; i++) {
        DrawingStroke &stroke = block->slots[i];
        // A slot without points stores 0 here, which lifts its pen, so its next stroke starts a
        // new line. Its old x and y stay but are not used for drawing while the count is 0.
        last[i].count = static_cast<u16>(counts[i]);
        if (counts[i] != 0) {
            last[i].x = stroke.x[counts[i] - 1];
            last[i].y = stroke.y[counts[i] - 1];
        }
        DrawingStroke_SetCount(&stroke, 0);
    }
    return drawn;
}

bool DrawingChunk_Fill(DrawingPictureChunk *chunk, const u8 *pixels, u32 index)
{
    if (index >= DRAWING_CHUNKS) {
        return false;
    }
    // Clears the unused data too: the last chunk copies only 14,400 - 14 * 1,000 = 400 bytes, yet
    // the checksum runs over all 1,000.
    std::memset(chunk, 0, sizeof(*chunk));
    const u32 bytes = index == DRAWING_CHUNKS - 1 ? DRAWING_LAST_CHUNK_DATA : DRAWING_CHUNK_DATA;
    std::memcpy(chunk->data, pixels + index * DRAWING_CHUNK_DATA, bytes);
    const u32 sum = DrawingChunk_Checksum(chunk);
    for (u32 b = 0; b < 4; b++) {
        chunk->checksum[b] = static_cast<u8>(sum >> (8 * b));
    }
    chunk->index = static_cast<u8>(index);
    return true;
}

bool DrawingChunk_Store(u8 *receive, const DrawingPictureChunk *chunk)
{
    const u32 index = chunk->index;
    if (index >= DRAWING_CHUNKS) {
        return false;
    }
    // The last chunk must be cut to 400 bytes: 14,000 + 400 ends exactly at the canvas size, while
    // a full 1,000 would run past it.
    const u32 bytes = index == DRAWING_CHUNKS - 1 ? DRAWING_LAST_CHUNK_DATA : DRAWING_CHUNK_DATA;
    std::memcpy(receive + index * DRAWING_CHUNK_DATA, chunk->data, bytes);
    return true;
}

u32 DrawingChunk_Checksum(const DrawingPictureChunk *chunk)
{
    u32 sum = 0;
    for (u32 at = 0; at < DRAWING_CHUNK_DATA; at += 4) {
        // Zero words leave an XOR unchanged, so the last chunk's padding adds nothing to its sum.
        sum ^= ReadWord(chunk->data + at);
    }
    return sum;
}
