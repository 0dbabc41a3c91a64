#pragma once
// The animation controller: plays one sequence of an animation bank. A
// 20.12 clock runs up by |speed x ticked frames|; the frames are stepped
// forward or backward (the speed's sign against the reverse flag), and the
// ends loop, turn back or stop by the play mode. A callback may be told of
// the sequence's end, of one chosen frame or of every frame change.
//
// The controller only reads the sequence, which must outlive the binding.
// A controller without a sequence, or bound to a sequence without frames,
// ticks to no change and names no element.
#include "g2d_resource/g2d_records.h"
#include "zul/types.h"

enum AnimCallbackKind : u32 {
    ANIM_CALLBACK_NONE = 0,
    ANIM_CALLBACK_END = 1,    // value: the controller's time
    ANIM_CALLBACK_FRAME = 2,  // value: the chosen frame's index
    ANIM_CALLBACK_EVERY_FRAME = 3,
};

using AnimCallbackFunction = void (*)(u32 parameter, u32 value);

struct AnimCallback {
    u32 kind;
    u32 parameter;
    AnimCallbackFunction function;
    u16 frameIndex;
};

struct AnimController {
    const AnimFrame *currentFrame;
    const AnimFrame *activeFrame;  // the last passed frame of nonzero duration: it is shown
    u32 reverse;
    u32 active;  // 0 once a sequence that does not loop has ended
    s32 time;    // 20.12, one video frame = 4096
    s32 speed;   // 20.12, 4096 = normal
    u32 playModeOverride;  // 0 = the sequence's own
    const AnimSequence *sequence;
    AnimCallback callback;
};

void AnimController_Init(AnimController *controller);
void AnimController_SetCallback(AnimController *controller, u32 kind, u32 parameter, AnimCallbackFunction function);
void AnimController_SetFrameCallback(AnimController *controller, u32 parameter, AnimCallbackFunction function, u16 frameIndex);
void AnimController_ClearCallback(AnimController *controller);

void AnimController_BindSequence(AnimController *controller, const AnimSequence *sequence);
void AnimController_Reset(AnimController *controller);
// 1 when the current frame changed.
int AnimController_Tick(AnimController *controller, s32 frames);
// 0, changing nothing, for an index not below the sequence's frame count.
int AnimController_SetFrame(AnimController *controller, u16 index);
int AnimController_SetFrameKeepTime(AnimController *controller, u16 index);

const void *AnimController_GetActiveElement(const AnimController *controller);
const void *AnimController_GetNextElement(const AnimController *controller);
u16 AnimController_GetFrameIndex(const AnimController *controller);
// time / duration in 20.12; 0 on a frame of zero duration.
s32 AnimController_GetFrameProgress(const AnimController *controller);

u32 AnimController_GetPlayMode(const AnimController *controller);
bool AnimController_IsLooping(const AnimController *controller);
bool AnimController_IsBackAndForth(const AnimController *controller);
bool AnimController_IsForward(const AnimController *controller);

u32 AnimSequence_GetTotalFrames(const AnimSequence *sequence);
bool AnimSequence_HasVisibleFrame(const AnimSequence *sequence);
