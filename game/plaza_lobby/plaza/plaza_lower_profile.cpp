// The profile page: name, id, home place, item icon, types and the activity
// log as twelve icons, or a VIP's four-word phrase.
#include "game/plaza_lobby/plaza/plaza_lower_screen_internal.h"

#include "g2d_resource/g2d_records.h"
#include "game/data/trainers/trainer_sprite.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/small_ui.h"

#include <cstring>

#include <initializer_list>

namespace {

struct WindowTemplateRow {
    u8 left, top, width, height;
    u16 firstTile;
};
// Windows take width times height tiles from firstTile. Window 4 uses tiles 564 to 739, the same
// ones as windows 2 and 3 together, so it must not be shown along with them. The type icons start
// right after it at 740.
const WindowTemplateRow kWindows[PLAZA_LOWER_WINDOWS] = {
    { 8, 2, 16, 4, 320 },
    { 1, 7, 30, 6, 384 },
    { 1, 14, 19, 4, 564 },
    { 1, 19, 19, 4, 640 },
    { 0, 14, 22, 8, 564 },
};
constexpr u8 kWindowPalette = 5;
constexpr u32 kPageScreen = 92;
constexpr u32 kVipPalette = 88;
constexpr u32 kMalePalette = 86;
constexpr u32 kFemalePalette = 87;
constexpr u32 kValueColours = (1u << 16) | (2u << 8) | 0u;
constexpr u32 kFemaleLabel = (3u << 16) | (4u << 8) | 0u;
constexpr u32 kMaleLabel = (7u << 16) | (8u << 8) | 0u;
constexpr u32 kSubScreen = 2;
// The sprite set adds the lower screen's 192 lines to a sub-screen y.
constexpr s16 kSubY = 192;

// Resource ids in the sprite set: the item icon, the picture and the log each have their own, so
// one can be replaced without releasing the others.
constexpr s32 kItemId = 100;
constexpr u32 kItemCells = 60;
constexpr u32 kItemAnims = 59;
constexpr u32 kItemPalette = 89;
constexpr u32 kItemCharsBase = 61;

constexpr s32 kPictureId = 101;
// Tiles use 150 plus the log place, palettes and banks 150 plus the set number. The numbers
// overlap, but each resource kind has its own collection, so they do not clash.
constexpr s32 kLogId = 150;
// Kinds 0 to 23 have an icon; this value and above mean an empty place.
constexpr u32 kEmptyKind = 24;

struct IconSet {
    u32 archive, palette, paletteCount, cells, anims;
};
// Set 0 serves kinds 0 to 15 and set 1 kinds 16 to 23. Sets 2 and 3 are the viewer's own icon, 3
// when the screen's gender is 1.
const IconSet kSets[PLAZA_LOWER_ICON_SETS] = {
    { PLAZA_LOWER_ICON_ARCHIVE, 0, 8, 2, 3 },
    { PLAZA_LOWER_ARCHIVE, 102, 2, 104, 105 },
    { PLAZA_LOWER_ICON_ARCHIVE, 49, 1, 51, 52 },
    { PLAZA_LOWER_ICON_ARCHIVE, 53, 1, 55, 56 },
};
// Palette of the icon within its set. The values must stay below the set's paletteCount, 8 for the
// low kinds and 2 for the high ones.
const u8 kLowPaletteOffsets[16] = { 0, 6, 1, 2, 6, 5, 3, 4, 0, 7, 4, 1, 5, 5, 2, 3 };
const u8 kHighPaletteOffsets[8] = { 0, 1, 0, 0, 1, 0, 1, 0 };
const u8 kHighChars[8] = { 103, 106, 109, 118, 115, 112, 121, 124 };

struct LogRow {
    u32 set, paletteOffset, chars;
    s16 dx, dy;
};

// The kind must be below 24, or the high tables are read past their end; PlaceLogIcons skips
// larger ones first. Kind 5 gives set 0, palette 5 and tiles member 16; kind 17 gives set 1,
// palette 1 and member 106.
LogRow RowOfKind(u32 kind)
{
    if (kind < 16) {
        return { 0, kLowPaletteOffsets[kind], 1 + 3 * kind, -8, -6 };
    }
    return { 1, kHighPaletteOffsets[kind - 16], kHighChars[kind - 16], 0, 0 };
}

// look is the key searched by LookRow; x and y place that class's picture on the page.
struct TrainerLook {
    u8 look, trainerClass, x, y;
};
// Row 0 also stands in for a look that is not listed, so it must stay first.
const TrainerLook kLooks[] = {
    { 0, 0, 33, 35 }, { 97, 1, 38, 36 }, { 3, 60, 38, 25 }, { 5, 6, 44, 32 }, { 11, 24, 38, 44 },
    { 31, 57, 40, 40 }, { 50, 48, 44, 26 }, { 51, 14, 44, 37 }, { 62, 32, 29, 40 }, { 70, 49, 42, 44 },
    { 6, 3, 39, 34 }, { 7, 10, 40, 36 }, { 13, 36, 38, 41 }, { 14, 25, 38, 42 }, { 35, 85, 38, 38 },
    { 37, 35, 38, 39 }, { 42, 18, 38, 35 }, { 63, 33, 40, 44 },
};

// The archive is checked before its member count is asked for. A member of 4 bytes or less counts
// as absent, so callers skip the graphic instead of loading an empty file.
bool HasMember(u32 archive, u32 member)
{
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) > 4;
}

