// Effects on BG layers and on the drawn part of a battler's picture: a
// background-set overlay on layer 2 that blends in, scrolls with slowing
// speed and blends out (effects 44, 45), a picture rising out of or
// sinking into a line (64, 67), a shake of layer 2's or 3's scroll (68)
// and the scanline wave on the battle background (76). A target without a
// creature sprite starts nothing.
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scanline/scanline.h"
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/move_anim_backgrounds.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/move_anim_internal.h"
#include "game/move_animation/move_anim_support.h"
#include "game/move_animation/effects/move_effects.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

namespace {

// The target code is the low byte of script argument 0; the upper bits are dropped before any
// lookup.
constexpr u32 kTargetCodeMask = 0xFF;
// Row count of a full picture. Battler heights are taken off it to get the rows that are drawn.
constexpr s32 kPictureRows = 80;

// State of effect 64. step is signed: a positive one lifts the picture and adds rows, a negative
// one lowers it and removes rows.
struct RiseOrSinkData {
    MoveAnimTaskContext head;
    CreatureSprite *sprite;
    s16 step;
    u32 interval;
    u32 rising;
    u32 counter;
    s32 y;
    s32 height;
    u32 ending;
};

// Writes the current height and Y, then advances both for the next step. Rising from 0 rows with
// step 4, the steps write 0, 4, 8 and so on; the 21st finds 80, clamps it and sets ending. That
// last height is still written, and the cleanup waits for the next call.
void RunRiseOrSink(SysTask *task, void *block)
{
    auto *data = static_cast<RiseOrSinkData *>(block);
    if (data->ending != 0) {
        MoveAnim_ResetCreatureSpriteScale(data->sprite);
        // The system pointer lives in the block, so it is read out before the block is freed. The
        // other tasks here do the same.
        MoveAnimSystem *system = data->head.system;
        MoveAnim_FreeTaskData(data);
        MoveAnim_EndEffectTask(system, task);
        return;
    }
    data->counter++;
    // An interval of 0 or 1 steps on each call, 3 on every third.
    if (data->counter < data->interval) {
        return;
    }
    data->counter = 0;
    const s32 bound = data->rising != 0 ? kPictureRows : 0;
    if (data->rising != 0 ? data->height >= bound : data->height <= bound) {
        data->height = bound;
        data->ending = 1;
    }
    CreatureSprite_SetAttribute(data->sprite, CREATURE_SPRITE_PARTIAL_HEIGHT, data->height);
    CreatureSprite_SetAttribute(data->sprite, CREATURE_SPRITE_Y, data->y);
    data->y -= data->step;
    data->height += data->step;
}

u8 Rows(s32 value)
{
    // A bare cast would wrap, turning -3 into 253 rows; here it becomes 0, and 300 becomes 255.
    return static_cast<u8>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// From a line, the window into the picture grows upward while Y stays. The other two move Y
// against the drawn height, so that the picture seems to pass through a fixed line.
enum RevealVariant : u32 {
    REVEAL_FROM_LINE,
    REVEAL_RISE,
    REVEAL_SINK,
};

// State of effect 67. startY and fullHeight stay as set at the start, because y and height may
// overshoot and RunReveal restores from these two.
struct RevealData {
    MoveAnimTaskContext head;
    CreatureSprite *sprite;
    s16 step;
    u32 interval;
    u32 counter;
    u32 variant;
    s32 top;    // from a line: the drawn part's top
    s32 height; // the drawn part's height
    s32 fullHeight;
    s32 y;
    s32 startY;
    u32 ending;
};

// True when the bound was reached.
bool StepReveal(RevealData *data)
{
    CreatureSprite *sprite = data->sprite;
    if (data->variant == REVEAL_FROM_LINE) {
        // top + height stays equal to fullHeight until the bound. With 60 rows and step 8, top
        // runs 52, 44 and so on to 4, and the eighth step gives -4, which is clamped. Reaching
        // exactly 0 is not the bound yet; one more step follows.
        data->top -= data->step;
        data->height += data->step;
        const bool bound = data->top < 0;
        if (bound) {
            // The whole picture shows: no rows below it.
            data->top = 0;
            data->height = data->fullHeight;
        }
        CreatureSprite_SetPartialDraw(sprite, 0, Rows(data->top), kPictureRows, Rows(data->height));
        return bound;
    }
    // y + height stays constant, which holds the line still. step is negative for a rise: with 60
    // rows and step -8 the eighth step gives height 64, cut to 60, while y ends 4 above startY.
    // Only the height is clamped here.
    data->y += data->step;
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_Y, data->y);
    data->height -= data->step;
    bool bound = false;
    if (data->variant == REVEAL_RISE && data->height > data->fullHeight) {
        data->height = data->fullHeight;
        bound = true;
    } else if (data->variant == REVEAL_SINK && data->height < 0) {
        data->height = 0;
        bound = true;
    }
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_PARTIAL_HEIGHT, data->height);
    return bound;
}

