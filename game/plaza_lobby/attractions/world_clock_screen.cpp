// The world clock's screen: set-up of both screens and the 3D globe, the
// frame step, the clock's own states (watching, zooming, the exit
// question), the drawing of the globe and its markers, and the panels'
// drawing on the top screen.
#include "game/plaza_lobby/attractions/world_clock.h"
#include "game/plaza_lobby/attractions/attraction_frame.h"
#include "game/plaza_lobby/attractions/world_clock_panels.h"

#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "game/data/blocks/block_access.h"
#include "game/data/world/globe_place.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/wireless_icon.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/window/touch_sub_window.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "global3d/global3d.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"
#include "g2d_resource/g2d_records.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <cstring>
#include <iterator>
#include <initializer_list>

namespace {

constexpr u32 kHeap = WORLD_CLOCK_HEAP_ID;
constexpr u32 kArchive = WORLD_CLOCK_ARCHIVE;
constexpr u32 kTextChars = 128;

constexpr u32 kSoundBack = 1501;
constexpr u32 kSoundPick = 1471;

constexpr s32 kFovY = 1473;
constexpr s32 kClipFar = 100 * FX_ONE;
constexpr s32 kLightZ = -4095;
// Added to the centre mark's z scale in Draw: 4096 + 410 makes about 1.1, so the mark is stretched
// along z compared with the place markers.
constexpr s32 kCentreMarkLift = 410;

// Archive 163's members.
constexpr u32 kMarkerMembers[3] = { 0, 1, 2 };
constexpr u32 kGlobeMember = 3;
constexpr u32 kSkyTiles = 4;
constexpr u32 kSubPalette = 5;
constexpr u32 kCaptionTiles = 11;
constexpr u32 kCaptionTilemap = 12;
constexpr u32 kBackdropTilemap = 18;
constexpr u32 kBlankBandTilemap = 19;
// The hour icons: one palette member of 12 rows, then per icon its
// characters, cells and cell animations.
constexpr u32 kIconPalette = 20;
constexpr u32 kIconFirstMember = 21;
constexpr s32 kIconPaletteResource = 100;
constexpr u32 kSprites = 32;
constexpr s32 kSubSurfaceY = 192;
// Each scene's tilemap frames and palette frames.
struct SceneSource {
    u32 frames[2];
    u32 frameCount;
    u32 paletteMember; // 0: none
    u32 paletteFrames;
    u32 slot;
};
// Scene 1 changes its tilemap and has no palette cycle; the others cycle colours over one tilemap.
// Scenes 3 and 4 share a palette member and a slot, which works because their counters advance
// together and so send the same colours.
constexpr SceneSource kSceneSources[WORLD_CLOCK_SCENES] = {
    { { 6, 0 }, 1, 13, 4, 0 },
    { { 16, 17 }, 2, 0, 0, 0 },
    { { 8, 0 }, 1, 14, 4, 2 },
    { { 9, 0 }, 1, 15, 16, 3 },
    { { 10, 0 }, 1, 15, 16, 3 },
};
// Frames in a sky's cycle. The frame shown is count * counter / 30: two tilemap frames swap at
// counter 15, and 16 palette frames reach at most 16 * 29 / 30 = 15, so the index stays in range.
constexpr u16 kScenePeriod = 30;

// Layers: main BG1 the texts; sub BG0-3 are layers 4-7.
constexpr u8 kTextLayer = 1;
constexpr u8 kCaptionLayer = 4;
constexpr u8 kBandLayer = 5;
constexpr u8 kSkyLayer = 6;
constexpr u8 kBackdropLayer = 7;

// Sub-screen backgrounds have bank C, which also holds the tiles that DrawLine sends.
const VramBankTemplate kBanks = { GX_VRAM_F, 0, GX_VRAM_C, 0, GX_VRAM_G, 0, GX_VRAM_I, 0, GX_VRAM_A | GX_VRAM_B,
    GX_VRAM_E };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };
constexpr BgTextLayer kLayers[] = {
    { kTextLayer, 0x800, BG_SCREEN_SIZE_32x32, 7, 0, 0 },
    { kSkyLayer, 0x800, BG_SCREEN_SIZE_32x32, 26, 0, 2 },
    { kBackdropLayer, 0x800, BG_SCREEN_SIZE_32x32, 28, 0, 3 },
    { kCaptionLayer, 0x800, BG_SCREEN_SIZE_32x32, 29, 4, 0 },
    { kBandLayer, 0x800, BG_SCREEN_SIZE_32x32, 27, 4, 1 },
};

constexpr u8 kFontPalette = 1;
constexpr u8 kSubFontPalette = 11;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 0;
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 2;
constexpr u16 kSubFrameTile = 10;
constexpr u8 kSubFramePalette = 10;
constexpr u16 kBackdropColour = 0x72CA;

// Tile 25, 21 with 6 by 2 tiles covers pixels 200-247 and 168-183. WorldClockTouch_Update has its
// own touch area in pixels, so moving the button means changing both. Its 12 tiles end at 51, just
// before the question's.
const WindowTemplate kBackButton = { kTextLayer, 25, 21, 6, 2, kFontPalette, 40 };
const WindowTemplate kQuestionWindow = { kTextLayer, 2, 1, 27, 4, kFontPalette, 52 };
// The touch yes/no panel: button 0 yes, button 1 no, at tile 25, 6.
constexpr u32 kYesNoCharOffset = 160;
constexpr u32 kYesNoPalette = 3;
constexpr u8 kYesNoTileX = 25;
constexpr u8 kYesNoTileY = 6;
// The 27 by 4 tiles take numbers 40 to 147; the first band starts at 148 on the same character
// area.
const WindowTemplate kCaptionWindow = { kCaptionLayer, 2, 19, 27, 4, kSubFontPalette, 40 };
// Each band needs 27 * 6 = 162 tiles, which is the distance between these numbers. A wider band
// would overwrite the next one.
constexpr u16 kBandTiles[WORLD_CLOCK_BANDS] = { 148, 310, 472 };
constexpr u8 kBandPalette = 14;
constexpr u8 kBandWidth = 27;

constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    // Colours(1, 2, 15) gives 0x1020F: the letter in bits 16 and up, the shadow in bits 8-15 and
    // the background below.
    return (letter << 16) | (shadow << 8) | background;
}
constexpr u32 kSceneColours[WORLD_CLOCK_SCENES] = { Colours(5, 6, 0), Colours(7, 8, 0), Colours(9, 10, 0),
    Colours(11, 12, 0), Colours(11, 12, 0) };
constexpr u32 kNameColours = Colours(1, 2, 0);
constexpr u32 kBackColours = Colours(2, 1, 15);
constexpr u32 kQuestionColours = Colours(1, 2, 15);

// Values are entry numbers in the clock's message bank, so they follow the bank and not the order
// here.
enum Entry : u32 {
    ENTRY_CAPTION = 0,
    ENTRY_BACK = 1,
    ENTRY_BAND_LABEL = 2,
    ENTRY_PLACE_LINE = 3,
    ENTRY_QUESTION = 5,
};

// The frame's wipe out (and 6 its wait), as the view reports it.
constexpr u32 kWipeOut = 5;

// The first four values index kClockSteps. CLOCK_END has no step, so RunFrame tests for it before
// the lookup.
enum ClockState : u16 {
    CLOCK_WATCH = 0,
    CLOCK_ZOOM = 1,
    CLOCK_ASK = 2,
    CLOCK_ANSWER = 3,
    CLOCK_END = 4,
};

// The rows point into the file, so the file has to stay loaded while they are in use; FreeScene
// drops both together.
struct Scene {
    void *file;
    const u16 *rows; // 32 x 24 entries, or null
};

struct Sky {
    Scene frames[2];
    u32 frameCount;
    u32 frame;
    void *paletteFile;
    // Points into paletteFile and is left null when the member is absent or too short, which turns
    // the colour cycle off.
    const u16 *palette; // paletteFrames x 16 colours, or null
    u32 paletteFrames;
    u32 paletteFrame;
    u32 slot;
    u16 counter;
};

// Allocated by AttractionFrame_Begin. WorldClock_Init does not set state, yesNo or the models
// itself, so it relies on the block arriving zeroed.
struct WorldClockWork {
    LobbyWorldClockArgs *args;
    u16 state;
    u16 flags;
    u32 ownCountry, ownRegion;
    LobbyTimeOfDay time;
    u32 textDelay;
    u8 frameStyle;
    BgConfig *bg;
    Camera *camera;
    // Models 0 and 1 are place markers picked by the place's tag, 2 is the centre mark and 3 the
    // globe. A model that could not be loaded stays null and is skipped in Draw.
    Model3DResource models[4];
    Model3DObject objects[4];
    MessageLoader *bank;
    StringTemplate *words;
    String *raw;
    String *text;
    WorldClockAngles angles;
    FixedVec3 globePosition;
    FixedVec3 globeScale;
    WorldClockPlaceTable *table;
    WorldClockPanels panels;
    WorldClockZoom zoom;
    WorldClockTouch touch;
    Window back;
    Window question;
    Window caption;
    Window bands[WORLD_CLOCK_BANDS];
    Window blank;
    Sky skies[WORLD_CLOCK_SCENES];
    Scene blankBand;
    TouchSubWindow *yesNo;
    u8 yesNoShown;
    u8 yesNoPlain; // the panel's pictures are missing: bare touch areas
    u8 printer;
    u8 questionShown;
    u32 markersDrawn;
    u32 mainState;
    SpriteSet sprites;
    u32 spritesMade;
    Sprite *icons[WORLD_CLOCK_ICONS];
};

// Printer 0 is a valid number, so "no printer" needs a value of its own, and WorldClock_Init has
// to set it.
constexpr u8 kNoPrinter = 0xFF;

// The running clock, for the view and test functions outside the process. Set at the end of
// WorldClock_Init and cleared first in WorldClock_Exit.
WorldClockWork *sShown;

bool HasMember(u32 member)
{
    // Tested before each load so that a missing or stub member leaves its picture out and the
    // clock still runs.
    return Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= 8;
}

void VBlank(void *data)
{
    AttractionFrame_VBlank(static_cast<WorldClockWork *>(data)->bg);
}

// ---- Texts ----

void Texts_Init(WorldClockWork *w)
{
    w->bank = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, WORLD_CLOCK_BANK, kHeap);
    w->words = StringTemplate_NewEx(8, 64, kHeap);
    w->raw = String_New(kTextChars, kHeap);
    w->text = String_New(kTextChars, kHeap);
}

