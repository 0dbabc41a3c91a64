/*
 * Loads the bounce scene's backgrounds, palettes and sprites, then moves the sprites to match the
 * game's state each frame. BounceScenery_New zeroes the object and runs the loading steps in
 * order. A set with a bad member leaves its setLoaded flag at 0, Add then returns null for it, and
 * the drawing code skips the null sprites. BounceScenery_Draw reads the BounceGame without
 * changing it and updates the sprite list last. The tables at the top tie set indexes, resource
 * ids and palette slots together, so a change to one usually needs a change to the others.
 */
#include "game/plaza_games/bounce/bounce_scenery.h"

#include "fx/fx_types.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/plaza_games/minigame_graphics.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 SUB_SCREEN = 2;
constexpr u32 MAIN_SCREEN = 1;
// Resource ids, one per sprite set. A set's characters, cells, animations and palette are
// registered under the same id, and Add names them by it.
constexpr s32 SET_ICONS = 9000;
constexpr s32 SET_CURTAINS = 9004;
constexpr s32 SET_PARTICLES = 9006;
constexpr s32 SET_BANNERS = 9002;
constexpr s32 SET_BADGES = 9005;
constexpr s32 SET_SPARKS = 9003;
constexpr s32 SET_HAND = 9007;
constexpr s32 OBJ_MODE_SEMI_TRANSPARENT = 1;

const MinigameLayerRow kLayers[] = {
    { 1, 0x1000, 3, 5, 5, 2 },
    { 2, 0x1000, 3, 7, 5, 2 },
    { 3, 0x800, 1, 9, 4, 3 },
    { 4, 0x800, 1, 22, 0, 3 },
    { 5, 0x1000, 3, 23, 1, 1 },
    { 6, 0x1000, 3, 25, 1, 1 },
    { 7, 0x1000, 2, 27, 1, 0 },
};

// Member numbers of one layer's art in archive 164. tiles is signed so that -1 can mark a layer
// that gets a tilemap but no tile load of its own.
struct LayerArt {
    u8 layer;
    s16 tiles; // -1 none
    u16 tilemap;
};
const LayerArt kLayerArt[] = {
    { 1, 8, 9 }, { 2, -1, 10 }, { 3, 5, 7 }, { 4, 72, 74 }, { 5, 75, 76 }, { 6, -1, 77 }, { 7, -1, 78 },
};

// One sprite set: chars, cells, anims and palette are member numbers inside archive, id is what
// they are registered under, and screen is the display they are loaded for.
struct SetRow {
    u32 archive;
    s32 id;
    u16 chars, cells, anims, palette;
    u8 paletteCount;
    u32 screen;
};
// Loaded in this order the main sets' palettes take OBJ slots 0 (sparks),
// 1 (curtains), 2, 3 (particles), 4-6 (banner fronts) and 7-8 (hand):
// the sprites' palette numbers are those slots.
enum SetIndex : u32 { ICONS, SPARKS, CURTAINS, BADGES, PARTICLES, BANNERS, HAND };
// Rows must stand in SetIndex order, since Add uses the index for both this table and setLoaded.
// The palette counts fix the slots: four sets of 1 come before the banners, so those start at 4,
// and their 3 put the hand at 7. AddSprites and DrawBanner use these numbers directly.
const SetRow kSets[BOUNCE_SETS] = {
    { BOUNCE_ARCHIVE, SET_ICONS, 84, 83, 82, 85, 13, SUB_SCREEN },
    { BOUNCE_ARCHIVE, SET_SPARKS, 29, 28, 27, 30, 1, MAIN_SCREEN },
    { BOUNCE_ARCHIVE, SET_CURTAINS, 13, 12, 11, 14, 1, MAIN_SCREEN },
    { BOUNCE_ARCHIVE, SET_BADGES, 21, 20, 19, 22, 1, MAIN_SCREEN },
    { BOUNCE_ARCHIVE, SET_PARTICLES, 17, 16, 15, 18, 1, MAIN_SCREEN },
    { BOUNCE_ARCHIVE, SET_BANNERS, 25, 24, 23, 26, 3, MAIN_SCREEN },
    { MINIGAME_ARCHIVE, SET_HAND, 21, 22, 23, 20, 2, MAIN_SCREEN },
};