void RunReveal(SysTask *task, void *block)
{
    auto *data = static_cast<RevealData *>(block);
    CreatureSprite *sprite = data->sprite;
    if (data->ending != 0) {
        // Partial drawing is switched off after a sink as well, so the picture is whole again at
        // its old place. Y is put back because the last step can have carried it past startY.
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_PARTIAL_DRAW, 0);
        if (data->variant != REVEAL_FROM_LINE) {
            CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_Y, data->startY);
            CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_PARTIAL_HEIGHT, data->fullHeight);
        }
        MoveAnim_ResetCreatureSpriteScale(sprite);
        MoveAnimSystem *system = data->head.system;
        MoveAnim_FreeTaskData(data);
        MoveAnim_EndEffectTask(system, task);
        return;
    }
    // The counter is left alone for intervals of 0 and 1, which step on each call.
    if (data->interval > 1 && ++data->counter < data->interval) {
        return;
    }
    data->counter = 0;
    // A step of 0 never reaches its bound: it ends on its first step.
    if (StepReveal(data) || data->step == 0) {
        data->ending = 1;
    }
}

// State of effect 68. The touched flags remember which axes were moved, so that an axis the shake
// never used keeps its scroll.
struct ShakeLayerData {
    MoveAnimTaskContext head;
    u32 runs;
    u32 repetitions;
    s16 xAmplitude, yAmplitude;
    u32 interval, cycles;
    u32 layer;
    bool xTouched, yTouched;
    AnimMover shake;
};

void SetLayerOffset(const ShakeLayerData *data, u32 op, s32 value)
{
    if (data->head.bgConfig != nullptr) {
        Bg_SetOffset(data->head.bgConfig, data->layer, op, value);
    }
}

// State 0 sets up a shake, 1 runs it, 2 frees the task on a call of its own. State 0 falls
// straight into the first update, so no frame is lost between repetitions.
void RunShakeLayer(SysTask *task, void *block)
{
    auto *data = static_cast<ShakeLayerData *>(block);
    u8 &state = data->head.state[0];
    if (state == 2) {
        MoveAnimSystem *system = data->head.system;
        MoveAnim_FreeTaskData(data);
        MoveAnim_EndEffectTask(system, task);
        return;
    }
    if (state == 0) {
        AnimMover_InitShake(&data->shake, data->xAmplitude, data->yAmplitude, data->interval, data->cycles);
        state = 1;
    }
    if (AnimMover_UpdateShake(&data->shake) != 0) {
        if (data->shake.x != 0) {
            SetLayerOffset(data, BG_OP_SET_X, data->shake.x);
            data->xTouched = true;
        }
        if (data->shake.y != 0) {
            SetLayerOffset(data, BG_OP_SET_Y, data->shake.y);
            data->yTouched = true;
        }
        return;
    }
    // runs is compared before it is raised, so the layer shakes repetitions + 1 times: with 2, the
    // ends of the runs see 0, 1 and then 2, and the third one finishes.
    state = data->runs < data->repetitions ? 0 : 2;
    // The scroll goes to 0, not to a value saved beforehand.
    if (data->xTouched) {
        SetLayerOffset(data, BG_OP_SET_X, 0);
    }
    if (data->yTouched) {
        SetLayerOffset(data, BG_OP_SET_Y, 0);
    }
    data->runs++;
}

// State of effect 76. wave is null until the task's first call has started it.
struct WaveBgData {
    MoveAnimTaskContext head;
    u32 counter;
    u32 frames;
    ScanlineWaveEffect *wave;
};

// Shared by the normal end and by ReleaseWaveBg. The wave is stopped before the layer's scroll is
// put back.
void FreeWaveBg(WaveBgData *data)
{
    MoveAnim_FreeScanlineWave(data->wave);
    data->wave = nullptr;
    MoveAnim_RestoreLayerScroll(data->head.bgConfig, MoveAnim_GetBgLayerAlt(data->head.system, 2));
}

