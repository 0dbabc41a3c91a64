// Effects on BG layers and on the drawn part of a battler's picture: a
// background-set overlay on layer 2 that blends in, scrolls with slowing
// speed and blends out (effects 44, 45), and a picture rising out of or
// sinking into a line (64). A target without a creature sprite starts
// nothing.
#include "game/graphics/bg_config.h"
#include "game/graphics/creature_sprite.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette_data.h"
#include "game/move_animation/move_anim_backgrounds.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/move_anim_support.h"
#include "game/move_animation/move_effects.h"
#include "game/system/memory/sys_task.h"

namespace {

constexpr u32 kTargetCodeMask = 0xFF;
constexpr s32 kPictureRows = 80;

// Work block of the rise-or-sink task. The sign of step gives the direction: positive grows the
// drawn height and lowers y, negative does the reverse.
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

void RunRiseOrSink(SysTask *task, void *block)
{
    auto *data = static_cast<RiseOrSinkData *>(block);
    // The ending flag is set together with the last height, and the cleanup waits for the next
    // run, so that height stays set until then.
    if (data->ending != 0) {
        MoveAnim_ResetCreatureSpriteScale(data->sprite);
        // The system pointer lives in the block, so it is copied out before the block is freed.
        MoveAnimSystem *system = data->head.system;
        MoveAnim_FreeTaskData(data);
        MoveAnim_EndEffectTask(system, task);
        return;
    }
    data->counter++;
    // An interval of 3 moves the picture on every third run; 0 and 1 both move it on every run.
    if (data->counter < data->interval) {
        return;
    }
    data->counter = 0;
    const s32 bound = data->rising != 0 ? kPictureRows : 0;
    // The bound is tested before the height is applied. Rising from 0 by 8, the steps set 0, 8 and
    // so on, and the eleventh sets 80 and ends the effect; a step that overshoots is cut to the
    // bound.
    if (data->rising != 0 ? data->height >= bound : data->height <= bound) {
        data->height = bound;
        data->ending = 1;
    }
    CreatureSprite_SetAttribute(data->sprite, CREATURE_SPRITE_PARTIAL_HEIGHT, data->height);
    CreatureSprite_SetAttribute(data->sprite, CREATURE_SPRITE_Y, data->y);
    // Moving y against the height by the same amount keeps y + height constant, so the picture's
    // lower line stays in place.
    data->y -= data->step;
    data->height += data->step;
}

// Work block of the overlay task: scroll position and speeds, the two blend weights, and the count
// that spaces out the slowing.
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
    // The caller passes its own bound test, so nothing is clamped here; exact end values are set
    // once neither weight moves.
    if (move) {
        *weight += step;
    }
    return move;
}

s16 Slow(s16 speed)
{
    // A speed of -3 becomes -2, while a speed of 0 or more becomes 0.
    return static_cast<s16>(speed < 0 ? speed + 1 : 0);
}

void StepOverlayScroll(OverlayData *data)
{
    // Only the bound in the direction of travel counts, so an overlay may start beyond the
    // opposite one. The flag is never cleared again.
    if ((data->ySpeed > 0 && data->y > 511) || (data->ySpeed < 0 && data->y < -411)) {
        data->done = 1;
    }
    // Stopped speeds never reach a bound: the overlay would wait forever.
    if (data->xSpeed == 0 && data->ySpeed == 0) {
        data->done = 1;
    }
    data->x = static_cast<s16>(data->x + data->xSpeed);
    data->y = static_cast<s16>(data->y + data->ySpeed);
    // With a decay of 2, three calls raise the counter to 3 and the fourth slows the speeds, so
    // they change every decay + 2 calls.
    if (data->counter > data->decay) {
        data->ySpeed = Slow(data->ySpeed);
        data->xSpeed = Slow(data->xSpeed);
        data->counter = 0;
    } else {
        data->counter++;
    }
    // Without a BG config the position still advances, so the effect reaches its end.
    if (data->head.bgConfig != nullptr) {
        Bg_SetOffset(data->head.bgConfig, kOverlayLayer, BG_OP_SET_X, data->x);
        Bg_SetOffset(data->head.bgConfig, kOverlayLayer, BG_OP_SET_Y, data->y);
    }
}

