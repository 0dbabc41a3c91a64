/*
 * Draws the battle gauges by replacing single 4-bit tiles in the sprite's character memory. A tile
 * sheet is built in code on first use; BattleGauge_Redraw filters the requested parts by gauge
 * kind, then the Draw helpers look up tile positions in a GaugeLayout and send sheet tiles, digits
 * or printed text through WriteTile. Bar changes run in two stages: a Begin call clamps the value
 * and stores the change, then a Step call is repeated until it returns -1, and only then is the
 * change applied to hp or exp. BattleGauge_StepBarValue and BattleGauge_GetBarFill share the
 * state's number format and must change together.
 */
#include "game/battle/display/battle_gauge.h"

#include "game/battle/battle_system.h"
#include "game/battle/presentation_log.h"
#include "game/data/creature/creature.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/graphics/bg/window.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/small_ui.h"
#include "gx/gx_load.h"
#include "image_proxy/image_proxy.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr u32 kTile = BATTLE_GAUGE_TILE_BYTES;
constexpr u32 kHpTiles = 6;
constexpr u32 kExpTiles = 12;
constexpr u32 kMaxLevel = 100;
constexpr u32 kNameEntry = 964;
constexpr u32 kNameLength = 22;
constexpr u32 kTextColours = (14u << 16) | (2u << 8) | 15u;
constexpr u8 kBackground = 15;
// Marks a position that a gauge kind does not have; WriteTile skips it.
constexpr u8 kNone = 0xFF;

// Sheet tiles the code names.
enum SheetTile : u8 {
    // Each HP colour takes nine tiles, one for each fill from 0 to 8 pixels, so base + fill picks
    // the tile: 11 + 5 = 16 is the middle colour with 5 pixels filled. The EXP tiles from 29 work
    // the same way.
    SHEET_HP_HIGH = 2,
    SHEET_HP_MIDDLE = 11,
    SHEET_HP_LOW = 20,
    SHEET_EXP = 29,
    SHEET_BLANK = 38,
    SHEET_CAUGHT = 59,
    SHEET_HP_LABEL = 66,
    SHEET_BAR_END = 68,
    SHEET_SLASH = 69,
    SHEET_NUMBERS_LABEL = 70,
    SHEET_NUMBERS_BACKGROUND = 71,
};

// Where each element goes in the gauge's characters.
struct GaugeLayout {
    // Positions are tile numbers counted from the start of the sprite's image, not screen
    // coordinates, and need not be consecutive. Upper and lower lists pair up by index:
    // nameLower[i] takes the lower half of the column whose upper half is in nameUpper[i].
    u8 nameUpper[8];
    u8 nameLower[8];
    u8 genderUpper[2];
    u8 genderLower[2];
    u8 levelUpper[3];
    u8 levelLower[3];
    u8 hp[3];
    u8 maxHp[3];
    u8 bar[6];
    u8 exp[12];
    u8 status[3];
    u8 caught;
};

constexpr GaugeLayout kPlayerLayout = {
    { 19, 20, 21, 22, 23, 80, 81, 82 }, { 27, 28, 29, 30, 31, 88, 89, 90 }, { 83, 84 }, { 91, 92 }, { 85, 86, 87 },
    { 93, 94, 95 }, { 104, 105, 106 }, { 108, 109, 110 }, { 97, 98, 99, 100, 101, 102 },
    { 51, 52, 53, 54, 55, 112, 113, 114, 115, 116, 117, 118 }, { 36, 37, 38 }, kNone
};
// This layout has no places for HP numbers or an EXP bar, hence the kNone lists, but it is the one
// with a place for the caught mark.
constexpr GaugeLayout kEnemyLayout = {
    { 17, 18, 19, 20, 21, 22, 23, 80 }, { 25, 26, 27, 28, 29, 30, 31, 88 }, { 81, 82 }, { 89, 90 }, { 83, 84, 85 },
    { 91, 92, 93 }, { kNone, kNone, kNone }, { kNone, kNone, kNone }, { 39, 96, 97, 98, 99, 100 },
    { kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone }, { 34, 35, 36 }, 33
};
// hp and bar both claim tiles 96 to 98, and maxHp claims 100 and 101 of the bar as well. So this
// layout can show either the bar or the numbers, and KindMask and BattleGauge_ToggleHpDisplay keep
// the two apart.
constexpr GaugeLayout kDoubleLayout = {
    { 18, 19, 20, 21, 22, 23, 80, 81 }, { 26, 27, 28, 29, 30, 31, 88, 89 }, { 82, 83 }, { 90, 91 }, { 84, 85, 86 },
    { 92, 93, 94 }, { 96, 97, 98 }, { 100, 101, 102 }, { 96, 97, 98, 99, 100, 101 },
    { kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone }, { 35, 36, 37 }, kNone
};

// Kinds 6 and 7: the label and count texts, 13 tiles a row in two parts.
constexpr u8 kLabelUpper[13] = { 18, 19, 20, 21, 22, 23, 80, 81, 82, 83, 84, 85, 86 };
constexpr u8 kLabelLower[13] = { 26, 27, 28, 29, 30, 31, 88, 89, 90, 91, 92, 93, 94 };
constexpr u8 kCountUpper[13] = { 34, 35, 36, 37, 38, 39, 96, 97, 98, 99, 100, 101, 102 };
constexpr u8 kCountLower[13] = { 42, 43, 44, 45, 46, 47, 104, 105, 106, 107, 108, 109, 110 };

// Status icon codes 1-5 (0 and the rest show the blank).
constexpr u8 kStatusTiles[6] = { SHEET_BLANK, 47, 50, 53, 44, 41 };

