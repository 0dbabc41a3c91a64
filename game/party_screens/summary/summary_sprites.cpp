// The summary screen's 77 sprites and their rules: tab icons and page
// arrows, type and category icons, the creature, ball and status icons,
// markings, shiny star and cured mark, ribbon icons, sparkles, condition
// stars and the tabs' touch feedback. What each sprite shows is kept in the
// screen's sprite states; the sprites of the header list follow them.
// Missing list files or headers are logged and leave those sprites out.
#include "game/party_screens/summary/summary_screen_internal.h"

#include "fs/fs_file.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/move_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/party_screens/summary/ribbon_table.h"
#include "game/party_screens/status_icon.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/window/small_ui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The order is fixed: InitSprites hands these four to SpriteResourcePaths by index, as characters,
// palettes, cells and animations. Swapping two entries would load one kind of resource as another.
constexpr const char *kLists[] = { "data/pst_chr.resdat", "data/pst_pal.resdat", "data/pst_cell.resdat",
    "data/pst_canm.resdat" };
constexpr const char *kHeaderList = "data/pst_h.cldat";
constexpr u32 kVramTransfers = 32;
constexpr u32 kArchive = SUMMARY_GRAPHICS_ARCHIVE;
constexpr u32 kIconArchive = 19;
// Height of the upper screen in pixels. Sprite positions use one tall plane in which the lower
// screen starts at y 192, so a touch at y 10 is placed at y 202.
constexpr u32 kSubY = 192;
constexpr u32 kBallCharResource = 0;
constexpr u32 kBallPaletteResource = 6;
constexpr u32 kTypeCharResource = 3;
constexpr u32 kCategoryCharResource = 10;
constexpr u32 kIconCharResource = 11;
constexpr u32 kIconPaletteResource = 5;
constexpr u32 kRibbonCharResource = 26;
constexpr u32 kRibbonPaletteMember = 136;
constexpr u32 kBallPictureBase = 20;
constexpr u32 kBallPaletteBase = 37;
// Indexed by ball number and added to kBallPaletteBase. Ball 13 holds 3 and so loads palette
// member 40, while balls 1, 4 and 16 hold 0 and share member 37.
constexpr u8 kBallPalettes[SUMMARY_BALL_COUNT] = { 2, 0, 2, 2, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 2, 0 };
// RunSparkles hides a sparkle as soon as its frame index reaches this value.
constexpr u32 kSparkleHideFrame = 6;

const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 77, 0x8000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };

// A position in whole pixels. The conversion to fixed point happens only when a sprite is placed.
struct Place {
    s16 x;
    s16 y;
};
constexpr Place kRaised[5] = { { 208, 48 }, { 224, 88 }, { 216, 120 }, { 144, 120 }, { 136, 88 } };
// One row per contest value, in the order of data.contest: x and y for the highest value, then x
// and y for zero. ShowConditionStars places a star on the line between the two points.
constexpr s16 kStarLine[5][4] = {
    { 180, 57, 180, 90 }, { 213, 85, 184, 93 }, { 200, 125, 182, 97 }, { 159, 125, 178, 97 }, { 146, 85, 176, 93 },
};

// Starting position for a sprite id; the first matching test wins. Ids without a rule get 0, 0 and
// depend on a later PlaceSprite call. Several tests use plain numbers, so renumbering the sprite
// ids means changing them here and in HiddenAtStart.
Place DefaultPlace(u32 id)
{
    if (id < 8) {
        return { 0, 24 };
    }
    if (id == SUMMARY_SPRITE_HEADER) {
        return { 16, 32 };
    }
    if (id == 9 || id == 10) {
        return { 194, 0 };
    }
    if (id == SUMMARY_SPRITE_CATEGORY) {
        return { 108, 72 };
    }
    if (id == SUMMARY_SPRITE_STATUS) {
        return { 80, 52 };
    }
    if (id == SUMMARY_SPRITE_ARROW_LEFT || id == SUMMARY_SPRITE_ARROW_RIGHT) {
        return { 0, 24 };
    }
    if (id >= SUMMARY_SPRITE_MARKINGS && id < SUMMARY_SPRITE_MARKINGS + 6) {
        return { static_cast<s16>(48 + 8 * (id - SUMMARY_SPRITE_MARKINGS)), 150 };
    }
    if (id >= SUMMARY_SPRITE_SPARKLES && id < SUMMARY_SPRITE_SPARKLES + SUMMARY_SPARKLES) {
        return { static_cast<s16>(152 + 8 * (id - SUMMARY_SPRITE_SPARKLES)), 168 };
    }
    if (id >= SUMMARY_SPRITE_RAISED && id < SUMMARY_SPRITE_RAISED + 5) {
        return kRaised[id - SUMMARY_SPRITE_RAISED];
    }
    if (id == SUMMARY_SPRITE_SHINY) {
        return { 98, 72 };
    }
    if (id == SUMMARY_SPRITE_CURED) {
        return { 98, 132 };
    }
    if (id >= SUMMARY_SPRITE_RIBBONS && id < SUMMARY_SPRITE_RIBBONS + SUMMARY_RIBBON_ICONS) {
        const u32 k = id - SUMMARY_SPRITE_RIBBONS;
        // Ribbon icons fill rows of four, 32 pixels apart across and 40 down. Icon 5 is column 1
        // of row 1 and lands at 164, 96.
        return { static_cast<s16>(132 + 32 * (k % 4)), static_cast<s16>(56 + 40 * (k / 4)) };
    }
    if (id == SUMMARY_SPRITE_RIBBON_UP) {
        return { 180, 32 };
    }
    if (id == SUMMARY_SPRITE_RIBBON_DOWN) {
        return { 180, 120 };
    }
    if (id == SUMMARY_SPRITE_RIBBON_MARK) {
        return { 8, 132 };
    }
    if (id == SUMMARY_SPRITE_INFECTION) {
        return { 76, 48 };
    }
    return { 0, 0 };
}

