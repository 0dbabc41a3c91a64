#pragma once
// Assembles move-animation scripts: opcodes by name with their operand
// words, labels, and offset words that count from their own word to a
// label (as every branch of the script machine reads them). Bytes() gives
// the little-endian member; WriteAnimScripts writes members of archive 8
// (moves) or 63 (special effects) into the data tree.
#include "zul/types.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace test {

// The opcode of a name ("wait", "effect", "end"...); aborts the test
// program on an unknown name.
u32 AnimOpcode(const std::string &name);

class AnimScript {
public:
    AnimScript &Op(const std::string &name, std::initializer_list<u32> operands = {});
    AnimScript &Word(u32 word);
    AnimScript &Words(std::initializer_list<u32> words);
    // Marks the next word.
    AnimScript &Label(const std::string &name);
    // An offset word that reaches the label's word.
    AnimScript &Offset(const std::string &label);
    // Opcode 45: effect id, count, then the argument words.
    AnimScript &Effect(u32 id, std::initializer_list<u32> args = {});

    std::vector<u32> Assembled() const;
    std::vector<u8> Bytes() const;
    u32 Size() const { return static_cast<u32>(words_.size()); }

private:
    std::vector<u32> words_;
    std::map<std::string, u32> labels_;
    std::vector<std::pair<u32, std::string>> offsets_;
};

void WriteAnimScripts(u32 archive, const std::map<u32, std::vector<u8>> &members);

// The fixture move's member: a sound, the background greyed (effect 74,
// a0 1), the defender hidden (effect 40, a0 264, a1 1), 20 frames, both
// undone, a wait for the effects, the end.
std::vector<u8> FixtureMoveAnimScript();

} // namespace test
