// Commands 0-4, 17-26, 34, 35, 47, 48, 61-63, 75-77: chances, the score,
// tests of the value register and the current move, and the flow.
#include "game/battle/trainer_ai/trainer_ai_commands.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/trainer_ai/trainer_ai_program.h"

namespace {

// Status bits of the AI state. The commands below raise them with an or and leave the other bits
// alone: a return with no call left raises kSlotDone by itself, a flee raises all three together.
constexpr u8 kSlotDone = 1u << 0;
constexpr u8 kFlee = 1u << 1;
constexpr u8 kStop = 1u << 3;

// The tests JumpIf can make; the subject is the left side and the script's operand the right.
enum Test : u8 {
    LESS,
    GREATER,
    EQUAL,
    NOT_EQUAL,
    HAS_BITS,
    LACKS_BITS,
};

// The order tests compare as signed numbers, so a subject of 0xFFFFFFFF is -1 and less than 0,
// while the bit tests go back to unsigned words.
bool Holds(Test test, s32 a, s32 b)
{
    switch (test) {
    case LESS: return a < b;
    case GREATER: return a > b;
    case EQUAL: return a == b;
    case NOT_EQUAL: return a != b;
    // One shared bit is enough: 6 against 3 share bit 1, so HAS_BITS holds and LACKS_BITS does
    // not.
    case HAS_BITS: return (static_cast<u32>(a) & static_cast<u32>(b)) != 0;
    case LACKS_BITS: return (static_cast<u32>(a) & static_cast<u32>(b)) == 0;
    }
    return false;
}

// {value, offset}: jump when the test of `subject` against value holds.
void JumpIf(BattleContext *context, Test test, s32 subject)
{
    // Both operands are read before the test, even when it fails, because the position must end on
    // the next command either way.
    TrainerAI_Skip(context, 1);
    const s32 value = static_cast<s32>(TrainerAI_ReadWord(context));
    const s32 offset = static_cast<s32>(TrainerAI_ReadWord(context));
    if (Holds(test, subject, value)) {
        // The offset counts from the word after the operands: for a command at word 10 the
        // position is 13 by now, and an offset of 4 leads to word 17.
        TrainerAI_Skip(context, offset);
    }
}

// Every chance draws once, whether it jumps or not.
void Chance(BattleSystem *system, BattleContext *context, Test test)
{
    // The low byte gives 0 to 255, so LESS with an operand of 64 holds for 64 of the 256 rolls,
    // and with 256 for all of them.
    const s32 roll = BattleSystem_Random(system) & 0xFF;
    JumpIf(context, test, roll);
}

// The register is unsigned but tested as signed, which brings back negative results such as a
// stage difference of -2 stored as 0xFFFFFFFE.
s32 Value(const BattleContext *context)
{
    return static_cast<s32>(context->aiArea.state.value);
}

// Looks the effect up from the current move at each call, so these tests neither need nor change
// the value register.
s32 CurrentMoveEffect(const BattleContext *context)
{
    return static_cast<s32>(BattleContext_GetMoveField(context, context->aiArea.state.currentMove, MOVE_VALUE_EFFECT));
}

// {list, offset}: whether the value register is a member of the list.
bool ValueInList(BattleContext *context, s32 *offset)
{
    TrainerAI_Skip(context, 1);
    const s32 list = static_cast<s32>(TrainerAI_ReadWord(context));
    *offset = static_cast<s32>(TrainerAI_ReadWord(context));
    // The list is counted from the word after the command.
    for (s32 n = 0;; n++) {
        const u32 word = TrainerAI_PeekWord(context, list + n);
        // The end mark is tested before the value, so an empty list has no members and a register
        // holding the mark itself never matches. Nothing else bounds the loop: every list must be
        // closed by the mark.
        if (word == TRAINER_AI_LIST_END) {
            return false;
        }
        if (word == context->aiArea.state.value) {
            return true;
        }
    }
}

} // namespace

void AICmd_IfRandomLessThan(BattleSystem *system, BattleContext *context)
{
    Chance(system, context, LESS);
}

void AICmd_IfRandomGreaterThan(BattleSystem *system, BattleContext *context)
{
    Chance(system, context, GREATER);
}

// An operand outside 0 to 255 can never be rolled, so it never jumps here and always jumps in the
// not-equal form.
void AICmd_IfRandomEqual(BattleSystem *system, BattleContext *context)
{
    Chance(system, context, EQUAL);
}

