/*
 * Builds, draws and frees what the feeding scene shows: a backdrop on each screen, a message
 * window, the creature as a 3D picture and the treat as a scaled sprite. TreatDemoScreen_Load sets
 * up the display and loads the parts in turn; a missing resource leaves its pointer null or its
 * flag 0, and later calls skip that part. Each frame Draw copies the scene record into the
 * pictures, and VBlank carries out the queued VRAM work. The loaded flag, set at the end of Load
 * and cleared by Free, gates all three.
 */
#include "game/minigames/treat_demo/treat_demo_screen.h"

#include "fs/fs_file.h"
#include "fx/fx_types.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_picture.h"
#include "game/data/goods/treat_case.h"
#include "game/data/kinds/base_stats.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/render3d_display.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite.h"
#include "game/minigames/minigame_screen.h"
#include "game/system/files/archive.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "game/treats/treat_pictures.h"
#include "gx/gx_vram.h"
#include "oam_manager/oam_manager.h"
#include "tex_vram/tex_vram.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

// Main BG on C, sub BG on H, objects on G and I, textures on A and B,
// texture palettes on F.
const VramBankTemplate kBanks = { GX_VRAM_C, 0, GX_VRAM_H, 0, GX_VRAM_G, 0, GX_VRAM_I, 0, GX_VRAM_A | GX_VRAM_B,
    GX_VRAM_F };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

constexpr u8 kText = 1;
constexpr u8 kBackdrop = 2;
// Layer 4 is the sub screen's BG0, the one sub layer that Load switches on; the main screen's BG0
// is left to the 3D picture.
constexpr u8 kSubBackdrop = 4;
constexpr MinigameLayerPlace kLayers[] = { { kText, 30, 4, 0 }, { kBackdrop, 29, 0, 2 },
    { kSubBackdrop, 15, 0, 0 } };

const WindowTemplate kMessageWindow = { kText, 2, 19, 27, 4, 15, 31 };
constexpr u16 kMessageBoxTile = 1;
constexpr u8 kMessageBoxPalette = 14;
constexpr u32 kStringLength = 64;
// Marks that no printer was started. Load has to store it after its memset, which leaves 0, a
// value that would read as a printer.
constexpr u8 kNoPrinter = 0xFF;
constexpr u32 kTextureBytes = 0x8000;
constexpr u32 kTexturePaletteBytes = 0x80;
// Where the treat is created, still hidden; the first Draw moves it to the scene's position before
// showing it.
constexpr s16 kTreatStartX = 100;
constexpr s16 kTreatStartY = 90;

void Setup3D()
{
    MinigameScreen_Setup3D(1, 0);
}

// least is a size in bytes. The count is checked before the size is asked for, so
// Archive_GetMemberSize isn't called with a number past the end.
bool HasMember(ArchiveHandle *archive, u32 member, u32 least)
{
    if (archive == nullptr || member >= Archive_GetMemberCount(archive)
        || Archive_GetMemberSize(archive, member) < least) {
        std::fprintf(stderr, "feeding scene: member %u of archive %u is missing or short\n", member,
            TREAT_DEMO_ARCHIVE);
        return false;
    }
    return true;
}

// One backdrop layer: characters, palette and tilemap, or an empty layer.
bool LoadBackdrop(TreatDemoScreen *screen, ArchiveHandle *archive, u32 layer, u32 chars, u32 tilemap,
    u32 palette, u32 paletteTarget, u32 paletteBytes)
{
    // All three are checked before anything is loaded, so a missing member leaves the layer empty
    // rather than half drawn.
    if (!HasMember(archive, chars, 32) || !HasMember(archive, tilemap, 16) || !HasMember(archive, palette, 16)) {
        return false;
    }
    ScreenBlock *block = nullptr;
    void *file = Graphics_GetScreenDataFromOpenArchive(archive, tilemap, 0, &block, screen->heapId);
    bool drawn = false;
    if (file != nullptr && block != nullptr) {
        // The block's size is in pixels, the map in tiles of 8: 256 x 192 gives 32 x 24 entries of
        // 2 bytes, so at least 1,536 bytes must be there. Without that check Bg_WriteTilemapRect
        // could read past the entries; the limit of 32 also keeps both sides inside a u8.
        const u32 width = block->width / 8;
        const u32 height = block->height / 8;
        if (width != 0 && width <= 32 && height != 0 && height <= 32 && block->size >= width * height * 2) {
            Graphics_LoadBgTilesFromOpenArchive(archive, chars, screen->bg, layer, 0, 0, 0, screen->heapId);
            Graphics_LoadPaletteFromOpenArchive(archive, palette, paletteTarget, 0, paletteBytes, screen->heapId);
            Bg_WriteTilemapRect(screen->bg, layer, block->entries, 0, 0, static_cast<u8>(width),
                static_cast<u8>(height));
            // Only queued here; the copy to VRAM happens in TreatDemoScreen_VBlank through
            // Bg_RunScheduledUpdates.
            Bg_ScheduleTilemapCopy(screen->bg, layer);
            drawn = true;
        }
    }
    if (!drawn) {
        std::fprintf(stderr, "feeding scene: tilemap %u of archive %u is no screen\n", tilemap, TREAT_DEMO_ARCHIVE);
    }
    if (file != nullptr) {
        Heap_Free(file);
    }
    return drawn;
}

