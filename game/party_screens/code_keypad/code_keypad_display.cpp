// The code keypad's screens: the lower screen's keypad (archive 159's
// background, the digit row, dashes, cursors, the press pop and the two
// bouncing buttons with their printed labels) and the upper screen's
// prompt in a message box, the blends and the V-blank work. The logic
// (code_keypad.cpp) keeps every place, animation and scale; the sprites
// follow it once a frame, so the keypad works the same without its data.
#include "game/party_screens/code_keypad/code_keypad_internal.h"

#include "fs/fs_file.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/comm_field.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_display.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = CODE_INPUT_HEAP_ID;
constexpr u32 kArchive = CODE_INPUT_GRAPHICS_ARCHIVE;
constexpr u32 kFontPaletteArchive = ARCHIVE_ID_FONTS;
constexpr u32 kFontPaletteMember = 7;
// Resource ids: a set's characters, palette, cells and animations share one, while kLabelPalette
// names a palette alone.
constexpr s32 kDigitSet = 1000;
constexpr s32 kCursorSet = 1001;
constexpr s32 kButtonSet = 1002;
constexpr s32 kLabelPalette = 1003;
constexpr u32 kMainLayer = 1;
constexpr u32 kPromptLayer = 4;
constexpr u32 kSubLayer = 5;
constexpr u16 kFrameTile = 1;
constexpr u8 kFramePalette = 11;
constexpr u8 kTextPalette = 12;
constexpr u16 kPromptBaseTile = 100;
constexpr u32 kLabelFont = 2;
constexpr u32 kPromptFont = 1;
constexpr u32 kLabelColours = 15u << 16 | 13u << 8 | 2u;
constexpr u32 kLabelWidthTiles = 10;
constexpr u32 kBackLabelEntry = 2;
constexpr u32 kOkLabelEntry = 3;
constexpr u32 kIconColour = 224;
constexpr s32 kObjModeSemiTransparent = 1;
constexpr u8 kDoubleSizeAffine = 2;

const VramBankTemplate kBanks = { 1, 0, 0x80, 0, 0x10, 0, 0x100, 0, 6, 0x60 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 96, 0x10000, 0x4000, G2D_MAPPING_1D_64K, G2D_MAPPING_1D_32K };
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 96, 32, 64, 64, 16, 16 };

