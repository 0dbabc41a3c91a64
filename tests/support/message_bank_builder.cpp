/*
 * Encodes test strings as 16-bit character codes and packs them into scrambled message banks and a
 * message archive. A bank is a four-byte header, one eight-byte record per entry, then the texts.
 * Records are masked with the bank's key, texts with a key that depends only on the entry's index.
 */
#include "support/message_bank_builder.h"

#include "support/archive_builder.h"

namespace test {

namespace {

u32 RecordMask(u16 key, u32 index)
{
    // The 16-bit mask fills both halves of the word: key 0x1234 at index 0 gives 0x65646564.
    u32 k = (u32{ key } * 765u * (index + 1)) % 65536u;
    return k | (k << 16);
}

void ScrambleText(Codes &codes, u32 index)
{
    u32 key = ((index + 1) * 596947u) % 65536u;
    for (u16 &code : codes) {
        code = static_cast<u16>(code ^ key);
        key = (key + 18749u) % 65536u;
    }
}

u16 BankKey(const std::vector<u8> &bank)
{
    return static_cast<u16>(bank.at(2) | (bank.at(3) << 8));
}

} // namespace

Codes GameChars(const std::string &text)
{
    Codes codes;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') {
            codes.push_back(static_cast<u16>(299 + (c - 'A')));
        } else if (c >= 'a' && c <= 'z') {
            codes.push_back(static_cast<u16>(325 + (c - 'a')));
        } else if (c >= '0' && c <= '9') {
            codes.push_back(static_cast<u16>(289 + (c - '0')));
        } else {
            // Spaces and punctuation all become this one code.
            codes.push_back(478);
        }
    }
    return codes;
}

Codes GameText(const std::string &text)
{
    Codes codes = GameChars(text);
    codes.push_back(0xFFFF);
    return codes;
}

Codes Placeholder(u16 slot, u16 code)
{
    // No end code is added, so this can stand in the middle of a text.
    return { 0xFFFE, code, 1, slot };
}

std::vector<u8> BuildMessageBank(const std::vector<Codes> &entries, u16 key)
{
    u32 count = static_cast<u32>(entries.size());
    std::vector<u8> bank(4 + 8 * count, 0);
    PutU16(bank, 0, static_cast<u16>(count));
    PutU16(bank, 2, key);
    for (u32 i = 0; i < count; i++) {
        // Offsets count from the bank's start: with two entries the first text is at 4 + 16 = 20.
        u32 offset = static_cast<u32>(bank.size());
        Codes text = entries[i];
        ScrambleText(text, i);
        for (u16 code : text) {
            bank.push_back(static_cast<u8>(code));
            bank.push_back(static_cast<u8>(code >> 8));
        }
        // The length is in codes, not bytes, and includes the end code.
        SetBankRecord(bank, i, offset, static_cast<u32>(entries[i].size()));
    }
    return bank;
}

void SetBankRecord(std::vector<u8> &bank, u32 index, u32 offset, u32 length)
{
    // The key is read back from the bank, so it must be stored before any record is set.
    u32 mask = RecordMask(BankKey(bank), index);
    PutU32(bank, 4 + 8 * index, offset ^ mask);
    PutU32(bank, 8 + 8 * index, length ^ mask);
}

void WriteMessageArchive(const std::string &path, const std::map<u32, std::vector<u8>> &banks)
{
    // Numbers without a bank become empty members: bank 368 alone gives 369 members.
    u32 count = banks.empty() ? 0 : banks.rbegin()->first + 1;
    std::vector<std::vector<u8>> members(count);
    for (const auto &[bank, bytes] : banks) {
        members[bank] = bytes;
    }
    WriteDataFile(path, BuildArchive(members));
}

} // namespace test
