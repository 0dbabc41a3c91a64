// The evolution scene in the real window, compared with PNG goldens by both
// compositors: the letterbox closed over the background, the pictures and
// the bursts; the flicker with both pictures part-scaled; the white flash
// that leaves the message box in its colours; and message 918 over the
// new kind.
#include "game/scenes/evolution/evolution_scene.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/bag.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/data/world/watch_save_data.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "sim/sim_host.h"
#include "support/creature_builder.h"
#include "support/evolution_scene_data.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Id of the heap the scene is built in. RunToGolden creates it out of HEAP_ID_APPLICATION, so it
// needs test::ResetGameHeaps to have run first, and destroys it once the scene is freed.
constexpr u32 kHeap = 73;

// One frame in the main loop's order, with the host's frame.
void WindowFrame()
{
    Input_Update();
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    Render3D_ProcessSwapRequest();
    // Second pass over the print list in the same frame: a task on it is run twice for each single
    // run of the main list. Removing either pass changes how many frames text takes, and with it
    // the frame a golden captures.
    SysTask_RunList(SysTask_GetPrintList());
    SIM_RunHostFrame();
    SIM_EndVBlank();
    BlendFade_Update();
    ScreenWipe_Update();
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
}

// Runs the scene until the moment, then compares the next frame.
int RunToGolden(const std::function<bool(const EvolutionScene *)> &moment, const char *golden)
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::ResetTextSystems();
    Font_InitManager();
    test::WriteEvolutionSceneData();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    static Party party;
    Party_InitWithCapacity(&party, PARTY_CAPACITY);
    CreatureRecord creature = test::MakeCreature({ .species = test::kEvolutionOldKind });
    // Ten cubed gives 1000 experience. It is stored before Creature_CalcStats so that the stats
    // are worked out with it in place.
    const u32 level = 10;
    const u32 experience = level * level * level;
    Creature_SetValue(&creature, CREATURE_VALUE_EXPERIENCE, &experience);
    Creature_CalcStats(&creature);
    Creature_SetValue(&creature, CREATURE_VALUE_DEFAULT_NICKNAME, nullptr);
    Party_AddCreature(&party, &creature);
    static Bag bag;
    Bag_Init(&bag);
    // The size comes from a call at run time, so the object lives in a byte buffer and is cast
    // where the scene is created. The buffer has to outlive the scene, as does the one for the
    // watch data.
    std::vector<u8> index(IndexProgress_GetSize());
    IndexProgress_Init(index.data());
    // No init call is made for the records: static storage starts zeroed, and each run has its own
    // process.
    static GameRecords records;
    std::vector<u8> watch(WatchSaveData_GetSize());
    WatchSaveData_Init(watch.data());
    static Options options;
    Options_Init(&options);
    // Setup failures return 10 and 11, so the exit code printed by the parent tells a missing heap
    // from a missing scene.
    if (!Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x60000)) {
        return 10;
    }
    EvolutionScene *scene = EvolutionScene_New(&party, Party_GetCreature(&party, 0), test::kEvolutionNewKind,
        &options, 0, reinterpret_cast<IndexProgress *>(index.data()), &bag, &records,
        reinterpret_cast<WatchSaveData *>(watch.data()), 4, EVOLUTION_SCENE_FLAGS_ITEM, kHeap);
    if (scene == nullptr) {
        return 11;
    }
    int frames = 0;
    // The moment is tested once before each frame, including the first, and stops the loop before
    // another frame runs. Predicates may therefore count frames. If the moment never comes, the
    // loop ends at 3000 frames or when the scene is done, and the comparison still takes place.
    for (; frames < 3000 && !moment(scene) && !EvolutionScene_IsDone(scene); ++frames) {
        WindowFrame();
    }
    // Printed before the comparison, which runs further frames through WindowFrame and can move
    // the scene on. The parent searches this line for the expected text, so its wording and field
    // order must match the table of cases.
    std::printf("state %u top %u frames %d flicker %u\n", scene->state, scene->letterbox.top, frames, scene->flicker);
    const int result = test::CompareEachCompositorWithGolden(WindowFrame, __FILE__, golden);
    std::fflush(stdout);
    // The scene goes before the heap it was allocated from.
    EvolutionScene_Free(scene);
    Heap_Destroy(kHeap);
    return result;
}

TEST(EvolutionSceneGoldenTest, TheLetterboxTheFlickerTheFlashAndTheNewKind)
{
    // A directory of its own: the other tests of this program write their data
    // files at the same time.
    test::TempDir dir;
    struct Case {
        const char *golden;
        std::function<bool(const EvolutionScene *)> moment;
        // Part of the line RunToGolden prints, matched as a substring; "state 9" leaves the
        // letterbox unchecked.
        const char *expected;
    };
    // Static, so the lambda can use it without capturing it.
    static u32 flickerFrames;
    flickerFrames = 0;
    const Case cases[] = {
        { "evolution_letterbox.png",
            [](const EvolutionScene *s) { return s->state == EVOLUTION_STATE_LETTERBOX && s->counter == 4; },
            "state 7 top 40" },
        // The third swap, old picture half-grown against the new half-shrunk.
        { "evolution_flicker.png",
            [](const EvolutionScene *s) {
                // Counts on every call, whatever the state, because it comes before the state
                // test. With 71 earlier frames of non-zero flicker, the next such call makes it 72
                // and stops the loop.
                flickerFrames += s->flicker != 0 ? 1 : 0;
                return s->state == EVOLUTION_STATE_FLICKER && flickerFrames == 72;
            },
            "state 8 top 40" },
        { "evolution_flash.png",
            [](const EvolutionScene *s) { return s->state == EVOLUTION_STATE_OPEN && s->counter == 6; },
            "state 9" },
        { "evolution_message_918.png",
            [](const EvolutionScene *s) { return s->state == 12 && TextPrinter_IsActive(s->printer) == 0; },
            "state 12 top 0" },
    };
    for (const Case &c : cases) {
        // The fork copies this zero into the child, and the counting happens in the child's copy.
        flickerFrames = 0;
        test::ChildResult child = test::ForkRun([&] { return RunToGolden(c.moment, c.golden); }, 120);
        // Fatal, since an exit code means nothing unless the child exited normally. The two checks
        // below let the remaining cases run.
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.golden << "\n" << child.output;
        // Catches a run that stopped somewhere other than the wanted moment, such as at the frame
        // limit.
        EXPECT_NE(child.output.find(c.expected), std::string::npos) << c.golden << "\n" << child.output;
    }
}

} // namespace