bool HiddenAtStart(u32 id)
{
    return id == 9 || id == 10 || (id >= 41 && id <= 52) || id >= 71;
}

// Checks every path even after one has failed, so a single run logs all the missing files. One
// missing file is enough for InitSprites to create no sprites at all.
bool ListsReadable()
{
    bool readable = true;
    for (const char *path : kLists) {
        if (!FS_DataFileExists(path)) {
            std::fprintf(stderr, "summary: sprite list %s is missing\n", path);
            readable = false;
        }
    }
    for (const char *path : { kHeaderList, SPRITE_DEFAULT_ANIM_PATH }) {
        if (!FS_DataFileExists(path)) {
            std::fprintf(stderr, "summary: %s is missing\n", path);
            readable = false;
        }
    }
    return readable;
}

// The tests run from cheap to specific and each guards the next: the archive must exist before its
// member count is asked for, and the member must exist before its size is. Members under 16 bytes
// count as unreadable.
bool MemberReadable(u32 archive, u32 member)
{
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) >= 16;
}

// Loads another picture into a character resource. The resource is what changes, not one sprite,
// so sprites that must show different pictures at the same time need separate resources. Without a
// sprite manager, or with an unreadable member, nothing is loaded and the old picture stays.
void ReplaceChars(SummaryScreen *screen, u32 archive, u32 member, u32 resource)
{
    if (screen->spriteManager == nullptr) {
        return;
    }
    if (!MemberReadable(archive, member)) {
        std::fprintf(stderr, "summary: archive %u member %u is missing or short\n", archive, member);
        return;
    }
    // Only the first byte is read here, to choose the flag for the load: 0x10 passes 1 and any
    // other value passes 0.
    u8 first = 0;
    Archive_ReadMemberPartById(&first, archive, member, 0, 1);
    SpriteSystem_ReplaceChars(screen->spriteSystem, screen->spriteManager, archive, member, first == 0x10 ? 1 : 0,
        static_cast<s32>(resource));
}

void ReplacePalette(SummaryScreen *screen, u32 archive, u32 member, u32 resource)
{
    if (screen->spriteManager == nullptr) {
        return;
    }
    if (!MemberReadable(archive, member)) {
        std::fprintf(stderr, "summary: archive %u member %u is missing or short\n", archive, member);
        return;
    }
    SpriteSystem_ReplacePalette(screen->spriteSystem, screen->spriteManager, archive, member, 0,
        static_cast<s32>(resource));
}

// Unlike the public setters, this does not check the id, so callers must pass one below
// SUMMARY_SPRITE_COUNT.
void SetPalette(SummaryScreen *screen, u32 id, u32 palette)
{
    screen->spriteStates[id].palette = static_cast<u16>(palette);
    if (screen->sprites[id] != nullptr) {
        Sprite_SetExplicitPalette(screen->sprites[id], palette);
    }
}

// AnimateSprite only selects the animation and leaves the frame index in the state as it was. Here
// the state's index and the sprite are both rewound, which the code that waits for a certain frame
// relies on.
void RestartAnimation(SummaryScreen *screen, u32 id, u32 animation)
{
    if (id >= SUMMARY_SPRITE_COUNT) {
        return;
    }
    SummaryScreen_AnimateSprite(screen, id, animation);
    screen->spriteStates[id].frame = 0;
    if (screen->sprites[id] != nullptr) {
        Sprite_RestartAnimation(screen->sprites[id]);
    }
}