// Tiles, palette and banks are released separately because a log place owns just its tiles, while
// the palette and banks belong to a set shared by several places. Sprites using them must be
// removed first.
void ReleaseResources(SpriteSet *set, s32 id, bool chars, bool palette, bool banks)
{
    if (chars) {
        SpriteResource_UnloadCharsWithList(set->collections[SPRITE_RESOURCE_CHARS], set->lists[SPRITE_RESOURCE_CHARS],
            id);
    }
    if (palette) {
        SpriteResource_UnloadPaletteWithList(set->collections[SPRITE_RESOURCE_PALETTE],
            set->lists[SPRITE_RESOURCE_PALETTE], id);
    }
    if (banks) {
        for (u32 kind : { SPRITE_RESOURCE_CELL_BANK, SPRITE_RESOURCE_CELL_ANIM_BANK }) {
            SpriteResource_RemoveWithList(set->collections[kind], set->lists[kind], id);
        }
    }
}

// Takes y as it should end up after the set has added its 192 lines: 408 is stored as 216 and
// becomes 408 again. The palette is found under banksId, not charsId.
Sprite *AddSprite(SpriteSet *set, s32 charsId, s32 banksId, s16 x, s16 y, u32 priority, u32 animation)
{
    SpriteSetTemplate t {};
    t.x = x;
    t.y = static_cast<s16>(y - kSubY);
    t.animation = static_cast<u16>(animation);
    t.priority = priority;
    t.vramType = kSubScreen;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = charsId;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = banksId;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = banksId;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = banksId;
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    return SpriteSet_AddSprite(set, &t);
}

void Print(Window *window, const String *text, u32 x, u32 y, u32 colours, bool right)
{
    if (text == nullptr || !Window_IsInUse(window)) {
        return;
    }
    if (right) {
        // For right-aligned text x is the right edge: a 40 pixel text at 122 starts at 82. Text
        // wider than x starts at 0 rather than wrapping below zero.
        const s32 width = Font_GetStringWidth(0, text, 0);
        x = static_cast<s32>(x) > width ? x - static_cast<u32>(width) : 0;
    }
    TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
}

// Working set shared by the page's prints. raw and out are overwritten by each PrintEntry, and
// words keeps its values until they are replaced.
struct Texts {
    MessageLoader *bank;
    StringTemplate *words;
    String *raw;
    String *out;
    u32 labelColours;
};

