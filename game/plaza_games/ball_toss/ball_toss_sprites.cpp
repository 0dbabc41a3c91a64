// The touch screen's sprites: balls before they leave it, aim and taps.
#include "game/plaza_games/ball_toss/ball_toss_screens.h"

#include "fx/fx.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/plaza_games/minigame_graphics.h"

#include <cstring>
#include <initializer_list>

namespace {

// Makes and places the sprites of both screens: balls, aim, tap markers and the demonstration's
// hand on the touch screen, score markers and the combo plate on the upper one. Each screen has
// one heap block with its own sprite set; sprites are made hidden at creation, and the placing
// calls then move, show or hide them from the game's state. A placing call ends by updating the
// sprite list, so whatever should appear in a frame has to be set before it. Sprites that could
// not be made stay null.
constexpr s32 kSetId = 100;
constexpr u32 kSubScreen = 2;
constexpr u32 kPalette = 4;
constexpr u32 kAnims = 5;
constexpr u32 kCells = 6;
constexpr u32 kChars = 7;
// Added to a touch screen y before it reaches a sprite: y 100 is placed at 292.
constexpr s32 kSubSurfaceY = 192;  // the sprite set's sub surface
// The demonstration's hand, from the toolkit's archive.
constexpr s32 kHandSet = 120;
constexpr u32 kHandPalette = 20;
constexpr u32 kHandChars = 21;
constexpr u32 kHandCells = 22;
constexpr u32 kHandAnims = 23;
constexpr s32 kHandX = 128;
constexpr s32 kHandY = 120;
constexpr s32 kTapSurfaceY = 512;  // tap points are kept on the renderer's

} // namespace

// The set is embedded, so its contents must be freed before this block. The block owns the set;
// the sprite pointers are just handles into it.
struct BallTossSprites {
    SpriteSet set;
    u32 own;
    Sprite *balls[BALL_TOSS_BALLS];
    Sprite *aim;
    Sprite *taps[BALL_TOSS_TAPS];
    Sprite *hand;
    u32 shown;
};

namespace {

// Every sprite of both screens starts hidden, all four resources of one set.
Sprite *AddHidden(SpriteSet *set, s32 id, u32 vramType, u32 animation, u32 priority, u32 palette)
{
    SpriteSetTemplate t {};
    t.animation = static_cast<u16>(animation);
    t.priority = priority;
    t.palette = palette;
    t.vramType = vramType;
    // The first four resource kinds share one id, so a caller must have loaded chars, palette,
    // cells and animations under that id before adding a sprite.
    for (u32 kind = 0; kind < 4; kind++) {
        t.resourceIds[kind] = id;
    }
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    Sprite *sprite = SpriteSet_AddSprite(set, &t);
    if (sprite != nullptr) {
        Sprite_SetDrawFlag(sprite, 0);
    }
    return sprite;
}

Sprite *Add(BallTossSprites *s, u32 animation, u32 palette)
{
    return AddHidden(&s->set, kSetId, kSubScreen, animation, 32, palette);
}

// Takes whole touch screen pixels and converts them to 20.12. A null sprite is passed over and not
// counted, so the shown count holds sprites that really exist.
void Show(BallTossSprites *s, Sprite *sprite, s32 x, s32 y)
{
    if (sprite == nullptr) {
        return;
    }
    const FixedVec3 at { x * FX_ONE, (y + kSubSurfaceY) * FX_ONE, 0 };
    Sprite_SetPosition(sprite, &at);
    Sprite_SetDrawFlag(sprite, 1);
    s->shown++;
}

void Hide(Sprite *sprite)
{
    if (sprite != nullptr) {
        Sprite_SetDrawFlag(sprite, 0);
    }
}

} // namespace

