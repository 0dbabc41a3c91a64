// The code keypad application: the groups' bookkeeping, the row's layout
// (compressed groups and the current one spread out, animated on a group
// change), the keypad's key cursor and touch areas, entering, deleting and
// finishing. The launch record is checked once, in CodeInput_InitGroups.
// What is shown is code_keypad_display.cpp's.
#include "game/party_screens/code_keypad/code_keypad.h"
#include "game/party_screens/code_keypad/code_keypad_internal.h"

#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_field.h"
#include "auth/hlx_internet.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = CODE_INPUT_HEAP_ID;
constexpr s16 kDigitY = 24;
constexpr u32 kSoundKey = 1509;
constexpr u32 kSoundOk = 1506;
constexpr u32 kSoundMove = 1504;
// Digit d is written as code 289 + d, while the pad stores d + 1, so that 0 can mean an empty
// place.
constexpr u16 kHalfWidthZero = 289;
// Touch area numbers: 0 to 15 are the digit places, 16 to 25 the keys 0 to 9, then back and OK.
// OnTouch splits on these bounds, so they and the filling of touchAreas must change together.
constexpr u32 kFirstKeyArea = 16;
constexpr u32 kBackArea = 26;
constexpr u32 kOkArea = 27;
constexpr u8 kGrid[3][5] = { { 0, 1, 2, 3, 4 }, { 5, 6, 7, 8, 9 }, { 10, 10, 10, 11, 11 } };
// 20.12 scales of a group change by step.
constexpr s32 kGrowScales[7] = { 2048, 819, 2048, 4096, 4915, 4096, 4096 };
// 4096 is 1.0. Both tables end there because a digit's large and small forms are separate
// animations, not scales. Refresh swaps the pictures on the second step, when a growing digit is
// at 819, about 0.2.
constexpr s32 kShrinkScales[7] = { 3277, 2458, 1638, 819, 3277, 4096, 4096 };

const CodeInput *sRunning;

// w and h are half extents around the centre. Edges are clamped because an area stores bytes. The
// back button at 64, 176 with 60 and 12 spans 4 to 124 by 164 to 188.
CodeInputArea AreaAround(s32 x, s32 y, s32 w, s32 h)
{
    auto clamp = [](s32 v) { return static_cast<u8>(std::clamp(v, 0, 255)); };
    return { clamp(y - h), clamp(y + h), clamp(x - w), clamp(x + w) };
}

u32 KeyAt(const CodeInput *pad)
{
    return kGrid[pad->keyCursorRow][pad->keyCursorColumn];
}

// Groups are numbered from 1. 0 stands for no group, both here for a digit past the row and in
// currentGroup when the row is closed.
u32 GroupOf(const CodeInput *pad, u32 digit)
{
    return digit < pad->totalDigits ? pad->digits[digit].group : 0;
}

// Ranges are half open: start belongs to the group, end does not. Group 0 gives 0 to 0, which
// InGroup finds empty, so nothing grows or shrinks for it.
void SetRanges(CodeInput *pad)
{
    auto range = [pad](u32 group, u32 *start, u32 *end) {
        *start = group == 0 ? 0 : pad->groupRange[group - 1][0];
        *end = group == 0 ? 0 : pad->groupRange[group - 1][1];
    };
    range(pad->currentGroup, &pad->currentStart, &pad->currentEnd);
    range(pad->previousGroup, &pad->previousStart, &pad->previousEnd);
}

// A digit shows its value large in the current group, small elsewhere.
void Refresh(CodeInput *pad, u32 j)
{
    if (j < pad->totalDigits) {
        CodeInputDigit &digit = pad->digits[j];
        // Animations 0 to 10 are the large empty place and the large digits 0 to 9, 11 to 21 the
        // same in small. A 7 is value 8: animation 8 when large, 19 when small.
        digit.animation = digit.value + (digit.inCurrentGroup != 0 ? 0 : 11);
    }
}

// LayOut, SetDigitAreas and Refresh read these marks, so they must be renewed after currentGroup
// changes and before those run. With group 0 current no digit is marked.
void MarkCurrentGroup(CodeInput *pad)
{
    for (u32 j = 0; j < pad->totalDigits; ++j) {
        pad->digits[j].inCurrentGroup = pad->currentGroup != 0 && pad->digits[j].group == pad->currentGroup;
    }
}

