/*
 * Turns the screen's state into layers, windows and sprites. Loading builds them in that order on
 * the screen's heap. After that one call a frame compares the state with what is shown and redraws
 * the windows that differ, while sprites are simply set again. The flow is one way: the drawing
 * code reads the state and writes only its display pointer. Absent archives, message banks or
 * fonts leave their part blank while the rest still draws. Freeing detaches the VBlank callback
 * before it releases what the callback reads.
 */
#include "game/facilities/d/facility_d_opponent_display.h"

#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/d/facility_d_opponent_screen.h"
#include "game/facilities/d/facility_d_screen_helpers.h"
#include "game/facilities/engine/facility_script.h"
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
#include "game/system/window/window_frame.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

constexpr u32 kHeap = FACILITY_D_SCREEN_HEAP;
constexpr const char *kName = "opponent screen";
constexpr u32 kArchive = 150;
// From here to kSubPalette these are member numbers inside kArchive, except that 0 is kept free to
// mean no map in ShowLayer2.
constexpr u32 kBackdrop = 40;
constexpr u32 kLinkedBackdrop = 41;
constexpr u32 kStatsMap = 42;
constexpr u32 kMovesMap = 43;
constexpr u32 kTiles = 44;
constexpr u32 kPalette = 138;
constexpr u32 kSubTiles = 125;
constexpr u32 kSubTilemap = 126;
constexpr u32 kSubPalette = 171;
constexpr u32 kBank = 201;
constexpr u32 kSpeciesBank = 412;
constexpr u32 kStringLength = 600;
constexpr u32 kWindows = FACILITY_D_OPPONENT_WINDOWS;
constexpr u32 kSlots = FACILITY_D_SIDE;

// Packs three colour indices into one word, a byte each, so each must stay below 256. Colours(1,
// 2, 15) gives 0x01020F. The background should equal the colour the window was filled with, or the
// letters stand in visible boxes.
constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    return letter << 16 | shadow << 8 | background;
}
constexpr u32 kText = Colours(1, 2, 0);
constexpr u32 kBoxText = Colours(1, 2, 15);
// Letter and shadow share colour 2, which sets a row of the information list apart from the normal
// ones.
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
// A lower priority lies in front: on the main screen the order is layer 0, 2, 1, 3 from front to
// back, so the windows on layer 0 cover the details panel on layer 2. Layer 4 belongs to the lower
// screen.
constexpr LayerRow kLayers[] = { { 1, 0, 1, 2 }, { 0, 1, 3, 0 }, { 2, 2, 5, 1 }, { 3, 4, 2, 3 }, { 4, 6, 4, 0 } };

// These values index both the state's windows and the display's, so their order must match the
// window table that FacilityD_AddWindows sets up.
enum : u8 { W_NAMES, W_EXIT, W_LEVELS, W_HP, W_DETAILS, W_ACTIONS, W_INFO, W_MESSAGE, W_PROMPT, W_HELP, W_YES_NO, W_LEVEL };

// Entries whose slot 0 is a price; the others name the creature.
constexpr u16 kPriceQuestions[] = { 16, 25, 43, 66, 76 };

// Fingerprint of what a window shows. All zero means closed, so an open window must have a word
// that is not zero; ContentOf uses word 0 for that. Plain u32 words leave no padding, which is
// what lets Same compare the bytes.
struct Content {
    u32 words[8];
};

bool Same(const Content &a, const Content &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Empty(const Content &c)
{
    return Same(c, Content {});
}

} // namespace

struct FacilityDOpponentDisplay {
    BgConfig *bg;
    ArchiveHandle *archive;
    Window *windows;
    // Fingerprints from the last SyncWindows, the old side of its comparison.
    Content drawn[kWindows];
    MessageLoader *messages;
    StringTemplate *strings;
    String *raw;
    String *text;
    NumberFont *numbers;
    u32 frameStyle;
    // The member shown on layer 2, or 0 while the layer is hidden.
    u32 layer2Map;
    bool spritesUp;
    // Whether the flash was visible last frame, so that only its appearance starts the animation.
    bool flashShown;
    FacilityDSprites sprites;
    FacilityDIcon *hidden[kSlots];
    FacilityDIcon *icons[kSlots];
    FacilityDIcon *bases[kSlots];
    FacilityDIcon *statsMarkers[kSlots];
    FacilityDIcon *movesMarkers[kSlots];
    // Exists only while the effect is shown; the other icons live from LoadSprites to FreeSprites.
    FacilityDIcon *effect;
    FacilityDIcon *cursor;
    FacilityDIcon *partnerCursor;
    FacilityDIcon *flash;
};

