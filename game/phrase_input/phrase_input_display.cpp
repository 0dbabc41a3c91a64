/*
 * Runs the phrase input's screens as numbered commands, each a small task that advances through
 * steps until its effects are over. StartCommand puts a command in a free slot or in a waiting
 * queue, CommandTask calls RunCommand, and Finish releases the slot and starts the next waiting
 * one. Commands read the current cursor positions from the application and drive five screen
 * modules held by the display. The setup command has to run before the others have anything to
 * draw, and the closing command frees the modules again. A separate VBlank task pushes sprites and
 * backgrounds to the hardware.
 */
#include "game/phrase_input/phrase_input_display.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/phrase_input/phrase_input.h"
#include "game/phrase_input/phrase_input_screens.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/phrase.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"
#include "os/os_irq.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kCommandPriority = 1;
constexpr u32 kVBlankPriority = 1;
constexpr u32 kWipeDivisions = 5;
constexpr u32 kWipeFramesPerDivision = 1;
constexpr u32 kVramTransfers = 16;
constexpr s32 kSubTop = 192;

struct LayerTemplate {
    u32 bufferSize;
    u8 screenSize;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// Buffer sizes follow from the map size at two bytes a tile: 32 x 32 x 2 is 0x800 and 64 x 32 x 2
// is 0x1000. A screen base counts 2 KB blocks, so the wide map at 28 also takes 29 and the next
// one starts at 30. The hardware has four backgrounds per screen engine, so the fifth entry
// belongs to the other engine and may repeat bases used above.
constexpr LayerTemplate kLayers[5] = {
    { 0x800, BG_SCREEN_SIZE_32x32, 27, 0, 0 },
    { 0x1000, BG_SCREEN_SIZE_64x32, 28, 4, 1 },
    { 0x800, BG_SCREEN_SIZE_32x32, 30, 6, 2 },
    { 0x800, BG_SCREEN_SIZE_32x32, 31, 2, 3 },
    { 0x800, BG_SCREEN_SIZE_32x32, 28, 0, 0 },
};

const VramBankTemplate kBanks = { GX_VRAM_B, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_A,
    GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 2, 0x10000, 0x4000, G2D_MAPPING_1D_64K, G2D_MAPPING_1D_32K };
// Two resources for each kind that is loaded, one per sprite set. The multi-cell kinds get no
// room, which is why AddSprite gives them the id -1.
constexpr u32 kSpriteCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 2, 2, 2, 2, 0, 0 };

// {characters, palette, cells, animations} of archive 76: the upper
// screen's set 0, the lower screen's set 1.
constexpr u32 kSpriteMembers[2][4] = { { 9, 10, 7, 8 }, { 24, 25, 22, 23 } };

// These helpers look the module up through the display on each call, because FreeModules can set
// it to null. Their callers test for null or go through Done.
PhraseTopWindow *Top(PhraseDisplayCommand *c) { return c->display->topWindow; }
PhraseButtonBar *Bar(PhraseDisplayCommand *c) { return c->display->buttonBar; }
PhraseWordPanel *Panel(PhraseDisplayCommand *c) { return c->display->wordPanel; }
PhraseWordListView *List(PhraseDisplayCommand *c) { return c->display->wordList; }
PhraseTouchPanel *Touch(PhraseDisplayCommand *c) { return c->display->touchPanel; }

// Without modules (a display never set up) every effect counts as done.
template <typename Module, typename Poll> bool Done(Module *module, Poll poll)
{
    return module == nullptr || poll(module) != 0;
}

// Runs in the VBlank period from the display's creation on. Until setup has filled in the sprite
// manager and the background config, it does no more than set the interrupt flag.
void VBlankTask(SysTask *, void *data)
{
    auto *display = static_cast<PhraseInputDisplay *>(data);
    if (display->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(display->spriteManager);
        // The transfer queue is run here only if SetUpSprites created it; one that existed before
        // is left alone.
        if (display->ownsVramTransfers != 0) {
            VramTransfer_RunAll();
        }
        SpriteSystem_TransferOam();
    }
    if (display->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(display->bgConfig);
    }
    // Records that the VBlank interrupt was handled, which the system's interrupt wait checks
    // before it lets a waiting thread go on.
    OS_SetIrqCheckFlag(OS_IRQ_VBLANK);
}

// Works out how many word slots the current mode and template need. The number is what
// GetSlotCount reports while there is no top window, so it is refreshed even when nothing can be
// drawn.
void LayOutSlots(PhraseInputDisplay *display)
{
    const PhraseInputApp *app = display->app;
    switch (PhraseInput_GetMode(app)) {
    case PHRASE_INPUT_ONE_WORD:
        display->slotCount = 1;
        break;
    case PHRASE_INPUT_TWO_WORDS:
        display->slotCount = 2;
        break;
    default: {
        const u32 count = Sentence_CountTemplateWords(PhraseInput_GetSentenceKind(app), PhraseInput_GetTemplateId(app));
        // The count is capped before the narrowing cast, so a template never claims more slots
        // than a sentence has words.
        display->slotCount = static_cast<u8>(count < SENTENCE_WORD_COUNT ? count : SENTENCE_WORD_COUNT);
        break;
    }
    }
}

