/*
 * Paints shapes into a window's pixel buffer a little more on each step, so that the screen fills
 * up over time. Each painter follows the same path: New gives a zeroed record, Start sets its
 * ramps and target, Step is called once per frame until it returns 1, and Free releases it. The
 * tile fall drives 48 rectangles and the wedge fill 8 sectors, and their drawing ends in
 * Window_FillClippedRect. Nothing clears the window between steps, so earlier paint stays and the
 * shapes add up.
 */
#include "game/field_effects/transitions/encounter_painters.h"

#include <algorithm>
#include <cstring>

#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "game/field_effects/transitions/encounter_effect.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

namespace {

constexpr s32 kWindowSide = 256;
// Columns in the order their blocks are launched. Each of 0 to 7 must appear exactly once, or a
// column would stay open in every row.
constexpr u8 kLaunchOrder[8] = {0, 2, 5, 7, 1, 6, 3, 4};
// Start and end angle of each sector, measured from the vertical. Neighbours sweep towards each
// other and overlap by a degree: 0 to 23 meets 45 to 22. Half a turn is enough, because each wedge
// is also drawn mirrored through the centre.
constexpr u16 kWedgeDegrees[WEDGE_SECTORS][2] = {
    {0, 23}, {45, 22}, {45, 68}, {90, 67}, {91, 113}, {135, 112}, {135, 158}, {180, 157},
};

// Zeroing leaves active at 0, so a step before the start returns 1, and leaves owned pointers
// null, so a half-built record can be freed.
template <typename Record>
Record *NewZeroed(u32 heapId)
{
    void *block = Heap_AllocFromHead(heapId, sizeof(Record));
    if (block != nullptr) {
        std::memset(block, 0, sizeof(Record));
    }
    return static_cast<Record *>(block);
}

// The buffer's own extent, so a window smaller than the screen is safe too.
s32 WindowWidth(const Window *window)
{
    return window->width * 8;
}

s32 WindowHeight(const Window *window)
{
    return window->height * 8;
}

void StartRect(PaintRect *rect, s32 x0, s32 x1, s32 y0, s32 y1, s32 frames, Window *window, u8 width, u8 height,
               u8 colour)
{
    // The rectangle steps leave active set after the ramp ends, so starting the same record twice
    // is reported here.
    if (rect->active) {
        Debug_AssertFailed();
    }
    LinearRamp_Init(&rect->x, x0, x1, frames);
    LinearRamp_Init(&rect->y, y0, y1, frames);
    rect->window = window;
    rect->width = width;
    rect->height = height;
    rect->colour = colour;
    rect->active = 1;
}

void FillCentred(const PaintRect *rect, u8 colour)
{
    // The ramps move the centre: a 32-wide block at x = 16 covers columns 0 to 31.
    const s32 left = rect->x.value - rect->width / 2;
    const s32 top = rect->y.value - rect->height / 2;
    Window_FillClippedRect(rect->window, top, top + rect->height, left, left + rect->width, colour);
}

u16 DegreesToAngle(u32 degrees)
{
    // Scaling by 65535 instead of 65536 keeps 360 degrees within 16 bits. 90 degrees gives 16383,
    // just short of the quarter turn.
    return static_cast<u16>(degrees * 65535 / 360);
}

} // namespace

