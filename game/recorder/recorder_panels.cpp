// Record panels, creature icons and button sets (recorder_panels.h).
#include "game/recorder/recorder_panels.h"

#include "game/data/creature/creature_icon.h"
#include "game/data/records/battle_recording.h"
#include "game/data/records/share_profile.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/recorder/recorder_internal.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/phrase.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

#include <cstring>

namespace {

// Builds and tears down two record panels, one for a profile and one for a battle video, and
// supplies creature icons and button sprites. Each panel's Create zeroes the struct, opens text
// windows, fills them through a string template and adds sprites from archives; its Free undoes
// this if the created flag is set. Texts pass from the message entries through Formatted and
// SetText into the panel, which owns them until FreeTexts. Creature icons share a palette and
// banks but have characters per slot, so CreatureIcons_Load must come before CreatureIcons_New.
constexpr u32 kPanelLayer = 2;
constexpr u8 kPanelPalette = 14;
// Three colour numbers packed a byte apart, 15, 13 and 0 from the top, which gives 0x0F0D00.
constexpr u32 kPanelColours = 15u << 16 | 13u << 8 | 0u;
constexpr u32 kBlankEntry = 20;
constexpr u32 kTextLength = 4 * 64;
// The button sets load no palette of their own, so their sprites are given one of these two,
// chosen by screen.
constexpr s32 kPaletteMain = 9999;
constexpr s32 kPaletteSub = 10000;

// Measured in tiles of 8 pixels: a width of 24 leaves 192 pixels for text.
struct PanelWindow {
    u8 x, y, width, height;
};
// A window's index is also the index of its text, so the order must follow the rows in
// ProfilePanel_Create. The windows take 320 tiles in all: starting from tile 1, the second begins
// at 49, the third at 59 and the last at 225.
constexpr PanelWindow kProfileWindows[PROFILE_PANEL_WINDOWS] = { { 4, 4, 24, 2 }, { 15, 8, 5, 2 }, { 16, 8, 13, 2 },
    { 4, 11, 11, 2 }, { 4, 13, 24, 2 }, { 4, 15, 24, 2 }, { 4, 17, 11, 2 }, { 4, 19, 24, 4 } };
// Paired with the texts of VideoPanel_Create in the same way, using tiles 1 to 212. Both panels
// count from tile 1 on the same layer, so only one can be up at a time.
constexpr PanelWindow kVideoWindows[VIDEO_PANEL_WINDOWS] = { { 4, 4, 24, 2 }, { 4, 6, 24, 4 }, { 4, 11, 5, 2 },
    { 4, 13, 5, 2 }, { 4, 21, 24, 2 } };

// Read by icon place in team mode, in four blocks of three: 0 to 2 upper left, 3 to 5 lower left,
// 6 to 8 upper right, 9 to 11 lower right. The lower blocks sit 16 pixels further right.
constexpr s16 kTeamIconX[12] = { 24, 48, 72, 40, 64, 88, 144, 168, 192, 160, 184, 208 };
constexpr s16 kTeamIconY[12] = { 136, 136, 136, 160, 160, 160, 136, 136, 136, 160, 160, 160 };

// Tested before resources are loaded or sprites added, so that after a failed set-up a panel can
// still come up with its texts alone.
bool SpritesReady(const RecorderAppContext *app)
{
    return app->spriteManager != nullptr && app->spriteSystem != nullptr && !app->setUpFailed;
}

// A member a loader may read: present and long enough for its header.
bool Readable(ArchiveHandle *archive, u32 member)
{
    // The member number is checked against the count before its size is asked for. A null archive
    // gives false, so the result of a failed open can be passed straight in.
    return archive != nullptr && member < Archive_GetMemberCount(archive) && Archive_GetMemberSize(archive, member) >= 8;
}

// The caller must free the result. With no messages, or a number past their end, it gets a newly
// made String instead of a message.
String *Entry(const RecorderAppContext *app, u32 entry)
{
    if (app->messages == nullptr || entry >= MessageLoader_GetCount(app->messages)) {
        return String_New(kTextLength, RECORDER_HEAP);
    }
    return MessageLoader_GetNewString(app->messages, entry);
}

// Entry `entry` with the template's slots filled.
String *Formatted(const RecorderAppContext *app, StringTemplate *t, u32 entry)
{
    String *out = String_New(kTextLength, RECORDER_HEAP);
    String *source = Entry(app, entry);
    // Without a template the entry is copied as it stands, which is how rows with nothing to fill
    // in are made.
    if (out != nullptr && source != nullptr && t != nullptr) {
        StringTemplate_Format(t, out, source);
    } else if (out != nullptr && source != nullptr) {
        String_Copy(out, source);
    }
    if (source != nullptr) {
        String_Free(source);
    }
    return out;
}

// Places the window at *baseTile and moves that on by the window's area, so that calls in table
// order give each window its own run of tiles. A 24 by 2 window moves it on by 48.
void AddWindow(RecorderAppContext *app, Window *window, const PanelWindow &w, u16 *baseTile)
{
    // Done even without a background config, since Print and FreeTexts ask every window whether it
    // is in use.
    Window_Init(window);
    if (app->bgConfig != nullptr) {
        Window_Add(app->bgConfig, window, kPanelLayer, w.x, w.y, w.width, w.height, kPanelPalette, *baseTile);
    }
    *baseTile = static_cast<u16>(*baseTile + w.width * w.height);
}

// Works in pixels. In a 24-tile window, text 100 pixels wide starts at (192 - 100) / 2 = 46; text
// that fills the window or is wider starts at 0.
u32 CentredX(const Window *window, const String *text)
{
    const s32 width = Font_GetStringWidth(0, text, 0);
    const s32 room = window->width * 8;
    return width < room ? static_cast<u32>((room - width) / 2) : 0;
}

// A negative x asks for centring; any other value is the left edge in pixels. A window not in use
// or a null text is passed over.
void Print(Window *window, const String *text, s32 x)
{
    if (!Window_IsInUse(window) || text == nullptr) {
        return;
    }
    // Wipes the old contents, so a row replaces the blank entry instead of being drawn over it.
    Window_FillColor(window, 0);
    const u32 at = x < 0 ? CentredX(window, text) : static_cast<u32>(x);
    TextPrinter_AddWithColors(window, 0, text, at, 0, TEXT_PRINTER_INSTANT_NO_COPY, kPanelColours, nullptr);
    Window_ScheduleCopyToVram(window);
}

// Fills every window with entry 20 centred; the rows then replace it.
void Blank(RecorderAppContext *app, Window *windows, u32 count)
{
    String *blank = Entry(app, kBlankEntry);
    for (u32 i = 0; i < count; ++i) {
        Print(&windows[i], blank, -1);
    }
    if (blank != nullptr) {
        String_Free(blank);
    }
}

// Hands the text over to the slot, where FreeTexts later finds it. The old pointer is overwritten
// without being freed, so the slot must be empty, as it is after the memset in Create.
void SetText(String **slot, Window *window, String *text, s32 x)
{
    Print(window, text, x);
    *slot = text;
}

// Each window is cleared on screen before it is removed. The slots are set to null so that no text
// is freed twice.
void FreeTexts(String **texts, Window *windows, u32 count)
{
    for (u32 i = 0; i < count; ++i) {
        if (Window_IsInUse(&windows[i])) {
            Window_ClearAndCopyToVram(&windows[i]);
            Window_Remove(&windows[i]);
        }
        if (texts[i] != nullptr) {
            String_Free(texts[i]);
            texts[i] = nullptr;
        }
    }
}

// The owner's name, made printable, in slot 0.
void SetOwnerName(RecorderAppContext *app, StringTemplate *t, const u8 *profile)
{
    String *name = profile != nullptr ? ShareProfile_GetName(profile, RECORDER_HEAP) : String_New(16, RECORDER_HEAP);
    if (name == nullptr) {
        return;
    }
    RecorderApp_FixName(app, name);
    StringTemplate_SetStringWithAttributes(t, 0, name, 0, 1, 0);
    String_Free(name);
}

// The free text, else the phrase built from the record; null when the
// profile has no phrase.
String *Phrase(const u8 *profile)
{
    Sentence sentence;
    String *text = ShareProfile_GetPhrase(profile, &sentence, RECORDER_HEAP);
    if (text == nullptr && Sentence_IsSet(&sentence)) {
        text = Sentence_NewString(&sentence, RECORDER_HEAP);
    }
    return text;
}

SpriteHandle *AddSprite(RecorderAppContext *app, s32 resources, s32 charsId, s32 screen, s16 x, s16 y, s32 priority)
{
    // The palette must already be loaded under this id, or no sprite is made.
    if (!SpritesReady(app) || SpriteSystem_GetPaletteProxy(app->spriteManager, resources) == nullptr) {
        return nullptr;
    }
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.priority = priority;
    t.screen = screen;
    // One id serves every kind of resource, then the characters get their own, because creature
    // icons share everything but those. The multi-cell banks are not used and take -1.
    for (s32 &r : t.resourceIds) {
        r = resources;
    }
    t.resourceIds[SPRITE_RESOURCE_CHARS] = charsId;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(app->spriteSystem, app->spriteManager, &t);
    // A handle can come back with no sprite inside. It is deleted here so that callers need only
    // test for null.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr && SpriteHandle_GetAnimationCount(handle) > 1) {
        SpriteHandle_SetAnimation(handle, 1);
    }
    if (handle != nullptr) {
        SpriteHandle_TickAnimation(handle);
    }
    return handle;
}

