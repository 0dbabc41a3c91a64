// The shared picture: brush shapes, the line walk, clipping, the strokes of
// a block drawn in order, the own stroke's encoding, the 15 chunks, and
// what hostile strokes and chunks may and may not reach.
#include "game/link/drawing/drawing_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

using Points = std::set<std::pair<s32, s32>>;
constexpr u32 kGuard = 64;
constexpr u8 kGuardByte = 0xA5;

// The canvas between guard bytes that no drawing may touch.
struct Canvas {
    std::vector<u8> bytes = std::vector<u8>(DRAWING_CANVAS_BYTES + 2 * kGuard, kGuardByte);
    DrawingLastPoint last[DRAWING_SLOTS] {};

    Canvas() { DrawingCanvas_Clear(Pixels()); }
    u8 *Pixels() { return bytes.data() + kGuard; }
    const u8 *Pixels() const { return bytes.data() + kGuard; }

    bool GuardsIntact() const
    {
        for (u32 i = 0; i < kGuard; i++) {
            if (bytes[i] != kGuardByte || bytes[kGuard + DRAWING_CANVAS_BYTES + i] != kGuardByte) {
                return false;
            }
        }
        return true;
    }

    // Window points whose value is not the blank one.
    Points Painted() const
    {
        Points painted;
        for (s32 y = 0; y < DRAWING_CANVAS_HEIGHT; y++) {
            for (s32 x = 0; x < DRAWING_CANVAS_WIDTH; x++) {
                if (DrawingCanvas_GetPixel(Pixels(), x, y) != DRAWING_BLANK) {
                    painted.insert({ x, y });
                }
            }
        }
        return painted;
    }

    bool Draw(DrawingStrokeBlock block) { return DrawingCanvas_DrawBlock(Pixels(), &block, last); }
};

DrawingStroke Stroke(std::vector<std::pair<u8, u8>> points, u32 colour = 0, u32 brush = 0)
{
    DrawingStroke stroke {};
    for (u32 i = 0; i < points.size() && i < 2; i++) {
        stroke.x[i] = points[i].first;
        stroke.y[i] = points[i].second;
    }
    stroke.packed = static_cast<u8>(colour | points.size() << 3 | brush << 6);
    return stroke;
}

DrawingStrokeBlock Block(u32 slot, const DrawingStroke &stroke)
{
    DrawingStrokeBlock block {};
    block.slots[slot] = stroke;
    return block;
}

TEST(DrawingCanvasTest, OneStampPaintsTheBrushShapeInTheColourPlusOne)
{
    struct Row {
        u32 brush;
        u32 colour;
        size_t pixels;
    };
    for (const Row &r : { Row { 0, 0, 4 }, Row { 1, 3, 12 }, Row { 2, 7, 32 } }) {
        Canvas canvas;
        DrawingCanvas_Stamp(canvas.Pixels(), 100, 50, r.colour, r.brush);
        const Points painted = canvas.Painted();
        EXPECT_EQ(painted.size(), r.pixels) << "brush " << r.brush;
        for (const auto &[x, y] : painted) {
            EXPECT_EQ(DrawingCanvas_GetPixel(canvas.Pixels(), x, y), r.colour + 1);
            EXPECT_TRUE(x >= 100 && x < 106 && y >= 50 && y < 56);
        }
    }
    // Colour 1 paints the blank value: the stamp changes nothing.
    Canvas blank;
    DrawingCanvas_Stamp(blank.Pixels(), 100, 50, 1, 2);
    EXPECT_TRUE(blank.Painted().empty());
    // Transparent pixels never clear what is there.
    Canvas under;
    DrawingCanvas_Stamp(under.Pixels(), 100, 50, 4, 2);
    DrawingCanvas_Stamp(under.Pixels(), 100, 50, 6, 0);
    EXPECT_EQ(DrawingCanvas_GetPixel(under.Pixels(), 101, 50), 5);
    EXPECT_EQ(DrawingCanvas_GetPixel(under.Pixels(), 102, 52), 7);
}