// The sizes of the counted groups: at most four, none past 16 digits in
// all nor past the record's count.
void InitGroups(CodeInput *pad)
{
    const CodeInputArgs &args = pad->args;
    const u32 limit = std::min(args.digitCount, CODE_INPUT_MAX_DIGITS);
    u32 sizes[CODE_INPUT_MAX_GROUPS] = {};
    u32 total = 0;
    u32 groups = 0;
    // The last group taken is cut to what is left: a count of 10 with sizes 4, 4, 4 gives 4, 4, 2.
    // If the sizes add up to less than the count, their sum is the row's length.
    for (u32 g = 0; g < CODE_INPUT_MAX_GROUPS && args.groupSizes[g] != 0 && total < limit; ++g) {
        sizes[g] = std::min(args.groupSizes[g], limit - total);
        total += sizes[g];
        groups = g + 1;
    }
    pad->inputMode = 1;
    u32 sum = 0;
    for (u32 i = 0; i <= CODE_INPUT_MAX_GROUPS; ++i) {
        // The fifth range takes the fourth size.
        const u32 size = i < CODE_INPUT_MAX_GROUPS ? sizes[i] : sizes[CODE_INPUT_MAX_GROUPS - 1];
        pad->groupRange[i][0] = static_cast<u16>(std::min(sum, CODE_INPUT_MAX_DIGITS));
        pad->groupRange[i][1] = static_cast<u16>(std::min(sum + size, CODE_INPUT_MAX_DIGITS));
        sum += size;
    }
    pad->totalDigits = total;
    pad->groupCount = groups;
    pad->separatorCount = groups > 0 ? groups - 1 : 0;
    const u32 startGroup = groups > 0 ? std::min(args.startGroup, groups - 1) : 0;
    pad->args.startGroup = startGroup;
    pad->currentGroup = groups > 0 ? startGroup + 1 : 0;
    pad->previousGroup = 0;
    SetRanges(pad);
    // Widths are in units of 8 pixels: a small digit or a dash takes one, a large digit four. For
    // 4-4-4 the closed row is 14 units, 112 pixels, so xOrigin[0] is 56. With a group open it is
    // 16 + 8 + 2 = 26 units, 208 pixels, which gives 8.
    const s32 spread = static_cast<s32>(pad->separatorCount + total) * 8;
    pad->xOrigin[0] = static_cast<s16>(112 - spread / 2);
    for (u32 i = 0; i < CODE_INPUT_MAX_GROUPS; ++i) {
        const s32 width = static_cast<s32>(4 * sizes[i] + (total - sizes[i]) + pad->separatorCount) * 8;
        pad->xOrigin[i + 1] = static_cast<s16>(112 - width / 2);
    }
    // The row's first digit and the open group's first digit each get a 20-pixel step in LayOut.
    // For group 1 they are the same digit, and the 12 makes up for the second step, 20 instead of
    // 8. In 4-4-4 the row then spans 24 to 232 whichever group is open.
    pad->xOrigin[1] = static_cast<s16>(pad->xOrigin[1] + 12);
    u32 last = 0;
    for (u32 k = 0; k < pad->separatorCount; ++k) {
        last += sizes[k];
        pad->separators[k].lastDigit = last - 1;
    }
    for (u32 j = 0, g = 0, end = sizes[0]; j < total; ++j) {
        while (j >= end && g + 1 < groups) {
            ++g;
            end += sizes[g];
        }
        pad->digits[j].group = g + 1;
    }
    // Digits before the start group are fixed: MoveDigitCursor, StepTo and OnTouch refuse slots
    // below firstEditable. Sizes 3-4 with start group 1 make it 3.
    pad->firstEditable = 0;
    for (u32 g = 0; g < startGroup; ++g) {
        pad->firstEditable += sizes[g];
    }
}

// Targets of the row's layout for the current group.
void LayOut(CodeInput *pad, bool animated)
{
    // For 4-4-4 with group 1 open, x starts at 20. The large digits land on 40, 72, 104 and 136,
    // the first dash on 156, the next small digits on 164 to 188, the second dash on 196 and the
    // rest on 204 to 228.
    s32 x = pad->xOrigin[std::min<u32>(pad->currentGroup, CODE_INPUT_MAX_GROUPS)];
    u32 separator = 0;
    // Animated, a place gets two frames of half the distance, which RunGroupChange adds up: 40 to
    // 75 moves by 17 twice and ends at 74. Otherwise the target is written at once.
    auto place = [animated](s16 *at, s16 *dx, u8 *frames, s32 target) {
        if (animated) {
            *dx = static_cast<s16>((target - *at) / 2);
            *frames = 2;
        } else {
            *at = static_cast<s16>(target);
        }
    };
    for (u32 j = 0; j < pad->totalDigits; ++j) {
        CodeInputDigit &digit = pad->digits[j];
        const bool first = digit.inCurrentGroup ? j == pad->currentStart : j == 0;
        x += first ? 20 : digit.inCurrentGroup ? 32 : 8;
        place(&digit.x, &digit.moveDx, &digit.moveFrames, x);
        digit.moveDy = 0;
        if (animated) {
            // A step left at 6 by the last change would skip the whole scale animation.
            digit.scaleStep = 0;
        }
        if (separator < pad->separatorCount && pad->separators[separator].lastDigit == j) {
            const bool inside = digit.inCurrentGroup && j > pad->currentStart;
            x += inside ? 20 : 8;
            CodeInputSeparator &dash = pad->separators[separator];
            place(&dash.x, &dash.moveDx, &dash.moveFrames, x);
            ++separator;
        }
    }
}

