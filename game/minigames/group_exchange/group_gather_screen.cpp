// The gathering screen as an application: its layers, windows, texts and
// the member list. Every piece is skipped when its archive is missing.
#include "game/minigames/group_exchange/group_gather.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/link/mixing/record_mix_corner.h"
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"

#include <algorithm>
#include <cstring>

namespace {

// Wraps the state machine in an application with Init, Main and Exit, and supplies the text, menu,
// sprite and sound calls it uses. Init builds a private heap, the work block and whatever graphics
// can be loaded; Main passes keys and wipe state to GroupGather_Frame once a call; Exit writes the
// results and takes everything down. The pieces live as pointers in GroupGather, and a null
// pointer means that piece is absent, which each function tests before drawing. A VBlank callback
// carries the prepared sprite and background changes to the hardware.
constexpr u32 kHeap = GROUP_GATHER_HEAP;
constexpr u32 kHeapSize = 0x80000;
constexpr u32 kSubArchive = 12;
constexpr u32 kMessageLength = 180;
constexpr u32 kTitleLength = 40;
constexpr u32 kNameLength = 8;
constexpr u32 kWindows = 3;
constexpr u32 kMessageWindow = 0;
constexpr u32 kTitleWindow = 1;
constexpr u32 kListWindow = 2;
constexpr u32 kTitleEntry = 17;
constexpr u32 kIdEntry = 1;
// The frame tiles start at 1 and 31 on the text layer, below the first window's tiles at 40. They
// share tile memory with the windows, so moving one means checking the others.
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 10;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 11;
constexpr u32 kWipeSteps = 16;

// The last number is the window's first tile, and the windows lie end to end: 40 + 27 * 4 = 148,
// 148 + 26 * 2 = 200, 200 + 16 * 11 = 376, where the yes/no menu begins. Enlarging a window means
// moving the ones after it.
constexpr WindowTemplate kMessage { 0, 2, 19, 27, 4, 13, 40 };
constexpr WindowTemplate kTitle { 0, 3, 1, 26, 2, 15, 148 };
constexpr WindowTemplate kList { 0, 2, 6, 16, 11, 15, 200 };
constexpr WindowTemplate kYesNo { 0, 23, 13, 7, 4, 13, 376 };

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// LoadGraphics sets up these layers and FreeScreen walks the same table to release their tilemap
// buffers, so a row added here is also freed.
constexpr BgTextLayer kLayers[] = {
    { 0, 0x800, BG_SCREEN_SIZE_32x32, 31, 0, 0 },
    { 1, 0x800, BG_SCREEN_SIZE_32x32, 30, 2, 1 },
    { 4, 0x800, BG_SCREEN_SIZE_32x32, 30, 4, 0 },
    { 5, 0x800, BG_SCREEN_SIZE_32x32, 31, 0, 1 },
    { 6, 0x800, BG_SCREEN_SIZE_32x32, 27, 2, 2 },
};

constexpr u32 kSpriteChars = 12;
constexpr u32 kSpritePalettes = 1;
constexpr u32 kSpriteCells = 13;
constexpr u32 kSpriteAnims = 14;
constexpr u32 kSpritePaletteCount = 15;
constexpr u32 kPictureChars = 9;
constexpr u32 kPicturePalettes = 7;
constexpr u32 kPictures = RECORD_MIX_FIGURES;
constexpr u32 kPictureBytes = RECORD_MIX_FIGURE_CHARS;
constexpr u32 kPictureCharOffset = 416;
// Slots 0 to 4 take object palettes 7 to 11 for their trainer pictures, one palette of 32 bytes
// each.
constexpr u32 kPicturePaletteBase = 7;
// The id under which the characters, palette, cells and animations are all registered; the sprite
// templates ask for them by the same number.
constexpr s32 kSpriteSet = 3;
// Screen positions in pixels, indexed by link id.
constexpr s16 kSpritePlaces[GROUP_EXCHANGE_MEMBERS][2] = { { 204, 53 }, { 233, 72 }, { 223, 103 }, { 184, 103 }, { 174, 72 } };
const SpriteRenderingTemplate kRendering { { 0, 126, 0, 32, 0, 126, 0, 32 } };
const SpriteCharTemplate kCharTemplate { 20, 0x20000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 1, 1, 1, 1, 0, 0 };

// The member sprites and the sixteen trainer pictures.
struct GatherSprites {
    // After GroupGather_MakeSprites, system and manager are either both set or both null; the
    // pictures may exist without them.
    SpriteSystem *system;
    SpriteManager *manager;
    SpriteHandle *members[GROUP_EXCHANGE_MEMBERS];
    u8 *pictureChars;    // kPictures x kPictureBytes
    u8 *picturePalettes; // kPictures x 32
    // Nonzero when the VRAM transfer queue was created here. A queue that already existed belongs
    // to somebody else and must not be freed with the sprites.
    u32 ownsTransfers;
};

// Packs three palette indices into one number, one byte each: Colours(1, 4, 0) gives 0x010400.
constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    return letter << 16 | shadow << 8 | background;
}

