/*
 * Builds what the battle shows its screens with and takes it down again. BattleApp_InitGraphics
 * makes fonts, palettes and windows, decides from the archives whether the battle is drawn, adds
 * the screens, sprites, gauges, texture memory and text, and then starts the tasks that work on
 * them. BattleApp_FreeGraphics undoes this while heap 5 still exists. Both keep their results in
 * the BattleSystem, where null or 0 marks a piece that is not there, so that later steps and the
 * teardown can pass over it.
 */
#include "game/battle/battle_app.h"

#include "game/battle/battle_screens.h"
#include "game/battle/battle_system.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/party_lineup.h"
#include "game/battle/presentation_log.h"
#include "game/data/creature/creature.h"
#include "game/graphics/bg/bg_config.h"
#include "game/data/items/bag.h"
#include "game/graphics/sprites/cell_transfer.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/creature/creature_sprite_anim.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/palette/palette_blink.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/bg/window.h"
#include "game/link/comm.h"
#include "game/link/comm_field.h"
#include "game/move_animation/move_anim.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "tex_vram/tex_vram.h"

#include <cstdio>
#include <initializer_list>

namespace {

constexpr u32 kPictureBytes = 3'200;
constexpr s32 kSlideStart = -51;
constexpr u32 kSlidePriority = 1'200;
constexpr u32 kDisplayTaskPriority = 60'000;
constexpr u32 kAlarmTaskPriority = 50'000;
constexpr u32 kPaletteSizes[4] = { 512, 512, 448, 512 };
// Seven lines of 16 colours, the same range that BackUpAndFillPalettes covers with its first fill.
constexpr u32 kBackupColours = 112;
constexpr u32 kWindowCount = 3;
constexpr u32 kVramTransfers = 64;
constexpr s32 kSprites = 128;
constexpr u32 kBattleMessageBank = 368;
constexpr u32 kMessageLength = 320;
constexpr u32 kTextureBytes = 0x8000;
// Six palettes of 16 colours at 2 bytes each.
constexpr u32 kTexturePaletteBytes = 192;
constexpr u32 kHpBlinkLine = 11;
constexpr s32 kSubSurfaceY = 272 << 12;
constexpr u32 kTouchSamples = 4;
constexpr u8 kAnimSlots = 4;
constexpr s32 kCellTransfers = 4;

const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 32, 0x10000, 0x4000, G2D_MAPPING_1D_64K, G2D_MAPPING_1D_32K };
const u32 kResourceCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 32, 32, 32, 32, 0, 0 };

// The colour the background's palette starts from, by background and
// time-of-day class.
constexpr u16 kStartColours[6][3] = { { 31'569, 574, 24'064 }, { 31'569, 574, 24'064 }, { 31'569, 574, 24'064 },
    { 5'803, 5'803, 5'803 }, { 31'569, 574, 24'064 }, { 32'607, 23'391, 23'256 } };

void ClearBgPalettes()
{
    for (u16 *palette : { PaletteRam_GetMainBg(), PaletteRam_GetSubBg() }) {
        // Main and sub BG palette memory are the same size, 512 bytes or 256 colours each, so the
        // main size serves for both.
        for (u32 i = 0; i < PaletteRam_GetMainBgSize() / 2; i++) {
            palette[i] = 0;
        }
    }
}

void CreatePalettes(BattleSystem *system)
{
    system->paletteData = PaletteData_New(BATTLE_HEAP);
    // paletteData stays null, and LoadBackground, BackUpAndFillPalettes and FreePalettes each test
    // for that.
    if (system->paletteData == nullptr) {
        return;
    }
    PaletteData_SetTransferAll(system->paletteData, 1);
    for (u32 kind = 0; kind < 4; kind++) {
        PaletteData_AllocBuffers(system->paletteData, kind, kPaletteSizes[kind], BATTLE_HEAP);
        // Lines nothing loads start black: the set-up's backups copy them,
        // and the opening flash gives them back.
        PaletteData_Fill(system->paletteData, kind, PALETTE_BOTH, 0, 0, kPaletteSizes[kind] / 2);
    }
}