namespace {

using Screen = FacilityDOpponentScreen;
using Display = FacilityDOpponentDisplay;

bool Linked(const Screen *s)
{
    return Facility_IsLinkMode(s->mode);
}

// Gives null without a party and for a slot beyond either the screen's count or the party's real
// size, as the two can differ.
const CreatureRecord *CreatureAt(const Screen *s, u32 slot)
{
    if (s->opponents == nullptr || slot >= s->count || slot >= static_cast<u32>(Party_GetCount(s->opponents))) {
        return nullptr;
    }
    return Party_GetCreature(s->opponents, static_cast<s32>(slot));
}

void Log(const char *what, u32 member)
{
    Facility_Log("facility D's opponent screen: %s %u missing or short, not drawn", what, member);
}

// --- Layers

void LoadLayers(Display *d, const Screen *s)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    for (const LayerRow &row : kLayers) {
        BgTemplate t {};
        // 32 x 32 map entries of 2 bytes each make 2048 bytes, or 0x800.
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = row.screenBase;
        t.charBase = row.charBase;
        t.priority = row.priority;
        Bg_InitLayer(d->bg, row.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(d->bg, row.layer);
        if (row.layer < 4) {
            // One 16-colour tile takes 32 bytes. Blanking the first tile lets a map cleared to
            // tile 0 show nothing.
            Bg_ClearTilesRange(row.layer, 32, 0, kHeap);
        }
    }
    // Without the archive the layers stay blank but the display remains usable; ShowLayer2 tests
    // the handle again for the same reason.
    d->archive = Archive_Exists(kArchive) ? Archive_Open(kArchive, kHeap) : nullptr;
    if (d->archive == nullptr) {
        Log("archive", kArchive);
        return;
    }
    // Layers 3 and 2 use the same tiles but have different character bases, so the member is
    // loaded once for each. Layer 2 gets its map later, from ShowLayer2.
    for (u32 layer : { 3u, 2u }) {
        FacilityD_LoadTiles(d->bg, d->archive, layer, kTiles, kName);
    }
    FacilityD_LoadTilemap(d->bg, d->archive, 3, Linked(s) ? kLinkedBackdrop : kBackdrop, kName);
    // 128 bytes are four palettes of 16 colours. They fill slots 0 to 3 and so stay clear of the
    // font palettes that LoadTexts puts in slots 12 and 13.
    if (FacilityD_HasMember(d->archive, kPalette, 128)) {
        Graphics_LoadPaletteFromOpenArchive(d->archive, kPalette, GRAPHICS_PALETTE_MAIN_BG, 0, 128, kHeap);
    } else {
        Log("palette", kPalette);
    }
    // The palette's size is checked first and the palette loaded last, so a failure at one step
    // skips all later ones. The single log line stands for any of the three members.
    if (FacilityD_HasMember(d->archive, kSubPalette, 32) && FacilityD_LoadTiles(d->bg, d->archive, 4, kSubTiles, kName)
        && FacilityD_LoadTilemap(d->bg, d->archive, 4, kSubTilemap, kName)) {
        Graphics_LoadPaletteFromOpenArchive(d->archive, kSubPalette, GRAPHICS_PALETTE_SUB_BG, 0, 32, kHeap);
    } else {
        Log("lower screen", kSubTilemap);
    }
}

void ShowLayer2(Display *d, u32 member)
{
    // SyncSprites calls this every frame; without this test the map would be loaded again each
    // time.
    if (member == d->layer2Map) {
        return;
    }
    // Noted before the archive is tested, so a map that cannot be loaded is not tried again every
    // frame.
    d->layer2Map = member;
    if (member == 0 || d->archive == nullptr) {
        Bg_ToggleLayer(2, 0);
        return;
    }
    FacilityD_LoadTilemap(d->bg, d->archive, 2, member, kName);
    Bg_ToggleLayer(2, 1);
}

// --- Texts

void LoadTexts(Display *d, const Screen *s)
{
    // If the bank is absent, messages stays null and Print writes empty texts instead of reading
    // from it.
    if (Archive_Exists(ARCHIVE_ID_MESSAGES) && MessageLoader_GetCountById(ARCHIVE_ID_MESSAGES, kBank) != 0) {
        d->messages = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kBank, kHeap);
    } else {
        Log("message bank", kBank);
    }
    d->strings = StringTemplate_New(kHeap);
    // Two buffers are needed because formatting reads the entry with its placeholders from one and
    // writes the finished text to the other.
    d->raw = String_New(kStringLength, kHeap);
    d->text = String_New(kStringLength, kHeap);
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // A palette is 32 bytes, so these offsets are slots 13 and 12. Without the font archive
        // numbers is not created, and DrawLevels and DrawHp leave their figures out.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 13 * 32, kHeap);
        Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, 12 * 32, kHeap);
        d->numbers = NumberFont_New(1, 2, 0, kHeap);
    }
    const Options *options = s->save != nullptr ? SaveData_GetOptions(s->save) : nullptr;
    const u32 style = options != nullptr ? Options_GetFrame(options) : 0;
    // A style outside the known range falls back to 0, since it later selects the frame graphics.
    d->frameStyle = style < WINDOW_FRAME_MESSAGE_BOX_STYLES ? style : 0;
    d->windows = Window_NewArray(kHeap, kWindows);
    FacilityD_AddWindows(d->bg, d->windows, 1);
}

