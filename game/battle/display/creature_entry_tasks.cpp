/*
 * Brings creatures into and out of a battle's picture: wild arrivals, send-outs, recalls,
 * shrinking into a ball and fainting. Every sequence is a task stepped once a frame, with its
 * state byte, sprite and owned resources in a heap record. A command starts its task through
 * BattleDisplay_StartCommandTask, which enters it in the battle system's table of running tasks. A
 * sequence that runs to its end goes through End, which clears the table entry, acknowledges the
 * command and frees the record; BattleDisplay_EndCreatureTasks instead cuts short whatever is
 * still in the table. The creature's sprite is shared with the battler's display, so deleting it
 * has to clear both pointers.
 */
#include "game/battle/display/creature_entry_tasks.h"

#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battle_gauge.h"
#include "game/battle/display/gauge_commands.h"
#include "game/battle/display/battle_platform.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/creature_sprite_commands.h"
#include "game/battle/display/display_trainer_commands.h"
#include "game/battle/display/move_animation_commands.h"
#include "game/battle/display/screen_tasks.h"
#include "game/battle/display/trainer_tasks.h"
#include "game/data/creature/creature_anim.h"
#include "game/data/creature/creature_cry.h"
#include "game/data/creature/creature_picture.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/creature/creature_sprite_anim.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/move_animation/particles/particle_list.h"
#include "game/move_animation/ball/ball_seal.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/move_animation/effects/battler_sprite_copies.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/effects/move_anim_effects.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"

#include <cstring>
#include <iterator>

