#pragma once
// Builds message banks as the data tree stores them: a u16 entry count, a
// u16 key, one scrambled {offset, length} record per entry and the
// scrambled texts. The scrambling is written out here on its own, from the
// format's definition, so that the game's unscrambling is checked against
// it rather than against itself.
#include "zul/types.h"

#include <map>
#include <string>
#include <vector>

namespace test {

using Codes = std::vector<u16>;

// Game codes for printable ASCII (letters, digits, space; other characters
// map to the half-width space) followed by the terminator.
Codes GameText(const std::string &text);
// The codes of a text without the terminator.
Codes GameChars(const std::string &text);
// A placeholder control sequence naming a slot.
Codes Placeholder(u16 slot, u16 code = 0x0100);

// entries hold each text with its terminator (or anything else: the length
// stored is the entry's size).
std::vector<u8> BuildMessageBank(const std::vector<Codes> &entries, u16 key);

// Overwrites entry index's record with a scrambled {offset, length}.
void SetBankRecord(std::vector<u8> &bank, u32 index, u32 offset, u32 length);

// The message archive of the given banks (all other members empty), at the
// message archive's path.
void WriteMessageArchive(const std::string &path, const std::map<u32, std::vector<u8>> &banks);

} // namespace test
