// The party list's sprites on the battle's sprite system: the six
// creature icons (archive 19) placed per page, with their animation
// following HP and status, their held-item and capsule marks (archive
// 20), the status icons (archive 39), the type icons
// of the creature and its moves with the move category icon, the five
// contest chart points and the
// key cursor's frame. A member that does
// not load leaves its sprite out; the list works the same.
#include "game/battle/party_list/party_list_internal.h"

#include "game/battle/battle_system.h"
#include "game/battle/menu/cursor_frame.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/items/item.h"
#include "game/data/kinds/move_data.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/window/small_ui.h"
#include "game/system/window/type_icon.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace {

// Resource ids on the sprite manager. A sprite finds its characters, palette, cells and animations
// by these numbers, so a load, the sprites made from it and the unload have to name the same id.
constexpr s32 kIconPalettes = 20122;
constexpr s32 kIconCells = 20121;
constexpr s32 kIconTilesBase = 20136;
constexpr s32 kFrameTiles = 20511, kFramePalette = 20135, kFrameCells = 20505, kFrameAnims = 20494;
constexpr u32 kIconPaletteMember = 0;
constexpr u32 kIconCellMember = 4;
constexpr u32 kIconAnimMember = 3;
constexpr u32 kIconPriority = 100;
constexpr u32 kFramePriority = 10;
constexpr u32 kStatusArchive = 39;
constexpr u32 kStatusAnims = 62, kStatusCellMember = 63, kStatusChars = 64, kStatusPalette = 65;
constexpr s32 kStatusId = 20140;
// The PartyList_StatusIcon value for which PartyList_PlaceSprites hides the status sprite.
constexpr u32 kStatusNone = 7;
constexpr u32 kMarkArchive = 20;
constexpr u32 kMarkAnims = 18, kMarkCells = 19, kMarkChars = 20, kMarkPalette = 21;
constexpr s32 kMarkId = 20141;
// Animation numbers of the mark sprites: the three marks share one resource set and differ only in
// the animation chosen.
constexpr u32 kMailMark = 1, kItemMark = 0, kCapsuleMark = 2;
constexpr u32 kChartAnims = 24, kChartCells = 25, kChartChars = 26, kChartPalette = 27;
constexpr s32 kChartId = 20142;
// Animation of chart point k. The order is not the points' own: points 2, 3 and 4 use animations
// 3, 4 and 2.
constexpr u8 kChartAnimations[5] = { 0, 1, 3, 4, 2 };
// A line of the chart in screen pixels, from its centre end (cx, cy) to its outer end (ex, ey).
// Toward moves a point along it by the contest value.
struct ChartLine {
    s16 cx, cy, ex, ey;
};
constexpr ChartLine kChartLines[5] = {
    { 144, 24, 144, 2 }, { 144, 24, 164, 16 }, { 144, 24, 156, 41 }, { 143, 24, 131, 41 }, { 143, 24, 123, 16 },
};
constexpr s32 kTypeCells = 20145;
constexpr s32 kTypePalettes = 20146;
constexpr s32 kTypeCharsBase = 20150; // + sprite index 0-7

// The type icons of a page: {sprite, x, y}; sprites 0-1 the creature's
// types, 2-5 the move slots', 6 the new move's, 7 the move shown.
struct TypePlace {
    u8 sprite;
    s16 x, y;
};
constexpr TypePlace kCreatureTypes[2] = { { 0, 130, 16 }, { 1, 164, 16 } };
constexpr TypePlace kMoveTypes[4] = { { 2, 24, 80 }, { 3, 152, 80 }, { 4, 24, 128 }, { 5, 152, 128 } };
constexpr TypePlace kNewMoveType = { 6, 88, 176 };
constexpr TypePlace kShownMoveType = { 7, 136, 48 };
// Shares sprite 7 with kShownMoveType. A page uses one or the other, never both, so one place in
// typeIcons is enough.
constexpr TypePlace kContestMoveIcon = { 7, 136, 72 };
constexpr u32 kContestIcons = 18;
constexpr TypePlace kCategoryPlace = { PARTY_LIST_CATEGORY_ICON, 24, 88 };
// The offset handed to every sub screen positioning call here: 272 pixels in fixed point with 12
// fraction bits, which is 1114112.
constexpr s32 kSubOffset = 272 << 12;

