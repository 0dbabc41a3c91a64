/*
 * Runs the sprites of the mixing game's pot: falling berries, signs, the other players' cursors,
 * direction arrows, bursts, sparkles and the finished treat, all held in one MixerSprites owned by
 * the caller. Load starts the transfer managers and fills the sprite set before any sprite is
 * made; Free takes them down and zeroes the struct. During stirring, the update functions turn the
 * stir state's events into new bursts and sparkles, the step functions move them, Draw advances
 * the sprite lists and VBlank sends the result to the hardware. A sprite whose archive data is
 * missing is a null pointer that the helpers pass over, so motions and waits still run to their
 * end without a picture.
 */
#include "game/minigames/berry_mixer/mixer_sprites.h"

#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/data/goods/treat_case.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/numbers/random.h"
#include "reg/reg_display.h"
#include "game/treats/treat_pictures.h"

#include <cstdio>
#include <cstring>

// Rows are ordered by phase * 3 + kind, so phase 1 with kind 2 reads row 5. Eight rows are given,
// for indexes 0 to 7; phase 2 with kind 2 would be index 8 and has no row here. Keep this order
// when adding rows, because MixerEffects_Spawn computes the index from it.
const MixerEffectRow kMixerEffectRows[MIXER_EFFECT_ROWS] = {
    { 2048, 6144, 0, 0, 32, 64, 0, 0, 32, 2, 1, 0, 0, 0, 5, 0 },
    { 2048, 4096, 0, 0, 0, 8, 0, 24, 16, 2, 2, 1, 1, 1, 10, 0 },
    { 2048, 6144, 0, 8192, 32, 64, 32, 64, 16, 2, 0, 0, 0, 0, 5, 0 },
    { 2048, 6144, 0, 0, 32, 64, 0, 0, 32, 3, 1, 0, 0, 0, 5, 0 },
    { 2048, 4096, 0, 0, 0, 8, 0, 24, 16, 3, 2, 1, 1, 1, 10, 0 },
    { 2048, 6144, 0, 16384, 32, 64, 32, 64, 16, 3, 0, 0, 0, 0, 5, 0 },
    { 2048, 6144, 0, 0, 32, 64, 0, 0, 32, 4, 0, 0, 0, 0, 5, 0 },
    { 2048, 6144, 0, 0, 32, 64, 0, 0, 32, 4, 1, 0, 0, 0, 5, 0 },
};

