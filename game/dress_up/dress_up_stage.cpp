/*
 * Keeps the dressed creature and its accessories in two ordered lists, worn and loose, and draws
 * the backdrop behind them. DressUpStage_Init must come first, as it links the list heads and puts
 * the creature's node in the worn list; DressUpStage_SetCreature then supplies the picture and the
 * pixels that decide what counts as worn. Accessories enter through DressUpStage_AddAccessory or
 * DressUpStage_RestoreAccessory, which share one count and limit. List order runs from front to
 * back, and DressUpStage_AssignDepths turns it into depths.
 */
#include "game/dress_up/dress_up_stage.h"

#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_picture.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/sprite3d.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr u32 kPictureFace = 2;
constexpr s32 kCreatureX = 192;
constexpr s32 kCreatureY = 56;
constexpr s32 kLooseGap = 8;
constexpr u32 kBackdropLayer = 2;
constexpr u32 kBackdropPaletteSlot = 13;

// The next node is read before the visit, so the visitor may wipe the node it is given, as
// ClearList does.
template <typename Visit>
void ForEach(DressUpNode *head, Visit visit)
{
    for (DressUpNode *node = head->next; node != head;) {
        DressUpNode *next = node->next;
        visit(node);
        node = next;
    }
}

// Insets of the first frame's opaque pixels; the contest keeps the
// picture's first opaque column on both sides and its vertical offset.
void ComputeInsets(StageCreature *creature, bool contest)
{
    // Insets start at 40 and can only shrink, so a picture without opaque pixels ends with 40 on
    // each side.
    s32 left = 40;
    s32 right = 40;
    s32 top = 40;
    s32 bottom = 40;
    s32 firstColumn = DRESS_UP_CREATURE_SIZE;
    for (s32 y = 0; y < DRESS_UP_CREATURE_SIZE; ++y) {
        for (s32 x = 0; x < DRESS_UP_CREATURE_SIZE; ++x) {
            if (ClipGraphics_PixelIsTransparent(creature->chars, x, y, 0) != 0) {
                continue;
            }
            left = std::min(left, x);
            // Right and bottom count from the far edge and include the pixel itself: with a size
            // of 80, a last opaque column of 69 gives 11.
            right = std::min(right, DRESS_UP_CREATURE_SIZE - x);
            top = std::min(top, y);
            bottom = std::min(bottom, DRESS_UP_CREATURE_SIZE - y);
            firstColumn = std::min(firstColumn, x);
        }
    }
    if (contest) {
        left = right = firstColumn;
        const u32 offset = BoxCreature_GetPictureYOffsetAlt(Creature_GetBoxForm(creature->record), kPictureFace);
        // The offset is capped at the picture size, which also keeps it within the u8 fields
        // below.
        top = bottom = static_cast<s32>(std::min<u32>(offset, DRESS_UP_CREATURE_SIZE));
    }
    creature->insetLeft = static_cast<u8>(left);
    creature->insetRight = static_cast<u8>(right);
    creature->insetTop = static_cast<u8>(top);
    creature->insetBottom = static_cast<u8>(bottom);
}

// The head still points at wiped nodes after the loop, so it has to be linked to itself again.
void ClearList(DressUpNode *head)
{
    ForEach(head, [](DressUpNode *node) { *node = {}; });
    DressUpList_Init(head);
}

} // namespace

void DressUpStage_Init(DressUpStage *stage, const DressUpGraphicsRefs &refs, DressUpNodePool *nodes, s32 limit)
{
    *stage = {};
    stage->nodes = nodes;
    stage->graphics = refs;
    stage->limit = limit;
    // The lists are circular with the head as end mark, so both heads must be linked before a node
    // is pushed.
    DressUpList_Init(&stage->loose);
    DressUpList_Init(&stage->worn);
    stage->creatureNode = DressUpNode_Take(nodes, &stage->creature, DRESS_UP_NODE_CREATURE);
    if (stage->creatureNode != nullptr) {
        DressUpList_PushFront(&stage->worn, stage->creatureNode);
    }
}