constexpr s16 kPartyIcons[BATTLE_PARTY_LIST_SLOTS][2] = {
    { 16, 16 }, { 144, 24 }, { 16, 64 }, { 144, 72 }, { 16, 112 }, { 144, 120 },
};
// Each status icon sits 12 pixels right of and 24 below its slot's place in kPartyIcons: slot 0's
// icon at (16, 16) gives (28, 40). Move both tables together.
constexpr s16 kPartyStatus[BATTLE_PARTY_LIST_SLOTS][2] = {
    { 28, 40 }, { 156, 48 }, { 28, 88 }, { 156, 96 }, { 28, 136 }, { 156, 144 },
};
constexpr s16 kPageStatus[2] = { 198, 20 };
constexpr s16 kMenuIcon[2] = { 128, 72 };
constexpr s16 kPageIcon[2] = { 24, 12 };
constexpr s16 kSummaryItemMark[2] = { 20, 132 };

// The helpers below use the system, sprite system and manager without checking them, so this has
// to hold before they run. Palette data is not part of the test and is checked where it is used.
bool CanDraw(const BattlePartyListScreen *screen)
{
    const BattleSystem *system = screen->args->system;
    return screen->graphics && system != nullptr && system->spriteSystem != nullptr
        && system->spriteManager != nullptr;
}

// Loads the slot's own characters, then makes a sprite that shares the palette and cells of all
// icons, so those must be loaded first. An empty slot or a failed load gives null, which later
// steps skip.
SpriteHandle *AddIcon(BattlePartyListScreen *screen, u32 slot)
{
    BattleSystem *system = screen->args->system;
    const BattlePartyListEntry &entry = screen->entries[slot];
    const s32 tiles = kIconTilesBase + static_cast<s32>(slot);
    if (entry.creature == nullptr
        || !SpriteSystem_LoadChars(system->spriteSystem, system->spriteManager, CREATURE_ICON_ARCHIVE,
            Creature_GetIconMember(entry.creature), 0, VRAM_KIND_SUB_OBJ, tiles)) {
        return nullptr;
    }
    SpriteHandle *icon = SubSprite_Add(system->spriteSystem, system->spriteManager,
        { tiles, kIconPalettes, kIconCells, kIconCells }, 0, 0, kIconPriority, 1);
    if (icon == nullptr) {
        // Without a sprite nothing uses the characters, so they are given back before returning.
        SpriteSystem_UnloadChars(system->spriteManager, tiles);
        return nullptr;
    }
    // The icons share one loaded set of palettes, and the creature decides which of them its icon
    // takes.
    SpriteHandle_SetExplicitPalette(icon, CreatureIcon_GetCreaturePalette(entry.creature));
    // Hidden until PartyList_PlaceSprites has given it a position and decided whether the page
    // shows it.
    SpriteHandle_SetDrawFlag(icon, 0);
    return icon;
}

SpriteHandle *AddStatus(BattlePartyListScreen *screen)
{
    BattleSystem *system = screen->args->system;
    return SubSprite_AddHidden(system->spriteSystem, system->spriteManager,
        { kStatusId, kStatusId, kStatusId, kStatusId }, kIconPriority - 1, 0);
}

SpriteHandle *AddMark(BattlePartyListScreen *screen, u32 animation)
{
    BattleSystem *system = screen->args->system;
    SpriteHandle *mark = SubSprite_AddHidden(system->spriteSystem, system->spriteManager,
        { kMarkId, kMarkId, kMarkId, kMarkId }, kIconPriority - 2, 0);
    if (mark != nullptr) {
        SpriteHandle_SetAnimation(mark, animation);
    }
    return mark;
}

// One id for the four resources of a sprite set from an archive; members
// in SubSpriteIds order. False when any failed (the rest stays loaded).
bool LoadSubSet(BattleSystem *system, u32 archive, const SubSpriteIds &members, s32 id)
{
    // A missing palette data object counts as a failed load, but the other three resources are
    // still tried. The palette loader reports failure with a negative number, unlike the others,
    // which are used as truth values.
    bool loaded = system->paletteData != nullptr
        && SpriteSystem_LoadPaletteWithPaletteData(system->paletteData, PALETTE_KIND_SUB_OBJ, system->spriteSystem,
               system->spriteManager, archive, static_cast<u32>(members.palette), 0, 1, VRAM_KIND_SUB_OBJ, id)
            >= 0;
    // The call stands left of && loaded on purpose: the other way round, an earlier failure would
    // short-circuit and skip this load.
    loaded = SpriteSystem_LoadCellBank(system->spriteSystem, system->spriteManager, archive,
                 static_cast<u32>(members.cells), 0, id)
        && loaded;
    loaded = SpriteSystem_LoadCellAnimBank(system->spriteSystem, system->spriteManager, archive,
                 static_cast<u32>(members.animations), 0, id)
        && loaded;
    loaded = SpriteSystem_LoadChars(system->spriteSystem, system->spriteManager, archive,
                 static_cast<u32>(members.tiles), 0, VRAM_KIND_SUB_OBJ, id)
        && loaded;
    return loaded;
}