// Icon A and B animations of each pair.
const u8 kPairAnims[4][2] = { { 0, 2 }, { 0, 3 }, { 0, 4 }, { 1, 2 } };
const s16 kCurtainX[BOUNCE_CURTAINS] = { 72, 180, 24, 232 };
constexpr s32 ICON_TEMPLATE_Y = BOUNCE_ICON_Y + 192;
// Sprites of both screens share one coordinate space, with the upper screen's area starting at y
// 192. Place adds this for upper screen sprites and 0 for lower ones.
constexpr s32 SUB_SURFACE_Y = 192;

void LoadLayers(MinigameGfx *gfx, u32 heapId)
{
    for (const LayerArt &art : kLayerArt) {
        // The sign test has to come first: -1 cast to unsigned would be looked up as a huge member
        // number and logged as missing.
        if (art.tiles >= 0 && BounceScenery_HasMember(static_cast<u32>(art.tiles))) {
            Graphics_LoadBgTiles(BOUNCE_ARCHIVE, static_cast<u32>(art.tiles), gfx->bg, art.layer, 0, 0, 0, heapId);
        }
        if (BounceScenery_HasMember(art.tilemap)) {
            Graphics_LoadBgTilemap(BOUNCE_ARCHIVE, art.tilemap, gfx->bg, art.layer, 0, 0, 0, heapId);
        }
    }
}

// Sub palettes 1-3 take source palette n + 1 of the k-th other player's
// order position n; palette 4 takes source palette 0.
void LoadPalettes(const BounceGame *game, const s32 *order, u32 heapId)
{
    if (BounceScenery_HasMember(6)) {
        Graphics_LoadPalette(BOUNCE_ARCHIVE, 6, GRAPHICS_PALETTE_MAIN_BG, 0, 32, heapId);
    }
    if (!BounceScenery_HasMember(73)) {
        return;
    }
    // 160 bytes are five palettes of 32, copied straight. This load has to precede the ones below,
    // which overwrite palettes 1-4. With fewer than three other players, the panels left over keep
    // the straight copy.
    Graphics_LoadPalette(BOUNCE_ARCHIVE, 73, GRAPHICS_PALETTE_SUB_BG, 0, 160, heapId);
    u32 k = 1;
    for (u32 n = 0; n < BOUNCE_PLAYERS && k <= 3; n++) {
        // Empty places (255) and the own player use up no target palette, so k falls behind n.
        // With own id 1 and order 2, 1, 0, 3, target palettes 1, 2 and 3 take source palettes 1, 3
        // and 4.
        if (order[n] < 0 || order[n] >= static_cast<s32>(BOUNCE_PLAYERS) || order[n] == game->ownNetId) {
            continue;
        }
        Graphics_LoadPaletteWithSrcOffset(BOUNCE_ARCHIVE, 73, GRAPHICS_PALETTE_SUB_BG, (n + 1) * 32, k * 32, 32,
            heapId);
        k++;
    }
    Graphics_LoadPaletteWithSrcOffset(BOUNCE_ARCHIVE, 73, GRAPHICS_PALETTE_SUB_BG, 0, 4 * 32, 32, heapId);
}

// Registers each complete set's four resources. A set with even one bad member is skipped whole,
// so no sprite is built from half a set.
void LoadSets(BounceScenery *s)
{
    for (u32 i = 0; i < BOUNCE_SETS; i++) {
        const SetRow &row = kSets[i];
        bool present = true;
        for (u32 member : { static_cast<u32>(row.chars), static_cast<u32>(row.cells), static_cast<u32>(row.anims),
                 static_cast<u32>(row.palette) }) {
            // The member check stands before "&& present" so that it still runs after an earlier
            // failure. Each bad member of a set thus gets its own log line.
            present = (row.archive == BOUNCE_ARCHIVE ? BounceScenery_HasMember(member)
                                                     : MinigameGfx_HasMember(member))
                && present;
        }
        if (!present) {
            continue;
        }
        SpriteSet_LoadChars(&s->sprites, row.archive, row.chars, 0, row.screen, row.id);
        SpriteSet_LoadPalette(&s->sprites, row.archive, row.palette, 0, row.paletteCount, row.screen, row.id);
        SpriteSet_LoadCellBank(&s->sprites, row.archive, row.cells, 0, row.id);
        SpriteSet_LoadCellAnimBank(&s->sprites, row.archive, row.anims, 0, row.id);
        s->setLoaded[i] = 1;
    }
}