// Takes the archive members in the order characters, cells, animations. All three are checked
// before the first load, so an unreadable member leaves nothing loaded. The sets share one
// resource id, the one RecorderApp_UnloadButtonSet releases.
bool LoadButtonSet(RecorderAppContext *app, s32 screen, u32 chars, u32 cells, u32 anims)
{
    if (!SpritesReady(app) || !Readable(app->archive, chars) || !Readable(app->archive, cells)
        || !Readable(app->archive, anims)) {
        return false;
    }
    return SpriteSystem_LoadCharsFromOpenArchive(app->spriteSystem, app->spriteManager, app->archive, chars, 0, screen,
               RECORDER_BUTTON_SET_RESOURCE)
        && SpriteSystem_LoadCellBankFromOpenArchive(app->spriteSystem, app->spriteManager, app->archive, cells, 0,
            RECORDER_BUTTON_SET_RESOURCE)
        && SpriteSystem_LoadCellAnimBankFromOpenArchive(app->spriteSystem, app->spriteManager, app->archive, anims, 0,
            RECORDER_BUTTON_SET_RESOURCE);
}

} // namespace

// Gives null when the archive does not exist. The caller owns the handle and returns it through
// CreatureIcons_CloseArchive, which accepts null.
ArchiveHandle *CreatureIcons_OpenArchive()
{
    return Archive_Exists(CREATURE_ICON_ARCHIVE) ? Archive_Open(CREATURE_ICON_ARCHIVE, RECORDER_HEAP) : nullptr;
}

