/*
 * Runs a talk between the own player and a linked one as a field task: a greeting window, then the
 * partner's trainer card, then back to the map. TalkToPlayer_TryStart makes every check and
 * allocation before it starts the task, so a refused talk leaves nothing behind. Task then moves
 * one state at a time through a Talk record, which owns its texts, its window and a copy of the
 * card. Input is paused at the start and restarted in the last state, just before the record is
 * freed. Two file-level variables let outsiders ask for the running state and the last greeting.
 */
#include "game/link_rooms/talk.h"

#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/process/map_tasks.h"
#include "game/field_events/screens/field_message.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link_rooms/battle_table_room.h"
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/window/window_frame.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kWorkHeap = HEAP_ID_FIELD;
// The texts use a different heap from the record and the card, which must last through the card
// screen. They are given back before that screen starts.
constexpr u32 kTextHeap = HEAP_ID_FIELD_MAP;
constexpr u32 kMessageArchive = 26;
constexpr u32 kMessageBank = 11;
constexpr u32 kStringLength = 200;

struct Talk {
    String *text;
    String *formatted;
    StringTemplate *words;
    MessageLoader *messages;
    Window window;
    u8 printer;
    // False when no window could be made; the talk then goes on without a greeting.
    bool printing;
    u32 partner;
    u32 state;
    TrainerCardRecord *card;
    FieldSystem *fieldSystem;
};

// Serves only the state query; the task reaches its record through its own environment pointer.
Talk *sTalk;
// Outlives the talk: End leaves it alone, and the next successful start sets it back to -1.
s32 sGreeting = -1;

// Runs twice in a normal talk, after the greeting and again from End, so each pointer is nulled
// once freed and the second pass finds nothing to do.
void FreeTexts(Talk *talk)
{
    for (String **string : { &talk->text, &talk->formatted }) {
        if (*string != nullptr) {
            String_Free(*string);
            *string = nullptr;
        }
    }
    if (talk->words != nullptr) {
        StringTemplate_Free(talk->words);
        talk->words = nullptr;
    }
    if (talk->messages != nullptr) {
        MessageLoader_Free(talk->messages);
        talk->messages = nullptr;
    }
}

void RemoveWindow(Talk *talk)
{
    if (Window_IsInUse(&talk->window)) {
        WindowFrame_ClearMessageBox(&talk->window, 0);
        Window_ClearAndCopyToVram(&talk->window);
        Window_Remove(&talk->window);
    }
}

// Builds the line in two steps, the raw entry into text and then the version with the partner's
// name into formatted, and prints the second. Any allocation may fail: the talk then shows less,
// but its states still advance.
void Greet(Talk *talk)
{
    talk->words = StringTemplate_New(kTextHeap);
    talk->messages = MessageLoader_New(0, kMessageArchive, kMessageBank, kTextHeap);
    talk->text = String_New(kStringLength, kTextHeap);
    talk->formatted = String_New(kStringLength, kTextHeap);
    // A partner's star byte picks the line: more than five stars do not exist.
    const u32 stars = talk->card->stars <= TALK_MAX_STARS ? talk->card->stars : TALK_MAX_STARS;
    // Three stars give entry 2 + 3 = 5; a star byte of 9 is held to 5 and gives entry 7, the last
    // greeting.
    sGreeting = static_cast<s32>(TALK_GREETING_FIRST_ENTRY + stars);
    // Printing is still false from the zeroed record, so the task takes the greeting as printed
    // and waits only for the button.
    if (talk->text == nullptr || talk->formatted == nullptr) {
        return;
    }
    if (talk->messages != nullptr) {
        MessageLoader_GetString(talk->messages, static_cast<u32>(sGreeting), talk->text);
    }
    const TrainerInfo *partner = CommInfo_GetPlayerProfile(talk->partner);
    if (talk->words != nullptr && partner != nullptr) {
        StringTemplate_SetPlayerName(talk->words, 0, partner);
    }
    if (talk->words != nullptr) {
        StringTemplate_Format(talk->words, talk->formatted, talk->text);
    } else {
        String_Copy(talk->formatted, talk->text);
    }
    FieldSystem *fieldSystem = talk->fieldSystem;
    const Options *options = fieldSystem->saveData != nullptr ? SaveData_GetOptions(fieldSystem->saveData) : nullptr;
    // The font's colours: a map that showed no message yet lacks them.
    FieldMessage_LoadFontPalettes(GRAPHICS_PALETTE_MAIN_BG, 0);
    FieldMessage_AddWindow(fieldSystem->bgConfig, &talk->window, FIELD_MESSAGE_LAYER_MAIN);
    // Without a window there is no printer to ask about, and the printer number must not be used.
    talk->printing = Window_IsInUse(&talk->window);
    if (talk->printing) {
        FieldMessage_DrawFrame(&talk->window, options);
        talk->printer = FieldMessage_PrintText(&talk->window, talk->formatted, options, 1);
    }
}

bool Printed(const Talk *talk)
{
    return !talk->printing || FieldMessage_IsPrinterDone(talk->printer) != 0;
}

