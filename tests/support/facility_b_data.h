#pragma once
// Facility B's data for tests: the creature data tree's kind archives
// with species of types (id % 17, id % 17 + 1) unless given, all on the
// cube growth curve, trainers 0-310 (archive 178) of class
// id % 95 (or one given) holding sets 0-7, and sets 0-950 (archive 179) of species
// 1 + id % 480 with item id + 1 and one move, id % 50 + 1.
#include "support/game_data_builder.h"
#include "zul/types.h"

#include <array>
#include <functional>
#include <map>

namespace test {

inline constexpr u32 kFacilityBTrainers = 311;
inline constexpr u32 kFacilityBSets = 951;

u16 FacilityBSetSpecies(u32 set);
// types: species id -> its two types, for the species that need others;
// a trainer class of 0 or more is every trainer's; adjust, when given,
// changes every species' fields last (gender ratio, the no-flip flag).
void WriteFacilityBData(const std::map<u32, std::array<u8, 2>> &types = {}, int trainerClass = -1,
    const std::function<void(u32 species, SpeciesFields &fields)> &adjust = {});
// The screen's pictures, synthetic: archive 150's members 4 (tiles: 0
// clear, 1 plain, 2 panel, 3 belt, 4 shutter, 5 confirmation, 6 cover),
// 5/11 (the browsing panel over rows 0-10, 21 or 32 columns), 7 (shutters
// over the same rows), 8 (the belt, rows 12-16, clear elsewhere), 9 (the
// cover's band, rows 18-23), 10/12 (the confirmation's panel) and 130 (11
// palettes, each its own hue); archive 151's members 0-2 and 36 (sprites
// of 16 x 16: a ball, a rented ball with a dot, the ball cursor's frame, a
// frozen frame, the button arrow and the panel's bar, as animations 0-13;
// palette 0 red for chosen balls, 1 white); bank 364 (each entry its own
// short text, 16 "TAKEN" and slots 0-2, 25 and 26 the symbols "M" and
// "F"), bank 412 (species n
// named "Sn", 0-493); archive 4's front
// pictures of species 1-493 and the shadow strip of archive 117. Each
// archive keeps the members already written.
void WriteFacilityBScreenGraphics();
// A map header table of plain rows, for set-ups built without a field.
void UsePlainMapHeaders();

} // namespace test
