/*
 * Runs move animations as tasks: a scrolling background overlay, copies that blink, squeeze and
 * fade, two sprites that trade places on arcs, and one sprite arcing to the defender. A starter
 * checks its inputs, fills a record and passes it to a Run function as the task's block. Three of
 * the Run functions step through a state number in the record; the last just runs until its arc
 * ends. Teardown hides or deletes the sprites, then calls Finish, after which the record is not
 * touched. Fields a starter leaves alone, such as state, are read as zero, so records must come
 * zeroed.
 */
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/effects/battler_motion_effects.h"
#include "game/move_animation/effects/copy_effects.h"
#include "game/move_animation/move_anim_support.h"
#include "game/system/files/archive.h"
#include "renderer2d/renderer_core.h"

namespace {

using motion::Finish;
using motion::NewRecord;

constexpr u32 kOverlayArchive = 7;
constexpr u32 kOverlayLayer = 2;
constexpr u32 kBgSets = 4;
// Characters, palette, tilemap.
constexpr u32 kMoveScrollOverlayBgSets[kBgSets][3] = { { 60, 290, 61 }, { 54, 287, 55 }, { 56, 288, 57 },
    { 58, 289, 59 } };

// Narrowing to s16 happens here, so callers can do their arithmetic in s32.
void Place(SpriteHandle *h, s32 x, s32 y) { SpriteHandle_SetPosition(h, static_cast<s16>(x), static_cast<s16>(y)); }

// The checks go from archive to member count to size, and && stops at the first failure, so a
// member number past the end never reaches the size query. A member of size zero counts as absent.
bool MemberPresent(u32 archive, u32 member)
{
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) != 0;
}

// ---- 80-83: a scrolling background through the OBJ window ----

struct Overlay {
    // A private copy of the caller's parameters that RunOverlay changes as it goes: scrollX and
    // scrollY add up the steps, and eva and evb hold the current blend weights.
    MoveScrollOverlayParams params;
    MoveAnimSystem *system;
    // Borrowed from the system through MoveAnim_GetOwnSprite. The effect hides them when it is
    // done and does not delete them.
    SpriteHandle *s[3];
    // 0 loads, 1 sets the blend, 2 holds, 3 fades out and 4 tears down on the following run.
    u8 state;
    s32 frames;
};

// A missing config or member is logged and nothing is loaded, yet the effect keeps going:
// RunOverlay moves on to state 1 either way and still reaches its teardown. bgSet is used as an
// index without a check because MoveEffect_StartScrollOverlay has already refused values outside 0
// to 3.
void LoadOverlaySet(Overlay *o)
{
    MoveAnimSystem *system = o->system;
    BgConfig *config = MoveAnim_GetBgConfig(system);
    const u32 *set = kMoveScrollOverlayBgSets[o->params.bgSet];
    const u32 archive = static_cast<u32>(o->params.archive);
    const u32 heap = MoveAnim_GetHeapId(system);
    Bg_SetPriority(kOverlayLayer, MoveAnim_GetBgLayerByKind(system, 3));
    // The whole set is checked before the first load, so a gap in it cannot leave new tiles under
    // an old map.
    if (config == nullptr || !MemberPresent(archive, set[0]) || !MemberPresent(archive, set[1])
        || !MemberPresent(archive, set[2])) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_MISSING_MEMBER, 45, set[0]);
        return;
    }
    Graphics_LoadBgTiles(archive, set[0], config, kOverlayLayer, 0, 0, 1, heap);
    if (PaletteData *palettes = MoveAnim_GetPaletteData(system); palettes != nullptr) {
        PaletteData_LoadFromArchive(palettes, archive, set[1], heap, PALETTE_KIND_MAIN_BG, 32, 128);
    }
    // Clearing comes before the new map goes in, so whatever that map does not cover is blank
    // instead of stale.
    Bg_ClearTilemap(config, kOverlayLayer);
    Graphics_LoadBgTilemap(archive, set[2], config, kOverlayLayer, 0, 0, 1, heap);
}

