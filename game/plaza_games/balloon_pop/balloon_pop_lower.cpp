/*
 * Shows the counter's frame and the demonstration's stylus on the lower screen. Loading sets up
 * two marks, allocates one sprite set and fills it from two archives; drawing moves the stylus and
 * updates the sprite list; freeing releases the set and detaches the marks. All three look at
 * lowerSprites: while it is null, the marks still hold their positions but have no sprites to
 * move.
 */
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "game/graphics/sprites/sprite_set.h"
#include "game/plaza_games/minigame_graphics.h"
#include "game/plaza_games/plaza_games.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"

#include <initializer_list>

namespace {

constexpr u32 ARCHIVE_BALLOON = 173;
constexpr u32 MAIN_SCREEN = 1;
constexpr u32 LOWER_SPRITES = 64; // the frame, the stylus and the text pieces

// Resource ids: the counter's set of archive 173, the stylus of the
// toolkit's archive.
constexpr s32 SET_COUNTER = 10002;
constexpr s32 SET_COUNTER_PALETTE = 10004;
constexpr s32 SET_TEXT_PALETTE = 10003;
constexpr s32 SET_STYLUS = 10001;
// The value 10002 also names the counter's chars and banks. That does not clash, because ids only
// differ within one kind of resource, and the three palettes use 10002, 10003 and 10004.
constexpr s32 SET_STYLUS_PALETTE = 10002;

struct SetMembers {
    u32 archive;
    u32 chars, cells, anims, palette;
    s32 id, paletteId;
};
const SetMembers kCounterSet = { ARCHIVE_BALLOON, 24, 26, 25, 27, SET_COUNTER, SET_COUNTER_PALETTE };
const SetMembers kStylusSet = { MINIGAME_ARCHIVE, 21, 22, 23, 20, SET_STYLUS, SET_STYLUS_PALETTE };

// Checks all four members before LoadSet loads the first, so a set goes in whole or not at all.
// The log names the first member that fails.
bool HasMembers(const SetMembers &m)
{
    if (!Archive_Exists(m.archive)) {
        return false;
    }
    for (u32 member : { m.chars, m.cells, m.anims, m.palette }) {
        if (!Archive_HasMemberById(m.archive, member, 16)) {
            GameLog_Print(GAME_LOG_GRAPHICS, "balloon pop: archive %u member %u is missing or short; not drawn",
                m.archive, member);
            return false;
        }
    }
    return true;
}

bool LoadSet(SpriteSet *set, const SetMembers &m)
{
    if (!HasMembers(m)) {
        return false;
    }
    SpriteSet_LoadChars(set, m.archive, m.chars, 0, MAIN_SCREEN, m.id);
    SpriteSet_LoadPalette(set, m.archive, m.palette, 0, 1, MAIN_SCREEN, m.paletteId);
    SpriteSet_LoadCellBank(set, m.archive, m.cells, 0, m.id);
    SpriteSet_LoadCellAnimBank(set, m.archive, m.anims, 0, m.id);
    return true;
}

void AddSprite(SpriteSet *set, BalloonPopMark *mark, const SetMembers &m, u32 priority)
{
    SpriteSetTemplate t {};
    t.x = static_cast<s16>(BalloonPopMark_X(mark));
    t.y = static_cast<s16>(BalloonPopMark_Y(mark));
    t.animation = mark->animation;
    t.priority = priority;
    t.palette = mark->palette;
    t.vramType = MAIN_SCREEN;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = m.id;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = m.paletteId;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = m.id;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = m.id;
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    mark->sprite = SpriteSet_AddSprite(set, &t);
    // BalloonPopMark_Show ran before the mark had a sprite, so the stored flag is applied to the
    // new sprite here.
    if (mark->sprite != nullptr) {
        Sprite_SetAutoAnimate(mark->sprite, 1);
        Sprite_SetDrawFlag(mark->sprite, mark->shown);
    }
}

} // namespace

void BalloonPop_LoadLowerSprites(BalloonPopGame *game)
{
    BalloonPopMark_Make(&game->counterFrame, 40, 176, 13, 0);
    BalloonPopMark_Show(&game->counterFrame, true);
    BalloonPopMark_Make(&game->stylus, 128, 16, 11, 0);
    BalloonPopMark_Show(&game->stylus, false);
    if (game->lowerSprites != nullptr) {
        return;
    }
    auto *set = static_cast<SpriteSet *>(Heap_AllocFromHead(HEAP_ID_BALLOON_POP, sizeof(SpriteSet)));
    // Two sets make two each of chars, cell banks and animation banks, but three palettes, since
    // the counter's palette is loaded a second time for the text. Loading a further resource means
    // raising its count.
    const SpriteSetCounts counts { { 2, 3, 2, 2, 0, 0 } };
    // On failure lowerSprites stays null, so a later call tries again and the drawing and freeing
    // functions skip the set.
    if (set == nullptr || !SpriteSet_Init(set, &counts, LOWER_SPRITES, HEAP_ID_BALLOON_POP)) {
        if (set != nullptr) {
            Heap_Free(set);
        }
        return;
    }
    game->lowerSprites = set;
    if (LoadSet(set, kCounterSet)) {
        // This 13 is the drawing priority; the 13 given to BalloonPopMark_Make above is the
        // animation.
        AddSprite(set, &game->counterFrame, kCounterSet, 13);
        // The counter's text takes the same palette under its own id.
        SpriteSet_LoadPalette(set, kCounterSet.archive, kCounterSet.palette, 0, 1, MAIN_SCREEN, SET_TEXT_PALETTE);
        // Comes after the text palette is loaded and lowerSprites is set, and is skipped when the
        // counter's set is not there.
        BalloonPop_NewCounterLabel(game);
    }
    // The two sets stand alone: if one is missing, the other is still drawn.
    if (LoadSet(set, kStylusSet)) {
        AddSprite(set, &game->stylus, kStylusSet, 11);
    }
}

void BalloonPop_DrawLowerSprites(BalloonPopGame *game)
{
    // The stylus follows the demonstration's touch down the pump.
    const bool shown = game->displayPhase == 2 && game->demo.stylusShown != 0;
    if (shown) {
        BalloonPopMark_Place(&game->stylus, 128, game->demo.stylusY);
    }
    // The draw flag is passed on only when it changes, while the position is renewed on each call
    // that shows the stylus.
    if (game->stylus.shown != (shown ? 1 : 0)) {
        BalloonPopMark_Show(&game->stylus, shown);
    }
    if (game->lowerSprites != nullptr) {
        SpriteList_Update(game->lowerSprites->spriteList);
    }
}

void BalloonPop_FreeLowerSprites(BalloonPopGame *game)
{
    BalloonPop_DeleteCounterLabel(game);
    // The marks let go of their sprites before the set is freed; later mark calls would otherwise
    // reach into released memory.
    game->counterFrame.sprite = nullptr;
    game->stylus.sprite = nullptr;
    if (game->lowerSprites == nullptr) {
        return;
    }
    SpriteSet_Free(game->lowerSprites);
    Heap_Free(game->lowerSprites);
    // Lets BalloonPop_LoadLowerSprites build a new set, and makes a second free return early.
    game->lowerSprites = nullptr;
}