// Counts the tiles WriteTile has sent for all gauges together. Nothing resets it, so a measurement
// is the difference between two readings.
u32 sTilesWritten;

// The default also takes in the two count kinds. Their texts do not use a GaugeLayout but the
// kLabel and kCount tables.
const GaugeLayout &LayoutOf(u32 kind)
{
    switch (kind) {
    case BATTLE_GAUGE_ENEMY_SINGLE:
    case BATTLE_GAUGE_ENEMY_FIRST:
    case BATTLE_GAUGE_ENEMY_SECOND:
        return kEnemyLayout;
    case BATTLE_GAUGE_PLAYER_FIRST:
    case BATTLE_GAUGE_PLAYER_SECOND:
        return kDoubleLayout;
    default:
        return kPlayerLayout;
    }
}

// The sheet: the bars and blanks follow fixed rules, the icons and labels
// are small drawings of their own (one hex digit a pixel, a colour index).
using Sheet = std::array<u8, BATTLE_GAUGE_SHEET_TILES * kTile>;

// Two pixels share a byte and the left one is the low nibble. For x = 5, y = 2 the pixel is in
// byte 2 * 4 + 2 = 10 of the tile, high nibble. colour must be below 16: at an even x a larger
// value would alter the pixel to its right.
void SetPixel(Sheet &sheet, u32 tile, u32 x, u32 y, u8 colour)
{
    u8 &b = sheet[tile * kTile + y * 4 + x / 2];
    b = x % 2 == 0 ? static_cast<u8>((b & 0xF0) | colour) : static_cast<u8>((b & 0x0F) | colour << 4);
}

void FillRow(Sheet &sheet, u32 tile, u32 y, u8 colour)
{
    for (u32 x = 0; x < 8; x++) {
        SetPixel(sheet, tile, x, y, colour);
    }
}

// rows: strings of 8 x tiles hex digits from pixel row top; a row past 7
// goes to the tile 12 below, as the sheet's two-row marks lie.
void Draw(Sheet &sheet, u32 first, u32 tiles, const char *const *rows, u32 height = 8, u32 top = 0)
{
    for (u32 y = 0; y < height; y++) {
        for (u32 x = 0; x < tiles * 8; x++) {
            const char c = rows[y][x];
            // Takes 0-9 and capital A-F only; a small 'a' would come out as 42 and spoil
            // neighbouring pixels.
            const u8 colour = static_cast<u8>(c <= '9' ? c - '0' : c - 'A' + 10);
            const u32 row = top + y;
            // With top 4, string row 5 becomes pixel row 9, which is row 1 of the tile at first +
            // 12.
            SetPixel(sheet, first + x / 8 + (row / 8) * 12, x % 8, row % 8, colour);
        }
    }
}

void DrawBars(Sheet &sheet)
{
    const u8 fills[3] = { 6, 8, 10 };
    for (u32 set = 0; set < 3; set++) {
        for (u32 n = 0; n <= 8; n++) {
            const u32 tile = SHEET_HP_HIGH + set * 9 + n;
            const u8 rows[8] = { 15, 3, 14, 5, 5, 14, 5, 15 };
            for (u32 y = 0; y < 8; y++) {
                FillRow(sheet, tile, y, rows[y]);
            }
            // Tile n gets its n leftmost pixels filled, on rows 3 and 4 only, so the frame above
            // and below is the same in every tile and joins up along the bar.
            for (u32 x = 0; x < n; x++) {
                SetPixel(sheet, tile, x, 3, fills[set]);
                SetPixel(sheet, tile, x, 4, fills[set]);
            }
        }
    }
    for (u32 n = 0; n <= 8; n++) {
        const u32 tile = SHEET_EXP + n;
        const u8 rows[8] = { 1, 2, 14, 2, 4, 0, 0, 0 };
        for (u32 y = 0; y < 8; y++) {
            FillRow(sheet, tile, y, rows[y]);
        }
        for (u32 x = 0; x < n; x++) {
            SetPixel(sheet, tile, x, 2, 12);
        }
    }
    // Three tiles are needed because DrawStatus writes three in a row for the blank too.
    for (u32 tile = SHEET_BLANK; tile < SHEET_BLANK + 3; tile++) {
        const u8 rows[8] = { 15, 3, 3, 2, 2, 3, 3, 15 };
        for (u32 y = 0; y < 8; y++) {
            FillRow(sheet, tile, y, rows[y]);
        }
    }
}

// Status icons: a pill of the icon's colour holding as many light dots
// as its code.
void DrawStatusIcons(Sheet &sheet)
{
    const u8 colours[6] = { 0, 11, 13, 4, 9, 7 };
    // Starts at 1 because entry 0 of kStatusTiles points at the shared blank tiles, which must not
    // be drawn over.
    for (u32 code = 1; code <= 5; code++) {
        const u32 first = kStatusTiles[code];
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 24; x++) {
                u8 c = kBackground;
                const bool inside = y >= 1 && y <= 6 && x >= 1 && x <= 22;
                const bool corner = (y == 1 || y == 6) && (x == 1 || x == 22);
                if (inside && !corner) {
                    const bool rim = y == 1 || y == 6 || x == 1 || x == 22;
                    c = rim ? 2 : colours[code];
                    // Dots are 2 pixels wide and start every 4 pixels from x = 4: code 3 fills x
                    // 4-5, 8-9 and 12-13, and code 5 ends at 21, just inside the rim. The x >= 4
                    // test has to come before the subtractions, because x is unsigned and would
                    // wrap.
                    if (!rim && (y == 3 || y == 4) && x >= 4 && (x - 4) % 4 < 2 && (x - 4) / 4 < code) {
                        c = kBackground;
                    }
                }
                SetPixel(sheet, first + x / 8, x % 8, y, c);
            }
        }
    }
}

