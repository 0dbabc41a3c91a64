// The team preview of a battle fought two a side: the first three
// creatures of the own and the partner's party as six panels; the
// partner's column slides in from its screen edge.
#include "game/battle/link_screens/team_intro_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/items/item.h"
#include "game/data/storage/party.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/comm.h"
#include "game/link/comm_field.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/status_icon.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/small_ui.h"
#include "image_proxy/vram_location.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

constexpr u32 kListArchive = 20;
constexpr u32 kIconArchive = 19;
constexpr u32 kStatusArchive = 39;
constexpr u32 kTextBank = 453;
constexpr s32 kPreviewSprites = 31;
// Nine character sets are six icons, one each for marks, status and balls; the four palettes, cell
// banks and animation banks are one for each of those groups. A new entry in kLoads with an id of
// its own needs a higher number here.
constexpr u32 kPreviewCapacities[6] = { 9, 4, 4, 4, 0, 0 };
constexpr u32 kSpritesPerCreature = 5;
constexpr u32 kColumn = 3;
constexpr u32 kTextLength = 32;
// Three colour indices packed a byte apart, the lowest byte 0 like the windows' fill colour. The
// number font is made with the same 15, 14 and 0.
constexpr u32 kNameColours = (15u << 16) | (14u << 8);
constexpr u32 kMaleColours = (3u << 16) | (4u << 8);
constexpr u32 kFemaleColours = (5u << 16) | (6u << 8);
// The bar window is six tiles wide, and 6 x 8 pixels give 48.
constexpr u8 kBarWidth = 48;
constexpr u16 kPanelEntries = 16 * 6;

// The order is fixed by kSpritePositions, whose columns follow it, and by the place creature * 5 +
// role in the sprite array.
enum SpriteRole : u32 { ICON = 0, HELD_ITEM = 1, CAPSULE = 2, STATUS = 3, BALL = 4 };

// Ids of the sprite resources.
constexpr s32 kIconPalettes = 47112;
constexpr s32 kIconCells = 47113;
// Creatures 0 to 5 take 47113 to 47118, so the next character id, 47119, is the first one free.
// The same number may stand for a palette or a cell bank too, since each kind of resource is
// looked up separately.
constexpr s32 kIconChars = 47113; // + creature
constexpr s32 kMarkChars = 47119;
constexpr s32 kMarkPalette = 47113;
constexpr s32 kMarkCells = 47114;
constexpr s32 kStatusChars = 47120;
constexpr s32 kStatusPalette = 47114;
constexpr s32 kStatusCells = 47115;
constexpr s32 kBallChars = 47121;
constexpr s32 kBallPalette = 47115;
constexpr s32 kBallCells = 47116;

struct Point {
    s16 x;
    s16 y;
};
// Top left tile of each 16 x 6 panel. The right column stands 16 tiles across and one tile lower
// than the left.
constexpr Point kPanelTiles[TEAM_INTRO_PREVIEW_CREATURES] = { { 0, 0 }, { 0, 6 }, { 0, 12 }, { 16, 1 }, { 16, 7 },
    { 16, 13 } };
// Pixel positions at rest. The right column repeats the left one 128 pixels across and 8 down, as
// the panels do: icon 0 at (30, 16), icon 3 at (158, 24). Moving a panel means changing
// kPanelTiles, this table and kWindows together.
constexpr Point kSpritePositions[TEAM_INTRO_PREVIEW_CREATURES][kSpritesPerCreature] = {
    { { 30, 16 }, { 38, 24 }, { 46, 24 }, { 36, 44 }, { 16, 14 } },
    { { 30, 64 }, { 38, 72 }, { 46, 72 }, { 36, 92 }, { 16, 62 } },
    { { 30, 112 }, { 38, 120 }, { 46, 120 }, { 36, 140 }, { 16, 110 } },
    { { 158, 24 }, { 166, 32 }, { 174, 32 }, { 164, 52 }, { 144, 22 } },
    { { 158, 72 }, { 166, 80 }, { 174, 80 }, { 164, 100 }, { 144, 70 } },
    { { 158, 120 }, { 166, 128 }, { 174, 128 }, { 164, 148 }, { 144, 118 } },
};

