/*
 * Keeps an animation's frame position in a record and copies it to the animation object bound to
 * that record. A record first gets its animation, by loading a file it then owns or by taking a
 * holder's pointers, and can then be bound to a model. Stepping also works unbound, because the
 * record's own frame is the one that counts. The speed fix switch is a single pointer shared by
 * all records.
 */
#include "game/field_effects/kinds/anim_resource.h"

#include "game/field_effects/kinds/model_resource.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_port.h"
#include "game/system/memory/heap.h"
#include "model_file/anim_file.h"
#include "model_file/model_file.h"

#include <cstring>

namespace {

constexpr s32 kSpeedFixDefault = 1;
// Points at the caller's variable and holds no copy, so a change there counts from the next step;
// the variable must live as long as it is set here.
const s32 *sSpeedFix = &kSpeedFixDefault;

bool IsSpeedFixOn()
{
    const s32 *fps60 = GamePort_Get()->fps60;
    return fps60 != nullptr && *fps60 != 0 && *sSpeedFix != 0;
}

// Takes the first animation of the file's first block once the file has passed its check. Zero
// frames are refused because a looping step would subtract a length of 0 and let the frame grow
// without end.
const AnimHeader *FirstAnimation(void *file, u32 size, u32 archiveId, u32 member)
{
    const char *still = "the effect stays still";
    if (file == nullptr || !Render3D_CheckMemberFile(file, size, archiveId, member, 0, still)) {
        return nullptr;
    }
    const AnimHeader *animation = AnimBlock_GetAnim(ModelFile_GetBlock(file, 0), 0);
    if (animation == nullptr || animation->frameCount == 0) {
        Render3D_RefuseMember(archiveId, member, still);
        return nullptr;
    }
    return animation;
}

} // namespace

bool AnimResource_IsSpeedFixOn()
{
    return IsSpeedFixOn();
}

void AnimResource_LoadOwned(AnimResource *anim, u32, ArchiveHandle *archive, u32 member, u32 heapId, int fromTail)
{
    if (anim == nullptr) {
        return;
    }
    // Clearing first means each early return leaves an empty record. A record still holding a file
    // or an object must be freed beforehand, or those pointers are lost.
    std::memset(anim, 0, sizeof *anim);
    u32 size = 0;
    // A member past the count or empty is absent.
    const bool present = archive != nullptr && member < Archive_GetMemberCount(archive)
        && Archive_GetMemberSize(archive, member) != 0;
    void *file = present ? Graphics_LoadMemberFromOpenArchiveWithSize(archive, member, 0, heapId, fromTail, &size)
                         : nullptr;
    const AnimHeader *animation = FirstAnimation(file, size, Archive_GetId(archive), member);
    if (animation == nullptr) {
        if (file != nullptr) {
            Heap_Free(file);
        }
        return;
    }
    anim->flags = ANIM_RESOURCE_OWNS_FILE;
    anim->file = file;
    anim->animation = animation;
}

// The flags stay 0, so AnimResource_Free leaves the file alone, and the frame starts at 0 whatever
// the holder's is. The holder must keep its file while this record uses it.
void AnimResource_InitBorrowed(AnimResource *anim, const AnimResource *holder)
{
    if (anim == nullptr) {
        return;
    }
    std::memset(anim, 0, sizeof *anim);
    if (holder != nullptr) {
        anim->file = holder->file;
        anim->animation = holder->animation;
    }
}

void AnimResource_Bind(AnimResource *anim, const ModelResource *model, u32 heapId)
{
    if (anim == nullptr || anim->animation == nullptr || model == nullptr || model->model == nullptr
        || anim->animObject != nullptr) {
        Debug_AssertFailed();
        return;
    }
    // The allocator stays in the record because AnimResource_Unbind frees the object through it.
    Heap_InitAllocator(&anim->allocator, heapId, 4);
    anim->animObject = AnimObject_Alloc(&anim->allocator, anim->animation, model->model);
    if (anim->animObject == nullptr) {
        Debug_AssertFailed();
        return;
    }
    AnimObject_Init(anim->animObject, anim->animation, model->model, model->textureBlock);
    // Carries over a frame that was set before the bind.
    anim->animObject->frame = anim->frame;
}

void AnimResource_LoadAndBind(AnimResource *anim, const ModelResource *model, const AnimResource *holder, u32,
    u32 heapId)
{
    AnimResource_InitBorrowed(anim, holder);
    AnimResource_Bind(anim, model, heapId);
}

void AnimResource_Unbind(AnimResource *anim)
{
    if (anim != nullptr && anim->animObject != nullptr) {
        AnimObject_Free(&anim->allocator, anim->animObject);
        anim->animObject = nullptr;
    }
}

void AnimResource_Free(AnimResource *anim)
{
    if (anim == nullptr) {
        return;
    }
    // The object goes first: it was made from the animation in the file, and its allocator is
    // wiped by the clear below.
    AnimResource_Unbind(anim);
    if ((anim->flags & ANIM_RESOURCE_OWNS_FILE) != 0 && anim->file != nullptr) {
        Heap_Free(anim->file);
    }
    std::memset(anim, 0, sizeof *anim);
}

int AnimResource_Step(AnimResource *anim, s32 delta, int loop)
{
    if (anim == nullptr || anim->animation == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // Ten frames give a count of 40960. A looping step of 4096 from 38912 reaches 43008 and wraps
    // to 2048, keeping the overshoot. There is one wrap per step, so a step must not be longer
    // than the animation.
    s32 count = static_cast<s32>(anim->animation->frameCount) * 4096;
    s32 frame = anim->frame + (IsSpeedFixOn() ? (delta >> 1) : delta);
    bool ended = false;
    if (delta <= 0) {
        if (frame <= 0) {
            frame = loop ? frame + count : 0;
            ended = true;
        }
    } else if (frame >= count) {
        frame = loop ? frame - count : count;
        ended = true;
    }
    anim->frame = frame;
    if (anim->animObject != nullptr) {
        anim->animObject->frame = frame;
    }
    // The flag tells about the latest step only: a looping animation loses it again on the next
    // step that crosses no end.
    if (ended) {
        anim->flags |= ANIM_RESOURCE_ENDED;
    } else {
        anim->flags &= ~ANIM_RESOURCE_ENDED;
    }
    return ended ? 1 : 0;
}

// The ended flag stays as the last step left it.
void AnimResource_SetFrame(AnimResource *anim, s32 frame)
{
    if (anim == nullptr) {
        return;
    }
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