void Print(Display *d, Window *w, u32 entry, s32 x, u32 y, u32 align = 0, u32 colours = kText, u32 font = 0)
{
    // Clearing first makes an unknown entry print as nothing; otherwise the previous text would
    // appear again. Callers must fill the template slots before the call, because formatting
    // happens here.
    String_Clear(d->text);
    if (d->messages != nullptr && entry < MessageLoader_GetCount(d->messages)) {
        MessageLoader_GetString(d->messages, entry, d->raw);
        StringTemplate_Format(d->strings, d->text, d->raw);
    }
    FacilityD_PrintText(w, font, d->text, x, y, align, colours);
}

void SetNumber(Display *d, u32 slot, u32 value, u32 digits, u32 fill)
{
    // The cap also bounds large balances: 65535 points are shown as 9999.
    StringTemplate_SetNumber(d->strings, slot, static_cast<s32>(std::min<u32>(value, 9999)), digits, fill, 1);
}

void DrawNames(Display *d, const Screen *s, Window *w)
{
    const bool linked = Linked(s);
    // Net id 0 is the parent, and a player alone is treated as one. The parent always has the left
    // half and the child the right, so both linked systems show the same layout.
    const bool parent = !linked || Comm_GetCurrentNetId() == 0;
    const TrainerInfo *own = s->save != nullptr ? SaveData_GetTrainerInfo(s->save) : nullptr;
    auto ownName = [&](u32 x) {
        if (own != nullptr) {
            String_CopyChars(d->text, TrainerInfo_GetNameChars(own));
            FacilityD_PrintText(w, 0, d->text, static_cast<s32>(x), 0, 0,
                TrainerInfo_GetGender(own) == 0 ? kMale : kFemale);
        }
    };
    auto balance = [&](u16 points, u32 right) {
        // The balance ends at its right edge and owns the 48 pixels before it: for 136, columns 88
        // to 135. It is cleared after the own name is drawn, so a long name is cut there and does
        // not run under the digits.
        Window_FillRectWithColor(w, 0, static_cast<u16>(right - 48), 0, 48, 16);
        SetNumber(d, 0, points, 4, 1);
        Print(d, w, 2, static_cast<s32>(right), 0, 2);
    };
    if (!linked) {
        ownName(32);
        balance(s->drawnPoints[0], 136);
        return;
    }
    ownName(parent ? 0 : 120);
    // With two players, flipping the lowest bit turns id 0 into 1 and 1 into 0. When the link is
    // down there is no profile, and the name takes the male colour.
    const TrainerInfo *partner = Comm_IsLinkActive() ? CommInfo_GetPlayerProfile(Comm_GetCurrentNetId() ^ 1u) : nullptr;
    FacilityD_SetPartnerName(d->strings, 0);
    Print(d, w, 1, parent ? 120 : 0, 0, 0, partner != nullptr && TrainerInfo_GetGender(partner) != 0 ? kFemale : kMale);
    balance(s->drawnPoints[0], 104);
    balance(s->drawnPoints[1], 224);
}

