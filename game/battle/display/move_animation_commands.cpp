/*
 * Drives a battler's animations and picture changes from its command area. Most commands copy what
 * they need into a record and hand it to a per-frame task, while the picture swaps do their work
 * at once and acknowledge themselves. Each animation goes the same way: a request is filled, from
 * the command area or by the display itself, and is then started together with the battle's
 * graphics. The command area is read before it is freed, since nothing can be taken from it
 * afterwards. A picture swap over several frames is a small state machine whose step lives with
 * the caller.
 */
#include "game/battle/display/move_animation_commands.h"

#include "game/battle/display/battle_gauge.h"

#include "game/battle/battle_context.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/creature_entry_tasks.h"
#include "game/battle/display/creature_sprite_commands.h"
#include "game/battle/display/display_command.h"
#include "game/battle/display/sprite_effect_tasks.h"
#include "game/battle/presentation_log.h"
#include "game/data/kinds/move_data.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/effects/move_anim_effects.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

// The five numbers below locate a background's graphics. Tiles take one member per background from
// member 3 on, palettes take three per background from member 172 on, and the tilemap is the same
// member for all backgrounds.
constexpr u32 kBackgroundArchive = 7;
constexpr u32 kBackgroundFirstMember = 3;
constexpr u32 kBackgroundPaletteFirst = 172;
constexpr u32 kBackgroundTilemap = 2;
constexpr u32 kBackgroundPalettes = 8;
constexpr u32 kShadowsHidden = 1;

// Joins two bytes, low byte first, so 0x34, 0x12 gives 0x1234. Reading byte by byte lets the
// fields sit at any alignment in the command area.
u32 Read16(const u8 *p)
{
    return p[0] | (p[1] << 8);
}

u32 Read32(const u8 *p)
{
    return Read16(p) | (Read16(p + 2) << 16);
}

// The record may be null. The commands skip filling it in that case but still pass it to
// StartTask, so the command is carried to its end in one place.
template <typename Record> Record *NewRecord()
{
    return static_cast<Record *>(BattleDisplay_NewTaskRecord(sizeof(Record)));
}

void StartTask(SysTaskFunc task, void *record, BattleSystem *system, BattlerDisplay *display)
{
    BattleDisplay_StartCommandTask(system, display, task, record);
}

void Done(BattleSystem *system, BattlerDisplay *display)
{
    // The command number is read from the command area, so the answer has to go out before the
    // area is freed.
    BattleChannel_SendDone(system, display->battler, display->commandArea[0]);
    BattlerDisplay_FreeCommandArea(display);
}

u32 MoveFlags(const BattleSystem *system, u32 move)
{
    // The bound protects the index into the move table. The 0 returned here has a visible effect
    // in BattleDisplay_GetSwapFlags: gauges hidden, shadows left alone.
    if (system == nullptr || system->ctx == nullptr || move >= MOVE_COUNT) {
        return 0;
    }
    return MoveData_GetRecordField(&system->ctx->aiArea.moveTable[move], MOVE_VALUE_FLAGS);
}

// One frame of a running animation; true once it has stopped (its script
// freed). Without a system it has stopped.
bool AnimDone(MoveAnimSystem *anim)
{
    // The call that runs a frame reports false even if that frame was the last; the stop is
    // noticed on the next call, which also frees the script.
    if (MoveAnim_IsRunning(anim)) {
        MoveAnim_RunFrame(anim);
        return false;
    }
    MoveAnim_FreeScript(anim);
    return true;
}

} // namespace

// Call once a frame with the same `swap` and looks until it returns true. Step 0 starts the down
// effect, step 1 waits for it, changes the picture and starts the up effect, and step 2 waits for
// that one. The looks must be present, because the picture change reads them without a null check.
bool BattleDisplay_StepSwap(BattleSystem *system, BattlerDisplay *display, MoveAnimSystem *anim,
    const u8 *appearance, SpriteSwap *swap)
{
    switch (swap->step) {
    case 0:
        BattleDisplay_StartEffect(system, display, anim, ANIM_EFFECT_SWAP_DOWN, appearance);
        swap->step = 1;
        return false;
    case 1: {
        if (!AnimDone(anim)) {
            return false;
        }
        // The picture is changed between the two effects, once the first has stopped and before
        // the second starts, so neither plays across the change.
        PictureChangeRecord data;
        BattleDisplay_BuildPictureChangeRecord(system, appearance, &data, display->battler);
        if (swap->up != 0) {
            CreatureSpriteData_SetDecoy(&data, BATTLE_HEAP);
        } else {
            CreatureSpriteData_Restore(&data, BATTLE_HEAP);
        }
        BattleDisplay_StartEffect(system, display, anim, ANIM_EFFECT_SWAP_UP, appearance);
        swap->step = 2;
        return false;
    }
    default:
        if (!AnimDone(anim)) {
            return false;
        }
        // The flag changes only after the second effect has ended; until then the display still
        // reports the earlier picture. Setting the step back to 0 lets the same SpriteSwap be used
        // again.
        display->swapPictureShown = swap->up != 0 ? 1 : 0;
        swap->step = 0;
        return true;
    }
}