// Assigns video memory and creates the five text layers. If no config can be allocated, bgConfig
// stays null, and RunSetup takes that as the sign to build nothing further.
void SetUpLayers(PhraseInputDisplay *display)
{
    Display_SetMainOnTop(1);
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    display->bgConfig = Bg_NewConfig(display->heapId);
    if (display->bgConfig == nullptr) {
        return;
    }
    for (u32 layer = 0; layer < 5; ++layer) {
        // A fresh zeroed template for each layer keeps the fields not set below at 0.
        BgTemplate t {};
        t.bufferSize = kLayers[layer].bufferSize;
        t.screenSize = kLayers[layer].screenSize;
        t.screenBase = kLayers[layer].screenBase;
        t.charBase = kLayers[layer].charBase;
        t.priority = kLayers[layer].priority;
        Bg_InitLayer(display->bgConfig, layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(display->bgConfig, layer);
    }
}

// Builds the sprite system and loads up to two resource sets. Each early return leaves
// spriteManager null, and AddSprite then hands out null instead of sprites.
void SetUpSprites(PhraseInputDisplay *display)
{
    // A set counts as readable only if all four of its members are; one bad member drops that set
    // but not the other.
    bool readable[2] = { true, true };
    for (u32 set = 0; set < 2; ++set) {
        for (u32 member : kSpriteMembers[set]) {
            readable[set] = readable[set] && PhraseGraphics_Readable(member);
        }
    }
    // The sprite list reads the default animations by path.
    if ((!readable[0] && !readable[1]) || !FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return;
    }
    display->sprites = SpriteSystem_New(display->heapId);
    if (display->sprites == nullptr) {
        return;
    }
    // The queue is created only if there is none yet, and ownsVramTransfers remembers this so that
    // FreeSprites does not free one that belongs to somebody else.
    if (!VramTransfer_Exists()) {
        VramTransfer_Init(kVramTransfers, display->heapId);
        display->ownsVramTransfers = 1;
    }
    SpriteSystem_InitRendering(display->sprites, &kRendering, &kChars, 4);
    // Places the lower screen's sprites one screen height further down, so both screens share one
    // coordinate space. Positions here are fixed point with 12 fraction bits: 192 x 4096 is
    // 786432.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(display->sprites), 0, kSubTop * 4096);
    SpriteManager *manager = SpriteSystem_NewManager(display->sprites);
    if (manager == nullptr
        || SpriteSystem_InitSpriteList(display->sprites, manager, static_cast<s32>(PHRASE_SPRITE_COUNT)) == 0
        || !SpriteSystem_InitResources(display->sprites, manager, kSpriteCapacities)) {
        if (manager != nullptr) {
            SpriteSystem_FreeManager(display->sprites, manager);
        }
        // display->sprites stays set although there is no manager; FreeSprites still releases it
        // later, along with a queue created above.
        return;
    }
    // Stored only once the sprite list and resource tables exist, because VBlankTask starts
    // updating as soon as this pointer is not null.
    display->spriteManager = manager;
    // The set number doubles as the resource id of everything loaded for it, and AddSprite relies
    // on that when it fills in resourceIds.
    for (s32 id = 0; id < 2; ++id) {
        if (!readable[id]) {
            continue;
        }
        display->spriteSetLoaded[id] = 1;
        const u32 *m = kSpriteMembers[id];
        const s32 vram = id == 0 ? SPRITE_SCREEN_MAIN : SPRITE_SCREEN_SUB;
        SpriteSystem_LoadChars(display->sprites, manager, PHRASE_GRAPHICS_ARCHIVE, m[0], PhraseGraphics_Compressed(m[0]),
            vram, id);
        SpriteSystem_LoadPalette(display->sprites, manager, PHRASE_GRAPHICS_ARCHIVE, m[1],
            PhraseGraphics_Compressed(m[1]), 1, vram, id);
        SpriteSystem_LoadCellBank(display->sprites, manager, PHRASE_GRAPHICS_ARCHIVE, m[2],
            PhraseGraphics_Compressed(m[2]), id);
        SpriteSystem_LoadCellAnimBank(display->sprites, manager, PHRASE_GRAPHICS_ARCHIVE, m[3],
            PhraseGraphics_Compressed(m[3]), id);
    }
}

// The manager is freed before the system it came from. A second call returns at once because
// sprites is null by then, which matters as both the closing command and PhraseInputDisplay_Free
// lead here.
void FreeSprites(PhraseInputDisplay *display)
{
    if (display->sprites == nullptr) {
        return;
    }
    if (display->spriteManager != nullptr) {
        SpriteSystem_FreeManager(display->sprites, display->spriteManager);
        display->spriteManager = nullptr;
    }
    SpriteSystem_Free(display->sprites);
    display->sprites = nullptr;
    display->spriteSetLoaded[0] = 0;
    display->spriteSetLoaded[1] = 0;
    if (display->ownsVramTransfers != 0) {
        VramTransfer_Free();
        display->ownsVramTransfers = 0;
    }
}

// Frees the modules before the sprites and layers they were created on. Setting the pointers to
// null makes later commands treat each effect as finished. The config itself is kept for
// PhraseInputDisplay_Free, so another setup command finds it and does not build everything again.
void FreeModules(PhraseInputDisplay *display)
{
    PhraseTopWindow_Free(display->topWindow);
    PhraseButtonBar_Free(display->buttonBar);
    PhraseWordPanel_Free(display->wordPanel);
    PhraseWordListView_Free(display->wordList);
    PhraseTouchPanel_Free(display->touchPanel);
    display->topWindow = nullptr;
    display->buttonBar = nullptr;
    display->wordPanel = nullptr;
    display->wordList = nullptr;
    display->touchPanel = nullptr;
    FreeSprites(display);
    if (display->bgConfig != nullptr) {
        for (u32 layer = 0; layer < 5; ++layer) {
            Bg_FreeTilemapBuffer(display->bgConfig, layer);
        }
    }
}

bool RunSetup(PhraseDisplayCommand *command)
{
    PhraseInputDisplay *display = command->display;
    // The layers of both screens go off first so that the half-built picture stays hidden.
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    LayOutSlots(display);
    if (display->bgConfig != nullptr) {
        return true; // set up once
    }
    SetUpLayers(display);
    // The modules stay null in this case, and later commands skip their drawing and still finish.
    if (display->bgConfig == nullptr) {
        return true;
    }
    SetUpSprites(display);
    const u32 heap = display->heapId;
    // All five modules are created before the first one is set up, and each is then tested on its
    // own, so one that could not be made does not hold back the rest.
    display->topWindow = PhraseTopWindow_New(display, heap);
    display->buttonBar = PhraseButtonBar_New(display, heap);
    display->wordPanel = PhraseWordPanel_New(display, heap);
    display->wordList = PhraseWordListView_New(display, heap);
    display->touchPanel = PhraseTouchPanel_New(display, heap);
    if (display->topWindow != nullptr) {
        PhraseTopWindow_Setup(display->topWindow);
    }
    if (display->buttonBar != nullptr) {
        PhraseButtonBar_Setup(display->buttonBar);
    }
    if (display->wordPanel != nullptr) {
        PhraseWordPanel_Setup(display->wordPanel);
    }
    if (display->wordList != nullptr) {
        PhraseWordListView_Setup(display->wordList);
    }
    if (display->touchPanel != nullptr) {
        PhraseTouchPanel_Setup(display->touchPanel);
    }
    // Sprites are switched on only after every setup call has run.
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
    GX_DisplayOn();
    return true;
}

// Step 0 starts the wipe on both screens and step 1 polls it. A wipe to black ends there, while a
// wipe from black takes one more call through step 2.
bool RunWipe(PhraseDisplayCommand *command, u32 type)
{
    switch (command->step) {
    case 0:
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, kWipeDivisions, kWipeFramesPerDivision,
            command->display->heapId);
        command->step = 1;
        return false;
    case 1:
        if (!ScreenWipe_IsDone()) {
            return false;
        }
        if (type == SCREEN_WIPE_TYPE_BRIGHTNESS_OUT) {
            // The screens are black by now, so taking the modules down cannot be seen.
            FreeModules(command->display);
            return true;
        }
        command->step = 2; // opening ends one frame after its wipe
        return false;
    default:
        return true;
    }
}

