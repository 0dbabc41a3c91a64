#pragma once
// The options screen: seven rows (text speed, sound mode, battle scene,
// battle style, button mode, window frame, leave) edited with the keys on
// the player's Options record. Text speed, sound mode and button mode are
// applied at once and the message box takes the chosen frame at the next
// V-blank, as a preview; leaving asks whether to keep the changes when any
// row differs from its value at entry, and a discard puts the entry values
// back. A stored value beyond its row's values shows the row's first value
// and is written back as it was unless the player changes that row.
//
// Sources: options_screen.cpp (the rows and states), options_screen_draw.cpp
// (layers, bar, windows, labels, values, help, the question and its yes/no).
#include "game/graphics/bg/window.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct ChoiceMenu;
struct MessageLoader;
struct Options;
struct String;
struct SysTask;

inline constexpr u32 OPTIONS_ROWS = 7;
inline constexpr u32 OPTIONS_VALUE_ROWS = 6;
inline constexpr u32 OPTIONS_LEAVE_ROW = 6;
inline constexpr u32 OPTIONS_HEAP = 38;
inline constexpr u32 OPTIONS_SOUND_MOVE = 1500;
inline constexpr u32 OPTIONS_SOUND_KEEP = 1563;
inline constexpr u32 OPTIONS_ARCHIVE = 73;
inline constexpr u32 OPTIONS_TEXT_BANK = 220;
inline constexpr u32 OPTIONS_QUESTION_ENTRY = 49;
inline constexpr u32 OPTIONS_MESSAGE_FRAME_TILE = 571;
inline constexpr u8 OPTIONS_MESSAGE_FRAME_PALETTE = 15;

enum OptionsWindow : u8 {
    OPTIONS_WINDOW_TITLE = 0,
    OPTIONS_WINDOW_ROWS = 1,
    OPTIONS_WINDOW_MESSAGE = 2,
    OPTIONS_WINDOWS = 3,
};

enum OptionsRow : u8 {
    OPTIONS_ROW_TEXT_SPEED = 0,
    OPTIONS_ROW_SOUND_MODE = 1,
    OPTIONS_ROW_BATTLE_SCENE = 2,
    OPTIONS_ROW_BATTLE_STYLE = 3,
    OPTIONS_ROW_BUTTON_MODE = 4,
    OPTIONS_ROW_FRAME = 5,
};

enum OptionsResult : u8 {
    OPTIONS_RESULT_NONE = 0,
    OPTIONS_RESULT_KEEP = 1,
    OPTIONS_RESULT_DISCARD = 2,
};

// The values a row offers (0 for the leave row).
u32 OptionsScreen_GetValueCount(u32 row);
// The stored value of a row in the record, unchecked.
u32 OptionsScreen_ReadOption(const Options *options, u32 row);
void OptionsScreen_WriteOption(Options *options, u32 row, u32 value);

// The screen's work record (the child process's data).
struct OptionsScreen {
    Options *options;
    u8 state;
    u8 setupStep;
    u8 result;
    u8 row;
    u8 entry[OPTIONS_VALUE_ROWS]; // the stored values at entry
    u8 value[OPTIONS_ROWS];       // what each row shows
    u8 touched[OPTIONS_VALUE_ROWS];
    u8 frameReload;
    u8 shownFrame; // the message box's frame style
    u8 yesNoCursor; // 0 yes, 1 no, without the drawn menu
    u8 question;    // 1 while the keep question shows
    ChoiceMenu *yesNo; // the drawn yes/no on layer 3, while it shows
    s32 barOffset;
    SysTask *vblankTask;
    // What is drawn; null when the screen runs without its graphics.
    BgConfig *bgConfig;
    Window windows[OPTIONS_WINDOWS];
    MessageLoader *texts;
    String *message; // read by the message printer while it runs
    u8 printer;
};

// Drawing (options_screen_draw.cpp); each does nothing without the config.
void OptionsDraw_Setup(OptionsScreen *screen);
void OptionsDraw_Row(OptionsScreen *screen, u32 row);
// Help or question into the message box, at once or at the text speed.
void OptionsDraw_Message(OptionsScreen *screen, u32 entry, bool atSpeed);
bool OptionsDraw_MessageDone(const OptionsScreen *screen);
void OptionsDraw_ClearMessage(OptionsScreen *screen);
void OptionsDraw_Bar(OptionsScreen *screen);
// The keep question's yes/no on layer 3; null without the layers or texts,
// and the keys answer on their own.
ChoiceMenu *OptionsDraw_OpenYesNo(OptionsScreen *screen);
void OptionsDraw_CloseYesNo(OptionsScreen *screen);
void OptionsDraw_VBlank(OptionsScreen *screen, bool reloadFrame);
void OptionsDraw_Teardown(OptionsScreen *screen);

bool OptionsScreen_HasChanges(const OptionsScreen *screen);
// Right (+1) or Left (-1) on the cursor row, with the preview applied.
void OptionsScreen_ChangeValue(OptionsScreen *screen, s32 delta);

// The argument is the Options record.
extern const ProcessTemplate OptionsScreen_ProcessTemplate;