BallTossSprites *BallToss_NewSprites(u32 own, u32 heapId)
{
    // The toolkit's screen brings the transfers; without them nothing is drawn.
    if (!CharTransfer_Exists() || !PlttTransfer_Exists()) {
        return nullptr;
    }
    for (u32 member : { kPalette, kAnims, kCells, kChars }) {
        if (!BallToss_HasMember(member, 16)) {
            return nullptr;
        }
    }
    auto *s = static_cast<BallTossSprites *>(Heap_AllocFromHead(heapId, sizeof(BallTossSprites)));
    if (s == nullptr) {
        return nullptr;
    }
    // Zeroing matters beyond the counters: the hand stays null when its members are missing, and
    // PlaceHand and IsHandShown test for that.
    std::memset(s, 0, sizeof *s);
    s->own = own & 3;
    // Two of each resource kind: one for the scene archive under id 100, one for the hand under id
    // 120. The sprite capacity likewise adds one for the aim and one for the hand.
    const SpriteSetCounts counts { { 2, 2, 2, 2, 0, 0 } };
    if (!SpriteSet_Init(&s->set, &counts, BALL_TOSS_BALLS + 1 + BALL_TOSS_TAPS + 1, heapId)) {
        SpriteSet_Free(&s->set);
        Heap_Free(s);
        return nullptr;
    }
    SpriteSet_LoadChars(&s->set, BALL_TOSS_SCENE_ARCHIVE, kChars, 0, kSubScreen, kSetId);
    // Four palettes, one per player index 0-3. The aim and the taps keep the own player's from
    // creation, while a ball gets its thrower's when it is placed.
    SpriteSet_LoadPalette(&s->set, BALL_TOSS_SCENE_ARCHIVE, kPalette, 0, 4, kSubScreen, kSetId);
    SpriteSet_LoadCellBank(&s->set, BALL_TOSS_SCENE_ARCHIVE, kCells, 0, kSetId);
    SpriteSet_LoadCellAnimBank(&s->set, BALL_TOSS_SCENE_ARCHIVE, kAnims, 0, kSetId);
    for (Sprite *&ball : s->balls) {
        ball = Add(s, 0, 0);
    }
    s->aim = Add(s, 1, s->own);
    for (Sprite *&tap : s->taps) {
        tap = Add(s, 2, s->own);
        if (tap != nullptr) {
            // Placing scales the tap markers, which needs affine mode on the sprite.
            Sprite_SetAffineMode(tap, 1);
        }
    }
    // Without the hand the demonstration still throws; only the hand is missing.
    if (Archive_Exists(MINIGAME_ARCHIVE) && MinigameGfx_HasMember(kHandPalette) && MinigameGfx_HasMember(kHandChars)
        && MinigameGfx_HasMember(kHandCells) && MinigameGfx_HasMember(kHandAnims)) {
        SpriteSet_LoadChars(&s->set, MINIGAME_ARCHIVE, kHandChars, 0, kSubScreen, kHandSet);
        SpriteSet_LoadPalette(&s->set, MINIGAME_ARCHIVE, kHandPalette, 0, 2, kSubScreen, kHandSet);
        SpriteSet_LoadCellBank(&s->set, MINIGAME_ARCHIVE, kHandCells, 0, kHandSet);
        SpriteSet_LoadCellAnimBank(&s->set, MINIGAME_ARCHIVE, kHandAnims, 0, kHandSet);
        s->hand = AddHidden(&s->set, kHandSet, kSubScreen, 0, 0, 0);
        if (s->hand != nullptr) {
            // The hand never moves, so its position is set once, at y 120 + 192 = 312; PlaceHand
            // changes just its frame and draw flag.
            const FixedVec3 at { kHandX * FX_ONE, (kHandY + kSubSurfaceY) * FX_ONE, 0 };
            Sprite_SetPosition(s->hand, &at);
        }
    }
    return s;
}

void BallToss_FreeSprites(BallTossSprites *sprites)
{
    if (sprites == nullptr) {
        return;
    }
    SpriteSet_Free(&sprites->set);
    Heap_Free(sprites);
}