// Fills the entry's placeholders from words, so those must be set before the call. A null bank
// prints nothing.
void PrintEntry(Texts &t, Window *window, u32 entry, u32 x, u32 y, bool value, bool right = false)
{
    if (t.bank == nullptr) {
        return;
    }
    MessageLoader_GetString(t.bank, entry, t.raw);
    StringTemplate_Format(t.words, t.out, t.raw);
    Print(window, t.out, x, y, value ? kValueColours : t.labelColours, right);
}

void PrintTexts(PlazaLowerScreen *s, const PlazaProfileView *view, TrainerInfo *info)
{
    PlazaLowerProfile *p = &s->profile;
    Texts t {};
    if (Archive_Exists(ARCHIVE_ID_MESSAGES) && Archive_Exists(ARCHIVE_ID_FONTS)) {
        t.bank = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, PLAZA_LOWER_BANK, s->heapId);
    }
    // Four word slots, as many as the phrase needs.
    t.words = StringTemplate_NewEx(4, 64, s->heapId);
    t.raw = String_New(256, s->heapId);
    t.out = String_New(256, s->heapId);
    t.labelColours = LobbyProfile_GetGender(view->profile) == 1 ? kFemaleLabel : kMaleLabel;
    // If a buffer is missing, the bank is dropped and all printing is skipped. The cleared windows
    // are still shown and whatever was made is freed below.
    if (t.words == nullptr || t.raw == nullptr || t.out == nullptr) {
        if (t.bank != nullptr) {
            MessageLoader_Free(t.bank);
        }
        t.bank = nullptr;
    }
    if (t.bank != nullptr) {
        PrintEntry(t, &p->windows[0], 44, 0, 0, false);
        // The low 16 bits of the id are shown as five digits with leading zeros: 0x12345 becomes
        // 0x2345, printed as 09029.
        StringTemplate_SetNumber(t.words, 0, static_cast<s32>(LobbyProfile_GetTrainerId(view->profile) & 0xFFFF), 5,
            NUMBER_FILL_ZEROS, 1);
        PrintEntry(t, &p->windows[0], 49, 122, 0, true, true);
        PrintEntry(t, &p->windows[0], 45, 0, 16, false);
        StringTemplate_SetPlayerName(t.words, 0, info);
        PrintEntry(t, &p->windows[0], 50, 122, 16, true, true);
        PrintEntry(t, &p->windows[1], 46, 0, 0, false);
        const u32 country = LobbyProfile_GetCountry(view->profile);
        // Country 0 has no name to insert, so a fixed entry is printed instead.
        if (country != 0) {
            StringTemplate_SetCountryName(t.words, 0, country);
            StringTemplate_SetRegionName(t.words, 1, country, LobbyProfile_GetRegion(view->profile));
            PrintEntry(t, &p->windows[1], 51, 32, 16, true);
        } else {
            PrintEntry(t, &p->windows[1], 55, 32, 16, true);
        }
        if (p->mode == 1) {
            // The country name may have replaced the player's name in slot 0, so it is set again.
            // The heading must also be printed before the loop, which puts the first phrase word
            // into the same slot.
            StringTemplate_SetPlayerName(t.words, 0, info);
            PrintEntry(t, &p->windows[4], 56, 8, 0, false);
            const u16 places[4][2] = { { 6, 24 }, { 90, 24 }, { 6, 44 }, { 90, 44 } };
            for (u32 n = 0; n < 4; n++) {
                StringTemplate_SetPhraseWord(t.words, n, view->phrase[n]);
                PrintEntry(t, &p->windows[4], 59 + n, places[n][0], places[n][1], true);
            }
        } else {
            PrintEntry(t, &p->windows[4], 48, 8, 0, false);
        }
        MessageLoader_Free(t.bank);
    }
    // Windows 2 and 3 are left out: they share tiles with window 4 and would show pieces of its
    // text.
    for (u32 w : { 0u, 1u, 4u }) {
        if (Window_IsInUse(&p->windows[w])) {
            Window_PutAndCopy(&p->windows[w]);
        }
    }
    if (t.words != nullptr) {
        StringTemplate_Free(t.words);
    }
    for (String *str : { t.raw, t.out }) {
        if (str != nullptr) {
            String_Free(str);
        }
    }
}

