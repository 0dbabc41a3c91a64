/*
 * Runs small bytecode programs that animate one sprite each: a player owns an array of slots, and
 * starting one loads its script and creates a task that calls in once per frame. A frame first
 * advances the motions, which write into the slot's variables, then interprets commands from the
 * program counter until one yields, waits or ends. Variables do not reach the sprite by
 * themselves; the apply commands, or a wait for motions, turn them into attributes relative to the
 * base position read at start. Errors funnel into the slot's end flag, which the command loop
 * tests after each command and the task tests after each frame to release script and task.
 */
#include "game/graphics/creature/creature_sprite_anim.h"

#include "fx/fx_trig.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

// The numbers are the script format, so the order must not change. Opcodes 26 to 30 start motions
// of kind 0 to 4; only the two ends are named, and RunCommand gets the kind by subtracting 26.
enum Opcode : u32 {
    OP_END,
    OP_YIELD,
    OP_RESET_SPRITE,
    OP_CONDITIONAL_SET,
    OP_LOAD,
    OP_COPY,
    OP_ADD,
    OP_MULTIPLY,
    OP_SUBTRACT,
    OP_DIVIDE,
    OP_REMAINDER,  // 10
    OP_LOOP,
    OP_LOOP_END,
    OP_SET_ATTRIBUTE,
    OP_ADD_TO_ATTRIBUTE,
    OP_ATTRIBUTE_OPERATION,
    OP_SINE,
    OP_COSINE,
    OP_SET_OFFSET,
    OP_ADD_OFFSET,
    OP_VARIABLE_OPERATION,  // 20
    OP_APPLY_POSITION,
    OP_APPLY_SCALE_ROTATION,
    OP_SET_MOTION_OFFSET,
    OP_WAIT_FOR_MOTIONS,
    OP_Y_ANCHOR_MODE,
    OP_START_MOTION_0,
    OP_START_MOTION_4 = 30,
    OP_WAIT,
    OP_FADE,
    OP_WAIT_FOR_FADE,
    OP_COUNT,
};

// These share one number space in the script words. Several groups are used by arithmetic and must
// stay consecutive: 8 to 14 index the variables, and 35 to 39 pick both a motion's result and its
// target variable.
enum OperandCode : s32 {
    CODE_X_OFFSET = 8,
    CODE_Y_OFFSET,
    CODE_MOTION_X_OFFSET,
    CODE_MOTION_Y_OFFSET,
    CODE_SCALE_X_DELTA,
    CODE_SCALE_Y_DELTA,
    CODE_ROTATION_Z,
    CODE_LESS = 15,
    CODE_GREATER,
    CODE_EQUAL,
    CODE_IMMEDIATE_PAIR = 18,  // add, multiply; immediate for subtract, divide, remainder
    CODE_REGISTER_PAIR,
    CODE_VALUE_IMMEDIATE = 20,
    CODE_VALUE_REGISTER,
    CODE_SET = 22,
    CODE_ADD,
    CODE_COMBINE_SET = 24,
    CODE_COMBINE_FROM_START,
    CODE_COMBINE_ADD,
    CODE_ANCHOR_WHEN_SHRINKING = 27,
    CODE_ANCHOR_NONE,
    CODE_ANCHOR_ALWAYS,
    CODE_WAVE_SINE = 30,
    CODE_WAVE_COSINE,
    CODE_WAVE_NEGATED_SINE,
    CODE_WAVE_NEGATED_COSINE,
    CODE_TARGET_FIRST = 35,
    CODE_TARGET_LAST = 39,
};

constexpr s32 kNoLoop = -1;
// Indexed by motion kind. Each count is also the index of that kind's step counter in params, so
// the largest, 6, lands on the last of the seven entries.
constexpr u32 kMotionParamCounts[5] = { 6, 6, 4, 3, 4 };

// Keeps the low 32 bits, so sums computed in 64 bits wrap instead of overflowing a signed type:
// 2147483647 + 1 becomes -2147483648.
s32 Wrap(s64 value)
{
    return static_cast<s32>(static_cast<u32>(value));
}

s32 Divide(s32 a, s32 b)
{
    if (b == 0) {
        return 0;
    }
    // The lowest s32 divided by -1 does not fit in 32 bits and is undefined in C++. Negating in 64
    // bits and wrapping gives that same lowest value back.
    return b == -1 ? Wrap(-s64 { a }) : a / b;
}

s32 Remainder(s32 a, s32 b)
{
    // A remainder by -1 is 0 for any a, and returning it directly avoids the undefined case of the
    // lowest s32.
    return b == 0 || b == -1 ? 0 : a % b;
}

s32 Sine(s64 angle)
{
    // A full turn is 65,536 units and the table holds 4096 sine and cosine pairs, so the low 4
    // bits of the angle are dropped. Angle 0x4000 gives pair 1024, entry 2048. The mask also
    // brings negative angles into range: -1 becomes 0xFFFF, the last pair.
    return FX_SinCosTable[((angle & 0xFFFF) >> 4) * 2];
}