void DrawMarks(Sheet &sheet)
{
    static const char *const caught[8] = { "FF2222FF", "F2AAAA2F", "2AAAAAA2", "222FF222", "2EE2F2E2",
        "2EEEEEE2", "F2EEEE2F", "FF2222FF" };
    Draw(sheet, SHEET_CAUGHT, 1, caught);
    // Gender marks (left column) and the level label (right), 8 pixels
    // high from the middle of the upper tile, where the digits sit.
    static const char *const code0[8] = { "FFFF9999", "FFFFFF99", "FF9999F9", "F9FFFF9F", "F9FFFF9F",
        "F9FFFF9F", "FF9999FF", "FFFFFFFF" };
    static const char *const code1[8] = { "FFBBBFFF", "FBFFFBFF", "FBFFFBFF", "FBFFFBFF", "FFBBBFFF",
        "FFFBFFFF", "FBBBBBFF", "FFFBFFFF" };
    static const char *const none[8] = { "FFFFFFFF", "FFFFFFFF", "FFFFFFFF", "FFFFFFFF", "FFFFFFFF",
        "FFFFFFFF", "FFFFFFFF", "FFFFFFFF" };
    static const char *const label[8] = { "2FFFFFFF", "2FFFFFFF", "2FF2FFF2", "2FF2FFF2", "2FFF2F2F",
        "2FFF2F2F", "2222F2FF", "FFFFFFFF" };
    // Each entry makes a block of two columns, mark and level label, with the lower tiles 12
    // further on: 60 gives 60, 61, 72 and 73. DrawGender uses the same first tiles and the same
    // spacing.
    const struct {
        u32 first;
        const char *const *mark;
    } pairs[3] = { { 60, code1 }, { 62, code0 }, { 64, none } };
    for (const auto &p : pairs) {
        // The drawings start at pixel row 4, so they leave the top half of the upper tiles and the
        // bottom half of the lower ones untouched. Without this fill those halves would keep
        // colour 0 from the empty sheet.
        for (u32 t : { p.first, p.first + 1, p.first + 12, p.first + 13 }) {
            for (u32 y = 0; y < 8; y++) {
                FillRow(sheet, t, y, kBackground);
            }
        }
        Draw(sheet, p.first, 1, p.mark, 8, 4);
        Draw(sheet, p.first + 1, 1, label, 8, 4);
    }
    static const char *const hpLabel[8] = { "FFFFFFFFFFFFFFFF", "F2FF2FF2222FFFFF", "F2FF2FF2FFF2FFFF",
        "F2222FF2222FFFFF", "F2FF2FF2FFFFFFFF", "F2FF2FF2FFFFFFFF", "F2FF2FF2FFFFFFFF", "FFFFFFFFFFFFFFFF" };
    Draw(sheet, 0, 2, hpLabel);
    Draw(sheet, SHEET_HP_LABEL, 2, hpLabel);
    static const char *const barEnd[8] = { "FFFFFFFF", "3FFFFFFF", "3FFFFFFF", "3FFFFFFF", "3FFFFFFF",
        "3FFFFFFF", "3FFFFFFF", "FFFFFFFF" };
    Draw(sheet, SHEET_BAR_END, 1, barEnd);
    static const char *const slash[8] = { "FFFFFFFF", "FFFFFEFF", "FFFFEFFF", "FFFEFFFF", "FFEFFFFF",
        "FEFFFFFF", "EFFFFFFF", "FFFFFFFF" };
    Draw(sheet, SHEET_SLASH, 1, slash);
    static const char *const numbersLabel[8] = { "FFFFFFFF", "2F2FFFFF", "2F2FFFFF", "222FFFFF", "2F2FFFFF",
        "2F2FFFFF", "FFFFFFFF", "FFFFFFFF" };
    Draw(sheet, SHEET_NUMBERS_LABEL, 1, numbersLabel);
    for (u32 y = 0; y < 8; y++) {
        FillRow(sheet, SHEET_NUMBERS_BACKGROUND, y, kBackground);
        for (u32 t = 56; t < 59; t++) {
            FillRow(sheet, t, y, kBackground);
        }
    }
}

// The three steps write separate tiles, so their order does not matter. A tile that none of them
// writes stays all 0.
Sheet BuildSheet()
{
    Sheet sheet {};
    DrawBars(sheet);
    DrawStatusIcons(sheet);
    DrawMarks(sheet);
    return sheet;
}

// Built at the first call and then shared by all gauges. The sheet is static, so the pointers that
// SheetTile hands out do not expire between calls.
const Sheet &TheSheet()
{
    static const Sheet sheet = BuildSheet();
    return sheet;
}

// A number past the end of the sheet gives the blank tile instead of reading beyond the array.
const u8 *SheetTile(u32 tile)
{
    return TheSheet().data() + (tile < BATTLE_GAUGE_SHEET_TILES ? tile : static_cast<u32>(SHEET_BLANK)) * kTile;
}

// The sprite's characters in main OBJ memory: where they start, how many
// tiles the loaded image has and its bytes as loaded.
struct CharArea {
    // In bytes, while tiles counts whole tiles. picture is the loaded source, which the tile
    // writes here do not alter; DrawLevel depends on that.
    u32 offset;
    u32 tiles;
    const u8 *picture;
};

