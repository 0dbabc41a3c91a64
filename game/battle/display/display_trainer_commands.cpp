/*
 * Carries out the battle commands that show and move trainers, flash or fade the screen, prepare
 * the animation background and settle records and results. Operands come from the display's
 * command area. Commands that take time fill a heap record and hand it to a task, while the others
 * act and acknowledge within the call. Trainer commands share the one picture held by the display,
 * so replacing it also clears it from tasks that still point at it. The acknowledgement takes its
 * command number from the command area, which therefore has to be freed last.
 */
#include "game/battle/display/display_trainer_commands.h"

#include "game/battle/battle_messages.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/creature_entry_tasks.h"
#include "game/battle/display/display_handlers.h"
#include "game/battle/display/screen_tasks.h"
#include "game/battle/display/trainer_tasks.h"
#include "game/battle/presentation_log.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/trainers/trainer_data.h"
#include "game/data/trainers/trainer_sprite.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/graphics/bg/window.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstring>
#include <iterator>

namespace {

constexpr u32 kFaceBack = 0;
constexpr u32 kFaceFront = 2;
// Length of each half of the flash, so up and down take twice this.
constexpr u32 kFlashFrames = 4;
constexpr s32 kWhite = 16;
constexpr u32 kAnimEnded = 0xFFF;
constexpr u32 kAnimFlash = 1;
constexpr u32 kAnimJump = 0x100;
constexpr u32 kTrainerLayer = 3;
constexpr s32 kEnterScroll = 132;
constexpr u16 kMessageFrameTile = 1;

// Trainer pictures start where the entering sprites do.
constexpr s16 kStartX[2] = { -80, 336 };
// Indexed by side and used for command 11. Side 0 starts at x -80 here, the opposite end from the
// 336 that command 8 uses for position type 0.
constexpr s16 kStartY[2] = { 112, 50 };
// Per position type (the battler types): entry x, y, home x.
constexpr s16 kPositions[6][3] = { { 336, 112, 64 }, { -80, 50, 192 }, { 316, 112, 40 }, { -60, 50, 216 },
    { 356, 120, 80 }, { -100, 42, 176 } };
// Command 11's home x by side and position.
constexpr s16 kReturnHomeX[2][2] = { { 64, 32 }, { 192, 224 } };
// The platform moves off-screen as a trainer comes in.
constexpr s16 kPlatformX[2] = { 336, -80 };
constexpr s16 kPlatformY[2] = { 136, 88 };

// Joins two bytes, low byte first, so the offset needs no alignment: 0x34 followed by 0x12 gives
// 0x1234.
u32 Read16(const u8 *area, u32 at)
{
    return area[at] | (area[at + 1] << 8);
}

u32 Read32(const u8 *area, u32 at)
{
    return Read16(area, at) | (Read16(area, at + 2) << 16);
}

// The send must come before the free, because the command number is read out of the area being
// freed.
void Done(BattleSystem *system, BattlerDisplay *display)
{
    BattleChannel_SendDone(system, display->battler, display->commandArea[0]);
    BattlerDisplay_FreeCommandArea(display);
}

bool StartKept(BattleSystem *system, SysTaskFunc func, void *record)
{
    return BattleDisplay_StartKeptTask(system, func, record);
}

// Gives null when the record cannot be allocated, so callers test it before filling it in.
template <typename Record> Record *NewRecord()
{
    return static_cast<Record *>(BattleDisplay_NewTaskRecord(sizeof(Record)));
}

void StartTask(SysTaskFunc task, void *record, BattleSystem *system, BattlerDisplay *display)
{
    BattleDisplay_StartCommandTask(system, display, task, record);
}

u32 Side(const BattlerDisplay *display)
{
    return display->battlerType & 1;
}

u32 FaceOf(u32 side)
{
    return side == 0 ? kFaceBack : kFaceFront;
}

// Copies the command number and battler into the record, so the task can acknowledge without the
// command area. The sprite is left to the caller, as some commands replace it after this call.
TrainerTaskRecord *NewTrainerRecord(BattleSystem *system, BattlerDisplay *display)
{
    auto *record = NewRecord<TrainerTaskRecord>();
    if (record != nullptr) {
        record->system = system;
        record->display = display;
        record->command = display->commandArea[0];
        record->battler = display->battler;
        record->battlerType = display->battlerType;
        record->face = static_cast<u8>(FaceOf(Side(display)));
    }
    return record;
}

// A picture still up from an earlier command goes first (its resources
// share the battler type's ids).
void ReplaceTrainerSprite(BattleSystem *system, BattlerDisplay *display, u32 trainerClass, s32 x, s32 y)
{
    // Freeing has to come first: it works on display->trainerSprite, which the next statement
    // overwrites.
    BattleDisplay_FreeTrainerSprite(system, display);
    display->trainerSprite
        = BattleDisplay_CreateTrainerSprite(system, Side(display), trainerClass, display->battlerType, x, y);
}

// Chooses the row of kPositions. The full six rows serve four-player battles and the opposing side
// against two opponents; otherwise the side alone decides. Battler type 4 thus gets row 4 (x 356,
// home 80) with four players, but row 0 (x 336, home 64) in a battle with neither bit set.
u32 PositionType(BattleSystem *system, const BattlerDisplay *display)
{
    const u32 type = BattleSystem_GetBattleType(system);
    if ((type & BATTLE_BIT_FOUR_PLAYERS) != 0 || ((type & BATTLE_BIT_TWO_OPPONENTS) != 0 && Side(display) == 1)) {
        // The remainder keeps the index inside the six rows whatever the battler type holds.
        return display->battlerType % 6;
    }
    return display->battlerType & 1;
}

// The recorded inputs a command carries: the claimed length held to the
// bytes that follow it.
void ApplyInputs(BattleSystem *system, const u8 *area, u32 at, u32 carried)
{
    // A command claiming 40 bytes while carrying 28 has 28 unpacked; one claiming 10 has 10.
    const u32 length = Read16(area, 2);
    BattleSystem_UnpackLinkInputs(system, length < carried ? length : carried, area + at);
}

// Adds up the HP of each side's parties and returns 1 while side 0 has any left, 2 when only side
// 1 has, and 3 when neither has. The sums are compared with zero alone, so a party counted for two
// battlers would not change the result.
u8 ResultByHp(BattleSystem *system)
{
    u32 hp[2] = {};
    for (u32 b = 0; b < BattleSystem_GetBattlerCount(system); b++) {
        const u32 side = BattleSystem_GetBattlerSide(system, b) & 1;
        for (u32 slot = 0; slot < BattleSystem_GetPartyCount(system, b); slot++) {
            const CreatureRecord *creature = BattleSystem_GetPartyCreature(system, b, slot);
            // Empty slots and eggs do not count, so an egg's HP cannot keep a side standing.
            if (creature != nullptr && Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) != 0
                && Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) == 0) {
                hp[side] += Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr);
            }
        }
    }
    if (hp[0] == 0) {
        return hp[1] == 0 ? 3 : 2;
    }
    return 1;
}

} // namespace

