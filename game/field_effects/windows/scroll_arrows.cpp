/*
 * Makes and drives a pair of arrow sprites with a sprite set of their own. ScrollArrows_New loads
 * the shared graphics and then adds both sprites, which the caller places, shows or hides and
 * steps through the other functions. Either sprite may be null, so each use checks it first, and a
 * null ScrollArrows is accepted throughout.
 */
#include "game/field_effects/windows/scroll_arrows.h"

#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kSpriteHeap = 11;
constexpr u32 kMainScreen = 1;
constexpr u32 kPalettes = 2;
constexpr s32 kAnimationStep = 4096;
// 1.0 in fx32, which has 12 fraction bits: pixel 80 becomes 327680.
constexpr s32 kFixedOne = 4096;

struct ArrowPlace {
    s16 x;
    s16 y;
    u16 animation;
};
// Placeholders: every user moves both arrows right after making them.
constexpr ArrowPlace kArrowPlaces[2] = { { 80, 16, 0 }, { 80, 224, 1 } };

} // namespace

ScrollArrows *ScrollArrows_New(u32 heapId)
{
    auto *arrows = static_cast<ScrollArrows *>(Heap_AllocFromHead(heapId, sizeof(ScrollArrows)));
    if (arrows == nullptr) {
        return nullptr;
    }
    // Zeroed so that both arrow pointers start out null and the set holds no stray values if
    // SpriteSet_Init fails and it is freed at once.
    std::memset(arrows, 0, sizeof *arrows);
    // One resource each of the first four kinds and none of the last two, matching the ids filled
    // in below.
    const SpriteSetCounts counts { { 1, 1, 1, 1, 0, 0 } };
    if (!SpriteSet_Init(&arrows->set, &counts, 2, kSpriteHeap)) {
        SpriteSet_Free(&arrows->set);
        Heap_Free(arrows);
        return nullptr;
    }
    SpriteSet *set = &arrows->set;
    const s32 id = SCROLL_ARROWS_RESOURCE_ID;
    SpriteSet_LoadPalette(set, SCROLL_ARROWS_ARCHIVE, 0, 0, kPalettes, kMainScreen, id);
    SpriteSet_LoadCellBank(set, SCROLL_ARROWS_ARCHIVE, 2, 0, id);
    SpriteSet_LoadCellAnimBank(set, SCROLL_ARROWS_ARCHIVE, 3, 0, id);
    SpriteSet_LoadChars(set, SCROLL_ARROWS_ARCHIVE, 1, 0, kMainScreen, id);
    for (u32 i = 0; i < 2; ++i) {
        SpriteSetTemplate t {};
        t.x = kArrowPlaces[i].x;
        t.y = kArrowPlaces[i].y;
        t.animation = kArrowPlaces[i].animation;
        t.vramType = kMainScreen;
        // The same id serves all four kinds, and both arrows share those resources; only position
        // and animation differ.
        t.resourceIds[0] = id;
        t.resourceIds[1] = id;
        t.resourceIds[2] = id;
        t.resourceIds[3] = id;
        t.resourceIds[4] = SPRITE_RESOURCE_NONE;
        t.resourceIds[5] = SPRITE_RESOURCE_NONE;
        arrows->arrows[i] = SpriteSet_AddSprite(set, &t);
    }
    return arrows;
}

void ScrollArrows_Free(ScrollArrows *arrows)
{
    if (arrows == nullptr) {
        return;
    }
    // The sprites go before the set that they were made from. Taking the pointer by reference lets
    // the loop null the stored one.
    for (Sprite *&arrow : arrows->arrows) {
        if (arrow != nullptr) {
            Sprite_Remove(arrow);
            arrow = nullptr;
        }
    }
    SpriteSet_Free(&arrows->set);
    Heap_Free(arrows);
}

void ScrollArrows_Update(ScrollArrows *arrows)
{
    if (arrows == nullptr) {
        return;
    }
    for (Sprite *arrow : arrows->arrows) {
        if (arrow != nullptr) {
            Sprite_UpdateAnimation(arrow, kAnimationStep);
        }
    }
    // Runs once for both arrows, after their animations have been stepped.
    if (arrows->set.spriteList != nullptr) {
        SpriteList_Update(arrows->set.spriteList);
    }
}

void ScrollArrows_SetPositions(ScrollArrows *arrows, s16 x, s16 upY, s16 downY)
{
    if (arrows == nullptr) {
        return;
    }
    const s16 ys[2] = { upY, downY };
    for (u32 i = 0; i < 2; ++i) {
        if (arrows->arrows[i] != nullptr) {
            const FixedVec3 position { x * kFixedOne, ys[i] * kFixedOne, 0 };
            Sprite_SetPosition(arrows->arrows[i], &position);
        }
    }
}

void ScrollArrows_SetVisible(ScrollArrows *arrows, u32 index, u32 visible)
{
    if (arrows == nullptr || index > 1 || arrows->arrows[index] == nullptr) {
        return;
    }
    // Any nonzero value is turned into a flag of exactly 1.
    Sprite_SetDrawFlag(arrows->arrows[index], visible != 0 ? 1 : 0);
}

bool ScrollArrows_IsVisible(const ScrollArrows *arrows, u32 index)
{
    return arrows != nullptr && index <= 1 && arrows->arrows[index] != nullptr
        && Sprite_GetDrawFlag(arrows->arrows[index]) != 0;
}