void CreatureIcons_CloseArchive(ArchiveHandle *archive)
{
    if (archive != nullptr) {
        Archive_Close(archive);
    }
}

// Loads what all the icons share: palettes, cell bank and animation bank. The characters are left
// to CreatureIcons_New. A null archive gives false.
bool CreatureIcons_Load(RecorderAppContext *app, ArchiveHandle *archive)
{
    const u32 palettes = CreatureIcon_GetPaletteMemberIndex();
    const u32 cells = CreatureIcon_GetCellMemberIndex3();
    const u32 anims = CreatureIcon_GetAnimMemberIndex3();
    if (!SpritesReady(app) || app->paletteData == nullptr || !Readable(archive, palettes) || !Readable(archive, cells)
        || !Readable(archive, anims)) {
        return false;
    }
    // This loader reports failure with a negative number, unlike the two below, whose results are
    // used as true or false.
    if (SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(app->paletteData, PALETTE_KIND_MAIN_OBJ,
            app->spriteSystem, app->spriteManager, archive, palettes, 0, CREATURE_ICON_PALETTE_COUNT,
            RECORDER_SCREEN_MAIN, CREATURE_ICON_RESOURCE)
        < 0) {
        return false;
    }
    return SpriteSystem_LoadCellBankFromOpenArchive(app->spriteSystem, app->spriteManager, archive, cells, 0,
               CREATURE_ICON_RESOURCE)
        && SpriteSystem_LoadCellAnimBankFromOpenArchive(app->spriteSystem, app->spriteManager, archive, anims, 0,
            CREATURE_ICON_RESOURCE);
}