TEST(DrawingCanvasTest, StampsClipAtEveryEdgeAndNothingLeavesTheCanvas)
{
    struct Row {
        s32 x;
        s32 y;
        size_t pixels; // of the large brush's 32
    };
    // Top-left: rows and columns before 0 skipped; right and bottom: cut.
    const Row rows[] = {
        { -3, -3, 8 },   // rows and columns 3-5, less the corner
        { -6, 10, 0 },   // wholly left
        { 237, 10, 16 }, // columns 0-2
        { 10, 117, 16 }, // rows 0-2
        { 237, 117, 8 }, // columns and rows 0-2, less the corner
        { 240, 120, 0 }, // wholly outside
        { -100, 500, 0 },
    };
    for (const Row &r : rows) {
        Canvas canvas;
        DrawingCanvas_Stamp(canvas.Pixels(), r.x, r.y, 3, 2);
        Points expected;
        // The large brush: every point of 6 x 6 but its four corners.
        for (s32 row = 0; row < 6; row++) {
            for (s32 column = 0; column < 6; column++) {
                const bool corner = (row == 0 || row == 5) && (column == 0 || column == 5);
                const s32 x = r.x + column;
                const s32 y = r.y + row;
                if (!corner && x >= 0 && y >= 0 && x < DRAWING_CANVAS_WIDTH && y < DRAWING_CANVAS_HEIGHT) {
                    expected.insert({ x, y });
                }
            }
        }
        EXPECT_EQ(canvas.Painted(), expected) << r.x << "," << r.y;
        EXPECT_EQ(expected.size(), r.pixels) << r.x << "," << r.y;
        EXPECT_TRUE(canvas.GuardsIntact()) << r.x << "," << r.y;
    }
}

TEST(DrawingCanvasTest, TheLineWalkStampsBothEndsAndIsTheSameBothWays)
{
    struct Row {
        s32 x0, y0, x1, y1;
    };
    const Row rows[] = { { 10, 10, 40, 17 }, { 10, 10, 13, 60 }, { 50, 50, 20, 5 }, { 30, 30, 30, 30 },
        { 0, 0, 233, 113 }, { 200, 100, 5, 110 } };
    for (const Row &r : rows) {
        Canvas forward;
        Canvas backward;
        DrawingCanvas_DrawLine(forward.Pixels(), r.x0, r.y0, r.x1, r.y1, 0, 0);
        DrawingCanvas_DrawLine(backward.Pixels(), r.x1, r.y1, r.x0, r.y0, 0, 0);
        EXPECT_EQ(forward.bytes, backward.bytes) << r.x0 << "," << r.y0 << " to " << r.x1 << "," << r.y1;
        // The small brush marks (x + 2, y + 2): both ends are stamped.
        const Points painted = forward.Painted();
        EXPECT_TRUE(painted.count({ r.x0 + 2, r.y0 + 2 }) == 1);
        EXPECT_TRUE(painted.count({ r.x1 + 2, r.y1 + 2 }) == 1);
        // One stamp per step along the longer axis, each a step from the last.
        const s32 steps = std::max(std::abs(r.x1 - r.x0), std::abs(r.y1 - r.y0)) + 1;
        EXPECT_LE(painted.size(), static_cast<size_t>(4 * steps));
        EXPECT_GE(painted.size(), static_cast<size_t>(steps));
    }
}

TEST(DrawingCanvasTest, ABlockContinuesEachSlotsLineAcrossFramesOnly)
{
    // A single point after a lifted pen only sets the pen.
    Canvas canvas;
    EXPECT_TRUE(canvas.Draw(Block(2, Stroke({ { 60, 60 } }))));
    EXPECT_TRUE(canvas.Painted().empty());
    EXPECT_EQ(canvas.last[2].count, 1);
    EXPECT_EQ(canvas.last[2].x, 60);
    // The next block continues from it: stamps (51, 43) - (71, 43), the
    // small brush's marks in columns 53-74 of rows 45-46.
    EXPECT_TRUE(canvas.Draw(Block(2, Stroke({ { 80, 60 } }))));
    EXPECT_EQ(canvas.Painted().size(), 2u * 22u);
    // A frame without points lifts every pen; the next point starts anew.
    EXPECT_FALSE(canvas.Draw(DrawingStrokeBlock {}));
    EXPECT_EQ(canvas.last[2].count, 0);
    const Points before = canvas.Painted();
    canvas.Draw(Block(2, Stroke({ { 150, 100 } })));
    EXPECT_EQ(canvas.Painted(), before);

    // A still pen stamps one spot again and again; only the first changes it.
    Canvas still;
    still.Draw(Block(0, Stroke({ { 100, 80 }, { 100, 80 } }, 4, 1)));
    const std::vector<u8> once = still.bytes;
    EXPECT_EQ(still.Painted().size(), 12u);
    for (int frame = 0; frame < 5; frame++) {
        EXPECT_TRUE(still.Draw(Block(0, Stroke({ { 100, 80 }, { 100, 80 } }, 4, 1))));
    }
    EXPECT_EQ(still.bytes, once);

    // The block is drawn once: its point counts are cleared.
    DrawingStrokeBlock block = Block(1, Stroke({ { 20, 30 }, { 40, 30 } }));
    Canvas twice;
    DrawingCanvas_DrawBlock(twice.Pixels(), &block, twice.last);
    EXPECT_EQ(DrawingStroke_GetCount(&block.slots[1]), 0u);
    EXPECT_EQ(block.slots[1].x[1], 40);
}