// Creates a sprite from a loaded set at pixel position x, y. Returns null when the set was not
// loaded or the sprite could not be made, so callers must test the result.
Sprite *Add(BounceScenery *s, u32 set, s32 x, s32 y, u32 priority, u32 bgPriority, u32 palette = 0)
{
    if (s->setLoaded[set] == 0) {
        return nullptr;
    }
    SpriteSetTemplate t {};
    t.x = static_cast<s16>(x);
    t.y = static_cast<s16>(y);
    t.priority = priority;
    t.vramType = kSets[set].screen;
    // The first four resource kinds carry the set's one id. The last two kinds are unused, which
    // matches the zero counts given to SpriteSet_Init.
    for (u32 kind = 0; kind < 4; kind++) {
        t.resourceIds[kind] = kSets[set].id;
    }
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    t.bgPriority = bgPriority;
    t.palette = palette;
    Sprite *sprite = SpriteSet_AddSprite(&s->sprites, &t);
    // Sprites of the icon set are left out here. Their palette is chosen by the caller: from the
    // order position for icons, from the banner part for banner backs.
    if (sprite != nullptr && set != ICONS) {
        Sprite_SetPaletteOffset(sprite, palette);
    }
    return sprite;
}

// Place of a link id in the players' order. An id that is not listed gives 0, the same as the
// first place.
s32 OrderPosition(const s32 *order, u32 linkId)
{
    for (u32 n = 0; n < BOUNCE_PLAYERS; n++) {
        if (order[n] == static_cast<s32>(linkId)) {
            return static_cast<s32>(n);
        }
    }
    return 0;
}