void BattleDisplay_FreeTrainerSprite(BattleSystem *system, BattlerDisplay *display)
{
    SpriteHandle *sprite = display->trainerSprite;
    if (sprite == nullptr) {
        return;
    }
    // Cleared at once, so the display does not go on pointing at a picture that is about to be
    // freed.
    display->trainerSprite = nullptr;
    for (u32 i = 0; i < std::size(system->creatureTasks); i++) {
        // The task function tells what type the record has. These four step a TrainerTaskRecord;
        // another kept task, such as a flash or fade, has a different record that must not be cast
        // to it.
        const SysTaskFunc func = system->creatureTaskFuncs[i];
        if (system->creatureTasks[i] == nullptr
            || (func != BattleDisplay_TrainerEnterTask && func != BattleDisplay_TrainerThrowTask
                && func != BattleDisplay_TrainerExitTask && func != BattleDisplay_TrainerSlideTask)) {
            continue;
        }
        auto *record = static_cast<TrainerTaskRecord *>(SysTask_GetData(system->creatureTasks[i]));
        // Tasks moving another battler's picture keep theirs.
        if (record->sprite == sprite) {
            record->sprite = nullptr;
        }
    }
    // Without a sprite manager the pointers are still dropped, but nothing is freed.
    if (system->spriteManager != nullptr) {
        TrainerPicture_FreeBattleSprite(system->spriteManager, sprite, display->battlerType);
    }
}

