// Effects on the main screen's windows and the sprite mosaic: the
// attacker vanishing into a waving copy of the background behind an OBJ
// window (55), an OBJ-window frame for one frame (56), a sprite whose
// mosaic grows or shrinks (69) and a sprite that drops in jolts behind
// window 0 (75). An own sprite that does not exist starts nothing.
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/move_anim_backgrounds.h"
#include "game/move_animation/move_anim_internal.h"
#include "game/move_animation/move_anim_support.h"
#include "game/move_animation/effects/move_effects.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"

namespace {

// The layer both OBJ-window effects prepare at their start and reset at their end. The wave must
// run on this same layer, since its end restores this layer's scroll.
constexpr u32 kCopyLayer = 2;
constexpr u32 kObjWindowMode = 2;
constexpr u32 kSemiTransparentMode = 1;
constexpr u32 kAffineDouble = 2;
constexpr u32 kObjWindowOnly = 4;
constexpr u32 kWindow0Only = 1;
constexpr u32 kWaveFrames = 120;

// The manager can be missing, so each frame function goes through this check instead of updating
// it directly.
void UpdateOwnManager(const MoveAnimTaskContext &head)
{
    if (head.ownSpriteManager != nullptr) {
        SpriteSystem_UpdateSprites(head.ownSpriteManager);
    }
}

// The record owns wave, which is set only while state 2 runs. The fade sits inside the record and
// is worked on by a task of its own, so it has to be stopped before the record is freed.
struct WaveWindowData {
    MoveAnimTaskContext head;
    SpriteHandle *window;
    SpriteHandle *shade;
    ScanlineWaveEffect *wave;
    u32 counter;
    BlendWeightFade fade;
};

// A delete mid-scene must not leave the fade's task or the wave behind.
void ReleaseWaveWindow(void *block)
{
    auto *data = static_cast<WaveWindowData *>(block);
    MoveAnim_StopBlendFade(&data->fade);
    MoveAnim_FreeScanlineWave(data->wave);
    // The pointer is only compared with null here, not followed. It tells whether the wave was
    // still running, and only then does the layer's scroll need restoring.
    if (data->wave != nullptr) {
        MoveAnim_RestoreLayerScroll(data->head.bgConfig, kCopyLayer);
    }
    Heap_Free(data);
}

// The sprite is looked up again on each call, so an attacker whose sprite is missing or inactive
// is passed over.
void SetAttackerHidden(MoveAnimSystem *system, s32 hidden)
{
    if (CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, MoveAnim_GetAttacker(system))) {
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_HIDDEN, hidden);
    }
}

// A small state machine that moves on by at most one state a frame: 0 hides the attacker, 1 waits
// for the opening fade and starts the wave, 2 lets it run, 3 waits for the closing fade and shows
// the attacker again, and 4 falls to the default, which cleans up.
void RunWaveWindow(SysTask *task, void *block)
{
    auto *data = static_cast<WaveWindowData *>(block);
    MoveAnimSystem *system = data->head.system;
    u8 &state = data->head.state[0];
    switch (state) {
    case 0:
        SetAttackerHidden(system, 1);
        state = 1;
        break;
    case 1:
        if (MoveAnim_IsBlendFadeDone(&data->fade)) {
            // MoveAnim_GetBgLayer gives role + 1, so role 1 is layer 2, the same as kCopyLayer.
            // Changing one without the other would wave one layer and restore another.
            data->counter = 0;
            data->wave = MoveAnim_StartScanlineWave(0, 160, 364, 0xC000, 200, MoveAnim_GetBgLayer(system, 1), 0,
                MoveAnim_PackOffsets(0, 0), MoveAnim_GetHeapId(system));
            state = 2;
        }
        break;
    case 2:
        // The counter was set to 0 in the frame that started the wave, so the 120th run of this
        // state ends it.
        if (++data->counter >= kWaveFrames) {
            MoveAnim_FreeScanlineWave(data->wave);
            // Cleared at once, because a delete during the closing fade runs ReleaseWaveWindow,
            // which would otherwise free the wave a second time.
            data->wave = nullptr;
            MoveAnim_RestoreLayerScroll(data->head.bgConfig, kCopyLayer);
            // The opening fade's weights in reverse: 16 to 2 and 2 to 16 there, 2 to 16 and 16 to
            // 2 here, over the same 16 frames.
            MoveAnim_StartBlendFade(&data->fade, 2, 16, 16, 2, 16);
            state = 3;
        }
        break;
    case 3:
        if (MoveAnim_IsBlendFadeDone(&data->fade)) {
            SetAttackerHidden(system, 0);
            state = 4;
        }
        break;
    default:
        MoveAnim_SetWindowEnables(0);
        MoveAnim_ResetEffectBgLayer(system, kCopyLayer);
        // The fade must stop before its memory goes with the record. The return below is needed
        // too, since the sprite ticks after the switch read the freed record.
        MoveAnim_StopBlendFade(&data->fade);
        MoveAnim_FreeTaskData(data);
        MoveAnim_EndEffectTask(system, task);
        return;
    }
    SpriteHandle_TickAnimation(data->shade);
    SpriteHandle_TickAnimation(data->window);
    UpdateOwnManager(data->head);
}

