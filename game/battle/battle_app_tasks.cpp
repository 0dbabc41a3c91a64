/*
 * Does a running battle's per-frame work: it sends graphics to video memory at the vertical blank,
 * draws the sprites, sounds the low-HP alarm and slides the message layer into place. All of it
 * hangs on the BattleSystem passed as the task data. Other code asks for a change of layout by
 * setting bits in vblankFlags, which BattleApp_VBlank takes and clears, while displayState decides
 * how much BattleApp_DisplayTask draws. The alarm is split in two: BattleApp_StepLowHpAlarm
 * decides and keeps the state, BattleApp_LowHpAlarmTask plays or stops the sound.
 */
#include "game/battle/battle_screens.h"

#include "game/battle/battle_system.h"
#include "game/battle/display/battler_display.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/small_ui.h"
#include "g3/g3_engine.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"

namespace {

constexpr s32 kSlideStep = 3;
constexpr u8 kHpBarWidth = 48;
constexpr u32 kRedBar = 1;
// Bits of the alarm state: 0 is silent, 1 playing, 2 suppressed, and 3 suppressed with the sound
// still to be stopped.
constexpr u32 kAlarmPlaying = 1;
constexpr u32 kAlarmSuppressed = 2;
constexpr u32 kAlarmRepeat = 4;
constexpr u32 kNoAlarmTypes = BATTLE_BIT_CATCHING_ZONE | BATTLE_BIT_PARK;
constexpr u8 kDisplayNormal = 0;
constexpr u8 kDisplayBottomLent = 3;

const VramBankTemplate kBattleLayout = { GX_VRAM_A, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0,
    GX_VRAM_B | GX_VRAM_C, GX_VRAM_F | GX_VRAM_G };
// Differs from kBattleLayout in bank C, which goes to the sub screen's background in place of the
// smaller H and leaves B alone for textures.
const VramBankTemplate kMenuLayout = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_B,
    GX_VRAM_F | GX_VRAM_G };

// Answers a request once: with flags 5 and bit 4 it returns true and leaves 1, so the next blank
// does not repeat the work.
bool TakeRequest(BattleSystem *system, u8 bit)
{
    if ((system->vblankFlags & bit) == 0) {
        return false;
    }
    system->vblankFlags = static_cast<u8>(system->vblankFlags & ~bit);
    return true;
}

// The player's battlers with a red HP bar: the local player's outside a
// playback, side 0's during one; only those with a gauge.
bool AnyPlayerInTheRed(BattleSystem *system)
{
    const bool playback = BattleSystem_IsPlayback(system);
    for (u32 i = 0; i < system->battlerCount && i < BATTLE_MAX_BATTLERS; i++) {
        const BattlerDisplay *display = system->battlers[i];
        if (display == nullptr || display->gauge.sprite == nullptr) {
            continue;
        }
        // The lowest bit of the battler kind is its side. A playback goes by side rather than by
        // who controls the battler.
        const bool players = playback ? (BattleSystem_GetBattlerKind(system, i) & 1) == 0
                                      : display->controllerKind == BATTLER_CONTROLLER_PLAYER;
        if (!players) {
            continue;
        }
        // What the gauge shows, not the engine's figure a drain has yet to reach.
        const BattleGauge &gauge = display->gauge;
        // A negative figure is taken as 0; cast directly, -1 would become 65,535 and look like a
        // full bar.
        const u16 hp = gauge.hp > 0 ? static_cast<u16>(gauge.hp) : 0;
        if (HpBar_GetColourLevel(hp, static_cast<u16>(gauge.maxHp), kHpBarWidth) == kRedBar) {
            return true;
        }
    }
    return false;
}

} // namespace

void BattleApp_VBlank(void *data)
{
    auto *system = static_cast<BattleSystem *>(data);
    // The requests come before the uploads, so that these already find the banks in their new
    // places. With both layouts requested in one frame, the menu's is set last and stays.
    if (TakeRequest(system, BATTLE_VBLANK_RESET_EFFECTS)) {
        GX_BlendNone();
        GX_SetVisibleWindows(0);
    }
    if (TakeRequest(system, BATTLE_VBLANK_BATTLE_LAYOUT)) {
        Display_SetVramBanks(&kBattleLayout);
    }
    if (TakeRequest(system, BATTLE_VBLANK_MENU_LAYOUT)) {
        Display_SetVramBanks(&kMenuLayout);
    }
    if (system->creatureSprites != nullptr) {
        CreatureSprite_UploadToVram(system->creatureSprites);
    }
    VramTransfer_RunAll();
    SpriteSystem_TransferOam();
    if (system->paletteData != nullptr) {
        PaletteData_TransferToVram(system->paletteData);
    }
    if (system->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(system->bgConfig);
    }
}