// The palette is the highest member used, so the archive needs at least 22 members (0 to 21)
// before anything is loaded from it. On false no mark sprites are made.
bool MarksLoaded(BattlePartyListScreen *screen)
{
    if (!Archive_Exists(kMarkArchive) || Archive_GetMemberCountById(kMarkArchive) <= kMarkPalette) {
        std::fprintf(stderr, "battle party list: archive %u lacks the item marks\n", kMarkArchive);
        return false;
    }
    return LoadSubSet(screen->args->system, kMarkArchive, { kMarkChars, kMarkPalette, kMarkCells, kMarkAnims },
        kMarkId);
}

// Places a point between centre and end by (value + 44) / 300 of the distance, so value 0 already
// stands off the centre and 255 stops just short of the end. From 24 to 2 the distance is 22:
// value 0 gives 22 * 44 / 300 = 3, so 21; value 100 gives 10, so 14; value 255 gives 21, so 3.
s16 Toward(s16 centre, s16 end, u32 value)
{
    const s32 span = end - centre;
    const s32 step = (span < 0 ? -span : span) * static_cast<s32>(value + 44) / 300;
    return static_cast<s16>(centre + (span < 0 ? -step : step));
}

// The same member test as for the marks, here for at least 28 members, but a short or absent
// archive is passed over without a message.
bool ChartLoaded(BattlePartyListScreen *screen)
{
    if (!Archive_Exists(PARTY_LIST_ARCHIVE) || Archive_GetMemberCountById(PARTY_LIST_ARCHIVE) <= kChartPalette) {
        return false;
    }
    return LoadSubSet(screen->args->system, PARTY_LIST_ARCHIVE,
        { kChartChars, kChartPalette, kChartCells, kChartAnims }, kChartId);
}

SpriteHandle *AddChartPoint(BattlePartyListScreen *screen)
{
    BattleSystem *system = screen->args->system;
    return SubSprite_AddHidden(system->spriteSystem, system->spriteManager,
        { kChartId, kChartId, kChartId, kChartId }, kIconPriority, 0);
}

bool StatusLoaded(BattlePartyListScreen *screen)
{
    if (!Archive_Exists(kStatusArchive) || Archive_GetMemberCountById(kStatusArchive) <= kStatusPalette) {
        std::fprintf(stderr, "battle party list: archive %u lacks the status icons\n", kStatusArchive);
        return false;
    }
    return LoadSubSet(screen->args->system, kStatusArchive,
        { kStatusChars, kStatusPalette, kStatusCellMember, kStatusAnims }, kStatusId);
}

// Empties all type icon places; used before each rebuild and at the end. The sprite goes before
// the characters it draws from. Characters are freed only for places that hold an icon, which is
// why AddTypeIcon frees its own when it makes none.
void FreeTypeIcons(BattlePartyListScreen *screen)
{
    SpriteManager *manager = screen->args->system != nullptr ? screen->args->system->spriteManager : nullptr;
    for (u32 i = 0; i < PARTY_LIST_TYPE_ICONS; i++) {
        if (screen->typeIcons[i] != nullptr) {
            TypeIcon_DeleteSprite(screen->typeIcons[i]);
            screen->typeIcons[i] = nullptr;
            if (manager != nullptr) {
                TypeIcon_FreeChars(manager, kTypeCharsBase + static_cast<s32>(i));
            }
        }
    }
}

