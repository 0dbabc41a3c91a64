/*
 * Runs the club visit as a process: Init builds the heap, graphics and work record, Main calls one
 * handler per frame from the kClubMatchStates table by work->state, and Exit tears everything down
 * and writes the result into the visit's arguments. Between them stand the helpers those handlers
 * can use for messages, the title, the status record, the present list, music and errors. All of
 * it shares one ClubMatchWork, which sWork also points to while a visit runs. Calls to the online
 * service and the room view go through the table from ClubMatch_Calls. A V-blank callback and the
 * palette pulse task also use the work, so both must stop before it is freed.
 */
#include "game/online_club/club_match_app.h"
#include "game/online_club/club_match_calls.h"
#include "game/online_club/club_match_work.h"
#include "game/online_club/club_room_view.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/link/friend_roster.h"
#include "game/data/storage/party.h"
#include "game/data/blocks/block_access.h"
#include "game/data/world/globe_place.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/link/comm.h"
#include "game/link/wireless_icon.h"
#include "game/online/online_club_apps.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_vram.h"

#include <cstddef>
#include <cstring>

// The club session task hands in its request record as the visit's.
static_assert(sizeof(OnlineClubRequest) == sizeof(ClubVisitArgs));
// The same memory is written as one type and read as the other, so these two fields must sit at
// equal offsets. Exit also writes its answer back through them.
static_assert(offsetof(OnlineClubRequest, choice) == offsetof(ClubVisitArgs, kind));
static_assert(offsetof(OnlineClubRequest, value) == offsetof(ClubVisitArgs, partner));