// Rebuilds the whole state on each call: the count restarts at 0 and every ball, aim and tap
// sprite is either shown or hidden, so nothing lingers from the frame before. Null taps hide all
// tap markers. The hand is left alone and is not part of the count.
void BallToss_PlaceSprites(BallTossSprites *sprites, const BallTossView *view, const BallTossGame *game,
    const BallTossTap *taps, bool aimShown, BallTossPoint aim)
{
    if (sprites == nullptr || game == nullptr) {
        return;
    }
    sprites->shown = 0;
    for (u32 slot = 0; slot < BALL_TOSS_BALLS; slot++) {
        s32 x = 0;
        s32 y = 0;
        if (BallToss_GetBallScreenPoint(view, game, slot, &x, &y) != 0) {
            Sprite_SetExplicitPalette(sprites->balls[slot], game->balls[slot].thrown.thrower & 3);
            Show(sprites, sprites->balls[slot], x, y);
        } else {
            Hide(sprites->balls[slot]);
        }
    }
    if (aimShown) {
        Show(sprites, sprites->aim, aim.x, aim.y);
    } else {
        Hide(sprites->aim);
    }
    for (u32 i = 0; i < BALL_TOSS_TAPS; i++) {
        const BallTossTap *tap = taps != nullptr ? &taps[i] : nullptr;
        if (tap == nullptr || tap->active == 0 || sprites->taps[i] == nullptr) {
            Hide(sprites->taps[i]);
            continue;
        }
        const FixedVec3 scale { tap->scale, tap->scale, FX_ONE };
        // The scale comes from the tap itself, equal in x and y, and is already 20.12, so it needs
        // no conversion.
        Sprite_SetAffineScale(sprites->taps[i], &scale);
        // Tap points already hold the sub surface's offset.
        Show(sprites, sprites->taps[i], tap->at.x >> 12, (tap->at.y >> 12) - kTapSurfaceY);
    }
    SpriteList_Update(sprites->set.spriteList);
}

void BallToss_PlaceHand(BallTossSprites *sprites, const BallTossDemo *demo)
{
    if (sprites == nullptr || sprites->hand == nullptr) {
        return;
    }
    const bool shown = demo != nullptr && demo->active != 0 && demo->handShown != 0;
    if (shown) {
        // The frame is kept in 20.12, so 8192 selects frame 2. While the hand is hidden its frame
        // is left unchanged.
        Sprite_SetAnimFrame(sprites->hand, static_cast<u16>(demo->handFrame >> 12));
    }
    Sprite_SetDrawFlag(sprites->hand, shown ? 1 : 0);
}

u32 BallToss_IsHandShown(const BallTossSprites *sprites)
{
    return sprites != nullptr && sprites->hand != nullptr && Sprite_GetDrawFlag(sprites->hand) != 0 ? 1 : 0;
}

u32 BallToss_CountShownSprites(const BallTossSprites *sprites)
{
    return sprites != nullptr ? sprites->shown : 0;
}

namespace {

// These ids tell apart the resources inside the one upper set. Id 150 holds just a palette, which
// the combo digits use.
constexpr s32 kMarkerSet = 200;
constexpr s32 kComboSet = 140;
constexpr u32 kMainScreen = 1;
constexpr u32 kMarkerAnims = 0;
constexpr u32 kMarkerCells = 1;
constexpr u32 kMarkerChars = 2;
constexpr u32 kMarkerPalette = 3;
constexpr u32 kComboAnims = 8;
constexpr u32 kComboCells = 9;
constexpr u32 kComboChars = 10;
constexpr u32 kComboPalette = 11;
constexpr s32 kComboTextSet = 150;
constexpr u32 kComboTextArchive = 14;
constexpr u32 kComboTextPalette = 6;

} // namespace