// Bottom and right are exclusive. Edges may lie off the screen, as for a block still above it:
// rows -16 to 16 become 0 to 16. The clamping has to come before the u16 casts, which would turn a
// negative edge into a huge one.
void Window_FillClippedRect(Window *window, s32 top, s32 bottom, s32 left, s32 right, u8 colour)
{
    if (window == nullptr || window->pixels == nullptr) {
        return;
    }
    if (right <= 0 || bottom <= 0 || left == right || top == bottom) {
        return;
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min({right, kWindowSide, WindowWidth(window)});
    bottom = std::min({bottom, kWindowSide, WindowHeight(window)});
    if (left >= right || top >= bottom) {
        return;
    }
    Window_FillRectWithColor(window, colour, static_cast<u16>(left), static_cast<u16>(top),
                             static_cast<u16>(right - left), static_cast<u16>(bottom - top));
}

s32 EncounterEffect_Tan(u16 angle)
{
    // The table holds sine and cosine in pairs for 4096 steps of a turn, so the low 4 bits of the
    // angle are dropped.
    const u32 index = angle >> 4;
    const s32 sine = FX_SinCosTable[index * 2];
    const s32 cosine = FX_SinCosTable[index * 2 + 1];
    if (cosine == 0) {
        // A horizontal line: as steep as the fixed-point range allows.
        return sine >= 0 ? 0x7FFFFFFF : -0x7FFFFFFF;
    }
    return FX_Div(sine, cosine);
}

// Fills the area between two lines through the centre, one pixel row at a time: the upper half
// from row 0 down, and its mirror image from row 191 up. With tangents 1 and 0, row 0 is 95 above
// the centre and fills x = 33 to 128, while row 191 fills 128 to 223.
void Window_FillDoubleWedge(Window *window, u16 angleA, u16 angleB, u8 colour)
{
    const s32 tanA = EncounterEffect_Tan(angleA);
    const s32 tanB = EncounterEffect_Tan(angleB);
    for (s32 i = 0; i < 96; i++) {
        const s32 d = (95 - i) * 4096;
        const s32 a = FX_Mul(tanA, d) >> 12;
        const s32 b = FX_Mul(tanB, d) >> 12;
        // Min and max allow the two angles in either order, and the added 1 keeps at least one
        // pixel when both lines meet.
        Window_FillClippedRect(window, i, i + 1, std::min(128 - a, 128 - b), std::max(128 - a, 128 - b) + 1, colour);
        Window_FillClippedRect(window, 191 - i, 192 - i, std::min(128 + a, 128 + b), std::max(128 + a, 128 + b) + 1,
                               colour);
    }
}

PaintRect *PaintRect_New(u32 heapId)
{
    return NewZeroed<PaintRect>(heapId);
}

void PaintRect_Free(PaintRect *rect)
{
    if (rect != nullptr) {
        Heap_Free(rect);
    }
}

void PaintRect_StartTrail(PaintRect *rect, s32 x0, s32 x1, s32 y0, s32 y1, s32 frames, Window *window, u8 width,
                          u8 height, u8 colour)
{
    if (rect != nullptr) {
        StartRect(rect, x0, x1, y0, y1, frames, window, width, height, colour);
    }
}

// Steps first and then paints without erasing, so the positions passed join into a solid trail.
// Both ramps run for the same number of frames, so the x ramp's end counts for y too.
u32 PaintRect_StepTrail(PaintRect *rect)
{
    if (rect == nullptr || !rect->active) {
        return 1;
    }
    const u32 ended = LinearRamp_Step(&rect->x);
    LinearRamp_Step(&rect->y);
    FillCentred(rect, rect->colour);
    return ended;
}

void PaintRect_StartBlock(PaintRect *rect, s32 x0, s32 x1, s32 y0, s32 y1, s32 frames, Window *window, u8 width,
                          u8 height, u8 colour)
{
    PaintRect_StartTrail(rect, x0, x1, y0, y1, frames, window, width, height, colour);
}

u32 PaintRect_StepBlock(PaintRect *rect)
{
    if (rect == nullptr || !rect->active) {
        return 1;
    }
    // The old place is erased with colour 0 before the ramps move; afterwards its position would
    // be lost. The last paint stays, which leaves the block where it landed.
    FillCentred(rect, 0);
    const u32 ended = LinearRamp_Step(&rect->x);
    LinearRamp_Step(&rect->y);
    FillCentred(rect, rect->colour);
    return ended;
}

TileFall *TileFall_New(u32 heapId)
{
    // The record itself comes from ENCOUNTER_HEAP, and just the blocks come from heapId.
    auto *fill = NewZeroed<TileFall>(ENCOUNTER_HEAP);
    if (fill == nullptr) {
        return nullptr;
    }
    for (PaintRect *&block : fill->blocks) {
        block = PaintRect_New(heapId);
        if (block == nullptr) {
            TileFall_Free(fill);
            return nullptr;
        }
    }
    return fill;
}

void TileFall_Free(TileFall *fill)
{
    if (fill == nullptr) {
        return;
    }
    for (PaintRect *block : fill->blocks) {
        PaintRect_Free(block);
    }
    Heap_Free(fill);
}

void TileFall_Start(TileFall *fill, u8 framesPerBlock, u8 interval, Window *window, u8 colour)
{
    if (fill == nullptr) {
        return;
    }
    fill->framesPerBlock = framesPerBlock;
    fill->interval = interval;
    fill->window = window;
    fill->colour = colour;
    fill->next = 0;
    fill->landed = 0;
    // With 0 here the first step already launches a block.
    fill->countdown = 0;
    fill->active = 1;
}

// Launches at most one block per step, then moves those in flight. With interval 4 the launches
// fall on steps 1, 5, 9 and so on.
u32 TileFall_Step(TileFall *fill)
{
    if (fill == nullptr || !fill->active) {
        return 1;
    }
    if (fill->next < TILE_FALL_BLOCKS) {
        fill->countdown = static_cast<s8>(fill->countdown - 1);
        if (fill->countdown < 1) {
            fill->countdown = static_cast<s8>(fill->interval);
            const s32 column = kLaunchOrder[fill->next % 8];
            const s32 row = fill->next / 8;
            // Rows fill from the bottom up. Block 10 is column 5 of row 1: x = 176, and y runs
            // from -48 to 144. Each block falls 192 pixels in the same number of frames, so all
            // move at one speed.
            const s32 x = 32 * column + 16;
            PaintRect_StartBlock(fill->blocks[fill->next], x, x, -16 - 32 * row, 176 - 32 * row, fill->framesPerBlock,
                                 fill->window, 32, 32, fill->colour);
            fill->next++;
        }
    }
    u32 last = 0;
    // Equal fall times make blocks land in launch order, so those below landed are finished and
    // are not drawn again.
    for (u32 i = fill->landed; i < fill->next; i++) {
        last = PaintRect_StepBlock(fill->blocks[i]);
        if (last == 1) {
            fill->landed++;
        }
    }
    if (fill->landed >= TILE_FALL_BLOCKS && last == 1) {
        fill->active = 0;
        return 1;
    }
    return 0;
}

WedgeSector *WedgeSector_New(u32 heapId)
{
    return NewZeroed<WedgeSector>(heapId);
}

void WedgeSector_Free(WedgeSector *sector)
{
    if (sector != nullptr) {
        Heap_Free(sector);
    }
}

void WedgeSector_Start(WedgeSector *sector, u8 frames, u16 startAngle, u16 endAngle, Window *window, u8 colour)
{
    if (sector == nullptr) {
        return;
    }
    LinearRamp_Init(&sector->angle, startAngle, endAngle, frames);
    sector->window = window;
    sector->colour = colour;
    sector->active = 1;
}

u32 WedgeSector_Step(WedgeSector *sector)
{
    if (sector == nullptr || !sector->active) {
        return 1;
    }
    // Just the slice swept in this step is painted, between the angle before and after; the slices
    // of earlier steps remain in the window.
    const s32 before = sector->angle.value;
    const u32 ended = LinearRamp_Step(&sector->angle);
    Window_FillDoubleWedge(sector->window, static_cast<u16>(before), static_cast<u16>(sector->angle.value),
                           sector->colour);
    if (ended) {
        sector->active = 0;
        return 1;
    }
    return 0;
}

WedgeFill *WedgeFill_New(u32 heapId)
{
    auto *fill = NewZeroed<WedgeFill>(heapId);
    if (fill == nullptr) {
        return nullptr;
    }
    for (WedgeSector *&sector : fill->sectors) {
        sector = WedgeSector_New(heapId);
        if (sector == nullptr) {
            WedgeFill_Free(fill);
            return nullptr;
        }
    }
    return fill;
}

void WedgeFill_Free(WedgeFill *fill)
{
    if (fill == nullptr) {
        return;
    }
    for (WedgeSector *sector : fill->sectors) {
        WedgeSector_Free(sector);
    }
    Heap_Free(fill);
}

void WedgeFill_Start(WedgeFill *fill, u8 frames, Window *window, u8 colour)
{
    if (fill == nullptr) {
        return;
    }
    for (u32 i = 0; i < WEDGE_SECTORS; i++) {
        WedgeSector_Start(fill->sectors[i], frames, DegreesToAngle(kWedgeDegrees[i][0]),
                          DegreesToAngle(kWedgeDegrees[i][1]), window, colour);
    }
    fill->active = 1;
    // Rows 95 and 96 are at distance 0 from the centre, where a wedge paints a single pixel. This
    // strip over rows 93 to 98 closes that line.
    Window_FillClippedRect(window, 93, 99, 0, 256, colour);
}

u32 WedgeFill_Step(WedgeFill *fill)
{
    if (fill == nullptr || !fill->active) {
        return 1;
    }
    u32 last = 0;
    // The sectors all run for the same number of frames, so the result of the last one stands for
    // all eight.
    for (WedgeSector *sector : fill->sectors) {
        last = WedgeSector_Step(sector);
    }
    if (last == 1) {
        fill->active = 0;
        return 1;
    }
    return 0;
}

namespace {

constexpr u32 kPaintLayer = 3;
constexpr u32 kPaintColour = 15;

} // namespace

// The caller owns the window and gives it back through EncounterPaint_CloseWindow.
Window *EncounterPaint_OpenWindow(EncounterEffect *effect)
{
    BgConfig *config = EncounterEffect_GetBgConfig(effect);
    if (config == nullptr) {
        return nullptr;
    }
    Window *window = Window_NewArray(ENCOUNTER_HEAP, 1);
    if (window == nullptr) {
        return nullptr;
    }
    Window_Add(config, window, kPaintLayer, 0, 0, 32, 32, 0, 0);
    if (!Window_IsInUse(window)) {
        Heap_Free(window);
        return nullptr;
    }
    const u16 black = 0;
    // Colours take 2 bytes, so colour 15 is at byte 30 of the layer's palette.
    Bg_LoadPalette(kPaintLayer, &black, sizeof(black), kPaintColour * 2);
    Window_FillColor(window, 0);
    Window_ScheduleCopyToVram(window);
    return window;
}

void EncounterPaint_CloseWindow(EncounterEffect *effect, Window *window)
{
    if (window == nullptr) {
        return;
    }
    // Clearing needs the window's buffer, so it comes before Window_Remove; the layer's tiles and
    // map are wiped after that.
    Window_ClearAndCopyToVram(window);
    Window_Remove(window);
    Heap_Free(window);
    Bg_ClearTilesRange(kPaintLayer, 32, 0, ENCOUNTER_HEAP);
    if (BgConfig *config = EncounterEffect_GetBgConfig(effect)) {
        Bg_ClearTilemap(config, kPaintLayer);
    }
}
