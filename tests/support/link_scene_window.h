#pragma once
// The walking field in the real window for a console linked over the
// emulated network (started by game_net_console.h, whose options it
// keeps): both screens at their own size, the link's update in every
// frame, the reception answered as the player would (A on the first host
// listed, yes to every asker) and keys played from an input script. The
// own trainer takes the name and id given. Until() runs frames while a
// state does not hold, up to a deadline in wall time, with the buttons in
// `held` and `watch` after each frame, and says where the link, the
// reception and the room stood when it ran out (then `diagnose`, for what
// a scene of its own wants said); while `holdGame` holds only the link
// runs. Header-only.
#include "game/field/objects/map_object.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/link_reception.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "sim/sim_net.h"
#include "support/game_net_console.h"
#include "support/input_script.h"
#include "support/message_bank_builder.h"
#include "support/reception_keys.h"
#include "support/scene_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace test {

struct LinkSceneWindow : SceneWindow {
    // The tree's data files are written by then.
    bool OpenLinked(const FieldDataTree &tree, const char *name, u32 id)
    {
        beforeInput = [this] {
            if (keys_ != nullptr) {
                keys_->Apply(keyFrame_++);
            } else if (answerReception) {
                AnswerReception(seen);
            }
        };
        if (!OpenWindowOn(tree, { OpenConsoleWindow, [] { Comm_Update(); } })) {
            return false;
        }
        RunUntilOpen(60);
        TrainerInfo *own = SaveData_GetTrainerInfo(save);
        const Codes codes = GameChars(name);
        const size_t length = std::min(codes.size(), static_cast<size_t>(TRAINER_NAME_LENGTH));
        std::copy(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(length), own->name);
        own->name[length] = CHAR_END;
        own->id = id;
        Comm_ClearCommandError();
        return true;
    }

    bool Until(const std::function<bool()> &done, int milliseconds = 60000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                std::printf("timed out: link %u, reception %d, room %u\n", static_cast<u32>(CommState_GetState()),
                    LinkReception_Get() != nullptr ? static_cast<int>(LinkReception_Get()->state) : -1,
                    static_cast<u32>(FieldComm_GetState()));
                if (diagnose) {
                    diagnose();
                }
                return false;
            }
            if (holdGame && holdGame()) {
                LinkOnlyFrame();
            } else {
                Frame(held);
            }
            if (watch) {
                watch();
            }
        }
        return true;
    }

    // The script's frames from the next one on; past its end all keys are up.
    void PlayKeys(const InputScript &script)
    {
        keys_ = &script;
        keyFrame_ = 0;
    }
    bool KeysPlayed() const { return keys_ == nullptr || keyFrame_ >= keys_->Size(); }
    void StopKeys() { keys_ = nullptr; }

    u16 Var(u16 id) { return *ScriptManager_GetVarPointer(field, nullptr, id); }

    // A console's last step: its own mark made, the other's waited for,
    // then the window and the network closed. The run's result: the
    // failures counted, 1 where the other never came.
    int EndRun(const char *name, const std::string &ownMark, const std::string &otherMark, int failures)
    {
        Touch(ownMark);
        if (!Until([&] { return PathExists(otherMark); })) {
            std::printf("failed: %s never came\n", otherMark.c_str());
            std::fflush(stdout);
            return 1;
        }
        std::printf("%s failures %d\n", name, failures);
        std::fflush(stdout);
        CloseWindowScene();
        SIM_Net_Shutdown();
        return failures;
    }

    // A frame of the link alone: its update, the host frame and the V-blank
    // list, while the game's step waits.
    void LinkOnlyFrame()
    {
        if (afterFrame) {
            afterFrame();
        }
        SysTask_RunList(SysTask_GetVBlankList());
    }

    bool answerReception = true;
    // While it holds, Until runs link frames only: a test orders what two
    // consoles send (one side's next message held until the other's came)
    // without changing either game's timing.
    std::function<bool()> holdGame;
    ReceptionSeen *seen = nullptr; // set: what the answers saw
    std::vector<SimButton> held;
    std::function<void()> watch;
    std::function<void()> diagnose;

private:
    const InputScript *keys_ = nullptr;
    size_t keyFrame_ = 0;
};

} // namespace test