void DrawLevels(Display *d, const Screen *s, Window *w)
{
    // Columns are 64 pixels wide and start 32 pixels further right when alone. The third opponent
    // alone begins at 40 + 128 = 168, with its level at 184 and its gender mark at 208.
    const u32 base = Linked(s) ? 8 : 40;
    for (u32 i = 0; i < s->count && i < kSlots; ++i) {
        if (d->numbers != nullptr) {
            NumberFont_DrawSymbol(d->numbers, 1, w, base + 64 * i, 1);
            NumberFont_DrawNumber(d->numbers, std::min<u32>(s->drawnLevels[i], 999), 3, 0, w, base + 64 * i + 16, 1);
        }
        // Only 0 and 1 have a mark; any higher value leaves the place empty.
        if (s->drawnGenders[i] < 2) {
            Print(d, w, s->drawnGenders[i] == 0 ? 64 : 65, static_cast<s32>(base + 40 + 64 * i), 1, 0,
                s->drawnGenders[i] == 0 ? kMale : kFemale);
        }
    }
}

void DrawHp(Display *d, const Screen *s, Window *w)
{
    for (u32 i = 0; i < s->count && i < kSlots; ++i) {
        const u32 x = (Linked(s) ? 4 : 36) + 64 * i;
        // A skipped column stays blank because DrawWindow has just filled the whole window.
        if (s->hpShown[i] == 0 || d->numbers == nullptr) {
            continue;
        }
        NumberFont_DrawNumber(d->numbers, std::min<u32>(s->drawnHp[i], 999), 3, 1, w, x, 1);
        NumberFont_DrawSymbol(d->numbers, 0, w, x + 24, 1);
        NumberFont_DrawNumber(d->numbers, std::min<u32>(s->drawnMaxHp[i], 999), 3, 0, w, x + 32, 1);
    }
}

void DrawDetails(Display *d, const Screen *s, Window *w)
{
    const u16 *v = s->detailValues;
    if (s->details == FACILITY_D_DETAILS_STATS) {
        // Slot 0 serves the item, the nature, the ability and then every figure, so each value
        // must be set directly before the entry that prints it.
        StringTemplate_SetItemName(d->strings, 0, v[0]);
        Print(d, w, 48, 8, 8);
        Print(d, w, 49, 72, 8);
        StringTemplate_SetFromBank202(d->strings, 0, v[1]);
        Print(d, w, 50, 8, 24);
        Print(d, w, 51, 72, 24);
        StringTemplate_SetFromBank610(d->strings, 0, v[2]);
        Print(d, w, 52, 8, 40);
        Print(d, w, 53, 72, 40);
        struct StatRow {
            u16 label;
            u8 x;
            u8 y;
            u8 right;
        };
        constexpr StatRow kRows[] = { { 54, 8, 56, 88 }, { 56, 104, 56, 184 }, { 58, 8, 72, 88 }, { 60, 104, 72, 184 },
            { 62, 8, 88, 88 } };
        // The figures start at index 3, after item, nature and ability, and each value's entry
        // follows its label's. The last row, r = 4, reads v[7], the speed, and prints entries 62
        // and 63.
        for (u32 r = 0; r < std::size(kRows); ++r) {
            Print(d, w, kRows[r].label, kRows[r].x, kRows[r].y);
            SetNumber(d, 0, v[3 + r], 3, 1);
            Print(d, w, kRows[r].label + 1u, kRows[r].right, kRows[r].y, 2);
        }
        return;
    }
    // Reached for the moves only, as the window is not drawn while no details are open. Move k
    // takes its name from v[k], its PP from v[4 + k] and the maximum from v[8 + k]. Slots 0 to 3
    // keep the names apart, while 4 and 5 are set anew for each row.
    for (u32 k = 0; k < 4; ++k) {
        const u32 y = 12 + 24 * k;
        StringTemplate_SetMoveName(d->strings, k, v[k]);
        Print(d, w, 71 + k, 32, y);
        SetNumber(d, 4, v[4 + k], 3, 0);
        SetNumber(d, 5, v[8 + k], 3, 0);
        Print(d, w, 75, 145, y, 1);
    }
}

// A list's or choice's rows with the cursor's mark at its row.
void DrawRows(Display *d, Window *w, const u16 *entries, const u32 *colours, u32 rows, u32 at)
{
    for (u32 r = 0; r < rows; ++r) {
        Print(d, w, entries[r], 8, 16 * r, 0, colours[r]);
    }
    // The mark is 5 by 7 pixels, left of the text that starts at 8; row 2 puts it at y = 36. An
    // index past the end is held on the last row, which requires at least one row.
    Window_FillRectWithColor(w, 1, 1, static_cast<u16>(16 * std::min(at, rows - 1) + 4), 5, 7);
}

