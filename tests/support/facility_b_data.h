#pragma once
// Facility B's data for tests: the creature data tree's kind archives
// with species of types (id % 17, id % 17 + 1) unless given, all on the
// cube growth curve, trainers 0-310 (archive 178) of class
// id % 95 (or one given) holding sets 0-7, and sets 0-950 (archive 179) of species
// 1 + id % 480 with item id + 1 and one move, id % 50 + 1.
#include "zul/types.h"

#include <array>
#include <map>

namespace test {

inline constexpr u32 kFacilityBTrainers = 311;
inline constexpr u32 kFacilityBSets = 951;

u16 FacilityBSetSpecies(u32 set);
// types: species id -> its two types, for the species that need others;
// a trainer class of 0 or more is every trainer's.
void WriteFacilityBData(const std::map<u32, std::array<u8, 2>> &types = {}, int trainerClass = -1);
// A map header table of plain rows, for set-ups built without a field.
void UsePlainMapHeaders();

} // namespace test