namespace {

// The start call only sets the counter, the next 27 calls count it down to 1, and the first slide
// step comes on the 29th call.
constexpr s32 kAppearDelay = 28;
constexpr s32 kDropStep = 4;
// The longest slide (336 to 64, or -80 to 192) takes 34 frames: a
// platform another task holds back cannot keep a creature waiting.
constexpr s32 kSlideFrames = 34;
constexpr s32 kFullScale = 256;
// A full change of scale takes 256 / 32 = 8 steps, both growing and shrinking.
constexpr s32 kScaleStep = 32;
// Battler type 4 opens its ball 12 frames after its ball and capsule are ready; the other types
// open theirs at once.
constexpr u8 kLateComer = 12;
constexpr u32 kLateType = 4;
constexpr u32 kShinyEffect = 11;
constexpr u32 kFaintCry = 5;
constexpr s32 kVolume = 127;
constexpr s32 kSinkStep = 8;
constexpr s32 kLandStep = 8;
constexpr u8 kPictureSize = 80;
// Throw kinds of a send-out by battler type.
constexpr u32 kSendOutThrows[6] = { 6, 1, 8, 3, 7, 5 };
constexpr u32 kRecallMode = 5;
// The trainer's ball is handed over within its slide-out (about 21
// frames): a ball nobody throws cannot keep the opening creature waiting.
constexpr u8 kBallWaitFrames = 60;

// Bit 0 of the battler type is the side: odd types are the enemy's, even ones the player's.
s32 Pan(u32 battlerType)
{
    return (battlerType & 1) != 0 ? BATTLE_PAN_ENEMY : BATTLE_PAN_PLAYER;
}

// The shared way out for a sequence that has finished. The table entry goes first, so that
// BattleDisplay_EndCreatureTasks cannot free the same record again, and the acknowledgement is
// sent while the record's battler and command can still be read. The caller must return at once,
// since the record no longer exists.
template <typename Record> void End(SysTask *task, Record *r)
{
    BattleDisplay_ForgetCreatureTask(r->system, task);
    BattleChannel_SendDone(r->system, r->battler, r->command);
    Heap_Free(r);
    SysTask_Remove(task);
}

// Effects run on an animation system; without one they count as played.
void PlayEffect(BattleSystem *system, BattlerDisplay *display, MoveAnimSystem *anim, u32 effect)
{
    BattleDisplay_StartEffect(system, display, anim, effect, nullptr);
}

// One frame of an effect; true once it has stopped.
bool EffectDone(MoveAnimSystem *anim)
{
    // The call that finds the effect stopped runs no frame: it frees the script and returns true.
    // Callers must leave their state on that result, or the next call would free the script again.
    if (MoveAnim_IsRunning(anim)) {
        MoveAnim_RunFrame(anim);
        return false;
    }
    MoveAnim_FreeScript(anim);
    return true;
}

// Takes the caller's pointer by reference and clears it, so later states see that the sprite is
// gone. The display's pointer is cleared only if it names the same sprite; a different sprite set
// there meanwhile stays.
void DeleteSprite(BattlerDisplay *display, CreatureSprite *&sprite)
{
    if (sprite != nullptr) {
        CreatureSprite_Delete(sprite);
        if (display != nullptr && display->creatureSprite == sprite) {
            display->creatureSprite = nullptr;
        }
        sprite = nullptr;
    }
}

void Cry(BattleSystem *system, u32 battler, u32 kind, u32 species, u32 form, u32 battlerType, s32 flag, u32 motion)
{
    Creature_PlayBattleCry(BattleSystem_GetVoiceRecording(system, battler), kind, species, form, Pan(battlerType),
        kVolume, flag, BATTLE_HEAP, motion);
}

u8 MotionKind(BattlerDisplay *display, u32 species, u32 battlerType)
{
    // Starts at 0 so that the result is defined even if the lookup writes nothing.
    u8 kind = 0;
    CreatureAnim_GetKind(display->animArchive, &kind, species, BattleDisplay_FaceOf(battlerType));
    return kind;
}

// --- wild appearance ---------------------------------------------------

enum WildState : u8 { WILD_START, WILD_WAIT, WILD_SLIDE, WILD_MOTION, WILD_SPARKLE };

s16 PlatformX(const WildAppearRecord *r)
{
    return BattlePlatform_SlideX(r->platformSprite, r->platformX);
}

void PlacePlatform(WildAppearRecord *r, s16 x, s16 y)
{
    BattlePlatform_Place(r->platformSprite, &r->platformX, x, y);
}

void SlidePlatform(WildAppearRecord *r)
{
    BattlePlatform_StepSlide(r->platformSprite, &r->platformX, static_cast<u32>(r->battlerType));
}

// Gives the creature's x from the platform's. Types 0 and 1 stand at the platform's own x, the
// others to one side: with the platform at 192, type 3 stands at 216 and type 5 at 176. A type
// above 5 gets no offset instead of reading past the table.
s16 OnPlatform(u32 type, s16 x)
{
    static constexpr s16 kOffsets[6] = { 0, 0, -24, 24, 16, -16 };
    return static_cast<s16>(x + kOffsets[type < 6 ? type : 0]);
}

// Runs once, on the frame the slide or drop ends, and starts what WILD_MOTION then waits for. The
// cry and the platform's last move do not depend on a sprite, so an undrawn creature still cries.
void Arrive(WildAppearRecord *r)
{
    const u32 type = static_cast<u32>(r->battlerType);
    const u32 side = type & 1;
    if (r->sprite != nullptr) {
        if (side == 1) {
            CreatureSprite_RestartAnimation(r->sprite);
            CreatureSprite_SetAttribute(r->sprite, CREATURE_SPRITE_SHADOW_Y_FOLLOWS, 0);
            CreatureSprite_SetAttribute(r->sprite, CREATURE_SPRITE_SHADOW_SIZE_FOLLOWS, 0);
        }
        CreatureAnim_Start(r->display->animArchive, r->system->creatureAnimPlayer, r->sprite, r->species, r->face,
            0, r->battler);
    }
    Cry(r->system, r->battler, static_cast<u32>(r->cryKind), r->species, r->form, type, 0,
        MotionKind(r->display, r->species, type));
    // Enemy-side creatures fade from level 8 back to 0 as they arrive; the player's side gets no
    // fade here.
    if (side == 1 && r->sprite != nullptr) {
        CreatureSprite_StartFade(r->sprite, 8, 0, 0, 0);
    }
    // The creature may arrive before the platform does, by the frame limit or because a drop ended
    // first, so the platform is set to its home position outright.
    PlacePlatform(r, BATTLE_PLATFORM_HOME_X[side], BATTLE_PLATFORM_HOME_Y[side]);
}

// A motion starts only on a sprite: without one (an undrawn battle, a
// sprite that could not be made) the player's slot never runs, so it never
// finishes and there is nothing to wait for.
bool MotionFinished(BattleSystem *system, CreatureSprite *sprite, u32 battler)
{
    if (sprite == nullptr) {
        return true;
    }
    const CreatureSpriteAnimPlayer *player = system->creatureAnimPlayer;
    // A battler number beyond the player's slots counts as finished, which also keeps it from
    // being used as an index. The sprite's own frame animation is tested apart from this, and both
    // must be over.
    const bool slotDone
        = player == nullptr || battler >= player->slotCount || CreatureSpriteAnim_IsFinished(player, battler);
    return slotDone && !CreatureSprite_IsAnimating(sprite);
}

// Both wild tasks must end through here, not through End directly, or the keep-previous-cry
// setting would stay on after them.
void WildEnd(SysTask *task, WildAppearRecord *r)
{
    Sound_SetKeepPreviousCry(false);
    End(task, r);
}

// States 3 and 4, shared by both wild tasks.
void WildAfterArrival(SysTask *task, WildAppearRecord *r)
{
    if (r->state == WILD_MOTION) {
        if (!MotionFinished(r->system, r->sprite, r->battler)) {
            return;
        }
        // Without an animation system the sparkle is left out, so WILD_SPARKLE is entered only
        // when there is a system for EffectDone to step.
        if (r->shiny == 0 || r->system->moveAnim == nullptr) {
            WildEnd(task, r);
            return;
        }
        PlayEffect(r->system, r->display, r->system->moveAnim, kShinyEffect);
        r->state = WILD_SPARKLE;
        return;
    }
    if (EffectDone(r->system->moveAnim)) {
        WildEnd(task, r);
    }
}

// Names the tracked tasks whose data is a BattleGauge and not a record of their own. A gauge task
// left out of this list would have its gauge freed by BattleDisplay_EndCreatureTasks while the
// display still holds it.
bool IsGaugeTask(SysTaskFunc func)
{
    return func == BattleDisplay_GaugeEnterTask || func == BattleDisplay_GaugeLeaveTask
        || func == BattleDisplay_HpGaugeTask || func == BattleDisplay_ExpGaugeTask;
}

} // namespace

