/*
 * Appends to one byte vector: Command goes through Group, and Group through Word, which stores the
 * lowest byte first.
 */
#include "support/geometry_list_builder.h"

#include <cstdlib>
#include <cstring>

namespace test {

GeometryListBuilder &GeometryListBuilder::Word(u32 word)
{
    for (int i = 0; i < 4; ++i) {
        bytes_.push_back(static_cast<u8>(word >> (8 * i)));
    }
    return *this;
}

GeometryListBuilder &GeometryListBuilder::Bytes(std::initializer_list<u8> bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

GeometryListBuilder &GeometryListBuilder::Command(u8 opcode, std::initializer_list<u32> parameters)
{
    return Group({ opcode }, parameters);
}

GeometryListBuilder &GeometryListBuilder::Group(std::initializer_list<u8> opcodes, std::initializer_list<u32> parameters)
{
    u32 word = 0;
    int shift = 0;
    for (u8 opcode : opcodes) {
        // Opcodes 0x10 and 0x11 give 0x1110, the unused high bytes staying 0. Four is the limit: a
        // fifth would shift by 32, undefined for a u32.
        word |= static_cast<u32>(opcode) << shift;
        shift += 8;
    }
    Word(word);
    for (u32 parameter : parameters) {
        Word(parameter);
    }
    return *this;
}

std::vector<u32> GeometryListBuilder::words() const
{
    // Rounds down: 10 bytes give two words and the last two bytes are dropped.
    std::vector<u32> words(bytes_.size() / 4);
    std::memcpy(words.data(), bytes_.data(), words.size() * 4);
    return words;
}

void *GeometryListBuilder::MallocCopy() const
{
    // An empty list still asks for one byte, as malloc(0) may return null.
    void *copy = std::malloc(bytes_.empty() ? 1 : bytes_.size());
    if (!bytes_.empty()) {
        std::memcpy(copy, bytes_.data(), bytes_.size());
    }
    return copy;
}

} // namespace test
