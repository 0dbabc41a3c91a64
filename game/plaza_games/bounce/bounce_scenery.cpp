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
constexpr s32 SET_ICONS = 9000;
constexpr s32 SET_CURTAINS = 9004;
constexpr s32 SET_PARTICLES = 9006;

const MinigameLayerRow kLayers[] = {
    { 1, 0x1000, 3, 5, 5, 2 },
    { 2, 0x1000, 3, 7, 5, 2 },
    { 3, 0x800, 1, 9, 4, 3 },
    { 4, 0x800, 1, 22, 0, 3 },
    { 5, 0x1000, 3, 23, 1, 1 },
    { 6, 0x1000, 3, 25, 1, 1 },
    { 7, 0x1000, 2, 27, 1, 0 },
};

struct LayerArt {
    u8 layer;
    s16 tiles; // -1 none
    u16 tilemap;
};
const LayerArt kLayerArt[] = {
    { 1, 8, 9 }, { 2, -1, 10 }, { 3, 5, 7 }, { 4, 72, 74 }, { 5, 75, 76 }, { 6, -1, 77 }, { 7, -1, 78 },
};

struct SetRow {
    s32 id;
    u16 chars, cells, anims, palette;
    u8 paletteCount;
    u32 screen;
};
const SetRow kSets[BOUNCE_SETS] = {
    { SET_ICONS, 84, 83, 82, 85, 13, SUB_SCREEN },
    // Two and four lines: the curtains' offset 1 and the particles' 3
    // stay inside their own palettes.
    { SET_CURTAINS, 13, 12, 11, 14, 2, MAIN_SCREEN },
    { SET_PARTICLES, 17, 16, 15, 18, 4, MAIN_SCREEN },
};

// Icon A and B animations of each pair.
const u8 kPairAnims[4][2] = { { 0, 2 }, { 0, 3 }, { 0, 4 }, { 1, 2 } };
const s16 kCurtainX[BOUNCE_CURTAINS] = { 72, 180, 24, 232 };
constexpr s32 ICON_TEMPLATE_Y = BOUNCE_ICON_Y + 192;
constexpr s32 SUB_SURFACE_Y = 192;