void MoveSlotCursor(PhraseDisplayCommand *c)
{
    if (Top(c) != nullptr) {
        PhraseTopWindow_MoveCursor(Top(c), PhraseInput_GetSlot(c->app));
    }
}

bool RunRedraw(PhraseDisplayCommand *c)
{
    // With no window to redraw, only the slot count needs to follow a changed mode or template.
    if (Top(c) == nullptr) {
        LayOutSlots(c->display);
        return true;
    }
    PhraseTopWindow_Redraw(Top(c));
    // The cursor is placed after the redraw because a new template can move or remove the slot it
    // stood on.
    MoveSlotCursor(c);
    return true;
}

// Hands the cursor over between the word slots and the button bar. Both modules have to exist,
// otherwise nothing changes, so the cursor is not taken from one without appearing on the other.
// RunQuestion later tells from the bar's cursor which side has control.
bool RunEnterBar(PhraseDisplayCommand *c, bool enter)
{
    if (Top(c) == nullptr || Bar(c) == nullptr) {
        return true;
    }
    if (enter) {
        PhraseTopWindow_ShowCursor(Top(c), 0);
        PhraseTopWindow_HideArrows(Top(c));
        PhraseButtonBar_ShowCursor(Bar(c), 1);
        PhraseButtonBar_MoveCursor(Bar(c), PhraseInput_GetBarCursor(c->app));
    } else {
        PhraseButtonBar_ShowCursor(Bar(c), 0);
        PhraseTopWindow_ShowArrows(Top(c));
        PhraseTopWindow_ShowCursor(Top(c), 1);
    }
    return true;
}