// The battle's own colours are kept; the screens open from the start
// colour and the intro fades them to the kept ones.
void BackUpAndFillPalettes(BattleSystem *system, u16 start)
{
    PaletteData *palettes = system->paletteData;
    if (palettes == nullptr) {
        return;
    }
    // Taken from the unfaded buffers before the fills below overwrite them. In spite of its name,
    // subPaletteBackup receives the main screen's sprite colours.
    const u16 *bg = PaletteData_GetUnfadedBuffer(palettes, PALETTE_KIND_MAIN_BG);
    const u16 *obj = PaletteData_GetUnfadedBuffer(palettes, PALETTE_KIND_MAIN_OBJ);
    for (u32 n = 0; n < kBackupColours; n++) {
        system->bgPaletteBackup[n] = bg != nullptr ? bg[n] : 0;
        system->subPaletteBackup[n] = obj != nullptr ? obj[n] : 0;
    }
    // The start colour replaces both copies of background colours 0 to 111 and 192 to 255. Colours
    // 160 to 191, the lines of the message frame and font, are blackened in the faded copy only,
    // so their real values survive in the unfaded one.
    PaletteData_Fill(palettes, PALETTE_KIND_MAIN_BG, PALETTE_BOTH, start, 0, 112);
    PaletteData_Fill(palettes, PALETTE_KIND_MAIN_BG, PALETTE_BOTH, start, 192, 256);
    PaletteData_Fill(palettes, PALETTE_KIND_MAIN_OBJ, PALETTE_BOTH, start, 0, 223);
    PaletteData_Fill(palettes, PALETTE_KIND_MAIN_BG, PALETTE_FADED, 0, 160, 192);
    // The sub screen also loses only its faded copy, the layers to black and the sprites to white;
    // its loaded colours remain to be faded back in.
    PaletteData_Fill(palettes, PALETTE_KIND_SUB_BG, PALETTE_FADED, 0, 0, 255);
    PaletteData_Fill(palettes, PALETTE_KIND_SUB_OBJ, PALETTE_FADED, 0xFFFF, 0, 255);
}

void FreePalettes(BattleSystem *system)
{
    if (system->paletteData == nullptr) {
        return;
    }
    // The buffers are reached through the palette data, so they have to go before it.
    for (u32 kind = 0; kind < 4; kind++) {
        PaletteData_FreeBuffers(system->paletteData, kind);
    }
    PaletteData_Free(system->paletteData);
    system->paletteData = nullptr;
}

// Archives 7 and 27 whole and with the background's members, and every
// battler's animation archive open: else nothing is drawn.
bool ArchivesPresent(BattleSystem *system)
{
    if (!BattleApp_HaveScreenArchives(system)) {
        return false;
    }
    // Every battler below battlerCount must already have its display, as the pointer is not
    // tested. One battler without an archive leaves the whole battle undrawn.
    for (u32 i = 0; i < system->battlerCount; i++) {
        if (system->battlers[i]->animArchive == nullptr) {
            return false;
        }
    }
    return true;
}

// Makes the menu object only. The archives are closed again at once, and LoadBottomScreenGraphics
// opens them anew when the layers are ready.
void CreateBottomScreen(BattleSystem *system)
{
    ArchiveHandle *backgrounds = system->undrawn ? nullptr : Archive_Open(BATTLE_BG_ARCHIVE, BATTLE_HEAP);
    ArchiveHandle *objects = system->undrawn ? nullptr : Archive_Open(BATTLE_OBJ_ARCHIVE, BATTLE_HEAP);
    system->bottomScreen = BattleMenu_New(backgrounds, objects, system,
        BattleSystem_GetTrainerGender(system, system->ownNetId), system->bottomScreenData);
    for (ArchiveHandle *archive : { backgrounds, objects }) {
        if (archive != nullptr) {
            Archive_Close(archive);
        }
    }
}