// A type icon, or with a category the move category icon.
void AddTypeIcon(BattlePartyListScreen *screen, const TypePlace &place, u32 type, bool category = false)
{
    BattleSystem *system = screen->args->system;
    const s32 chars = kTypeCharsBase + place.sprite;
    // The range test comes first, so a type or category beyond its table never reaches the loader
    // and simply leaves no icon.
    const bool loaded = category
        ? type < CATEGORY_ICON_COUNT
            && CategoryIcon_LoadChars(system->spriteSystem, system->spriteManager, VRAM_KIND_SUB_OBJ, type, chars)
        : type < TYPE_ICON_COUNT
            && TypeIcon_LoadChars(system->spriteSystem, system->spriteManager, VRAM_KIND_SUB_OBJ, type, chars);
    if (screen->typeIcons[place.sprite] != nullptr || !loaded) {
        return;
    }
    SpriteHandleTemplate t {};
    t.x = place.x;
    t.y = place.y;
    t.priority = kIconPriority;
    t.screen = SPRITE_SCREEN_SUB;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = chars;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = kTypePalettes;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = kTypeCells;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = kTypeCells;
    // These sprites use plain cells only; -1 marks the two multi cell resources as absent.
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *icon = nullptr;
    if (category) {
        t.palette = static_cast<s32>(CategoryIcon_GetPaletteIndex(type));
        icon = SpriteSystem_AddSprite(system->spriteSystem, system->spriteManager, &t);
    } else {
        icon = TypeIcon_NewSprite(system->spriteSystem, system->spriteManager, type, &t);
    }
    // A handle without its inner sprite counts as a failure, since the positioning below reads
    // icon->sprite.
    if (icon != nullptr && icon->sprite == nullptr) {
        TypeIcon_DeleteSprite(icon);
        icon = nullptr;
    }
    if (icon == nullptr) {
        TypeIcon_FreeChars(system->spriteManager, chars);
        return;
    }
    // The template's position lacks the sub screen offset, so the position is set again with it.
    SpriteSystem_SetSpritePositionWithSubOffset(icon->sprite, place.x, place.y, kSubOffset);
    screen->typeIcons[place.sprite] = icon;
}

// The page's type icons, made afresh for it.
void PlaceTypeIcons(BattlePartyListScreen *screen)
{
    // The old icons go first, even when the new page has none, so nothing of the previous page
    // stays on screen.
    FreeTypeIcons(screen);
    if (!screen->typesLoaded) {
        return;
    }
    const u32 page = screen->page;
    // Relies on the order of the page values: everything from the summary to the last contest page
    // may carry type icons, anything outside that range none. The contest test below leans on the
    // same order.
    if (page < PARTY_LIST_PAGE_SUMMARY || page > PARTY_LIST_PAGE_FORGET_CONTEST_DETAIL) {
        return;
    }
    // The contest pages show each move's contest category (the type-icon
    // table's entries from 18) and no creature types.
    const bool contest = page >= PARTY_LIST_PAGE_FORGET_CONTEST;
    BattleSystem *system = screen->args->system;
    // The icon number for a move on this page: its type, or on the contest pages 18 plus its
    // contest category, so category 2 gives entry 20.
    auto moveIcon = [&](u32 move) {
        return contest ? kContestIcons + BattlePartyList_GetMoveValue(system, move, MOVE_VALUE_CONTEST_CATEGORY)
                       : BattlePartyList_GetMoveValue(system, move, MOVE_VALUE_TYPE);
    };
    // The slot is held to 5, the last entry, so that a larger number cannot read past the six
    // entries.
    const BattlePartyListEntry &entry = screen->entries[std::min<u32>(screen->args->slot, 5)];
    if (!contest) {
        AddTypeIcon(screen, kCreatureTypes[0], entry.type1);
        // Equal types stand for a creature with a single type, which gets one icon instead of the
        // same one twice.
        if (entry.type2 != entry.type1) {
            AddTypeIcon(screen, kCreatureTypes[1], entry.type2);
        }
    }
    // The move offered for learning; 0 means there is none, and a number at or beyond MOVE_COUNT
    // is treated the same way.
    const u32 newMove = screen->args->extra < MOVE_COUNT ? screen->args->extra : 0;
    const bool forget = page == PARTY_LIST_PAGE_FORGET || page == PARTY_LIST_PAGE_FORGET_CONTEST;
    // Pages that list the moves: one icon for each filled slot, while empty slots (move 0) stay
    // bare. Only the two forget pages add the new move's icon.
    if (forget || page == PARTY_LIST_PAGE_MOVES || page == PARTY_LIST_PAGE_PP) {
        for (u32 i = 0; i < 4; i++) {
            if (entry.moves[i].move != 0) {
                AddTypeIcon(screen, kMoveTypes[i], contest ? moveIcon(entry.moves[i].move) : entry.moves[i].type);
            }
        }
        if (forget && newMove != 0) {
            AddTypeIcon(screen, kNewMoveType, moveIcon(newMove));
        }
        return;
    }
    // The remaining pages show a single move. Others in the range, such as the summary, end here
    // with just the creature's types.
    if (page != PARTY_LIST_PAGE_MOVE_DETAIL && page != PARTY_LIST_PAGE_FORGET_DETAIL
        && page != PARTY_LIST_PAGE_FORGET_CONTEST_DETAIL) {
        return;
    }
    const u32 slot = screen->args->moveSlot;
    // Slots 0 to 3 are the creature's own moves; a higher moveSlot means the new move. With slot 4
    // and extra holding move 100, move 100 is shown.
    const u32 move = slot < 4 ? entry.moves[slot].move : newMove;
    if (move != 0) {
        AddTypeIcon(screen, contest ? kContestMoveIcon : kShownMoveType, moveIcon(move));
        if (!contest) {
            // The last argument makes AddTypeIcon read the number as a move category, not a type.
            // The contest detail page has no such icon.
            AddTypeIcon(screen, kCategoryPlace, BattlePartyList_GetMoveValue(system, move, MOVE_VALUE_CLASS), true);
        }
    }
}