void ShowPanelCursor(PhraseDisplayCommand *c)
{
    if (Panel(c) != nullptr) {
        PhraseWordPanel_MoveCursor(Panel(c), PhraseInput_GetPanelCursor(c->app));
        PhraseWordPanel_ShowCursor(Panel(c), 1);
    }
}

// Step 0 takes the focus from the slots and starts the opening; later calls wait for it to end.
bool RunOpenPanel(PhraseDisplayCommand *c)
{
    if (c->step == 0) {
        if (Top(c) != nullptr) {
            PhraseTopWindow_SetCursorInactive(Top(c));
            PhraseTopWindow_HideArrows(Top(c));
        }
        if (Panel(c) != nullptr) {
            PhraseWordPanel_StartOpen(Panel(c));
        }
        c->step = 1;
        return false;
    }
    if (!Done(Panel(c), PhraseWordPanel_IsOpenDone)) {
        return false;
    }
    // The bar goes away only when the panel is fully open, and RunClosePanel brings it back before
    // the panel starts to move, so it is present during both movements.
    if (Bar(c) != nullptr) {
        PhraseButtonBar_Hide(Bar(c));
    }
    ShowPanelCursor(c);
    return true;
}

// Undoes RunOpenPanel in reverse order: bar back, panel cursor off, panel closed, and only then
// the slot cursor and arrows active again.
bool RunClosePanel(PhraseDisplayCommand *c)
{
    if (c->step == 0) {
        if (Bar(c) != nullptr) {
            PhraseButtonBar_Show(Bar(c));
        }
        if (Panel(c) != nullptr) {
            PhraseWordPanel_ShowCursor(Panel(c), 0);
            PhraseWordPanel_StartClose(Panel(c));
        }
        c->step = 1;
        return false;
    }
    if (!Done(Panel(c), PhraseWordPanel_IsCloseDone)) {
        return false;
    }
    if (Top(c) != nullptr) {
        PhraseTopWindow_ShowArrows(Top(c));
        PhraseTopWindow_SetCursorActive(Top(c));
    }
    return true;
}

// Switches the list's sprites and the touch arrows together. They are shown after the list has
// faded in and hidden before it starts to fade out.
void ShowListSprites(PhraseDisplayCommand *c, u32 shown)
{
    if (List(c) != nullptr) {
        PhraseWordListView_ShowSprites(List(c), shown);
    }
    if (Touch(c) != nullptr) {
        PhraseTouchPanel_ShowArrows(Touch(c), shown);
    }
}

// Replaces the panel with the word list in three stages: the panel fades out, the list fades in,
// then the sprites appear. The two fades do not overlap, as each starts only after the other is
// done.
bool RunOpenList(PhraseDisplayCommand *c)
{
    switch (c->step) {
    case 0:
        // The first page is drawn before the list's fade-in starts, so the words are in place when
        // they become visible.
        if (List(c) != nullptr) {
            PhraseWordListView_DrawFirstPage(List(c));
        }
        if (Panel(c) != nullptr) {
            PhraseWordPanel_ShowCursor(Panel(c), 0);
            PhraseWordPanel_StartFadeOut(Panel(c));
        }
        c->step = 1;
        return false;
    case 1:
        if (!Done(Panel(c), PhraseWordPanel_IsFadeOutDone)) {
            return false;
        }
        if (List(c) != nullptr) {
            PhraseWordListView_StartFadeIn(List(c));
        }
        c->step = 2;
        return false;
    default:
        if (!Done(List(c), PhraseWordListView_IsFadeInDone)) {
            return false;
        }
        // The cursor is moved before the sprites are shown, so it does not flash up at its old
        // position.
        if (List(c) != nullptr) {
            PhraseWordListView_MoveCursor(List(c), PhraseInput_GetListScreenIndex(c->app));
        }
        ShowListSprites(c, 1);
        return true;
    }
}

// Goes back from the list to the panel. The touch animation starts one call ahead of the list's
// fade-out and runs alongside the steps that follow, so the last step has to wait for it as well.
bool RunListToPanel(PhraseDisplayCommand *c)
{
    switch (c->step) {
    case 0:
        if (Touch(c) != nullptr) {
            PhraseTouchPanel_StartSwitchAnimation(Touch(c));
        }
        c->step = 1;
        return false;
    case 1:
        ShowListSprites(c, 0);
        if (List(c) != nullptr) {
            PhraseWordListView_StartFadeOut(List(c));
        }
        c->step = 2;
        return false;
    case 2:
        if (!Done(List(c), PhraseWordListView_IsFadeOutDone)) {
            return false;
        }
        // The page is drawn between the two fades, after the old contents are gone and before the
        // new ones come up.
        if (Panel(c) != nullptr) {
            PhraseWordPanel_ShowPage(Panel(c));
        }
        c->step = 3;
        return false;
    case 3:
        if (Panel(c) != nullptr) {
            PhraseWordPanel_StartFadeIn(Panel(c));
        }
        c->step = 4;
        return false;
    default:
        // Either effect can be the last to end, and the panel cursor returns only when both are
        // over.
        if (!Done(Panel(c), PhraseWordPanel_IsFadeInDone)
            || !Done(Touch(c), [](PhraseTouchPanel *p) { return PhraseTouchPanel_IsSwitchDone(p); })) {
            return false;
        }
        ShowPanelCursor(c);
        return true;
    }
}