struct WindowRow {
    u8 left;
    u8 top;
    u8 width;
    u8 height;
    u8 palette;
    // The windows' tiles must not overlap. The first creature's take 18, 10, 16 and 6 tiles from 1
    // on, 50 in all, so the second starts at 51 and the last window ends at tile 300.
    u16 baseTile;
};
// Name, level, HP numbers, HP bar of each creature.
constexpr WindowRow kWindows[TEAM_INTRO_PREVIEW_WINDOWS] = {
    { 6, 1, 9, 2, 0, 1 }, { 1, 4, 5, 2, 0, 19 }, { 7, 4, 8, 2, 0, 29 }, { 8, 3, 6, 1, 3, 45 },
    { 6, 7, 9, 2, 0, 51 }, { 1, 10, 5, 2, 0, 69 }, { 7, 10, 8, 2, 0, 79 }, { 8, 9, 6, 1, 4, 95 },
    { 6, 13, 9, 2, 0, 101 }, { 1, 16, 5, 2, 0, 119 }, { 7, 16, 8, 2, 0, 129 }, { 8, 15, 6, 1, 5, 145 },
    { 22, 2, 9, 2, 0, 151 }, { 17, 5, 5, 2, 0, 169 }, { 23, 5, 8, 2, 0, 179 }, { 24, 4, 6, 1, 6, 195 },
    { 22, 8, 9, 2, 0, 201 }, { 17, 11, 5, 2, 0, 219 }, { 23, 11, 8, 2, 0, 229 }, { 24, 10, 6, 1, 7, 245 },
    { 22, 14, 9, 2, 0, 251 }, { 17, 17, 5, 2, 0, 269 }, { 23, 17, 8, 2, 0, 279 }, { 24, 16, 6, 1, 8, 295 },
};

u32 HeapOf(const TeamIntro *intro)
{
    return static_cast<u32>(intro->args->heap);
}

// The partner's column: 0-2 when the own party is the right column.
bool IsPartner(const TeamIntro *intro, u32 creature)
{
    return intro->args->fourPlayers == 1 ? creature < kColumn : creature >= kColumn;
}

// The 2,048 bytes hold 32 x 32 entries of two bytes. The layer number doubles as its priority, so
// the texts on layer 1 lie over the panels on layer 2, and those over the background on layer 3.
void InitLayer(TeamIntro *intro, u32 layer, u8 screenBase, u8 charBase)
{
    BgTemplate t {};
    t.bufferSize = 2'048;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    t.screenBase = screenBase;
    t.charBase = charBase;
    t.priority = static_cast<u8>(layer);
    Bg_InitLayer(intro->bgConfig, layer, &t, BG_TYPE_TEXT);
    Bg_ClearTilemap(intro->bgConfig, layer);
    intro->layersMade[layer] = true;
}

// Loads the background picture into layer 3. Layer 2 gets no tiles of its own: both layers use
// character base 4, so the panels are built from the tiles loaded here. A missing member skips
// only its own load.
void LoadPreviewBg(TeamIntro *intro)
{
    const u32 heap = HeapOf(intro);
    if (TeamIntro_HasMember(kListArchive, 15)) {
        Graphics_LoadBgTiles(kListArchive, 15, intro->bgConfig, 3, 0, 0, TeamIntro_MemberCompression(kListArchive, 15),
            heap);
    }
    if (TeamIntro_HasMember(kListArchive, 17)) {
        Graphics_LoadBgTilemap(kListArchive, 17, intro->bgConfig, 3, 0, 0,
            TeamIntro_MemberCompression(kListArchive, 17), heap);
    }
    if (TeamIntro_HasMember(kListArchive, 16)) {
        Graphics_LoadPalette(kListArchive, 16, GRAPHICS_PALETTE_MAIN_BG, 0, 0, heap);
    }
    const u16 *hardware = PaletteRam_GetMainBg();
    for (u32 i = 0; i < std::size(intro->savedColours); i++) {
        intro->savedColours[i] = hardware[48 + i];
    }
    // The 512 bytes are the 256 colours of the main background. Copying them now gives the buffers
    // the loaded palette, on which the panel and bar colours are then laid.
    if (intro->paletteData != nullptr) {
        PaletteData_CopyFromHardware(intro->paletteData, PALETTE_KIND_MAIN_BG, 0, 512);
    }
    if (TeamIntro_HasMember(kListArchive, 22)) {
        PartyMenu_LoadPanelTilemaps(heap, intro->panels[0], intro->panels[1], intro->panels[2]);
    }
}