// Chooses the icon's animation in order of precedence: 0 at no HP, then 5 for a status, then one
// by HP level. Results stay within 0 to 5, which PartyList_CreateSprites relies on for its 0xFF
// marker.
u32 IconAnimation(const BattlePartyListScreen *screen, u32 slot)
{
    const BattlePartyListEntry &entry = screen->entries[slot];
    if (entry.hp == 0) {
        return 0;
    }
    const u32 status = PartyList_StatusIcon(screen, slot);
    // Values 6 and 7 do not select the status animation; the HP level decides for them.
    if (status != 6 && status != 7) {
        return 5;
    }
    // Turns the colour level round: level 1 gives animation 4 and level 4 gives animation 1, while
    // level 0 or one beyond the table gives 0.
    constexpr u8 kByLevel[5] = { 0, 4, 3, 2, 1 };
    const u32 level = HpBar_GetColourLevel(entry.hp, entry.maxHp, 48);
    return level <= 4 ? kByLevel[level] : 0;
}

} // namespace

// Loads the shared resources and makes the sprites, each group after the resources it refers to.
// Where drawing is not possible it leaves at once, without setting spritesLoaded.
// PartyList_PlaceSprites must follow to position and show the sprites.
void PartyList_CreateSprites(BattlePartyListScreen *screen)
{
    if (!CanDraw(screen)) {
        return;
    }
    BattleSystem *system = screen->args->system;
    if (system->paletteData != nullptr) {
        SpriteSystem_LoadPaletteWithPaletteData(system->paletteData, PALETTE_KIND_SUB_OBJ, system->spriteSystem,
            system->spriteManager, CREATURE_ICON_ARCHIVE, kIconPaletteMember, 0, 3, VRAM_KIND_SUB_OBJ, kIconPalettes);
    }
    SpriteSystem_LoadCellBank(system->spriteSystem, system->spriteManager, CREATURE_ICON_ARCHIVE, kIconCellMember, 0,
        kIconCells);
    SpriteSystem_LoadCellAnimBank(system->spriteSystem, system->spriteManager, CREATURE_ICON_ARCHIVE,
        kIconAnimMember, 0, kIconCells);
    for (u32 slot = 0; slot < BATTLE_PARTY_LIST_SLOTS; slot++) {
        screen->icons[slot] = AddIcon(screen, slot);
        // No animation has this number, so the first PartyList_AnimateIcons sees a change and sets
        // the right one.
        screen->iconAnimations[slot] = 0xFF;
    }
    // After the icons, whose characters are transferred into places of
    // their own.
    const bool status = StatusLoaded(screen);
    for (u32 slot = 0; slot < BATTLE_PARTY_LIST_SLOTS; slot++) {
        // Only slots with an entry get a status sprite, even if it has no status now, so a later
        // change needs just a new animation and draw flag.
        screen->statusIcons[slot] = status && screen->entries[slot].kind != 0 ? AddStatus(screen) : nullptr;
    }
    if (ChartLoaded(screen)) {
        for (SpriteHandle *&point : screen->chartPoints) {
            point = AddChartPoint(screen);
        }
    }
    const bool marks = MarksLoaded(screen);
    // The marks flag is part of the loop condition: without the mark resources no slot is visited.
    for (u32 slot = 0; slot < BATTLE_PARTY_LIST_SLOTS && marks; slot++) {
        const BattlePartyListEntry &entry = screen->entries[slot];
        if (entry.heldItem != 0) {
            screen->itemMarks[slot] = AddMark(screen, Item_IsMail(entry.heldItem) ? kMailMark : kItemMark);
        }
        if (entry.capsule != 0) {
            screen->capsuleMarks[slot] = AddMark(screen, kCapsuleMark);
        }
    }
    // Starts as the plain item mark; PartyList_PlaceSprites switches it to the mail mark when the
    // chosen creature holds mail.
    screen->summaryItemMark = marks ? AddMark(screen, kItemMark) : nullptr;
    // Tells PartyList_FreeSprites that there are resources to unload. It is set even if some of
    // the loads above failed, since the others still have to go.
    screen->spritesLoaded = true;
    const bool cells = TypeIcon_LoadCellAndAnim(system->spriteSystem, system->spriteManager, kTypeCells, kTypeCells);
    const s8 palette = system->paletteData != nullptr
        ? TypeIcon_LoadPalettesToTarget(system->paletteData, PALETTE_KIND_SUB_OBJ, system->spriteSystem,
              system->spriteManager, VRAM_KIND_SUB_OBJ, kTypePalettes)
        : -1;
    // Both cells and palettes are needed; with either absent PlaceTypeIcons makes no icons and the
    // rest of the list carries on.
    screen->typesLoaded = cells && palette >= 0;
    if (!screen->typesLoaded) {
        std::fprintf(stderr, "battle party list: the type icons did not load (cells %d, palettes %d)\n", cells,
            palette);
    }
    CursorFrame_LoadGraphics(system->spriteSystem, system->spriteManager, system->paletteData, screen->args->heapId,
        kFrameTiles, kFramePalette, kFrameCells, kFrameAnims);
    screen->frame = CursorFrame_New(system->spriteSystem, system->spriteManager, screen->args->heapId, kFrameTiles,
        kFramePalette, kFrameCells, kFrameAnims, kFramePriority, 0);
    // The cursor is optional here, and without one the frame is still kept in screen for
    // PartyList_FreeSprites to delete.
    if (screen->cursor != nullptr) {
        ButtonCursor_SetFrame(screen->cursor, screen->frame);
    }
}

