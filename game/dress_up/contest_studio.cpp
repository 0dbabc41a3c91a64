/*
 * Runs the timed dress-up round of a contest as a process. Init builds the studio record, Main
 * runs one state per call, and Exit writes the photo and frees everything. The states fade the
 * music, print three messages, meet the other players at a sync point when linked, then wipe in
 * the studio and wait for the timer to run out before wiping out. The introduction's strings, the
 * running studio and the registered calls are file-wide, so only one studio can run at a time.
 */
#include "game/dress_up/contest_studio.h"

#include "game/dress_up/dress_up_photo.h"
#include "game/dress_up/dress_up_studio.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/graphics/bg/window.h"
#include "game/link/comm_field.h"
#include "game/link/comm_timing.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_port.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_window_regs.h"

namespace {

constexpr u32 kLimits[] = { 5, 10, 15, 20 };
constexpr u32 kLinkedLimit = 20;
// The handheld's game rate; the port's 60Fps option doubles it.
constexpr u32 kGameRate = 30;
constexpr u32 kThemeCount = 12;
// The theme is added to this: theme 3 gives title entry 10.
constexpr u32 kTitleTheme = 7;
constexpr u32 kMessageLayer = 3;
constexpr u32 kLeftLayer = 1;
constexpr u16 kFrameTile = 116;
constexpr u8 kFramePalette = 8;
constexpr u8 kTextPalette = 7;
constexpr u16 kBaseTile = 146;
// The low byte, 15, is the colour the message window is filled with, so both must change together.
constexpr u32 kTextColours = 1u << 16 | 2u << 8 | 15u;
constexpr u32 kSyncPoint = 2;
constexpr u32 kWaitEntry = 46;
constexpr u32 kDoneMode = 3; // the contest mode whose texts differ
constexpr u32 kSoundLayout = 1603;
constexpr u32 kSoundTimeUp = 1664;
constexpr u32 kSoundWipeOut = 1668;
constexpr u32 kPrinterNone = 0xFF;

// Null until a table is registered; users test the table and then the entry before calling.
const ContestStudioCalls *sCalls = nullptr;
DressUpStudio *sRunning = nullptr;

// The introduction's wait states move on with state + 1, so each must sit directly before the
// state that follows it.
enum State : u32 {
    STATE_FADE_MUSIC = 0,
    STATE_WAIT_FADE = 1,
    STATE_INTRO_LIMIT = 2,
    STATE_INTRO_LIMIT_WAIT = 3,
    STATE_INTRO_THEME = 4,
    STATE_INTRO_THEME_WAIT = 5,
    STATE_INTRO_START = 6,
    STATE_INTRO_START_WAIT = 7,
    STATE_SYNC = 8,
    STATE_WAIT_SYNC = 9,
    STATE_LAYOUT = 10,
    STATE_WIPE_IN = 11,
    STATE_WAIT_WIPE_IN = 12,
    STATE_DRESSING = 13,
    STATE_DONE = 14,
    STATE_TIME_UP = 15,
    STATE_WIPE_OUT = 19,
    STATE_WAIT_WIPE_OUT = 20,
};

// The introduction's template and string live beside the studio record,
// its printer in the record's printer.
struct Intro {
    StringTemplate *words;
    String *printing;
};

// words lasts for the whole introduction, printing for one message; FreeIntro sets both back to
// null.
Intro sIntro { nullptr, nullptr };

DressUpStudio *StudioOf(Process *process)
{
    return static_cast<DressUpStudio *>(Process_GetData(process));
}

// Only the value 1 counts as linked; a null link or another value is played alone.
bool Linked(const DressUpStudio *studio)
{
    return studio->link != nullptr && studio->link->linked == 1;
}

u32 FramesPerSecond()
{
    return *GamePort_Get()->fps60 != 0 ? 2 * kGameRate : kGameRate;
}

// A registered call replaces the flag write completely. With neither a call nor a link, nothing is
// reported.
void ReportDone(DressUpStudio *studio)
{
    if (sCalls != nullptr && sCalls->reportDone != nullptr) {
        sCalls->reportDone(studio->link, 1);
    } else if (studio->link != nullptr) {
        studio->link->doneFlags[0] = 1;
    }
}

// Without a BG config or window record this returns early and the window stays out of use, which
// the printing code tests for. A missing frame or font archive only skips that load.
void ShowIntroWindow(DressUpStudio *studio)
{
    BgConfig *bg = studio->graphics.bg;
    if (bg == nullptr || studio->messageWindow == nullptr) {
        return;
    }
    Bg_ClearTilemap(bg, kMessageLayer);
    Bg_SetOffset(bg, kMessageLayer, BG_OP_SET_X, 0);
    Bg_SetOffset(bg, kMessageLayer, BG_OP_SET_Y, 0);
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        const u32 style = studio->options != nullptr ? Options_GetFrame(studio->options) : 0;
        WindowFrame_LoadMessageBoxGraphics(bg, kMessageLayer, kFrameTile, kFramePalette, static_cast<u8>(style),
            DRESS_UP_HEAP);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32, DRESS_UP_HEAP);
    }
    // 27 by 4 tiles make 108, so from base tile 146 the text uses tiles 146 to 253, clear of the
    // frame tiles that start at 116.
    Window_Add(bg, studio->messageWindow, kMessageLayer, 2, 19, 27, 4, kTextPalette, kBaseTile);
    Window_FillColor(studio->messageWindow, 15);
    WindowFrame_DrawMessageBox(studio->messageWindow, 1, kFrameTile, kFramePalette);
    Window_ScheduleCopyToVram(studio->messageWindow);
}

