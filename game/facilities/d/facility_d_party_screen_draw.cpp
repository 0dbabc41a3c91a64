/*
 * Draws the party screen from its model: each frame compares what the sprites and windows should
 * show with what they last showed, and touches only what differs where a redraw is costly.
 * FacilityDPartyDisplay_Load builds layers, then texts and windows, then sprites, and hangs the
 * result on the screen; FacilityDPartyDisplay_Frame syncs it; FacilityDPartyDisplay_Free takes it
 * down. Apart from the display pointer the model is only read here. The sprite pass must run
 * before the window pass, because it works out the item list's scroll, which the windows then
 * read. Missing archives or message banks are logged and leave their part blank.
 */
#include "game/facilities/d/facility_d_party_display.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/d/facility_d_party_screen.h"
#include "game/facilities/d/facility_d_screen_helpers.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/link/comm.h"
#include "game/link/wireless_icon.h"
#include "game/link/comm_info.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/small_ui.h"
#include "game/system/window/window_frame.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kHeap = FACILITY_D_SCREEN_HEAP;
constexpr u32 kArchive = 150;
constexpr u32 kTiles = 34;
constexpr u32 kBackdrop = 35;
constexpr u32 kLinkedBackdrop = 36;
constexpr u32 kItemListMap = 37;
constexpr u32 kStatsMap = 38;
constexpr u32 kMovesMap = 39;
constexpr u32 kPalette = 137;
constexpr u32 kSubTiles = 125;
constexpr u32 kSubTilemap = 126;
constexpr u32 kSubPalette = 171;
constexpr u32 kBank = 199;
constexpr u32 kDescriptionBank = 391;
constexpr u32 kItemNameBank = 392;
constexpr u32 kStringLength = 600;
constexpr u32 kColumns = 4;
constexpr u32 kWindows = FACILITY_D_PARTY_WINDOWS;
constexpr u16 kItemRows = 6;
constexpr u32 kLevelSymbol = 1;
constexpr u32 kSlashSymbol = 0;

// Packs the three colour indices into one word, 8 bits each: Colours(1, 2, 15) is 0x1020F.
// Background 15 matches the fill DrawWindow gives framed windows, and 0 the fill of the unframed
// ones.
constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    return letter << 16 | shadow << 8 | background;
}
constexpr u32 kText = Colours(1, 2, 0);
constexpr u32 kBoxText = Colours(1, 2, 15);
// Letter and shadow share one index, so a row that cannot be chosen looks flat beside kBoxText.
constexpr u32 kGreyText = Colours(2, 2, 15);
constexpr u32 kMale = Colours(7, 8, 0);
constexpr u32 kFemale = Colours(3, 4, 0);

