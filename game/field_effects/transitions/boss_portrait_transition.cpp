/*
 * Plays the boss encounter transition as a state machine that advances on each call and keeps its
 * data in a work block of the effect. A task callback picks one constant record, RunRecord passes
 * it to EncounterEffect_BossPortrait, and that calls StepState, then scrolls the band and updates
 * the sprites. Flash, reveal and wipe run on their own and are polled through a flag or a query,
 * while the portrait's slide and the brightness ramps are stepped here. The last state releases
 * everything it opened and reports 1, on which the task is finished.
 */
#include "game/field_effects/transitions/boss_portrait_transition.h"

#include "game/field_effects/transitions/effect_sprite_ops.h"
#include "game/field_effects/transitions/encounter_effect.h"
#include "game/field_effects/transitions/encounter_ramps.h"
#include "game/field_effects/transitions/encounter_sprites.h"
#include "game/field_effects/transitions/encounter_sweeps.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"

namespace {

using effect_sprite::kFx;
constexpr u32 kNameLayer = ENCOUNTER_NAME_LAYER;
constexpr u32 kBandLayer = 3;
// The screen is 256 pixels wide, so the portrait's position starts 16 pixels past the right edge
// and ends 58 pixels further left, at 214.
constexpr s32 kStartX = 272 * kFx;
constexpr s32 kFinalX = 214 * kFx;
constexpr s32 kPortraitY = 66;
constexpr u32 kSprites = 8;
constexpr u32 kCollectionEntries = 3;
// One past the portrait's id, so that the two graphics stay apart in the same set.
constexpr s32 kShineId = EFFECT_SPRITE_RESOURCE_ID + 1;

// Portrait members rise by four and band members by three a record: record 7 has 55 + 4 * 7 = 83
// to 86 and 15 + 3 * 7 = 36 to 38.
constexpr BossPortraitParams kRecords[BOSS_PORTRAIT_RECORDS] = {
    { kFinalX, 246, 62, 1, 55, 56, 57, 58, 15, 16, 17, 0 }, { kFinalX, 315, 74, 1, 59, 60, 61, 62, 18, 19, 20, 0 },
    { kFinalX, 316, 75, 0, 63, 64, 65, 66, 21, 22, 23, 0 }, { kFinalX, 317, 76, 1, 67, 68, 69, 70, 24, 25, 26, 0 },
    { kFinalX, 318, 77, 1, 71, 72, 73, 74, 27, 28, 29, 0 }, { kFinalX, 319, 78, 1, 75, 76, 77, 78, 30, 31, 32, 0 },
    { kFinalX, 250, 64, 1, 79, 80, 81, 82, 33, 34, 35, 0 }, { kFinalX, 320, 79, 1, 83, 84, 85, 86, 36, 37, 38, 0 },
};

// Fetched again from the effect on each frame, so it must keep its contents in between. bandScroll
// and bandX are read before anything here sets them, so the block has to start zeroed.
struct BossWork {
    AccelMotion x;
    LinearRamp brightness;
    ZigzagReveal *reveal;
    EffectSprites set;
    EffectSpriteResources portraitResources;
    EffectSpriteResources shineResources;
    Sprite *portrait;
    ShineGroup shine;
    Window *name;
    u32 bandScroll;
    s32 bandX;
    s32 countdown;
};

// Set on each running frame and cleared at the end; only the two getters at the end read it.
const BossWork *sRunning;

// The set has to be ready before graphics are loaded into it, and the graphics before a sprite
// uses them. The portrait starts hidden with a silhouette palette; state 9 loads the palette again
// with fraction 0.
void OpenSprites(EncounterEffect *effect, BossWork *work, const BossPortraitParams *params, u32 heapId)
{
    EffectSprites_Init(&work->set, kSprites, kCollectionEntries);
    const EffectSpriteGraphic portrait = { params->portraitPalette, params->portraitChars, params->portraitCells,
                                           params->portraitAnims };
    EffectSprites_LoadGraphic(effect->archive, &work->set, &work->portraitResources, portrait,
                              EFFECT_SPRITE_RESOURCE_ID);
    EffectSprites_LoadGraphic(effect->archive, &work->set, &work->shineResources, EFFECT_GRAPHIC_SHINE, kShineId);
    work->portrait = EffectSprites_Add(&work->set, &work->portraitResources, 272, kPortraitY, 0, 0);
    effect_sprite::Show(work->portrait, false);
    ShineGroup_Init(&work->shine, &work->set, &work->shineResources, 72, 74, heapId);
    EffectSprites_LoadTrainerPalette(work->portrait, heapId, params->trainerClass, TRAINER_SILHOUETTE_FRACTION, 0);
}

// Goes from users to owners: first the sprites, then their graphics, then the set. The name
// layer's offset returns to 0, but the band layer's is left alone because the band stays on
// screen.
void Release(EncounterEffect *effect, BossWork *work)
{
    effect_sprite::Remove(work->portrait);
    ShineGroup_Free(&work->shine);
    EffectSprites_ReleaseResources(&work->set, &work->portraitResources);
    EffectSprites_ReleaseResources(&work->set, &work->shineResources);
    EffectSprites_Free(&work->set);
    EncounterEffect_CloseNameWindow(&work->name);
    GX_SetVisibleWindows(0);
    BlendFade_SetLevel(0, 0, 1);
    if (BgConfig *config = EncounterEffect_GetBgConfig(effect)) {
        Bg_SetOffset(config, kNameLayer, BG_OP_SET_X, 0);
    }
}

// Handles one state a call and returns 1 only from the last, after Release, so the caller must not
// touch the sprite set after that.
u32 StepState(EncounterEffect *effect, BossWork *work, const BossPortraitParams *params, u32 heapId)
{
    switch (effect->state) {
    case 0:
        work->name = EncounterEffect_OpenNameWindow(effect, params->nameEntry, 0, 10, 16);
        OpenSprites(effect, work, params, heapId);
        work->reveal = ZigzagReveal_New();
        effect->state = 1;
        break;
    case 1:
        EncounterFlash_Start(1, 16, 16, &effect->flashDone, 1);
        effect->state = 2;
        break;
    case 2:
        if (effect->flashDone == 1) {
            effect->state = 3;
        }
        break;
    case 3:
        if (BgConfig *config = EncounterEffect_GetBgConfig(effect)) {
            EncounterEffect_LoadBgImage(effect->archive, params->bandScreen, params->bandChars, params->bandPalette, 0,
                                        1, config, kBandLayer);
        }
        work->bandScroll = 1;
        ZigzagReveal_Start(effect, work->reveal, 6, 8, 16, 31, 23);
        // State 4 waits for this flag, so a reveal that could not be made counts as finished and
        // the transition does not hang.
        if (work->reveal == nullptr) {
            effect->subEffectDone = 1;
        }
        Bg_ToggleLayer(kBandLayer, 1);
        effect->state = 4;
        break;
    case 4:
        if (effect->subEffectDone == 1) {
            ZigzagReveal_Free(work->reveal);
            work->reveal = nullptr;
            work->countdown = 10;
            effect->state = 5;
        }
        break;
    case 5:
        // From 10 the counter reaches -1 on the eleventh call, so ten calls pass before the
        // sprites are turned on and the shines begin. It then stays negative, and the shines step
        // on each call.
        if (--work->countdown < 0) {
            DisplayRegisters.main.dispcnt |= DISPCNT_OBJ_ON;
            if (ShineGroup_Step(&work->shine) == 1) {
                effect->state = 6;
            }
        }
        break;
    case 6:
        AccelMotion_Init(&work->x, kStartX, params->finalX, -64 * kFx, 4);
        effect_sprite::Show(work->portrait, true);
        effect_sprite::OamPriority(work->portrait, 0);
        // Placed before the first step, so the portrait is not drawn at a stale position in the
        // frame it appears.
        effect_sprite::PlaceFx(work->portrait, work->x.value, kPortraitY * kFx);
        effect->state = 7;
        break;
    case 7:
        if (AccelMotion_Step(&work->x) == 1) {
            effect->state = 8;
        }
        // Also runs in the frame the motion ends, so the last position is applied.
        effect_sprite::PlaceFx(work->portrait, work->x.value, kPortraitY * kFx);
        break;
    case 8:
        LinearRamp_Init(&work->brightness, 0, 16, 3);
        work->countdown = 10;
        effect->state = 9;
        break;
    case 9:
        if (--work->countdown >= 0) {
            break;
        }
        // The ramp ends at 16, full white, and the swap to the lit portrait, dark field and name
        // happens behind it. The brightness call after the block still runs in that frame, as it
        // does on the earlier steps.
        if (LinearRamp_Step(&work->brightness) == 1) {
            EffectSprites_LoadTrainerPalette(work->portrait, heapId, params->trainerClass, 0, 0);
            BlendFade_SetLevel(-14, 0x21, 1);
            if (BgConfig *config = EncounterEffect_GetBgConfig(effect)) {
                // The shift turns 20.12 into whole pixels. At x 214 the offset is 92 - 214 = -122,
                // which moves the name layer 122 pixels to the right, in step with where the
                // portrait stopped.
                Bg_ScheduleSetOffset(config, kNameLayer, BG_OP_SET_X, 92 - (work->x.value >> 12));
            }
            Bg_ToggleLayer(kNameLayer, 1);
            Bg_SetPriority(kNameLayer, 0);
            effect->state = 10;
        }
        EncounterEffect_SetMainBrightnessAtVBlank(&work->brightness.value);
        break;
    case 10:
        LinearRamp_Init(&work->brightness, 16, 0, 3);
        effect->state = 11;
        break;
    case 11: {
        // The result is kept so that the final value, 0, is handed over before the state changes.
        const u32 ended = LinearRamp_Step(&work->brightness);
        EncounterEffect_SetMainBrightnessAtVBlank(&work->brightness.value);
        if (ended == 1) {
            work->countdown = 26;
            effect->state = 12;
        }
        break;
    }
    case 12:
        if (--work->countdown < 0) {
            effect->state = 13;
        }
        break;
    case 13:
        // This wipe covers the main screen only; the final state sets the sub screen to white
        // itself, so both end white.
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, 0, 0, SCREEN_WIPE_WHITE, 15, 1, ENCOUNTER_HEAP);
        effect->state = 14;
        break;
    case 14:
        if (ScreenWipe_IsDone()) {
            effect->state = 15;
        }
        break;
    default:
        ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_WHITE);
        EncounterEffect_SetDone(effect);
        Release(effect, work);
        return 1;
    }
    return 0;
}