// Owns the combo text as well as the set. The text is made with the set's sprite list and the
// plate sprite, so it has to go before they do.
struct BallTossUpperSprites {
    SpriteSet set;
    Sprite *markers[BALL_TOSS_PLAYERS][BALL_TOSS_MARKER_SPRITES];
    Sprite *combo;
    BallTossComboText *comboText;
    u32 shown;
};

namespace {

Sprite *AddUpper(BallTossUpperSprites *s, s32 id, u32 animation, u32 priority)
{
    return AddHidden(&s->set, id, kMainScreen, animation, priority, 0);
}

} // namespace

BallTossUpperSprites *BallToss_NewUpperSprites(BgConfig *bg, u32 heapId)
{
    if (!CharTransfer_Exists() || !PlttTransfer_Exists()) {
        return nullptr;
    }
    // All eight members are required: if one is under 16 bytes, neither the markers nor the plate
    // are made. The digits' palette is checked later and is optional.
    for (u32 member : { kMarkerAnims, kMarkerCells, kMarkerChars, kMarkerPalette, kComboAnims, kComboCells,
             kComboChars, kComboPalette }) {
        if (!BallToss_HasMember(member, 16)) {
            return nullptr;
        }
    }
    auto *s = static_cast<BallTossUpperSprites *>(Heap_AllocFromHead(heapId, sizeof(BallTossUpperSprites)));
    if (s == nullptr) {
        return nullptr;
    }
    std::memset(s, 0, sizeof *s);
    // The second count is 3 because palettes are loaded under three ids: markers, plate and
    // digits. The other kinds are loaded for markers and plate alone.
    const SpriteSetCounts counts { { 2, 3, 2, 2, 0, 0 } };
    if (!SpriteSet_Init(&s->set, &counts, BALL_TOSS_PLAYERS * BALL_TOSS_MARKER_SPRITES + 1 + 8, heapId)) {
        SpriteSet_Free(&s->set);
        Heap_Free(s);
        return nullptr;
    }
    SpriteSet_LoadChars(&s->set, BALL_TOSS_SCENE_ARCHIVE, kMarkerChars, 0, kMainScreen, kMarkerSet);
    SpriteSet_LoadPalette(&s->set, BALL_TOSS_SCENE_ARCHIVE, kMarkerPalette, 0, 8, kMainScreen, kMarkerSet);
    SpriteSet_LoadCellBank(&s->set, BALL_TOSS_SCENE_ARCHIVE, kMarkerCells, 0, kMarkerSet);
    SpriteSet_LoadCellAnimBank(&s->set, BALL_TOSS_SCENE_ARCHIVE, kMarkerAnims, 0, kMarkerSet);
    SpriteSet_LoadChars(&s->set, BALL_TOSS_SCENE_ARCHIVE, kComboChars, 0, kMainScreen, kComboSet);
    SpriteSet_LoadPalette(&s->set, BALL_TOSS_SCENE_ARCHIVE, kComboPalette, 0, 1, kMainScreen, kComboSet);
    SpriteSet_LoadCellBank(&s->set, BALL_TOSS_SCENE_ARCHIVE, kComboCells, 0, kComboSet);
    SpriteSet_LoadCellAnimBank(&s->set, BALL_TOSS_SCENE_ARCHIVE, kComboAnims, 0, kComboSet);
    for (auto &set : s->markers) {
        for (Sprite *&marker : set) {
            // Animation 2 and palette 0 are starting values; placing replaces them, along with the
            // priority, before a marker is first shown.
            marker = AddUpper(s, kMarkerSet, 2, 0);
            if (marker != nullptr) {
                Sprite_SetAutoAnimate(marker, 1);
                // FX_ONE * 3 / 2 is 6144, a speed of 1.5 in 20.12.
                Sprite_SetAnimSpeed(marker, FX_ONE * 3 / 2);
            }
        }
    }
    s->combo = AddUpper(s, kComboSet, 0, 1);
    // Without the digits' palette the plate shows on its own.
    if (Archive_Exists(kComboTextArchive) && Archive_GetMemberSizeById(kComboTextArchive, kComboTextPalette) >= 16) {
        SpriteSet_LoadPalette(&s->set, kComboTextArchive, kComboTextPalette, 0, 1, kMainScreen, kComboTextSet);
        s->comboText = BallToss_NewComboText(bg, s->set.spriteList, s->combo, kComboTextSet, heapId);
    }
    return s;
}