struct LayerRow {
    u32 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// Layer numbers from 4 up are the upper screen's, so 4 and 5 are its BG0 and BG1. A lower priority
// number is drawn in front, which puts the prompt's layer over the background picture.
constexpr LayerRow kLayers[] = {
    { kMainLayer, 0, 1, 1 },
    { kPromptLayer, 13, 0, 0 },
    { kSubLayer, 14, 1, 1 },
};

// A missing archive is told once by the set-up.
bool HasMember(u32 archive, u32 member)
{
    if (!Archive_Exists(archive)) {
        return false;
    }
    if (!Archive_HasMemberById(archive, member, 8)) {
        std::fprintf(stderr, "code keypad: archive %u member %u is missing or short\n", archive, member);
        return false;
    }
    return true;
}

// A first byte of 0x10 marks LZ77 data in the console's own format, and the result tells the
// loaders to unpack it. The callers test the member with HasMember beforehand.
int Compression(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// Copies sprite, palette and layer changes during the blank, while no line is being drawn. The two
// null tests are needed because the callback is set even when the layer configuration or the
// palette data could not be made.
void VBlank(void *data)
{
    auto *pad = static_cast<CodeInput *>(data);
    VramTransfer_RunAll();
    SpriteSystem_TransferOam();
    if (pad->paletteData != nullptr) {
        PaletteData_TransferToVram(pad->paletteData);
    }
    if (pad->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(pad->bgConfig);
    }
}

void InitLayers(CodeInput *pad)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    for (const LayerRow &row : kLayers) {
        BgTemplate t {};
        t.bufferSize = 2048;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = row.screenBase;
        t.charBase = row.charBase;
        t.priority = row.priority;
        Bg_InitLayer(pad->bgConfig, row.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(pad->bgConfig, row.layer);
    }
    // The characters of both screens from their layers' bases; the upper
    // screen's second base stops short of its layers' screens.
    Bg_ClearTilesRange(kMainLayer, 0x8000, 0, kHeap);
    Bg_ClearTilesRange(kPromptLayer, 0x4000, 0, kHeap);
    // Character base 1 starts at 0x4000 and screen base 13 at 13 * 0x800 = 0x6800, which leaves
    // 0x2800 bytes. Clearing more would run into the prompt layer's tilemap.
    Bg_ClearTilesRange(kSubLayer, 0x2800, 0, kHeap);
    Display_SetMainLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ);
}

// The sets' twelve members and the sprite list's default animation.
bool SpritesReadable()
{
    if (!Archive_Exists(kArchive) || !FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return false;
    }
    // Three sets of four members, checked together, since the display has either all its sprites
    // or none.
    for (u32 m = 0; m < 12; ++m) {
        if (!HasMember(kArchive, m)) {
            return false;
        }
    }
    return true;
}

void InitSprites(CodeInput *pad)
{
    if (!SpritesReadable()) {
        return;
    }
    pad->spriteSystem = SpriteSystem_New(kHeap);
    if (pad->spriteSystem == nullptr) {
        return;
    }
    VramTransfer_Init(32, kHeap);
    SpriteSystem_InitRendering(pad->spriteSystem, &kRendering, &kChars, 32);
    pad->spriteManager = SpriteSystem_NewManager(pad->spriteSystem);
    if (pad->spriteManager == nullptr) {
        // Undone in full, so a set spriteSystem means that the manager and the transfer queue
        // exist too. CodeInputDisplay_Free relies on this, and the set-up and update take a null
        // spriteManager as the sign that there are no sprites.
        SpriteSystem_Free(pad->spriteSystem);
        pad->spriteSystem = nullptr;
        VramTransfer_Free();
        return;
    }
    SpriteSystem_InitSpriteList(pad->spriteSystem, pad->spriteManager, 128);
    SpriteSystem_InitResources(pad->spriteSystem, pad->spriteManager, kCapacities);
    // 192 pixels in 20.12 fixed point: the upper screen's sprites are placed one screen height
    // away from the lower screen's, so that a sprite does not show on both.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(pad->spriteSystem), 0, 192 * 4096);
}

void LoadLayerGraphics(CodeInput *pad, u32 layer, u32 tiles, u32 palette, u32 tilemap, u32 kind)
{
    // Each part is loaded on its own, so a missing one leaves the other two in use. The 32 bytes
    // of palette are one row of 16 colours.
    if (HasMember(kArchive, tiles)) {
        Graphics_LoadBgTiles(kArchive, tiles, pad->bgConfig, layer, 0, 0, Compression(tiles), kHeap);
    }
    if (HasMember(kArchive, tilemap)) {
        Graphics_LoadBgTilemap(kArchive, tilemap, pad->bgConfig, layer, 0, 0, Compression(tilemap), kHeap);
    }
    if (HasMember(kArchive, palette)) {
        PaletteData_LoadFromArchive(pad->paletteData, kArchive, palette, kHeap, kind, 32, 0);
    }
}

// Sprite set id from members {chars, palette, cells, animations} from base.
bool LoadSpriteSet(CodeInput *pad, s32 id, u32 base, u32 paletteCount)
{
    for (u32 m = base; m < base + 4; ++m) {
        if (!HasMember(kArchive, m)) {
            return false;
        }
    }
    SpriteSystem *system = pad->spriteSystem;
    SpriteManager *manager = pad->spriteManager;
    // The loads stop at the first failure. The palette load reports a slot, negative on failure,
    // hence its own comparison, while the others count as done when non-zero. All four parts get
    // the same id, which lets AddSprite name a whole set by one number.
    return SpriteSystem_LoadChars(system, manager, kArchive, base, Compression(base), SPRITE_SCREEN_MAIN, id)
        && SpriteSystem_LoadPaletteWithPaletteData(pad->paletteData, PALETTE_KIND_MAIN_OBJ, system, manager, kArchive,
               base + 1, 0, static_cast<s32>(paletteCount), SPRITE_SCREEN_MAIN, id)
            >= 0
        && SpriteSystem_LoadCellBank(system, manager, kArchive, base + 2, Compression(base + 2), id)
        && SpriteSystem_LoadCellAnimBank(system, manager, kArchive, base + 3, Compression(base + 3), id);
}

SpriteHandle *AddSprite(CodeInput *pad, s32 set, s16 x, s16 y, u16 animation, s32 priority, s32 palette = 0)
{
    SpriteHandleTemplate t {};
    t.palette = palette;
    t.x = x;
    t.y = y;
    t.sequence = animation;
    t.priority = priority;
    t.screen = SPRITE_SCREEN_MAIN;
    // All resource kinds take the set's id except the two multi-cell ones below, where -1 stands
    // for none.
    for (s32 &id : t.resourceIds) {
        id = set;
    }
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(pad->spriteSystem, pad->spriteManager, &t);
    // A handle whose sprite could not be made is given back, so callers get either a working
    // handle or null and need just one test.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        if (animation >= SpriteHandle_GetAnimationCount(handle)) {
            SpriteHandle_SetAnimation(handle, 0);
        }
        SpriteHandle_SetAutoAnimate(handle, 1);
    }
    return handle;
}