struct WindowFrameData {
    MoveAnimTaskContext head;
};

// Ends on its first run, so the window set up by MoveEffect_ObjWindowFrame stands only until then.
void RunWindowFrame(SysTask *task, void *block)
{
    auto *data = static_cast<WindowFrameData *>(block);
    MoveAnimSystem *system = data->head.system;
    MoveAnim_SetWindowEnables(0);
    MoveAnim_ResetEffectBgLayer(system, kCopyLayer);
    MoveAnim_FreeTaskData(data);
    MoveAnim_EndEffectTask(system, task);
}

// The mosaic's width h and height v move together by step towards target, which is 0 for a
// negative step and 15 otherwise.
struct MosaicData {
    MoveAnimTaskContext head;
    SpriteHandle *sprite;
    s16 step;
    s32 h;
    s32 v;
    s32 target;
};

// False once the size reached its target: the effect ends.
bool StepMosaic(MosaicData *data)
{
    // Either size at the target is enough to end the effect, so a start with unequal sizes stops
    // when the first one arrives.
    if (data->h == data->target || data->v == data->target) {
        return false;
    }
    data->h += data->step;
    data->v += data->step;
    // The width alone decides when both sizes snap to the target. With step 4 from 0 it goes 4, 8,
    // 12, then 16, which becomes 15; with step -3 from 7 it goes 4, 1, then -2, which becomes 0.
    // True is still returned on that frame, so the target size is shown once before the end.
    if (data->step < 0 && data->h < 1) {
        data->h = data->v = data->target;
    } else if (data->step > 0 && data->h > 14) {
        data->h = data->v = data->target;
    }
    // A wide start and a short step can carry v past the four bits.
    data->v = data->v < 0 ? 0 : (data->v > 15 ? 15 : data->v);
    SpriteHandle_TickAnimation(data->sprite);
    MoveAnim_SetObjMosaicSize(static_cast<u32>(data->h), static_cast<u32>(data->v));
    UpdateOwnManager(data->head);
    return true;
}

void RunMosaic(SysTask *task, void *block)
{
    auto *data = static_cast<MosaicData *>(block);
    if (StepMosaic(data)) {
        return;
    }
    // The system pointer is taken out first, because the record holding it is freed before the
    // task is ended.
    MoveAnimSystem *system = data->head.system;
    MoveAnim_FreeTaskData(data);
    MoveAnim_EndEffectTask(system, task);
}

// drops counts the moves made so far, jolts and fall together, and so tells StepFall which jolt is
// due. layout picks the rectangle of window 0, and falling being 0 means the sprite only animates
// for its frames.
struct DropData {
    MoveAnimTaskContext head; // state[0] counts the frames
    SpriteHandle *sprite;
    u32 frames;
    u32 falling;
    u32 layout;
    u32 drops;
    u32 startFrame;
};

// Rows are rule / 2 and columns are battler type - 2, so only types 2 to 5 have an entry. Rule 2
// with type 3 reads row 1, column 1, which is 20.
constexpr u8 kListPriorities[2][4] = { { 20, 10, 10, 20 }, { 10, 20, 20, 10 } };

bool HalfChance()
{
    return (Random_Next() & 1) != 0;
}

void Drop(DropData *data, s16 pixels)
{
    SpriteHandle_Move(data->sprite, 0, pixels);
}