// Stores the task and its function at the same index, because the function is later the only clue
// to the type of the task's data. Returns false when every slot is taken; the task is then still
// running and the caller has to remove it.
bool BattleDisplay_TrackCreatureTask(BattleSystem *system, SysTask *task, SysTaskFunc func)
{
    if (system == nullptr) {
        return true; // nothing to end it with
    }
    for (u32 i = 0; i < std::size(system->creatureTasks); i++) {
        if (system->creatureTasks[i] == nullptr) {
            system->creatureTasks[i] = task;
            system->creatureTaskFuncs[i] = func;
            return true;
        }
    }
    return false;
}

// On false no task is left running, and the record still belongs to the caller, who must free it.
// On true the task owns the record.
bool BattleDisplay_StartKeptTask(BattleSystem *system, SysTaskFunc func, void *record)
{
    SysTask *task = SysTask_Create(func, record, 0);
    if (task != nullptr && !BattleDisplay_TrackCreatureTask(system, task, func)) {
        SysTask_Remove(task);
        task = nullptr;
    }
    return task != nullptr;
}

// Starts a command's task or, if the record or the task could not be had, acknowledges the command
// at once so that nothing waits for a task that does not exist. A null record is accepted for this
// reason. The record passes to this function in both cases.
void BattleDisplay_StartCommandTask(BattleSystem *system, BattlerDisplay *display, SysTaskFunc func, void *record)
{
    if (record == nullptr || !BattleDisplay_StartKeptTask(system, func, record)) {
        if (record != nullptr) {
            Heap_Free(record);
        }
        BattleChannel_SendDone(system, display->battler, display->commandArea[0]);
    }
    // Comes last because the failure path still reads the command number from this area.
    BattlerDisplay_FreeCommandArea(display);
}

// The zero fill matters: state 0 is the first state of the sequences here, and owned pointers
// start as null. Returns null when the heap has no room, which BattleDisplay_StartCommandTask
// accepts.
void *BattleDisplay_NewTaskRecord(u32 size)
{
    void *record = Heap_AllocFromHead(BATTLE_HEAP, size);
    if (record != nullptr) {
        std::memset(record, 0, size);
    }
    return record;
}

void BattleDisplay_ForgetCreatureTask(BattleSystem *system, SysTask *task)
{
    if (system == nullptr) {
        return;
    }
    // Only the task pointer is cleared. The function stored beside it may stay, since it is read
    // only for a slot that holds a task.
    for (SysTask *&slot : system->creatureTasks) {
        if (slot == task) {
            slot = nullptr;
        }
    }
}

// Stops all tracked tasks wherever they stand, without acknowledging their commands. The stored
// function tells which record type the data is and so what must be released before the record
// itself. A new task whose record owns anything, or that changes a sound setting, needs its own
// branch here; without one only its record is freed.
void BattleDisplay_EndCreatureTasks(BattleSystem *system)
{
    for (u32 i = 0; i < std::size(system->creatureTasks); i++) {
        SysTask *task = system->creatureTasks[i];
        if (task == nullptr) {
            continue;
        }
        system->creatureTasks[i] = nullptr;
        void *data = SysTask_GetData(task);
        const SysTaskFunc func = system->creatureTaskFuncs[i];
        if (func == BattleDisplay_OpeningSendOutTask || func == BattleDisplay_SendOutTask) {
            auto *r = static_cast<SendOutRecord *>(data);
            BallSeal_Free(r->seal);
            BallThrow_Free(r->ballThrow);
            BattlerSpriteCopies_Free(r->copies);
            MoveAnim_Delete(r->ownAnim);
            // The opening task holds the keep-previous-cry setting until EndOpening, so cutting it
            // short has to reset the setting too. The later send-out does not touch it.
            if (func == BattleDisplay_OpeningSendOutTask) {
                Sound_SetKeepPreviousCry(false);
            }
        } else if (func == BattleDisplay_RecallTask) {
            BallThrow_Free(static_cast<RecallRecord *>(data)->ballThrow);
        } else if (func == BattleDisplay_WildAppearTask || func == BattleDisplay_WildDropInTask) {
            Sound_SetKeepPreviousCry(false);
        } else if (func == BattleDisplay_OpeningFlashTask) {
            ParticleList_Free(static_cast<OpeningFlashRecord *>(data)->particles);
        } else if (func == BattleDisplay_MessageWaitTask || func == BattleDisplay_MessagePauseTask) {
            // The printer draws into the battle's window from its text.
            const u8 printer = func == BattleDisplay_MessageWaitTask ? static_cast<MessageWaitRecord *>(data)->printer
                                                                     : static_cast<MessagePauseRecord *>(data)->printer;
            if (TextPrinter_IsActive(printer) != 0) {
                TextPrinter_Remove(printer);
            }
        } else if (IsGaugeTask(func)) {
            // The gauge belongs to the battler's display, not to the task.
            static_cast<BattleGauge *>(data)->task = nullptr;
            // Skips the Heap_Free below, which would release the gauge itself.
            SysTask_Remove(task);
            continue;
        }
        Heap_Free(data);
        SysTask_Remove(task);
    }
}