const VramBankTemplate kBanks = { 4, 0, 0x80, 0, 0x10, 0, 0x100, 0, 3, 0x60 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

struct LayerRow {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// Columns are layer, screenBase, charBase and priority. A lower priority lies in front, so on the
// upper screen the order from the front is layer 0, 2, 1, 3; layer 4 belongs to the lower screen.
constexpr LayerRow kLayers[] = { { 0, 1, 3, 0 }, { 1, 0, 1, 2 }, { 2, 2, 5, 1 }, { 3, 4, 2, 3 }, { 4, 6, 4, 0 } };

// The windows' uses.
enum WindowId : u8 {
    W_NAMES = 0,
    W_EXIT = 1,
    W_LEVELS = 2,
    W_HP = 3,
    W_VIEW = 4,
    W_ITEMS = 5,
    W_MESSAGE = 6,
    W_PROMPT = 7,
    W_MAIN_HELP = 8,
    // W_MAIN, W_RESTORE and W_RENTAL must stay consecutive and in this order, since ContentOf
    // picks the list with i - W_MAIN.
    W_MAIN = 9,
    W_RESTORE = 10,
    W_RENTAL = 11,
    W_DESCRIPTION = 12,
    W_YES_NO = 13,
    // Index 14 has no name; ContentOf leaves it empty, so nothing is drawn into a window there.
    W_POINTS_BOX = 15,
    W_LIST_LEVEL = 16,
    W_LIST_HP = 17,
};

// Bank 199's entries of each menu's rows.
constexpr u16 kMainEntries[] = { 9, 10, 11, 12, 13 };
constexpr u16 kRestoreEntries[] = { 19, 20, 21, 22, 23 };
constexpr u16 kRentalEntries[] = { 44, 45, 46, 47 };

// What a window shows: redrawn when any word changes; all zero is empty.
struct Content {
    // Word 0 is nonzero for every window that is open, which keeps an open window with otherwise
    // zero values apart from an empty one. Six words are enough for the flag and four columns.
    u32 words[6];
};

// A byte comparison works because Content holds nothing but u32 words and so has no padding.
bool Same(const Content &a, const Content &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Empty(const Content &c)
{
    return Same(c, Content {});
}

} // namespace

struct FacilityDPartyDisplay {
    BgConfig *bg;
    ArchiveHandle *archive;
    Window *windows;
    // What each window held after the last SyncWindows, the yardstick for what to redraw.
    Content drawn[kWindows];
    MessageLoader *messages;
    MessageLoader *descriptions;
    StringTemplate *strings;
    String *raw;
    String *text;
    // Null when the font archive is missing; PrintNumber then falls back to plain text and symbols
    // are left out.
    NumberFont *numbers;
    u32 frameStyle;
    u32 layer2Map; // 0: hidden
    // First visible row of the item list. SyncItemList keeps it, and puts it back to 0 while the
    // list is closed.
    u16 scroll;
    // The model's flash counter as last seen; a difference starts a new flash.
    u8 flashes;
    FacilityDSprites sprites;
    // Set once the sprite context exists. SyncSprites and FreeSprites do nothing without it.
    bool spritesUp;
    FacilityDIcon *arrowUp;
    FacilityDIcon *arrowDown;
    FacilityDIcon *itemIcon;
    FacilityDIcon *cursor;
    // Created only on a linked screen; PlaceCursor accepts null for the other case.
    FacilityDIcon *partnerCursor;
    FacilityDIcon *flash;
    FacilityDIcon *listCursor;
    // Exists only while a purchase effect plays, and is made anew for each one.
    FacilityDIcon *effect;
    FacilityDIcon *marks[kColumns];
    FacilityDIcon *markers[kColumns];
    FacilityDIcon *icons[kColumns];
    u16 markerHp[kColumns]; // the HP the marker shows, 0xFFFF before the first
    // The item whose picture is loaded, 0xFFFF for the list's last row, which goes back.
    u16 shownItem;
    bool listPlace;         // the selected icon sits in the item list's place
};

namespace {

void Log(const char *what, u32 member)
{
    Facility_Log("facility D's party screen: %s %u missing or short, not drawn", what, member);
}

bool Linked(const FacilityDPartyScreen *s)
{
    return Facility_IsLinkMode(s->mode);
}

// The anchor of a column for cursors, marks and the level and HP texts; it differs between the
// linked and the unlinked layout. Creature icons do not use it but stand at a home x of their own.
s16 ColumnX(const FacilityDPartyScreen *s, u32 column)
{
    return FacilityDParty_GetColumnX(Linked(s), static_cast<u8>(column));
}

// Returns null when the column is the exit button or beyond it, and when the party has no creature
// in the mapped slot. Callers pass s->position directly, so null is an ordinary result here.
const CreatureRecord *CreatureAt(const FacilityDPartyScreen *s, u32 column)
{
    if (s->party == nullptr || column >= s->count) {
        return nullptr;
    }
    const u8 slot = FacilityD_GetPartySlot(s->count, static_cast<u8>(column));
    return slot < Party_GetCount(s->party) ? Party_GetCreature(s->party, slot) : nullptr;
}

// A null creature reads as 0 in every field, so content words and sprite set-up can be computed
// for an absent creature without a test of their own.
u32 Value(const CreatureRecord *c, u32 field)
{
    return c != nullptr ? Creature_GetValue(c, field, nullptr) : 0;
}

u16 Balance(const FacilityDPartyScreen *s)
{
    return s->save != nullptr ? FacilityD_GetPoints(s->save, s->mode) : 0;
}

// Without a save the rank counts as 1. HelpEntry uses the result minus 1 as an index into tables
// of three, so it has to stay within 1 to 3.
u32 Rank(const FacilityDPartyScreen *s, u32 kind)
{
    return FacilityDParty_ClampRank(s->save != nullptr ? FacilityD_GetRank(s->save, s->mode, kind) : 1);
}

bool HasMember(ArchiveHandle *archive, u32 member, u32 least = 8)
{
    return FacilityD_HasMember(archive, member, least);
}

// --- Layers

void LoadTilemap(FacilityDPartyDisplay *d, u8 layer, u32 member)
{
    FacilityD_LoadTilemap(d->bg, d->archive, layer, member, "party screen");
}

// Sets up the hardware before any graphics are loaded. The layers are initialised even when the
// archive cannot be opened; the function then returns early and they stay blank.
void LoadLayers(FacilityDPartyDisplay *d, const FacilityDPartyScreen *s)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    for (const LayerRow &row : kLayers) {
        BgTemplate t {};
        // 32 by 32 tilemap entries of 2 bytes each make 0x800 bytes.
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = row.screenBase;
        t.charBase = row.charBase;
        t.priority = row.priority;
        Bg_InitLayer(d->bg, row.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(d->bg, row.layer);
        if (row.layer < 4) {
            // Clears 32 bytes, one 16-colour tile, at the start of the layer's tiles.
            Bg_ClearTilesRange(row.layer, 32, 0, kHeap);
        }
    }
    d->archive = Archive_Exists(kArchive) ? Archive_Open(kArchive, kHeap) : nullptr;
    if (d->archive == nullptr) {
        Log("archive", kArchive);
        return;
    }
    // Both layers have their own charBase, 2 and 5, so the same tiles are loaded twice and
    // tilemaps for either layer can use the same tile numbers.
    for (u8 layer : { 3, 2 }) {
        FacilityD_LoadTiles(d->bg, d->archive, layer, kTiles, "party screen");
    }
    LoadTilemap(d, 3, Linked(s) ? kLinkedBackdrop : kBackdrop);
    // 128 bytes are four palettes of 16 two-byte colours, placed at the start of the background
    // palettes. LoadTexts puts the font palettes at 12 and 13, clear of these.
    if (HasMember(d->archive, kPalette, 128)) {
        Graphics_LoadPaletteFromOpenArchive(d->archive, kPalette, GRAPHICS_PALETTE_MAIN_BG, 0, 128, kHeap);
    } else {
        Log("palette", kPalette);
    }
    // All three members are checked first, so the lower screen is either loaded whole or left
    // alone.
    if (HasMember(d->archive, kSubTiles) && HasMember(d->archive, kSubTilemap)
        && HasMember(d->archive, kSubPalette, 32)) {
        FacilityD_LoadTiles(d->bg, d->archive, 4, kSubTiles, "party screen");
        LoadTilemap(d, 4, kSubTilemap);
        Graphics_LoadPaletteFromOpenArchive(d->archive, kSubPalette, GRAPHICS_PALETTE_SUB_BG, 0, 32, kHeap);
    } else {
        Log("lower screen", kSubTilemap);
    }
}

// Layer 2 behind the item list or a view; 0 hides it.
void ShowLayer2(FacilityDPartyDisplay *d, u32 member)
{
    // Runs every frame through SyncItemList, so an unchanged member returns before the tilemap is
    // loaded again.
    if (member == d->layer2Map) {
        return;
    }
    // Noted before the archive test, so that without an archive the change is handled once and not
    // tried again each frame.
    d->layer2Map = member;
    if (member == 0 || d->archive == nullptr) {
        Bg_ToggleLayer(2, 0);
        return;
    }
    // The new map goes in before the layer is turned on; the other order could show the previous
    // map for a moment.
    LoadTilemap(d, 2, member);
    Bg_ToggleLayer(2, 1);
}

// --- Texts

void LoadTexts(FacilityDPartyDisplay *d, const FacilityDPartyScreen *s)
{
    // Each bank is checked on its own, so one missing bank does not cost the other. FormatEntry
    // treats a null loader as having no text.
    for (auto [bank, loader] : { std::pair { kBank, &d->messages }, std::pair { kDescriptionBank, &d->descriptions } }) {
        if (Archive_Exists(ARCHIVE_ID_MESSAGES) && MessageLoader_GetCountById(ARCHIVE_ID_MESSAGES, bank) != 0) {
            *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, bank, kHeap);
        } else {
            Log("message bank", bank);
        }
    }
    d->strings = StringTemplate_New(kHeap);
    d->raw = String_New(kStringLength, kHeap);
    d->text = String_New(kStringLength, kHeap);
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // Offsets are in bytes and a palette takes 32, so 13 * 32 = 416 is palette 13 and 12 * 32
        // = 384 is palette 12.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 13 * 32, kHeap);
        Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, 12 * 32, kHeap);
        d->numbers = NumberFont_New(1, 2, 0, kHeap);
    }
    const Options *options = s->save != nullptr ? SaveData_GetOptions(s->save) : nullptr;
    const u32 style = options != nullptr ? Options_GetFrame(options) : 0;
    // A saved style outside the known ones falls back to 0 instead of reaching the frame loader.
    d->frameStyle = style < WINDOW_FRAME_MESSAGE_BOX_STYLES ? style : 0;
    d->windows = Window_NewArray(kHeap, kWindows);
    FacilityD_AddWindows(d->bg, d->windows, 0);
}

// The partner's profile is available only while the link is active; otherwise this gives null and
// PrintName prints nothing. The two net ids are 0 and 1, so XOR with 1 turns either into the
// other.
const TrainerInfo *Trainer(const FacilityDPartyScreen *s, bool partner)
{
    if (partner) {
        return Comm_IsLinkActive() ? CommInfo_GetPlayerProfile(Comm_GetCurrentNetId() ^ 1u) : nullptr;
    }
    return s->save != nullptr ? SaveData_GetTrainerInfo(s->save) : nullptr;
}

// Expands an entry into d->text, using d->raw as scratch space. The template's slots must be
// filled before the call. The text is cleared first, so a missing loader or an entry past the end
// prints nothing rather than whatever was formatted last.
void FormatEntry(FacilityDPartyDisplay *d, MessageLoader *loader, u32 entry)
{
    String_Clear(d->text);
    if (loader == nullptr || entry >= MessageLoader_GetCount(loader)) {
        return;
    }
    MessageLoader_GetString(loader, entry, d->raw);
    StringTemplate_Format(d->strings, d->text, d->raw);
}

