// The egg hatch screen: 3D engine and VRAM kept for the picture, layers,
// backgrounds, frames and palettes, the egg and panel sprites, the hatched
// creature's picture, the particle bursts, the message box and the
// nickname question.
#include "game/scenes/egg_hatch/egg_hatch_screen.h"

#include "fs/fs_file.h"
#include "fx/fx_types.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_anim.h"
#include "game/data/creature/creature_picture.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/creature/creature_sprite_anim.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/particles/particle_system.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_display.h"
#include "gx/gx_window_regs.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "soft_sprite/soft_sprite.h"
#include "tex_vram/tex_vram.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Builds and drives what the hatch screen shows, as routines the shell and its sequences call on a
// shared EggHatchApp. Tiles and tilemaps are loaded through the background configuration, while
// palettes go into PaletteData buffers that EggHatch_VBlank transfers. Window, sprite, picture and
// particle routines store their objects in the app block or hand them to the caller, and accept
// that any of them may be null. Setup runs in a fixed order: video memory banks before graphics,
// resources before sprites, windows before text. Each kind of object has its own release routine
// here.
constexpr u32 kHeap = EGG_HATCH_HEAP;
constexpr u32 kFontArchive = 14;
constexpr u32 kTextureBytes = 0x8000;
constexpr u32 kTexturePaletteBytes = 0x80;
constexpr u32 kParticleWork = 0x9000;
constexpr u8 kParticleVramFlags = 10;
constexpr u8 kOrthographic = 1;
constexpr u8 kMessageLayer = 1;
constexpr u8 kEggLayer = 3;
constexpr u8 kSubLayer = 4;
// The tile ranges on the message layer must not overlap. The message frame starts at 20, the
// standard frame at 50, the message text at 59 and the question text at 167.
constexpr u16 kMessageFrameTile = 20;
constexpr u8 kMessageFrameSlot = 15;
constexpr u8 kMessageFramePalette = 12;
constexpr u16 kStandardFrameTile = 50;
constexpr u8 kStandardFramePalette = 13;
constexpr u8 kTextPalette = 14;
constexpr u8 kWindowFill = 15;
constexpr u8 kNoPrinter = 0xFF;
constexpr u32 kSprites = 255;
// A sprite set uses four ids in a row: 20000 characters, 20001 palette, 20002 cells, 20003 cell
// animations. The panels use 25000 to 25003. LoadSpriteSet and AddSprite have to agree on these
// offsets.
constexpr s32 kEggSet = 20000;
constexpr s32 kPanelSet = 25000;
constexpr u32 kWipeSteps = 6;
constexpr u32 kWipeFrames = 1;
// The double-size drawing box leaves room around a turned or enlarged sprite, whose corners the
// normal box would cut off.
constexpr u8 kDoubleSizeAffine = 2;

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_B | GX_VRAM_C,
    GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { kSprites, 0x10000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
// Two slots for each of the four kinds in use, one for the egg set and one for the panel set.
// Multi-cell resources get none, matching the -1 ids in AddSprite. A third set would need larger
// numbers.
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 2, 2, 2, 2, 0, 0 };

