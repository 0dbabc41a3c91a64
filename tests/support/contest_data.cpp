/*
 * Turns readable rows into the packed bytes of archive 90 and builds the message banks whose
 * entries those rows point at by number. DefaultContestData fills a ContestData,
 * WriteContestArchive packs each of its rows with the matching Bytes function and lays them end to
 * end in members 0-2, and WriteContestArchiveMembers writes the file. ContestMessageBanks only
 * returns its banks, so the caller has to put them where the game reads them. The two name tables
 * tie the halves together: the default rows use 4 * rank + i as a name number, and the same tables
 * fill banks 205 and 207.
 */
#include "support/contest_data.h"

#include "support/archive_builder.h"
#include "support/message_bank_builder.h"

#include "game/system/files/archive.h"
#include "game/system/text/string.h"

#include <string>

namespace test {

namespace {

// The position is the entry number in bank 205. A table with fewer names than kContestEntrantNames
// would still compile, but would leave null pointers for ContestMessageBanks to pass to GameText.
constexpr const char *kEntrantNames[kContestEntrantNames]
    = { "ANN", "BO", "CY", "DEE", "ED", "FAY", "GUS", "HAL", "IVY", "JO", "KAI", "LU", "MO", "NED", "OLA", "PIP" };
// Every fourth name is a head judge, matching the role DefaultContestData gives to i == 3: rank
// 1's head is 4 * 1 + 3 = 7, "HEAD H".
constexpr const char *kJudgeNames[16] = { "JUDGE A", "JUDGE B", "JUDGE C", "HEAD D", "JUDGE E", "JUDGE F", "JUDGE G",
    "HEAD H", "JUDGE I", "JUDGE J", "JUDGE K", "HEAD L", "JUDGE M", "JUDGE N", "JUDGE O", "HEAD P" };

} // namespace

std::vector<u8> ContestEntrantBytes(const ContestEntrantRow &row)
{
    // Bytes 0-7 and 47 have no field in the row and stay 0.
    std::vector<u8> bytes(48, 0);
    PutU16(bytes, 8, row.trainerObject);
    PutU16(bytes, 10, row.picture);
    for (u32 k = 0; k < 4; k++) {
        PutU16(bytes, 12 + 2 * k, row.moves[k]);
    }
    PutU16(bytes, 20, row.species);
    PutU16(bytes, 22, row.nickname);
    PutU16(bytes, 24, row.trainerName);
    for (u32 k = 0; k < 6; k++) {
        bytes[26 + k] = row.stats[k];
    }
    // The rank takes the low three bits and the type mask the upper five: rank 2 open to all types
    // (0x1F) gives 2 | 0xF8 = 0xFA.
    bytes[32] = static_cast<u8>((row.rank & 7) | (row.types & 0x1F) << 3);
    // Four two-bit fields, lowest first; each mask keeps a value above 3 from spilling into its
    // neighbour. Pool 0, availability 0, gender 1 and AI level 3 give 0x10 | 0xC0 = 0xD0.
    bytes[33] = static_cast<u8>((row.pool & 3) | (row.availability & 3) << 2 | (row.gender & 3) << 4
        | (row.aiLevel & 3) << 6);
    for (u32 k = 0; k < 12; k++) {
        bytes[34 + k] = row.dressUp[k];
    }
    bytes[46] = row.ribbonLevel;
    return bytes;
}

std::vector<u8> ContestJudgeBytes(const ContestJudgeRow &row)
{
    std::vector<u8> bytes(8, 0);
    PutU16(bytes, 0, row.name);
    // The first four roles share this byte, two bits each, and the fifth goes below the rank in
    // the next. A judge with role 2 throughout has 0xAA here, and at rank 3 has 2 | 3 << 2 = 0x0E
    // in byte 5.
    bytes[4] = static_cast<u8>((row.roles[0] & 3) | (row.roles[1] & 3) << 2 | (row.roles[2] & 3) << 4
        | (row.roles[3] & 3) << 6);
    bytes[5] = static_cast<u8>((row.roles[4] & 3) | (row.rank & 3) << 2);
    return bytes;
}

std::vector<u8> ContestDressUpBytes(const ContestDressUpRow &row)
{
    // Twenty accessories of four bytes fill 0-79, and the count, creature layer and style follow
    // at 80-82. Accessories past the twentieth are not stored, as they would overwrite those
    // fields.
    std::vector<u8> bytes(84, 0);
    for (size_t n = 0; n < row.accessories.size() && n < 20; n++) {
        const ContestAccessory &a = row.accessories[n];
        bytes[4 * n] = a.id;
        bytes[4 * n + 1] = a.x;
        bytes[4 * n + 2] = a.y;
        bytes[4 * n + 3] = static_cast<u8>(a.layer);
    }
    // A count of 0 or more is written as given, even where it differs from the number of
    // accessories stored; a negative one takes the list's size.
    bytes[80] = static_cast<u8>(row.count < 0 ? row.accessories.size() : row.count);
    bytes[81] = static_cast<u8>(row.creatureLayer);
    bytes[82] = row.style;
    return bytes;
}

ContestData DefaultContestData(u16 species)
{
    ContestData data;
    for (u8 rank = 0; rank < 4; rank++) {
        for (u8 i = 0; i < 4; i++) {
            ContestEntrantRow row;
            row.species = species;
            row.rank = rank;
            row.trainerObject = static_cast<u16>(100 + 10 * rank + i);
            // Four names per rank use up the 16 entries exactly: rank 3 with i = 3 reaches 15, the
            // last.
            row.nickname = static_cast<u16>(4 * rank + i);
            row.trainerName = static_cast<u16>(4 * rank + i);
            row.aiLevel = i;
            row.gender = i & 1;
            row.ribbonLevel = static_cast<u8>(1 + rank);
            row.stats[0] = static_cast<u8>(10 * i);
            data.entrants.push_back(row);
        }
        for (u8 i = 0; i < 3; i++) {
            ContestEntrantRow row;
            row.species = species;
            row.rank = rank;
            // Pool 2 is bit 1, practice; the next loop's pool 1 is bit 0, rehearsal. Neither loop
            // sets a nickname, so these entrants keep entry 0.
            row.pool = 2;
            row.trainerObject = static_cast<u16>(140 + 10 * rank + i);
            row.trainerName = static_cast<u16>(4 * rank + i);
            data.entrants.push_back(row);
        }
        for (u8 i = 0; i < 4; i++) {
            ContestEntrantRow row;
            row.species = species;
            row.rank = rank;
            row.pool = 1;
            row.trainerObject = static_cast<u16>(160 + 10 * rank + i);
            row.trainerName = static_cast<u16>(4 * rank + i);
            data.entrants.push_back(row);
        }
        for (u8 i = 0; i < 4; i++) {
            ContestJudgeRow judge;
            judge.name = static_cast<u16>(4 * rank + i);
            judge.rank = rank;
            // The loop variable is a reference, so the roles are set in the judge itself, the same
            // for all five types.
            for (u8 &role : judge.roles) {
                role = i == 3 ? 2 : 1;
            }
            data.judges.push_back(judge);
        }
    }
    // The count of -1 becomes 2 when the row is packed; the bare row after it packs to 84 zero
    // bytes.
    data.dressUps.push_back({ { { 1, 180, 60, 0 }, { 2, 200, 70, 3 } }, -1, 1, 2 });
    data.dressUps.push_back({});
    return data;
}

const char *ContestEntrantName(u32 entry)
{
    // An entry out of range gives an empty text, not a null pointer, so the result can go straight
    // into a std::string.
    return entry < kContestEntrantNames ? kEntrantNames[entry] : "";
}

const char *ContestJudgeName(u32 entry)
{
    return entry < 16 ? kJudgeNames[entry] : "";
}

std::vector<u8> JoinContestRows(const std::vector<std::vector<u8>> &rows)
{
    // Nothing is put between the rows, so row n starts at n times the row size only if all rows
    // before it have their full length.
    std::vector<u8> joined;
    for (const std::vector<u8> &row : rows) {
        joined.insert(joined.end(), row.begin(), row.end());
    }
    return joined;
}

void WriteContestArchiveMembers(const std::vector<std::vector<u8>> &members)
{
    WriteDataFile(Archive_GetPath(90), BuildArchive(members));
}

void WriteContestArchive(const ContestData &data)
{
    // Fifteen members are made up front, so any theme without a table keeps its place as an empty
    // member.
    std::vector<std::vector<u8>> members(15);
    for (const ContestEntrantRow &row : data.entrants) {
        const std::vector<u8> bytes = ContestEntrantBytes(row);
        members[0].insert(members[0].end(), bytes.begin(), bytes.end());
    }
    for (const ContestJudgeRow &row : data.judges) {
        const std::vector<u8> bytes = ContestJudgeBytes(row);
        members[1].insert(members[1].end(), bytes.begin(), bytes.end());
    }
    for (const ContestDressUpRow &row : data.dressUps) {
        const std::vector<u8> bytes = ContestDressUpBytes(row);
        members[2].insert(members[2].end(), bytes.begin(), bytes.end());
    }
    // Theme 0 goes to member 3 and theme 11 to member 14; tables past the twelfth are ignored.
    for (size_t theme = 0; theme < data.themeAccessories.size() && theme < 12; theme++) {
        members[3 + theme] = data.themeAccessories[theme];
    }
    WriteContestArchiveMembers(members);
}

std::map<u32, std::vector<u8>> ContestMessageBanks()
{
    // 53 entries reach just to 52, the last of the twelve names placed from 41 on.
    std::vector<Codes> words(53, GameText(""));
    const char *names[] = { "COOL", "BEAUTY", "CUTE", "SMART", "TOUGH", "NORMAL RANK", "GREAT RANK", "ULTRA RANK",
        "MASTER RANK", "PRACTICE", "LINKED", "DANCE PRACTICE" };
    for (u32 i = 0; i < 12; i++) {
        words[41 + i] = GameText(names[i]);
    }
    // The acting round's lines: entries 0-40 and 68-72.
    for (u32 i = 0; i <= 40; i++) {
        words[i] = GameText("ACTING LINE " + std::to_string(i));
    }
    // The bank has to grow before entries 53 and 68-72 are assigned, as indexing a vector past its
    // end is undefined. Entries 54-67 stay empty texts.
    words.resize(73, GameText(""));
    words[53] = GameText("BACK");
    for (u32 i = 68; i <= 72; i++) {
        words[i] = GameText("ACTING LINE " + std::to_string(i));
    }
    std::vector<Codes> effects;
    for (u32 i = 0; i < 34; i++) {
        effects.push_back(GameText("EFFECT LINE " + std::to_string(i)));
    }
    // Bank 210, the panel's two description lines of each effect.
    std::vector<Codes> lines;
    for (u32 i = 0; i < 64; i++) {
        lines.push_back(GameText("LINE " + std::to_string(i)));
    }
    // Bank 647, the move names.
    std::vector<Codes> moveNames;
    for (u32 i = 0; i < 470; i++) {
        moveNames.push_back(GameText("MOVE " + std::to_string(i)));
    }
    std::vector<Codes> entrants;
    for (const char *name : kEntrantNames) {
        entrants.push_back(GameText(name));
    }
    std::vector<Codes> judges;
    for (const char *name : kJudgeNames) {
        judges.push_back(GameText(name));
    }
    std::vector<Codes> ribbons;
    for (u32 i = 0; i < 128; i++) {
        ribbons.push_back(GameText("RIBBON " + std::to_string(i)));
    }
    std::vector<Codes> results { GameText("THE RESULTS ARE IN"), GameText("THE VISUAL ROUND"),
        GameText("THE DANCE ROUND"), GameText("THE ACTING ROUND"), {}, GameText("THE TOTALS") };
    // Entry 4 starts with no codes at all, so the parts can be appended in order; the 0xFFFF that
    // ends the text must come last.
    for (const Codes &part : { GameChars("NO "), Placeholder(0), GameChars(" "), Placeholder(1), GameChars(" AND "),
             Placeholder(2), GameChars(" WIN"), Codes { 0xFFFF } }) {
        results[4].insert(results[4].end(), part.begin(), part.end());
    }
    // Bank 206, the dance round's: labels 0-4, judgements 5-7, messages 8-20.
    std::vector<Codes> dance(21, GameText(""));
    const char *labels[] = { "JUMP", "STEP", "DOWN", "LEFT", "RIGHT", "PERFECT", "GOOD", "MISS" };
    for (u32 i = 0; i < 8; i++) {
        dance[i] = GameText(labels[i]);
    }
    // Builds one message from plain characters and placeholders, adding the closing 0xFFFF itself,
    // so the parts must not bring their own.
    auto join = [](std::initializer_list<Codes> parts) {
        Codes codes;
        for (const Codes &part : parts) {
            codes.insert(codes.end(), part.begin(), part.end());
        }
        codes.push_back(0xFFFF);
        return codes;
    };
    // This message uses placeholders 0, 1 and 3, skipping 2. Entries 12-17 of the bank are never
    // assigned and stay empty texts.
    dance[8] = join({ Placeholder(0), GameChars(" DANCE OF "), Placeholder(1), GameChars(" FOR "), Placeholder(3) });
    dance[9] = join({ GameChars("LEAD "), Placeholder(0), GameChars(" MOVES") });
    dance[10] = join({ GameChars("FOLLOW "), Placeholder(0), GameChars(" MOVES") });
    dance[11] = GameText("THE DANCE BEGINS");
    dance[18] = join({ Placeholder(1), GameChars(" LEADS THE STANDING") });
    dance[19] = GameText("THE END");
    dance[20] = join({ Placeholder(0), GameChars(" PRACTISES THE DANCE") });
    // The second argument repeats the bank number's digits in hexadecimal, so it is a different
    // value: 0x0204 is 516, not 204.
    return { { 204, BuildMessageBank(words, 0x0204) }, { 205, BuildMessageBank(entrants, 0x0205) },
        { 206, BuildMessageBank(dance, 0x0206) }, { 207, BuildMessageBank(judges, 0x0207) },
        { 210, BuildMessageBank(lines, 0x0210) }, { 211, BuildMessageBank(effects, 0x0211) },
        { 218, BuildMessageBank(results, 0x0218) }, { 647, BuildMessageBank(moveNames, 0x0647) },
        { 535, BuildMessageBank(ribbons, 0x0535) } };
}

std::string ContestText(const String *string)
{
    std::string text;
    if (string == nullptr) {
        return text;
    }
    // Reads up to the 0xFFFF end code, so the string must have one. Each code gives one character,
    // which keeps positions comparable: 301 becomes 'A' + 2 = 'C', 478 a space, and an unknown
    // code a '?'.
    for (const u16 *c = String_GetChars(string); *c != 0xFFFF; c++) {
        if (*c >= 299 && *c < 325) {
            text += static_cast<char>('A' + (*c - 299));
        } else if (*c >= 325 && *c < 351) {
            text += static_cast<char>('a' + (*c - 325));
        } else if (*c >= 289 && *c < 299) {
            text += static_cast<char>('0' + (*c - 289));
        } else {
            text += *c == 478 ? ' ' : '?';
        }
    }
    return text;
}

} // namespace test