u8 OwnRank(const Screen *s)
{
    // Without a save there is no rank to look up, so the lowest one is used.
    return s->save != nullptr ? FacilityDOpponentScreen_GetOwnRank(s) : 1;
}

bool PriceQuestion(u16 entry)
{
    return std::find(std::begin(kPriceQuestions), std::end(kPriceQuestions), entry) != std::end(kPriceQuestions);
}

// Collects the state that decides how window i looks, or zeros if it is closed. A value that is
// drawn but not entered here does not cause a redraw when it changes, so extend this together with
// DrawWindow.
Content ContentOf(const Screen *s, u32 i)
{
    Content c {};
    const FacilityDOpponentWindow &m = s->windows[i];
    // A window counts as closed only if it is both cleared and unframed; a framed one without text
    // still shows as an empty box.
    const u32 model = m.entry == FACILITY_D_WINDOW_CLEAR && m.framed == 0 ? 0 : 1;
    switch (i) {
    case W_NAMES:
        c = { { 1, s->drawnPoints[0], s->drawnPoints[1], 0, 0, 0, 0, 0 } };
        break;
    case W_LEVELS:
        c.words[0] = 1;
        for (u32 k = 0; k < kSlots; ++k) {
            // Level and gender share a word: level 50 with gender 1 becomes 50 * 256 + 1 = 12801.
            c.words[1 + k] = static_cast<u32>(s->drawnLevels[k]) << 8 | s->drawnGenders[k];
        }
        break;
    case W_HP:
        c.words[0] = 1;
        for (u32 k = 0; k < kSlots; ++k) {
            // Bit 31 marks the column as shown, so that a shown 0 of 0 still differs from a hidden
            // one. The two HP values stay apart as long as the maximum is below 4096.
            c.words[1 + k] = s->hpShown[k] != 0 ? 1u << 31 | static_cast<u32>(s->drawnHp[k]) << 12 | s->drawnMaxHp[k] : 0;
        }
        break;
    case W_DETAILS:
        if (s->details != FACILITY_D_DETAILS_NONE) {
            c.words[0] = s->details;
            // Twelve u16 values take 24 bytes, words 1 to 6. Word 0 holds the kind of details, so
            // switching between statistics and moves redraws even if the numbers were equal.
            std::memcpy(&c.words[1], s->detailValues, sizeof s->detailValues);
        }
        break;
    case W_ACTIONS:
    case W_INFO: {
        const u8 list = i == W_ACTIONS ? FACILITY_D_OPPONENT_LIST_ACTIONS : FACILITY_D_OPPONENT_LIST_INFO;
        if (s->list == list) {
            // The rank belongs here because the information list greys a row by it; buying a rank
            // must redraw an open list.
            c = { { 1, s->listIndex, OwnRank(s), 0, 0, 0, 0, 0 } };
        }
        break;
    }
    case W_YES_NO:
    case W_LEVEL: {
        const u8 choice = i == W_YES_NO ? FACILITY_D_CHOICE_YES_NO : FACILITY_D_CHOICE_LEVEL;
        if (s->choice == choice) {
            c = { { 1, s->choiceIndex, 0, 0, 0, 0, 0, 0 } };
        }
        break;
    }
    default:
        if (model != 0) {
            c = { { 1, m.entry, m.framed, m.slot0, s->payer, 0, 0, 0 } };
        }
        break;
    }
    return c;
}

bool MessageBox(u32 i)
{
    return i == W_MESSAGE || i == W_PROMPT || i == W_HELP;
}

bool Standard(u32 i)
{
    return i == W_ACTIONS || i == W_INFO || i == W_YES_NO || i == W_LEVEL;
}

// Removes the frame with the call that matches its kind, then empties the window itself.
// MessageBox and Standard must sort windows the same way here as in DrawWindow, or a frame would
// be left behind.
void ClearWindow(Display *d, u32 i)
{
    Window *w = &d->windows[i];
    if (MessageBox(i)) {
        WindowFrame_ClearMessageBox(w, 1);
    } else if (Standard(i)) {
        WindowFrame_ClearStandard(w, 1);
    }
    Window_FillColor(w, 0);
    Window_ClearAndCopyToVram(w);
}