// Works in two stages: all sprites first, then the resources they were drawn from. Pointers are
// cleared and spritesLoaded is reset, so a second call finds nothing left to do.
void PartyList_FreeSprites(BattlePartyListScreen *screen)
{
    BattleSystem *system = screen->args->system;
    SpriteManager *manager = system != nullptr ? system->spriteManager : nullptr;
    for (SpriteHandle *&icon : screen->icons) {
        if (icon != nullptr) {
            SpriteHandle_Delete(icon);
            icon = nullptr;
        }
    }
    FreeTypeIcons(screen);
    for (SpriteHandle *&point : screen->chartPoints) {
        if (point != nullptr) {
            SpriteHandle_Delete(point);
            point = nullptr;
        }
    }
    for (SpriteHandle **marks : { screen->itemMarks, screen->capsuleMarks }) {
        for (u32 i = 0; i < BATTLE_PARTY_LIST_SLOTS; i++) {
            if (marks[i] != nullptr) {
                SpriteHandle_Delete(marks[i]);
                marks[i] = nullptr;
            }
        }
    }
    if (screen->summaryItemMark != nullptr) {
        SpriteHandle_Delete(screen->summaryItemMark);
        screen->summaryItemMark = nullptr;
    }
    for (SpriteHandle *&status : screen->statusIcons) {
        if (status != nullptr) {
            SpriteHandle_Delete(status);
            status = nullptr;
        }
    }
    // The cursor lets go of the frame before the frame is deleted, otherwise it would keep a
    // pointer to freed memory.
    if (screen->cursor != nullptr) {
        ButtonCursor_SetFrame(screen->cursor, nullptr);
    }
    if (screen->frame != nullptr) {
        CursorFrame_Delete(screen->frame);
        screen->frame = nullptr;
    }
    // The sprites are gone by now; what follows needs the manager and applies only if
    // PartyList_CreateSprites got as far as loading.
    if (manager == nullptr || !screen->spritesLoaded) {
        return;
    }
    for (s32 i = 0; i < static_cast<s32>(BATTLE_PARTY_LIST_SLOTS); i++) {
        SpriteSystem_UnloadChars(manager, kIconTilesBase + i);
    }
    SpriteSystem_UnloadCellBank(manager, kIconCells);
    SpriteSystem_UnloadCellAnimBank(manager, kIconCells);
    SpriteSystem_UnloadPalette(manager, kIconPalettes);
    TypeIcon_FreePalettes(manager, kTypePalettes);
    TypeIcon_FreeCellAndAnim(manager, kTypeCells, kTypeCells);
    SpriteSystem_UnloadChars(manager, kChartId);
    SpriteSystem_UnloadCellBank(manager, kChartId);
    SpriteSystem_UnloadCellAnimBank(manager, kChartId);
    SpriteSystem_UnloadPalette(manager, kChartId);
    SpriteSystem_UnloadChars(manager, kMarkId);
    SpriteSystem_UnloadCellBank(manager, kMarkId);
    SpriteSystem_UnloadCellAnimBank(manager, kMarkId);
    SpriteSystem_UnloadPalette(manager, kMarkId);
    SpriteSystem_UnloadChars(manager, kStatusId);
    SpriteSystem_UnloadCellBank(manager, kStatusId);
    SpriteSystem_UnloadCellAnimBank(manager, kStatusId);
    SpriteSystem_UnloadPalette(manager, kStatusId);
    CursorFrame_UnloadGraphics(manager, kFrameTiles, kFramePalette, kFrameCells, kFrameAnims);
    screen->spritesLoaded = false;
}