// Waits, then slides the platform in with the creature riding on it, and hands over to
// WildAfterArrival. The target is the creature's own x, side offset included, not the platform's.
void BattleDisplay_WildAppearTask(SysTask *task, void *data)
{
    auto *r = static_cast<WildAppearRecord *>(data);
    switch (r->state) {
    case WILD_START:
        r->frameCounter = kAppearDelay;
        r->state = WILD_WAIT;
        return;
    case WILD_WAIT:
        if (--r->frameCounter > 0) {
            return;
        }
        r->state = WILD_SLIDE;
        [[fallthrough]];
    case WILD_SLIDE: {
        SlidePlatform(r);
        const u32 type = static_cast<u32>(r->battlerType);
        const s16 x = OnPlatform(type, PlatformX(r));
        if (r->sprite != nullptr) {
            CreatureSprite_SetAttribute(r->sprite, CREATURE_SPRITE_X, x);
        }
        // The counter has just reached 0 in WILD_WAIT, so it now counts slide frames without being
        // reset.
        r->frameCounter++;
        // Odd types come in from the left and arrive once x has risen to the target; even types
        // come from the right and arrive once it has fallen to it.
        const bool arrived = ((type & 1) != 0 ? x >= r->target : x <= r->target) || r->frameCounter >= kSlideFrames;
        if (arrived) {
            if (r->sprite != nullptr) {
                CreatureSprite_SetAttribute(r->sprite, CREATURE_SPRITE_X, r->target);
            }
            Arrive(r);
            r->state = WILD_MOTION;
        }
        return;
    }
    default:
        WildAfterArrival(task, r);
        return;
    }
}

// Uses the wild record with the target as a y, not an x. The creature falls 4 a frame while its
// platform slides, so one placed 60 above its target lands on the 15th step. The platform does not
// decide the arrival, so no frame limit is needed.
void BattleDisplay_WildDropInTask(SysTask *task, void *data)
{
    auto *r = static_cast<WildAppearRecord *>(data);
    switch (r->state) {
    case WILD_START:
        r->frameCounter = kAppearDelay;
        r->state = WILD_WAIT;
        return;
    case WILD_WAIT:
        if (--r->frameCounter > 0) {
            return;
        }
        r->state = WILD_SLIDE;
        [[fallthrough]];
    case WILD_SLIDE: {
        SlidePlatform(r);
        // Without a sprite y starts at the target, and the creature arrives on the first step.
        s32 y = r->target;
        if (r->sprite != nullptr) {
            CreatureSprite_AddToAttribute(r->sprite, CREATURE_SPRITE_Y, kDropStep);
            y = CreatureSprite_GetAttribute(r->sprite, CREATURE_SPRITE_Y);
        }
        if (y >= r->target) {
            if (r->sprite != nullptr) {
                CreatureSprite_SetAttribute(r->sprite, CREATURE_SPRITE_Y, r->target);
            }
            Arrive(r);
            r->state = WILD_MOTION;
        }
        return;
    }
    default:
        WildAfterArrival(task, r);
        return;
    }
}

// --- send-out ----------------------------------------------------------

namespace {

// The opening task uses the states up to SEND_SPARKLE; SEND_SHIELD and SEND_SWAP_UP belong to the
// later send-out only. GrowThenSeal returns values of this list for both.
enum SendOutState : u8 {
    SEND_PICTURE_COPIES,
    SEND_SEAL,
    SEND_WAIT_BALL,
    SEND_WAIT_THROW,
    SEND_GROW,
    SEND_WAIT_SEAL,
    SEND_WAIT_MOTION,
    SEND_SPARKLE,
    SEND_SHIELD,
    SEND_SWAP_UP,
};

// Makes the sprite hidden and at scale 0; OpenBall shows it and Grow brings it to size. The later
// steps find it through the display's pointer, not the return value. Without a sprite manager it
// returns null and leaves that pointer as it was.
CreatureSprite *MakeSendOutSprite(SendOutRecord *r)
{
    if (r->system->creatureSprites == nullptr) {
        return nullptr;
    }
    const u32 type = r->battlerType;
    const BattlerPosition &at = BattleDisplay_GetBattlerPosition(type);
    CreaturePictureSpec spec;
    CreatureSprite_MakeTemplate(&spec, r->species, r->gender, r->face, r->shiny, r->form, r->personality);
    CreatureSpriteFrame motion[CREATURE_SPRITE_FRAME_SCRIPT_LENGTH] {};
    CreatureAnim_GetMotion(r->display->animArchive, motion, r->species, r->face);
    CreatureSprite *sprite = BattleDisplay_CreateCreatureSprite(r->system, r->system->creatureSprites, &spec,
        at.homeX, at.y, at.z, r->yOffset, r->elevation, r->shadowXOffset, r->shadowSize, r->battler, motion, 0);
    r->display->creatureSprite = sprite;
    if (sprite != nullptr) {
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SCALE_X, 0);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SCALE_Y, 0);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SHADOW_Y_FOLLOWS, 0);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_HIDDEN, 1);
    }
    return sprite;
}

BallThrow *StartThrow(BattleSystem *system, u32 mode, u32 motion, u32 battler, u32 ball)
{
    const BallThrowParams params { static_cast<s32>(mode), BATTLE_HEAP, static_cast<s32>(motion),
        static_cast<s32>(battler), static_cast<s32>(ball), 1, 0, system->spriteSystem, system->paletteData, nullptr };
    return BallThrow_Start(&params);
}

