/*
 * Runs the options screen as a child process. The init step makes the work record in the screen's
 * own heap and reads the stored values, the main step goes through a state machine one state per
 * call, and the exit step writes the final values. Edits change the shown values and are previewed
 * at once, while the entry values stay as read, so the exit step can choose between the two. The
 * V-blank task works on the same record and must be removed before that record is freed.
 */
#include "game/menu_screens/options/options_screen.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_field.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/game_options.h"
#include "game/system/text/text_printer.h"

#include <cstring>

namespace {

constexpr u32 kHeapSize = 0x10000;
// Indexed by row; the 0 is the leave row. A shown value stays below its count, so text speed runs
// from 0 to 2 and the frame from 0 to 19.
constexpr u8 kValueCounts[OPTIONS_ROWS] = { 3, 2, 2, 2, 3, 20, 0 };
// Setup runs on the third call and teardown on the second. Both are counted in setupStep, which is
// why it goes back to 0 after setup.
constexpr u32 kSetupFrames = 3;
constexpr u32 kTeardownFrames = 2;

enum State : u8 {
    STATE_SETUP = 0,
    STATE_WIPE_IN = 1,
    STATE_INPUT = 2,
    STATE_ASK = 3,
    STATE_SHOW_CHOICE = 4,
    STATE_ANSWER = 5,
    STATE_WIPE_OUT = 6,
    STATE_WAIT_WIPE = 7,
    STATE_TEARDOWN = 8,
};

// Sent only when it changes the mode: the same mode again is a no-op.
void ApplySoundMode(u32 mode)
{
    if (Sound_GetSoundMode() != mode) {
        Sound_ApplySoundMode(mode);
    }
}

// The preview of a row's value, applied as soon as it is shown.
void Preview(OptionsScreen *screen, u32 row)
{
    const u32 value = screen->value[row];
    switch (row) {
    case OPTIONS_ROW_TEXT_SPEED:
        // The record must hold the new speed before OptionsDraw_Row below, which prints the sample
        // with the delay read from that record.
        Options_SetTextSpeed(screen->options, value);
        break;
    case OPTIONS_ROW_SOUND_MODE:
        ApplySoundMode(value);
        break;
    case OPTIONS_ROW_BUTTON_MODE:
        Options_ApplyButtonMode(nullptr, value);
        break;
    case OPTIONS_ROW_FRAME:
        // The new frame's tiles wait for VBlank, which clears this flag. Battle scene and battle
        // style have no preview beyond the redrawn row.
        screen->frameReload = 1;
        break;
    default:
        break;
    }
    OptionsDraw_Row(screen, row);
}

// The entry value back in the record and applied, for a discard.
void WriteBack(OptionsScreen *screen)
{
    for (u32 row = 0; row < OPTIONS_VALUE_ROWS; row++) {
        // Keeping needs both the result and a touched row. A text speed stored as 7 and left alone
        // shows 0 but is written back as 7. A result that is still NONE counts as a discard.
        const bool kept = screen->result == OPTIONS_RESULT_KEEP && screen->touched[row] != 0;
        OptionsScreen_WriteOption(screen->options, row, kept ? screen->value[row] : screen->entry[row]);
    }
    // Both modes are read from the record just written, so a discard undoes their previews and a
    // keep confirms them.
    ApplySoundMode(Options_GetSoundMode(screen->options));
    Options_ApplyButtonMode(nullptr, Options_GetButtonMode(screen->options));
}

// On the V-blank list, so it runs wherever the frame's V-blank work does.
void VBlank(SysTask *, void *data)
{
    auto *screen = static_cast<OptionsScreen *>(data);
    const bool reload = screen->frameReload != 0;
    if (reload) {
        screen->frameReload = 0;
        // Must be set before OptionsDraw_VBlank, which loads the graphics of the frame named here.
        screen->shownFrame = screen->value[OPTIONS_ROW_FRAME];
    }
    OptionsDraw_VBlank(screen, reload);
}

void RemoveVBlank(OptionsScreen *screen)
{
    if (screen->vblankTask != nullptr) {
        SysTask_Remove(screen->vblankTask);
        // The null makes a second call do nothing; the main step and the exit step both come here.
        screen->vblankTask = nullptr;
    }
}

void Setup(OptionsScreen *screen)
{
    for (u32 row = 0; row < OPTIONS_VALUE_ROWS; row++) {
        // An entry outside its row's range is shown as 0, while the entry itself is kept for
        // WriteBack.
        screen->value[row] = screen->entry[row] < kValueCounts[row] ? screen->entry[row] : 0;
    }
    // A stored value beyond its row is not previewed, so it stays as it was.
    for (u32 row = 0; row < OPTIONS_VALUE_ROWS; row++) {
        if (screen->entry[row] < kValueCounts[row]) {
            // bgConfig is still null here, so these previews apply the settings without drawing.
            // OptionsDraw_Setup draws the rows afterwards.
            Preview(screen, row);
        }
    }
    screen->shownFrame = screen->value[OPTIONS_ROW_FRAME];
    // The frame row's preview raised this flag, but OptionsDraw_Setup loads the frame itself from
    // shownFrame.
    screen->frameReload = 0;
    screen->barOffset = -24;
    OptionsDraw_Setup(screen);
    screen->vblankTask = SysTask_CreateOnVBlankList(VBlank, screen, 0);
    CommIcon_ShowIfConnected();
}

void MoveRow(OptionsScreen *screen, u32 row)
{
    screen->row = static_cast<u8>(row);
    // A more negative offset puts the bar lower. The rows start 24 pixels down and are 16 high, so
    // row 3 gives -24 - 48 = -72.
    screen->barOffset = -24 - 16 * static_cast<s32>(row);
    OptionsDraw_Bar(screen);
    Sound_PlayEffect(OPTIONS_SOUND_MOVE);
}

void HandleInput(OptionsScreen *screen)
{
    const u32 keys = Input_NewKeys();
    // Right and Left come first and end the handling, so a diagonal press changes the value
    // without moving the cursor. The leave row has no value to change.
    if (screen->row != OPTIONS_LEAVE_ROW) {
        if ((keys & INPUT_KEY_RIGHT) != 0) {
            OptionsScreen_ChangeValue(screen, 1);
            return;
        }
        if ((keys & INPUT_KEY_LEFT) != 0) {
            OptionsScreen_ChangeValue(screen, -1);
            return;
        }
    }
    if ((keys & INPUT_KEY_UP) != 0) {
        // Adding OPTIONS_ROWS - 1 steps back without going below zero: row 0 gives 6 % 7 = 6, the
        // leave row.
        MoveRow(screen, (screen->row + OPTIONS_ROWS - 1) % OPTIONS_ROWS);
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        MoveRow(screen, (screen->row + 1) % OPTIONS_ROWS);
    }
}

void Keep(OptionsScreen *screen)
{
    Sound_StopEffect(OPTIONS_SOUND_MOVE, 0);
    Sound_PlayEffect(OPTIONS_SOUND_KEEP);
    screen->result = OPTIONS_RESULT_KEEP;
    screen->state = STATE_WIPE_OUT;
}

// Yes keeps; No and B discard. The menu frees itself on an answer.
void AnswerDrawn(OptionsScreen *screen)
{
    const intptr_t answer = ChoiceMenu_ProcessYesNo(screen->yesNo, OPTIONS_HEAP);
    if (answer == MENU_NOTHING_CHOSEN) {
        return;
    }
    // The menu is already freed, so the pointer must go too, or OptionsDraw_CloseYesNo would free
    // it again during teardown.
    screen->yesNo = nullptr;
    if (answer == 0) {
        Keep(screen);
    } else {
        screen->result = OPTIONS_RESULT_DISCARD;
        screen->state = STATE_WIPE_OUT;
    }
}

void StartWipeOut(OptionsScreen *screen)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
        SCREEN_WIPE_BLACK, 6, 1, OPTIONS_HEAP);
    screen->state = STATE_WAIT_WIPE;
}