namespace {

constexpr u32 kMainScreen = 1;
constexpr s32 kCentreX = 128;
constexpr s32 kCentreY = 96;
// Resource ids share the same collections, so the ranges must not overlap: berries take 1000 to
// 1003, the six sets 2000 to 2005 and the arrows 7000.
constexpr s32 kSetId = 2000;
constexpr s32 kArrowId = 7000;
constexpr s32 kBerryId = 1000;
constexpr u32 kFirstBerryItem = 149;
constexpr u32 kBerryItems = 64;
constexpr u32 kSplashSound = 1724;
constexpr u32 kSparkleSound = 1727;
// Indexed by phase. The sounds are chosen apart from the effect rows, so a spill in phase 2 plays
// 1720 whether or not a burst is spawned.
constexpr u32 kSpillSounds[3] = { 1714, 1720, 1720 };
constexpr u32 kBurnSounds[3] = { 1715, 1715, 1723 };
constexpr s32 kLingerShrinkFrames = 8;
// Scales are fixed point with FX_ONE (4096) as full size: 205 is about a twentieth, and the 410
// that bursts grow from is about a tenth.
constexpr s32 kLingerShrinkTo = 205;
constexpr s32 kEffectScaleFrom = 410;
constexpr s32 kSparkleFrames = 16;
constexpr s32 kFlightFrames = 32;
// Sprite-less signs take as long as their animations would.
constexpr s32 kSignFrames[MIXER_SIGN_COUNT] = { 30, 90, 40 };

// Archive member numbers of one sprite set. A paletteCount of 0 means that no palette is loaded
// and the palette member is ignored; paletteId then names the palette that another set brings in.
struct SetMembers {
    u32 chars, cells, anims, palette, paletteCount;
    s32 paletteId;
};
// Sets 1 and 5 use set 0's palettes.
constexpr SetMembers kSets[6] = {
    { 14, 13, 12, 8, 2, kSetId },
    { 17, 16, 15, 0, 0, kSetId },
    { 20, 19, 18, 9, 2, kSetId + 2 },
    { 23, 22, 21, 10, 2, kSetId + 3 },
    { 26, 25, 24, 11, 2, kSetId + 4 },
    { 29, 28, 27, 0, 0, kSetId },
};
constexpr SetMembers kArrowSet { 32, 31, 30, 33, 2, kArrowId };

// A berry's path in whole pixels, with the frames to wait before it starts. The wait counts from
// the start of the berry before, not from the start of the drop.
struct Flight {
    s32 fromX, toX, fromY, toY, delay;
};
// Rows go by order of falling, not by link id. The second berry, for example, flies from (280,
// 192), outside the 256 by 192 screen, to (156, 128). With waits of 10, 32, 32 and 32 the berries
// set off on updates 10, 42, 74 and 106.
constexpr Flight kFlights[MIXER_PLAYERS_MAX] = {
    { 64, 96, -32, 88, 10 },
    { 280, 156, 192, 128, 32 },
    { -32, 128, 32, 96, 32 },
    { 128, 116, -32, 96, 32 },
};

bool HasMember(u32 archive, u32 member)
{
    if (!Archive_HasMemberById(archive, member, 16)) {
        std::fprintf(stderr, "berry mixer: member %u of archive %u is missing or short\n", member, archive);
        return false;
    }
    return true;
}

// Loads a whole set or nothing: every member is checked before the first load. Callers may ignore
// the result, because Add looks the resources up again and returns null when one is absent.
bool LoadSet(MixerSprites *sprites, u32 archive, const SetMembers &m, s32 id)
{
    for (u32 member : { m.chars, m.cells, m.anims }) {
        if (!HasMember(archive, member)) {
            return false;
        }
    }
    if (m.paletteCount != 0) {
        if (!HasMember(archive, m.palette)) {
            return false;
        }
        SpriteSet_LoadPalette(&sprites->set, archive, m.palette, 0, m.paletteCount, kMainScreen, m.paletteId);
    }
    SpriteSet_LoadChars(&sprites->set, archive, m.chars, 0, kMainScreen, id);
    SpriteSet_LoadCellBank(&sprites->set, archive, m.cells, 0, id);
    SpriteSet_LoadCellAnimBank(&sprites->set, archive, m.anims, 0, id);
    return true;
}

// The palette has its own id because a set may borrow one. Sets 1 and 5 need palette 2000, so they
// get no sprites if set 0 could not be loaded.
bool HasResources(const MixerSprites *sprites, s32 id, s32 paletteId)
{
    SpriteResourceCollection *const *c = sprites->set.collections;
    return sprites->made && SpriteResource_FindById(c[SPRITE_RESOURCE_CHARS], id) != nullptr
        && SpriteResource_FindById(c[SPRITE_RESOURCE_PALETTE], paletteId) != nullptr
        && SpriteResource_FindById(c[SPRITE_RESOURCE_CELL_BANK], id) != nullptr
        && SpriteResource_FindById(c[SPRITE_RESOURCE_CELL_ANIM_BANK], id) != nullptr;
}

// Takes whole pixels; the sprite itself is placed in fixed point, hence the factor FX_ONE.
void Place(Sprite *sprite, s32 x, s32 y)
{
    if (sprite != nullptr) {
        const FixedVec3 at { x * FX_ONE, y * FX_ONE, 0 };
        Sprite_SetPosition(sprite, &at);
    }
}

void Show(Sprite *sprite, bool shown)
{
    if (sprite != nullptr) {
        Sprite_SetDrawFlag(sprite, shown ? 1 : 0);
    }
}

// Also makes the sprite visible. An animation number beyond the bank's count falls back to 0.
void StartAnimation(Sprite *sprite, u32 animation)
{
    if (sprite != nullptr) {
        Sprite_SetAnimation(sprite, animation < Sprite_GetAnimationCount(sprite) ? animation : 0);
        Sprite_RestartAnimation(sprite);
        Sprite_SetAutoAnimate(sprite, 1);
        Sprite_SetDrawFlag(sprite, 1);
    }
}

// Hidden, at the centre.
Sprite *Add(MixerSprites *sprites, s32 id, s32 paletteId, u32 animation, u32 priority)
{
    if (!HasResources(sprites, id, paletteId)) {
        return nullptr;
    }
    SpriteSetTemplate t {};
    t.x = kCentreX;
    t.y = kCentreY;
    t.priority = priority;
    t.vramType = kMainScreen;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = id;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = paletteId;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = id;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = id;
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    Sprite *sprite = SpriteSet_AddSprite(&sprites->set, &t);
    if (sprite != nullptr) {
        Sprite_SetAnimation(sprite, animation < Sprite_GetAnimationCount(sprite) ? animation : 0);
        Sprite_SetDrawFlag(sprite, 0);
    }
    return sprite;
}

// The one place that pairs a set number with its resource id and palette: set 5 becomes id 2005
// with palette 2000.
Sprite *AddOfSet(MixerSprites *sprites, u32 set, u32 animation, u32 priority)
{
    return Add(sprites, kSetId + static_cast<s32>(set), kSets[set].paletteId, animation, priority);
}

// Takes the pointer by reference so that the owner's own field becomes null and a second removal
// does nothing.
void Remove(Sprite *&sprite)
{
    if (sprite != nullptr) {
        Sprite_Remove(sprite);
        sprite = nullptr;
    }
}

// A missing sprite counts as ended, so nothing that waits for an animation can wait forever.
bool AnimationEnded(const Sprite *sprite)
{
    return sprite == nullptr || !Sprite_IsAnimating(sprite);
}

s32 Pixels(s32 fx)
{
    // Division rounds toward zero, where a shift would round down: -6144 gives -1, not -2.
    // Positions left of or above the screen depend on this.
    return fx / FX_ONE;
}

// Zeroes the whole slot. MixerEffects_Spawn relies on that, since it does not set settled,
// animationDone or offset itself.
void FreeEffect(MixerEffect *effect)
{
    Remove(effect->sprite);
    *effect = MixerEffect {};
}

// Never returns null: if every slot is busy, the effect with the lowest serial, the oldest, is
// removed at once to make room, even if it is still moving or lingering.
MixerEffect *TakeEffectSlot(MixerSprites *sprites)
{
    MixerEffect *oldest = nullptr;
    for (MixerEffect &effect : sprites->effects) {
        if (!effect.active) {
            return &effect;
        }
        if (oldest == nullptr || effect.serial < oldest->serial) {
            oldest = &effect;
        }
    }
    FreeEffect(oldest);
    return oldest;
}

u32 RandomBelow(u32 range)
{
    // The number is drawn even for a range of 0, so a spawn uses four random numbers whatever its
    // row holds.
    const u32 r = RandomMT_Next();
    return range != 0 ? r % range : 0;
}

} // namespace