// Starts the capsule's loading, which takes its data from the creature in the given party slot.
// SEND_WAIT_BALL polls for the end of the load before OpenBall may play the capsule.
void MakeSeal(SendOutRecord *r)
{
    const BallSealParams params { static_cast<s32>(r->battlerType), static_cast<s32>(r->ball),
        BattleSystem_GetPartyCreature(r->system, r->battler, r->partySlot) };
    r->seal = BallSeal_Create(BATTLE_HEAP, &params);
    BallSeal_Load(r->seal);
}

void OpenBall(SendOutRecord *r)
{
    CreatureSprite *sprite = r->display->creatureSprite;
    if (sprite != nullptr) {
        // Fading from 16 to 16 holds the sprite in the ball's colour while it grows; Appear later
        // fades it from 16 to 0. It is set before the sprite is shown, so the creature's own
        // colours are not seen first.
        CreatureSprite_StartFade(sprite, 16, 16, 0, BattleDisplay_GetBallColour(r->ball));
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_HIDDEN, 0);
    }
    BallSeal_StartDefault(r->seal);
    Sound_PlayEffectWithPan(BATTLE_SEND_OUT_SOUND, Pan(r->battlerType));
}

// Starts the cry, the motion and the fade out of the ball's colour. Must run once per send-out,
// which GrowThenSeal ensures by leaving SEND_GROW as soon as Grow returns true. The cry is played
// without a sprite too.
void Appear(SendOutRecord *r, u8 delay)
{
    CreatureSprite *sprite = r->display->creatureSprite;
    const u32 type = r->battlerType;
    if (sprite != nullptr) {
        CreatureSprite_RestartAnimation(sprite);
        if ((type & 1) != 0) {
            CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SHADOW_SIZE_FOLLOWS, 0);
        }
    }
    Cry(r->system, r->battler, static_cast<u32>(r->cryKind), r->species, r->form, type, 0,
        MotionKind(r->display, r->species, type));
    if (sprite != nullptr) {
        CreatureAnim_Start(r->display->animArchive, r->system->creatureAnimPlayer, sprite, r->species, r->face, 0,
            r->battler);
        CreatureSprite_StartFade(sprite, 16, 0, delay, BattleDisplay_GetBallColour(r->ball));
    }
    r->fadeDelay = delay;
}

// State 4: the creature grows out of the ball; true once it has appeared.
bool Grow(SendOutRecord *r)
{
    CreatureSprite *sprite = r->display->creatureSprite;
    // A missing sprite reads as full size, which keeps it out of the growing branch, where the
    // sprite is used without a test.
    const s32 scale = sprite != nullptr ? CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_SCALE_X) : kFullScale;
    // From scale 0, eight calls add 32 each to reach 256, and the ninth comes here. If the capsule
    // has finished the fade starts with delay 0, otherwise the code below starts it with delay 1;
    // the creature appears on that call either way.
    if (scale == kFullScale && !BallSeal_IsPlaying(r->seal)) {
        Appear(r, 0);
        return true;
    }
    if (scale < kFullScale) {
        CreatureSprite_AddToAttribute(sprite, CREATURE_SPRITE_SCALE_X, kScaleStep);
        CreatureSprite_AddToAttribute(sprite, CREATURE_SPRITE_SCALE_Y, kScaleStep);
        CreatureSprite_SetScaleAnchorRow(sprite, r->elevation);
        return false;
    }
    // No picture (undrawn) waits for the capsule like a full-grown one.
    if (sprite != nullptr) {
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SCALE_X, kFullScale);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SCALE_Y, kFullScale);
    }
    Appear(r, 1);
    return true;
}

// The opening's copies: for battler type 0, and type 2 on the engine's
// machine (in a four-player battle type 2 only); never with record flag
// 0x20.
bool OpeningCopies(const SendOutRecord *r)
{
    if ((BattleSystem_GetRecordFlags(r->system) & BATTLE_RECORD_SECOND_SIDE) != 0) {
        return false;
    }
    if ((BattleSystem_GetBattleType(r->system) & BATTLE_BIT_FOUR_PLAYERS) != 0) {
        return r->battlerType == BATTLER_KIND_PLAYER_1;
    }
    return r->battlerType == BATTLER_KIND_PLAYER
        || (r->battlerType == BATTLER_KIND_PLAYER_1 && BattleSystem_IsHost(r->system));
}

// The copies last until the ball opens, when FreeCopies releases them. Until then the record owns
// them, and an early end of the task frees them from there.
void MakeCopies(SendOutRecord *r)
{
    BattlerSpriteSource source;
    BattleDisplay_FillSpriteSource(r->system, &source);
    r->copies = BattlerSpriteCopies_NewAll(&source, BATTLE_HEAP);
}

void FreeCopies(SendOutRecord *r)
{
    BattlerSpriteCopies_Free(r->copies);
    r->copies = nullptr;
}

void FreeSeal(SendOutRecord *r)
{
    BallSeal_Free(r->seal);
    r->seal = nullptr;
}

