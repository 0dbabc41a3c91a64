// The results screen's message box: the battle video's save prompt, the
// save itself, the meeting at the end, and the journal entry.
#include "game/battle/link_screens/team_intro_internal.h"

#include "game/battle/battle_setup_access.h"
#include "game/data/items/bag.h"
#include "game/data/records/battle_recording.h"
#include "game/data/records/journal.h"
#include "game/data/trainers/trainer_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

constexpr u32 kMessageBank = 605;
constexpr u32 kMessageLength = 320;
constexpr u8 kMessageLayer = 0;
constexpr u16 kMessageBoxTile = 1;
constexpr u8 kMessageBoxPalette = 15;
constexpr u16 kFrameTile = 31;
constexpr u8 kFramePalette = 14;
constexpr u8 kFontPalette = 13;
// The message window is 27 by 4, so it takes 108 tiles, 40 to 147. The yes/no window's tiles start
// at 148, right behind it; widening the message window means moving that number too.
constexpr u16 kWindowTile = 40;
constexpr u8 kWindowFill = 15;
constexpr u32 kSyncPoint = 62;
constexpr u32 kVideoItem = 465;
constexpr u32 kItemDataArchive = 15;
// Final answers of BattleRecording_SaveStep; 0 means the save needs more calls.
constexpr u32 kSaved = 2;
constexpr u32 kNotSaved = 3;
constexpr u32 kSavedSound = 1563;
// Indexed by the link service type. Entry 0 is never looked up, and service 4 lies past the end
// because it takes the two-opponent path.
constexpr u32 kServiceKinds[] = { 0, JOURNAL_LINK_BATTLE_SINGLE, JOURNAL_LINK_BATTLE_DOUBLE,
    JOURNAL_LINK_BATTLE_MIXED };
constexpr u32 kMultiService = 4;

const WindowTemplate kYesNoWindow = { 0, 25, 13, 6, 4, 13, 148 };

// The states run in order from ask to saving, and a no at the menu goes back to ask. Closing is a
// separate way out, which TeamIntro_FinishSavePrompt chooses when no save was asked for.
enum PromptState : u32 {
    PROMPT_NONE = 0,
    PROMPT_ASK = 1,
    PROMPT_WAIT_A = 2,
    PROMPT_QUESTION = 3,
    PROMPT_MENU = 4,
    PROMPT_CHOSEN = 5,
    PROMPT_SAVING = 6,
    PROMPT_CLOSE = 7,
    PROMPT_CLOSED = 8,
};

u32 HeapOf(const TeamIntro *intro)
{
    return static_cast<u32>(intro->args->heap);
}

// Reads the setup afresh on each call, so nothing here holds on to an older view.
BattleSetupView ReadView(const TeamIntro *intro)
{
    BattleSetupView view;
    Battle_ReadSetup(intro->args->battleSetup, &view);
    return view;
}

void ScheduleMessageLayer(TeamIntro *intro)
{
    if (intro->bgConfig != nullptr && intro->layersMade[kMessageLayer]) {
        Bg_ScheduleTilemapCopy(intro->bgConfig, kMessageLayer);
    }
}

// Entry `id` of bank 605 into window `which`, framed, at once.
void PrintMessage(TeamIntro *intro, u32 which, u32 id)
{
    Window *window = &intro->messageWindows[which];
    // Noted before the window test, so the number is kept even when nothing can be drawn.
    intro->lastMessage = id;
    if (!Window_IsInUse(window)) {
        return;
    }
    Window_FillColor(window, kWindowFill);
    // The frame's tiles are the cartridge's: without them the box is bare.
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_DrawMessageBox(window, 0, kMessageBoxTile, kMessageBoxPalette);
    }
    if (intro->messages != nullptr && intro->string != nullptr && intro->strTemplate != nullptr) {
        // The loaded entry is a temporary: it is expanded into the shared string buffer and freed
        // at once.
        if (String *entry = MessageLoader_GetNewString(intro->messages, id)) {
            StringTemplate_Format(intro->strTemplate, intro->string, entry);
            String_Free(entry);
            TextPrinter_Add(window, 1, intro->string, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
        }
    }
    Window_ScheduleCopyToVram(window);
}