// One call is one step. States 0 to 3 go on to the scrolling and sprite update at the bottom, so
// the offset already moves during loading and keeps moving through the fade.
void RunOverlay(SysTask *task, void *block)
{
    auto *o = static_cast<Overlay *>(block);
    MoveAnimSystem *system = o->system;
    BgConfig *config = MoveAnim_GetBgConfig(system);
    // Handled before the switch so that the last run does no scrolling or sprite update. It
    // reverses the window setup made by the starter and puts both layer offsets back to 0 before
    // the record is given up.
    if (o->state == 4) {
        MoveAnim_SetWindowOutside(31, 0);
        MoveAnim_SetObjWindowPlanes(31, 0);
        if (config != nullptr) {
            Bg_SetOffset(config, kOverlayLayer, 0, 0);
            Bg_SetOffset(config, kOverlayLayer, 3, 0);
        }
        MoveAnim_SetWindowEnables(0);
        Finish(task, o, system);
        return;
    }
    switch (o->state) {
    case 0:
        LoadOverlaySet(o);
        o->state = 1;
        break;
    case 1:
        MoveAnim_SetMainBlendAlpha(4, 57, static_cast<u32>(o->params.eva), static_cast<u32>(o->params.evb));
        o->frames = 0;
        o->state = 2;
        break;
    case 2:
        // The counter goes up before the test, so the starting weights are held for 22 runs.
        if (++o->frames >= 22) {
            o->state = 3;
        }
        break;
    default:
        // The weights step separately and the effect waits until they are exactly 0 and 16. From
        // 12 and 4 both arrive on the twelfth run. An eva below 0 or an evb above 16 would never
        // meet the test, so callers must start within that range.
        if (o->params.eva > 0) {
            o->params.eva--;
        }
        if (o->params.evb <= 15) {
            o->params.evb++;
        }
        MoveAnim_SetBlendWeights(o->params.eva, o->params.evb);
        if (o->params.eva == 0 && o->params.evb == 16) {
            // The map is emptied and the sprites hidden one run before state 4 switches the
            // windows off, so nothing of the overlay is left to show by then.
            if (config != nullptr) {
                Bg_ClearTilemap(config, kOverlayLayer);
            }
            for (SpriteHandle *h : o->s) {
                SpriteHandle_SetDrawFlag(h, 0);
            }
            o->state = 4;
        }
        break;
    }
    // The sum is kept in s16, so a long scroll wraps round. With a step of -6 the offset is -6,
    // -12 and -18 on the first three runs.
    o->params.scrollX = static_cast<s16>(o->params.scrollX + o->params.stepX);
    o->params.scrollY = static_cast<s16>(o->params.scrollY + o->params.stepY);
    if (config != nullptr) {
        Bg_SetOffset(config, kOverlayLayer, 0, o->params.scrollX);
        Bg_SetOffset(config, kOverlayLayer, 3, o->params.scrollY);
    }
    copyfx::TickAndUpdateOwn(system, o->s, 3);
}

// Shared by the three overlay starters, which differ just in stepY. Argument 0 picks the
// background set and argument 1 the battler, nonzero meaning the defender. params can live on the
// stack because MoveEffect_StartScrollOverlay copies it into the record.
void StartOverlayWithStep(MoveAnimSystem *system, s16 stepY)
{
    MoveScrollOverlayParams params {};
    params.archive = kOverlayArchive;
    params.bgSet = static_cast<s32>(MoveAnim_GetArg(system, 0));
    params.battlerChoice = static_cast<s32>(MoveAnim_GetArg(system, 1));
    params.stepX = 0;
    params.stepY = stepY;
    params.eva = 12;
    params.evb = 4;
    MoveEffect_StartScrollOverlay(system, &params);
}

// ---- sprite effect 1: copies blink, squeeze and fade ----

constexpr u32 kBlinkCopies = 3;
// start is the run on which a copy begins counting towards its blinks, and period is the number of
// runs between toggles.
struct BlinkRow {
    u8 start;
    u8 period;
};
// Copy 0 is hidden through run 7, counts to 2 on runs 8 and 9, so it first appears on run 9 and
// then toggles every second run. Copy 1 toggles on each run from 13, and copy 2 first appears on
// run 20.
constexpr BlinkRow kBlinkRows[kBlinkCopies] = { { 8, 2 }, { 13, 1 }, { 18, 3 } };

struct Blink {
    MoveAnimSystem *system;
    SpriteManager *manager;
    SpriteHandle *s[kBlinkCopies];
    // Number of handles filled in s, at least 1. Copies that could not be made are not counted.
    u32 count;
    u8 state;
    u8 blinks[kBlinkCopies];
    s32 frames;
    s32 eva;
    s32 evb;
    AnimMover scale;
};