// States 4 and 5 of both send-outs: the creature grows out of its ball,
// then the capsule plays out. Returns the next state.
u8 GrowThenSeal(SendOutRecord *r)
{
    if (r->state == SEND_GROW) {
        return Grow(r) ? SEND_WAIT_SEAL : SEND_GROW;
    }
    return BallSeal_IsPlaying(r->seal) ? SEND_WAIT_SEAL : SEND_WAIT_MOTION;
}

// State 6's wait: once the creature's motion is over the ball and the
// capsule go; true then.
bool SettleAfterMotion(SendOutRecord *r, BallThrow *&ball)
{
    if (!MotionFinished(r->system, r->display->creatureSprite, r->battler)) {
        return false;
    }
    BallThrow_Free(ball);
    ball = nullptr;
    FreeSeal(r);
    return true;
}

// The opening creature waits for the display's ball while it is still on
// its way: held by the trainer, or in flight short of phase 0. A ball that
// has stopped in another phase never gets there, so it holds nothing back.
bool BallHoldsBack(SendOutRecord *r, bool untilThrown)
{
    const BallThrow *ball = r->display->ballThrow;
    // One counter serves both waiting states, so a ball can hold the creature back for 60 frames
    // in total, not 60 in each state.
    if (ball == nullptr || !BallThrow_IsRunning(ball) || r->ballWait >= kBallWaitFrames) {
        return false;
    }
    // In the first wait a thrown ball that has opened is enough. The second wait passes false and
    // so lasts until the ball stops running or the count is used up.
    if (untilThrown && BallThrow_GetMotion(ball) == BALL_THROW_MOTION_THROW && BallThrow_HasOpened(ball)) {
        return false;
    }
    r->ballWait++;
    return true;
}

void EndOpening(SysTask *task, SendOutRecord *r)
{
    MoveAnim_Delete(r->ownAnim);
    r->ownAnim = nullptr;
    Sound_SetKeepPreviousCry(false);
    End(task, r);
}

} // namespace

// The send-out at the start of a battle. The ball is the display's, thrown elsewhere, so this task
// only waits for it and frees it after the creature's motion. Copies are made one frame before the
// capsule and go once the ball opens.
void BattleDisplay_OpeningSendOutTask(SysTask *task, void *data)
{
    auto *r = static_cast<SendOutRecord *>(data);
    BattlerDisplay *display = r->display;
    switch (r->state) {
    case SEND_PICTURE_COPIES:
        if (OpeningCopies(r)) {
            MakeCopies(r);
        }
        r->state = SEND_SEAL;
        return;
    case SEND_SEAL:
        MakeSeal(r);
        r->state = SEND_WAIT_BALL;
        return;
    case SEND_WAIT_BALL:
        if (BallHoldsBack(r, true)) {
            return;
        }
        if (!BallSeal_IsLoaded(r->seal)) {
            return;
        }
        if (r->battlerType == kLateType && r->wait < kLateComer) {
            r->wait++;
            return;
        }
        // The sprite has to exist before OpenBall, which colours and shows it.
        MakeSendOutSprite(r);
        OpenBall(r);
        FreeCopies(r);
        r->state = SEND_WAIT_THROW;
        return;
    case SEND_WAIT_THROW:
        if (BallHoldsBack(r, false)) {
            return;
        }
        r->state = SEND_GROW;
        [[fallthrough]];
    case SEND_GROW:
    case SEND_WAIT_SEAL:
        r->state = GrowThenSeal(r);
        return;
    case SEND_WAIT_MOTION:
        if (!SettleAfterMotion(r, display->ballThrow)) {
            return;
        }
        if (r->shiny != 0) {
            // The opening's sparkle runs on an animation system owned by the record, while the
            // later send-out uses the battle's shared one. EndOpening deletes it, or
            // BattleDisplay_EndCreatureTasks if the task is cut short.
            r->ownAnim = MoveAnim_Create(BATTLE_HEAP);
            PlayEffect(r->system, display, r->ownAnim, kShinyEffect);
            r->state = SEND_SPARKLE;
            return;
        }
        EndOpening(task, r);
        return;
    default:
        if (EffectDone(r->ownAnim)) {
            EndOpening(task, r);
        }
        return;
    }
}

