#pragma once
// The contest's data for tests: archive 90's rows (entrants of 48 bytes,
// judges of 8, dress-up rows of 84) built from readable fields, a default
// set that every rank, type and mode can draw from, and the message banks
// the contest names things from (204 rank and type names, 205 entrants'
// names, 206 the dance round's labels and messages, 207 judges' names, 210
// the panel's description lines "LINE n", 535 ribbon names, 647 move names
// "MOVE n"; 204's entry 53 is the panel's "BACK").
#include "zul/types.h"

#include <map>
#include <string>
#include <vector>

struct String;

namespace test {

struct ContestEntrantRow {
    u16 trainerObject = 0;
    u16 picture = 0;
    u16 moves[4] = { 1, 0, 0, 0 };
    u16 species = 1;
    u16 nickname = 0;    // bank 205
    u16 trainerName = 0; // bank 205
    u8 stats[6] = {};
    u8 rank = 0;
    u8 types = 0x1F; // bit t: may enter type t
    u8 pool = 0;     // bit 0 rehearsal, bit 1 practice
    u8 availability = 0;
    u8 gender = 0;
    u8 aiLevel = 0;
    u8 dressUp[12] = {};
    u8 ribbonLevel = 1;
};

struct ContestJudgeRow {
    u16 name = 0; // bank 207
    u8 roles[5] = {};
    u8 rank = 0;
};

struct ContestAccessory {
    u8 id;
    u8 x;
    u8 y;
    s8 layer;
};

struct ContestDressUpRow {
    std::vector<ContestAccessory> accessories; // at most 20 fit the row
    s32 count = -1;                            // -1: the list's size
    s8 creatureLayer = 0;
    u8 style = 0;
};

struct ContestData {
    std::vector<ContestEntrantRow> entrants;
    std::vector<ContestJudgeRow> judges;
    std::vector<ContestDressUpRow> dressUps;
    // Members 3-14: each theme's points by accessory id (empty: an empty member).
    std::vector<std::vector<u8>> themeAccessories;
};

std::vector<u8> ContestEntrantBytes(const ContestEntrantRow &row);
std::vector<u8> ContestJudgeBytes(const ContestJudgeRow &row);
std::vector<u8> ContestDressUpBytes(const ContestDressUpRow &row);

// For every rank: four normal entrants (trainer objects 100 + 10 rank +
// i, names 4 rank + i, AI level i % 4, ribbon level 1 + rank), three
// practice and four rehearsal entrants (objects 140 + ..., 160 + ...), all
// types, of the species given; three regular judges and one head judge
// (names 4 rank + i, the head's last) for every type; dress-up row 0 with
// two accessories, row 1 bare.
ContestData DefaultContestData(u16 species);
inline constexpr u16 kContestEntrantNames = 16;
// The names of bank 205's and 207's entries, as written.
const char *ContestEntrantName(u32 entry);
const char *ContestJudgeName(u32 entry);

// Archive 90: members 0-2 from the data, 3-14 the themes' tables (empty when not given).
void WriteContestArchive(const ContestData &data);
// Archive 90 from raw members (hostile variants).
void WriteContestArchiveMembers(const std::vector<std::vector<u8>> &members);
std::vector<u8> JoinContestRows(const std::vector<std::vector<u8>> &rows);

// Banks 204 (rank and type names at 41-52; the acting round's lines
// "ACTING LINE n" at 0-40 and 68-72), 205, 207, 211 (the effects' lines
// "EFFECT LINE n", 0-33), 535 (ribbons) and 218 (the results' messages:
// 0 "THE RESULTS ARE IN", 1 "THE VISUAL ROUND", 2 "THE DANCE ROUND", 3 "THE
// ACTING ROUND", 4 "NO <0> <1> AND <2> WIN", 5 "THE TOTALS").
std::map<u32, std::vector<u8>> ContestMessageBanks();

// A string's text back in ASCII (the codes GameChars makes; others '?').
std::string ContestText(const String *string);

} // namespace test