void Texts_Free(WorldClockWork *w)
{
    if (w->bank != nullptr) {
        MessageLoader_Free(w->bank);
    }
    if (w->words != nullptr) {
        StringTemplate_Free(w->words);
    }
    for (String *s : { w->raw, w->text }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
}

// The entry formatted; empty when the bank lacks it. Null only without
// strings.
const String *Texts_Get(WorldClockWork *w, u32 entry)
{
    if (w->text == nullptr) {
        return nullptr;
    }
    // The buffer is shared by each text of the clock, so a result holds until the next call.
    // Clearing it first makes the early return below an empty string and not the previous text.
    String_Clear(w->text);
    if (w->bank == nullptr || w->raw == nullptr || w->words == nullptr || entry >= MessageLoader_GetCount(w->bank)) {
        return w->text;
    }
    MessageLoader_GetString(w->bank, entry, w->raw);
    StringTemplate_Format(w->words, w->text, w->raw);
    return w->text;
}

const String *CountryLine(WorldClockWork *w, u32 country)
{
    if (w->words != nullptr) {
        StringTemplate_SetCountryName(w->words, 0, country);
    }
    return Texts_Get(w, ENTRY_PLACE_LINE);
}

const String *RegionLine(WorldClockWork *w, u32 country, u32 region)
{
    if (w->words != nullptr) {
        // The country and region lines use the same entry and the same slot 0. Without the clear,
        // the country name set just before could show through as the region.
        StringTemplate_ClearAllSlots(w->words);
        StringTemplate_SetRegionName(w->words, 0, country, region);
    }
    return Texts_Get(w, ENTRY_PLACE_LINE);
}

void Print(Window *window, u32 font, const String *text, u32 x, u32 y, u32 colours)
{
    // Draws into the window's pixels without sending them, so the caller must copy the window, or
    // for the bands let DrawLine send it row by row.
    if (Window_IsInUse(window) && text != nullptr) {
        TextPrinter_AddWithColors(window, font, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    }
}

// ---- Set-up ----

void InitBg(WorldClockWork *w)
{
    GX_BlendNone();
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    // Puts the sub screen with the panels on top and the main screen with the globe and buttons on
    // the touch screen. WorldClock_Exit sets it back to 0.
    System_SetTopScreen(1);
    Display_ApplyScreenSwap();
    for (const BgTextLayer &row : kLayers) {
        Bg_InitTextLayer(w->bg, row);
        // Clears tile 0, 32 bytes at 16 colours, so that empty map cells show nothing.
        Bg_ClearTilesRange(row.layer, 32, 0, kHeap);
    }
    if (HasMember(kSubPalette)) {
        Graphics_LoadPalette(kArchive, kSubPalette, GRAPHICS_PALETTE_SUB_BG, 0, 0, kHeap);
    }
    if (HasMember(kCaptionTiles) && HasMember(kCaptionTilemap)) {
        Graphics_LoadBgTiles(kArchive, kCaptionTiles, w->bg, kCaptionLayer, 0, 0, 0, kHeap);
        Graphics_LoadBgTilemap(kArchive, kCaptionTilemap, w->bg, kCaptionLayer, 0, 0, 0, kHeap);
    }
    if (HasMember(kSkyTiles)) {
        Graphics_LoadBgTiles(kArchive, kSkyTiles, w->bg, kSkyLayer, 0, 0, 0, kHeap);
    }
    if (HasMember(kBackdropTilemap)) {
        Graphics_LoadBgTilemap(kArchive, kBackdropTilemap, w->bg, kBackdropLayer, 0, 0, 0, kHeap);
    }
    // The offset is in bytes: a palette row is 16 colours of 2 bytes, so row 1 starts at 32 and
    // row 11 at 352.
    Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, kFontPalette * 32, kHeap);
    Font_LoadPaletteB(GRAPHICS_PALETTE_SUB_BG, kSubFontPalette * 32, kHeap);
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadGraphics(w->bg, kTextLayer, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
        WindowFrame_LoadMessageBoxGraphics(w->bg, kCaptionLayer, kSubFrameTile, kSubFramePalette, w->frameStyle,
            kHeap);
        WindowFrame_LoadMessageBoxGraphics(w->bg, kTextLayer, kMessageFrameTile, kMessageFramePalette, w->frameStyle,
            kHeap);
    }
    Bg_SetBackdropColor(0, kBackdropColour);
    // The main screen's BG0 carries the 3D picture, so the globe disappears if that layer is left
    // off.
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
}

void AddIcons(WorldClockWork *w)
{
    if (!HasMember(kIconPalette)) {
        return;
    }
    SpriteSet *set = &w->sprites;
    SpriteSet_LoadPalette(set, kArchive, kIconPalette, 0, WORLD_CLOCK_ICONS, SPRITE_SCREEN_SUB, kIconPaletteResource);
    for (u32 n = 0; n < WORLD_CLOCK_ICONS; n++) {
        // Each icon takes three members in a row: icon 0 has 21, 22 and 23, icon 11 has 54, 55 and
        // 56. An incomplete triple leaves that sprite null, which the users of w->icons check.
        const u32 first = kIconFirstMember + 3 * n;
        if (!HasMember(first) || !HasMember(first + 1) || !HasMember(first + 2)) {
            continue;
        }
        const s32 id = static_cast<s32>(n);
        SpriteSet_LoadChars(set, kArchive, first, 0, SPRITE_SCREEN_SUB, id);
        SpriteSet_LoadCellBank(set, kArchive, first + 1, 0, id);
        SpriteSet_LoadCellAnimBank(set, kArchive, first + 2, 0, id);
        SpriteSetTemplate t {};
        t.vramType = SPRITE_SCREEN_SUB;
        t.priority = 64;
        // Each icon uses its own row of the one shared palette, so the icon's number is also its
        // palette row.
        t.palette = n;
        t.resourceIds[0] = id;
        t.resourceIds[1] = kIconPaletteResource;
        t.resourceIds[2] = id;
        t.resourceIds[3] = id;
        t.resourceIds[4] = SPRITE_RESOURCE_NONE;
        t.resourceIds[5] = SPRITE_RESOURCE_NONE;
        w->icons[n] = SpriteSet_AddSprite(set, &t);
        if (w->icons[n] != nullptr) {
            // Starts hidden; PlaceIcons turns it on once the panels report it as shown.
            Sprite_SetDrawFlag(w->icons[n], 0);
        }
    }
}

void InitSprites(WorldClockWork *w)
{
    AttractionFrame_InitSpriteTransfers(kSprites, 0x8000, 0x8000, kHeap);
    WirelessIcon_Show();
    Display_ShowMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ, 1);
    if (AttractionFrame_MakeSpriteSet(&w->sprites, kSprites, kHeap)) {
        w->spritesMade = 1;
        AddIcons(w);
    }
}

void FreeSprites(WorldClockWork *w)
{
    // The sprites belong to the set, so their pointers are dropped here and not freed one by one.
    std::memset(w->icons, 0, sizeof w->icons);
    AttractionFrame_FreeSprites(&w->sprites, &w->spritesMade);
}

void HideIcons(void *context)
{
    auto *w = static_cast<WorldClockWork *>(context);
    for (Sprite *icon : w->icons) {
        if (icon != nullptr) {
            Sprite_SetDrawFlag(icon, 0);
        }
    }
}

// The moving icons where the panels put them.
void PlaceIcons(WorldClockWork *w)
{
    // Two bands with the same hour icon share one sprite. Collecting first and setting the flags
    // afterwards keeps the resting band from hiding the sprite that the moving band shows.
    bool shown[WORLD_CLOCK_ICONS] = {};
    for (const WorldClockIcon &icon : w->panels.icons) {
        if (icon.used == 0 || icon.shown == 0 || icon.icon >= WORLD_CLOCK_ICONS || w->icons[icon.icon] == nullptr) {
            continue;
        }
        // Sub-screen sprites sit 192 lines below the main screen's in the sprite system's space,
        // so y 100 on the top screen becomes 292.
        const FixedVec3 at { icon.x * FX_ONE, (icon.y + kSubSurfaceY) * FX_ONE, 0 };
        Sprite_SetPosition(w->icons[icon.icon], &at);
        shown[icon.icon] = true;
    }
    for (u32 n = 0; n < WORLD_CLOCK_ICONS; n++) {
        if (w->icons[n] != nullptr) {
            Sprite_SetDrawFlag(w->icons[n], shown[n] ? 1 : 0);
        }
    }
    if (w->spritesMade != 0) {
        SpriteList_Update(w->sprites.spriteList);
    }
}