TEST(DrawingCanvasTest, TwoPlayersDrawingAtOnceGiveEqualCanvases)
{
    // Each console draws the same blocks; one also sees a block of its own
    // pen up front, which the others saw too, in the same order.
    std::vector<DrawingStrokeBlock> blocks;
    for (u8 f = 0; f < 30; f++) {
        DrawingStrokeBlock block {};
        block.slots[0] = Stroke({ { static_cast<u8>(20 + 4 * f), 40 }, { static_cast<u8>(22 + 4 * f), 44 } }, 0, 2);
        block.slots[1] = Stroke({ { 120, static_cast<u8>(20 + 3 * f) }, { 125, static_cast<u8>(22 + 3 * f) } }, 5, 1);
        if (f % 7 == 3) {
            DrawingStroke_SetCount(&block.slots[1], 0); // a frame whose stroke was not sent
        }
        blocks.push_back(block);
    }
    Canvas a;
    Canvas b;
    for (const DrawingStrokeBlock &block : blocks) {
        a.Draw(block);
        b.Draw(block);
    }
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_GT(a.Painted().size(), 500u);
}

TEST(DrawingCanvasTest, TheOwnStrokeTakesTheFirstAndLastSample)
{
    auto samples = [](std::vector<std::pair<u16, u16>> points) {
        TouchFrameSamples s {};
        for (const auto &[x, y] : points) {
            s.samples[s.count].x = x;
            s.samples[s.count].y = y;
            s.samples[s.count].touch = 1;
            s.count++;
        }
        return s;
    };
    struct Row {
        std::vector<std::pair<u16, u16>> points;
        u32 count;
        u8 x0, y0, x1, y1;
    };
    const Row rows[] = {
        { { { 50, 60 }, { 52, 61 }, { 55, 63 }, { 58, 66 } }, 2, 50, 60, 58, 66 },
        { { { 50, 60 } }, 1, 50, 60, 50, 60 },
        { { { 0, 0 }, { 52, 61 } }, 0, 0, 0, 52, 61 },
        { { { 52, 61 }, { 0, 0 } }, 0, 52, 61, 0, 0 },
        { { { 300, 200 }, { 301, 201 } }, 2, 44, 200, 45, 201 }, // truncated to a byte
    };
    for (const Row &r : rows) {
        DrawingStroke stroke {};
        const TouchFrameSamples s = samples(r.points);
        DrawingStroke_Encode(&stroke, &s, 6, 2);
        EXPECT_EQ(DrawingStroke_GetCount(&stroke), r.count);
        EXPECT_EQ(DrawingStroke_GetColour(&stroke), 6u);
        EXPECT_EQ(DrawingStroke_GetBrush(&stroke), 2u);
        EXPECT_EQ(stroke.x[0], r.x0);
        EXPECT_EQ(stroke.y[0], r.y0);
        EXPECT_EQ(stroke.x[1], r.x1);
        EXPECT_EQ(stroke.y[1], r.y1);
        EXPECT_EQ(stroke.x[2] | stroke.x[3] | stroke.y[2] | stroke.y[3], 0);
    }
    // No samples: the points stay, the count is 0.
    DrawingStroke kept {};
    const TouchFrameSamples some = samples({ { 70, 80 }, { 71, 82 } });
    DrawingStroke_Encode(&kept, &some, 1, 0);
    const TouchFrameSamples none = samples({});
    DrawingStroke_Encode(&kept, &none, 1, 0);
    EXPECT_EQ(DrawingStroke_GetCount(&kept), 0u);
    EXPECT_EQ(kept.x[1], 71);
}