void MixerSprites_Load(MixerSprites *sprites, u32 playerCount, u32 heapId)
{
    std::memset(sprites, 0, sizeof *sprites);
    sprites->loaded = 1;
    sprites->heapId = heapId;
    // A count outside the valid range becomes 1, not the nearest limit. It must not stay 0,
    // because the sparkle animation is taken modulo this count.
    sprites->playerCount = playerCount >= 1 && playerCount <= MIXER_PLAYERS_MAX ? playerCount : 1;
    VramTransfer_Init(32, heapId);
    OamManager_ResetAll();
    GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, heapId);
    const CharTransferTemplate chars { 16, 0x8000, 0x1000, heapId };
    // The block region lies at the top of bank E's 64 KiB, which only the
    // 64 KiB mapping reaches.
    CharTransfer_Init(&chars, G2D_MAPPING_1D_64K, G2D_MAPPING_1D_32K);
    CharTransfer_ResetAll();
    PlttTransfer_Init(16, heapId);
    PlttTransfer_ResetAll();
    // Exact totals: 6 sets, the arrows and 4 berries make 11 characters, cell banks and animation
    // banks. Palettes need only 9, as sets 1 and 5 bring none. Raise these numbers when adding a
    // set.
    const SpriteSetCounts counts { { 11, 9, 11, 11, 0, 0 } };
    // A sprite list needs the default animation file.
    if (FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        sprites->made = SpriteSet_Init(&sprites->set, &counts, MIXER_SPRITE_CAPACITY, heapId) ? 1 : 0;
    } else {
        std::fprintf(stderr, "berry mixer: %s is missing: no sprites\n", SPRITE_DEFAULT_ANIM_PATH);
    }
    if (sprites->made) {
        for (u32 set = 0; set < 6; set++) {
            LoadSet(sprites, MIXER_ARCHIVE, kSets[set], kSetId + static_cast<s32>(set));
        }
        LoadSet(sprites, MIXER_ARCHIVE, kArrowSet, kArrowId);
    }
    sprites->signs[MIXER_SIGN_READY] = AddOfSet(sprites, 0, 2, 0);
    sprites->signs[MIXER_SIGN_COUNTDOWN] = AddOfSet(sprites, 0, 0, 0);
    sprites->signs[MIXER_SIGN_FINISH] = AddOfSet(sprites, 5, 0, 0);
    // The arrow sprites are made in the players' loop, which fits only while MIXER_ARROWS equals
    // MIXER_PLAYERS_MAX. Arrows 0 and 1 use animation 0, arrows 2 and 3 animation 1.
    for (u32 k = 0; k < MIXER_PLAYERS_MAX; k++) {
        sprites->cursors[k] = AddOfSet(sprites, 1, 4 + k, 1);
        sprites->arrows[k] = Add(sprites, kArrowId, kArrowId, k < 2 ? 0 : 1, 2);
    }
    // Sparkle sprites are made once here and then only shown and hidden, unlike burst sprites,
    // which are created and removed with each effect.
    for (MixerSparkle &sparkle : sprites->sparkles) {
        sparkle.sprite = AddOfSet(sprites, 1, 0, 5);
    }
}