// Returns false, with area untouched, when any link between the gauge and its loaded image or its
// place in OBJ memory is missing. Callers react differently: BattleGauge_Redraw asserts and gives
// up, while StepBar goes on without drawing.
bool GetCharArea(const BattleGauge *gauge, CharArea *area)
{
    SpriteManager *manager = gauge->battleSystem != nullptr ? gauge->battleSystem->spriteManager : nullptr;
    if (gauge->sprite == nullptr || gauge->sprite->sprite == nullptr || manager == nullptr) {
        return false;
    }
    const SpriteResource *resource
        = SpriteResource_FindById(manager->collections[SPRITE_RESOURCE_CHARS], BattleGauge_GetCharsId(gauge));
    const CharacterData *chars = resource != nullptr ? SpriteResource_GetCharData(resource) : nullptr;
    ImageProxy *proxy = Sprite_GetImageProxy(gauge->sprite->sprite);
    if (chars == nullptr || chars->data == nullptr || proxy == nullptr
        || !ImageProxy_HasVramLocation(proxy, VRAM_KIND_MAIN_OBJ)) {
        return false;
    }
    area->offset = ImageProxy_GetVramLocation(proxy, VRAM_KIND_MAIN_OBJ);
    area->tiles = chars->size / kTile;
    area->picture = static_cast<const u8 *>(chars->data);
    return true;
}

// Tiles past a short image are dropped, never written beyond it.
void WriteTile(const CharArea &area, u8 at, const u8 *tile)
{
    // kNone needs its own test: in an image of more than 255 tiles, 255 would pass the size check
    // and a missing element would be drawn there.
    if (at == kNone || at >= area.tiles) {
        return;
    }
    GX_LoadMainObjChar(tile, area.offset + at * kTile, kTile);
    sTilesWritten++;
}

void WriteTiles(const CharArea &area, const u8 *positions, u32 count, const u8 *tiles)
{
    for (u32 i = 0; i < count; i++) {
        WriteTile(area, positions[i], tiles + i * kTile);
    }
}

void WriteSheetTile(const CharArea &area, u8 at, u32 sheetTile)
{
    WriteTile(area, at, SheetTile(sheetTile));
}

// Prints text into an off-screen window of width x 2 tiles and copies its
// rows to the two position lists.
void PrintText(BattleGauge *gauge, const CharArea &area, const String *text, u8 width, const u8 *upper,
    const u8 *lower)
{
    BattleSystem *system = gauge->battleSystem;
    Window window;
    Window_Init(&window);
    Window_AddOffscreen(system->bgConfig, &window, width, 2, 0, kBackground);
    if (window.pixels == nullptr) {
        return;
    }
    // Without a text the empty window is still copied below, so whatever the tiles showed before
    // is overwritten.
    if (text != nullptr) {
        TextPrinter_AddWithColors(&window, 0, text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kTextColours, nullptr);
    }
    // The window keeps its tiles row by row: the first width tiles are the upper half of the text,
    // the next width tiles the lower half. The text must be fully printed by now, which is why it
    // is printed in an instant mode.
    const auto *pixels = static_cast<const u8 *>(window.pixels);
    WriteTiles(area, upper, width, pixels);
    WriteTiles(area, lower, width, pixels + width * kTile);
    Window_Remove(&window);
}

// The caller owns the returned string and has to free it. The result is null when the battle has
// no message loader.
String *NewEntry(BattleSystem *system, u32 entry)
{
    return system->msgLoader != nullptr ? MessageLoader_GetNewString(system->msgLoader, entry) : nullptr;
}

// Puts the creature's nickname into template slot 0 and formats the name entry with it. If any
// piece is missing it logs that and hands PrintText a null text, which clears the name tiles
// rather than leaving an earlier name in them.
void DrawName(BattleGauge *gauge, const CharArea &area, const GaugeLayout &layout)
{
    BattleSystem *system = gauge->battleSystem;
    String *text = String_New(kNameLength, BATTLE_HEAP);
    String *entry = NewEntry(system, kNameEntry);
    // A slot past the party names no one.
    const bool inParty = gauge->partySlot < BattleSystem_GetPartyCount(system, gauge->battler);
    const CreatureRecord *creature
        = inParty ? BattleSystem_GetPartyCreature(system, gauge->battler, gauge->partySlot) : nullptr;
    const bool named = text != nullptr && entry != nullptr && creature != nullptr && system->strTemplate != nullptr;
    if (named) {
        StringTemplate_SetNickname(system->strTemplate, 0, Creature_GetBoxForm(creature));
        StringTemplate_Format(system->strTemplate, text, entry);
    } else {
        BattlePresentation_Log("BattleGauge_Redraw: no name");
    }
    PrintText(gauge, area, named ? text : nullptr, 8, layout.nameUpper, layout.nameLower);
    String_Free(entry);
    String_Free(text);
}

// count selects both the position table and whether slot 0 receives a number, so it has to agree
// with entryId: true goes with an entry that shows the count, false with the label.
void DrawKindText(BattleGauge *gauge, const CharArea &area, u32 entryId, bool count)
{
    BattleSystem *system = gauge->battleSystem;
    String *entry = NewEntry(system, entryId);
    String *text = String_New(kNameLength * 2, BATTLE_HEAP);
    if (entry != nullptr && text != nullptr && system->strTemplate != nullptr) {
        if (count) {
            StringTemplate_SetNumber(system->strTemplate, 0, gauge->shownCount, 2, NUMBER_FILL_SPACES, 1);
        }
        StringTemplate_Format(system->strTemplate, text, entry);
    } else {
        BattlePresentation_Log("BattleGauge_Redraw: no text");
    }
    const bool ready = entry != nullptr && text != nullptr;
    PrintText(gauge, area, ready ? text : nullptr, 13, count ? kCountUpper : kLabelUpper,
        count ? kCountLower : kLabelLower);
    String_Free(text);
    String_Free(entry);
}

