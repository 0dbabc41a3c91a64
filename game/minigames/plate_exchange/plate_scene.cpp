/*
 * Builds, draws and frees the picture of the game: a 3D plate with creatures, shadows and markers,
 * framed text windows, a countdown sprite and the button on the sub screen. PlateScene_New sets up
 * display, layers, palettes and models in an order the steps depend on, and a part that can't be
 * loaded is left empty and skipped later. PlateScene_Draw reads the PlateExchange work each frame,
 * compares it with what is already shown, redraws windows and button only on a change, then draws
 * the 3D objects. PlateScene_VBlank carries the prepared palettes, sprites and background updates
 * to the hardware. The work itself is only read here, so the states and effects decide everything
 * that is seen.
 */
#include "game/minigames/plate_exchange/plate_scene.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/graphics/scene3d/render3d_display.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/minigames/plate_exchange/plate_exchange.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "fs/fs_file.h"
#include "g3/g3_commands.h"
#include "global3d/global3d.h"
#include "tex_vram/tex_vram.h"
#include "g3/g3_engine.h"
#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "heap/allocator.h"

#include <cstring>
#include <initializer_list>

// Allocated zeroed by PlateScene_New, so a null pointer or empty model means that part was not
// loaded, and the code below tests for that. The shown fields hold the values last taken from the
// work and decide whether something is redrawn.
struct PlateScene {
    u32 heapId;
    u32 frameStyle;
    u32 participants;
    Render3DState *render3d;
    Camera *camera;
    FixedVec3 target;
    BgConfig *bg;
    PaletteData *palettes;
    // Marker animations are allocated from this and must be freed with it, so it has to last until
    // PlateScene_Free has released them.
    Allocator allocator;
    Model3DResource plateModel;
    Model3DResource creatureModel;
    Model3DResource shadowModel;
    Model3DResource markerModels[PLATE_MAX_PLAYERS];
    Model3DAnim markerAnims[PLATE_MAX_PLAYERS];
    Model3DObject plate;
    Model3DObject creatures[PLATE_MAX_PLAYERS];
    Model3DObject shadows[PLATE_MAX_PLAYERS];
    Model3DObject markers[PLATE_MAX_PLAYERS];
    SpriteSystem *sprites;
    SpriteManager *spriteManager;
    SpriteHandle *countdown;
    Window message;
    Window names[PLATE_MAX_PLAYERS];
    MessageLoader *messages;
    String *text;
    u32 shownMessage;
    u32 shownNames[PLATE_MAX_PLAYERS];
    u32 shownButton;
    // The last valid fade level, 0 to 16, kept while no fade runs.
    s32 subDim;
    u32 drawn;
};