// The touch buttons read the areas as shapes.
void SyncShapes(CodeInput *pad)
{
    // Has to follow each change of touchAreas, since the buttons were made on touchShapes and not
    // on the areas.
    for (u32 i = 0; i < CODE_INPUT_TOUCH_AREAS; ++i) {
        const CodeInputArea &area = pad->touchAreas[i];
        pad->touchShapes[i].rect = { area.top, area.bottom, area.left, area.right };
    }
}

void SetDigitAreas(CodeInput *pad)
{
    for (u32 j = 0; j < CODE_INPUT_MAX_DIGITS; ++j) {
        if (j >= pad->totalDigits) {
            pad->touchAreas[j] = {};
            continue;
        }
        const CodeInputDigit &digit = pad->digits[j];
        pad->touchAreas[j] = digit.inCurrentGroup ? AreaAround(digit.x, digit.y, 16, 16)
                                                   : AreaAround(digit.x, digit.y, 4, 8);
    }
    SyncShapes(pad);
}

void SetFixedAreas(CodeInput *pad)
{
    // The centres must agree with CodeInput_GetKeyCentre, which places the key cursor, the pop and
    // the button sprites. Key 7 is centred at 128, 128 and covers 108 to 148 both ways.
    for (u32 k = 0; k < 10; ++k) {
        pad->touchAreas[kFirstKeyArea + k] = AreaAround(32 + 48 * static_cast<s32>(k % 5), 80 + 48 * static_cast<s32>(k / 5),
            20, 20);
    }
    pad->touchAreas[kBackArea] = AreaAround(64, 176, 60, 12);
    pad->touchAreas[kOkArea] = AreaAround(192, 176, 60, 12);
    SyncShapes(pad);
}

void MoveDigitCursor(CodeInput *pad, u32 slot)
{
    if (slot >= pad->firstEditable && slot < pad->totalDigits) {
        pad->digitCursorSlot = slot;
    }
}

void PlaySound(CodeInput *pad, u32 sound)
{
    pad->lastSound = sound;
    Sound_PlayEffect(sound);
}

void PlaceKeyCursor(CodeInput *pad)
{
    const u32 key = KeyAt(pad);
    pad->keyCursorAnimation = key >= CODE_INPUT_KEY_BACK ? 2 : 1;
    pad->keyCursorShown = pad->inputMode == 0;
}

// Holds one action until CarryOutAction runs on the next frame of input. A second call before that
// replaces the first, and ReadKeys does not run while one waits.
void Pend(CodeInput *pad, u32 action, u32 target)
{
    pad->pendingAction = action;
    pad->pendingTarget = target;
}

// The next action after digit slot took a value.
void AfterEntry(CodeInput *pad, bool byKeys)
{
    const u32 slot = pad->digitCursorSlot;
    // After the last digit the row is closed by changing to group 0. In key use the key cursor
    // jumps to OK, so that the next A finishes.
    if (slot + 1 >= pad->totalDigits) {
        Pend(pad, CODE_INPUT_ACTION_GROUP, 0);
        if (byKeys) {
            pad->keyCursorColumn = 3;
            pad->keyCursorRow = 2;
            PlaySound(pad, kSoundMove);
            PlaceKeyCursor(pad);
        }
        return;
    }
    const u32 next = slot + 1;
    // In 4-4-4 the cursor goes from slot 1 to digit 2, but after slot 3 the next digit lies in
    // group 2, so that group is opened instead.
    Pend(pad, GroupOf(pad, next) == GroupOf(pad, slot) ? CODE_INPUT_ACTION_DIGIT : CODE_INPUT_ACTION_GROUP,
        GroupOf(pad, next) == GroupOf(pad, slot) ? next : GroupOf(pad, next));
    PlaySound(pad, kSoundKey);
}