// The caller owns the string and must free it; null means the message archive is absent.
String *NewEntry(u32 entry)
{
    if (!Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        return nullptr;
    }
    return MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, DRESS_UP_STUDIO_BANK, entry, DRESS_UP_HEAP);
}

// Entry 0's window, the template with the limit, the layers of the introduction.
void ShowIntroLayout(DressUpStudio *studio)
{
    ShowIntroWindow(studio);
    if (studio->messageWindow != nullptr && Window_IsInUse(studio->messageWindow)) {
        // This text is printed at once, so its string can go immediately, unlike PrintIntro's,
        // which must outlive its printer.
        if (String *text = NewEntry(0)) {
            TextPrinter_AddWithColors(studio->messageWindow, 1, text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY,
                kTextColours, nullptr);
            String_Free(text);
        }
    }
    sIntro.words = StringTemplate_New(DRESS_UP_HEAP);
    // Lower numbers are drawn in front, so layer 3, the message layer, is foremost; it is also the
    // only one switched on until the dressing layout.
    constexpr u32 kPriorities[4] = { 2, 1, 3, 0 };
    for (u32 layer = 0; layer < 4; ++layer) {
        Bg_SetPriority(layer, kPriorities[layer]);
        Bg_ToggleLayer(layer, layer == kMessageLayer ? 1 : 0);
    }
    ScreenWipe_SetMainMasterBrightness(0);
    if (sIntro.words != nullptr) {
        // Two digits are enough, as the largest limit is 20.
        StringTemplate_SetNumber(sIntro.words, 0, studio->limit, 2, 0, 1);
    }
}

// Any failure leaves sIntro.printing null. IntroPrinted then reports true on the next frame, so
// the introduction skips the message instead of hanging.
void PrintIntro(DressUpStudio *studio, u32 entry)
{
    Window *window = studio->messageWindow;
    String *source = NewEntry(entry);
    if (window == nullptr || !Window_IsInUse(window) || source == nullptr || sIntro.words == nullptr) {
        if (source != nullptr) {
            String_Free(source);
        }
        return;
    }
    sIntro.printing = String_New(1024, DRESS_UP_HEAP);
    if (sIntro.printing != nullptr) {
        StringTemplate_Format(sIntro.words, sIntro.printing, source);
        Window_FillColor(window, 15);
        WindowFrame_DrawMessageBox(window, 1, kFrameTile, kFramePalette);
        // Linked players all get delay 1; the player's own text delay counts only when playing
        // alone.
        const u32 speed = Linked(studio) ? 1 : studio->top.textDelay;
        studio->printer = TextPrinter_AddWithColors(window, 1, sIntro.printing, 0, 0, speed, kTextColours, nullptr);
    }
    String_Free(source);
}

// true once the printer has finished; its string is freed then.
bool IntroPrinted(DressUpStudio *studio)
{
    // The printer is asked about only while a string exists, because otherwise its number may be
    // the 0xFF that stands for none.
    if (sIntro.printing != nullptr && TextPrinter_IsActive(studio->printer) != 0) {
        return false;
    }
    if (sIntro.printing != nullptr) {
        String_Free(sIntro.printing);
        sIntro.printing = nullptr;
    }
    studio->printer = static_cast<u8>(kPrinterNone);
    return true;
}