// Has to follow BattleApp_InitBackground, which makes the menu's layers and clears the sub
// screen's character memory; graphics loaded earlier would be wiped.
void LoadBottomScreenGraphics(BattleSystem *system)
{
    ArchiveHandle *backgrounds = system->undrawn ? nullptr : Archive_Open(BATTLE_BG_ARCHIVE, BATTLE_HEAP);
    ArchiveHandle *objects = system->undrawn ? nullptr : Archive_Open(BATTLE_OBJ_ARCHIVE, BATTLE_HEAP);
    BattleMenu_LoadGraphics(system->bottomScreen);
    BattleMenu_ShowScreen(backgrounds, objects, system->bottomScreen, BATTLE_MENU_BLANK, 1, nullptr);
    BattleMenu_CreateBallRows(objects, system->bottomScreen);
    for (ArchiveHandle *archive : { backgrounds, objects }) {
        if (archive != nullptr) {
            Archive_Close(archive);
        }
    }
}

// Sprites show the presentation's pictures from archive 27: an undrawn
// battle, or one without the default cell animations, makes none.
void CreateSprites(BattleSystem *system)
{
    // Leaving here keeps spriteSystem null, which is what the teardown and the bottom screen's
    // resume test before they touch any sprites.
    if (system->undrawn || !FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return;
    }
    system->spriteSystem = SpriteSystem_New(BATTLE_HEAP);
    if (system->spriteSystem == nullptr) {
        return;
    }
    SpriteSystem_InitRendering(system->spriteSystem, &kRendering, &kChars, 16);
    // The last 512 bytes of OBJ characters and palettes 14 and 15 stay the
    // presentation's own.
    SpriteRenderer_ReserveObjCharTail(1, G2D_MAPPING_1D_64K);
    SpriteRenderer_ReservePalettes14And15(1);
    // Made after both reservations, so that the resources it loads stay out of the reserved space.
    system->spriteManager = SpriteSystem_NewManager(system->spriteSystem);
    // The system can stand without a manager, which is why BattleSystem_FreeGraphics tests and
    // frees the two separately.
    if (system->spriteManager != nullptr) {
        SpriteSystem_InitSpriteList(system->spriteSystem, system->spriteManager, kSprites);
        SpriteSystem_InitResources(system->spriteSystem, system->spriteManager, kResourceCapacities);
    }
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(system->spriteSystem), 0, kSubSurfaceY);
}

// The link layer draws the icon (its strength from the link) only while
// a link runs; a local battle leaves it hidden.
void ShowWirelessIcon()
{
    if (Comm_IsLinkActive()) {
        WirelessIcon_Show();
    }
}

void InitBattlers(BattleSystem *system)
{
    // A terrain past the end is shown as the last one.
    const u32 terrain = system->terrain > BATTLE_TERRAIN_MAX ? BATTLE_TERRAIN_MAX : system->terrain;
    for (u32 side = 0; side < 2; side++) {
        BattlePlatform_Init(&system->platforms[side], system, side, terrain);
    }
    for (u32 i = 0; i < system->battlerCount; i++) {
        // A slot outside the party has no creature to ask, so the count is checked before the
        // creature is fetched: with a party of 3, slots 0 to 2 are read and slot 3 or higher gives
        // ball 0.
        const u32 slot = system->ctx->partySlot[i];
        const u32 ball = slot < BattleSystem_GetPartyCount(system, i)
            ? Creature_GetValue(BattleSystem_GetPartyCreature(system, i, slot), CREATURE_VALUE_BALL, nullptr)
            : 0;
        BattlerDisplay_CreateBallThrow(system, system->battlers[i], ball);
    }
    ShowWirelessIcon();
}

void CreateText(BattleSystem *system)
{
    // Without the message archive the battle prints nothing.
    if (!Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        std::fprintf(stderr, "battle: no message archive; the battle's messages stay empty\n");
    } else {
        system->msgLoader
            = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kBattleMessageBank, BATTLE_HEAP);
        system->msgLoaderBank0 = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, 0, BATTLE_HEAP);
    }
    // Made with or without the archive, so that text can still be put together when both loaders
    // are null.
    system->strTemplate = StringTemplate_New(BATTLE_HEAP);
    system->msgBuffer = String_New(kMessageLength, BATTLE_HEAP);
}

