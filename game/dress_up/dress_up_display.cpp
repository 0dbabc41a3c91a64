/*
 * Turns a stored photo into a figure that can be drawn, moved, tinted and taken down again. Both
 * record kinds are first flattened into one PhotoContents, from which Create builds the graphics,
 * the two pools, the stage, the creature, the accessories and, if wanted, the backdrop. Moving the
 * figure shifts its nodes by the change of origin and scrolls the backdrop layer to match. Scale,
 * rotation and pivot are only stored until the next update draws with them, while tint and depth
 * go to the nodes at once.
 */
#include "game/dress_up/dress_up_display.h"

#include "game/data/creature/creature.h"
#include "game/data/goods/dress_up_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/system/frame/debug_assert.h"
#include "game/graphics/scene3d/sprite3d.h"
#include "game/system/memory/heap.h"
#include "fx/fx_types.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// One more than the clips, because the creature takes a node but no clip object.
constexpr u32 kNodeCount = 21;
constexpr u32 kClipCount = 20;
constexpr s32 kStageLimit = 21;
constexpr u32 kBackdropLayer = 2;
// The photo's stage origin and the middle of its 112 x 128 stage.
constexpr s32 kPhotoOriginX = 72;
constexpr s32 kPhotoOriginY = 56;
constexpr s32 kPivotX = 56;
constexpr s32 kPivotY = 64;
// Where the stage draws its backdrop before the layer's scroll.
constexpr s32 kBackdropX = 136;
constexpr s32 kBackdropY = 16;
constexpr s32 kBackdropPeriod = 16;
constexpr u16 kFullColour = 0x7FFF;
constexpr u32 kLastSpecies = 493;
constexpr s32 kFeetFromCentre = 40;

// What a display object takes from a photo of either kind.
struct PhotoContents {
    PhotoCreature creature;
    // Sized for the contest photo, so neither record kind may be read with more slots than
    // CONTEST_PHOTO_CLIPS; ReadClips does not check it.
    PhotoClip clips[CONTEST_PHOTO_CLIPS];
    u8 used[CONTEST_PHOTO_CLIPS]; // accessory ids of the used slots, in slot order
    u32 clipCount;
    u32 backdrop;
};

// Packs the used slots without gaps, so clips[i] and used[i] belong together: with only slots 0
// and 3 filled, they become entries 0 and 1. The count must start at zero, which the callers get
// by value-initialising the result.
template <typename Photo, typename HasClip, typename GetClip>
void ReadClips(PhotoContents *out, const Photo *photo, u32 slots, HasClip hasClip, GetClip getClip)
{
    for (u32 slot = 0; slot < slots; ++slot) {
        PhotoClip clip {};
        if (hasClip(photo, slot) == 0) {
            continue;
        }
        getClip(photo, slot, &clip);
        // No texture slot lies past the accessories' 100.
        if (clip.accessory >= 100) {
            continue;
        }
        out->clips[out->clipCount] = clip;
        out->used[out->clipCount] = clip.accessory;
        ++out->clipCount;
    }
}

PhotoContents ReadPhoto(const DressUpPhoto *photo)
{
    PhotoContents out {};
    DressUpPhoto_GetCreature(photo, &out.creature);
    ReadClips(&out, photo, DRESS_UP_PHOTO_CLIPS, DressUpPhoto_HasClip, DressUpPhoto_GetClip);
    out.backdrop = DressUpPhoto_GetBackdrop(photo);
    return out;
}

PhotoContents ReadContestPhoto(const ContestPhoto *photo)
{
    PhotoContents out {};
    ContestPhoto_GetCreature(photo, &out.creature);
    ReadClips(&out, photo, CONTEST_PHOTO_CLIPS, ContestPhoto_HasClip, ContestPhoto_GetClip);
    out.backdrop = ContestPhoto_GetBackdrop(photo);
    return out;
}

// Lifts a depth below the minimum up to it; larger depths pass unchanged.
s32 StoredDepth(s32 depth)
{
    return std::max(depth, PHOTO_DEPTH_MIN);
}

