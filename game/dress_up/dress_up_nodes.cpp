/*
 * Keeps the dress-up objects as nodes of circular lists and lets callers handle the creature and
 * the clips alike. A node holds an untyped object and a kind, and the accessors choose by kind
 * between the creature's picture and a clip's quad. Positions are top-left corners for both, so
 * the creature's centred picture is converted on the way in and out. Nodes come from a fixed pool
 * in which a null object marks a free entry.
 */
#include "game/dress_up/dress_up_stage.h"

#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/scene3d/sprite3d.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr s32 kHalfCreature = DRESS_UP_CREATURE_SIZE / 2;

// The kind alone decides the cast, so it must match the object given to DressUpNode_Take. The node
// must not be null.
StageCreature *CreatureOf(const DressUpNode *node)
{
    return node->kind == DRESS_UP_NODE_CREATURE ? static_cast<StageCreature *>(node->object) : nullptr;
}

constexpr s32 kCentreX = 192;
constexpr s32 kCentreY = 56;

// A creature without a picture (its files missing) stands at the stage's centre.
void CreatureCentre(const StageCreature *creature, s32 *x, s32 *y)
{
    *x = creature->picture != nullptr ? CreatureSprite_GetAttribute(creature->picture, CREATURE_SPRITE_X) : kCentreX;
    *y = creature->picture != nullptr ? CreatureSprite_GetAttribute(creature->picture, CREATURE_SPRITE_Y) : kCentreY;
}

// Clamps to the 256 x 192 screen before narrowing to a byte; a left edge of -20 would otherwise
// wrap to 236. For an 80-pixel picture centred on (20, 170) the rect is left 0, right 60, top 130,
// bottom 191.
void SetTouchRect(StageCreature *creature, s32 cx, s32 cy)
{
    creature->top = static_cast<u8>(cy - kHalfCreature < 0 ? 0 : (cy - kHalfCreature > 191 ? 191 : cy - kHalfCreature));
    creature->bottom = static_cast<u8>(cy + kHalfCreature > 191 ? 191 : (cy + kHalfCreature < 0 ? 0 : cy + kHalfCreature));
    creature->left = static_cast<u8>(cx - kHalfCreature < 0 ? 0 : (cx - kHalfCreature > 255 ? 255 : cx - kHalfCreature));
    creature->right = static_cast<u8>(cx + kHalfCreature > 255 ? 255 : (cx + kHalfCreature < 0 ? 0 : cx + kHalfCreature));
}

bool InCreatureRect(const StageCreature *creature, s32 x, s32 y)
{
    // Right and bottom are exclusive, so a rect clamped to no width or height holds no point.
    return y >= creature->top && y < creature->bottom && x >= creature->left && x < creature->right;
}

} // namespace

DressUpNodePool *DressUpNodePool_New(u32 count, u32 heapId)
{
    auto *pool = static_cast<DressUpNodePool *>(Heap_AllocFromHead(heapId, sizeof(DressUpNodePool)));
    if (pool == nullptr) {
        return nullptr;
    }
    pool->nodes = static_cast<DressUpNode *>(Heap_AllocFromHead(heapId, sizeof(DressUpNode) * count));
    // If the array cannot be allocated, the pool is still returned, but empty, and every take from
    // it fails.
    pool->count = pool->nodes != nullptr ? count : 0;
    if (pool->nodes != nullptr) {
        // Null objects make all the entries free.
        std::memset(pool->nodes, 0, sizeof(DressUpNode) * count);
    }
    return pool;
}

// Frees only the nodes' memory, not the objects they point to, and no list may still use the nodes
// afterwards.
void DressUpNodePool_Free(DressUpNodePool *pool)
{
    if (pool == nullptr) {
        return;
    }
    if (pool->nodes != nullptr) {
        Heap_Free(pool->nodes);
    }
    Heap_Free(pool);
}

