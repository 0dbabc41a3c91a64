/*
 * Declares the opcode numbers and a chained builder with which tests write AI programs. Most calls
 * append to the body and return the builder, so a script reads from top to bottom; Routine and
 * Label only record names. Build then lays out the table, the shared return and the body, and
 * aborts the process if a name has no label.
 */
#pragma once
// Trainer AI programs for tests: the routine table (every routine not
// named starts a shared return command at word 32), commands by opcode
// with operands that are numbers or labels (a label operand becomes the
// offset from the word after the command, as jumps and lists count), raw
// words and lists ended by 0xFFFFFFFF.
#include "zul/types.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace test {

// These values go into the program unchanged as command words, so each must keep its number.
// kAiReturn is also held as kReturnOpcode in the source file, and the two have to agree.
enum AiOp : u32 {
    kAiIfRandomLessThan = 0,
    kAiIfRandomGreaterThan = 1,
    kAiIfRandomEqual = 2,
    kAiIfRandomNotEqual = 3,
    kAiAddToScore = 4,
    kAiIfHpPercentLessThan = 5,
    kAiIfHpPercentGreaterThan = 6,
    kAiIfHpPercentEqual = 7,
    kAiIfHpPercentNotEqual = 8,
    kAiIfStatusHas = 9,
    kAiIfStatusLacks = 10,
    kAiIfVolatileHas = 11,
    kAiIfVolatileLacks = 12,
    kAiIfMoveEffectsHas = 13,
    kAiIfMoveEffectsLacks = 14,
    kAiIfSideConditionHas = 15,
    kAiIfSideConditionLacks = 16,
    kAiIfValueLessThan = 17,
    kAiIfValueGreaterThan = 18,
    kAiIfValueEqual = 19,
    kAiIfValueNotEqual = 20,
    kAiIfValueHasBits = 21,
    kAiIfValueLacksBits = 22,
    kAiIfMoveEqual = 23,
    kAiIfMoveNotEqual = 24,
    kAiIfValueInList = 25,
    kAiIfValueNotInList = 26,
    kAiIfHasDamagingMove = 27,
    kAiIfHasNoDamagingMove = 28,
    kAiLoadTurnCount = 29,
    kAiLoadType = 30,
    kAiLoadMovePower = 31,
    kAiLoadStrongestMoveFlag = 32,
    kAiLoadLastMove = 33,
    kAiIfValueIs = 34,
    kAiIfValueIsNot = 35,
    kAiIfTurnOrderIs = 36,
    kAiIfTurnOrderIsNot = 37,
    kAiLoadReserveCount = 38,
    kAiLoadCurrentMove = 39,
    kAiLoadCurrentMoveEffect = 40,
    kAiLoadAbility = 41,
    kAiLoadBestEffectiveness = 42,
    kAiIfEffectivenessEqual = 43,
    kAiIfPartyHasStatus = 44,
    kAiIfPartyLacksStatus = 45,
    kAiLoadWeather = 46,
    kAiIfMoveEffectEqual = 47,
    kAiIfMoveEffectNotEqual = 48,
    kAiIfStatStageLessThan = 49,
    kAiIfStatStageGreaterThan = 50,
    kAiIfStatStageEqual = 51,
    kAiIfStatStageNotEqual = 52,
    kAiIfCanKnockOut = 53,
    kAiIfCannotKnockOut = 54,
    kAiIfKnowsMove = 55,
    kAiIfLacksMove = 56,
    kAiIfKnowsMoveEffect = 57,
    kAiIfLacksMoveEffect = 58,
    kAiIfMoveTimerActive = 59,
    kAiIfCurrentMoveLocked = 60,
    kAiFlee = 61,
    kAiReserved62 = 62,
    kAiReserved63 = 63,
    kAiLoadHeldItem = 64,
    kAiLoadHoldEffect = 65,
    kAiLoadGender = 66,
    kAiLoadIsNewcomer = 67,
    kAiLoadCounter21 = 68,
    kAiLoadBattleType = 69,
    kAiLoadConsumedItem = 70,
    kAiLoadValueMoveType = 71,
    kAiLoadValueMovePower = 72,
    kAiLoadValueMoveEffect = 73,
    kAiLoadProtectChain = 74,
    kAiCall = 75,
    kAiJump = 76,
    kAiReturn = 77,
    kAiIfLevelCompare = 78,
    kAiIfStatusMovesBanned = 79,
    kAiIfStatusMovesAllowed = 80,
    kAiIfTargetIsAlly = 81,
    kAiLoadHasType = 82,
    kAiLoadAbilityCheck = 83,
    kAiIfCounterFlagSet = 84,
    kAiIfHeldItemEqual = 85,
    kAiIfFieldConditionHas = 86,
    kAiLoadHazardLayers = 87,
    kAiIfPartyHasHurtMember = 88,
    kAiIfPartyHasPpLoss = 89,
    kAiLoadItemParam10 = 90,
    kAiLoadCurrentMovePp = 91,
    kAiIfAllOtherMovesUsed = 92,
    kAiLoadCurrentMoveClass = 93,
    kAiLoadDefenderLastMoveClass = 94,
    kAiLoadSpeedRank = 95,
    kAiLoadTurnsOnField = 96,
    kAiIfReserveHitsHarder = 97,
    kAiIfHasSuperEffectiveMove = 98,
    kAiIfOutdamagedBy = 99,
    kAiLoadStageBoostTotal = 100,
    kAiLoadStageDifference = 101,
    kAiIfStatLessThanTarget = 102,
    kAiIfStatGreaterThanTarget = 103,
    kAiIfStatEqualTarget = 104,
    kAiLoadStrongestMoveFlagWithPartner = 105,
    kAiIfBattlerFainted = 106,
    kAiIfBattlerNotFainted = 107,
    kAiLoadEffectiveAbility = 108,
};