// Gives the pixel position of chart point k for a contest value. A k above 4 falls back to the
// first line, and values above 255 count as 255. For k = 1 and 255 the result is (163, 17), one
// pixel short of the line's end at (164, 16) on both axes.
void BattlePartyList_GetChartPoint(u32 k, u32 value, s16 *x, s16 *y)
{
    const ChartLine &line = kChartLines[k < 5 ? k : 0];
    const u32 v = value < 255 ? value : 255;
    *x = Toward(line.cx, line.ex, v);
    *y = Toward(line.cy, line.ey, v);
}

// Brings every sprite in line with the current page, chosen slot and entries. It sets absolute
// positions and draw flags, so it can be called again after any change, and it undoes shifts made
// by PartyList_MoveButtonSprites.
void PartyList_PlaceSprites(BattlePartyListScreen *screen)
{
    const bool chart = screen->page == PARTY_LIST_PAGE_FORGET_CONTEST
        || screen->page == PARTY_LIST_PAGE_FORGET_CONTEST_DETAIL;
    const BattlePartyListEntry &chosen = screen->entries[std::min<u32>(screen->args->slot, 5)];
    for (u32 k = 0; k < 5; k++) {
        SpriteHandle *point = screen->chartPoints[k];
        if (point == nullptr) {
            continue;
        }
        s16 x = 0, y = 0;
        BattlePartyList_GetChartPoint(k, chosen.contest[k], &x, &y);
        if (SpriteHandle_GetAnimation(point) != kChartAnimations[k]) {
            SpriteHandle_SetAnimation(point, kChartAnimations[k]);
        }
        // Points are positioned on all pages but drawn only on the two contest pages.
        SpriteHandle_SetDrawFlag(point, chart ? 1 : 0);
        SpriteSystem_SetSpritePositionWithSubOffset(point->sprite, x, y, kSubOffset);
    }
    // The only step here that makes new sprites, so it alone needs the full drawing check; the
    // others just skip null handles.
    if (CanDraw(screen)) {
        PlaceTypeIcons(screen);
    }
    if (SpriteHandle *mark = screen->summaryItemMark; mark != nullptr) {
        const u32 held = chosen.heldItem;
        const u32 animation = Item_IsMail(held) ? kMailMark : kItemMark;
        if (SpriteHandle_GetAnimation(mark) != animation) {
            SpriteHandle_SetAnimation(mark, animation);
        }
        SpriteHandle_SetDrawFlag(mark, screen->page == PARTY_LIST_PAGE_SUMMARY && held != 0 ? 1 : 0);
        SpriteSystem_SetSpritePositionWithSubOffset(mark->sprite, kSummaryItemMark[0], kSummaryItemMark[1], kSubOffset);
    }
    // Another range over the page order: on these pages only the chosen slot's status icon shows,
    // at one fixed place, whereas the party page shows each at its own slot.
    const bool detail = screen->page >= PARTY_LIST_PAGE_SUMMARY && screen->page <= PARTY_LIST_PAGE_MOVE_DETAIL;
    for (u32 slot = 0; slot < BATTLE_PARTY_LIST_SLOTS; slot++) {
        SpriteHandle *status = screen->statusIcons[slot];
        if (status == nullptr) {
            continue;
        }
        const u32 id = PartyList_StatusIcon(screen, slot);
        const bool party = screen->page == PARTY_LIST_PAGE_PARTY;
        const bool shown = id != kStatusNone && (party || (detail && slot == screen->args->slot));
        const s16 *place = party ? kPartyStatus[slot] : kPageStatus;
        SpriteHandle_SetAnimation(status, id);
        SpriteHandle_SetDrawFlag(status, shown ? 1 : 0);
        SpriteSystem_SetSpritePositionWithSubOffset(status->sprite, place[0], place[1], kSubOffset);
    }
    for (u32 slot = 0; slot < BATTLE_PARTY_LIST_SLOTS; slot++) {
        SpriteHandle *icon = screen->icons[slot];
        if (icon == nullptr) {
            continue;
        }
        const bool party = screen->page == PARTY_LIST_PAGE_PARTY;
        // Inside this loop chosen is a flag that hides the entry of the same name above.
        const bool chosen = slot == screen->args->slot;
        // The party page spreads the icons over the slots. Elsewhere only the chosen one is drawn,
        // at the menu's place or at the top left of the other pages, and the hidden ones share
        // that position.
        const s16 *place = party ? kPartyIcons[slot] : screen->page == PARTY_LIST_PAGE_MENU ? kMenuIcon : kPageIcon;
        SpriteHandle_SetDrawFlag(icon, party || chosen ? 1 : 0);
        SpriteSystem_SetSpritePositionWithSubOffset(icon->sprite, place[0], place[1], kSubOffset);
        // The marks sit on the icon's lower right.
        const s16 offsets[2][2] = { { 8, 8 }, { 16, 8 } };
        // In the same order as the offsets: item, then capsule. With slot 0's icon at (16, 16)
        // they land on (24, 24) and (32, 24), and they are shown or hidden along with it.
        SpriteHandle *marks[2] = { screen->itemMarks[slot], screen->capsuleMarks[slot] };
        for (u32 m = 0; m < 2; m++) {
            if (marks[m] != nullptr) {
                SpriteHandle_SetDrawFlag(marks[m], party || chosen ? 1 : 0);
                SpriteSystem_SetSpritePositionWithSubOffset(marks[m]->sprite,
                    static_cast<s16>(place[0] + offsets[m][0]), static_cast<s16>(place[1] + offsets[m][1]),
                    kSubOffset);
            }
        }
    }
}