bool DressUpStage_SetCreature(DressUpStage *stage, CreatureRecord *record, u32 heapId, bool contest)
{
    ClipGraphics *graphics = stage->graphics.graphics;
    StageCreature *creature = &stage->creature;
    // Stored before the checks, so the stage knows its creature even when the picture cannot be
    // made.
    creature->record = record;
    if (graphics == nullptr || graphics->pictures == nullptr || record == nullptr) {
        return false;
    }
    CreaturePictureSpec spec {};
    Creature_MakeSpriteTemplateAlt(&spec, record, kPictureFace);
    if (!Archive_Exists(spec.archive)) {
        return false;
    }
    creature->picture = CreatureSprite_Add(graphics->pictures, &spec, kCreatureX, kCreatureY, 0, 0, nullptr, nullptr);
    if (creature->picture == nullptr) {
        return false;
    }
    // The sprite is placed by its centre, the node by its top left corner. With a size of 80 the
    // node goes to 152, 16.
    DressUpNode_SetPosition(stage->creatureNode, kCreatureX - DRESS_UP_CREATURE_SIZE / 2,
        kCreatureY - DRESS_UP_CREATURE_SIZE / 2);
    CharacterData *chars = nullptr;
    void *file = Graphics_GetCharData(spec.archive, spec.characterMember, 0, &chars, heapId);
    // A picture too small for two 80 x 80 frames is not read.
    if (file != nullptr && chars != nullptr && chars->data != nullptr && chars->size >= CREATURE_PICTURE_BYTES) {
        // The pixels must be unscrambled before ComputeInsets and the worn test read them. The
        // file is handed to the graphics' tables and stays loaded, because chars is used for as
        // long as the stage tests contact.
        CreatureSprite_UnscrambleChars(chars->data, spec.archive);
        creature->chars = chars;
        graphics->charFiles[CLIP_CREATURE_CHARS] = file;
        graphics->charData[CLIP_CREATURE_CHARS] = chars;
    } else if (file != nullptr) {
        Heap_Free(file);
    }
    ComputeInsets(creature, contest);
    return true;
}

s32 DressUpStage_AddAccessory(DressUpStage *stage, DressUpNode *node)
{
    // At the limit the node is neither listed nor counted, and stays with the caller.
    if (stage->count >= stage->limit) {
        return 0;
    }
    DressUpStage_SortIntoList(stage, node, false);
    ++stage->count;
    return 1;
}

void DressUpStage_TakeOff(DressUpStage *stage, DressUpNode *node)
{
    // The node is unlinked even if the count turns out to be wrong. The count never drops below 0,
    // and the node itself is not freed here.
    DressUpList_Unlink(node);
    if (stage->count <= 0) {
        Debug_AssertFailed();
        stage->count = 0;
        return;
    }
    --stage->count;
}

s32 DressUpStage_RestoreAccessory(DressUpStage *stage, u32 id, s32 x, s32 y, s32 depth)
{
    ClipGraphics *graphics = stage->graphics.graphics;
    // These checks come before anything is created; the id must be below 100 because it indexes
    // the texture and palette tables.
    if (stage->count >= stage->limit || graphics == nullptr || id >= 100) {
        return 0;
    }
    const ClipTemplate t { graphics->quads, graphics->textures[id], graphics->palettes[0], static_cast<s16>(x),
        static_cast<s16>(y), static_cast<s32>(id), graphics->paletteNumbers[id] };
    ClipObject *clip = ClipObject_New(stage->graphics.clips, &t);
    DressUpNode *node = clip != nullptr ? DressUpNode_Take(stage->nodes, clip, DRESS_UP_NODE_ACCESSORY) : nullptr;
    if (node == nullptr) {
        ClipObject_Delete(clip);
        return 0;
    }
    DressUpNode_SetDepth(node, depth);
    // A restored accessory goes to the front of the loose list without a contact test. Restoring A
    // and then B therefore leaves B in front of A, whatever their depths.
    DressUpList_PushFront(&stage->loose, node);
    ++stage->count;
    return 1;
}

void DressUpStage_SortIntoList(DressUpStage *stage, DressUpNode *node, bool atBack)
{
    s32 xs[16];
    s32 ys[16];
    DressUpRect_GetGridPoints(DressUpNode_GetVisibleRect(node), xs, ys);
    bool worn = false;
    // One opaque creature pixel under any of the 16 grid points makes the node worn. An overlap
    // that falls between the points leaves it loose.
    for (u32 i = 0; i < 16 && !worn; ++i) {
        worn = StageCreature_IsOpaqueAt(&stage->creature, xs[i], ys[i]);
    }
    DressUpNode *head = worn ? &stage->worn : &stage->loose;
    if (atBack) {
        DressUpList_PushBack(head, node);
    } else {
        DressUpList_PushFront(head, node);
    }
}