u32 BattleDisplay_MapTrainerClass(BattleSystem *system, u32 battler, u32 trainerClass)
{
    if ((BattleSystem_GetBattleType(system) & BATTLE_BIT_LINK) == 0 || trainerClass > 1) {
        return trainerClass;
    }
    const TrainerInfo *info = BattleSystem_GetTrainerInfo(system, battler);
    // A battler with no trainer info keeps its class, as does one with another game version.
    if (info != nullptr && TrainerInfo_GetGameVersion(info) == 0) {
        return trainerClass + 103;
    }
    return trainerClass;
}

s16 BattleDisplay_GetTrainerHomeX(u32 side, u32 position)
{
    // Both indexes are forced to 0 or 1: side 1 at position 1 gives 224, and side 1 at position 5
    // gives 192.
    return kReturnHomeX[side & 1][position == 1 ? 1 : 0];
}

SpriteHandle *BattleDisplay_CreateTrainerSprite(BattleSystem *system, u32 sideBit, u32 trainerClass,
    u32 battlerType, s32 x, s32 y)
{
    return TrainerPicture_NewBattleSprite(system->spriteSystem, system->spriteManager, system->paletteData, x, y,
        trainerClass, FaceOf(sideBit), battlerType, BATTLE_HEAP);
}

// Reads the user attribute of the current animation frame and acts on it; it does not advance the
// frame itself. The result 1 lets the calling task move on, and 0 asks it to wait.
u32 BattleDisplay_StepTrainerAnimation(TrainerTaskRecord *record)
{
    // A missing picture counts as ended, otherwise a task whose picture was freed would wait
    // forever.
    if (record->sprite == nullptr) {
        return 1;
    }
    const u32 attribute = SpriteHandle_GetUserAttribute(record->sprite);
    if (attribute == kAnimFlash) {
        // The attribute can still be 1 on the next call. The flag limits the flash to one per
        // record, and it is set even if the flash cannot be started.
        if ((record->flags & 1) == 0) {
            record->flags |= 1;
            auto *flash = NewRecord<TrainerFlashRecord>();
            if (flash != nullptr) {
                flash->system = record->system;
                // Until the start succeeds the flash record belongs to this function; afterwards
                // the flash task frees it.
                if (!StartKept(record->system, BattleDisplay_TrainerFlashTask, flash)) {
                    Heap_Free(flash);
                }
            }
        }
        return 0;
    }
    if (attribute == kAnimEnded) {
        return 1;
    }
    // The low byte holds the sequence number plus one: 0x103 switches to sequence 2. A low byte of
    // 0 is left out because it would ask for sequence -1.
    if ((attribute & 0xF00) == kAnimJump && (attribute & 0xFF) != 0) {
        SpriteHandle_SetAnimFrame(record->sprite, 0);
        SpriteHandle_SetAnimation(record->sprite, (attribute & 0xFF) - 1);
        return 1;
    }
    return 0;
}

// Runs in three states: start the fade to white, wait for it and start the fade back, then wait
// again and clean up. The second fade swaps the levels 16 and 0 of the first.
void BattleDisplay_TrainerFlashTask(SysTask *task, void *data)
{
    auto *flash = static_cast<TrainerFlashRecord *>(data);
    u8 *state = &flash->state;
    switch (*state) {
    case 0:
        BlendFade_Start(kFlashFrames, kWhite, 0, BATTLE_TRAINER_FLASH_LAYERS, BLEND_FADE_MAIN);
        (*state)++;
        break;
    case 1:
        if (BlendFade_IsDone(BLEND_FADE_MAIN)) {
            BlendFade_Start(kFlashFrames, 0, kWhite, BATTLE_TRAINER_FLASH_LAYERS, BLEND_FADE_MAIN);
            (*state)++;
        }
        break;
    default:
        if (BlendFade_IsDone(BLEND_FADE_MAIN)) {
            // The task leaves the battle system's list before it is removed, so the list does not
            // keep a task that is gone. A null system means it was never listed.
            if (flash->system != nullptr) {
                BattleDisplay_ForgetCreatureTask(flash->system, task);
            }
            Heap_Free(data);
            SysTask_Remove(task);
        }
        break;
    }
}

