/*
 * Assembles facility scripts as little-endian bytes and writes scripts and their message banks
 * into archives. The chained calls append to one code buffer while labels, marks and jump
 * positions are noted as offsets into it. Build then puts the label table in front and resolves
 * the jumps.
 */
#include "support/facility_script_builder.h"

#include "game/system/files/archive.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"

#include <stdexcept>

namespace test {

FacilityScriptBuilder &FacilityScriptBuilder::Label()
{
    // Table entries follow the order of these calls, so inserting a label renumbers those after
    // it.
    labels_.push_back(static_cast<u32>(code_.size()));
    return *this;
}

FacilityScriptBuilder &FacilityScriptBuilder::Op(FacilityOp op)
{
    return U16(static_cast<u16>(op));
}

FacilityScriptBuilder &FacilityScriptBuilder::Number(u16 number)
{
    return U16(number);
}

FacilityScriptBuilder &FacilityScriptBuilder::U8(u8 value)
{
    code_.push_back(value);
    return *this;
}

FacilityScriptBuilder &FacilityScriptBuilder::U16(u16 value)
{
    code_.push_back(static_cast<u8>(value));
    code_.push_back(static_cast<u8>(value >> 8));
    return *this;
}

FacilityScriptBuilder &FacilityScriptBuilder::U32(u32 value)
{
    for (int i = 0; i < 4; ++i) {
        code_.push_back(static_cast<u8>(value >> (8 * i)));
    }
    return *this;
}

FacilityScriptBuilder &FacilityScriptBuilder::To(const std::string &mark)
{
    // Four zero bytes hold the place until Build, so a jump may name a mark that is set later.
    fixups_.emplace_back(static_cast<u32>(code_.size()), mark);
    return U32(0);
}

FacilityScriptBuilder &FacilityScriptBuilder::Offset(s32 offset)
{
    return U32(static_cast<u32>(offset));
}

FacilityScriptBuilder &FacilityScriptBuilder::Mark(const std::string &mark)
{
    // Setting a name again moves the mark, and every jump to it then goes to the last position.
    marks_[mark] = static_cast<u32>(code_.size());
    return *this;
}

FacilityScriptBuilder &FacilityScriptBuilder::List(const std::vector<u16> &words)
{
    for (u16 word : words) {
        U16(word);
    }
    return U16(FACILITY_LIST_END);
}

FacilityScriptBuilder &FacilityScriptBuilder::Bytes(const std::vector<u8> &bytes)
{
    code_.insert(code_.end(), bytes.begin(), bytes.end());
    return *this;
}

std::vector<u8> FacilityScriptBuilder::Build() const
{
    const u32 table = 4 * static_cast<u32>(labels_.size());
    std::vector<u8> out(table);
    for (size_t n = 0; n < labels_.size(); ++n) {
        // An entry counts from its own end. With labels at code offsets 0 and 6 the table takes 8
        // bytes, and the entries are 8 + 0 - 4 = 4 and 8 + 6 - 8 = 6.
        const u32 word = table + labels_[n] - (4 * static_cast<u32>(n) + 4);
        for (int i = 0; i < 4; ++i) {
            out[4 * n + i] = static_cast<u8>(word >> (8 * i));
        }
    }
    // Patching a copy leaves the builder unchanged, so it can be extended and built again.
    std::vector<u8> code = code_;
    for (const auto &[at, mark] : fixups_) {
        const auto found = marks_.find(mark);
        if (found == marks_.end()) {
            throw std::runtime_error("no mark " + mark);
        }
        // Both positions are in the code, so the table's size cancels out. A jump at 10 to a mark
        // at 2 gives 2 - 14 = -12, which the unsigned subtraction stores in two's complement.
        const u32 offset = found->second - (at + 4);
        for (int i = 0; i < 4; ++i) {
            code[at + i] = static_cast<u8>(offset >> (8 * i));
        }
    }
    out.insert(out.end(), code.begin(), code.end());
    return out;
}

void WriteFacilityScripts(const std::map<u32, std::vector<u8>> &members)
{
    // The archive has at least 11 members; a higher number extends it, and unlisted ones stay
    // empty.
    u32 count = 11;
    for (const auto &[member, bytes] : members) {
        count = member + 1 > count ? member + 1 : count;
    }
    std::vector<std::vector<u8>> all(count);
    for (const auto &[member, bytes] : members) {
        all[member] = bytes;
    }
    WriteGameArchive(149, all);
}

void WriteFacilityBanks(const std::map<u32, std::vector<std::string>> &banks)
{
    std::map<u32, std::vector<u8>> built;
    // Keys rise by one in ascending bank order, so adding a lower bank shifts the keys of those
    // after it.
    u16 key = 0x1357;
    for (const auto &[bank, texts] : banks) {
        std::vector<Codes> entries;
        for (const std::string &text : texts) {
            entries.push_back(GameText(text));
        }
        built[bank] = BuildMessageBank(entries, key++);
    }
    WriteMessageArchive(Archive_GetPath(26), built);
}

} // namespace test