// Redraws the window whole from the current state, not from its fingerprint, so it has to run in
// the same frame as the comparison. Nothing reaches the screen until the copy at the end.
void DrawWindow(Display *d, const Screen *s, u32 i)
{
    Window *w = &d->windows[i];
    const FacilityDOpponentWindow &m = s->windows[i];
    if (MessageBox(i) && m.framed != 0) {
        FacilityD_DrawMessageBoxFrame(w, d->frameStyle);
    } else if (Standard(i)) {
        FacilityD_DrawStandardFrame(d->bg, w);
    }
    // 15 is the background of the box colours and 0, which is transparent, that of the plain ones.
    Window_FillColor(w, MessageBox(i) || Standard(i) ? 15 : 0);
    switch (i) {
    case W_NAMES:
        DrawNames(d, s, w);
        break;
    case W_LEVELS:
        DrawLevels(d, s, w);
        break;
    case W_HP:
        DrawHp(d, s, w);
        break;
    case W_DETAILS:
        DrawDetails(d, s, w);
        break;
    case W_ACTIONS: {
        constexpr u16 kEntries[] = { 8, 9, 10, 11 };
        constexpr u32 kColours[] = { kBoxText, kBoxText, kBoxText, kBoxText };
        DrawRows(d, w, kEntries, kColours, 4, s->listIndex);
        break;
    }
    case W_INFO: {
        constexpr u16 kEntries[] = { 33, 34, 35, 36 };
        const u8 rank = OwnRank(s);
        // Row 1 is grey at rank 1 and row 2 at rank 2. Grey changes only the look; the cursor can
        // still be drawn on that row.
        const u32 colours[] = { kBoxText, rank == 1 ? kGreyText : kBoxText, rank == 2 ? kGreyText : kBoxText,
            kBoxText };
        DrawRows(d, w, kEntries, colours, 4, s->listIndex);
        break;
    }
    case W_YES_NO: {
        constexpr u16 kEntries[] = { 26, 27 };
        constexpr u32 kColours[] = { kBoxText, kBoxText };
        DrawRows(d, w, kEntries, kColours, 2, s->choiceIndex);
        break;
    }
    case W_LEVEL: {
        constexpr u16 kEntries[] = { 22, 23, 24 };
        constexpr u32 kColours[] = { kBoxText, kBoxText, kBoxText };
        DrawRows(d, w, kEntries, kColours, 3, s->choiceIndex);
        break;
    }
    default:
        if (m.entry == FACILITY_D_WINDOW_CLEAR) {
            break;
        }
        // Slot 0 holds a price, a species name or the partner's name depending on the entry, and
        // must be filled before the Print below. Entry 7 takes the partner's name, so its slot0
        // value is never looked up as a species.
        if (PriceQuestion(m.entry)) {
            SetNumber(d, 0, m.slot0, 4, 0);
        } else if (m.slot0 != 0 && m.entry != 7 && m.entry != 1) {
            StringTemplate_SetFromBank(d->strings, 0, m.slot0, kSpeciesBank);
        }
        if (m.entry == 7) {
            FacilityD_SetPartnerName(d->strings, 0);
        }
        if (i == W_EXIT) {
            Print(d, w, m.entry, 16, 5, 1);
        } else {
            Print(d, w, m.entry, 1, 1, 0, kBoxText, 1);
        }
        break;
    }
    Window_PutAndCopy(w);
}

// Layer 0's windows overlap: when one changes, those that closed are
// cleared first and every open one drawn again.
void SyncWindows(Display *d, const Screen *s)
{
    if (d->windows == nullptr) {
        return;
    }
    // All fingerprints are taken before layer 0 is touched, since its passes need to know every
    // window's new state.
    Content now[kWindows];
    bool layer0Changed = false;
    for (u32 i = 0; i < kWindows; ++i) {
        now[i] = ContentOf(s, i);
        const bool changed = !Same(now[i], d->drawn[i]);
        // Windows on other layers overlap none of these and are handled at once; layer 0 is only
        // noted here.
        if (Window_GetLayer(&d->windows[i]) != 0) {
            if (changed) {
                Empty(now[i]) ? ClearWindow(d, i) : DrawWindow(d, s, i);
            }
        } else if (changed) {
            layer0Changed = true;
        }
    }
    if (layer0Changed) {
        for (u32 i = 0; i < kWindows; ++i) {
            // Only windows that closed since the last frame are cleared. If a prompt closes over
            // an open message, the prompt is wiped first and the message then drawn whole again;
            // the reverse order would leave a hole in it.
            if (Window_GetLayer(&d->windows[i]) == 0 && Empty(now[i]) && !Empty(d->drawn[i])) {
                ClearWindow(d, i);
            }
        }
        for (u32 i = 0; i < kWindows; ++i) {
            if (Window_GetLayer(&d->windows[i]) == 0 && !Empty(now[i])) {
                DrawWindow(d, s, i);
            }
        }
    }
    // Stored last, because the clearing pass above still needs the old fingerprints.
    std::memcpy(d->drawn, now, sizeof now);
}