s32 Cosine(s64 angle)
{
    return FX_SinCosTable[((angle & 0xFFFF) >> 4) * 2 + 1];
}

// Does no range check: callers pass a constant or a code already limited by Operands::Code to 8 to
// 14.
s32 &Variable(CreatureSpriteAnimSlot *slot, s32 code)
{
    return slot->variables[code - CODE_X_OFFSET];
}

// Ends the animation after a failed check, leaving the sprite as it is.
void Fault(CreatureSpriteAnimSlot *slot)
{
    Debug_AssertFailed();
    slot->end = 1;
}

// Reads a command's operands from the word after its opcode; every read
// is checked, and a failed one ends the animation.
class Operands {
public:
    Operands(CreatureSpriteAnimSlot *slot, u32 at) : slot_(slot), at_(at) {}

    // Success is read from the slot's end flag, not from a flag of this reader, so one failure
    // stops further reads for the rest of the command.
    bool ok() const { return slot_->end == 0; }
    u32 at() const { return at_; }

    // After a failure this returns 0 and does not advance. Handlers can therefore read all their
    // operands in a row and test ok() once, before they change anything.
    s32 Word()
    {
        if (!ok()) {
            return 0;
        }
        if (at_ >= slot_->scriptWords) {
            Fault(slot_);
            return 0;
        }
        return static_cast<s32>(slot_->script[at_++]);
    }
    // Returns a pointer into the slot's registers, or null after a failed read. Handlers must not
    // write through it until ok() holds.
    s32 *Register()
    {
        s32 index = Word();
        if (!ok()) {
            return nullptr;
        }
        if (index < 0 || index >= static_cast<s32>(CREATURE_SPRITE_ANIM_REGISTERS)) {
            Fault(slot_);
            return nullptr;
        }
        return &slot_->registers[index];
    }
    s32 RegisterValue()
    {
        s32 *r = Register();
        return r != nullptr ? *r : 0;
    }
    // Mode immediate then the immediate, or mode register then its number.
    s32 Operand(s32 mode, s32 immediateMode, s32 registerMode)
    {
        // When an earlier read failed, mode is 0 and matches neither form; Reject then does
        // nothing, so the failure is not reported twice.
        if (mode == immediateMode) {
            return Word();
        }
        if (mode == registerMode) {
            return RegisterValue();
        }
        Reject();
        return 0;
    }
    // Takes two words, the mode and then the operand, for instance 20, 5 for the constant 5 or 21,
    // 3 for the content of register 3.
    s32 Value() { return Operand(Word(), CODE_VALUE_IMMEDIATE, CODE_VALUE_REGISTER); }
    // A code within [first, last].
    s32 Code(s32 first, s32 last)
    {
        s32 code = Word();
        // The out-of-range code is still returned, so callers must check ok() before using it as
        // an index.
        if (ok() && (code < first || code > last)) {
            Reject();
        }
        return code;
    }
    void Reject()
    {
        if (ok()) {
            Fault(slot_);
        }
    }

private:
    CreatureSpriteAnimSlot *slot_;
    u32 at_;
};

void SetAttribute(CreatureSpriteAnimSlot *slot, u32 id, s32 value)
{
    CreatureSprite_SetAttribute(slot->sprite, id, value);
}

// Touches the sprite but not the slot's variables, so the next apply command brings their offsets
// back. 256 is the neutral scale to which the scale deltas are added.
void ResetSprite(CreatureSpriteAnimSlot *slot)
{
    SetAttribute(slot, CREATURE_SPRITE_X, slot->baseX);
    SetAttribute(slot, CREATURE_SPRITE_Y, slot->baseY);
    SetAttribute(slot, CREATURE_SPRITE_ROTATION_Z, 0);
    SetAttribute(slot, CREATURE_SPRITE_ROTATION_CENTER_X, 0);
    SetAttribute(slot, CREATURE_SPRITE_SCALE_X, 256);
    SetAttribute(slot, CREATURE_SPRITE_SCALE_Y, 256);
}

// Computes from the base position each time, so repeated calls do not drift. With base x 100,
// offset 5 and motion offset 3 the sprite goes to 108, or to 92 when mirrored; y is never
// mirrored.
void ApplyPosition(CreatureSpriteAnimSlot *slot)
{
    s32 offsetX = Wrap(s64 { Variable(slot, CODE_MOTION_X_OFFSET) } + Variable(slot, CODE_X_OFFSET));
    s32 x = slot->mirror != 0 ? Wrap(s64 { slot->baseX } - offsetX) : Wrap(s64 { slot->baseX } + offsetX);
    s32 y = Wrap(s64 { slot->baseY } + Variable(slot, CODE_Y_OFFSET) + Variable(slot, CODE_MOTION_Y_OFFSET));
    SetAttribute(slot, CREATURE_SPRITE_X, x);
    SetAttribute(slot, CREATURE_SPRITE_Y, y);
}