// Creates the sprites once, with those that wait for an event hidden by their draw flag. Link ids
// are the index of icons, while the slot decides the position on screen.
void AddSprites(BounceScenery *s, const BounceGame *game, const s32 *order)
{
    for (u32 id = 0; id < BOUNCE_PLAYERS; id++) {
        const u32 slot = game->iconSlot[id];
        // A slot above 2 means this player has no icon. The pointers stay null from the memset,
        // and BounceScenery_Draw passes over the player.
        if (slot > 2) {
            continue;
        }
        const s32 x = BounceGame_IconX(game->playerCount, slot);
        // The template takes the position within the upper screen, 240 - 192 = 48. Place later
        // works in the shared space and puts the same icon at 48 + 192 = 240.
        const s32 y = ICON_TEMPLATE_Y - SUB_SURFACE_Y;
        for (u32 i = 0; i < 3; i++) {
            Sprite *icon = Add(s, ICONS, x, y, 1 + i, 2);
            s->icons[id][i] = icon;
            if (icon == nullptr) {
                continue;
            }
            // Icon A keeps its own palette; B and the badge C are shifted by the player's order
            // position, so they carry that player's colour.
            if (i != 0) {
                Sprite_SetPaletteOffsetFromBase(icon, static_cast<u32>(OrderPosition(order, id)));
            }
            if (i == 2) {
                Sprite_SetAnimation(icon, 5);
                Sprite_SetDrawFlag(icon, 0);
            }
            Sprite_UpdateAnimation(icon, 2 * FX_ONE);
        }
        // Has to follow the loop, because it sets the animations through the icons pointers stored
        // there.
        BounceScenery_SetIconPair(s, id, BOUNCE_ICONS_WAITING);
    }
    for (u32 i = 0; i < BOUNCE_CURTAINS; i++) {
        // Curtains are not hidden by a flag. They start at y 224, beyond the screen's 192 lines,
        // and come into view through their position alone.
        s->curtains[i] = Add(s, CURTAINS, kCurtainX[i], 224, 1, 0, 1);
        if (s->curtains[i] != nullptr) {
            Sprite_UpdateAnimation(s->curtains[i], 2 * FX_ONE);
        }
    }
    for (u32 i = 0; i < BOUNCE_BANNER_PARTS; i++) {
        // Parts 0-1 come from the banner set and 2-3 from the icon set, where animation 6 is the
        // banner back. Without the icon set the backs are missing too, while the fronts still
        // work.
        const bool front = i < 2;
        Sprite *part = Add(s, front ? BANNERS : ICONS, 0, 0, 20, 2, front ? 4 : 0);
        s->banner[i] = part;
        if (part != nullptr) {
            Sprite_SetAnimation(part, front ? 0 : 6);
            Sprite_UpdateAnimation(part, FX_ONE);
            Sprite_SetObjMode(part, OBJ_MODE_SEMI_TRANSPARENT);
            Sprite_SetDrawFlag(part, 0);
        }
    }
    for (u32 i = 0; i < BOUNCE_SPARK_SLOTS * 3; i++) {
        s->sparks[i] = Add(s, SPARKS, 0, 0, 0, 0);
        if (s->sparks[i] != nullptr) {
            Sprite_UpdateAnimation(s->sparks[i], 2 * FX_ONE);
            Sprite_SetDrawFlag(s->sparks[i], 0);
        }
    }
    s->hand = Add(s, HAND, 128, 128, 0, 0, 7);
    if (s->hand != nullptr) {
        // Animation 1 is a resting value. BounceScenery_Draw accepts numbers above 1, so the first
        // one the game asks for counts as a change and places the hand.
        Sprite_SetAnimation(s->hand, 1);
        Sprite_UpdateAnimation(s->hand, FX_ONE);
        Sprite_SetDrawFlag(s->hand, 0);
    }
    for (u32 i = 0; i < BOUNCE_PARTICLES; i++) {
        s->particles[i] = Add(s, PARTICLES, static_cast<s32>(8 * i), 20, 0, 2, 3);
        if (s->particles[i] != nullptr) {
            // Spreads animations 1-11 over the particles: particle 0 gets 1, particle 10 gets 11
            // and particle 11 starts again at 1.
            Sprite_SetAnimation(s->particles[i], i % 11 + 1);
            Sprite_SetDrawFlag(s->particles[i], 0);
        }
    }
}

// Takes whole pixels and turns them into fixed point. Callers holding fixed-point values divide by
// FX_ONE first, which drops the fraction.
void Place(Sprite *sprite, s32 x, s32 y, s32 screenY)
{
    const FixedVec3 at { x * FX_ONE, (y + screenY) * FX_ONE, 0 };
    Sprite_SetPosition(sprite, &at);
}

// Fronts on the lower screen, backs on the upper, at the parts' places.
void DrawBanner(BounceScenery *s, const BounceBanner &banner)
{
    for (u32 i = 0; i < BOUNCE_BANNER_PARTS; i++) {
        Sprite *sprite = s->banner[i];
        if (sprite == nullptr) {
            continue;
        }
        const BounceBannerPart &part = banner.parts[i];
        const bool shown = banner.active != 0 && part.shown != 0;
        Sprite_SetDrawFlag(sprite, shown ? 1 : 0);
        if (shown) {
            // Fronts take slots 4-6, backs the icons' 0-12.
            const u32 palette = static_cast<u32>(part.palette);
            // Keeps the number inside the palettes that were loaded. A front with 9 falls back to
            // 4, and a back with 14 wraps to 1.
            Sprite_SetPaletteOffset(sprite, i < 2 ? (palette >= 4 && palette <= 6 ? palette : 4) : palette % 13);
            Place(sprite, part.x / FX_ONE, part.y / FX_ONE, i < 2 ? 0 : SUB_SURFACE_Y);
        }
    }
}