// State 0 blinks, 1 squeezes, 2 holds for 45 runs and 3 fades out. The animation update at the
// bottom follows in each state except on the last run, which returns early because the handles are
// gone.
void RunBlink(SysTask *task, void *block)
{
    auto *b = static_cast<Blink *>(block);
    switch (b->state) {
    case 0:
        b->frames++;
        for (u32 i = 0; i < b->count; i++) {
            if (b->frames < kBlinkRows[i].start) {
                SpriteHandle_SetDrawFlag(b->s[i], 0);
            } else if (++b->blinks[i] >= kBlinkRows[i].period) {
                b->blinks[i] = 0;
                SpriteHandle_SetDrawFlag(b->s[i], SpriteHandle_GetDrawFlag(b->s[i]) != 0 ? 0 : 1);
            }
        }
        if (b->frames >= 45) {
            // After 45 runs a copy may be in either half of its blink, so they are switched on
            // together before the squeeze.
            for (u32 i = 0; i < b->count; i++) {
                SpriteHandle_SetDrawFlag(b->s[i], 1);
            }
            b->frames = 0;
            // Width goes from 100 to 60 out of 100 in 10 frames while height stays at 100.
            AnimMover_InitScaleXY(&b->scale, 100, 60, 100, 100, 100, 10);
            b->state = 1;
        }
        break;
    case 1:
        if (AnimMover_UpdateScaleXY(&b->scale) != 0) {
            float sx = 0;
            float sy = 0;
            AnimMover_GetScaleFloat(&b->scale, &sx, &sy);
            for (u32 i = 0; i < b->count; i++) {
                SpriteHandle_SetAffineScale(b->s[i], sx, sy);
            }
        } else {
            b->frames = 0;
            b->state = 2;
        }
        break;
    case 2:
        if (++b->frames >= 45) {
            b->state = 3;
        }
        break;
    default:
        // The fade takes 15 runs, eva going from 15 to 0 and evb from 0 to 15. The end test asks
        // for exactly these values, so the cap of 15, the test and the starter's weights have to
        // be changed together.
        if (b->eva > 0) {
            b->eva--;
        }
        if (b->evb <= 14) {
            b->evb++;
        }
        MoveAnim_SetBlendWeights(b->eva, b->evb);
        if (b->eva == 0 && b->evb == 15) {
            for (u32 i = 0; i < b->count; i++) {
                SpriteHandle_Delete(b->s[i]);
            }
            Finish(task, b, b->system);
            return;
        }
        break;
    }
    for (u32 i = 0; i < b->count; i++) {
        SpriteHandle_TickAnimation(b->s[i]);
    }
    SpriteSystem_UpdateSprites(b->manager);
}

// ---- sprite effect 3: two sprites fall, swap on arcs five times ----

constexpr s32 kSwapSigns[5][2] = { { 1, -1 }, { -1, 1 }, { 1, -1 }, { 1, -1 }, { 1, -1 } };
// One leg of the attacker's vertical scaling, in hundredths of full height.
struct CrouchRow {
    s16 yFrom;
    s16 yTo;
    u16 frames;
};
// Each row starts where the one before it ends, so the height never jumps.
constexpr CrouchRow kCrouchRows[3] = { { 100, 70, 8 }, { 70, 120, 3 }, { 120, 100, 3 } };

struct Swap {
    MoveAnimSystem *system;
    SpriteManager *manager;
    SpriteHandle *s[2];
    CreatureSprite *attacker;
    s32 baseY;
    s32 height;
    u8 state;
    u8 row;
    u8 swaps;
    s32 eva;
    s32 evb;
    AnimMover scale;
    AnimMover lines[2];
    AnimMover arcs[2];
};

// Picks the priority from where a sprite is now, so the two change layers as they pass. At (100,
// 106) both tests hold and the result is layer + 1; at (180, 91) x is too large and the sprite
// gets layer itself.
void SwapLayers(Swap *w)
{
    const u32 layer = MoveAnim_GetEffectBgLayer(w->system);
    for (SpriteHandle *h : w->s) {
        s16 x = 0;
        s16 y = 0;
        SpriteHandle_GetPosition(h, &x, &y);
        SpriteHandle_SetOamPriority(h, static_cast<u8>(y > 79 && x < 129 ? layer + 1 : layer));
    }
}

