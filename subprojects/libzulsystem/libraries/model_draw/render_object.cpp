/*
 * Keeps three linked animation lists on a render object, for joints, materials and visibility,
 * each with a bit mask of the entries its animations map. Adding ORs new bits into the mask at
 * once, while removing just marks the masks stale, so they shrink when RenderObject_UpdateHints
 * next runs. The rest sets flags and callbacks, and takes objects and result arrays from an
 * allocator. RenderObject_Alloc does no setup, so RenderObject_Init has to run before the object
 * is used.
 */
#include "model_draw/model_draw.h"

#include "heap/allocator.h"

#include <cstring>

namespace {

AnimObject *Last(AnimObject *chain)
{
    while (chain->next != nullptr) {
        chain = chain->next;
    }
    return chain;
}

// Walks the whole chain from the given node, so one call covers a single animation, a linked group
// or a full list; a null chain gives 0.
u64 ExistenceBits(const AnimObject *chain)
{
    u64 bits = 0;
    for (const AnimObject *a = chain; a != nullptr; a = a->next) {
        for (u32 i = 0; i < a->mapCount && i < MODEL_DRAW_MAX_NODES; ++i) {
            if ((a->map[i] & ANIM_MAP_EXISTS) != 0) {
                // The one must be 64 bits wide before the shift, or entries from 32 up would be
                // lost.
                bits |= u64 { 1 } << i;
            }
        }
    }
    return bits;
}

// Here anim may head a chain of its own, which goes in as a block placed by its first node's
// priority. It must not already be in the list, or the links would form a loop.
void Insert(AnimObject **head, AnimObject *anim)
{
    if (*head == nullptr) {
        *head = anim;
        return;
    }
    if ((*head)->next == nullptr) {
        // An equal priority goes after a lone head, but in the longer walk below it goes before
        // its equal: adding 5 to 2, 5, 9 puts the new 5 ahead of the old one.
        if (anim->priority >= (*head)->priority) {
            (*head)->next = anim;
        } else {
            Last(anim)->next = *head;
            *head = anim;
        }
        return;
    }
    // The head is not compared once the list holds two or more.
    AnimObject *before = *head;
    for (AnimObject *a = before->next; a != nullptr; before = a, a = a->next) {
        if (a->priority >= anim->priority) {
            // The tail of the incoming chain is joined to the rest first, so nothing after the
            // insertion point is dropped.
            Last(anim)->next = a;
            before->next = anim;
            return;
        }
    }
    before->next = anim;
}

bool Unlink(AnimObject **head, AnimObject *anim)
{
    if (*head == anim) {
        *head = anim->next;
        // Clearing the link matters because Insert and ExistenceBits follow next; a node added
        // again would otherwise drag its former neighbours along.
        anim->next = nullptr;
        return true;
    }
    for (AnimObject *a = *head; a != nullptr; a = a->next) {
        if (a->next == anim) {
            a->next = anim->next;
            anim->next = nullptr;
            return true;
        }
    }
    return false;
}

} // namespace

void RenderObject_Init(RenderObject *object, Model *model)
{
    if (object == nullptr) {
        return;
    }
    // This leaves the lists empty and the flags clear; it must come before the blend functions are
    // set, or it would erase them.
    std::memset(object, 0, sizeof *object);
    object->materialBlend = AnimBlend_Material;
    object->jointBlend = AnimBlend_Joint;
    object->visibilityBlend = AnimBlend_Visibility;
    object->model = model;
}

void RenderObject_AddAnimObject(RenderObject *object, AnimObject *anim)
{
    if (object == nullptr || anim == nullptr || anim->animation == nullptr) {
        return;
    }
    // The first node's category picks the list for the whole chain; any other category leaves the
    // object unchanged.
    switch (anim->animation->category) {
    case 'J':
        // The bits are gathered before Insert, while anim's links still cover just the chain being
        // added.
        object->jointAnimHint |= ExistenceBits(anim);
        Insert(&object->jointAnims, anim);
        break;
    case 'M':
        object->materialAnimHint |= ExistenceBits(anim);
        Insert(&object->materialAnims, anim);
        break;
    case 'V':
        object->visibilityAnimHint |= ExistenceBits(anim);
        Insert(&object->visibilityAnims, anim);
        break;
    default:
        break;
    }
}

void RenderObject_RemoveAnimObject(RenderObject *object, AnimObject *anim)
{
    if (object == nullptr || anim == nullptr) {
        return;
    }
    // Each list is tried in turn until one holds the node, so the animation's category is not
    // needed here.
    if (Unlink(&object->materialAnims, anim) || Unlink(&object->jointAnims, anim)
        || Unlink(&object->visibilityAnims, anim)) {
        // Bits cannot simply be cleared, since another animation in the list may map the same
        // entry.
        object->flags |= RENDER_OBJECT_HINTS_STALE;
    }
}

void RenderObject_UpdateHints(RenderObject *object)
{
    if (object == nullptr || (object->flags & RENDER_OBJECT_HINTS_STALE) == 0) {
        return;
    }
    object->materialAnimHint = ExistenceBits(object->materialAnims);
    object->jointAnimHint = ExistenceBits(object->jointAnims);
    object->visibilityAnimHint = ExistenceBits(object->visibilityAnims);
    object->flags &= ~RENDER_OBJECT_HINTS_STALE;
}

void RenderObject_SetFlag(RenderObject *object, u32 bits)
{
    object->flags |= bits;
}

void RenderObject_ClearFlag(RenderObject *object, u32 bits)
{
    object->flags &= ~bits;
}

int RenderObject_TestFlags(const RenderObject *object, u32 bits)
{
    // Every requested bit must be set: with flags 5, asking for 4 gives 1 and asking for 6 gives
    // 0.
    return (object->flags & bits) == bits;
}

void RenderObject_SetCallback(RenderObject *object, RenderCallback callback, void *, u8 command, u8 timing)
{
    object->callback = callback;
    object->callbackCommand = command;
    object->callbackTiming = timing;
}

// The init callback is left in place.
void RenderObject_ResetCallback(RenderObject *object)
{
    object->callback = nullptr;
    object->callbackCommand = 0;
    object->callbackTiming = 0;
}

void RenderObject_SetInitCallback(RenderObject *object, RenderCallback callback)
{
    object->initCallback = callback;
}

RenderObject *RenderObject_Alloc(Allocator *allocator)
{
    return static_cast<RenderObject *>(Allocator_Alloc(allocator, sizeof(RenderObject)));
}

void RenderObject_Free(Allocator *allocator, RenderObject *object)
{
    Allocator_Free(allocator, object);
}

JointAnimResult *RenderObject_AllocJointRecord(Allocator *allocator, Model *model)
{
    // A null model or one without nodes yields nullptr before the allocator is asked.
    if (model == nullptr || model->nodeCount == 0) {
        return nullptr;
    }
    return static_cast<JointAnimResult *>(Allocator_Alloc(allocator, sizeof(JointAnimResult) * model->nodeCount));
}

void RenderObject_FreeJointRecord(Allocator *allocator, JointAnimResult *record)
{
    Allocator_Free(allocator, record);
}

MaterialAnimResult *RenderObject_AllocMaterialRecord(Allocator *allocator, Model *model)
{
    if (model == nullptr || model->materialCount == 0) {
        return nullptr;
    }
    return static_cast<MaterialAnimResult *>(
        Allocator_Alloc(allocator, sizeof(MaterialAnimResult) * model->materialCount));
}

void RenderObject_FreeMaterialRecord(Allocator *allocator, MaterialAnimResult *record)
{
    Allocator_Free(allocator, record);
}
