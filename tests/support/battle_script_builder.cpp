/*
 * Assembles battle scripts as 32-bit words and writes them out as archive members. Op and Label
 * only record positions, so a label may be used before it is defined; ToWords fills in the
 * distances at the end, on a copy, which leaves the builder free to grow further.
 */
#include "support/battle_script_builder.h"

#include <stdexcept>

namespace test {

BattleScriptBuilder &BattleScriptBuilder::Op(u32 opcode, std::initializer_list<BattleArg> operands)
{
    // Index just past this command, from which its label operands count. A one-operand command at
    // word 0 has end 2, so a label at word 0 becomes 0 - 2 = -2, stored as 0xFFFFFFFE.
    const size_t end = words_.size() + 1 + operands.size();
    words_.push_back(opcode);
    for (const BattleArg &arg : operands) {
        if (arg.label != nullptr) {
            fixups_.push_back({ words_.size(), end, arg.label });
        }
        words_.push_back(arg.value);
    }
    return *this;
}

BattleScriptBuilder &BattleScriptBuilder::Label(const std::string &name)
{
    labels_[name] = words_.size();
    return *this;
}

BattleScriptBuilder &BattleScriptBuilder::Words(const std::vector<u32> &words)
{
    words_.insert(words_.end(), words.begin(), words.end());
    return *this;
}

std::vector<u32> BattleScriptBuilder::ToWords() const
{
    std::vector<u32> words = words_;
    for (const Fixup &fixup : fixups_) {
        const auto found = labels_.find(fixup.label);
        if (found == labels_.end()) {
            throw std::runtime_error("battle script: no label " + fixup.label);
        }
        words[fixup.at] = static_cast<u32>(static_cast<s32>(found->second) - static_cast<s32>(fixup.end));
    }
    return words;
}

Bytes BattleScriptBuilder::Build() const
{
    Bytes bytes;
    for (u32 word : ToWords()) {
        for (u32 i = 0; i < 4; i++) {
            // Lowest byte first: 0x0412 becomes 12 04 00 00.
            bytes.push_back(static_cast<u8>(word >> (8 * i)));
        }
    }
    return bytes;
}

Bytes BattleScriptOfSize(u32 size)
{
    BattleScriptBuilder script;
    script.Return();
    Bytes bytes = script.Build();
    bytes.resize(size, 0);
    return bytes;
}

void WriteBattleScripts(u32 archive, const std::map<u32, Bytes> &members)
{
    // Map keys are sorted, so the last is the highest: members 0 and 5 give six entries, with 1 to
    // 4 left empty.
    const u32 count = members.empty() ? 0 : members.rbegin()->first + 1;
    std::vector<Bytes> all(count);
    for (const auto &[member, bytes] : members) {
        all[member] = bytes;
    }
    WriteGameArchive(archive, all);
}

std::map<u32, Bytes> StandardSubScripts(const std::map<u32, Bytes> &overrides)
{
    constexpr u32 kSubScripts = 300;
    const Bytes ret = BattleScriptBuilder().Return().Build();
    std::map<u32, Bytes> members;
    for (u32 member = 0; member < kSubScripts; member++) {
        members[member] = ret;
    }
    for (const auto &[member, bytes] : overrides) {
        members[member] = bytes;
    }
    return members;
}

} // namespace test