// Releases the shared resources only; the characters of each slot go with CreatureIcons_Delete.
void CreatureIcons_Unload(RecorderAppContext *app)
{
    if (app->spriteManager == nullptr) {
        return;
    }
    SpriteSystem_UnloadPalette(app->spriteManager, CREATURE_ICON_RESOURCE);
    SpriteSystem_UnloadCellBank(app->spriteManager, CREATURE_ICON_RESOURCE);
    SpriteSystem_UnloadCellAnimBank(app->spriteManager, CREATURE_ICON_RESOURCE);
}

// Needs CreatureIcons_Load first, since AddSprite makes nothing without the shared palette.
// Species 0 gives null. The slot decides the id of the characters, so icons that exist together
// need different slots.
SpriteHandle *CreatureIcons_New(RecorderAppContext *app, ArchiveHandle *archive, u32 slot, u32 species, u32 form,
    u32 isEgg)
{
    if (species == 0 || !SpritesReady(app)) {
        return nullptr;
    }
    // Mind the argument order: isEgg comes before form here, while CreatureIcon_GetPaletteIndex
    // below takes form first.
    const u32 member = CreatureIcon_GetMemberIndex(species, isEgg, form);
    const s32 id = CREATURE_ICON_RESOURCE + static_cast<s32>(slot);
    if (!Readable(archive, member)
        || !SpriteSystem_LoadCharsFromOpenArchive(app->spriteSystem, app->spriteManager, archive, member, 0,
            RECORDER_SCREEN_MAIN, id)) {
        return nullptr;
    }
    // Starts at y -48; both panels move the icon to its place afterwards.
    SpriteHandle *icon = AddSprite(app, CREATURE_ICON_RESOURCE, id, RECORDER_SCREEN_MAIN, 0, -48, 0);
    if (icon == nullptr) {
        // Released here because the caller gets null, and CreatureIcons_Delete does nothing for a
        // null sprite.
        SpriteSystem_UnloadChars(app->spriteManager, id);
        return nullptr;
    }
    SpriteHandle_SetPaletteOffset(icon, 4 + CreatureIcon_GetPaletteIndex(species, form, isEgg));
    return icon;
}

// The slot must be the one given to CreatureIcons_New, as the character id is worked out from it
// again.
void CreatureIcons_Delete(RecorderAppContext *app, u32 slot, SpriteHandle *sprite)
{
    if (sprite == nullptr) {
        return;
    }
    if (app->spriteManager != nullptr) {
        SpriteSystem_UnloadChars(app->spriteManager, CREATURE_ICON_RESOURCE + static_cast<s32>(slot));
    }
    SpriteHandle_Delete(sprite);
}

// Deletes the sprite alone; its characters stay loaded under the slot's id.
void CreatureIcons_DeleteSprite(SpriteHandle *sprite)
{
    if (sprite != nullptr) {
        SpriteHandle_Delete(sprite);
    }
}