void DrawSparks(BounceScenery *s, const BounceGame *game)
{
    for (u32 slot = 0; slot < BOUNCE_SPARK_SLOTS; slot++) {
        const BounceSpark &spark = game->fx.sparks[slot];
        for (u32 j = 0; j < 3; j++) {
            // Three sprites belong to one spark: slot 2 owns entries 6, 7 and 8. They are shown
            // and hidden together but have separate positions.
            Sprite *sprite = s->sparks[slot * 3 + j];
            if (sprite == nullptr) {
                continue;
            }
            Sprite_SetDrawFlag(sprite, spark.active != 0 ? 1 : 0);
            if (spark.active != 0) {
                Place(sprite, spark.x[j] / FX_ONE, spark.y[j] / FX_ONE, 0);
            }
        }
    }
}

} // namespace

// Hands out the static table and its length, taken from the array itself. The caller must not free
// it.
const MinigameLayerRow *BounceScenery_LayerRows(u32 *count)
{
    *count = sizeof kLayers / sizeof kLayers[0];
    return kLayers;
}

bool BounceScenery_HasMember(u32 member, u32 minSize)
{
    // A missing archive counts as size 0, so with the default minimum of 16 the one test below
    // catches both a missing archive and a short member.
    const u32 size = Archive_Exists(BOUNCE_ARCHIVE) ? Archive_GetMemberSizeById(BOUNCE_ARCHIVE, member) : 0;
    if (size < minSize) {
        GameLog_Print(GAME_LOG_GRAPHICS, "bounce: archive %u member %u is missing or short (%u bytes); not drawn",
            BOUNCE_ARCHIVE, member, size);
        return false;
    }
    return true;
}

// The caller owns the result and passes it to BounceScenery_Free. Null means there was no memory;
// without archive 164 an empty but usable object comes back.
BounceScenery *BounceScenery_New(MinigameGfx *gfx, const BounceGame *game, const s32 *order, u32 heapId)
{
    auto *s = static_cast<BounceScenery *>(Heap_AllocFromHead(heapId, sizeof(BounceScenery)));
    if (s == nullptr) {
        return nullptr;
    }
    // The other functions depend on this: null sprite pointers and zero flags mean "not there",
    // and loading fills in just what succeeds.
    std::memset(s, 0, sizeof *s);
    s->heapId = heapId;
    if (!Archive_Exists(BOUNCE_ARCHIVE)) {
        GameLog_Print(GAME_LOG_GRAPHICS, "bounce: archive %u is missing; the scene is not drawn", BOUNCE_ARCHIVE);
        return s;
    }
    if (gfx->bg != nullptr) {
        LoadLayers(gfx, heapId);
        BounceScenery_LoadWindowGraphics(s, gfx);
    }
    LoadPalettes(game, order, heapId);
    // Must come after the palettes are loaded, since it keeps palette 0 as it stands now for the
    // later darkening.
    BounceScenery_KeepBackdrop(s, gfx->bg);
    // One resource of each of the first four kinds per set.
    const SpriteSetCounts counts { { BOUNCE_SETS, BOUNCE_SETS, BOUNCE_SETS, BOUNCE_SETS, 0, 0 } };
    s->spritesUp = SpriteSet_Init(&s->sprites, &counts, 96, heapId) ? 1 : 0;
    if (s->spritesUp != 0) {
        LoadSets(s);
        AddSprites(s, game, order);
    }
    return s;
}

// Accepts null. Windows still up are not removed here, and their records live inside this object,
// so BounceScene_TearDown removes them first.
void BounceScenery_Free(BounceScenery *scenery)
{
    if (scenery == nullptr) {
        return;
    }
    if (scenery->spritesUp != 0) {
        SpriteSet_Free(&scenery->sprites);
    }
    Heap_Free(scenery);
}

// Reads the pair back from what the two sprites are playing, not from the game's iconPair.
u8 BounceScenery_GetIconPair(const BounceScenery *scenery, u32 linkId)
{
    if (scenery == nullptr || linkId >= BOUNCE_PLAYERS || scenery->icons[linkId][0] == nullptr
        || scenery->icons[linkId][1] == nullptr) {
        return BOUNCE_ICONS_WAITING;
    }
    return BounceGame_IconPairOf(Sprite_GetAnimation(scenery->icons[linkId][0]),
        Sprite_GetAnimation(scenery->icons[linkId][1]));
}