void LoadLayers(MinigameGfx *gfx, u32 heapId)
{
    for (const LayerArt &art : kLayerArt) {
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
    Graphics_LoadPalette(BOUNCE_ARCHIVE, 73, GRAPHICS_PALETTE_SUB_BG, 0, 160, heapId);
    u32 k = 1;
    for (u32 n = 0; n < BOUNCE_PLAYERS && k <= 3; n++) {
        if (order[n] < 0 || order[n] >= static_cast<s32>(BOUNCE_PLAYERS) || order[n] == game->ownNetId) {
            continue;
        }
        Graphics_LoadPaletteWithSrcOffset(BOUNCE_ARCHIVE, 73, GRAPHICS_PALETTE_SUB_BG, (n + 1) * 32, k * 32, 32,
            heapId);
        k++;
    }
    Graphics_LoadPaletteWithSrcOffset(BOUNCE_ARCHIVE, 73, GRAPHICS_PALETTE_SUB_BG, 0, 4 * 32, 32, heapId);
}

void LoadSets(BounceScenery *s)
{
    for (u32 i = 0; i < BOUNCE_SETS; i++) {
        const SetRow &row = kSets[i];
        bool present = true;
        for (u32 member : { static_cast<u32>(row.chars), static_cast<u32>(row.cells), static_cast<u32>(row.anims),
                 static_cast<u32>(row.palette) }) {
            present = BounceScenery_HasMember(member) && present;
        }
        if (!present) {
            continue;
        }
        SpriteSet_LoadChars(&s->sprites, BOUNCE_ARCHIVE, row.chars, 0, row.screen, row.id);
        SpriteSet_LoadPalette(&s->sprites, BOUNCE_ARCHIVE, row.palette, 0, row.paletteCount, row.screen, row.id);
        SpriteSet_LoadCellBank(&s->sprites, BOUNCE_ARCHIVE, row.cells, 0, row.id);
        SpriteSet_LoadCellAnimBank(&s->sprites, BOUNCE_ARCHIVE, row.anims, 0, row.id);
        s->setLoaded[i] = 1;
    }
}

Sprite *Add(BounceScenery *s, u32 set, s32 x, s32 y, u32 priority, u32 bgPriority)
{
    if (s->setLoaded[set] == 0) {
        return nullptr;
    }
    SpriteSetTemplate t {};
    t.x = static_cast<s16>(x);
    t.y = static_cast<s16>(y);
    t.priority = priority;
    t.vramType = kSets[set].screen;
    for (u32 kind = 0; kind < 4; kind++) {
        t.resourceIds[kind] = kSets[set].id;
    }
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    t.bgPriority = bgPriority;
    return SpriteSet_AddSprite(&s->sprites, &t);
}

s32 OrderPosition(const s32 *order, u32 linkId)
{
    for (u32 n = 0; n < BOUNCE_PLAYERS; n++) {
        if (order[n] == static_cast<s32>(linkId)) {
            return static_cast<s32>(n);
        }
    }
    return 0;
}

void AddSprites(BounceScenery *s, const BounceGame *game, const s32 *order)
{
    for (u32 id = 0; id < BOUNCE_PLAYERS; id++) {
        const u32 slot = game->iconSlot[id];
        if (slot > 2) {
            continue;
        }
        const s32 x = BounceGame_IconX(game->playerCount, slot);
        const s32 y = ICON_TEMPLATE_Y - SUB_SURFACE_Y;
        for (u32 i = 0; i < 3; i++) {
            Sprite *icon = Add(s, 0, x, y, 1 + i, 2);
            s->icons[id][i] = icon;
            if (icon == nullptr) {
                continue;
            }
            if (i != 0) {
                Sprite_SetPaletteOffsetFromBase(icon, static_cast<u32>(OrderPosition(order, id)));
            }
            if (i == 2) {
                Sprite_SetAnimation(icon, 5);
                Sprite_SetDrawFlag(icon, 0);
            }
            Sprite_UpdateAnimation(icon, 2 * FX_ONE);
        }
        BounceScenery_SetIconPair(s, id, BOUNCE_ICONS_WAITING);
    }
    for (u32 i = 0; i < BOUNCE_CURTAINS; i++) {
        s->curtains[i] = Add(s, 1, kCurtainX[i], 224, 1, 0);
        if (s->curtains[i] != nullptr) {
            Sprite_UpdateAnimation(s->curtains[i], 2 * FX_ONE);
            Sprite_SetPaletteOffsetFromBase(s->curtains[i], 1);
        }
    }
    for (u32 i = 0; i < BOUNCE_PARTICLES; i++) {
        s->particles[i] = Add(s, 2, static_cast<s32>(8 * i), 20, 0, 2);
        if (s->particles[i] != nullptr) {
            Sprite_SetPaletteOffsetFromBase(s->particles[i], 3);
            Sprite_SetAnimation(s->particles[i], i % 11 + 1);
            Sprite_SetDrawFlag(s->particles[i], 0);
        }
    }
}

void Place(Sprite *sprite, s32 x, s32 y, s32 screenY)
{
    const FixedVec3 at { x * FX_ONE, (y + screenY) * FX_ONE, 0 };
    Sprite_SetPosition(sprite, &at);
}

} // namespace

const MinigameLayerRow *BounceScenery_LayerRows(u32 *count)
{
    *count = sizeof kLayers / sizeof kLayers[0];
    return kLayers;
}

bool BounceScenery_HasMember(u32 member, u32 minSize)
{
    const u32 size = Archive_Exists(BOUNCE_ARCHIVE) ? Archive_GetMemberSizeById(BOUNCE_ARCHIVE, member) : 0;
    if (size < minSize) {
        GameLog_Print(GAME_LOG_GRAPHICS, "bounce: archive %u member %u is missing or short (%u bytes); not drawn",
            BOUNCE_ARCHIVE, member, size);
        return false;
    }
    return true;
}

BounceScenery *BounceScenery_New(MinigameGfx *gfx, const BounceGame *game, const s32 *order, u32 heapId)
{
    auto *s = static_cast<BounceScenery *>(Heap_AllocFromHead(heapId, sizeof(BounceScenery)));
    if (s == nullptr) {
        return nullptr;
    }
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
    const SpriteSetCounts counts { { BOUNCE_SETS, BOUNCE_SETS, BOUNCE_SETS, BOUNCE_SETS, 0, 0 } };
    s->spritesUp = SpriteSet_Init(&s->sprites, &counts, 64, heapId) ? 1 : 0;
    if (s->spritesUp != 0) {
        LoadSets(s);
        AddSprites(s, game, order);
    }
    return s;
}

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
            Sprite_SetAnimationIfChanged(scenery->icons[linkId][i], kPairAnims[pair][i]);
        }
    }
}

void BounceScenery_Draw(BounceScenery *scenery, const BounceGame *game)
{
    if (scenery == nullptr || scenery->spritesUp == 0) {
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
        const bool shown = game->fx.particlesRunning != 0 && p.visible != 0 && p.animation != 0;
        Sprite_SetDrawFlag(sprite, shown ? 1 : 0);
        if (shown) {
            Sprite_SetAnimationIfChanged(sprite, p.animation);
            Place(sprite, p.x, p.y, 0);
        }
    }
    SpriteList_Update(scenery->sprites.spriteList);
}