// Plays the return from the list to the slots once a word was chosen: list out, panel in, panel
// dimmed, slots redrawn. The bar is shown right at the start because opening the panel had hidden
// it.
bool RunWordPlaced(PhraseDisplayCommand *c)
{
    switch (c->step) {
    case 0:
        if (Bar(c) != nullptr) {
            PhraseButtonBar_Show(Bar(c));
        }
        ShowListSprites(c, 0);
        if (List(c) != nullptr) {
            PhraseWordListView_StartFadeOut(List(c));
        }
        c->step = 1;
        return false;
    case 1:
        if (!Done(List(c), PhraseWordListView_IsFadeOutDone)) {
            return false;
        }
        if (Panel(c) != nullptr) {
            // The vertical position is reset before the fade-in begins, so the panel does not jump
            // while it is becoming visible.
            PhraseWordPanel_ResetY(Panel(c));
            PhraseWordPanel_StartFadeIn(Panel(c));
        }
        c->step = 2;
        return false;
    case 2:
        if (!Done(Panel(c), PhraseWordPanel_IsFadeInDone)) {
            return false;
        }
        if (Panel(c) != nullptr) {
            PhraseWordPanel_StartDim(Panel(c));
        }
        c->step = 3;
        return false;
    default:
        if (!Done(Panel(c), PhraseWordPanel_IsDimDone)) {
            return false;
        }
        // The new word shows up in its slot only here, after the panel is dimmed, and the slots
        // take the focus back. Without a top window the slot count alone is refreshed, as in
        // RunRedraw.
        if (Top(c) != nullptr) {
            PhraseTopWindow_Redraw(Top(c));
            PhraseTopWindow_ShowCursor(Top(c), 1);
            PhraseTopWindow_ShowArrows(Top(c));
            PhraseTopWindow_SetCursorActive(Top(c));
        } else {
            LayOutSlots(c->display);
        }
        return true;
    }
}

// The scroll amount is read from the application when step 0 runs, not when the command was
// requested, so the application should leave it unchanged until the command is done.
bool RunScroll(PhraseDisplayCommand *c)
{
    if (c->step == 0) {
        if (List(c) != nullptr) {
            PhraseWordListView_StartScroll(List(c), PhraseInput_GetListScroll(c->app));
        }
        c->step = 1;
        return false;
    }
    if (!Done(List(c), PhraseWordListView_IsScrollDone)) {
        return false;
    }
    if (Touch(c) != nullptr) {
        PhraseTouchPanel_ShowArrows(Touch(c), 1);
    }
    return true;
}

// Shows a message with a yes/no box and greys out whichever cursor had control: the bar's if it is
// shown, otherwise the slot cursor. Nothing is waited for, so the command ends on its first call.
bool RunQuestion(PhraseDisplayCommand *c, u32 message)
{
    if (Top(c) == nullptr) {
        return true;
    }
    PhraseTopWindow_ShowMessage(Top(c), message);
    PhraseTopWindow_OpenYesNo(Top(c), PhraseInput_GetYesNoPosition(c->app));
    if (Bar(c) != nullptr && PhraseButtonBar_IsCursorShown(Bar(c)) != 0) {
        PhraseButtonBar_SetCursorInactive(Bar(c));
    } else {
        PhraseTopWindow_SetCursorInactive(Top(c));
    }
    return true;
}

bool RunCloseQuestion(PhraseDisplayCommand *c)
{
    if (Top(c) == nullptr) {
        return true;
    }
    PhraseTopWindow_ShowMessage(Top(c), 0);
    PhraseTopWindow_CloseYesNo(Top(c));
    // The same test as in RunQuestion picks the same cursor again, provided that no command moved
    // the focus to or from the bar in between.
    if (Bar(c) != nullptr && PhraseButtonBar_IsCursorShown(Bar(c)) != 0) {
        PhraseButtonBar_SetCursorActive(Bar(c));
    } else {
        PhraseTopWindow_SetCursorActive(Top(c));
    }
    return true;
}