// One animation frame of a sprite; its frame index afterwards.
u32 Advance(SummaryScreen *screen, u32 id)
{
    SummarySpriteState &state = screen->spriteStates[id];
    if (screen->sprites[id] != nullptr) {
        // 4096 is 1.0 in the fixed point used for positions too, so each call moves the animation
        // on by one step. The index is then read back, because a frame may last longer than one
        // step.
        Sprite_UpdateAnimation(screen->sprites[id], 4096);
        state.frame = static_cast<u16>(Sprite_GetAnimFrame(screen->sprites[id]));
    } else {
        // Without a sprite the calls themselves are counted, so sparkles and touch feedback still
        // reach the frame that ends them.
        ++state.frame;
    }
    return state.frame;
}

// The id and the character resource must belong together, since the picture goes into the resource
// and the palette, place and visibility go to the sprite. The type's palette index is relative,
// and 3 is added to get the sprite's palette.
void SetTypeIcon(SummaryScreen *screen, u32 id, u32 resource, u32 type, s32 x, s32 y)
{
    ReplaceChars(screen, TypeIcon_GetArchiveId(), TypeIcon_GetCharMember(type), resource);
    SetPalette(screen, id, TypeIcon_GetPaletteIndex(type) + 3);
    SummaryScreen_PlaceSprite(screen, id, x, y);
    SummaryScreen_SetSprite(screen, id, true);
}

// Each position has a character resource of its own, so position 3 loads into resource 29. The
// position is not checked here; callers keep it below SUMMARY_RIBBON_ICONS.
void SetRibbonIcon(SummaryScreen *screen, u32 ribbon, u32 position)
{
    ReplaceChars(screen, kArchive, Ribbon_GetInfo(ribbon, RIBBON_COLUMN_PICTURE), kRibbonCharResource + position);
    SetPalette(screen, SUMMARY_SPRITE_RIBBONS + position, Ribbon_GetInfo(ribbon, RIBBON_COLUMN_PALETTE) + 7);
    SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_RIBBONS + position, true);
}

void HideSparkles(SummaryScreen *screen)
{
    for (u32 i = 0; i < SUMMARY_SPARKLES; ++i) {
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_SPARKLES + i, false);
    }
}

// The rewind is needed because a hidden sparkle still holds the frame at which it was hidden. Left
// there, RunSparkles would hide it again in the same update.
void ShowSparkle(SummaryScreen *screen, u32 i)
{
    RestartAnimation(screen, SUMMARY_SPRITE_SPARKLES + i, 0);
    SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_SPARKLES + i, true);
}

} // namespace

// The state is written whether or not a sprite exists, and the sparkle, touch and ribbon mark
// logic reads its shown flag from there. Changing a sprite's draw flag directly would leave that
// logic with a stale value.
void SummaryScreen_SetSprite(SummaryScreen *screen, u32 id, bool shown)
{
    if (id >= SUMMARY_SPRITE_COUNT) {
        return;
    }
    screen->spriteStates[id].shown = shown;
    if (screen->sprites[id] != nullptr) {
        Sprite_SetDrawFlag(screen->sprites[id], shown ? 1 : 0);
    }
}

void SummaryScreen_PlaceSprite(SummaryScreen *screen, u32 id, s32 x, s32 y)
{
    if (id >= SUMMARY_SPRITE_COUNT) {
        return;
    }
    screen->spriteStates[id].x = static_cast<s16>(x);
    screen->spriteStates[id].y = static_cast<s16>(y);
    if (screen->sprites[id] != nullptr) {
        // Pixels become fixed point with 12 fraction bits, so x 16 is stored as 65536.
        const FixedVec3 position { x * 4096, y * 4096, 0 };
        Sprite_SetPosition(screen->sprites[id], &position);
    }
}

void SummaryScreen_AnimateSprite(SummaryScreen *screen, u32 id, u32 animation)
{
    if (id >= SUMMARY_SPRITE_COUNT) {
        return;
    }
    screen->spriteStates[id].animation = static_cast<u16>(animation);
    Sprite *sprite = screen->sprites[id];
    // An animation number the sprite does not have is still recorded in the state, but the sprite
    // keeps its current animation.
    if (sprite != nullptr && animation < Sprite_GetAnimationCount(sprite)) {
        Sprite_SetAnimationIfChanged(sprite, animation);
    }
}