TEST(DrawingCanvasTest, FifteenChunksCarryThePictureAndTheLastHasFourHundredBytes)
{
    Canvas source;
    for (u8 f = 0; f < 40; f++) {
        source.Draw(Block(f % 5, Stroke({ { static_cast<u8>(10 + 5 * f), static_cast<u8>(20 + 2 * f) },
            { static_cast<u8>(30 + 3 * f), static_cast<u8>(130 - f) } }, f % 8, f % 3)));
    }
    std::vector<u8> receive(DRAWING_CANVAS_BYTES, 0);
    u32 chunks = 0;
    for (u32 index = 0; index * DRAWING_CHUNK_DATA < DRAWING_CANVAS_BYTES; index++) {
        DrawingPictureChunk chunk;
        std::memset(&chunk, 0xCC, sizeof(chunk));
        ASSERT_TRUE(DrawingChunk_Fill(&chunk, source.Pixels(), index));
        EXPECT_EQ(chunk.index, index);
        EXPECT_EQ(chunk.zero[0] | chunk.zero[1] | chunk.zero[2], 0);
        const u32 sum = chunk.checksum[0] | chunk.checksum[1] << 8 | chunk.checksum[2] << 16
            | static_cast<u32>(chunk.checksum[3]) << 24;
        EXPECT_EQ(sum, DrawingChunk_Checksum(&chunk));
        if (index == DRAWING_CHUNKS - 1) {
            for (u32 b = 400; b < DRAWING_CHUNK_DATA; b++) {
                ASSERT_EQ(chunk.data[b], 0) << b;
            }
        }
        EXPECT_TRUE(DrawingChunk_Store(receive.data(), &chunk));
        chunks++;
    }
    EXPECT_EQ(chunks, DRAWING_CHUNKS);
    EXPECT_EQ(std::memcmp(receive.data(), source.Pixels(), DRAWING_CANVAS_BYTES), 0);
    DrawingPictureChunk beyond {};
    EXPECT_FALSE(DrawingChunk_Fill(&beyond, source.Pixels(), DRAWING_CHUNKS));
}

TEST(DrawingCanvasTest, HostileStrokesAndChunksStayInsideTheirBuffers)
{
    // Point counts 3-7 read as 2; brush size 3 carries no points.
    for (u32 count = 0; count < 8; count++) {
        for (u32 brush = 0; brush < 4; brush++) {
            Canvas canvas;
            canvas.last[3] = DrawingLastPoint { 100, 60, 2 };
            DrawingStrokeBlock block {};
            block.slots[3].x[0] = 255;
            block.slots[3].y[0] = 255;
            block.slots[3].x[1] = 1;
            block.slots[3].y[1] = 1;
            std::memset(block.slots[3].x + 2, 0xFF, 2);
            std::memset(block.slots[3].y + 2, 0xFF, 2);
            block.slots[3].packed = static_cast<u8>(7 | count << 3 | brush << 6);
            const u32 expected = brush == 3 ? 0 : (count > 2 ? 2 : count);
            EXPECT_EQ(DrawingStroke_GetCount(&block.slots[3]), expected);
            canvas.Draw(block);
            EXPECT_TRUE(canvas.GuardsIntact()) << count << "/" << brush;
            EXPECT_EQ(canvas.last[3].count, expected);
            if (expected == 2) {
                EXPECT_EQ(canvas.last[3].x, 1) << "the second point is the last";
            }
            EXPECT_EQ(canvas.Painted().empty(), expected == 0);
        }
    }
    EXPECT_EQ(DrawingBrush_Get(3, 0), nullptr);
    EXPECT_EQ(DrawingBrush_Get(0, 8), nullptr);
    // A chunk index above 14 is dropped whole.
    for (u32 index : { 15u, 16u, 100u, 255u }) {
        std::vector<u8> receive(DRAWING_CANVAS_BYTES + kGuard, 0);
        DrawingPictureChunk chunk;
        std::memset(&chunk, 0x77, sizeof(chunk));
        chunk.index = static_cast<u8>(index);
        EXPECT_FALSE(DrawingChunk_Store(receive.data(), &chunk)) << index;
        EXPECT_EQ(std::count(receive.begin(), receive.end(), 0), static_cast<long>(receive.size()));
    }
}

} // namespace
