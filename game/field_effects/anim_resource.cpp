/*
 * Advances an animation's frame in 1/4096 steps, copies it to the attached animation object and
 * records in a flag whether the last step reached an end. Two switches together, the port's fps60
 * setting and the speed fix, halve each step.
 */
#include "game/field_effects/anim_resource.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_port.h"
#include "model_file/anim_file.h"

namespace {

constexpr s32 kSpeedFixDefault = 1;
// Holds the caller's pointer, not its value, so the switch must outlive its use here; passing null
// restores the default, which is on.
const s32 *sSpeedFix = &kSpeedFixDefault;

bool IsSpeedFixOn()
{
    const s32 *fps60 = GamePort_Get()->fps60;
    return fps60 != nullptr && *fps60 != 0 && *sSpeedFix != 0;
}

} // namespace

int AnimResource_Step(AnimResource *anim, s32 delta, int loop)
{
    if (anim == nullptr || anim->animation == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    s32 count = static_cast<s32>(anim->animation->frameCount) * 4096;
    s32 frame = anim->frame + (IsSpeedFixOn() ? (delta >> 1) : delta);
    bool ended = false;
    if (delta <= 0) {
        if (frame <= 0) {
            frame = loop ? frame + count : 0;
            ended = true;
        }
    } else if (frame >= count) {
        // With 10 frames the count is 40960: a step of 4096 from 40000 gives 44096, which loops to
        // 3136 or stops at 40960. One count is subtracted, so a step should stay shorter than the
        // animation.
        frame = loop ? frame - count : count;
        ended = true;
    }
    anim->frame = frame;
    if (anim->animObject != nullptr) {
        anim->animObject->frame = frame;
    }
    if (ended) {
        anim->flags |= ANIM_RESOURCE_ENDED;
    } else {
        anim->flags &= ~ANIM_RESOURCE_ENDED;
    }
    return ended ? 1 : 0;
}

void AnimResource_SetFrame(AnimResource *anim, s32 frame)
{
    if (anim == nullptr) {
        return;
    }
    // The ended flag keeps its value until the next step.
    anim->frame = frame;
    if (anim->animObject != nullptr) {
        anim->animObject->frame = frame;
    }
}

s32 AnimResource_GetFrame(const AnimResource *anim)
{
    return anim != nullptr ? anim->frame : 0;
}

s32 AnimResource_GetFrameCount(const AnimResource *anim)
{
    if (anim == nullptr || anim->animObject == nullptr || anim->animObject->animation == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    return static_cast<s32>(anim->animObject->animation->frameCount) * 4096;
}

int AnimResource_HasEnded(const AnimResource *anim)
{
    return anim != nullptr && (anim->flags & ANIM_RESOURCE_ENDED) ? 1 : 0;
}

void AnimResource_SetSpeedFixSwitch(const s32 *speedFix)
{
    sSpeedFix = speedFix != nullptr ? speedFix : &kSpeedFixDefault;
}