// The four jolts each come once: on a random one of their first two frames
// or else on the third; then the fall.
void StepFall(DropData *data, u32 f)
{
    struct Jolt {
        u8 first;
        u8 drops; // d before it
        s16 pixels;
    };
    // The frame ranges 5-7, 10-12, 15-17 and 22-24 must not overlap, since the loop returns at the
    // first match. Together the jolts move the sprite 20 pixels.
    constexpr Jolt kJolts[] = { { 5, 0, 4 }, { 10, 1, 4 }, { 15, 2, 4 }, { 22, 3, 8 } };
    if (f == 0) {
        MoveAnim_SetWindowEnables(kWindow0Only);
        MoveAnim_SetWindowInside0(0x0F, 1);
        MoveAnim_SetWindowOutside(0x1F, 1);
        if (data->layout != 0) {
            MoveAnim_SetWindow0Rect(128, 86, 0, 192);
        } else {
            MoveAnim_SetWindow0Rect(0, 160, 128, 192);
        }
        // Gives 35 to 39, past the last jolt's frame 24, so the fall starts only after all four
        // jolts.
        data->startFrame = Random_Next() % 5 + 35;
        return;
    }
    for (const Jolt &jolt : kJolts) {
        if (f == jolt.first || f == jolt.first + 1u) {
            // The random number is drawn first, even when this jolt has already come. Swapping the
            // two tests would change how many numbers are taken from the generator.
            if (HalfChance() && data->drops == jolt.drops) {
                data->drops = jolt.drops + 1u;
                Drop(data, jolt.pixels);
            }
            return;
        }
        if (f == jolt.first + 2u) {
            if (data->drops != jolt.drops + 1u) {
                data->drops++;
                Drop(data, jolt.pixels);
            }
            return;
        }
    }
    if (f <= data->startFrame) {
        return;
    }
    // The jolts leave drops at 4, so the fall has at most 16 steps of 4 pixels, 64 in all, before
    // the sprite is hidden. Passing y 130 hides it earlier.
    if (data->drops >= 20) {
        SpriteHandle_SetDrawFlag(data->sprite, 0);
        return;
    }
    Drop(data, 4);
    s16 x = 0;
    s16 y = 0;
    SpriteHandle_GetPosition(data->sprite, &x, &y);
    if (y > 130) {
        SpriteHandle_SetDrawFlag(data->sprite, 0);
    }
    data->drops++;
}

void RunDrop(SysTask *task, void *block)
{
    auto *data = static_cast<DropData *>(block);
    // A reference into the record, so it must not be used once the record is freed. StepFall gets
    // the value before the increment and therefore sees frame 0, where the window is set up.
    u8 &f = data->head.state[0];
    if (data->falling != 0) {
        StepFall(data, f);
    }
    f++;
    // A frame count of 0 or 1 ends the effect on its first run. With the largest count, 255, the
    // byte reaches 255 and ends before it could wrap.
    if (f < data->frames) {
        SpriteHandle_TickAnimation(data->sprite);
        UpdateOwnManager(data->head);
        return;
    }
    MoveAnim_SetWindowEnables(0);
    MoveAnim_SetWindowInside0(0, 0);
    MoveAnim_SetWindowOutside(0, 0);
    MoveAnim_SetWindow0Rect(0, 0, 0, 0);
    SpriteHandle_SetDrawFlag(data->sprite, 0);
    UpdateOwnManager(data->head);
    MoveAnimSystem *system = data->head.system;
    MoveAnim_FreeTaskData(data);
    MoveAnim_EndEffectTask(system, task);
}

} // namespace

// Needs the script's own sprites 0 and 1. Both are checked before anything is changed, so a
// missing one logs a fault and leaves the screen as it was.
void MoveEffect_AttackerWaveWindow(MoveAnimSystem *system)
{
    SpriteHandle *window = MoveAnim_GetOwnSprite(system, 0);
    SpriteHandle *shade = MoveAnim_GetOwnSprite(system, 1);
    if (window == nullptr || shade == nullptr) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 45, 55);
        return;
    }
    auto *data = static_cast<WaveWindowData *>(MoveAnim_AllocTaskData(system, sizeof(WaveWindowData)));
    if (data == nullptr) {
        return;
    }
    MoveAnim_InitTaskContext(system, &data->head);
    data->window = window;
    data->shade = shade;
    SpriteHandle_SetObjMode(window, kObjWindowMode);
    MoveAnim_SetWindowEnables(kObjWindowOnly);
    MoveAnim_SetWindowOutside(0x1B, 0);
    MoveAnim_SetObjWindowPlanes(0x17, 0);
    SpriteHandle_SetObjMode(shade, kSemiTransparentMode);
    SysTask *task = MoveAnim_StartEffectTask(system, RunWaveWindow, data);
    // MoveAnim_StartTask has already freed the record when it returns null, so data must not be
    // touched here.
    if (task == nullptr) {
        return;
    }
    MoveAnim_SetTaskRelease(system, task, ReleaseWaveWindow);
    // Started only once the task exists, because the fade lives in the record that a failed start
    // frees.
    MoveAnim_StartBlendFade(&data->fade, 16, 2, 2, 16, 16);
    MoveAnim_PrepareNormalBgLayer(system, kCopyLayer);
    Bg_ToggleLayer(kCopyLayer, 1);
}