namespace {

constexpr u32 kHeap = CLUB_MATCH_HEAP;
constexpr u32 kArchive = 92;
constexpr u32 kMessageChars = 380;
constexpr u32 kShortChars = 180;
constexpr u32 kTemplateSlots = 8;
constexpr u32 kTemplateChars = 64;
constexpr u32 kFont = 1;
constexpr u32 kPulsePriority = 20;
constexpr u32 kTransferRequests = 32;

// The standard frame's tiles begin at 473 and the message frame's at 482, which leaves nine tiles
// for the standard frame.
constexpr u16 kMessageFrameTile = 482;
constexpr u8 kMessageFramePalette = 10;
constexpr u16 kStandardFrameTile = 473;
constexpr u8 kStandardFramePalette = 11;
constexpr u8 kTextPalette = 12;

constexpr u32 kSceneClub = 11;
constexpr u32 kClubMusicDay = 1085;
constexpr u32 kClubMusicNight = 1086;
constexpr s32 kClubVolume = 120;

// Archive 92's members.
constexpr u32 kBgPalette = 3;
constexpr u32 kPulsePalette = 4;
constexpr u32 kMainTiles = 2;
constexpr u32 kMainTilemap = 5;
constexpr u32 kSubTiles = 10;
constexpr u32 kSubTilemap = 11;

// The message box uses tiles 301 to 408 (27 x 4) and the system window 105 to 472 (23 x 16),
// ending just below the standard frame at 473. The two ranges overlap on the same layer, so only
// one of the windows may be open at a time; ClearTexts sees to that.
const WindowTemplate kMessageBox = { 2, 2, 19, 27, 4, kTextPalette, 301 };
const WindowTemplate kSystemWindow = { 2, 4, 4, 23, 16, kTextPalette, 105 };
const WindowTemplate kTitleWindow = { 3, 5, 1, 22, 2, 13, 458 };

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// Main layers 0-3, then sub layers 0-3 (ids 4-7).
constexpr BgTextLayer kLayers[] = {
    { 0, 0x1000, BG_SCREEN_SIZE_64x32, 28, 0, 0 },
    { 1, 0x800, BG_SCREEN_SIZE_32x32, 26, 4, 1 },
    { 2, 0x800, BG_SCREEN_SIZE_32x32, 27, 2, 2 },
    { 3, 0x800, BG_SCREEN_SIZE_32x32, 30, 6, 3 },
    { 4, 0x800, BG_SCREEN_SIZE_32x32, 28, 0, 3 },
    { 5, 0x800, BG_SCREEN_SIZE_32x32, 29, 2, 0 },
    { 6, 0x800, BG_SCREEN_SIZE_32x32, 30, 4, 2 },
    { 7, 0x800, BG_SCREEN_SIZE_32x32, 31, 6, 0 },
};
// Indexed by main layer, and replaces the priorities set up from kLayers. On this hardware a lower
// number is in front, so the picture on layer 0 lies at the back; of layers 2 and 3, which tie at
// 0, layer 2 is in front.
constexpr u8 kStartPriorities[4] = { 3, 1, 0, 0 };

const ClubMatchCalls *sCalls = nullptr;
// Set as the last step of Init and cleared in Exit once the work's parts are freed, so the query
// methods answer "no visit" outside that span.
ClubMatchWork *sWork = nullptr;

bool HasMember(u32 member, u32 least)
{
    // The member number is checked before its size is asked for. Callers pass a least size so that
    // an empty or stub member is skipped, not loaded.
    return Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= least;
}

// Colours 1-15 of source line j blended toward line j + 1 in 0, 3, 6, 9,
// 12, 15 and 16 sixteenths, seven rows for each of j = 0, 1, 2.
void BuildPulseRows(ClubPulse *pulse)
{
    // The last step is the full 16, so a group ends exactly on the next source line. The next
    // group starts there with step 0, which holds each middle source line for two rows.
    constexpr u32 kSixteenths[7] = { 0, 3, 6, 9, 12, 15, 16 };
    u32 next = 0;
    for (u32 j = 0; j < 3; j++) {
        for (u32 f : kSixteenths) {
            u16 *row = pulse->rows[next++];
            // Starts at 1: colour 0 of each row is left as it was.
            for (u32 c = 1; c < 16; c++) {
                const u16 a = pulse->source[j][c];
                const u16 b = pulse->source[j + 1][c];
                u16 out = 0;
                for (u32 shift : { 0u, 5u, 10u }) {
                    const s32 x = (a >> shift) & 31;
                    const s32 y = (b >> shift) & 31;
                    // Each five-bit channel is blended on its own so that none spills into its
                    // neighbour. From 10 to 20 at step 3 it is 10 + 10 * 3 / 16 = 11. The product
                    // is signed, so a falling channel works too: from 20 to 10 it is 20 - 1 = 19.
                    out = static_cast<u16>(out | static_cast<u32>(x + (y - x) * static_cast<s32>(f) / 16) << shift);
                }
                row[c] = out;
            }
        }
    }
}

void RunPulse(SysTask *, void *data)
{
    auto *pulse = static_cast<ClubPulse *>(data);
    // A stopped pulse doesn't advance its step, so it goes on from the same row when
    // ClubPulse_Enable turns it on again.
    if (pulse->enabled == 0) {
        return;
    }
    s16 shown = 0;
    if (ClubPulse_Step(&pulse->step, &shown)) {
        // Layer 0 stands for the main screen's BG palette and layer 4 for the sub screen's; both
        // get the same row, so the screens pulse together.
        Bg_LoadPalette(0, pulse->rows[shown], sizeof pulse->rows[0], 0);
        Bg_LoadPalette(4, pulse->rows[shown], sizeof pulse->rows[0], 0);
    }
}

// Fills the source lines, builds the rows and resets the step before the task is created, because
// the task may read them from then on. The task keeps a pointer into the work, so FreeWork removes
// it first.
void StartPulse(ClubMatchWork *work)
{
    ClubPulse *pulse = &work->pulse;
    if (HasMember(kPulsePalette, 8)) {
        PaletteBlock *block = nullptr;
        void *file = Graphics_GetPaletteData(kArchive, kPulsePalette, &block, kHeap);
        // Fewer than 64 colours leave the missing ones black.
        if (block != nullptr && block->colors != nullptr) {
            // Copies no more than the file holds and no more than the source array can take. The
            // colours are copied out, so the file can be freed straight away.
            std::memcpy(pulse->source, block->colors, block->size < sizeof pulse->source ? block->size : sizeof pulse->source);
        }
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    for (u32 j = 0; j < 4; j++) {
        std::memcpy(pulse->rows[j], pulse->source[j], sizeof pulse->rows[j]);
    }
    BuildPulseRows(pulse);
    pulse->step = {};
    pulse->enabled = 1;
    pulse->task = SysTask_CreateOnVBlankList(RunPulse, pulse, kPulsePriority);
}

// The sprite list of 8 with its renderer (126 OAM and 32 affine entries a
// screen), four resource collections and one text sprite: the profile
// buttons' and labels'.
void InitSprites(ClubMatchWork *work)
{
    static const SpriteRenderingTemplate kRendering { { 0, 126, 0, 32, 0, 126, 0, 32 } };
    static const SpriteCharTemplate kChars { 20, 0x20000, 0x4000, G2D_MAPPING_1D_128K, G2D_MAPPING_1D_32K };
    static const u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 4, 4, 4, 4, 0, 0 };
    work->sprites = SpriteSystem_New(kHeap);
    // Without the sprite system nothing else here is made. FreeWork checks each pointer by itself,
    // so a partly built set can still be freed.
    if (work->sprites == nullptr) {
        return;
    }
    SpriteSystem_InitRendering(work->sprites, &kRendering, &kChars, 20);
    work->spriteManager = SpriteSystem_NewManager(work->sprites);
    if (work->spriteManager != nullptr) {
        SpriteSystem_InitSpriteList(work->sprites, work->spriteManager, 8);
        SpriteSystem_InitResources(work->sprites, work->spriteManager, kCapacities);
    }
    // Made even when the sprite manager is missing; the two don't depend on each other here.
    work->textSprites = TextSprite_NewManager(1, kHeap);
}

void InitGraphics(ClubMatchWork *work)
{
    // The callbacks go first, so that nothing left from the previous screen runs while layers,
    // banks and buffers are being replaced.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
    Input_SetKeyRepeat(4, 8);
    work->bg = Bg_NewConfig(kHeap);
    work->words = StringTemplate_NewEx(kTemplateSlots, kTemplateChars, kHeap);
    work->clubBank = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, CLUB_BANK_CLUB, kHeap);
    work->systemBank = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, CLUB_BANK_SYSTEM, kHeap);
    // The words and message banks exist by now, but no layer does. The message and title methods
    // test bg again for this case.
    if (work->bg == nullptr) {
        return;
    }
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    for (const BgTextLayer &row : kLayers) {
        Bg_InitTextLayer(work->bg, row);
        Bg_ClearTilesRange(row.layer, 32, 0, kHeap);
    }
    for (u32 layer = 4; layer < 8; layer++) {
        Bg_ClearTilemap(work->bg, layer);
    }
    // Must follow the layer setup, which would otherwise set its own priorities over these.
    ClubMatch_SetPriorities(kStartPriorities);
    ClubMatch_LoadMainGraphics(work);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
    // Of the sub screen only its first layer is switched on here; the other three are set up and
    // cleared but not switched on.
    Display_ToggleSubLayers(DISPLAY_LAYER_BG0, 1);
    const Options *options = work->save != nullptr ? SaveData_GetOptions(work->save) : nullptr;
    // Without a save the message frame is style 0. The standard frame is style 0 whatever the
    // options say.
    const u8 frame = static_cast<u8>(options != nullptr ? Options_GetFrame(options) : 0);
    WindowFrame_LoadMessageBoxGraphics(work->bg, 2, kMessageFrameTile, kMessageFramePalette, frame, kHeap);
    WindowFrame_LoadGraphics(work->bg, 2, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
    WindowFrame_LoadGraphics(work->bg, 1, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
    StartPulse(work);
    // The callback works on work->bg and may run at the next V-blank, so it is set only after the
    // layers are ready.
    VBlank_SetCallback(ClubMatchApp_VBlank, work);
    InitSprites(work);
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
}

void RemoveWindow(Window *window)
{
    if (Window_IsInUse(window)) {
        Window_Remove(window);
    }
}

// Frees in reverse order of dependence: first the task that reads the work, then the room and
// panels, then sprites, windows and last the layers. Each part is tested, so it also copes with an
// Init that got only part of the way. Message banks, words and strings aren't set to null
// afterwards, so it must run just once for each work.
void FreeWork(ClubMatchWork *work)
{
    if (work->pulse.task != nullptr) {
        SysTask_Remove(work->pulse.task);
        work->pulse.task = nullptr;
    }
    if (work->room != nullptr) {
        ClubMatch_Calls()->deleteRoom(work->room);
        work->room = nullptr;
    }
    if (work->panels != nullptr) {
        ClubMatch_Calls()->deletePanels(work->panels);
        work->panels = nullptr;
    }
    if (work->iconsLoaded != 0) {
        ClubIcons_Free(&work->icons);
        work->iconsLoaded = 0;
    }
    if (work->textSprites != nullptr) {
        TextSprite_FreeManager(work->textSprites);
        work->textSprites = nullptr;
    }
    if (work->spriteManager != nullptr) {
        // The manager is freed through its sprite system, so it has to go before the system does.
        SpriteSystem_FreeManager(work->sprites, work->spriteManager);
        work->spriteManager = nullptr;
    }
    if (work->sprites != nullptr) {
        SpriteSystem_Free(work->sprites);
        work->sprites = nullptr;
    }
    if (work->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(work->yesNo, kHeap);
        work->yesNo = nullptr;
    }
    // The text and menu windows close while bg is still there, since closing clears their place on
    // a layer.
    ClubMatch_CloseMessage(work);
    ClubRoom_CloseMenu(work);
    for (Window *window : { &work->messageBox, &work->statusLine, &work->statusFrame, &work->systemWindow,
             &work->titleWindow }) {
        RemoveWindow(window);
    }
    if (work->bg != nullptr) {
        // Counts from 7 down to 0. The test comes before the decrement takes effect in the body,
        // so the unsigned counter ends the loop at 0 and never indexes a layer past 7.
        for (u32 layer = 8; layer-- > 0;) {
            Bg_FreeTilemapBuffer(work->bg, layer);
        }
        Heap_Free(work->bg);
        work->bg = nullptr;
    }
    for (MessageLoader *loader : { work->clubBank, work->systemBank }) {
        if (loader != nullptr) {
            MessageLoader_Free(loader);
        }
    }
    if (work->words != nullptr) {
        StringTemplate_Free(work->words);
    }
    for (String *string : { work->message, work->formatted, work->shortText }) {
        if (string != nullptr) {
            String_Free(string);
        }
    }
}

bool ClubMusicPlays()
{
    const u32 music = Sound_GetCurrentBgm();
    return music == kClubMusicDay || music == kClubMusicNight;
}

// Reads the raw entry into message and expands it into formatted, which callers then print. Number
// and name slots must be set in words beforehand. A missing bank or an entry past its end leaves
// formatted empty, so the window opens without text.
void PrintEntry(ClubMatchWork *work, MessageLoader *bank, u32 entry)
{
    String_Clear(work->formatted);
    if (bank == nullptr || entry >= MessageLoader_GetCount(bank)) {
        return;
    }
    String_Clear(work->message);
    MessageLoader_GetString(bank, entry, work->message);
    StringTemplate_Format(work->words, work->formatted, work->message);
}

// The message box, the system window and a printer still running go
// before a new text.
void ClearTexts(ClubMatchWork *work)
{
    // The wait icon was made on the message box, so it goes before the box is cleared and removed.
    if (work->waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(work->waitIcon);
        work->waitIcon = nullptr;
    }
    ClubMatch_CloseSystemWindow(work);
    if (work->printerId != CLUB_NO_PRINTER && TextPrinter_IsActive(work->printerId) != 0) {
        TextPrinter_Remove(work->printerId);
    }
    // Forgetting the id matters even if the printer had already ended: a later printer might be
    // given the same number.
    work->printerId = CLUB_NO_PRINTER;
    if (Window_IsInUse(&work->messageBox)) {
        WindowFrame_ClearMessageBox(&work->messageBox, 0);
        Window_ClearAndCopyToVram(&work->messageBox);
        Window_Remove(&work->messageBox);
    }
}

} // namespace