void ProfilePanel_Create(ProfilePanel *panel, RecorderAppContext *app, const u8 *profile)
{
    std::memset(panel, 0, sizeof(*panel));
    panel->profile = profile;
    panel->created = true;

    // Texts.
    u16 base = 1;
    for (u32 i = 0; i < PROFILE_PANEL_WINDOWS; ++i) {
        AddWindow(app, &panel->windows[i], kProfileWindows[i], &base);
    }
    Blank(app, panel->windows, PROFILE_PANEL_WINDOWS);
    StringTemplate *t = StringTemplate_NewEx(4, 64, RECORDER_HEAP);
    // Without a template, rows 0 to 6 are skipped and their windows keep the blank entry.
    if (t != nullptr) {
        SetOwnerName(app, t, profile);
        SetText(&panel->texts[0], &panel->windows[0], Formatted(app, t, 13), -1);
        SetText(&panel->texts[1], &panel->windows[1], Formatted(app, nullptr, 20), -1);
        // Slot 0 is used again for the month and then for the country or region, so each row must
        // be formatted before the next value goes in.
        StringTemplate_SetMonthName(t, 0, profile != nullptr ? ShareProfile_GetMonth(profile) : 1);
        SetText(&panel->texts[2], &panel->windows[2], Formatted(app, t, 15), -1);
        SetText(&panel->texts[3], &panel->windows[3], Formatted(app, nullptr, 16), -1);
        const u32 country = profile != nullptr ? ShareProfile_GetCountry(profile) : 0;
        if (country == 0) {
            SetText(&panel->texts[4], &panel->windows[4], Formatted(app, nullptr, 21), 0);
        } else {
            StringTemplate_SetCountryName(t, 0, country);
            SetText(&panel->texts[4], &panel->windows[4], Formatted(app, t, 22), 0);
        }
        const u32 region = profile != nullptr ? profile[SHARE_PROFILE_REGION] : 0;
        // A region needs a country, which is also used to look up its name. Otherwise the row
        // keeps the blank entry.
        if (country != 0 && region != 0) {
            StringTemplate_SetRegionName(t, 0, country, region);
            SetText(&panel->texts[5], &panel->windows[5], Formatted(app, t, 23), 4);
        }
        SetText(&panel->texts[6], &panel->windows[6], Formatted(app, nullptr, 17), -1);
        StringTemplate_Free(t);
    }
    if (profile != nullptr) {
        String *phrase = Phrase(profile);
        if (phrase != nullptr) {
            SetText(&panel->texts[7], &panel->windows[7], phrase, 0);
        }
    }

    // Trainer: archive 146, the look's own members for others' videos.
    panel->trainerPalette = 13;
    panel->trainerChars = 14;
    // Gender 1 takes members 15 and 16; any other value, or no profile, keeps 13 and 14. The look
    // below replaces either pair when chosenParam is not 0.
    if (profile != nullptr && ShareProfile_GetGender(profile) == 1) {
        panel->trainerPalette = 15;
        panel->trainerChars = 16;
    }
    if (profile != nullptr && app->chosenParam != 0) {
        const u32 look = profile[SHARE_PROFILE_LOOK];
        panel->trainerPalette = TrainerLook_Get(look, 2);
        panel->trainerChars = TrainerLook_Get(look, 3);
    }
    if (SpritesReady(app) && app->paletteData != nullptr && Archive_Exists(RECORDER_LOOK_ARCHIVE)) {
        ArchiveHandle *looks = Archive_Open(RECORDER_LOOK_ARCHIVE, RECORDER_HEAP);
        // All four members are checked before the first is loaded, and the sprite is added only if
        // every load succeeds; otherwise the trainer stays null. Members 9 and 10 are the cells
        // and animations used for every look.
        if (Readable(looks, panel->trainerPalette) && Readable(looks, panel->trainerChars) && Readable(looks, 9)
            && Readable(looks, 10)
            && SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(app->paletteData, PALETTE_KIND_MAIN_OBJ,
                   app->spriteSystem, app->spriteManager, looks, panel->trainerPalette, 0, 1, RECORDER_SCREEN_MAIN,
                   RECORDER_TRAINER_RESOURCE)
                >= 0
            && SpriteSystem_LoadCharsFromOpenArchive(app->spriteSystem, app->spriteManager, looks,
                panel->trainerChars, 0, RECORDER_SCREEN_MAIN, RECORDER_TRAINER_RESOURCE)
            && SpriteSystem_LoadCellBankFromOpenArchive(app->spriteSystem, app->spriteManager, looks, 9, 0,
                RECORDER_TRAINER_RESOURCE)
            && SpriteSystem_LoadCellAnimBankFromOpenArchive(app->spriteSystem, app->spriteManager, looks, 10, 0,
                RECORDER_TRAINER_RESOURCE)) {
            panel->trainer = AddSprite(app, RECORDER_TRAINER_RESOURCE, RECORDER_TRAINER_RESOURCE,
                RECORDER_SCREEN_MAIN, 40, 60, 0);
        }
        if (looks != nullptr) {
            Archive_Close(looks);
        }
    }

    // Favourite creature.
    panel->iconSpecies = profile != nullptr ? ShareProfile_GetSpecies(profile) : 0;
    ArchiveHandle *icons = CreatureIcons_OpenArchive();
    const bool loaded = CreatureIcons_Load(app, icons);
    // A species other than 0 also proves that profile is not null, so the form and egg lookups can
    // read it.
    if (panel->iconSpecies != 0 && loaded) {
        panel->icon = CreatureIcons_New(app, icons, 0, panel->iconSpecies, ShareProfile_GetForm(profile),
            ShareProfile_IsEgg(profile));
        if (panel->icon != nullptr) {
            SpriteHandle_SetPosition(panel->icon, 76, 60);
        }
    }
    CreatureIcons_CloseArchive(icons);
}