// Fills all the states first, so the rest of the screen can use them even if loading stops early.
// The sprite pointers are not touched on the early returns, so they must be null before this is
// called; each setter tests them to decide whether there is a sprite to update.
void SummaryScreen_InitSprites(SummaryScreen *screen)
{
    for (u32 id = 0; id < SUMMARY_SPRITE_COUNT; ++id) {
        const Place place = DefaultPlace(id);
        screen->spriteStates[id] = { !HiddenAtStart(id), place.x, place.y, 0, 0, 0 };
    }
    if (!ListsReadable()) {
        return;
    }
    screen->spriteSystem = SpriteSystem_New(SUMMARY_HEAP);
    if (screen->spriteSystem == nullptr) {
        return;
    }
    // The transfer queue lives exactly as long as the sprite system: it is set up after the system
    // is created, and both the failure path below and FreeSprites release the two together.
    VramTransfer_Init(kVramTransfers, SUMMARY_HEAP);
    SpriteSystem_InitRendering(screen->spriteSystem, &kRendering, &kChars, 32);
    screen->spriteManager = SpriteSystem_NewManager(screen->spriteSystem);
    if (screen->spriteManager == nullptr) {
        SpriteSystem_Free(screen->spriteSystem);
        screen->spriteSystem = nullptr;
        VramTransfer_Free();
        return;
    }
    SpriteSystem_InitSpriteList(screen->spriteSystem, screen->spriteManager, SUMMARY_SPRITE_COUNT);
    const SpriteResourcePaths paths { { kLists[0], kLists[1], kLists[2], kLists[3], nullptr, nullptr }, kHeaderList };
    SpriteSystem_LoadResourcesFromTables(screen->spriteSystem, screen->spriteManager, &paths);
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(screen->spriteSystem), 0, kSubY * 4096);
    SpriteManager *manager = screen->spriteManager;
    // A missing header list counts as zero headers. A short list is logged but not fatal: the
    // sprites it covers are created and the later ids stay without one.
    const u32 headers = manager->headerList != nullptr ? manager->headerList->count : 0;
    if (headers < SUMMARY_SPRITE_COUNT) {
        std::fprintf(stderr, "summary: the header list holds %u of %u sprites\n", headers, SUMMARY_SPRITE_COUNT);
    }
    for (u32 id = 0; id < SUMMARY_SPRITE_COUNT && id < headers; ++id) {
        // A header without an image proxy has no picture to show, so its id gets no sprite and
        // lives only in the state.
        if (manager->headerList->headers[id].imageProxy == nullptr) {
            continue;
        }
        const SummarySpriteState &state = screen->spriteStates[id];
        const s32 screenId = state.y >= static_cast<s16>(kSubY) ? SPRITE_SCREEN_SUB : SPRITE_SCREEN_MAIN;
        const SpriteHeaderTemplate t { static_cast<s32>(id), state.x, state.y, 0, 0, 0, 0, screenId };
        Sprite *sprite = SpriteSystem_AddSpriteFromHeaderList(screen->spriteSystem, manager, &t);
        if (sprite != nullptr) {
            // Automatic animation is switched off because Advance steps the frames by hand and
            // copies the index into the state.
            Sprite_SetAutoAnimate(sprite, 0);
            Sprite_SetDrawFlag(sprite, state.shown ? 1 : 0);
        }
        screen->sprites[id] = sprite;
    }
}

// The manager goes first because freeing it still needs the system. Clearing the pointers makes a
// second call return at once and lets the setters carry on with the states alone.
void SummaryScreen_FreeSprites(SummaryScreen *screen)
{
    if (screen->spriteSystem == nullptr) {
        return;
    }
    if (screen->spriteManager != nullptr) {
        SpriteSystem_FreeManagerFromTables(screen->spriteSystem, screen->spriteManager);
    }
    SpriteSystem_Free(screen->spriteSystem);
    VramTransfer_Free();
    screen->spriteSystem = nullptr;
    screen->spriteManager = nullptr;
    std::memset(screen->sprites, 0, sizeof(screen->sprites));
}

// Lays out the icons of the shown pages in one row and puts an arrow at each end. The row starts
// further left as pages are added: with 6 pages start is 256 - 48 - 72 = 136, and the arrows stand
// at 124 and 236, which keeps them centred on x 180 for any page count.
void SummaryScreen_PlaceTabIcons(SummaryScreen *screen)
{
    const u32 n = SummaryScreen_CountPages(screen);
    const s32 start = static_cast<s32>((256u - 8 * n - 72) % 256);
    u32 k = 0;
    for (u32 page = 0; page < SUMMARY_PAGE_COUNT; ++page) {
        const u32 id = SUMMARY_SPRITE_TAB_ICONS + page;
        if (!SummaryScreen_IsPageShown(screen, page)) {
            SummaryScreen_SetSprite(screen, id, false);
            continue;
        }
        // k counts shown pages only, so a hidden page leaves no gap. Icons after the current page
        // move 8 pixels further right. With start 136, all pages shown and page 2 current, page 2
        // is at 168 and page 3 at 192.
        const s32 x = start + 16 * static_cast<s32>(k) + (page > screen->page ? 8 : 0);
        SummaryScreen_PlaceSprite(screen, id, x, 24);
        // Each tab has two animations, and the current page's is numbered 8 higher than its plain
        // one.
        SummaryScreen_AnimateSprite(screen, id, page == screen->page ? page + 8 : page);
        SummaryScreen_SetSprite(screen, id, true);
        ++k;
    }
    SummaryScreen_PlaceSprite(screen, SUMMARY_SPRITE_ARROW_LEFT, start - 12, 24);
    SummaryScreen_PlaceSprite(screen, SUMMARY_SPRITE_ARROW_RIGHT, 372 - start, 24);
    SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_ARROW_LEFT, n >= 2);
    SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_ARROW_RIGHT, n >= 2);
}