// The order of the tests matters: the member count is asked of an existing archive, and the size
// of a member inside that count.
bool Has(u32 archive, u32 member)
{
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) != 0;
}

// Readable sprite or picture files hold at least their 8-byte header.
bool Holds(u32 archive, u32 member)
{
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) >= 8;
}

// Peeks at the first byte of the file: 0x10 marks LZ77 data on this platform. The byte starts at
// 0, so a read that delivers nothing counts as uncompressed.
int Compression(u32 archive, u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, archive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

GatherSprites *SpritesOf(const GroupGather *gather)
{
    return static_cast<GatherSprites *>(gather->sprites);
}

// Runs during vertical blank, when video memory and OAM can be updated without visible tearing.
// The transfer queue is run only with a sprite record, because GroupGather_MakeSprites is what
// makes sure the queue exists.
void VBlank(void *data)
{
    auto *gather = static_cast<GroupGather *>(data);
    if (GatherSprites *sprites = SpritesOf(gather); sprites != nullptr) {
        VramTransfer_RunAll();
        if (sprites->system != nullptr) {
            SpriteSystem_TransferOam();
        }
    }
    if (gather->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(gather->bgConfig);
    }
}

void HideEverything()
{
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
}

// The VRAM banks and modes come first, since the layers and every load after them write into
// memory mapped by those banks.
void LoadGraphics(GroupGather *gather)
{
    BgConfig *config = gather->bgConfig;
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    for (const BgTextLayer &row : kLayers) {
        Bg_InitTextLayer(config, row);
    }
    Bg_ClearTilesRange(0, 32, 0, kHeap);
    Bg_ClearTilesRange(4, 32, 0, kHeap);
    // The 512 bytes cover all sixteen background palettes, so this load has to precede the font
    // and frame palettes, which replace some of them.
    if (Has(GROUP_GATHER_ARCHIVE, 0)) {
        Graphics_LoadPalette(GROUP_GATHER_ARCHIVE, 0, GRAPHICS_PALETTE_MAIN_BG, 0, 512, kHeap);
    }
    if (Has(kSubArchive, 12)) {
        Graphics_LoadPalette(kSubArchive, 12, GRAPHICS_PALETTE_SUB_BG, 0, 32, kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // Byte offset 416 is palette 13 (416 / 32), the one the message window and the yes/no menu
        // use.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 416, kHeap);
        Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, 416, kHeap);
    }
    // Tiles and tilemap are loaded together or not at all; a map without its tiles would show
    // whatever lies in tile memory.
    if (Has(kSubArchive, 10) && Has(kSubArchive, 11)) {
        Graphics_LoadBgTiles(kSubArchive, 10, config, 6, 0, 0, Compression(kSubArchive, 10), kHeap);
        Graphics_LoadBgTilemap(kSubArchive, 11, config, 6, 0, 0, Compression(kSubArchive, 11), kHeap);
    }
    if (Has(GROUP_GATHER_ARCHIVE, 2) && Has(GROUP_GATHER_ARCHIVE, 3)) {
        Graphics_LoadBgTiles(GROUP_GATHER_ARCHIVE, 2, config, 1, 0, 0, Compression(GROUP_GATHER_ARCHIVE, 2), kHeap);
        Graphics_LoadBgTilemap(GROUP_GATHER_ARCHIVE, 3, config, 1, 0, 0, Compression(GROUP_GATHER_ARCHIVE, 3), kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        const GroupExchangeArgs *args = gather->args;
        WindowFrame_LoadMessageBoxGraphics(config, 0, kMessageFrameTile, kMessageFramePalette,
            static_cast<u8>(args != nullptr ? args->frameStyle : 0), kHeap);
        WindowFrame_LoadGraphics(config, 0, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
    }
    // The object layers are left out here; they are shown at the end of GroupGather_MakeSprites,
    // once the sprites are set up.
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_BG2, 1);
}

void AddWindows(GroupGather *gather)
{
    gather->windows = Window_NewArray(kHeap, kWindows);
    if (gather->windows == nullptr) {
        return;
    }
    Window_AddFromTemplate(gather->bgConfig, &gather->windows[kMessageWindow], &kMessage);
    Window_AddFromTemplate(gather->bgConfig, &gather->windows[kTitleWindow], &kTitle);
    Window_AddFromTemplate(gather->bgConfig, &gather->windows[kListWindow], &kList);
    // A window may have failed to be added on its own, so each is tested before it is drawn into.
    for (u32 i = 0; i < kWindows; i++) {
        if (Window_IsInUse(&gather->windows[i])) {
            Window_FillColor(&gather->windows[i], 0);
            Window_ScheduleCopyToVram(&gather->windows[i]);
        }
    }
    Window *title = &gather->windows[kTitleWindow];
    if (gather->messages != nullptr && gather->title != nullptr && Window_IsInUse(title)) {
        MessageLoader_GetString(gather->messages, kTitleEntry, gather->title);
        const s32 width = Font_GetStringWidth(0, gather->title, 0);
        // Centres the title in the window's 26 tiles, 208 pixels: a width of 100 starts at x 54. A
        // wider title starts at 0, which keeps the unsigned x from wrapping.
        const u32 x = width < 208 ? static_cast<u32>((208 - width) / 2) : 0;
        TextPrinter_AddWithColors(title, 0, gather->title, x, 0, TEXT_PRINTER_INSTANT, Colours(1, 4, 0), nullptr);
        Window_ScheduleCopyToVram(title);
    }
}

// True when the window and all that printing needs are present: the message bank, both text
// strings and the template. GroupGather_Print and GroupGather_DrawMemberList do nothing otherwise.
bool Readable(const GroupGather *gather, u32 window)
{
    return gather->windows != nullptr && Window_IsInUse(&gather->windows[window]) && gather->messages != nullptr
        && gather->message != nullptr && gather->scratch != nullptr && gather->stringTemplate != nullptr;
}

// Takes things down in reverse dependency: menu and printer before the windows and strings they
// use, windows before the background configuration. Each pointer is tested first, so it also
// serves a screen that was only partly built.
void FreeScreen(GroupGather *gather)
{
    GroupGather_FreeSprites(gather);
    GroupGather_CloseYesNo(gather);
    GroupGather_StopPrinter(gather);
    if (gather->windows != nullptr) {
        Window_FreeArray(gather->windows, kWindows);
        gather->windows = nullptr;
    }
    for (String *&s : gather->names) {
        if (s != nullptr) {
            String_Free(s);
            s = nullptr;
        }
    }
    for (String **s : { &gather->message, &gather->title, &gather->scratch }) {
        if (*s != nullptr) {
            String_Free(*s);
            *s = nullptr;
        }
    }
    if (gather->stringTemplate != nullptr) {
        StringTemplate_Free(gather->stringTemplate);
        gather->stringTemplate = nullptr;
    }
    if (gather->messages != nullptr) {
        MessageLoader_Free(gather->messages);
        gather->messages = nullptr;
    }
    HideEverything();
    if (gather->bgConfig != nullptr) {
        // The tilemap buffers are released through the configuration, so they go before it is
        // freed.
        for (const BgTextLayer &row : kLayers) {
            Bg_FreeTilemapBuffer(gather->bgConfig, row.layer);
        }
        Heap_Free(gather->bgConfig);
        gather->bgConfig = nullptr;
    }
}

// Works in two calls: the first does all the setup and returns 0, the second sees state 1 and
// reports completion.
s32 Init(Process *process, u32 *state)
{
    if (*state == 1) {
        return 1;
    }
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_SetCallback(nullptr, nullptr);
    HideEverything();
    *state = 1;
    // The state is already 1 here, so a failure does not repeat the setup. The next call finishes
    // Init, and Main ends at once if there is no work block.
    if (!Heap_Create(HEAP_ID_APPLICATION, kHeap, kHeapSize)) {
        return 0;
    }
    auto *gather = static_cast<GroupGather *>(Process_AllocData(process, sizeof(GroupGather), kHeap));
    if (gather == nullptr) {
        return 0;
    }
    auto *args = static_cast<GroupExchangeArgs *>(Process_GetArgs(process));
    // Clears the work, so it has to come before the pointers below are filled in. The block is
    // published in args after that, never half cleared.
    GroupGather_Reset(gather, args);
    if (args != nullptr) {
        args->gather = gather;
    }
    Input_SetKeyRepeat(4, 8);
    gather->bgConfig = Bg_NewConfig(kHeap);
    if (gather->bgConfig != nullptr) {
        LoadGraphics(gather);
    }
    ScreenWipe_Start(0, 17, 17, 0, kWipeSteps, 1, kHeap);
    VBlank_SetCallback(VBlank, gather);
    TextPrinter_ResetSlots();
    if (Has(ARCHIVE_ID_MESSAGES, GROUP_GATHER_BANK)) {
        gather->messages = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, GROUP_GATHER_BANK, kHeap);
    }
    gather->stringTemplate = StringTemplate_New(kHeap);
    gather->message = String_New(kMessageLength, kHeap);
    gather->scratch = String_New(kMessageLength, kHeap);
    gather->title = String_New(kTitleLength, kHeap);
    for (String *&s : gather->names) {
        s = String_New(kNameLength + 1, kHeap);
    }
    if (gather->bgConfig != nullptr) {
        AddWindows(gather);
        GroupGather_MakeSprites(gather);
    }
    Sound_SetSceneAndPlayBgm(52, 0, 0);
    // The command table is installed after the work, strings and windows are ready, because
    // messages from the link can raise events that use them.
    if (gather->link != nullptr) {
        GroupLink_SetCommandTable(gather->link);
    }
    CommState_SetService26();
    // Sets the limit directly, for both roles; GroupGather_SetLimit would skip a child. Three is
    // the two members expected at the start plus one free place.
    GroupExchange_LinkOps().setLimit(3);
    if (GroupExchange_LinkOps().ownId() == 0) {
        GroupExchange_LinkOps().setBeacon(GROUP_BEACON_RECRUITING);
    }
    WirelessIcon_Show();
    Display_EnableBothScreens();
    return 0;
}

// The sprites are advanced after the frame's logic, so an animation chosen in this frame is
// already in place for the update. Without a work block the application ends immediately.
s32 Main(Process *process, u32 *)
{
    auto *gather = static_cast<GroupGather *>(Process_GetData(process));
    if (gather == nullptr) {
        return 1;
    }
    const bool ended = GroupGather_Frame(gather, Input_NewKeys(), ScreenWipe_IsDone());
    if (GatherSprites *sprites = SpritesOf(gather); sprites != nullptr && sprites->manager != nullptr) {
        SpriteSystem_UpdateSprites(sprites->manager);
    }
    return ended ? 1 : 0;
}

// The results are written while the work still exists, and args->gather is cleared before the
// block is freed so that nothing can follow it afterwards.
s32 Exit(Process *process, u32 *)
{
    auto *gather = static_cast<GroupGather *>(Process_GetData(process));
    GroupExchangeArgs *orphan = nullptr;
    if (gather != nullptr) {
        GroupGather_WriteResults(gather);
        if (gather->args != nullptr) {
            gather->args->gather = nullptr;
            // The args pointer is saved now because gather is gone after Process_FreeData. It
            // stays null unless the args are marked orphaned; in that case this function has to
            // release them.
            if (gather->args->orphaned != 0) {
                orphan = gather->args;
            }
        }
        FreeScreen(gather);
    }
    VBlank_SetCallback(nullptr, nullptr);
    Process_FreeData(process);
    Heap_Destroy(kHeap);
    // Its host is gone: nobody else would close the link.
    GroupExchangeArgs_Free(orphan);
    return 1;
}

} // namespace

