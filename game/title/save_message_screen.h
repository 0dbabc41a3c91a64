#pragma once
// What the save-erase screen and the save-problem notice share: one message
// window on main BG0 over a single-colour backdrop, its set-up and
// tear-down, and the step that prints one message of the screen's bank.
// Both take the save container from the game's argument block.
//
// Sources: save_message_screen.cpp.
#include "game/graphics/bg/window.h"
#include "zul/types.h"

struct BgConfig;
struct MessageLoader;
struct SaveData;
struct String;

inline constexpr u32 HEAP_ID_SAVE_SCREEN = 88;
inline constexpr u32 SAVE_SCREEN_HEAP_SIZE = 0x20000;
inline constexpr u16 SAVE_SCREEN_BACKDROP = 0x6C21;
inline constexpr u16 SAVE_SCREEN_MESSAGE_FRAME_TILE = 482;
inline constexpr u8 SAVE_SCREEN_MESSAGE_FRAME_PALETTE = 2;
inline constexpr u16 SAVE_SCREEN_STANDARD_FRAME_TILE = 473;
inline constexpr u8 SAVE_SCREEN_STANDARD_FRAME_PALETTE = 3;
inline constexpr u32 SAVE_SCREEN_TEXT_SPEED = 4;

struct SaveMessageScreen {
    u32 heapId;
    u32 dialogState;
    u32 messageStep; // 0-2
    u8 printerId;
    String *string;
    BgConfig *config;
    MessageLoader *loader;
    Window window;
    SaveData *saveData;
};

// The layer, frames, font palette, backdrop, loader of the bank (read on
// demand) and the message window filled with colour 15. False when the
// layer's config cannot be had.
bool SaveMessageScreen_SetUp(SaveMessageScreen *screen, u32 bank, u16 backdrop);
// Frees the message string, window and loader; the layers stay.
void SaveMessageScreen_FreeMessage(SaveMessageScreen *screen);
void SaveMessageScreen_TearDown(SaveMessageScreen *screen);
// One step a frame; true once the entry is printed (and, when asked, A
// newly pressed). Speed 0 prints at once and never waits.
bool SaveMessageScreen_Print(SaveMessageScreen *screen, u32 entry, u32 speed, bool waitForA);
// Master brightness black on both screens, no V-blank or H-blank work, no
// layer shown, key repeat 4 after 8: the state every screen starts from.
void SaveMessageScreen_Blank();