void ProfilePanel_ShowIcon(ProfilePanel *panel, s32 shown)
{
    if (panel->icon != nullptr) {
        SpriteHandle_SetDrawFlag(panel->icon, shown != 0);
    }
}

void ProfilePanel_ShowTrainer(ProfilePanel *panel, s32 shown)
{
    if (panel->trainer != nullptr) {
        SpriteHandle_SetDrawFlag(panel->trainer, shown != 0);
    }
}

void ProfilePanel_Show(ProfilePanel *panel, s32 shown)
{
    ProfilePanel_ShowIcon(panel, shown);
    ProfilePanel_ShowTrainer(panel, shown);
}

// Reads the created flag first, so the struct must have been zeroed or created before. The flag is
// cleared at the end, and a second call returns at once.
void ProfilePanel_Free(ProfilePanel *panel, RecorderAppContext *app)
{
    if (!panel->created) {
        return;
    }
    FreeTexts(panel->texts, panel->windows, PROFILE_PANEL_WINDOWS);
    ProfilePanel_Show(panel, 0);
    // The sprite goes before the palette, characters and banks it draws from are unloaded.
    if (panel->trainer != nullptr) {
        SpriteHandle_Delete(panel->trainer);
        panel->trainer = nullptr;
    }
    if (app->spriteManager != nullptr) {
        SpriteSystem_UnloadPalette(app->spriteManager, RECORDER_TRAINER_RESOURCE);
        SpriteSystem_UnloadChars(app->spriteManager, RECORDER_TRAINER_RESOURCE);
        SpriteSystem_UnloadCellBank(app->spriteManager, RECORDER_TRAINER_RESOURCE);
        SpriteSystem_UnloadCellAnimBank(app->spriteManager, RECORDER_TRAINER_RESOURCE);
    }
    CreatureIcons_Delete(app, 0, panel->icon);
    panel->icon = nullptr;
    CreatureIcons_Unload(app);
    panel->created = false;
}