// A send-out during the battle. Unlike the opening it throws its own ball and makes the sprite at
// once, still hidden, then after the motion plays the sparkle and, for a creature with its shield
// up, the swap of pictures.
void BattleDisplay_SendOutTask(SysTask *task, void *data)
{
    auto *r = static_cast<SendOutRecord *>(data);
    BattlerDisplay *display = r->display;
    MoveAnimSystem *anim = r->system->moveAnim;
    switch (r->state) {
    case SEND_PICTURE_COPIES:
        // A breakOut of exactly 1 selects ball motion 1, anything else motion 0. The remainder
        // keeps the type within the six table entries.
        r->ballThrow = StartThrow(r->system, kSendOutThrows[r->battlerType % 6], r->breakOut == 1 ? 1 : 0, r->battler,
            r->ball);
        MakeSendOutSprite(r);
        MakeCopies(r);
        r->state = SEND_SEAL;
        return;
    case SEND_SEAL:
        MakeSeal(r);
        r->state = SEND_WAIT_BALL;
        return;
    case SEND_WAIT_BALL:
        // With breakOut 0 the ball must be in its throw motion and have opened; with any other
        // value having opened is enough. If no ball could be started there is nothing to wait for.
        if (r->ballThrow != nullptr
            && ((r->breakOut == 0 && BallThrow_GetMotion(r->ballThrow) != BALL_THROW_MOTION_THROW)
                || !BallThrow_HasOpened(r->ballThrow))) {
            return;
        }
        if (!BallSeal_IsLoaded(r->seal)) {
            return;
        }
        FreeCopies(r);
        OpenBall(r);
        r->state = SEND_WAIT_THROW;
        return;
    case SEND_WAIT_THROW:
        if (r->ballThrow != nullptr && BallThrow_IsRunning(r->ballThrow)) {
            return;
        }
        r->state = SEND_GROW;
        [[fallthrough]];
    case SEND_GROW:
    case SEND_WAIT_SEAL:
        r->state = GrowThenSeal(r);
        return;
    case SEND_WAIT_MOTION:
        if (!SettleAfterMotion(r, r->ballThrow)) {
            return;
        }
        if (r->shiny != 0 && anim != nullptr) {
            PlayEffect(r->system, display, anim, kShinyEffect);
            r->state = SEND_SPARKLE;
            return;
        }
        r->state = SEND_SHIELD;
        return;
    case SEND_SPARKLE:
        // The shield step starts a frame later, when the sparkle's script has been freed: both use
        // the same animation system.
        if (EffectDone(anim)) {
            r->state = SEND_SHIELD;
        }
        return;
    case SEND_SHIELD:
        if (r->shield == 0 || anim == nullptr) {
            End(task, r);
            return;
        }
        // Set only on the way in from SEND_SHIELD. Later frames enter at the default case and
        // carry on with the same progress, so resetting it there would restart the swap each
        // frame.
        r->swap = { 0, 1 };
        r->state = SEND_SWAP_UP;
        [[fallthrough]];
    default:
        if (BattleDisplay_StepSwap(r->system, display, anim, r->appearance, &r->swap)) {
            End(task, r);
        }
        return;
    }
}

// --- recall, shrink and faint -----------------------------------------

namespace {

// The order counts: the recall and the faint treat every state below RECALL_THROW as part of
// SwapDown.
enum RecallState : u8 {
    RECALL_START,
    RECALL_SWAP_DOWN,
    RECALL_THROW,
    RECALL_FADE,
    RECALL_SHRINK,
    RECALL_WAIT_THROW,
    RECALL_END,
};

// States 0 and 1 of the recall and the faint: a creature behind its
// shield gets its own picture back first. Returns the next state.
template <typename Record> u8 SwapDown(Record *r, u8 done)
{
    MoveAnimSystem *anim = r->system->moveAnim;
    if (r->state == RECALL_START) {
        if (r->shield == 0 || anim == nullptr) {
            return done;
        }
        r->swap = { 0, 0 };
    }
    return BattleDisplay_StepSwap(r->system, r->display, anim, r->appearance, &r->swap) ? done
                                                                                          : static_cast<u8>(RECALL_SWAP_DOWN);
}

// One shrinking step; from 256 the eighth call reaches 0, deletes the sprite and returns true.
// Only the x scale is tested, as y takes the same steps. A missing sprite counts as already
// shrunk, so an undrawn recall moves on.
bool Shrink(BattlerDisplay *display, CreatureSprite *&sprite, s32 anchorRow)
{
    if (sprite == nullptr) {
        return true;
    }
    CreatureSprite_AddToAttribute(sprite, CREATURE_SPRITE_SCALE_X, -kScaleStep);
    CreatureSprite_AddToAttribute(sprite, CREATURE_SPRITE_SCALE_Y, -kScaleStep);
    CreatureSprite_SetScaleAnchorRow(sprite, anchorRow);
    if (CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_SCALE_X) < 1) {
        DeleteSprite(display, sprite);
        return true;
    }
    return false;
}

} // namespace

void BattleDisplay_RecallTask(SysTask *task, void *data)
{
    auto *r = static_cast<RecallRecord *>(data);
    if (r->state < RECALL_THROW) {
        r->state = SwapDown(r, RECALL_THROW);
        return;
    }
    switch (r->state) {
    case RECALL_THROW:
        // The arguments are used differently from the send-out's: here the battler type itself is
        // the mode, and the fixed recall value is the motion.
        r->ballThrow = StartThrow(r->system, r->battlerType, kRecallMode, r->battler, r->ball);
        if (r->sprite != nullptr) {
            CreatureSprite_StartFade(r->sprite, 0, 16, 0, BattleDisplay_GetBallColour(r->ball));
        }
        Sound_PlayEffectWithPan(BATTLE_SEND_OUT_SOUND, Pan(r->battlerType));
        r->state = RECALL_FADE;
        return;
    case RECALL_FADE:
        // The shrinking waits until the sprite has faded fully into the ball's colour.
        if (r->sprite == nullptr || !CreatureSprite_IsFading(r->sprite)) {
            r->state = RECALL_SHRINK;
        }
        return;
    case RECALL_SHRINK:
        if (Shrink(r->display, r->sprite, r->anchorRow)) {
            r->state = RECALL_WAIT_THROW;
        }
        return;
    case RECALL_WAIT_THROW:
        if (r->ballThrow != nullptr && BallThrow_IsRunning(r->ballThrow)) {
            return;
        }
        BallThrow_Free(r->ballThrow);
        r->ballThrow = nullptr;
        r->state = RECALL_END;
        return;
    default:
        End(task, r);
        return;
    }
}