void BounceScenery_SetIconPair(BounceScenery *scenery, u32 linkId, u8 pair)
{
    if (scenery == nullptr || linkId >= BOUNCE_PLAYERS || pair > 3) {
        return;
    }
    for (u32 i = 0; i < 2; i++) {
        if (scenery->icons[linkId][i] != nullptr) {
            // The game's pair is applied on every drawn frame, so the animation is set just when
            // it differs; setting it outright would keep restarting it.
            Sprite_SetAnimationIfChanged(scenery->icons[linkId][i], kPairAnims[pair][i]);
        }
    }
}

void BounceScenery_Draw(BounceScenery *scenery, const BounceGame *game)
{
    if (scenery == nullptr) {
        return;
    }
    // Runs before the spritesUp test so that the backgrounds still dim and scroll when the sprite
    // system failed to start.
    BounceScenery_DrawBackdrop(scenery, game);
    if (scenery->spritesUp == 0) {
        return;
    }
    for (u32 id = 0; id < BOUNCE_PLAYERS; id++) {
        if (scenery->icons[id][0] == nullptr && scenery->icons[id][1] == nullptr) {
            continue;
        }
        BounceScenery_SetIconPair(scenery, id, game->iconPair[id]);
        const BounceIconDrop &drop = game->fx.drops[id];
        const BounceBadge &badge = game->fx.badges[id];
        const s32 x = BounceGame_IconX(game->playerCount, game->iconSlot[id]);
        // An active drop shifts the icon from its resting line of 48: a drop of -20 pixels gives
        // 28, which Place turns into 220.
        const s32 y = BOUNCE_ICON_Y + (drop.active != 0 ? drop.y / FX_ONE : 0);
        for (u32 i = 0; i < 3; i++) {
            Sprite *icon = scenery->icons[id][i];
            if (icon == nullptr) {
                continue;
            }
            Sprite_UpdateAnimation(icon, 2 * FX_ONE);
            Place(icon, x, y, SUB_SURFACE_Y);
        }
        if (Sprite *c = scenery->icons[id][2]; c != nullptr) {
            Sprite_SetDrawFlag(c, badge.active != 0 ? 1 : 0);
            if (badge.active != 0) {
                // The badge is stretched in height alone; width stays at full scale.
                const FixedVec3 scale { FX_ONE, badge.scale, FX_ONE };
                Sprite_SetAffineScaleAndMode(c, &scale, 1);
            }
        }
    }
    for (u32 i = 0; i < BOUNCE_CURTAINS; i++) {
        if (scenery->curtains[i] != nullptr) {
            Place(scenery->curtains[i], kCurtainX[i], game->fx.curtainY[i], 0);
        }
    }
    for (u32 i = 0; i < BOUNCE_PARTICLES; i++) {
        Sprite *sprite = scenery->particles[i];
        const BounceParticle &p = game->fx.particles[i];
        if (sprite == nullptr) {
            continue;
        }
        // Animation 0 is the particle's faded look, shown too.
        const bool shown = game->fx.particlesRunning != 0 && p.visible != 0;
        Sprite_SetDrawFlag(sprite, shown ? 1 : 0);
        if (shown) {
            Sprite_SetAnimationIfChanged(sprite, p.animation);
            Place(sprite, p.x, p.y, 0);
        }
    }
    DrawBanner(scenery, game->fx.banner);
    DrawSparks(scenery, game);
    if (Sprite *hand = scenery->hand; hand != nullptr) {
        Sprite_SetDrawFlag(hand, game->handVisible != 0 ? 1 : 0);
        // The hand is moved just when its animation changes. New handX or handY values with the
        // same animation number have no effect until the next change.
        if (game->handAnimation > 1 && Sprite_GetAnimation(hand) != static_cast<u32>(game->handAnimation)) {
            Sprite_SetAnimation(hand, static_cast<u32>(game->handAnimation));
            Place(hand, game->handX, game->handY, 0);
        }
        if (game->handVisible != 0) {
            Sprite_UpdateAnimation(hand, FX_ONE);
        }
    }
    // Comes last so that the list is updated with this frame's flags, animations and positions.
    SpriteList_Update(scenery->sprites.spriteList);
}