void MixerSprites_Free(MixerSprites *sprites)
{
    // Reads the struct before anything else, so it must have been zeroed or loaded earlier. The
    // memset at the end makes a second call return here.
    if (!sprites->loaded) {
        return;
    }
    // The treat has a sprite set of its own and goes first, while the OAM and transfer managers
    // are still running.
    MixerSprites_RemoveTreat(sprites);
    if (sprites->made) {
        SpriteSet_Free(&sprites->set);
    }
    GlobalOam_Free();
    CharTransfer_Free();
    PlttTransfer_Free();
    VramTransfer_Free();
    std::memset(sprites, 0, sizeof *sprites);
}

void MixerSprites_Draw(MixerSprites *sprites)
{
    if (!sprites->loaded) {
        return;
    }
    if (sprites->made) {
        SpriteList_Update(sprites->set.spriteList);
    }
    if (sprites->treatSet != nullptr) {
        TreatPictures_Update(sprites->treatSet);
    }
}

void MixerSprites_VBlank(MixerSprites *sprites)
{
    if (!sprites->loaded) {
        return;
    }
    VramTransfer_RunAll();
    GlobalOam_ApplyAll();
}

// Packs the berries, given by link id with 0 for none, into flights without gaps: berries { 0,
// 150, 0, 149 } for two players fill flights 0 and 1. The flights are overwritten without removing
// sprites they already hold, so call it once after each load.
void MixerSprites_LoadBerries(MixerSprites *sprites, const u32 berries[MIXER_PLAYERS_MAX])
{
    sprites->berryCount = 0;
    for (u32 id = 0; id < MIXER_PLAYERS_MAX && sprites->berryCount < sprites->playerCount; id++) {
        const u32 berry = berries[id];
        if (berry == 0) {
            continue;
        }
        const u32 k = sprites->berryCount++;
        MixerFlight &flight = sprites->flights[k];
        flight = MixerFlight {};
        flight.berry = berry;
        flight.splash = AddOfSet(sprites, 0, 1, 3);
        // An item outside 149 to 212 keeps its flight and splash but gets no berry sprite, so the
        // drop takes as long as usual.
        if (!sprites->made || berry < kFirstBerryItem || berry >= kFirstBerryItem + kBerryItems) {
            continue;
        }
        const s32 id1000 = kBerryId + static_cast<s32>(k);
        // The berry's item number selects its members: item 149 uses characters 6 and palette 70,
        // item 212 characters 69 and palette 133. Cells and animations are shared, but are loaded
        // again under each berry's id.
        const SetMembers m { berry - 143, 5, 4, berry - 79, 1, id1000 };
        if (LoadSet(sprites, MIXER_BERRY_ARCHIVE, m, id1000)) {
            flight.sprite = Add(sprites, id1000, id1000, 0, 4);
        }
    }
}

