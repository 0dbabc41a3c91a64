// The facility symbols and points screen (recorder_facility_screen.h).
#include "game/recorder/recorder_facility_screen.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/records/share_profile.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/recorder/recorder_panels.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/math_util.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "gx/gx_display.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"

#include <cstring>
#include <initializer_list>

namespace {

// Maps a symbol's place on the ring to its row in the graphics. The row is its animation, and the
// row plus 4 its palette: place 2 has row 4, so it uses animation 4 and palette 8.
constexpr u32 kSymbolRows[FACILITY_SYMBOLS] = { 0, 1, 4, 3, 2 };
// Final places of the five symbols, set once the spin has ended. They replace the position worked
// out from the angle, where place 1 ends at x 188 and the table says 189.
constexpr s16 kRestX[FACILITY_SYMBOLS] = { 128, 189, 172, 83, 66 };
constexpr s16 kRestY[FACILITY_SYMBOLS] = { 42, 87, 134, 134, 87 };
// Drawn for a symbol that has not been earned. Earned ones use animations 0 to 4 and palettes 4 to
// 8, so 5 and 9 are the next free numbers.
constexpr u32 kPlaceholderAnimation = 5;
constexpr u32 kPlaceholderPalette = 9;
constexpr u32 kUnitAnimation = 10;
constexpr u32 kLookArchive = RECORDER_LOOK_ARCHIVE;
// Archive 146's members of facility characters 0, 1, 2 and 4 (3 is in 162).
constexpr u32 kCharacterPalettes[FACILITY_SYMBOLS] = { 125, 291, 297, 92, 293 };
// Both tables are indexed by place, and each entry pairs with the palette at the same index.
// Change them together.
constexpr u32 kCharacterChars[FACILITY_SYMBOLS] = { 126, 292, 298, 91, 294 };
// Characters 0, 1, 2 and 4 share one cell bank; character 3 has a bank of its own because its
// graphics come from the other archive.
constexpr s32 kCharacterCells = 18181;
constexpr s32 kCharacter3Cells = 18182;
constexpr u32 kBgTiles = 62;
constexpr u32 kBgTilemap = 68;
constexpr u32 kBackLabel = 3;
// Sub-engine sprite positions stand this far below their touch-screen row.
constexpr s32 kSubRowOffset = 64;
constexpr u32 kScreensBoth = 0;

bool SpritesReady(const RecorderAppContext *app)
{
    return app->spriteManager != nullptr && app->spriteSystem != nullptr && !app->setUpFailed;
}

bool Readable(ArchiveHandle *archive, u32 member)
{
    // Accepts a null archive, so LoadSet and LoadCells simply fail when an archive could not be
    // opened.
    return archive != nullptr && member < Archive_GetMemberCount(archive) && Archive_GetMemberSize(archive, member) >= 8;
}

FacilityRecordWork *Work(RecorderAppContext *app)
{
    // The pointer is typed by use alone, so this holds only while this screen owns screenWork. It
    // is null before Open and after the work is freed.
    return static_cast<FacilityRecordWork *>(app->screenWork);
}

void SetBgPriorities(RecorderAppContext *app)
{
    if (app->bgConfig == nullptr) {
        return;
    }
    // The same four values serve both engines: layers 0 to 3 and 4 to 7 take entries 0 to 3. Open
    // changes layer 6 afterwards.
    constexpr u32 kPriorities[4] = { 1, 3, 0, 1 };
    for (u32 layer = 0; layer < 8; ++layer) {
        Bg_SetPriority(layer, kPriorities[layer % 4]);
    }
}

// One resource set of the table: a palette of `count` lines, characters,
// cells and animations from open archives; false when any member is
// missing or short (nothing drawn then).
bool LoadSet(RecorderAppContext *app, ArchiveHandle *paletteArchive, u32 palette, u32 count, u32 kind,
    ArchiveHandle *charArchive, u32 chars, s32 screen, s32 id)
{
    // Both members are checked before anything is loaded, so a missing character file doesn't
    // leave a palette behind by itself.
    if (!Readable(paletteArchive, palette) || !Readable(charArchive, chars)) {
        return false;
    }
    return SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(app->paletteData, kind, app->spriteSystem,
               app->spriteManager, paletteArchive, palette, 0, static_cast<s32>(count), screen, id)
        >= 0
        && SpriteSystem_LoadCharsFromOpenArchive(app->spriteSystem, app->spriteManager, charArchive, chars, 0, screen, id);
}

bool LoadCells(RecorderAppContext *app, ArchiveHandle *archive, u32 cells, u32 anims, s32 id)
{
    // Checks both members first for the same reason. The bank and its animations are stored under
    // one id, which AddSprite uses for both.
    return Readable(archive, cells) && Readable(archive, anims)
        && SpriteSystem_LoadCellBankFromOpenArchive(app->spriteSystem, app->spriteManager, archive, cells, 0, id)
        && SpriteSystem_LoadCellAnimBankFromOpenArchive(app->spriteSystem, app->spriteManager, archive, anims, 0, id);
}

void UnloadId(RecorderAppContext *app, s32 id)
{
    SpriteSystem_UnloadPalette(app->spriteManager, id);
    SpriteSystem_UnloadChars(app->spriteManager, id);
    SpriteSystem_UnloadCellBank(app->spriteManager, id);
    SpriteSystem_UnloadCellAnimBank(app->spriteManager, id);
}

// Slots of resourcesLoaded: 0 symbols, 1 digits, 2-6 characters, 7 player.
void LoadGraphics(RecorderAppContext *app, FacilityRecordWork *work)
{
    // Each set records its own success, so one missing set costs only the sprites that use it. The
    // background is loaded even when the sprite system isn't ready.
    if (app->bgConfig != nullptr && Readable(app->archive, kBgTiles)) {
        Graphics_LoadBgTilesFromOpenArchive(app->archive, kBgTiles, app->bgConfig, 6, 0, 0, 0, RECORDER_HEAP);
    }
    RecorderApp_LoadTilemap(app, kBgTilemap, 6);
    if (!SpritesReady(app) || app->paletteData == nullptr) {
        return;
    }
    ArchiveHandle *looks = Archive_Exists(kLookArchive) ? Archive_Open(kLookArchive, RECORDER_HEAP) : nullptr;
    work->resourcesLoaded[0] = LoadSet(app, app->archive, RecorderApp_GetThemeMember(app, 1), 6, PALETTE_KIND_MAIN_OBJ,
                                   app->archive, 64, RECORDER_SCREEN_MAIN, FACILITY_SYMBOL_RESOURCE)
        && LoadCells(app, app->archive, 38, 39, FACILITY_SYMBOL_RESOURCE);
    work->resourcesLoaded[1] = LoadSet(app, app->archive, RecorderApp_GetThemeMember(app, 0), 1, PALETTE_KIND_SUB_OBJ,
                                   app->archive, 66, RECORDER_SCREEN_SUB, FACILITY_DIGIT_RESOURCE)
        && LoadCells(app, app->archive, 71, 72, FACILITY_DIGIT_RESOURCE);
    const bool cells0 = LoadCells(app, looks, 9, 10, kCharacterCells);
    const bool cells3 = LoadCells(app, app->archive, 89, 90, kCharacter3Cells);
    for (u32 i = 0; i < FACILITY_SYMBOLS; ++i) {
        // Character 3 is read from the recorder's own archive, the others from the look archive.
        // If the latter can't be opened, only symbols, digits and character 3 can still load.
        ArchiveHandle *source = i == 3 ? app->archive : looks;
        work->resourcesLoaded[2 + i] = (i == 3 ? cells3 : cells0)
            && LoadSet(app, source, kCharacterPalettes[i], 1, PALETTE_KIND_MAIN_OBJ, source, kCharacterChars[i],
                RECORDER_SCREEN_MAIN, FACILITY_CHARACTER_RESOURCE + static_cast<s32>(i));
    }
    const u8 *own = app->storedProfiles[0];
    // Without a stored profile this is false, and the player is drawn with members 13 and 14.
    const bool female = own != nullptr && ShareProfile_GetGender(own) == 1;
    work->resourcesLoaded[7] = LoadSet(app, looks, female ? 15 : 13, 1, PALETTE_KIND_MAIN_OBJ, looks, female ? 16 : 14,
                                   RECORDER_SCREEN_MAIN, FACILITY_PLAYER_RESOURCE)
        && LoadCells(app, looks, 9, 10, FACILITY_PLAYER_RESOURCE);
    // Closed once everything has been read. Any further load from this archive has to go above
    // this line.
    if (looks != nullptr) {
        Archive_Close(looks);
    }
}

SpriteHandle *AddSprite(RecorderAppContext *app, s32 palette, s32 chars, s32 cells, s32 screen, s32 priority)
{
    // A null palette proxy means that palette isn't loaded, so no sprite is made that would draw
    // without one.
    if (!SpritesReady(app) || SpriteSystem_GetPaletteProxy(app->spriteManager, palette) == nullptr) {
        return nullptr;
    }
    SpriteHandleTemplate t {};
    t.x = 128;
    t.y = 96;
    t.priority = priority;
    t.screen = screen;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = chars;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = palette;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = cells;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = cells;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(app->spriteSystem, app->spriteManager, &t);
    // Callers get either a complete handle or null, never a handle without a sprite.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    return handle;
}

bool IsSubSprite(u32 slot)
{
    // The digits are the last group of slots, which is why one comparison is enough. A new group
    // for the main screen has to be placed before them.
    return slot >= FACILITY_SPRITE_DIGIT;
}

// The palette resource a slot draws with and the number its first line has.
s32 PaletteResource(u32 slot)
{
    // The tests run upward and depend on the order player, character, symbol, digit. Each one
    // assumes the earlier groups have already been ruled out.
    if (slot < FACILITY_SPRITE_CHARACTER) {
        return FACILITY_PLAYER_RESOURCE;
    }
    if (slot < FACILITY_SPRITE_SYMBOL) {
        return FACILITY_CHARACTER_RESOURCE + static_cast<s32>(slot - FACILITY_SPRITE_CHARACTER);
    }
    return slot < FACILITY_SPRITE_DIGIT ? FACILITY_SYMBOL_RESOURCE : FACILITY_DIGIT_RESOURCE;
}

u32 FirstPalette(u32 slot)
{
    if (slot >= FACILITY_SPRITE_CHARACTER && slot < FACILITY_SPRITE_SYMBOL) {
        // Characters are numbered 10 to 14, each with its own one-line resource, so each is the
        // first line of its set. The symbols share one set that starts at 4.
        return 10 + slot - FACILITY_SPRITE_CHARACTER;
    }
    return slot >= FACILITY_SPRITE_SYMBOL && slot < FACILITY_SPRITE_DIGIT ? 4 : 0;
}

// Where a palette number of the screen's numbering sits in this run's
// palette memory: the loader picks the lines, the screen keeps the order.
s32 VramPalette(RecorderAppContext *app, u32 slot, u32 palette)
{
    const s32 base = SpriteSystem_GetPaletteIndex(app->spriteManager, PaletteResource(slot),
        IsSubSprite(slot) ? RECORDER_SCREEN_SUB : RECORDER_SCREEN_MAIN);
    const u32 first = FirstPalette(slot);
    if (base < 0 || palette < first) {
        return base;
    }
    const s32 line = base + static_cast<s32>(palette - first);
    // An engine has 16 sprite palettes, so a line past 15 falls back to the first line of the set.
    return line < 16 ? line : base;
}

// Copies the look table to the sprites. The spin and layout code change only look, so nothing
// moves on screen until this runs. Slots without a sprite are skipped.
void SyncSprites(RecorderAppContext *app, FacilityRecordWork *work)
{
    for (u32 slot = 0; slot < FACILITY_SPRITES; ++slot) {
        SpriteHandle *s = work->sprites[slot];
        if (s == nullptr) {
            continue;
        }
        const FacilitySpriteState &l = work->look[slot];
        // Turns a touch-screen row into a sub-engine position. A digit at row 72 goes to 8 plus
        // the engine's offset; main-screen sprites need no change.
        const s32 y = IsSubSprite(slot) ? l.y - kSubRowOffset + RECORDER_SUB_OFFSET : l.y;
        SpriteHandle_SetPositionFx(s, l.x << 12, y << 12);
        SpriteHandle_SetDrawFlag(s, l.shown ? 1 : 0);
        SpriteHandle_SetAffineMode(s, l.affineMode);
        SpriteHandle_SetAffineScale(s, l.scale, l.scale);
        if (l.animation < SpriteHandle_GetAnimationCount(s)) {
            // Only a real change is applied, because this runs again and again and restarting the
            // animation each time would hold it on its first frame.
            SpriteHandle_SetAnimationIfChanged(s, l.animation);
        }
    }
    // The back button is positioned here and not through LabelButton_Place, which doesn't subtract
    // kSubRowOffset.
    MenuButtonSprite &b = work->back;
    if (b.sprite != nullptr) {
        SpriteHandle_SetPositionFx(b.sprite, b.x << 12, (b.y - kSubRowOffset + RECORDER_SUB_OFFSET) << 12);
        SpriteHandle_SetDrawFlag(b.sprite, b.drawn ? 1 : 0);
    }
    if (b.label != nullptr) {
        TextSprite_SetPosition(b.label, b.labelX, b.labelY);
        TextSprite_SetDrawFlag(b.label, b.drawn && b.labelShown ? 1 : 0);
    }
}

// Moves a symbol and its two figures as one, using the symbol's position as the anchor. With the
// symbol at (128, 42) the player stands at (96, 40) and the character at (144, 40). All three take
// the group's scale.
void PlaceGroup(FacilityRecordWork *work, u32 i, s32 x, s32 y)
{
    FacilitySpriteState &symbol = work->look[FACILITY_SPRITE_SYMBOL + i];
    FacilitySpriteState &player = work->look[FACILITY_SPRITE_PLAYER + i];
    FacilitySpriteState &character = work->look[FACILITY_SPRITE_CHARACTER + i];
    symbol.x = static_cast<s16>(x);
    symbol.y = static_cast<s16>(y);
    player.x = static_cast<s16>(x - 32);
    player.y = static_cast<s16>(y - 2);
    character.x = static_cast<s16>(x + 16);
    character.y = static_cast<s16>(y - 2);
    for (FacilitySpriteState *s : { &symbol, &player, &character }) {
        s->scale = work->scale[i];
    }
}

void SetGroupAffine(FacilityRecordWork *work, u8 mode, const float *scale)
{
    for (u32 i = 0; i < FACILITY_SYMBOLS; ++i) {
        for (u32 group : { FACILITY_SPRITE_PLAYER, FACILITY_SPRITE_CHARACTER, FACILITY_SPRITE_SYMBOL }) {
            work->look[group + i].affineMode = mode;
            // A null scale changes the mode only and leaves every sprite at its present size.
            if (scale != nullptr) {
                work->look[group + i].scale = *scale;
            }
        }
    }
}

// One frame of the spin, shared by both directions. Returns 1 while it runs and 0 on the frame
// that completes the turn. Each group starts 72 degrees from the next and turns by the same
// amount, so they all finish together.
s32 Spin(RecorderAppContext *, FacilityRecordWork *work, bool in)
{
    for (s32 &angle : work->angle) {
        angle = (angle + 20) % 360;
    }
    ++work->spinFrames;
    // At 20 degrees a call, group 0 is back at 0 on the 18th call. Every angle must therefore
    // start where Open put it, with group 0 at 0.
    const bool running = work->angle[0] != 0;
    // True on the first frame of the way out. Scaling was switched off when the symbols came to
    // rest, so it has to be turned on again before they shrink.
    if (!in && work->angle[0] == 20) {
        SetGroupAffine(work, 2, nullptr);
    }
    for (u32 i = 0; i < FACILITY_SYMBOLS; ++i) {
        if (running) {
            // Seventeen running frames take the scale from 0.2 to 1.05 on the way in, and from 1.0
            // to 0.15 on the way out. The last frame doesn't add to it.
            work->scale[i] += in ? 0.05f : -0.05f;
        }
        const s32 r = work->radius[i];
        const s32 dx = r * Math_SinDegrees(work->angle[i]) >> 12;
        const s32 dy = r * Math_CosDegrees(work->angle[i]) >> 12;
        // Mirroring dx on the way out makes the ring turn the other way. The centre is (128, 106),
        // and angle 0 is at the top.
        PlaceGroup(work, i, in ? 128 + dx : 128 - dx, 106 - dy);
    }
    if (!running) {
        if (in) {
            // Sets exactly 1.0 in place of the accumulated 1.05 and turns scaling off, so the
            // resting symbols are drawn at their plain size.
            const float one = 1.0f;
            for (float &s : work->scale) {
                s = one;
            }
            SetGroupAffine(work, 0, &one);
        } else {
            // The shrunken sprites are hidden but still exist; FreeSprites deletes them. The
            // digits are not part of the spin and stay visible until then.
            for (u32 slot = 0; slot < FACILITY_SPRITE_DIGIT; ++slot) {
                work->look[slot].shown = false;
            }
        }
    }
    AlphaFade_Step(&work->blend, in ? 0 : 1, kScreensBoth);
    return running ? 1 : 0;
}

void PlaceBackButton(FacilityRecordWork *work, s32 wide)
{
    work->back.x = static_cast<s16>(wide != 0 ? 80 : 128);
    // Given as a touch-screen row: 232 - 64 = 168, which lies inside the rows 153 to 175 that
    // FacilityRecord_IsBackTouch accepts.
    work->back.y = 232;
    work->back.labelX = 36;
    work->back.labelY = -8;
}

void CreateButtons(RecorderAppContext *app, FacilityRecordWork *work)
{
    MenuButtonSprite &b = work->back;
    b.screen = RECORDER_SCREEN_SUB;
    if (RecorderApp_LoadButtonSetA(app, RECORDER_SCREEN_SUB)) {
        b.sprite = RecorderApp_NewButtonSprite(app, RECORDER_SCREEN_SUB);
        work->spare = RecorderApp_NewButtonSprite(app, RECORDER_SCREEN_SUB);
    }
    if (work->spare != nullptr) {
        if (SpriteHandle_GetAnimationCount(work->spare) > 2) {
            SpriteHandle_SetAnimation(work->spare, 2);
        }
        SpriteHandle_SetPositionFx(work->spare, 220 << 12, (224 - kSubRowOffset + RECORDER_SUB_OFFSET) << 12);
        SpriteHandle_SetDrawFlag(work->spare, 0);
    }
    // Called even when no button sprite was made. It then creates the text buffer and no label
    // sprite, and the calls below still work.
    LabelButton_CreateLabel(&b, app, RECORDER_SCREEN_SUB, 0);
    LabelButton_SetLabel(&b, app, kBackLabel);
    b.drawn = true;
    b.labelShown = true;
    PlaceBackButton(work, 1);
}

void FreeButtons(RecorderAppContext *app, FacilityRecordWork *work)
{
    MenuButtonSprite &b = work->back;
    // The label goes first because its parent is the button's sprite, and the button set is
    // unloaded only after both sprites that draw from it are deleted.
    LabelButton_FreeLabel(&b);
    for (SpriteHandle **s : { &b.sprite, &work->spare }) {
        if (*s != nullptr) {
            SpriteHandle_Delete(*s);
            *s = nullptr;
        }
    }
    b.drawn = false;
    RecorderApp_UnloadButtonSet(app);
}

// Works in two passes: the look table is filled for every slot, then sprites are created for the
// sets that loaded. The table is complete even when nothing can be drawn, so the spin runs the
// same way.
void CreateSprites(RecorderAppContext *app, FacilityRecordWork *work)
{
    for (u32 i = 0; i < FACILITY_SYMBOLS; ++i) {
        // States 1 and 2 both count as earned here. An unearned place shows the placeholder symbol
        // with no figures beside it.
        const bool earned = work->symbolState[i] != 0;
        const u32 row = kSymbolRows[i];
        FacilitySpriteState &player = work->look[FACILITY_SPRITE_PLAYER + i];
        player.animation = 1;
        player.shown = earned;
        FacilitySpriteState &character = work->look[FACILITY_SPRITE_CHARACTER + i];
        character.animation = i == 3 ? 0 : 1;
        character.palette = 10 + i;
        character.shown = earned;
        FacilitySpriteState &symbol = work->look[FACILITY_SPRITE_SYMBOL + i];
        symbol.animation = earned ? row : kPlaceholderAnimation;
        symbol.palette = earned ? row + 4 : kPlaceholderPalette;
        symbol.shown = true;
    }
    u32 animations[5];
    bool shown[5];
    FacilityRecord_LayoutDigits(work->points, animations, shown);
    for (u32 i = 0; i < 5; ++i) {
        FacilitySpriteState &digit = work->look[FACILITY_SPRITE_DIGIT + i];
        // Five slots 16 pixels apart, from x 88 to 152. The last one holds the unit, not a digit.
        digit.x = static_cast<s16>(88 + 16 * i);
        digit.y = 72;
        digit.animation = animations[i];
        digit.shown = shown[i];
    }
    for (u32 i = 0; i < FACILITY_SYMBOLS; ++i) {
        const float scale = work->scale[i];
        for (u32 group : { FACILITY_SPRITE_PLAYER, FACILITY_SPRITE_CHARACTER, FACILITY_SPRITE_SYMBOL }) {
            // The groups start at a scale of 0.2, so scaling must be on from the first frame; the
            // end of the spin switches it off.
            work->look[group + i].affineMode = 2;
            work->look[group + i].scale = scale;
        }
    }
    for (u32 slot = FACILITY_SPRITE_DIGIT; slot < FACILITY_SPRITES; ++slot) {
        work->look[slot].scale = 1.0f;
    }
    if (!SpritesReady(app)) {
        return;
    }
    for (u32 i = 0; i < FACILITY_SYMBOLS; ++i) {
        const s32 character = FACILITY_CHARACTER_RESOURCE + static_cast<s32>(i);
        // The palette, characters and cells of a set share one recorded result, so a sprite is
        // created only when every part it needs has loaded.
        if (work->resourcesLoaded[7]) {
            work->sprites[FACILITY_SPRITE_PLAYER + i] = AddSprite(app, FACILITY_PLAYER_RESOURCE,
                FACILITY_PLAYER_RESOURCE, FACILITY_PLAYER_RESOURCE, RECORDER_SCREEN_MAIN, 10);
        }
        if (work->resourcesLoaded[2 + i]) {
            work->sprites[FACILITY_SPRITE_CHARACTER + i] = AddSprite(app, character, character,
                i == 3 ? kCharacter3Cells : kCharacterCells, RECORDER_SCREEN_MAIN, 10);
        }
        if (work->resourcesLoaded[0]) {
            work->sprites[FACILITY_SPRITE_SYMBOL + i] = AddSprite(app, FACILITY_SYMBOL_RESOURCE,
                FACILITY_SYMBOL_RESOURCE, FACILITY_SYMBOL_RESOURCE, RECORDER_SCREEN_MAIN, 20);
        }
    }
    for (u32 i = 0; i < 5 && work->resourcesLoaded[1]; ++i) {
        work->sprites[FACILITY_SPRITE_DIGIT + i] = AddSprite(app, FACILITY_DIGIT_RESOURCE, FACILITY_DIGIT_RESOURCE,
            FACILITY_DIGIT_RESOURCE, RECORDER_SCREEN_SUB, 0);
    }
    for (u32 slot = 0; slot < FACILITY_SPRITES; ++slot) {
        SpriteHandle *s = work->sprites[slot];
        if (s == nullptr) {
            continue;
        }
        const FacilitySpriteState &l = work->look[slot];
        if (l.animation < SpriteHandle_GetAnimationCount(s)) {
            SpriteHandle_SetAnimation(s, l.animation);
        }
        // Characters and symbols carry a number in the screen's own order, which VramPalette turns
        // into the line where the set was really loaded. Player and digit sprites keep the palette
        // from their resource.
        if (slot >= FACILITY_SPRITE_CHARACTER && slot < FACILITY_SPRITE_DIGIT) {
            const s32 line = VramPalette(app, slot, l.palette);
            if (line >= 0) {
                SpriteHandle_SetExplicitPalette(s, static_cast<u32>(line));
            }
        }
        SpriteHandle_TickAnimation(s);
    }
    // Applies position, scale and visibility at once, so the new sprites don't wait at the default
    // (128, 96).
    SyncSprites(app, work);
}

// Turns the symbols in state 2 grey by rewriting their palette lines. It works on the faded
// buffer, so LoadGraphics must already have loaded the palette.
void GreySymbols(RecorderAppContext *app, FacilityRecordWork *work)
{
    u16 *faded = app->paletteData != nullptr ? PaletteData_GetFadedBuffer(app->paletteData, PALETTE_KIND_MAIN_OBJ)
                                             : nullptr;
    if (faded == nullptr) {
        return;
    }
    for (u32 i = 0; i < FACILITY_SYMBOLS; ++i) {
        if (work->symbolState[i] != 2 || !work->resourcesLoaded[0]) {
            continue;
        }
        const s32 line = VramPalette(app, FACILITY_SPRITE_SYMBOL + i, kSymbolRows[i] + 4);
        if (line >= 0 && line < 16) {
            Palette_ToGreyscale(faded, static_cast<u32>(line) * 16, 16);
        }
    }
    PaletteData_SetTransferAll(app->paletteData, 1);
}

// Deletes the sprites before the resources they draw from. The unloads run for each id listed,
// whether or not its set was recorded as loaded.
void FreeSprites(RecorderAppContext *app, FacilityRecordWork *work)
{
    for (SpriteHandle *&s : work->sprites) {
        if (s != nullptr) {
            SpriteHandle_Delete(s);
            s = nullptr;
        }
    }
    if (app->spriteManager == nullptr) {
        return;
    }
    for (s32 id : { FACILITY_SYMBOL_RESOURCE, FACILITY_DIGIT_RESOURCE, FACILITY_PLAYER_RESOURCE }) {
        UnloadId(app, id);
    }
    for (u32 i = 0; i < FACILITY_SYMBOLS; ++i) {
        UnloadId(app, FACILITY_CHARACTER_RESOURCE + static_cast<s32>(i));
    }
    // Reset so that nothing treats the unloaded sets as usable.
    std::memset(work->resourcesLoaded, 0, sizeof(work->resourcesLoaded));
}

void FreeWork(RecorderAppContext *app)
{
    if (app->screenWork != nullptr) {
        Heap_Free(app->screenWork);
        app->screenWork = nullptr;
    }
}

// Sub-state 0. Step 0 creates the work block, 1 tints the menu away, 2 loads graphics, 3 builds
// the sprites, 4 spins them in, and the last hands over to Idle.
s32 Open(RecorderAppContext *app)
{
    FacilityRecordWork *work = Work(app);
    if (app->step == 0) {
        // Frees a block left in screenWork before the pointer is overwritten.
        FreeWork(app);
        work = static_cast<FacilityRecordWork *>(Heap_AllocFromHead(RECORDER_HEAP, sizeof(FacilityRecordWork)));
        if (work == nullptr) {
            // No room for the screen: the menu stays as it was.
            RecorderMenu_Hide(app);
            RecorderApp_NoRoomForScreen(app);
            return 0;
        }
        std::memset(work, 0, sizeof(*work));
        app->screenWork = work;
        for (u32 i = 0; i < FACILITY_SYMBOLS; ++i) {
            // The two lower places, 2 and 3, turn on a smaller circle. The angles start at 0, 72,
            // 144, 216 and 288, and Spin depends on the first being 0.
            work->radius[i] = i == 2 || i == 3 ? 52 : 64;
            work->angle[i] = static_cast<s32>(72 * i);
            work->scale[i] = 0.2f;
            work->symbolState[i] = FacilityRecord_GetSymbolState(app->facilitySymbols, i);
        }
        RecorderApp_ClearTilemaps(app, { 3, 2, 7, 6 });
        AlphaFade_Init(&work->blend, kScreensBoth);
        GX_SetMainBlendAlpha(0, 0, static_cast<u32>(work->blend.level), static_cast<u32>(work->blend.weight));
        GX_SetBlendAlpha(&DisplayRegisters.sub.blend, DISPLAY_LAYER_BG2, DISPLAY_LAYER_BG1,
            static_cast<u32>(work->blend.level), static_cast<u32>(work->blend.weight));
        Sound_PlayEffect(FACILITY_SE_OPEN);
        RecorderApp_SetStep(app, 1);
    }
    // Without a work block no later step can run, so the screen gives up and returns to the menu.
    if (work == nullptr) {
        RecorderApp_BackToMenu(app);
        return 0;
    }
    switch (app->step) {
    case 1: {
        if (RecorderApp_TintMenuAway(app, &work->fade)) {
            FacilityPlayer *player = app->saveData != nullptr ? SaveData_GetFacilityPlayer(app->saveData) : nullptr;
            const u32 points = FacilityPlayer_UpdatePoints(player, 0, FACILITY_POINTS_READ);
            // Limited before the cast, so a large total can't wrap around in 16 bits.
            work->points = static_cast<u16>(points < FACILITY_POINTS_MAX ? points : FACILITY_POINTS_MAX);
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    case 2:
        app->spritesBusy = 1;
        RecorderMenu_Hide(app);
        app->spritesBusy = 0;
        RecorderApp_RequestScreenSwap(app, 0);
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        SetBgPriorities(app);
        if (app->bgConfig != nullptr) {
            // Comes after SetBgPriorities, which has just given layer 6 priority 0. Swapping the
            // two calls would undo this value.
            Bg_SetPriority(6, 2);
        }
        LoadGraphics(app, work);
        RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x001C, work->fade);
        RecorderApp_SetStep(app, 3);
        break;
    case 3:
        // The swap lands between frames: the screen is built once it shows.
        if (!RecorderApp_IsScreenSwapDone(app)) {
            break;
        }
        app->spritesBusy = 1;
        // The button and sprite code runs inside the busy flag. Grey comes last because
        // VramPalette needs the palettes in place and state 2 is shown only by recolouring.
        CreateButtons(app, work);
        CreateSprites(app, work);
        GreySymbols(app, work);
        app->spritesBusy = 0;
        Display_ToggleSubLayers(DISPLAY_LAYER_BG3 | DISPLAY_LAYER_BG2, 1);
        RecorderApp_SetStep(app, 4);
        break;
    case 4: {
        const s32 running = FacilityRecord_SpinIn(app, work);
        AlphaFade_Step(&work->blend, 0, kScreensBoth);
        FadeCounter_Step(&work->fade, 0);
        RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x001C, work->fade);
        // The resting table is applied once the turn is complete, on the same call that sees 0;
        // the next Spin would write the positions again.
        if (running == 0) {
            FacilityRecord_PlaceSymbols(work);
            RecorderApp_SetStep(app, 5);
        }
        break;
    }
    default:
        // Ready to count from zero again when the symbols spin out.
        work->spinFrames = 0;
        RecorderApp_SetSubState(app, 1);
        break;
    }
    return 0;
}

s32 Idle(RecorderAppContext *app)
{
    u32 x = 0;
    u32 y = 0;
    // Only a fresh press on the button leaves the screen; a press elsewhere is ignored.
    if (Touch_GetPressedPosition(&x, &y) != 0 && FacilityRecord_IsBackTouch(x, y)) {
        Sound_PlayEffect(FACILITY_SE_BACK);
        RecorderApp_SetSubState(app, 2);
    }
    return 0;
}

// Sub-state 2. Spins the symbols out, frees the graphics, rebuilds the menu under a full tint and
// then fades it back in. The work block lasts until the final step, since the fade level is kept
// in it.
s32 Close(RecorderAppContext *app)
{
    FacilityRecordWork *work = Work(app);
    if (work == nullptr) {
        RecorderApp_BackToMenu(app);
        return 0;
    }
    switch (app->step) {
    case 0: {
        // The level is 0 only on the first frame, because it rises by 2 just below. That is how
        // the sound plays once.
        if (work->fade == 0) {
            Sound_PlayEffect(FACILITY_SE_CLOSE);
        }
        // The tint reaches its full 16 after eight calls, while the spin takes eighteen, so the
        // colours hold at 16 until the symbols are gone.
        if (work->fade < 16) {
            work->fade += 2;
        }
        RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x001C, work->fade);
        RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_BG, 0x4018, work->fade);
        if (FacilityRecord_SpinOut(app, work) != 0) {
            break;
        }
        // The last spin frame goes straight on to the teardown in the same call.
        work->fade = 0;
        [[fallthrough]];
    }
    case 1:
    case 2:
        app->spritesBusy = 1;
        FreeSprites(app, work);
        FreeButtons(app, work);
        app->spritesBusy = 0;
        // Hidden here so that the swap and the menu rebuild in the next steps happen out of sight.
        Display_ToggleMainLayers(DISPLAY_LAYER_BG3 | DISPLAY_LAYER_BG2, 0);
        Display_ToggleSubLayers(DISPLAY_LAYER_BG3 | DISPLAY_LAYER_BG2, 0);
        work->fade = 0;
        RecorderApp_SetStep(app, 3);
        break;
    case 3:
        RecorderApp_SetScreenSwap(app, 1);
        app->spritesBusy = 1;
        RecorderMenu_Rebuild(app);
        app->spritesBusy = 0;
        RecorderApp_ClearTilemaps(app, { 2, 6, 3, 7 });
        RecorderApp_SetStep(app, 4);
        break;
    case 4:
        // The rebuilt menu starts fully tinted, and TintScreenBack then works the level down from
        // here.
        work->fade = 16;
        RecorderApp_ThemeTint(app, PALETTE_KIND_MAIN_OBJ, 0x000C, 16);
        RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x001C, 16);
        RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_BG, 0x0002, 16);
        RecorderApp_SetStep(app, 5);
        break;
    default:
        if (!RecorderApp_TintScreenBack(app, &work->fade)) {
            break;
        }
        GX_SetMainBlendAlpha(DISPLAY_LAYER_BG2, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ, 7, 8);
        GX_SetBlendAlpha(&DisplayRegisters.sub.blend, DISPLAY_LAYER_BG2, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ, 7, 8);
        // The fade level was needed up to this point. After this the function returns directly,
        // because the sync at the bottom needs the block.
        FreeWork(app);
        for (u32 kind : { PALETTE_KIND_MAIN_OBJ, PALETTE_KIND_MAIN_BG, PALETTE_KIND_SUB_OBJ, PALETTE_KIND_SUB_BG }) {
            // Strength 0 over the whole mask takes the tint off all four palette buffers before
            // the main sprites get theirs back.
            RecorderApp_Tint(app, kind, 0xFFFF, 0, static_cast<u16>(app->themeColour));
        }
        RecorderApp_ThemeTint(app, PALETTE_KIND_MAIN_OBJ, 0x000C, 16);
        RecorderApp_BackToMenu(app);
        return 0;
    }
    // The work pointer is read again, and a busy flag skips the sync. After the teardown the
    // sprite and label pointers are null, so the sync then touches nothing.
    if (Work(app) != nullptr && app->spritesBusy == 0) {
        SyncSprites(app, Work(app));
    }
    return 0;
}

} // namespace

