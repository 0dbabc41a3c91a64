#pragma once
// The minigame toolkit's screens over synthetic data: archive 171, the
// text banks, the fonts, the message-box frames and the touch window's
// buttons written, VRAM set up, a link session seen from the own player
// with up to four named players, and the screens stepped one game frame
// at a time in the main loop's order.
#include "game/graphics/display.h"
#include "game/link/comm_command.h"
#include "game/link/comm_session.h"
#include "game/plaza_games/minigame_tool.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "support/battle_screen_data.h"
#include "support/game_frame.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/minigame_tool_archive.h"
#include "support/save_fixture.h"
#include "support/signature_pad_data.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <string>
#include <vector>

namespace test {

// Apart from the games' own heaps (99, 106, 110).
inline constexpr u32 kMinigameHeap = 120;

class MinigameScreens {
public:
    // The data files from these members of archive 171; with a save (its
    // player named "ANN") for a club game's own profile.
    void Start(const std::vector<std::vector<u8>> &members = MinigameToolMembers(), bool withSave = false)
    {
        if (withSave) {
            save = StartSaveContainer();
            TrainerInfo_SetNameChars(SaveData_GetTrainerInfo(save), GameText("ANN").data());
        } else {
            ResetGameHeaps();
            save = nullptr;
        }
        ResetTextSystems();
        Font_InitManager();
        WriteLetterFontArchive();
        WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), MinigameToolBanks());
        WriteMinigameToolArchive(members);
        WriteBattleFrameArchive();
        WriteTouchPanelArchive();
        AnimBankDesc anims;
        anims.sequences.push_back(SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
        WriteDataFile("data/clact_default.NANR", G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)));
        System_InitVram();
        Heap_Create(HEAP_ID_APPLICATION, kMinigameHeap, 0x30000);
        for (u32 font = 0; font < 3; font++) {
            Font_Load(font, kMinigameHeap);
        }
        Sound_ResetEffectLog();
        started = true;
    }

    void Stop()
    {
        if (!started) {
            return;
        }
        started = false;
        CommCmd_ClearTable();
        CommSession_End();
        for (u32 font = 0; font < 3; font++) {
            Font_Unload(font);
        }
        for (TrainerInfo *&p : profiles) {
            if (p != nullptr) {
                Heap_Free(p);
                p = nullptr;
            }
        }
        Heap_Destroy(kMinigameHeap);
    }

    // The players by name (own first in the list order of link ids 0..n-1);
    // a plaza game takes the profiles from the arguments.
    void Link(u32 own, const std::vector<std::string> &names, bool plaza = true)
    {
        CommSession_Start(own);
        for (u32 i = 0; i < names.size(); i++) {
            CommSessionInfo info {};
            info.trainer.id = 100 + i;
            TrainerInfo_SetNameChars(&info.trainer, GameText(names[i]).data());
            if (i == own) {
                CommSession_SetOwnInfo(&info);
            } else {
                CommSession_Join(i);
                CommSession_Receive(i, COMM_CMD_PLAYER_INFO, &info, sizeof info);
            }
            if (plaza) {
                profiles[i] = TrainerInfo_New(kMinigameHeap);
                TrainerInfo_SetNameChars(profiles[i], GameText(names[i]).data());
                args.profiles[i] = profiles[i];
            }
        }
        MinigameTool_InitPlayerTable(&table, plaza, save, false, &args);
    }

    // The other players reach a sync point.
    void PeersSync(u32 point)
    {
        const u8 bytes[2] = { static_cast<u8>(point), static_cast<u8>(point >> 8) };
        for (u32 i = 0; i < table.count; i++) {
            if (i != table.ownIndex) {
                CommSession_Receive(table.linkId[i], COMM_CMD_SYNC, bytes, 2);
            }
        }
    }

    // A game frame in the main loop's order without composing a picture:
    // the walks to the pictures stay quick.
    template <typename Step>
    void Frame(Step step)
    {
        Input_Update();
        step();
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // A frame that changes nothing: the picture as it stands.
    static void Still()
    {
        RunGameFrameWith([] { return 0; });
    }

    bool started = false;
    SaveData *save = nullptr;
    MinigameArgs args {};
    MinigamePlayerTable table {};
    TrainerInfo *profiles[MINIGAME_PLAYERS] {};
};

} // namespace test