// Sets the paths and waits; nothing is visible until MixerBerryDrop_Update launches the first
// berry. LoadBerries must have run before, since it sets the number of flights.
void MixerBerryDrop_Start(MixerSprites *sprites)
{
    for (u32 k = 0; k < sprites->berryCount; k++) {
        MixerFlight &flight = sprites->flights[k];
        const Flight &f = kFlights[k];
        flight.stage = 0;
        flight.delay = f.delay;
        MixerMotion_InitAccelerated(&flight.x, f.fromX * FX_ONE, f.toX * FX_ONE, 0, kFlightFrames);
        MixerMotion_InitAccelerated(&flight.y, f.fromY * FX_ONE, f.toY * FX_ONE, 0, kFlightFrames);
    }
    sprites->nextBerry = 0;
    sprites->dropStarted = 1;
}

// Call once a frame. Returns 0 while nothing is new, 2 to 5 when berry 0 to 3 sets off, and 1 a
// single time when all are done; with no berries that is the first call. A flight goes through
// stage 0 waiting, 1 flying, 2 splashing and 3 done.
u32 MixerBerryDrop_Update(MixerSprites *sprites)
{
    if (!sprites->dropStarted) {
        return 0;
    }
    u32 report = 0;
    if (sprites->nextBerry < sprites->berryCount) {
        MixerFlight &next = sprites->flights[sprites->nextBerry];
        // Only the next berry's wait runs down, which is what makes the waits add up one after
        // another.
        if (--next.delay <= 0) {
            next.stage = 1;
            Place(next.sprite, Pixels(next.x.value), Pixels(next.y.value));
            Show(next.sprite, true);
            report = sprites->nextBerry + 2;
            sprites->nextBerry++;
        }
    }
    for (u32 k = 0; k < sprites->berryCount; k++) {
        MixerFlight &flight = sprites->flights[k];
        if (flight.stage == 1) {
            const bool xDone = MixerMotion_Step(&flight.x);
            const bool yDone = MixerMotion_Step(&flight.y);
            Place(flight.sprite, Pixels(flight.x.value), Pixels(flight.y.value));
            if (xDone && yDone) {
                Show(flight.sprite, false);
                // Uses the end of the path, so the splash sits exactly on the target.
                Place(flight.splash, Pixels(flight.x.end), Pixels(flight.y.end));
                StartAnimation(flight.splash, 1);
                Sound_PlayEffect(kSplashSound);
                flight.stage = 2;
            }
        } else if (flight.stage == 2 && AnimationEnded(flight.splash)) {
            Show(flight.splash, false);
            flight.stage = 3;
        }
    }
    // A launch is reported before the end is tested, so the two reports never compete in one call.
    if (report != 0) {
        return report;
    }
    if (sprites->nextBerry < sprites->berryCount) {
        return 0;
    }
    for (u32 k = 0; k < sprites->berryCount; k++) {
        if (sprites->flights[k].stage != 3) {
            return 0;
        }
    }
    sprites->dropStarted = 0;
    return 1;
}

// Shows one sign and hides the others; a number of MIXER_SIGN_COUNT or more just hides them all.
// The frame count is set even when the sprite exists, but is read only when it does not.
void MixerSprites_StartSign(MixerSprites *sprites, u32 sign)
{
    for (u32 other = 0; other < MIXER_SIGN_COUNT; other++) {
        Show(sprites->signs[other], false);
        sprites->signRunning[other] = 0;
    }
    if (sign >= MIXER_SIGN_COUNT) {
        return;
    }
    Sprite *sprite = sprites->signs[sign];
    if (sign == MIXER_SIGN_READY) {
        Place(sprite, 168, 60);
    }
    StartAnimation(sprite, sign == MIXER_SIGN_READY ? 2 : 0);
    sprites->signFrames[sign] = kSignFrames[sign];
    sprites->signRunning[sign] = 1;
}