// Gives 0 for not earned, 1 for earned and 2 for earned but drawn grey. A null table, an index out
// of range or a stored value above 2 all read as 0.
u32 FacilityRecord_GetSymbolState(const u16 *symbols, u32 symbol)
{
    if (symbols == nullptr || symbol >= FACILITY_SYMBOLS) {
        return 0;
    }
    return symbols[symbol] <= 2 ? symbols[symbol] : 0;
}

u32 FacilityRecord_GetSymbolRow(u32 symbol)
{
    // An index out of range is treated as place 0, whose row is 0.
    return kSymbolRows[symbol < FACILITY_SYMBOLS ? symbol : 0];
}

// Replaces a run of 15-bit colours by greys of the same brightness. first and count are in
// colours, not palette lines, and the caller must keep the run inside the buffer.
void Palette_ToGreyscale(u16 *colours, u32 first, u32 count)
{
    if (colours == nullptr) {
        return;
    }
    for (u32 i = first; i < first + count; ++i) {
        const u32 c = colours[i];
        // The weights add up to 256, so white stays 31. Full red gives 76 * 31 / 256 = 9, written
        // to all three channels as 0x2529.
        const u32 g = (76 * (c & 31) + 151 * (c >> 5 & 31) + 29 * (c >> 10 & 31)) / 256;
        colours[i] = static_cast<u16>(g | g << 5 | g << 10);
    }
}

