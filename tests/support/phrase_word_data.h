#pragma once
// Message banks for the phrase input and mail: the eleven word banks with
// texts of varied initials (four pairs reading the same, four empty entries
// of bank 648, one word of bank 441 starting with a digit), the five
// template banks (template t has t mod 3 placeholders; template 19 of kind 0
// has three), the group and button labels of banks 436-438, and the texts
// of banks 420 (sentence menus) and 409 (mail).
#include "zul/types.h"

#include <map>
#include <string>
#include <vector>

namespace test {

// The text of an entry of a word bank in these banks.
std::string PhraseWordText(u32 bank, u32 entry);
// Adds the banks to the map (those it already holds are kept).
void AddPhraseBanks(std::map<u32, std::vector<u8>> &banks);
// The message archive of only these banks.
void WritePhraseBanks();

} // namespace test
