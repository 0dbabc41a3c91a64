/*
 * Interprets a move animation script. MoveAnim_RunOpcodes reads the word at system->position,
 * looks its handler up in kOpcodes and goes on within the same frame until a handler sets
 * waitCounter or the script ends. A polling handler sets waitCounter to 1 and leaves the position
 * alone, so that it runs again next frame, and must clear waitCounter when it is done. A timed
 * wait instead switches system->frameStep to the countdown. Bad reads show in system->fault, which
 * the loop answers with MoveAnim_EndScript.
 */
#include "game/graphics/bg/bg_config.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/move_anim_backgrounds.h"
#include "game/move_animation/move_anim_internal.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "game/move_animation/effects/sprite_effects.h"
#include "game/system/input/input.h"
#include "gx/gx_window_regs.h"

#include <cstring>

namespace {

// No script runs this many opcodes in one frame; one that does is spinning.
constexpr u32 kOpcodesPerFrame = 65536;
// After this many frames EndStep stops waiting for sounds, so one that keeps playing cannot hold
// the script open.
constexpr u32 kSoundWaitFrames = 90;

// The script ends once the handler returns, since MoveAnim_RunOpcodes tests the fault. Handlers
// that call MoveAnim_LogFault directly let the script go on.
void Fail(MoveAnimSystem *system, MoveAnimFault fault, u32 opcode, u32 value)
{
    MoveAnim_LogFault(fault, opcode, value);
    system->fault = 1;
}

// A branch offset counts from the offset word itself.
void JumpFrom(MoveAnimSystem *system, u32 offsetWord)
{
    u32 offset = MoveAnim_ReadWord(system, offsetWord);
    if (system->fault == 0) {
        // The sum is formed in 64 bits so that it cannot wrap before MoveAnim_SetPc gets it. An
        // offset of 3 read at word 10 leads to word 13.
        MoveAnim_SetPc(system, static_cast<u64>(offsetWord) + offset);
    }
}

void ContinueAt(MoveAnimSystem *system, u32 position)
{
    MoveAnim_SetPc(system, position);
}

void Op_Wait(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    u32 frames = MoveAnim_NextWord(system);
    // Only the low 8 bits count, so 256 waits like 0, and a 0 lets the next opcode run in the same
    // frame.
    system->waitCounter = static_cast<u8>(frames);
    system->frameStep = MoveAnim_RunWaitCountdown;
}

void Op_WaitForEffects(MoveAnimSystem *system)
{
    if (system->effectTasks != 0) {
        system->waitCounter = 1;
        return;
    }
    system->waitCounter = 0;
    MoveAnim_AdvancePc(system);
}

void Op_LoopStart(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    u32 count = MoveAnim_NextWord(system);
    if (system->fault != 0) {
        return;
    }
    for (MoveAnimLoop &loop : system->loops) {
        if (loop.active == 0) {
            // The start is the word after the count, so a jump back does not set the loop up
            // again. The lowest free slot is taken, which keeps inner loops above outer ones.
            loop = { system->position, 0, static_cast<u8>(count), 1 };
            return;
        }
    }
    Fail(system, MOVE_ANIM_FAULT_LOOP_STACK_FULL, 2, count);
}

// A loop end or return may be the script's last word: it moves on only
// when it does not jump back.
void Op_LoopEnd(MoveAnimSystem *system)
{
    for (s32 i = MOVE_ANIM_STACK - 1; i >= 0; i--) {
        MoveAnimLoop &loop = system->loops[i];
        if (loop.active == 0) {
            continue;
        }
        // The test comes after the body, which therefore runs at least once. With a count of 3,
        // done reaches 1 and 2 and jumps back, then reaches 3, frees the slot and moves on.
        loop.done++;
        if (loop.done == loop.count) {
            loop.active = 0;
            break;
        }
        ContinueAt(system, loop.start);
        return;
    }
    MoveAnim_AdvancePc(system);
}

// Runs again each frame, as the position stays put. The first pass only marks the end and waits a
// frame; later ones wait for tasks and emitters without limit, then for sounds up to
// kSoundWaitFrames.
void EndStep(MoveAnimSystem *system)
{
    if (system->endStarted == 0) {
        system->endStarted = 1;
        system->waitCounter = 1;
        return;
    }
    u32 live = system->effectTasks + system->soundTasks;
    if (live != 0 || MoveAnim_HasLiveEmitters(system)) {
        system->waitCounter = 1;
        // The sound limit counts only frames after the last task and emitter are gone.
        system->soundWaitFrames = 0;
        return;
    }
    if (MoveAnim_GetSoundCalls()->isAnyEffectPlaying()) {
        system->soundWaitFrames++;
        if (system->soundWaitFrames <= kSoundWaitFrames) {
            system->waitCounter = 1;
            return;
        }
        system->soundWaitFrames = 0;
        system->waitCounter = 0;
    }
    MoveAnim_EndScript(system);
}

void Op_Call(MoveAnimSystem *system)
{
    u32 offsetWord = system->position + 1;
    for (u32 i = 0; i < MOVE_ANIM_STACK; i++) {
        if (system->callUsed[i] == 0) {
            // Tests the offset before a slot is taken, so a failed read leaves the stack as it
            // was.
            MoveAnim_ReadWord(system, offsetWord);
            if (system->fault != 0) {
                return;
            }
            // A call at word 20 has its offset at 21 and returns to 22.
            system->callStack[i] = offsetWord + 1;
            system->callUsed[i] = 1;
            JumpFrom(system, offsetWord);
            return;
        }
    }
    Fail(system, MOVE_ANIM_FAULT_CALL_STACK_FULL, 10, 0);
}

void Op_Return(MoveAnimSystem *system)
{
    // Calls fill the lowest free slot, so the highest used one is the newest. With none in use the
    // opcode just steps on.
    for (s32 i = MOVE_ANIM_STACK - 1; i >= 0; i--) {
        if (system->callUsed[i] != 0) {
            system->callUsed[i] = 0;
            ContinueAt(system, system->callStack[i]);
            return;
        }
    }
    MoveAnim_AdvancePc(system);
}

void Op_SetArg(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    u32 index = MoveAnim_NextWord(system);
    u32 value = MoveAnim_NextWord(system);
    if (system->fault != 0) {
        return;
    }
    if (index < MOVE_ANIM_ARGS) {
        system->args[index] = value;
    } else {
        // Both operands are already read, so the script can go on after a bad index.
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 12, index);
    }
}