namespace {

constexpr s32 kOne = 4096;
constexpr u32 kMainBg1 = 1;
constexpr u32 kMainBg2 = 2;
constexpr u32 kMainBg3 = 3;
constexpr u32 kSubBg2 = 6;
constexpr u32 kSubBg3 = 7;
constexpr u16 kFrameTile = 1;
constexpr u16 kMessageFrameTile = 10;
constexpr u8 kNamePalette = 14;
constexpr u8 kTextPalette = 15;
constexpr u8 kFill = 15;
constexpr u16 kEdgeColour = 0x1084;
constexpr u32 kTextLength = 128;
constexpr s32 kPlateY = -36 * kOne;

struct MemberUse {
    u32 tiles;
    u32 screen;
    u32 layer;
};
// Backgrounds: main BG3 and BG2 share characters 16, the sub layers their own.
const MemberUse kBackgrounds[] = {
    { 16, 19, kMainBg2 },
    { 16, 18, kMainBg3 },
    { 22, 24, kSubBg2 },
    { 21, 23, kSubBg3 },
};

// Position in tiles; each window is 8 by 2 tiles and so needs 16 tiles from baseTile. The message
// window occupies tiles 40 to 143, below the first name window at 148.
struct NameWindow {
    u8 left;
    u8 top;
    u16 baseTile;
};
// By participant count - 2; window 0 is the player's own seat.
const NameWindow kNameWindows[4][PLATE_MAX_PLAYERS] = {
    { { 12, 18, 148 }, { 12, 6, 188 } },
    { { 12, 18, 148 }, { 5, 10, 188 }, { 19, 10, 228 } },
    { { 12, 18, 148 }, { 4, 13, 188 }, { 12, 6, 228 }, { 20, 13, 268 } },
    { { 12, 19, 148 }, { 4, 14, 188 }, { 6, 9, 228 }, { 18, 9, 268 }, { 20, 14, 308 } },
};

const VramBankTemplate kBanks = { GX_VRAM_B, 0, GX_VRAM_C, 0, GX_VRAM_E | GX_VRAM_F, 0, GX_VRAM_I, 0, GX_VRAM_A,
    GX_VRAM_G };

// Passed to Render3D_New as its setup callback. All eight edge colours are equal, so outlines look
// the same whatever polygon id a model uses. The clear colour has alpha 0, which lets the 2D
// backgrounds show wherever no model is drawn.
void Setup3D()
{
    GX_SetShading(0);
    GX_SetAlphaTest(0, 0);
    GX_SetAlphaBlend(1);
    GX_SetAntiAlias(1);
    GX_SetEdgeMarking(1);
    const u16 edges[8] = { kEdgeColour, kEdgeColour, kEdgeColour, kEdgeColour, kEdgeColour, kEdgeColour, kEdgeColour,
        kEdgeColour };
    GX_SetEdgeColorTable(edges);
    GX_SetFog(0, 0, 0, 0);
    GX_SetClearColor(0x7FFF, 0, 0x7FFF, 63, 0);
    Render3D_SetViewport(0, 0, 255, 191);
}

void InitCamera(PlateScene *scene)
{
    scene->camera = Camera_New(scene->heapId);
    // Without a camera the pointer stays null and PlateScene_Free skips its release.
    if (scene->camera == nullptr) {
        return;
    }
    scene->target = {};
    const CameraAngle angles { 59711, 0, 0, 0 };
    Camera_InitWithTarget(&scene->target, 323 * kOne, &angles, 1092, CAMERA_PERSPECTIVE, 0, scene->camera);
    const FixedVec3 up { 0, kOne, 0 };
    Camera_SetUp(&up, scene->camera);
    Camera_SetActive(scene->camera);
}

void InitLayer(BgConfig *bg, u32 layer, u8 screenBase, u8 charBase, u8 priority)
{
    BgTemplate t {};
    // 0x800 bytes hold a 32x32 map of two-byte entries.
    t.bufferSize = 0x800;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    t.screenBase = screenBase;
    t.charBase = charBase;
    t.priority = priority;
    Bg_InitLayer(bg, layer, &t, BG_TYPE_TEXT);
    Bg_ClearTilemap(bg, layer);
}

void InitLayers(PlateScene *scene)
{
    // The last argument is the priority, lower in front. ShowLayers gives the 3D layer BG0
    // priority 1, so windows on BG1 cover the models, and the models cover BG2 and BG3. A new
    // layer has to fit into this order.
    InitLayer(scene->bg, kMainBg1, 0, 1, 0);
    InitLayer(scene->bg, kMainBg2, 1, 3, 2);
    InitLayer(scene->bg, kMainBg3, 2, 3, 3);
    InitLayer(scene->bg, kSubBg2, 2, 5, 2);
    InitLayer(scene->bg, kSubBg3, 3, 7, 3);
    // Clears the 32 bytes of tile 0, which the empty tilemap refers to. The window frames start at
    // tile 1 and leave it blank.
    Bg_ClearTilesRange(kMainBg1, 32, 0, scene->heapId);
}

// The archive's members are checked by the loaders; a member missing or
// refused leaves its layer or palette as it was.
void LoadBackgrounds(PlateScene *scene)
{
    if (!Archive_Exists(PLATE_SCENE_ARCHIVE)) {
        return;
    }
    for (const MemberUse &use : kBackgrounds) {
        Graphics_LoadBgTiles(PLATE_SCENE_ARCHIVE, use.tiles, scene->bg, use.layer, 0, 0, 0, scene->heapId);
        Graphics_LoadBgTilemap(PLATE_SCENE_ARCHIVE, use.screen, scene->bg, use.layer, 0, 0, 0, scene->heapId);
    }
    if (scene->palettes != nullptr) {
        // Only the start of the main palettes is filled, which leaves palettes 14 and 15 to the
        // window frames and text.
        PaletteData_LoadFromArchive(scene->palettes, PLATE_SCENE_ARCHIVE, 17, scene->heapId, PALETTE_KIND_MAIN_BG, 64,
            0);
        PaletteData_LoadFromArchive(scene->palettes, PLATE_SCENE_ARCHIVE, 20, scene->heapId, PALETTE_KIND_SUB_BG, 64,
            0);
    }
}

// One creature model and one shadow model serve all five seats, so they are loaded and freed once,
// while each seat has its own marker model and animation. The objects refer to these resources,
// which must stay in place as long as anything is drawn.
void LoadModels(PlateScene *scene, ArchiveHandle *archive)
{
    const u32 heap = scene->heapId;
    Model3D_LoadModel(&scene->creatureModel, archive, PLATE_MEMBER_CREATURE, heap);
    Model3D_LoadModel(&scene->shadowModel, archive, PLATE_MEMBER_SHADOW, heap);
    for (u32 seat = 0; seat < PLATE_MAX_PLAYERS; seat++) {
        Model3D_InitObject(&scene->creatures[seat], &scene->creatureModel);
        Model3D_InitObject(&scene->shadows[seat], &scene->shadowModel);
        Model3DResource &marker = scene->markerModels[seat];
        Model3D_LoadModel(&marker, archive, PLATE_MEMBER_MARKER + seat, heap);
        Model3D_InitObject(&scene->markers[seat], &marker);
        // An animation is built against its model, so a marker without a model gets none. A marker
        // whose animation fails to load is still drawn, standing still.
        if (marker.model != nullptr) {
            Model3D_LoadAnim(&scene->markerAnims[seat], &marker, archive, PLATE_MEMBER_MARKER_ANIM + seat, heap,
                &scene->allocator);
            if (scene->markerAnims[seat].object != nullptr) {
                Model3D_AddAnimToObject(&scene->markers[seat], &scene->markerAnims[seat]);
            }
        }
    }
}

// Prepares frames, fonts, message bank and the message window. The name windows are not added here
// because their places depend on the participant count, which SetParticipants handles.
void InitWindows(PlateScene *scene)
{
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadTiles(scene->bg, kMainBg1, kFrameTile, 0, scene->heapId);
        WindowFrame_LoadMessageBoxGraphics(scene->bg, kMainBg1, kMessageFrameTile, kNamePalette,
            static_cast<u8>(scene->frameStyle), scene->heapId);
        // The standard palette goes into slot 14 after the message box graphics, and both kinds of
        // frame are drawn with that slot.
        Graphics_LoadPalette(ARCHIVE_ID_WINDOW_FRAMES, WindowFrame_GetStandardPaletteMember(), GRAPHICS_PALETTE_MAIN_BG,
            kNamePalette * 32, 32, scene->heapId);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32, scene->heapId);
    }
    Window_Add(scene->bg, &scene->message, kMainBg1, 2, 19, 26, 4, kTextPalette, 40);
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        scene->messages = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, PLATE_SCENE_BANK,
            scene->heapId);
    }
    // One string serves names and messages in turn; each user fills it just before printing.
    scene->text = String_New(kTextLength, scene->heapId);
}