void ClearMessageBox(TeamIntro *intro, u32 which)
{
    if (Window_IsInUse(&intro->messageWindows[which])) {
        WindowFrame_ClearMessageBox(&intro->messageWindows[which], 0);
    }
}

// Clearing the pointer makes a second call harmless, which matters because both the close step and
// TeamIntro_FreeResults come here.
void FreeYesNo(TeamIntro *intro)
{
    if (intro->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(intro->yesNo, HeapOf(intro));
        intro->yesNo = nullptr;
    }
}

void EraseWaitIcon(TeamIntro *intro)
{
    if (intro->waitIcon != nullptr) {
        WindowFrame_EraseWaitIcon(intro->waitIcon);
        intro->waitIcon = nullptr;
    }
}

bool LinkSyncReached()
{
    // A results screen without a link to meet (a test's or a lost link)
    // goes on.
    return CommTiming_IsSyncReached(kSyncPoint) != 0 || CommState_Exists() == 0;
}

// The link id whose stand number is `stand` (ids are the stands until the
// wireless layer orders the players).
u32 LinkIdOfStand(u32 stand)
{
    for (u32 id = 0; id < TEAM_INTRO_PLAYERS; id++) {
        if (Comm_GetStandNo(id) == stand) {
            return id;
        }
    }
    return stand;
}

void CopyName(const TeamIntro *intro, u32 stand, u16 *name)
{
    // The callers pass uninitialised arrays, so the fill comes first: a stand without a name then
    // gives 0xFFFF throughout, not stack contents.
    CharArray_Fill(name, 0xFFFF, JOURNAL_LINK_NAME_LENGTH);
    if (stand < TEAM_INTRO_PLAYERS && intro->args->names[stand] != nullptr) {
        String_CopyToChars(intro->args->names[stand], name, JOURNAL_LINK_NAME_LENGTH);
    }
}

// Takes a link id, not a stand number. Byte 1 of the trainer record is the class that decides the
// gender; a missing record gives 0.
u32 GenderOf(const BattleSetupView &view, u32 netId)
{
    const u8 *record = netId < BATTLE_SETUP_VIEW_SLOTS ? view.trainers[netId] : nullptr;
    return record != nullptr ? TrainerClass_GetGender(record[1]) : 0;
}

} // namespace

// Gates the whole prompt: when false, the prompt step does nothing and the finishing step moves on
// at once.
bool TeamIntro_HasSavedGameAndRecording(const TeamIntro *intro)
{
    return ReadView(intro).saveData != nullptr && BattleRecording_Exists();
}

// A recording over its limits is refused before anything else. Without a setup or a save there is
// no bag to check, so the answer is yes; otherwise the player needs at least one of the video
// item.
u32 TeamIntro_DecideRecordingAllowed(const TeamIntroArgs *args)
{
    if (!BattleRecording_FitsLimits()) {
        return 0;
    }
    if (args->battleSetup == nullptr) {
        return 1;
    }
    BattleSetupView view;
    Battle_ReadSetup(args->battleSetup, &view);
    if (view.saveData == nullptr) {
        return 1;
    }
    // The bag finds the item's pocket in the item data, the cartridge's.
    if (!Archive_Exists(kItemDataArchive)) {
        return 0;
    }
    const Bag *bag = SaveData_GetBag(view.saveData);
    return bag != nullptr && Bag_GetItemQuantity(bag, kVideoItem, static_cast<u32>(args->heap)) > 0 ? 1 : 0;
}