void ApplyScaleAndRotation(CreatureSpriteAnimSlot *slot)
{
    s32 deltaY = Variable(slot, CODE_SCALE_Y_DELTA);
    SetAttribute(slot, CREATURE_SPRITE_SCALE_X, Wrap(s64 { 256 } + Variable(slot, CODE_SCALE_X_DELTA)));
    SetAttribute(slot, CREATURE_SPRITE_SCALE_Y, Wrap(s64 { 256 } + deltaY));
    SetAttribute(slot, CREATURE_SPRITE_ROTATION_Z, Variable(slot, CODE_ROTATION_Z) & 0xFFFF);
    // The anchor shift is added to the current Y attribute, so ApplyPosition has to set Y first;
    // applying scale repeatedly without it would add the shift again each time. In mode 27 a delta
    // of -64 gives scale 192 and moves Y by +8. The division truncates, so deltas from -7 to 7
    // move nothing.
    bool anchor = (slot->yAnchorMode == CODE_ANCHOR_WHEN_SHRINKING && deltaY < 0)
        || (slot->yAnchorMode == CODE_ANCHOR_ALWAYS && deltaY != 0);
    if (anchor) {
        CreatureSprite_AddToAttribute(slot->sprite, CREATURE_SPRITE_Y, -(deltaY / 8));
    }
}

void ApplyAll(CreatureSpriteAnimSlot *slot)
{
    // Position goes first because the scale step may add its anchor shift to the Y just written.
    ApplyPosition(slot);
    ApplyScaleAndRotation(slot);
}

// Motions.

s32 Wave(s32 wave, s64 angle)
{
    switch (wave) {
    case CODE_WAVE_SINE:
        return Sine(angle);
    case CODE_WAVE_COSINE:
        return Cosine(angle);
    case CODE_WAVE_NEGATED_SINE:
        return -Sine(angle);
    // StartMotion accepts wave codes 30 to 33 only, so what is left here is the negated cosine.
    default:
        return -Cosine(angle);
    }
}

s32 &Counter(CreatureSpriteAnimMotion *motion, u32 kind)
{
    // The counter sits right behind the kind's own parameters: a ramp has three, so it counts in
    // params[3]. Passing another kind would overwrite a parameter.
    return motion->params[kMotionParamCounts[kind]];
}

void Combine(CreatureSpriteAnimSlot *slot, CreatureSpriteAnimMotion *motion)
{
    // The result is kept in the motion, apart from the variable it drives. Adding therefore
    // applies the whole current result at every step, while the start-value form replaces the
    // variable with start plus result and does not pile up.
    s32 result = motion->results[motion->result];
    s32 &target = slot->variables[motion->target];
    if (motion->combine == CODE_COMBINE_SET) {
        target = result;
    } else if (motion->combine == CODE_COMBINE_FROM_START) {
        target = Wrap(s64 { motion->startValue } + result);
    } else {
        target = Wrap(s64 { target } + result);
    }
}

// Combines, counts the step, and ends the motion after `steps` of them.
void Finish(CreatureSpriteAnimSlot *slot, CreatureSpriteAnimMotion *motion, u32 kind, s32 steps)
{
    Combine(slot, motion);
    s32 &n = Counter(motion, kind);
    n++;
    // The test follows the increment, so a step count of 0 or below still lets one step take
    // effect.
    if (n >= steps) {
        motion->active = 0;
    }
}

void StepWave(CreatureSpriteAnimSlot *slot, CreatureSpriteAnimMotion *motion, u32 kind)
{
    // Parameters are wave, target, amplitude, angle, start angle and steps. For kind 0 the angle
    // is the advance per step; for kind 1 it is the total spread over the steps. A total of 65,536
    // over 16 steps has advanced 16,384, a quarter turn, at the fourth step, and the last step
    // lands on the full total.
    const s32 *p = motion->params;
    s64 n = Counter(motion, kind);
    s64 advance = s64 { p[3] } * (n + 1);
    if (kind == 1) {
        advance = p[5] == 0 ? 0 : advance / p[5];
    }
    s64 angle = p[4] + advance;
    // The shift by 12 removes the table's scale, in which 4096 stands for 1: amplitude 10 at a
    // sine of 4096 gives 10. Being a shift, it rounds negative products down, not towards zero.
    motion->results[motion->result] = Wrap((s64 { p[2] } * Wave(p[0], angle)) >> 12);
    Finish(slot, motion, kind, p[5]);
}

void StepWaveByStep(CreatureSpriteAnimSlot *slot, CreatureSpriteAnimMotion *motion)
{
    // Motion steps share a signature without a kind, so these two wrappers supply it and with it
    // the right counter position.
    StepWave(slot, motion, 0);
}