void MakeItemIcon(PlazaLowerScreen *s, u32 item)
{
    PlazaLowerProfile *p = &s->profile;
    SpriteSet *set = s->sprites;
    // The three levels of a family share one tiles member and differ by animation. Item 14 uses
    // member 73 and animation 2.
    const u32 chars = (item / 3) * 3 + kItemCharsBase;
    if (set == nullptr || !HasMember(PLAZA_LOWER_ARCHIVE, chars) || !HasMember(PLAZA_LOWER_ARCHIVE, kItemPalette)
        || !HasMember(PLAZA_LOWER_ARCHIVE, kItemCells) || !HasMember(PLAZA_LOWER_ARCHIVE, kItemAnims)) {
        return;
    }
    SpriteSet_LoadChars(set, PLAZA_LOWER_ARCHIVE, chars, 0, kSubScreen, kItemId);
    SpriteSet_LoadPalette(set, PLAZA_LOWER_ARCHIVE, kItemPalette, 0, 3, kSubScreen, kItemId);
    SpriteSet_LoadCellBank(set, PLAZA_LOWER_ARCHIVE, kItemCells, 0, kItemId);
    SpriteSet_LoadCellAnimBank(set, PLAZA_LOWER_ARCHIVE, kItemAnims, 0, kItemId);
    // Set before the sprite is made, so the resources are released even if no sprite could be
    // added.
    p->itemLoaded = 1;
    p->itemIcon = AddSprite(set, kItemId, kItemId, 208, 408, 16, item % 3);
    if (p->itemIcon != nullptr) {
        Sprite_SetDrawFlag(p->itemIcon, 1);
    }
}

// Can be called with no icon present. The sprite goes first because it still uses the resources,
// and itemLoaded keeps ids that were not loaded from being released.
void FreeItemIcon(PlazaLowerScreen *s)
{
    PlazaLowerProfile *p = &s->profile;
    if (p->itemIcon != nullptr) {
        Sprite_Remove(p->itemIcon);
        p->itemIcon = nullptr;
    }
    if (p->itemLoaded != 0 && s->sprites != nullptr) {
        ReleaseResources(s->sprites, kItemId, true, true, true);
    }
    p->itemLoaded = 0;
}

// Loads what a set's icons share; their tiles come later, per place. All three members are checked
// first, so a set is loaded whole or not at all. The sprite set must not be null.
bool LoadSet(PlazaLowerScreen *s, u32 n)
{
    const IconSet &set = kSets[n];
    if (!HasMember(set.archive, set.palette) || !HasMember(set.archive, set.cells)
        || !HasMember(set.archive, set.anims)) {
        return false;
    }
    SpriteSet_LoadPalette(s->sprites, set.archive, set.palette, 0, set.paletteCount, kSubScreen, kLogId + n);
    SpriteSet_LoadCellBank(s->sprites, set.archive, set.cells, 0, kLogId + n);
    SpriteSet_LoadCellAnimBank(s->sprites, set.archive, set.anims, 0, kLogId + n);
    s->profile.setsLoaded[n] = 1;
    return true;
}

