/*
 * Makes up message banks whose word texts are computed from bank and entry numbers, so a test can
 * get the expected word from PhraseWordText without reading a bank back. AddPhraseBanks encodes
 * those same texts, then the sentence templates and the labels, into a map keyed by bank number.
 * WritePhraseBanks starts from an empty map, so every bank is built before the archive is written.
 */
#include "support/phrase_word_data.h"

#include "game/system/files/archive.h"
#include "support/message_bank_builder.h"
#include "support/numbered.h"

namespace test {

namespace {

struct WordBank {
    u32 bank;
    u32 count;
};

// A bank's position here feeds the letters in PhraseWordText, so reordering the rows changes the
// texts.
constexpr WordBank kWordBanks[] = {
    { 412, 496 }, { 648, 468 }, { 624, 18 }, { 611, 124 }, { 439, 38 }, { 440, 38 },
    { 441, 107 }, { 442, 104 }, { 443, 47 }, { 444, 32 }, { 445, 23 },
};

struct Pair {
    u32 firstBank, firstEntry, secondBank, secondEntry;
};
// The second entry takes the first one's text. No first entry is also a second one, which ends the
// recursion in PhraseWordText after one step.
constexpr Pair kPairs[] = { { 611, 107, 443, 40 }, { 441, 94, 443, 37 }, { 648, 94, 624, 14 }, { 611, 86, 443, 44 } };

// Indexed by sentence kind, 0 to 4.
constexpr u32 kTemplateBanks[] = { 448, 450, 446, 447, 449 };

// Adds the single end code 0xFFFF after the last part, so the parts must come without one.
Codes Join(std::initializer_list<Codes> parts)
{
    Codes all;
    for (const Codes &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    all.push_back(0xFFFF);
    return all;
}

Codes TemplateText(u32 kind, u32 templateId)
{
    const Codes head = GameChars(Numbered("K", kind) + Numbered("T", templateId));
    // Tested before the remainder, since 19 % 3 = 1 would give this template just one placeholder.
    if (kind == 0 && templateId == 19) {
        return Join({ head, GameChars(" "), Placeholder(0), GameChars(" "), Placeholder(1), GameChars(" "),
            Placeholder(2) });
    }
    switch (templateId % 3) {
    case 0:
        return Join({ head });
    case 1:
        return Join({ head, GameChars(" "), Placeholder(0) });
    default:
        return Join({ head, GameChars(" "), Placeholder(0), GameChars(" "), Placeholder(1) });
    }
}

std::vector<u8> Labels(const char *prefix, u32 count, u16 key)
{
    std::vector<Codes> entries;
    for (u32 i = 0; i < count; ++i) {
        entries.push_back(GameText(Numbered(prefix, i)));
    }
    return BuildMessageBank(entries, key);
}

} // namespace

std::string PhraseWordText(u32 bank, u32 entry)
{
    for (const Pair &pair : kPairs) {
        if (pair.secondBank == bank && pair.secondEntry == entry) {
            return PhraseWordText(pair.firstBank, pair.firstEntry);
        }
    }
    if (bank == 648 && entry < 4) {
        return "";
    }
    if (bank == 441 && entry == 50) {
        return "9lives";
    }
    // The search has no end check: the bank must be one of kWordBanks.
    u32 bankIndex = 0;
    while (kWordBanks[bankIndex].bank != bank) {
        ++bankIndex;
    }
    // Initials spread over the alphabet; the rest keeps every text apart
    // and sorts entries of one initial by neither bank nor entry.
    const char initial = static_cast<char>('A' + (entry * 7 + bankIndex * 3) % 26);
    // Bank 611 is at index 3, so its entry 107 gives (749 + 9) % 26 = 4, an E, then (1177 + 3) %
    // 26 = 10, a k. Entry 40 of bank 443 reads the same through its pair.
    std::string text(1, initial);
    text += static_cast<char>('a' + (entry * 11 + bankIndex) % 26);
    text += Numbered("w", bank);
    text += Numbered("x", entry);
    return text;
}

void AddPhraseBanks(std::map<u32, std::vector<u8>> &banks)
{
    for (const WordBank &wordBank : kWordBanks) {
        if (banks.count(wordBank.bank) != 0) {
            continue;
        }
        std::vector<Codes> entries;
        for (u32 i = 0; i < wordBank.count; ++i) {
            entries.push_back(GameText(PhraseWordText(wordBank.bank, i)));
        }
        banks[wordBank.bank] = BuildMessageBank(entries, static_cast<u16>(wordBank.bank));
    }
    for (u32 kind = 0; kind < 5; ++kind) {
        if (banks.count(kTemplateBanks[kind]) != 0) {
            continue;
        }
        std::vector<Codes> entries;
        // Twenty entries, so that template 19 exists.
        for (u32 t = 0; t < 20; ++t) {
            entries.push_back(TemplateText(kind, t));
        }
        banks[kTemplateBanks[kind]] = BuildMessageBank(entries, static_cast<u16>(kind + 1));
    }
    const struct {
        u32 bank;
        const char *prefix;
        u32 count;
    } labels[] = { { 436, "Group", 14 }, { 437, "Prompt", 13 }, { 438, "Bar", 2 }, { 420, "Sentence", 16 },
        { 409, "Mail", 4 }, { 396, "Name", 1 }, { 361, "YesNo", 2 } };
    for (const auto &label : labels) {
        if (banks.count(label.bank) == 0) {
            banks[label.bank] = Labels(label.prefix, label.count, static_cast<u16>(label.bank));
        }
    }
}

void WritePhraseBanks()
{
    std::map<u32, std::vector<u8>> banks;
    AddPhraseBanks(banks);
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
}

} // namespace test
