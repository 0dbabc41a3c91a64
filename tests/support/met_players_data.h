#pragma once
// Records of the save's met-players list (save block 9) in their byte
// layout: the owner's name, id and gender, and the ids its owner met.
#include "zul/types.h"

#include <initializer_list>
#include <vector>

namespace test {

std::vector<u8> MetPlayerRecord(u32 id, std::initializer_list<u16> name, u8 gender,
    std::initializer_list<u32> metIds = {});
// Writes the records from the front of the 16-record list; the rest are
// left empty (first character 0xFFFF).
void WriteMetPlayers(u8 *list, const std::vector<std::vector<u8>> &records);

} // namespace test