// --- Sprites

FacilityDIcon *NewIcon(Display *d, u32 set, const FacilityDOpponentSprite &m, u32 priority)
{
    const u32 creature = FACILITY_D_SET_CREATURE_ICON;
    // Every creature icon has its own set, but they all share the first creature set's palette;
    // the sets below use their own number.
    const u32 palette = set >= creature ? creature : set;
    FacilityDIcon *icon = FacilityDIcon_New(&d->sprites, set, palette, palette, m.animation, m.x, m.y, priority);
    FacilityDIcon_SetVisible(icon, m.visible != 0 && m.exists != 0 ? 1 : 0);
    return icon;
}

// Takes the pointer by reference and nulls it, so a second call does nothing and SyncSprites can
// tell that the effect must be created again.
void FreeIcon(FacilityDIcon *&icon)
{
    if (icon != nullptr) {
        FacilityDIcon_Free(icon);
        icon = nullptr;
    }
}

void LoadSprites(Display *d, Screen *s)
{
    // The shared sprite resources must exist before the first icon is made from them.
    FacilityDSprites_Init(&d->sprites, s->opponents, Linked(s) ? 1 : 0);
    d->spritesUp = true;
    for (u32 i = 0; i < s->count && i < kSlots; ++i) {
        d->hidden[i] = NewIcon(d, 0, s->hidden[i], 2);
        // Priority 3 keeps the bases behind the icons at 2, while the flash at 0 comes in front.
        d->bases[i] = NewIcon(d, 0, s->bases[i], 3);
        d->icons[i] = NewIcon(d, FACILITY_D_SET_CREATURE_ICON + i, s->icons[i], 2);
        FacilityDIcon_SetCreaturePalette(d->icons[i], CreatureAt(s, i));
    }
    d->cursor = NewIcon(d, 0, s->ownCursor, 2);
    d->partnerCursor = NewIcon(d, 0, s->partnerCursorSprite, 2);
    for (u32 i = 0; i < kSlots; ++i) {
        d->statsMarkers[i] = NewIcon(d, 0, s->statsMarkers[i], 2);
        d->movesMarkers[i] = NewIcon(d, 0, s->movesMarkers[i], 2);
    }
    d->flash = NewIcon(d, 0, s->flash, 0);
}

// Icons go before the shared resources they were built from. The spritesUp flag makes this
// harmless if the sprites were never loaded or are already freed.
void FreeSprites(Display *d)
{
    if (!d->spritesUp) {
        return;
    }
    for (FacilityDIcon **icon : { &d->cursor, &d->partnerCursor, &d->flash, &d->effect }) {
        FreeIcon(*icon);
    }
    for (u32 i = 0; i < kSlots; ++i) {
        for (FacilityDIcon **icon : { &d->statsMarkers[i], &d->movesMarkers[i], &d->hidden[i], &d->icons[i],
                 &d->bases[i] }) {
            FreeIcon(*icon);
        }
    }
    FacilityDSprites_Free(&d->sprites);
    d->spritesUp = false;
}

void SyncSprite(FacilityDIcon *icon, const FacilityDOpponentSprite &m)
{
    if (icon == nullptr) {
        return;
    }
    FacilityDIcon_SetVisible(icon, m.visible != 0 && m.exists != 0 ? 1 : 0);
    FacilityDIcon_ChangeAnimation(icon, m.animation);
    // The casts keep the bits of a negative coordinate: -8 is passed as 65528.
    FacilityDIcon_SetPosition(icon, static_cast<u16>(m.x), static_cast<u16>(m.y));
}