const ProcessTemplate GroupGather_ProcessTemplate { Init, Main, Exit, -1 };

// Records the entry even when nothing can be drawn. In that case the printer id stays at 255,
// GroupGather_IsPrinting says false, and a state waiting for the text moves on at its next step.
void GroupGather_Print(GroupGather *gather, u32 entry, bool instant)
{
    gather->lastMessage = static_cast<s32>(entry);
    gather->printerId = GROUP_GATHER_NO_PRINTER;
    if (!Readable(gather, kMessageWindow) || entry >= MessageLoader_GetCount(gather->messages)) {
        return;
    }
    Window *window = &gather->windows[kMessageWindow];
    GroupGather_StopPrinter(gather);
    Window_FillColor(window, 15);
    WindowFrame_DrawMessageBox(window, 0, kMessageFrameTile, kMessageFramePalette);
    // The raw text goes to scratch and the formatted one to message. A gradual printer goes on
    // reading message over later frames, so message must stay untouched until it ends, while
    // scratch is free for reuse.
    MessageLoader_GetString(gather->messages, entry, gather->scratch);
    StringTemplate_Format(gather->stringTemplate, gather->message, gather->scratch);
    const u8 id = TextPrinter_Add(window, 1, gather->message, 0, 0, instant ? TEXT_PRINTER_INSTANT : 1, nullptr);
    // Instant text is complete on return, so no id is kept and there is nothing to wait for.
    gather->printerId = instant ? GROUP_GATHER_NO_PRINTER : id;
    Window_ScheduleCopyToVram(window);
}