void Enter(CodeInput *pad, u32 key, bool byKeys)
{
    // With the row closed a digit key does nothing until Delete, L, R or a touched digit opens a
    // group again.
    if (pad->currentGroup == 0 || pad->digitCursorSlot >= pad->totalDigits) {
        return;
    }
    pad->digits[pad->digitCursorSlot].value = key + 1;
    Refresh(pad, pad->digitCursorSlot);
    pad->keyCursorShown = false;
    pad->pressAnimation = 3;
    pad->pressFrames = 0;
    CodeInput_GetKeyCentre(key, &pad->pressX, &pad->pressY);
    AfterEntry(pad, byKeys);
}

void StartBounce(CodeInputButton *button)
{
    button->bounceState = 1;
    button->bounceFrame = 0;
}

void Delete(CodeInput *pad)
{
    StartBounce(&pad->backButton);
    if (pad->totalDigits == 0) {
        return;
    }
    // On a closed row the first delete erases nothing: it opens the last group with the cursor on
    // its last digit. From there each delete empties the digit under the cursor and steps back
    // one, stopping at firstEditable.
    if (pad->currentGroup == 0) {
        pad->digitCursorSlot = pad->totalDigits - 1;
        Pend(pad, CODE_INPUT_ACTION_GROUP, GroupOf(pad, pad->totalDigits - 1));
        pad->enterAtEnd = 1;
        return;
    }
    const u32 slot = pad->digitCursorSlot;
    pad->digits[slot].value = 0;
    Refresh(pad, slot);
    if (slot > pad->firstEditable) {
        const u32 before = slot - 1;
        Refresh(pad, before);
        if (GroupOf(pad, before) == GroupOf(pad, slot)) {
            Pend(pad, CODE_INPUT_ACTION_DIGIT, before);
        } else {
            Pend(pad, CODE_INPUT_ACTION_GROUP, GroupOf(pad, before));
            // Coming from the right, the cursor must land on the group's last digit and not on its
            // first.
            pad->enterAtEnd = 1;
        }
    }
}

// An empty place becomes value 1, digit 0, in the pad as well, so the screen shows the number that
// is written. A typed 9 is value 10 and code 298. Digits are appended, so text already in result
// stays in front of them.
void Finish(CodeInput *pad, CodeInputArgs *args)
{
    StartBounce(&pad->okButton);
    for (u32 j = 0; j < pad->totalDigits; ++j) {
        if (pad->digits[j].value == 0) {
            pad->digits[j].value = 1;
            Refresh(pad, j);
        }
        if (args != nullptr && args->result != nullptr) {
            String_AppendChar(args->result, static_cast<u16>(kHalfWidthZero + pad->digits[j].value - 1));
        }
    }
    pad->state = CODE_INPUT_FINISH;
    pad->subState = 0;
}

// A digit in the open group is a plain cursor move. For another group just the group is passed on,
// so the cursor lands on its last digit if atEnd is set, else on its first: from group 1 of 4-4-4,
// touching digit 6 opens group 2 at digit 4.
void StepTo(CodeInput *pad, u32 digit, bool atEnd)
{
    if (digit < pad->firstEditable || digit >= pad->totalDigits) {
        return;
    }
    if (pad->currentGroup != 0 && GroupOf(pad, digit) == pad->currentGroup) {
        Pend(pad, CODE_INPUT_ACTION_DIGIT, digit);
    } else {
        Pend(pad, CODE_INPUT_ACTION_GROUP, GroupOf(pad, digit));
        pad->enterAtEnd = atEnd ? 1 : 0;
    }
}