// Splits the points into four digits and hides leading zeros. 50 gives 0, 0, 5, 0 with the first
// two hidden, followed by the unit.
void FacilityRecord_LayoutDigits(u32 points, u32 animations[5], bool shown[5])
{
    const u32 p = points < FACILITY_POINTS_MAX ? points : FACILITY_POINTS_MAX;
    const u32 digits[4] = { p / 1000, p / 100 % 10, p / 10 % 10, p % 10 };
    bool leading = true;
    for (u32 i = 0; i < 4; ++i) {
        animations[i] = digits[i];
        // The i < 3 test always ends the leading run at the last digit, so 0 points show a single
        // 0 and not an empty field.
        leading = leading && digits[i] == 0 && i < 3;
        shown[i] = !leading;
    }
    animations[4] = kUnitAnimation;
    shown[4] = true;
}

bool FacilityRecord_IsBackTouch(u32 x, u32 y)
{
    // All four edges are inclusive. The area is fixed in touch coordinates and has to be changed
    // by hand if PlaceBackButton moves the button.
    return x >= 81 && x <= 175 && y >= 153 && y <= 175;
}

// Call once a frame until it returns 0, then call FacilityRecord_PlaceSymbols to settle the
// groups.
s32 FacilityRecord_SpinIn(RecorderAppContext *app, FacilityRecordWork *work)
{
    return Spin(app, work, true);
}

