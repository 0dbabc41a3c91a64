/*
 * Turns a species, a page or an entry number into a newly allocated string. A language code
 * becomes a slot, the slot picks a row of message banks, and one entry of the chosen bank is read
 * through a loader opened for that single read. The own language's species name is the exception
 * and comes from the message loader's name service. The strings belong to the caller and are null
 * when a check or an allocation fails.
 */
#include "game/creature_index/index_text.h"

#include "game/data/kinds/index_data.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

namespace {

constexpr u32 kOwnSlot = 6;
constexpr u32 kSlots = 7;
constexpr u32 kStringCapacity = 256;
constexpr u32 kFont = 2;
constexpr u32 kColours = 3u << 16 | 2u << 8 | 1u;
constexpr u32 kFirstNonSpecies = 494;

// By slot; slot 1 is unused (the own language is slot 6).
constexpr IndexTextBanks kBanks[kSlots] = {
    { 717, 723, 705 },
    { 0, 0, 0 },
    { 713, 719, 701 },
    { 714, 720, 702 },
    { 715, 721, 703 },
    { 716, 722, 704 },
    { 0, 711, 706 },
};

// Read at button + 1, so button 0 gives position 2 and button 4 gives position 0. The leading 1 is
// the own language's position, which none of the five buttons reaches.
constexpr u8 kButtonPositions[] = { 1, 2, 3, 4, 5, 0 };

String *ReadEntry(u32 bank, u32 entry, u32 heapId)
{
    MessageLoader *loader = MessageLoader_New(1, ARCHIVE_ID_MESSAGES, bank, heapId);
    if (loader == nullptr) {
        return nullptr;
    }
    String *text = String_New(kStringCapacity, heapId);
    if (text != nullptr) {
        MessageLoader_GetString(loader, entry, text);
    }
    // The loader is closed even when no string could be allocated, so a failed read leaves nothing
    // behind.
    MessageLoader_Free(loader);
    return text;
}

// The slot of a (species, language) pair, or kSlots when it reads nothing.
u32 SlotFor(u32 species, u32 language)
{
    const u32 slot = IndexText_GetSlot(language);
    // An unknown language has already become the own slot here and so skips the range check.
    // Species 494 passes in the own language but gives kSlots in another one.
    if (slot != kOwnSlot && species >= kFirstNonSpecies) {
        Debug_AssertFailed();
        return kSlots;
    }
    return slot;
}

} // namespace

u32 IndexText_GetSlot(u32 language)
{
    const u32 position = IndexLanguage_ToBit(language);
    if (position >= INDEX_LANGUAGE_NONE) {
        Debug_AssertFailed();
        return kOwnSlot;
    }
    // Row 1 of the table holds only zeros, so position 1 is sent to row 6 instead.
    return position == 1 ? kOwnSlot : position;
}

IndexTextBanks IndexText_GetBanks(u32 language)
{
    return kBanks[IndexText_GetSlot(language)];
}

String *IndexText_NewMessage(u32 entry, u32 heapId)
{
    return ReadEntry(INDEX_TEXT_BANK, entry, heapId);
}

String *IndexText_NewSpeciesName(u32 species, u32 language, u32 heapId)
{
    const u32 slot = SlotFor(species, language);
    if (slot == kSlots) {
        return nullptr;
    }
    return slot == kOwnSlot ? MessageLoader_GetSpeciesName(species, heapId) : ReadEntry(kBanks[slot].name, species,
                                                                                   heapId);
}

String *IndexText_NewCategory(u32 species, u32 language, u32 heapId)
{
    const u32 slot = SlotFor(species, language);
    return slot == kSlots ? nullptr : ReadEntry(kBanks[slot].category, species, heapId);
}

String *IndexText_NewDescription(u32 species, u32 language, u32 page, u32 heapId)
{
    const u32 slot = SlotFor(species, language);
    // A bad slot has already failed its check in SlotFor, so only the page is reported here. Past
    // this point page is 0 and the entry read is the species itself.
    if (slot == kSlots || page > 0) {
        if (page > 0) {
            Debug_AssertFailed();
        }
        return nullptr;
    }
    return ReadEntry(kBanks[slot].description, species + page, heapId);
}

void IndexText_Free(String *string)
{
    if (string != nullptr) {
        String_Free(string);
    }
}

u32 IndexText_GetButtonLanguage(u32 button)
{
    if (button > 4) {
        Debug_AssertFailed();
        return 0;
    }
    return IndexLanguage_FromBit(kButtonPositions[button + 1]);
}

void IndexText_PrintNumberAndName(Window *window, s32 number, u32 species, u32 heapId)
{
    String *numberText = nullptr;
    if (number <= 0) {
        numberText = IndexText_NewMessage(INDEX_TEXT_NO_NUMBER, heapId);
    } else {
        // Room for three digits and the terminator: 7 is written as 007.
        numberText = String_New(4, heapId);
        if (numberText != nullptr) {
            String_FormatInt(numberText, number, 3, NUMBER_FILL_ZEROS, 1);
        }
    }
    String *name = IndexText_NewSpeciesName(species, INDEX_TEXT_OWN_LANGUAGE, heapId);
    if (numberText != nullptr) {
        // The text is drawn at once, which is why the string can be freed straight after. Number
        // and name are handled apart, so one still appears if the other could not be made.
        TextPrinter_AddWithColors(window, kFont, numberText, 22, 0, TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
        String_Free(numberText);
    }
    if (name != nullptr) {
        TextPrinter_AddWithColors(window, kFont, name, 49, 0, TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
        String_Free(name);
    }
}