bool GroupGather_IsPrinting(const GroupGather *gather)
{
    return gather->printerId != GROUP_GATHER_NO_PRINTER && TextPrinter_IsActive(gather->printerId) != 0;
}

// May be called at any time: the id is tested for a live printer before removal and then
// forgotten, so a second call does nothing.
void GroupGather_StopPrinter(GroupGather *gather)
{
    if (gather->printerId != GROUP_GATHER_NO_PRINTER && TextPrinter_IsActive(gather->printerId) != 0) {
        TextPrinter_Remove(gather->printerId);
    }
    gather->printerId = GROUP_GATHER_NO_PRINTER;
}

// An existing menu is kept instead of being replaced. If none can be made, yesNo stays null and
// GroupGather_ReadYesNo takes the answer from the keys.
void GroupGather_OpenYesNo(GroupGather *gather)
{
    if (gather->bgConfig != nullptr && gather->yesNo == nullptr && Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        gather->yesNo = ChoiceMenu_NewYesNo(gather->bgConfig, &kYesNo, kStandardFrameTile, kStandardFramePalette, kHeap);
    }
}

u32 GroupGather_ReadYesNo(GroupGather *gather, u32 keys)
{
    if (gather->yesNo == nullptr) {
        // Without the menu's window A answers yes and B no.
        return (keys & INPUT_KEY_A) != 0 ? 1 : (keys & INPUT_KEY_B) != 0 ? 2 : 0;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(gather->yesNo, kHeap);
    if (answer == MENU_NOTHING_CHOSEN) {
        return 0;
    }
    // The menu has been closed along with the answer, so the pointer is just dropped; keeping it
    // would make GroupGather_CloseYesNo free it again.
    gather->yesNo = nullptr;
    // Menu value 0 is yes and becomes 1; any other choice, cancelling included, becomes 2. This
    // keeps 0 free for "nothing yet".
    return answer == 0 ? 1 : 2;
}

void GroupGather_CloseYesNo(GroupGather *gather)
{
    if (gather->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(gather->yesNo, kHeap);
        gather->yesNo = nullptr;
    }
}

// Redraws the whole list from the slots' current profiles, so a member who left vanishes simply by
// not being drawn again.
void GroupGather_DrawMemberList(GroupGather *gather)
{
    if (!Readable(gather, kListWindow)) {
        return;
    }
    // Its own row string: the message printer may still be reading the message's.
    String *row = String_New(kMessageLength, kHeap);
    if (row == nullptr) {
        return;
    }
    Window *window = &gather->windows[kListWindow];
    Window_FillColor(window, 0);
    const u32 own = GroupExchange_LinkOps().ownId();
    for (u32 id = 0; id < GROUP_EXCHANGE_MEMBERS; id++) {
        const TrainerInfo *profile = gather->slots[id].profile;
        if (profile == nullptr || gather->names[id] == nullptr) {
            // Rows are tied to link ids, so an absent member leaves a gap and the others do not
            // move up.
            continue;
        }
        const u32 colours = id == own ? Colours(2, 3, 0) : Colours(1, 3, 0);
        // Rows are 18 pixels apart: id 0 is at y 1 and id 4 at y 73, inside the window's 88
        // pixels.
        const u32 y = 18 * id + 1;
        String_CopyCharsN(gather->names[id], profile->name, kNameLength);
        TextPrinter_AddWithColors(window, 0, gather->names[id], 5, y, TEXT_PRINTER_INSTANT, colours, nullptr);
        // Shows the low 16 bits of the trainer id, at most 65535 and so never more than five
        // digits: 0x00020005 is shown from the value 5.
        StringTemplate_SetNumber(gather->stringTemplate, 0, static_cast<s32>(profile->id & 0xFFFF), 5, 2, 1);
        MessageLoader_GetString(gather->messages, kIdEntry, gather->scratch);
        StringTemplate_Format(gather->stringTemplate, row, gather->scratch);
        TextPrinter_AddWithColors(window, 0, row, 70, y, TEXT_PRINTER_INSTANT, colours, nullptr);
    }
    String_Free(row);
    Window_ScheduleCopyToVram(window);
}

// Builds the record in independent parts. It is attached to gather first, so an early return still
// leaves something GroupGather_FreeSprites can release, with null for the parts not made. The
// pictures come before the sprite system and survive its failure.
void GroupGather_MakeSprites(GroupGather *gather)
{
    if (gather->sprites != nullptr) {
        return;
    }
    auto *sprites = static_cast<GatherSprites *>(Heap_AllocFromHead(kHeap, sizeof(GatherSprites)));
    if (sprites == nullptr) {
        return;
    }
    std::memset(sprites, 0, sizeof *sprites);
    gather->sprites = sprites;
    if (!VramTransfer_Exists()) {
        VramTransfer_Init(20, kHeap);
        sprites->ownsTransfers = 1;
    }
    // The pictures, whole or not at all: a short file leaves the rest zero.
    if (Holds(GROUP_GATHER_ARCHIVE, kPictureChars) && Holds(GROUP_GATHER_ARCHIVE, kPicturePalettes)) {
        CharacterData *chars = nullptr;
        PaletteBlock *palettes = nullptr;
        void *charFile = Graphics_GetCharData(GROUP_GATHER_ARCHIVE, kPictureChars,
            Compression(GROUP_GATHER_ARCHIVE, kPictureChars), &chars, kHeap);
        void *paletteFile = Graphics_GetPaletteData(GROUP_GATHER_ARCHIVE, kPicturePalettes, &palettes, kHeap);
        if (charFile != nullptr && chars != nullptr && chars->data != nullptr && paletteFile != nullptr
            && palettes != nullptr && palettes->colors != nullptr) {
            sprites->pictureChars = static_cast<u8 *>(Heap_AllocFromHead(kHeap, kPictures * kPictureBytes));
            sprites->picturePalettes = static_cast<u8 *>(Heap_AllocFromHead(kHeap, kPictures * 32));
            if (sprites->pictureChars != nullptr && sprites->picturePalettes != nullptr) {
                std::memset(sprites->pictureChars, 0, kPictures * kPictureBytes);
                std::memset(sprites->picturePalettes, 0, kPictures * 32);
                // The copy is held to the smaller of file and buffer: a long file is cut off and a
                // short one leaves the cleared bytes behind it.
                std::memcpy(sprites->pictureChars, chars->data, std::min<u32>(chars->size, kPictures * kPictureBytes));
                std::memcpy(sprites->picturePalettes, palettes->colors, std::min<u32>(palettes->size, kPictures * 32));
            }
        }
        // The pixel and colour data were copied, so the loaded files can go whether or not the
        // copy took place.
        if (charFile != nullptr) {
            Heap_Free(charFile);
        }
        if (paletteFile != nullptr) {
            Heap_Free(paletteFile);
        }
        // If either block is missing the other is freed too. GroupGather_HasPictures and the slot
        // drawing rely on this and test one pointer for both.
        if (sprites->pictureChars == nullptr || sprites->picturePalettes == nullptr) {
            for (u8 **block : { &sprites->pictureChars, &sprites->picturePalettes }) {
                if (*block != nullptr) {
                    Heap_Free(*block);
                    *block = nullptr;
                }
            }
        }
    }
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return;
    }
    for (u32 member : { kSpriteChars, kSpritePalettes, kSpriteCells, kSpriteAnims }) {
        if (!Holds(GROUP_GATHER_ARCHIVE, member)) {
            return;
        }
    }
    sprites->system = SpriteSystem_New(kHeap);
    if (sprites->system == nullptr) {
        return;
    }
    SpriteSystem *system = sprites->system;
    SpriteSystem_InitRendering(system, &kRendering, &kCharTemplate, 32);
    sprites->manager = SpriteSystem_NewManager(system);
    SpriteManager *manager = sprites->manager;
    const u32 a = GROUP_GATHER_ARCHIVE;
    // The chain stops at the first failure, and later steps need the earlier ones. The palette
    // load reports failure with a negative number, the other calls with zero.
    if (manager == nullptr || SpriteSystem_InitSpriteList(system, manager, 30) == 0
        || !SpriteSystem_InitResources(system, manager, kCapacities)
        || !SpriteSystem_LoadChars(system, manager, a, kSpriteChars, Compression(a, kSpriteChars), SPRITE_SCREEN_MAIN,
            kSpriteSet)
        || SpriteSystem_LoadPalette(system, manager, a, kSpritePalettes, 0, kSpritePaletteCount, SPRITE_SCREEN_MAIN,
               kSpriteSet)
            < 0
        || !SpriteSystem_LoadCellBank(system, manager, a, kSpriteCells, Compression(a, kSpriteCells), kSpriteSet)
        || !SpriteSystem_LoadCellAnimBank(system, manager, a, kSpriteAnims, Compression(a, kSpriteAnims), kSpriteSet)) {
        // The manager is freed before the system that made it, and both pointers are cleared so
        // that Main and the VBlank callback skip them.
        if (manager != nullptr) {
            SpriteSystem_FreeManager(system, manager);
        }
        SpriteSystem_Free(system);
        sprites->system = nullptr;
        sprites->manager = nullptr;
        return;
    }
    // Puts the sub screen's view 256 pixels lower, in fixed point with 4096 for one pixel. The
    // member sprites, at y 53 to 103, then stay off the sub screen.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(system), 0, 256 * 4096);
    for (u32 id = 0; id < GROUP_EXCHANGE_MEMBERS; id++) {
        SpriteHandleTemplate t {};
        t.x = kSpritePlaces[id][0];
        t.y = kSpritePlaces[id][1];
        t.screen = SPRITE_SCREEN_MAIN;
        // All resource kinds get the shared id first; the two multi-cell kinds are then set to -1,
        // as no such files are loaded.
        for (s32 &resource : t.resourceIds) {
            resource = kSpriteSet;
        }
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
        SpriteHandle *handle = SpriteSystem_AddSprite(system, manager, &t);
        // A handle without a sprite inside is deleted and stored as null, so later code needs just
        // the one null test.
        if (handle != nullptr && handle->sprite == nullptr) {
            SpriteHandle_Delete(handle);
            handle = nullptr;
        }
        if (handle != nullptr) {
            SpriteHandle_SetAutoAnimate(handle, 1);
            // Sprites start hidden and are revealed by GroupGather_ShowSlotSprite when the member
            // first appears.
            SpriteHandle_SetDrawFlag(handle, 0);
        }
        sprites->members[id] = handle;
    }
    Display_ShowMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ, 1);
}