struct LayerRow {
    u32 layer;
    u32 bufferSize;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// Lower priority numbers are nearer the viewer. The message layer has 0 and the egg background 2,
// which leaves room between them for the 3D picture on background 0, which has priority 1.
constexpr LayerRow kLayers[] = {
    { 1, 0x800, 0, 1, 0 },
    { 2, 0x2000, 2, 3, 1 },
    { 3, 0x1000, 6, 4, 2 },
    { kSubLayer, 0x800, 13, 0, 0 },
};

// Present and at least the bytes a header needs: short or empty members
// are left out, and what they would draw stays blank.
bool HasMember(u32 archive, u32 member)
{
    if (!Archive_HasMemberById(archive, member, 8)) {
        std::fprintf(stderr, "egg hatch: member %u of archive %u is missing or short\n", member, archive);
        return false;
    }
    return true;
}

// LZ-compressed members start with 0x10.
int Compression(u32 archive, u32 member)
{
    // Starts at 0, so a read that delivers nothing counts as uncompressed.
    u8 first = 0;
    Archive_ReadMemberPartById(&first, archive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

void LoadLayer(BgConfig *config, u32 archive, u32 tiles, u32 tilemap, u32 layer)
{
    if (config == nullptr) {
        return;
    }
    // Tiles and tilemap are checked separately, so one missing member does not stop the other from
    // loading.
    if (HasMember(archive, tiles)) {
        Graphics_LoadBgTiles(archive, tiles, config, layer, 0, 0, Compression(archive, tiles), kHeap);
    }
    if (HasMember(archive, tilemap)) {
        Graphics_LoadBgTilemap(archive, tilemap, config, layer, 0, 0, Compression(archive, tilemap), kHeap);
    }
}

void LoadPalette(EggHatchApp *app, u32 archive, u32 member, u32 kind, u32 size, u32 colour)
{
    // The colours go into the palette buffer and reach the screen with the next transfer in
    // EggHatch_VBlank. Without palette buffers the call does nothing and logs nothing, as the
    // member is not even looked up.
    if (app->paletteData != nullptr && HasMember(archive, member)) {
        PaletteData_LoadFromArchive(app->paletteData, archive, member, kHeap, kind, size, colour);
    }
}

void Setup3D()
{
    // Render3D_New receives this as its setup callback. The priority here must match the one
    // EggHatch_SetupBg gives background 0.
    Render3D_ApplySetup({ .bg0Priority = 1, .shading = 1 });
}

void PlaceAtOrigin(ParticleEmitter *emitter)
{
    // Passed as the creation callback in EggHatchEffect_Emit, so that a burst starts at the origin
    // whatever position the emitter was given before.
    emitter->position = {};
}

bool SpriteSetReadable(u32 chars, u32 palette, u32 cells, u32 anims)
{
    // The checks stop at the first member that fails, so the log names that one and not the ones
    // after it.
    return HasMember(EGG_HATCH_GRAPHICS_ARCHIVE, chars) && HasMember(EGG_HATCH_GRAPHICS_ARCHIVE, palette)
        && HasMember(EGG_HATCH_GRAPHICS_ARCHIVE, cells) && HasMember(EGG_HATCH_GRAPHICS_ARCHIVE, anims);
}

void LoadSpriteSet(EggHatchApp *app, u32 chars, u32 palette, u32 cells, u32 anims, s32 id)
{
    constexpr u32 a = EGG_HATCH_GRAPHICS_ARCHIVE;
    // A set is loaded whole or not at all, so no sprite can be built on half of its resources.
    if (!SpriteSetReadable(chars, palette, cells, anims)) {
        return;
    }
    SpriteSystem *system = app->spriteSystem;
    SpriteManager *manager = app->spriteManager;
    SpriteSystem_LoadChars(system, manager, a, chars, Compression(a, chars), SPRITE_SCREEN_MAIN, id);
    // With palette buffers present, the colours are loaded through them, so the buffers
    // EggHatch_VBlank transfers hold the sprite palettes too.
    if (app->paletteData != nullptr) {
        SpriteSystem_LoadPaletteWithPaletteData(app->paletteData, PALETTE_KIND_MAIN_OBJ, system, manager, a, palette,
            Compression(a, palette), 1, SPRITE_SCREEN_MAIN, id + 1);
    } else {
        SpriteSystem_LoadPalette(system, manager, a, palette, Compression(a, palette), 1, SPRITE_SCREEN_MAIN, id + 1);
    }
    SpriteSystem_LoadCellBank(system, manager, a, cells, Compression(a, cells), id + 2);
    SpriteSystem_LoadCellAnimBank(system, manager, a, anims, Compression(a, anims), id + 3);
}

SpriteHandle *AddSprite(EggHatchApp *app, s32 set, s16 x, s16 y, s32 bgPriority, bool affine)
{
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.screen = SPRITE_SCREEN_MAIN;
    t.bgPriority = bgPriority;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = set;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = set + 1;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = set + 2;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = set + 3;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(app->spriteSystem, app->spriteManager, &t);
    // A handle may come back without a sprite inside. It is deleted here, so callers have a single
    // null check to make.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        if (affine) {
            SpriteHandle_SetAffineMode(handle, kDoubleSizeAffine);
        }
        SpriteHandle_TickAnimation(handle);
    }
    return handle;
}

} // namespace

Render3DState *EggHatch_New3D(u32 heapId)
{
    return Render3D_New(heapId, 0, 2, 0, 2, Setup3D);
}