s32 OptionsInit(Process *process, u32 *)
{
    // Cleared first so that the early returns below leave null data, on which OptionsMain ends at
    // once and OptionsExit skips the write-back.
    process->data = nullptr;
    auto *options = static_cast<Options *>(Process_GetArgs(process));
    if (options == nullptr) {
        return 1;
    }
    if (!Heap_Exists(OPTIONS_HEAP)
        && Heap_Create(HEAP_ID_APPLICATION, OPTIONS_HEAP, kHeapSize * HEAP_HOST_SIZE_FACTOR) == 0) {
        return 1;
    }
    auto *screen = static_cast<OptionsScreen *>(Process_AllocData(process, sizeof(OptionsScreen), OPTIONS_HEAP));
    if (screen == nullptr) {
        return 1;
    }
    // Zeroing gives STATE_SETUP, no result, the first row and null drawing pointers, which the
    // later steps rely on.
    std::memset(screen, 0, sizeof(*screen));
    screen->options = options;
    for (u32 row = 0; row < OPTIONS_VALUE_ROWS; row++) {
        screen->entry[row] = static_cast<u8>(OptionsScreen_ReadOption(options, row));
    }
    // Help printed at the text speed is the speed's sample: A may not hurry it.
    TextRender_SetCanSpeedUp(0);
    return 1;
}