// 3 digit tiles of the number font on its background.
bool RenderDigits(BattleGauge *gauge, s32 value, u32 fillMode, u8 *out)
{
    NumberFont *font = gauge->battleSystem->numberFont;
    if (font == nullptr) {
        return false;
    }
    // Repeats the 4-bit background colour in both nibbles so that one byte covers two pixels:
    // colour 3 gives 3 * 0x11 = 0x33. out must have room for three tiles.
    const u8 fill = static_cast<u8>((font->backgroundColor & 15) * 0x11);
    std::memset(out, fill, 3 * kTile);
    // Only three digits fit, so 1200 shows as 999, and a negative value shows as 0 instead of
    // turning into a huge unsigned number.
    const s32 shown = value < 0 ? 0 : value > 999 ? 999 : value;
    NumberFont_RenderNumberToTiles(font, static_cast<u32>(shown), 3, fillMode, out);
    return true;
}

void DrawNumber(BattleGauge *gauge, const CharArea &area, const u8 *positions, s32 value, u32 fillMode)
{
    // Testing the first position is enough, because a layout has either all three number tiles or
    // none.
    if (positions[0] == kNone) {
        return;
    }
    u8 digits[3 * kTile];
    if (RenderDigits(gauge, value, fillMode, digits)) {
        WriteTiles(area, positions, 3, digits);
    }
}

// The digits sit 4 pixels below the tile grid: their upper half ends the
// upper tiles, their lower half starts the lower ones.
void DrawLevel(BattleGauge *gauge, const CharArea &area, const GaugeLayout &layout)
{
    u8 digits[3 * kTile];
    const s32 level = gauge->level > kMaxLevel ? kMaxLevel : gauge->level;
    if (!RenderDigits(gauge, level, NUMBER_FILL_LEFT_ALIGN, digits)) {
        return;
    }
    for (u32 i = 0; i < 3; i++) {
        u8 upper[kTile] = {};
        u8 lower[kTile] = {};
        const u8 up = layout.levelUpper[i];
        const u8 down = layout.levelLower[i];
        // Starts from the image as loaded, not from what is on screen, so the rows around the
        // digits are restored and no earlier level shows through. A position past the image keeps
        // zeros here, and WriteTile then drops it.
        if (up < area.tiles) {
            std::memcpy(upper, area.picture + up * kTile, kTile);
        }
        if (down < area.tiles) {
            std::memcpy(lower, area.picture + down * kTile, kTile);
        }
        // 16 bytes are four pixel rows: digit rows 0-3 land in rows 4-7 of the upper tile, digit
        // rows 4-7 in rows 0-3 of the lower one.
        std::memcpy(upper + 16, digits + i * kTile, 16);
        std::memcpy(lower, digits + i * kTile + 16, 16);
        WriteTile(area, up, upper);
        WriteTile(area, down, lower);
    }
}

// The level label is part of these tiles, so they are drawn for other gender values as well: block
// 64 has the label beside an empty mark.
void DrawGender(const BattleGauge *gauge, const CharArea &area, const GaugeLayout &layout)
{
    const u32 first = gauge->gender == 0 ? 62 : gauge->gender == 1 ? 60 : 64;
    WriteSheetTile(area, layout.genderUpper[0], first);
    WriteSheetTile(area, layout.genderUpper[1], first + 1);
    WriteSheetTile(area, layout.genderLower[0], first + 12);
    WriteSheetTile(area, layout.genderLower[1], first + 13);
}

void DrawStatus(const BattleGauge *gauge, const CharArea &area, const GaugeLayout &layout)
{
    const u32 first = gauge->statusIcon < 6 ? kStatusTiles[gauge->statusIcon] : static_cast<u32>(SHEET_BLANK);
    for (u32 i = 0; i < 3; i++) {
        WriteSheetTile(area, layout.status[i], first + i);
    }
}

// The colour follows the pixels being shown, not hp, so it can change while the bar is still
// moving. Each fill entry is 0 to 8, which keeps base + fill within the nine tiles of its colour.
void DrawHpBar(BattleGauge *gauge, const CharArea &area)
{
    u8 fill[kHpTiles];
    const u32 pixels = BattleGauge_GetBarFill(gauge->maxHp, gauge->hp, gauge->hpChange, &gauge->hpBarState, fill,
        kHpTiles);
    const u32 level = HpBar_GetColourLevelFromPixels(pixels, kHpTiles * 8);
    const u32 base = level == 3 ? SHEET_HP_HIGH : level == 2 ? SHEET_HP_MIDDLE : SHEET_HP_LOW;
    const GaugeLayout &layout = LayoutOf(gauge->kind);
    for (u32 i = 0; i < kHpTiles; i++) {
        WriteSheetTile(area, layout.bar[i], base + fill[i]);
    }
}

void DrawExpBar(BattleGauge *gauge, const CharArea &area)
{
    u8 fill[kExpTiles];
    BattleGauge_GetBarFill(gauge->expSpan, gauge->exp, gauge->expChange, &gauge->expBarState, fill, kExpTiles);
    // At the top level the bar is shown empty, whatever exp holds.
    if (gauge->level >= kMaxLevel) {
        std::memset(fill, 0, sizeof fill);
    }
    const GaugeLayout &layout = LayoutOf(gauge->kind);
    for (u32 i = 0; i < kExpTiles; i++) {
        WriteSheetTile(area, layout.exp[i], SHEET_EXP + fill[i]);
    }
}