// Registered as the release function of the wave task. Its address also serves as a tag:
// MoveEffect_GetWaveEffectBgLines finds the task by comparing against it, so it must not be shared
// with another effect.
void ReleaseWaveBg(void *block)
{
    auto *data = static_cast<WaveBgData *>(block);
    FreeWaveBg(data);
    Heap_Free(data);
}

void RunWaveBg(SysTask *task, void *block)
{
    auto *data = static_cast<WaveBgData *>(block);
    MoveAnimSystem *system = data->head.system;
    // The first call starts the wave and counts nothing. With 30 frames the counter reaches 30 on
    // the 31st call, which ends the effect; 0 and 1 both end it on the second call.
    if (data->head.state[0] == 0) {
        data->wave = MoveAnim_StartScanlineWave(0, 160, 182, 0x20000, 200, MoveAnim_GetBgLayerAlt(system, 2), 0,
            MoveAnim_PackOffsets(0, 0), MoveAnim_GetHeapId(system));
        data->counter = 0;
        data->head.state[0] = 1;
        return;
    }
    if (++data->counter < data->frames) {
        return;
    }
    FreeWaveBg(data);
    MoveAnim_FreeTaskData(data);
    MoveAnim_EndEffectTask(system, task);
}

// Counts from script words: a hostile word could hold a script for years.
u32 Clamp16(u32 value)
{
    return value > 0xFFFF ? 0xFFFF : value;
}

// State of effects 44 and 45. eva is the weight of the overlay, evb the weight of what lies under
// it; target is the eva effect 44 climbs to.
struct OverlayData {
    MoveAnimTaskContext head;
    u32 fixed; // effect 45
    u32 done;
    s32 target;
    s16 x, y, xSpeed, ySpeed;
    u32 decay;
    u32 counter;
    s32 eva, evb;
};

constexpr u32 kOverlayLayer = 2;

// True when a weight moved.
bool Toward(s32 *weight, bool move, s32 step)
{
    // The caller passes the limit test in as move, so the weight changes by one whole step or not
    // at all and may stop short of its goal. RunOverlay then snaps it.
    if (move) {
        *weight += step;
    }
    return move;
}

s16 Slow(s16 speed)
{
    return static_cast<s16>(speed < 0 ? speed + 1 : 0);
}

void StepOverlayScroll(OverlayData *data)
{
    // Tested before this frame's move, and only vertically: a sideways scroll has no bound and
    // ends through the stopped speeds below.
    if ((data->ySpeed > 0 && data->y > 511) || (data->ySpeed < 0 && data->y < -411)) {
        data->done = 1;
    }
    // Stopped speeds never reach a bound: the overlay would wait forever.
    if (data->xSpeed == 0 && data->ySpeed == 0) {
        data->done = 1;
    }
    data->x = static_cast<s16>(data->x + data->xSpeed);
    data->y = static_cast<s16>(data->y + data->ySpeed);
    // The comparison comes before the count, so the speeds change on every decay + 2nd call: with
    // decay 4 the counter is seen as 0 to 5, and the sixth call slows them.
    if (data->counter > data->decay) {
        data->ySpeed = Slow(data->ySpeed);
        data->xSpeed = Slow(data->xSpeed);
        data->counter = 0;
    } else {
        data->counter++;
    }
    if (data->head.bgConfig != nullptr) {
        Bg_SetOffset(data->head.bgConfig, kOverlayLayer, BG_OP_SET_X, data->x);
        Bg_SetOffset(data->head.bgConfig, kOverlayLayer, BG_OP_SET_Y, data->y);
    }
}