void InitBackdropLayer(BgConfig *bg)
{
    BgTemplate t {};
    // A 32 x 32 map at two bytes an entry. DressUpDisplay_Delete gives this buffer back.
    t.bufferSize = 2048;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    t.screenBase = 30;
    t.charBase = 1;
    t.priority = 2;
    Bg_InitLayer(bg, kBackdropLayer, &t, BG_TYPE_TEXT);
    Bg_ClearTilesRange(kBackdropLayer, 32, 0, Bg_GetHeapId(bg));
    Bg_ClearTilemap(bg, kBackdropLayer);
}

// Walks both circular lists up to their heads, so an empty list visits nothing. The visitor must
// not unlink its node: the node would then point to itself and the walk would never end.
template <typename Visit>
void ForEachNode(DressUpStage *stage, Visit visit)
{
    for (DressUpNode *head : { &stage->worn, &stage->loose }) {
        for (DressUpNode *node = head->next; node != head; node = node->next) {
            visit(node);
        }
    }
}

// The stage is moved by a difference, so originX and originY must always tell where the nodes
// stand now. Going from x 72 to x 100 shifts the nodes by 28 and sets the scroll to 136 - 100 =
// 36; a smaller scroll moves the backdrop right, along with the figure.
void MoveOrigin(DressUpDisplay *display, s32 x, s32 y)
{
    const s32 dx = x - display->originX;
    const s32 dy = y - display->originY;
    DressUpStage_Move(&display->stage, dx, dy);
    display->originX = x;
    display->originY = y;
    if (display->hasBackdrop != 0 && display->graphics.bg != nullptr) {
        Bg_SetOffset(display->graphics.bg, kBackdropLayer, BG_OP_SET_X, kBackdropX - x);
        Bg_SetOffset(display->graphics.bg, kBackdropLayer, BG_OP_SET_Y, kBackdropY - y);
    }
}

bool SpeciesShown(const PhotoCreature &stored)
{
    return stored.species >= 1 && stored.species <= kLastSpecies;
}

void SetUpCreature(DressUpDisplay *display, const PhotoCreature &stored)
{
    if (display->creature == nullptr || !SpeciesShown(stored)) {
        return;
    }
    PhotoCreature_MakeCreature(&stored, display->creature);
    // On failure there may be no creature node to place, so the depth and position below are left
    // out.
    if (!DressUpStage_SetCreature(&display->stage, display->creature, display->heapId, false)) {
        return;
    }
    DressUpNode_SetDepth(display->stage.creatureNode, StoredDepth(stored.depth));
    // The record holds the picture's centre, while a node is placed by its top-left corner.
    DressUpNode_SetPosition(display->stage.creatureNode, stored.x - DRESS_UP_CREATURE_SIZE / 2,
        stored.y - DRESS_UP_CREATURE_SIZE / 2);
}