void PlaceLogIcons(PlazaLowerScreen *s, const PlazaProfileView *view)
{
    PlazaLowerProfile *p = &s->profile;
    const u32 ownSet = s->gender == 1 ? 3 : 2;
    const s32 viewerId = view->viewer != nullptr ? LobbyProfile_GetUserId(view->viewer) : -1;
    for (u32 i = 0; i < PLAZA_LOWER_LOG_PLACES; i++) {
        const u32 kind = LobbyProfile_GetLogKind(view->profile, i);
        const s32 user = LobbyProfile_GetLogUser(view->profile, i);
        // logIcons tells what a place stands for: -1 for empty, the kind, or the own icon mark. It
        // is filled in even when the graphics are missing and no sprite is made.
        p->logIcons[i] = -1;
        if (kind >= kEmptyKind) {
            continue;
        }
        LogRow row = RowOfKind(kind);
        if (view->viewer != nullptr && user == viewerId) {
            // An entry about the viewer shows the viewer's own icon instead of its kind. ownSet
            // must follow the same gender test as PlazaProfile_Open, which loads that set.
            row = { ownSet, 0, ownSet == 2 ? 50u : 54u, -8, -6 };
            p->logIcons[i] = PLAZA_LOWER_LOG_OWN_ICON;
        } else {
            p->logIcons[i] = static_cast<s8>(kind);
        }
        const IconSet &set = kSets[row.set];
        if (s->sprites == nullptr || p->setsLoaded[row.set] == 0 || !HasMember(set.archive, row.chars)) {
            continue;
        }
        SpriteSet_LoadChars(s->sprites, set.archive, row.chars, 0, kSubScreen, kLogId + static_cast<s32>(i));
        p->logLoaded[i] = 1;
        // Two rows of six places, 24 pixels apart across and 32 down. Place 8 with a low kind is
        // in column 2 of row 1: x is 80 - 8 = 72 and y is 432 - 6 = 426.
        const s16 x = static_cast<s16>(32 + 24 * (i % 6) + row.dx);
        const s16 y = static_cast<s16>(400 + 32 * (i / 6) + row.dy);
        // Tiles are this place's own, while palette and banks come from the shared set.
        Sprite *sprite = AddSprite(s->sprites, kLogId + static_cast<s32>(i), kLogId + static_cast<s32>(row.set), x, y,
            0, 0);
        if (sprite != nullptr) {
            Sprite_SetExplicitPaletteFromBase(sprite, row.paletteOffset);
            Sprite_SetDrawFlag(sprite, 1);
        }
        p->logSprites[i] = sprite;
    }
}

// Removes the sprites of all places before any set is released, since several places can use the
// same palette and banks.
void FreeLogIcons(PlazaLowerScreen *s)
{
    PlazaLowerProfile *p = &s->profile;
    for (u32 i = 0; i < PLAZA_LOWER_LOG_PLACES; i++) {
        if (p->logSprites[i] != nullptr) {
            Sprite_Remove(p->logSprites[i]);
            p->logSprites[i] = nullptr;
        }
        if (p->logLoaded[i] != 0 && s->sprites != nullptr) {
            ReleaseResources(s->sprites, kLogId + static_cast<s32>(i), true, false, false);
        }
        p->logLoaded[i] = 0;
        p->logIcons[i] = -1;
    }
    for (u32 n = 0; n < PLAZA_LOWER_ICON_SETS; n++) {
        if (p->setsLoaded[n] != 0 && s->sprites != nullptr) {
            ReleaseResources(s->sprites, kLogId + static_cast<s32>(n), false, true, true);
        }
        p->setsLoaded[n] = 0;
    }
}

u32 LookRow(u32 look)
{
    for (u32 n = 0; n < sizeof(kLooks) / sizeof(kLooks[0]); n++) {
        if (kLooks[n].look == look) {
            return n;
        }
    }
    return 0;
}

bool HasPictureMembers(const TrainerPictureMembers &m)
{
    return HasMember(m.archive, m.chars) && HasMember(m.archive, m.palette) && HasMember(m.archive, m.cells)
        && HasMember(m.archive, m.anims);
}