// The two bits have opposite senses: bit 6 set keeps the gauges, bit 7 set hides the shadows.
// Flags of 0xC0 give { 0, 1 } and flags of 0 give { 1, 0 }. Any kind other than a move is looked
// up by its effect number, and `move` is then ignored.
AnimSwapFlags BattleDisplay_GetSwapFlags(const BattleSystem *system, u32 kind, u32 effect, u32 move)
{
    if (kind == ANIM_KIND_MOVE) {
        const u32 flags = MoveFlags(system, move);
        return { static_cast<u8>((flags & MOVE_FLAG_KEEPS_GAUGES) == 0 ? 1 : 0),
            static_cast<u8>((flags & MOVE_FLAG_HIDES_SHADOWS) != 0 ? 1 : 0) };
    }
    switch (effect) {
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 31:
    case 32:
    case 34:
    case 35:
    case 37:
    case 39:
        return { 1, 0 };
    case 36:
    case 38:
        return { 1, 1 };
    default:
        return { 0, 0 };
    }
}

void BattleDisplay_InitAnimRequest(BattleSystem *system, const BattleContext *context, MoveAnimParams *request,
    u32 kind, u32 effect, u32 attacker, u32 defender, u32 move)
{
    // Clearing first means that whatever is not filled below reads as 0: the looks until
    // BattleDisplay_ReadAppearance runs, and without a context the damage, variant, power and
    // status words.
    std::memset(request, 0, sizeof *request);
    request->command = DISPLAY_COMMAND_MOVE_ANIMATION;
    request->moveId = static_cast<u16>(move);
    request->attacker = static_cast<u16>(attacker);
    request->defender = static_cast<u16>(defender);
    request->effectFlag = kind;
    request->effectId = effect;
    const u32 terrain = system != nullptr ? BattleSystem_GetTerrain(system) : 0;
    // Larger terrain values are held at the maximum, and a missing system counts as terrain 0.
    request->background = terrain > BATTLE_TERRAIN_MAX ? BATTLE_TERRAIN_MAX : terrain;
    if (context == nullptr) {
        return;
    }
    request->hpChange = context->damage;
    request->variant = static_cast<u16>(context->scratch58);
    if (move < MOVE_COUNT) {
        // A power override other than 0 wins over the move's table value. Both are used only for a
        // move inside the table, so for any other number the power stays 0.
        request->movePower = static_cast<u16>(context->powerOverride != 0
                ? static_cast<u32>(context->powerOverride)
                : MoveData_GetRecordField(&context->aiArea.moveTable[move], MOVE_VALUE_POWER));
    }
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        request->statusWord[i] = context->battlers[i].battlerEffectFlags;
    }
}

// The block is laid out by field, not by battler: species at 0-7, gender at 8, shiny at 12, form
// at 16, personality at 20-35. For battler 2 that is bytes 4-5, 10, 14, 18 and 28-31.
// BattleDisplay_BuildPictureChangeRecord reads the same layout, so the two must change together.
void BattleDisplay_ReadAppearance(MoveAnimParams *request, const u8 *appearance)
{
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        request->species[i] = static_cast<u16>(Read16(appearance + 2 * i));
        request->gender[i] = appearance[8 + i];
        request->shiny[i] = appearance[12 + i];
        request->form[i] = appearance[16 + i];
        request->personality[i] = Read32(appearance + 20 + 4 * i);
    }
}

