#pragma once
// Builds packed geometry command lists byte by byte, as display lists in
// model files and lists made at run time hold them: command groups of one
// opcode word (four opcodes, the first in the lowest byte) followed by the
// parameter words of those commands.
#include "zul/types.h"

#include <initializer_list>
#include <vector>

namespace test {

class GeometryListBuilder {
public:
    // One command in its own group: the opcode word with three no-operation
    // bytes, then its parameter words.
    GeometryListBuilder &Command(u8 opcode, std::initializer_list<u32> parameters = {});
    // Up to four opcodes in one word, then the parameters of all of them.
    GeometryListBuilder &Group(std::initializer_list<u8> opcodes, std::initializer_list<u32> parameters = {});
    GeometryListBuilder &Word(u32 word);
    GeometryListBuilder &Bytes(std::initializer_list<u8> bytes);

    const std::vector<u8> &bytes() const { return bytes_; }
    u32 size() const { return static_cast<u32>(bytes_.size()); }
    // The list as words, as a model's shape holds it.
    std::vector<u32> words() const;
    // A malloc'd copy, as a type-46 record hands it to the renderer.
    void *MallocCopy() const;

private:
    std::vector<u8> bytes_;
};

} // namespace test