// The loaders are null when the message archive was absent, so each piece is tested on its own;
// clearing the pointers lets a repeated call find nothing to free.
void FreeText(BattleSystem *system)
{
    if (system->msgBuffer != nullptr) {
        String_Free(system->msgBuffer);
    }
    for (MessageLoader *loader : { system->msgLoader, system->msgLoaderBank0 }) {
        if (loader != nullptr) {
            MessageLoader_Free(loader);
        }
    }
    if (system->strTemplate != nullptr) {
        StringTemplate_Free(system->strTemplate);
    }
    system->msgBuffer = nullptr;
    system->msgLoader = nullptr;
    system->msgLoaderBank0 = nullptr;
    system->strTemplate = nullptr;
}

// Each task keeps the system pointer, so BattleApp_FreeGraphics has to remove all three before the
// system goes. The slide runs from the V-blank list, where the layer can be moved between two
// pictures.
void StartTasks(BattleSystem *system)
{
    system->displayTask = SysTask_Create(BattleApp_DisplayTask, system, kDisplayTaskPriority);
    system->lowHpAlarmTask = SysTask_Create(BattleApp_LowHpAlarmTask, system, kAlarmTaskPriority);
    system->slideTask = SysTask_CreateOnVBlankList(BattleApp_SlideMessageLayerTask, system, kSlidePriority);
}

// Takes the address of the field so that it can clear it, which makes a second removal do nothing.
void RemoveTask(SysTask **task)
{
    if (*task != nullptr) {
        SysTask_Remove(*task);
        *task = nullptr;
    }
}

// Leaves the bytes untouched unless this is a playback with a readable setup. Battle_ReadSetup
// fills the view, so it has to succeed before the loop may use it.
void CopyPlaybackBytes(BattleSystem *system)
{
    BattleSetupView view;
    if (!BattleSystem_IsPlayback(system) || system->setup == nullptr || !Battle_ReadSetup(system->setup, &view)) {
        return;
    }
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        system->playbackBytes[i] = view.playbackBytes[i];
    }
}

} // namespace

u16 BattleApp_GetStartColour(const BattleSystem *system)
{
    // The same clamp as in BattleApp_GetBackgroundPaletteMember, so the start colour and the
    // palette belong to the same background, and the index stays within the table's six rows.
    const u32 background = system->background > 5 ? 0 : system->background;
    // Red is in the low 5 bits: background 0 in class 0 gives 31,569 = 17 + 26 x 32 + 30 x 1,024,
    // a light blue. Background 3 has the same colour in all three classes. The class must be 0 to
    // 2.
    return kStartColours[background][BattleSystem_GetTimeOfDayClass(system)];
}

// Must come before BattleApp_ReserveTextureVram, which allocates from the texture and palette
// managers set up here. BattleApp_InitGraphics carries on whatever this returns.
bool BattleApp_Init3D(BattleSystem *system)
{
    system->render3d = Render3D_New(BATTLE_HEAP, 0, 2, 0, 2, BattleApp_Setup3D);
    return system->render3d != nullptr;
}

bool BattleApp_ReserveTextureVram(BattleSystem *system)
{
    // Both keys are requested before either is tested. If only one is granted, it stays in the
    // system until BattleApp_FreeGraphics gives it back; 0 means there is none.
    system->texVramKey = Gfd_AllocTexVram(kTextureBytes, 0, 0);
    system->plttVramKey = Gfd_AllocPlttVram(kTexturePaletteBytes, 0, 0);
    if (system->texVramKey == 0 || system->plttVramKey == 0) {
        Debug_AssertFailed();
        return false;
    }
    // An undrawn battle, or one without the shadow archive, has no creature sprite manager; the
    // memory is reserved all the same.
    if (system->creatureSprites != nullptr) {
        CreatureSprite_SetTextureVram(system->creatureSprites, TexVramKey_GetAddress(system->texVramKey),
            TexVramKey_GetSize(system->texVramKey));
        CreatureSprite_SetPaletteVram(system->creatureSprites, PlttVramKey_GetAddress(system->plttVramKey),
            PlttVramKey_GetSize(system->plttVramKey));
    }
    return true;
}