// Column 0 reads the party of stand 0 and column 1 that of stand 2, three creatures each; further
// ones are ignored. A null party counts as empty. The records are cleared first, so a slot passed
// over keeps species 0.
void ReadCreatures(TeamIntro *intro)
{
    std::memset(intro->creatures, 0, sizeof intro->creatures);
    for (u32 column = 0; column < 2; column++) {
        const Party *party = intro->args->parties[column * 2];
        const u32 count = party != nullptr ? Party_GetCount(party) : 0;
        for (u32 i = 0; i < kColumn; i++) {
            TeamIntroCreature &record = intro->creatures[column * kColumn + i];
            if (i >= count) {
                // An empty slot still gets a valid icon member, because AddPreviewSprites loads
                // characters for all six slots and then hides the sprite.
                record.iconMember = CreatureIcon_GetMemberIndex(0, 0, 0);
                continue;
            }
            const CreatureRecord *creature = Party_GetCreature(party, i);
            record.creature = creature;
            record.iconMember = Creature_GetIconMember(creature);
            record.species = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr));
            // A party entry without a species is treated like an empty slot, although its creature
            // pointer is set.
            if (record.species == 0) {
                continue;
            }
            record.isEgg = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr));
            record.hp = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr));
            record.maxHp = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_MAX_HP, nullptr));
            record.level = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr));
            record.heldItem = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr));
            record.capsule = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_CAPSULE_ID, nullptr));
            record.form = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
            record.hideGender = Creature_GetValue(creature, CREATURE_VALUE_SHOWS_GENDER, nullptr) == 1 ? 0 : 1;
            record.gender = static_cast<u8>(Creature_GetGender(creature));
            record.partyStatus = StatusIcon_GetForCreature(creature);
        }
    }
}

// A status takes precedence over the HP. Without one the order is reversed: colour level 4 gives
// animation 1 and level 1 gives animation 4, while any other level gives 0. Status 0 is ruled out
// apart from STATUS_ICON_NONE and is judged by HP.
u32 IconAnimation(const TeamIntroCreature &record)
{
    if (record.species == 0) {
        return 0;
    }
    if (record.partyStatus != STATUS_ICON_NONE && record.partyStatus != 0) {
        return 5;
    }
    switch (HpBar_GetColourLevel(record.hp, record.maxHp, kBarWidth)) {
    case 4: return 1;
    case 3: return 2;
    case 2: return 3;
    case 1: return 4;
    default: return 0;
    }
}

// One sprite resource. `paletteCount` matters only for kind 1; the other kinds leave it 0.
struct Load {
    u32 archive;
    u32 member;
    s32 id;
    u32 kind; // 0 chars, 1 palette, 2 cells, 3 animations
    s32 paletteCount;
};
const Load kLoads[] = {
    { kIconArchive, 0, kIconPalettes, 1, 3 },
    { kIconArchive, 4, kIconCells, 2, 0 },
    { kIconArchive, 3, kIconCells, 3, 0 },
    { kListArchive, 20, kMarkChars, 0, 0 },
    { kListArchive, 21, kMarkPalette, 1, 1 },
    { kListArchive, 19, kMarkCells, 2, 0 },
    { kListArchive, 18, kMarkCells, 3, 0 },
    { kStatusArchive, 64, kStatusChars, 0, 0 },
    { kStatusArchive, 65, kStatusPalette, 1, 1 },
    { kStatusArchive, 63, kStatusCells, 2, 0 },
    { kStatusArchive, 62, kStatusCells, 3, 0 },
    { kListArchive, 2, kBallChars, 0, 0 },
    { kListArchive, 8, kBallPalette, 1, 2 },
    { kListArchive, 1, kBallCells, 2, 0 },
    { kListArchive, 0, kBallCells, 3, 0 },
};