void Op_ClearArgs(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    std::memset(system->args, 0, sizeof system->args);
}

void Op_BranchVariantBit(MoveAnimSystem *system)
{
    u32 p = system->position;
    // Both cases jump: an even variant uses the first offset word, an odd one the second.
    JumpFrom(system, (system->context->variant & 1) == 0 ? p + 1 : p + 2);
}

void Op_BranchVariant(MoveAnimSystem *system)
{
    u32 p = system->position;
    u32 value = MoveAnim_ReadWord(system, p + 1);
    // Read for its fault check alone, so that a script cut short is caught even when the branch is
    // not taken.
    MoveAnim_ReadWord(system, p + 2);
    if (system->fault != 0) {
        return;
    }
    if (system->context->variant == value) {
        JumpFrom(system, p + 2);
    } else {
        ContinueAt(system, p + 3);
    }
}

void Op_Jump(MoveAnimSystem *system)
{
    JumpFrom(system, system->position + 1);
}

void Op_BranchOnArg(MoveAnimSystem *system)
{
    u32 p = system->position;
    u32 index = MoveAnim_ReadWord(system, p + 1);
    u32 value = MoveAnim_ReadWord(system, p + 2);
    MoveAnim_ReadWord(system, p + 3);
    if (system->fault != 0) {
        return;
    }
    bool taken = false;
    if (index < MOVE_ANIM_ARGS) {
        taken = system->args[index] == value;
    } else {
        // An index out of range counts as no match, and the script goes on behind the branch.
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 30, index);
    }
    if (taken) {
        JumpFrom(system, p + 3);
    } else {
        ContinueAt(system, p + 4);
    }
}

void Op_BranchOnFlag(MoveAnimSystem *system)
{
    u32 p = system->position;
    MoveAnim_ReadWord(system, p + 1);
    if (system->fault != 0) {
        return;
    }
    if (system->context->flag != 0) {
        JumpFrom(system, p + 1);
    } else {
        ContinueAt(system, p + 2);
    }
}

// Types 0, 2 and 4 give 3; types 1, 3 and 5 give 4, which Op_BranchOnSide takes as the opponent's
// side; higher types give 0.
u32 SideOf(u8 type)
{
    if (type > 5) {
        return 0;
    }
    return type % 2 == 0 ? 3 : 4;
}

void Op_BranchOnSide(MoveAnimSystem *system)
{
    u32 p = system->position;
    u32 which = MoveAnim_ReadWord(system, p + 1);
    MoveAnim_ReadWord(system, p + 3);
    if (system->fault != 0) {
        return;
    }
    u32 battler = which == 0 ? system->context->attacker : system->context->defender;
    bool opponent = SideOf(MoveAnim_ReadBattlerType(system, battler)) == 4;
    // Neither case falls through: p + 3 holds the offset for the opponent's side, p + 2 the one
    // for anything else.
    JumpFrom(system, opponent ? p + 3 : p + 2);
}

