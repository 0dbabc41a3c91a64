#pragma once
// Builds battle scripts: commands by name with their operand words, and
// labels that offset operands jump to (an offset counts from the end of
// its command, as the script machine reads it). The scripts are written
// into archives 0 (moves), 1 (sub-scripts) and 30 (move effects) of the
// data tree; members not given are written empty.
#include "support/game_data_builder.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace test {

enum BattleOp : u32 {
    kBtlStartBattleDisplay = 0,
    kBtlShowEncounterCreatures = 1,
    kBtlSendOutCreature = 2,
    kBtlRestoreCreatureSprite = 3,
    kBtlWithdrawCreature = 4,
    kBtlRemoveCreatureSprite = 5,
    kBtlShowTrainers = 6,
    kBtlTrainerThrowBalls = 7,
    kBtlHideTrainers = 8,
    kBtlSlideTrainers = 9,
    kBtlResetCommandScreen = 10,
    kBtlShowHealthGauges = 11,
    kBtlShowHealthGaugesStaggered = 12,
    kBtlHideHealthGauges = 13,
    kBtlWaitDisplay = 14,
    kBtlCalcDamage = 15,
    kBtlCalcDamageFixed = 16,
    kBtlPrintAttackMessage = 17,
    kBtlPrintMessage = 18,
    kBtlPrintMessageAsIs = 19,
    kBtlPrintPreparedMessage = 20,
    kBtlPrepareMessage = 21,
    kBtlPrintMessageForBattler = 22,
    kBtlPlayMoveAnimation = 23,
    kBtlPlayMoveAnimationBetween = 24,
    kBtlFlickerBattler = 25,
    kBtlApplyHpChange = 26,
    kBtlUpdateHealthGauge = 27,
    kBtlCheckFaint = 28,
    kBtlFaintCreature = 29,
    kBtlWait = 30,
    kBtlPlaySound = 31,
    kBtlIfVar = 32,
    kBtlIfBattlerValue = 33,
    kBtlFadeOutBattle = 34,
    kBtlJumpToSubscript = 35,
    kBtlJumpToEffectScript = 36,
    kBtlJumpToMoveScript = 37,
    kBtlCalcCriticalHit = 38,
    kBtlCalcExpShares = 39,
    kBtlStartExpTask = 40,
    kBtlWaitExpTask = 41,
    kBtlIgnore = 42,
    kBtlRequestReplacements = 43,
    kBtlWaitReplacements = 44,
    kBtlStartCaptureSequence = 47,
    kBtlWaitForEngineTask = 48,
    kBtlUpdateVar = 50,
    kBtlUpdateBattlerValue = 52,
    kBtlSetBattlerFlags = 53,
    kBtlJumpIfAbility = 55,
    kBtlSetRandomScratch = 56,
    kBtlUpdateVarFromVar = 57,
    kBtlUpdateBattlerValueFromVar = 58,
    kBtlGoTo = 59,
    kBtlCallSubscript = 60,
    kBtlCallSubscriptFromVar = 61,
    kBtlCompareVars = 78,
    kBtlCompareBattlerValue = 79,
    kBtlGetOrderedBattler = 107,
    kBtlJumpIfBattlerIndexBelowCount = 108,
    kBtlJumpIfTurnFlag = 144,
    kBtlSetTurnFlag = 145,
    kBtlJumpIfActiveAbility = 161,
    kBtlJumpIfSameSide = 162,
    kBtlJumpIfAlreadyActed = 165,
    kBtlJumpIfHoldEffect = 166,
    kBtlGetHoldEffect = 167,
    kBtlGetHoldEffectParam = 168,
    kBtlGetMoveField = 183,
    kBtlJumpIfNoContactAbilityEffect = 197,
    kBtlJumpIfNoDefenderItemEffect = 204,
    kBtlJumpIfSubstituteOrHidden = 210,
    kBtlJumpIfNoAttackerItemEffect = 213,
    kBtlJumpIfMoveType = 219,
    kBtlGetSpeciesValue = 220,
    kBtlSwitchInBattler = 45,
    kBtlFindBattlerToSwitch = 46,
    kBtlAwardPrizeMoney = 68,
    kBtlAwardScatteredMoney = 80,
    kBtlTryStealItem = 99,
    kBtlTryForceSwitch = 102,
    kBtlJumpIfCannotSwitch = 116,
    kBtlJumpIfTrapped = 123,
    kBtlTrySwapItems = 127,
    kBtlTryKnockOffItem = 135,
    kBtlFindItemsAfterBattle = 163,
    kBtlSendLinkResult = 179,
    kBtlTryEatTargetBerry = 173,
    kBtlTryThrowHeldItem = 174,
    kBtlApplyItemToBattler = 187,
    kBtlJumpIfEscaped = 188,
    kBtlJumpIfPartyDefeated = 200,
    kBtlConsumeHeldItem = 202,
    kBtlTryRestoreConsumedItem = 203,
    kBtlJumpIfCanKeepCatching = 217,
    kBtlReloadBattlerFromParty = 221,
    kBtlReturn = 222,
};

// An operand: a word, or the offset to a label.
struct BattleArg {
    u32 value = 0;
    const char *label = nullptr;
    BattleArg(u32 v) : value(v) { }
    BattleArg(int v) : value(static_cast<u32>(v)) { }
    BattleArg(const char *l) : label(l) { }
};

class BattleScriptBuilder {
public:
    BattleScriptBuilder &Op(u32 opcode, std::initializer_list<BattleArg> operands = {});
    BattleScriptBuilder &Label(const std::string &name);
    // Raw words (data, or a command cut short).
    BattleScriptBuilder &Words(const std::vector<u32> &words);

    BattleScriptBuilder &UpdateVar(u32 code, u32 var, u32 value) { return Op(kBtlUpdateVar, { code, var, value }); }
    BattleScriptBuilder &GoTo(const char *label) { return Op(kBtlGoTo, { label }); }
    BattleScriptBuilder &Call(u32 member) { return Op(kBtlCallSubscript, { member }); }
    BattleScriptBuilder &CompareVars(u32 code, u32 a, u32 b, const char *label)
    {
        return Op(kBtlCompareVars, { code, a, b, label });
    }
    BattleScriptBuilder &Return() { return Op(kBtlReturn); }

    u32 WordCount() const { return static_cast<u32>(words_.size()); }
    std::vector<u32> ToWords() const;
    Bytes Build() const;

private:
    struct Fixup {
        size_t at;
        size_t end;
        std::string label;
    };
    std::vector<u32> words_;
    std::vector<Fixup> fixups_;
    std::map<std::string, size_t> labels_;
};

// A member of the given size in bytes: a return, then zero bytes.
Bytes BattleScriptOfSize(u32 bytes);

// Writes the members (by number) into the archive; the others empty.
void WriteBattleScripts(u32 archive, const std::map<u32, Bytes> &members);

// The standard sub-scripts: every member 0-299 of archive 1 that the
// controller and the rules start (the opening script, the hit, the miss,
// the can-act and obedience messages...) returning at once, with the
// given members in their place.
std::map<u32, Bytes> StandardSubScripts(const std::map<u32, Bytes> &overrides = {});

} // namespace test