void MakeRowSprites(CodeInput *pad)
{
    u32 n = 0;
    u32 dash = 0;
    for (u32 j = 0; j < pad->totalDigits; ++j) {
        CodeInputDigit &digit = pad->digits[j];
        // n counts digits and dashes together, so in 4-4-4 the first dash stands at 76 + 8 * 4 =
        // 108 and digit 4 at 116. These are the places of the closed row, and
        // CodeInputDisplay_Update moves the sprites to the current layout.
        digit.sprite = AddSprite(pad, kDigitSet, static_cast<s16>(76 + 8 * n++), digit.y,
            static_cast<u16>(digit.animation), 10);
        if (digit.sprite != nullptr) {
            // A scaled sprite is clipped to its own box. Double size doubles that box and leaves
            // room for the scale of 1.2 that a growing digit reaches.
            SpriteHandle_SetAffineMode(digit.sprite, kDoubleSizeAffine);
        }
        if (dash < pad->separatorCount && pad->separators[dash].lastDigit == j) {
            // 22 comes right after the digits' animations, 0 to 21.
            pad->separators[dash].sprite = AddSprite(pad, kDigitSet, static_cast<s16>(76 + 8 * n++), digit.y, 22, 10);
            ++dash;
        }
    }
}

void MakeCursorSprites(CodeInput *pad)
{
    pad->digitCursorSprite = AddSprite(pad, kCursorSet, 0, 0, 0, 0);
    pad->keyCursorSprite = AddSprite(pad, kCursorSet, 0, 0, 1, 0);
    pad->pressSprite = AddSprite(pad, kCursorSet, 0, 0, 1, 0);
    // These two start hidden: the key cursor waits for key use, the pop for an entered digit.
    // Being semi-transparent, they are mixed with the background by the blend that
    // CodeInputDisplay_Init sets.
    for (SpriteHandle *handle : { pad->keyCursorSprite, pad->pressSprite }) {
        if (handle != nullptr) {
            SpriteHandle_SetObjMode(handle, kObjModeSemiTransparent);
            SpriteHandle_SetDrawFlag(handle, 0);
        }
    }
}

void MakeButtons(CodeInput *pad)
{
    s16 x = 0;
    s16 y = 0;
    CodeInput_GetKeyCentre(CODE_INPUT_KEY_BACK, &x, &y);
    pad->backButton.sprite = AddSprite(pad, kButtonSet, x, y, 0, 10);
    CodeInput_GetKeyCentre(CODE_INPUT_KEY_OK, &x, &y);
    // The last argument picks the second palette of the set, which is why the button set is loaded
    // with two.
    pad->okButton.sprite = AddSprite(pad, kButtonSet, x, y, 0, 10, 1);
}

