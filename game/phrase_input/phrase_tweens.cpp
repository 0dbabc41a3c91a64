// The three timed effects of the phrase input's panels: each runs as a
// V-blank task so the register change lands between frames, and its poll
// removes the task once no frames are left.
#include "game/phrase_input/phrase_input_screens.h"

#include "game/graphics/bg/bg_config.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"

#include <algorithm>

namespace {

constexpr u32 kTweenPriority = 0;
// Background scroll offsets are 9 bits wide, so they wrap at 512.
constexpr s32 kOffsetMask = 511;

void ScrollTask(SysTask *, void *data)
{
    auto *tween = static_cast<BgScrollTween *>(data);
    if (tween->framesLeft > 0) {
        tween->position += tween->step;
        --tween->framesLeft;
        Bg_SetOffset(tween->config, tween->layer, tween->op, tween->position >> 12);
    }
    // Writing the target itself removes the rounding of the step. For 64 pixels in 6 frames the
    // step is 43690, and six of them give 262140, which shifts down to 63, not 64. The task stays
    // on the list until a poll removes it.
    if (tween->framesLeft <= 0) {
        Bg_SetOffset(tween->config, tween->layer, tween->op, tween->target);
        tween->state = PHRASE_TWEEN_DONE;
    }
}

void AlphaTask(SysTask *, void *data)
{
    auto *tween = static_cast<AlphaFadeTween *>(data);
    if (tween->framesLeft > 0) {
        tween->value += tween->step;
        --tween->framesLeft;
    }
    // The last frame takes the target directly, because the whole-number step may fall short. From
    // 0 to 128 in 10 frames the step is 12, so frame 9 stands at 108 and frame 10 at 128.
    const s32 value = tween->framesLeft > 0 ? tween->value : tween->target;
    u32 first = 0;
    u32 second = 0;
    AlphaFadeTween_Weights(value, &first, &second);
    GX_SetBlendAlpha(&DisplayRegisters.main.blend, tween->firstPlanes, tween->secondPlanes, first, second);
    if (tween->framesLeft <= 0) {
        tween->state = PHRASE_TWEEN_DONE;
    }
}

void BrightnessTask(SysTask *, void *data)
{
    auto *tween = static_cast<BrightnessTween *>(data);
    if (tween->framesLeft > 0) {
        tween->position += tween->step;
        --tween->framesLeft;
    }
    const s32 level = tween->framesLeft > 0 ? tween->position >> 12 : tween->target >> 12;
    GX_SetBlendBrightness(&DisplayRegisters.main.blend, tween->planes, level);
    if (tween->framesLeft <= 0) {
        tween->state = PHRASE_TWEEN_DONE;
    }
}

// A poll once no frames are left; a tween that never started counts as
// done, so a command waiting on it cannot wait for ever.
template <typename Tween> u32 Finish(Tween *tween)
{
    if (tween->framesLeft > 0 && tween->task != nullptr) {
        return 0;
    }
    PhraseTween_Stop(&tween->task);
    tween->state = PHRASE_TWEEN_IDLE;
    return 1;
}

// Keeps the step divisions from dividing by zero; a count of zero or less becomes one frame.
s32 Frames(s32 frames)
{
    return frames > 0 ? frames : 1;
}

} // namespace

// Nulls the caller's pointer, so a second call does nothing. The Start functions call this first,
// so a tween's task must be null or live before its first start.
void PhraseTween_Stop(SysTask **task)
{
    if (*task != nullptr) {
        SysTask_Remove(*task);
        *task = nullptr;
    }
}

void AlphaFadeTween_Weights(s32 value, u32 *first, u32 *second)
{
    // Values count in eighths of a weight, and the two weights add up to 16: 128 gives 16 and 0,
    // 64 gives 8 and 8. The clamp covers values outside that range.
    const s32 weight = std::clamp(value >> 3, 0, 16);
    *first = static_cast<u32>(weight);
    *second = static_cast<u32>(16 - weight);
}