// An undrawn battle returns false but is still given its windows, menu, text and tasks, so the
// code that runs it finds them there. The order of the steps matters throughout, and undrawn must
// be settled before the menu, background and sprite steps that read it.
bool BattleApp_InitGraphics(BattleSystem *system)
{
    ClearBgPalettes();
    BattleApp_Init3D(system);
    HBlank_ClearCallback();
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_Load(BATTLE_NUMBER_FONT_SLOT, BATTLE_HEAP);
        system->numberFont = NumberFont_New(14, 2, 15, BATTLE_HEAP);
    }
    // Two names for one font, so it is freed once and both pointers are cleared together. Both are
    // null without the font archive.
    system->numberFontAlt = system->numberFont;
    CreatePalettes(system);
    system->bgConfig = Bg_NewConfig(BATTLE_HEAP);
    system->windows = Window_NewArray(BATTLE_HEAP, kWindowCount);
    for (BattleCreaturePicture &picture : system->creaturePictures) {
        picture.tiles = static_cast<u8 *>(Heap_AllocFromHead(BATTLE_HEAP, kPictureBytes));
    }
    VramTransfer_Init(kVramTransfers, BATTLE_HEAP);
    system->vramQueueMade = true;

    system->undrawn = !ArchivesPresent(system);
    if (system->undrawn) {
        std::fprintf(stderr, "battle: archive 7, 27 or 147 is missing or short; the battle runs undrawn\n");
    }
    CreateBottomScreen(system);
    BattleApp_InitBackground(system);
    BattleApp_AddMessageWindow(system);
    // Made before the sprite system registers its 32 states: made later,
    // they would take the middleware's place and orphan the transfers of
    // every streamed sprite made before (the opening balls drew nothing).
    system->cellTransfers = CellTransfer_New(kCellTransfers, BATTLE_HEAP);
    CreateSprites(system);
    LoadBottomScreenGraphics(system);
    if (!system->undrawn && Archive_Exists(CREATURE_SHADOW_ARCHIVE)) {
        system->creatureSprites = CreatureSprite_NewManager(BATTLE_HEAP);
    }
    BattleSystem_CreateAllGauges(system);
    // Follows the creature sprite manager, because this is where the manager learns which texture
    // and palette memory it may use.
    BattleApp_ReserveTextureVram(system);
    system->moveAnim = MoveAnim_Create(BATTLE_HEAP);
    InitBattlers(system);
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(kTouchSamples);
    CreateText(system);

    // Waits until the background, menu, gauges and battlers have loaded their colours. A palette
    // loaded after this would be absent from the backups and would show through the start colour.
    BackUpAndFillPalettes(system, BattleApp_GetStartColour(system));
    system->hpBlink = PaletteBlink_Start(system->paletteData, 0, kHpBlinkLine, BATTLE_HEAP);
    // Paused from the start, so that nothing blinks until the mode is changed.
    if (system->hpBlink != nullptr) {
        PaletteBlink_SetMode(system->hpBlink, PALETTE_BLINK_REQUEST_PAUSE);
    }
    // The field and the layer get the same value, so the slide begins from the position that is on
    // screen.
    system->slideOffset = kSlideStart;
    if (system->bgConfig != nullptr) {
        Bg_SetOffset(system->bgConfig, BATTLE_MESSAGE_LAYER, BG_OP_SET_Y, kSlideStart);
    }
    StartTasks(system);
    BattleSystem_SetTextOptions(system);
    if (system->bagCursor != nullptr) {
        BagCursor_ResetBattle(system->bagCursor);
    }
    system->creatureAnimPlayer = CreatureSpriteAnim_NewPlayer(BATTLE_HEAP, kAnimSlots, 0);
    CopyPlaybackBytes(system);
    return !system->undrawn;
}