s32 OptionsMain(Process *process, u32 *)
{
    auto *screen = static_cast<OptionsScreen *>(Process_GetData(process));
    if (screen == nullptr) {
        return 1;
    }
    const u32 keys = Input_NewKeys();
    switch (screen->state) {
    case STATE_SETUP:
        if (++screen->setupStep == kSetupFrames) {
            Setup(screen);
            screen->setupStep = 0;
            ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
                SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_BLACK, 6, 1, OPTIONS_HEAP);
            screen->state = STATE_WIPE_IN;
        }
        break;
    case STATE_WIPE_IN:
        if (ScreenWipe_IsDone()) {
            screen->state = STATE_INPUT;
        }
        break;
    case STATE_INPUT:
        // B leaves from whichever row is current, A from the leave row alone. The question comes
        // up if a shown value differs from the one shown at entry.
        if ((keys & INPUT_KEY_B) != 0 || ((keys & INPUT_KEY_A) != 0 && screen->row == OPTIONS_LEAVE_ROW)) {
            if (OptionsScreen_HasChanges(screen)) {
                screen->state = STATE_ASK;
            } else {
                Sound_PlayEffect(OPTIONS_SOUND_MOVE);
                screen->result = OPTIONS_RESULT_DISCARD;
                screen->state = STATE_WIPE_OUT;
            }
        } else {
            HandleInput(screen);
        }
        break;
    case STATE_ASK:
        // The question may be hurried while it prints; the next state turns this off again before
        // an answer is taken.
        TextRender_SetCanSpeedUp(1);
        screen->question = 1;
        OptionsDraw_Message(screen, OPTIONS_QUESTION_ENTRY, true);
        screen->state = STATE_SHOW_CHOICE;
        break;
    case STATE_SHOW_CHOICE:
        // Also true when nothing is being printed, so the states move on without graphics.
        if (!OptionsDraw_MessageDone(screen)) {
            break;
        }
        TextRender_SetCanSpeedUp(0);
        screen->yesNoCursor = 0;
        screen->yesNo = OptionsDraw_OpenYesNo(screen);
        screen->state = STATE_ANSWER;
        break;
    case STATE_ANSWER:
        // Without a drawn menu the keys answer here: Up or Down flips between 0 and 1, A on 0
        // keeps, and A on 1 or B discards.
        if (screen->yesNo != nullptr) {
            AnswerDrawn(screen);
        } else if ((keys & (INPUT_KEY_UP | INPUT_KEY_DOWN)) != 0) {
            screen->yesNoCursor ^= 1;
        } else if ((keys & INPUT_KEY_A) != 0 && screen->yesNoCursor == 0) {
            Keep(screen);
        } else if ((keys & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
            screen->result = OPTIONS_RESULT_DISCARD;
            screen->state = STATE_WIPE_OUT;
        }
        break;
    case STATE_WIPE_OUT:
        if (screen->question != 0) {
            OptionsDraw_ClearMessage(screen);
        }
        screen->question = 0;
        StartWipeOut(screen);
        break;
    case STATE_WAIT_WIPE:
        if (ScreenWipe_IsDone()) {
            screen->state = STATE_TEARDOWN;
        }
        break;
    default:
        if (++screen->setupStep == kTeardownFrames) {
            // The task goes before the windows and layers it updates.
            RemoveVBlank(screen);
            OptionsDraw_Teardown(screen);
            return 1;
        }
        break;
    }
    return 0;
}