void EggHatch_ResetDisplay()
{
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
}

void EggHatch_SetBlends()
{
    const u32 second = DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3;
    // No layer is named as first target, but the hardware still blends sprites in semi-transparent
    // mode with the layers named second. The main screen adds 11/16 of the sprite to 7/16 of what
    // lies behind; that is 18/16 in total, so bright colours are capped at the maximum.
    GX_SetMainBlendAlpha(0, second, 11, 7);
    GX_SetBlendAlpha(&DisplayRegisters.sub.blend, 0, second, 7, 8);
}

void EggHatch_ReserveVram()
{
    // The first allocations: offset 0 of each manager, where the creature
    // picture's texture and palettes go by default.
    if (Gfd_AllocTexVram(kTextureBytes, 0, 0) == 0 || Gfd_AllocPlttVram(kTexturePaletteBytes, 0, 0) == 0) {
        Debug_AssertFailed();
    }
    ParticleSystem_ClearSlots();
}

void EggHatch_SetupBg(EggHatchApp *app)
{
    // The banks must be mapped before the clearing below, which writes through the addresses they
    // are mapped to.
    Display_SetVramBanks(&kBanks);
    std::memset(MainBgImage, 0, sizeof MainBgImage);
    std::memset(SubBgImage, 0, sizeof SubBgImage);
    std::memset(MainObjImage, 0, sizeof MainObjImage);
    std::memset(SubObjImage, 0, sizeof SubObjImage);
    Bg_SetGraphicsModes(&kModes);
    if (app->bgConfig != nullptr) {
        for (const LayerRow &row : kLayers) {
            BgTemplate t {};
            t.bufferSize = row.bufferSize;
            t.screenSize = BG_SCREEN_SIZE_32x32;
            t.screenBase = row.screenBase;
            t.charBase = row.charBase;
            t.priority = row.priority;
            Bg_InitLayer(app->bgConfig, row.layer, &t, BG_TYPE_TEXT);
            Bg_ClearTilemap(app->bgConfig, row.layer);
        }
    }
    // Background 0 carries the 3D output. At priority 1 it lies behind the message layer and in
    // front of the egg background. It ties with layer 2, and in a tie the lower layer number is in
    // front.
    Bg_SetPriority(0, 1);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
    Display_EnableBothScreens();
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
}

void EggHatch_SetupSprites(EggHatchApp *app)
{
    // Rendering reads the default animation file: without it no sprites.
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        std::fprintf(stderr, "egg hatch: %s is missing\n", SPRITE_DEFAULT_ANIM_PATH);
        return;
    }
    app->spriteSystem = SpriteSystem_New(kHeap);
    if (app->spriteSystem == nullptr) {
        Debug_AssertFailed();
        return;
    }
    SpriteSystem_InitRendering(app->spriteSystem, &kRendering, &kChars, 16);
    app->spriteManager = SpriteSystem_NewManager(app->spriteSystem);
    // On failure the system is released and cleared too, so later code never sees a system without
    // a manager. Loading and adding sprites then return early on the null manager.
    if (app->spriteManager == nullptr) {
        SpriteSystem_Free(app->spriteSystem);
        app->spriteSystem = nullptr;
        return;
    }
    SpriteSystem_InitSpriteList(app->spriteSystem, app->spriteManager, kSprites);
    SpriteSystem_InitResources(app->spriteSystem, app->spriteManager, kCapacities);
}

void EggHatch_FreeSprites(EggHatchApp *app)
{
    if (app->spriteSystem == nullptr) {
        return;
    }
    // The manager is released through the system, so it goes first. The egg and panel pointers in
    // the block are not touched and must not be used afterwards.
    if (app->spriteManager != nullptr) {
        SpriteSystem_FreeManager(app->spriteSystem, app->spriteManager);
    }
    SpriteSystem_Free(app->spriteSystem);
    app->spriteSystem = nullptr;
    app->spriteManager = nullptr;
}

void EggHatch_VBlank(void *data)
{
    auto *app = static_cast<EggHatchApp *>(data);
    // Video memory, OAM and palettes are written here, during the vertical blank, when the display
    // is not reading them. The queue run has no check, so VramTransfer_Init must have been called
    // before this callback is installed.
    if (app->pictures != nullptr) {
        CreatureSprite_UploadToVram(app->pictures);
    }
    VramTransfer_RunAll();
    if (app->spriteSystem != nullptr) {
        SpriteSystem_TransferOam();
    }
    if (app->paletteData != nullptr) {
        PaletteData_TransferToVram(app->paletteData);
    }
    if (app->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(app->bgConfig);
    }
}