enum BarKind { BAR_HP, BAR_EXP };

// Moves one bar by one step, draws it and returns the value to show, or -1 when the bar was
// already at its target. The value advances even if there is nothing to draw on, so a caller
// waiting for -1 still gets it.
s32 StepBar(BattleGauge *gauge, BarKind which)
{
    s32 value = -1;
    if (which == BAR_HP) {
        value = BattleGauge_StepBarValue(gauge->maxHp, gauge->hp, gauge->hpChange, &gauge->hpBarState, kHpTiles, 1);
    } else {
        // Sets the speed to about one pixel a step. Gaining 480 of a span of 960 moves a 96-pixel
        // bar by 48 pixels, so the speed is 480 / 48 = 10. A distance of 0 is raised to 1 to avoid
        // dividing by zero.
        u32 distance = BattleGauge_GetBarPixelDistance(gauge->exp, gauge->expChange, gauge->expSpan, kExpTiles);
        distance = distance == 0 ? 1 : distance;
        u32 speed = static_cast<u32>(std::abs(gauge->expChange / static_cast<s32>(distance)));
        // A speed that would wrap to 0 would never reach the target.
        speed = speed > 0xFFFF ? 0xFFFF : speed == 0 ? 1 : speed;
        value = BattleGauge_StepBarValue(gauge->expSpan, gauge->exp, gauge->expChange, &gauge->expBarState,
            kExpTiles, speed);
    }
    CharArea area {};
    if (GetCharArea(gauge, &area)) {
        if (which == BAR_EXP) {
            DrawExpBar(gauge, area);
        } else if ((gauge->flags & BATTLE_GAUGE_HP_NUMBERS) == 0) {
            // Left out while the numbers are on, since in the double layout the bar would be drawn
            // over them.
            DrawHpBar(gauge, area);
        }
    }
    // Cleared only after drawing: the draw functions read the state to know how far the bar
    // reaches, so clearing it earlier would draw a finished bar as almost empty.
    if (value == -1) {
        (which == BAR_HP ? gauge->hpBarState : gauge->expBarState) = 0;
    }
    return value;
}

// Clamps the value first, so a value out of range from the payload starts
// at its bound instead of animating back from it.
void BeginChange(s32 *value, s32 *max, s32 *change, s32 *state, s32 delta)
{
    *state = BATTLE_GAUGE_BAR_NOT_STARTED;
    *max = *max < 0 ? 0 : *max;
    *value = *value < 0 ? 0 : *value > *max ? *max : *value;
    // Worked out in 64 bits so that a large delta cannot overflow. The change is stored with the
    // opposite sign, so the end value is value - change: value 30 with delta -50 aims at -20,
    // delta is cut to -30, the change becomes 30 and the end value 0.
    const s64 target = static_cast<s64>(*value) + delta;
    if (target < 0) {
        delta = -*value;
    } else if (target > *max) {
        delta = *max - *value;
    }
    *change = -delta;
}

// Drops the parts a gauge kind cannot show, so callers may ask for more than a kind has. The count
// kinds keep nothing but their own label and count. battleSystem is read without a check here;
// BattleGauge_Redraw tests it first.
u32 KindMask(const BattleGauge *gauge, u32 flags)
{
    switch (gauge->kind) {
    case BATTLE_GAUGE_PLAYER_COUNT:
        return flags & (BATTLE_GAUGE_DRAW_LABEL | BATTLE_GAUGE_DRAW_COUNT);
    case BATTLE_GAUGE_PLAYER_COUNT_ALT:
        return flags & (BATTLE_GAUGE_DRAW_LABEL_ALT | BATTLE_GAUGE_DRAW_COUNT_ALT);
    default:
        break;
    }
    flags &= ~0x3C00u;
    switch (gauge->kind) {
    case BATTLE_GAUGE_PLAYER_SINGLE:
        flags &= ~static_cast<u32>(BATTLE_GAUGE_DRAW_CAUGHT);
        break;
    case BATTLE_GAUGE_PLAYER_FIRST:
    case BATTLE_GAUGE_PLAYER_SECOND:
        flags &= ~0x220u;
        // Bar and numbers share tiles on these gauges, so the HP_NUMBERS flag decides which of the
        // two requests gets through.
        flags &= (gauge->flags & BATTLE_GAUGE_HP_NUMBERS) != 0 ? ~0x1u : ~0x6u;
        break;
    default:
        flags &= ~0x26u;
        break;
    }
    if ((gauge->battleSystem->battleType & 1) != 0) {
        flags &= ~static_cast<u32>(BATTLE_GAUGE_DRAW_CAUGHT);
    }
    return flags;
}

} // namespace

const u8 *BattleGauge_GetTileSheet()
{
    return TheSheet().data();
}

u32 BattleGauge_GetTilesWritten()
{
    return sTilesWritten;
}