// A button's label: its text centred in 80 pixels of an off-screen window,
// shown as a text sprite over the button.
void MakeLabel(CodeInput *pad, CodeInputButton *button, u32 key, u32 entry, PaletteProxy *proxy)
{
    String *text = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, CODE_INPUT_MESSAGE_BANK, entry, kHeap);
    if (text == nullptr) {
        return;
    }
    Window window;
    Window_Init(&window);
    Window_AddOffscreen(pad->bgConfig, &window, kLabelWidthTiles, 2, 0, 2);
    // The window is a scratch surface, removed once the sprite is made, while the character space
    // stays with the button until CodeInputDisplay_Free. Without text, pixels or space the button
    // is shown unlabelled.
    if (window.pixels != nullptr) {
        const u32 x = Font_GetCenteredX(kLabelFont, text, 0, 80);
        TextPrinter_AddWithColors(&window, kLabelFont, text, x, 0, TEXT_PRINTER_INSTANT_NO_COPY, kLabelColours,
            nullptr);
        const u32 size = TextSprite_GetCharSize(&window, SPRITE_SCREEN_MAIN, kHeap);
        // labelCharsTaken records that there is space to give back, apart from whether the label's
        // sprite could be made.
        button->labelCharsTaken = CharTransfer_AllocSpace(static_cast<s32>(size), true, SPRITE_SCREEN_MAIN,
                                      &button->labelChars)
            != 0;
        if (button->labelCharsTaken) {
            s16 cx = 0;
            s16 cy = 0;
            CodeInput_GetKeyCentre(key, &cx, &cy);
            TextSpriteTemplate t {};
            t.manager = pad->textSprites;
            t.window = &window;
            t.list = SpriteSystem_GetSpriteList(pad->spriteManager);
            t.paletteProxy = proxy;
            t.charOffset = static_cast<u32>(button->labelChars.offset);
            // 40 is half of the label's 80 pixels, so back at 64, 176 gets its label at 24, 169.
            // UpdateButton uses the same offsets each frame, and the two places must be changed
            // together.
            t.x = cx - 40;
            t.y = cy - 7;
            t.bgPriority = 0;
            t.screen = SPRITE_SCREEN_MAIN;
            t.heapId = kHeap;
            button->label = TextSprite_New(&t);
        }
        Window_Remove(&window);
    }
    String_Free(text);
}

void MakeLabels(CodeInput *pad)
{
    if (!Archive_Exists(TEXT_SPRITE_ARCHIVE_ID) || !Archive_Exists(ARCHIVE_ID_FONTS)
        || !Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        std::fprintf(stderr, "code keypad: the buttons' labels cannot be shown\n");
        return;
    }
    pad->textSprites = TextSprite_NewManager(2, kHeap);
    if (pad->textSprites == nullptr) {
        return;
    }
    Font_Load(kLabelFont, kHeap);
    // Noted at once, so that the font is unloaded even when the palette below fails and no label
    // is made.
    pad->fontLoaded = true;
    if (SpriteSystem_LoadPaletteWithPaletteData(pad->paletteData, PALETTE_KIND_MAIN_OBJ, pad->spriteSystem,
            pad->spriteManager, kFontPaletteArchive, kFontPaletteMember, 0, 1, SPRITE_SCREEN_MAIN, kLabelPalette)
        < 0) {
        return;
    }
    PaletteProxy *proxy = SpriteSystem_GetPaletteProxy(pad->spriteManager, kLabelPalette);
    MakeLabel(pad, &pad->backButton, CODE_INPUT_KEY_BACK, kBackLabelEntry, proxy);
    MakeLabel(pad, &pad->okButton, CODE_INPUT_KEY_OK, kOkLabelEntry, proxy);
}