void EggHatch_Draw3D()
{
    Render3D_ResetGeometry();
    // When particles were drawn, the geometry state is reset again and the 2D view put back. The
    // next frame's pictures are drawn before this routine runs again, so they start from the view
    // it leaves.
    if (ParticleSystem_DrawAll() != 0) {
        Render3D_ResetGeometry();
        Sprite2D_SetupView();
    }
    // Particles advance after being drawn, so a new burst is first seen in its starting state. The
    // swap request comes last, once the frame's geometry has been sent.
    ParticleSystem_UpdateAll();
    Render3D_RequestSwapBuffers(1, 0);
}

void EggHatch_FadeIn()
{
    ScreenWipe_Start(0, 1, 1, 0, kWipeSteps, kWipeFrames, kHeap);
}

void EggHatch_FadeOut()
{
    ScreenWipe_Start(0, 0, 0, 0, kWipeSteps, kWipeFrames, kHeap);
}

void EggHatch_LoadEggBg(EggHatchApp *app)
{
    LoadLayer(app->bgConfig, EGG_HATCH_GRAPHICS_ARCHIVE, 0, 1, kEggLayer);
    // 64 bytes are 32 colours, so this fills the first two 16-colour rows of the main background
    // palette.
    LoadPalette(app, EGG_HATCH_GRAPHICS_ARCHIVE, 8, PALETTE_KIND_MAIN_BG, 64, 0);
}

void EggHatch_LoadSubBg(EggHatchApp *app)
{
    LoadLayer(app->bgConfig, EGG_HATCH_SUB_ARCHIVE, 10, 11, kSubLayer);
    LoadPalette(app, EGG_HATCH_SUB_ARCHIVE, 12, PALETTE_KIND_SUB_BG, 32, 0);
}

