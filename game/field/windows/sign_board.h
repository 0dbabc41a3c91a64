#pragma once
// The sign board: a sign's window at the bottom of the top screen that
// slides in and out on layer 3. One per map process; scripts set its kind,
// text and pending command, and the map frame runs the command once per
// frame until its step reports done. A command above 4 stays pending and
// does nothing. Main thread only.
//
// Sources: sign_board.cpp.
#include "game/graphics/bg/window.h"
#include "zul/types.h"

struct FieldSystem;

enum SignBoardCommand : u8 {
    SIGN_BOARD_NONE = 0,
    SIGN_BOARD_SHOW = 1,
    SIGN_BOARD_SLIDE_OUT = 2,
    SIGN_BOARD_SLIDE_IN = 3,
    SIGN_BOARD_HIDE = 4,
};

inline constexpr u8 SIGN_BOARD_WINDOW_BIT = 0x80;
inline constexpr u32 SIGN_BOARD_LAYER = 3;
inline constexpr s32 SIGN_BOARD_LOW_OFFSET = -48;

struct SignBoard {
    Window window;
    u16 picture;
    u8 kind;
    u8 command; // bits 0-6 the pending command, bit 7 while the window exists
};

// Cleared; null when the heap is full.
SignBoard *SignBoard_New(u32 heapId);
// Removes the window first when it exists.
void SignBoard_Free(SignBoard *board);
void SignBoard_SetKindAndPicture(SignBoard *board, u8 kind, u16 picture);
// Keeps bit 7.
void SignBoard_SetCommand(SignBoard *board, u8 command);
Window *SignBoard_GetWindow(SignBoard *board);
u8 SignBoard_GetKind(const SignBoard *board);
bool SignBoard_IsIdle(const SignBoard *board);

// One frame of the pending command; nothing without a board.
void FieldSystem_RunSignBoardCommand(FieldSystem *fieldSystem);
// Sets the command and runs its first frame at once.
void FieldSystem_SetSignBoardCommandNow(FieldSystem *fieldSystem, u8 command);