void StepWaveOverSteps(CreatureSpriteAnimSlot *slot, CreatureSpriteAnimMotion *motion)
{
    StepWave(slot, motion, 1);
}

void StepAccumulate(CreatureSpriteAnimSlot *slot, CreatureSpriteAnimMotion *motion)
{
    const s32 *p = motion->params;
    s32 &result = motion->results[motion->result];
    // Parameters are target, first increment, growth of the increment and steps. The counter is
    // read before Finish raises it, so the first step adds just the first increment. With -6 and 2
    // the steps add -6, -4, -2, 0 and 2, giving -6, -10, -12, -12 and -10, a rise and fall.
    result = Wrap(s64 { result } + s64 { Counter(motion, 2) } * p[2] + p[1]);
    Finish(slot, motion, 2, p[3]);
}

void StepRamp(CreatureSpriteAnimSlot *slot, CreatureSpriteAnimMotion *motion)
{
    const s32 *p = motion->params;
    s64 n = Counter(motion, 3);
    // Parameters are target, total and steps. Multiplying before dividing makes the last step hit
    // the total exactly: 10 over 4 steps gives 2, 5, 7, 10. A step count of 0 yields 0 and the
    // motion ends after this one step.
    motion->results[motion->result] = p[2] == 0 ? 0 : Wrap(s64 { p[1] } * (n + 1) / p[2]);
    Finish(slot, motion, 3, p[2]);
}

// Accumulates like kind 2 but stops at a value instead of after a number of steps, so it ends by
// itself and does not use Finish. With increment 3, growth 0 and limit 10 the result runs 3, 6, 9
// and then 10, not 12.
void StepToLimit(CreatureSpriteAnimSlot *slot, CreatureSpriteAnimMotion *motion)
{
    const s32 *p = motion->params;
    const s32 limit = p[3];
    s64 d = s64 { Counter(motion, 4) } * p[2] + p[1];
    s32 &result = motion->results[motion->result];
    result = Wrap(result + d);
    const bool fromStart = motion->combine == CODE_COMBINE_FROM_START;
    // With the start-value form the limit applies to the final variable, not to the bare result.
    // Starting at 4 with limit 10, the result is clamped to 6 so that Combine gives exactly 10.
    s64 tested = fromStart ? s64 { motion->startValue } + result : result;
    // The sign of this step's increment decides which side counts as past the limit; an increment
    // of 0 is treated as rising.
    bool reached = (d < 0 && tested <= limit) || (d >= 0 && tested >= limit);
    if (reached) {
        result = fromStart ? Wrap(s64 { limit } - motion->startValue) : limit;
    }
    Combine(slot, motion);
    Counter(motion, 4)++;
    if (reached) {
        motion->active = 0;
    }
}

// Indexed by motion kind, in the same order as kMotionParamCounts.
constexpr CreatureSpriteAnimStep kMotionSteps[5] = { StepWaveByStep, StepWaveOverSteps, StepAccumulate, StepRamp,
    StepToLimit };

void StartMotion(CreatureSpriteAnimSlot *slot, Operands &in, u32 kind)
{
    CreatureSpriteAnimMotion *motion = nullptr;
    for (CreatureSpriteAnimMotion &m : slot->motions) {
        if (m.active == 0) {
            motion = &m;
            break;
        }
    }
    // A full set of motions ends the animation before any operand is read.
    if (motion == nullptr) {
        Fault(slot);
        return;
    }
    // Operands are gathered in a local, zeroed record and copied over the free one only when all
    // are valid. A rejected command leaves the slot's record inactive, and the zeroing starts the
    // step counter and results at 0.
    CreatureSpriteAnimMotion m {};
    m.combine = static_cast<u8>(in.Code(CODE_COMBINE_SET, CODE_COMBINE_ADD));
    m.startDelay = static_cast<u8>(in.Word());
    for (u32 i = 0; i < kMotionParamCounts[kind]; ++i) {
        m.params[i] = in.Word();
    }
    const bool wave = kind <= 1;
    // Waves carry their wave code first, which pushes the target to the second parameter.
    const s32 target = m.params[wave ? 1 : 0];
    if (wave && (m.params[0] < CODE_WAVE_SINE || m.params[0] > CODE_WAVE_NEGATED_COSINE)) {
        in.Reject();
    }
    if (target < CODE_TARGET_FIRST || target > CODE_TARGET_LAST) {
        in.Reject();
    }
    if (!in.ok()) {
        return;
    }
    m.active = 1;
    m.step = kMotionSteps[kind];
    m.result = static_cast<u8>(target - CODE_TARGET_FIRST);
    // Target codes 35 to 39 give results 0 to 4 and variables 2 to 6. Code 37, for example, uses
    // result 2 and variable 4, the horizontal scale delta.
    m.target = static_cast<u8>(target - CODE_TARGET_FIRST + (CODE_MOTION_X_OFFSET - CODE_X_OFFSET));
    // Taken when the command runs, not when the delay is over, so changes made to the variable
    // during the delay do not alter the start value.
    m.startValue = slot->variables[m.target];
    *motion = m;
    // StepMotions has already run in this frame, so the new motion is served here. Delay 0 steps
    // at once, and delay 1 is counted down to 0 now and steps in the next frame.
    if (motion->startDelay == 0) {
        motion->step(slot, motion);
    } else {
        motion->startDelay--;
    }
}