s32 OptionsExit(Process *process, u32 *)
{
    if (auto *screen = static_cast<OptionsScreen *>(Process_GetData(process)); screen != nullptr) {
        // Needed on a keep as well as a discard: apart from the text speed, the shown values reach
        // the record here alone.
        WriteBack(screen);
        RemoveVBlank(screen);
        // Returns at once if OptionsMain has already torn the drawing down, since bgConfig is null
        // by then.
        OptionsDraw_Teardown(screen);
        Process_FreeData(process);
        TextRender_SetCanSpeedUp(1);
    }
    VBlank_SetCallback(nullptr, nullptr);
    if (Heap_Exists(OPTIONS_HEAP)) {
        // Destroyed last, because the work record came from this heap. This also cleans up when
        // OptionsInit made the heap but got no record.
        Heap_Destroy(OPTIONS_HEAP);
    }
    return 1;
}

} // namespace

const ProcessTemplate OptionsScreen_ProcessTemplate { OptionsInit, OptionsMain, OptionsExit, -1 };

u32 OptionsScreen_GetValueCount(u32 row)
{
    return row < OPTIONS_ROWS ? kValueCounts[row] : 0;
}

u32 OptionsScreen_ReadOption(const Options *options, u32 row)
{
    switch (row) {
    case OPTIONS_ROW_TEXT_SPEED:
        return Options_GetTextSpeed(options);
    case OPTIONS_ROW_SOUND_MODE:
        return Options_GetSoundMode(options);
    case OPTIONS_ROW_BATTLE_SCENE:
        return Options_GetBattleScene(options);
    case OPTIONS_ROW_BATTLE_STYLE:
        return Options_GetBattleStyle(options);
    case OPTIONS_ROW_BUTTON_MODE:
        return Options_GetButtonMode(options);
    case OPTIONS_ROW_FRAME:
        return Options_GetFrame(options);
    default:
        return 0;
    }
}

void OptionsScreen_WriteOption(Options *options, u32 row, u32 value)
{
    switch (row) {
    case OPTIONS_ROW_TEXT_SPEED:
        Options_SetTextSpeed(options, value);
        break;
    case OPTIONS_ROW_SOUND_MODE:
        Options_SetSoundMode(options, value);
        break;
    case OPTIONS_ROW_BATTLE_SCENE:
        Options_SetBattleScene(options, value);
        break;
    case OPTIONS_ROW_BATTLE_STYLE:
        Options_SetBattleStyle(options, value);
        break;
    case OPTIONS_ROW_BUTTON_MODE:
        Options_SetButtonMode(options, value);
        break;
    case OPTIONS_ROW_FRAME:
        Options_SetFrame(options, value);
        break;
    default:
        break;
    }
}

bool OptionsScreen_HasChanges(const OptionsScreen *screen)
{
    for (u32 row = 0; row < OPTIONS_VALUE_ROWS; row++) {
        // The comparison is with what was shown at entry, not with the raw entry: a stored 7 in a
        // row of 3 counts as 0, so leaving it alone is no change. Neither is changing a value and
        // then changing it back.
        const u8 shownAtEntry = screen->entry[row] < kValueCounts[row] ? screen->entry[row] : 0;
        if (screen->value[row] != shownAtEntry) {
            return true;
        }
    }
    return false;
}

void OptionsScreen_ChangeValue(OptionsScreen *screen, s32 delta)
{
    const u32 row = screen->row;
    if (row >= OPTIONS_VALUE_ROWS) {
        return;
    }
    const u32 count = kValueCounts[row];
    // Adding count - 1 steps back while staying unsigned: with 3 values, Left from 0 gives (0 + 2)
    // % 3 = 2, and Right from 2 gives 3 % 3 = 0.
    screen->value[row] = static_cast<u8>((screen->value[row] + (delta > 0 ? 1 : count - 1)) % count);
    // Stays set even if the row returns to its first value, so a keep then writes the shown value
    // over an out-of-range entry.
    screen->touched[row] = 1;
    Preview(screen, row);
    Sound_PlayEffect(OPTIONS_SOUND_MOVE);
}