void BgScrollTween_Start(BgScrollTween *tween, BgConfig *config, u32 layer, u32 op, s32 distance, s32 frames)
{
    PhraseTween_Stop(&tween->task);
    frames = Frames(frames);
    const s32 start = op == BG_OP_SET_X ? Bg_GetXOffset(config, layer) : Bg_GetYOffset(config, layer);
    tween->config = config;
    tween->layer = layer;
    tween->op = op;
    // The wrapped end offset: 500 + 64 = 564 becomes 52, and 0 - 64 becomes 448.
    tween->target = (start + distance) & kOffsetMask;
    tween->position = start * 4096;
    // Multiplying before dividing keeps 12 bits of fraction, so 4 pixels over 8 frames gives 2048,
    // half a pixel a frame.
    tween->step = distance * 4096 / frames;
    tween->framesLeft = frames;
    tween->state = PHRASE_TWEEN_RUNNING;
}

u32 BgScrollTween_Poll(BgScrollTween *tween)
{
    // Start only prepares the scroll; the first poll creates the task, so nothing moves until
    // polling begins. That poll returns 0 unless the task could not be made.
    if (tween->state == PHRASE_TWEEN_RUNNING && tween->task == nullptr && tween->framesLeft > 0) {
        tween->task = SysTask_CreateOnVBlankList(ScrollTask, tween, kTweenPriority);
        if (tween->task == nullptr) {
            // No task: jump to the end rather than wait for ever.
            tween->framesLeft = 0;
            Bg_SetOffset(tween->config, tween->layer, tween->op, tween->target);
        }
        return tween->task == nullptr ? Finish(tween) : 0;
    }
    return Finish(tween);
}

void AlphaFadeTween_Start(AlphaFadeTween *tween, u32 firstPlanes, u32 secondPlanes, s32 from, s32 to, s32 frames)
{
    PhraseTween_Stop(&tween->task);
    frames = Frames(frames);
    tween->firstPlanes = firstPlanes;
    tween->secondPlanes = secondPlanes;
    tween->value = from;
    tween->step = (to - from) / frames;
    tween->target = to;
    tween->framesLeft = frames;
    tween->state = PHRASE_TWEEN_RUNNING;
    // The task keeps a pointer to the tween, which must stay in place until a poll or
    // PhraseTween_Stop ends it.
    tween->task = SysTask_CreateOnVBlankList(AlphaTask, tween, kTweenPriority);
    if (tween->task == nullptr) {
        tween->framesLeft = 0;
        u32 first = 0;
        u32 second = 0;
        AlphaFadeTween_Weights(to, &first, &second);
        GX_SetBlendAlpha(&DisplayRegisters.main.blend, firstPlanes, secondPlanes, first, second);
    }
}

u32 AlphaFadeTween_Poll(AlphaFadeTween *tween)
{
    return Finish(tween);
}

void BrightnessTween_Start(BrightnessTween *tween, u32 planes, s32 from, s32 to, s32 frames)
{
    PhraseTween_Stop(&tween->task);
    frames = Frames(frames);
    tween->planes = planes;
    tween->position = from * 4096;
    tween->target = to * 4096;
    tween->step = (to - from) * 4096 / frames;
    tween->framesLeft = frames;
    tween->state = PHRASE_TWEEN_RUNNING;
    // Sets the starting level at once, without waiting for the task's first run, which already
    // applies one step.
    GX_SetBlendBrightness(&DisplayRegisters.main.blend, planes, from);
    tween->task = SysTask_CreateOnVBlankList(BrightnessTask, tween, kTweenPriority);
    if (tween->task == nullptr) {
        tween->framesLeft = 0;
        GX_SetBlendBrightness(&DisplayRegisters.main.blend, planes, to);
    }
}

u32 BrightnessTween_Poll(BrightnessTween *tween)
{
    return Finish(tween);
}