// Commands.

bool Compare(s32 a, s32 b, s32 condition)
{
    switch (condition) {
    case CODE_LESS:
        return a < b;
    case CODE_GREATER:
        return a > b;
    default:
        return a == b;
    }
}

void ConditionalSet(Operands &in)
{
    // The operands are form, register a, b, condition, second form, destination and value. The
    // value is read and checked even when the comparison fails, so the command has a fixed length.
    s32 form = in.Word();
    s32 a = in.RegisterValue();
    s32 b = in.Operand(form, CODE_VALUE_IMMEDIATE, CODE_VALUE_REGISTER);
    s32 condition = in.Code(CODE_LESS, CODE_EQUAL);
    s32 form2 = in.Word();
    s32 *d = in.Register();
    s32 v = in.Operand(form2, CODE_VALUE_IMMEDIATE, CODE_VALUE_REGISTER);
    if (in.ok() && Compare(a, b, condition)) {
        *d = v;
    }
}

// rd, form (18: rs, immediate; 19: ra, rb).
void PairOperation(Operands &in, bool multiply)
{
    s32 *d = in.Register();
    s32 form = in.Word();
    s32 a = 0;
    s32 b = 0;
    if (form == CODE_IMMEDIATE_PAIR) {
        a = in.RegisterValue();
        b = in.Word();
    } else if (form == CODE_REGISTER_PAIR) {
        a = in.RegisterValue();
        b = in.RegisterValue();
    } else {
        in.Reject();
    }
    // Both sources are already copied by now, so the destination register may be one of them.
    if (in.ok()) {
        *d = multiply ? Wrap(s64 { a } * b) : Wrap(s64 { a } + b);
    }
}

// rd, mode a, mode b, operand a, operand b.
void DifferenceOperation(Operands &in, u32 opcode)
{
    s32 *d = in.Register();
    // Both modes come ahead of both operands here. Each operand may be a constant (18) or a
    // register (19), so constant minus register can be expressed.
    s32 modeA = in.Word();
    s32 modeB = in.Word();
    s32 a = in.Operand(modeA, CODE_IMMEDIATE_PAIR, CODE_REGISTER_PAIR);
    s32 b = in.Operand(modeB, CODE_IMMEDIATE_PAIR, CODE_REGISTER_PAIR);
    if (!in.ok()) {
        return;
    }
    if (opcode == OP_SUBTRACT) {
        *d = Wrap(s64 { a } - b);
    } else if (opcode == OP_DIVIDE) {
        *d = Divide(a, b);
    } else {
        *d = Remainder(a, b);
    }
}

void OpenLoop(CreatureSpriteAnimSlot *slot, Operands &in)
{
    u32 countWord = in.at();
    s32 count = in.Word();
    // The loop state has room for one loop. The check follows the read of the count, and a second
    // open loop ends the animation.
    if (slot->loopStart != kNoLoop) {
        in.Reject();
    }
    if (in.ok()) {
        // Remembers the count word rather than the body; CloseLoop adds 1 to get to the first
        // command of the body.
        slot->loopStart = static_cast<s32>(countWord);
        slot->loopCount = static_cast<u32>(count);
        slot->loopCounter = 0;
    }
}

// Returns the position to continue at.
u32 CloseLoop(CreatureSpriteAnimSlot *slot, u32 next)
{
    // A loop end without an open loop is simply passed over.
    if (slot->loopStart == kNoLoop) {
        return next;
    }
    slot->loopCounter++;
    // The body has already run once when the count is tested. A count of 3 runs it three times,
    // and 0 or 1 both run it once. With the count word at position 5, repeats continue at 6.
    if (slot->loopCounter < slot->loopCount) {
        return static_cast<u32>(slot->loopStart) + 1;
    }
    slot->loopStart = kNoLoop;
    return next;
}

void Operation(s32 *field, s32 value, s32 operation)
{
    *field = operation == CODE_SET ? value : Wrap(s64 { *field } + value);
}

void AttributeOperation(CreatureSpriteAnimSlot *slot, Operands &in)
{
    s32 id = in.Word();
    // Takes two words, so the command is id, mode, operand, operation.
    s32 value = in.Value();
    s32 operation = in.Code(CODE_SET, CODE_ADD);
    if (!in.ok()) {
        return;
    }
    if (operation == CODE_SET) {
        CreatureSprite_SetAttribute(slot->sprite, static_cast<u32>(id), value);
    } else {
        CreatureSprite_AddToAttribute(slot->sprite, static_cast<u32>(id), value);
    }
}