void RunRecord(SysTask *task, void *data, u32 record)
{
    auto *effect = static_cast<EncounterEffect *>(data);
    if (EncounterEffect_BossPortrait(effect, ENCOUNTER_HEAP, &kRecords[record]) == 1) {
        EncounterEffect_Finish(task, effect);
    }
}

} // namespace

// Records 0 to 7 are valid; any higher number gives null.
const BossPortraitParams *EncounterEffect_GetBossParams(u32 record)
{
    return record < BOSS_PORTRAIT_RECORDS ? &kRecords[record] : nullptr;
}

u32 EncounterEffect_BossPortrait(EncounterEffect *effect, u32 heapId, const BossPortraitParams *params)
{
    auto *work = static_cast<BossWork *>(EncounterEffect_GetPortraitWork(effect, sizeof(BossWork)));
    if (work == nullptr) {
        return 1;
    }
    sRunning = work;
    // Returns before the band and sprite updates, since Release has already freed the set they
    // would use.
    if (StepState(effect, work, params, heapId) == 1) {
        sRunning = nullptr;
        return 1;
    }
    // The band streams left through the wipe and stays on BG3 at the end.
    if (work->bandScroll != 0) {
        if (BgConfig *config = EncounterEffect_GetBgConfig(effect)) {
            Bg_ScheduleSetOffset(config, kBandLayer, BG_OP_SET_X, work->bandX);
        }
        // Advances after the offset is scheduled, so the band starts at 0. It goes 30, 60 and on
        // to 510, then wraps to 540 - 512 = 28.
        work->bandX = (work->bandX + 30) % 512;
    }
    effect_sprite::Update(&work->set);
    return 0;
}