// hp is the number to print and may differ from gauge->hp, which lets BattleGauge_StepHpChange
// show values along the way. Asking for the HP or EXP bar begins a change of 0 and so discards one
// that is still running; do not request a bar in the middle of its animation.
void BattleGauge_Redraw(BattleGauge *gauge, s32 hp, u32 flags)
{
    CharArea area {};
    if (gauge == nullptr || gauge->battleSystem == nullptr || !GetCharArea(gauge, &area)) {
        Debug_AssertFailed();
        return;
    }
    flags = KindMask(gauge, flags);
    const GaugeLayout &layout = LayoutOf(gauge->kind);
    if ((flags & BATTLE_GAUGE_DRAW_HP_BAR) != 0) {
        // With a change of 0 the state starts at its target, so the single step below draws the
        // bar at the current value and ends at once.
        BattleGauge_BeginHpChange(gauge, 0);
        StepBar(gauge, BAR_HP);
    }
    if ((flags & BATTLE_GAUGE_DRAW_HP) != 0) {
        DrawNumber(gauge, area, layout.hp, hp, NUMBER_FILL_SPACES);
    }
    if ((flags & BATTLE_GAUGE_DRAW_MAX_HP) != 0) {
        DrawNumber(gauge, area, layout.maxHp, gauge->maxHp, NUMBER_FILL_LEFT_ALIGN);
    }
    if ((flags & (BATTLE_GAUGE_DRAW_GENDER | BATTLE_GAUGE_DRAW_GENDER_ALT)) != 0) {
        DrawGender(gauge, area, layout);
    }
    if ((flags & BATTLE_GAUGE_DRAW_LEVEL) != 0) {
        DrawLevel(gauge, area, layout);
    }
    if ((flags & BATTLE_GAUGE_DRAW_NAME) != 0) {
        DrawName(gauge, area, layout);
    }
    if ((flags & BATTLE_GAUGE_DRAW_EXP_BAR) != 0) {
        BattleGauge_BeginExpChange(gauge, 0);
        StepBar(gauge, BAR_EXP);
    }
    if ((flags & BATTLE_GAUGE_DRAW_CAUGHT) != 0) {
        WriteSheetTile(area, layout.caught, gauge->caught == 1 ? SHEET_CAUGHT : SHEET_BLANK);
    }
    if ((flags & BATTLE_GAUGE_DRAW_STATUS) != 0) {
        DrawStatus(gauge, area, layout);
    }
    const bool alt = gauge->kind == BATTLE_GAUGE_PLAYER_COUNT_ALT;
    if ((flags & (BATTLE_GAUGE_DRAW_LABEL | BATTLE_GAUGE_DRAW_LABEL_ALT)) != 0) {
        DrawKindText(gauge, area, alt ? 1220 : 950, false);
    }
    if ((flags & (BATTLE_GAUGE_DRAW_COUNT | BATTLE_GAUGE_DRAW_COUNT_ALT)) != 0) {
        DrawKindText(gauge, area, alt ? 1221 : 951, true);
    }
}

void BattleGauge_ToggleHpDisplay(BattleGauge *gauge)
{
    if (gauge == nullptr
        || (gauge->kind != BATTLE_GAUGE_PLAYER_FIRST && gauge->kind != BATTLE_GAUGE_PLAYER_SECOND)) {
        return;
    }
    // Flipped before any drawing, because KindMask and StepBar read the flag to choose between bar
    // and numbers. It stays flipped even when there is nothing to draw on, so the next redraw
    // follows the new choice.
    gauge->flags ^= BATTLE_GAUGE_HP_NUMBERS;
    CharArea area {};
    if (!GetCharArea(gauge, &area)) {
        return;
    }
    if ((gauge->flags & BATTLE_GAUGE_HP_NUMBERS) != 0) {
        WriteSheetTile(area, 39, SHEET_NUMBERS_LABEL);
        WriteSheetTile(area, 103, SHEET_NUMBERS_BACKGROUND);
        // Tile 99 lies between the hp digits at 96-98 and the maximum at 100-102. Redraw writes
        // only the digits, so without this line a piece of the bar would remain between them.
        WriteSheetTile(area, 99, SHEET_SLASH);
        BattleGauge_Redraw(gauge, gauge->hp, BATTLE_GAUGE_DRAW_HP | BATTLE_GAUGE_DRAW_MAX_HP);
    } else {
        WriteSheetTile(area, 38, SHEET_HP_LABEL);
        WriteSheetTile(area, 39, SHEET_HP_LABEL + 1);
        // The bar stops at tile 101, so 102, which held the last digit of the maximum, and 103
        // have to be replaced separately.
        WriteSheetTile(area, 102, SHEET_BAR_END);
        WriteSheetTile(area, 103, SHEET_BLANK);
        BattleGauge_Redraw(gauge, gauge->hp, BATTLE_GAUGE_DRAW_HP_BAR);
    }
}

// delta is positive for a gain and negative for a loss. Call this before the first
// BattleGauge_StepHpChange of a change, since it sets up the state that the steps continue from.
void BattleGauge_BeginHpChange(BattleGauge *gauge, s32 delta)
{
    BeginChange(&gauge->hp, &gauge->maxHp, &gauge->hpChange, &gauge->hpBarState, delta);
}

s32 BattleGauge_StepHpChange(BattleGauge *gauge)
{
    if (gauge->sprite == nullptr) {
        // Nothing to animate: the change lands at once.
        gauge->hp -= gauge->hpChange;
        gauge->hpChange = 0;
        BattlePresentation_Log("BattleGauge_StepHpChange: no sprite");
        return -1;
    }
    // hp keeps its old value until the bar arrives. Every step works out the target as hp -
    // hpChange, so altering hp along the way would shift the target.
    s32 value = StepBar(gauge, BAR_HP);
    s32 shown = value;
    if (value == -1) {
        gauge->hp -= gauge->hpChange;
        // Zeroed together with the update above, so that a further call cannot take the same
        // change off twice.
        gauge->hpChange = 0;
        shown = gauge->hp;
    }
    // Asks for the number only. Adding the bar would begin a change of 0 and cancel the running
    // one.
    BattleGauge_Redraw(gauge, shown, BATTLE_GAUGE_DRAW_HP);
    return value;
}

