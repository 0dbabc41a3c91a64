/*
 * Draws the badge case and its lid on the main screen and the card on the sub screen.
 * TrainerCardDraw_Setup builds the background config, loads the graphics and prints the front;
 * while the config in the card is null, the later drawing calls do nothing. Texts go through one
 * shared template into windows, which are then copied to VRAM. The two sides share the face
 * layer's tile memory, so TrainerCardDraw_Side rebuilds the face after card->side changes.
 * TrainerCardDraw_Teardown frees the config last.
 */
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/play_time.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "fx/fx_types.h"
#include "gx/gx_vram.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr u32 kHeap = TRAINER_CARD_HEAP;
constexpr u32 kArchive = TRAINER_CARD_ARCHIVE;
constexpr u32 kColours = 1u << 16 | 2u << 8 | 0u;
constexpr s32 kOne = 4096;

const VramBankTemplate kBanks = { GX_VRAM_E, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, GX_VRAM_I, 0, 0, 0 };
// Main mode 1 makes BG3 affine, for the lid; sub mode 4 makes BG2 affine and BG3 extended affine.
// The types in kLayers have to match these modes.
const BgGraphicsModes kModes = { 1, 1, 4, 0 };

struct LayerPlace {
    u8 layer;
    u8 type;
    u8 colorMode;
    u32 bufferSize;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// The buffers hold 32 x 32 entries of two bytes, or of one byte for the affine layers. The face is
// extended affine because it scales for the flip and its windows use tiles up to 472, which a
// one-byte entry could not name. A lower priority number lies in front, so the lid covers the
// case.
constexpr LayerPlace kLayers[] = {
    { TRAINER_CARD_LAYER_CASE, BG_TYPE_TEXT, 0, 2048, 31, 0, 3 },
    { TRAINER_CARD_LAYER_LID, BG_TYPE_AFFINE, 1, 1024, 30, 2, 0 },
    { TRAINER_CARD_LAYER_BACKGROUND, BG_TYPE_TEXT, 0, 2048, 31, 0, 3 },
    { TRAINER_CARD_LAYER_FRAME, BG_TYPE_AFFINE, 1, 1024, 30, 2, 2 },
    { TRAINER_CARD_LAYER_FACE, BG_TYPE_EXTENDED_AFFINE, 1, 2048, 28, 4, 0 },
};

struct WindowPlace {
    u8 left, top, width, height;
    u16 baseTile;
};
// Within a side each base tile is the previous one plus width x height: 111 + 17 x 2 = 145. The
// back starts at 193, just past the signature's tiles 1-192, and its 193-472 overlap the front's
// 111-392, so only one side fits in tile memory at a time. Enlarging a window moves the bases
// after it.
constexpr WindowPlace kWindows[TRAINER_CARD_WINDOWS] = {
    { 2, 4, 17, 2, 111 },
    { 2, 6, 17, 2, 145 },
    { 2, 9, 17, 2, 179 },
    { 2, 12, 17, 2, 213 },
    { 2, 15, 17, 2, 247 },
    { 2, 18, 28, 2, 281 },
    { 2, 20, 28, 2, 337 },
    { 2, 2, 28, 4, 193 },
    { 2, 7, 28, 2, 305 },
    { 2, 9, 28, 2, 361 },
    { 2, 11, 28, 2, 417 },
};
constexpr u32 kFrontWindows = 7;

// Entries 0-10 are the labels of the windows with the same index, and 11 is the colon. ENTRY_COUNT
// is a text for windows 8 and 10, not the size of this list.
enum Entry : u32 {
    ENTRY_PLACEHOLDER = 12,
    ENTRY_MONEY = 14,
    ENTRY_TIME = 15,
    ENTRY_LIVE_TIME = 16,
    ENTRY_DATE = 17,
    ENTRY_COUNT_B = 18,
    ENTRY_COUNT_C = 19,
    ENTRY_NO_DATE = 20,
    ENTRY_INDEX = 21,
    ENTRY_COUNT = 22,
};

constexpr u32 kColonX = 205;

// The case shown now, for the badges' pixel test (one card at a time).
BgConfig *sCaseConfig = nullptr;
constexpr u32 kColonWidth = 5;

// Lets the loaders skip a member that is absent or under 8 bytes, so the layer or palette keeps
// what it had.
bool MemberReadable(u32 member)
{
    return Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= 8;
}

// A first byte of 0x10 marks the LZ77 format of the console's own decompressor.
int IsCompressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

void LoadTiles(BgConfig *config, u32 member, u32 layer)
{
    if (MemberReadable(member)) {
        Graphics_LoadBgTiles(kArchive, member, config, layer, 0, 0, IsCompressed(member), kHeap);
    }
}

void LoadTilemap(BgConfig *config, u32 member, u32 layer)
{
    if (MemberReadable(member)) {
        Graphics_LoadBgTilemap(kArchive, member, config, layer, 0, 0, IsCompressed(member), kHeap);
    }
}

// Colours [first, first + count) of a member to the same colours of a screen,
// or to `destination` when given.
void LoadColours(u32 member, u32 target, u32 first, u32 count, u32 destination)
{
    if (MemberReadable(member)) {
        Graphics_LoadPaletteWithSrcOffset(kArchive, member, target, first * 2, destination * 2, count * 2, kHeap);
    }
}

// The full 256-colour loads come first and the narrower ones replace parts of them; in the other
// order those parts would be lost. LoadPicture replaces sub colours from 64 on, so it has to run
// after this.
void LoadPalettes(const TrainerCardScreen *card)
{
    const TrainerCardFace &face = card->face;
    LoadColours(0, GRAPHICS_PALETTE_SUB_BG, 0, 256, 0);
    LoadColours(face.cardPalette, GRAPHICS_PALETTE_SUB_BG, 16, 48, 16);
    LoadColours(face.cardPalette, GRAPHICS_PALETTE_SUB_BG, 240, 16, 240);
    LoadColours(13, GRAPHICS_PALETTE_MAIN_BG, 0, 256, 0);
    LoadColours(face.versionPalette, GRAPHICS_PALETTE_MAIN_BG, 0, 16, 0);
    LoadColours(face.versionPalette, GRAPHICS_PALETTE_SUB_BG, 0, 16, 0);
}

void LoadPicture(TrainerCardScreen *card)
{
    const TrainerCardFace &face = card->face;
    BgConfig *config = card->bgConfig;
    LoadTiles(config, face.pictureCharacter, TRAINER_CARD_LAYER_FACE);
    LoadTilemap(config, face.pictureScreen, TRAINER_CARD_LAYER_FACE);
    // An appearance takes one row of 16 colours: row 3 is colours 48-63 of the member, placed at
    // 64-79. Without one, a palette member of 0 leaves the colours as LoadPalettes set them.
    if (face.appearance != TRAINER_CARD_NO_APPEARANCE) {
        LoadColours(face.picturePalette, GRAPHICS_PALETTE_SUB_BG, 16u * face.picturePaletteRow, 16, 64);
    } else if (face.picturePalette != 0) {
        LoadColours(face.picturePalette, GRAPHICS_PALETTE_SUB_BG, 0, 32, 64);
    }
}

// Falls back to a new empty string when the entry can't be had, so callers can measure, print and
// free the result without a test. The caller owns it.
String *Text(const TrainerCardScreen *card, u32 entry)
{
    String *text = MessageLoader_GetNewString(card->texts, entry);
    return text != nullptr ? text : String_New(1, kHeap);
}

// Uses the template slots as they stand now. The texts share them, so a text's slots must be set
// before its own call.
String *Formatted(const TrainerCardScreen *card, u32 entry)
{
    String *text = MessageLoader_GetNewFormattedString(card->format, card->texts, entry, kHeap);
    return text != nullptr ? text : String_New(1, kHeap);
}

// Draws into the window's buffer at once, so callers free the string right after.
// Window_PutAndCopy must follow to show it.
void Print(Window *window, String *text, u32 x, u32 y)
{
    TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
}

// Printed so that it ends at `edge`, then freed.
void PrintRight(Window *window, String *text, u32 edge, u32 y)
{
    const s32 width = Font_GetStringWidth(0, text, 0);
    // A text 40 wide with edge 136 starts at 96. One wider than the edge starts at 0, as a
    // negative x would turn into a huge u32.
    Print(window, text, static_cast<u32>(std::max<s32>(0, static_cast<s32>(edge) - width)), y);
    String_Free(text);
}

String *Number(u32 value, u32 digits, u32 fill)
{
    String *text = String_New(16, kHeap);
    String_FormatInt(text, static_cast<s32>(value), digits, fill, 1);
    return text;
}

void SetNumber(TrainerCardScreen *card, u32 slot, u32 value, u32 digits, u32 fill)
{
    StringTemplate_SetNumber(card->format, slot, static_cast<s32>(value), digits, fill, 1);
}

void PrintLabel(TrainerCardScreen *card, u32 index)
{
    String *label = Text(card, index);
    Print(&card->windows[index], label, 0, 0);
    String_Free(label);
}

void PrintDate(TrainerCardScreen *card, Window *window, const u8 *date, u32 y)
{
    SetNumber(card, 0, date[0] % 100u, 2, NUMBER_FILL_ZEROS);
    if (date[1] >= 1 && date[1] <= 12) {
        StringTemplate_SetMonthName(card->format, 1, date[1]);
    }
    SetNumber(card, 2, std::min<u32>(date[2], 99), 2, NUMBER_FILL_ZEROS);
    PrintRight(window, Formatted(card, ENTRY_DATE), 224, y);
}

void PrintTime(TrainerCardScreen *card, Window *window, u32 entry, u32 hours, u32 minutes, u32 y)
{
    SetNumber(card, 0, std::min<u32>(hours, 999), 3, NUMBER_FILL_SPACES);
    SetNumber(card, 1, std::min<u32>(minutes, 59), 2, NUMBER_FILL_ZEROS);
    PrintRight(window, Formatted(card, entry), 224, y);
}

// The windows are cleared and labelled, then filled in, then sent to VRAM in a last loop. Numbers
// that could outgrow their digits are capped: money of 1,500,000 shows 999999. Without showIndex
// window 3 is still sent, blank, to replace what its tiles held.
void PrintFront(TrainerCardScreen *card)
{
    const TrainerCardRecord *record = card->record;
    Window *w = card->windows;
    for (u32 i = 0; i < kFrontWindows; i++) {
        Window_FillColor(&w[i], 0);
        if (i != 3 || card->face.showIndex != 0) {
            PrintLabel(card, i);
        }
    }
    PrintRight(&w[0], Number(record->trainerId, 5, NUMBER_FILL_ZEROS), 136, 0);
    String *name = String_New(TRAINER_CARD_NAME_LENGTH + 1, kHeap);
    u16 chars[TRAINER_CARD_NAME_LENGTH] {};
    // The record is packed, so the name goes through an aligned array before it is read as u16. It
    // may fill all 8 characters without an end mark, so nameLength sets the count.
    std::memcpy(chars, reinterpret_cast<const u8 *>(record) + offsetof(TrainerCardRecord, name), sizeof(chars));
    String_CopyCharsN(name, chars, card->face.nameLength);
    PrintRight(&w[1], name, 136, 0);
    SetNumber(card, 0, std::min<u32>(record->money, 999'999), 6, NUMBER_FILL_LEFT_ALIGN);
    PrintRight(&w[2], Formatted(card, ENTRY_MONEY), 136, 0);
    if (card->face.showIndex != 0) {
        SetNumber(card, 0, std::min<u32>(record->seenCount, 999), 3, NUMBER_FILL_LEFT_ALIGN);
        PrintRight(&w[3], Formatted(card, ENTRY_INDEX), 136, 0);
    }
    PrintRight(&w[4], Number(std::min<u32>(record->record1, 999'999'999), 9, NUMBER_FILL_SPACES), 136, 0);
    PrintTime(card, &w[5], card->face.live != 0 ? ENTRY_LIVE_TIME : ENTRY_TIME, card->shownHours, card->shownMinutes, 0);
    PrintDate(card, &w[6], record->startDate, 0);
    for (u32 i = 0; i < kFrontWindows; i++) {
        Window_PutAndCopy(&w[i]);
    }
}

void PrintBack(TrainerCardScreen *card)
{
    const TrainerCardRecord *record = card->record;
    Window *w = card->windows;
    for (u32 i = kFrontWindows; i < TRAINER_CARD_WINDOWS; i++) {
        Window_FillColor(&w[i], 0);
        PrintLabel(card, i);
    }
    // Window 7 is four tiles high and holds two lines, the date at y 0 and the time at y 16.
    if (card->face.hasClearDate != 0) {
        PrintDate(card, &w[7], record->clearDate, 0);
        PrintTime(card, &w[7], ENTRY_TIME, record->clearHour, record->clearMinute, 16);
    } else {
        PrintRight(&w[7], Text(card, ENTRY_NO_DATE), 224, 0);
        String *placeholder = Text(card, ENTRY_PLACEHOLDER);
        StringTemplate_SetSlot(card->format, 0, placeholder, nullptr);
        StringTemplate_SetSlot(card->format, 1, placeholder, nullptr);
        String_Free(placeholder);
        PrintRight(&w[7], Formatted(card, ENTRY_TIME), 224, 16);
    }
    SetNumber(card, 0, std::min<u32>(record->battleSum, 999'999), 6, NUMBER_FILL_LEFT_ALIGN);
    PrintRight(&w[8], Formatted(card, ENTRY_COUNT), 224, 0);
    String *b = Text(card, ENTRY_COUNT_B);
    Print(&w[9], b, 112, 0);
    String_Free(b);
    PrintRight(&w[9], Number(std::min<u32>(record->tradeSum, 9'999), 4, NUMBER_FILL_SPACES), 160, 0);
    String *c = Text(card, ENTRY_COUNT_C);
    Print(&w[9], c, 176, 0);
    String_Free(c);
    PrintRight(&w[9], Number(std::min<u32>(record->linkSum, 9'999), 4, NUMBER_FILL_SPACES), 224, 0);
    SetNumber(card, 0, std::min<u32>(record->winSum, 99'999), 6, NUMBER_FILL_LEFT_ALIGN);
    PrintRight(&w[10], Formatted(card, ENTRY_COUNT), 224, 0);
    for (u32 i = kFrontWindows; i < TRAINER_CARD_WINDOWS; i++) {
        Window_PutAndCopy(&w[i]);
    }
}

// The unpacked pixels are already 256-colour tiles (one byte a pixel, 64 a
// tile): tiles 1-192 of the face, placed 24 x 8 from (4, 14).
void DrawSignature(TrainerCardScreen *card)
{
    BgConfig *config = card->bgConfig;
    // Loading starts at tile 1 because tile 0 is the blank one that cleared map entries show.
    Bg_LoadTiles(config, TRAINER_CARD_LAYER_FACE, card->signature, TRAINER_CARD_SIGNATURE_PIXELS, 1);
    auto *map = static_cast<u16 *>(Bg_GetTilemapBuffer(config, TRAINER_CARD_LAYER_FACE));
    if (map == nullptr) {
        return;
    }
    for (u32 row = 0; row < TRAINER_CARD_SIGNATURE_HEIGHT / 8; row++) {
        for (u32 column = 0; column < TRAINER_CARD_SIGNATURE_WIDTH / 8; column++) {
            map[(TRAINER_CARD_SIGNATURE_ROW + row) * 32 + TRAINER_CARD_SIGNATURE_COLUMN + column]
                = static_cast<u16>(1 + row * 24 + column);
        }
    }
    Bg_CopyTilemapToVram(config, TRAINER_CARD_LAYER_FACE);
}

// Each set bit of the record's reserved byte puts a mark on the lid, in two rows of four; bit 5
// starts at row 11, column 10. This edits the map buffer, so it runs after the lid's tilemap is
// loaded and before it is copied to VRAM.
void DrawMarks(TrainerCardScreen *card)
{
    auto *map = static_cast<u8 *>(Bg_GetTilemapBuffer(card->bgConfig, TRAINER_CARD_LAYER_LID));
    if (map == nullptr) {
        return;
    }
    for (u32 n = 0; n < 8; n++) {
        if ((card->record->reserved & 1u << n) == 0) {
            continue;
        }
        for (u32 row = 0; row < 5; row++) {
            for (u32 column = 0; column < 5; column++) {
                // The mark's tiles lie in a sheet 16 tiles wide. The highest is 186 + 64 + 4 =
                // 254, which still fits the one-byte entry of an affine map.
                map[(4 + 7 * (n / 4) + row) * 32 + 3 + 7 * (n % 4) + column]
                    = static_cast<u8>(186 + 16 * row + column);
            }
        }
    }
}

// An affine matrix maps the screen to the picture, so it holds the inverse of the scale: 128 gives
// 131072, or 32.0, which draws the layer at 1/32 of its size. The floor of 1 prevents a division
// by zero. The centre is the point that stays in place.
void WriteScale(BgConfig *config, u32 layer, s32 xScale, s32 yScale, s32 centreX, s32 centreY)
{
    FixedMtx22 matrix {};
    matrix.m[0][0] = kOne * kOne / std::max<s32>(1, xScale);
    matrix.m[1][1] = kOne * kOne / std::max<s32>(1, yScale);
    Bg_SetAffineParams(config, layer, &matrix, centreX, centreY);
}

} // namespace

// Prints the front, so card->side must be 0 and the shown hours and minutes already set. The
// layers are switched on last, once their contents are in place.
void TrainerCardDraw_Setup(TrainerCardScreen *card)
{
    if (!Archive_Exists(kArchive)) {
        return;
    }
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    card->bgConfig = Bg_NewConfig(kHeap);
    if (card->bgConfig == nullptr) {
        return;
    }
    BgConfig *config = card->bgConfig;
    sCaseConfig = config;
    for (const LayerPlace &place : kLayers) {
        BgTemplate t {};
        t.bufferSize = place.bufferSize;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.colorMode = place.colorMode;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(config, place.layer, &t, place.type);
        Bg_ClearTilemap(config, place.layer);
    }
    card->texts = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, TRAINER_CARD_TEXT_BANK, kHeap);
    card->format = StringTemplate_New(kHeap);
    card->colon = MessageLoader_GetNewString(card->texts, 11);
    LoadPalettes(card);
    LoadTiles(config, 29, TRAINER_CARD_LAYER_CASE);
    LoadTilemap(config, 38, TRAINER_CARD_LAYER_CASE);
    LoadTiles(config, 30, TRAINER_CARD_LAYER_LID);
    LoadTilemap(config, 39, TRAINER_CARD_LAYER_LID);
    LoadTiles(config, 28, TRAINER_CARD_LAYER_BACKGROUND);
    LoadTilemap(config, 37, TRAINER_CARD_LAYER_BACKGROUND);
    LoadTiles(config, 27, TRAINER_CARD_LAYER_FRAME);
    LoadTilemap(config, 35, TRAINER_CARD_LAYER_FRAME);
    LoadPicture(card);
    for (u32 i = 0; i < TRAINER_CARD_WINDOWS; i++) {
        const WindowPlace &p = kWindows[i];
        Window_Add(config, &card->windows[i], TRAINER_CARD_LAYER_FACE, p.left, p.top, p.width, p.height, 0, p.baseTile);
    }
    // The picture's tiles load from 0 on, so tile 0 can be blanked only after them.
    Bg_FillTiles(config, TRAINER_CARD_LAYER_FACE, 0, 1, 0);
    DrawMarks(card);
    for (u32 layer : { TRAINER_CARD_LAYER_CASE, TRAINER_CARD_LAYER_LID, TRAINER_CARD_LAYER_BACKGROUND,
             TRAINER_CARD_LAYER_FRAME, TRAINER_CARD_LAYER_FACE }) {
        Bg_CopyTilemapToVram(config, layer);
    }
    PrintFront(card);
    TrainerCardDraw_PlayTime(card, card->face.live != 0);
    TrainerCardDraw_Button(card);
    TrainerCardDraw_FlipScale(card);
    TrainerCardDraw_LidScale(card);
    Display_SetMainLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3);
}

// Answers with BADGE_CASE_PIXEL or 0 and no other index; 0 also stands for no case being shown.
u8 TrainerCardDraw_CasePixel(u16 x, u16 y)
{
    const u16 caseColour = 1u << BADGE_CASE_PIXEL;
    return sCaseConfig != nullptr && Bg_IsPixelColorInSet(sCaseConfig, TRAINER_CARD_LAYER_CASE, x, y, &caseColour)
        ? static_cast<u8>(BADGE_CASE_PIXEL)
        : 0;
}

// The signature and the back's windows overwrite tiles of the front, so returning to it loads the
// picture and prints everything again. The map is cleared before the new side is placed, and
// LoadPicture comes before PrintFront because its tilemap would cover the windows' entries. The
// frame keeps its tiles and swaps only its tilemap.
void TrainerCardDraw_Side(TrainerCardScreen *card)
{
    BgConfig *config = card->bgConfig;
    if (config == nullptr) {
        return;
    }
    if (card->side == 1) {
        LoadTilemap(config, 36, TRAINER_CARD_LAYER_FRAME);
        for (u32 i = 0; i < kFrontWindows; i++) {
            Window_FillColor(&card->windows[i], 0);
            Window_ClearTilemap(&card->windows[i]);
        }
        Bg_FillTilemapRect(config, TRAINER_CARD_LAYER_FACE, 0, 20, 6, 6, 9, 0);
        Bg_ClearTilemap(config, TRAINER_CARD_LAYER_FACE);
        PrintBack(card);
        DrawSignature(card);
    } else {
        LoadTilemap(config, 35, TRAINER_CARD_LAYER_FRAME);
        for (u32 i = kFrontWindows; i < TRAINER_CARD_WINDOWS; i++) {
            Window_FillColor(&card->windows[i], 0);
            Window_ClearTilemap(&card->windows[i]);
        }
        Bg_ClearTilemap(config, TRAINER_CARD_LAYER_FACE);
        LoadPicture(card);
        Bg_FillTiles(config, TRAINER_CARD_LAYER_FACE, 0, 1, 0);
        PrintFront(card);
        TrainerCardDraw_PlayTime(card, card->face.live != 0);
    }
    Bg_CopyTilemapToVram(config, TRAINER_CARD_LAYER_FRAME);
    Bg_CopyTilemapToVram(config, TRAINER_CARD_LAYER_FACE);
}

// With the colon, a live time is redrawn from x 184 to the window's edge at 224, so its digits
// change only on those calls. Without it, just the 5 pixels from x 205 are cleared. The back has
// no play time, hence the test of side.
void TrainerCardDraw_PlayTime(TrainerCardScreen *card, bool colon)
{
    if (card->bgConfig == nullptr || card->side != 0) {
        return;
    }
    Window *window = &card->windows[5];
    if (colon) {
        if (card->face.live != 0) {
            Window_FillRectWithColor(window, 0, 184, 0, 40, 16);
            PrintTime(card, window, ENTRY_LIVE_TIME, card->shownHours, card->shownMinutes, 0);
        }
        if (card->colon != nullptr) {
            Print(window, card->colon, kColonX, 0);
        }
    } else {
        Window_FillRectWithColor(window, 0, kColonX, 0, kColonWidth, 16);
    }
    Window_PutAndCopy(window);
}

void TrainerCardDraw_FlipScale(TrainerCardScreen *card)
{
    if (card->bgConfig == nullptr) {
        return;
    }
    // A scale of 0, as in a zeroed record before the first flip, counts as full size. Frame and
    // face get the same values, so they turn as one card.
    const s32 x = card->flip.xScale != 0 ? card->flip.xScale : kOne;
    const s32 y = card->flip.yScale != 0 ? card->flip.yScale : kOne;
    WriteScale(card->bgConfig, TRAINER_CARD_LAYER_FRAME, x, y, 128, 96);
    WriteScale(card->bgConfig, TRAINER_CARD_LAYER_FACE, x, y, 128, 96);
}

void TrainerCardDraw_LidScale(TrainerCardScreen *card)
{
    if (card->bgConfig != nullptr) {
        // The centre at y 0 holds the top edge still, so the lid folds up toward it.
        WriteScale(card->bgConfig, TRAINER_CARD_LAYER_LID, kOne, card->lid.scale != 0 ? card->lid.scale : kOne, 128, 0);
    }
}

void TrainerCardDraw_Button(TrainerCardScreen *card)
{
    auto *map = card->bgConfig != nullptr
        ? static_cast<u16 *>(Bg_GetTilemapBuffer(card->bgConfig, TRAINER_CARD_LAYER_CASE))
        : nullptr;
    if (map == nullptr) {
        return;
    }
    const u32 frame = std::min<u32>(card->buttonFrame, 2);
    for (u32 row = 0; row < 4; row++) {
        for (u32 column = 0; column < 4; column++) {
            // Three frames of 4 x 4 tiles lie side by side in a sheet 32 wide, from tile 128:
            // frame 1, row 2, column 3 is 128 + 4 + 3 + 64 = 199.
            map[(19 + row) * 32 + 14 + column] = static_cast<u16>(128 + 4 * frame + column + 32 * row);
        }
    }
    Bg_CopyTilemapToVram(card->bgConfig, TRAINER_CARD_LAYER_CASE);
}

// Does nothing when Setup made no config or on a second call, as the pointer is cleared at the
// end. The windows and tilemap buffers are released through the config, so they go before it.
// sCaseConfig is dropped as well, or the pixel test would use freed memory.
void TrainerCardDraw_Teardown(TrainerCardScreen *card)
{
    if (card->bgConfig == nullptr) {
        return;
    }
    // The affine registers outlast this screen, so the scales go back to 1 for whatever uses the
    // layers next.
    FixedMtx22 identity {};
    identity.m[0][0] = kOne;
    identity.m[1][1] = kOne;
    for (u32 layer : { TRAINER_CARD_LAYER_LID, TRAINER_CARD_LAYER_FRAME, TRAINER_CARD_LAYER_FACE }) {
        Bg_SetAffineParams(card->bgConfig, layer, &identity, 0, 0);
    }
    for (Window &window : card->windows) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
    if (card->colon != nullptr) {
        String_Free(card->colon);
    }
    if (card->format != nullptr) {
        StringTemplate_Free(card->format);
    }
    if (card->texts != nullptr) {
        MessageLoader_Free(card->texts);
    }
    Display_ResetMainLayers();
    Display_WriteSubLayerBits(0);
    for (const LayerPlace &place : kLayers) {
        Bg_FreeTilemapBuffer(card->bgConfig, place.layer);
    }
    if (sCaseConfig == card->bgConfig) {
        sCaseConfig = nullptr;
    }
    Heap_Free(card->bgConfig);
    card->bgConfig = nullptr;
}