s32 EncounterEffect_GetBossPortraitX()
{
    return sRunning != nullptr ? sRunning->x.value : 0;
}

// 0 is also a real scroll value, so it does not prove that no transition is running.
s32 EncounterEffect_GetBossBandScroll()
{
    return sRunning != nullptr ? sRunning->bandX : 0;
}

// A task callback has no room for a record number, so each of these eight fixes one.
void EncounterEffect_Boss0(SysTask *task, void *data)
{
    RunRecord(task, data, 0);
}

void EncounterEffect_Boss1(SysTask *task, void *data)
{
    RunRecord(task, data, 1);
}

void EncounterEffect_Boss2(SysTask *task, void *data)
{
    RunRecord(task, data, 2);
}

void EncounterEffect_Boss3(SysTask *task, void *data)
{
    RunRecord(task, data, 3);
}

void EncounterEffect_Boss4(SysTask *task, void *data)
{
    RunRecord(task, data, 4);
}

void EncounterEffect_Boss5(SysTask *task, void *data)
{
    RunRecord(task, data, 5);
}

void EncounterEffect_Boss6(SysTask *task, void *data)
{
    RunRecord(task, data, 6);
}

void EncounterEffect_Boss7(SysTask *task, void *data)
{
    RunRecord(task, data, 7);
}