void BattleDisplay_OpeningFlashCommand(BattleSystem *system, BattlerDisplay *display)
{
    // The seed has to be read before Done frees the area.
    BattleSystem_SetExchangeSeed(system, Read32(display->commandArea, 4));
    auto *record = NewRecord<OpeningFlashRecord>();
    if (record != nullptr) {
        record->system = system;
        if (!StartKept(system, BattleDisplay_OpeningFlashTask, record)) {
            Heap_Free(record);
        }
    }
    // Acknowledged without waiting for the flash, so a flash that could not start costs only the
    // effect.
    Done(system, display);
}

// Puts the platform and a new trainer picture at their starting places, then leaves the movement
// to the enter task. Without a record the null is still passed on, and the command is acknowledged
// at once.
void BattleDisplay_TrainerEnterCommand(BattleSystem *system, BattlerDisplay *display)
{
    u8 *area = display->commandArea;
    TrainerTaskRecord *record = NewTrainerRecord(system, display);
    const u32 side = Side(display);
    SpriteHandle *platform = BattleSystem_GetPlatform(system, side)->sprite;
    if (platform != nullptr) {
        SpriteHandle_SetPosition(platform, kPlatformX[side], kPlatformY[side]);
    }
    const u32 position = PositionType(system, display);
    const u32 trainerClass = BattleDisplay_MapTrainerClass(system, display->battler, Read16(area, 2));
    // The mapped class is written back low byte first, so anything reading the area after this
    // finds the class actually shown; 104 becomes the bytes 104 and 0.
    area[2] = static_cast<u8>(trainerClass);
    area[3] = static_cast<u8>(trainerClass >> 8);
    ReplaceTrainerSprite(system, display, trainerClass, kPositions[position][0], kPositions[position][1]);
    if (record != nullptr) {
        // Taken after ReplaceTrainerSprite, since the picture held before that call has been
        // freed.
        record->sprite = display->trainerSprite;
        record->platformSprite = platform;
        record->platformX = kPlatformX[side];
        record->targetX = kPositions[position][2];
    }
    // Only these two battler kinds shift layer 3, so a trainer of another kind leaves its scroll
    // alone.
    if ((display->battlerType == BATTLER_KIND_PLAYER || display->battlerType == BATTLER_KIND_PLAYER_1)
        && system->bgConfig != nullptr) {
        Bg_SetOffset(system->bgConfig, kTrainerLayer, BG_OP_SUB_X, kEnterScroll);
    }
    StartTask(BattleDisplay_TrainerEnterTask, record, system, display);
}

// Animates the picture the display already holds and makes none of its own. If there is none, the
// record carries a null sprite.
void BattleDisplay_TrainerThrowCommand(BattleSystem *system, BattlerDisplay *display)
{
    TrainerTaskRecord *record = NewTrainerRecord(system, display);
    if (record != nullptr) {
        record->throwKind = display->commandArea[1];
        // Only side 0 gets a throw pose. Its class goes through the same mapping as in the enter
        // command, so that the pose matches the picture shown; a missing trainer counts as class
        // 0.
        if (Side(display) == 0) {
            const u8 *trainer = BattleSystem_GetTrainer(system, display->battler);
            const u32 trainerClass = trainer != nullptr ? trainer[1] : 0;
            record->throwPose = static_cast<u8>(
                TrainerClass_GetThrowPose(BattleDisplay_MapTrainerClass(system, display->battler, trainerClass)));
        }
        record->sprite = display->trainerSprite;
    }
    StartTask(BattleDisplay_TrainerThrowTask, record, system, display);
}

void BattleDisplay_TrainerLeaveCommand(BattleSystem *system, BattlerDisplay *display)
{
    // The picture is handed to the exit task and stays the display's own; nothing is freed here.
    TrainerTaskRecord *record = NewTrainerRecord(system, display);
    if (record != nullptr) {
        record->sprite = display->trainerSprite;
    }
    StartTask(BattleDisplay_TrainerExitTask, record, system, display);
}