void MoveEffect_ObjWindowFrame(MoveAnimSystem *system)
{
    SpriteHandle *window = MoveAnim_GetOwnSprite(system, 0);
    if (window == nullptr) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 45, 56);
        return;
    }
    auto *data = static_cast<WindowFrameData *>(MoveAnim_AllocTaskData(system, sizeof(WindowFrameData)));
    if (data == nullptr) {
        return;
    }
    MoveAnim_InitTaskContext(system, &data->head);
    MoveAnim_PrepareNormalBgLayer(system, kCopyLayer);
    SpriteHandle_SetObjMode(window, kObjWindowMode);
    // The doubled drawing area keeps a sprite enlarged to 1.2 from being cut off at its normal
    // bounds.
    SpriteHandle_SetAffineMode(window, kAffineDouble);
    SpriteHandle_SetAffineScale(window, 1.2f, 1.2f);
    MoveAnim_SetWindowEnables(kObjWindowOnly);
    MoveAnim_SetWindowOutside(0x1B, 0);
    MoveAnim_SetObjWindowPlanes(0x07, 0);
    MoveAnim_StartEffectTask(system, RunWindowFrame, data);
}

void MoveEffect_MosaicSprite(MoveAnimSystem *system)
{
    SpriteHandle *sprite = MoveAnim_GetOwnSprite(system, MoveAnim_GetArg(system, 0));
    if (sprite == nullptr) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 45, 69);
        return;
    }
    auto *data = static_cast<MosaicData *>(MoveAnim_AllocTaskData(system, sizeof(MosaicData)));
    if (data == nullptr) {
        return;
    }
    MoveAnim_InitTaskContext(system, &data->head);
    data->sprite = sprite;
    data->step = static_cast<s16>(MoveAnim_GetArg(system, 1));
    // Masked to 0 to 15, the range of the four-bit mosaic sizes; an argument of 18 becomes 2.
    data->h = static_cast<s32>(MoveAnim_GetArg(system, 2) & 0xF);
    data->v = static_cast<s32>(MoveAnim_GetArg(system, 3) & 0xF);
    data->target = data->step < 0 ? 0 : 15;
    SpriteHandle_SetDrawFlag(sprite, 1);
    SpriteHandle_SetMosaic(sprite, 1);
    // A step of 0 would never reach its target: the effect ends on its first step.
    if (!StepMosaic(data) || data->step == 0) {
        // No task has been started yet, so only the record is freed and the effect count is left
        // alone.
        MoveAnim_FreeTaskData(data);
        return;
    }
    MoveAnim_StartEffectTask(system, RunMosaic, data);
}

void MoveEffect_DropSpriteInWindow(MoveAnimSystem *system)
{
    SpriteHandle *sprite = MoveAnim_GetOwnSprite(system, MoveAnim_GetArg(system, 0));
    if (sprite == nullptr) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 45, 75);
        return;
    }
    const u32 kind = MoveAnim_GetArg(system, 2);
    const u32 listPriority = MoveAnim_GetArg(system, 3);
    const u32 rule = MoveAnim_GetArg(system, 4);
    // 255 stands for "leave as it is", here and for the list priority below.
    if (kind != 255) {
        SpriteHandle_SetOamPriority(sprite, static_cast<u8>(MoveAnim_GetBgLayerByKind(system, kind)));
    }
    if (listPriority != 255) {
        SpriteHandle_SetPriority(sprite, static_cast<u16>(listPriority));
    }
    // Rules 2 and 3 apply only when bit 1 of the battle type is set. Otherwise the sprite is
    // hidden and no task starts.
    if (MoveAnim_IsBattleTypeBit1(system) == 0 && (rule == 2 || rule == 3)) {
        SpriteHandle_SetDrawFlag(sprite, 0);
        return;
    }
    if (listPriority != 255 && rule <= 3) {
        // Even rules look at the attacker and odd ones at the defender. The table's value then
        // replaces the list priority set above, so that argument stands only for rules above 3 or
        // battler types outside 2 to 5.
        const u32 battler = rule % 2 == 0 ? MoveAnim_GetAttacker(system) : MoveAnim_GetDefender(system);
        const u8 type = MoveAnim_ReadBattlerType(system, battler);
        if (type >= 2 && type <= 5) {
            SpriteHandle_SetPriority(sprite, kListPriorities[rule / 2][type - 2]);
        }
    }
    auto *data = static_cast<DropData *>(MoveAnim_AllocTaskData(system, sizeof(DropData)));
    if (data == nullptr) {
        return;
    }
    MoveAnim_InitTaskContext(system, &data->head);
    data->sprite = sprite;
    // The counter is a byte: more frames would never be reached.
    const u32 frames = MoveAnim_GetArg(system, 1);
    data->frames = frames > 255 ? 255 : frames;
    data->falling = MoveAnim_GetArg(system, 5);
    data->layout = MoveAnim_GetArg(system, 6);
    MoveAnim_StartEffectTask(system, RunDrop, data);
}