// The plate model and the name windows follow the count once it is known.
void SetParticipants(PlateScene *scene, u32 n)
{
    scene->participants = n;
    Model3D_FreeModel(&scene->plateModel);
    if (Archive_Exists(PLATE_SCENE_ARCHIVE)) {
        Model3D_LoadModelFromArchive(&scene->plateModel, PLATE_SCENE_ARCHIVE, n - 1, scene->heapId);
    }
    Model3D_InitObject(&scene->plate, &scene->plateModel);
    for (u32 i = 0; i < PLATE_MAX_PLAYERS; i++) {
        if (Window_IsInUse(&scene->names[i])) {
            Window_Remove(&scene->names[i]);
        }
        // Forgetting the shown name makes UpdateWindows, which runs next in the same frame, print
        // it into the new window.
        scene->shownNames[i] = 0;
        if (i < n && scene->bg != nullptr) {
            const NameWindow &w = kNameWindows[n - 2][i];
            Window_Add(scene->bg, &scene->names[i], kMainBg1, w.left, w.top, 8, 2, kTextPalette, w.baseTile);
        }
    }
}

// Archive 122's countdown resources, each under its own id.
constexpr u32 kSpriteArchive = PLATE_SPRITE_ARCHIVE;
constexpr u32 kCountdownMembers[4] = { 14, 8, 13, 12 }; // characters, palette, cells, animations
// The order matches kCountdownMembers and the first four resource types, because UpdateCountdown
// copies these ids by type index.
constexpr s32 kCountdownIds[4] = { 4, 5, 6, 7 };
// 1.5 animation frames per drawn frame, in 20.12: 6144.
constexpr s32 kCountdownAnimStep = kOne * 3 / 2;
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kCharTemplate { 8, 0x10000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
// Room for one resource of each of the four types used, and none for the multi-cell types.
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 1, 1, 1, 1, 0, 0 };

