#pragma once
// A synthetic archive 81 (the map objects' figures) in its member layout:
// texture sets 0-420, models 421-444, texture-pattern animations 445-467.
// Every texture set is one small picture and palette, every model a
// textured figure standing on its origin, every animation one entry.
#include "zul/types.h"

#include <map>
#include <vector>

namespace test {

// Written at archive 81's path; the members listed stay empty, the
// texture members of pictures show picture n (its colours and diagonal)
// instead of picture 0, and the damaged members keep their size but point
// their first block past their end.
void WriteMapObjectArchive(const std::vector<u32> &emptyMembers = {}, const std::map<u32, u32> &pictures = {},
    const std::vector<u32> &damagedMembers = {});

} // namespace test