// A missing member is passed over, and the sprites that need it then come back null from
// TeamIntro_AddSprite, which the code below allows for.
void LoadResource(TeamIntro *intro, const Load &load)
{
    if (!TeamIntro_HasMember(load.archive, load.member)) {
        return;
    }
    SpriteSystem *system = intro->spriteSystem;
    SpriteManager *manager = intro->spriteManager;
    const int compressed = TeamIntro_MemberCompression(load.archive, load.member);
    switch (load.kind) {
    case 0:
        SpriteSystem_LoadChars(system, manager, load.archive, load.member, compressed, VRAM_KIND_MAIN_OBJ, load.id);
        break;
    case 1:
        SpriteSystem_LoadPalette(system, manager, load.archive, load.member, 0, load.paletteCount, VRAM_KIND_MAIN_OBJ,
            load.id);
        break;
    case 2:
        SpriteSystem_LoadCellBank(system, manager, load.archive, load.member, compressed, load.id);
        break;
    default:
        SpriteSystem_LoadCellAnimBank(system, manager, load.archive, load.member, compressed, load.id);
        break;
    }
}

// Accepts a null sprite, so callers need not check. A hidden sprite keeps the animation it had.
void Show(SpriteHandle *sprite, bool shown, u32 animation)
{
    if (sprite == nullptr) {
        return;
    }
    SpriteHandle_SetDrawFlag(sprite, shown ? 1 : 0);
    if (shown) {
        SpriteHandle_SetAnimation(sprite, animation);
    }
}

// Places the partner's sprites `columns` tiles outward: to the left when the partner is the left
// column, otherwise to the right. Positions are worked out from the table each time, so calls do
// not add up. With 16 columns, icon 3 stands at 158 + 128 = 286, past the 256 pixel screen, and
// icon 0 as partner at 30 - 128 = -98.
void OffsetPartnerSprites(TeamIntro *intro, s32 columns)
{
    const s32 outward = intro->args->fourPlayers == 1 ? -1 : 1;
    intro->partnerOffset = columns * 8;
    for (u32 creature = 0; creature < TEAM_INTRO_PREVIEW_CREATURES; creature++) {
        if (!IsPartner(intro, creature)) {
            continue;
        }
        for (u32 role = 0; role < kSpritesPerCreature; role++) {
            if (SpriteHandle *sprite = intro->sprites[creature * kSpritesPerCreature + role]) {
                const Point &at = kSpritePositions[creature][role];
                SpriteHandle_SetPosition(sprite, static_cast<s16>(at.x + outward * intro->partnerOffset), at.y);
            }
        }
    }
}

