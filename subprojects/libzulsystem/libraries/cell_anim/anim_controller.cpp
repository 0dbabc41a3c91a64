/*
 * Steps a position through the frames of one bound sequence as time is added.
 * AnimController_BindSequence stores the sequence and resets; AnimController_Reset picks the
 * starting frame and ticks by zero; AnimController_Tick spends the time frame by frame and hands a
 * step over an edge to HandleEdge, which may turn the direction, stop or reset again. Reset and
 * Tick thus call each other, so direction and position have to be read afresh after an edge.
 */
#include "cell_anim/anim_controller.h"

#include "fx/fx.h"

namespace {

constexpr s32 kFrameTime = 4096;

// IndexOf subtracts pointers into the sequence's frames, so this has to hold first; a bound
// sequence without frames leaves currentFrame null.
bool HasFrames(const AnimController *controller)
{
    return controller->sequence != nullptr && controller->sequence->frameCount != 0
        && controller->currentFrame != nullptr;
}

s32 IndexOf(const AnimController *controller)
{
    return static_cast<s32>(controller->currentFrame - controller->sequence->frames);
}

s32 FrameTime(const AnimFrame *frame)
{
    // Durations are whole frames: 3 becomes 12288, comparable with the 20.12 time.
    return static_cast<s32>(frame->duration) * kFrameTime;
}

void NotifyFrame(const AnimController *controller, s32 index)
{
    const AnimCallback &callback = controller->callback;
    if (callback.function == nullptr) {
        return;
    }
    if (callback.kind == ANIM_CALLBACK_EVERY_FRAME
        || (callback.kind == ANIM_CALLBACK_FRAME && static_cast<u32>(index) == callback.frameIndex)) {
        callback.function(callback.parameter, static_cast<u32>(index));
    }
}

// The loop is decided from the sequence's own frames: the frame entries
// beyond its edges belong to other sequences or lie outside the bank.
// True when the sequence started again.
bool EndSequence(AnimController *controller)
{
    const AnimCallback &callback = controller->callback;
    if (callback.kind == ANIM_CALLBACK_END && callback.function != nullptr) {
        // Runs before the reset clears the time, so the value is what remains after the last
        // frame's duration was taken off: 5000 on a frame of duration 1 gives 904.
        callback.function(callback.parameter, static_cast<u32>(controller->time));
    }
    // If activeFrame still has zero duration, the pass met no frame to show; looping would then
    // have Reset and Tick call each other without end, so the sequence stops.
    if (AnimController_IsLooping(controller) && controller->activeFrame->duration != 0) {
        AnimController_Reset(controller);
        return true;
    }
    controller->active = 0;
    return false;
}

// The index the step ran over the edge to; returns the frame to make
// current, within the sequence.
s32 HandleEdge(AnimController *controller, s32 index)
{
    const AnimSequence *sequence = controller->sequence;
    bool backwardEnd = index < static_cast<s32>(sequence->loopStart);
    bool ended = !AnimController_IsBackAndForth(controller) || backwardEnd;
    // The direction turns before EndSequence, because the reset inside it chooses the starting
    // frame by the new direction. At the forward end nothing has ended: with four frames, index 4
    // is clamped to 3, so the last frame plays again on the way back.
    if (AnimController_IsBackAndForth(controller)) {
        controller->reverse ^= 1;
    }
    if (ended && EndSequence(controller)) {
        index = IndexOf(controller);  // where the reset placed it
    }
    s32 last = static_cast<s32>(sequence->frameCount) - 1;
    return index < 0 ? 0 : index > last ? last : index;
}

// Wraps as the handheld's 32-bit arithmetic does.
s32 Magnitude(s32 value)
{
    // Negating as unsigned keeps the most negative value defined; it comes out unchanged.
    u32 bits = static_cast<u32>(value);
    return static_cast<s32>(value < 0 ? 0u - bits : bits);
}

} // namespace

void AnimController_Init(AnimController *controller)
{
    *controller = {};
    controller->active = 1;
    controller->speed = kFrameTime;
}

void AnimController_SetCallback(AnimController *controller, u32 kind, u32 parameter, AnimCallbackFunction function)
{
    controller->callback = { kind, parameter, function, 0 };
}

void AnimController_SetFrameCallback(AnimController *controller, u32 parameter, AnimCallbackFunction function, u16 frameIndex)
{
    controller->callback = { ANIM_CALLBACK_FRAME, parameter, function, frameIndex };
}

void AnimController_ClearCallback(AnimController *controller)
{
    controller->callback = {};
}

void AnimController_BindSequence(AnimController *controller, const AnimSequence *sequence)
{
    // Active state, speed, direction and callback carry over, so a stopped controller stays
    // stopped on the new sequence.
    controller->sequence = sequence;
    controller->currentFrame = nullptr;
    controller->activeFrame = nullptr;
    if (sequence != nullptr && sequence->frameCount != 0) {
        controller->currentFrame = sequence->frames;
        AnimController_Reset(controller);
    }
}

void AnimController_Reset(AnimController *controller)
{
    const AnimSequence *sequence = controller->sequence;
    if (sequence == nullptr || sequence->frameCount == 0) {
        return;
    }
    // Forward play starts at loopStart, not at frame 0, on the first pass too; the frameCount test
    // above keeps the subtraction from wrapping.
    u32 index = AnimController_IsForward(controller) ? sequence->loopStart : sequence->frameCount - 1u;
    controller->currentFrame = sequence->frames + index;
    controller->activeFrame = controller->currentFrame;
    controller->time = 0;
    // A tick of zero adds no time, yet 0 >= 0 holds on a frame of zero duration, so an active
    // controller steps over leading ones: durations 0, 4 played from index 0 end up on index 1.
    AnimController_Tick(controller, 0);
}