void EggHatch_LoadWindowGraphics(EggHatchApp *app, u32 style)
{
    if (app->bgConfig != nullptr && Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        // The style picks the look of the message box alone; the question box uses the standard
        // frame. The same style must also pick the palette member, or the frame would be drawn in
        // another frame's colours.
        WindowFrame_LoadMessageBoxGraphics(app->bgConfig, kMessageLayer, kMessageFrameTile, kMessageFrameSlot,
            static_cast<u8>(style), kHeap);
        WindowFrame_LoadGraphics(app->bgConfig, kMessageLayer, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
        // Destinations count colours, 16 to a row: row 12 starts at 192, row 13 at 208 and the
        // text row 14 at 224. Each load is 32 bytes, one row, so the three do not overwrite each
        // other or the egg background's rows.
        LoadPalette(app, ARCHIVE_ID_WINDOW_FRAMES, WindowFrame_GetMessageBoxPaletteMember(style),
            PALETTE_KIND_MAIN_BG, 32, kMessageFramePalette * 16);
        LoadPalette(app, ARCHIVE_ID_WINDOW_FRAMES, WindowFrame_GetStandardPaletteMember(), PALETTE_KIND_MAIN_BG, 32,
            kStandardFramePalette * 16);
    }
    LoadPalette(app, kFontArchive, 7, PALETTE_KIND_MAIN_BG, 32, kTextPalette * 16);
}

void EggHatch_AddMessageWindow(EggHatchApp *app)
{
    if (app->bgConfig == nullptr) {
        return;
    }
    // 27 by 4 tiles from column 2, row 19. Its text takes 108 tiles from 59 up to 166, so the
    // question window can start at 167. A larger window here means moving that start.
    Window_Add(app->bgConfig, &app->messageWindow, kMessageLayer, 2, 19, 27, 4, kTextPalette, 59);
    // If the window could not be made it stays unused, and EggHatch_PrintMessage checks for this
    // and returns without printing.
    if (!Window_IsInUse(&app->messageWindow)) {
        return;
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_DrawMessageBox(&app->messageWindow, 1, kMessageFrameTile, kMessageFramePalette);
    }
    Window_FillColor(&app->messageWindow, kWindowFill);
    Window_PutAndCopy(&app->messageWindow);
}

void EggHatch_LoadSpriteResources(EggHatchApp *app)
{
    if (app->spriteManager == nullptr) {
        return;
    }
    // The numbers are archive members in the order characters, palette, cells, cell animations.
    LoadSpriteSet(app, 4, 9, 3, 2, kEggSet);
    LoadSpriteSet(app, 7, 10, 6, 5, kPanelSet);
}

void EggHatch_AddSprites(EggHatchApp *app)
{
    if (app->spriteManager == nullptr) {
        return;
    }
    // Background priority 2 puts the egg over the egg background but behind the 3D picture. The
    // panels use 0 and so cover both, and the message layer too, since sprites win ties with
    // backgrounds.
    app->egg = AddSprite(app, kEggSet, EGG_HATCH_EGG_X, EGG_HATCH_EGG_Y, 2, true);
    app->upperPanel = AddSprite(app, kPanelSet, 0, EGG_HATCH_UPPER_PANEL_Y, 0, false);
    app->lowerPanel = AddSprite(app, kPanelSet, 0, EGG_HATCH_LOWER_PANEL_Y, 0, false);
}

void EggHatch_AddCreaturePicture(EggHatchApp *app)
{
    CreatureRecord *creature = app->task->creature;
    // Cleared first, so the picture is the hatched creature's.
    const u32 notEgg = 0;
    // Done before the early return below, so the creature stops being an egg even when no picture
    // can be shown.
    Creature_SetValue(creature, CREATURE_VALUE_EGG_FLAG, &notEgg);
    if (app->pictures == nullptr) {
        return;
    }
    const u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    const s32 yOffset = static_cast<s32>(BoxCreature_GetPictureYOffset(Creature_GetBoxForm(creature), 2));
    CreaturePictureSpec picture {};
    Creature_MakeSpriteTemplate(&picture, creature, 2);
    // A picture's files load while drawing: without them there is none.
    if (!Archive_Exists(picture.archive)) {
        std::fprintf(stderr, "egg hatch: no picture of kind %u\n", species);
        return;
    }
    CreatureSpriteFrame motion[CREATURE_SPRITE_FRAME_SCRIPT_LENGTH] {};
    CreatureAnim_GetMotion(app->animData, motion, species, 2);
    // (128, 96) is the centre of the 256x192 screen. The species' own offset shifts the picture
    // from there: an offset of 8 places it at y 104.
    app->picture = CreatureSprite_Add(app->pictures, &picture, 128, 96 + yOffset, 0, 0, motion, nullptr);
}

void EggHatch_SetCreatureHidden(EggHatchApp *app, s32 hidden)
{
    if (app->picture != nullptr) {
        CreatureSprite_SetAttribute(app->picture, CREATURE_SPRITE_HIDDEN, hidden);
    }
}

void EggHatch_DeleteCreaturePicture(EggHatchApp *app)
{
    if (app->picture != nullptr) {
        CreatureSprite_Delete(app->picture);
        app->picture = nullptr;
    }
}

void EggHatch_DeleteSprites(EggHatchApp *app)
{
    // The loop walks the addresses of the fields, so the pointers in the block itself are cleared
    // and a second call finds nothing to delete.
    for (SpriteHandle **handle : { &app->egg, &app->upperPanel, &app->lowerPanel }) {
        if (*handle != nullptr) {
            SpriteHandle_Delete(*handle);
            *handle = nullptr;
        }
    }
}

void EggHatch_StartCreatureAnimation(EggHatchApp *app)
{
    if (app->picture == nullptr) {
        return;
    }
    // The picture's own frames restart even when the player or the animation archive is missing;
    // only the added movement is left out.
    CreatureSprite_RestartAnimation(app->picture);
    if (app->animPlayer != nullptr && app->animData != nullptr) {
        const u32 species = Creature_GetValue(app->task->creature, CREATURE_VALUE_SPECIES, nullptr);
        CreatureAnim_Start(app->animData, app->animPlayer, app->picture, species, 2, 0, 0);
    }
}

u8 EggHatch_PrintMessage(EggHatchApp *app, u32 entry)
{
    // 0xFF tells the caller that no text is being printed, so there is nothing to wait for. The
    // number is returned and not stored: the caller has to put it in app->printer for
    // EggHatch_RemoveMessageWindow to find it.
    if (!Window_IsInUse(&app->messageWindow) || !HasMember(ARCHIVE_ID_MESSAGES, EGG_HATCH_TEXT_BANK)) {
        return kNoPrinter;
    }
    Window_FillColor(&app->messageWindow, kWindowFill);
    MessageLoader *texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, EGG_HATCH_TEXT_BANK,
        kHeap);
    StringTemplate *slots = StringTemplate_New(kHeap);
    String *text = String_New(255, kHeap);
    String *source = texts != nullptr ? MessageLoader_GetNewString(texts, entry) : nullptr;
    u8 printer = kNoPrinter;
    // The three allocations are tested together, and whichever succeeded are released below on
    // success and failure alike.
    if (source != nullptr && slots != nullptr && text != nullptr) {
        // Slot 0 receives the species name, which the message text can then refer to.
        StringTemplate_SetSpeciesName(slots, 0, Creature_GetBoxForm(app->task->creature));
        StringTemplate_Format(slots, text, source);
        // The printer keeps its own copy of the text.
        printer = TextPrinter_Add(&app->messageWindow, 1, text, 0, 0, static_cast<u32>(app->textSpeed), nullptr);
    }
    for (String *s : { text, source }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
    if (slots != nullptr) {
        StringTemplate_Free(slots);
    }
    if (texts != nullptr) {
        MessageLoader_Free(texts);
    }
    return printer;
}

bool EggHatch_OpenNicknameQuestion(EggHatchApp *app)
{
    if (app->bgConfig == nullptr || !HasMember(ARCHIVE_ID_MESSAGES, EGG_HATCH_TEXT_BANK)) {
        return false;
    }
    MessageLoader *texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, EGG_HATCH_TEXT_BANK,
        kHeap);
    StringList *items = texts != nullptr ? StringList_New(2, kHeap) : nullptr;
    if (items == nullptr) {
        if (texts != nullptr) {
            MessageLoader_Free(texts);
        }
        return false;
    }
    // Message entry 2 is the first line and carries the value 0, entry 3 the second with 1. These
    // values identify the choice when the menu is read.
    StringList_AddFromMessage(items, texts, 2, 0);
    StringList_AddFromMessage(items, texts, 3, 1);
    MessageLoader_Free(texts);
    // 6 by 4 tiles from column 25, row 13, which ends at row 16, above the message window at row
    // 19. Its tiles run from 167 to 190.
    Window_Add(app->bgConfig, &app->questionWindow, kMessageLayer, 25, 13, 6, 4, kTextPalette, 167);
    if (!Window_IsInUse(&app->questionWindow)) {
        StringList_Free(items);
        return false;
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_DrawStandard(&app->questionWindow, 1, kStandardFrameTile, kStandardFramePalette);
    }
    ChoiceMenuTemplate menu {};
    menu.items = items;
    // The menu works on the window inside the app block and on this list, so both must stay alive
    // as long as the menu does.
    menu.window = &app->questionWindow;
    menu.font = 0;
    menu.columnCount = 1;
    menu.rowCount = 2;
    menu.wrap = 1;
    app->menu = ChoiceMenu_NewAndCopy(&menu, 8, 0, 0, static_cast<u8>(kHeap), INPUT_KEY_B);
    // Each failure undoes what the steps before it made. The list is stored in the block only on
    // success, so EggHatch_CloseNicknameQuestion cannot free it a second time.
    if (app->menu == nullptr) {
        StringList_Free(items);
        Window_Remove(&app->questionWindow);
        return false;
    }
    app->questionItems = items;
    return true;
}