// Needs the records from ReadCreatures. Resources are loaded before the sprites that name their
// ids. All five sprites are made for empty slots too and only hidden, which keeps the array index
// fixed for every creature and role. If the sprite set-up fails, the preview runs on without
// sprites.
void AddPreviewSprites(TeamIntro *intro)
{
    if (!TeamIntro_InitSprites(intro, kPreviewSprites, kPreviewCapacities)) {
        return;
    }
    for (const Load &load : kLoads) {
        LoadResource(intro, load);
    }
    for (u32 c = 0; c < TEAM_INTRO_PREVIEW_CREATURES; c++) {
        const TeamIntroCreature &record = intro->creatures[c];
        if (TeamIntro_HasMember(kIconArchive, record.iconMember)) {
            SpriteSystem_LoadChars(intro->spriteSystem, intro->spriteManager, kIconArchive, record.iconMember, 0,
                VRAM_KIND_MAIN_OBJ, kIconChars + static_cast<s32>(c));
        }
        const Point *at = kSpritePositions[c];
        SpriteHandle **sprites = intro->sprites + c * kSpritesPerCreature;
        sprites[ICON] = TeamIntro_AddSprite(intro, at[ICON].x, at[ICON].y, kIconChars + static_cast<s32>(c),
            kIconPalettes, kIconCells, 1, 1);
        sprites[HELD_ITEM] = TeamIntro_AddSprite(intro, at[HELD_ITEM].x, at[HELD_ITEM].y, kMarkChars, kMarkPalette,
            kMarkCells, 1, 0);
        sprites[CAPSULE] = TeamIntro_AddSprite(intro, at[CAPSULE].x, at[CAPSULE].y, kMarkChars, kMarkPalette,
            kMarkCells, 1, 0);
        sprites[STATUS] = TeamIntro_AddSprite(intro, at[STATUS].x, at[STATUS].y, kStatusChars, kStatusPalette,
            kStatusCells, 1, 0);
        sprites[BALL] = TeamIntro_AddSprite(intro, at[BALL].x, at[BALL].y, kBallChars, kBallPalette, kBallCells, 1, 2);
        if (sprites[ICON] != nullptr) {
            // All icons share one resource of three palettes, and the offset picks the one that
            // suits this species, form and egg state.
            SpriteHandle_SetPaletteOffset(sprites[ICON],
                CreatureIcon_GetPaletteIndex(record.species, record.form, record.isEgg));
        }
        Show(sprites[ICON], record.species != 0, IconAnimation(record));
        Show(sprites[HELD_ITEM], record.species != 0 && record.heldItem != 0, Item_IsMail(record.heldItem) ? 1 : 0);
        Show(sprites[CAPSULE], record.species != 0 && record.capsule != 0, 2);
        Show(sprites[STATUS], record.species != 0 && record.partyStatus != STATUS_ICON_NONE, record.partyStatus);
        Show(sprites[BALL], record.species != 0, 0);
        for (u32 role = 0; role < kSpritesPerCreature; role++) {
            if (sprites[role] != nullptr) {
                intro->spriteCount++;
            }
        }
    }
    // The partner's sprites start off screen, 128 pixels out, before the picture fades in.
    OffsetPartnerSprites(intro, 16);
}

// Draws the six panels on layer 2 and gives each filled slot a palette line of its own, 3 to 8, so
// that its HP bar can have its own colours. An empty slot keeps the palette lines written in its
// tilemap.
void DrawPanels(TeamIntro *intro)
{
    u16 *colours = intro->paletteData != nullptr ? PaletteData_GetUnfadedBuffer(intro->paletteData, PALETTE_KIND_MAIN_BG)
                                                 : nullptr;
    u16 *faded = intro->paletteData != nullptr ? PaletteData_GetFadedBuffer(intro->paletteData, PALETTE_KIND_MAIN_BG)
                                               : nullptr;
    for (u32 c = 0; c < TEAM_INTRO_PREVIEW_CREATURES; c++) {
        const TeamIntroCreature &record = intro->creatures[c];
        // The first slot of a column uses panel 0 even when it is empty; the others use panel 1
        // when filled and panel 2 when empty.
        const u16 *panel = c % kColumn == 0 ? intro->panels[0] : record.species != 0 ? intro->panels[1] : intro->panels[2];
        const u8 x = static_cast<u8>(kPanelTiles[c].x);
        const u8 y = static_cast<u8>(kPanelTiles[c].y);
        Bg_WriteTilemapRect(intro->bgConfig, 2, panel, x, y, 16, 6);
        if (record.species == 0) {
            continue;
        }
        const u8 line = static_cast<u8>(c + 3);
        Bg_SetTilemapRectPalette(intro->bgConfig, 2, x, y, 16, 6, line);
        const u32 from = IsPartner(intro, c) ? 64 - 48 : 0;
        for (u32 i = 0; i < 16; i++) {
            for (u16 *buffer : { colours, faded }) {
                if (buffer != nullptr) {
                    buffer[line * 16 + i] = intro->savedColours[from + i];
                }
            }
        }
    }
    Bg_ScheduleTilemapCopy(intro->bgConfig, 2);
}