void Init3D(WorldClockWork *w)
{
    Render3D_InitShared(kHeap);
    w->camera = Camera_New(kHeap);
    // Without a camera the clock carries on; Zoom and Free3D test for null as well.
    if (w->camera != nullptr) {
        const FixedVec3 target {};
        const FixedVec3 position { 0, 0, WORLD_CLOCK_FAR };
        Camera_InitWithTargetAndPosition(&target, &position, kFovY, CAMERA_PERSPECTIVE, 0, w->camera);
        Camera_SetClipPlanes(0, kClipFar, w->camera);
        Camera_SetProjection(CAMERA_PERSPECTIVE, w->camera);
        Camera_SetActive(w->camera);
    }
    Global3D_SetLightVector(0, 0, 0, kLightZ);
    ArchiveHandle *archive = Archive_Exists(kArchive) ? Archive_Open(kArchive, kHeap) : nullptr;
    if (archive == nullptr) {
        return;
    }
    // The order sets the model indices that Draw uses, so markers 0 and 1 must stay in step with
    // the place tags.
    const u32 members[4] = { kMarkerMembers[0], kMarkerMembers[1], kMarkerMembers[2], kGlobeMember };
    for (u32 i = 0; i < 4; i++) {
        if (members[i] < Archive_GetMemberCountById(kArchive)) {
            Model3D_LoadModel(&w->models[i], archive, members[i], kHeap);
        }
        if (w->models[i].model != nullptr) {
            Model3D_InitObject(&w->objects[i], &w->models[i]);
        }
    }
    Archive_Close(archive);
}

void Free3D(WorldClockWork *w)
{
    for (Model3DResource &model : w->models) {
        Model3D_FreeModel(&model);
    }
    std::memset(w->objects, 0, sizeof w->objects);
    if (w->camera != nullptr) {
        // The active camera is taken out first, or the camera system would be left holding freed
        // memory.
        if (Camera_GetActive() == w->camera) {
            Camera_ClearActive();
        }
        Camera_Free(w->camera);
        w->camera = nullptr;
    }
    Render3D_FreeShared();
}

Scene LoadScene(u32 member)
{
    Scene scene {};
    if (!HasMember(member)) {
        return scene;
    }
    ScreenBlock *block = nullptr;
    // Asks for the block inside the loaded file. The file is kept even when the block turns out
    // too small, so that FreeScene can release it.
    scene.file = Graphics_GetScreenData(kArchive, member, 0, &block, kHeap);
    // Only a whole screen of entries is used.
    if (scene.file != nullptr && block != nullptr && block->size >= 32 * 24 * 2) {
        scene.rows = block->entries;
    }
    return scene;
}

void FreeScene(Scene *scene)
{
    if (scene->file != nullptr) {
        Heap_Free(scene->file);
    }
    *scene = Scene {};
}

void LoadSky(Sky *sky, const SceneSource &source)
{
    *sky = Sky {};
    sky->frameCount = source.frameCount;
    sky->slot = source.slot;
    for (u32 n = 0; n < source.frameCount; n++) {
        sky->frames[n] = LoadScene(source.frames[n]);
    }
    // Returning here leaves palette null and paletteFrames 0, and AnimateSkies then sends no
    // colours for this sky.
    if (source.paletteMember == 0 || !HasMember(source.paletteMember)) {
        return;
    }
    PaletteBlock *block = nullptr;
    sky->paletteFile = Graphics_GetPaletteData(kArchive, source.paletteMember, &block, kHeap);
    // Only a member holding all its frames cycles.
    if (sky->paletteFile != nullptr && block != nullptr && block->colors != nullptr
        && block->size >= source.paletteFrames * 32) {
        sky->palette = block->colors;
        sky->paletteFrames = source.paletteFrames;
    }
}

// One idle frame of every sky: its tilemap frame into the bands that show
// it, its palette frame into its slot.
void AnimateSkies(WorldClockWork *w)
{
    for (u32 s = 0; s < WORLD_CLOCK_SCENES; s++) {
        Sky &sky = w->skies[s];
        // Runs for hidden scenes too, so a scene that DrawLine brings in later starts at the
        // current frame.
        const u32 frame = sky.frameCount * sky.counter / kScenePeriod;
        if (frame != sky.frame && frame < sky.frameCount) {
            sky.frame = frame;
            const Scene &tiles = sky.frames[frame];
            // A frame without rows is skipped but still recorded as shown, so it is not tried
            // again until the next change.
            for (u32 p = 0; p < WORLD_CLOCK_BANDS && tiles.rows != nullptr && w->bg != nullptr; p++) {
                if (w->panels.bandScene[p] != static_cast<s32>(s)) {
                    continue;
                }
                // Band p owns rows 6p to 6p + 5 and takes the same rows from the scene: band 2
                // copies rows 12 to 17. A scene map therefore holds its picture for each band
                // position.
                const u8 top = static_cast<u8>(6 * p);
                Bg_CopyTilemapRect(w->bg, kSkyLayer, 0, top, 32, 6, tiles.rows, 0, top, 32, 24);
                Bg_ScheduleTilemapCopy(w->bg, kSkyLayer);
            }
        }
        const u32 palette = sky.paletteFrames * sky.counter / kScenePeriod;
        if (sky.palette != nullptr && palette != sky.paletteFrame) {
            sky.paletteFrame = palette;
            // The target offset counts bytes and the source counts 16-bit colours, hence 32 for
            // one and 16 for the other.
            VramTransfer_Request(VRAM_TRANSFER_SUB_BG_PALETTE, sky.slot * 32, sky.palette + 16 * palette, 32);
        }
        sky.counter = static_cast<u16>((sky.counter + 1) % kScenePeriod);
    }
}

