// The 42 wipe types: the state pattern every type follows, and the
// brightness, rectangle, two-rectangle, blinds and combined families.
#include "game/graphics/screen_wipe/screen_wipe_internal.h"

#include "fx/fx.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace wipe_detail {

namespace {

constexpr u32 kTableCopyPriority = 1023;
constexpr s32 kFixedShift = 128; // edges, levels and radii move in 1/128 steps
constexpr s32 kSecondStageShare = 0xB33; // about 0.7 in 20.12

// Fills the block with zeros, which CombinedEffect relies on for part. When the heap has no room
// record->effect stays null, begin returns early and StepType ends the type at its first advance.
void *NewEffect(Record *record, u32 size)
{
    void *block = Heap_AllocFromHead(record->heapId, size);
    if (block == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(block, 0, size);
    record->effect = block;
    return block;
}

// Tells the direction, not what is on screen now: true for an out-type from its first step. The
// begin functions use it to queue window writes for the end of the frame, while an in-type's are
// made at once.
bool IsCovered(const Record *record)
{
    return record->outFlag != 0;
}

// A part of N steps moves by (end - start) / N per advance; a combined
// type can leave a part with none, which moves it in one.
s32 Increment(s32 start, s32 end, u32 steps)
{
    // The division drops the remainder: 0 to 16 in 10 steps gives 2048 / 10 = 204, so nine
    // advances reach 1836, level 14. The last advance therefore writes the exact end value instead
    // of adding once more.
    return (end - start) * kFixedShift / static_cast<s32>(steps != 0 ? steps : 1);
}

// Brightness: levels 0 to +-16 or back.
struct BrightnessEffect {
    s32 current;
    s32 increment;
    s32 end;
    u32 stepsLeft;
};

void BeginBrightness(Record *record, const void *, u32)
{
    auto *e = static_cast<BrightnessEffect *>(NewEffect(record, sizeof(BrightnessEffect)));
    if (e == nullptr) {
        return;
    }
    if (record->color != SCREEN_WIPE_WHITE && record->color != SCREEN_WIPE_BLACK) {
        Debug_AssertFailed();
    }
    s32 colorLevel = record->color == SCREEN_WIPE_WHITE ? 16 : -16;
    s32 start = record->outFlag != 0 ? 0 : colorLevel;
    e->end = record->outFlag != 0 ? colorLevel : 0;
    e->current = start * kFixedShift;
    e->increment = Increment(start, e->end, record->steps);
    e->stepsLeft = record->steps;
    ScreenWipe_SetMasterBrightness(record->screen, start);
}

u32 AdvanceBrightness(Record *record)
{
    auto *e = static_cast<BrightnessEffect *>(record->effect);
    // One step left and none both end here, so a run of 16 steps takes 16 advances.
    if (e->stepsLeft < 2) {
        ScreenWipe_SetMasterBrightness(record->screen, e->end);
        return 1;
    }
    e->stepsLeft--;
    e->current += e->increment;
    // Division rounds towards zero, so black and white wipes pass through the same levels with
    // opposite signs.
    ScreenWipe_SetMasterBrightness(record->screen, e->current / kFixedShift);
    return 0;
}

const Family kBrightnessFamily = { BeginBrightness, AdvanceBrightness };

// Rectangle: one window's rectangle moving edge by edge.
struct RectParams {
    ByteRect start;
    ByteRect end;
    u8 window;
};

struct RectEffect {
    s32 current[4];
    s32 increment[4];
    ByteRect end;
    u32 stepsLeft;
    u8 window;
};

void Edges(const ByteRect &r, s32 out[4])
{
    out[0] = r.left;
    out[1] = r.top;
    out[2] = r.right;
    out[3] = r.bottom;
}

// Prepares one window and its motion without allocating, so the two-rectangle and combined types
// can use it on parts of their own block. With enable false the caller turns the windows on, as
// BeginTwoRect does for both at once.
void BeginRect(RectEffect *e, const RectParams &p, u32 cover, Record *record, u32 steps, bool enable)
{
    s32 start[4];
    s32 end[4];
    Edges(p.start, start);
    Edges(p.end, end);
    for (u32 i = 0; i < 4; i++) {
        e->current[i] = start[i] * kFixedShift;
        // For kRect6 in 8 steps the right edge starts at 32640 and changes by -4080, so the first
        // advance gives 28560 / 128 = 223.
        e->increment[i] = Increment(start[i], end[i], steps);
    }
    e->end = p.end;
    e->stepsLeft = steps;
    e->window = p.window;
    bool scheduled = IsCovered(record);
    SetWindowSetup(record->windows, InsideMask(cover), OutsideMask(cover), p.window, record->screen, p.start.left,
        p.start.top, p.start.right, p.start.bottom, scheduled);
    if (enable) {
        EnableWindows(record->windows, p.window == 0 ? 1 : 2, record->screen, scheduled);
    }
}

bool AdvanceRect(RectEffect *e, Record *record)
{
    if (e->stepsLeft < 2) {
        ScheduleWindowRect(record->windows, e->end.left, e->end.top, e->end.right, e->end.bottom, e->window,
            record->screen);
        return true;
    }
    e->stepsLeft--;
    s32 edge[4];
    for (u32 i = 0; i < 4; i++) {
        e->current[i] += e->increment[i];
        edge[i] = e->current[i] / kFixedShift;
    }
    // Truncated increments cannot carry an edge past its end, so the values stay within the byte
    // range of the parameters and the casts lose nothing.
    ScheduleWindowRect(record->windows, static_cast<u32>(edge[0]), static_cast<u32>(edge[1]),
        static_cast<u32>(edge[2]), static_cast<u32>(edge[3]), e->window, record->screen);
    return false;
}

void BeginRectangle(Record *record, const void *params, u32 cover)
{
    auto *e = static_cast<RectEffect *>(NewEffect(record, sizeof(RectEffect)));
    if (e != nullptr) {
        BeginRect(e, *static_cast<const RectParams *>(params), cover, record, record->steps, true);
    }
}

u32 AdvanceRectangle(Record *record)
{
    return AdvanceRect(static_cast<RectEffect *>(record->effect), record) ? 1 : 0;
}

const Family kRectangleFamily = { BeginRectangle, AdvanceRectangle };

// Two rectangles, windows 0 and 1, moving together.
struct TwoRectParams {
    RectParams rects[2];
};

struct TwoRectEffect {
    RectEffect rects[2];
};

void BeginTwoRect(Record *record, const void *params, u32 cover)
{
    auto *e = static_cast<TwoRectEffect *>(NewEffect(record, sizeof(TwoRectEffect)));
    if (e == nullptr) {
        return;
    }
    const auto &p = *static_cast<const TwoRectParams *>(params);
    BeginRect(&e->rects[0], p.rects[0], cover, record, record->steps, false);
    BeginRect(&e->rects[1], p.rects[1], cover, record, record->steps, false);
    EnableWindows(record->windows, 3, record->screen, IsCovered(record));
}

u32 AdvanceTwoRect(Record *record)
{
    auto *e = static_cast<TwoRectEffect *>(record->effect);
    // Both results are taken before the test, since a short-circuit would leave the second window
    // without its write. The two have equal step counts and so finish on the same advance.
    bool first = AdvanceRect(&e->rects[0], record);
    bool second = AdvanceRect(&e->rects[1], record);
    return first && second ? 1 : 0;
}

const Family kTwoRectFamily = { BeginTwoRect, AdvanceTwoRect };

// Blinds: each line covered or shown through window 0's outside mask,
// line by line from the H-blank callback.
struct Segment {
    // A segment is swept from start to end, and start may be the larger, which sweeps upwards.
    // Lines already passed take value, the rest of the segment its opposite; 1 means covered.
    u8 start;
    u8 end;
    u16 value;
};

struct BlindsParams {
    const Segment *segments;
    u16 count;
};

struct BlindsEffect {
    const Segment *segments;
    u16 count;
    // The state the wipe ends in, 1 for an out-type; the tables hold the present state of each
    // line.
    u16 covered;
    u32 step;
    u32 steps;
    u32 screen;
    // Drawn during the update and copied to current at the end of the frame, so the H-blank
    // callback does not read a half-drawn table.
    u8 next[kLines];
    u8 current[kLines];
};

void CopyBlindsTable(void *data)
{
    auto *e = static_cast<BlindsEffect *>(data);
    std::memcpy(e->current, e->next, sizeof e->current);
}

void BlindsHBlank(void *data)
{
    auto *e = static_cast<BlindsEffect *>(data);
    s32 line = NextLine();
    if (line < 0) {
        return;
    }
    bool covered = e->current[line] != 0;
    SetWindowOutside(covered ? kMaskBackdrop : kMaskAll, 1, e->screen);
    SetWindowInside(covered ? kMaskAll : kMaskBackdrop, 1, 0, e->screen);
}

// Covers from up to but not including to, cut to the 192 lines; an empty or reversed range writes
// nothing.
void FillLines(u8 *table, s32 from, s32 to, u8 value)
{
    for (s32 line = from < 0 ? 0 : from; line < to && line < static_cast<s32>(kLines); line++) {
        table[line] = value;
    }
}

void DrawSegments(BlindsEffect *e)
{
    s32 k = static_cast<s32>(e->step);
    s32 n = static_cast<s32>(e->steps);
    for (u32 i = 0; i < e->count; i++) {
        const Segment &seg = e->segments[i];
        s32 s = seg.start;
        s32 end = seg.end;
        u8 v = static_cast<u8>(seg.value != 0 ? 1 : 0);
        u8 other = static_cast<u8>(1 - v);
        s32 b = s + k * (end - s) / n;
        if (end >= s) {
            FillLines(e->next, s, b, v);
            FillLines(e->next, b, end, other);
        } else {
            // FillLines needs ascending ranges, so an upward segment puts the part not yet reached
            // first.
            FillLines(e->next, end, b, other);
            FillLines(e->next, b, s, v);
        }
    }
}

void StartBlinds(BlindsEffect *e, const BlindsParams &p, Record *record, u32 steps)
{
    e->segments = p.segments;
    e->count = p.count;
    e->covered = IsCovered(record) ? 1 : 0;
    e->step = 0;
    e->steps = steps;
    e->screen = record->screen;
    // Both tables begin in the starting state, shown (0) for an out-type and covered (1) for an
    // in-type, because the callback may read current before the first copy. Lines outside the
    // segments keep this value.
    std::memset(e->next, 1 - e->covered, sizeof e->next);
    std::memset(e->current, 1 - e->covered, sizeof e->current);
    u32 cover = e->covered;
    SetWindowSetup(record->windows, InsideMask(cover), OutsideMask(cover), 0, record->screen, 0, 0, 0, 0,
        cover != 0);
    EnableWindows(record->windows, 1, record->screen, cover != 0);
    ScheduleHBlankCallback(record->slots, e, BlindsHBlank, record->screen, record->heapId);
}

bool StepBlinds(BlindsEffect *e, Record *record)
{
    // Blinds take one advance more than their steps: 16 steps draw on 16 advances and the 17th
    // removes the callback. A part with no steps leaves here at once, so DrawSegments does not
    // divide by zero.
    if (e->step >= e->steps) {
        // The removal waits for the end of the frame and the callback may still use the data until
        // then; the block is freed by a later update.
        ScheduleHBlankRemoval(record->slots, record->screen, record->heapId);
        return true;
    }
    e->step++;
    DrawSegments(e);
    // The block argument is null because the tables belong to record->effect, which the task must
    // not free.
    QueueTask(CopyBlindsTable, e, kTableCopyPriority, nullptr);
    return false;
}

void BeginBlinds(Record *record, const void *params, u32)
{
    auto *e = static_cast<BlindsEffect *>(NewEffect(record, sizeof(BlindsEffect)));
    if (e != nullptr) {
        StartBlinds(e, *static_cast<const BlindsParams *>(params), record, record->steps);
    }
}

u32 AdvanceBlinds(Record *record)
{
    return StepBlinds(static_cast<BlindsEffect *>(record->effect), record) ? 1 : 0;
}

const Family kBlindsFamily = { BeginBlinds, AdvanceBlinds };

// Blinds then a rectangle (blindsFirst), or a rectangle then blinds; the
// second part takes about 70% of the steps.
struct CombinedParams {
    RectParams rect;
    BlindsParams blinds;
    u8 blindsFirst;
};

// Holds the data of both parts in one block, so a single Heap_Free ends the effect and the second
// part needs no allocation that could fail midway.
struct CombinedEffect {
    RectEffect rect;
    BlindsEffect blinds;
    const CombinedParams *params;
    u32 cover;
    u32 secondSteps;
    u32 part; // 0 first, 1 second
};

void StartStage(CombinedEffect *e, Record *record, bool blinds, u32 steps)
{
    if (blinds) {
        StartBlinds(&e->blinds, e->params->blinds, record, steps);
    } else {
        BeginRect(&e->rect, e->params->rect, e->cover, record, steps, true);
    }
}

void BeginCombined(Record *record, const void *params, u32 cover)
{
    auto *e = static_cast<CombinedEffect *>(NewEffect(record, sizeof(CombinedEffect)));
    if (e == nullptr) {
        return;
    }
    e->params = static_cast<const CombinedParams *>(params);
    e->cover = cover;
    // 16 steps give 16 * 2867 / 4096 = 11 for the second part and leave 5 for the first. A count
    // of 1 leaves one part with 0 steps, which both kinds of part handle.
    e->secondSteps = static_cast<u32>(FX_Mul(static_cast<s32>(record->steps), kSecondStageShare));
    u32 firstSteps = record->steps - e->secondSteps;
    StartStage(e, record, e->params->blindsFirst != 0, firstSteps);
}

u32 AdvanceCombined(Record *record)
{
    auto *e = static_cast<CombinedEffect *>(record->effect);
    bool blinds = (e->part == 0) == (e->params->blindsFirst != 0);
    bool complete = blinds ? StepBlinds(&e->blinds, record) : AdvanceRect(&e->rect, record);
    if (!complete) {
        return 0;
    }
    if (e->part == 1) {
        return 1;
    }
    e->part = 1;
    // The second part is set up on the advance that ended the first and starts moving on the next
    // one.
    StartStage(e, record, !blinds, e->secondSteps);
    return 0;
}

const Family kCombinedFamily = { BeginCombined, AdvanceCombined };

// The types' parameters.
constexpr RectParams kRect6 = { { 0, 0, 255, 192 }, { 0, 0, 0, 192 }, 0 };
constexpr RectParams kRect7 = { { 0, 0, 0, 192 }, { 0, 0, 255, 192 }, 0 };
constexpr RectParams kRect12 = { { 0, 0, 255, 192 }, { 128, 0, 128, 192 }, 0 };
constexpr RectParams kRect13 = { { 128, 0, 128, 192 }, { 0, 0, 255, 192 }, 0 };
constexpr RectParams kRect22 = { { 0, 0, 255, 192 }, { 128, 96, 128, 96 }, 0 };
// Also used by type 24, where cover is 1 and the growing window hides the picture instead of
// revealing it.
constexpr RectParams kRect23 = { { 128, 96, 128, 96 }, { 0, 0, 255, 192 }, 0 };
constexpr RectParams kRect38 = { { 0, 0, 0, 192 }, { 0, 0, 255, 192 }, 0 };
constexpr RectParams kRect39 = { { 0, 0, 255, 192 }, { 0, 0, 0, 192 }, 0 };
// Window 0 grows from x 128 to the left edge and window 1 to the right; with cover 1 the two hide
// the picture from the middle outwards.
constexpr TwoRectParams kTwoRect14 = { { { { 128, 0, 128, 192 }, { 0, 0, 128, 192 }, 0 },
    { { 128, 0, 128, 192 }, { 128, 0, 255, 192 }, 1 } } };
constexpr TwoRectParams kTwoRect15 = { { { { 0, 0, 128, 192 }, { 128, 0, 128, 192 }, 0 },
    { { 128, 0, 255, 192 }, { 128, 0, 128, 192 }, 1 } } };

constexpr Segment kDownCover[] = { { 0, 192, 1 } };
constexpr Segment kDownShow[] = { { 0, 192, 0 } };
constexpr Segment kUpCover[] = { { 192, 0, 1 } };
constexpr Segment kUpShow[] = { { 192, 0, 0 } };
constexpr Segment kToMiddleCover[] = { { 0, 96, 1 }, { 192, 96, 1 } };
constexpr Segment kFromMiddleShow[] = { { 96, 0, 0 }, { 96, 192, 0 } };
constexpr Segment kFromMiddleCover[] = { { 96, 0, 1 }, { 96, 192, 1 } };
constexpr Segment kToMiddleShow[] = { { 0, 96, 0 }, { 192, 96, 0 } };
constexpr Segment kThirdsCover[] = { { 0, 64, 1 }, { 64, 128, 1 }, { 128, 192, 1 } };
constexpr Segment kThirdsShow[] = { { 64, 0, 0 }, { 128, 64, 0 }, { 192, 128, 0 } };
constexpr Segment kToBandCover[] = { { 0, 94, 1 }, { 192, 98, 1 } };
constexpr Segment kFromBandShow[] = { { 94, 0, 0 }, { 98, 192, 0 } };

// Takes the count from the array, so the two cannot disagree. It keeps a pointer, so the segments
// must have static storage.
template <size_t N>
constexpr BlindsParams Blinds(const Segment (&segments)[N])
{
    return { segments, static_cast<u16>(N) };
}

constexpr BlindsParams kBlinds2 = Blinds(kDownCover);
constexpr BlindsParams kBlinds3 = Blinds(kDownShow);
constexpr BlindsParams kBlinds4 = Blinds(kUpCover);
constexpr BlindsParams kBlinds5 = Blinds(kUpShow);
constexpr BlindsParams kBlinds8 = Blinds(kToMiddleCover);
constexpr BlindsParams kBlinds9 = Blinds(kFromMiddleShow);
constexpr BlindsParams kBlinds10 = Blinds(kFromMiddleCover);
constexpr BlindsParams kBlinds11 = Blinds(kToMiddleShow);
constexpr BlindsParams kBlinds30 = Blinds(kThirdsCover);
constexpr BlindsParams kBlinds31 = Blinds(kThirdsShow);
constexpr CombinedParams kCombined40 = { { { 0, 94, 255, 98 }, { 128, 96, 128, 96 }, 0 }, Blinds(kToBandCover), 1 };
constexpr CombinedParams kCombined41 = { { { 128, 96, 128, 96 }, { 0, 94, 255, 98 }, 0 }, Blinds(kFromBandShow), 0 };

constexpr CircleParams kCircle16 = { 256, 0, 128, 96 };
constexpr CircleParams kCircle17 = { 0, 256, 128, 96 };
constexpr CircleParams kCircle18 = { 512, 0, 128, 288 };
constexpr CircleParams kCircle19 = { 0, 512, 128, 288 };
constexpr CircleParams kCircle36 = { 512, 0, 128, -80 };
constexpr CircleParams kCircle37 = { 0, 512, 128, -80 };
constexpr AngleParams kClosing = { 0x3FFF, 0 };
constexpr AngleParams kOpening = { 0, 0x3FFF };
constexpr AngleParams kSweep = { 0, 32585 };
constexpr AngleParams kFan = { 0, 8191 };
// Bands 0 and 2 shrink to the left edge and bands 1 and 3 to the right.
constexpr BandsParams kBands28 = { { { 0, 0, 255, 48 }, { 0, 47, 255, 96 }, { 0, 96, 255, 144 }, { 0, 144, 255, 192 } },
    { { 0, 0, 0, 48 }, { 255, 47, 255, 96 }, { 0, 96, 0, 144 }, { 255, 144, 255, 192 } } };
constexpr BandsParams kBands29 = { { { 255, 0, 255, 48 }, { 0, 47, 0, 96 }, { 255, 96, 255, 144 }, { 0, 144, 0, 192 } },
    { { 0, 0, 255, 48 }, { 0, 47, 255, 96 }, { 0, 96, 255, 144 }, { 0, 144, 255, 192 } } };

// params is untyped and a family casts it to its own structure, so a row must pair a family with
// parameters of its kind. The compiler cannot check this.
struct TypeDef {
    const Family *family;
    const void *params;
    u8 cover;
};

// The row index is the type number. StepType takes the direction from its parity, so an out-type
// needs an even row and parameters that end with the picture hidden.
const TypeDef kTypes[SCREEN_WIPE_TYPE_COUNT] = {
    { &kBrightnessFamily, nullptr, 0 },
    { &kBrightnessFamily, nullptr, 0 },
    { &kBlindsFamily, &kBlinds2, 0 },
    { &kBlindsFamily, &kBlinds3, 0 },
    { &kBlindsFamily, &kBlinds4, 0 },
    { &kBlindsFamily, &kBlinds5, 0 },
    { &kRectangleFamily, &kRect6, 0 },
    { &kRectangleFamily, &kRect7, 0 },
    { &kBlindsFamily, &kBlinds8, 0 },
    { &kBlindsFamily, &kBlinds9, 0 },
    { &kBlindsFamily, &kBlinds10, 0 },
    { &kBlindsFamily, &kBlinds11, 0 },
    { &kRectangleFamily, &kRect12, 0 },
    { &kRectangleFamily, &kRect13, 0 },
    { &kTwoRectFamily, &kTwoRect14, 1 },
    { &kTwoRectFamily, &kTwoRect15, 1 },
    { &kCircleFamily, &kCircle16, 0 },
    { &kCircleFamily, &kCircle17, 0 },
    { &kCircleFamily, &kCircle18, 0 },
    { &kCircleFamily, &kCircle19, 0 },
    { &kWedgeFamily, &kClosing, 0 },
    { &kWedgeFamily, &kOpening, 0 },
    { &kRectangleFamily, &kRect22, 0 },
    { &kRectangleFamily, &kRect23, 0 },
    { &kRectangleFamily, &kRect23, 1 },
    { &kRectangleFamily, &kRect22, 1 },
    { &kRhombusFamily, &kClosing, 0 },
    { &kRhombusFamily, &kOpening, 0 },
    { &kBandsFamily, &kBands28, 0 },
    { &kBandsFamily, &kBands29, 0 },
    { &kBlindsFamily, &kBlinds30, 0 },
    { &kBlindsFamily, &kBlinds31, 0 },
    { &kSweepFamily, &kSweep, 1 },
    { &kSweepFamily, &kSweep, 0 },
    { &kFanFamily, &kFan, 0 },
    { &kFanFamily, &kFan, 1 },
    { &kCircleFamily, &kCircle36, 0 },
    { &kCircleFamily, &kCircle37, 0 },
    { &kRectangleFamily, &kRect38, 1 },
    { &kRectangleFamily, &kRect39, 1 },
    { &kCombinedFamily, &kCombined40, 0 },
    { &kCombinedFamily, &kCombined41, 0 },
};

u32 StepType(Record *record)
{
    const TypeDef &t = kTypes[record->type < SCREEN_WIPE_TYPE_COUNT ? record->type : record->type % 2];
    bool brightness = t.family == &kBrightnessFamily;
    switch (record->state) {
    case STATE_START:
        // Set before begin runs, because begin reads the direction from outFlag, directly or
        // through IsCovered.
        record->outFlag = record->type % 2 == 0 ? 1 : 0;
        record->brightnessFlag = brightness ? 1 : 0;
        if (!brightness) {
            // Changes entry 0 of both screens' palettes, even when one screen is wiped.
            ScreenWipe_SetBackdropColor(record->color);
        }
        t.family->begin(record, t.params, t.cover);
        record->frame = 0;
        record->state = STATE_RUNNING;
        return 0;
    case STATE_RUNNING:
        if (++record->frame < record->framesPerStep) {
            return 0;
        }
        record->frame = 0;
        // Without effect data (its block could not be had) there is
        // nothing to advance: the type ends at once.
        if (record->effect == nullptr || t.family->advance(record) != 0) {
            if (!brightness) {
                SetFinalWindowState(record->outFlag, record->windows, record->screen);
            }
            // Freeing waits for the next update, so tasks queued in this one can still reach the
            // effect data at the end of the frame.
            record->state = STATE_ENDING;
        }
        return 0;
    // An abort also enters here, by setting the state itself; effect is null when begin got no
    // block.
    case STATE_ENDING:
        if (record->effect != nullptr) {
            Heap_Free(record->effect);
            record->effect = nullptr;
        }
        record->state = STATE_DONE;
        return 1;
    default:
        return 1;
    }
}

} // namespace

StepFunc GetStepFunc(u32)
{
    return StepType;
}

} // namespace wipe_detail