// Frees the record itself last, so the caller must not touch it afterwards. The card may go only
// here, when the card screen that was given its pointer has ended.
void End(Talk *talk)
{
    FreeTexts(talk);
    RemoveWindow(talk);
    if (talk->card != nullptr) {
        Heap_Free(talk->card);
    }
    if (sTalk == talk) {
        sTalk = nullptr;
    }
    Heap_Free(talk);
}

// One state is handled per call; 0 keeps the task running and 1 ends it. States 0 and 1 greet, 2
// to 4 fade out and run the card screen, 5 and 6 bring the map back, and 7 cleans up.
s32 Task(FieldTask *task)
{
    auto *talk = static_cast<Talk *>(FieldTask_GetEnv(task));
    FieldSystem *fieldSystem = talk->fieldSystem;
    switch (talk->state) {
    case 0:
        Greet(talk);
        talk->state = 1;
        break;
    case 1:
        // The button counts only once the text is fully printed, so a press during printing does
        // not skip the greeting.
        if (Printed(talk) && (Input_NewKeys() & INPUT_KEY_A) != 0) {
            FreeTexts(talk);
            RemoveWindow(talk);
            FieldMap_StartFade(0);
            talk->state = 2;
        }
        break;
    case 2:
        // The card screen must wait for the wipe, or it would start over a map that is still
        // fading.
        if (ScreenWipe_IsDone()) {
            talk->state = 3;
        }
        break;
    case 3:
        FieldSystem_StartChildProcess(fieldSystem, &TrainerCard_ProcessTemplate, talk->card);
        talk->state = 4;
        break;
    case 4:
        // Starting the map again has to wait until the card screen has ended, as both run as
        // processes of the field system.
        if (!FieldSystem_IsAnyProcessRunning(fieldSystem)) {
            talk->state = 5;
        }
        break;
    case 5:
        FieldSystem_StartMapProcess(fieldSystem);
        talk->state = 6;
        break;
    case 6:
        // The fade in and the room's figures need the map, so both wait until it is active again.
        if (FieldSystem_IsMapActive(fieldSystem)) {
            FieldMap_StartFade(1);
            BattleRoom_Resume();
            talk->state = 7;
        }
        break;
    default:
        BattleRoom_RestartInput();
        End(talk);
        return 1;
    }
    return 0;
}

// The first other player whose figure stands on the tile ahead.
s32 FindPartner()
{
    // Matches on tiles alone: with the tile ahead at (5, 7) and ids 1 and 3 both there, id 1 is
    // returned. A front x of 0xFFFF matches nobody, even if another id's x also reads 0xFFFF.
    const u32 own = Comm_GetCurrentNetId();
    const u32 x = BattleRoom_GetFrontX(own);
    const u32 z = BattleRoom_GetFrontZ(own);
    const u32 count = Comm_GetConnectedCount();
    for (u32 id = 0; id < count && id < COMM_LINK_IDS; id++) {
        if (id != own && BattleRoom_GetX(id) == x && BattleRoom_GetZ(id) == z && x != 0xFFFF) {
            return static_cast<s32>(id);
        }
    }
    return -1;
}

} // namespace

// The task check also keeps a second talk from starting while one runs, since a talk is itself a
// field task. With no partner the card stays null, so one test covers both refusals.
bool TalkToPlayer_TryStart(FieldSystem *fieldSystem)
{
    // As the table: no field task, no talk running.
    if (fieldSystem == nullptr || FieldSystem_HasTask(fieldSystem)) {
        return false;
    }
    const s32 partner = FindPartner();
    const void *card = partner >= 0 ? BattleRoom_GetCard(static_cast<u32>(partner)) : nullptr;
    if (card == nullptr) {
        return false;
    }
    auto *talk = static_cast<Talk *>(Heap_AllocFromTail(kWorkHeap, sizeof(Talk)));
    if (talk == nullptr) {
        return false;
    }
    // The zeroes matter: they make state 0 the first step and leave the text pointers null for
    // FreeTexts.
    std::memset(talk, 0, sizeof *talk);
    // The screen gets a copy: the room's block stays as it came.
    talk->card = static_cast<TrainerCardRecord *>(Heap_AllocFromTail(kWorkHeap, sizeof(TrainerCardRecord)));
    if (talk->card == nullptr) {
        Heap_Free(talk);
        return false;
    }
    std::memcpy(talk->card, card, sizeof(TrainerCardRecord));
    // A partner's card is never the own one: its time address means nothing here.
    talk->card->flags = static_cast<u8>(talk->card->flags & ~(TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_LIVE_TIME));
    talk->card->liveTime = 0;
    talk->partner = static_cast<u32>(partner);
    talk->fieldSystem = fieldSystem;
    sTalk = talk;
    sGreeting = -1;
    FieldTask_Start(fieldSystem, Task, talk);
    FieldSystem_PauseInput();
    return true;
}

s32 TalkToPlayer_GetState()
{
    return sTalk != nullptr ? static_cast<s32>(sTalk->state) : -1;
}

s32 TalkToPlayer_GetGreeting()
{
    return sGreeting;
}