void LoadLayers(TreatDemoScreen *screen)
{
    screen->bg = Bg_NewConfig(screen->heapId);
    if (screen->bg == nullptr) {
        return;
    }
    MinigameScreen_InitLayers(screen->bg, kLayers, std::size(kLayers), screen->heapId);
    ArchiveHandle *archive = Archive_Exists(TREAT_DEMO_ARCHIVE) ? Archive_Open(TREAT_DEMO_ARCHIVE, screen->heapId)
                                                                : nullptr;
    if (archive == nullptr) {
        std::fprintf(stderr, "feeding scene: archive %u is missing\n", TREAT_DEMO_ARCHIVE);
        return;
    }
    // The two backdrops fail independently: bit 0 records the main one, bit 1 the sub one.
    if (LoadBackdrop(screen, archive, kBackdrop, 2, 4, 0, GRAPHICS_PALETTE_MAIN_BG, 32)) {
        screen->layersLoaded |= 1;
    }
    if (LoadBackdrop(screen, archive, kSubBackdrop, 3, 5, 1, GRAPHICS_PALETTE_SUB_BG, 160)) {
        screen->layersLoaded |= 2;
    }
    Archive_Close(archive);
}

void LoadTexts(TreatDemoScreen *screen, u32 frameStyle)
{
    const u32 heapId = screen->heapId;
    // When the archive or the bank is missing, messages stays null and PrintMessage shows an empty
    // window.
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)
        && MessageLoader_GetCountById(ARCHIVE_ID_MESSAGES, TREAT_DEMO_TEXT_BANK) != 0) {
        screen->messages = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, TREAT_DEMO_TEXT_BANK,
            heapId);
    }
    screen->strings = StringTemplate_NewEx(1, kStringLength, heapId);
    screen->text = String_New(kStringLength, heapId);
    screen->scratch = String_New(kStringLength, heapId);
    if (screen->bg == nullptr) {
        return;
    }
    screen->window = Window_NewArray(heapId, 1);
    if (screen->window != nullptr) {
        Window_AddFromTemplate(screen->bg, screen->window, &kMessageWindow);
        Window_FillColor(screen->window, 0);
    }
    screen->framesLoaded = Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES) ? 1 : 0;
    if (screen->framesLoaded) {
        // The range is checked on the full u32 before the cast; cast first, a large value could
        // wrap into a valid style. Unknown styles become 0.
        const u8 style = static_cast<u8>(frameStyle < WINDOW_FRAME_MESSAGE_BOX_STYLES ? frameStyle : 0);
        WindowFrame_LoadMessageBoxGraphics(screen->bg, kText, kMessageBoxTile, kMessageBoxPalette, style, heapId);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 480, heapId);
    }
}

void LoadCreature(TreatDemoScreen *screen, CreatureRecord *creature)
{
    screen->render3d = Render3D_New(screen->heapId, 0, 2, 0, 2, Setup3D);
    if (screen->render3d == nullptr) {
        return;
    }
    // The picture's texture and palettes go at offset 0 of each manager.
    if (Gfd_AllocTexVram(kTextureBytes, 0, 0) == 0 || Gfd_AllocPlttVram(kTexturePaletteBytes, 0, 0) == 0) {
        std::fprintf(stderr, "feeding scene: no texture memory for the creature\n");
    }
    // The manager draws the shadow strip with every picture: without it none.
    screen->pictures = Archive_Exists(CREATURE_SHADOW_ARCHIVE) ? CreatureSprite_NewManager(screen->heapId) : nullptr;
    if (screen->pictures == nullptr) {
        return;
    }
    CreaturePictureSpec picture {};
    Creature_MakeSpriteTemplate(&picture, creature, 2);
    // The spec filled in above names the archive to read, so its existence can only be tested
    // after that call.
    if (!Archive_Exists(picture.archive)) {
        std::fprintf(stderr, "feeding scene: no picture of the creature\n");
        return;
    }
    screen->creature = CreatureSprite_Add(screen->pictures, &picture, 128, 96, 0, 0, nullptr, nullptr);
    if (screen->creature != nullptr) {
        // The kind's flip flag, inverted: the picture faces the treat.
        const u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
        const u32 form = Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
        CreatureSprite_SetAttribute(screen->creature, CREATURE_SPRITE_FLIP_H,
            static_cast<s32>((Species_GetFormValue(species, form, 28) & 1) ^ 1));
    }
}