void ReadKeys(CodeInput *pad, CodeInputArgs *args)
{
    const u32 repeat = Input_RepeatKeys();
    const u32 pressed = Input_NewKeys();
    // After touch use the first key just reveals the key cursor, so the player sees where it
    // stands before it acts. While the screen is still touched, keys do not end touch use.
    if (pad->inputMode == 1) {
        if ((pressed | repeat) != 0 && Input_GetState()->touchHeld == 0) {
            pad->inputMode = 0;
            PlaceKeyCursor(pad);
        }
        return;
    }
    s16 &column = pad->keyCursorColumn;
    s16 &row = pad->keyCursorRow;
    bool moved = true;
    // Directions go by repeat, so a held one runs on, while A and B go by new presses. One
    // direction is taken per frame, and a move leaves A and B unread in that frame.
    if ((repeat & INPUT_KEY_UP) != 0) {
        row = static_cast<s16>(row == 0 ? 2 : row - 1);
    } else if ((repeat & INPUT_KEY_DOWN) != 0) {
        row = static_cast<s16>((row + 1) % 3);
    } else if ((repeat & INPUT_KEY_RIGHT) != 0) {
        const u32 key = KeyAt(pad);
        column = static_cast<s16>(key == CODE_INPUT_KEY_BACK ? 3 : key == CODE_INPUT_KEY_OK ? 0 : (column + 1) % 5);
    } else if ((repeat & INPUT_KEY_LEFT) != 0) {
        const u32 key = KeyAt(pad);
        column = static_cast<s16>(key == CODE_INPUT_KEY_BACK ? 3 : key == CODE_INPUT_KEY_OK ? 0 : column == 0 ? 4 : column - 1);
    } else {
        moved = false;
    }
    if (moved) {
        PlaySound(pad, kSoundMove);
        PlaceKeyCursor(pad);
        return;
    }
    const u32 key = KeyAt(pad);
    if ((pressed & INPUT_KEY_A) != 0 && key < 10) {
        Enter(pad, key, true);
    } else if (((pressed & INPUT_KEY_A) != 0 && key == CODE_INPUT_KEY_BACK) || (pressed & INPUT_KEY_B) != 0) {
        Delete(pad);
        PlaySound(pad, kSoundKey);
    } else if ((pressed & INPUT_KEY_A) != 0 && key == CODE_INPUT_KEY_OK) {
        PlaySound(pad, kSoundOk);
        Finish(pad, args);
    } else if ((repeat & INPUT_KEY_L) != 0 && pad->totalDigits > pad->firstEditable) {
        const u32 slot = pad->digitCursorSlot;
        StepTo(pad, slot <= pad->firstEditable ? pad->totalDigits - 1 : slot - 1, true);
        PlaySound(pad, kSoundMove);
    } else if ((repeat & INPUT_KEY_R) != 0 && pad->totalDigits > pad->firstEditable) {
        const u32 slot = pad->digitCursorSlot;
        StepTo(pad, slot + 1 >= pad->totalDigits ? pad->firstEditable : slot + 1, false);
        PlaySound(pad, kSoundMove);
    }
}

// CodeInput_OnTouch: any event of a button means touch use; a press acts.
void OnTouch(u32 i, u32 event, void *data)
{
    auto *pad = static_cast<CodeInput *>(data);
    // If one event has already finished the keypad, later ones are dropped, so the result is not
    // written twice.
    if (pad->state != CODE_INPUT_INPUT || i >= CODE_INPUT_TOUCH_AREAS) {
        return;
    }
    pad->inputMode = 1;
    pad->keyCursorShown = false;
    if (event != TOUCH_BUTTON_PRESSED) {
        return;
    }
    // CodeInput_Main stores the launcher's record here just before it updates the buttons, because
    // the callback receives nothing but the pad.
    CodeInputArgs *args = pad->launchArgs;
    if (i < kFirstKeyArea) {
        if (i >= pad->firstEditable && i < pad->totalDigits) {
            StepTo(pad, i, false);
            PlaySound(pad, kSoundKey);
        }
    } else if (i < kBackArea) {
        const u32 key = i - kFirstKeyArea;
        pad->keyCursorColumn = static_cast<s16>(key % 5);
        pad->keyCursorRow = static_cast<s16>(key / 5);
        PlaySound(pad, kSoundKey);
        Enter(pad, key, false);
    } else if (i == kBackArea) {
        pad->keyCursorColumn = 0;
        pad->keyCursorRow = 2;
        PlaySound(pad, kSoundKey);
        Delete(pad);
    } else {
        pad->keyCursorColumn = 3;
        pad->keyCursorRow = 2;
        PlaySound(pad, kSoundOk);
        Finish(pad, args);
    }
}

void CarryOutAction(CodeInput *pad)
{
    if (pad->pendingAction == CODE_INPUT_ACTION_GROUP) {
        // The order counts: the old group is kept before it is overwritten, and LayOut needs the
        // new range and marks. SetRanges fills both ranges, so the old digits can shrink while the
        // new ones grow.
        pad->previousGroup = pad->currentGroup;
        pad->currentGroup = std::min(pad->pendingTarget, pad->groupCount);
        SetRanges(pad);
        MarkCurrentGroup(pad);
        LayOut(pad, true);
        pad->pendingAction = CODE_INPUT_ACTION_RUNNING;
        pad->state = CODE_INPUT_GROUP_CHANGE;
        pad->subState = 0;
        pad->frameCounter = 0;
    } else if (pad->pendingAction == CODE_INPUT_ACTION_DIGIT) {
        MoveDigitCursor(pad, pad->pendingTarget);
        pad->pendingAction = CODE_INPUT_ACTION_NONE;
    }
}