void SyncSprites(Display *d, const Screen *s)
{
    if (!d->spritesUp) {
        return;
    }
    for (u32 i = 0; i < s->count && i < kSlots; ++i) {
        SyncSprite(d->hidden[i], s->hidden[i]);
        SyncSprite(d->bases[i], s->bases[i]);
        if (d->icons[i] != nullptr) {
            FacilityDIcon_SetVisible(d->icons[i], s->icons[i].visible != 0 ? 1 : 0);
            FacilityDIcon_ChangeAnimation(d->icons[i], s->icons[i].animation);
            // Creature icons do not take their position from the state. The one under the player's
            // cursor is placed differently from the others, and none is while the cursor is on the
            // exit.
            FacilityDIcon_PlaceAtHome(d->icons[i], i == s->cursor && s->cursor != s->exitPosition ? 1 : 0);
        }
    }
    // Markers are made for every slot, not just for the count, so all of them are updated.
    for (u32 i = 0; i < kSlots; ++i) {
        SyncSprite(d->statsMarkers[i], s->statsMarkers[i]);
        SyncSprite(d->movesMarkers[i], s->movesMarkers[i]);
    }
    SyncSprite(d->cursor, s->ownCursor);
    SyncSprite(d->partnerCursor, s->partnerCursorSprite);
    // The flash plays from its start each time the screen shows it.
    const bool flash = s->flash.visible != 0 && s->flash.exists != 0;
    // Acts only on the change from hidden to visible; starting the flash on every visible frame
    // would hold it at its beginning.
    if (flash && !d->flashShown) {
        FacilityDIcon_PlayFlash(d->flash, static_cast<u16>(s->flash.x), static_cast<u16>(s->flash.y));
    } else if (!flash) {
        FacilityDIcon_SetVisible(d->flash, 0);
    }
    d->flashShown = flash;
    const bool effect = s->effect.exists != 0 && s->effect.visible != 0;
    if (!effect) {
        FreeIcon(d->effect);
    } else if (d->effect == nullptr) {
        // Position and animation are taken at creation only. Hiding the effect frees the icon, so
        // the next one starts from the beginning.
        d->effect = NewIcon(d, 0, s->effect, 0);
    }
    ShowLayer2(d, s->details == FACILITY_D_DETAILS_STATS ? kStatsMap
            : s->details == FACILITY_D_DETAILS_MOVES   ? kMovesMap
                                                       : 0);
    // Comes after all changes, so that they appear together in one frame.
    SpriteList_Update(d->sprites.spriteList);
}

// Runs on every VBlank with the display that was registered at load, so that display must outlive
// the registration.
void VBlank(void *data)
{
    FacilityD_RunDisplayVBlank(static_cast<Display *>(data)->bg);
}

} // namespace

void FacilityDOpponentDisplay_Load(FacilityDOpponentScreen *s)
{
    if (s->display != nullptr) {
        return;
    }
    BgConfig *bg = nullptr;
    auto *d = static_cast<Display *>(FacilityD_NewDisplay(kHeap, sizeof(Display), "facility D's opponent screen display", &bg));
    if (d == nullptr) {
        return;
    }
    // Stored before the layer setup is tested: a display without one draws nothing in Frame, but
    // Free still finds and releases it.
    s->display = d;
    d->bg = bg;
    if (bg == nullptr) {
        return;
    }
    LoadLayers(d, s);
    LoadTexts(d, s);
    LoadSprites(d, s);
    // The layers are switched on only after everything is loaded, so no half-built picture
    // appears, and the callback is set last, when the display is complete.
    FacilityD_ShowDisplayLayers(Linked(s));
    VBlank_SetCallback(VBlank, d);
}

void FacilityDOpponentDisplay_Frame(FacilityDOpponentScreen *s)
{
    Display *d = s->display;
    if (d == nullptr || d->bg == nullptr) {
        return;
    }
    // Sprites come first because that step also switches the details panel on layer 2, which is
    // then in place when the details text is drawn.
    SyncSprites(d, s);
    SyncWindows(d, s);
}

void FacilityDOpponentDisplay_Free(FacilityDOpponentScreen *s)
{
    Display *d = s->display;
    if (d == nullptr) {
        return;
    }
    // Must come first, as an interrupt between the steps below would otherwise read a display that
    // is being taken apart.
    VBlank_SetCallback(nullptr, nullptr);
    if (WirelessIcon_IsShown()) {
        WirelessIcon_Destroy();
    }
    FreeSprites(d);
    VramTransfer_Free();
    if (d->messages != nullptr) {
        MessageLoader_Free(d->messages);
    }
    FacilityD_FreeDisplayParts({ d->bg, d->archive, d->windows, kWindows, 1, d->strings, d->raw, d->text, d->numbers });
    Heap_Free(d);
    // Null makes a second Free do nothing and lets Load build a new display.
    s->display = nullptr;
}