// The archive is tested before its member count, and the count before the size, so a member number
// past the end is not looked up.
bool Readable(u32 archive, u32 member)
{
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) >= 16;
}

// Deletes the sprite before its manager and the manager before its system, since each belongs to
// the next. Clearing the pointers lets it run after a partial setup and again from
// PlateScene_Free.
void FreeSprites(PlateScene *scene)
{
    if (scene->countdown != nullptr) {
        SpriteHandle_Delete(scene->countdown);
        scene->countdown = nullptr;
    }
    if (scene->spriteManager != nullptr) {
        SpriteSystem_FreeManager(scene->sprites, scene->spriteManager);
        scene->spriteManager = nullptr;
    }
    if (scene->sprites != nullptr) {
        SpriteSystem_Free(scene->sprites);
        scene->sprites = nullptr;
    }
}

// Through the palette buffers when there are any, which go to the hardware
// every V-blank.
s8 LoadCountdownPalette(PlateScene *scene)
{
    // With buffers present, a palette written only to the hardware would be overwritten at the
    // next transfer, so this direct way is for a scene without them.
    if (scene->palettes == nullptr) {
        return SpriteSystem_LoadPalette(scene->sprites, scene->spriteManager, kSpriteArchive, kCountdownMembers[1], 0,
            1, SPRITE_SCREEN_MAIN, kCountdownIds[1]);
    }
    return SpriteSystem_LoadPaletteWithPaletteData(scene->palettes, PALETTE_KIND_MAIN_OBJ, scene->sprites,
        scene->spriteManager, kSpriteArchive, kCountdownMembers[1], 0, 1, SPRITE_SCREEN_MAIN, kCountdownIds[1]);
}

// Without readable resources the countdown is not shown; its sounds and
// timing are the effects' and go on.
void InitSprites(PlateScene *scene)
{
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return;
    }
    // All four members are checked before anything is allocated, so an early return leaves nothing
    // to undo.
    for (u32 member : kCountdownMembers) {
        if (!Readable(kSpriteArchive, member)) {
            return;
        }
    }
    scene->sprites = SpriteSystem_New(scene->heapId);
    if (scene->sprites == nullptr) {
        return;
    }
    SpriteSystem *system = scene->sprites;
    SpriteSystem_InitRendering(system, &kRendering, &kCharTemplate, 32);
    scene->spriteManager = SpriteSystem_NewManager(system);
    SpriteManager *manager = scene->spriteManager;
    // The chain stops at the first failure. The list and resource capacities must be set up before
    // the loads that fill them.
    if (manager == nullptr || SpriteSystem_InitSpriteList(system, manager, 4) == 0
        || !SpriteSystem_InitResources(system, manager, kCapacities)
        || !SpriteSystem_LoadChars(system, manager, kSpriteArchive, kCountdownMembers[0], 0, SPRITE_SCREEN_MAIN,
            kCountdownIds[0])
        || LoadCountdownPalette(scene) < 0
        || !SpriteSystem_LoadCellBank(system, manager, kSpriteArchive, kCountdownMembers[2], 0, kCountdownIds[2])
        || !SpriteSystem_LoadCellAnimBank(system, manager, kSpriteArchive, kCountdownMembers[3], 0,
            kCountdownIds[3])) {
        // This resets spriteManager to null, the sign by which UpdateCountdown knows there is
        // nothing to show.
        FreeSprites(scene);
        return;
    }
    // Places the sub screen's surface 256 units below the main one, so a sprite of one screen does
    // not appear on the other.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(system), 0, 256 * kOne);
}

