/*
 * Runs the contest clock on the upper screen and fills the title window above it.
 * DressUpTop_AddTimer prepares the ContestTimer and its link, then each DressUpTop_Update counts
 * one frame down. The seconds go out through ContestStudio_ReportTime and are read back from the
 * link, so a linked machine shows the host's time. From 10 seconds down, a changed second starts a
 * pulse, which three ContestInterpolators carry through the following updates.
 */
#include "game/dress_up/dress_up_top_screen.h"

#include "fx/fx.h"
#include "game/graphics/bg/window.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <algorithm>

namespace {

constexpr u32 kLayer = 5;
constexpr u8 kTextPalette = 2;
constexpr u32 kFont = 1;
constexpr u32 kSoundPulse = 1667;
constexpr u32 kWarningSeconds = 10;
constexpr s32 kPulseSteps = 16;
constexpr s32 kPulseGrowth = 614; // 20.12, a second below 10
constexpr s32 kOne = 4096;
constexpr s32 kDigitHalf = 24;
constexpr s32 kDigitX[2] = { 103, 127 };
constexpr s32 kDigitY = 58;
constexpr u32 kLabelEntries[2] = { 4, 5 };
constexpr u32 kTitleEntry = 6;
constexpr u32 kTextX[2] = { 0, 72 };

void PrintAt(Window *window, u32 bank, u32 entry, u32 x, u32 y, u32 colours, u32 heapId)
{
    if (!Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        return;
    }
    if (String *text = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, bank, entry, heapId)) {
        // Prints into the window's pixels only; the callers print their texts first and then
        // schedule one copy to VRAM.
        TextPrinter_AddWithColors(window, kFont, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
        String_Free(text);
    }
}

Window *NewWindow(const DressUpTopScreen *top, u8 left, u8 y, u8 width, u8 height, u16 baseTile, u8 fill)
{
    auto *window = static_cast<Window *>(Window_NewArray(top->heapId, 1));
    if (window != nullptr) {
        Window_Add(top->bg, window, kLayer, left, y, width, height, kTextPalette, baseTile);
        Window_FillColor(window, fill);
    }
    return window;
}

void ShowDigits(ContestTimer *timer)
{
    // 60 gives the digits 6 and 0, and 7 gives 0 and 7. The warning flag is set at 10 or less and
    // stays set even if the link's time rises again.
    const u32 shown = std::min(timer->secondsShown, CONTEST_STUDIO_SECONDS);
    timer->digits[0] = shown / 10;
    timer->digits[1] = shown % 10;
    if (timer->warning == 0 && shown <= kWarningSeconds) {
        timer->warning = 1;
    }
}

void StartPulse(ContestTimer *timer)
{
    const s32 shown = static_cast<s32>(timer->secondsShown);
    // At 9 seconds the scale starts at 4096 + 614 = 4710 and the offset at 24 * 614 = 14736, about
    // 3.6 pixels. At exactly 10 the pulse starts at normal size.
    const s32 from = shown < static_cast<s32>(kWarningSeconds) ? kOne + (10 - shown) * kPulseGrowth : kOne;
    const s32 offset = FX_Mul(kDigitHalf * kOne, from) - kDigitHalf * kOne;
    ContestInterpolator_Start(&timer->pulseScale, from, kOne, kPulseSteps);
    ContestInterpolator_Start(&timer->pulseX, offset, 0, kPulseSteps);
    ContestInterpolator_Start(&timer->pulseY, offset, 0, kPulseSteps);
    timer->pulseActive = 1;
    ++timer->pulses;
}

void StepPulse(ContestTimer *timer)
{
    if (timer->pulseActive == 0) {
        return;
    }
    // All three interpolators start together with the same step count, so the end of the scale is
    // the end of the offsets too.
    const bool ended = ContestInterpolator_Step(&timer->pulseScale);
    ContestInterpolator_Step(&timer->pulseX);
    ContestInterpolator_Step(&timer->pulseY);
    timer->scale = timer->pulseScale.value;
    const s32 dx = timer->pulseX.value / kOne;
    const s32 dy = timer->pulseY.value / kOne;
    // Only the first digit shifts sideways, while both shift up. The first frame of the pulse at 9
    // seconds puts them at 100, 55 and 127, 55.
    timer->x[0] = timer->baseX[0] - dx;
    timer->y[0] = timer->baseY - dy;
    timer->x[1] = timer->baseX[1];
    timer->y[1] = timer->baseY - dy;
    if (ended) {
        timer->pulseActive = 0;
    }
}

void UpdateTimer(ContestTimer *timer)
{
    if (timer->frames > 0) {
        --timer->frames;
    }
    // Report first, then read the link: a registered report may leave link.seconds to the host's
    // message, so the local count must not be shown directly.
    ContestStudio_ReportTime(timer->link, timer->frames / timer->framesPerSecond);
    const u32 seconds = std::min(timer->link->seconds, CONTEST_STUDIO_SECONDS);
    if (seconds != timer->secondsShown) {
        timer->secondsShown = seconds;
        if (seconds <= kWarningSeconds) {
            StartPulse(timer);
            Sound_PlayEffect(kSoundPulse);
        }
    }
    ShowDigits(timer);
    StepPulse(timer);
}

} // namespace