void DrawBackButton(WorldClockWork *w)
{
    if (!Window_IsInUse(&w->back)) {
        return;
    }
    Window_FillColor(&w->back, 15);
    // Font 2 is loaded just for this text, and unloaded again if it was not there before, so a
    // font that someone else loaded is left alone. Font 0 stands in when it cannot be loaded.
    const bool ownFont = !Font_IsLoaded(2) && Archive_Exists(ARCHIVE_ID_FONTS);
    if (ownFont) {
        Font_Load(2, kHeap);
    }
    const u32 font = Font_IsLoaded(2) ? 2 : 0;
    const String *text = Texts_Get(w, ENTRY_BACK);
    if (text != nullptr) {
        // The width of 48 pixels is the window's 6 tiles; a wider button needs a new number here.
        Print(&w->back, font, text, Font_GetCenteredX(font, text, 0, 48), 0, kBackColours);
    }
    if (ownFont) {
        Font_Unload(2);
    }
    WindowFrame_DrawStandard(&w->back, 0, kStandardFrameTile, kStandardFramePalette);
    Window_PutAndCopy(&w->back);
}

void HideBackButton(WorldClockWork *w)
{
    if (Window_IsInUse(&w->back)) {
        WindowFrame_ClearStandard(&w->back, 0);
        Window_ClearAndCopyToVram(&w->back);
    }
}

void ShowCaption(WorldClockWork *w)
{
    if (!Window_IsInUse(&w->caption)) {
        return;
    }
    Window_FillColor(&w->caption, 15);
    Print(&w->caption, 1, Texts_Get(w, ENTRY_CAPTION), 0, 0, kQuestionColours);
    WindowFrame_DrawMessageBox(&w->caption, 0, kSubFrameTile, kSubFramePalette);
    Window_PutAndCopy(&w->caption);
}

void HideCaption(WorldClockWork *w)
{
    if (Window_IsInUse(&w->caption)) {
        WindowFrame_ClearMessageBox(&w->caption, 0);
        Window_ClearAndCopyToVram(&w->caption);
    }
}

// ---- The panels' drawing ----

void DrawBandTexts(void *context, u32 band, const WorldClockChoice &choice, u32 scene)
{
    auto *w = static_cast<WorldClockWork *>(context);
    if (band >= WORLD_CLOCK_BANDS) {
        return;
    }
    Window *window = &w->bands[band];
    // Colour 0 is transparent on a background layer, so the sky on the layer behind shows around
    // the letters.
    Window_FillColor(window, 0);
    // The label, country and region take 16 pixels each and fill the 48 pixels of the band's 6
    // rows. They stay in the window's memory until DrawLine sends them.
    Print(window, 1, Texts_Get(w, ENTRY_BAND_LABEL), 0, 0, kSceneColours[scene % WORLD_CLOCK_SCENES]);
    Print(window, 1, CountryLine(w, choice.country), 0, 16, kNameColours);
    Print(window, 1, RegionLine(w, choice.country, choice.region), 0, 32, kNameColours);
}

// One pixel line of a band window to VRAM and one tilemap row of the sky.
void DrawLine(void *context, u32 step, u32 row, u32 band, u32 bandLine)
{
    auto *w = static_cast<WorldClockWork *>(context);
    if (band >= WORLD_CLOCK_BANDS || row >= WORLD_CLOCK_LINES) {
        return;
    }
    // Step 0 sends the empty window and the blank sky, which wipes the old row; step 1 sends the
    // new ones.
    const Window *source = step == 0 ? &w->blank : &w->bands[band];
    constexpr u32 kLineBytes = kBandWidth * 32;
    if (source->pixels != nullptr && (bandLine + 1) * kLineBytes <= source->pixelsSize) {
        VramTransfer_Request(VRAM_TRANSFER_SUB_BG0_CHAR + 1, (kBandTiles[band] + kBandWidth * bandLine) * 32u,
            static_cast<const u8 *>(source->pixels) + bandLine * kLineBytes, kLineBytes);
    }
    // The scene may be WORLD_CLOCK_NO_SCENE, which is 5 and past the last sky; the range test then
    // leaves sky null and the row untouched.
    const s32 scene = w->panels.bandScene[band];
    const Scene *sky = step == 0 ? &w->blankBand
        : scene >= 0 && scene < static_cast<s32>(WORLD_CLOCK_SCENES)
        ? &w->skies[scene].frames[w->skies[scene].frame]
        : nullptr;
    if (sky == nullptr || sky->rows == nullptr || w->bg == nullptr) {
        return;
    }
    Bg_CopyTilemapRect(w->bg, kSkyLayer, 0, static_cast<u8>(row), 32, 1, sky->rows, 0, static_cast<u8>(row), 32, 24);
    Bg_ScheduleTilemapCopy(w->bg, kSkyLayer);
}

void PlayIconSound(void *, u32 effect, bool play)
{
    if (play) {
        Sound_PlayEffect(effect);
    } else {
        Sound_StopEffect(effect, 0);
    }
}

void InitPanels(WorldClockWork *w)
{
    for (u32 n = 0; n < WORLD_CLOCK_SCENES; n++) {
        LoadSky(&w->skies[n], kSceneSources[n]);
    }
    w->blankBand = LoadScene(kBlankBandTilemap);
    for (u32 n = 0; n < WORLD_CLOCK_BANDS; n++) {
        if (w->bg == nullptr) {
            continue;
        }
        Window_Add(w->bg, &w->bands[n], kBandLayer, 0, static_cast<u8>(6 * n), kBandWidth, 6, kBandPalette,
            kBandTiles[n]);
        Window_FillColor(&w->bands[n], 0);
        Window_PutAndCopy(&w->bands[n]);
    }
    if (w->bg != nullptr) {
        // This window is never put on the tilemap. It lends its empty pixels to DrawLine, so
        // sharing band 0's tile numbers does no harm.
        Window_Add(w->bg, &w->blank, kBandLayer, 0, 0, kBandWidth, 6, kBandPalette, kBandTiles[0]);
        Window_FillColor(&w->blank, 0);
        Window_AddFromTemplate(w->bg, &w->caption, &kCaptionWindow);
    }
    ShowCaption(w);
    // The work is passed as the context and comes back in each callback, which casts it to
    // WorldClockWork; it must outlive the panels.
    const WorldClockPanelDraw draw { w, DrawBandTexts, DrawLine, HideIcons, PlayIconSound };
    WorldClockPanels_Init(&w->panels, &draw);
}