const ClubMatchCalls *ClubMatch_Calls()
{
    // A table set for tests wins over the default one.
    return sCalls != nullptr ? sCalls : ClubMatchCalls_Default();
}

u32 ClubMatch_Heap()
{
    return kHeap;
}

void ClubMatchApp_SetCallsForTests(const ClubMatchCalls *calls)
{
    // Only the pointer is kept, so the table must outlive its use. Null brings back the default
    // calls.
    sCalls = calls;
}

s32 ClubMatchApp_GetState()
{
    // The answer is -1 when no visit runs.
    return sWork != nullptr ? static_cast<s32>(sWork->state) : -1;
}

// When no visit runs, it returns false and leaves out as it was. Otherwise out gets a copy that
// later rebuilds of the list don't change.
bool ClubMatchApp_GetPresentList(u8 out[32])
{
    if (sWork == nullptr) {
        return false;
    }
    std::memcpy(out, sWork->present, sizeof sWork->present);
    return true;
}

const ClubMatchWork *ClubMatchApp_GetWork()
{
    return sWork;
}

const ClubPanels *ClubMatchApp_GetPanels()
{
    return sWork != nullptr ? sWork->panels : nullptr;
}

// Picks the system message and the state that follows an error. Codes 25 and 26 override the
// class. Class 11 or code 25 gives entry 14 and state 10; code 26 gives entry 13 and state 35;
// class 5 gives entry 5 and state 10; class 2 gives entry 2 and state 35. A negative class gets
// the general entry 11 and state 35.
ClubErrorRoute ClubMatch_RouteError(s32 code, s32 errorClass)
{
    constexpr u32 kGeneralEntry = 11;
    s32 c = errorClass;
    u32 entry = 0;
    if (c == 11 || code == 25) {
        c = 11;
        entry = 14;
    } else if (code == 26) {
        c = 12;
        entry = 13;
    } else {
        entry = c < 0 ? kGeneralEntry : static_cast<u32>(c);
    }
    // Tests the class after the overrides, not the entry: the general entry is also number 11, yet
    // a negative class must not lead to state 10.
    const bool reconnect = c == 1 || (c >= 4 && c <= 11);
    return { entry, reconnect ? 10u : 35u };
}