s32 FacilityRecord_SpinOut(RecorderAppContext *app, FacilityRecordWork *work)
{
    // Returns 1 until the groups have turned away and been hidden. It expects the angles as the
    // spin in left them.
    return Spin(app, work, false);
}

void FacilityRecord_PlaceSymbols(FacilityRecordWork *work)
{
    for (u32 i = 0; i < FACILITY_SYMBOLS; ++i) {
        PlaceGroup(work, i, kRestX[i], kRestY[i]);
    }
}

// Runs one frame of the screen, chosen by the sub-state. An unknown sub-state is sent to Idle.
s32 FacilityRecord_Run(RecorderAppContext *app)
{
    switch (app->subState) {
    case 0:
        Open(app);
        break;
    case 1:
        Idle(app);
        break;
    case 2:
        Close(app);
        // Close syncs the sprites itself and may have freed the work and gone back to the menu, so
        // it skips the sync below.
        return 0;
    default:
        RecorderApp_SetSubState(app, 1);
        break;
    }
    // Open can also leave this screen or lack a work block, so both are checked again before
    // drawing.
    if (Work(app) != nullptr && app->spritesBusy == 0 && app->topState != nullptr
        && *app->topState == RECORDER_TOP_FACILITY) {
        SyncSprites(app, Work(app));
    }
    return 0;
}