void RunOverlay(SysTask *task, void *block)
{
    auto *data = static_cast<OverlayData *>(block);
    u8 &state = data->head.state[0];
    switch (state) {
    case 0:
        // The weights are set before the layer is switched on. eva is 0 here, so the overlay does
        // not flash up at full strength.
        MoveAnim_SetMainBlendAlpha(0x04, 0x39, static_cast<u32>(data->eva), static_cast<u32>(data->evb));
        Bg_ToggleLayer(kOverlayLayer, 1);
        state = 1;
        [[fallthrough]];
    case 1: {
        // Effect 45 takes eva from 0 to 16 and evb from 16 to 4. Effect 44 with target 12 stops
        // eva at 10 and evb, from 31, at 9; the first call on which neither moves snaps them to 12
        // and 7. In the next line Toward stands left of ||, so evb moves even when eva did.
        bool moved = data->fixed != 0 ? Toward(&data->eva, data->eva <= 15, 2) : Toward(&data->eva, data->eva < data->target - 2, 2);
        moved = Toward(&data->evb, data->evb >= (data->fixed != 0 ? 5 : 10), -2) || moved;
        if (!moved) {
            data->eva = data->fixed != 0 ? 16 : data->target;
            data->evb = data->fixed != 0 ? 4 : 7;
            state = 2;
        }
        MoveAnim_SetBlendWeights(data->eva, data->evb);
        break;
    }
    case 2:
        // done may already have been set during the fade-in; this state then lasts a single call.
        if (data->done != 0) {
            state = 3;
        }
        break;
    case 3: {
        // The way back: eva falls to 2 or less, evb climbs to 16 (effect 45) or 29 (effect 44),
        // then both snap to 0 and 31 and the layer is switched off one call later.
        bool moved = Toward(&data->eva, data->eva >= 3, -2);
        moved = Toward(&data->evb, data->evb <= (data->fixed != 0 ? 15 : 28), 2) || moved;
        if (!moved) {
            data->eva = 0;
            data->evb = 31;
            state = 4;
        }
        MoveAnim_SetBlendWeights(data->eva, data->evb);
        break;
    }
    default: {
        Bg_ToggleLayer(kOverlayLayer, 0);
        MoveAnimSystem *system = data->head.system;
        MoveAnim_FreeTaskData(data);
        MoveAnim_EndEffectTask(system, task);
        return;
    }
    }
    // Runs in the fades too, so the overlay keeps scrolling while it blends. The last state
    // returns before this, because data is gone by then.
    StepOverlayScroll(data);
}

void StartOverlay(MoveAnimSystem *system, u32 fixed)
{
    auto *data = static_cast<OverlayData *>(MoveAnim_AllocTaskData(system, sizeof(OverlayData)));
    if (data == nullptr) {
        return;
    }
    MoveAnim_InitTaskContext(system, &data->head);
    auto arg = [system](u32 i) { return static_cast<s32>(MoveAnim_GetArg(system, i)); };
    // The record keeps 16-bit values: a wider word would overflow the flip.
    auto half = [system](u32 i) { return static_cast<s32>(static_cast<s16>(MoveAnim_GetArg(system, i))); };
    s32 x = half(1);
    s32 y = half(2);
    s32 xSpeed = half(3);
    s32 ySpeed = half(4);
    const bool attackerOpposite = MoveAnim_GetBattlerSide(system, MoveAnim_GetAttacker(system)) == 4;
    // The mirrored start is the exact negative of the plain one: x 10, y 20 gives 10, 104 here and
    // -10, -104 for an attacker on side 4. Argument 5 switches the mirroring on.
    if (arg(5) != 0 && attackerOpposite) {
        x = -x;
        y = -y - 84;
        xSpeed = -xSpeed;
        ySpeed = -ySpeed;
    } else {
        y += 84;
    }
    // Comes after the mirroring, so for a mirrored attacker the two sign changes of xSpeed cancel
    // out.
    if (MoveAnim_GetMode(system) == MOVE_ANIM_MODE_CONTEST) {
        xSpeed = -xSpeed;
    }
    data->fixed = fixed;
    data->target = arg(6);
    data->decay = MoveAnim_GetArg(system, 7);
    data->x = static_cast<s16>(x);
    data->y = static_cast<s16>(y);
    data->xSpeed = static_cast<s16>(xSpeed);
    data->ySpeed = static_cast<s16>(ySpeed);
    data->eva = 0;
    // Must match the ranges RunOverlay steps through: 16 down to 4 for effect 45, 31 down to 7 for
    // effect 44.
    data->evb = fixed != 0 ? 16 : 31;
    // Hidden while its tiles, palette and tilemap are exchanged; RunOverlay shows it again on its
    // first call.
    Bg_ToggleLayer(kOverlayLayer, 0);
    const u32 set = MoveAnim_GetArg(system, 0);
    BgConfig *bg = data->head.bgConfig;
    if (MoveAnim_IsBgSetValid(set) && bg != nullptr) {
        const u32 archive = MOVE_ANIM_BG_ARCHIVE;
        const u32 chars = MoveAnim_GetBgSetMember(set, MOVE_ANIM_BG_CHARS);
        if (MoveAnim_HasGraphicsMember(45, archive, chars)) {
            Graphics_LoadBgTiles(archive, chars, bg, kOverlayLayer, 0, 0, 1, MoveAnim_GetHeapId(system));
        }
        if (data->head.paletteData != nullptr
            && MoveAnim_HasGraphicsMember(45, archive, MoveAnim_GetBgSetMember(set, MOVE_ANIM_BG_PALETTE))) {
            // 32 bytes are 16 colours. The offset counts colours too, so 144 is 9 x 16 and palette
            // 9 of the main BG is replaced.
            PaletteData_LoadFromArchive(data->head.paletteData, archive, MoveAnim_GetBgSetMember(set, MOVE_ANIM_BG_PALETTE),
                MoveAnim_GetHeapId(system), PALETTE_KIND_MAIN_BG, 32, 144);
        }
        // Cleared first, so that no old map stays on the layer when the tilemap member is missing.
        Bg_ClearTilemap(bg, kOverlayLayer);
        // Contest mode wins over the mirrored map, and the mirrored map depends on the attacker's
        // side alone, not on argument 5.
        u32 column = MOVE_ANIM_BG_TILEMAP;
        if (MoveAnim_GetMode(system) == MOVE_ANIM_MODE_CONTEST) {
            column = MOVE_ANIM_BG_TILEMAP_CONTEST;
        } else if (attackerOpposite) {
            column = MOVE_ANIM_BG_TILEMAP_MIRRORED;
        }
        if (MoveAnim_HasGraphicsMember(45, archive, MoveAnim_GetBgSetMember(set, column))) {
            Graphics_LoadBgTilemap(archive, MoveAnim_GetBgSetMember(set, column), bg, kOverlayLayer, 0, 0, 1,
                MoveAnim_GetHeapId(system));
        }
        Bg_SetOffset(bg, kOverlayLayer, BG_OP_SET_X, data->x);
        Bg_SetOffset(bg, kOverlayLayer, BG_OP_SET_Y, data->y);
    } else if (!MoveAnim_IsBgSetValid(set)) {
        MoveAnim_GetBgSetMember(set, 0); // logs it
    }
    // The task starts even when nothing was loaded, so the blend and scroll still take their time
    // in the script.
    MoveAnim_StartEffectTask(system, RunOverlay, data);
}

} // namespace