// Yields a row on every second call, starting with the first after a reset, and returns false
// without touching shown on the others. The row runs up to the last one and back down to 0 without
// repeating either end.
bool ClubPulse_Step(ClubPulseStep *step, s16 *shown)
{
    step->toggle ^= 1;
    if (step->toggle == 0) {
        return false;
    }
    // A row out of range (never written so) starts again at 0.
    if (step->row < 0 || step->row >= static_cast<s16>(CLUB_PULSE_ROWS)) {
        step->row = 0;
        step->direction = 0;
    }
    *shown = step->row;
    if (step->direction == 0) {
        if (step->row + 1 >= static_cast<s16>(CLUB_PULSE_ROWS)) {
            // The last row has just been shown, so the way back begins one below it. At the other
            // end, row 0 is likewise followed by row 1.
            step->row = static_cast<s16>(CLUB_PULSE_ROWS - 2);
            step->direction = 1;
        } else {
            step->row++;
        }
    } else if (step->row - 1 < 0) {
        step->row = 1;
        step->direction = 0;
    } else {
        step->row--;
    }
    return true;
}

void ClubPulse_Enable(ClubMatchWork *work, bool on)
{
    work->pulse.enabled = on ? 1 : 0;
}

void ClubMatch_SetPriorities(const u8 priorities[4])
{
    for (u32 layer = 0; layer < 4; layer++) {
        Bg_SetPriority(layer, priorities[layer]);
    }
}

void ClubMatch_LoadMainGraphics(ClubMatchWork *work)
{
    if (HasMember(kBgPalette, 8)) {
        Graphics_LoadPalette(kArchive, kBgPalette, GRAPHICS_PALETTE_MAIN_BG, 0, 0, kHeap);
        Graphics_LoadPalette(kArchive, kBgPalette, GRAPHICS_PALETTE_SUB_BG, 0, 0, kHeap);
    }
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 13 * 32, kHeap);
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 12 * 32, kHeap);
    const struct {
        u32 tiles;
        u32 tilemap;
        u32 layer;
    } pictures[] = { { kMainTiles, kMainTilemap, 0 }, { kSubTiles, kSubTilemap, 4 } };
    for (const auto &p : pictures) {
        // Tiles and tilemap are loaded as a pair or not at all, since a tilemap over the wrong
        // tiles would show garbage.
        if (HasMember(p.tiles, 8) && HasMember(p.tilemap, 8)) {
            Graphics_LoadBgTiles(kArchive, p.tiles, work->bg, p.layer, 0, 0, 0, kHeap);
            Graphics_LoadBgTilemap(kArchive, p.tilemap, work->bg, p.layer, 0, 0, 0, kHeap);
        }
    }
}

// Locks both the work and, if there is one, the room view. A second call does nothing, so a
// message asked for while the room is already locked isn't shown.
void ClubMatch_LockRoom(ClubMatchWork *work, u32 showMessage)
{
    if (work->roomLocked != 0) {
        return;
    }
    work->roomLocked = 1;
    if (work->room != nullptr) {
        work->room->locked = 1;
    }
    if (showMessage == 1) {
        ClubMatch_ShowMessage(work, 9, 0);
    }
}

void ClubMatch_UnlockRoom(ClubMatchWork *work)
{
    if (work->roomLocked == 0) {
        return;
    }
    work->roomLocked = 0;
    if (work->room != nullptr) {
        work->room->locked = 0;
    }
    // Reached only if the room was locked, so an unlock without a lock leaves an open message
    // alone.
    ClubMatch_CloseMessage(work);
}

void ClubMatch_StartWipe(u32 type)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, 0, 6, 1, kHeap);
}