// Hides the whole id range from the first type icon to the creature icon, then shows what the page
// needs, so those ids must stay consecutive. The creature icon is hidden and placed here but not
// shown again; ShowCreatureIcons does that.
void SummaryScreen_ShowTypeIcons(SummaryScreen *screen)
{
    for (u32 id = SUMMARY_SPRITE_TYPE_1; id <= SUMMARY_SPRITE_CREATURE_ICON; ++id) {
        SummaryScreen_SetSprite(screen, id, false);
    }
    const SummaryData &d = screen->data;
    switch (screen->page) {
    case SUMMARY_PAGE_INFO:
        // A creature with one type stores it twice. It then gets a single icon at x 216, midway
        // between the 199 and 233 used for two.
        if (d.types[0] == d.types[1]) {
            SetTypeIcon(screen, SUMMARY_SPRITE_TYPE_1, kTypeCharResource, d.types[0], 216, 80);
        } else {
            SetTypeIcon(screen, SUMMARY_SPRITE_TYPE_1, kTypeCharResource, d.types[0], 199, 80);
            SetTypeIcon(screen, SUMMARY_SPRITE_TYPE_2, kTypeCharResource + 1, d.types[1], 233, 80);
        }
        break;
    case SUMMARY_PAGE_BATTLE_MOVES:
    case SUMMARY_PAGE_CONTEST_MOVES:
        for (u32 slot = 0; slot < 4; ++slot) {
            if (d.moves[slot] == 0) {
                continue;
            }
            // Move values are read only if archive 9 is there. This break leaves the slot loop,
            // not the switch, so the placements after it still run.
            if (!SummaryScreen_HasArchive(9)) {
                break;
            }
            // The contest page reads a different move value and adds 18, so both kinds of icon
            // share one numbering: a contest value of 2 asks for icon 20.
            const u32 icon = screen->page == SUMMARY_PAGE_BATTLE_MOVES ? MoveData_GetValue(d.moves[slot], 3)
                                                                       : MoveData_GetValue(d.moves[slot], 11) + 18;
            // Resources 3 and 4 belong to the creature's own types, so the move slots take 5 to 8
            // and the move to learn takes 9. Slot 2 uses resource 7 and sits at y 106.
            SetTypeIcon(screen, SUMMARY_SPRITE_MOVE_TYPES + slot, kTypeCharResource + 2 + slot, icon, 151,
                42 + 32 * static_cast<s32>(slot));
        }
        if (const u32 move = SummaryScreen_GetMoveToLearn(screen); move != 0 && SummaryScreen_HasArchive(9)) {
            const u32 icon = screen->page == SUMMARY_PAGE_BATTLE_MOVES ? MoveData_GetValue(move, 3)
                                                                       : MoveData_GetValue(move, 11) + 18;
            SetTypeIcon(screen, SUMMARY_SPRITE_NEW_MOVE_TYPE, kTypeCharResource + 6, icon, 151, 170);
        }
        // On the move pages these three are only placed and stay hidden. ShowCreatureTypes and
        // ShowCategoryIcon show them later without choosing a position, so the places must be set
        // here first.
        SummaryScreen_PlaceSprite(screen, SUMMARY_SPRITE_TYPE_1, 63, 52);
        SummaryScreen_PlaceSprite(screen, SUMMARY_SPRITE_TYPE_2, 97, 52);
        SummaryScreen_PlaceSprite(screen, SUMMARY_SPRITE_CATEGORY, 108, 72);
        break;
    default:
        break;
    }
    if (screen->page != SUMMARY_PAGE_BATTLE_MOVES) {
        SummaryScreen_PlaceSprite(screen, SUMMARY_SPRITE_CREATURE_ICON, 32, 68);
    } else {
        SummaryScreen_PlaceSprite(screen, SUMMARY_SPRITE_CREATURE_ICON, 24, 48);
    }
}

// Reuses the positions already held in the sprite states, so the icons appear wherever
// ShowTypeIcons last put them. The second icon is hidden when both types are equal.
void SummaryScreen_ShowCreatureTypes(SummaryScreen *screen)
{
    const SummaryData &d = screen->data;
    const SummarySpriteState &first = screen->spriteStates[SUMMARY_SPRITE_TYPE_1];
    const SummarySpriteState &second = screen->spriteStates[SUMMARY_SPRITE_TYPE_2];
    SetTypeIcon(screen, SUMMARY_SPRITE_TYPE_1, kTypeCharResource, d.types[0], first.x, first.y);
    if (d.types[0] != d.types[1]) {
        SetTypeIcon(screen, SUMMARY_SPRITE_TYPE_2, kTypeCharResource + 1, d.types[1], second.x, second.y);
    } else {
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_TYPE_2, false);
    }
}

