#pragma once
// Runs the drawing board as a process over the link seam: the game is the
// parent (the seam plays its children) or child 1 (the seam plays the
// parent and the others). The played consoles only note what the game
// sends (Sent); the test speaks for them with PeerSend and PeerBroadcast.
// The pen is fed to the touch panel as the frame's four samples. A test of
// the real window sets hostFrame, which runs where the V-blank wait is.
// Header-only.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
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
#include "game/system/text/string.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/link_seam.h"
#include "support/pxi_channel.h"
#include "tp/tp.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace test {

inline constexpr u32 kDrawingService = 13;

// A player info record of a player whose name is one letter.
inline std::vector<u8> DrawingPlayerRecord(u16 letter, u8 owner)
{
    CommPlayerInfo info {};
    info.trainer.name[0] = letter;
    info.trainer.name[1] = CHAR_END;
    info.trainer.id = 4000u + letter;
    info.owner = owner;
    const auto *bytes = reinterpret_cast<const u8 *>(&info);
    return std::vector<u8>(bytes, bytes + sizeof info);
}

struct Pen {
    u16 x0, y0, x1, y1; // the frame's first and last sample
};

class DrawingBoardRun {
public:
    static constexpr u16 kLetters[DRAWING_BOARD_PLAYERS] = { 'P', 'A', 'B', 'C', 'D' };

    explicit DrawingBoardRun(u32 ownId) : ownId_(ownId)
    {
        ResetGameHeaps();
        SysTask_InitSystemLists();
        Comm_ClearCommandError();
        StartPxiChannel();
        ReleaseAllInput();
        Input_Init();
        TouchScreen_ResetSampling();
        ScreenWipe_Abort();
        seam_ = std::make_unique<LinkSeam>(ownId, kDrawingService);
        seam_->SetReply([](u32, const std::vector<u8> &) { return std::vector<LinkBlock> {}; });
        if (ownId == 0) {
            CommState_StartParent(nullptr, kDrawingService, 0, nullptr);
            for (u32 i = 0; i < 60 && CommState_IsLinkRunning() == 0; i++) {
                seam_->Frame();
            }
        } else {
            CommState_StartChild(nullptr, kDrawingService, 0, nullptr);
            for (u32 i = 0; i < 40 && CommWireless_CountFoundParents() == 0; i++) {
                seam_->Frame();
            }
            CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
            for (u32 i = 0; i < 100 && CommState_IsLinkRunning() == 0; i++) {
                seam_->Frame();
            }
        }
        own_.name[0] = kLetters[ownId];
        own_.name[1] = CHAR_END;
        CommInfo_SetOwnProfile(&own_);
        if (ownId == 0) {
            CommInfo_SendOwnInfo();
        }
        seam_->Frames(2);
    }

    ~DrawingBoardRun()
    {
        for (int i = 0; i < 400 && process_ != nullptr && !ended_; i++) {
            Frame();
        }
        if (process_ != nullptr) {
            Process_Free(process_);
        }
        TouchScreen_StopSampling();
        seam_.reset();
        CommState_Destroy();
        ReleaseAllInput();
    }
    DrawingBoardRun(const DrawingBoardRun &) = delete;
    DrawingBoardRun &operator=(const DrawingBoardRun &) = delete;

    bool Linked() const { return CommState_IsLinkRunning() != 0; }
    LinkSeam &Seam() { return *seam_; }

    // A played player connects and its info arrives (the parent relays it
    // when the game is a child).
    void AddPlayer(u32 id)
    {
        if (ownId_ == 0) {
            seam_->Join(id);
            seam_->Frames(4);
            const std::vector<u8> record = DrawingPlayerRecord(kLetters[id], 0);
            seam_->PeerSend(id, COMM_CMD_OWN_INFO, record.data(), static_cast<u32>(record.size()));
        } else {
            if (id != 0) {
                seam_->Join(id);
                seam_->Frame();
            }
            const std::vector<u8> record = DrawingPlayerRecord(kLetters[id], static_cast<u8>(id));
            seam_->PeerBroadcast(COMM_CMD_RELAYED_INFO, record.data(), static_cast<u32>(record.size()));
        }
        seam_->Frames(3);
    }
    // The board's link runs in parent mode, as the direct join asks; the
    // switch needs a partner.
    void ParentMode()
    {
        if (Comm_GetTransferMode() != 0) {
            Comm_RequestParentMode();
            seam_->Frames(30);
        }
    }

    // The game's own record as the parent relays it back.
    void RelayOwnInfo()
    {
        const std::vector<u8> record = DrawingPlayerRecord(kLetters[ownId_], static_cast<u8>(ownId_));
        seam_->PeerBroadcast(COMM_CMD_RELAYED_INFO, record.data(), static_cast<u32>(record.size()));
        seam_->Frames(3);
    }

    void Open()
    {
        args_ = DrawingBoardArgs { &visitors_, nullptr, nullptr };
        process_ = Process_Create(&DrawingBoard_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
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
        if (process_ != nullptr && !ended_) {
            ended_ = Process_Run(process_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        if (hostFrame) {
            hostFrame();
        }
        VBlank_RunCallback();
        seam_->Frame();
    }
    void Frames(u32 count)
    {
        for (u32 i = 0; i < count; i++) {
            Frame();
        }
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
    template <typename Pred> bool Until(Pred pred, int n = 300)
    {
        for (int i = 0; i < n && !ended_; i++) {
            if (pred()) {
                return true;
            }
            Frame();
        }
        return pred();
    }

    DrawingBoardApp *App() const
    {
        return process_ != nullptr && !ended_ ? static_cast<DrawingBoardApp *>(Process_GetData(process_)) : nullptr;
    }
    u32 State() const { return App() != nullptr ? App()->state : 0xFFFF; }
    u32 Phase() const { return App() != nullptr ? App()->phase : 0xFFFF; }
    bool Ended() const { return ended_; }
    bool InState(u32 state) const { return App() != nullptr && App()->state == state; }

    // What the game sent, of one command.
    std::vector<std::vector<u8>> Sent(u32 command) const
    {
        std::vector<std::vector<u8>> out;
        for (const LinkBlock &block : seam_->Received()) {
            if (block.command == command) {
                out.push_back(block.data);
            }
        }
        return out;
    }

    UnionRoomVisitors visitors_ {};
    std::function<void()> hostFrame;

private:
    TrainerInfo own_ {}; // the link keeps a pointer to it
    u32 ownId_;
    std::unique_ptr<LinkSeam> seam_;
    DrawingBoardArgs args_ {};
    Process *process_ = nullptr;
    bool ended_ = false;
};

} // namespace test