// Besides answering, it forgets a printer that has finished, so that its number, if given out
// again, isn't taken for this message.
bool ClubMatch_IsPrinting(ClubMatchWork *work)
{
    if (work->printerId == CLUB_NO_PRINTER) {
        return false;
    }
    if (TextPrinter_IsActive(work->printerId) != 0) {
        return true;
    }
    work->printerId = CLUB_NO_PRINTER;
    return false;
}

// Opens the message box, expands the entry and starts printing it; ClubMatch_IsPrinting then tells
// when the text is done. Any systemBank value other than 1 picks the club's bank. Slots in words
// must be filled before the call, because the text is expanded here.
void ClubMatch_ShowMessage(ClubMatchWork *work, u32 entry, u32 systemBank)
{
    // Comes before PrintEntry because that rewrites the formatted string a running printer was
    // started with, and because both windows share tiles.
    ClearTexts(work);
    if (work->bg == nullptr) {
        return;
    }
    Window_AddFromTemplate(work->bg, &work->messageBox, &kMessageBox);
    PrintEntry(work, systemBank == 1 ? work->systemBank : work->clubBank, entry);
    Window_FillColor(&work->messageBox, 15);
    WindowFrame_DrawMessageBox(&work->messageBox, 0, kMessageFrameTile, kMessageFramePalette);
    TextRender_SetCanSpeedUp(1);
    TextRender_SetAutoScroll(0);
    const Options *options = work->save != nullptr ? SaveData_GetOptions(work->save) : nullptr;
    // Without a save the text prints with a delay of 1.
    const u32 delay = options != nullptr ? Options_GetTextFrameDelay(options) : 1;
    const u8 id = TextPrinter_Add(&work->messageBox, kFont, work->formatted, 0, 0, delay, nullptr);
    // Instant text is finished when the call returns, so there is no printer to wait for or
    // remove.
    work->printerId = delay == TEXT_PRINTER_INSTANT ? CLUB_NO_PRINTER : id;
    Window_PutAndCopy(&work->messageBox);
}

void ClubMatch_ShowSystemMessage(ClubMatchWork *work, u32 entry)
{
    ClearTexts(work);
    if (work->bg == nullptr) {
        return;
    }
    Window_AddFromTemplate(work->bg, &work->systemWindow, &kSystemWindow);
    PrintEntry(work, work->systemBank, entry);
    Window_FillColor(&work->systemWindow, 15);
    WindowFrame_DrawStandard(&work->systemWindow, 0, kStandardFrameTile, kStandardFramePalette);
    // The text is instant and no id is kept, so ClubMatch_IsPrinting answers false at once and
    // callers need their own timing, such as the countdown in ClubMatch_HandleOnlineError.
    TextPrinter_Add(&work->systemWindow, kFont, work->formatted, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
    Window_PutAndCopy(&work->systemWindow);
}

void ClubMatch_CloseSystemWindow(ClubMatchWork *work)
{
    if (Window_IsInUse(&work->systemWindow)) {
        WindowFrame_ClearStandard(&work->systemWindow, 0);
        Window_ClearAndCopyToVram(&work->systemWindow);
        Window_Remove(&work->systemWindow);
    }
}

// Closes only the message box with its icon and printer; the system window stays. With nothing
// open it changes nothing visible, so callers needn't check first.
void ClubMatch_CloseMessage(ClubMatchWork *work)
{
    if (work->waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(work->waitIcon);
        work->waitIcon = nullptr;
    }
    if (work->printerId != CLUB_NO_PRINTER && TextPrinter_IsActive(work->printerId) != 0) {
        TextPrinter_Remove(work->printerId);
    }
    work->printerId = CLUB_NO_PRINTER;
    if (Window_IsInUse(&work->messageBox)) {
        WindowFrame_ClearMessageBox(&work->messageBox, 0);
        Window_ClearAndCopyToVram(&work->messageBox);
        Window_Remove(&work->messageBox);
    }
}

void ClubMatch_AddWaitIcon(ClubMatchWork *work)
{
    // One icon at a time: a second would leak the first's task.
    if (work->waitIcon == nullptr && Window_IsInUse(&work->messageBox)) {
        work->waitIcon = WindowFrame_NewWaitIcon(&work->messageBox, kMessageFrameTile);
    }
}

// Puts a friend's name into slot 0 for the next message. The index counts roster entries from 0.
// With a negative index or no name, slot 0 keeps what it held before.
void ClubMatch_SetFriendNameSlot(ClubMatchWork *work, s32 index)
{
    if (index < 0 || work->roster == nullptr || work->shortText == nullptr) {
        return;
    }
    const u16 *name = FriendRoster_GetFriendName(work->roster, static_cast<u32>(index));
    if (name == nullptr) {
        return;
    }
    String_CopyCharsN(work->shortText, name, FRIEND_NAME_LENGTH);
    StringTemplate_SetStringWithAttributes(work->words, 0, work->shortText, 0, 1, 0);
}

void ClubMatch_DrawTitle(ClubMatchWork *work)
{
    if (work->bg == nullptr) {
        return;
    }
    // Removing the old window first lets the title be drawn again without adding a second window
    // over it.
    RemoveWindow(&work->titleWindow);
    Window_AddFromTemplate(work->bg, &work->titleWindow, &kTitleWindow);
    Window_FillColor(&work->titleWindow, 0);
    PrintEntry(work, work->clubBank, 21);
    // 176 pixels is the title window's width: 22 tiles of 8.
    const u32 x = Font_GetCenteredX(kFont, work->formatted, 0, 176);
    constexpr u32 kTitleColours = 15u << 16 | 14u << 8 | 0u;
    TextPrinter_AddWithColors(&work->titleWindow, kFont, work->formatted, x, 0, TEXT_PRINTER_INSTANT, kTitleColours,
        nullptr);
    Window_PutAndCopy(&work->titleWindow);
}

ClubStatusRecord *ClubMatch_OwnRecord(ClubMatchWork *work)
{
    // Record 0 is the player's own; friend j has record j + 1.
    return ClubStatusTable_GetRecord(work->statusTable, 0);
}

u32 ClubMatch_GetEffectiveStatus(ClubMatchWork *work, const ClubStatusRecord *record)
{
    return ClubStatus_GetEffective(record, ClubStatus_ViewOf(work->save, kHeap));
}

void ClubMatch_PublishOwnStatus(ClubMatchWork *work)
{
    if (ClubStatusRecord *own = ClubMatch_OwnRecord(work); own != nullptr) {
        // Sends the whole record, so all fields must be in place before this is called.
        ClubMatch_Calls()->setOwnStatus(own->bytes, CLUB_STATUS_RECORD_SIZE);
    }
}

// Writes the code and runs its side effects only when it differs from the current effective
// status, so setting the same status again doesn't restart a fade. CLUB_STATUS_CALLING fades the
// music out; CLUB_STATUS_IDLE ends voice chat and brings the club's music back. It doesn't
// publish: ClubMatch_SetOwnStatus and ClubMatch_FillOwnStatus do that afterwards.
void ClubMatch_ApplyOwnStatus(ClubMatchWork *work, u32 code)
{
    ClubStatusRecord *own = ClubMatch_OwnRecord(work);
    if (own == nullptr) {
        return;
    }
    if (ClubMatch_GetEffectiveStatus(work, own) != code) {
        own->bytes[CLUB_STATUS_AT_CODE] = static_cast<u8>(code);
        if (code == CLUB_STATUS_CALLING) {
            Sound_StartBgmFadeOut(0, 30);
        } else if (code == CLUB_STATUS_IDLE) {
            ClubMatch_Calls()->setVoiceChat(0);
            // Only the club's own day or night track is faded back to the club volume; other music
            // is left alone.
            if (ClubMusicPlays()) {
                Sound_StartBgmFade(kClubVolume, 30, 1);
            }
        }
    }
}

void ClubMatch_SetOwnStatus(ClubMatchWork *work, u32 code)
{
    if (work->statusTable == nullptr) {
        return;
    }
    ClubMatch_ApplyOwnStatus(work, code);
    ClubMatch_PublishOwnStatus(work);
}

void ClubMatch_ResetVoiceActive(ClubMatchWork *work)
{
    if (ClubStatusRecord *own = ClubMatch_OwnRecord(work); own != nullptr) {
        // Takes the active flag back to what the player asked for, then publishes the record so
        // the change is sent.
        own->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] = own->bytes[CLUB_STATUS_AT_VOICE_WANTED];
        ClubMatch_PublishOwnStatus(work);
    }
}

