/*
 * Builds, draws and frees the sprites of the upper screen: queue icons, seat markers, ring items
 * and pickup signs. The game's marks hold position, animation and visibility, and
 * BalloonPop_AddMarkSprite turns a mark into a sprite of the one set in game->upperSprites. The
 * set owns the sprites while the marks just borrow pointers to them, so freeing the set also means
 * clearing those pointers. Without the set, adding and drawing do nothing and the marks go on
 * without sprites.
 */
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "game/graphics/sprites/sprite_set.h"
#include "game/plaza_games/plaza_games.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"

#include <initializer_list>

namespace {

constexpr u32 ARCHIVE_BALLOON = 173;
constexpr u32 MEMBER_CHARS = 20;
constexpr u32 MEMBER_ANIMS = 21;
constexpr u32 MEMBER_CELLS = 22;
constexpr u32 MEMBER_PALETTE = 23;
constexpr u32 PALETTE_COUNT = 9;
constexpr s32 SET_UPPER = 10004;
constexpr s32 SET_UPPER_PALETTE = 10006;
constexpr u32 SUB_SCREEN = 2;
constexpr u32 UPPER_SPRITES = 96;

// How AddSprite draws a mark: its place in the drawing order and whether it blends with what is
// behind it.
struct MarkPriority {
    u8 priority;
    u8 semiTransparent;
};

// The four members are needed together, so one that is absent or under 16 bytes means no sprites
// at all. The log names the first such member.
bool HasMembers()
{
    if (!Archive_Exists(ARCHIVE_BALLOON)) {
        return false;
    }
    for (u32 member : { MEMBER_CHARS, MEMBER_ANIMS, MEMBER_CELLS, MEMBER_PALETTE }) {
        if (!Archive_HasMemberById(ARCHIVE_BALLOON, member, 16)) {
            GameLog_Print(GAME_LOG_GRAPHICS, "balloon pop: archive 173 member %u is missing or short; no sprites",
                member);
            return false;
        }
    }
    return true;
}

void AddSprite(BalloonPopGame *game, BalloonPopMark *mark, MarkPriority p)
{
    BalloonPop_AddMarkSprite(game, mark, p.priority);
    if (mark->sprite != nullptr && p.semiTransparent != 0) {
        // Mode 1 is the hardware's semi-transparent mode. It blends the sprite even though
        // BalloonPop_OpenBg names just BG3 as the first blend target.
        Sprite_SetObjMode(mark->sprite, 1);
    }
}

void AddRingSprites(BalloonPopGame *game)
{
    for (BalloonPopRingItem &item : game->ring.items) {
        // The priorities order the sprites of one ring place: flash 15, item 16, sparkles 17,
        // shadow 18.
        AddSprite(game, &item.item, { 16, 0 });
        AddSprite(game, &item.flash, { 15, 0 });
        AddSprite(game, &item.shadow, { 18, 1 });
        if (item.shadow.sprite != nullptr) {
            // The shadow's size follows the mark's scale, which needs affine drawing. The z scale
            // stays at 1.0, which is 1 << 12.
            const FixedVec3 scale = { item.shadow.scale, item.shadow.scale, 1 << 12 };
            Sprite_SetAffineScaleAndMode(item.shadow.sprite, &scale, 1);
        }
        for (BalloonPopMark &sparkle : item.sparkles) {
            AddSprite(game, &sparkle, { 17, 1 });
        }
    }
}

// Markers at the seats that hold a player: two players leave the sides
// empty, three the top.
void AddSeatMarkers(BalloonPopGame *game)
{
    // Bottom, top, left and right of the screen. The index is the place on the screen; the first
    // two use animation 31 and the sides 32.
    static const s16 kSpots[4][2] = { { 128, 164 }, { 128, 28 }, { 52, 96 }, { 204, 96 } };
    for (u32 i = 0; i < 4; i++) {
        BalloonPopMark *marker = &game->seatMarkers[i];
        BalloonPopMark_Make(marker, kSpots[i][0], kSpots[i][1], i < 2 ? 31 : 32, 0);
        const bool hidden = (game->count == 2 && i >= 2) || (game->count == 3 && i == 1);
        // Visibility is set before the sprite is added, because BalloonPop_AddMarkSprite copies
        // it. A hidden marker gets a sprite too.
        BalloonPopMark_Show(marker, !hidden);
        AddSprite(game, marker, { 19, 0 });
    }
}

} // namespace

