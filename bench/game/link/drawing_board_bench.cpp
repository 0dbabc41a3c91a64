// The drawing board's worst frame: one received block of five slots, each
// continuing its line with two points at the large brush, drawn on the
// canvas. Each iteration draws a fresh block from the same last points, so
// every one stamps the same full lines.
#include "game/link/drawing/drawing_canvas.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void DrawFullBlock(benchmark::State &state)
{
    std::vector<u8> canvas(DRAWING_CANVAS_BYTES);
    DrawingCanvas_Clear(canvas.data());
    DrawingStrokeBlock block {};
    DrawingLastPoint start[DRAWING_SLOTS] {};
    for (u32 slot = 0; slot < DRAWING_SLOTS; slot++) {
        // Long diagonal and straight lines across the whole canvas.
        start[slot] = DrawingLastPoint { static_cast<u8>(9 + slot * 10), static_cast<u8>(17 + slot * 5), 2 };
        DrawingStroke &stroke = block.slots[slot];
        stroke.x[0] = static_cast<u8>(240 - slot * 20);
        stroke.y[0] = static_cast<u8>(130 - slot * 3);
        stroke.x[1] = static_cast<u8>(20 + slot * 30);
        stroke.y[1] = static_cast<u8>(135 - slot * 20);
        stroke.packed = static_cast<u8>(slot | 2 << 3 | 2 << 6);
    }
    for (auto _ : state) {
        DrawingStrokeBlock fresh = block;
        DrawingLastPoint last[DRAWING_SLOTS];
        for (u32 slot = 0; slot < DRAWING_SLOTS; slot++) {
            last[slot] = start[slot];
        }
        const bool drawn = DrawingCanvas_DrawBlock(canvas.data(), &fresh, last);
        benchmark::DoNotOptimize(drawn);
        benchmark::DoNotOptimize(canvas.data());
    }
}
BENCHMARK(DrawFullBlock);

} // namespace