void Trigonometry(Operands &in, bool sine)
{
    s32 *d = in.Register();
    s32 s = in.RegisterValue();
    s32 amplitude = in.Value();
    s32 offset = in.Value();
    if (!in.ok()) {
        return;
    }
    // Added in 64 bits so that a large register value and offset cannot overflow before the angle
    // is reduced to one turn.
    s64 angle = s64 { offset } + s;
    *d = Wrap((s64 { amplitude } * (sine ? Sine(angle) : Cosine(angle))) >> 12);
}

void OffsetOperation(CreatureSpriteAnimSlot *slot, Operands &in, bool add)
{
    // Here the value's register precedes the variable code, the reverse of VariableOperation. The
    // sprite moves only once the position is applied.
    s32 value = in.RegisterValue();
    s32 code = in.Code(CODE_X_OFFSET, CODE_Y_OFFSET);
    if (in.ok()) {
        Operation(&Variable(slot, code), value, add ? CODE_ADD : CODE_SET);
    }
}

void VariableOperation(CreatureSpriteAnimSlot *slot, Operands &in)
{
    s32 code = in.Code(CODE_X_OFFSET, CODE_ROTATION_Z);
    s32 value = in.Value();
    s32 operation = in.Code(CODE_SET, CODE_ADD);
    if (in.ok()) {
        Operation(&Variable(slot, code), value, operation);
    }
}

void SetMotionOffset(CreatureSpriteAnimSlot *slot, Operands &in)
{
    s32 value = in.RegisterValue();
    s32 code = in.Code(CODE_X_OFFSET, CODE_MOTION_Y_OFFSET);
    if (in.ok()) {
        // Either code of an axis is accepted: 8 and 10 both write the horizontal motion offset, 9
        // and 11 the vertical one.
        bool horizontal = code == CODE_X_OFFSET || code == CODE_MOTION_X_OFFSET;
        Variable(slot, horizontal ? CODE_MOTION_X_OFFSET : CODE_MOTION_Y_OFFSET) = value;
    }
}

// Runs the command at the program counter; returns where the next starts.
u32 RunCommand(CreatureSpriteAnimSlot *slot, u32 opcode)
{
    Operands in(slot, slot->pc + 1);
    switch (opcode) {
    case OP_END:
        // A regular end puts the sprite back to its base position and neutral scale, unlike an end
        // through Fault.
        ResetSprite(slot);
        slot->yield = 1;
        slot->end = 1;
        break;
    case OP_YIELD:
        slot->yield = 1;
        break;
    case OP_RESET_SPRITE:
        ResetSprite(slot);
        break;
    case OP_CONDITIONAL_SET:
        ConditionalSet(in);
        break;
    case OP_LOAD: {
        s32 *d = in.Register();
        s32 v = in.Word();
        if (in.ok()) {
            *d = v;
        }
        break;
    }
    case OP_COPY: {
        s32 *d = in.Register();
        s32 v = in.RegisterValue();
        if (in.ok()) {
            *d = v;
        }
        break;
    }
    case OP_ADD:
    case OP_MULTIPLY:
        PairOperation(in, opcode == OP_MULTIPLY);
        break;
    case OP_SUBTRACT:
    case OP_DIVIDE:
    case OP_REMAINDER:
        DifferenceOperation(in, opcode);
        break;
    case OP_LOOP:
        OpenLoop(slot, in);
        break;
    case OP_LOOP_END:
        // The one command that may continue elsewhere than behind its own words.
        return CloseLoop(slot, in.at());
    case OP_SET_ATTRIBUTE:
    case OP_ADD_TO_ATTRIBUTE: {
        s32 id = in.Word();
        s32 v = in.RegisterValue();
        if (in.ok() && opcode == OP_SET_ATTRIBUTE) {
            CreatureSprite_SetAttribute(slot->sprite, static_cast<u32>(id), v);
        } else if (in.ok()) {
            CreatureSprite_AddToAttribute(slot->sprite, static_cast<u32>(id), v);
        }
        break;
    }
    case OP_ATTRIBUTE_OPERATION:
        AttributeOperation(slot, in);
        break;
    case OP_SINE:
    case OP_COSINE:
        Trigonometry(in, opcode == OP_SINE);
        break;
    case OP_SET_OFFSET:
    case OP_ADD_OFFSET:
        OffsetOperation(slot, in, opcode == OP_ADD_OFFSET);
        break;
    case OP_VARIABLE_OPERATION:
        VariableOperation(slot, in);
        break;
    case OP_APPLY_POSITION:
        ApplyPosition(slot);
        break;
    case OP_APPLY_SCALE_ROTATION:
        ApplyScaleAndRotation(slot);
        break;
    case OP_SET_MOTION_OFFSET:
        SetMotionOffset(slot, in);
        break;
    case OP_WAIT_FOR_MOTIONS:
        // Does not set yield: RunCommands sees this flag itself, applies the variables and stops
        // for the frame. StepMotions clears it later.
        slot->waitForMotions = 1;
        break;
    case OP_Y_ANCHOR_MODE: {
        s32 mode = in.Code(CODE_ANCHOR_WHEN_SHRINKING, CODE_ANCHOR_ALWAYS);
        if (in.ok()) {
            slot->yAnchorMode = static_cast<u8>(mode);
        }
        break;
    }
    case OP_WAIT: {
        s32 frames = in.Word();
        if (in.ok()) {
            // Reuses the start delay that RunTask counts down. During those frames Step is not
            // called, so running motions pause too. A wait of 3 skips three frames and goes on in
            // the fourth; 0 acts like a yield.
            slot->startDelay = static_cast<u32>(frames);
            slot->yield = 1;
        }
        break;
    }
    case OP_FADE: {
        s32 fraction = in.Word();
        s32 target = in.Word();
        s32 delay = in.Word();
        s32 colour = in.Word();
        if (in.ok()) {
            CreatureSprite_StartFade(slot->sprite, static_cast<u8>(fraction), static_cast<u8>(target),
                static_cast<u8>(delay), static_cast<u32>(colour));
        }
        break;
    }
    case OP_WAIT_FOR_FADE:
        // Without a running fade the script continues in the same frame. Otherwise Step repeats
        // this test in later frames; motions advance meanwhile, but their variables are not
        // applied to the sprite by that wait.
        if (CreatureSprite_IsFading(slot->sprite)) {
            slot->waitForFade = 1;
            slot->yield = 1;
        }
        break;
    // RunCommands lets no opcode of 34 or more through, so 26 to 30 are what remains.
    default:
        StartMotion(slot, in, opcode - OP_START_MOTION_0);
        break;
    }
    return in.at();
}