void MoveEffect_ScrollBgOverlay(MoveAnimSystem *system)
{
    StartOverlay(system, 0);
}

void MoveEffect_ScrollBgOverlayFixed(MoveAnimSystem *system)
{
    StartOverlay(system, 1);
}

void MoveEffect_RiseOrSinkBattler(MoveAnimSystem *system)
{
    const u32 code = MoveAnim_GetArg(system, 0) & kTargetCodeMask;
    BattlerSpriteEntry entries[4] {};
    u32 count = 0;
    MoveAnim_CollectBattlerSprites(system, code, entries, &count);
    // Only the first sprite collected for the target code is used, even when the code names
    // several battlers.
    if (count == 0 || entries[0].sprite == nullptr) {
        return;
    }
    auto *data = static_cast<RiseOrSinkData *>(MoveAnim_AllocTaskData(system, sizeof(RiseOrSinkData)));
    if (data == nullptr) {
        return;
    }
    MoveAnim_InitTaskContext(system, &data->head);
    CreatureSprite *sprite = entries[0].sprite;
    const u32 battler = MoveAnim_GetBattlerByTargetCode(system, code);
    const s32 step = static_cast<s32>(MoveAnim_GetArg(system, 3));
    // Read before SetPartialDraw below changes it. A rise starts from this height, a sink from 80
    // minus it: 20 gives 60.
    const s32 drawn = CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_PARTIAL_HEIGHT);
    data->sprite = sprite;
    data->rising = MoveAnim_GetArg(system, 1) != 0 ? 1 : 0;
    data->height = data->rising != 0 ? drawn : kPictureRows - drawn;
    data->step = static_cast<s16>(data->rising != 0 ? step : -step);
    data->interval = MoveAnim_GetArg(system, 4);
    data->y = CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y);
    // A battler height of 16 leaves 64 rows. The clamp keeps the cast to u8 from wrapping.
    const s32 rows = kPictureRows - MoveAnim_GetBattlerHeight(system, battler);
    CreatureSprite_SetPartialDraw(sprite, 0, 0, kPictureRows, static_cast<u8>(rows < 0 ? 0 : rows));
    MoveAnim_StartEffectTask(system, RunRiseOrSink, data);
}