// Takes the first free entry. A null object is refused because the entry would still count as
// free. A missing or full pool also ends in the assert and a null result.
DressUpNode *DressUpNode_Take(DressUpNodePool *pool, void *object, s32 kind)
{
    for (u32 i = 0; pool != nullptr && object != nullptr && i < pool->count; ++i) {
        DressUpNode *node = &pool->nodes[i];
        if (node->object == nullptr) {
            *node = { object, kind, node, node };
            return node;
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

// The head is a sentinel that points to itself when the list is empty, which spares the other list
// functions any null or end cases.
void DressUpList_Init(DressUpNode *head)
{
    *head = { nullptr, 0, head, head };
}

// The node must not be in a list already, or its old neighbours would keep pointing to it.
void DressUpList_PushFront(DressUpNode *head, DressUpNode *node)
{
    node->next = head->next;
    node->prev = head;
    // The old first node is reached through head->next, so this must come before head->next is
    // overwritten. In an empty list it is the head itself.
    head->next->prev = node;
    head->next = node;
}

void DressUpList_PushBack(DressUpNode *head, DressUpNode *node)
{
    node->prev = head->prev;
    node->next = head;
    head->prev->next = node;
    head->prev = node;
}

void DressUpList_Unlink(DressUpNode *node)
{
    // Covers a zeroed node that was never taken.
    if (node->next == nullptr || node->prev == nullptr) {
        return;
    }
    node->prev->next = node->next;
    node->next->prev = node->prev;
    // Pointing the node at itself makes a second unlink harmless and leaves it ready for another
    // list.
    node->next = node;
    node->prev = node;
}

u32 DressUpList_Count(const DressUpNode *head)
{
    u32 count = 0;
    for (const DressUpNode *node = head->next; node != head; node = node->next) {
        ++count;
    }
    return count;
}

// Every kind except the creature is taken to hold a clip. A list head has no object and gives
// null.
ClipObject *DressUpNode_GetClip(const DressUpNode *node)
{
    return node != nullptr && node->kind != DRESS_UP_NODE_CREATURE ? static_cast<ClipObject *>(node->object) : nullptr;
}

void DressUpNode_GetPosition(const DressUpNode *node, s32 *x, s32 *y)
{
    *x = 0;
    *y = 0;
    if (const StageCreature *creature = CreatureOf(node)) {
        // For a creature without a picture this yields the fixed centre less half the size, (152,
        // 16) for an 80-pixel picture. A clip without a quad keeps the (0, 0) set above.
        CreatureCentre(creature, x, y);
        *x -= kHalfCreature;
        *y -= kHalfCreature;
    } else if (const ClipObject *clip = DressUpNode_GetClip(node); clip != nullptr && clip->quad != nullptr) {
        const Sprite3DPoint at = Sprite3D_GetPosition(clip->quad);
        *x = at.x;
        *y = at.y;
    }
}

void DressUpNode_SetPosition(DressUpNode *node, s32 x, s32 y)
{
    if (StageCreature *creature = CreatureOf(node)) {
        if (creature->picture != nullptr) {
            CreatureSprite_SetAttribute(creature->picture, CREATURE_SPRITE_X, x + kHalfCreature);
            CreatureSprite_SetAttribute(creature->picture, CREATURE_SPRITE_Y, y + kHalfCreature);
        }
        // Touches are tested against this rect, so it has to follow each move of the picture.
        SetTouchRect(creature, x + kHalfCreature, y + kHalfCreature);
    } else if (ClipObject *clip = DressUpNode_GetClip(node); clip != nullptr) {
        Sprite3D_SetPosition(clip->quad, static_cast<s16>(x), static_cast<s16>(y));
    }
}

void DressUpNode_GetSize(const DressUpNode *node, s32 *width, s32 *height)
{
    *width = 0;
    *height = 0;
    if (CreatureOf(node) != nullptr) {
        *width = DRESS_UP_CREATURE_SIZE;
        *height = DRESS_UP_CREATURE_SIZE;
    } else if (const ClipObject *clip = DressUpNode_GetClip(node); clip != nullptr && clip->quad != nullptr) {
        const Sprite3DPoint size = Sprite3D_GetSize(clip->quad);
        *width = size.x;
        *height = size.y;
    }
}

ClipInsets DressUpNode_GetInsets(const DressUpNode *node)
{
    if (const StageCreature *c = CreatureOf(node)) {
        return { c->insetLeft, c->insetRight, c->insetTop, c->insetBottom };
    }
    return ClipGraphics_GetClipInsets(DressUpNode_GetClip(node));
}

void DressUpNode_SetDepth(DressUpNode *node, s32 depth)
{
    if (StageCreature *creature = CreatureOf(node)) {
        if (creature->picture != nullptr) {
            CreatureSprite_SetAttribute(creature->picture, CREATURE_SPRITE_Z, depth);
        }
    } else if (ClipObject *clip = DressUpNode_GetClip(node); clip != nullptr) {
        Sprite3D_SetDepth(clip->quad, depth);
    }
}

// Gives 0 when there is no picture or clip, which cannot be told from a real depth of 0.
s32 DressUpNode_GetDepth(const DressUpNode *node)
{
    if (const StageCreature *creature = CreatureOf(node)) {
        return creature->picture != nullptr ? CreatureSprite_GetAttribute(creature->picture, CREATURE_SPRITE_Z) : 0;
    }
    const ClipObject *clip = DressUpNode_GetClip(node);
    return clip != nullptr ? Sprite3D_GetDepth(clip->quad) : 0;
}

// Has no effect on the creature, which has no clip.
void DressUpNode_SetShown(DressUpNode *node, bool shown)
{
    if (ClipObject *clip = DressUpNode_GetClip(node); clip != nullptr && clip->quad != nullptr) {
        Sprite3D_SetDrawFlag(clip->quad, shown ? 1 : 0);
    }
}

// Cuts the insets off the full picture: x 30, width 32 and insets of 4 and 6 give left 34 and
// right 30 + 32 - 6 = 56.
DressUpRect DressUpNode_GetVisibleRect(const DressUpNode *node)
{
    s32 x = 0;
    s32 y = 0;
    s32 width = 0;
    s32 height = 0;
    DressUpNode_GetPosition(node, &x, &y);
    DressUpNode_GetSize(node, &width, &height);
    const ClipInsets insets = DressUpNode_GetInsets(node);
    return { y + insets.top, y + height - insets.bottom, x + insets.left, x + width - insets.right };
}

// Fills a 4 x 4 grid row by row, point (r, c) at index 4 * r + c. The last column and row use the
// rect's own edge, since the division drops a remainder: from 10 to 42 the step is 10 and the
// columns are 10, 20, 30 and 42, not 40.
void DressUpRect_GetGridPoints(const DressUpRect &rect, s32 xs[16], s32 ys[16])
{
    const s32 t = (rect.right - rect.left) / 3;
    const s32 u = (rect.bottom - rect.top) / 3;
    const s32 columns[4] = { rect.left, rect.left + t, rect.left + 2 * t, rect.right };
    const s32 rows[4] = { rect.top, rect.top + u, rect.top + 2 * u, rect.bottom };
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) {
            xs[4 * r + c] = columns[c];
            ys[4 * r + c] = rows[r];
        }
    }
}

bool StageCreature_IsOpaqueAt(const StageCreature *creature, s32 x, s32 y)
{
    if (creature == nullptr || creature->picture == nullptr || !InCreatureRect(creature, x, y)) {
        return false;
    }
    s32 cx = 0;
    s32 cy = 0;
    CreatureCentre(creature, &cx, &cy);
    // The offsets stay inside the picture only while the touch rect matches its centre, as
    // DressUpNode_SetPosition keeps it.
    const s32 lx = x - (cx - kHalfCreature);
    const s32 ly = y - (cy - kHalfCreature);
    // Only the first frame (x 0-79) is the shown picture.
    return lx < DRESS_UP_CREATURE_SIZE && ClipGraphics_PixelIsTransparent(creature->chars, lx, ly, 0) == 0;
}

// On a hit the local point is the touch relative to the top-left corner: a touch at (70, 60) on a
// creature at (50, 40) gives (20, 20). A miss on the creature leaves localX and localY unwritten.
s32 DressUpNode_TouchedAt(const DressUpNode *node, s32 tx, s32 ty, s32 *localX, s32 *localY,
    const ClipGraphics *graphics)
{
    if (const StageCreature *creature = CreatureOf(node)) {
        if (!StageCreature_IsOpaqueAt(creature, tx, ty)) {
            return 0;
        }
        s32 x = 0;
        s32 y = 0;
        DressUpNode_GetPosition(node, &x, &y);
        *localX = tx - x;
        *localY = ty - y;
        return 1;
    }
    const ClipObject *clip = DressUpNode_GetClip(node);
    if (clip == nullptr || graphics == nullptr) {
        return 0;
    }
    // Accessories use their id as the slot, while icons follow from CLIP_ICON_SLOT, so icon 3
    // reads slot CLIP_ICON_SLOT + 3. A slot outside the table gives null character data instead of
    // a read past the array.
    const s32 slot = node->kind == DRESS_UP_NODE_ACCESSORY ? clip->id : static_cast<s32>(CLIP_ICON_SLOT) + clip->id;
    const CharacterData *chars = slot >= 0 && slot < static_cast<s32>(CLIP_TEXTURE_SLOTS) ? graphics->charData[slot]
                                                                                          : nullptr;
    return ClipGraphics_ClipTouchedAtPoint(clip, tx, ty, localX, localY, chars);
}

// For the creature this tests the rect alone, so transparent pixels count as well, unlike in
// DressUpNode_TouchedAt.
bool DressUpNode_ContainsPoint(const DressUpNode *node, s32 x, s32 y)
{
    if (const StageCreature *creature = CreatureOf(node)) {
        return InCreatureRect(creature, x, y);
    }
    return ClipGraphics_IsPointInClip(DressUpNode_GetClip(node), x, y);
}
