#pragma once
// A battle system and context of their own (no application) with battle
// scripts written by the builder: sub-scripts of archive 1 by member, the
// move and effect archives as given. Failures the machine logs are kept.
#include "../battle_fixture.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/engine/battle_script.h"
#include "support/battle_script_builder.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

inline std::vector<std::string> &ScriptLog()
{
    static std::vector<std::string> lines;
    return lines;
}

class ScriptFixture : public BattleFixture {
protected:
    BattleSystem system_ {};
    std::unique_ptr<BattleContext> owned_ = std::make_unique<BattleContext>();
    BattleContext *c_ = owned_.get();
    BattlerDisplay displays_[BATTLE_MAX_BATTLERS] {};
    std::map<u32, Bytes> subs_;

    void SetUp() override
    {
        BattleFixture::SetUp();
        ScriptLog().clear();
        BattleScript_SetLogSink([](const char *line) { ScriptLog().push_back(line); });
        Single();
        system_.ctx = c_;
        system_.randomState = 1;
        c_->faintingBattler = BATTLE_NO_BATTLER;
        c_->effectTarget = BATTLE_NO_BATTLER;
    }

    void TearDown() override
    {
        BattleScript_SetLogSink(nullptr);
        BattleFixture::TearDown();
    }

    // Battlers with kinds 0 and 1, or 2-5 in a double battle.
    void Single()
    {
        system_.battleType = 0;
        system_.battlerCount = 2;
        for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
            displays_[i].battler = static_cast<u8>(i);
            displays_[i].battlerType = static_cast<u8>(i);
            system_.battlers[i] = i < 2 ? &displays_[i] : nullptr;
        }
    }
    void Double()
    {
        system_.battleType = BATTLE_BIT_DOUBLE;
        system_.battlerCount = 4;
        for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
            displays_[i].battlerType = static_cast<u8>(i + 2);
            system_.battlers[i] = &displays_[i];
        }
    }

    void Sub(u32 member, const BattleScriptBuilder &script) { subs_[member] = script.Build(); }
    void Sub(u32 member, const Bytes &bytes) { subs_[member] = bytes; }
    void WriteSubs() { WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, subs_); }

    // Sub-script 0 (given, with the others written), loaded and run until
    // it ends; the Exec calls it took (limit + 1 when it did not end).
    u32 Run(const BattleScriptBuilder &script, u32 limit = 50)
    {
        Sub(0, script);
        WriteSubs();
        BattleScript_Load(c_, BATTLE_SCRIPT_SUB_ARCHIVE, 0);
        return Exec(limit);
    }
    u32 Exec(u32 limit = 50)
    {
        for (u32 calls = 1; calls <= limit; calls++) {
            if (BattleScript_Exec(&system_, c_) == 1) {
                return calls;
            }
        }
        return limit + 1;
    }
    u32 Var(u32 id) { return BattleScript_ReadVar(&system_, c_, id); }
    // Runs a command whose jump operand is the label "branch": 1 when the
    // script went on after it, 2 when it jumped, 0 when it reached neither.
    u32 RunBranching(const BattleScriptBuilder &command)
    {
        constexpr u32 kVarMark = 23;
        BattleScriptBuilder script = command;
        script.UpdateVar(7, kVarMark, 1).Return().Label("branch").UpdateVar(7, kVarMark, 2).Return();
        Run(script);
        return Var(kVarMark);
    }
    bool Logged(const std::string &part) const
    {
        for (const std::string &line : ScriptLog()) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

} // namespace test