// Slides the panel to another page while the touch animation plays. A closed panel is finished at
// step 2; an open one needs step 3 as well, to give the cursor back.
bool RunSwitch(PhraseDisplayCommand *c, bool panelOpen)
{
    auto switchDone = [](PhraseTouchPanel *p) { return PhraseTouchPanel_IsSwitchDone(p); };
    switch (c->step) {
    case 0:
        if (Touch(c) != nullptr) {
            PhraseTouchPanel_StartSwitchAnimation(Touch(c));
        }
        c->step = 1;
        return false;
    case 1:
        if (Panel(c) != nullptr) {
            if (panelOpen) {
                PhraseWordPanel_ShowCursor(Panel(c), 0);
            }
            PhraseWordPanel_StartPageSlide(Panel(c));
        }
        c->step = 2;
        return false;
    case 2:
        // A closed panel has no later step, so it waits for the slide and the touch animation
        // here. An open one waits for the slide only, shows its page, and leaves the animation to
        // step 3.
        if (!Done(Panel(c), PhraseWordPanel_IsPageSlideDone) || (!panelOpen && !Done(Touch(c), switchDone))) {
            return false;
        }
        if (Panel(c) != nullptr) {
            PhraseWordPanel_ShowPage(Panel(c));
        }
        if (!panelOpen) {
            return true;
        }
        c->step = 3;
        return false;
    default:
        if (!Done(Touch(c), switchDone)) {
            return false;
        }
        ShowPanelCursor(c);
        return true;
    }
}

bool RunArrowLook(PhraseDisplayCommand *c, u32 arrow, u32 pressed)
{
    if (Touch(c) != nullptr) {
        PhraseTouchPanel_SetArrowLook(Touch(c), arrow, pressed);
    }
    return true;
}