// Runs both when the dressing layout appears and at Exit. Each part is tested and cleared, so the
// second run finds nothing to free.
void FreeIntro(DressUpStudio *studio)
{
    if (sIntro.printing != nullptr) {
        // An active printer still reads the string, so it has to be removed first.
        if (TextPrinter_IsActive(studio->printer) != 0) {
            TextPrinter_Remove(studio->printer);
        }
        String_Free(sIntro.printing);
        sIntro.printing = nullptr;
    }
    if (sIntro.words != nullptr) {
        StringTemplate_Free(sIntro.words);
        sIntro.words = nullptr;
    }
    if (studio->messageWindow != nullptr && Window_IsInUse(studio->messageWindow)) {
        Window_Remove(studio->messageWindow);
    }
}

void ShowDressingLayout(DressUpStudio *studio)
{
    FreeIntro(studio);
    if (studio->graphics.bg != nullptr) {
        Bg_ClearTilemap(studio->graphics.bg, kMessageLayer);
    }
    DressUpStudio_ShowDressingLayout(studio);
    if (studio->graphics.bg != nullptr) {
        // Nothing slid here: the left panel keeps its first place.
        Bg_ScheduleSetOffset(studio->graphics.bg, kLeftLayer, BG_OP_SET_Y, 0);
    }
    // Full black before the sprites and layers come on, so the studio stays hidden until the wipe
    // of the next state.
    ScreenWipe_SetMainMasterBrightness(-16);
    DressUpSprites_SetVisible(studio->sprites, true);
    for (u32 layer = 0; layer < 4; ++layer) {
        Bg_ToggleLayer(layer, 1);
    }
    Sound_PlayEffect(kSoundLayout);
}

// In a linked contest only the host ends the time, once every player is done.
void CheckEnd(DressUpStudio *studio)
{
    ContestDressUpLink *link = studio->link;
    if (!Linked(studio)) {
        studio->top.timer.frames = 0;
        return;
    }
    // Guests leave the timer alone here, even when all flags are set.
    if (link->ownId != link->hostId) {
        return;
    }
    u32 done = 0;
    // With three players and flags 1, 1, 0 the sum is 2 and the time runs on; the third flag ends
    // it.
    for (u8 flag : link->doneFlags) {
        done += flag == 1 ? 1 : 0;
    }
    if (done >= link->players) {
        studio->top.timer.frames = 0;
    }
}

u32 TimeUp()
{
    Sound_PlayEffect(kSoundTimeUp);
    return STATE_TIME_UP;
}

// A finished player is handled before the clock is looked at, so if time runs out on the same
// frame, Done notices it on the next one.
u32 Dressing(DressUpStudio *studio)
{
    if (studio->mode == DRESS_UP_MODE_DONE) {
        ReportDone(studio);
        if (Linked(studio)) {
            DressUpTop_ShowMessage(&studio->top, DRESS_UP_STUDIO_BANK, kWaitEntry);
        }
        return STATE_DONE;
    }
    // The result is settled before the updates, so the frame on which time runs out still handles
    // input once more.
    const u32 next = studio->top.timer.secondsShown == 0 ? TimeUp() : STATE_DRESSING;
    DressUpController_Update(&studio->controller);
    DressUpTop_ShowMarkers(&studio->top, static_cast<u32>(studio->stage.count));
    DressUpTop_Update(&studio->top);
    StudioButtons_Update(&studio->buttons);
    return next;
}

u32 Done(DressUpStudio *studio)
{
    const u32 next = studio->top.timer.secondsShown == 0 ? TimeUp() : STATE_DONE;
    DressUpTop_ShowMarkers(&studio->top, static_cast<u32>(studio->stage.count));
    DressUpTop_Update(&studio->top);
    // Repeated every frame, since other players' flags can arrive at any time. A timer cleared
    // here is noticed on the next frame at the earliest, as secondsShown was tested above.
    CheckEnd(studio);
    return next;
}