void FreePanels(WorldClockWork *w)
{
    for (Window *window : { &w->bands[0], &w->bands[1], &w->bands[2], &w->blank, &w->caption }) {
        // Windows that were not added have no pixels and are passed over, as happens when the
        // background set-up failed.
        if (window->pixels != nullptr) {
            Window_Remove(window);
        }
    }
    for (Sky &sky : w->skies) {
        for (Scene &frame : sky.frames) {
            FreeScene(&frame);
        }
        if (sky.paletteFile != nullptr) {
            Heap_Free(sky.paletteFile);
        }
        sky = Sky {};
    }
    FreeScene(&w->blankBand);
}

// ---- The question ----

void StopPrinter(WorldClockWork *w)
{
    // A printer may have finished by itself, so it is removed just while active. The number is
    // then forgotten either way, so that it cannot later be taken for someone else's printer.
    if (w->printer != kNoPrinter && TextPrinter_IsActive(w->printer)) {
        TextPrinter_Remove(w->printer);
    }
    w->printer = kNoPrinter;
}

void AskToLeave(WorldClockWork *w)
{
    HideCaption(w);
    HideBackButton(w);
    w->questionShown = 1;
    StopPrinter(w);
    // Without a window no printer starts, and Answer then goes straight to the yes/no panel.
    if (!Window_IsInUse(&w->question)) {
        return;
    }
    Window_FillColor(&w->question, 15);
    WindowFrame_DrawMessageBox(&w->question, 0, kMessageFrameTile, kMessageFramePalette);
    const String *text = Texts_Get(w, ENTRY_QUESTION);
    if (text != nullptr) {
        const u32 speed = w->textDelay != 0 ? w->textDelay : 1;
        // Prints over several frames and keeps the number, which Answer watches to hold the yes/no
        // panel back until the text is complete.
        w->printer = TextPrinter_AddWithColors(&w->question, 1, text, 0, 0, speed, kQuestionColours, nullptr);
    }
}

void CloseQuestion(WorldClockWork *w)
{
    // The printer must stop before its window is cleared, or it could go on drawing into it.
    StopPrinter(w);
    w->questionShown = 0;
    if (Window_IsInUse(&w->question)) {
        WindowFrame_ClearMessageBox(&w->question, 0);
        Window_ClearAndCopyToVram(&w->question);
    }
    ShowCaption(w);
    DrawBackButton(w);
}

// ---- The clock's states ----

// 0 nothing, 1 the zoom, 2 the back button.
u32 ReadInput(WorldClockWork *w)
{
    u32 x = 0;
    u32 y = 0;
    const bool held = Touch_IsHeld() != 0;
    if (held) {
        Touch_GetHeldPosition(&x, &y);
    }
    // With no touch the position is 0, 0, which WorldClockTouch_Update does not read on a release.
    // This has to run in each watching frame, as it counts the frames of a tap.
    WorldClockTouch_Update(&w->touch, Touch_IsPressed() != 0, held, static_cast<s32>(x), static_cast<s32>(y));
    if ((w->touch.state & WORLD_CLOCK_TOUCH_BACK) != 0) {
        Sound_PlayEffect(kSoundBack);
        return 2;
    }
    const u32 pressed = Input_NewKeys();
    // X picks a place and takes the whole frame: turning, zooming by A and taps are not looked at
    // while it is newly pressed.
    if ((pressed & INPUT_KEY_X) == 0) {
        return WorldClock_Rotate(&w->angles, &w->zoom, pressed, Input_HeldKeys(), &w->touch);
    }
    const s32 index = WorldClock_ChoosePlace(w->table, &w->angles);
    if (index < 0) {
        return 0;
    }
    const WorldClockChoice choice { WorldClock_GetLocalHour(w->table, index, w->time),
        WorldClockPlaceTable_GetCountry(w->table, index), WorldClockPlaceTable_GetRegion(w->table, index) };
    // The duplicate test must come before the offer, because an offer during a slow slide speeds
    // it up even when it is refused. The globe turns to the place and the sound plays after an
    // accepted offer.
    if (WorldClockPanels_Contains(&w->panels, choice) == 0 && WorldClockPanels_Offer(&w->panels, choice) != 0) {
        WorldClock_TurnToPlace(w->table, &w->angles, choice.country, choice.region);
        Sound_PlayEffect(kSoundPick);
    }
    return 0;
}

u16 Watch(WorldClockWork *w)
{
    switch (ReadInput(w)) {
    case 1:
        WorldClockZoom_Toggle(&w->zoom);
        return CLOCK_ZOOM;
    case 2:
        return CLOCK_ASK;
    default:
        return CLOCK_WATCH;
    }
}

u16 Zoom(WorldClockWork *w)
{
    // Input is not read in this state, so the zoom cannot be reversed or left halfway. The last
    // step also sends the exact end distance to the camera.
    const bool done = WorldClockZoom_Step(&w->zoom);
    if (w->camera != nullptr) {
        Camera_SetDistance(w->zoom.distance, w->camera);
    }
    return done ? CLOCK_WATCH : CLOCK_ZOOM;
}

u16 Ask(WorldClockWork *w)
{
    AskToLeave(w);
    return CLOCK_ANSWER;
}

void StartYesNo(WorldClockWork *w)
{
    w->yesNoShown = 1;
    // The panel object is kept after an answer and used again for the next question;
    // WorldClock_Exit frees it.
    if (w->yesNo == nullptr) {
        w->yesNo = TouchSubWindow_New(kHeap);
    }
    if (w->yesNo == nullptr || w->bg == nullptr || !Archive_Exists(TOUCH_SUB_WINDOW_ARCHIVE_ID)) {
        w->yesNoPlain = 1;
        return;
    }
    w->yesNoPlain = 0;
    const TouchSubWindowTemplate place { w->bg, kTextLayer, kYesNoCharOffset, kYesNoPalette, kYesNoTileX, kYesNoTileY };
    TouchSubWindow_Start(w->yesNo, &place);
}