// Returns true when the command is finished.
bool RunCommand(PhraseDisplayCommand *c)
{
    // A command that returns false is called again with the same record, so its progress has to be
    // kept in step. Commands without a wait return true on the first call.
    switch (c->id) {
    case PHRASE_CMD_SETUP:
        return RunSetup(c);
    case PHRASE_CMD_CLOSE:
        return RunWipe(c, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
    case PHRASE_CMD_OPEN:
        return RunWipe(c, SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
    case PHRASE_CMD_REDRAW_SLOTS:
        return RunRedraw(c);
    case PHRASE_CMD_ENTER_BAR:
        return RunEnterBar(c, true);
    case PHRASE_CMD_LEAVE_BAR:
        return RunEnterBar(c, false);
    case PHRASE_CMD_OPEN_PANEL:
        return RunOpenPanel(c);
    case PHRASE_CMD_CLOSE_PANEL:
        return RunClosePanel(c);
    case PHRASE_CMD_OPEN_LIST:
        return RunOpenList(c);
    case PHRASE_CMD_LIST_TO_PANEL:
        return RunListToPanel(c);
    case PHRASE_CMD_WORD_PLACED:
        return RunWordPlaced(c);
    case PHRASE_CMD_MOVE_SLOT:
        MoveSlotCursor(c);
        return true;
    case PHRASE_CMD_MOVE_BAR:
        if (Bar(c) != nullptr) {
            PhraseButtonBar_MoveCursor(Bar(c), PhraseInput_GetBarCursor(c->app));
        }
        return true;
    case PHRASE_CMD_MOVE_PANEL:
        if (Panel(c) != nullptr) {
            PhraseWordPanel_MoveCursor(Panel(c), PhraseInput_GetPanelCursor(c->app));
        }
        return true;
    case PHRASE_CMD_MOVE_LIST:
        if (List(c) != nullptr) {
            PhraseWordListView_MoveCursor(List(c), PhraseInput_GetListScreenIndex(c->app));
        }
        return true;
    case PHRASE_CMD_SCROLL_LIST:
        return RunScroll(c);
    case PHRASE_CMD_SHOW_PROMPT:
    case PHRASE_CMD_INCOMPLETE:
        if (Top(c) != nullptr) {
            // Message 0 is the prompt, 1 the incomplete notice, and the two questions below use 2
            // and 3. RunCloseQuestion goes back to 0.
            PhraseTopWindow_ShowMessage(Top(c), c->id == PHRASE_CMD_SHOW_PROMPT ? 0 : 1);
        }
        return true;
    case PHRASE_CMD_CONFIRM_QUESTION:
        return RunQuestion(c, 2);
    case PHRASE_CMD_QUIT_QUESTION:
        return RunQuestion(c, 3);
    case PHRASE_CMD_MOVE_YES_NO:
        if (Top(c) != nullptr) {
            PhraseTopWindow_MoveYesNoCursor(Top(c), PhraseInput_GetYesNoPosition(c->app));
        }
        return true;
    case PHRASE_CMD_CLOSE_QUESTION:
        return RunCloseQuestion(c);
    case PHRASE_CMD_SWITCH_CLOSED:
        return RunSwitch(c, false);
    case PHRASE_CMD_SWITCH_OPEN:
        return RunSwitch(c, true);
    case PHRASE_CMD_UP_PRESSED:
    case PHRASE_CMD_DOWN_PRESSED:
        // The difference is the arrow's number: 0 for up and 1 for down. This needs the down
        // command to follow the up command directly in the enumeration, and the same holds for the
        // normal pair below.
        return RunArrowLook(c, c->id - PHRASE_CMD_UP_PRESSED, 1);
    case PHRASE_CMD_UP_NORMAL:
    case PHRASE_CMD_DOWN_NORMAL:
        return RunArrowLook(c, c->id - PHRASE_CMD_UP_NORMAL, 0);
    // An unknown id counts as finished, so that it cannot occupy a slot forever.
    default:
        return true;
    }
}

// Finish removes the task and frees the command, so neither may be used after that call.
void CommandTask(SysTask *task, void *data)
{
    auto *command = static_cast<PhraseDisplayCommand *>(data);
    if (RunCommand(command)) {
        PhraseDisplayCommand_Finish(command, task);
    }
}

// Takes the first free slot for a new command task. It returns false when all slots are taken,
// when memory runs out or when no task can be made. The command's own work begins when the task
// runs, not in here.
bool StartInSlot(PhraseInputDisplay *display, u32 id)
{
    for (u32 slot = 0; slot < PHRASE_DISPLAY_SLOTS; ++slot) {
        if (display->commands[slot] != nullptr) {
            continue;
        }
        auto *command = static_cast<PhraseDisplayCommand *>(
            Heap_AllocFromHead(display->heapId, sizeof(PhraseDisplayCommand)));
        if (command == nullptr) {
            return false;
        }
        *command = { display, display->app, display->table, static_cast<s32>(id), static_cast<s32>(slot), 0 };
        // The task carries the command as its data and the command knows its slot number; Finish
        // needs both to release everything.
        display->commands[slot] = SysTask_Create(CommandTask, command, kCommandPriority);
        // The slot entry is null in this case and therefore still free, so only the command's
        // memory has to be given back.
        if (display->commands[slot] == nullptr) {
            Heap_Free(command);
            return false;
        }
        return true;
    }
    return false;
}

} // namespace

// The checks build on each other: the member count is asked only of an existing archive, and the
// size only of a valid member. With 26 members, 25 passes the range check and 26 fails it.
bool PhraseGraphics_Readable(u32 member)
{
    return Archive_Exists(PHRASE_GRAPHICS_ARCHIVE) && member < Archive_GetMemberCountById(PHRASE_GRAPHICS_ARCHIVE)
        && Archive_GetMemberSizeById(PHRASE_GRAPHICS_ARCHIVE, member) >= 16;
}

// Looks at the first byte only: 0x10 marks data in the console's LZ77 format. The loaders need to
// know this to decide whether to unpack.
int PhraseGraphics_Compressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, PHRASE_GRAPHICS_ARCHIVE, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// Creates a sprite from one of the two resource sets, on the screen that belongs to that set. It
// returns null if the set was not loaded, and the PhraseSprite helpers accept that null.
SpriteHandle *PhraseInputDisplay_AddSprite(PhraseInputDisplay *display, u32 set, s16 x, s16 y, u32 listPriority,
    u32 bgPriority, u16 animation)
{
    if (display->spriteManager == nullptr || set > 1 || display->spriteSetLoaded[set] == 0) {
        return nullptr;
    }
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.sequence = 0;
    t.priority = static_cast<s32>(listPriority);
    t.screen = set == 0 ? SPRITE_SCREEN_MAIN : SPRITE_SCREEN_SUB;
    t.bgPriority = static_cast<s32>(bgPriority);
    for (s32 &id : t.resourceIds) {
        id = static_cast<s32>(set);
    }
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(display->sprites, display->spriteManager, &t);
    // A handle can come back without a sprite inside; it is deleted here so that callers get
    // either a complete sprite or null.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        SpriteHandle_SetAutoAnimate(handle, 1);
        // 4096 is 1.0 in fixed point, the normal animation speed.
        SpriteHandle_SetAnimSpeed(handle, 4096);
        PhraseSprite_SetAnimation(handle, animation);
        // New sprites start hidden, and the caller reveals them through PhraseSprite_Show once
        // they are placed.
        SpriteHandle_SetDrawFlag(handle, 0);
    }
    return handle;
}

void PhraseSprite_Show(SpriteHandle *sprite, bool shown)
{
    if (sprite != nullptr) {
        SpriteHandle_SetDrawFlag(sprite, shown ? 1 : 0);
    }
}

void PhraseSprite_SetAnimation(SpriteHandle *sprite, u16 animation)
{
    // Archive data with fewer sequences keeps the sprite on its first.
    if (sprite != nullptr) {
        // With three sequences, animation 2 is kept and 3 becomes 0.
        SpriteHandle_SetAnimationIfChanged(sprite, animation < SpriteHandle_GetAnimationCount(sprite) ? animation : 0);
    }
}

// Moves the sprite and changes its animation without touching whether it is shown.
void PhraseSprite_Place(SpriteHandle *sprite, s16 x, s16 y, u16 animation)
{
    if (sprite != nullptr) {
        SpriteHandle_SetPosition(sprite, x, y);
        PhraseSprite_SetAnimation(sprite, animation);
    }
}