void BallToss_FreeUpperSprites(BallTossUpperSprites *sprites)
{
    if (sprites == nullptr) {
        return;
    }
    // The text goes first, while the sprite list and plate it was given still exist; the block
    // comes last because the set lives inside it.
    BallToss_FreeComboText(sprites->comboText);
    SpriteSet_Free(&sprites->set);
    Heap_Free(sprites);
}

// A null markers pointer returns before anything is touched, so the previous picture and count
// stay. Otherwise players at or past count have their markers hidden: with a count of 2, players 0
// and 1 can show markers.
void BallToss_PlaceUpperSprites(BallTossUpperSprites *sprites, const BallTossMarkerSet *markers, u32 count,
    const BallTossComboDisplay *combo)
{
    if (sprites == nullptr || markers == nullptr) {
        return;
    }
    sprites->shown = 0;
    for (u32 player = 0; player < BALL_TOSS_PLAYERS; player++) {
        const BallTossMarkerSet &set = markers[player];
        for (u32 i = 0; i < BALL_TOSS_MARKER_SPRITES; i++) {
            Sprite *sprite = sprites->markers[player][i];
            if (sprite == nullptr) {
                continue;
            }
            // The count is tested first so that the shown flags of entries past it are not read.
            if (player >= count || set.shown[i] == 0) {
                Sprite_SetDrawFlag(sprite, 0);
                continue;
            }
            const FixedVec3 at { set.base.x * FX_ONE, BallToss_MarkerY(&set, i) * FX_ONE, 0 };
            Sprite_SetPosition(sprite, &at);
            // Markers animate by themselves, so the animation is set only on a change; setting it
            // anew each frame would keep restarting it.
            Sprite_SetAnimationIfChanged(sprite, set.animation[i]);
            Sprite_SetExplicitPalette(sprite, set.palette[i]);
            Sprite_SetPriority(sprite, set.priority[i]);
            Sprite_SetDrawFlag(sprite, 1);
            sprites->shown++;
        }
    }
    // A null combo leaves plate and digits as they were; it does not hide them.
    if (sprites->combo != nullptr && combo != nullptr) {
        if (combo->shown != 0) {
            // The plate's position is already fixed point, unlike the markers' whole pixels, so it
            // is not multiplied by FX_ONE.
            const FixedVec3 at { combo->x.value, combo->y.value, 0 };
            Sprite_SetPosition(sprites->combo, &at);
            Sprite_SetDrawFlag(sprites->combo, 1);
            sprites->shown++;
        } else {
            Sprite_SetDrawFlag(sprites->combo, 0);
        }
        // Called whether or not the plate is shown, so the digits get to follow a hidden display
        // too. They do not add to the shown count.
        BallToss_PlaceComboText(sprites->comboText, combo);
    }
    SpriteList_Update(sprites->set.spriteList);
}

u32 BallToss_CountShownUpperSprites(const BallTossUpperSprites *sprites)
{
    return sprites != nullptr ? sprites->shown : 0;
}

s32 BallToss_GetComboDigits(const BallTossUpperSprites *sprites)
{
    // -1 stands for no sprites at all here; otherwise the combo text gives the number.
    return sprites != nullptr ? BallToss_GetComboTextNumber(sprites->comboText) : -1;
}

u32 BallToss_AreComboDigitsShown(const BallTossUpperSprites *sprites)
{
    return sprites != nullptr ? BallToss_IsComboTextShown(sprites->comboText) : 0;
}
