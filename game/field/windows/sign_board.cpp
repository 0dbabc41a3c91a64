/*
 * Runs the pending sign command one step a frame by moving layer 3 vertically and by drawing or
 * removing the sign's window. FieldSystem_RunSignBoardCommand picks the step through RunStep and
 * resets the command once the step returns true. A slide keeps no counter but reads its progress
 * back from the layer's Y offset, and bit 7 of the command byte records whether the window exists.
 * The commands build on each other in the order show, slide in, slide out, hide.
 */
#include "game/field/windows/sign_board.h"

#include "game/field/process/field_system.h"
#include "game/field_events/screens/field_message.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr s32 kSlideStep = 16;
constexpr u8 kRowsTop = 18;
// Six rows of 8 pixels make the 48 pixels of SIGN_BOARD_LOW_OFFSET, just enough to push rows 18 to
// 23 below the 192-line screen.
constexpr u8 kRowsHeight = 6;
constexpr u8 kRowsWidth = 32;
constexpr u8 kCommandMask = 0x7F;

s32 YOffset(BgConfig *config)
{
    return Bg_GetYOffset(config, SIGN_BOARD_LAYER);
}

void SetYOffset(BgConfig *config, s32 value)
{
    Bg_SetOffset(config, SIGN_BOARD_LAYER, BG_OP_SET_Y, value);
}

void ClearRows(BgConfig *config)
{
    Bg_FillTilemapRect(config, SIGN_BOARD_LAYER, 0, 0, kRowsTop, kRowsWidth, kRowsHeight, BG_FILL_KEEP_PALETTE);
    Bg_CopyTilemapToVram(config, SIGN_BOARD_LAYER);
}

bool Show(SignBoard *board, BgConfig *config)
{
    // Lowered before anything is drawn, so the sign starts below the edge and not in full view.
    SetYOffset(config, SIGN_BOARD_LOW_OFFSET);
    // A repeated show keeps the existing window and only draws the frame again.
    if ((board->command & SIGN_BOARD_WINDOW_BIT) == 0) {
        FieldMessage_AddSignWindow(config, &board->window, board->kind, SIGN_BOARD_LAYER);
        board->command |= SIGN_BOARD_WINDOW_BIT;
    }
    FieldMessage_DrawSignFrame(&board->window, board->kind, board->picture);
    return true;
}

bool SlideIn(BgConfig *config)
{
    s32 offset = YOffset(config);
    if (offset == 0) {
        return true;
    }
    // Offsets outside the slide's range restart at -48. The calls move it to -32, -16 and 0, and a
    // fourth call sees 0 and reports done.
    if (offset <= SIGN_BOARD_LOW_OFFSET || offset > 0) {
        offset = SIGN_BOARD_LOW_OFFSET;
    }
    SetYOffset(config, offset + kSlideStep);
    return false;
}

bool SlideOut(BgConfig *config)
{
    s32 offset = YOffset(config);
    if (offset == SIGN_BOARD_LOW_OFFSET) {
        // The rows are cleared while still out of view; resetting the offset first would bring the
        // sign back for a moment. The window itself stays until the hide command.
        ClearRows(config);
        SetYOffset(config, 0);
        return true;
    }
    if (offset < SIGN_BOARD_LOW_OFFSET || offset >= 0) {
        offset = 0;
    }
    SetYOffset(config, offset - kSlideStep);
    return false;
}

bool Hide(SignBoard *board, BgConfig *config)
{
    if ((board->command & SIGN_BOARD_WINDOW_BIT) != 0) {
        Window_Remove(&board->window);
        ClearRows(config);
        SetYOffset(config, 0);
        // With the bit cleared a later show adds the window anew, and SignBoard_Free does not
        // remove it a second time.
        board->command &= static_cast<u8>(~SIGN_BOARD_WINDOW_BIT);
    }
    return true;
}

// Whether the pending command's step is done; unknown commands never are.
bool RunStep(SignBoard *board, BgConfig *config)
{
    switch (board->command & kCommandMask) {
    case SIGN_BOARD_SHOW:
        return Show(board, config);
    case SIGN_BOARD_SLIDE_IN:
        return SlideIn(config);
    case SIGN_BOARD_SLIDE_OUT:
        return SlideOut(config);
    case SIGN_BOARD_HIDE:
        return Hide(board, config);
    default:
        return false;
    }
}

} // namespace

SignBoard *SignBoard_New(u32 heapId)
{
    auto *board = static_cast<SignBoard *>(Heap_AllocFromHead(heapId, sizeof(SignBoard)));
    if (board != nullptr) {
        std::memset(board, 0, sizeof(*board));
        Window_Init(&board->window);
    }
    return board;
}

void SignBoard_Free(SignBoard *board)
{
    if (board == nullptr) {
        return;
    }
    if ((board->command & SIGN_BOARD_WINDOW_BIT) != 0) {
        Window_Remove(&board->window);
    }
    Heap_Free(board);
}

void SignBoard_SetKindAndPicture(SignBoard *board, u8 kind, u16 picture)
{
    if (board != nullptr) {
        board->kind = kind;
        board->picture = picture;
    }
}

void SignBoard_SetCommand(SignBoard *board, u8 command)
{
    if (board != nullptr) {
        // The caller's bit 7 is dropped, so a command cannot claim a window: 0x83 on a board
        // without one is stored as 0x03.
        board->command = static_cast<u8>((board->command & SIGN_BOARD_WINDOW_BIT) | (command & kCommandMask));
    }
}

Window *SignBoard_GetWindow(SignBoard *board)
{
    return board != nullptr ? &board->window : nullptr;
}

u8 SignBoard_GetKind(const SignBoard *board)
{
    return board != nullptr ? board->kind : 0;
}

bool SignBoard_IsIdle(const SignBoard *board)
{
    return board == nullptr || (board->command & kCommandMask) == SIGN_BOARD_NONE;
}

void FieldSystem_RunSignBoardCommand(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->signboard == nullptr) {
        return;
    }
    auto *board = static_cast<SignBoard *>(fieldSystem->signboard);
    if ((board->command & kCommandMask) == SIGN_BOARD_NONE) {
        return;
    }
    // A map without layers has nothing to move; the command still ends.
    if (fieldSystem->bgConfig == nullptr) {
        SignBoard_SetCommand(board, SIGN_BOARD_NONE);
        return;
    }
    if (RunStep(board, fieldSystem->bgConfig)) {
        SignBoard_SetCommand(board, SIGN_BOARD_NONE);
    }
}

void FieldSystem_SetSignBoardCommandNow(FieldSystem *fieldSystem, u8 command)
{
    if (fieldSystem == nullptr) {
        return;
    }
    SignBoard_SetCommand(static_cast<SignBoard *>(fieldSystem->signboard), command);
    FieldSystem_RunSignBoardCommand(fieldSystem);
}