bool InGroup(const CodeInput *pad, u32 j, u32 start, u32 end)
{
    return j >= start && j < end;
}

void StepScales(CodeInput *pad)
{
    for (u32 j = 0; j < pad->totalDigits; ++j) {
        CodeInputDigit &digit = pad->digits[j];
        const bool grows = InGroup(pad, j, pad->currentStart, pad->currentEnd);
        const bool shrinks = InGroup(pad, j, pad->previousStart, pad->previousEnd);
        if ((grows || shrinks) && digit.scaleStep < 7) {
            digit.scale = grows ? kGrowScales[digit.scaleStep] : kShrinkScales[digit.scaleStep];
            if (digit.scaleStep < 6) {
                ++digit.scaleStep;
            }
        }
    }
}

void RunGroupChange(CodeInput *pad)
{
    // A change runs for seven frames: two move the row and take scale steps 0 and 1, four more
    // take steps 2 to 5, and the last settles the places and returns to input.
    ++pad->frameCounter;
    switch (pad->subState) {
    case 0:
        pad->digitCursorShown = false;
        for (u32 j = 0; j < pad->totalDigits; ++j) {
            CodeInputDigit &digit = pad->digits[j];
            if (digit.moveFrames > 0) {
                digit.x = static_cast<s16>(digit.x + digit.moveDx);
                digit.y = static_cast<s16>(digit.y + digit.moveDy);
                --digit.moveFrames;
            }
        }
        for (u32 k = 0; k < pad->separatorCount; ++k) {
            CodeInputSeparator &dash = pad->separators[k];
            if (dash.moveFrames > 0) {
                dash.x = static_cast<s16>(dash.x + dash.moveDx);
                --dash.moveFrames;
            }
        }
        StepScales(pad);
        // LayOut gave all digits the same two frames, so digit 0 speaks for the whole row.
        if (pad->totalDigits == 0 || pad->digits[0].moveFrames == 0) {
            for (u32 j = 0; j < pad->totalDigits; ++j) {
                if (InGroup(pad, j, pad->currentStart, pad->currentEnd)
                    || InGroup(pad, j, pad->previousStart, pad->previousEnd)) {
                    Refresh(pad, j);
                }
            }
            pad->subState = 1;
        }
        break;
    case 1:
        StepScales(pad);
        if (pad->frameCounter >= 6) {
            pad->subState = 2;
        }
        break;
    default: {
        // The halved steps may leave a pixel; the layout's places hold.
        LayOut(pad, false);
        SetDigitAreas(pad);
        if (pad->currentGroup != 0) {
            const u32 start = pad->currentStart;
            const u32 end = pad->currentEnd;
            MoveDigitCursor(pad, pad->enterAtEnd != 0 && end > start ? end - 1 : start);
        }
        pad->digitCursorShown = pad->currentGroup != 0;
        pad->enterAtEnd = 0;
        pad->pendingAction = CODE_INPUT_ACTION_NONE;
        pad->state = CODE_INPUT_INPUT;
        // Sub-state 0 would wait for the screen wipe again, so input resumes at 1.
        pad->subState = 1;
        break;
    }
    }
}

void SetUp(CodeInput *pad)
{
    MarkCurrentGroup(pad);
    u32 prefix = pad->args.prefixValue;
    // Filled from the right, so a short prefix gets leading zeros: 57 in three places becomes 0,
    // 5, 7, stored as 1, 6, 8. Higher digits of a prefix that is too long are dropped.
    for (u32 j = pad->firstEditable; j-- > 0;) {
        pad->digits[j].value = prefix % 10 + 1;
        prefix /= 10;
    }
    for (u32 j = 0; j < pad->totalDigits; ++j) {
        pad->digits[j].y = kDigitY;
        pad->digits[j].x = static_cast<s16>(76 + 8 * j);
        pad->digits[j].scale = 4096;
        Refresh(pad, j);
    }
    for (u32 k = 0; k < pad->separatorCount; ++k) {
        pad->separators[k].y = kDigitY;
    }
    LayOut(pad, false);
    pad->digitCursorSlot = std::min(pad->firstEditable, pad->totalDigits > 0 ? pad->totalDigits - 1 : 0);
    pad->digitCursorShown = pad->currentGroup != 0;
    pad->keyCursorColumn = 0;
    pad->keyCursorRow = 0;
    pad->keyCursorAnimation = 1;
    pad->keyCursorShown = false;
    pad->pressAnimation = 1;
    CodeInput_GetKeyCentre(0, &pad->pressX, &pad->pressY);
    SetDigitAreas(pad);
    // The display comes after the layout, since it makes the sprites from each digit's y and
    // animation and each dash's lastDigit.
    CodeInputDisplay_SetUp(pad);
    pad->state = CODE_INPUT_INPUT;
    pad->subState = 0;
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_BLACK, 6, 1, kHeap);
}

