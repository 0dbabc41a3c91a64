// The move relearner on its test data (archive 113, the icons, banks 645-647
// and 210) with a list of 40 moves: one list frame with Down or Up newly
// pressed (the cursor or a scroll by one row: the list redrawn, one row
// icon refilled, the details of the new entry printed) and one frame of a
// page change, each with the V-blank's work; p50 and p99 per frame.
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/move_relearner/move_relearner_internal.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "fs/fs_file.h"
#include "game/graphics/sprites/sprite.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/creature_builder.h"
#include "support/frame_percentiles.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/move_relearner_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

// Brings the move relearner up on test data and drives it frame by frame for the two benchmarks
// below. The constructor writes the data, builds a party of one and a list of 40 moves, then runs
// frames until the list state is reached. PressedFrame times one frame with a new key press, and
// the destructor leaves through the yes/no question so that the application frees its own screen.
// The process holds pointers into args, party and list, so the scene must outlive it and the list
// must not grow once the process exists.
struct Scene {
    test::TempDir dir;
    Party party {};
    std::vector<u16> list;
    MoveRelearnerArgs args {};
    Process *process = nullptr;

    Scene()
    {
        test::ResetTextSystems();
        ScreenWipe_Abort();
        test::WriteDemoFontArchive();
        test::WriteWindowFrameArchive();
        // The title banks come first and the relearner's are laid over them, so a bank number
        // found in both sets ends up with the relearner's text.
        std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
        for (auto &[bank, bytes] : test::RelearnerMessageBanks()) {
            banks[bank] = bytes;
        }
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        test::WriteRelearnerGraphics();
        test::WriteRelearnerIcons();
        test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::StillAnimFile());
        std::vector<test::Bytes> moves;
        // The moduli make neighbouring moves differ, so stepping through the list changes the
        // details shown: move 40 gets class 1, power 40, type 4, contest effect 4 and contest
        // category 0.
        for (u32 m = 0; m < 470; ++m) {
            moves.push_back(test::MoveRecord({ .moveClass = static_cast<u8>(m % 3), .power = static_cast<u8>(m % 150),
                .type = static_cast<u8>(m % 18), .accuracy = 100, .pp = 20, .contestEffect = static_cast<u8>(m % 6),
                .contestCategory = static_cast<u8>(m % 5) }));
        }
        test::WriteGameArchive(9, moves);
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        Party_InitWithCapacity(&party, PARTY_CAPACITY);
        CreatureRecord creature = test::MakeCreature({ .species = 1 });
        const u32 move = 1;
        Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1, &move);
        Party_AddCreature(&party, &creature);
        // Moves 10 to 49, which all have a record among the 470 above and do not include move 1,
        // the one set on the creature.
        for (u16 m = 10; m < 50; ++m) {
            list.push_back(m);
        }
        // The end marker has to go in before list.data() is taken below, since a later push_back
        // could move the storage and leave args.moves dangling.
        list.push_back(MOVE_RELEARNER_LIST_END);
        args.creature = Party_GetCreature(&party, 0);
        args.moves = list.data();
        args.mode = MOVE_RELEARNER_MODE_RELEARN;
        process = Process_Create(&MoveRelearnerApp, &args, HEAP_ID_APPLICATION);
        // The work is looked up through the process and is null until the application has made it.
        // The limit of 200 frames keeps a failed start from looping forever.
        for (int i = 0; i < 200 && Work() == nullptr; ++i) {
            Frame();
        }
        for (int i = 0; i < 200 && Work()->state != RELEARNER_STATE_LIST; ++i) {
            // Frame does not advance the screen wipe, so the opening has to do it here. The timed
            // frames therefore carry no wipe work.
            ScreenWipe_Update();
            Frame();
        }
    }
    ~Scene()
    {
        // Given up (B, yes) so that the exit frees the screen.
        bool ended = false;
        for (int i = 0; i < 600 && !ended; ++i) {
            // A missing work counts as done, so no key is held once the application has let it go.
            const u32 now = Work() != nullptr ? Work()->state : RELEARNER_STATE_DONE;
            // Keys go down on even frames only and are released on odd ones, so each press is seen
            // as new: B leaves the list, then A answers the question.
            if (i % 2 == 0 && now == RELEARNER_STATE_LIST) {
                test::HoldButtons({ SIM_BUTTON_B });
            } else if (i % 2 == 0 && now == RELEARNER_STATE_YES_NO) {
                test::HoldButtons({ SIM_BUTTON_A });
            } else {
                test::ReleaseAllInput();
            }
            ScreenWipe_Update();
            ended = Frame() != 0;
        }
        // The process goes first and the fonts after it, so nothing of the application is left
        // that could still print with them.
        Process_Free(process);
        Font_Unload(0);
        Font_Unload(1);
    }

    MoveRelearner *Work() { return MoveRelearner_FromProcess(process); }

    // 1 once the relearner has ended.
    s32 Frame()
    {
        // Reads the buttons held at this moment, so HoldButtons or ReleaseAllInput must be called
        // before Frame to have an effect in it.
        Input_Update();
        const s32 ended = Process_Run(process);
        SysTask_RunList(SysTask_GetPrintList());
        VBlank_RunCallback();
        return ended;
    }

    // A frame with the key newly pressed, timed; the release after it not.
    double PressedFrame(SimButton key)
    {
        test::HoldButtons({ key });
        const auto start = std::chrono::steady_clock::now();
        Frame();
        const auto end = std::chrono::steady_clock::now();
        // The untimed frame with no key held lets the same key count as newly pressed on the next
        // call.
        test::ReleaseAllInput();
        Frame();
        return std::chrono::duration<double, std::micro>(end - start).count();
    }
};

// Walks the cursor down and up the list, turning at both ends so that every press moves it. With
// 41 entries, index 40 is the last, as 40 + 1 >= 41, and the key becomes Up; at index 0 it becomes
// Down again. In between it keeps its direction.
void BM_MoveRelearner_ListFrame(benchmark::State &state)
{
    Scene scene;
    std::vector<double> micros;
    SimButton key = SIM_BUTTON_DOWN;
    u32 scrolls = 0;
    for (auto _ : state) {
        const MoveRelearnerArgs &args = scene.args;
        const u32 index = args.listPosition + args.cursor;
        if (index + 1 >= scene.Work()->entryCount) {
            key = SIM_BUTTON_UP;
        } else if (index == 0) {
            key = SIM_BUTTON_DOWN;
        }
        // Copied by value because args is a reference to the structure the application updates;
        // after the press it already holds the new position.
        const u32 oldScroll = args.listPosition;
        micros.push_back(scene.PressedFrame(key));
        scrolls += args.listPosition != oldScroll ? 1 : 0;
    }
    test::ReportFramePercentiles(state, micros);
    state.counters["scroll_frames"] = scrolls;
    // The work's running total as it stands, with no earlier value subtracted, so loads made while
    // the scene was opening are included.
    state.counters["icon_loads"] = scene.Work()->iconLoads;
}
BENCHMARK(BM_MoveRelearner_ListFrame);

void BM_MoveRelearner_PageChangeFrame(benchmark::State &state)
{
    Scene scene;
    std::vector<double> micros;
    for (auto _ : state) {
        micros.push_back(scene.PressedFrame(SIM_BUTTON_RIGHT));
    }
    test::ReportFramePercentiles(state, micros);
}
BENCHMARK(BM_MoveRelearner_PageChangeFrame);

} // namespace
