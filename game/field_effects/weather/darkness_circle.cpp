/*
 * Narrows window 1 line by line into a circle whose radius can change over time. Init makes two
 * double buffers and two V-blank tasks, one setting up the window once and one swapping the
 * buffers. Start and Step then fill the current tables, and the line handler loads the shown ones
 * into the register. Init has to come first, because the others work through its buffers. The
 * record holds on to tasks, handler and buffers until Free lets go of them.
 */
#include "game/field_effects/weather/darkness_circle.h"

#include <cstring>

#include "fx/fx.h"
#include "game/field/render/field_hblank.h"
#include "game/graphics/scanline/scanline.h"
#include "game/system/memory/sys_task.h"
#include "reg/reg_display.h"

void DarknessCircle_BuildTables(s32 radius, s32 centreX, s32 centreY, u16 *left, u16 *right)
{
    const s32 rr = FX_Mul(radius, radius);
    for (s32 i = 0; i < static_cast<s32>(DARKNESS_CIRCLE_LINES); ++i) {
        if (centreY < i && i <= 2 * centreY && 2 * centreY - i >= 0) {
            left[i] = left[2 * centreY - i];
            right[i] = right[2 * centreY - i];
            continue;
        }
        const s32 d = i > centreY ? i - centreY : centreY - i;
        const s32 dd = FX_Mul(d * FX_ONE, d * FX_ONE);
        const s32 half = radius > d * FX_ONE ? FX_Sqrt(rr - dd) >> 12 : 0;
        s32 l = centreX - half;
        if (l < 0) {
            l = 0;
        }
        s32 r = l + 2 * half;
        if (r >= 256) {
            r = 255;
        }
        left[i] = static_cast<u16>(l);
        right[i] = static_cast<u16>(r);
    }
}

namespace {

constexpr u32 kHeap = 4;
constexpr u32 kEnablePriority = 120;
constexpr u32 kFreePriority = 128;
constexpr u32 kSwapPriority = 1024;
constexpr u16 kInHBlank = 1u << 1;
constexpr u32 kAllPlanes = 63;
constexpr u32 kAllButBg0 = 30;
constexpr u32 kEffectBit = 32;

void SetWindow1(u32 left, u32 right)
{
    DisplayRegisters.main.win1h = static_cast<u16>((left & 0xFF) << 8 | (right & 0xFF));
    DisplayRegisters.main.win1v = static_cast<u16>(0 << 8 | 192);
}

void EnableTask(SysTask *task, void *data)
{
    auto *circle = static_cast<DarknessCircle *>(data);
    EngineRegisters &e = DisplayRegisters.main;
    // Read before the low six bits are cleared, so the colour effect outside the window stays as
    // it was set.
    const u32 effect = e.winout & kEffectBit;
    e.winin = static_cast<u16>((e.winin & 0x00FF) | kAllPlanes << 8);
    e.winout = static_cast<u16>((e.winout & ~0x3Fu) | kAllButBg0 | effect);
    SetWindow1(0, 255);
    e.dispcnt |= DISPCNT_WIN1_ON;
    if (circle->hblank != nullptr) {
        circle->handler = FieldHBlank_AddHandler(circle->hblank, DarknessCircle_HBlank, circle);
    }
    circle->enableTask = nullptr;
    SysTask_Remove(task);
}

void SwapTask(SysTask *, void *data)
{
    auto *circle = static_cast<DarknessCircle *>(data);
    ScanlineBuffer_Swap(circle->left);
    ScanlineBuffer_Swap(circle->right);
}

void FreeTask(SysTask *task, void *data)
{
    auto *circle = static_cast<DarknessCircle *>(data);
    // The task takes itself off the list first, because Free zeroes the record and does not look
    // at freeTask.
    circle->freeTask = nullptr;
    SysTask_Remove(task);
    DarknessCircle_Free(circle);
}

void Build(DarknessCircle *circle)
{
    auto *left = static_cast<u16 *>(ScanlineBuffer_GetCurrent(circle->left));
    auto *right = static_cast<u16 *>(ScanlineBuffer_GetCurrent(circle->right));
    if (left != nullptr && right != nullptr) {
        DarknessCircle_BuildTables(circle->radius.current, circle->centreX, circle->centreY, left, right);
    }
}

} // namespace