// These go unchanged to FacilityD_PrintText as numbers, so their order has to agree with what that
// function takes.
enum Align : u8 { ALIGN_LEFT, ALIGN_CENTRE, ALIGN_RIGHT };

// Prints whatever is in d->text, so it must follow directly on the call that filled it.
void PrintText(FacilityDPartyDisplay *d, Window *w, u32 x, u32 y, Align align, u32 colours)
{
    FacilityD_PrintText(w, 0, d->text, static_cast<s32>(x), y, align, colours);
}

void Print(FacilityDPartyDisplay *d, Window *w, u32 entry, u32 x, u32 y, Align align = ALIGN_LEFT,
    u32 colours = kText)
{
    FormatEntry(d, d->messages, entry);
    PrintText(d, w, x, y, align, colours);
}

// The background index comes from the caller, so the same code serves the names row (0) and the
// framed points box (15). The printer mode draws without copying; DrawWindow copies the window
// once at the end.
void PrintName(FacilityDPartyDisplay *d, Window *w, const TrainerInfo *info, u32 x, u32 y, u32 background)
{
    if (info == nullptr) {
        return;
    }
    String_CopyChars(d->text, TrainerInfo_GetNameChars(info));
    const u32 colours = TrainerInfo_GetGender(info) == 0 ? Colours(7, 8, background) : Colours(3, 4, background);
    TextPrinter_AddWithColors(w, 0, d->text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
}

// Values are capped at 999 to fit three digits, so 1200 shows as 999. The fallback without a
// number font overwrites d->text.
void PrintNumber(FacilityDPartyDisplay *d, Window *w, u32 value, u32 digits, u32 fill, u32 x, u32 y)
{
    if (d->numbers != nullptr) {
        NumberFont_DrawNumber(d->numbers, std::min<u32>(value, 999), digits, fill, w, x, y);
        return;
    }
    String_FormatInt(d->text, static_cast<s32>(std::min<u32>(value, 999)), digits, fill, 1);
    PrintText(d, w, x, y, ALIGN_LEFT, kText);
}

void PrintSymbol(FacilityDPartyDisplay *d, Window *w, u32 symbol, u32 x, u32 y)
{
    if (d->numbers != nullptr) {
        NumberFont_DrawSymbol(d->numbers, symbol, w, x, y);
    }
}

// Any value but 0 and 1 prints nothing, which leaves the place blank for creatures without a
// gender.
void PrintGender(FacilityDPartyDisplay *d, Window *w, u32 gender, u32 x, u32 y)
{
    if (gender == 0) {
        Print(d, w, 86, x, y, ALIGN_LEFT, kMale);
    } else if (gender == 1) {
        Print(d, w, 87, x, y, ALIGN_LEFT, kFemale);
    }
}

// The message's slots, from the model.
void SetMessageSlots(FacilityDPartyDisplay *d, const FacilityDPartyScreen *s, u32 message)
{
    // Slot 0 first takes the price, with four digits for message 38 and three for the rest. Some
    // messages below put a name there instead, so this line has to come before them.
    StringTemplate_SetNumber(d->strings, 0, s->slot0, message == 38 ? 4 : 3, 0, 1);
    // Slot 5 names who paid for a linked purchase.
    if (Linked(s) && s->partnerPaid) {
        FacilityD_SetPartnerName(d->strings, 5);
    } else if (const TrainerInfo *own = Trainer(s, false); own != nullptr) {
        StringTemplate_SetPlayerName(d->strings, 5, own);
    }
    const CreatureRecord *c = CreatureAt(s, s->position);
    // Message 8 replaces the price with the partner's name. Messages 34 to 36, 59 and 60 replace
    // it with the species name of the selected creature; 59 and 60 also fill slot 1 from its held
    // item, each through a different name lookup.
    if (message == 8) {
        FacilityD_SetPartnerName(d->strings, 0);
    } else if (c != nullptr && ((message >= 34 && message <= 36) || message == 59 || message == 60)) {
        StringTemplate_SetSpeciesName(d->strings, 0, Creature_GetBoxForm(c));
        const u32 held = Value(c, CREATURE_VALUE_HELD_ITEM);
        if (message == 59) {
            StringTemplate_SetItemName(d->strings, 1, held);
        } else if (message == 60) {
            StringTemplate_SetFromBank393(d->strings, 1, held);
        }
    }
}

// --- What each window shows

u16 HelpEntry(const FacilityDPartyScreen *s)
{
    // Help for the row under the cursor. In the restore menu rows 0 to 2 share entry 24 and row 3
    // depends on the first rank. Any other list is treated as the rental menu, where row 2 depends
    // on the second rank: at rank 2 it gives kRaise[1], entry 51. Callers ask only for these two
    // menus when no message is up.
    const u16 row = s->listRow;
    if (s->list == FACILITY_D_LIST_RESTORE) {
        constexpr u16 kRaise[] = { 25, 26, 27 };
        return row < 3 ? 24 : row == 3 ? kRaise[Rank(s, 0) - 1] : 28;
    }
    constexpr u16 kRaise[] = { 50, 51, 52 };
    return row < 2 ? static_cast<u16>(48 + row) : row == 2 ? kRaise[Rank(s, 1) - 1] : 53;
}

bool ItemListOpen(const FacilityDPartyScreen *s)
{
    return s->list == FACILITY_D_LIST_ITEMS;
}

// Sums up what window i would show. Whatever the drawing code reads from the model for a window
// has to find its way into these words; a value left out would change without the window being
// redrawn.
Content ContentOf(const FacilityDPartyDisplay *d, const FacilityDPartyScreen *s, u32 i)
{
    Content c {};
    // Puts two 16-bit values into one word so that four columns fit behind word 0. For example 120
    // of 150 HP becomes 0x00780096.
    auto pack = [](u32 a, u32 b) { return a << 16 | (b & 0xFFFF); };
    switch (i) {
    case W_NAMES:
        c.words[0] = 1;
        c.words[1] = Balance(s);
        c.words[2] = Linked(s) ? s->partnerPoints : 0;
        break;
    case W_EXIT:
        c.words[0] = 1;
        break;
    case W_LEVELS:
    case W_HP:
        c.words[0] = 1;
        for (u32 col = 0; col < s->count && col < kColumns; ++col) {
            const CreatureRecord *cr = CreatureAt(s, col);
            c.words[1 + col] = i == W_LEVELS ? pack(Value(cr, CREATURE_VALUE_LEVEL), Value(cr, CREATURE_VALUE_GENDER))
                                             : pack(Value(cr, CREATURE_VALUE_HP), Value(cr, CREATURE_VALUE_MAX_HP));
        }
        break;
    case W_VIEW:
        // The model may keep a view set in other states, so the state is tested too. Phase 2, a
        // linked purchase, keeps the view open whatever the state is.
        if (s->view != FACILITY_D_VIEW_NONE && (s->state == 20 || s->state == 21 || s->phase == 2)) {
            c = { { s->view, s->position + 1u, Value(CreatureAt(s, s->position), CREATURE_VALUE_HELD_ITEM), 0, 0, 0 } };
        }
        break;
    case W_ITEMS:
        if (ItemListOpen(s)) {
            // The cursor row is left out on purpose: in this list the cursor is a sprite, so
            // moving within the visible rows costs no redraw, while a change of scroll does.
            c = { { 1, s->action, d->scroll, Rank(s, 1), 0, 0 } };
        }
        break;
    case W_MESSAGE:
        if (s->message != FACILITY_D_MESSAGE_NONE) {
            // The held item is part of the content because messages 59 and 60 name it, and
            // partnerPaid because it decides the name in slot 5.
            c = { { 1, s->message, s->slot0, s->position, Value(CreatureAt(s, s->position), CREATURE_VALUE_HELD_ITEM),
                s->partnerPaid ? 1u : 0u } };
        } else if (s->list == FACILITY_D_LIST_RESTORE || s->list == FACILITY_D_LIST_RENTAL) {
            // Word 0 is 2 here and 1 for a message, so a help entry and a message with the same
            // number still count as different.
            c = { { 2, HelpEntry(s), 0, 0, 0, 0 } };
        }
        break;
    case W_PROMPT:
        // The prompt needs everything else out of the way: no message, no list, the choosing
        // state, and a phase no later than 1.
        if (s->state == FACILITY_D_STATE_CHOOSE && s->message == FACILITY_D_MESSAGE_NONE
            && s->list == FACILITY_D_LIST_NONE && s->phase <= 1) {
            c.words[0] = 1;
        }
        break;
    case W_MAIN_HELP:
        if (s->list == FACILITY_D_LIST_MAIN) {
            c = { { 1, 14u + s->listRow, 0, 0, 0, 0 } };
        }
        break;
    case W_MAIN:
    case W_RESTORE:
    case W_RENTAL: {
        constexpr u8 kLists[] = { FACILITY_D_LIST_MAIN, FACILITY_D_LIST_RESTORE, FACILITY_D_LIST_RENTAL };
        if (s->list == kLists[i - W_MAIN]) {
            // The ranks are included because they decide which rows are grey.
            c = { { 1, s->listRow, Rank(s, 0), Rank(s, 1), 0, 0 } };
        }
        break;
    }
    case W_DESCRIPTION:
        if (ItemListOpen(s) && s->state == FACILITY_D_STATE_ITEM_LIST) {
            // The row that goes back still gives a non-empty content, so the window is drawn again
            // and its old description is wiped.
            c = { { 1, static_cast<u32>(FacilityDPartyScreen_GetListValue(s, s->listRow)) & 0xFFFF, 0, 0, 0, 0 } };
        }
        break;
    case W_YES_NO:
        if ((s->flags & FACILITY_D_FLAG_YES_NO) != 0) {
            c = { { 1, s->yesNoRow, 0, 0, 0, 0 } };
        }
        break;
    case W_POINTS_BOX:
        if (ItemListOpen(s)) {
            c = { { 1, Balance(s), 0, 0, 0, 0 } };
        }
        break;
    case W_LIST_LEVEL:
    case W_LIST_HP:
        if (ItemListOpen(s)) {
            const CreatureRecord *cr = CreatureAt(s, s->position);
            c = { { 1, s->position, Value(cr, CREATURE_VALUE_LEVEL), Value(cr, CREATURE_VALUE_GENDER),
                Value(cr, CREATURE_VALUE_HP), Value(cr, CREATURE_VALUE_MAX_HP) } };
        }
        break;
    default:
        break;
    }
    return c;
}

// Framed windows get a border and fill 15. DrawWindow and ClearWindow both ask here, so a frame
// that is drawn is also removed.
bool Framed(u32 i)
{
    return i == W_MESSAGE || i == W_PROMPT || i == W_MAIN_HELP || i == W_MAIN || i == W_RESTORE || i == W_RENTAL
        || i == W_YES_NO || i == W_POINTS_BOX;
}

// A subset of the framed windows, the ones with the player's chosen message box style. DrawWindow
// has to test this before Framed, or these would get the standard border.
bool MessageBox(u32 i)
{
    return i == W_MESSAGE || i == W_PROMPT || i == W_MAIN_HELP;
}

// The border lies outside the window's own rectangle, so it must be erased separately; clearing
// the window alone would leave it on the layer.
void ClearWindow(FacilityDPartyDisplay *d, u32 i)
{
    Window *w = &d->windows[i];
    if (Framed(i)) {
        if (MessageBox(i)) {
            WindowFrame_ClearMessageBox(w, 1);
        } else {
            WindowFrame_ClearStandard(w, 1);
        }
    }
    Window_FillColor(w, 0);
    Window_ClearAndCopyToVram(w);
}

// A menu's rows with the cursor's mark at the left of its row.
void DrawMenu(FacilityDPartyDisplay *d, const FacilityDPartyScreen *s, Window *w, const u16 *entries, u32 count,
    u8 menu, const s32 *values, u16 cursor)
{
    // Rows are 16 pixels apart. A null values table means no row can be grey, and then menu is not
    // used; otherwise values runs parallel to entries and needs count elements.
    for (u32 row = 0; row < count; ++row) {
        const bool grey = values != nullptr && FacilityDParty_IsGrey(menu, values[row], Rank(s, 0), Rank(s, 1));
        Print(d, w, entries[row], 12, 16 * row, ALIGN_LEFT, grey ? kGreyText : kBoxText);
    }
    // A 5 by 7 block marks the chosen row: row 2 gives y = 16 * 2 + 4 = 36. The cursor is held to
    // the last row, which needs count to be at least 1, since count - 1 would wrap at 0.
    Window_FillRectWithColor(w, 1, 2, static_cast<u16>(16 * std::min<u32>(cursor, count - 1) + 4), 5, 7);
}

void DrawNames(FacilityDPartyDisplay *d, const FacilityDPartyScreen *s, Window *w)
{
    // One player's name and points, 104 pixels wide from x.
    auto half = [&](u32 x, bool partner) {
        PrintName(d, w, Trainer(s, partner), x, 0, 0);
        // Wipes 48 pixels from x + 56 after the name is printed, so a long name is cut off there
        // and does not run under the number. The number must therefore come last.
        Window_FillRectWithColor(w, 0, static_cast<u16>(x + 56), 0, 48, 16);
        StringTemplate_SetNumber(d->strings, 0, partner ? s->partnerPoints : Balance(s), 4, 1, 1);
        Print(d, w, partner ? 3 : 2, x + 104, 0, ALIGN_RIGHT);
    };
    if (!Linked(s)) {
        half(28, false);
        return;
    }
    // The parent's half is on the left on both consoles: the parent draws itself at 0 and the
    // other player at 120, the child does the reverse.
    const bool parent = s->link.isParent != 0;
    half(parent ? 0 : 120, false);
    half(parent ? 120 : 0, true);
}

void DrawLevels(FacilityDPartyDisplay *d, const FacilityDPartyScreen *s, Window *w)
{
    for (u32 col = 0; col < s->count; ++col) {
        const CreatureRecord *c = CreatureAt(s, col);
        if (c == nullptr) {
            // An empty column is skipped but still counts, so the creatures after it keep their
            // places.
            continue;
        }
        const s32 a = ColumnX(s, col);
        if (d->numbers != nullptr) {
            NumberFont_DrawSymbolAndNumber(d->numbers, kLevelSymbol, std::min<u32>(Value(c, CREATURE_VALUE_LEVEL), 999),
                3, NUMBER_FILL_LEFT_ALIGN, w, static_cast<u32>(a - 32), 0);
        }
        PrintGender(d, w, Value(c, CREATURE_VALUE_GENDER), static_cast<u32>(a + 8), 0);
    }
}

void DrawHp(FacilityDPartyDisplay *d, const FacilityDPartyScreen *s, Window *w)
{
    for (u32 col = 0; col < s->count; ++col) {
        const CreatureRecord *c = CreatureAt(s, col);
        if (c == nullptr) {
            continue;
        }
        const s32 a = ColumnX(s, col);
        // The offsets fit together: three digits take 24 pixels from a - 36 to a - 12, the slash 8
        // more to a - 4. HP is padded with spaces and the maximum is left-aligned, so both sit
        // close to the slash.
        PrintNumber(d, w, Value(c, CREATURE_VALUE_HP), 3, NUMBER_FILL_SPACES, static_cast<u32>(a - 36), 0);
        PrintSymbol(d, w, kSlashSymbol, static_cast<u32>(a - 12), 0);
        PrintNumber(d, w, Value(c, CREATURE_VALUE_MAX_HP), 3, NUMBER_FILL_LEFT_ALIGN, static_cast<u32>(a - 4), 0);
    }
}

void DrawStats(FacilityDPartyDisplay *d, const CreatureRecord *c, Window *w)
{
    // Slot 0 is used again for every value in this view. Print formats at once, so each value has
    // to be set just before the lines that show it.
    StringTemplate_SetItemName(d->strings, 0, Value(c, CREATURE_VALUE_HELD_ITEM));
    Print(d, w, 70, 0, 8);
    Print(d, w, 71, 64, 8);
    StringTemplate_SetFromBank202(d->strings, 0, Creature_GetNature(c));
    Print(d, w, 72, 0, 24);
    Print(d, w, 73, 64, 24);
    StringTemplate_SetFromBank610(d->strings, 0, Value(c, CREATURE_VALUE_ABILITY));
    Print(d, w, 74, 0, 40);
    Print(d, w, 75, 64, 40);
    struct StatRow {
        u16 label;
        u16 x;
        u16 y;
        u16 right;
        u32 field;
    };
    // Each row gives the label's entry and place, then the right-hand x and the creature field of
    // its value. The value's entry is always label + 1: label 76 at x 0 goes with entry 77 at x
    // 80.
    constexpr StatRow kStats[] = { { 76, 0, 56, 80, 165 }, { 78, 96, 56, 176, 166 }, { 80, 0, 72, 80, 168 },
        { 82, 96, 72, 176, 169 }, { 84, 0, 88, 80, 167 } };
    for (const StatRow &r : kStats) {
        Print(d, w, r.label, r.x, r.y);
        StringTemplate_SetNumber(d->strings, 0, static_cast<s32>(std::min<u32>(Value(c, r.field), 999)), 3, 1, 1);
        Print(d, w, r.label + 1u, r.right, r.y, ALIGN_RIGHT);
    }
}

void DrawMoves(FacilityDPartyDisplay *d, const CreatureRecord *c, Window *w)
{
    // The name of move j goes into slot j and is shown by entry 88 + j, while all four rows share
    // entry 92 with PP in slots 4 and 5. Rows stand at y 12, 36, 60 and 84. Adding j to the field
    // numbers relies on the four moves' fields being consecutive.
    for (u32 j = 0; j < 4; ++j) {
        const u32 y = 24 * j + 12;
        StringTemplate_SetMoveName(d->strings, j, Value(c, CREATURE_VALUE_MOVE_1 + j));
        Print(d, w, 88 + j, 24, y);
        StringTemplate_SetNumber(d->strings, 4, static_cast<s32>(std::min<u32>(Value(c, CREATURE_VALUE_PP_1 + j), 999)),
            3, 0, 1);
        StringTemplate_SetNumber(d->strings, 5,
            static_cast<s32>(std::min<u32>(Value(c, CREATURE_VALUE_MAX_PP_1 + j), 999)), 3, 0, 1);
        Print(d, w, 92, 137, y, ALIGN_CENTRE);
    }
}

void DrawItems(FacilityDPartyDisplay *d, const FacilityDPartyScreen *s, Window *w)
{
    // Draws at most six rows starting at d->scroll. Values and prices are looked up by the row in
    // the whole list, not on the screen: with scroll 2 the top line is list row 2 and takes the
    // price of row 2.
    const u32 count = FacilityDPartyScreen_GetListCount(s);
    for (u32 row = 0; row < kItemRows && d->scroll + row < count; ++row) {
        const u32 at = d->scroll + row;
        const s32 value = FacilityDPartyScreen_GetListValue(s, at);
        const u32 y = 16 * row;
        // The row that goes back has no item name or price, so it gets its own entry and skips the
        // rest.
        if (value == FACILITY_D_MENU_BACK) {
            Print(d, w, 13, 8, y);
            continue;
        }
        MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, kItemNameBank, static_cast<u32>(value), kHeap, d->text);
        PrintText(d, w, 8, y, ALIGN_LEFT, kText);
        StringTemplate_SetNumber(d->strings, 0, FacilityDParty_GetRentalPrice(s->action, at), 4, 1, 1);
        Print(d, w, 4, 128, y, ALIGN_RIGHT);
    }
}