// 0 undecided, 1 yes, 2 no.
u32 ProcessYesNo(WorldClockWork *w)
{
    if (w->yesNoPlain != 0) {
        // Without the pictures the two buttons' areas still answer, at once.
        const SystemInput *input = Input_GetState();
        // These pixels follow the panel's place at tile 25, 6: x 200-247, with yes at y 48-79 and
        // no at 88-119. The gap between them answers nothing.
        if (input == nullptr || input->touchNew == 0 || input->touchX < 200 || input->touchX >= 248) {
            return 0;
        }
        return input->touchY >= 48 && input->touchY < 80 ? 1 : input->touchY >= 88 && input->touchY < 120 ? 2 : 0;
    }
    const u32 result = TouchSubWindow_Process(w->yesNo);
    return result == TOUCH_SUB_WINDOW_CHOSE_0 ? 1 : result == TOUCH_SUB_WINDOW_CHOSE_1 ? 2 : 0;
}

void StopYesNo(WorldClockWork *w)
{
    // The plain form never started the panel, so it has nothing to stop.
    if (w->yesNo != nullptr && w->yesNoShown != 0 && w->yesNoPlain == 0) {
        TouchSubWindow_Stop(w->yesNo);
    }
    w->yesNoShown = 0;
}

u16 Answer(WorldClockWork *w)
{
    // Runs in two phases: wait for the question's text, then open the panel and return, so that
    // the first answer is read a frame later at the earliest.
    if (w->yesNoShown == 0) {
        if (w->printer != kNoPrinter && TextPrinter_IsActive(w->printer)) {
            return CLOCK_ANSWER;
        }
        w->printer = kNoPrinter;
        StartYesNo(w);
        return CLOCK_ANSWER;
    }
    const u32 answer = ProcessYesNo(w);
    if (answer == 0) {
        return CLOCK_ANSWER;
    }
    // The panel goes first on both answers. After yes the question stays on screen for the wipe
    // out; after no CloseQuestion brings back the caption and button.
    StopYesNo(w);
    if (answer == 1) {
        return CLOCK_END;
    }
    CloseQuestion(w);
    return CLOCK_WATCH;
}

using ClockStep = u16 (*)(WorldClockWork *w);
// Indexed by ClockState, so the order must match the enum. Each step returns the next state.
constexpr ClockStep kClockSteps[] = { Watch, Zoom, Ask, Answer };

// ---- Drawing ----

void MakeGlobeRotation(const WorldClockAngles &a, FixedMtx33 *out)
{
    FixedMtx33 y;
    FixedMtx33 x;
    const u16 yAngle = a.y;
    const u16 xAngle = static_cast<u16>(a.x);
    FX_Mtx33RotY(&y, FX_SinAngle(yAngle), FX_CosAngle(yAngle));
    FX_Mtx33RotX(&x, FX_SinAngle(xAngle), FX_CosAngle(xAngle));
    // z stays 0: its turn is the identity.
    FX_Mtx33Concat(&y, &x, out);
}

void Draw(WorldClockWork *w)
{
    w->markersDrawn = 0;
    // The geometry state is reset and the camera set before the first object, as the objects below
    // are drawn through both.
    Render3D_ResetGeometry();
    Camera_UpdateActive();
    FixedMtx33 globe;
    MakeGlobeRotation(w->angles, &globe);
    if (w->models[3].model != nullptr) {
        Render3D_DrawRenderObj(&w->objects[3].renderObj, &w->globePosition, &globe, &w->globeScale);
    }
    // The zoom shrinks markers in x and y as the camera comes closer, so they do not swell with
    // the globe; z stays at one.
    const FixedVec3 markerScale { w->zoom.markerScale, w->zoom.markerScale, FX_ONE };
    if (w->models[2].model != nullptr) {
        FixedMtx33 identity;
        // The identity keeps the centre mark still while the globe turns beneath it.
        FX_Mtx33Identity(&identity);
        const FixedVec3 centreScale { markerScale.x, markerScale.y, markerScale.z + kCentreMarkLift };
        Render3D_DrawRenderObj(&w->objects[2].renderObj, &w->globePosition, &identity, &centreScale);
    }
    if (w->table != nullptr) {
        const s32 count = w->table->count < static_cast<s32>(WORLD_CLOCK_MAX_PLACES) ? w->table->count
                                                                                      : WORLD_CLOCK_MAX_PLACES;
        for (s32 i = 0; i < count; i++) {
            const WorldClockPlace &place = w->table->places[i];
            // Tags above SHARED, such as NONE, have no marker. This test must come before the
            // lookup, since the tag is the index into models.
            if (place.tag > WORLD_CLOCK_TAG_SHARED || w->models[place.tag].model == nullptr) {
                continue;
            }
            FixedMtx33 rotation;
            // The place's own rotation is applied first and the globe's after it, so the marker
            // travels with the surface.
            FX_Mtx33Concat(&place.rotation, &globe, &rotation);
            Render3D_DrawRenderObj(&w->objects[place.tag].renderObj, &w->globePosition, &rotation, &markerScale);
            w->markersDrawn++;
        }
    }
    Render3D_RequestSwapBuffers(0, 1);
}

void SetInitialView(WorldClockWork *w)
{
    // Needs the table loaded and the starting angles already set. The own place works just when it
    // carries a tag; otherwise the first used entry of the list is tried, and if there is none the
    // starting angles remain.
    if (WorldClock_TurnToPlace(w->table, &w->angles, w->ownCountry, w->ownRegion) != 0) {
        return;
    }
    const auto *list = static_cast<const LobbyPlaceList *>(w->args->placeList);
    if (list == nullptr) {
        return;
    }
    for (u32 n = 0; n < LOBBY_PLACE_LIST_SIZE; n++) {
        if (LobbyPlaceList_GetState(list, n) != 1) {
            continue;
        }
        // A used entry is marked, so the turn succeeds unless the place
        // archive lacks it.
        if (WorldClock_TurnToPlace(w->table, &w->angles, LobbyPlaceList_GetCountry(list, n),
                LobbyPlaceList_GetRegion(list, n))
            == 0) {
            Debug_AssertFailed();
        }
        return;
    }
}

// The clock's step, its panels, skies and icons; a closing lobby, a lost
// connection or the clock's end ends the screen.
bool RunFrame(void *work)
{
    auto *w = static_cast<WorldClockWork *>(work);
    if (w->state < CLOCK_END) {
        w->state = kClockSteps[w->state](w);
    }
    // The panels run in each clock state, so a slide also goes on during a zoom or the exit
    // question.
    WorldClockPanels_Run(&w->panels);
    // Skies rest during a slide; a frame change would otherwise fill a whole band with sky before
    // its lines had slid in.
    if (w->panels.state == WORLD_CLOCK_PANELS_IDLE) {
        AnimateSkies(w);
    }
    PlaceIcons(w);
    return AttractionFrame_IsLobbyGone(w->args->lobby) || w->state == CLOCK_END;
}