void DarknessCircle_Init(DarknessCircle *circle, FieldHBlank *hblank)
{
    // This wipes the handles too, so a live circle has to be released before it is set up again.
    // Left edges of 0 and right edges of 255 stand for a full-width window.
    std::memset(circle, 0, sizeof(*circle));
    circle->left = ScanlineBuffer_New(kHeap, circle->leftA, circle->leftB);
    circle->right = ScanlineBuffer_New(kHeap, circle->rightA, circle->rightB);
    for (u32 i = 0; i < DARKNESS_CIRCLE_LINES; ++i) {
        circle->rightA[i] = 255;
        circle->rightB[i] = 255;
    }
    circle->hblank = hblank;
    circle->enableTask = SysTask_CreateOnVBlankList(EnableTask, circle, kEnablePriority);
    circle->swapTask = SysTask_CreateOnVBlankList(SwapTask, circle, kSwapPriority);
    circle->tweening = 0;
}

void DarknessCircle_Start(DarknessCircle *circle, s32 from, s32 to, s16 centreX, s16 centreY, s16 frames)
{
    FxLinearStep_Init(&circle->radius, from, to, frames);
    circle->centreX = centreX;
    circle->centreY = centreY;
    circle->tweening = 1;
    Build(circle);
}

u32 DarknessCircle_Step(DarknessCircle *circle)
{
    if (circle->tweening) {
        u32 done = FxLinearStep_Next(&circle->radius);
        Build(circle);
        if (done) {
            circle->tweening = 0;
        }
        return done;
    }
    // The swap task goes on exchanging the tables after the tween, so the finished edges are
    // copied into the other pair; otherwise the last two sizes would alternate.
    void *shownLeft = ScanlineBuffer_GetOther(circle->left);
    void *shownRight = ScanlineBuffer_GetOther(circle->right);
    void *left = ScanlineBuffer_GetCurrent(circle->left);
    void *right = ScanlineBuffer_GetCurrent(circle->right);
    if (shownLeft != nullptr && left != nullptr && shownRight != nullptr && right != nullptr) {
        std::memcpy(left, shownLeft, DARKNESS_CIRCLE_LINES * sizeof(u16));
        std::memcpy(right, shownRight, DARKNESS_CIRCLE_LINES * sizeof(u16));
    }
    return 1;
}

void DarknessCircle_Free(DarknessCircle *circle)
{
    DisplayRegisters.main.dispcnt &= ~DISPCNT_WIN1_ON;
    // The handler and the swap task both use the buffers, so they go before the buffers do.
    FieldHBlank_RemoveHandler(circle->handler);
    // The set-up task may not have run yet when the circle goes early.
    if (circle->enableTask != nullptr) {
        SysTask_Remove(circle->enableTask);
    }
    if (circle->swapTask != nullptr) {
        SysTask_Remove(circle->swapTask);
    }
    if (circle->left != nullptr) {
        ScanlineBuffer_Free(circle->left);
    }
    if (circle->right != nullptr) {
        ScanlineBuffer_Free(circle->right);
    }
    std::memset(circle, 0, sizeof(*circle));
}

void DarknessCircle_ScheduleFree(DarknessCircle *circle)
{
    if (circle->freeTask == nullptr) {
        circle->freeTask = SysTask_CreateOnVBlankList(FreeTask, circle, kFreePriority);
    }
}

void DarknessCircle_Release(DarknessCircle *circle)
{
    if (circle->freeTask != nullptr) {
        SysTask_Remove(circle->freeTask);
        circle->freeTask = nullptr;
    }
    DarknessCircle_Free(circle);
}

void DarknessCircle_HBlank(FieldHBlankSlot *, void *data)
{
    auto *circle = static_cast<DarknessCircle *>(data);
    const u32 line = DisplayRegisters.vcount;
    if (line >= DARKNESS_CIRCLE_LINES) {
        return;
    }
    const u32 next = line + 1 < DARKNESS_CIRCLE_LINES ? line + 1 : 0;
    if ((DisplayRegisters.dispstat & kInHBlank) == 0) {
        return;
    }
    auto *left = static_cast<const u16 *>(ScanlineBuffer_GetOther(circle->left));
    auto *right = static_cast<const u16 *>(ScanlineBuffer_GetOther(circle->right));
    if (left != nullptr && right != nullptr) {
        SetWindow1(left[next], right[next]);
    }
}