int AnimController_Tick(AnimController *controller, s32 frames)
{
    if (controller->active != 1 || !HasFrames(controller)) {
        return 0;
    }
    // The sign is dropped because direction comes from AnimController_IsForward; the clock itself
    // counts up.
    u32 advance = static_cast<u32>(Magnitude(FX_Mul(controller->speed, frames)));
    controller->time = static_cast<s32>(static_cast<u32>(controller->time) + advance);
    int changed = 0;
    const AnimSequence *sequence = controller->sequence;
    // One tick may pass several frames: a time of 10000 over durations 1, 1, 4 leaves 1808 on the
    // third. Clearing active in EndSequence ends the loop.
    while (controller->active != 0 && controller->time >= FrameTime(controller->currentFrame)) {
        controller->time -= FrameTime(controller->currentFrame);
        s32 index = IndexOf(controller) + (AnimController_IsForward(controller) ? 1 : -1);
        bool pastEdge = AnimController_IsForward(controller) ? index >= static_cast<s32>(sequence->frameCount)
                                                             : index < static_cast<s32>(sequence->loopStart);
        if (pastEdge) {
            index = HandleEdge(controller, index);
        }
        controller->currentFrame = sequence->frames + index;
        if (controller->currentFrame->duration != 0) {
            controller->activeFrame = controller->currentFrame;
        }
        NotifyFrame(controller, index);
        changed = 1;
    }
    return changed;
}

int AnimController_SetFrameKeepTime(AnimController *controller, u16 index)
{
    const AnimSequence *sequence = controller->sequence;
    if (sequence == nullptr || index >= sequence->frameCount) {
        return 0;
    }
    // The kept time counts against the new frame: if it already reaches that duration, the next
    // tick of an active controller steps on at once.
    controller->currentFrame = sequence->frames + index;
    // The frame is shown at once, as a tick onto it would show it.
    if (controller->currentFrame->duration != 0) {
        controller->activeFrame = controller->currentFrame;
    }
    return 1;
}

int AnimController_SetFrame(AnimController *controller, u16 index)
{
    if (AnimController_SetFrameKeepTime(controller, index) == 0) {
        return 0;
    }
    controller->time = 0;
    return 1;
}

const void *AnimController_GetActiveElement(const AnimController *controller)
{
    return controller->activeFrame != nullptr ? controller->activeFrame->element : nullptr;
}

const void *AnimController_GetNextElement(const AnimController *controller)
{
    if (!HasFrames(controller)) {
        return nullptr;
    }
    // The neighbour in the playing direction, clamped at the ends. Loops and turns are not
    // foreseen: the last frame in forward play returns its own element.
    s32 index = IndexOf(controller) + (AnimController_IsForward(controller) ? 1 : -1);
    s32 last = static_cast<s32>(controller->sequence->frameCount) - 1;
    index = index < 0 ? 0 : index > last ? last : index;
    return controller->sequence->frames[index].element;
}

u16 AnimController_GetFrameIndex(const AnimController *controller)
{
    return HasFrames(controller) ? static_cast<u16>(IndexOf(controller)) : 0;
}

s32 AnimController_GetFrameProgress(const AnimController *controller)
{
    // Zero duration would divide by zero. A time of 6144 on duration 2 gives 3072, three quarters.
    if (!HasFrames(controller) || controller->currentFrame->duration == 0) {
        return 0;
    }
    return FX_Div(controller->time, FrameTime(controller->currentFrame));
}

u32 AnimController_GetPlayMode(const AnimController *controller)
{
    if (controller->playModeOverride != 0) {
        return controller->playModeOverride;
    }
    return controller->sequence != nullptr ? controller->sequence->playMode : 0;
}

bool AnimController_IsLooping(const AnimController *controller)
{
    u32 mode = AnimController_GetPlayMode(controller);
    return mode == ANIM_PLAY_FORWARD_LOOP || mode == ANIM_PLAY_BACK_AND_FORTH_LOOP;
}

bool AnimController_IsBackAndForth(const AnimController *controller)
{
    u32 mode = AnimController_GetPlayMode(controller);
    return mode == ANIM_PLAY_BACK_AND_FORTH || mode == ANIM_PLAY_BACK_AND_FORTH_LOOP;
}

bool AnimController_IsForward(const AnimController *controller)
{
    // A set reverse flag inverts the speed's sign: speed -4096 with reverse 1 is forward. Speed 0
    // counts with the negative ones.
    return (controller->speed > 0) != (controller->reverse != 0);
}

u32 AnimSequence_GetTotalFrames(const AnimSequence *sequence)
{
    u32 total = 0;
    for (u32 i = 0; i < sequence->frameCount; ++i) {
        total += sequence->frames[i].duration;
    }
    return total;
}

bool AnimSequence_HasVisibleFrame(const AnimSequence *sequence)
{
    // An empty sequence gives false, as does one with only zero durations.
    for (u32 i = 0; i < sequence->frameCount; ++i) {
        if (sequence->frames[i].duration != 0) {
            return true;
        }
    }
    return false;
}
