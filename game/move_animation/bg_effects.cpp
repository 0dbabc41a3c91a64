// Effects that draw only part of a battler's picture so that it rises out
// of or sinks into a line. A target without a creature sprite starts
// nothing.
#include "game/graphics/creature_sprite.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/move_anim_support.h"
#include "game/move_animation/move_effects.h"
#include "game/system/memory/sys_task.h"

namespace {

constexpr u32 kTargetCodeMask = 0xFF;
constexpr s32 kPictureRows = 80;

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
    if (data->ending != 0) {
        MoveAnim_ResetCreatureSpriteScale(data->sprite);
        MoveAnimSystem *system = data->head.system;
        MoveAnim_FreeTaskData(data);
        MoveAnim_EndEffectTask(system, task);
        return;
    }
    data->counter++;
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

} // namespace

void MoveEffect_RiseOrSinkBattler(MoveAnimSystem *system)
{
    const u32 code = MoveAnim_GetArg(system, 0) & kTargetCodeMask;
    BattlerSpriteEntry entries[4] {};
    u32 count = 0;
    MoveAnim_CollectBattlerSprites(system, code, entries, &count);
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
    const s32 drawn = CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_PARTIAL_HEIGHT);
    data->sprite = sprite;
    data->rising = MoveAnim_GetArg(system, 1) != 0 ? 1 : 0;
    data->height = data->rising != 0 ? drawn : kPictureRows - drawn;
    data->step = static_cast<s16>(data->rising != 0 ? step : -step);
    data->interval = MoveAnim_GetArg(system, 4);
    data->y = CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y);
    const s32 rows = kPictureRows - MoveAnim_GetBattlerHeight(system, battler);
    CreatureSprite_SetPartialDraw(sprite, 0, 0, kPictureRows, static_cast<u8>(rows < 0 ? 0 : rows));
    MoveAnim_StartEffectTask(system, RunRiseOrSink, data);
}