// Without a sprite each call uses up one frame, in spite of the const parameter, so call it
// exactly once a frame: a count of 30 ends on the 30th call. An unknown sign counts as ended.
bool MixerSprites_SignEnded(const MixerSprites *sprites, u32 sign)
{
    if (sign >= MIXER_SIGN_COUNT) {
        return true;
    }
    const Sprite *sprite = sprites->signs[sign];
    if (sprite == nullptr) {
        // Counted down by the caller's frames through CountdownFrame.
        auto *self = const_cast<MixerSprites *>(sprites);
        return self->signFrames[sign] <= 0 || --self->signFrames[sign] <= 0;
    }
    return !Sprite_IsAnimating(sprite);
}

u32 MixerSprites_CountdownFrame(const MixerSprites *sprites)
{
    const Sprite *sprite = sprites->signs[MIXER_SIGN_COUNTDOWN];
    if (sprite != nullptr) {
        return Sprite_GetAnimFrame(sprite);
    }
    // Imitates the animation with 8 frames per picture: once 24 frames have been counted down, the
    // result is 3.
    const s32 left = sprites->signFrames[MIXER_SIGN_COUNTDOWN];
    return static_cast<u32>(kSignFrames[MIXER_SIGN_COUNTDOWN] - (left > 0 ? left : 0)) / 8;
}

void MixerSprites_ShowCursors(MixerSprites *sprites)
{
    sprites->cursorsShown = 1;
}

// Sprites go by player slot but positions by link id, and slots maps one to the other. The
// player's own cursor and the slots beyond playerCount stay hidden.
void MixerSprites_PlaceCursors(MixerSprites *sprites, const MixerStirState *stir, const u8 *slots, u32 ownNetId)
{
    for (u32 k = 0; k < MIXER_PLAYERS_MAX; k++) {
        const u32 id = k < sprites->playerCount ? slots[k] : MIXER_PLAYERS_MAX;
        const bool shown = sprites->cursorsShown && id < MIXER_PLAYERS_MAX && id != ownNetId;
        Show(sprites->cursors[k], shown);
        if (shown) {
            Place(sprites->cursors[k], stir->cursorX[id], stir->cursorY[id]);
        }
    }
}

void MixerSprites_ShowArrows(MixerSprites *sprites, const MixerArrow *arrows)
{
    for (u32 k = 0; k < MIXER_ARROWS; k++) {
        Show(sprites->arrows[k], arrows[k].active && arrows[k].shown);
    }
}

// Starts one burst on a ray from the pot's centre at a random angle, moving from distance h to
// distance far. A phase or kind without a row spawns nothing and draws no random number.
void MixerEffects_Spawn(MixerSprites *sprites, u32 phase, u32 kind)
{
    const u32 index = phase * 3 + kind;
    if (phase > 2 || kind > 2 || index >= MIXER_EFFECT_ROWS) {
        return;
    }
    const MixerEffectRow &row = kMixerEffectRows[index];
    MixerEffect *effect = TakeEffectSlot(sprites);
    const u16 o = static_cast<u16>(RandomMT_Next());
    const s32 h = row.radius + static_cast<s32>(RandomBelow(row.radiusRange));
    const s32 far = h + row.extra + static_cast<s32>(RandomBelow(row.extraRange));
    const s32 scaleEnd = static_cast<s32>(row.scaleEnd + RandomBelow(row.scaleRange));
    const s32 sin = FX_SinAngle(o);
    const s32 cos = FX_CosAngle(o);
    // Sine times a distance in pixels is already fixed point. With a sine of FX_ONE and h = 40, x
    // starts at pixel 168 while y stays at 96.
    MixerMotion_InitAccelerated(&effect->x, kCentreX * FX_ONE + sin * h, kCentreX * FX_ONE + sin * far,
        FX_Mul(sin, row.startSpeed), row.frames);
    MixerMotion_InitAccelerated(&effect->y, kCentreY * FX_ONE + cos * h, kCentreY * FX_ONE + cos * far,
        FX_Mul(cos, row.startSpeed), row.frames);
    MixerMotion_InitAccelerated(&effect->scale, kEffectScaleFrom, scaleEnd, row.scaleVelocity, row.frames);
    effect->active = 1;
    effect->lingers = row.lingers;
    effect->scales = row.scales;
    effect->turnsWithPot = row.turnsWithPot;
    effect->serial = sprites->nextSerial++;
    effect->shownX = Pixels(effect->x.value);
    effect->shownY = Pixels(effect->y.value);
    effect->sprite = AddOfSet(sprites, row.set, row.animation, row.priority);
    if (effect->sprite != nullptr) {
        Sprite_SetAffineMode(effect->sprite, 3);
        Place(effect->sprite, effect->shownX, effect->shownY);
        StartAnimation(effect->sprite, row.animation);
    }
}