// Builds the player's record from scratch out of the save and publishes it. Whatever the save
// can't supply stays zero from the clearing below. Without a save or a record nothing is changed
// or sent.
void ClubMatch_FillOwnStatus(ClubMatchWork *work, u32 code)
{
    ClubStatusRecord *own = ClubMatch_OwnRecord(work);
    if (own == nullptr || work->save == nullptr) {
        return;
    }
    std::memset(own->bytes, 0, sizeof own->bytes);
    if (Party *party = SaveData_GetParty(work->save); party != nullptr) {
        const u32 count = Party_GetCount(party);
        // At most six slots are written even if the count says more, which keeps the writes inside
        // the record's two lists.
        for (u32 slot = 0; slot < 6 && slot < count; slot++) {
            CreatureRecord *creature = Party_GetCreature(party, slot);
            if (creature == nullptr) {
                continue;
            }
            // Each value takes two bytes, so slot 2 is written 4 bytes into the list. A skipped
            // slot keeps its zeros and the later ones keep their positions.
            ClubStatus_WriteU16(own, CLUB_STATUS_AT_SPECIES + slot * 2,
                static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr)));
            ClubStatus_WriteU16(own, CLUB_STATUS_AT_HELD + slot * 2,
                static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr)));
        }
    }
    const TrainerInfo *info = SaveData_GetTrainerInfo(work->save);
    if (info != nullptr) {
        own->bytes[CLUB_STATUS_AT_VERSION] = static_cast<u8>(TrainerInfo_GetGameVersion(info));
        own->bytes[CLUB_STATUS_AT_LANGUAGE] = static_cast<u8>(TrainerInfo_GetLanguage(info));
    }
    if (const IndexProgress *index = SaveData_GetIndexProgress(work->save); index != nullptr) {
        own->bytes[CLUB_STATUS_AT_NATIONAL] = IndexProgress_IsNationalEnabled(index) != 0 ? 1 : 0;
    }
    // ClubMatch_ApplyOwnStatus compares the new code with what is in the record. Without this line
    // it would compare with the zero left by the clearing.
    own->bytes[CLUB_STATUS_AT_CODE] = CLUB_STATUS_UNAVAILABLE;
    ClubMatch_ApplyOwnStatus(work, code);
    own->bytes[CLUB_STATUS_AT_ZERO] = 0;
    if (info != nullptr) {
        own->bytes[CLUB_STATUS_AT_APPEARANCE] = static_cast<u8>(TrainerInfo_GetAppearance(info));
        own->bytes[CLUB_STATUS_AT_GENDER] = static_cast<u8>(TrainerInfo_GetGender(info));
    }
    if (const GlobeData *globe = SaveData_GetGlobeData(work->save); globe != nullptr) {
        own->bytes[CLUB_STATUS_AT_COUNTRY] = GlobeData_GetOwnCountry(globe);
        own->bytes[CLUB_STATUS_AT_REGION] = GlobeData_GetOwnRegion(globe);
    }
    own->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] = 1;
    own->bytes[CLUB_STATUS_AT_VOICE_WANTED] = 1;
    // Comes after the last field is written, since the record goes out as a whole.
    ClubMatch_PublishOwnStatus(work);
    // The friends' records start at 1, right after the player's own, so the service gets the table
    // from there on together with the size of one record.
    ClubMatch_Calls()->setFriendStatusBuffer(ClubStatusTable_GetRecord(work->statusTable, 1),
        CLUB_STATUS_RECORD_SIZE);
}