// Needs the 2D screen, its backgrounds and the player's options. If one is missing no window is
// added, and later prints draw nothing.
void TeamIntro_InitMessageBox(TeamIntro *intro)
{
    const BattleSetupView view = ReadView(intro);
    if (intro->uses3d != 0 || intro->bgConfig == nullptr || view.options == nullptr) {
        Debug_AssertFailed();
        return;
    }
    BgConfig *config = intro->bgConfig;
    const u32 heap = HeapOf(intro);
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadMessageBoxGraphics(config, kMessageLayer, kMessageBoxTile, kMessageBoxPalette,
            static_cast<u8>(Options_GetFrame(view.options)), heap);
        WindowFrame_LoadGraphics(config, kMessageLayer, kFrameTile, kFramePalette, 0, heap);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // The offset is in bytes, 32 for a palette of 16 colours: 13 * 32 = 416.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kFontPalette * 32, heap);
    }
    if (intro->paletteData != nullptr) {
        // Has to follow the loads, since it copies what they put in the hardware. The offset
        // counts colours (208) and the size bytes (96), covering palettes 13 to 15: font, frame
        // and message box.
        PaletteData_CopyFromHardware(intro->paletteData, PALETTE_KIND_MAIN_BG, kFontPalette * 16, 3 * 32);
    }
    // Both windows share one place and the same tiles, so a print to either replaces the other's
    // text, and clearing window 0 removes the box whichever was printed last.
    for (Window &window : intro->messageWindows) {
        Window_Add(config, &window, kMessageLayer, 2, 19, 27, 4, kFontPalette, kWindowTile);
    }
}

void TeamIntro_StartMessages(TeamIntro *intro)
{
    const u32 heap = HeapOf(intro);
    // The archive must exist before its members are counted. Without the bank the template and
    // string are still made, and PrintMessage leaves the text out.
    if (Archive_Exists(ARCHIVE_ID_MESSAGES) && kMessageBank < Archive_GetMemberCountById(ARCHIVE_ID_MESSAGES)) {
        intro->messages = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kMessageBank, heap);
    } else {
        std::fprintf(stderr, "link screens: no message bank %u; the box stays empty\n", kMessageBank);
    }
    intro->strTemplate = StringTemplate_New(heap);
    intro->string = String_New(kMessageLength, heap);
}

// The menu and the wait icon go first, because the icon was made on a message window that is
// removed next. Pointers are cleared as they are freed, so a second call finds nothing to do.
void TeamIntro_FreeResults(TeamIntro *intro)
{
    FreeYesNo(intro);
    EraseWaitIcon(intro);
    for (Window &window : intro->messageWindows) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
    if (intro->string != nullptr) {
        String_Free(intro->string);
        intro->string = nullptr;
    }
    if (intro->strTemplate != nullptr) {
        StringTemplate_Free(intro->strTemplate);
        intro->strTemplate = nullptr;
    }
    if (intro->messages != nullptr) {
        MessageLoader_Free(intro->messages);
        intro->messages = nullptr;
    }
}