// Returns the state for the next frame; returning the same value means waiting.
u32 RunState(DressUpStudio *studio, u32 state)
{
    const bool mode3 = studio->contestMode == kDoneMode;
    switch (state) {
    case STATE_FADE_MUSIC:
        Sound_StartBgmFadeOut(42, 30);
        return STATE_WAIT_FADE;
    case STATE_WAIT_FADE:
        return Sound_GetFadeCounter() == 0 ? STATE_INTRO_LIMIT : state;
    case STATE_INTRO_LIMIT:
        ShowIntroLayout(studio);
        PrintIntro(studio, mode3 ? 28 : 26);
        return STATE_INTRO_LIMIT_WAIT;
    case STATE_INTRO_THEME:
        // Themes 0 to 11 use entries 29 to 40, just below the start messages 41 and 42.
        PrintIntro(studio, 29 + studio->theme);
        return STATE_INTRO_THEME_WAIT;
    case STATE_INTRO_START:
        PrintIntro(studio, mode3 ? 41 : 42);
        return STATE_INTRO_START_WAIT;
    case STATE_INTRO_LIMIT_WAIT:
    case STATE_INTRO_THEME_WAIT:
    case STATE_INTRO_START_WAIT:
        return IntroPrinted(studio) ? state + 1 : state;
    case STATE_SYNC:
        if (Linked(studio)) {
            CommTiming_StartSync(kSyncPoint);
        }
        return STATE_WAIT_SYNC;
    case STATE_WAIT_SYNC:
        // Alone, this passes at once, so the two sync states cost one frame each.
        return !Linked(studio) || CommTiming_IsSyncReached(kSyncPoint) == 1 ? STATE_LAYOUT : state;
    case STATE_LAYOUT:
        ShowDressingLayout(studio);
        return STATE_WIPE_IN;
    case STATE_WIPE_IN:
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_THEN_SUB, 17, 19, SCREEN_WIPE_BLACK, 6, 1, DRESS_UP_HEAP);
        return STATE_WAIT_WIPE_IN;
    case STATE_WAIT_WIPE_IN:
        // Music and dressing wait for the wipe. DressUpTop_Update, which is given the timer, is
        // first called in the dressing state.
        if (!ScreenWipe_IsDone()) {
            return state;
        }
        Sound_SetSceneAndPlayBgm(7, 1169, 1);
        return STATE_DRESSING;
    case STATE_DRESSING:
        return Dressing(studio);
    case STATE_DONE:
        return Done(studio);
    case STATE_TIME_UP:
        // Only the top part is updated now; the controller and buttons no longer take input while
        // the timer's pulse finishes.
        DressUpTop_Update(&studio->top);
        return studio->top.timer.pulseActive == 0 ? STATE_WIPE_OUT : state;
    case STATE_WIPE_OUT:
        // Lets the time-up sound end before the wipe-out effect starts.
        if (Sound_CountPlayingOnPlayerOf(kSoundTimeUp) == 1) {
            return state;
        }
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_THEN_SUB, 26, 26, SCREEN_WIPE_BLACK, 6, 1, DRESS_UP_HEAP);
        Sound_PlayEffect(kSoundWipeOut);
        return STATE_WAIT_WIPE_OUT;
    // STATE_WAIT_WIPE_OUT lands here and waits; Main detects the end of that wipe itself.
    default:
        return state;
    }
}

// Returns 1 on failure as well as on success, so Main and Exit check for a missing record
// themselves.
s32 ContestDressUp_Init(Process *process, u32 *)
{
    auto *args = static_cast<ContestDressUpArgs *>(Process_GetArgs(process));
    if (args == nullptr || args->accessoryCase == nullptr) {
        Debug_AssertFailed();
        return 1;
    }
    const u32 linked = args->link != nullptr ? args->link->linked : 0;
    // Too high a rank fails the check but does not stop the round; ContestDressUp_GetLimit then
    // falls back to 5.
    if (linked != 1 && args->rank >= CONTEST_STUDIO_LINKED_RANK) {
        Debug_AssertFailed();
    }
    DressUpArgs studioArgs {};
    studioArgs.creature = args->creature;
    studioArgs.accessoryCase = args->accessoryCase;
    studioArgs.options = args->options;
    studioArgs.trainerInfo = args->trainerInfo;
    const u32 limit = ContestDressUp_GetLimit(linked, args->rank);
    // Themes past the last read as the first: the title's entry stays among the theme names.
    const u32 theme = args->theme < kThemeCount ? args->theme : 0;
    const DressUpStudioSetup setup { static_cast<s32>(limit), true,
        DRESS_UP_TOP_PANEL | DRESS_UP_TOP_MESSAGE | DRESS_UP_TOP_MARKERS | DRESS_UP_TOP_TIMER | DRESS_UP_TOP_TITLE,
        args->link, FramesPerSecond(), kTitleTheme + theme };
    DressUpStudio *studio = DressUpStudio_New(process, &studioArgs, setup);
    if (studio == nullptr) {
        return 1;
    }
    studio->contestArgs = args;
    studio->rank = args->rank;
    studio->contestMode = args->mode;
    studio->category = args->category;
    studio->theme = theme;
    studio->link = args->link;
    studio->limit = static_cast<s32>(limit);
    // Hidden until ShowDressingLayout, so the sprites do not show over the introduction.
    DressUpSprites_SetVisible(studio->sprites, false);
    SpriteRenderer_ReserveObjCharTail(SPRITE_SCREEN_MAIN, 0);
    SpriteRenderer_ReservePalettes14And15(SPRITE_SCREEN_MAIN);
    WirelessIcon_Show();
    if (sCalls != nullptr && sCalls->setTextMode != nullptr) {
        sCalls->setTextMode(linked);
    }
    // Set last, so ContestDressUp_GetRunning does not hand out a half-prepared studio.
    sRunning = studio;
    return 1;
}