// Reads the events as they stand, so the caller must clear them between calls or the same burst
// spawns again. Burn event 1 gives kind 1 with a sound, event 2 gives kind 0 in silence.
void MixerSprites_UpdateEffects(MixerSprites *sprites, const MixerStirState *stir)
{
    const u32 phase = stir->phase < 3 ? stir->phase : 2;
    if (stir->spillEvent) {
        MixerEffects_Spawn(sprites, phase, 2);
        Sound_PlayEffect(kSpillSounds[phase]);
    }
    if (stir->burnEvent == 1) {
        MixerEffects_Spawn(sprites, phase, 1);
        Sound_PlayEffect(kBurnSounds[phase]);
    } else if (stir->burnEvent == 2) {
        MixerEffects_Spawn(sprites, phase, 0);
    }
    // Once the pot is no longer slow, lingering bursts shrink away. Clearing lingers keeps the
    // shrink from restarting every frame and lets the step free the slot; clearing settled makes
    // the motions run again; setting scales makes the shrink visible.
    if (!MixerStir_IsSlow(stir->speed)) {
        for (MixerEffect &effect : sprites->effects) {
            if (effect.active && effect.lingers) {
                MixerMotion_InitLinear(&effect.scale, effect.scale.value, kLingerShrinkTo, kLingerShrinkFrames);
                effect.scales = 1;
                effect.lingers = 0;
                effect.settled = 0;
            }
        }
    }
}

void MixerEffects_Step(MixerSprites *sprites, const MixerStirState *stir)
{
    for (MixerEffect &effect : sprites->effects) {
        if (!effect.active) {
            continue;
        }
        // The scale motion runs even when scales is 0 and its value is not applied, because
        // settling waits for all three motions.
        if (!effect.settled) {
            const bool x = MixerMotion_Step(&effect.x);
            const bool y = MixerMotion_Step(&effect.y);
            const bool s = MixerMotion_Step(&effect.scale);
            effect.shownX = Pixels(effect.x.value);
            effect.shownY = Pixels(effect.y.value);
            if (x && y && s) {
                effect.settled = 1;
                // Stores the resting place as distance and angle around the centre, ready for
                // turning with the pot. The angle is taken anew from the pixels, as the spawn
                // angle uses sine for x and here cosine is used.
                const s32 dx = effect.shownX - kCentreX;
                const s32 dy = effect.shownY - kCentreY;
                effect.distance = Mixer_Distance(effect.shownX, effect.shownY, kCentreX, kCentreY);
                effect.theta = static_cast<u16>(FX_Atan2Idx(dy, dx));
            }
        } else if (effect.lingers && effect.turnsWithPot) {
            // The pot's speed is added as an angle, backwards when sign is 1, and the u16 wraps
            // after a full turn. With distance 40 and an angle of 0x4000 the burst stands at (128,
            // 136).
            effect.offset = static_cast<u16>(effect.offset + (stir->sign == 1 ? -1 : 1) * static_cast<s32>(stir->speed));
            const u16 a = static_cast<u16>(effect.theta + effect.offset);
            effect.shownX = kCentreX + effect.distance * FX_CosAngle(a) / FX_ONE;
            effect.shownY = kCentreY + effect.distance * FX_SinAngle(a) / FX_ONE;
        }
        Place(effect.sprite, effect.shownX, effect.shownY);
        if (effect.sprite != nullptr && effect.scales) {
            const FixedVec3 scale { effect.scale.value, effect.scale.value, FX_ONE };
            Sprite_SetAffineScale(effect.sprite, &scale);
        }
        if (AnimationEnded(effect.sprite)) {
            effect.animationDone = 1;
        }
        // The slot is freed only when both motion and animation are over. A lingering burst stays
        // until the pot speeds up or its slot is taken.
        if (!effect.lingers && effect.settled && effect.animationDone) {
            FreeEffect(&effect);
        }
    }
}