// Null before the setup command has run, and afterwards too if the config could not be allocated.
BgConfig *PhraseInputDisplay_GetBgConfig(const PhraseInputDisplay *display)
{
    return display->bgConfig;
}

u32 PhraseInputDisplay_GetHeap(const PhraseInputDisplay *display)
{
    return display->heapId;
}

PhraseInputDisplay *PhraseInputDisplay_New(PhraseInputApp *app, PhraseWordTable *table, u32 heapId)
{
    auto *display = static_cast<PhraseInputDisplay *>(Heap_AllocFromHead(heapId, sizeof(PhraseInputDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    // Clearing the record marks all command slots as free, the queue as empty and the modules as
    // absent, which the rest of the code depends on.
    std::memset(display, 0, sizeof(*display));
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    display->app = app;
    display->table = table;
    display->heapId = heapId;
    // Started last, when the record is filled in, because the task receives the display and can
    // run at the next VBlank.
    display->vblankTask = SysTask_CreateOnVBlankList(VBlankTask, display, kVBlankPriority);
    return display;
}

// Tears down in the order of dependence: first the command tasks and the VBlank task that use the
// modules, then the modules, then the config and the display. It also works while commands are
// still running or waiting.
void PhraseInputDisplay_Free(PhraseInputDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    VBlank_SetCallback(nullptr, nullptr);
    for (SysTask *&task : display->commands) {
        if (task != nullptr) {
            // The command is reachable only through its task, so it is fetched and freed before
            // the task is removed.
            Heap_Free(SysTask_GetData(task));
            SysTask_Remove(task);
            task = nullptr;
        }
    }
    if (display->vblankTask != nullptr) {
        SysTask_Remove(display->vblankTask);
    }
    // Normally command 1 freed these already.
    FreeModules(display);
    // The config goes after FreeModules, which still needs it to free the tilemap buffers.
    if (display->bgConfig != nullptr) {
        Heap_Free(display->bgConfig);
    }
    // Blending and windows are hardware state that would outlast this display and affect whatever
    // is drawn next.
    GX_BlendNone();
    GX_SetVisibleWindows(0);
    Heap_Free(display);
}

void PhraseInputDisplay_StartCommand(PhraseInputDisplay *display, u32 id)
{
    if (id >= PHRASE_DISPLAY_COMMAND_COUNT) {
        Debug_AssertFailed();
        return;
    }
    // A new command may start directly only if nobody is waiting; otherwise it would overtake
    // commands requested earlier. Commands in different slots run side by side.
    if (display->waitingCount == 0 && StartInSlot(display, id)) {
        return;
    }
    // Held until a slot frees, so a poll never reports done too early.
    if (display->waitingCount < PHRASE_DISPLAY_SLOTS) {
        display->waiting[display->waitingCount++] = static_cast<u8>(id);
    }
}

// Idle means that no command is running and none is waiting, so it turns true only after the last
// queued command has finished.
u32 PhraseInputDisplay_IsIdle(const PhraseInputDisplay *display)
{
    if (display->waitingCount != 0) {
        return 0;
    }
    for (const SysTask *task : display->commands) {
        if (task != nullptr) {
            return 0;
        }
    }
    return 1;
}

// Looks for the id in the queue and among the running tasks. A command that was never started
// therefore counts as done, and one requested twice is done only when both are over.
u32 PhraseInputDisplay_IsCommandDone(const PhraseInputDisplay *display, u32 id)
{
    for (u32 i = 0; i < display->waitingCount; ++i) {
        if (display->waiting[i] == id) {
            return 0;
        }
    }
    for (SysTask *task : display->commands) {
        if (task != nullptr && static_cast<u32>(static_cast<PhraseDisplayCommand *>(SysTask_GetData(task))->id) == id) {
            return 0;
        }
    }
    return 1;
}

// The top window's own count takes priority; before setup and after closing, the number from the
// last LayOutSlots is used.
u32 PhraseInputDisplay_GetSlotCount(const PhraseInputDisplay *display)
{
    return display->topWindow != nullptr ? PhraseTopWindow_GetSlotCount(display->topWindow) : display->slotCount;
}

void PhraseDisplayCommand_Finish(PhraseDisplayCommand *command, SysTask *task)
{
    PhraseInputDisplay *display = command->display;
    // The slot is cleared first so that StartInSlot below can give it to the next waiting command.
    display->commands[command->slot] = nullptr;
    SysTask_Remove(task);
    Heap_Free(command);
    if (display->waitingCount != 0 && StartInSlot(display, display->waiting[0])) {
        // The started command leaves the front of the queue and the rest move up: with 5, 7, 9
        // waiting, the count drops to 2 and two bytes are moved, leaving 7, 9. The entry is
        // removed only if the start succeeded.
        std::memmove(display->waiting, display->waiting + 1, --display->waitingCount);
    }
}