// Draws one window from scratch: frame, fill, contents, copy. It is called only for windows whose
// content is not empty, and repaints the whole area, so nothing of the previous contents remains.
void DrawWindow(FacilityDPartyDisplay *d, const FacilityDPartyScreen *s, u32 i)
{
    Window *w = &d->windows[i];
    if (MessageBox(i)) {
        FacilityD_DrawMessageBoxFrame(w, d->frameStyle);
    } else if (Framed(i)) {
        FacilityD_DrawStandardFrame(d->bg, w);
    }
    // Must precede the printing, as it erases the window; the text colours use the same two
    // background indices.
    Window_FillColor(w, Framed(i) ? 15 : 0);
    const CreatureRecord *c = CreatureAt(s, s->position);
    switch (i) {
    case W_NAMES:
        DrawNames(d, s, w);
        break;
    case W_EXIT:
        Print(d, w, 6, 16, 5, ALIGN_CENTRE);
        break;
    case W_LEVELS:
        DrawLevels(d, s, w);
        break;
    case W_HP:
        DrawHp(d, s, w);
        break;
    case W_VIEW:
        if (c != nullptr) {
            s->view == FACILITY_D_VIEW_STATS ? DrawStats(d, c, w) : DrawMoves(d, c, w);
        }
        break;
    case W_ITEMS:
        DrawItems(d, s, w);
        break;
    case W_MESSAGE:
        if (s->message != FACILITY_D_MESSAGE_NONE) {
            // The slots have to be filled before Print, which formats the entry straight away.
            SetMessageSlots(d, s, s->message);
            Print(d, w, s->message, 1, 1, ALIGN_LEFT, kBoxText);
        } else {
            Print(d, w, HelpEntry(s), 1, 1, ALIGN_LEFT, kBoxText);
        }
        break;
    case W_PROMPT:
        Print(d, w, 5, 1, 1, ALIGN_LEFT, kBoxText);
        break;
    case W_MAIN_HELP:
        // Entries 14 to 18 belong to the main menu's five rows, so a higher row is held to the
        // last.
        Print(d, w, 14u + std::min<u32>(s->listRow, 4), 1, 1, ALIGN_LEFT, kBoxText);
        break;
    case W_MAIN:
        DrawMenu(d, s, w, kMainEntries, std::size(kMainEntries), FACILITY_D_MENU_MAIN, nullptr, s->listRow);
        break;
    case W_RESTORE: {
        // One value for each row of kRestoreEntries, in the same order; DrawMenu hands them to the
        // rule that greys rows.
        constexpr s32 kValues[] = { 1, 2, 3, 4, FACILITY_D_MENU_BACK };
        DrawMenu(d, s, w, kRestoreEntries, std::size(kRestoreEntries), FACILITY_D_MENU_RESTORE, kValues, s->listRow);
        break;
    }
    case W_RENTAL: {
        // Parallel to kRentalEntries in the same way.
        constexpr s32 kValues[] = { 6, 7, 8, FACILITY_D_MENU_BACK };
        DrawMenu(d, s, w, kRentalEntries, std::size(kRentalEntries), FACILITY_D_MENU_RENTAL, kValues, s->listRow);
        break;
    }
    case W_DESCRIPTION: {
        const s32 item = FacilityDPartyScreen_GetListValue(s, s->listRow);
        if (item != FACILITY_D_MENU_BACK) {
            // The item id is also the entry number in the description bank; an id past its end
            // leaves the window blank.
            FormatEntry(d, d->descriptions, static_cast<u32>(item));
            PrintText(d, w, 0, 6, ALIGN_LEFT, kText);
        }
        break;
    }
    case W_YES_NO: {
        constexpr u16 kEntries[] = { 30, 31 };
        // No values are passed, so the menu number given here is not looked at.
        DrawMenu(d, s, w, kEntries, 2, FACILITY_D_MENU_MAIN, nullptr, s->yesNoRow);
        break;
    }
    case W_POINTS_BOX:
        PrintName(d, w, Trainer(s, false), 1, 1, 15);
        StringTemplate_SetNumber(d->strings, 0, Balance(s), 4, 1, 1);
        Print(d, w, 4, 16, 16, ALIGN_LEFT, kBoxText);
        break;
    case W_LIST_LEVEL:
        if (c != nullptr && d->numbers != nullptr) {
            NumberFont_DrawSymbolAndNumber(d->numbers, kLevelSymbol, std::min<u32>(Value(c, CREATURE_VALUE_LEVEL), 999),
                3, NUMBER_FILL_LEFT_ALIGN, w, 4, 0);
        }
        PrintGender(d, w, Value(c, CREATURE_VALUE_GENDER), 48, 0);
        break;
    case W_LIST_HP:
        if (c != nullptr) {
            PrintNumber(d, w, Value(c, CREATURE_VALUE_HP), 3, NUMBER_FILL_SPACES, 4, 0);
            PrintSymbol(d, w, kSlashSymbol, 28, 0);
            PrintNumber(d, w, Value(c, CREATURE_VALUE_MAX_HP), 3, NUMBER_FILL_LEFT_ALIGN, 36, 0);
        }
        break;
    default:
        break;
    }
    // Everything above was drawn in memory only; this shows the finished window in one go.
    Window_PutAndCopy(w);
}

