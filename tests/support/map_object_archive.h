#pragma once
// A synthetic archive 81 (the map objects' figures) in its member layout:
// texture sets 0-420, models 421-444, texture-pattern animations 445-467.
// Every texture set is one small picture and palette, every model a
// textured figure standing on its origin, every animation one entry.
#include "zul/types.h"

#include <vector>

namespace test {

// Written at archive 81's path; the members listed stay empty.
void WriteMapObjectArchive(const std::vector<u32> &emptyMembers = {});

} // namespace test