// Without its sprite the pop lasts as long as the data's animation 3.
constexpr u32 kPopFrames = 4;

void UpdateSprites(CodeInput *pad)
{
    if (pad->pressAnimation == 3) {
        ++pad->pressFrames;
        const bool ended = pad->pressSprite != nullptr ? !CodeInputDisplay_IsPopRunning(pad)
                                                       : pad->pressFrames >= kPopFrames;
        if (ended) {
            pad->pressAnimation = 1;
            pad->keyCursorShown = pad->inputMode == 0;
        }
    }
    for (CodeInputButton *button : { &pad->backButton, &pad->okButton }) {
        if (button->bounceState == 0) {
            continue;
        }
        // Frame 1 shows animation 1, and frame 2 shows animation 2 with the label a pixel higher,
        // which holds until frame 10 resets the button. StartBounce restarts the count on a new
        // press.
        ++button->bounceFrame;
        if (button->bounceFrame == 1) {
            button->animation = 1;
            button->labelLift = 0;
        } else if (button->bounceFrame == 2) {
            button->animation = 2;
            button->labelLift = 1;
        } else if (button->bounceFrame >= 10) {
            button->animation = 0;
            button->labelLift = 0;
            button->bounceState = 0;
            button->bounceFrame = 0;
        }
    }
}

s32 CodeInput_Init(Process *process, u32 *subState)
{
    auto *args = static_cast<CodeInputArgs *>(Process_GetArgs(process));
    // Failure returns 1 just as success does. CodeInput_Main then finds the record or the pad
    // missing and ends at once.
    if (args == nullptr
        || Heap_Create(HEAP_ID_APPLICATION, kHeap, CODE_INPUT_HEAP_SIZE * HEAP_HOST_SIZE_FACTOR) == 0) {
        return 1;
    }
    auto *pad = static_cast<CodeInput *>(Process_AllocData(process, sizeof(CodeInput), kHeap));
    if (pad == nullptr) {
        return 1;
    }
    // The zeroes are relied on: CodeInputDisplay_Free tests handles and flags to see what was
    // made, and InitGroups leaves unused digits and dashes unwritten.
    std::memset(pad, 0, sizeof(*pad));
    pad->args = *args;
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    CodeInputDisplay_Init(pad);
    System_SetTopScreen(1);
    Display_ApplyScreenSwap();
    InitGroups(pad);
    SetFixedAreas(pad);
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(4);
    pad->touchButtons = TouchButtons_New(pad->touchShapes, CODE_INPUT_TOUCH_AREAS, OnTouch, pad, kHeap);
    Input_SetKeyRepeat(4, 8);
    if (pad->args.online != 0) {
        WirelessIcon_Show();
        WirelessIcon_ReloadGraphics(1, kHeap);
    }
    sRunning = pad;
    return 1;
}

s32 CodeInput_Main(Process *process, u32 *subState)
{
    auto *pad = static_cast<CodeInput *>(Process_GetData(process));
    auto *args = static_cast<CodeInputArgs *>(Process_GetArgs(process));
    if (pad == nullptr || args == nullptr) {
        return 1;
    }
    s32 done = 0;
    switch (pad->state) {
    case CODE_INPUT_SET_UP:
        SetUp(pad);
        break;
    case CODE_INPUT_INPUT:
        if (pad->subState == 0) {
            if (ScreenWipe_IsDone()) {
                pad->subState = 1;
            }
            break;
        }
        // An action is carried out a frame after it was asked for, so a digit just typed is drawn
        // before the cursor moves on. Touch goes before keys, and keys are read when touch left
        // nothing pending.
        CarryOutAction(pad);
        if (pad->state != CODE_INPUT_INPUT) {
            break;
        }
        pad->launchArgs = args;
        if (pad->touchButtons != nullptr) {
            TouchButtons_Update(pad->touchButtons);
        }
        if (pad->state == CODE_INPUT_INPUT && pad->pendingAction == CODE_INPUT_ACTION_NONE) {
            ReadKeys(pad, args);
        }
        break;
    case CODE_INPUT_GROUP_CHANGE:
        RunGroupChange(pad);
        break;
    default:
        if (pad->subState == 0) {
            ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
                SCREEN_WIPE_BLACK, 6, 1, kHeap);
            pad->subState = 1;
        } else if (pad->subState == 1) {
            if (ScreenWipe_IsDone()) {
                pad->subState = 2;
            }
        } else {
            done = 1;
        }
        break;
    }
    // Runs after the work of each state, so a pop or a bounce goes on through group changes and
    // the fade-out.
    UpdateSprites(pad);
    CodeInputDisplay_Update(pad);
    if (pad->args.online != 0) {
        WirelessIcon_SetStrength(3 - std::min<u32>(HLX_GetLinkLevel(), 3));
    }
    return done;
}