// Gives null for a missing template, for a backdrop display without a BG config, or when the
// display itself cannot be allocated.
DressUpDisplay *Create(const DressUpDisplayTemplate *t, const PhotoContents &photo, bool withBackdrop)
{
    if (t == nullptr || (withBackdrop && t->bg == nullptr)) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *display = static_cast<DressUpDisplay *>(Heap_AllocFromHead(t->heapId, sizeof(DressUpDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    // The zeroes also count as settings: no rotation, and an animation that is not paused.
    std::memset(display, 0, sizeof *display);
    display->heapId = t->heapId;
    display->creature = Creature_New(t->heapId);
    ClipGraphics_InitDisplay(&display->graphics, withBackdrop ? t->bg : nullptr, photo.used, photo.clipCount,
        SpeciesShown(photo.creature), t->heapId);
    if (withBackdrop) {
        InitBackdropLayer(t->bg);
    }
    display->nodes = DressUpNodePool_New(kNodeCount, t->heapId);
    display->clips = ClipObjectPool_New(kClipCount, t->heapId);
    const DressUpGraphicsRefs refs { &display->graphics, display->clips };
    DressUpStage_Init(&display->stage, refs, display->nodes, kStageLimit);
    SetUpCreature(display, photo.creature);
    for (u32 i = 0; i < photo.clipCount; ++i) {
        const PhotoClip &clip = photo.clips[i];
        DressUpStage_RestoreAccessory(&display->stage, clip.accessory, clip.x, clip.y, StoredDepth(clip.depth));
    }
    // A backdrop past the last shows none; the layer stays the object's.
    if (withBackdrop && photo.backdrop < static_cast<u32>(DRESS_UP_NO_BACKDROP)) {
        const s32 backdrop = static_cast<s32>(photo.backdrop);
        DressUpStage_SetBackdrop(&display->stage, backdrop, t->heapId);
        // Each backdrop has four archive members in a row and the animation takes the last:
        // backdrop 5 uses the first member + 23.
        BgPanelAnimation_Start(&display->backdropAnimation, &display->stage.backdropPanel,
            DRESS_UP_MEMBER_BACKDROP_FIRST + 4 * photo.backdrop + 3, kBackdropPeriod);
    }
    // Tells that the object owns the layer, not that a backdrop is seen. It must be set before
    // MoveOrigin below, or the layer would not get its first scroll.
    display->hasBackdrop = withBackdrop ? 1 : 0;
    display->visible = 1;
    // The restored nodes still stand at their stored places, so the origin starts as the photo's
    // own; a template at (72, 56) then moves nothing.
    display->originX = kPhotoOriginX;
    display->originY = kPhotoOriginY;
    display->pivotOffsetX = kPivotX;
    display->pivotOffsetY = kPivotY;
    display->scaleX = display->scaleY = display->scaleZ = FX_ONE;
    MoveOrigin(display, t->x, t->y);
    display->colour = kFullColour;
    return display;
}

} // namespace

DressUpDisplay *DressUpDisplay_NewFromPhoto(const DressUpDisplayTemplate *t, const DressUpPhoto *photo)
{
    return photo != nullptr ? Create(t, ReadPhoto(photo), true) : nullptr;
}

DressUpDisplay *DressUpDisplay_NewFromContestPhoto(const DressUpDisplayTemplate *t, const ContestPhoto *photo)
{
    return photo != nullptr ? Create(t, ReadContestPhoto(photo), true) : nullptr;
}

// Passes no BG config on, so the layer is neither set up here nor freed later, and t->bg may be
// null.
DressUpDisplay *DressUpDisplay_NewFigureFromContestPhoto(const DressUpDisplayTemplate *t, const ContestPhoto *photo)
{
    return photo != nullptr ? Create(t, ReadContestPhoto(photo), false) : nullptr;
}

void DressUpDisplay_Update(DressUpDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    // Runs for a hidden display too: visible stops only the drawing of the figure.
    if (display->hasBackdrop != 0 && display->paused == 0) {
        BgPanelAnimation_Step(&display->backdropAnimation, 1);
    }
    if (display->visible != 0) {
        // The pivot is kept relative to the origin, so it travels with the figure; at the photo's
        // own place it starts at (128, 120).
        ClipGraphics_DrawTransformed(&display->graphics, display->originX + display->pivotOffsetX,
            display->originY + display->pivotOffsetY, display->angle, display->scaleX, display->scaleY,
            display->scaleZ);
    }
}

void DressUpDisplay_UploadToVram(DressUpDisplay *display)
{
    if (display != nullptr && display->graphics.pictures != nullptr) {
        CreatureSprite_UploadToVram(display->graphics.pictures);
    }
}

void DressUpDisplay_Delete(DressUpDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    // Kept aside because the graphics' pointer is cleared before they are freed, and the layer's
    // buffer is released after that.
    BgConfig *bg = display->graphics.bg;
    if (display->hasBackdrop != 0) {
        // The animation was started on the stage's backdrop panel, so it stops before that panel
        // is removed.
        BgPanelAnimation_Stop(&display->backdropAnimation);
        DressUpStage_RemoveBackdrop(&display->stage);
    }
    // The stage's nodes and clips live in the two pools, so it is cleared while both still exist.
    DressUpStage_Clear(&display->stage);
    ClipObjectPool_Free(display->clips);
    DressUpNodePool_Free(display->nodes);
    // The BG config is the caller's: only the backdrop's layer buffer is ours.
    display->graphics.bg = nullptr;
    ClipGraphics_Free(&display->graphics);
    if (display->hasBackdrop != 0 && bg != nullptr) {
        Bg_FreeTilemapBuffer(bg, kBackdropLayer);
    }
    if (display->creature != nullptr) {
        Heap_Free(display->creature);
    }
    Heap_Free(display);
}

void DressUpDisplay_SetVisible(DressUpDisplay *display, s32 visible)
{
    display->visible = visible;
}

void DressUpDisplay_SetAnimating(DressUpDisplay *display, s32 animating)
{
    // Stored inverted, so that a zeroed display animates.
    display->paused = animating != 0 ? 0 : 1;
}

void DressUpDisplay_SetClipsVisible(DressUpDisplay *display, s32 visible)
{
    display->graphics.clipsVisible = visible;
}

// Shifts the whole stage until the creature's centre lies on (x, y). With the origin at x 72 and
// the centre at 120, a wanted x of 200 gives the origin 200 - 120 + 72 = 152.
void DressUpDisplay_SetPosition(DressUpDisplay *display, s32 x, s32 y)
{
    s32 cx = 0;
    s32 cy = 0;
    DressUpNode_GetPosition(display->stage.creatureNode, &cx, &cy);
    cx += DRESS_UP_CREATURE_SIZE / 2;
    cy += DRESS_UP_CREATURE_SIZE / 2;
    MoveOrigin(display, x - cx + display->originX, y - cy + display->originY);
    // Needs the origin that MoveOrigin has just stored. In the example the offset is 200 - 152 =
    // 48, again the creature's distance from the origin, so scaling and rotation turn about the
    // creature.
    display->pivotOffsetX = x - display->originX;
    display->pivotOffsetY = y - display->originY;
}

void DressUpDisplay_SetFeetPosition(DressUpDisplay *display, s32 x, s32 y, s32 pictureOffset)
{
    // The scale is 20.12, hence the shift; the 64-bit product cannot overflow. At scale 2.0 (8192)
    // and a picture offset of 4, the centre goes (36 * 8192) >> 12 = 72 above the feet.
    const s32 h = static_cast<s32>((static_cast<s64>(kFeetFromCentre - pictureOffset) * display->scaleY) >> 12);
    DressUpDisplay_SetPosition(display, x, y - h);
}

// Does not move the figure: after a change of the vertical scale, DressUpDisplay_SetFeetPosition
// must be called again to keep the feet in place.
void DressUpDisplay_SetScale(DressUpDisplay *display, s32 x, s32 y, s32 z)
{
    display->scaleX = x;
    display->scaleY = y;
    display->scaleZ = z;
}

void DressUpDisplay_SetRotation(DressUpDisplay *display, u16 angle)
{
    display->angle = angle;
}

void DressUpDisplay_SetColor(DressUpDisplay *display, u16 colour)
{
    display->colour = colour;
    // Nodes without a clip or quad are passed over; the creature gets its tint from its picture
    // below.
    ForEachNode(&display->stage, [&](DressUpNode *node) {
        if (ClipObject *clip = DressUpNode_GetClip(node); clip != nullptr && clip->quad != nullptr) {
            Sprite3D_SetColor(clip->quad, colour);
        }
    });
    if (CreatureSprite *picture = display->stage.creature.picture) {
        // Five bits a channel, red lowest: 0x7C1F gives red 31, green 0, blue 31.
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_DIFFUSE_RED, colour & 0x1F);
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_DIFFUSE_GREEN, (colour >> 5) & 0x1F);
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_DIFFUSE_BLUE, (colour >> 10) & 0x1F);
    }
}

// Adds to the present depths, so calls accumulate while the order among the nodes stays. The photo
// minimum is not applied again here.
void DressUpDisplay_AddDepth(DressUpDisplay *display, s32 d)
{
    ForEachNode(&display->stage, [&](DressUpNode *node) { DressUpNode_SetDepth(node, DressUpNode_GetDepth(node) + d); });
}