// Aims each sprite at the other's current position, reading both before either mover is set up.
// swaps picks the sign row and must be below 5.
void StartSwap(Swap *w)
{
    s16 x0 = 0;
    s16 y0 = 0;
    s16 x1 = 0;
    s16 y1 = 0;
    SpriteHandle_GetPosition(w->s[0], &x0, &y0);
    SpriteHandle_GetPosition(w->s[1], &x1, &y1);
    // The height is 40 in fixed point, with 4096 as one unit. The signs within a row are opposite,
    // so the arcs bow to different sides and the sprites pass each other apart.
    AnimMover_InitArc(&w->lines[0], &w->arcs[0], x0, x1, y0, y1, 10, 40 * 4096 * kSwapSigns[w->swaps][0]);
    AnimMover_InitArc(&w->lines[1], &w->arcs[1], x1, x0, y1, y0, 10, 40 * 4096 * kSwapSigns[w->swaps][1]);
}

void RunSwap(SysTask *task, void *block)
{
    auto *w = static_cast<Swap *>(block);
    switch (w->state) {
    case 0: {
        if (AnimMover_UpdateScaleXY(&w->scale) != 0) {
            CreatureSprite_SetAttribute(w->attacker, CREATURE_SPRITE_SCALE_X, w->scale.x);
            CreatureSprite_SetAttribute(w->attacker, CREATURE_SPRITE_SCALE_Y, w->scale.y);
            // Y is rebuilt from the saved baseY on each step, so the corrections for successive
            // scales do not pile up.
            CreatureSprite_SetAttribute(w->attacker, CREATURE_SPRITE_Y,
                w->baseY + MoveAnim_ScaleGroundOffset(w->baseY, w->height, w->scale.y));
            break;
        }
        // The starter has loaded row 0 already, so row is raised first and just rows 1 and 2 are
        // loaded here.
        if (++w->row < 3) {
            const CrouchRow &r = kCrouchRows[w->row];
            AnimMover_InitScaleXY(&w->scale, 100, 100, r.yFrom, r.yTo, 100, r.frames);
            break;
        }
        w->state = 1;
        break;
    }
    case 1: {
        s16 x = 0;
        s16 y = 0;
        SpriteHandle_GetPosition(w->s[0], &x, &y);
        // The first sprite alone decides the end of the fall. From 54 it stands at 104 after 25
        // moves, not yet past the limit, and at 106 after 26; the second has then gone from 39 to
        // 91.
        if (y > 104) {
            w->eva = 16;
            w->evb = 0;
            MoveAnim_SetBlendWeights(16, 0);
            w->swaps = 0;
            StartSwap(w);
            w->state = 2;
            break;
        }
        SpriteHandle_Move(w->s[0], 0, 2);
        SpriteHandle_Move(w->s[1], 0, 2);
        break;
    }
    case 2: {
        // Both movers are stepped before the test. Calling them inside the condition would let &&
        // skip the second one.
        s32 a = AnimMover_UpdateArcSpriteHandle(&w->lines[0], &w->arcs[0], w->s[0]);
        s32 b = AnimMover_UpdateArcSpriteHandle(&w->lines[1], &w->arcs[1], w->s[1]);
        if (a == 0 && b == 0) {
            // swaps is raised before the test, so after the fifth exchange it is 5 and the fade
            // follows without StartSwap reading past the last sign row.
            w->state = ++w->swaps < 5 ? 3 : 4;
        }
        break;
    }
    case 3:
        StartSwap(w);
        w->state = 2;
        break;
    default: {
        const s32 a = AnimMath_StepToward(&w->eva, 0, -2);
        const s32 b = AnimMath_StepToward(&w->evb, 16, 2);
        MoveAnim_SetBlendWeights(w->eva, w->evb);
        // The return after this teardown also keeps SwapLayers from reading the positions of
        // deleted handles.
        if (a != 0 && b != 0) {
            SpriteHandle_Delete(w->s[0]);
            SpriteHandle_Delete(w->s[1]);
            Finish(task, w, w->system);
            return;
        }
        break;
    }
    }
    SwapLayers(w);
    if (w->state >= 2) {
        SpriteHandle_TickAnimation(w->s[0]);
        SpriteHandle_TickAnimation(w->s[1]);
        SpriteSystem_UpdateSprites(w->manager);
    }
}