// Takes at most one state change per call, so it has to be called repeatedly. It also finishes
// what TeamIntro_FinishSavePrompt starts, by moving chosen to saving and close to closed.
void TeamIntro_SavePromptStep(TeamIntro *intro)
{
    if (!TeamIntro_HasSavedGameAndRecording(intro)) {
        return;
    }
    const u32 before = intro->promptState;
    switch (intro->promptState) {
    case PROMPT_ASK:
        PrintMessage(intro, 0, 0);
        intro->promptState = PROMPT_WAIT_A;
        break;
    case PROMPT_WAIT_A:
        // When recording is not allowed the prompt stays here, whatever is pressed, until the
        // finishing step closes it.
        if (intro->recordingAllowed == 1 && (Input_NewKeys() & INPUT_KEY_A) != 0) {
            intro->promptState = PROMPT_QUESTION;
        }
        break;
    case PROMPT_QUESTION:
        // A stored video state of 1 selects a different question, entry 2.
        PrintMessage(intro, 1, intro->storedVideoState == 1 ? 2 : 1);
        // The menu needs both archives. Without them yesNo stays null, and the next state treats
        // that as a no.
        if (intro->bgConfig != nullptr && Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES) && Archive_Exists(ARCHIVE_ID_MESSAGES)) {
            intro->yesNo = ChoiceMenu_NewYesNoWithPos(intro->bgConfig, &kYesNoWindow, kFrameTile, kFramePalette, 1,
                HeapOf(intro));
        }
        intro->promptState = PROMPT_MENU;
        break;
    case PROMPT_MENU: {
        if (intro->yesNo == nullptr) {
            // No menu could be made: as a no.
            intro->promptState = PROMPT_ASK;
            break;
        }
        const intptr_t answer = ChoiceMenu_ProcessYesNo(intro->yesNo, HeapOf(intro));
        if (answer == MENU_NOTHING_CHOSEN) {
            break;
        }
        intro->yesNo = nullptr; // freed by its answer
        // Answer 0 is yes. Any other answer starts over with the first message.
        intro->promptState = answer == 0 ? PROMPT_CHOSEN : PROMPT_ASK;
        break;
    }
    case PROMPT_CHOSEN:
        PrintMessage(intro, 0, 5);
        intro->promptState = PROMPT_SAVING;
        break;
    case PROMPT_CLOSE:
        FreeYesNo(intro);
        ClearMessageBox(intro, 0);
        intro->promptState = PROMPT_CLOSED;
        break;
    default:
        break;
    }
    // Messages are printed only on a change of state, so calls that just wait for a key skip the
    // copy.
    if (intro->promptState != before) {
        ScheduleMessageLayer(intro);
    }
}

// Called until it answers next. The counter carries it through the notice, the save, a pause and
// the clean-up, and must be 0 when a save begins.
u32 TeamIntro_FinishSavePrompt(TeamIntro *intro)
{
    if (!TeamIntro_HasSavedGameAndRecording(intro)) {
        intro->waitLength = 1;
        return TEAM_INTRO_STEP_NEXT;
    }
    // An open menu holds this step back unless remoteWithoutFlag is set. The chosen state waits as
    // well, so that TeamIntro_SavePromptStep can print its message before the save starts.
    if ((intro->yesNo != nullptr && intro->remoteWithoutFlag == 0) || intro->promptState == PROMPT_CHOSEN) {
        return TEAM_INTRO_STEP_WAIT;
    }
    // No save was chosen. Counter 255 matches no case, so this same call falls to the default
    // branch and answers next; the menu is left for the close state to free.
    if (intro->promptState != PROMPT_CHOSEN && intro->promptState != PROMPT_SAVING
        && intro->promptState != PROMPT_CLOSE && intro->promptState != PROMPT_CLOSED) {
        intro->promptState = PROMPT_CLOSE;
        intro->counter = 255;
    }
    switch (intro->counter) {
    case 0:
        PrintMessage(intro, 0, 8);
        if (Window_IsInUse(&intro->messageWindows[0]) && Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
            intro->waitIcon = WindowFrame_NewWaitIcon(&intro->messageWindows[0], kMessageBoxTile);
        }
        intro->counter = 1;
        break;
    case 1: {
        const BattleSetupView view = ReadView(intro);
        // Does one piece of the save per call. The two saveProgress values live in the intro so
        // that the save can pick up where it stopped.
        const u32 step = BattleRecording_SaveStep(view.saveData, intro->args->videoKind, 0, 0,
            &intro->saveProgress[0], &intro->saveProgress[1]);
        if (step == kSaved || step == kNotSaved) {
            if (step == kSaved) {
                PrintMessage(intro, 0, 6);
                TeamIntro_PlaySound(intro, kSavedSound);
            } else {
                PrintMessage(intro, 0, 7);
            }
            EraseWaitIcon(intro);
            intro->waitLength = 0;
            intro->counter = 2;
        } else if (step != 0) {
            // An answer the save does not give: as a failed save.
            PrintMessage(intro, 0, 7);
            EraseWaitIcon(intro);
            intro->waitLength = 0;
            intro->counter = 2;
        }
        break;
    }
    case 2:
        intro->waitLength++;
        // Counts calls, not time: the result message stays until the 31st.
        if (intro->waitLength > 30) {
            intro->waitLength = 0;
            intro->counter = 3;
        }
        break;
    default:
        ClearMessageBox(intro, 0);
        // TeamIntro_SyncEnd counts in the same field and asserts on anything but 0 or 1, so the
        // 255 must not be left behind.
        intro->counter = 0;
        intro->waitLength = 21;
        return TEAM_INTRO_STEP_NEXT;
    }
    ScheduleMessageLayer(intro);
    return TEAM_INTRO_STEP_WAIT;
}