void EggHatch_CloseNicknameQuestion(EggHatchApp *app)
{
    if (Window_IsInUse(&app->questionWindow)) {
        // The frame lies outside the window's own area and is erased separately, while the window
        // still knows its position.
        WindowFrame_ClearStandard(&app->questionWindow, 0);
        Window_ClearAndCopyToVram(&app->questionWindow);
        Window_Remove(&app->questionWindow);
    }
    // The menu was built on the list, so it is freed first. Each part is checked and cleared, so
    // closing a question that never opened does nothing.
    if (app->menu != nullptr) {
        ChoiceMenu_Free(app->menu, nullptr);
        app->menu = nullptr;
    }
    if (app->questionItems != nullptr) {
        StringList_Free(app->questionItems);
        app->questionItems = nullptr;
    }
}

void EggHatch_RemoveMessageWindow(EggHatchApp *app)
{
    // The printer writes into the window, so a running one is stopped before the window goes. One
    // that has already finished is left alone, and the number is reset in both cases.
    if (app->printer != kNoPrinter && TextPrinter_IsActive(app->printer) != 0) {
        TextPrinter_Remove(app->printer);
    }
    app->printer = kNoPrinter;
    if (Window_IsInUse(&app->messageWindow)) {
        Window_ClearAndCopyToVram(&app->messageWindow);
        Window_Remove(&app->messageWindow);
    }
}