// ---- sprite effect 17: a sprite arcs over to the defender, turning ----

struct ArcTo {
    MoveAnimSystem *system;
    SpriteHandle *sprite;
    AnimMover line;
    AnimMover arc;
    AnimValue rotation;
};

// The arc decides how long the effect lives. The rotation may finish earlier, after its own 10
// frames, and the sprite then keeps its last angle.
void RunArcTo(SysTask *task, void *block)
{
    auto *a = static_cast<ArcTo *>(block);
    if (AnimMover_UpdateArcSpriteHandle(&a->line, &a->arc, a->sprite) == 0) {
        SpriteHandle_Delete(a->sprite);
        Finish(task, a, a->system);
        return;
    }
    if (AnimValue_Update(&a->rotation) != 0) {
        SpriteHandle_SetRotation(a->sprite, static_cast<u16>(a->rotation.value));
    }
    SpriteHandle_TickAnimation(a->sprite);
    if (SpriteManager *first = MoveAnim_GetFirstSpriteManager(a->system); first != nullptr) {
        SpriteSystem_UpdateSprites(first);
    }
}

// Null when no sprite could be made.
SpriteHandle *AddCopy(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager)
{
    SpriteHandleTemplate t {};
    MoveAnim_GetLastSpriteTemplate(&t, system);
    SpriteHandle *copy = SpriteSystem_AddSprite(spriteSystem, manager, &t);
    // A handle can exist without a sprite inside it. Deleting it here leaves callers one null test
    // for both kinds of failure.
    if (copy != nullptr && copy->sprite == nullptr) {
        SpriteHandle_Delete(copy);
        return nullptr;
    }
    return copy;
}

// The given sprite, or null after deleting an empty handle.
SpriteHandle *GivenSprite(SpriteHandle *sprite)
{
    // Callers must go on with the returned pointer, since the one they passed in may have been
    // deleted.
    if (sprite != nullptr && sprite->sprite == nullptr) {
        SpriteHandle_Delete(sprite);
        return nullptr;
    }
    return sprite;
}

} // namespace

// Prepares sprites and windows, while the background itself is loaded later, on the first run of
// RunOverlay.
void MoveEffect_StartScrollOverlay(MoveAnimSystem *system, const MoveScrollOverlayParams *params)
{
    // Only four sets exist.
    if (params->bgSet < 0 || static_cast<u32>(params->bgSet) >= kBgSets || !copyfx::HaveOwnSprites(system, 3)) {
        return;
    }
    auto *o = NewRecord<Overlay>(system);
    if (o == nullptr) {
        return;
    }
    o->params = *params;
    // Scrolling starts from 0 whatever the caller left in these fields.
    o->params.scrollX = 0;
    o->params.scrollY = 0;
    o->system = system;
    for (u32 i = 0; i < 3; i++) {
        o->s[i] = MoveAnim_GetOwnSprite(system, i);
    }
    SpriteHandle_SetOamPriority(o->s[0], 2);
    SpriteHandle_SetOamPriority(o->s[1], 2);
    // The battler choice affects the third sprite alone, and only outside contests: types 3 and 4
    // give it priority 3, types 2 and 5 priority 1, and other types hide it.
    const u32 battler = params->battlerChoice != 0 ? MoveAnim_GetDefender(system) : MoveAnim_GetAttacker(system);
    if (MoveAnim_GetMode(system) == MOVE_ANIM_MODE_CONTEST) {
        SpriteHandle_SetDrawFlag(o->s[2], 0);
        SpriteHandle_SetOamPriority(o->s[0], static_cast<u8>(MoveAnim_GetBgLayerByKind(system, 2)));
        SpriteHandle_SetOamPriority(o->s[1], static_cast<u8>(MoveAnim_GetBgLayerByKind(system, 2)));
    } else {
        switch (MoveAnim_ReadBattlerType(system, battler)) {
        case 3:
        case 4:
            SpriteHandle_SetOamPriority(o->s[2], 3);
            break;
        case 2:
        case 5:
            SpriteHandle_SetOamPriority(o->s[2], 1);
            break;
        default:
            SpriteHandle_SetDrawFlag(o->s[2], 0);
            break;
        }
    }
    // State 4 of RunOverlay reverses these settings, so a new window setting here needs its
    // counterpart there.
    MoveAnim_SetObjWindowPlanes(22, 1);
    MoveAnim_SetWindowOutside(27, 1);
    MoveAnim_SetWindowEnables(4);
    SpriteHandle_SetObjMode(o->s[1], 2);
    motion::Start(system, RunOverlay, o);
}