void SummaryScreen_ShowCategoryIcon(SummaryScreen *screen, u32 category)
{
    ReplaceChars(screen, CategoryIcon_GetArchiveId(), CategoryIcon_GetCharMember(category), kCategoryCharResource);
    SetPalette(screen, SUMMARY_SPRITE_CATEGORY, CategoryIcon_GetPaletteIndex(category) + 3);
    SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_CATEGORY, true);
}

void SummaryScreen_ShowPageArrows(SummaryScreen *screen, bool shown)
{
    const bool any = shown && SummaryScreen_CountPages(screen) >= 2;
    SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_ARROW_LEFT, any);
    SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_ARROW_RIGHT, any);
}

// A position past the last icon is ignored, as it would reach character resources and sprite ids
// outside the ribbon range.
void SummaryScreen_SetRibbonIcon(SummaryScreen *screen, u32 ribbon, u32 position)
{
    if (position < SUMMARY_RIBBON_ICONS) {
        SetRibbonIcon(screen, ribbon, position);
    }
}

void SummaryScreen_ShowCreatureIcons(SummaryScreen *screen)
{
    const SummaryData &d = screen->data;
    const bool egg = SummaryScreen_IsEgg(screen);
    ReplaceChars(screen, kIconArchive, CreatureIcon_GetMemberIndex(d.species, egg ? 1 : 0, d.form),
        kIconCharResource);
    ReplacePalette(screen, kIconArchive, CreatureIcon_GetPaletteMemberIndex(), kIconPaletteResource);
    // The two icon calls take form and egg in opposite orders: the picture lookup wants egg before
    // form, the palette lookup form before egg.
    SetPalette(screen, SUMMARY_SPRITE_CREATURE_ICON, CreatureIcon_GetPaletteIndex(d.species, d.form, egg ? 1 : 0) + 7);
    if (screen->sprites[SUMMARY_SPRITE_CREATURE_ICON] != nullptr && SummaryScreen_HasArchive(2)) {
        // The flip is set on the sprite alone and has no copy in the sprite state. Without archive
        // 2 the species value cannot be looked up, so the flip is left as it was.
        Sprite_SetFlipMode(screen->sprites[SUMMARY_SPRITE_CREATURE_ICON],
            Species_GetFormValue(d.species, d.form, 28) == 0 ? 1 : 0);
    }
    // Balls past 16 have no palette of their own: they show as ball 0.
    u32 ball = d.genderBall >> 2;
    if (ball >= SUMMARY_BALL_COUNT) {
        ball = 0;
    }
    // Balls 0 and 1 share picture member 21, but ball 0 keeps its own palette entry. Ball 4 uses
    // picture 24 with palette member 37.
    const u32 picture = ball == 0 ? kBallPictureBase + 1 : kBallPictureBase + ball;
    ReplaceChars(screen, kArchive, picture, kBallCharResource);
    ReplacePalette(screen, kArchive, kBallPaletteBase + kBallPalettes[ball], kBallPaletteResource);
    screen->ballPicture = static_cast<u16>(picture);
    screen->ballPalette = static_cast<u16>(kBallPaletteBase + kBallPalettes[ball]);
    // The masked status has three outcomes: STATUS_ICON_NONE hides both sprites, 0 shows the
    // infection sprite in place of a status icon, and any other value is used directly as the
    // animation number of the status icon.
    const u32 status = d.statusWord & SUMMARY_STATUS_ICON_MASK;
    if (status == STATUS_ICON_NONE) {
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_STATUS, false);
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_INFECTION, false);
    } else if (status == 0) {
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_STATUS, false);
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_INFECTION, true);
    } else {
        SummaryScreen_AnimateSprite(screen, SUMMARY_SPRITE_STATUS, status);
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_STATUS, true);
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_INFECTION, false);
    }
    SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_CREATURE_ICON, true);
}

void SummaryScreen_ShowMarks(SummaryScreen *screen)
{
    const SummaryData &d = screen->data;
    for (u32 i = 0; i < 6; ++i) {
        // Bit i of the markings selects animation 0 or 1 of sprite i. The value 5 sets bits 0 and
        // 2, so the first and third markings use animation 1.
        SummaryScreen_AnimateSprite(screen, SUMMARY_SPRITE_MARKINGS + i, (d.markings >> i) & 1);
    }
    const bool egg = SummaryScreen_IsEgg(screen);
    SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_SHINY, !egg && (d.statusWord & SUMMARY_STATUS_SHINY) != 0);
    // The cured mark needs the cured bit without the infected bit, so a creature with both set
    // does not show it.
    SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_CURED,
        (d.statusWord & SUMMARY_STATUS_CURED) != 0 && (d.statusWord & SUMMARY_STATUS_INFECTED) == 0);
}