const AttractionFrame kFrame = { kHeap, kWipeOut, RunFrame };

} // namespace

s32 WorldClock_Init(Process *process, u32 *)
{
    auto *w = static_cast<WorldClockWork *>(
        AttractionFrame_Begin(process, kHeap, WORLD_CLOCK_HEAP_SIZE, sizeof(WorldClockWork)));
    // Returning 1 without data is handled in WorldClock_Main and WorldClock_Exit, which both stop
    // at once when the process has none.
    if (w == nullptr) {
        return 1;
    }
    auto *table = static_cast<WorldClockPlaceTable *>(Heap_AllocFromHead(kHeap, sizeof(WorldClockPlaceTable)));
    if (table == nullptr) {
        // Nothing of the display's is set up yet.
        Process_FreeData(process);
        Heap_Destroy(kHeap);
        return 1;
    }
    auto *args = static_cast<LobbyWorldClockArgs *>(Process_GetArgs(process));
    w->args = args;
    w->table = table;
    w->flags = 1;
    w->printer = kNoPrinter;
    w->time = args->timeOfDay;
    // Without a save the own place is 0, 0, the text delay 1 and the frame style 0.
    GlobeData *globe = args->save != nullptr ? SaveData_GetGlobeData(args->save) : nullptr;
    w->ownCountry = globe != nullptr ? GlobeData_GetOwnCountry(globe) : 0;
    w->ownRegion = globe != nullptr ? GlobeData_GetOwnRegion(globe) : 0;
    const Options *options = args->save != nullptr ? SaveData_GetOptions(args->save) : nullptr;
    w->textDelay = options != nullptr ? Options_GetTextFrameDelay(options) : 1;
    w->frameStyle = static_cast<u8>(options != nullptr ? Options_GetFrame(options) : 0);
    AttractionFrame_ResetDisplay(64, kHeap);
    w->bg = Bg_NewConfig(kHeap);
    if (w->bg != nullptr) {
        InitBg(w);
    }
    InitSprites(w);
    Init3D(w);
    // Set before SetInitialView, which leaves them in place when it finds nowhere to turn.
    w->angles = WORLD_CLOCK_START_ANGLES;
    w->globeScale = { FX_ONE, FX_ONE, FX_ONE };
    // The texts must be ready before DrawBackButton and InitPanels, which both print from the
    // bank.
    Texts_Init(w);
    WorldClockPlaceTable_Load(w->table, static_cast<const LobbyPlaceList *>(args->placeList), kHeap);
    w->zoom = WORLD_CLOCK_START_ZOOM;
    if (w->bg != nullptr) {
        Window_AddFromTemplate(w->bg, &w->back, &kBackButton);
        Window_AddFromTemplate(w->bg, &w->question, &kQuestionWindow);
    }
    DrawBackButton(w);
    InitPanels(w);
    SetInitialView(w);
    // Installed last, when the background it works on is set up.
    VBlank_SetCallback(VBlank, w);
    sShown = w;
    return 1;
}

s32 WorldClock_Main(Process *process, u32 *state)
{
    auto *w = static_cast<WorldClockWork *>(Process_GetData(process));
    if (w == nullptr) {
        return 1;
    }
    const s32 done = AttractionFrame_Step(kFrame, state, w->args->lobby, w);
    w->mainState = *state;
    // The frame that ends the process is not drawn; WorldClock_Exit follows and frees the models.
    if (done == 0) {
        Draw(w);
    }
    return done;
}

s32 WorldClock_Exit(Process *process, u32 *)
{
    auto *w = static_cast<WorldClockWork *>(Process_GetData(process));
    if (w == nullptr) {
        return 1;
    }
    if (sShown == w) {
        sShown = nullptr;
    }
    // The callback uses w->bg, so it goes before anything is freed.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    StopPrinter(w);
    // The icon sound may still be playing, as the panels stop it just at the end of a full round.
    Sound_StopEffect(WORLD_CLOCK_ICON_SOUND, 0);
    // Stops a shown panel first.
    TouchSubWindow_Free(w->yesNo);
    w->yesNo = nullptr;
    // Windows are removed while the background configuration still exists; AttractionFrame_FreeBg
    // comes after them.
    FreePanels(w);
    for (Window *window : { &w->back, &w->question }) {
        if (window->pixels != nullptr) {
            Window_Remove(window);
        }
    }
    Free3D(w);
    Texts_Free(w);
    FreeSprites(w);
    AttractionFrame_FreeBg(&w->bg, kLayers, static_cast<u32>(std::size(kLayers)));
    // The table was allocated from the clock's heap, so it is freed before AttractionFrame_End is
    // given that heap.
    Heap_Free(w->table);
    System_SetTopScreen(0);
    Display_ApplyScreenSwap();
    AttractionFrame_End(process, kHeap);
    return 1;
}

const ProcessTemplate WorldClock_ProcessTemplate = { WorldClock_Init, WorldClock_Main, WorldClock_Exit, -1 };

u32 WorldClock_GetView(WorldClockView *view)
{
    // Gives 0 and leaves the view untouched when no clock is running.
    if (sShown == nullptr || view == nullptr) {
        return 0;
    }
    const WorldClockWork *w = sShown;
    *view = WorldClockView {};
    view->mainState = w->mainState;
    view->state = w->state;
    view->angles = w->angles;
    view->zoom = w->zoom;
    view->markersDrawn = w->markersDrawn;
    view->panelsState = w->panels.state;
    view->selections = w->panels.ring.count;
    view->questionShown = w->questionShown;
    return 1;
}

void WorldClock_DrawForTests()
{
    if (sShown != nullptr) {
        Draw(sShown);
    }
}

void WorldClock_MarkEveryPlaceForTests()
{
    if (sShown == nullptr || sShown->table == nullptr) {
        return;
    }
    for (s32 i = 0; i < sShown->table->count; i++) {
        // Tags alternate between 0 and 1, so both marker models are drawn and each place can be
        // picked.
        sShown->table->places[i].tag = static_cast<u16>(i % 2);
    }
}