void Op_BranchOnCondition(MoveAnimSystem *system)
{
    u32 p = system->position;
    // The last of six offset words; reading it first shows that the whole list is there.
    MoveAnim_ReadWord(system, p + 6);
    if (system->fault != 0) {
        return;
    }
    static constexpr u32 kMasks[4] = { 0x3, 0xc, 0x30, 0xc0 };
    u32 c = system->context->conditionWord;
    if (c == 0) {
        JumpFrom(system, p + 1);
        return;
    }
    // The lowest pair with a bit set wins: 0x30 takes p + 4, 0x3C takes p + 3, and a word with
    // only higher bits, such as 0x100, is left for p + 6.
    for (u32 i = 0; i < 4; i++) {
        if ((c & kMasks[i]) != 0) {
            JumpFrom(system, p + 2 + i);
            return;
        }
    }
    JumpFrom(system, p + 6);
}

void Op_BranchInContest(MoveAnimSystem *system)
{
    u32 p = system->position;
    MoveAnim_ReadWord(system, p + 1);
    if (system->fault != 0) {
        return;
    }
    if (system->mode == MOVE_ANIM_MODE_CONTEST) {
        JumpFrom(system, p + 1);
    } else {
        ContinueAt(system, p + 2);
    }
}

void Op_BranchOnSameSide(MoveAnimSystem *system)
{
    u32 p = system->position;
    MoveAnim_ReadWord(system, p + 1);
    if (system->fault != 0) {
        return;
    }
    const MoveAnimContext *context = system->context;
    u32 a = SideOf(MoveAnim_ReadBattlerType(system, context->attacker));
    u32 d = SideOf(MoveAnim_ReadBattlerType(system, context->defender));
    if (a == d) {
        JumpFrom(system, p + 1);
    } else {
        ContinueAt(system, p + 2);
    }
}

// Holds the script on this opcode until X is newly pressed while L and R are both held.
void Op_DebugPause(MoveAnimSystem *system)
{
    constexpr u32 kLR = INPUT_KEY_L | INPUT_KEY_R;
    if ((Input_HeldKeys() & kLR) == kLR && (Input_NewKeys() & INPUT_KEY_X) != 0) {
        system->waitCounter = 0;
        MoveAnim_AdvancePc(system);
        return;
    }
    system->waitCounter = 1;
}

// Slots of opcodes 6, 7, 27, 28, 37-43, 54 and 55 have no handler either.
constexpr MoveAnimOpcode kOpcodes[MOVE_ANIM_OPCODE_SLOTS] = {
    /* 0 */ Op_Wait, Op_WaitForEffects, Op_LoopStart, Op_LoopEnd, EndStep,
    /* 5 */ MoveAnimOp_PlaySound, nullptr, nullptr, MoveAnimOp_SetSubBlend, MoveAnimOp_ResetBlend,
    /* 10 */ Op_Call, Op_Return, Op_SetArg, Op_BranchVariantBit, Op_BranchVariant,
    /* 15 */ Op_Jump, MoveAnimOp_ChangeBg, MoveAnimOp_ChangeScroll, MoveAnimOp_ChangeBgBack, MoveAnimOp_WaitForNewBg,
    /* 20 */ MoveAnimOp_WaitForBgChange, MoveAnimOp_LoadBgSetNow, MoveAnimOp_PlaySoundPan, MoveAnimOp_PanAllSounds, MoveAnimOp_PanSweep,
    /* 25 */ MoveAnimOp_RepeatSound, MoveAnimOp_DelayedSound, nullptr, nullptr, MoveAnimOp_WaitForSounds,
    /* 30 */ Op_BranchOnArg, MoveAnimOp_ShowPictureBg, MoveAnimOp_ClearPictureBg, Op_BranchOnFlag, MoveAnimOp_ChangeBgBySide,
    /* 35 */ MoveAnimOp_PanSweepFixed, MoveAnimOp_PanSweepMirrored, nullptr, nullptr, nullptr,
    /* 40 */ nullptr, nullptr, nullptr, nullptr, MoveAnimOp_StopSound,
    /* 45 */ MoveAnimOp_StartEffect, MoveAnimOp_MakeEmitter, MoveAnimOp_MakeEmitterInSlot,
    /* 48 */ MoveAnimOp_MakeEmitterAcross, MoveAnimOp_MakeEmitterAlongside,
    /* 50 */ MoveAnimOp_WaitForEmitters, MoveAnimOp_LoadParticles, MoveAnimOp_LoadDebugParticles,
    /* 53 */ MoveAnimOp_FreeParticles, nullptr,
    /* 55 */ nullptr, MoveAnimOp_NewOwnManager, MoveAnimOp_LoadOwnGraphics, MoveAnimOp_NewOwnSprite,
    /* 59 */ MoveAnimOp_FreeOwnManager, MoveAnimOp_DeleteOwnSprite, MoveAnimOp_StopFollow, MoveAnimOp_SetParticleProjection, MoveAnimOp_SetParticleFlip, Op_BranchOnSide,
    /* 65 */ MoveAnimOp_PlayCry, MoveAnimOp_WaitForCry, Op_ClearArgs, MoveAnimOp_ChangePicture, MoveAnimOp_RestorePicture,
    /* 70 */ Op_BranchOnCondition, Op_BranchInContest, Op_BranchOnSameSide, MoveAnimOp_NewSpriteManager,
    /* 74 */ MoveAnimOp_LoadSpriteChars, MoveAnimOp_LoadSpritePalette, MoveAnimOp_LoadSpriteCells,
    /* 77 */ MoveAnimOp_LoadSpriteAnims, MoveAnimOp_StartSpriteEffect, MoveAnimOp_NewScriptSprite,
    /* 80 */ MoveAnimOp_FreeSpriteManager, MoveAnimOp_ShowOwnSprite, MoveAnimOp_KeepOwnSpriteUpdated,
    /* 83 */ MoveAnimOp_StopOwnSpriteUpdate, Op_DebugPause,
    /* 85 */ nullptr,
};

} // namespace