// Layer 0's windows overlap and share tiles: when any of them changes,
// those that closed are cleared first and every open one drawn again.
void SyncWindows(FacilityDPartyDisplay *d, const FacilityDPartyScreen *s)
{
    // Without windows there is nothing to compare or draw on.
    if (d->windows == nullptr) {
        return;
    }
    // All contents are worked out before anything is drawn, because a single change on layer 0
    // affects how every other window on that layer is handled.
    Content now[kWindows];
    bool layer0Changed = false;
    for (u32 i = 0; i < kWindows; ++i) {
        now[i] = ContentOf(d, s, i);
        if (!Same(now[i], d->drawn[i]) && Window_GetLayer(&d->windows[i]) == 0) {
            layer0Changed = true;
        }
    }
    // Windows on other layers are handled one by one: only those that changed are cleared or
    // drawn.
    for (u32 i = 0; i < kWindows; ++i) {
        if (Window_GetLayer(&d->windows[i]) != 0 && !Same(now[i], d->drawn[i])) {
            Empty(now[i]) ? ClearWindow(d, i) : DrawWindow(d, s, i);
        }
    }
    if (layer0Changed) {
        // Clearing has to finish before any drawing starts. When the prompt closes as the main
        // menu opens, clearing the prompt afterwards could wipe tiles the new windows have just
        // filled.
        for (u32 i = 0; i < kWindows; ++i) {
            if (Window_GetLayer(&d->windows[i]) == 0 && Empty(now[i]) && !Empty(d->drawn[i])) {
                ClearWindow(d, i);
            }
        }
        // Open windows are redrawn even when their own content is unchanged, since a neighbour
        // that closed may have erased part of them.
        for (u32 i = 0; i < kWindows; ++i) {
            if (Window_GetLayer(&d->windows[i]) == 0 && !Empty(now[i])) {
                DrawWindow(d, s, i);
            }
        }
    }
    std::memcpy(d->drawn, now, sizeof now);
}