void AICmd_IfRandomNotEqual(BattleSystem *system, BattleContext *context)
{
    Chance(system, context, NOT_EQUAL);
}

void AICmd_AddToScore(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    // Only the low byte of the operand matters; 0xFFFFFFFB takes 5 off the score.
    const u32 delta = TrainerAI_ReadWord(context);
    TrainerAIState &state = context->aiArea.state;
    s8 &score = state.scores[state.moveSlot & 3];
    // The sum wraps as a signed byte; a negative one is 0.
    const s8 sum = static_cast<s8>(static_cast<u8>(static_cast<u8>(score) + delta));
    // The limit works on the wrapped sum: 3 - 5 gives -2 and so 0, but 100 + 50 wraps to -106 and
    // becomes 0 too. 127 is the highest score that can be kept.
    score = sum < 0 ? 0 : sum;
}

void AICmd_IfValueLessThan(BattleSystem *, BattleContext *context)
{
    JumpIf(context, LESS, Value(context));
}

void AICmd_IfValueGreaterThan(BattleSystem *, BattleContext *context)
{
    JumpIf(context, GREATER, Value(context));
}

void AICmd_IfValueEqual(BattleSystem *, BattleContext *context)
{
    JumpIf(context, EQUAL, Value(context));
}

void AICmd_IfValueNotEqual(BattleSystem *, BattleContext *context)
{
    JumpIf(context, NOT_EQUAL, Value(context));
}

void AICmd_IfValueHasBits(BattleSystem *, BattleContext *context)
{
    JumpIf(context, HAS_BITS, Value(context));
}

void AICmd_IfValueLacksBits(BattleSystem *, BattleContext *context)
{
    JumpIf(context, LACKS_BITS, Value(context));
}

void AICmd_IfMoveEqual(BattleSystem *, BattleContext *context)
{
    JumpIf(context, EQUAL, context->aiArea.state.currentMove);
}

void AICmd_IfMoveNotEqual(BattleSystem *, BattleContext *context)
{
    JumpIf(context, NOT_EQUAL, context->aiArea.state.currentMove);
}

void AICmd_IfValueInList(BattleSystem *, BattleContext *context)
{
    s32 offset = 0;
    if (ValueInList(context, &offset)) {
        TrainerAI_Skip(context, offset);
    }
}

// ValueInList fills in the offset before it scans, so it is valid here although the answer was no.
void AICmd_IfValueNotInList(BattleSystem *, BattleContext *context)
{
    s32 offset = 0;
    if (!ValueInList(context, &offset)) {
        TrainerAI_Skip(context, offset);
    }
}

// Makes the same test with the same operands as AICmd_IfValueEqual.
void AICmd_IfValueIs(BattleSystem *, BattleContext *context)
{
    JumpIf(context, EQUAL, Value(context));
}

void AICmd_IfValueIsNot(BattleSystem *, BattleContext *context)
{
    JumpIf(context, NOT_EQUAL, Value(context));
}

void AICmd_IfMoveEffectEqual(BattleSystem *, BattleContext *context)
{
    JumpIf(context, EQUAL, CurrentMoveEffect(context));
}

void AICmd_IfMoveEffectNotEqual(BattleSystem *, BattleContext *context)
{
    JumpIf(context, NOT_EQUAL, CurrentMoveEffect(context));
}

void AICmd_Flee(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    context->aiArea.state.status |= kSlotDone | kFlee | kStop;
}

// The operand is read and dropped; without that the next fetch would take it for a command.
void AICmd_Reserved62(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    TrainerAI_ReadWord(context);
}

void AICmd_Reserved63(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
}

void AICmd_Call(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const s32 offset = static_cast<s32>(TrainerAI_ReadWord(context));
    // The operand is read before the push, so the position is already on the word after this
    // command when the call is recorded.
    TrainerAI_PushCall(context, offset);
}

void AICmd_Jump(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const s32 offset = static_cast<s32>(TrainerAI_ReadWord(context));
    TrainerAI_Skip(context, offset);
}

void AICmd_Return(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    // A 0 means no call was open, so this return ends the script for the current move slot instead
    // of going back to a caller.
    if (TrainerAI_PopCall(context) == 0) {
        context->aiArea.state.status |= kSlotDone;
    }
}