void MoveEffect_RevealBattler(MoveAnimSystem *system)
{
    const u32 code = MoveAnim_GetArg(system, 0) & kTargetCodeMask;
    BattlerSpriteEntry entries[4] {};
    u32 count = 0;
    MoveAnim_CollectBattlerSprites(system, code, entries, &count);
    if (count == 0 || entries[0].sprite == nullptr) {
        return;
    }
    auto *data = static_cast<RevealData *>(MoveAnim_AllocTaskData(system, sizeof(RevealData)));
    if (data == nullptr) {
        return;
    }
    MoveAnim_InitTaskContext(system, &data->head);
    CreatureSprite *sprite = entries[0].sprite;
    data->sprite = sprite;
    data->step = static_cast<s16>(MoveAnim_GetArg(system, 3));
    data->interval = MoveAnim_GetArg(system, 4);
    const s32 full = kPictureRows - MoveAnim_GetBattlerHeight(system, MoveAnim_GetBattlerByTargetCode(system, code));
    data->fullHeight = full < 0 ? 0 : full;
    data->startY = CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y);
    data->y = data->startY;
    // Argument 5 picks the line variant whatever the step. Otherwise the sign of the step decides:
    // 0 or less rises, more than 0 sinks.
    if (MoveAnim_GetArg(system, 5) != 0) {
        data->variant = REVEAL_FROM_LINE;
        data->top = data->fullHeight;
        data->height = 0;
        CreatureSprite_SetPartialDraw(sprite, 0, Rows(data->top), kPictureRows, 0);
    } else if (data->step <= 0) {
        data->variant = REVEAL_RISE;
        data->height = 0;
        // Starts lower by the whole drawn height with no rows shown, so that the rise ends near
        // startY.
        data->y = data->startY + data->fullHeight;
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_Y, data->y);
        CreatureSprite_SetPartialDraw(sprite, 0, 0, kPictureRows, 0);
    } else {
        data->variant = REVEAL_SINK;
        data->height = data->fullHeight;
        CreatureSprite_SetPartialDraw(sprite, 0, 0, kPictureRows, Rows(data->fullHeight));
    }
    MoveAnim_StartEffectTask(system, RunReveal, data);
}

void MoveEffect_ShakeBgLayer(MoveAnimSystem *system)
{
    auto *data = static_cast<ShakeLayerData *>(MoveAnim_AllocTaskData(system, sizeof(ShakeLayerData)));
    if (data == nullptr) {
        return;
    }
    MoveAnim_InitTaskContext(system, &data->head);
    data->xAmplitude = static_cast<s16>(MoveAnim_GetArg(system, 0));
    data->yAmplitude = static_cast<s16>(MoveAnim_GetArg(system, 1));
    data->interval = Clamp16(MoveAnim_GetArg(system, 2));
    data->cycles = Clamp16(MoveAnim_GetArg(system, 3));
    data->repetitions = Clamp16(MoveAnim_GetArg(system, 4));
    // Any value but 0 shakes layer 2; 0 shakes layer 3.
    data->layer = MoveAnim_GetArg(system, 5) != 0 ? 2 : 3;
    MoveAnim_StartEffectTask(system, RunShakeLayer, data);
}

void MoveEffect_WaveEffectBg(MoveAnimSystem *system)
{
    auto *data = static_cast<WaveBgData *>(MoveAnim_AllocTaskData(system, sizeof(WaveBgData)));
    if (data == nullptr) {
        return;
    }
    MoveAnim_InitTaskContext(system, &data->head);
    data->frames = Clamp16(MoveAnim_GetArg(system, 0));
    // The release function can only be attached to a task that was created. Until it is attached,
    // the line table lookup does not find the effect.
    if (SysTask *task = MoveAnim_StartEffectTask(system, RunWaveBg, data)) {
        MoveAnim_SetTaskRelease(system, task, ReleaseWaveBg);
    }
}

u32 *MoveEffect_GetWaveEffectBgLines(const MoveAnimSystem *system)
{
    for (const MoveAnimLiveTask &live : system->context->liveTasks) {
        if (live.task != nullptr && live.release == ReleaseWaveBg) {
            auto *data = static_cast<WaveBgData *>(live.data);
            // The task is live before its first call has started the wave; there is no table to
            // give out yet.
            if (data->wave == nullptr) {
                return nullptr;
            }
            // The table finished last, which the frame's transfer sends.
            return static_cast<u32 *>(ScanlineBuffer_GetOther(static_cast<ScanlineWave *>(data->wave->head.object)->buffer));
        }
    }
    return nullptr;
}