// Follows the pattern of ProfilePanel_Create. Only the pointers are kept, and
// VideoPanel_GetTilemap reads the header again, so the header must stay valid as long as the panel
// is used.
void VideoPanel_Create(VideoPanel *panel, RecorderAppContext *app, const u8 *profile, const u8 *header)
{
    std::memset(panel, 0, sizeof(*panel));
    panel->profile = profile;
    panel->header = header;
    panel->created = true;

    u16 base = 1;
    for (u32 i = 0; i < VIDEO_PANEL_WINDOWS; ++i) {
        AddWindow(app, &panel->windows[i], kVideoWindows[i], &base);
    }
    Blank(app, panel->windows, VIDEO_PANEL_WINDOWS);
    StringTemplate *t = StringTemplate_NewEx(4, 64, RECORDER_HEAP);
    if (t != nullptr) {
        SetOwnerName(app, t, profile);
        SetText(&panel->texts[0], &panel->windows[0], Formatted(app, t, 7), -1);
        u32 mode = header != nullptr ? BattleVideoHeader_GetField(header, 3, 0) : 0;
        // Modes 0 to 32 select entries 132 to 164, so mode 5 prints entry 137. A larger value
        // counts as mode 0 and cannot run past that range.
        if (mode > 32) {
            mode = 0;
        }
        SetText(&panel->texts[1], &panel->windows[1], Formatted(app, nullptr, 132 + mode), 0);
        const u32 count = header != nullptr ? BattleVideoHeader_GetField(header, 2, 0) : 0;
        if (count != 0) {
            // Held to 9999, the largest number that fits in four digits.
            StringTemplate_SetNumber(t, 0, static_cast<s32>(count > 9999 ? 9999 : count), 4, 0, 1);
            SetText(&panel->texts[2], &panel->windows[2], Formatted(app, t, 9), -1);
            SetText(&panel->texts[3], &panel->windows[3], Formatted(app, nullptr, 10), -1);
        } else if (Window_IsInUse(&panel->windows[3])) {
            // With a count of 0, window 3 is wiped altogether, while window 2 keeps the blank
            // entry.
            Window_FillColor(&panel->windows[3], 0);
            Window_ScheduleCopyToVram(&panel->windows[3]);
        }
        u32 first = 0;
        u32 second = 0;
        u32 third = 0;
        const u64 id = header != nullptr ? BattleVideoHeader_GetVideoId(header) : 0;
        // Splits the id into three numbers and returns the entry to format them with. They go into
        // slots 0, 1 and 2, which must be filled before Formatted runs.
        const u32 entry = RecorderApp_FormatVideoNumber(id, &first, &second, &third);
        StringTemplate_SetNumber(t, 0, static_cast<s32>(first), 2, 2, 0);
        StringTemplate_SetNumber(t, 1, static_cast<s32>(second), 5, 2, 0);
        StringTemplate_SetNumber(t, 2, static_cast<s32>(third), 5, 2, 0);
        SetText(&panel->texts[4], &panel->windows[4], Formatted(app, t, entry), -1);
        StringTemplate_Free(t);
    }

    // Icons.
    u16 species[VIDEO_PANEL_ICONS] {};
    // Fills two lists read side by side: for index k, iconPositions[k] is the place on the panel
    // and species[k] the creature. An index and its place need not be equal.
    panel->iconCount = VideoPanel_LayoutIcons(header, panel->iconPositions, species);
    const bool team = VideoPanel_IsTeamMode(header) != 0;
    ArchiveHandle *icons = CreatureIcons_OpenArchive();
    panel->iconsLoaded = CreatureIcons_Load(app, icons);
    for (u32 k = 0; k < panel->iconCount; ++k) {
        const u32 p = panel->iconPositions[k];
        // Outside team mode, places 0 to 5 form the upper row from x 88 and the others the lower
        // row from x 24, 24 pixels apart. Place 7 gives 48 and 152, stored as 56 and 140 after the
        // shift below. The team tables have 12 entries, so p must stay under 12.
        const s16 x = team ? kTeamIconX[p] : static_cast<s16>(p < 6 ? 88 + 24 * p : 24 + 24 * (p - 6));
        const s16 y = team ? kTeamIconY[p] : static_cast<s16>(p < 6 ? 104 : 152);
        panel->iconX[k] = static_cast<s16>(x + 8);
        panel->iconY[k] = static_cast<s16>(y - 12);
        // The coordinates above are stored even when the icons could not be loaded.
        if (!panel->iconsLoaded) {
            continue;
        }
        // The form is looked up in the header by place p, whereas the species comes from the list
        // by k. The same k is the icon's slot, which VideoPanel_Free relies on.
        const u32 form = BattleVideoHeader_GetField(header, 1, p);
        panel->icons[k] = CreatureIcons_New(app, icons, k, species[k], form, 0);
        if (panel->icons[k] != nullptr) {
            SpriteHandle_SetPosition(panel->icons[k], panel->iconX[k], panel->iconY[k]);
            SpriteHandle_SetPriority(panel->icons[k], static_cast<u16>(VideoPanel_GetIconPriority(p)));
        }
    }
    CreatureIcons_CloseArchive(icons);
}