// At least one step is kept, because ContestInterpolator_Step divides by the count.
void ContestInterpolator_Start(ContestInterpolator *interpolator, s32 start, s32 end, s32 steps)
{
    *interpolator = { start, start, end - start, std::max(steps, 1), 0 };
}

// The first call yields the start value and the call at step == steps yields the end, so 16 steps
// take 17 calls. Further calls keep returning true at the end value.
bool ContestInterpolator_Step(ContestInterpolator *interpolator)
{
    const s32 fraction = FX_Div(interpolator->step * kOne, interpolator->steps * kOne);
    interpolator->value = interpolator->start + FX_Mul(interpolator->delta, fraction);
    if (interpolator->step >= interpolator->steps) {
        return true;
    }
    ++interpolator->step;
    return false;
}

void DressUpTop_AddTimer(DressUpTopScreen *top, ContestDressUpLink *link, u32 framesPerSecond)
{
    ContestTimer *timer = &top->timer;
    *timer = {};
    // Without a link the timer points into itself, so it must not be moved or copied while it
    // runs.
    timer->link = link != nullptr ? link : &timer->localLink;
    timer->framesPerSecond = std::max<u32>(framesPerSecond, 1);
    timer->secondsShown = CONTEST_STUDIO_SECONDS;
    timer->frames = CONTEST_STUDIO_SECONDS * timer->framesPerSecond;
    timer->link->seconds = CONTEST_STUDIO_SECONDS;
    timer->link->sendSeconds = CONTEST_STUDIO_SECONDS;
    timer->scale = kOne;
    for (u32 i = 0; i < 2; ++i) {
        timer->baseX[i] = timer->x[i] = kDigitX[i];
        timer->y[i] = kDigitY;
    }
    timer->baseY = kDigitY;
    ShowDigits(timer);
    top->flags |= DRESS_UP_TOP_TIMER;
    // Without a background config the clock still counts; it just gets no label window.
    if (top->bg == nullptr) {
        return;
    }
    timer->label = NewWindow(top, 10, 8, 14, 4, 193, 0);
    if (timer->label != nullptr) {
        constexpr u32 kColours = 1u << 16 | 2u << 8 | 0u;
        for (u32 i = 0; i < 2; ++i) {
            PrintAt(timer->label, DRESS_UP_STUDIO_BANK, kLabelEntries[i], kTextX[i], 4, kColours, top->heapId);
        }
        Window_ScheduleCopyToVram(timer->label);
    }
}

void DressUpTop_AddTitle(DressUpTopScreen *top, u32 bank, u32 entry)
{
    top->flags |= DRESS_UP_TOP_TITLE;
    if (top->bg == nullptr) {
        return;
    }
    // The title's 27 by 2 tiles from 139 end at 192, right before the label's first tile, 193.
    // Enlarging the title would overwrite the label.
    top->title = NewWindow(top, 2, 1, 27, 2, 139, 15);
    if (top->title != nullptr) {
        // The low byte repeats the fill value given to NewWindow, so the text's background blends
        // into the window.
        constexpr u32 kColours = 1u << 16 | 2u << 8 | 15u;
        PrintAt(top->title, bank, kTitleEntry, kTextX[0], 0, kColours, top->heapId);
        PrintAt(top->title, bank, entry, kTextX[1], 0, kColours, top->heapId);
        WindowFrame_DrawMessageBox(top->title, 1, 1, 1);
        Window_ScheduleCopyToVram(top->title);
    }
}

void DressUpTop_Update(DressUpTopScreen *top)
{
    if ((top->flags & DRESS_UP_TOP_TIMER) != 0 && top->timer.link != nullptr) {
        UpdateTimer(&top->timer);
    }
}