// A number, or a label whose offset the builder works out.
struct AiOperand {
    // The constructors are implicit so that one braced list can mix numbers and labels. A negative
    // number keeps its two's complement bits: -1 is stored as 0xFFFFFFFF.
    AiOperand(s32 v) : value(static_cast<u32>(v)) { }
    AiOperand(u32 v) : value(v) { }
    // Op tells labels from numbers by whether the text is empty, so an empty string here counts as
    // the number 0.
    AiOperand(const char *l) : label(l) { }
    u32 value = 0;
    std::string label;
};

class TrainerAIProgramBuilder {
public:
    // Routine `bit` starts at the label.
    TrainerAIProgramBuilder &Routine(u32 bit, const std::string &label);
    // Marks where the next appended word will go. Using a name twice moves the label to the later
    // place, for operands already added too, since lookups wait until Build.
    TrainerAIProgramBuilder &Label(const std::string &name);
    // Operands are not checked against the opcode; the caller must give as many as the command
    // reads, or the words after them are taken for operands.
    TrainerAIProgramBuilder &Op(u32 opcode, std::initializer_list<AiOperand> operands = {});
    // The same for operand lists put together at run time; the braced form above forwards here.
    TrainerAIProgramBuilder &Op(u32 opcode, const std::vector<AiOperand> &operands);
    TrainerAIProgramBuilder &Return() { return Op(kAiReturn); }
    // The delta may be negative: Score(-2) appends 4 and then 0xFFFFFFFE.
    TrainerAIProgramBuilder &Score(s32 delta) { return Op(kAiAddToScore, { delta }); }
    // Appended as they are, with no label lookup and no end mark.
    TrainerAIProgramBuilder &Words(std::initializer_list<u32> words);
    // The values and the list end.
    TrainerAIProgramBuilder &List(std::initializer_list<u32> values);
    // The word position the next word will take.
    u32 Here() const;
    // Works on a copy of the body, so the builder is unchanged and can be extended and built
    // again.
    std::vector<u32> Build() const;

private:
    // A label operand still to be filled in. Both positions count from the program's start, so
    // Build takes 33 off `at` to index body_, while the stored word is the label's position minus
    // `base`.
    struct Fixup {
        u32 at;
        u32 base;
        std::string label;
    };
    // Table index to label name; a second Routine call for the same bit replaces the first.
    std::map<u32, std::string> routines_;
    std::map<std::string, u32> labels_;
    // The words after the table and the shared return, with 0 in place of each unresolved label.
    std::vector<u32> body_;
    std::vector<Fixup> fixups_;
};

} // namespace test