EggHatchEffect *EggHatchEffect_New(u32 heapId, u32 variant)
{
    // The variant doubles as the member number of its particle file. Null is returned when that
    // file is missing or the block cannot be allocated; later failures return an effect whose
    // system is null. The other routines accept both.
    if (!HasMember(EGG_HATCH_PARTICLE_ARCHIVE, variant)) {
        return nullptr;
    }
    auto *effect = static_cast<EggHatchEffect *>(Heap_AllocFromHead(heapId, sizeof(EggHatchEffect)));
    if (effect == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    effect->heapId = static_cast<s32>(heapId);
    effect->variant = static_cast<s32>(variant);
    effect->system = nullptr;
    const u32 workSize = ParticleSystem_HostWorkSize(kParticleWork);
    void *work = Heap_AllocFromHead(heapId, workSize);
    ParticleSystem *system = work != nullptr
        ? ParticleSystem_New(
            ParticleSystem_AllocRecordedTexture, ParticleSystem_AllocRecordedPalette, work, workSize, 1, heapId)
        : nullptr;
    void *file = system != nullptr ? ParticleSystem_LoadResourceFile(EGG_HATCH_PARTICLE_ARCHIVE, variant, heapId)
                                   : nullptr;
    // Reached when the buffer, the system or the file is missing. The system was built in the work
    // buffer, so it is freed before the buffer.
    if (file == nullptr) {
        if (system != nullptr) {
            ParticleSystem_Free(system);
        }
        if (work != nullptr) {
            Heap_Free(work);
        }
        return effect;
    }
    if (Camera *camera = ParticleSystem_GetCamera(system)) {
        // Clip distances are fixed-point, with FX_ONE as 1.0, so particles between depth 1 and 900
        // are drawn.
        Camera_SetClipPlanes(FX_ONE, 900 * FX_ONE, camera);
    }
    ParticleSystem_SetResource(system, file, kParticleVramFlags, 1);
    ParticleSystem_SetCameraProjection(system, kOrthographic);
    effect->system = system;
    return effect;
}

void EggHatchEffect_Emit(EggHatchEffect *effect, u32 emitter)
{
    if (effect == nullptr || effect->system == nullptr) {
        return;
    }
    ParticleSystem_CreateEmitterWithCallback(effect->system, emitter, PlaceAtOrigin, nullptr);
    // Set again after the emitter is made, so the orthographic view does not depend on what
    // creation does to the camera.
    ParticleSystem_SetCameraProjection(effect->system, kOrthographic);
}

s32 EggHatchEffect_IsRunning(const EggHatchEffect *effect)
{
    // An effect that never got a system counts as finished, so a sequence waiting for the burst to
    // end does not wait forever.
    return effect != nullptr && effect->system != nullptr && ParticleSystem_GetActiveEmitterCount(effect->system) > 0
        ? 1
        : 0;
}

void EggHatchEffect_FreeSystem(EggHatchEffect *effect)
{
    if (effect == nullptr || effect->system == nullptr) {
        return;
    }
    // The buffer's address is read from the system, so it has to be fetched before the system is
    // freed. Clearing the pointer leaves an effect that can still be queried and emits nothing.
    void *work = ParticleSystem_GetWorkBuffer(effect->system);
    ParticleSystem_Free(effect->system);
    if (work != nullptr) {
        Heap_Free(work);
    }
    effect->system = nullptr;
}

void EggHatchEffect_Free(EggHatchEffect *effect)
{
    if (effect != nullptr) {
        // Releases the small block alone. EggHatchEffect_FreeSystem has to run first, or the
        // pointer to the particle system and its work buffer is lost.
        Heap_Free(effect);
    }
}