s32 ContestDressUp_Main(Process *process, u32 *state)
{
    DressUpStudio *studio = StudioOf(process);
    if (studio == nullptr) {
        return 1;
    }
    // Tested before RunState, so the closing frame runs no further state.
    if (*state == STATE_WAIT_WIPE_OUT && ScreenWipe_IsDone()) {
        *state = STATE_FADE_MUSIC;
        studio->mode = DRESS_UP_MODE_FINISHED;
        // None of the studio's window masks may reach the screen that comes next.
        GX_SetVisibleWindows(0);
        // The photo keeps the stage where the confirm screen shows it.
        DressUpStage_Move(&studio->stage, -64, 40);
        ClipGraphics_Draw(&studio->graphics);
        return 1;
    }
    *state = RunState(studio, *state);
    // Stored before the sprite update, which receives the record and so sees the new state.
    studio->mainState = *state;
    DressUpSprites_Update(studio->sprites, studio);
    ClipGraphics_Draw(&studio->graphics);
    return 0;
}

s32 ContestDressUp_Exit(Process *process, u32 *)
{
    DressUpStudio *studio = StudioOf(process);
    if (studio == nullptr) {
        return 1;
    }
    // Init kept only the pointer, so the caller's arguments must stay alive until here.
    ContestDressUpArgs *args = studio->contestArgs;
    if (args->photo != nullptr) {
        // Must come before the studio is deleted, as it reads the stage in the position Main's
        // last frame gave it.
        ContestPhoto_WriteFromStage(args->photo, &studio->stage, args->rank, args->trainerInfo, DRESS_UP_HEAP);
    }
    // Needs the record's printer and window, so it also comes before the deletion.
    FreeIntro(studio);
    if (sRunning == studio) {
        sRunning = nullptr;
    }
    DressUpStudio_Delete(process, studio);
    if (sCalls != nullptr && sCalls->restoreText != nullptr) {
        sCalls->restoreText();
    }
    WirelessIcon_Destroy();
    return 1;
}

} // namespace

const ProcessTemplate ContestDressUp_ProcessTemplate { ContestDressUp_Init, ContestDressUp_Main, ContestDressUp_Exit,
    0 };

// Only the pointer is kept, so the table must outlive its use; null brings back the built-in
// behaviour.
void ContestStudio_RegisterCalls(const ContestStudioCalls *calls)
{
    sCalls = calls;
}

u32 ContestStudio_ReportTime(ContestDressUpLink *link, u32 seconds)
{
    if (sCalls != nullptr && sCalls->reportTime != nullptr) {
        return sCalls->reportTime(link, seconds);
    }
    // Without a registered call the link is written directly and must not be null.
    link->seconds = seconds;
    return 1;
}

// Linked play ignores the rank and gives 20. Alone, rank 2 gives 15, and a rank of 4 or more gives
// 5.
u32 ContestDressUp_GetLimit(u32 linked, u32 rank)
{
    if (linked == 1) {
        return kLinkedLimit;
    }
    return rank < sizeof kLimits / sizeof kLimits[0] ? kLimits[rank] : kLimits[0];
}

// Null before Init succeeds and again once Exit has begun tearing down.
DressUpStudio *ContestDressUp_GetRunning()
{
    return sRunning;
}