// Advances each icon's animation by one tick per call. The choice is worked out afresh each time,
// so changed HP or status shows without a new PartyList_PlaceSprites, but it is handed to the
// sprite only when it differs from the last one.
void PartyList_AnimateIcons(BattlePartyListScreen *screen)
{
    for (u32 slot = 0; slot < BATTLE_PARTY_LIST_SLOTS; slot++) {
        SpriteHandle *icon = screen->icons[slot];
        if (icon == nullptr) {
            continue;
        }
        const u32 animation = IconAnimation(screen, slot);
        if (animation != screen->iconAnimations[slot]) {
            screen->iconAnimations[slot] = static_cast<u8>(animation);
            SpriteHandle_SetAnimation(icon, animation);
        }
        SpriteHandle_TickAnimation(icon);
    }
}

// Hides the icon without freeing it. This lasts until the next rebuild of the type icons, which
// deletes it and makes a new one if the page calls for it.
void PartyList_HideCategoryIcon(BattlePartyListScreen *screen)
{
    if (SpriteHandle *icon = screen->typeIcons[PARTY_LIST_CATEGORY_ICON]; icon != nullptr) {
        SpriteHandle_SetDrawFlag(icon, 0);
    }
}

// Shifts a slot's icon, status and marks together so they follow their button. The shift is
// relative and adds up: a move by 2 needs one by -2 to return. Buttons outside the six slots have
// no sprites and are ignored.
void PartyList_MoveButtonSprites(BattlePartyListScreen *screen, u32 button, s32 dy)
{
    if (button >= BATTLE_PARTY_LIST_SLOTS) {
        return;
    }
    for (SpriteHandle *sprite : { screen->icons[button], screen->statusIcons[button], screen->itemMarks[button],
             screen->capsuleMarks[button] }) {
        if (sprite != nullptr) {
            SpriteHandle_Move(sprite, 0, static_cast<s16>(dy));
        }
    }
}