// --- Sprites

FacilityDIcon *NewIcon(FacilityDPartyDisplay *d, u32 set, u32 animation, s16 x, s16 y, u32 priority, bool shown)
{
    // Creature icons have a set for each column but share the other two resources, which are
    // numbered by the first creature set: column 2 uses set FACILITY_D_SET_CREATURE_ICON + 2 with
    // FACILITY_D_SET_CREATURE_ICON for the rest. Lower sets use their own number for all three.
    const u32 creature = FACILITY_D_SET_CREATURE_ICON;
    const u32 palette = set >= creature ? creature : set;
    FacilityDIcon *icon = FacilityDIcon_New(&d->sprites, set, palette, palette, animation, x, y, priority);
    FacilityDIcon_SetVisible(icon, shown ? 1 : 0);
    return icon;
}

// Takes the pointer by reference and clears it, so a second call does nothing and SyncEffect can
// tell from null that no effect is up.
void FreeIcon(FacilityDIcon *&icon)
{
    if (icon != nullptr) {
        FacilityDIcon_Free(icon);
        icon = nullptr;
    }
}

u32 HpColour(const CreatureRecord *c)
{
    return HpBar_GetColourLevel(static_cast<u16>(Value(c, CREATURE_VALUE_HP)),
        static_cast<u16>(Value(c, CREATURE_VALUE_MAX_HP)), 48);
}

