/*
 * Collects commands, labels and routine starts in any order, then turns them into one list of
 * 32-bit words in Build. Label operands are only noted while commands are added and are resolved
 * at the end, so a jump may name a label that comes later. Positions count from the start of the
 * program, with the body at word 33.
 */
#include "support/trainer_ai_program_builder.h"

#include <cstdio>
#include <cstdlib>

namespace test {

namespace {

constexpr u32 kTableWords = 32;
constexpr u32 kSharedReturn = 32;
constexpr u32 kBodyStart = 33;
constexpr u32 kReturnOpcode = 77;

} // namespace

TrainerAIProgramBuilder &TrainerAIProgramBuilder::Routine(u32 bit, const std::string &label)
{
    routines_[bit] = label;
    return *this;
}

TrainerAIProgramBuilder &TrainerAIProgramBuilder::Label(const std::string &name)
{
    labels_[name] = Here();
    return *this;
}

TrainerAIProgramBuilder &TrainerAIProgramBuilder::Op(u32 opcode, std::initializer_list<AiOperand> operands)
{
    return Op(opcode, std::vector<AiOperand>(operands));
}

TrainerAIProgramBuilder &TrainerAIProgramBuilder::Op(u32 opcode, const std::vector<AiOperand> &operands)
{
    body_.push_back(opcode);
    // Offsets count from the word after the last operand. A command at word 33 with two operands
    // has base 36: a label at word 40 becomes 4, and one at 33 becomes -3, stored as 0xFFFFFFFD.
    const u32 base = Here() + static_cast<u32>(operands.size());
    for (const AiOperand &operand : operands) {
        if (!operand.label.empty()) {
            fixups_.push_back({ Here(), base, operand.label });
        }
        body_.push_back(operand.value);
    }
    return *this;
}

TrainerAIProgramBuilder &TrainerAIProgramBuilder::Words(std::initializer_list<u32> words)
{
    body_.insert(body_.end(), words.begin(), words.end());
    return *this;
}

TrainerAIProgramBuilder &TrainerAIProgramBuilder::List(std::initializer_list<u32> values)
{
    Words(values);
    body_.push_back(0xFFFF'FFFF);
    return *this;
}

u32 TrainerAIProgramBuilder::Here() const
{
    return kBodyStart + static_cast<u32>(body_.size());
}

std::vector<u32> TrainerAIProgramBuilder::Build() const
{
    auto find = [&](const std::string &label) {
        const auto it = labels_.find(label);
        if (it == labels_.end()) {
            std::fprintf(stderr, "trainer AI program: no label %s\n", label.c_str());
            std::abort();
        }
        return it->second;
    };
    std::vector<u32> words(kTableWords, kSharedReturn);
    for (const auto &[bit, label] : routines_) {
        // The bit indexes the 32-word table, so it must be below 32.
        words[bit] = find(label);
    }
    words.push_back(kReturnOpcode);
    std::vector<u32> body = body_;
    for (const Fixup &f : fixups_) {
        body[f.at - kBodyStart] = find(f.label) - f.base;
    }
    words.insert(words.end(), body.begin(), body.end());
    return words;
}

} // namespace test