// Walks the ribbon bits in ascending order and returns the number of the wanted set bit. With
// ribbons 3, 10 and 40 owned and no row offset, position 2 gives 40, found in word 1 at bit 8.
// Each scrolled row skips four owned ribbons. If there are too few, the result is 0, which is also
// a ribbon's number, so it cannot serve as a test for none.
u32 SummaryScreen_GetRibbonAt(const SummaryScreen *screen, u32 position)
{
    const u32 wanted = position + 4u * screen->ribbonRowOffset;
    u32 rank = 0;
    for (u32 j = 0; j < RIBBON_COUNT; ++j) {
        if ((screen->data.ribbons[j / 32] >> (j % 32) & 1) == 0) {
            continue;
        }
        if (rank == wanted) {
            return j;
        }
        ++rank;
    }
    return 0;
}

void SummaryScreen_ShowRibbonIcons(SummaryScreen *screen)
{
    for (u32 id = SUMMARY_SPRITE_RIBBONS; id <= SUMMARY_SPRITE_RIBBON_MARK; ++id) {
        SummaryScreen_SetSprite(screen, id, false);
    }
    if (screen->page != SUMMARY_PAGE_RIBBONS) {
        return;
    }
    // The ribbon icons share this palette resource with the creature icon. Loading it here
    // replaces what ShowCreatureIcons put there, and calling that function again brings the
    // creature's palette back.
    ReplacePalette(screen, kArchive, kRibbonPaletteMember, kIconPaletteResource);
    const u32 shown = std::min<u32>(screen->ribbonCount, SUMMARY_RIBBON_ICONS);
    for (u32 position = 0; position < shown; ++position) {
        SetRibbonIcon(screen, SummaryScreen_GetRibbonAt(screen, position), position);
    }
    // The mark is rewound while still hidden, so it starts from its first frame once shown.
    // UpdateSprites steps it only while it is visible.
    RestartAnimation(screen, SUMMARY_SPRITE_RIBBON_MARK, 0);
}

void SummaryScreen_PlaceHintIcon(SummaryScreen *screen, s32 window)
{
    if (window < 0 || !screen->windowsAdded) {
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_HINT, false);
        return;
    }
    // The window's left edge is in tiles of 8 pixels, and the icon goes 10 pixels before it: tile
    // 20 gives x 150.
    SummaryScreen_PlaceSprite(screen, SUMMARY_SPRITE_HINT, Window_GetLeft(&screen->windows[window]) * 8 - 10, 8);
    SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_HINT, true);
}

u32 SummaryScreen_GetSparkleCount(u32 value)
{
    if (value == 0) {
        return 0;
    }
    // The top value needs its own case because 255 * SUMMARY_SPARKLES / 256 rounds down to one
    // sparkle too few. Very small values round down to none.
    return value >= 255 ? SUMMARY_SPARKLES : value * SUMMARY_SPARKLES / 256;
}

// The count is taken from the sixth contest value and kept, so this must run again when another
// creature's data is loaded.
void SummaryScreen_ResetSparkles(SummaryScreen *screen)
{
    HideSparkles(screen);
    screen->sparklePhase = 0;
    screen->sparkleCounter = 0;
    screen->sparkleIndex = 0;
    screen->sparkleCount = static_cast<u8>(SummaryScreen_GetSparkleCount(screen->data.contest[5]));
}

// Runs a repeating cycle, one step per update: wait 8 updates, light the sparkles one at a time,
// wait for the last to vanish, wait 32 more, flash them all at once, wait 32 and start over. Off
// the condition page it stops where it is and hides nothing; ResetSparkles does the hiding.
void SummaryScreen_RunSparkles(SummaryScreen *screen)
{
    if (screen->page != SUMMARY_PAGE_CONDITION || screen->sparkleCount == 0) {
        return;
    }
    const u32 count = screen->sparkleCount;
    switch (screen->sparklePhase) {
    case 0:
        if (++screen->sparkleCounter >= 8) {
            screen->sparkleCounter = 0;
            screen->sparkleIndex = 0;
            screen->sparklePhase = 1;
        }
        break;
    case 1:
        // The counter enters this phase at 0, so the first sparkle appears at once and the others
        // follow every 10 updates. Three sparkles appear at counts 0, 10 and 20.
        if (screen->sparkleCounter++ % 10 == 0) {
            ShowSparkle(screen, screen->sparkleIndex++);
            if (screen->sparkleIndex >= count) {
                screen->sparklePhase = 2;
            }
        }
        break;
    case 2:
        // The last sparkle's shown flag is cleared by the loop at the end of this function, and
        // that is what lets the cycle move on.
        if (!screen->spriteStates[SUMMARY_SPRITE_SPARKLES + count - 1].shown) {
            screen->sparkleCounter = 0;
            screen->sparklePhase = 3;
        }
        break;
    case 3:
        if (++screen->sparkleCounter >= 32) {
            for (u32 i = 0; i < count; ++i) {
                ShowSparkle(screen, i);
            }
            screen->sparkleCounter = 0;
            screen->sparklePhase = 4;
        }
        break;
    default:
        if (++screen->sparkleCounter >= 32) {
            screen->sparkleCounter = 0;
            screen->sparklePhase = 0;
        }
        break;
    }
    // Runs in every phase, after the switch, so a sparkle lit in this update takes its first
    // animation step right away.
    for (u32 i = 0; i < count; ++i) {
        const u32 id = SUMMARY_SPRITE_SPARKLES + i;
        if (screen->spriteStates[id].shown && Advance(screen, id) >= kSparkleHideFrame) {
            SummaryScreen_SetSprite(screen, id, false);
        }
    }
}