// The handles go first, then the manager, then the system they belong to. The record itself is
// freed last, and the cleared pointer makes a second call harmless.
void GroupGather_FreeSprites(GroupGather *gather)
{
    GatherSprites *sprites = SpritesOf(gather);
    if (sprites == nullptr) {
        return;
    }
    for (SpriteHandle *&handle : sprites->members) {
        if (handle != nullptr) {
            SpriteHandle_Delete(handle);
            handle = nullptr;
        }
    }
    if (sprites->system != nullptr) {
        if (sprites->manager != nullptr) {
            SpriteSystem_FreeManager(sprites->system, sprites->manager);
        }
        SpriteSystem_Free(sprites->system);
    }
    for (u8 *block : { sprites->pictureChars, sprites->picturePalettes }) {
        if (block != nullptr) {
            Heap_Free(block);
        }
    }
    if (sprites->ownsTransfers != 0) {
        VramTransfer_Free();
    }
    Heap_Free(sprites);
    gather->sprites = nullptr;
}

// Slot 0 stands for the whole set; the other handles are not looked at.
bool GroupGather_HasSprites(const GroupGather *gather)
{
    const GatherSprites *sprites = SpritesOf(gather);
    return sprites != nullptr && sprites->manager != nullptr && sprites->members[0] != nullptr;
}