void LoadBarColours(TeamIntro *intro, u32 line, u32 level)
{
    u32 first = 0;
    switch (level) {
    case 4:
    case 3: first = 57; break;
    case 2: first = 73; break;
    case 1: first = 89; break;
    default: return;
    }
    if (intro->paletteData == nullptr) {
        return;
    }
    for (u32 which : { static_cast<u32>(PALETTE_UNFADED), static_cast<u32>(PALETTE_FADED) }) {
        u16 *buffer = which == PALETTE_UNFADED ? PaletteData_GetUnfadedBuffer(intro->paletteData, PALETTE_KIND_MAIN_BG)
                                               : PaletteData_GetFadedBuffer(intro->paletteData, PALETTE_KIND_MAIN_BG);
        if (buffer != nullptr) {
            buffer[line * 16 + 9] = intro->savedColours[first - 48];
            buffer[line * 16 + 10] = intro->savedColours[first + 1 - 48];
        }
    }
}

// Formats the message into `text`, a scratch string shared by all entries, and prints it at once,
// so the next call may overwrite it. The pixels reach video memory with the copies scheduled at
// the end of DrawCreatureTexts.
void PrintEntry(TeamIntro *intro, MessageLoader *loader, Window *window, u32 id, u32 x, u32 colours, String *text)
{
    String *entry = MessageLoader_GetNewString(loader, id);
    if (entry == nullptr) {
        return;
    }
    StringTemplate_Format(intro->strTemplate, text, entry);
    String_Free(entry);
    TextPrinter_AddWithColors(window, 0, text, x, 0, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
}

// Fills the creature's four windows. Without a message loader the name and gender mark are left
// out, without a number font the figures; the bar is drawn in either case.
void DrawCreatureTexts(TeamIntro *intro, u32 c, MessageLoader *loader, NumberFont *numbers, String *text)
{
    const TeamIntroCreature &record = intro->creatures[c];
    Window *windows = intro->windows + c * 4;
    for (u32 w = 0; w < 4; w++) {
        Window_FillColor(&windows[w], 0);
    }
    if (loader != nullptr && record.creature != nullptr) {
        // The nickname goes into template slot 0 before the entry is formatted, since the entry
        // takes it from there.
        StringTemplate_SetNickname(intro->strTemplate, 0,
            Creature_GetBoxForm(static_cast<const CreatureRecord *>(record.creature)));
        PrintEntry(intro, loader, &windows[0], 8 + c, 0, kNameColours, text);
        if (record.hideGender == 0 && record.gender < 2) {
            // The name window is 72 pixels wide, so x 64 puts the mark in its last tile. Gender
            // values of 2 and above print no mark.
            PrintEntry(intro, loader, &windows[0], record.gender == 0 ? 27 : 28, 64,
                record.gender == 0 ? kMaleColours : kFemaleColours, text);
        }
    }
    if (numbers != nullptr) {
        NumberFont_DrawSymbol(numbers, 1, &windows[1], 0, 2);
        NumberFont_DrawNumber(numbers, record.level, 3, NUMBER_FILL_LEFT_ALIGN, &windows[1], 16, 2);
        // Three digits of 8 pixels fill 0 to 23, the symbol follows at 24 and the maximum starts
        // at 32. Padding with spaces keeps the current HP against the symbol.
        NumberFont_DrawNumber(numbers, record.hp, 3, NUMBER_FILL_SPACES, &windows[2], 0, 2);
        NumberFont_DrawSymbol(numbers, 0, &windows[2], 24, 2);
        NumberFont_DrawNumber(numbers, record.maxHp, 3, NUMBER_FILL_LEFT_ALIGN, &windows[2], 32, 2);
    }
    LoadBarColours(intro, kWindows[c * 4 + 3].palette, HpBar_GetColourLevel(record.hp, record.maxHp, kBarWidth));
    const u8 pixels = HpBar_GetPixelWidth(record.hp, record.maxHp, kBarWidth);
    // The bar is four pixels high: rows 2 and 5 in colour 10 as edges, rows 3 and 4 in colour 9. A
    // width of 0 draws nothing.
    if (pixels > 0) {
        Window_FillRectWithColor(&windows[3], 10, 0, 2, pixels, 1);
        Window_FillRectWithColor(&windows[3], 9, 0, 3, pixels, 2);
        Window_FillRectWithColor(&windows[3], 10, 0, 5, pixels, 1);
    }
    for (u32 w = 0; w < 4; w++) {
        Window_ScheduleCopyToVram(&windows[w]);
    }
}

// Makes the text objects for this one pass and frees them again. The message bank and the number
// font may be missing, but without the template or the scratch string no slot is drawn at all,
// bars included.
void DrawPreviewTexts(TeamIntro *intro)
{
    const u32 heap = HeapOf(intro);
    MessageLoader *loader = nullptr;
    if (Archive_Exists(ARCHIVE_ID_MESSAGES) && kTextBank < Archive_GetMemberCountById(ARCHIVE_ID_MESSAGES)) {
        loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kTextBank, heap);
    }
    NumberFont *numbers = Archive_Exists(ARCHIVE_ID_FONTS) ? NumberFont_New(15, 14, 0, heap) : nullptr;
    intro->strTemplate = StringTemplate_New(heap);
    String *text = String_New(kTextLength, heap);
    if (intro->strTemplate != nullptr && text != nullptr) {
        for (u32 c = 0; c < TEAM_INTRO_PREVIEW_CREATURES; c++) {
            if (intro->creatures[c].species != 0) {
                DrawCreatureTexts(intro, c, loader, numbers, text);
            }
        }
    }
    if (text != nullptr) {
        String_Free(text);
    }
    if (intro->strTemplate != nullptr) {
        StringTemplate_Free(intro->strTemplate);
        // The pointer is part of the shared state, so it is cleared to keep later code from using
        // or freeing the template again.
        intro->strTemplate = nullptr;
    }
    if (numbers != nullptr) {
        NumberFont_Free(numbers);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
}

u32 PartnerFirstColumn(const TeamIntro *intro)
{
    return intro->args->fourPlayers == 1 ? 0 : 16;
}

// Moves the partner's half of the text and panel tilemaps into `savedHalves` and blanks it on
// screen. Only map entries move; the window and panel tiles stay in video memory, so the slide
// never draws anything again. Layer 3 is left alone and the background shows through.
void CutPartnerColumn(TeamIntro *intro)
{
    for (u32 half = 0; half < 2; half++) {
        const u32 layer = half + 1;
        auto *tilemap = static_cast<u16 *>(Bg_GetTilemapBuffer(intro->bgConfig, layer));
        if (tilemap == nullptr) {
            continue;
        }
        for (u32 row = 0; row < 24; row++) {
            for (u32 column = 0; column < 16; column++) {
                u16 &entry = tilemap[row * 32 + PartnerFirstColumn(intro) + column];
                intro->savedHalves[half][row * 16 + column] = entry;
                entry = 0;
            }
        }
        Bg_ScheduleTilemapCopy(intro->bgConfig, layer);
    }
}

// Shows the part of the partner's half that has come in after `columns` steps of one tile. Nothing
// needs clearing between calls, because a larger count overwrites every entry the smaller one
// wrote.
void RevealPartnerColumn(TeamIntro *intro, u32 columns)
{
    for (u32 half = 0; half < 2; half++) {
        const u32 layer = half + 1;
        auto *tilemap = static_cast<u16 *>(Bg_GetTilemapBuffer(intro->bgConfig, layer));
        if (tilemap == nullptr) {
            continue;
        }
        for (u32 row = 0; row < 24; row++) {
            for (u32 i = 0; i < columns && i < 16; i++) {
                // The edge nearest the screen's middle comes in first. With 4 columns, a left
                // partner puts saved columns 12 to 15 at 0 to 3, and a right partner puts saved
                // columns 0 to 3 at 28 to 31.
                const u32 to = intro->args->fourPlayers == 1 ? i : 32 - columns + i;
                const u32 from = intro->args->fourPlayers == 1 ? 16 - columns + i : i;
                tilemap[row * 32 + to] = intro->savedHalves[half][row * 16 + from];
            }
        }
        Bg_ScheduleTilemapCopy(intro->bgConfig, layer);
    }
}

// Spreads the set-up over three calls, with `counter` as the phase: layers and background, then
// creatures and sprites, then panels, texts and the fade.
u32 SetupPreview(TeamIntro *intro)
{
    switch (intro->counter) {
    case 0: {
        const BgGraphicsModes modes = { 1, 0, 0, 0 };
        Bg_SetGraphicsModes(&modes);
        if (intro->bgConfig != nullptr) {
            InitLayer(intro, 1, 31, 0);
            InitLayer(intro, 2, 30, 4);
            InitLayer(intro, 3, 29, 4);
            LoadPreviewBg(intro);
        }
        Display_ShowMainLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
        intro->counter = 1;
        return TEAM_INTRO_STEP_WAIT;
    }
    case 1:
        // The records come first, as the sprites take their icon, palette and visibility from
        // them.
        ReadCreatures(intro);
        AddPreviewSprites(intro);
        intro->counter = 2;
        return TEAM_INTRO_STEP_WAIT;
    default:
        // The steps that follow count from 0, so the phase number must not be left behind. The 32
        // is for the wait after this step.
        intro->counter = 0;
        intro->waitLength = 32;
        if (intro->bgConfig != nullptr) {
            DrawPanels(intro);
            intro->windows = Window_NewArray(HeapOf(intro), TEAM_INTRO_PREVIEW_WINDOWS);
            if (intro->windows != nullptr) {
                for (u32 w = 0; w < TEAM_INTRO_PREVIEW_WINDOWS; w++) {
                    const WindowRow &row = kWindows[w];
                    Window_Add(intro->bgConfig, &intro->windows[w], 1, row.left, row.top, row.width, row.height,
                        row.palette, row.baseTile);
                }
                DrawPreviewTexts(intro);
            }
            // Comes after the panels and texts, whose map entries it has to catch; anything drawn
            // into that half later would show before the slide.
            CutPartnerColumn(intro);
        }
        // The panels' and bars' colours went into the buffers only.
        if (intro->paletteData != nullptr) {
            PaletteData_SetTransferAll(intro->paletteData, 1);
        }
        if (Comm_IsLinkActive()) {
            WirelessIcon_Show();
        }
        ScreenFade_Start(0, HeapOf(intro));
        TeamIntro_InstallVBlank(intro);
        return TEAM_INTRO_STEP_NEXT;
    }
}

// Takes 17 calls: 16 that move the column by 8 pixels each, 128 in all, and one that resets the
// counter and sets the next wait to 64. The count does not depend on which graphics could be
// loaded.
u32 SlideInPartnerColumn(TeamIntro *intro)
{
    if (intro->counter == 0) {
        // Heard once, as the counter leaves 0 in this same call.
        TeamIntro_PlaySound(intro, 1817);
    }
    if (intro->counter >= 16) {
        intro->counter = 0;
        intro->waitLength = 64;
        return TEAM_INTRO_STEP_NEXT;
    }
    intro->counter++;
    // Sprites and tilemaps must use the same count to move as one. After 4 calls the sprites are
    // 12 tiles, or 96 pixels, out, and four tile columns are showing.
    OffsetPartnerSprites(intro, 16 - intro->counter);
    if (intro->bgConfig != nullptr) {
        RevealPartnerColumn(intro, intro->counter);
    }
    return TEAM_INTRO_STEP_WAIT;
}

} // namespace

// Each wait takes its length from the step before it, 32 after the set-up and 64 after the slide,
// so a step put in between has to set `waitLength` itself.
const TeamIntroStep kTeamIntroPreviewSteps[] = { SetupPreview, TeamIntro_Wait, SlideInPartnerColumn, TeamIntro_Wait,
    TeamIntro_Close };
const u32 kTeamIntroPreviewStepCount = std::size(kTeamIntroPreviewSteps);

// Frees the window array with the count it was made with. The null test covers an array that was
// never made or is already freed, so a second call does nothing.
void TeamIntro_FreePreview(TeamIntro *intro)
{
    if (intro->windows != nullptr) {
        Window_FreeArray(intro->windows, TEAM_INTRO_PREVIEW_WINDOWS);
        intro->windows = nullptr;
    }
}