// Goes through the whole array, not just iconCount entries; the memset in Create leaves the unused
// ones null.
void VideoPanel_ShowIcons(VideoPanel *panel, s32 shown)
{
    for (SpriteHandle *icon : panel->icons) {
        if (icon != nullptr) {
            SpriteHandle_SetDrawFlag(icon, shown != 0);
        }
    }
}

void VideoPanel_Free(VideoPanel *panel, RecorderAppContext *app)
{
    if (!panel->created) {
        return;
    }
    // The shared resources are unloaded only if CreatureIcons_Load reported success.
    if (panel->iconsLoaded) {
        CreatureIcons_Unload(app);
    }
    for (u32 k = 0; k < VIDEO_PANEL_ICONS; ++k) {
        CreatureIcons_Delete(app, k, panel->icons[k]);
        panel->icons[k] = nullptr;
    }
    FreeTexts(panel->texts, panel->windows, VIDEO_PANEL_WINDOWS);
    panel->created = false;
}

// Reads the header stored by VideoPanel_Create, so the panel must be created first.
u32 VideoPanel_GetTilemap(const VideoPanel *panel)
{
    return VideoPanel_IsTeamMode(panel->header) != 0 ? 81 : 82;
}

bool RecorderApp_LoadButtonSetA(RecorderAppContext *app, s32 screen)
{
    return LoadButtonSet(app, screen, 49, 26, 27);
}

bool RecorderApp_LoadButtonSetB(RecorderAppContext *app, s32 screen)
{
    return LoadButtonSet(app, screen, 122, 123, 124);
}

// The animations are member 31 and the cells member 32, the other way round from sets A and B,
// where the cells come first.
bool RecorderApp_LoadButtonSetC(RecorderAppContext *app, s32 screen)
{
    return LoadButtonSet(app, screen, 30, 32, 31);
}

// Does not delete sprites made from the set; that is left to whoever holds their handles.
void RecorderApp_UnloadButtonSet(RecorderAppContext *app)
{
    if (app->spriteManager == nullptr) {
        return;
    }
    SpriteSystem_UnloadChars(app->spriteManager, RECORDER_BUTTON_SET_RESOURCE);
    SpriteSystem_UnloadCellBank(app->spriteManager, RECORDER_BUTTON_SET_RESOURCE);
    SpriteSystem_UnloadCellAnimBank(app->spriteManager, RECORDER_BUTTON_SET_RESOURCE);
}

// Needs one of the button sets loaded first. Any screen other than the main one gets the sub
// palette, and a null handle is passed on to the caller.
SpriteHandle *RecorderApp_NewButtonSprite(RecorderAppContext *app, s32 screen)
{
    const s32 palette = screen == RECORDER_SCREEN_MAIN ? kPaletteMain : kPaletteSub;
    SpriteHandle *handle = RecorderApp_NewSprite(app, RECORDER_BUTTON_SET_RESOURCE, palette, screen, 1);
    if (handle != nullptr) {
        SpriteHandle_SetExplicitPalette(handle, 2);
    }
    return handle;
}