// Needs heap 5 and the system intact, since it frees from one and reads the other throughout.
// Pieces go before the things they were made from, and the pointers are cleared on the way.
void BattleApp_FreeGraphics(BattleSystem *system)
{
    if (system->overlayMode != 0) {
        BattleSystem_SetOverlayMode(system, 0);
    }
    // Both screens turn black before anything is freed, so the teardown is not seen.
    ScreenWipe_SetBrightnessToColor(0, 0);
    ScreenWipe_SetBrightnessToColor(1, 0);
    for (BattleCreaturePicture &picture : system->creaturePictures) {
        if (picture.tiles != nullptr) {
            Heap_Free(picture.tiles);
            picture.tiles = nullptr;
        }
    }
    if (system->hpBlink != nullptr) {
        PaletteBlink_Free(system->hpBlink);
        system->hpBlink = nullptr;
    }
    FreeText(system);
    FreePalettes(system);
    if (system->creatureAnimPlayer != nullptr) {
        CreatureSpriteAnim_FreePlayer(system->creatureAnimPlayer);
        system->creatureAnimPlayer = nullptr;
    }
    MoveAnim_Delete(system->moveAnim);
    system->moveAnim = nullptr;
    // The next screen opens on the backdrop the battle leaves: black, as
    // the battle's own fade-out would have left it.
    ClearBgPalettes();
    // A lineup still up when the battle ends goes with its sprites.
    for (u32 side = 0; side < 2; side++) {
        // Lineups are deleted while the sprite manager still exists; BattleSystem_FreeGraphics
        // below frees it.
        PartyLineup_Delete(BattleSystem_GetPartyLineup(system, side));
        BattleSystem_SetPartyLineup(system, side, nullptr);
    }
    BattleSystem_DeleteAllGauges(system);
    if (system->creatureSprites != nullptr) {
        CreatureSprite_FreeManager(system->creatureSprites);
        system->creatureSprites = nullptr;
    }
    // A display state of 2 means the graphics went already; what is left
    // (the V-blank queue, sprites, layers) would outlive heap 5 otherwise,
    // and every free below finds a freed piece gone.
    BattleSystem_FreeGraphics(system);
    // These switches belong to the text printer and would carry over into the next screen's text
    // if left on.
    TextRender_SetAutoScroll(0);
    TextRender_SetCanSpeedUp(0);
    TextRender_SetTouchAdvance(0);
    // Window array and bgConfig both have to last through BattleSystem_FreeGraphics, which removes
    // window 0 and frees the tilemap buffers through them. The count must match the one given to
    // Window_NewArray.
    if (system->windows != nullptr) {
        Window_FreeArray(system->windows, kWindowCount);
        system->windows = nullptr;
    }
    if (system->bgConfig != nullptr) {
        Heap_Free(system->bgConfig);
        system->bgConfig = nullptr;
    }
    BattleSystem_FreeBgTileCopy(system);
    if (system->numberFont != nullptr) {
        NumberFont_Free(system->numberFont);
        system->numberFont = nullptr;
        system->numberFontAlt = nullptr;
    }
    Font_Unload(BATTLE_NUMBER_FONT_SLOT);
    RemoveTask(&system->displayTask);
    RemoveTask(&system->lowHpAlarmTask);
    RemoveTask(&system->slideTask);
    TouchScreen_StopSampling();
    // The keys are returned before Render3D_Free, as the managers that granted them were set up
    // with the 3D state.
    if (system->texVramKey != 0) {
        Gfd_FreeTexVram(system->texVramKey);
        system->texVramKey = 0;
    }
    if (system->plttVramKey != 0) {
        Gfd_FreePlttVram(system->plttVramKey);
        system->plttVramKey = 0;
    }
    Render3D_Free(system->render3d);
    system->render3d = nullptr;
    // The managers' work memory was on heap 5, which goes next: whoever
    // allocates video memory before the next 3D state gets nothing.
    Gfd_ResetVramHooks();
    // The alarm's task was removed above, so a sound still playing would have nothing left to stop
    // it.
    if (BattleSystem_GetAlarmState(system) != 0) {
        Sound_StopEffect(BATTLE_LOW_HP_SOUND, 0);
    }
    // Goes after the sprites, whose streamed cells are transferred through it.
    if (system->cellTransfers != nullptr) {
        CellTransfer_Free(system->cellTransfers);
        system->cellTransfers = nullptr;
    }
}