// Follows countdownFrames: at 0 the sprite is deleted, at the first nonzero frame it is created,
// and from the next frame on it is animated. Its first picture is therefore shown before any step
// is taken. If creation fails the pointer stays null, and the next frame tries again.
void UpdateCountdown(PlateScene *scene, PlateExchange *game)
{
    if (scene->spriteManager == nullptr) {
        return;
    }
    if (game->countdownFrames == 0) {
        if (scene->countdown != nullptr) {
            SpriteHandle_Delete(scene->countdown);
            scene->countdown = nullptr;
        }
    } else if (scene->countdown == nullptr) {
        SpriteHandleTemplate t {};
        t.x = 128;
        t.y = 100;
        t.screen = SPRITE_SCREEN_MAIN;
        for (u32 type = 0; type < 4; type++) {
            t.resourceIds[type] = kCountdownIds[type];
        }
        // -1 marks the multi-cell resources as absent; the 0 left by the initialiser would read as
        // an id.
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
        scene->countdown = SpriteSystem_AddSprite(scene->sprites, scene->spriteManager, &t);
        // A handle without a sprite inside is discarded, so a non-null countdown has a sprite to
        // animate.
        if (scene->countdown != nullptr && scene->countdown->sprite == nullptr) {
            SpriteHandle_Delete(scene->countdown);
            scene->countdown = nullptr;
        }
    } else {
        SpriteHandle_UpdateAnimation(scene->countdown, kCountdownAnimStep);
    }
    SpriteSystem_UpdateSprites(scene->spriteManager);
}

// Called last by PlateScene_New, when the layers have their contents. Sub BG0 and BG1 are hidden
// because this scene sets up only BG2 and BG3 there.
void ShowLayers()
{
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
            | DISPLAY_LAYER_OBJ,
        1);
    Display_ShowSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 0);
    Display_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ, 1);
    Render3D_SetBg0Priority(1);
    // Blends main BG2 over BG3 and the backdrop (bit 0x20) with weights 11/16 and 10/16. They add
    // up to more than 1, so the mix is slightly brighter: two colour levels of 16 give 21.
    GX_SetBlendAlpha(&DisplayRegisters.main.blend, DISPLAY_LAYER_BG2, DISPLAY_LAYER_BG3 | 0x20, 11, 10);
}

// Packs three palette indexes into one value, a byte each: Colours(3, 4, 0) is 0x030400.
constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    return letter << 16 | shadow << 8 | background;
}

// The value shown is a link id plus 1, so 0 can mean an empty window: 3 prints names[2]. A value
// past the member limit clears the window too, which keeps the index into names within its array.
void ShowName(PlateScene *scene, PlateExchange *game, u32 window, u32 shown)
{
    Window *w = &scene->names[window];
    if (!Window_IsInUse(w)) {
        return;
    }
    if (shown == 0 || shown > GROUP_EXCHANGE_MEMBERS || scene->text == nullptr) {
        Window_ClearAndScheduleCopy(w);
        WindowFrame_ClearStandard(w, 0);
        return;
    }
    const u32 id = shown - 1;
    WindowFrame_DrawStandard(w, 0, kFrameTile, kNamePalette);
    Window_FillColor(w, kFill);
    // Without the font the frame and fill still appear, only with no name in them.
    if (!Font_IsLoaded(0)) {
        Window_ScheduleCopyToVram(w);
        return;
    }
    String_CopyCharsN(scene->text, game->names[id], PLATE_NAME_LENGTH);
    // 64 pixels is the window's full width of 8 tiles.
    const u32 x = Font_GetCenteredX(0, scene->text, 0, 64);
    // The player's own name gets a different letter and shadow colour from the others.
    const u32 colours = id == game->ownId ? Colours(3, 4, 0) : Colours(1, 2, 0);
    TextPrinter_AddWithColors(w, 0, scene->text, x, 0, TEXT_PRINTER_INSTANT, colours, nullptr);
    Window_ScheduleCopyToVram(w);
}

void ShowMessage(PlateScene *scene, u32 message)
{
    Window *w = &scene->message;
    if (!Window_IsInUse(w)) {
        return;
    }
    // A message that can't be printed clears the window like PLATE_MSG_NONE, so no older text
    // stays on screen.
    if (message == PLATE_MSG_NONE || scene->messages == nullptr || scene->text == nullptr || !Font_IsLoaded(1)) {
        Window_ClearAndScheduleCopy(w);
        WindowFrame_ClearStandard(w, 0);
        return;
    }
    Window_FillColor(w, kFill);
    WindowFrame_DrawMessageBox(w, 0, kMessageFrameTile, kNamePalette);
    MessageLoader_GetString(scene->messages, message, scene->text);
    TextPrinter_AddWithColors(w, 1, scene->text, 0, 0, TEXT_PRINTER_INSTANT, Colours(1, 2, kFill), nullptr);
    Window_ScheduleCopyToVram(w);
}