void ClubMatch_PlayClubMusic()
{
    ClubMatch_Calls()->setVoiceChat(0);
    if (ClubMusicPlays()) {
        // When the club's track already plays, only its volume is restored, so the music doesn't
        // start over.
        Sound_SetSequenceVolume(Sound_GetCurrentBgm(), kClubVolume);
        return;
    }
    Sound_StoreScene(0);
    Sound_SetSceneAndPlayBgm(kSceneClub, Clock_IsNight() != 0 ? kClubMusicNight : kClubMusicDay, 1);
}

// Starts the fade-out and the club music and returns 18 for the caller to use; work->state isn't
// changed here.
u32 ClubMatch_ReturnToRoom(ClubMatchWork *)
{
    ClubMatch_StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
    ClubMatch_PlayClubMusic();
    return 18;
}

// Friends below the used-slot count who are online and in the club, with a
// character to show; a friend's record is whatever bytes arrived.
u32 ClubMatch_BuildPresentList(ClubMatchWork *work)
{
    // The list ends at the first zero, which works because entries are record numbers from 1 up.
    // With friends 0 and 3 present it reads 1, 4, 0 and the count is 2.
    std::memset(work->present, 0, sizeof work->present);
    u32 count = 0;
    // The used-slot count is capped so that neither the record lookup nor the list goes past the
    // friends the table holds.
    const u32 used = work->usedSlots < CLUB_STATUS_FRIENDS ? work->usedSlots : CLUB_STATUS_FRIENDS;
    for (u32 j = 0; j < used; j++) {
        const ClubStatusRecord *record = ClubStatusTable_GetRecord(work->statusTable, j + 1);
        if (record == nullptr || ClubMatch_Calls()->getFriendState(j) == 0) {
            continue;
        }
        const u32 s = ClubMatch_GetEffectiveStatus(work, record);
        if (s != CLUB_STATUS_NONE && s != CLUB_STATUS_IN_PLAZA && record->bytes[CLUB_STATUS_AT_APPEARANCE] != 0) {
            work->present[count++] = static_cast<u8>(j + 1);
        }
    }
    return count;
}

void ClubMatch_HandleOnlineError(ClubMatchWork *work)
{
    s32 code = 0;
    s32 type = 0;
    ClubMatch_Calls()->getErrorInfo(&code, &type);
    const ClubErrorRoute route = ClubMatch_RouteError(code, ClubMatch_Calls()->classifyError(code, type));
    ClubMatch_CloseMessage(work);
    // The error code has to be in slot 0 before ClubMatch_ShowSystemMessage, which expands the
    // text at once.
    StringTemplate_SetNumber(work->words, 0, code, 5, 2, 1);
    work->countdown = 30;
    ClubMatch_ShowSystemMessage(work, route.entry);
    work->state = route.state;
}

const ProcessTemplate ClubMatchApp_ProcessTemplate = { ClubMatchApp_Init, ClubMatchApp_Main, ClubMatchApp_Exit, -1 };

s32 ClubMatchApp_Init(Process *process, u32 *subState)
{
    // The framework calls again after a 0, and this second call reports that Init is done. Setting
    // subState before anything can fail means a failed setup isn't tried twice: process->data is
    // still null then, and Main and Exit both return 1 at once.
    if (*subState != 0) {
        return 1;
    }
    *subState = 1;
    process->data = nullptr;
    auto *args = static_cast<ClubVisitArgs *>(Process_GetArgs(process));
    if (args == nullptr) {
        return 0;
    }
    const s32 kind = args->kind;
    // Offline, every kind needs the group heap. Online, kind 5 needs it and kind 11 doesn't.
    const bool online = ClubMatch_Calls()->isOnlineService() != 0;
    // After a group activity its match memory is still in heap 121.
    const bool groupHeapNeeded = !online || (kind >= 1 && kind <= 10) || kind == 12;
    if (groupHeapNeeded && !Heap_Exists(CLUB_GROUP_HEAP)) {
        Heap_Create(HEAP_ID_APPLICATION, CLUB_GROUP_HEAP, CLUB_GROUP_HEAP_SIZE);
    }
    const u32 size = kind == CLUB_KIND_REGISTER ? CLUB_MATCH_HEAP_SIZE_REGISTER : CLUB_MATCH_HEAP_SIZE;
    if (Heap_Create(HEAP_ID_APPLICATION, kHeap, size) == 0) {
        // Exit returns early when there is no work, so the result has to be written here.
        args->kind = CLUB_RESULT_LEAVE;
        return 0;
    }
    auto *work = static_cast<ClubMatchWork *>(Process_AllocData(process, sizeof(ClubMatchWork), kHeap));
    if (work == nullptr) {
        Heap_Destroy(kHeap);
        args->kind = CLUB_RESULT_LEAVE;
        return 0;
    }
    // The zeros let FreeWork and the null tests tell what has been made. Fields whose "none" isn't
    // zero, such as printerId and connectingFriend, are set separately below.
    std::memset(work, 0, sizeof *work);
    VramTransfer_Init(kTransferRequests, kHeap);
    work->printerId = CLUB_NO_PRINTER;
    work->args = args;
    work->save = args->save;
    work->roster = args->save != nullptr ? SaveData_GetFriendRoster(args->save) : nullptr;
    work->entryKind = kind;
    // Leaving is the default result until something sets another one.
    work->result = CLUB_RESULT_LEAVE;
    work->connectingFriend = -1;
    work->message = String_New(kMessageChars, kHeap);
    work->formatted = String_New(kMessageChars, kHeap);
    work->shortText = String_New(kShortChars, kHeap);
    work->state = 0;
    // Needs work->save for the frame style, and the strings should exist before any message can be
    // shown.
    InitGraphics(work);
    ClubMatch_StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
    if (online) {
        // The online library is loaded only when the service isn't running yet. Exit unloads it
        // just for the leave and registered results, so for the others it stays loaded and the
        // next Init finds the service online.
        WirelessIcon_Show();
    } else {
        Overlay_LoadOnlineLib();
    }
    TouchScreen_StartSampling(4);
    sWork = work;
    return 0;
}