void LoadSprites(FacilityDPartyDisplay *d, FacilityDPartyScreen *s)
{
    FacilityDSprites_Init(&d->sprites, s->party, Linked(s) ? 1 : 0);
    // Set right after the context is made, so FreeSprites releases it from here on.
    d->spritesUp = true;
    d->arrowUp = NewIcon(d, 0, 4, 160, 10, 0, false);
    d->arrowDown = NewIcon(d, 0, 5, 160, 124, 0, false);
    // Icons start at x 32 when linked and 64 otherwise, 64 pixels apart: unlinked columns stand at
    // 64, 128 and 192. PlaceForList and SyncEffect repeat these numbers and must change along with
    // them.
    const s16 home = Linked(s) ? 32 : 64;
    // Icons are made for empty columns too, only hidden, so later code can use every column below
    // count without a null test.
    for (u32 col = 0; col < s->count && col < kColumns; ++col) {
        const CreatureRecord *c = CreatureAt(s, col);
        const s16 a = ColumnX(s, col);
        d->marks[col] = NewIcon(d, FACILITY_D_SET_MARKS, 0, a, 62, 2, Value(c, CREATURE_VALUE_HELD_ITEM) != 0);
        const u32 colour = HpColour(c);
        d->markers[col] = NewIcon(d, 0, FacilityDParty_GetHpMarkerAnimation(colour), static_cast<s16>(a - 8), 78, 3,
            c != nullptr);
        // Records the HP the marker was made for, so the first SyncSprites does not set its
        // animation again without need.
        d->markerHp[col] = static_cast<u16>(Value(c, CREATURE_VALUE_HP));
        d->icons[col] = NewIcon(d, FACILITY_D_SET_CREATURE_ICON + col, FacilityDParty_GetIconAnimation(colour),
            static_cast<s16>(home + 64 * col), 58, 2, c != nullptr);
        FacilityDIcon_SetCreaturePalette(d->icons[col], c);
    }
    d->itemIcon = NewIcon(d, FACILITY_D_SET_ITEM_ICON, 0, 24, 162, 0, false);
    // shownItem must name the picture that is really loaded, because SyncItemList skips loading
    // when the two agree.
    d->shownItem = 17;
    FacilityDSprites_SetItemIcon(&d->sprites, d->shownItem);
    FacilityDSprites_SetItemIconPalette(&d->sprites, d->shownItem);
    d->cursor = NewIcon(d, 0, 1, ColumnX(s, 0), 88, 2, true);
    if (Linked(s)) {
        d->partnerCursor = NewIcon(d, 0, 2, ColumnX(s, 0), 88, 2, true);
    }
    d->flash = NewIcon(d, 0, 11, 20, 20, 0, false);
    d->listCursor = NewIcon(d, 0, 3, 20, 20, 1, false);
    // Starts from the model's present count, so flashes asked for before the display existed are
    // not played late.
    d->flashes = s->flashes;
}

// Frees the icons before the context they were made from. Icons that were not created are null and
// are skipped, such as the partner's cursor on an unlinked screen.
void FreeSprites(FacilityDPartyDisplay *d)
{
    if (!d->spritesUp) {
        return;
    }
    for (FacilityDIcon **icon : { &d->arrowUp, &d->arrowDown, &d->itemIcon, &d->flash, &d->cursor, &d->partnerCursor,
             &d->listCursor, &d->effect }) {
        FreeIcon(*icon);
    }
    for (u32 col = 0; col < kColumns; ++col) {
        FreeIcon(d->markers[col]);
        FreeIcon(d->icons[col]);
        FreeIcon(d->marks[col]);
    }
    FacilityDSprites_Free(&d->sprites);
    d->spritesUp = false;
}

// Positions at or past count mean the exit button, which has its own animation and a fixed place;
// below that the cursor stands at the column's anchor.
void PlaceCursor(const FacilityDPartyScreen *s, FacilityDIcon *cursor, u8 position, u32 onColumn, u32 onButton)
{
    if (cursor == nullptr) {
        return;
    }
    if (position >= s->count) {
        FacilityDIcon_ChangeAnimation(cursor, onButton);
        FacilityDIcon_SetPosition(cursor, 224, 160);
    } else {
        FacilityDIcon_ChangeAnimation(cursor, onColumn);
        FacilityDIcon_SetPosition(cursor, static_cast<u16>(ColumnX(s, position)), 88);
    }
}

// The selected creature's icon and mark in the item list's place, or back
// at home.
void PlaceForList(FacilityDPartyDisplay *d, const FacilityDPartyScreen *s, bool list)
{
    // Acts only when the list opens or closes, so the icon moved is the one selected at that
    // moment.
    if (list == d->listPlace) {
        return;
    }
    d->listPlace = list;
    const s16 home = Linked(s) ? 32 : 64;
    for (u32 col = 0; col < s->count && col < kColumns; ++col) {
        // With the list open the selected creature moves to (40, 80) and its mark to (48, 84),
        // both at priority 0 to lie in front of the list's backdrop on layer 2. All other columns,
        // and all columns on closing, get their usual place and priority 2.
        const bool moved = list && col == s->position;
        const s16 x = moved ? 40 : static_cast<s16>(home + 64 * col);
        const s16 y = moved ? 80 : 58;
        FacilityDIcon_SetHome(d->icons[col], x, y);
        FacilityDIcon_SetBgPriority(d->icons[col], moved ? 0 : 2);
        FacilityDIcon_SetPosition(d->marks[col], static_cast<u16>(moved ? 48 : ColumnX(s, col)),
            static_cast<u16>(moved ? 84 : 62));
        FacilityDIcon_SetBgPriority(d->marks[col], moved ? 0 : 2);
    }
}

void SyncItemList(FacilityDPartyDisplay *d, const FacilityDPartyScreen *s)
{
    // Scrolls no further than needed to keep the cursor visible. With six rows and scroll 0,
    // moving to row 7 gives 7 - 6 + 1 = 2, so rows 2 to 7 show. A closed list resets to 0 and the
    // next one starts at the top.
    const bool open = ItemListOpen(s);
    const u16 count = static_cast<u16>(FacilityDPartyScreen_GetListCount(s));
    if (!open) {
        d->scroll = 0;
    } else if (s->listRow < d->scroll) {
        d->scroll = s->listRow;
    } else if (s->listRow >= d->scroll + kItemRows) {
        d->scroll = static_cast<u16>(s->listRow - kItemRows + 1);
    }
    const FacilityDListArrows arrows = FacilityDParty_GetListArrows(d->scroll, count, kItemRows);
    FacilityDIcon_SetVisible(d->arrowUp, open && arrows.up ? 1 : 0);
    FacilityDIcon_SetVisible(d->arrowDown, open && arrows.down ? 1 : 0);
    FacilityDIcon_SetVisible(d->listCursor, open ? 1 : 0);
    // Relative to the scroll, so it has to follow the update above: row 7 at scroll 2 gives y = 24
    // + 16 * 5 = 104.
    FacilityDIcon_SetPosition(d->listCursor, 158, static_cast<u16>(24 + 16 * (s->listRow - d->scroll)));
    // The picture goes away while the list stays open behind a question or message, just as the
    // description does.
    const bool iconShown = open && s->state == FACILITY_D_STATE_ITEM_LIST;
    FacilityDIcon_SetVisible(d->itemIcon, iconShown ? 1 : 0);
    if (iconShown) {
        const s32 value = FacilityDPartyScreen_GetListValue(s, s->listRow);
        const u16 item = value == FACILITY_D_MENU_BACK ? 0xFFFF : static_cast<u16>(value);
        // Loads the picture and its palette only when the cursor has reached another item.
        if (item != d->shownItem) {
            d->shownItem = item;
            FacilityDSprites_SetItemIcon(&d->sprites, item);
            FacilityDSprites_SetItemIconPalette(&d->sprites, item);
        }
    }
    PlaceForList(d, s, open);
    // The item list's map wins over a view. The view conditions match those of W_VIEW in
    // ContentOf, so that backdrop and text appear and vanish together.
    ShowLayer2(d, open ? kItemListMap : s->view == FACILITY_D_VIEW_STATS && (s->state == 20 || s->phase == 2) ? kStatsMap
            : s->view == FACILITY_D_VIEW_MOVES && (s->state == 21 || s->phase == 2)                          ? kMovesMap
                                                                                                             : 0);
}