// Redraws a window only when the work's value differs from the one last taken. The value is
// recorded before drawing, so a window that can't be drawn is not tried again each frame.
void UpdateWindows(PlateScene *scene, PlateExchange *game)
{
    if (game->message != scene->shownMessage) {
        scene->shownMessage = game->message;
        ShowMessage(scene, game->message);
    }
    for (u32 i = 0; i < PLATE_MAX_PLAYERS; i++) {
        if (game->nameWindows[i] != scene->shownNames[i]) {
            scene->shownNames[i] = game->nameWindows[i];
            ShowName(scene, game, i, game->nameWindows[i]);
        }
    }
}

void UpdateSubScreen(PlateScene *scene, PlateExchange *game)
{
    // button.screen is itself the archive member of the tilemap, 24 to 26. Other values, such as
    // the 0 of an unset button, leave the current picture.
    if (game->button.screen != scene->shownButton && game->button.screen >= PLATE_MEMBER_BUTTON_UP
        && game->button.screen <= PLATE_MEMBER_BUTTON_UP + 2 && Archive_Exists(PLATE_SCENE_ARCHIVE)) {
        scene->shownButton = game->button.screen;
        Graphics_LoadBgTilemap(PLATE_SCENE_ARCHIVE, game->button.screen, scene->bg, kSubBg2, 0, 0, 0, scene->heapId);
    }
    // A level of -1 means no fade is running, and the last level stays: a fade that ended at 0
    // leaves the screen bright.
    if (game->fadeLevel >= 0 && game->fadeLevel <= 16) {
        scene->subDim = game->fadeLevel;
    }
    if (scene->palettes != nullptr) {
        // Blends all 16 sub palettes towards black every frame, where 0 is unchanged, 8 is half
        // dark and 16 is black.
        PaletteData_BlendPalettes(scene->palettes, PALETTE_KIND_SUB_BG, 0xFFFF, static_cast<u32>(scene->subDim), 0);
    }
}

// Returns 1 if the object was drawn and 0 without a model, so callers can add the result to the
// scene's count.
u32 DrawObject(Model3DObject *object, const FixedVec3 &position, const FixedVec3 &scale, const u16 *angles)
{
    if (object->renderObj.model == nullptr) {
        return 0;
    }
    Model3D_DrawAtWithAngles(&object->renderObj, &position, &scale, angles);
    return 1;
}

// Draws creature, shadow and marker from the position the effects have computed. The creature
// alone takes the spin and scale; the other two keep flat angles.
void DrawSeat(PlateScene *scene, PlateExchange *game, u32 seat)
{
    const PlateExchangeCreature &c = game->creatures[seat];
    const FixedVec3 position { c.position[0], c.position[1], c.position[2] };
    const FixedVec3 unit { kOne, kOne, kOne };
    const u16 spin[3] = { static_cast<u16>(PlateExchange_Whole(c.spin[0])), static_cast<u16>(PlateExchange_Whole(c.spin[1])),
        static_cast<u16>(PlateExchange_Whole(c.spin[2])) };
    const FixedVec3 scale { static_cast<s32>(c.scale), static_cast<s32>(c.scale), static_cast<s32>(c.scale) };
    scene->drawn += DrawObject(&scene->creatures[seat], position, scale, spin);
    // The shadow shrinks to half at a height of 64 and above.
    const s32 height = c.height < 0 ? -c.height : c.height;
    // Height is 20.12, so 32 units are 131072, which shrinks the shadow by 1024 to a scale of
    // 3072, three quarters.
    const s32 shrink = (height / 128 < 2048 ? height / 128 : 2048);
    const s32 s = kOne - shrink;
    // Subtracting the height puts the shadow back at plate level under a falling or hopping
    // creature, and 2 units more keep it just above the surface.
    const FixedVec3 shadowAt { position.x, position.y - c.height + 2 * kOne, position.z };
    const u16 flat[3] = {};
    scene->drawn += DrawObject(&scene->shadows[seat], shadowAt, FixedVec3 { s, s, s }, flat);
    if (scene->markerAnims[seat].object != nullptr) {
        // The animation advances only when its seat is drawn, and wraps round at its end.
        Model3D_LoopAnimFrame(&scene->markerAnims[seat], kOne);
    }
    // The marker floats 20 units above the creature and rises and falls with it.
    const FixedVec3 markerAt { position.x, position.y + 20 * kOne, position.z };
    scene->drawn += DrawObject(&scene->markers[seat], markerAt, unit, flat);
}

} // namespace