s32 CodeInput_Exit(Process *process, u32 *subState)
{
    auto *pad = static_cast<CodeInput *>(Process_GetData(process));
    if (pad != nullptr) {
        if (pad->args.online != 0) {
            WirelessIcon_Destroy();
        }
        // What was taken from kHeap goes back before the heap is destroyed below. The pad lies in
        // that heap too, so it is freed after the steps that read it.
        CodeInputDisplay_Free(pad);
        TouchScreen_StopSampling();
        if (pad->touchButtons != nullptr) {
            TouchButtons_Free(pad->touchButtons);
        }
        if (sRunning == pad) {
            sRunning = nullptr;
        }
        Process_FreeData(process);
    }
    // Stands outside the test for the pad, because CodeInput_Init may have made the heap and then
    // failed to get the pad.
    if (Heap_Exists(kHeap)) {
        Heap_Destroy(kHeap);
    }
    // The top-screen setting stays 1 for the launcher.
    return 1;
}

CodeInputArgs *NewArgs(u32 heapId, u32 digitCount, const u32 *groupSizes, Options *options, u32 messageEntry,
    u32 online, u32 startGroup, u32 prefixValue)
{
    auto *args = static_cast<CodeInputArgs *>(Heap_AllocFromHead(heapId, sizeof(CodeInputArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    *args = CodeInputArgs {};
    args->digitCount = digitCount;
    // Reads four sizes whenever a list is given, even past a 0. Without a list the sizes stay 0
    // and the keypad has no digits, just back and OK.
    for (u32 g = 0; groupSizes != nullptr && g < CODE_INPUT_MAX_GROUPS; ++g) {
        args->groupSizes[g] = groupSizes[g];
    }
    args->options = options;
    args->messageEntry = messageEntry;
    args->online = online;
    args->startGroup = startGroup;
    args->prefixValue = prefixValue;
    // One character for each digit that can be written and one more for the string's end.
    args->result = String_New(std::min(digitCount, CODE_INPUT_MAX_DIGITS) + 1, heapId);
    if (args->result == nullptr) {
        Heap_Free(args);
        return nullptr;
    }
    return args;
}

} // namespace

CodeInputArgs *CodeInput_NewArgs(u32 heapId, u32 digitCount, const u32 *groupSizes, Options *options,
    u32 messageEntry, u32 online)
{
    return NewArgs(heapId, digitCount, groupSizes, options, messageEntry, online, 0, 0);
}

CodeInputArgs *CodeInput_NewArgsWithPrefix(u32 heapId, u32 digitCount, const u32 *groupSizes, Options *options,
    u32 messageEntry, u32 online, u32 startGroup, u32 prefixValue)
{
    return NewArgs(heapId, digitCount, groupSizes, options, messageEntry, online, startGroup, prefixValue);
}

void CodeInput_FreeArgs(CodeInputArgs *args)
{
    if (args == nullptr || args->result == nullptr) {
        Debug_AssertFailed();
        return;
    }
    String_Free(args->result);
    Heap_Free(args);
}

u32 CodeInput_GetKeyAt(const CodeInput *pad)
{
    return KeyAt(pad);
}

void CodeInput_GetKeyCentre(u32 key, s16 *x, s16 *y)
{
    if (key < 10) {
        *x = static_cast<s16>(32 + 48 * (key % 5));
        *y = static_cast<s16>(80 + 48 * (key / 5));
    } else {
        *x = key == CODE_INPUT_KEY_BACK ? 64 : 192;
        *y = 176;
    }
}

const CodeInput *CodeInput_GetRunning()
{
    // The heap test keeps a pointer into a destroyed heap from being handed out.
    return Heap_Exists(kHeap) ? sRunning : nullptr;
}

const ProcessTemplate CodeInputApp = {
    CodeInput_Init,
    CodeInput_Main,
    CodeInput_Exit,
    -1,
};
