#pragma once
// The code keypad's data block (code_keypad.cpp), open to its tests: the
// digits and dashes with the places the row's layout gives them, the two
// cursors, the groups' ranges and the pending action of the input state.
#include "game/party_screens/code_keypad.h"
#include "zul/types.h"

enum CodeInputState : u32 {
    CODE_INPUT_SET_UP = 0,
    CODE_INPUT_INPUT = 1,
    CODE_INPUT_GROUP_CHANGE = 2,
    CODE_INPUT_FINISH = 3,
};

enum CodeInputAction : u32 {
    CODE_INPUT_ACTION_NONE = 0,
    CODE_INPUT_ACTION_GROUP = 1,
    CODE_INPUT_ACTION_DIGIT = 2,
    CODE_INPUT_ACTION_RUNNING = 255,
};

inline constexpr u32 CODE_INPUT_TOUCH_AREAS = 28;
inline constexpr u32 CODE_INPUT_KEY_BACK = 10;
inline constexpr u32 CODE_INPUT_KEY_OK = 11;

struct CodeInputDigit {
    u32 value; // 0 empty, 1-10 digit 0-9
    u32 group; // 1-based
    u32 inCurrentGroup;
    s16 x;
    s16 y;
    s16 moveDx;
    s16 moveDy;
    u8 moveFrames;
    u8 scaleStep;
    s32 scale; // 20.12, both axes
};

struct CodeInputSeparator {
    u32 lastDigit;
    s16 x;
    s16 y;
    s16 moveDx;
    u8 moveFrames;
};

struct CodeInputArea {
    u8 top;
    u8 bottom;
    u8 left;
    u8 right;
};

struct CodeInput {
    CodeInputDigit digits[CODE_INPUT_MAX_DIGITS];
    CodeInputSeparator separators[CODE_INPUT_MAX_GROUPS - 1];
    u32 digitCursorSlot;
    bool digitCursorShown;
    u32 keyCursorAnimation;
    s16 keyCursorColumn;
    s16 keyCursorRow;
    bool keyCursorShown;
    u32 pressAnimation;
    u32 pressFrames;
    u32 backBounce;
    u32 okBounce;
    s16 xOrigin[CODE_INPUT_MAX_GROUPS + 1];
    u16 groupRange[CODE_INPUT_MAX_GROUPS + 1][2];
    u32 state;
    u32 subState;
    u32 frameCounter;
    u32 totalDigits;
    u32 groupCount;
    u32 currentGroup;
    u32 previousGroup;
    u32 currentStart;
    u32 currentEnd;
    u32 previousStart;
    u32 previousEnd;
    CodeInputArea touchAreas[CODE_INPUT_TOUCH_AREAS];
    u32 inputMode; // 1 touch, 0 keys
    u32 pendingAction;
    u32 pendingTarget;
    u32 enterAtEnd;
    CodeInputArgs args;
    u32 separatorCount;
    u32 firstEditable;
    u32 lastSound;
};

// The keypad being shown, null when none runs.
const CodeInput *CodeInput_GetRunning();