// Returns null only if the scene itself can't be allocated; a missing archive, font or model still
// gives a usable scene. The steps build on each other: layers before windows, windows before the
// palette buffers copy the hardware, buffers before the background palettes, and everything before
// the layers are shown.
PlateScene *PlateScene_New(u32 heapId, u32 frameStyle)
{
    auto *scene = static_cast<PlateScene *>(Heap_AllocFromHead(heapId, sizeof(PlateScene)));
    if (scene == nullptr) {
        return nullptr;
    }
    std::memset(scene, 0, sizeof *scene);
    scene->heapId = heapId;
    scene->frameStyle = frameStyle;
    // The message window starts clear, and 0 would be a real message, PLATE_MSG_WAIT, which would
    // then not be drawn when first asked for.
    scene->shownMessage = PLATE_MSG_NONE;
    scene->shownButton = 0;
    Heap_InitAllocator(&scene->allocator, heapId, 4);
    Display_SetVramBanks(&kBanks);
    GX_SetDisplaySelect(1);
    const BgGraphicsModes modes { 1, 0, 0, 1 };
    Bg_SetGraphicsModes(&modes);
    scene->bg = Bg_NewConfig(heapId);
    if (scene->bg != nullptr) {
        InitLayers(scene);
        InitWindows(scene);
    }
    // The buffers start from what the windows put into the hardware.
    scene->palettes = PaletteData_New(heapId);
    if (scene->palettes != nullptr) {
        for (u32 kind = PALETTE_KIND_MAIN_BG; kind <= PALETTE_KIND_SUB_OBJ; kind++) {
            // 512 bytes are one full set of 256 colours. The copy matters because the V-blank
            // transfer writes whole buffers, and uncopied ones would wipe the window and text
            // palettes.
            PaletteData_AllocBuffers(scene->palettes, kind, 512, heapId);
            PaletteData_CopyFromHardware(scene->palettes, kind, 0, 512);
        }
        PaletteData_SetTransferAll(scene->palettes, 1);
    }
    // Has to follow the buffers, since LoadBackgrounds puts its palettes into them and skips the
    // palettes when there are none.
    if (scene->bg != nullptr) {
        LoadBackgrounds(scene);
    }
    scene->render3d = Render3D_New(heapId, 1, 1, 1, 2, Setup3D);
    InitCamera(scene);
    InitSprites(scene);
    // The sub screen starts half dark and stays so until the first fade gives a level.
    scene->subDim = 8;
    // One open handle serves all the loads. The plate's own model is not among them, as it waits
    // for the participant count.
    if (ArchiveHandle *archive = Archive_Exists(PLATE_SCENE_ARCHIVE) ? Archive_Open(PLATE_SCENE_ARCHIVE, heapId) : nullptr) {
        LoadModels(scene, archive);
        Archive_Close(archive);
    } else {
        Render3D_RefuseMember(PLATE_SCENE_ARCHIVE, 0, "the plate is drawn without its models");
    }
    ShowLayers();
    return scene;
}

// Accepts null and a scene with parts absent. What depends on something goes first: animations
// before their models, windows before the backgrounds they lie on, and the scene's own memory
// last, because the allocator and all resource records are inside it.
void PlateScene_Free(PlateScene *scene)
{
    if (scene == nullptr) {
        return;
    }
    FreeSprites(scene);
    for (u32 seat = 0; seat < PLATE_MAX_PLAYERS; seat++) {
        Model3D_FreeAnim(&scene->markerAnims[seat], &scene->allocator);
        Model3D_FreeModel(&scene->markerModels[seat]);
    }
    Model3D_FreeModel(&scene->shadowModel);
    Model3D_FreeModel(&scene->creatureModel);
    Model3D_FreeModel(&scene->plateModel);
    if (Window_IsInUse(&scene->message)) {
        Window_Remove(&scene->message);
    }
    for (Window &w : scene->names) {
        if (Window_IsInUse(&w)) {
            Window_Remove(&w);
        }
    }
    if (scene->messages != nullptr) {
        MessageLoader_Free(scene->messages);
    }
    if (scene->text != nullptr) {
        String_Free(scene->text);
    }
    if (scene->bg != nullptr) {
        // The tilemap buffers are separate allocations of the five layers made in InitLayers, so a
        // layer added there must be added here.
        for (u32 layer : { kMainBg1, kMainBg2, kMainBg3, kSubBg2, kSubBg3 }) {
            Bg_FreeTilemapBuffer(scene->bg, layer);
        }
        Heap_Free(scene->bg);
    }
    if (scene->palettes != nullptr) {
        PaletteData_Free(scene->palettes);
    }
    if (scene->camera != nullptr) {
        // The camera is taken out of use before its memory is freed, so no active pointer to it
        // remains.
        Camera_ClearActive();
        Camera_Free(scene->camera);
    }
    if (scene->render3d != nullptr) {
        Render3D_Free(scene->render3d);
        Gfd_ResetVramHooks();
    }
    Heap_Free(scene);
}

