// The line-table wipe families: circle, wedge, rhombus, bands, sweep and
// fan. Each advance computes the next left and right edge of every line
// and copies them over the current ones at the end of the frame; the
// H-blank callback sets the window's rectangle for the coming line.
#include "game/graphics/screen_wipe/screen_wipe_internal.h"

#include "fx/fx.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace wipe_detail {

namespace {

constexpr u32 kTableCopyPriority = 1023;
constexpr s32 kFixedShift = 128;
constexpr s32 kOne = 4096; // 1.0 in 20.12
constexpr s32 kMiddleLine = 96;
constexpr s32 kMaxEdge = 255;
constexpr s32 kHalfSpan = 127;
// Angles run 65536 to a turn, so this is one below a true quarter, 0x4000. Tan of it still reads
// table pair 1023; pair 1024 holds a cosine of 0, for which Tan has to divide by 1 instead.
constexpr u32 kQuarterTurn = 0x3FFF;
constexpr s32 kMaxRhombusLines = 191;

// One hardware window's edges, held twice. The compute functions fill the next pair during the
// frame while the H-blank reads left and right; writing those directly would let one frame be
// drawn from two steps.
struct LineBuffer {
    s16 left[kLines];
    s16 right[kLines];
    s16 nextLeft[kLines];
    s16 nextRight[kLines];
    u32 window;
};

struct WipeLineTables {
    LineBuffer buffers[2];
    u32 count;
    u32 screen;
};

// The H-blank slot and the queued copy point into tables, and the circle, sweep and fan read
// params again at each step, so the effect and its parameters have to outlive the wipe.
struct LineEffect {
    WipeLineTables tables;
    const void *params;
    u32 steps;
    u32 stepsLeft;
    u32 step;
    s32 value;     // circle radius and wedge angle x 128, rhombus angle
    s32 increment;
    s32 bands[kBandCount][4];
    s32 bandIncrements[kBandCount][4];
};

s32 Clamp(s64 value)
{
    return static_cast<s32>(std::clamp<s64>(value, 0, kMaxEdge));
}

// The integer part of a 20.12 value times n.
s64 WholeTimes(s32 fixed, s32 n)
{
    return static_cast<s64>(fixed) * n / kOne;
}

void SetNext(LineBuffer &b, s32 line, s64 left, s64 right)
{
    b.nextLeft[line] = static_cast<s16>(left);
    b.nextRight[line] = static_cast<s16>(right);
}

void CopyTables(void *data)
{
    auto *t = static_cast<WipeLineTables *>(data);
    for (u32 i = 0; i < t->count; i++) {
        LineBuffer &b = t->buffers[i];
        std::memcpy(b.left, b.nextLeft, sizeof b.left);
        std::memcpy(b.right, b.nextRight, sizeof b.right);
    }
}

// Each line's edges go in during the H-blank before it. Top 0 and bottom kLines keep the window
// open over the full height, so the horizontal edges alone shape it. A negative line leaves the
// registers as they are.
void LineHBlank(void *data)
{
    auto *t = static_cast<WipeLineTables *>(data);
    s32 line = NextLine();
    if (line < 0) {
        return;
    }
    for (u32 i = 0; i < t->count; i++) {
        const LineBuffer &b = t->buffers[i];
        SetWindowRect(static_cast<u16>(b.left[line]), 0, static_cast<u16>(b.right[line]), kLines, b.window, t->screen);
    }
}

void ComputeCircle(LineEffect *e)
{
    const auto &p = *static_cast<const CircleParams *>(e->params);
    LineBuffer &b = e->tables.buffers[0];
    s32 r = e->value / kFixedShift;
    s32 c = p.centreY;
    for (s32 i = 0; i < static_cast<s32>(kLines); i++) {
        if (c < i && i <= 2 * c) {
            SetNext(b, i, b.nextLeft[2 * c - i], b.nextRight[2 * c - i]);
            continue;
        }
        s32 d = std::abs(i - c);
        if (d >= r) {
            SetNext(b, i, 0, 0);
            continue;
        }
        // Half the chord at distance d is the root of r * r - d * d: r = 50 and d = 30 give 1600,
        // so f = 40, and centreX 128 gives edges 88 and 168. The product is made in 64 bits and
        // capped because a difference of 524288 or more does not fit a 20.12 value.
        s64 square = (static_cast<s64>(r) * r - static_cast<s64>(d) * d) * kOne;
        s32 f = FX_Sqrt(static_cast<s32>(std::min<s64>(square, 0x7FFFFFFF))) / kOne;
        s32 left = std::max(0, p.centreX - f);
        SetNext(b, i, left, std::min<s32>(kMaxEdge, left + 2 * f));
    }
}

void ComputeWedge(LineEffect *e)
{
    LineBuffer &b = e->tables.buffers[0];
    s32 tan = Tan(static_cast<u32>(e->value / kFixedShift));
    for (s32 i = 0; i < static_cast<s32>(kLines); i++) {
        s64 v = WholeTimes(tan, i);
        SetNext(b, i, Clamp(128 - v), Clamp(128 + v));
    }
}

void ComputeRhombus(LineEffect *e)
{
    LineBuffer &b = e->tables.buffers[0];
    u32 t = static_cast<u32>(e->value);
    s32 r = static_cast<s32>(WholeTimes(Sin(t), 128));
    s32 c = 2 * r / 21 + 1;
    // This is 90 - c degrees as a 16-bit angle, since (180 - 2c) / 720 equals (90 - c) / 360. With
    // r = 0, c is 1 and p is 16201; with r = 128, c is 13 and p is 14017.
    u32 p = static_cast<u32>((180 - 2 * c) * 65535 / 720);
    s32 tan = Tan(p);
    // The number of lines in which the slope covers 128 pixels. A negative sine can push p past a
    // quarter turn and make this count negative; the later clamp to 0 then leaves the table empty.
    s32 lines = FX_Div(128 * kOne, tan != 0 ? tan : 1) / kOne;
    // The table holds one entry per line of a half screen and more.
    if (lines > kMaxRhombusLines) {
        Debug_AssertFailed();
        lines = kMaxRhombusLines;
    }
    lines = std::max(lines, 0);
    s32 table[kLines] = {};
    for (s32 k = 0; k < lines; k++) {
        table[k] = static_cast<s32>(WholeTimes(tan, k));
    }
    for (s32 i = 0; i < kMiddleLine; i++) {
        s32 h = r;
        s32 g = lines - i - 1;
        if (g > 0 && table[g] > h) {
            h = table[g];
        }
        SetNext(b, i, Clamp(128 - h), Clamp(128 + h));
        SetNext(b, static_cast<s32>(kLines) - 1 - i, Clamp(128 - h), Clamp(128 + h));
    }
}

void ComputeBands(LineEffect *e)
{
    LineBuffer &b = e->tables.buffers[0];
    // The bands move, so the last step's lines are wiped first; a line that no band covers must
    // read 0, 0.
    std::memset(b.nextLeft, 0, sizeof b.nextLeft);
    std::memset(b.nextRight, 0, sizeof b.nextRight);
    // Going down from the last band lets a lower-numbered one overwrite it where they overlap, so
    // band 0 lies on top.
    for (s32 band = kBandCount - 1; band >= 0; band--) {
        const s32 *edge = e->bands[band];
        s32 top = std::max(0, edge[1] / kFixedShift);
        s32 bottom = std::min(static_cast<s32>(kLines), edge[3] / kFixedShift);
        for (s32 line = top; line < bottom; line++) {
            SetNext(b, line, edge[0] / kFixedShift, edge[2] / kFixedShift);
        }
    }
}

// The angle of the sweep and fan at the current step, below a quarter turn.
s32 StepAngle(const LineEffect *e, s32 *whole)
{
    // The angle is worked out afresh from the step, not by adding an increment, so no rounding
    // builds up and the last step lands on end. From 0 to 32766 in 8 steps, step 4 gives 16383:
    // whole keeps it, and the remainder returned is 0, the start of the second quarter.
    const auto &p = *static_cast<const AngleParams *>(e->params);
    s32 a = p.start + static_cast<s32>(e->step) * (p.end - p.start) / static_cast<s32>(e->steps != 0 ? e->steps : 1);
    *whole = a;
    return a % static_cast<s32>(kQuarterTurn);
}

s32 Span(s32 tan, s32 lines)
{
    return static_cast<s32>(std::min<s64>(WholeTimes(tan, lines), kHalfSpan));
}

void ComputeSweep(LineEffect *e)
{
    LineBuffer &w0 = e->tables.buffers[0];
    LineBuffer &w1 = e->tables.buffers[1];
    s32 whole = 0;
    s32 a = StepAngle(e, &whole);
    bool past = whole > static_cast<s32>(kQuarterTurn) - 1;
    s32 tan = Tan(static_cast<u32>(a));
    s32 rest = Tan(kQuarterTurn - static_cast<u32>(a));
    for (s32 i = 0; i < kMiddleLine; i++) {
        s32 d = past ? 0 : Span(tan, kMiddleLine - i);
        SetNext(w1, i, 128, past ? kMaxEdge : 128 + d);
        SetNext(w0, static_cast<s32>(kLines) - 1 - i, past ? 0 : 128 - d, 128);
    }
    for (s32 i = kMiddleLine; i < static_cast<s32>(kLines); i++) {
        s32 d = past ? Span(rest, i - kMiddleLine) : 0;
        SetNext(w1, i, past ? 128 + d : 128, past ? kMaxEdge : 128);
        SetNext(w0, static_cast<s32>(kLines) - 1 - i, past ? 0 : 128, past ? 128 - d : 128);
    }
}

// The windows mirror each other about x 128, and each result serves the mirrored line in the lower
// half too. Six lines from the middle, a tangent of 0.5 and its complement 2.0 give f = 3 and g =
// 12, so 116 to 125 and 131 to 140. As the angle rises f grows and g shrinks, until they meet at
// about half of kQuarterTurn.
void ComputeFan(LineEffect *e)
{
    LineBuffer &w0 = e->tables.buffers[0];
    LineBuffer &w1 = e->tables.buffers[1];
    s32 whole = 0;
    s32 a = StepAngle(e, &whole);
    s32 tan = Tan(static_cast<u32>(a));
    s32 rest = Tan(kQuarterTurn - static_cast<u32>(a));
    for (s32 i = 0; i < kMiddleLine; i++) {
        s32 f = Span(tan, kMiddleLine - i);
        s32 g = Span(rest, kMiddleLine - i);
        for (s32 line : { i, static_cast<s32>(kLines) - 1 - i }) {
            SetNext(w0, line, 128 - g, 128 - f);
            SetNext(w1, line, 128 + f, 128 + g);
        }
    }
}

enum SetupRect : u8 {
    SETUP_LINE_0,
    SETUP_LINE_96,
    SETUP_WHOLE,
};

// How a family differs: its tables, its windows, its set-up rectangle and
// whether it counts its steps down (complete at the N-th advance) or up
// (at the (N + 1)-th).
struct LineKind {
    void (*compute)(LineEffect *e);
    void (*start)(LineEffect *e);
    void (*advance)(LineEffect *e);
    u8 buffers;
    u8 setup;
    u8 countsUp;
};

void NoAdvance(LineEffect *)
{
}

void StartCircle(LineEffect *e)
{
    const auto &p = *static_cast<const CircleParams *>(e->params);
    e->value = p.startRadius * kFixedShift;
    // Working in 128ths keeps the fraction: 0 to 200 in 16 steps adds 1600, or 12.5 pixels, and
    // three steps give 4800 / 128 = 37. Without the cast of steps, a shrinking circle's negative
    // difference would become a huge unsigned number.
    e->increment = (p.endRadius - p.startRadius) * kFixedShift / static_cast<s32>(e->steps);
}

void StartWedge(LineEffect *e)
{
    const auto &p = *static_cast<const AngleParams *>(e->params);
    e->value = p.start * kFixedShift;
    e->increment = (p.end - p.start) * kFixedShift / static_cast<s32>(e->steps);
}

void StartRhombus(LineEffect *e)
{
    const auto &p = *static_cast<const AngleParams *>(e->params);
    e->value = p.start;
    e->increment = (p.end - p.start) / static_cast<s32>(e->steps);
}

void AddIncrement(LineEffect *e)
{
    e->value += e->increment;
}

void StartBands(LineEffect *e)
{
    const auto &p = *static_cast<const BandsParams *>(e->params);
    for (u32 band = 0; band < kBandCount; band++) {
        const ByteRect &s = p.start[band];
        const ByteRect &d = p.end[band];
        const s32 from[4] = { s.left, s.top, s.right, s.bottom };
        const s32 to[4] = { d.left, d.top, d.right, d.bottom };
        for (u32 i = 0; i < 4; i++) {
            e->bands[band][i] = from[i] * kFixedShift;
            e->bandIncrements[band][i] = (to[i] - from[i]) * kFixedShift / static_cast<s32>(e->steps);
        }
    }
}

void AdvanceBands(LineEffect *e)
{
    for (u32 band = 0; band < kBandCount; band++) {
        for (u32 i = 0; i < 4; i++) {
            e->bands[band][i] += e->bandIncrements[band][i];
        }
    }
}

void Begin(const LineKind &kind, Record *record, const void *params, u32 cover)
{
    auto *e = static_cast<LineEffect *>(Heap_AllocFromHead(record->heapId, sizeof(LineEffect)));
    if (e == nullptr) {
        Debug_AssertFailed();
        return;
    }
    std::memset(e, 0, sizeof *e);
    record->effect = e;
    e->params = params;
    e->steps = record->steps != 0 ? record->steps : 1;
    e->stepsLeft = e->steps;
    e->tables.count = kind.buffers;
    e->tables.screen = record->screen;
    for (u32 i = 0; i < kind.buffers; i++) {
        e->tables.buffers[i].window = i;
    }
    kind.start(e);
    // The edges have to be ready before the copy is queued, since QueueTask runs the copy at once
    // when it has no room. The set-up rectangle below reads the next edges because the current
    // ones are zero until that copy.
    kind.compute(e);
    QueueTask(CopyTables, &e->tables, kTableCopyPriority, nullptr);
    bool scheduled = record->outFlag != 0;
    for (u32 i = 0; i < kind.buffers; i++) {
        const LineBuffer &b = e->tables.buffers[i];
        u32 line = kind.setup == SETUP_LINE_96 ? kMiddleLine : 0;
        u32 left = kind.setup == SETUP_WHOLE ? 0 : static_cast<u16>(b.nextLeft[line]);
        u32 right = kind.setup == SETUP_WHOLE ? kMaxEdge : static_cast<u16>(b.nextRight[line]);
        SetWindowSetup(record->windows, InsideMask(cover), OutsideMask(cover), b.window, record->screen, left, 0,
            right, kLines, scheduled);
    }
    EnableWindows(record->windows, kind.buffers == 2 ? 3 : 1, record->screen, scheduled);
    ScheduleHBlankCallback(record->slots, &e->tables, LineHBlank, record->screen, record->heapId);
}

u32 Advance(const LineKind &kind, Record *record)
{
    auto *e = static_cast<LineEffect *>(record->effect);
    // With 8 steps, counting down draws increments 1 to 7 and the eighth call ends the wipe
    // without drawing the end value; counting up also draws step 8, the end itself, and finishes
    // on the ninth call.
    bool complete = kind.countsUp != 0 ? e->step >= e->steps : e->stepsLeft < 2;
    if (complete) {
        // The removal is only queued, so the effect is not freed here: until the change runs, the
        // slot still points at its tables.
        ScheduleHBlankRemoval(record->slots, record->screen, record->heapId);
        return 1;
    }
    if (kind.countsUp != 0) {
        e->step++;
    } else {
        e->stepsLeft--;
    }
    kind.advance(e);
    kind.compute(e);
    QueueTask(CopyTables, &e->tables, kTableCopyPriority, nullptr);
    return 0;
}

constexpr LineKind kCircle = { ComputeCircle, StartCircle, AddIncrement, 1, SETUP_LINE_0, 0 };
constexpr LineKind kWedge = { ComputeWedge, StartWedge, AddIncrement, 1, SETUP_LINE_0, 0 };
constexpr LineKind kRhombus = { ComputeRhombus, StartRhombus, AddIncrement, 1, SETUP_LINE_96, 0 };
constexpr LineKind kBands = { ComputeBands, StartBands, AdvanceBands, 1, SETUP_LINE_0, 0 };
constexpr LineKind kSweep = { ComputeSweep, NoAdvance, NoAdvance, 2, SETUP_LINE_0, 1 };
constexpr LineKind kFan = { ComputeFan, NoAdvance, NoAdvance, 2, SETUP_WHOLE, 1 };

template <const LineKind &Kind>
void BeginKind(Record *record, const void *params, u32 cover)
{
    Begin(Kind, record, params, cover);
}

template <const LineKind &Kind>
u32 AdvanceKind(Record *record)
{
    return Advance(Kind, record);
}

} // namespace

const Family kCircleFamily = { BeginKind<kCircle>, AdvanceKind<kCircle> };
const Family kWedgeFamily = { BeginKind<kWedge>, AdvanceKind<kWedge> };
const Family kRhombusFamily = { BeginKind<kRhombus>, AdvanceKind<kRhombus> };
const Family kBandsFamily = { BeginKind<kBands>, AdvanceKind<kBands> };
const Family kSweepFamily = { BeginKind<kSweep>, AdvanceKind<kSweep> };
const Family kFanFamily = { BeginKind<kFan>, AdvanceKind<kFan> };

} // namespace wipe_detail