void MakePrompt(CodeInput *pad)
{
    const u32 style = pad->args.options != nullptr ? Options_GetFrame(pad->args.options) : 0;
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadMessageBoxGraphics(pad->bgConfig, kPromptLayer, kFrameTile, kFramePalette,
            static_cast<u8>(style), kHeap);
        // A palette number times 16 is its first colour: the frame's 11 starts at 176 and the
        // text's 12 at 192, so the two 16-colour rows lie side by side.
        PaletteData_LoadFromArchive(pad->paletteData, ARCHIVE_ID_WINDOW_FRAMES,
            WindowFrame_GetMessageBoxPaletteMember(style), kHeap, PALETTE_KIND_SUB_BG, 32, kFramePalette * 16);
    }
    if (Archive_Exists(kFontPaletteArchive)) {
        PaletteData_LoadFromArchive(pad->paletteData, kFontPaletteArchive, kFontPaletteMember, kHeap,
            PALETTE_KIND_SUB_BG, 32, kTextPalette * 16);
    }
    Window_Add(pad->bgConfig, &pad->prompt, kPromptLayer, 2, 21, 27, 2, kTextPalette, kPromptBaseTile);
    pad->promptAdded = true;
    Window_FillColor(&pad->prompt, 15);
    // Without the frame archive the box has no border, and without messages or fonts it stays
    // empty, but the window is still put on the screen.
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_DrawMessageBox(&pad->prompt, 1, kFrameTile, kFramePalette);
    }
    String *text = Archive_Exists(ARCHIVE_ID_MESSAGES) && Archive_Exists(ARCHIVE_ID_FONTS)
        ? MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, CODE_INPUT_MESSAGE_BANK, pad->args.messageEntry, kHeap)
        : nullptr;
    if (text != nullptr) {
        TextPrinter_Add(&pad->prompt, kPromptFont, text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, nullptr);
        String_Free(text);
    }
    Window_PutAndCopy(&pad->prompt);
}

void LoadIconPalette(CodeInput *pad)
{
    void *colours = WirelessIcon_LoadPalette(kHeap);
    if (colours != nullptr) {
        // The icon's colours go through the palette buffers, because VBlank copies those out and
        // would cover colours written to the screen's palette directly. The loaded copy belongs to
        // this function and is freed after that. 224 is 14 * 16, the start of a palette row.
        PaletteData_LoadBuffer(pad->paletteData, colours, PALETTE_KIND_SUB_OBJ, kIconColour, 32);
        Heap_Free(colours);
    }
}

void Show(SpriteHandle *handle, bool shown)
{
    if (handle != nullptr) {
        SpriteHandle_SetDrawFlag(handle, shown ? 1 : 0);
    }
}

void Animate(SpriteHandle *handle, u32 animation)
{
    // A number past the data's animations leaves the current one in place. Setting it just on a
    // change matters, as this runs each frame and would otherwise keep restarting the animation.
    if (handle != nullptr && animation < SpriteHandle_GetAnimationCount(handle)) {
        SpriteHandle_SetAnimationIfChanged(handle, animation);
    }
}

void UpdateButton(CodeInputButton *button, u32 key)
{
    Animate(button->sprite, button->animation);
    if (button->label != nullptr) {
        s16 x = 0;
        s16 y = 0;
        CodeInput_GetKeyCentre(key, &x, &y);
        // labelLift raises the label by a pixel along with the button's second bounce picture: its
        // y goes from 169 to 168 and back.
        TextSprite_SetPosition(button->label, x - 40, y - 7 - button->labelLift);
    }
}

} // namespace

void CodeInputDisplay_Init(CodeInput *pad)
{
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
    pad->bgConfig = Bg_NewConfig(kHeap);
    pad->paletteData = PaletteData_New(kHeap);
    if (pad->paletteData != nullptr) {
        PaletteData_SetTransferAll(pad->paletteData, 1);
        for (u32 kind : { PALETTE_KIND_MAIN_BG, PALETTE_KIND_SUB_BG, PALETTE_KIND_MAIN_OBJ, PALETTE_KIND_SUB_OBJ }) {
            PaletteData_AllocBuffers(pad->paletteData, kind, 512, kHeap);
            // 512 bytes are 256 colours of 2 bytes. Both buffers start black, so VBlank has no
            // leftover memory to copy before the graphics are loaded.
            std::memset(PaletteData_GetUnfadedBuffer(pad->paletteData, kind), 0, 512);
            std::memset(PaletteData_GetFadedBuffer(pad->paletteData, kind), 0, 512);
        }
    }
    if (pad->bgConfig != nullptr) {
        InitLayers(pad);
    }
    InitSprites(pad);
    // No first target layer is named, so ordinary layers stay as they are and just the
    // semi-transparent sprites mix with what lies below them.
    GX_SetMainBlendAlpha(0, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2, 15, 7);
    GX_SetBlendAlpha(&DisplayRegisters.sub.blend, 0, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 7, 8);
    // Comes last, because the callback works on the members made above.
    VBlank_SetCallback(VBlank, pad);
}