void MoveEffect_ScrollOverlayDown(MoveAnimSystem *system)
{
    StartOverlayWithStep(system, 3);
}

void MoveEffect_ScrollOverlayUp(MoveAnimSystem *system)
{
    StartOverlayWithStep(system, -3);
}

void MoveEffect_ScrollOverlayUpFast(MoveAnimSystem *system)
{
    StartOverlayWithStep(system, -6);
}

void MoveSpriteEffect_BlinkSqueezeFade(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager,
    SpriteHandle *sprite)
{
    sprite = GivenSprite(sprite);
    if (sprite == nullptr || spriteSystem == nullptr || manager == nullptr) {
        if (sprite != nullptr) {
            SpriteHandle_Delete(sprite);
        }
        return;
    }
    auto *b = NewRecord<Blink>(system);
    if (b == nullptr) {
        SpriteHandle_Delete(sprite);
        return;
    }
    // Its blink table has three rows.
    u32 count = MoveAnim_GetArg(system, 0);
    // An argument of 0 gives one sprite and 7 gives three, which keeps the index inside s, blinks
    // and kBlinkRows.
    count = count < 1 ? 1 : count > kBlinkCopies ? kBlinkCopies : count;
    b->system = system;
    b->manager = manager;
    b->s[0] = sprite;
    b->count = 1;
    for (u32 i = 1; i < count; i++) {
        if (SpriteHandle *copy = AddCopy(system, spriteSystem, manager); copy != nullptr) {
            // Slots are filled without gaps. If the first copy fails and the second succeeds, the
            // second takes slot 1 and blinks by row 1.
            b->s[b->count++] = copy;
        }
    }
    MoveAnim_SetSpriteBlend(system, -1, -1);
    b->eva = 15;
    b->evb = 0;
    MoveAnim_SetBlendWeights(15, 0);
    const u32 defender = MoveAnim_GetDefender(system);
    ScreenPos p {};
    MoveAnim_GetTypeScreenPos(MoveAnim_GetBattlerSide(system, defender) != 3 ? 1 : 0, MoveAnim_GetMode(system), &p);
    for (u32 i = 0; i < b->count; i++) {
        // The copies sit 4 apart, at 32, 28 and 24 added to p.y.
        Place(b->s[i], p.x, p.y + static_cast<s32>((8 - i) * 4));
        SpriteHandle_SetAffineMode(b->s[i], RENDERER_AFFINE_DOUBLE);
        SpriteHandle_SetObjMode(b->s[i], 1);
    }
    if (MoveAnim_StartEffectTaskWithPriority(system, RunBlink, b, 4096) == nullptr) {
        for (u32 i = 0; i < b->count; i++) {
            SpriteHandle_Delete(b->s[i]);
        }
    }
}