void BattleDisplay_TrainerReturnCommand(BattleSystem *system, BattlerDisplay *display)
{
    const u8 *area = display->commandArea;
    TrainerTaskRecord *record = NewTrainerRecord(system, display);
    const u32 side = Side(display);
    // The class comes as sent: command 11 maps nothing.
    ReplaceTrainerSprite(system, display, Read16(area, 2), kStartX[side], kStartY[side]);
    if (record != nullptr) {
        record->sprite = display->trainerSprite;
        // The position is a 32-bit value at byte 4, after the class at byte 2.
        record->targetX = BattleDisplay_GetTrainerHomeX(side, Read32(area, 4));
    }
    StartTask(BattleDisplay_TrainerSlideTask, record, system, display);
}

void BattleDisplay_FadeOutCommand(BattleSystem *system, BattlerDisplay *display)
{
    auto *record = NewRecord<FadeOutRecord>();
    if (record != nullptr) {
        *record = { system, display->commandArea[0], display->battler, 0 };
    }
    // Kept on the battle system: a damaged script may end the battle
    // before the fade has run out.
    if (record == nullptr || !BattleDisplay_StartKeptTask(system, BattleDisplay_FadeOutTask, record)) {
        // Two failures meet here: with no heap there is nothing to free, while with no task slot
        // the record is still this function's to free.
        if (record != nullptr) {
            Heap_Free(record);
        }
        // Answered now because no task will do it; otherwise the acknowledgement for this command
        // would never be sent.
        BattleChannel_SendDone(system, display->battler, display->commandArea[0]);
    }
    BattlerDisplay_FreeCommandArea(display);
}

void BattleDisplay_PrepareAnimBackgroundCommand(BattleSystem *system, BattlerDisplay *display)
{
    // The unfaded colours are taken, so a fade in progress does not enter the rebuilt image.
    // Without palette data a null palette is passed on.
    const u16 *palette
        = system->paletteData != nullptr ? PaletteData_GetUnfadedBuffer(system->paletteData, PALETTE_KIND_MAIN_BG) : nullptr;
    BattlePlatformChars chars[2] {};
    for (u32 side = 0; side < 2; side++) {
        chars[side].chars = BattlePlatform_GetChars(BattleSystem_GetPlatform(system, side), &chars[side].size);
    }
    BattleSystem_BuildBgTileCopy(system, palette, &chars[0], &chars[1]);
    Done(system, display);
}

void BattleDisplay_CountRecordCommand(BattleSystem *system, BattlerDisplay *display)
{
    const u8 *area = display->commandArea;
    const bool ownPlayer = display->controllerKind == BATTLER_CONTROLLER_PLAYER;
    // Counts when the two conditions agree. With byte 1 at 0 the record goes up where this
    // machine's player controls the battler; with any other value it goes up where that is not so.
    if ((area[1] == 0) == ownPlayer) {
        BattleSystem_IncrementRecord(system, Read16(area, 2));
    }
    Done(system, display);
}

void BattleDisplay_LinkWaitCommand(BattleSystem *system, BattlerDisplay *display)
{
    // The inputs are taken whichever controller the battler has; the message and icon below are
    // for the player's own machine.
    ApplyInputs(system, display->commandArea, 4, BATTLE_LINK_WAIT_INPUT_BYTES);
    if (display->controllerKind == BATTLER_CONTROLLER_PLAYER) {
        BattleMessage message {};
        message.id = static_cast<u16>(BATTLE_WAIT_MESSAGE);
        BattleSystem_PrintMessage(system, system->msgLoader, &message, TEXT_PRINTER_INSTANT);
        // The wait icon is attached to window 0, so it is made only while that window is in use.
        if (system->windows != nullptr && Window_IsInUse(&system->windows[0])) {
            BattleSystem_SetWaitIcon(system, WindowFrame_NewWaitIcon(&system->windows[0], kMessageFrameTile));
        }
    }
    Done(system, display);
}

void BattleDisplay_SetResultCommand(BattleSystem *system, BattlerDisplay *display)
{
    const u8 *area = display->commandArea;
    // The inputs start at byte 8, because byte 4 holds the result used in a fixed link battle.
    ApplyInputs(system, area, 8, BATTLE_SET_RESULT_INPUT_BYTES);
    const bool fixed = (BattleSystem_GetBattleType(system) & BATTLE_BIT_FIXED_LINK) != 0;
    // A fixed link battle takes the result as sent; any other works it out from the HP left on
    // this machine.
    BattleSystem_SetOutcome(system, fixed ? area[4] : ResultByHp(system));
    Done(system, display);
}