// The palette turns sepia before its transfer.
void LoadSepiaPalette(SpriteSet *set, const TrainerPictureMembers &m)
{
    // Does the steps of a palette load one by one, because the colours have to be changed between
    // reading the file and the transfer to video memory.
    SpriteResourceCollection *palettes = set->collections[SPRITE_RESOURCE_PALETTE];
    if (!SpriteResource_IsIdUnused(palettes, kPictureId)) {
        PlazaLower_Report("a trainer picture palette already loaded");
        return;
    }
    SpriteResource *resource
        = SpriteResource_LoadPalette(palettes, m.archive, m.palette, 0, kPictureId, kSubScreen, 1, set->heapId);
    if (resource == nullptr) {
        return;
    }
    if (PaletteBlock *block = SpriteResource_GetPaletteData(resource); block != nullptr && block->colors != nullptr) {
        // size is in bytes and a colour takes two.
        for (u32 n = 0; n < block->size / 2; n++) {
            block->colors[n] = PlazaLowerScreen_ToSepia(block->colors[n]);
        }
    }
    if (!SpriteResource_TransferPalette(resource)) {
        PlazaLower_Report("a trainer picture palette without room");
    }
    // FreePicture releases the palette through this list. A resource the list cannot take is
    // removed from the collection at once, which also leaves the id unused for the next picture.
    if (!SpriteResourceList_Add(set->lists[SPRITE_RESOURCE_PALETTE], resource)) {
        SpriteResource_Remove(palettes, resource);
    }
}

void MakePicture(PlazaLowerScreen *s, u32 look)
{
    PlazaLowerProfile *p = &s->profile;
    SpriteSet *set = s->sprites;
    const TrainerLook &row = kLooks[LookRow(look)];
    // Holds the row in kLooks, not the look itself. It is set before the graphics are checked, so
    // PlazaLowerScreen_GetPictureClass answers even when no picture can be drawn.
    p->look = static_cast<u16>(LookRow(look));
    TrainerPictureMembers m {};
    TrainerSprite_GetPictureMembers(row.trainerClass, TRAINER_PICTURE_FRONT, &m);
    if (set == nullptr || !HasPictureMembers(m)) {
        return;
    }
    SpriteSet_LoadChars(set, m.archive, m.chars, 0, kSubScreen, kPictureId);
    LoadSepiaPalette(set, m);
    SpriteSet_LoadCellBank(set, m.archive, m.cells, 0, kPictureId);
    SpriteSet_LoadCellAnimBank(set, m.archive, m.anims, 0, kPictureId);
    p->pictureLoaded = 1;
    // Look 97 is row 1, so its picture is placed at x 38 and y 36 + 256 = 292.
    p->picture = AddSprite(set, kPictureId, kPictureId, row.x, static_cast<s16>(row.y + 256), 32, 0);
    if (p->picture != nullptr) {
        // 3 is the rearmost hardware priority, so background layers with a smaller number cover
        // the picture.
        Sprite_SetOamPriority(p->picture, 3);
        Sprite_SetDrawFlag(p->picture, 1);
    }
}

void FreePicture(PlazaLowerScreen *s)
{
    PlazaLowerProfile *p = &s->profile;
    if (p->picture != nullptr) {
        Sprite_Remove(p->picture);
        p->picture = nullptr;
    }
    if (p->pictureLoaded != 0 && s->sprites != nullptr) {
        ReleaseResources(s->sprites, kPictureId, true, true, true);
    }
    p->pictureLoaded = 0;
}

} // namespace

// Works on 15-bit colours with 5 bits each for red, green and blue; bit 15 is dropped. The weights
// add up to 256, so the brightness d stays within 31 and no field overflows. White gives d = 31,
// then red 31, green 24 and blue 15.
u16 PlazaLowerScreen_ToSepia(u16 colour)
{
    const u32 r = colour & 31;
    const u32 g = (colour >> 5) & 31;
    const u32 b = (colour >> 10) & 31;
    const u32 d = (76 * r + 151 * g + 29 * b) / 256;
    return static_cast<u16>(d | (200 * d / 256) << 5 | (128 * d / 256) << 10);
}