void SyncEffect(FacilityDPartyDisplay *d, const FacilityDPartyScreen *s)
{
    // The model decides how long the effect lasts; this only creates and frees the sprite to
    // match.
    const bool plays = (s->flags & FACILITY_D_FLAG_EFFECT) != 0 && s->effectFrames > 0;
    // In phase 2 the action comes from the link block, since the purchase may be the partner's and
    // not the one chosen here.
    const u8 action = s->phase == 2 ? s->link.action : s->action;
    const bool restore = action >= FACILITY_D_ACTION_RESTORE_HP && action <= FACILITY_D_ACTION_RESTORE_BOTH;
    const bool give = action == FACILITY_D_ACTION_BERRY || action == FACILITY_D_ACTION_HELD_ITEM;
    if (!plays || (!restore && !give)) {
        FreeIcon(d->effect);
        return;
    }
    // An effect already on screen is left to run; making it again each frame would hold it at its
    // first picture.
    if (d->effect != nullptr) {
        return;
    }
    // A decided linked purchase names its column through the choice, which may differ from this
    // player's cursor. Without a decision the cursor's column is used.
    const u8 column = s->phase == 2 && s->link.decided != FACILITY_D_NO_DECISION
        ? FacilityD_PositionFromChoice(s->count, s->link.decided)
        : s->position;
    if (column >= s->count) {
        return;
    }
    const s16 x = static_cast<s16>((Linked(s) ? 32 : 64) + 64 * column);
    d->effect = NewIcon(d, 0, restore ? 8 : 16, x, 62, 0, true);
}

void SyncSprites(FacilityDPartyDisplay *d, const FacilityDPartyScreen *s)
{
    if (!d->spritesUp) {
        return;
    }
    for (u32 col = 0; col < s->count && col < kColumns; ++col) {
        const CreatureRecord *c = CreatureAt(s, col);
        if (c == nullptr) {
            continue;
        }
        FacilityDIcon_SetVisible(d->marks[col], Value(c, CREATURE_VALUE_HELD_ITEM) != 0 ? 1 : 0);
        const u16 hp = static_cast<u16>(Value(c, CREATURE_VALUE_HP));
        // The marker's animation is set only when HP has changed, so it is not restarted every
        // frame.
        if (hp != d->markerHp[col]) {
            d->markerHp[col] = hp;
            FacilityDIcon_SetAnimation(d->markers[col], FacilityDParty_GetHpMarkerAnimation(HpColour(c)));
        }
        FacilityDIcon_ChangeAnimation(d->icons[col],
            Facility_GetHpColour(hp, static_cast<u16>(Value(c, CREATURE_VALUE_MAX_HP))));
        // The selected icon is marked as such only at its usual place, not while it stands beside
        // the item list.
        FacilityDIcon_PlaceAtHome(d->icons[col], col == s->position && !d->listPlace ? 1 : 0);
    }
    PlaceCursor(s, d->cursor, s->position, 1, 0);
    PlaceCursor(s, d->partnerCursor, s->link.partnerPosition, 2, 17);
    // A counter instead of a flag lets a second flash be noticed even while the first is still
    // showing.
    if (s->flashes != d->flashes) {
        d->flashes = s->flashes;
        FacilityDIcon_PlayFlash(d->flash, s->flashX, s->flashY);
    }
    if (!FacilityDIcon_IsAnimating(d->flash)) {
        FacilityDIcon_SetVisible(d->flash, 0);
    }
    SyncItemList(d, s);
    SyncEffect(d, s);
    // Comes last, so that all changes made above appear in the same frame.
    SpriteList_Update(d->sprites.spriteList);
}

// Receives the display itself as data, so the callback must be removed before the display is
// freed.
void VBlank(void *data)
{
    FacilityD_RunDisplayVBlank(static_cast<FacilityDPartyDisplay *>(data)->bg);
}

} // namespace

// Does nothing when a display already exists or none could be made; the screen then runs undrawn.
void FacilityDPartyDisplay_Load(FacilityDPartyScreen *s)
{
    if (s->display != nullptr) {
        return;
    }
    BgConfig *bg = nullptr;
    auto *d = static_cast<FacilityDPartyDisplay *>(FacilityD_NewDisplay(kHeap, sizeof(FacilityDPartyDisplay), "facility D's party screen display", &bg));
    if (d == nullptr) {
        return;
    }
    // Stored before the layers are tested: a display without a BgConfig is kept so that
    // FacilityDPartyDisplay_Free can release it, while FacilityDPartyDisplay_Frame skips it.
    s->display = d;
    d->bg = bg;
    if (bg == nullptr) {
        return;
    }
    // The order matters: windows are added to layers that must already be set up, and the VBlank
    // callback is registered only when everything is loaded.
    LoadLayers(d, s);
    LoadTexts(d, s);
    LoadSprites(d, s);
    FacilityD_ShowDisplayLayers(Linked(s));
    VBlank_SetCallback(VBlank, d);
}

void FacilityDPartyDisplay_Frame(FacilityDPartyScreen *s)
{
    FacilityDPartyDisplay *d = s->display;
    if (d == nullptr || d->bg == nullptr) {
        return;
    }
    // Sprites first: SyncItemList updates the scroll that ContentOf and DrawItems read, so the
    // other order would draw the item list one frame behind its cursor.
    SyncSprites(d, s);
    SyncWindows(d, s);
}

void FacilityDPartyDisplay_Free(FacilityDPartyScreen *s)
{
    FacilityDPartyDisplay *d = s->display;
    if (d == nullptr) {
        return;
    }
    // The callback goes first, as it reads the BgConfig that is released below.
    VBlank_SetCallback(nullptr, nullptr);
    if (WirelessIcon_IsShown()) {
        WirelessIcon_Destroy();
    }
    FreeSprites(d);
    // The sprite context's queue.
    VramTransfer_Free();
    for (MessageLoader *loader : { d->messages, d->descriptions }) {
        if (loader != nullptr) {
            MessageLoader_Free(loader);
        }
    }
    FacilityD_FreeDisplayParts({ d->bg, d->archive, d->windows, kWindows, 0, d->strings, d->raw, d->text, d->numbers });
    Heap_Free(d);
    // Cleared so that a second call returns at once and the display can be loaded again.
    s->display = nullptr;
}

// Gives -1 when the screen runs undrawn, which cannot be mistaken for a row.
int FacilityDPartyDisplay_GetListScroll(const FacilityDPartyScreen *s)
{
    return s->display != nullptr ? s->display->scroll : -1;
}

// Reports the sprite's actual draw flag rather than working out the scroll again; false when there
// is no display or no arrow.
bool FacilityDPartyDisplay_IsArrowShown(const FacilityDPartyScreen *s, bool up)
{
    const FacilityDPartyDisplay *d = s->display;
    const FacilityDIcon *arrow = d != nullptr ? (up ? d->arrowUp : d->arrowDown) : nullptr;
    return arrow != nullptr && Sprite_GetDrawFlag(arrow->sprite) != 0;
}