bool GroupGather_HasPictures(const GroupGather *gather)
{
    const GatherSprites *sprites = SpritesOf(gather);
    return sprites != nullptr && sprites->pictureChars != nullptr;
}

// Picture and animation are handled separately: the picture needs a profile and the picture data,
// the animation needs a sprite handle. Without a profile the slot keeps the picture and palette it
// has.
void GroupGather_ShowSlotSprite(GroupGather *gather, u32 slot, u32 animation, const TrainerInfo *profile)
{
    GatherSprites *sprites = SpritesOf(gather);
    if (slot >= GROUP_EXCHANGE_MEMBERS || sprites == nullptr) {
        return;
    }
    SpriteHandle *handle = sprites->members[slot];
    if (profile != nullptr && sprites->pictureChars != nullptr) {
        // A peer's appearance may be anything: the index stays inside the sixteen.
        const u32 index = RecordMix_FigureIndex(profile->gender != 0 ? 1 : 0, profile->appearance) % kPictures;
        // Every slot has its own picture area, so two members with the same figure do not share
        // one: slot 2 starts at 416 plus twice the picture size.
        GX_LoadMainObjChar(sprites->pictureChars + index * kPictureBytes, kPictureCharOffset + kPictureBytes * slot,
            kPictureBytes);
        // The offset is in bytes: slot 2 writes palette 9 at 9 * 32 = 288, the same number given
        // to the sprite as its explicit palette below.
        GX_LoadMainObjPalette(sprites->picturePalettes + index * 32, (kPicturePaletteBase + slot) * 32, 32);
        // Stored one higher than the index, so that 0 can mean no picture.
        gather->slots[slot].picture = static_cast<u8>(index + 1);
        if (handle != nullptr) {
            SpriteHandle_SetExplicitPalette(handle, kPicturePaletteBase + slot);
        }
    }
    if (handle != nullptr) {
        // A number beyond the loaded animations is not set; the sprite keeps its present animation
        // but is still shown.
        if (animation < SpriteHandle_GetAnimationCount(handle)) {
            SpriteHandle_SetAnimation(handle, animation);
        }
        SpriteHandle_SetDrawFlag(handle, 1);
    }
}

void GroupGather_StartClosingWipe()
{
    ScreenWipe_Start(0, 16, 16, 0, kWipeSteps, 1, kHeap);
}

// The sound and a running count are recorded in the work, so that repeated plays of the same sound
// can be told apart.
void GroupGather_PlaySound(GroupGather *gather, u32 sound)
{
    gather->lastSound = sound;
    gather->sounds++;
    Sound_PlayEffect(sound);
}