void MoveSpriteEffect_SwapArcPair(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager,
    SpriteHandle *sprite)
{
    sprite = GivenSprite(sprite);
    const u32 attacker = MoveAnim_GetAttacker(system);
    CreatureSprite *creature = MoveAnim_GetCreatureSprite(system, attacker);
    // The copy is made only when the other inputs are there, and the record only when the copy
    // exists, so one null test on w covers every failure.
    SpriteHandle *copy = sprite != nullptr && creature != nullptr && spriteSystem != nullptr && manager != nullptr
        ? AddCopy(system, spriteSystem, manager)
        : nullptr;
    auto *w = copy != nullptr ? NewRecord<Swap>(system) : nullptr;
    if (w == nullptr) {
        if (sprite != nullptr) {
            SpriteHandle_Delete(sprite);
        }
        if (copy != nullptr) {
            SpriteHandle_Delete(copy);
        }
        return;
    }
    w->system = system;
    w->manager = manager;
    w->s[0] = sprite;
    w->s[1] = copy;
    w->attacker = creature;
    w->baseY = CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_Y);
    w->height = MoveAnim_GetBattlerHeight(system, attacker);
    const u32 planes = 0x01 | 1u << MoveAnim_GetBgLayerAlt(system, 1) | 1u << MoveAnim_GetBgLayerAlt(system, 2);
    MoveAnim_SetSpriteBlendOver(system, planes, -1, -1);
    w->eva = 0;
    w->evb = 16;
    MoveAnim_SetBlendWeights(0, 16);
    const bool contest = MoveAnim_GetMode(system) == MOVE_ANIM_MODE_CONTEST;
    for (SpriteHandle *h : w->s) {
        SpriteHandle_SetObjMode(h, 1);
        SpriteHandle_SetOamPriority(h, static_cast<u8>(MoveAnim_GetEffectBgLayer(system) + 1));
    }
    Place(w->s[0], contest ? 160 : 100, 54);
    Place(w->s[1], contest ? 80 : 180, 39);
    AnimMover_InitScaleXY(&w->scale, 100, 100, kCrouchRows[0].yFrom, kCrouchRows[0].yTo, 100, kCrouchRows[0].frames);
    if (MoveAnim_StartEffectTask(system, RunSwap, w) == nullptr) {
        SpriteHandle_Delete(sprite);
        SpriteHandle_Delete(copy);
    }
}

void MoveSpriteEffect_ArcToDefender(MoveAnimSystem *system, SpriteSystem *, SpriteManager *, SpriteHandle *sprite)
{
    sprite = GivenSprite(sprite);
    const u32 attacker = MoveAnim_GetAttacker(system);
    const u32 defender = MoveAnim_GetDefender(system);
    CreatureSprite *a = MoveAnim_GetCreatureSprite(system, attacker);
    CreatureSprite *d = MoveAnim_GetCreatureSprite(system, defender);
    auto *r = sprite != nullptr && a != nullptr && d != nullptr ? NewRecord<ArcTo>(system) : nullptr;
    if (r == nullptr) {
        if (sprite != nullptr) {
            SpriteHandle_Delete(sprite);
        }
        return;
    }
    r->system = system;
    r->sprite = sprite;
    s32 f = MoveAnim_GetFacingSign(system, attacker);
    SpriteHandle_SetAffineMode(sprite, RENDERER_AFFINE_DOUBLE);
    ScreenPos from {};
    ScreenPos to {};
    MoveAnim_GetCreatureSpritePos(a, &from);
    MoveAnim_GetCreatureSpritePos(d, &to);
    // The low 16 bits are read as signed, so 0xFFF0 means -16.
    const s32 dx = static_cast<s16>(MoveAnim_GetArg(system, 0));
    const s32 dy = static_cast<s16>(MoveAnim_GetArg(system, 1));
    const u16 frames = static_cast<u16>(motion::Clamp16(MoveAnim_GetArg(system, 2)));
    const s32 height = static_cast<s16>(MoveAnim_GetArg(system, 3));
    // Both offsets are multiplied by the facing sign, so they mirror with the attacker.
    AnimMover_InitArc(&r->line, &r->arc, from.x, static_cast<s16>(to.x + f * dx), from.y, static_cast<s16>(to.y + f * dy),
        frames, height * 4096);
    const u8 ta = MoveAnim_ReadBattlerType(system, attacker);
    const u8 td = MoveAnim_ReadBattlerType(system, defender);
    if ((ta == 4 && td == 2) || (ta == 5 && td == 3)) {
        // Turning the sign after the path has been built changes the rotation alone.
        f = -f;
    }
    // With f at 1 the angle runs from 3640 to 23665, and with -1 from -16383 to -23665. The u16
    // cast wraps negative values, so -16383 is passed on as 49153.
    AnimValue_Init(&r->rotation, f >= 1 ? f * 3640 : f * 16383, f * 23665, 10);
    SpriteHandle_SetRotation(sprite, static_cast<u16>(r->rotation.value));
    // The first step is taken here, so the sprite is already on its path before the task runs.
    AnimMover_UpdateArcSpriteHandle(&r->line, &r->arc, sprite);
    SpriteHandle_TickAnimation(sprite);
    if (MoveAnim_StartEffectTask(system, RunArcTo, r) == nullptr) {
        SpriteHandle_Delete(sprite);
    }
}