void SummaryScreen_ShowConditionStars(SummaryScreen *screen, bool on)
{
    screen->starsOn = on;
    for (u32 i = 0; i < 5; ++i) {
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_STARS + i, false);
    }
    if (!on) {
        return;
    }
    const u8 *values = screen->data.contest;
    const u32 highest = *std::max_element(values, values + 5);
    for (u32 i = 0; i < 5; ++i) {
        const u32 v = values[i];
        // Ties all get a star: with 200, 50, 200, 0, 0 the first and third light up. Values of
        // zero get none, even when all five are zero.
        if (v == 0 || v != highest) {
            continue;
        }
        const s16 *line = kStarLine[i];
        // Moves from the zero point towards the outer point by v / 256. For the first value at
        // 128, y is 90 + (57 - 90) * 128 / 256 = 74. The cast to signed matters, because a
        // negative difference multiplied by an unsigned value would wrap to a huge number.
        const s32 x = line[2] + (line[0] - line[2]) * static_cast<s32>(v) / 256;
        const s32 y = line[3] + (line[1] - line[3]) * static_cast<s32>(v) / 256;
        SummaryScreen_PlaceSprite(screen, SUMMARY_SPRITE_STARS + i, x, y);
        RestartAnimation(screen, SUMMARY_SPRITE_STARS + i, 0);
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_STARS + i, true);
    }
}

// UpdateSprites does not step the stars, so the caller has to run this as well to keep them
// moving.
void SummaryScreen_AnimateConditionStars(SummaryScreen *screen)
{
    for (u32 i = 0; i < 5; ++i) {
        Advance(screen, SUMMARY_SPRITE_STARS + i);
    }
}

// The touch position is relative to the lower screen, hence the added offset. Each new touch moves
// the one feedback sprite and restarts it, even if the last one is still playing.
void SummaryScreen_ShowTouchFeedback(SummaryScreen *screen, s32 x, s32 y)
{
    SummaryScreen_PlaceSprite(screen, SUMMARY_SPRITE_TOUCH, x, y + static_cast<s32>(kSubY));
    RestartAnimation(screen, SUMMARY_SPRITE_TOUCH, 0);
    SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_TOUCH, true);
}

// The frame tested here is moved on by UpdateSprites, so the feedback disappears only if both
// functions keep being called.
void SummaryScreen_UpdateTouchFeedback(SummaryScreen *screen)
{
    if (screen->spriteStates[SUMMARY_SPRITE_TOUCH].shown && screen->spriteStates[SUMMARY_SPRITE_TOUCH].frame >= 2) {
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_TOUCH, false);
    }
}

// The arrows and the touch sprite are stepped even while hidden. All the stepping happens before
// the sprite system's own update, and it continues without a manager so that the timed states
// still advance.
void SummaryScreen_UpdateSprites(SummaryScreen *screen)
{
    for (u32 id : { SUMMARY_SPRITE_ARROW_LEFT, SUMMARY_SPRITE_ARROW_RIGHT, SUMMARY_SPRITE_TOUCH,
             SUMMARY_SPRITE_RIBBON_UP, SUMMARY_SPRITE_RIBBON_DOWN }) {
        Advance(screen, id);
    }
    SummaryScreen_RunSparkles(screen);
    if (screen->spriteStates[SUMMARY_SPRITE_RIBBON_MARK].shown) {
        Advance(screen, SUMMARY_SPRITE_RIBBON_MARK);
    }
    if (screen->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(screen->spriteManager);
    }
}

void SummaryScreen_TransferSprites(SummaryScreen *screen)
{
    // The transfer queue exists only while the sprite system does, so this test covers both calls.
    if (screen->spriteSystem != nullptr) {
        VramTransfer_RunAll();
        SpriteSystem_TransferOam();
    }
}