// Starts the meeting once, on counter 0, then polls it on later calls until the other side arrives
// or the link is gone.
u32 TeamIntro_SyncEnd(TeamIntro *intro)
{
    u32 result = TEAM_INTRO_STEP_WAIT;
    switch (intro->counter) {
    case 0:
        PrintMessage(intro, 0, 9);
        CommTiming_StartSync(kSyncPoint);
        // The message box is on layer 0, which is switched on here when recording was not allowed.
        if (intro->recordingAllowed == 0) {
            Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
        }
        intro->counter = 1;
        break;
    case 1:
        if (LinkSyncReached()) {
            intro->counter = 0;
            result = TEAM_INTRO_STEP_NEXT;
        }
        break;
    default:
        // Not a counter this step sets: the screen goes on to its end.
        Debug_AssertFailed();
        intro->counter = 0;
        result = TEAM_INTRO_STEP_NEXT;
        break;
    }
    ScheduleMessageLayer(intro);
    return result;
}

void TeamIntro_AddJournalEntry(TeamIntro *intro)
{
    if (intro->args->battleSetup == nullptr) {
        return;
    }
    const BattleSetupView view = ReadView(intro);
    const u32 heap = HeapOf(intro);
    // Results 1 to 3 become 0 to 2, and anything else becomes 0: 3 gives 2, and 5 gives 0.
    const u32 result = intro->args->result >= 1 && intro->args->result <= 3 ? intro->args->result - 1u : 0u;
    // Link ids pair up by their lowest bit: 0 with 1, and 2 with 3.
    const u32 opponent = (Comm_GetCurrentNetId() ^ 1) & 3;
    u16 name[JOURNAL_LINK_NAME_LENGTH];
    // Names are listed by stand but trainer records by link id, so the id is converted for the
    // name and used as it is for the gender.
    CopyName(intro, Comm_GetStandNo(opponent), name);
    const u32 gender = GenderOf(view, opponent);
    JournalEntry *entry = nullptr;
    const u32 service = CommState_GetServiceType();
    // The link room map is tested first and wins over the service type.
    if (view.onLinkRoomMap != 0) {
        entry = JournalEntry_NewLinkBattle(JOURNAL_LINK_BATTLE_LINK_ROOM, name, gender, result, heap);
    } else if (service >= 1 && service < std::size(kServiceKinds)) {
        entry = JournalEntry_NewLinkBattle(kServiceKinds[service], name, gender, result, heap);
    } else if (service == kMultiService) {
        // The opponents are every second stand: 1 and 3 when the player's team is on the left, 0
        // and 2 otherwise.
        const u32 first = TeamIntro_IsOwnTeamLeft() != 0 ? 1 : 0;
        u16 nameA[JOURNAL_LINK_NAME_LENGTH];
        u16 nameB[JOURNAL_LINK_NAME_LENGTH];
        CopyName(intro, first, nameA);
        CopyName(intro, first + 2, nameB);
        // The stands are turned back into link ids here, because GenderOf looks records up by id.
        entry = JournalEntry_NewLinkMultiBattle(nameA, nameB, GenderOf(view, LinkIdOfStand(first)),
            GenderOf(view, LinkIdOfStand(first + 2)), result, heap);
    }
    // A service that matches no branch leaves the entry null, and the journal is not touched.
    if (entry != nullptr) {
        Journal_AddEntry(view.journalPage, entry, JOURNAL_ENTRY_INTERACTION);
    }
}