void LoadSprites(TreatDemoScreen *screen, u32 treatKind)
{
    // These managers are set up before the file checks below, because TreatDemoScreen_Free shuts
    // them down and VBlank runs them without asking whether a treat was loaded. An early return
    // moved above them would break both.
    VramTransfer_Init(32, screen->heapId);
    OamManager_ResetAll();
    GlobalOam_Init(0, 128, 0, 32, 0, 1, 0, 32, screen->heapId);
    const CharTransferTemplate chars { 16, 0x4000, 0x4000, screen->heapId };
    CharTransfer_Init(&chars, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K);
    CharTransfer_ResetAll();
    PlttTransfer_Init(16, screen->heapId);
    PlttTransfer_ResetAll();
    // A sprite list needs the default animation file and the pictures' archive.
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH) || !Archive_Exists(TREAT_PICTURE_ARCHIVE)) {
        std::fprintf(stderr, "feeding scene: no treat picture\n");
        return;
    }
    screen->treatSet = TreatPictures_New(screen->heapId, 2, 2, 1, 2);
    if (screen->treatSet == nullptr) {
        return;
    }
    // Kinds past TREAT_KIND_RICH are drawn as TREAT_KIND_FOUL, so an unknown number still gets a
    // picture.
    const u32 kind = treatKind <= TREAT_KIND_RICH ? treatKind : TREAT_KIND_FOUL;
    screen->treat = TreatPictures_AddPicture(screen->treatSet, kind, kTreatStartX, kTreatStartY, 0, 0, 0, 0);
    if (Sprite *sprite = screen->treat != nullptr ? TreatPicture_GetSprite(screen->treat) : nullptr) {
        // Affine mode is what lets Draw scale the sprite; the draw flag stays 0 until Draw sets it
        // from treatShown.
        Sprite_SetAffineMode(sprite, 1);
        Sprite_SetDrawFlag(sprite, 0);
    }
}

} // namespace

void TreatDemoScreen_Load(TreatDemoScreen *screen, CreatureRecord *creature, u32 treatKind, u32 frameStyle,
    u32 heapId)
{
    std::memset(screen, 0, sizeof *screen);
    screen->heapId = heapId;
    screen->printer = kNoPrinter;
    // Black and without display windows until the wipe in.
    ScreenWipe_SetBothBrightnessToColor(0);
    ScreenWipe_DisableWindows(SCREEN_WIPE_MAIN);
    ScreenWipe_DisableWindows(SCREEN_WIPE_SUB);
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
    // The banks must be mapped before the loads below, which write characters and palettes into
    // them.
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    // Comes before the texts, because LoadTexts puts its window on the bg config made here.
    LoadLayers(screen);
    LoadTexts(screen, frameStyle);
    LoadCreature(screen, creature);
    LoadSprites(screen, treatKind);
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG0);
    screen->loaded = 1;
}