// State 0 shows the layer, 1 blends in, 2 waits for the scroll to be done, 3 blends out, and the
// last state cleans up. The overlay scrolls through all but the cleanup, so done may already be
// set when state 2 is reached.
void RunOverlay(SysTask *task, void *block)
{
    auto *data = static_cast<OverlayData *>(block);
    u8 &state = data->head.state[0];
    switch (state) {
    case 0:
        // The blend is set before the layer is shown, so the overlay starts at weight 0 instead of
        // flashing up.
        MoveAnim_SetMainBlendAlpha(0x04, 0x39, static_cast<u32>(data->eva), static_cast<u32>(data->evb));
        Bg_ToggleLayer(kOverlayLayer, 1);
        state = 1;
        [[fallthrough]];
    case 1: {
        // In the fixed form eva goes from 0 to 16 in 8 runs and evb from 16 to 4 in 6; the ninth
        // run moves neither and goes on to state 2.
        bool moved = data->fixed != 0 ? Toward(&data->eva, data->eva <= 15, 2) : Toward(&data->eva, data->eva < data->target - 2, 2);
        // Toward has to stand left of the ||: the other way round, evb would not move while eva
        // still does.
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
        if (data->done != 0) {
            state = 3;
        }
        break;
    case 3: {
        // The fixed form takes eva from 16 to 2 in 7 runs, and the eighth sets the end weights 0
        // and 31.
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
        // The block is gone, so this must not reach the scroll step below.
        return;
    }
    }
    StepOverlayScroll(data);
}

void StartOverlay(MoveAnimSystem *system, u32 fixed)
{
    auto *data = static_cast<OverlayData *>(MoveAnim_AllocTaskData(system, sizeof(OverlayData)));
    if (data == nullptr) {
        return;
    }
    MoveAnim_InitTaskContext(system, &data->head);
    // Arguments are read as signed because offsets and speeds may be negative.
    auto arg = [system](u32 i) { return static_cast<s32>(MoveAnim_GetArg(system, i)); };
    s32 x = arg(1);
    s32 y = arg(2);
    s32 xSpeed = arg(3);
    s32 ySpeed = arg(4);
    const bool attackerOpposite = MoveAnim_GetBattlerSide(system, MoveAnim_GetAttacker(system)) == 4;
    // Mirroring needs both the script's flag and an attacker on side 4. Position (10, 20) becomes
    // (-10, -104) when mirrored and (10, 104) otherwise.
    if (arg(5) != 0 && attackerOpposite) {
        x = -x;
        y = -y - 84;
        xSpeed = -xSpeed;
        ySpeed = -ySpeed;
    } else {
        y += 84;
    }
    // This comes on top of the mirroring, so with both the x speed has its original sign again.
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
    data->evb = fixed != 0 ? 16 : 31;
    // The layer stays hidden while its tiles, palette and tilemap are replaced; state 0 shows it.
    Bg_ToggleLayer(kOverlayLayer, 0);
    const u32 set = MoveAnim_GetArg(system, 0);
    BgConfig *bg = data->head.bgConfig;
    // Without a valid set or a BG config nothing is loaded, but the task still starts and runs to
    // its end.
    if (MoveAnim_IsBgSetValid(set) && bg != nullptr) {
        const u32 archive = MOVE_ANIM_BG_ARCHIVE;
        Graphics_LoadBgTiles(archive, MoveAnim_GetBgSetMember(set, MOVE_ANIM_BG_CHARS), bg, kOverlayLayer, 0, 0, 1,
            MoveAnim_GetHeapId(system));
        if (data->head.paletteData != nullptr) {
            PaletteData_LoadFromArchive(data->head.paletteData, archive, MoveAnim_GetBgSetMember(set, MOVE_ANIM_BG_PALETTE),
                MoveAnim_GetHeapId(system), PALETTE_KIND_MAIN_BG, 32, 144);
        }
        Bg_ClearTilemap(bg, kOverlayLayer);
        // The contest tilemap takes precedence over the mirrored one.
        u32 column = MOVE_ANIM_BG_TILEMAP;
        if (MoveAnim_GetMode(system) == MOVE_ANIM_MODE_CONTEST) {
            column = MOVE_ANIM_BG_TILEMAP_CONTEST;
        } else if (attackerOpposite) {
            column = MOVE_ANIM_BG_TILEMAP_MIRRORED;
        }
        Graphics_LoadBgTilemap(archive, MoveAnim_GetBgSetMember(set, column), bg, kOverlayLayer, 0, 0, 1,
            MoveAnim_GetHeapId(system));
        Bg_SetOffset(bg, kOverlayLayer, BG_OP_SET_X, data->x);
        Bg_SetOffset(bg, kOverlayLayer, BG_OP_SET_Y, data->y);
    } else if (!MoveAnim_IsBgSetValid(set)) {
        MoveAnim_GetBgSetMember(set, 0); // logs it
    }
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
    // Only the first collected sprite is moved, even if the code yields more.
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
    // Read before CreatureSprite_SetPartialDraw below sets up the drawn part.
    const s32 drawn = CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_PARTIAL_HEIGHT);
    data->sprite = sprite;
    data->rising = MoveAnim_GetArg(system, 1) != 0 ? 1 : 0;
    // A drawn height of 0 starts a rise at 0 and a sink at the full 80 rows.
    data->height = data->rising != 0 ? drawn : kPictureRows - drawn;
    data->step = static_cast<s16>(data->rising != 0 ? step : -step);
    data->interval = MoveAnim_GetArg(system, 4);
    data->y = CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y);
    const s32 rows = kPictureRows - MoveAnim_GetBattlerHeight(system, battler);
    // A battler height above 80 would give a negative count, and the u8 cast would turn -10 into
    // 246.
    CreatureSprite_SetPartialDraw(sprite, 0, 0, kPictureRows, static_cast<u8>(rows < 0 ? 0 : rows));
    MoveAnim_StartEffectTask(system, RunRiseOrSink, data);
}