void BattleDisplay_StartMoveAnimation(
    BattleSystem *system, BattlerDisplay *display, MoveAnimSystem *anim, const MoveAnimParams *request)
{
    if (anim == nullptr) {
        return;
    }
    MoveAnimEnvironment env {};
    env.spriteSystem = system->spriteSystem;
    env.bgConfig = system->bgConfig;
    env.paletteData = system->paletteData;
    BattleSystem_GetBattlerKinds(system, env.battlerTypes);
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        env.pictures[i] = BattleSystem_GetCreaturePicture(system, i);
        // Battlers past the count have no display to look at; their sprite is passed as null while
        // the other fields are still filled.
        BattlerDisplay *other = i < system->battlerCount ? system->battlers[i] : nullptr;
        env.creatureSprites[i] = other != nullptr ? other->creatureSprite : nullptr;
        env.species[i] = request->species[i];
        env.gender[i] = request->gender[i];
        env.shiny[i] = request->shiny[i];
        env.form[i] = request->form[i];
        env.personality[i] = request->personality[i];
        env.statusWord[i] = request->statusWord[i];
    }
    env.battleType = system->battleType;
    // The one test picks both the archive here and the member number below. They have to agree, or
    // a move number would be looked up among the effects.
    const bool effect = request->effectFlag == ANIM_KIND_EFFECT;
    env.archive = effect ? MOVE_ANIM_EFFECT_ARCHIVE : MOVE_ANIM_MOVE_ARCHIVE;
    const u32 background = BattleSystem_GetBackground(system);
    const u32 variant = BattleSystem_GetTimeOfDayClass(system);
    env.restoreBackground[0] = kBackgroundArchive;
    env.restoreBackground[1] = background + kBackgroundFirstMember;
    // Background 2 with variant 1 gives tiles member 5 and palette member 2 * 3 + 1 + 172 = 179.
    // The three palettes of a background are neighbours, so the variant has to stay within 0-2.
    env.restoreBackground[2] = background * 3 + variant + kBackgroundPaletteFirst;
    env.restoreBackground[3] = kBackgroundTilemap;
    env.restoreBackground[4] = 0;
    env.restoreBackground[5] = kBackgroundPalettes;
    env.recordedCry = BattleSystem_GetVoiceRecording(system, display->battler);
    env.backgroundTiles = system->bgTileCopy;
    env.backgroundPalette = system->bgPaletteCopy;
    const u32 member = effect ? request->effectId : request->moveId;
    MoveAnim_Start(anim, request, static_cast<u16>(member), &env);
}

void BattleDisplay_StartEffect(
    BattleSystem *system, BattlerDisplay *display, MoveAnimSystem *anim, u32 effect, const u8 *appearance)
{
    MoveAnimParams request;
    // With no context the effect carries no damage, power or status words, and with no looks block
    // its species and personality stay 0 too.
    BattleDisplay_InitAnimRequest(system, nullptr, &request, ANIM_KIND_EFFECT, effect, display->battler,
        display->battler, 0);
    if (appearance != nullptr) {
        BattleDisplay_ReadAppearance(&request, appearance);
    }
    BattleDisplay_StartMoveAnimation(system, display, anim, &request);
}

void BattleDisplay_FillSpriteSource(BattleSystem *system, BattlerSpriteSource *source)
{
    std::memset(source, 0, sizeof *source);
    source->spriteSystem = system->spriteSystem;
    source->spriteManager = system->spriteManager;
    source->paletteData = system->paletteData;
    BattleSystem_GetBattlerKinds(system, source->battlerTypes);
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        source->pictures[i] = BattleSystem_GetCreaturePicture(system, i);
        BattlerDisplay *display = i < system->battlerCount ? system->battlers[i] : nullptr;
        source->creatureSprites[i] = display != nullptr ? display->creatureSprite : nullptr;
    }
}

void BattleDisplay_BuildPictureChangeRecord(
    BattleSystem *system, const u8 *appearance, PictureChangeRecord *data, u32 battler)
{
    std::memset(data, 0, sizeof *data);
    // Battler and source are the same here, so the record describes a battler and its own picture,
    // not one taken from another battler.
    data->battler = static_cast<s32>(battler);
    data->source = static_cast<s32>(battler);
    BattleSystem_GetBattlerKinds(system, data->battlerTypes);
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        data->pictures[i] = BattleSystem_GetCreaturePicture(system, i);
        BattlerDisplay *display = i < system->battlerCount ? system->battlers[i] : nullptr;
        data->creatureSprites[i] = display != nullptr ? display->creatureSprite : nullptr;
        data->species[i] = static_cast<u16>(Read16(appearance + 2 * i));
        data->gender[i] = appearance[8 + i];
        data->shiny[i] = appearance[12 + i];
        data->form[i] = appearance[16 + i];
        data->personality[i] = Read32(appearance + 20 + 4 * i);
    }
}

void BattleDisplay_HideAllShadows(CreatureSpriteManager *manager)
{
    // A missing manager is passed over, here and when the shadows are shown again. Both use the
    // same mask, so the manager's other flags are left alone.
    if (manager != nullptr) {
        CreatureSprite_SetManagerFlags(manager, kShadowsHidden);
    }
}

void BattleDisplay_ShowAllShadows(CreatureSpriteManager *manager)
{
    if (manager != nullptr) {
        CreatureSprite_ClearManagerFlags(manager, kShadowsHidden);
    }
}

void BattleDisplay_SetAllGaugesVisible(BattleSystem *system, bool visible)
{
    if (visible) {
        BattleSystem_ShowAllGauges(system);
    } else {
        BattleSystem_HideAllGauges(system);
    }
}