void BattleApp_DisplayTask(SysTask *, void *data)
{
    auto *system = static_cast<BattleSystem *>(data);
    // In any other state nothing is drawn and no buffer swap is requested.
    if (system->displayState != kDisplayNormal && system->displayState != kDisplayBottomLent) {
        return;
    }
    // With the bottom screen lent out the sprites are still drawn, but the particles are neither
    // drawn nor moved on.
    if (system->displayState == kDisplayNormal) {
        MoveAnimParticle_DrawAndUpdateAll();
    }
    if (system->creatureSprites != nullptr) {
        CreatureSprite_DrawAll(system->creatureSprites);
    }
    if (system->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(system->spriteManager);
    }
    SpriteSystem_UpdateCellTransfers();
    // Requested after the drawing, so that the swap shows this frame's finished picture.
    Render3D_RequestSwapBuffers(1, 0);
}

// Returns what the caller must do with the sound and updates the state itself, so each answer has
// to be carried out: PLAY and the STOP of a change come once, not every frame.
u32 BattleApp_StepLowHpAlarm(BattleSystem *system, bool soundIdle)
{
    u32 state = BattleSystem_GetAlarmState(system);
    // Suppression goes before the HP test. State 3 becomes 2 with one STOP; state 2 stays silent
    // until other code clears the bit.
    if ((state & kAlarmSuppressed) != 0) {
        if ((state & kAlarmPlaying) != 0) {
            BattleSystem_SetAlarmState(system, kAlarmSuppressed);
            return BATTLE_ALARM_STOP;
        }
        return BATTLE_ALARM_NOTHING;
    }
    const bool red = AnyPlayerInTheRed(system);
    if (red && state == 0) {
        BattleSystem_SetAlarmState(system, kAlarmPlaying);
        BattleSystem_SetAlarmCounter(system, kAlarmRepeat);
        return BATTLE_ALARM_PLAY;
    }
    if (!red && state != 0) {
        BattleSystem_SetAlarmState(system, 0);
        return BATTLE_ALARM_STOP;
    }
    state = BattleSystem_GetAlarmState(system);
    // The counter moves only while the sound is silent. From 4, three idle calls bring it to 1 and
    // the fourth plays the sound again.
    if (state != 0 && soundIdle) {
        const u32 counter = BattleSystem_GetAlarmCounter(system);
        // A counter already at 0 would wrap: it starts the sound again too.
        if (counter <= 1) {
            BattleSystem_SetAlarmCounter(system, kAlarmRepeat);
            return BATTLE_ALARM_PLAY;
        }
        BattleSystem_SetAlarmCounter(system, counter - 1);
    }
    return BATTLE_ALARM_NOTHING;
}

void BattleApp_LowHpAlarmTask(SysTask *, void *data)
{
    auto *system = static_cast<BattleSystem *>(data);
    // These battle types have no alarm, so not even its state is touched.
    if ((system->battleType & kNoAlarmTypes) != 0) {
        return;
    }
    const bool idle = Sound_CountPlayingOnPlayerOf(BATTLE_LOW_HP_SOUND) == 0;
    switch (BattleApp_StepLowHpAlarm(system, idle)) {
    case BATTLE_ALARM_PLAY:
        Sound_PlayEffect(BATTLE_LOW_HP_SOUND);
        break;
    case BATTLE_ALARM_STOP:
        Sound_StopEffect(BATTLE_LOW_HP_SOUND, 0);
        break;
    default:
        break;
    }
}

// The message layer slides up into place, 3 lines a frame: 17 frames.
void BattleApp_SlideMessageLayerTask(SysTask *task, void *data)
{
    auto *system = static_cast<BattleSystem *>(data);
    system->slideOffset += kSlideStep;
    // Without this clamp an offset that is no multiple of 3 would step over 0 and the task would
    // not end: from -50 the sixteenth frame gives -2 and the seventeenth 1, which becomes 0.
    if (system->slideOffset > 0) {
        system->slideOffset = 0;
    }
    if (system->bgConfig != nullptr) {
        Bg_SetOffset(system->bgConfig, BATTLE_MESSAGE_LAYER, BG_OP_SET_Y, system->slideOffset);
    }
    if (system->slideOffset == 0) {
        // The task removes itself, and the cleared pointer tells others that no slide is running
        // and keeps them from using a removed task.
        SysTask_Remove(task);
        system->slideTask = nullptr;
    }
}

void BattleApp_Setup3D()
{
    Render3D_ApplySetup({ .bg0Priority = 1 });
}

void BattleSystem_SetOverlayMode(BattleSystem *system, u8 mode)
{
    // Overlays are bookkeeping only on this platform: the mode is kept.
    if (mode == system->overlayMode) {
        Debug_AssertFailed();
        return;
    }
    system->overlayMode = mode;
}

void BattleSystem_SetTextOptions(BattleSystem *system)
{
    // In link battles, demos and playbacks the messages must not wait for a local player's touch,
    // so scrolling is set to 1 instead of 3 and touch to advance is off.
    const bool unattended = (system->battleType & (BATTLE_BIT_LINK | BATTLE_BIT_DEMO)) != 0
        || BattleSystem_IsPlayback(system);
    TextRender_SetAutoScroll(unattended ? 1 : 3);
    TextRender_SetCanSpeedUp(1);
    TextRender_SetTouchAdvance(unattended ? 0 : 1);
}