void TreatDemoScreen_Free(TreatDemoScreen *screen)
{
    // A second call does nothing, since the memset at the end clears the flag.
    if (!screen->loaded) {
        return;
    }
    // The printer was given the window and the text, which are both released below, so it is
    // stopped first.
    if (screen->printer != kNoPrinter && TextPrinter_IsActive(screen->printer)) {
        TextPrinter_Remove(screen->printer);
    }
    if (screen->treatSet != nullptr) {
        if (screen->treat != nullptr) {
            // The picture goes first, then its set, then the OAM and transfer managers that were
            // set up before them.
            TreatPictures_RemovePicture(screen->treatSet, screen->treat);
        }
        TreatPictures_Free(screen->treatSet);
    }
    GlobalOam_Free();
    CharTransfer_Free();
    PlttTransfer_Free();
    VramTransfer_Free();
    if (screen->pictures != nullptr) {
        CreatureSprite_FreeManager(screen->pictures);
    }
    if (screen->render3d != nullptr) {
        Render3D_Free(screen->render3d);
        Gfd_ResetVramHooks();
    }
    if (screen->window != nullptr) {
        Window_Remove(screen->window);
        Window_FreeArray(screen->window, 1);
    }
    if (screen->messages != nullptr) {
        MessageLoader_Free(screen->messages);
    }
    if (screen->strings != nullptr) {
        StringTemplate_Free(screen->strings);
    }
    for (String *s : { screen->text, screen->scratch }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
    if (screen->bg != nullptr) {
        // The layers are freed through the config, so its own memory goes last, after them and
        // after the window that was added to it.
        MinigameScreen_FreeLayers(screen->bg, kLayers, std::size(kLayers));
        Heap_Free(screen->bg);
    }
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    ScreenWipe_SetBothBrightnessToColor(0);
    std::memset(screen, 0, sizeof *screen);
}

void TreatDemoScreen_Draw(TreatDemoScreen *screen, const TreatDemoScene *scene)
{
    if (!screen->loaded) {
        return;
    }
    if (Sprite *sprite = screen->treat != nullptr ? TreatPicture_GetSprite(screen->treat) : nullptr) {
        // Pixels become 20.12 here, so treatY = 224 is passed as 917,504; treatScale is 20.12
        // already and goes in as it is.
        const FixedVec3 at { scene->treatX * FX_ONE, scene->treatY * FX_ONE, 0 };
        const FixedVec3 scale { scene->treatScale, scene->treatScale, FX_ONE };
        Sprite_SetPosition(sprite, &at);
        Sprite_SetAffineScale(sprite, &scale);
        Sprite_SetDrawFlag(sprite, scene->treatShown ? 1 : 0);
    }
    if (screen->treatSet != nullptr) {
        TreatPictures_Update(screen->treatSet);
    }
    if (screen->creature != nullptr) {
        CreatureSprite_SetAttribute(screen->creature, CREATURE_SPRITE_X, scene->creatureX);
        CreatureSprite_SetAttribute(screen->creature, CREATURE_SPRITE_Y, scene->creatureY);
        // Position and offset are separate attributes, so a hop or a shake adds to the place the
        // scene has set without changing it.
        CreatureSprite_SetAttribute(screen->creature, CREATURE_SPRITE_X_OFFSET, scene->offsetX);
        CreatureSprite_SetAttribute(screen->creature, CREATURE_SPRITE_Y_OFFSET, scene->offsetY);
        CreatureSprite_SetAttribute(screen->creature, CREATURE_SPRITE_SCALE_X, scene->creatureScale);
        CreatureSprite_SetAttribute(screen->creature, CREATURE_SPRITE_SCALE_Y, scene->creatureScale);
    }
    if (screen->render3d != nullptr) {
        Render3D_ResetGeometry();
        if (screen->pictures != nullptr) {
            CreatureSprite_DrawAll(screen->pictures);
        }
        // Requested even without pictures, so each frame that resets the geometry also ends with a
        // swap.
        Render3D_RequestSwapBuffers(1, 0);
    }
}

void TreatDemoScreen_VBlank(TreatDemoScreen *screen)
{
    if (!screen->loaded) {
        return;
    }
    if (screen->bg != nullptr) {
        Bg_RunScheduledUpdates(screen->bg);
    }
    if (screen->pictures != nullptr) {
        CreatureSprite_UploadToVram(screen->pictures);
    }
    // Run without a check, because LoadSprites sets up both managers before it can return.
    VramTransfer_RunAll();
    GlobalOam_ApplyAll();
}

void TreatDemoScreen_PrintMessage(TreatDemoScreen *screen, u32 entry, const CreatureRecord *creature, u32 textDelay)
{
    Window *window = screen->window;
    // With no window nothing prints and printer keeps its marker, so IsPrinting is false and the
    // scene moves on.
    if (window == nullptr) {
        return;
    }
    if (screen->framesLoaded) {
        WindowFrame_DrawMessageBox(window, 0, kMessageBoxTile, kMessageBoxPalette);
    }
    Window_FillColor(window, 15);
    // entry must be below the bank's count; otherwise the window stays blank, no printer starts
    // and the scene's wait still runs.
    if (screen->messages != nullptr && screen->text != nullptr && entry < MessageLoader_GetCount(screen->messages)) {
        StringTemplate_SetNickname(screen->strings, 0, Creature_GetBoxForm(creature));
        // scratch receives the raw text and text the one with the nickname put in; the printer
        // gets the second.
        MessageLoader_GetString(screen->messages, entry, screen->scratch);
        StringTemplate_Format(screen->strings, screen->text, screen->scratch);
        screen->printer = TextPrinter_Add(window, 1, screen->text, 0, 0, textDelay, nullptr);
    } else {
        std::fprintf(stderr, "feeding scene: no text %u in bank %u\n", entry, TREAT_DEMO_TEXT_BANK);
    }
    Window_PutAndCopy(window);
}

bool TreatDemoScreen_IsPrinting(const TreatDemoScreen *screen)
{
    // The marker is tested first, so TextPrinter_IsActive isn't asked about a number that names no
    // printer.
    return screen->printer != kNoPrinter && TextPrinter_IsActive(screen->printer);
}

void TreatDemoScreen_ClearMessage(TreatDemoScreen *screen)
{
    if (screen->window == nullptr) {
        return;
    }
    // The box is cleared under the same condition that let PrintMessage draw it; the window itself
    // is cleared either way.
    if (screen->framesLoaded) {
        WindowFrame_ClearMessageBox(screen->window, 0);
    }
    Window_ClearAndCopyToVram(screen->window);
}