void StepMotions(CreatureSpriteAnimSlot *slot)
{
    u32 inactive = 0;
    for (CreatureSpriteAnimMotion &motion : slot->motions) {
        // Counted before stepping, so a motion that finishes in this pass still counts as running.
        // A wait for motions thus ends one frame after the last step, which gives its values a
        // frame in which they are applied.
        if (motion.active == 0) {
            inactive++;
        } else if (motion.startDelay == 0) {
            motion.step(slot, &motion);
        } else {
            motion.startDelay--;
        }
    }
    if (inactive == CREATURE_SPRITE_ANIM_MOTIONS) {
        slot->waitForMotions = 0;
    }
}

void RunCommands(CreatureSpriteAnimSlot *slot)
{
    for (;;) {
        // The limit stops scripts that loop without yielding; the count starts anew in each Step.
        // Loop repeats count as commands like any other.
        if (slot->commandCount == CREATURE_SPRITE_ANIM_COMMANDS_PER_FRAME) {
            Fault(slot);
            return;
        }
        slot->commandCount++;
        if (slot->pc >= slot->scriptWords) {
            Fault(slot);
            return;
        }
        u32 opcode = slot->script[slot->pc];
        if (opcode >= OP_COUNT) {
            Fault(slot);
            return;
        }
        u32 next = RunCommand(slot, opcode);
        // Tested before the program counter moves, since a failed command returns a position
        // somewhere among its operands.
        if (slot->end != 0) {
            return;
        }
        slot->pc = next;
        if (slot->yield != 0) {
            return;
        }
        // Covers both motions started before the wait and those that took their first step in this
        // very frame.
        if (slot->waitForMotions != 0) {
            ApplyAll(slot);
            return;
        }
    }
}

// Leaves the sprite and the finished flag for the caller to see; the flag lasts until the slot is
// started again. Clearing the task pointer makes a later Stop do nothing, and clearing busy lets
// Start reuse the slot.
void EndSlot(CreatureSpriteAnimSlot *slot)
{
    slot->finished = 1;
    slot->busy = 0;
    if (slot->task != nullptr) {
        SysTask_Remove(slot->task);
        slot->task = nullptr;
    }
    if (slot->script != nullptr) {
        Heap_Free(slot->script);
        slot->script = nullptr;
    }
}

} // namespace