void BattleDisplay_MoveAnimationCommand(BattleSystem *system, BattlerDisplay *display)
{
    auto *r = NewRecord<MoveAnimTaskRecord>();
    if (r != nullptr) {
        r->system = system;
        r->display = display;
        r->command = display->commandArea[0];
        r->battler = display->battler;
        r->anim = system->moveAnim;
        // The request sits at the very start of the command area and is copied whole, so the
        // record no longer depends on the area for it.
        std::memcpy(&r->request, display->commandArea, sizeof r->request);
        r->sprite = display->creatureSprite;
        // For the shield effects the flag is set as the command arrives, before the animation has
        // played, whereas BattleDisplay_StepSwap sets it at the end. Other effects leave it
        // unchanged.
        if (r->request.effectFlag == ANIM_KIND_EFFECT) {
            if (r->request.effectId == ANIM_EFFECT_SHIELD_UP) {
                display->swapPictureShown = 1;
            } else if (r->request.effectId == ANIM_EFFECT_SHIELD_DOWN) {
                display->swapPictureShown = 0;
            }
        }
        const AnimSwapFlags flags
            = BattleDisplay_GetSwapFlags(system, r->request.effectFlag, r->request.effectId, r->request.moveId);
        r->hideGauges = flags.hideGauges;
        r->hideShadows = flags.hideShadows;
    }
    StartTask(BattleDisplay_MoveAnimTask, r, system, display);
}

void BattleDisplay_SpriteVisibilityCommand(BattleSystem *system, BattlerDisplay *display)
{
    auto *r = NewRecord<SetVisibleRecord>();
    if (r != nullptr) {
        const u8 *area = display->commandArea;
        r->system = system;
        r->display = display;
        r->command = area[0];
        r->battler = display->battler;
        r->hidden = area[1];
        r->shield = area[2];
        // The looks block starts at byte 4 in this command, right after the small arguments, and
        // not at ANIM_REQUEST_APPEARANCE as in the picture swap commands.
        std::memcpy(r->appearance, area + 4, sizeof r->appearance);
    }
    StartTask(BattleDisplay_SetVisibleTask, r, system, display);
}

void BattleDisplay_MosaicStepCommand(BattleSystem *system, BattlerDisplay *display)
{
    // True means the command has already been acknowledged, so returning here prevents a second
    // answer. The test comes before the allocation so that no record is left without a task.
    if (BattleDisplay_AckWithoutSprite(system, display)) {
        return;
    }
    auto *r = NewRecord<MosaicStepRecord>();
    if (r != nullptr) {
        r->system = system;
        r->sprite = display->creatureSprite;
        r->command = display->commandArea[0];
        r->battler = display->battler;
        r->target = display->commandArea[1];
        r->framesPerStep = display->commandArea[2];
    }
    StartTask(BattleDisplay_MosaicStepTask, r, system, display);
}

namespace {

// Finishes within the call, with no effect played and no task started. It leaves swapPictureShown
// as it is.
void PictureSwapCommand(BattleSystem *system, BattlerDisplay *display, bool swapUp)
{
    if (BattleDisplay_AckWithoutSprite(system, display)) {
        return;
    }
    PictureChangeRecord data;
    // The looks are read straight from the command area, so this has to come before Done, which
    // frees it.
    BattleDisplay_BuildPictureChangeRecord(system, display->commandArea + ANIM_REQUEST_APPEARANCE, &data, display->battler);
    if (swapUp) {
        CreatureSpriteData_SetDecoy(&data, BATTLE_HEAP);
    } else {
        CreatureSpriteData_Restore(&data, BATTLE_HEAP);
    }
    Done(system, display);
}

// Showing and hiding the copy need the same record, so only the task function passed in tells the
// two commands apart.
void PictureCopyCommand(BattleSystem *system, BattlerDisplay *display, SysTaskFunc func)
{
    auto *r = NewRecord<PictureCopyRecord>();
    if (r != nullptr) {
        r->system = system;
        r->display = display;
        r->sprite = display->creatureSprite;
        r->command = display->commandArea[0];
        r->battler = display->battler;
    }
    StartTask(func, r, system, display);
}

} // namespace

void BattleDisplay_RestorePictureCommand(BattleSystem *system, BattlerDisplay *display)
{
    PictureSwapCommand(system, display, false);
}

void BattleDisplay_SwapPictureCommand(BattleSystem *system, BattlerDisplay *display)
{
    PictureSwapCommand(system, display, true);
}

void BattleDisplay_PictureCopyShowCommand(BattleSystem *system, BattlerDisplay *display)
{
    PictureCopyCommand(system, display, BattleDisplay_PictureCopyShowTask);
}

void BattleDisplay_PictureCopyHideCommand(BattleSystem *system, BattlerDisplay *display)
{
    PictureCopyCommand(system, display, BattleDisplay_PictureCopyHideTask);
}