u32 MixerEffects_CountActive(const MixerSprites *sprites)
{
    u32 count = 0;
    for (const MixerEffect &effect : sprites->effects) {
        count += effect.active;
    }
    return count;
}

// Sends two sparkles from the touched point to opposite sides of the centre, 16 pixels from it.
// The arctangent takes x before y, so a touch at (168, 96) gives cosine 0 and sine 1, and the ends
// are (128, 112) and (128, 80).
void MixerSparkles_Spawn(MixerSprites *sprites, s32 x, s32 y)
{
    const u16 c = static_cast<u16>(FX_Atan2Idx(x - kCentreX, y - kCentreY));
    const s32 cos = FX_CosAngle(c);
    const s32 sin = FX_SinAngle(c);
    for (s32 side : { 1, -1 }) {
        MixerSparkle *free = nullptr;
        for (MixerSparkle &sparkle : sprites->sparkles) {
            if (!sparkle.active) {
                free = &sparkle;
                break;
            }
        }
        // Unlike bursts, running sparkles are not replaced: with one slot free only the first of
        // the pair appears, and the animation number does not move on.
        if (free == nullptr) {
            return;
        }
        free->active = 1;
        free->animation = sprites->nextSparkleAnimation;
        MixerMotion_InitAccelerated(&free->x, x * FX_ONE, kCentreX * FX_ONE + side * 16 * cos, side * cos, kSparkleFrames);
        MixerMotion_InitAccelerated(&free->y, y * FX_ONE, kCentreY * FX_ONE + side * 16 * sin, side * sin, kSparkleFrames);
        Place(free->sprite, x, y);
        StartAnimation(free->sprite, free->animation);
    }
    sprites->nextSparkleAnimation = (sprites->nextSparkleAnimation + 1) % sprites->playerCount;
}

void MixerSprites_UpdateSparkles(MixerSprites *sprites, const MixerStirState *stir, s32 touchX, s32 touchY)
{
    if (stir->bonusEvent) {
        MixerSparkles_Spawn(sprites, touchX, touchY);
        Sound_PlayEffect(kSparkleSound);
    }
}

void MixerSparkles_Step(MixerSprites *sprites)
{
    for (MixerSparkle &sparkle : sprites->sparkles) {
        if (!sparkle.active) {
            continue;
        }
        const bool x = MixerMotion_Step(&sparkle.x);
        const bool y = MixerMotion_Step(&sparkle.y);
        Place(sparkle.sprite, Pixels(sparkle.x.value), Pixels(sparkle.y.value));
        if (x && y) {
            Show(sparkle.sprite, false);
            sparkle.active = 0;
        }
    }
}

// Replaces any treat already shown. A kind above TREAT_KIND_RICH is drawn as TREAT_KIND_FOUL.
void MixerSprites_ShowTreat(MixerSprites *sprites, u32 kind)
{
    MixerSprites_RemoveTreat(sprites);
    if (!sprites->loaded || !HasMember(TREAT_PICTURE_ARCHIVE, 0)) {
        return;
    }
    sprites->treatSet = TreatPictures_New(sprites->heapId, 1, 1, 1, 2);
    if (sprites->treatSet != nullptr) {
        sprites->treat = TreatPictures_AddPicture(sprites->treatSet, kind <= TREAT_KIND_RICH ? kind : TREAT_KIND_FOUL,
            128, 144, 0, 0, 0, 0);
    }
}

// The picture is removed before the set that holds it. Both pointers end as null, so repeated
// calls do nothing and Draw stops updating the set.
void MixerSprites_RemoveTreat(MixerSprites *sprites)
{
    if (sprites->treatSet == nullptr) {
        return;
    }
    if (sprites->treat != nullptr) {
        TreatPictures_RemovePicture(sprites->treatSet, sprites->treat);
        sprites->treat = nullptr;
    }
    TreatPictures_Free(sprites->treatSet);
    sprites->treatSet = nullptr;
}