void DressUpStage_AssignDepths(DressUpStage *stage)
{
    // Depths fall from front to back. Three worn nodes get -1, -2 and -3, leaving -4; the gap of 8
    // then starts the loose ones at -12.
    s32 depth = -1;
    ForEach(&stage->worn, [&](DressUpNode *node) { DressUpNode_SetDepth(node, depth--); });
    depth -= kLooseGap;
    ForEach(&stage->loose, [&](DressUpNode *node) { DressUpNode_SetDepth(node, depth--); });
}

void DressUpStage_MoveWorn(DressUpStage *stage, s32 dx, s32 dy)
{
    // The creature's node is in this list too, so it moves together with what it wears.
    ForEach(&stage->worn, [&](DressUpNode *node) {
        s32 x = 0;
        s32 y = 0;
        DressUpNode_GetPosition(node, &x, &y);
        DressUpNode_SetPosition(node, x + dx, y + dy);
    });
}

void DressUpStage_Move(DressUpStage *stage, s32 dx, s32 dy)
{
    DressUpStage_MoveWorn(stage, dx, dy);
    ForEach(&stage->loose, [&](DressUpNode *node) {
        s32 x = 0;
        s32 y = 0;
        DressUpNode_GetPosition(node, &x, &y);
        DressUpNode_SetPosition(node, x + dx, y + dy);
    });
}

// Reports how far the worn group must shift to fit the stage area, without moving anything. Each
// axis takes the largest single correction: nodes that need 5 and -3 give 5, and 0 means that they
// all fit.
void DressUpStage_GetBoundsCorrection(const DressUpStage *stage, s32 *dx, s32 *dy)
{
    const TouchShape &area = DRESS_UP_STAGE_RECT;
    s32 bestX = 0;
    s32 bestY = 0;
    for (const DressUpNode *node = stage->worn.next; node != &stage->worn; node = node->next) {
        const DressUpRect r = DressUpNode_GetVisibleRect(node);
        s32 x = 0;
        // When a node sticks out on both sides, the left edge decides, and likewise the top edge
        // below.
        if (area.rect.left - r.left > 0) {
            x = area.rect.left - r.left;
        } else if (r.right > area.rect.right) {
            x = area.rect.right - r.right;
        }
        s32 y = 0;
        if (area.rect.top - r.top > 0) {
            y = area.rect.top - r.top;
        } else if (r.bottom > area.rect.bottom) {
            y = area.rect.bottom - r.bottom;
        }
        bestX = std::abs(x) > std::abs(bestX) ? x : bestX;
        bestY = std::abs(y) > std::abs(bestY) ? y : bestY;
    }
    *dx = bestX;
    *dy = bestY;
}

void DressUpStage_SetBackdrop(DressUpStage *stage, s32 backdrop, u32 heapId)
{
    ClipGraphics *graphics = stage->graphics.graphics;
    // A number out of range is reported and then replaced by backdrop 0, so the member numbers
    // below stay in range.
    if (backdrop < 0 || backdrop >= DRESS_UP_NO_BACKDROP) {
        Debug_AssertFailed();
        backdrop = 0;
    }
    const u32 k = static_cast<u32>(backdrop);
    // Backdrops are four members apart, and the first three are used: backdrop 3 takes offsets 12,
    // 13 and 14.
    const BgPanelTemplate t { graphics != nullptr ? graphics->bg : nullptr, DRESS_UP_MEMBER_BACKDROP_FIRST + 4 * k,
        DRESS_UP_MEMBER_BACKDROP_FIRST + 4 * k + 1, DRESS_UP_MEMBER_BACKDROP_FIRST + 4 * k + 2, 136, 16,
        kBackdropLayer, 1, kBackdropPaletteSlot, 0, heapId };
    BgPanel_Draw(&stage->backdropPanel, &t);
    stage->backdrop = backdrop;
}

void DressUpStage_RemoveBackdrop(DressUpStage *stage)
{
    // The backdrop's number stays in the stage, so a photo written afterwards still records it.
    BgPanel_Remove(&stage->backdropPanel);
}

void DressUpStage_Clear(DressUpStage *stage)
{
    if (stage->creature.picture != nullptr) {
        CreatureSprite_Delete(stage->creature.picture);
    }
    // The heads lie inside the stage, so the lists must be cleared before the stage is wiped. The
    // wipe also leaves the heads unlinked, so DressUpStage_Init has to run before the stage is
    // used again.
    ClearList(&stage->worn);
    ClearList(&stage->loose);
    *stage = {};
}