// Runs in three phases held in subState: 0 waits for the opening wipe, 1 runs the visit, and
// anything else waits for the closing wipe and then ends. Sprites and the room are updated in each
// phase, up to the call that ends the process.
s32 ClubMatchApp_Main(Process *process, u32 *subState)
{
    auto *work = static_cast<ClubMatchWork *>(Process_GetData(process));
    if (work == nullptr) {
        return 1;
    }
    switch (*subState) {
    case 0:
        if (ScreenWipe_IsDone()) {
            *subState = 1;
        }
        break;
    case 1: {
        // A state past the table or without a handler does nothing, and the frame goes on as
        // usual.
        const ClubMatchState handler = work->state < CLUB_MATCH_STATES ? kClubMatchStates[work->state] : nullptr;
        if (handler != nullptr) {
            *subState = static_cast<u32>(handler(work, 1));
        }
        break;
    }
    // A handler ends the visit by returning a value other than 0 or 1. It should have started its
    // wipe by then, because with no wipe running the process ends on the next call.
    default:
        if (ScreenWipe_IsDone()) {
            return 1;
        }
        break;
    }
    if (work->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(work->spriteManager);
    }
    if (work->room != nullptr) {
        ClubMatch_Calls()->drawRoom(work->room);
    }
    return 0;
}

// Takes two calls: the first frees the work's parts, the second writes the result and gives back
// the heaps. The work record itself lives until the second call, which still reads the result from
// it.
s32 ClubMatchApp_Exit(Process *process, u32 *subState)
{
    auto *args = static_cast<ClubVisitArgs *>(Process_GetArgs(process));
    auto *work = static_cast<ClubMatchWork *>(Process_GetData(process));
    if (work == nullptr) {
        return 1;
    }
    if (*subState == 0) {
        // The callback uses work->bg, so it is removed before FreeWork frees that.
        VBlank_SetCallback(nullptr, nullptr);
        // A wipe ended early still holds memory of heap 54.
        if (!ScreenWipe_IsDone()) {
            ScreenWipe_Abort();
        }
        FreeWork(work);
        if (sWork == work) {
            sWork = nullptr;
        }
        // A wait icon goes back to heap 54 at the next V-blank: the heap
        // waits a frame for it.
        *subState = 1;
        return 0;
    }
    const s32 result = work->result;
    if (args != nullptr) {
        args->kind = result;
        // The partner is filled in only when the visit goes on to something else; after leaving or
        // registering, the caller's value stays.
        if (result != CLUB_RESULT_LEAVE && result != CLUB_RESULT_REGISTERED) {
            args->partner = ClubMatch_Calls()->getPartnerIndex();
        }
    }
    if (result == CLUB_RESULT_LEAVE || result == CLUB_RESULT_REGISTERED) {
        Overlay_UnloadOnlineLib();
    }
    // The work and the transfer queue were taken from the club heap, so both are freed before it
    // is destroyed.
    Process_FreeData(process);
    TouchScreen_StopSampling();
    TextRender_SetCanSpeedUp(0);
    VramTransfer_Free();
    Heap_Destroy(kHeap);
    // For these results the group heap is given up as well. If the club is entered again with a
    // kind from 1 to 10, Init finds it missing and creates it anew.
    if ((result >= 1 && result <= 10) || result == CLUB_RESULT_FACILITY) {
        Heap_Destroy(CLUB_GROUP_HEAP);
    }
    if (ClubMusicPlays()) {
        Sound_SetHandleVolume(0, kClubVolume);
    }
    return 1;
}

// Pushes the frame's scheduled layer changes, queued transfers and sprites to video memory during
// V-blank, when writing doesn't disturb the picture.
void ClubMatchApp_VBlank(void *data)
{
    auto *work = static_cast<ClubMatchWork *>(data);
    if (work->bg != nullptr) {
        Bg_RunScheduledUpdates(work->bg);
    }
    VramTransfer_RunAll();
    SpriteSystem_TransferOam();
    // A one-time request: whoever sets the flag to 1 gets both screens' brightness reset at the
    // next V-blank, and the flag is cleared so that later wipes aren't undone.
    if (work->resetBrightness == 1) {
        ScreenWipe_ResetBrightness(SCREEN_WIPE_MAIN);
        ScreenWipe_ResetBrightness(SCREEN_WIPE_SUB);
        work->resetBrightness = 0;
    }
}