void PlazaProfile_Create(PlazaLowerScreen *s)
{
    PlazaLowerProfile *p = &s->profile;
    for (u32 n = 0; n < PLAZA_LOWER_WINDOWS; n++) {
        // Done even without backgrounds, so that later Window_IsInUse checks read an initialised
        // window.
        Window_Init(&p->windows[n]);
        if (s->bg != nullptr) {
            const WindowTemplateRow &row = kWindows[n];
            Window_Add(s->bg, &p->windows[n], PLAZA_LOWER_BG2, row.left, row.top, row.width, row.height,
                kWindowPalette, row.firstTile);
        }
    }
    for (s8 &icon : p->logIcons) {
        icon = -1;
    }
}

// Removes the windows alone; the page's sprites and their resources are released by
// PlazaProfile_Close.
void PlazaProfile_Delete(PlazaLowerScreen *s)
{
    for (Window &window : s->profile.windows) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
}

// Opening over an open profile closes that one first, because its sprites still hold the resource
// ids that the new page loads.
void PlazaProfile_Open(PlazaLowerScreen *s, const PlazaProfileView *view)
{
    PlazaLowerProfile *p = &s->profile;
    if (s->page == PLAZA_LOWER_PAGE_PROFILE) {
        PlazaProfile_Close(s);
    }
    const u32 female = LobbyProfile_GetGender(view->profile) == 1 ? 1 : 0;
    // A VIP's ground comes before the gender. The gender here is the shown player's, while
    // s->gender below is the screen's own player.
    s->pendingPalette = static_cast<u16>(view->vip != 0 ? kVipPalette : (female != 0 ? kFemalePalette : kMalePalette));
    s->palettePending = 1;
    // The layers must be cleared before the windows and type icons are drawn, as both write into
    // the BG2 tilemap.
    if (s->bg != nullptr) {
        for (u32 layer : { PLAZA_LOWER_BG0, PLAZA_LOWER_BG1, PLAZA_LOWER_BG2 }) {
            Bg_FillTilemap(s->bg, layer, 0);
            Bg_ScheduleTilemapCopy(s->bg, layer);
        }
    }
    for (Window &window : p->windows) {
        if (Window_IsInUse(&window)) {
            Window_FillColor(&window, 0);
        }
    }
    PlazaLower_LoadTilemap(s, kPageScreen, PLAZA_LOWER_BG0, 0);
    // The phrase decides the mode, not the vip flag. PlazaProfile_Close reads it to know whether
    // log icons have to be freed, so it must not change while the page is open.
    p->mode = view->phrase != nullptr ? 1 : 0;
    // Without message data there is nothing to print (and no name to fall back on).
    TrainerInfo *info = Archive_Exists(ARCHIVE_ID_MESSAGES) ? TrainerInfo_New(s->heapId) : nullptr;
    if (info != nullptr) {
        LobbyProfile_ToTrainerInfo(view->profile, info, s->heapId);
        PrintTexts(s, view, info);
        Heap_Free(info);
    }
    if (p->mode == 0) {
        if (s->sprites != nullptr) {
            LoadSet(s, 0);
            LoadSet(s, 1);
            LoadSet(s, s->gender == 1 ? 3 : 2);
        }
        PlaceLogIcons(s, view);
    }
    // An item outside the table shows item 0.
    const u32 item = LobbyProfile_GetItem(view->profile);
    MakeItemIcon(s, item < PLAZA_LOWER_ITEM_COUNT ? item : 0);
    // The own player's picture follows the screen's gender, look 97 or 0; for others the look
    // stored in the profile is used.
    MakePicture(s, view->own != 0 ? (s->gender == 1 ? 97u : 0u) : LobbyProfile_GetAppearance(view->profile));
    PlazaProfile_DrawTypes(s, view->profile);
    s->page = PLAZA_LOWER_PAGE_PROFILE;
}