void CodeInputDisplay_SetUp(CodeInput *pad)
{
    // The sprites depend on this as well as the layers, since their palettes are loaded through
    // paletteData.
    if (pad->bgConfig == nullptr || pad->paletteData == nullptr) {
        return;
    }
    if (!Archive_Exists(kArchive)) {
        std::fprintf(stderr, "code keypad: archive %u is missing; the keypad is drawn without it\n", kArchive);
    }
    LoadLayerGraphics(pad, kMainLayer, 12, 13, 14, PALETTE_KIND_MAIN_BG);
    LoadLayerGraphics(pad, kSubLayer, 15, 16, 17, PALETTE_KIND_SUB_BG);
    // The sets start at members 0, 4 and 8. If one of them fails, no sprite is made, and the
    // keypad shows its layers alone.
    const bool sprites = pad->spriteManager != nullptr && LoadSpriteSet(pad, kDigitSet, 0, 1)
        && LoadSpriteSet(pad, kCursorSet, 4, 1) && LoadSpriteSet(pad, kButtonSet, 8, 2);
    if (sprites) {
        MakeRowSprites(pad);
        MakeCursorSprites(pad);
        MakeButtons(pad);
        MakeLabels(pad);
    }
    MakePrompt(pad);
    if (pad->args.online != 0) {
        LoadIconPalette(pad);
    }
    CodeInputDisplay_Update(pad);
}

void CodeInputDisplay_Update(CodeInput *pad)
{
    if (pad->spriteManager == nullptr) {
        return;
    }
    for (u32 j = 0; j < pad->totalDigits; ++j) {
        const CodeInputDigit &digit = pad->digits[j];
        if (digit.sprite == nullptr) {
            continue;
        }
        SpriteHandle_SetPosition(digit.sprite, digit.x, digit.y);
        Animate(digit.sprite, digit.animation);
        // From 20.12 to float: 4915 becomes 1.2. Place, animation and scale are copied over each
        // frame, so the logic need not report what changed.
        const float scale = static_cast<float>(digit.scale) / 4096.0f;
        SpriteHandle_SetAffineScale(digit.sprite, scale, scale);
    }
    for (u32 k = 0; k < pad->separatorCount; ++k) {
        if (pad->separators[k].sprite != nullptr) {
            SpriteHandle_SetPosition(pad->separators[k].sprite, pad->separators[k].x, pad->separators[k].y);
        }
    }
    if (pad->digitCursorSprite != nullptr && pad->digitCursorSlot < pad->totalDigits) {
        const CodeInputDigit &digit = pad->digits[pad->digitCursorSlot];
        // The cursor stands 16 pixels below its digit. On a closed row the slot keeps its number,
        // and the shown flag below hides the cursor.
        SpriteHandle_SetPosition(pad->digitCursorSprite, digit.x, static_cast<s16>(digit.y + 16));
    }
    Show(pad->digitCursorSprite, pad->digitCursorShown);
    s16 x = 0;
    s16 y = 0;
    const u32 key = CodeInput_GetKeyAt(pad);
    CodeInput_GetKeyCentre(key, &x, &y);
    if (pad->keyCursorSprite != nullptr) {
        SpriteHandle_SetPosition(pad->keyCursorSprite, x, y);
        Animate(pad->keyCursorSprite, pad->keyCursorAnimation);
    }
    // The pop hides the key cursor even when it is marked as shown, as happens after the last
    // digit, when AfterEntry has already moved it to OK.
    Show(pad->keyCursorSprite, pad->keyCursorShown && pad->pressAnimation != 3);
    if (pad->pressSprite != nullptr) {
        SpriteHandle_SetPosition(pad->pressSprite, pad->pressX, pad->pressY);
        Animate(pad->pressSprite, pad->pressAnimation);
    }
    Show(pad->pressSprite, pad->pressAnimation == 3);
    UpdateButton(&pad->backButton, CODE_INPUT_KEY_BACK);
    UpdateButton(&pad->okButton, CODE_INPUT_KEY_OK);
    SpriteSystem_UpdateSprites(pad->spriteManager);
}