// Meant to run once a frame after the effects have moved things. The count is handled first
// because the windows and plate model depend on it. Windows, button and countdown are updated even
// without the 3D part.
void PlateScene_Draw(PlateScene *scene, PlateExchange *game)
{
    if (scene == nullptr || game == nullptr) {
        return;
    }
    // An invalid count, as before the participants are known, changes nothing; the plate and name
    // windows come with the first valid one.
    if (game->participants != scene->participants && PlateExchange_IsValidCount(game->participants)) {
        SetParticipants(scene, game->participants);
    }
    UpdateWindows(scene, game);
    UpdateSubScreen(scene, game);
    UpdateCountdown(scene, game);
    // Reset before the early return, so a scene without 3D reports 0. With 5 active seats and all
    // models loaded it reaches 16: the plate and three objects a seat.
    scene->drawn = 0;
    if (scene->render3d == nullptr) {
        return;
    }
    Render3D_ResetGeometry();
    // Pairs with GX_PopMatrix below, so the camera and object transforms do not carry over into
    // the next frame.
    GX_PushMatrix();
    Camera_UpdateActive();
    Global3D_SetLightVector(0, 0, -kOne, 0);
    Global3D_SetLightColor(0, 0x7FFF);
    Global3D_SetMaterialColorDiffAmb(0x7FFF, 0x7FFF, 0);
    Global3D_SetMaterialColorSpecEmi(0x7FFF, 0x7FFF, 0);
    const u16 plateAngles[3] = { 0, static_cast<u16>(game->plateRotationY), 0 };
    // Dip and shake move only the plate model here; the creatures are drawn at the positions
    // stored in the work.
    const FixedVec3 plateAt { 0, kPlateY + game->dipY + game->shakeY, 0 };
    scene->drawn += DrawObject(&scene->plate, plateAt, FixedVec3 { kOne, kOne, kOne }, plateAngles);
    // An invalid count gives 0 seats, which also keeps the loop within the five entries of each
    // seat array.
    const u32 n = PlateExchange_IsValidCount(game->participants) ? game->participants : 0;
    for (u32 seat = 0; seat < n; seat++) {
        if (game->creatures[seat].active) {
            DrawSeat(scene, game, seat);
        }
    }
    GX_PopMatrix(1);
    Render3D_RequestSwapBuffers(0, 1);
}

// Belongs in the V-blank, when the hardware can take palettes and sprite data without visible
// tearing. What the windows only scheduled during PlateScene_Draw reaches the screen through the
// last call.
void PlateScene_VBlank(PlateScene *scene)
{
    if (scene == nullptr) {
        return;
    }
    if (scene->palettes != nullptr) {
        PaletteData_TransferToVram(scene->palettes);
    }
    if (scene->sprites != nullptr) {
        SpriteSystem_TransferOam();
    }
    if (scene->bg != nullptr) {
        Bg_RunScheduledUpdates(scene->bg);
    }
}

u32 PlateScene_GetDrawnObjects(const PlateScene *scene)
{
    return scene != nullptr ? scene->drawn : 0;
}

// True once the sprite exists, so it stays false through a running countdown whose resources could
// not be loaded.
bool PlateScene_IsCountdownShown(const PlateScene *scene)
{
    return scene != nullptr && scene->countdown != nullptr;
}

// False until PlateScene_Draw has seen a valid participant count and the matching plate model has
// loaded.
bool PlateScene_HasPlate(const PlateScene *scene)
{
    return scene != nullptr && scene->plateModel.model != nullptr;
}