void BattleGauge_BeginExpChange(BattleGauge *gauge, s32 delta)
{
    BeginChange(&gauge->exp, &gauge->expSpan, &gauge->expChange, &gauge->expBarState, delta);
}

s32 BattleGauge_StepExpChange(BattleGauge *gauge)
{
    if (gauge->sprite == nullptr) {
        gauge->exp -= gauge->expChange;
        gauge->expChange = 0;
        BattlePresentation_Log("BattleGauge_StepExpChange: no sprite");
        return -1;
    }
    // No redraw follows as it does for HP: the bar is all that shows exp, and this call has
    // already drawn it.
    const s32 value = StepBar(gauge, BAR_EXP);
    if (value == -1) {
        gauge->exp -= gauge->expChange;
        gauge->expChange = 0;
    }
    return value;
}

// Moves the state one step towards current - change and returns the value to show. On arrival it
// returns the target, and -1 only on the next call, so the final position is seen before the
// caller finishes. If max is at least the bar's width in pixels, the state is the value itself and
// moves by speed; otherwise it is the value times 256 and speed is not used.
s32 BattleGauge_StepBarValue(s32 max, s32 current, s32 change, s32 *state, u32 tiles, u32 speed)
{
    const s64 width = static_cast<s64>(tiles) * 8;
    const bool direct = max >= width;
    if (*state == BATTLE_GAUGE_BAR_NOT_STARTED) {
        *state = direct ? current : current * 256;
    }
    s64 target = static_cast<s64>(current) - change;
    target = target < 0 ? 0 : target > max ? (max < 0 ? 0 : max) : target;
    if (direct) {
        if (*state == target) {
            return -1;
        }
        // The cast to s64 matters: speed is unsigned, and in 32 bits a result below 0 would wrap
        // to a huge number and miss the clamp to the target.
        const s64 moved = change < 0 ? static_cast<s64>(*state) + speed : static_cast<s64>(*state) - speed;
        *state = static_cast<s32>(change < 0 ? (moved > target ? target : moved) : (moved < target ? target : moved));
        return *state;
    }
    if ((*state >> 8) == target && (*state & 0xFF) == 0) {
        return -1;
    }
    // One step is one pixel's worth of value in 1/256 units. For max 20 on 48 pixels it is 20 *
    // 256 / 48 = 106, so going from 20 to 15 takes the state from 5120 to 5014 and on, until step
    // 13 passes 3840 and is set to exactly that.
    const s32 step = static_cast<s32>((max > 0 ? max : 1) * 256 / width);
    if (change < 0) {
        *state += step;
        const s32 value = *state >> 8;
        if (value < target) {
            return value;
        }
    } else {
        *state -= step;
        // A falling value is rounded up, so the number does not reach the target before the bar
        // does: state 5014 is about 19.6 and shows as 20. A rising value is rounded down for the
        // same reason.
        const s32 value = (*state & 0xFF) != 0 ? (*state >> 8) + 1 : *state >> 8;
        if (value > target) {
            return value;
        }
    }
    *state = static_cast<s32>(target * 256);
    return static_cast<s32>(target);
}

// Converts the state to pixels, spreads them over the tiles from the left and returns their total.
// fill needs room for tiles entries, and tiles must be at least 1. With a null pointer the result
// is 0 and fill is not written.
u32 BattleGauge_GetBarFill(s32 max, s32 current, s32 change, const s32 *state, u8 *fill, u32 tiles)
{
    if (state == nullptr || fill == nullptr) {
        return 0;
    }
    const s64 width = static_cast<s64>(tiles) * 8;
    const s64 top = max > 0 ? max : 1;
    s64 target = static_cast<s64>(current) - change;
    target = target < 0 ? 0 : target > top ? top : target;
    std::memset(fill, 0, tiles);
    // Has to be the same test as in BattleGauge_StepBarValue, or the state would be read at the
    // wrong scale by a factor of 256.
    const bool direct = top >= width;
    s64 value = *state < 0 ? 0 : *state;
    s64 pixels = direct ? value * width / top : (value * width / top) >> 8;
    pixels = pixels > width ? width : pixels;
    // A value that will not end at 0 keeps at least one pixel: 1 of 200 on 48 pixels works out as
    // 0 but shows 1.
    if (pixels == 0 && target > 0) {
        fill[0] = 1;
        return 1;
    }
    for (u32 i = 0; i < tiles; i++) {
        // For 20 pixels the tiles get 8, 8, 4 and then 0.
        const s64 left = pixels - static_cast<s64>(i) * 8;
        fill[i] = static_cast<u8>(left >= 8 ? 8 : left > 0 ? left : 0);
    }
    return static_cast<u32>(pixels);
}

u32 BattleGauge_GetBarPixelDistance(s32 current, s32 change, s32 max, u32 tiles)
{
    const s64 top = max > 0 ? max : 1;
    s64 target = static_cast<s64>(current) - change;
    target = target < 0 ? 0 : target > top ? top : target;
    const s64 width = static_cast<s64>(tiles) * 8;
    const s64 now = current < 0 ? 0 : current > top ? top : current;
    // s8 holds at most 127, so this works for bars of up to 15 tiles; the EXP bar's 12 tiles make
    // 96 pixels.
    const s8 from = static_cast<s8>(width * now / top);
    const s8 to = static_cast<s8>(width * target / top);
    return static_cast<u32>(std::abs(from - to));
}