// UpdateSprites asks this before CodeInputDisplay_Update has run for the frame, so in the frame of
// the press the sprite still holds its idle animation.
bool CodeInputDisplay_IsPopRunning(CodeInput *pad)
{
    // Until the display has set animation 3 the pop has not begun.
    return pad->pressSprite != nullptr
        && (SpriteHandle_GetAnimation(pad->pressSprite) != 3 || SpriteHandle_IsAnimating(pad->pressSprite));
}

void CodeInputDisplay_Free(CodeInput *pad)
{
    // The callback goes first: it reads the palette data and the layers freed below and could run
    // between two of these steps.
    VBlank_SetCallback(nullptr, nullptr);
    for (CodeInputButton *button : { &pad->backButton, &pad->okButton }) {
        // A label's sprite goes before the characters it shows, and both labels go before their
        // manager.
        if (button->label != nullptr) {
            TextSprite_Delete(button->label);
            button->label = nullptr;
        }
        if (button->labelCharsTaken) {
            CharTransfer_FreeSpace(&button->labelChars);
            button->labelCharsTaken = false;
        }
    }
    if (pad->textSprites != nullptr) {
        TextSprite_FreeManager(pad->textSprites);
        pad->textSprites = nullptr;
    }
    if (pad->fontLoaded) {
        Font_Unload(kLabelFont);
        pad->fontLoaded = false;
    }
    if (pad->spriteSystem != nullptr) {
        // Covers all 16 places and not just totalDigits, as unused ones are null from the cleared
        // pad. Sprites go before their manager, and the manager before the system that made it.
        for (u32 j = 0; j < CODE_INPUT_MAX_DIGITS; ++j) {
            if (pad->digits[j].sprite != nullptr) {
                SpriteHandle_Delete(pad->digits[j].sprite);
            }
        }
        for (CodeInputSeparator &dash : pad->separators) {
            if (dash.sprite != nullptr) {
                SpriteHandle_Delete(dash.sprite);
            }
        }
        for (SpriteHandle *handle : { pad->backButton.sprite, pad->okButton.sprite, pad->digitCursorSprite,
                 pad->keyCursorSprite, pad->pressSprite }) {
            if (handle != nullptr) {
                SpriteHandle_Delete(handle);
            }
        }
        if (pad->spriteManager != nullptr) {
            SpriteSystem_FreeManager(pad->spriteSystem, pad->spriteManager);
        }
        SpriteSystem_Free(pad->spriteSystem);
        VramTransfer_Free();
    }
    pad->spriteSystem = nullptr;
    pad->spriteManager = nullptr;
    if (pad->promptAdded) {
        // The prompt was added to bgConfig, so it is removed while that still exists.
        Window_Remove(&pad->prompt);
        pad->promptAdded = false;
    }
    if (pad->bgConfig != nullptr) {
        for (const LayerRow &row : kLayers) {
            Bg_ToggleLayer(row.layer, 0);
            // The tilemap buffers are reached through bgConfig, so they have to be freed before it
            // is.
            Bg_FreeTilemapBuffer(pad->bgConfig, row.layer);
        }
        Heap_Free(pad->bgConfig);
        pad->bgConfig = nullptr;
    }
    if (pad->paletteData != nullptr) {
        PaletteData_Free(pad->paletteData);
        pad->paletteData = nullptr;
    }
}
