/*
 * Collects script commands as little-endian bytes and turns them into a script file, or packs
 * finished files into an archive. Script starts, labels and operands are kept as offsets into the
 * code alone, because the slot table's size is settled only once the last script has started.
 * Build puts the table in front and resolves the label operands.
 */
#include "support/script_builder.h"

#include "support/archive_builder.h"

#include <stdexcept>

namespace test {

ScriptBuilder &ScriptBuilder::Script()
{
    slots_.push_back(static_cast<u32>(code_.size()));
    return *this;
}

ScriptBuilder &ScriptBuilder::Op(ScriptOp op)
{
    return U16(static_cast<u16>(op));
}

ScriptBuilder &ScriptBuilder::Opcode(u16 opcode)
{
    return U16(opcode);
}

ScriptBuilder &ScriptBuilder::U8(u8 value)
{
    code_.push_back(value);
    return *this;
}

ScriptBuilder &ScriptBuilder::U16(u16 value)
{
    code_.push_back(static_cast<u8>(value));
    code_.push_back(static_cast<u8>(value >> 8));
    return *this;
}

ScriptBuilder &ScriptBuilder::U32(u32 value)
{
    for (int i = 0; i < 4; ++i) {
        code_.push_back(static_cast<u8>(value >> (8 * i)));
    }
    return *this;
}

ScriptBuilder &ScriptBuilder::To(const std::string &label)
{
    fixups_.emplace_back(static_cast<u32>(code_.size()), label);
    return U32(0);
}

ScriptBuilder &ScriptBuilder::Offset(s32 offset)
{
    return U32(static_cast<u32>(offset));
}

ScriptBuilder &ScriptBuilder::Label(const std::string &label)
{
    // A repeated name moves the label, for operands already written too.
    labels_[label] = static_cast<u32>(code_.size());
    return *this;
}

ScriptBuilder &ScriptBuilder::Bytes(const std::vector<u8> &bytes)
{
    code_.insert(code_.end(), bytes.begin(), bytes.end());
    return *this;
}

u32 ScriptBuilder::LabelOffset(const std::string &label) const
{
    // Final only after the last Script call, as each one lengthens the table by 4 bytes; an
    // undefined label throws.
    return HeaderSize() + labels_.at(label);
}

u32 ScriptBuilder::Here() const
{
    return HeaderSize() + static_cast<u32>(code_.size());
}

std::vector<u8> ScriptBuilder::Build() const
{
    const u32 header = HeaderSize();
    std::vector<u8> file(header, 0);
    for (size_t n = 0; n < slots_.size(); ++n) {
        // With two scripts, the second at code offset 6, slot 1 holds 8 + 6 - 8 = 6.
        PutU32(file, 4 * n, header + slots_[n] - static_cast<u32>(4 * n + 4));
    }
    std::vector<u8> code = code_;
    for (const auto &[at, label] : fixups_) {
        const auto found = labels_.find(label);
        if (found == labels_.end()) {
            throw std::runtime_error("script label not defined: " + label);
        }
        // Relative to the operand's end, so the header cancels out: an operand at 10 aimed at
        // label 2 gets 2 - 14 = -12.
        PutU32(code, at, static_cast<u32>(static_cast<s32>(found->second) - static_cast<s32>(at + 4)));
    }
    file.insert(file.end(), code.begin(), code.end());
    return file;
}

void WriteScriptArchive(const std::map<u32, std::vector<u8>> &members)
{
    std::vector<std::vector<u8>> list;
    for (const auto &[index, bytes] : members) {
        PlaceMember(list, index, bytes);
    }
    WriteDataFile("fielddata/script/scr_seq.narc", BuildArchive(list));
}

void PlaceMember(std::vector<std::vector<u8>> &members, u32 index, const std::vector<u8> &bytes)
{
    // Only ever grows the list, so earlier members stay and skipped indices are empty.
    if (members.size() <= index) {
        members.resize(index + 1);
    }
    members[index] = bytes;
}

} // namespace test