// Does nothing for a mark that was not made or already has a sprite, so repeated calls add no
// duplicates. When the set has no room the mark's sprite stays null, and callers must check for
// that.
void BalloonPop_AddMarkSprite(BalloonPopGame *game, BalloonPopMark *mark, u32 priority)
{
    if (game->upperSprites == nullptr || mark->made == 0 || mark->sprite != nullptr) {
        return;
    }
    SpriteSetTemplate t {};
    t.x = static_cast<s16>(BalloonPopMark_X(mark));
    t.y = static_cast<s16>(BalloonPopMark_Y(mark));
    t.animation = mark->animation;
    t.priority = priority;
    t.palette = mark->palette;
    t.vramType = SUB_SCREEN;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = SET_UPPER;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = SET_UPPER_PALETTE;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = SET_UPPER;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = SET_UPPER;
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    mark->sprite = SpriteSet_AddSprite(game->upperSprites, &t);
    if (mark->sprite == nullptr) {
        return;
    }
    Sprite_SetAutoAnimate(mark->sprite, 1);
    Sprite_SetDrawFlag(mark->sprite, mark->shown);
    // A mark that has already advanced brings its new sprite to the same frame, so the animation
    // does not start over.
    if (mark->frame != 0) {
        Sprite_UpdateAnimation(mark->sprite, mark->frame);
    }
}

void BalloonPop_LoadUpperSprites(BalloonPopGame *game)
{
    if (game->upperSprites != nullptr || !HasMembers()) {
        return;
    }
    auto *set = static_cast<SpriteSet *>(Heap_AllocFromHead(HEAP_ID_BALLOON_POP, sizeof(SpriteSet)));
    // One resource each of characters, palette, cells and cell animations. The last two kinds are
    // unused, which matches the two SPRITE_RESOURCE_NONE entries of the template.
    const SpriteSetCounts counts { { 1, 1, 1, 1, 0, 0 } };
    if (set == nullptr || !SpriteSet_Init(set, &counts, UPPER_SPRITES, HEAP_ID_BALLOON_POP)) {
        if (set != nullptr) {
            Heap_Free(set);
        }
        return;
    }
    SpriteSet_LoadChars(set, ARCHIVE_BALLOON, MEMBER_CHARS, 0, SUB_SCREEN, SET_UPPER);
    SpriteSet_LoadPalette(set, ARCHIVE_BALLOON, MEMBER_PALETTE, 0, PALETTE_COUNT, SUB_SCREEN, SET_UPPER_PALETTE);
    SpriteSet_LoadCellBank(set, ARCHIVE_BALLOON, MEMBER_CELLS, 0, SET_UPPER);
    SpriteSet_LoadCellAnimBank(set, ARCHIVE_BALLOON, MEMBER_ANIMS, 0, SET_UPPER);
    // Must come before the marks below, since BalloonPop_AddMarkSprite returns at once while this
    // pointer is null, and after the resources the sprites refer to.
    game->upperSprites = set;
    for (BalloonPopQueueIcon &icon : game->queueIcons) {
        AddSprite(game, &icon.mark, { 11, 0 });
    }
    AddSeatMarkers(game);
    AddRingSprites(game);
    for (BalloonPopPickupSign &sign : game->signs) {
        AddSprite(game, &sign.sign, { 16, 0 });
        AddSprite(game, &sign.flash, { 15, 0 });
    }
}

void BalloonPop_DrawUpperSprites(BalloonPopGame *game)
{
    if (game->upperSprites != nullptr) {
        SpriteList_Update(game->upperSprites->spriteList);
    }
}

// Each kind of mark that can hold a sprite of this set needs its loop here, shots and explosion
// pieces included. One left out would keep a dangling pointer, and BalloonPop_AddMarkSprite would
// refuse to give it a new sprite after a reload.
void BalloonPop_FreeUpperSprites(BalloonPopGame *game)
{
    if (game->upperSprites == nullptr) {
        return;
    }
    // The set frees the sprites: the marks keep what they show, not them.
    for (BalloonPopRingItem &item : game->ring.items) {
        for (BalloonPopMark *mark : { &item.item, &item.flash, &item.shadow, &item.sparkles[0], &item.sparkles[1] }) {
            mark->sprite = nullptr;
        }
    }
    for (BalloonPopQueueIcon &icon : game->queueIcons) {
        icon.mark.sprite = nullptr;
    }
    for (BalloonPopPickupSign &sign : game->signs) {
        sign.sign.sprite = nullptr;
        sign.flash.sprite = nullptr;
    }
    for (BalloonPopMark &marker : game->seatMarkers) {
        marker.sprite = nullptr;
    }
    for (BalloonPopShot &shot : game->shots) {
        shot.mark.sprite = nullptr;
    }
    for (BalloonPopPiece &piece : game->explosion.pieces) {
        piece.mark.sprite = nullptr;
    }
    SpriteSet_Free(game->upperSprites);
    // SpriteSet_Free releases what the set holds; the SpriteSet itself was allocated separately
    // from the heap.
    Heap_Free(game->upperSprites);
    game->upperSprites = nullptr;
}
