#pragma once
// Runs the drawing board as a process over the link seam (seam_app_link.h:
// the game is the parent or child 1, the played consoles note what it
// sends and the test speaks for them). The pen is fed to the touch panel
// as the frame's four samples. A test of the real window sets hostFrame,
// which runs where the V-blank wait is. Header-only.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/link/comm_system.h"
#include "game/link/drawing/drawing_board.h"
#include "game/link/link_apps.h"
#include "game/link/union/union_room_visitors.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/seam_app_link.h"
#include "tp/tp.h"

#include <functional>
#include <memory>
#include <vector>

namespace test {

inline constexpr u32 kDrawingService = 13;

// A player info record of a player whose name is one letter.
inline std::vector<u8> DrawingPlayerRecord(u16 letter, u8 owner)
{
    return LetterPlayerRecord(letter, owner, 4000u + letter);
}

struct Pen {
    u16 x0, y0, x1, y1; // the frame's first and last sample
};

class DrawingBoardRun : public SeamAppProcess<DrawingBoardRun, DrawingBoardApp> {
public:
    static constexpr u16 kLetters[DRAWING_BOARD_PLAYERS] = { 'P', 'A', 'B', 'C', 'D' };

    explicit DrawingBoardRun(u32 ownId)
    {
        ResetGameHeaps();
        SysTask_InitSystemLists();
        Comm_ClearCommandError();
        StartPxiChannel();
        ReleaseAllInput();
        Input_Init();
        TouchScreen_ResetSampling();
        ScreenWipe_Abort();
        link_ = std::make_unique<SeamAppLink>(ownId, kDrawingService, kLetters, 4000, &own_);
    }

    ~DrawingBoardRun()
    {
        FinishProcess(400);
        TouchScreen_StopSampling();
        link_.reset();
        ReleaseAllInput();
    }
    DrawingBoardRun(const DrawingBoardRun &) = delete;
    DrawingBoardRun &operator=(const DrawingBoardRun &) = delete;

    bool Linked() const { return link_->Linked(); }
    LinkSeam &Seam() { return link_->Seam(); }

    // A played player connects and its info arrives (the parent relays it
    // when the game is a child).
    void AddPlayer(u32 id) { link_->AddPlayer(id, 0); }
    // The board's link runs in parent mode, as the direct join asks; the
    // switch needs a partner.
    void ParentMode()
    {
        if (Comm_GetTransferMode() != 0) {
            Comm_RequestParentMode();
            link_->Seam().Frames(30);
        }
    }

    // The game's own record as the parent relays it back.
    void RelayOwnInfo() { link_->RelayOwnInfo(0); }

    void Open()
    {
        args_ = DrawingBoardArgs { &visitors_, nullptr, nullptr };
        Create(&DrawingBoard_ProcessTemplate, &args_);
    }

    // One frame of the game; the pen down with these samples, or up.
    void Frame(const Pen *pen = nullptr)
    {
        for (u32 i = 0; i < 4; i++) {
            if (pen != nullptr) {
                const u16 x = i == 0 ? pen->x0 : pen->x1;
                const u16 y = i == 0 ? pen->y0 : pen->y1;
                SetTouch(x, y, 1);
            } else {
                SetTouch(0, 0, 0);
            }
            TP_PxiCallback(TP_PXI_TAG, 0, 0);
        }
        Input_Update();
        RunFrame(link_->Seam(), false);
    }
    void Touch(u16 x, u16 y)
    {
        const Pen pen { x, y, x, y };
        Frame(&pen);
    }
    void Tap(u16 x, u16 y)
    {
        Touch(x, y);
        Frame();
    }

    DrawingBoardApp *App() const { return Data(); }

    // What the game sent, of one command.
    std::vector<std::vector<u8>> Sent(u32 command) const { return link_->Sent(command); }

    UnionRoomVisitors visitors_ {};

private:
    TrainerInfo own_ {}; // the link keeps a pointer to it
    std::unique_ptr<SeamAppLink> link_;
    DrawingBoardArgs args_ {};
};

} // namespace test