void MoveAnim_RunOpcodes(MoveAnimSystem *system)
{
    u32 budget = kOpcodesPerFrame;
    do {
        u32 opcode = MoveAnim_ReadWord(system, system->position);
        MoveAnimOpcode handler = nullptr;
        if (system->fault == 0) {
            handler = opcode < MOVE_ANIM_OPCODE_SLOTS ? kOpcodes[opcode] : nullptr;
            if (handler == nullptr) {
                Fail(system, MOVE_ANIM_FAULT_NO_HANDLER, opcode, system->position);
            } else {
                handler(system);
            }
        }
        // A fault and a used-up budget both end the script through the normal clean-up; only the
        // budget still has to be logged here.
        if (system->fault != 0 || --budget == 0) {
            if (system->fault == 0) {
                MoveAnim_LogFault(MOVE_ANIM_FAULT_SPINNING, opcode, system->position);
            }
            MoveAnim_EndScript(system);
            return;
        }
    } while (system->waitCounter == 0 && system->running == 1);
}

// Switching back takes a call of its own: a wait of 2 uses two calls to count down and a third to
// restore MoveAnim_RunOpcodes, which then runs on the next step.
void MoveAnim_RunWaitCountdown(MoveAnimSystem *system)
{
    if (system->waitCounter != 0) {
        system->waitCounter--;
        return;
    }
    system->frameStep = MoveAnim_RunOpcodes;
}

void MoveAnim_EndScript(MoveAnimSystem *system)
{
    if (system->fault != 0) {
        // The fault's own read past the end was counted by its reader.
        system->fault = 0;
    }
    system->soundWaitFrames = 0;
    system->endStarted = 0;
    MoveAnim_FreeParticleSystems(system);
    // A script may stop inside a call or a loop; slots left marked would be missing for the next
    // script.
    std::memset(system->callStack, 0, sizeof system->callStack);
    std::memset(system->callUsed, 0, sizeof system->callUsed);
    std::memset(system->loops, 0, sizeof system->loops);
    MoveSpriteEffect_EndAll(system);
    MoveAnim_EndScriptSprites(system);
    MoveAnim_StopBgEffect(system);
    // The picture it follows may go with the battle once the script is over.
    MoveAnim_StopPictureBgFollow(system);
    GX_BlendNone();
    BgConfig *bg = system->bgConfig;
    if (bg != nullptr) {
        if (system->mode == MOVE_ANIM_MODE_BATTLE) {
            Bg_ClearTilesRange(2, 0x4000, 0, system->heapId);
            Bg_ClearTilemap(bg, 2);
            Bg_ToggleLayer(2, 1);
        }
        // Puts back the priorities kept in savedPriorities, whatever the script has set since.
        for (u32 layer = 0; layer < 4; layer++) {
            Bg_SetPriority(layer, system->savedPriorities[layer]);
        }
        for (u32 layer = 2; layer <= 3; layer++) {
            Bg_SetOffset(bg, layer, BG_OP_SET_X, 0);
            Bg_SetOffset(bg, layer, BG_OP_SET_Y, 0);
        }
    }
    system->waitCounter = 0;
    // Also stops the loop in MoveAnim_RunOpcodes when the end came from a handler.
    system->running = 0;
}