CreatureSpriteAnimPlayer *CreatureSpriteAnim_NewPlayer(u32 heapId, u8 slotCount, u8 mirrorEnable)
{
    auto *player = static_cast<CreatureSpriteAnimPlayer *>(Heap_AllocFromHead(heapId, sizeof(CreatureSpriteAnimPlayer)));
    if (player == nullptr) {
        return nullptr;
    }
    // A count of 0 still allocates one slot to avoid a request of zero bytes, but slotCount stays
    // 0, so Start turns down every index.
    u32 size = static_cast<u32>(sizeof(CreatureSpriteAnimSlot)) * (slotCount != 0 ? slotCount : 1);
    player->slots = static_cast<CreatureSpriteAnimSlot *>(Heap_AllocFromHead(heapId, size));
    if (player->slots == nullptr) {
        Heap_Free(player);
        return nullptr;
    }
    // Start and Stop test busy and task before a slot's first use, so the slots must begin zeroed.
    std::memset(player->slots, 0, size);
    player->heapId = heapId;
    player->mirrorEnable = mirrorEnable;
    player->slotCount = slotCount;
    return player;
}

void CreatureSpriteAnim_FreePlayer(CreatureSpriteAnimPlayer *player)
{
    // Frees just the two blocks from NewPlayer. Each running task still points into the slots, and
    // each loaded script is a block of its own that EndSlot releases, which is why animations must
    // be stopped beforehand.
    Heap_Free(player->slots);
    Heap_Free(player);
}

void CreatureSpriteAnim_Start(CreatureSpriteAnimPlayer *player, CreatureSprite *sprite,
    const CreatureSpriteAnimSpec *spec, u32 slotIndex)
{
    if (slotIndex >= player->slotCount || player->slots[slotIndex].busy != 0) {
        Debug_AssertFailed();
        return;
    }
    CreatureSpriteAnimSlot *slot = &player->slots[slotIndex];
    // Also clears finished from an earlier run, and sets the program counter, registers, variables
    // and motions to 0. The loop start needs its own line below because 0 is a valid position.
    std::memset(slot, 0, sizeof *slot);
    slot->busy = 1;
    slot->sprite = sprite;
    slot->loopStart = kNoLoop;
    slot->animationId = spec->animationId;
    slot->startDelay = spec->startDelay;
    if (slot->animationId > CREATURE_SPRITE_ANIM_LAST_ID) {
        slot->animationId = 0;
        slot->startDelay = 0;
    }
    slot->mirror = player->mirrorEnable != 0 ? spec->mirror : 0;
    u32 size = Archive_GetMemberSizeById(CREATURE_SPRITE_ANIM_ARCHIVE, slot->animationId);
    // A member without one whole word is not loaded; bytes after the last whole word are left out
    // of scriptWords.
    slot->script = size < 4 ? nullptr
                            : static_cast<u32 *>(Archive_LoadMemberByIdFromTail(CREATURE_SPRITE_ANIM_ARCHIVE,
                                  slot->animationId, player->heapId));
    slot->scriptWords = size / 4;
    slot->yAnchorMode = CODE_ANCHOR_NONE;
    // The rest position is wherever the sprite stands now. Move the sprite before starting, since
    // the apply steps overwrite its position from these values.
    slot->baseX = CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_X);
    slot->baseY = CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y);
    if (slot->script != nullptr) {
        slot->task = SysTask_Create(CreatureSpriteAnim_RunTask, slot, 0);
    }
    // Catches both a script that was not loaded and a task that was not created. EndSlot then
    // frees what exists and marks the slot finished, so a caller polling for the end does not wait
    // forever.
    if (slot->task == nullptr) {
        Debug_AssertFailed();
        EndSlot(slot);
    }
}

bool CreatureSpriteAnim_IsFinished(const CreatureSpriteAnimPlayer *player, u32 slot)
{
    // A slot out of range, or one never started, reads as not finished.
    return slot < player->slotCount && player->slots[slot].finished != 0;
}

void CreatureSpriteAnim_Stop(CreatureSpriteAnimPlayer *player, u32 slotIndex)
{
    // A task pointer exists just while an animation runs, so stopping an idle slot is harmless.
    // The sprite keeps the attributes it has at that moment.
    if (slotIndex < player->slotCount && player->slots[slotIndex].task != nullptr) {
        EndSlot(&player->slots[slotIndex]);
    }
}

void CreatureSpriteAnim_Step(CreatureSpriteAnimSlot *slot)
{
    slot->yield = 0;
    slot->commandCount = 0;
    // Motions go before commands, so the script sees this frame's variable values, and before the
    // wait test, because this call is what clears the wait.
    StepMotions(slot);
    if (slot->waitForMotions != 0) {
        ApplyAll(slot);
        return;
    }
    if (slot->waitForFade != 0) {
        if (CreatureSprite_IsFading(slot->sprite)) {
            return;
        }
        slot->waitForFade = 0;
    }
    RunCommands(slot);
}

void CreatureSpriteAnim_RunTask(SysTask *, void *data)
{
    auto *slot = static_cast<CreatureSpriteAnimSlot *>(data);
    if (slot->startDelay != 0) {
        slot->startDelay--;
    } else {
        CreatureSpriteAnim_Step(slot);
    }
    // Checked here, outside the interpreter, so that the script is not freed while commands are
    // still being read from it.
    if (slot->end != 0) {
        EndSlot(slot);
    }
}