void PlazaProfile_Close(PlazaLowerScreen *s)
{
    PlazaLowerProfile *p = &s->profile;
    if (p->mode == 0) {
        FreeLogIcons(s);
    }
    // Reset after the log icons are freed, since the test above depends on it.
    p->mode = 0;
    FreeItemIcon(s);
    FreePicture(s);
    if (s->bg != nullptr) {
        for (u32 layer : { PLAZA_LOWER_BG0, PLAZA_LOWER_BG1, PLAZA_LOWER_BG2 }) {
            Bg_FillTilemap(s->bg, layer, 0);
            Bg_ScheduleTilemapCopy(s->bg, layer);
        }
    }
    s->page = PLAZA_LOWER_PAGE_NONE;
}

// Swaps the icon without redrawing the page. Unlike PlazaProfile_Open it does not check the item,
// so the caller must pass one below PLAZA_LOWER_ITEM_COUNT.
void PlazaProfile_SetItemIcon(PlazaLowerScreen *s, u32 item)
{
    FreeItemIcon(s);
    MakeItemIcon(s, item);
}

void PlazaProfile_DrawTypes(PlazaLowerScreen *s, const LobbyProfile *profile)
{
    if (s->bg == nullptr) {
        return;
    }
    const u32 archive = TypeIcon_GetArchiveId();
    for (u32 n = 0; n < 2; n++) {
        const u32 t = LobbyProfile_GetType(profile, n);
        // Type 0 means no type in this place, as for someone with a single type; the other place
        // is still drawn.
        if (t == 0) {
            continue;
        }
        const u32 type = LobbyType_ToGameType(t);
        const u32 member = TypeIcon_GetCharMember(type);
        // Tiles 740 and 748, just past window 4's last tile 739. An icon is 8 tiles of 32 bytes,
        // the 256 bytes loaded below.
        const u16 first = static_cast<u16>(740 + 8 * n);
        if (!HasMember(archive, member)) {
            continue;
        }
        Graphics_LoadBgTiles(archive, member, s->bg, PLAZA_LOWER_BG2, first, 256, 1, s->heapId);
        u16 block[8];
        for (u16 k = 0; k < 8; k++) {
            block[k] = static_cast<u16>(first + k);
        }
        // Icons are 4 by 2 tiles at column 26, on rows 2 and 4, to the right of window 0, which
        // ends at column 23.
        Bg_WriteTilemapRect(s->bg, PLAZA_LOWER_BG2, block, 26, static_cast<u8>(2 + 2 * n), 4, 2);
        // Palette 11 matches the load below: byte 352 is 11 palettes of 32 bytes, and 96 bytes
        // fill palettes 11 to 13.
        Bg_SetTilemapRectPalette(s->bg, PLAZA_LOWER_BG2, 26, static_cast<u8>(2 + 2 * n), 4, 2,
            static_cast<u8>(TypeIcon_GetPaletteIndex(type) + 11));
        Bg_ScheduleTilemapCopy(s->bg, PLAZA_LOWER_BG2);
    }
    if (HasMember(archive, TypeIcon_GetPaletteMember())) {
        Graphics_LoadPaletteWithSrcOffset(archive, TypeIcon_GetPaletteMember(), GRAPHICS_PALETTE_SUB_BG, 0, 352, 96,
            s->heapId);
    }
}

// Returns 0 when no profile is shown, which is also the class of row 0, so 0 alone does not tell
// whether a page is open.
u32 PlazaLowerScreen_GetPictureClass(const PlazaLowerScreen *screen)
{
    if (screen == nullptr || screen->page != PLAZA_LOWER_PAGE_PROFILE) {
        return 0;
    }
    return kLooks[screen->profile.look].trainerClass;
}