// Shrinks the creature without throwing a ball of its own. State 0 repeats until the sprite is
// gone, and state 1 ends the task on the next call.
void BattleDisplay_ShrinkIntoBallTask(SysTask *task, void *data)
{
    auto *r = static_cast<ShrinkRecord *>(data);
    if (r->state != 0) {
        End(task, r);
        return;
    }
    if (r->sprite != nullptr) {
        CreatureSprite_AddToAttribute(r->sprite, CREATURE_SPRITE_SCALE_X, -kScaleStep);
        CreatureSprite_AddToAttribute(r->sprite, CREATURE_SPRITE_SCALE_Y, -kScaleStep);
        // The sprite moves up one a frame while any rise is left, but no longer than the shrinking
        // lasts: from scale 256 a rise of 10 gives only 8.
        if (r->rise > 0) {
            r->rise--;
            CreatureSprite_AddToAttribute(r->sprite, CREATURE_SPRITE_Y, -1);
        }
        if (CreatureSprite_GetAttribute(r->sprite, CREATURE_SPRITE_SCALE_X) >= 1) {
            return;
        }
        DeleteSprite(r->display, r->sprite);
    }
    r->state = 1;
}

namespace {

enum FaintState : u8 {
    // Starts at the value SwapDown returns when done, so the two lowest states mean the same as in
    // the recall.
    FAINT_CRY = RECALL_THROW,
    FAINT_WAIT_CRY,
    FAINT_SOUND,
    FAINT_LAND,
    FAINT_CUT,
    FAINT_SINK,
    FAINT_END,
};

} // namespace

void BattleDisplay_FaintTask(SysTask *task, void *data)
{
    auto *r = static_cast<FaintRecord *>(data);
    const u32 type = r->display->battlerType;
    if (r->state < FAINT_CRY) {
        r->state = SwapDown(r, FAINT_CRY);
        return;
    }
    switch (r->state) {
    case FAINT_CRY:
        Cry(r->system, r->battler, kFaintCry, r->species, r->form, type, r->transformed, 0);
        r->state = FAINT_WAIT_CRY;
        [[fallthrough]];
    case FAINT_WAIT_CRY:
        // The test names no battler, so any creature's cry still playing holds the faint back.
        if (Sound_IsCreatureCryPlaying()) {
            return;
        }
        r->state = FAINT_SOUND;
        return;
    case FAINT_SOUND:
        Sound_PlayEffectWithPan(BATTLE_FAINT_SOUND, Pan(type));
        // A creature above the ground comes down first. FAINT_LAND is entered only with a sprite,
        // which is why it uses the sprite without a test.
        r->state = static_cast<u8>(
            r->sprite != nullptr && CreatureSprite_GetAttribute(r->sprite, CREATURE_SPRITE_ELEVATION) > 0 ? FAINT_LAND
                                                                                                      : FAINT_CUT);
        return;
    case FAINT_LAND: {
        // An elevation of 20 goes to 12, then 4, then would be -4: it is stored as 0, and the cut
        // follows in the same frame.
        const s32 e = CreatureSprite_GetAttribute(r->sprite, CREATURE_SPRITE_ELEVATION) - kLandStep;
        CreatureSprite_SetAttribute(r->sprite, CREATURE_SPRITE_ELEVATION, e > 0 ? e : 0);
        if (e > 0) {
            return;
        }
        r->state = FAINT_CUT;
        [[fallthrough]];
    }
    case FAINT_CUT: {
        const s32 h = static_cast<s32>(
            CreatureSprite_GetYOffset(r->species, r->gender, r->face, r->form, r->personality));
        // Leaves out the picture's lowest h rows, so that the drawing ends where the sinking
        // starts: with h = 20, 60 rows are drawn. An h of 80 or more gives 0 instead of a negative
        // height.
        r->partialHeight = h < kPictureSize ? kPictureSize - h : 0;
        if (r->sprite != nullptr) {
            CreatureSprite_SetPartialDraw(r->sprite, 0, 0, kPictureSize, static_cast<u8>(r->partialHeight));
        }
        r->state = FAINT_SINK;
        return;
    }
    case FAINT_SINK:
        if (r->sprite != nullptr) {
            // Moving down 8 while drawing 8 rows fewer keeps the lower edge in place, so the
            // creature seems to sink behind it. From 60 rows the heights run 52, 44 and so on to
            // 4, then 0 on the eighth step, when the sprite is deleted.
            CreatureSprite_AddToAttribute(r->sprite, CREATURE_SPRITE_Y, kSinkStep);
            r->partialHeight = r->partialHeight > kSinkStep ? r->partialHeight - kSinkStep : 0;
            CreatureSprite_SetAttribute(r->sprite, CREATURE_SPRITE_PARTIAL_HEIGHT, r->partialHeight);
            if (r->partialHeight > 0) {
                return;
            }
            DeleteSprite(r->display, r->sprite);
        }
        r->state = FAINT_END;
        return;
    default:
        End(task, r);
        return;
    }
}
