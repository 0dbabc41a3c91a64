// The shop's set-up frame: the frame the camera has slid the map aside, in
// which all 512 KiB of the main BG memory are cleared, archive 62's
// backdrop, the window frames and the font palettes loaded, the layers
// turned round, the four sprites made and the stock list, description and
// money drawn. Over a field screen of its own (the map's three text layers,
// camera, video memory and OBJ managers) and a
// 19-ware list; each iteration opens the shop, slides, times the set-up
// frame and leaves untimed. p50 and p99 are the counters.
#include "game/data/items/item_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/scene3d/camera.h"
#include "game/menu_screens/shop/shop.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/frame_percentiles.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/shop_screen_data.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include "gx/gx_vram.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <vector>

namespace {

struct BenchField {
    SaveData *save = nullptr;
    ShopWork *task = nullptr;
    BgConfig *config = nullptr;
    Camera *camera = nullptr;
};
BenchField sField;

const ShopFieldAccess kAccess = {
    [](FieldSystem *, ShopWork *work) {
        sField.task = work;
        return true;
    },
    [](FieldSystem *) { return sField.save; },
    [](FieldSystem *) -> void * { return sField.config; },
    nullptr,
    nullptr,
    [](FieldSystem *) -> void * { return nullptr; },
    [](FieldSystem *) -> u32 { return 10; },
    [](FieldSystem *) -> u32 { return 3; },
    [](FieldSystem *) { return false; },
    nullptr,
    nullptr,
    [](FieldSystem *) { return sField.camera; },
};

u32 State()
{
    ShopView view {};
    return Shop_GetView(&view) ? view.state : 0xFF;
}

void Step(const std::vector<SimButton> &buttons)
{
    test::HoldButtons(buttons);
    Input_Update();
    if (sField.task != nullptr && Shop_Task(sField.task) != 0) {
        sField.task = nullptr;
    }
}

bool RunTo(u32 state)
{
    for (int i = 0; i < 200 && State() != state; ++i) {
        Step({});
    }
    return State() == state;
}

void BM_Shop_SetUpFrame(benchmark::State &state)
{
    test::TempDir dir;
    test::WriteTitleDataTree();
    test::WriteShopArchive();
    std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({ { ITEM_PARAM_PRICE, 300 } }));
    test::WriteGameArchive(15, items);
    sField = BenchField {};
    sField.save = test::StartSaveContainer();
    TrainerInfo_SetMoney(SaveData_GetTrainerInfo(sField.save), 100'000);
    Heap_Create(HEAP_ID_APPLICATION, SHOP_FIELD_HEAP, 0x40000);
    Shop_RegisterFieldAccess(&kAccess);
    // The field's video memory and OBJ managers, which the shop's sprites use.
    const VramBankTemplate banks = { GX_VRAM_C, 0, GX_VRAM_H, 0, GX_VRAM_F | GX_VRAM_G, 0, GX_VRAM_I, 0,
        GX_VRAM_A | GX_VRAM_B, GX_VRAM_E };
    Display_SetVramBanks(&banks);
    const CharTransferTemplate chars { 8, 0x8000, 0x4000, SHOP_FIELD_HEAP };
    CharTransfer_Init(&chars, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K);
    PlttTransfer_Init(8, SHOP_FIELD_HEAP);
    CharTransfer_ResetAll();
    PlttTransfer_ResetAll();
    GlobalOam_Init(0, 124, 0, 31, 0, 124, 0, 31, SHOP_FIELD_HEAP);
    sField.config = Bg_NewConfig(SHOP_FIELD_HEAP);
    const BgGraphicsModes modes = { 1, 0, 0, 1 };
    Bg_SetGraphicsModes(&modes);
    const u8 layers[3][2] = { { 0, 4 }, { 1, 5 }, { 2, 2 } };
    for (u32 i = 0; i < 3; ++i) {
        BgTemplate t {};
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = layers[i][0];
        t.charBase = layers[i][1];
        Bg_InitLayer(sField.config, i + 1, &t, BG_TYPE_TEXT);
    }
    sField.camera = Camera_New(SHOP_FIELD_HEAP);
    const FixedVec3 position { 0, 0, 16 * FX_ONE };
    const CameraAngle angles {};
    Camera_InitWithPosition(&position, 16 * FX_ONE, &angles, 1473, CAMERA_PERSPECTIVE, sField.camera);
    Camera_SetActive(sField.camera);
    test::ReleaseAllInput();
    Input_Init();
    std::vector<u16> wares { 4, 3, 2, 17, 26, 25, 24, 23, 28, 18, 22, 21, 19, 20, 27, 78, 79, 76, 77, SHOP_LIST_END };
    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        Shop_Start(reinterpret_cast<FieldSystem *>(&sField), wares.data(), SHOP_KIND_ITEMS, 0);
        const bool atMenu = RunTo(1);
        Step({ SIM_BUTTON_A });
        Step({});
        // The slide's ten frames; the next one sets the screen up.
        for (int i = 0; i < 10; ++i) {
            Step({});
        }
        if (!atMenu || State() != 3) {
            state.SkipWithError("the slide was not reached");
            break;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        Step({});
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        if (State() != 4) {
            state.SkipWithError("the set-up frame did not open the list");
            break;
        }
        // Out untimed: B, the slide back, B on the top menu, A on the farewell.
        for (int i = 0; i < 300 && sField.task != nullptr; ++i) {
            if (i % 2 == 0) {
                Step({ State() == 20 ? SIM_BUTTON_A : SIM_BUTTON_B });
            } else {
                Step({});
            }
        }
        state.ResumeTiming();
    }
    test::ReportFramePercentiles(state, micros);
    GlobalOam_Free();
    CharTransfer_Free();
    PlttTransfer_Free();
    Camera_ClearActive();
    Camera_Free(sField.camera);
    for (u32 layer = 1; layer <= 3; ++layer) {
        Bg_FreeTilemapBuffer(sField.config, layer);
    }
    Heap_Free(sField.config);
}

BENCHMARK(BM_Shop_SetUpFrame)->Unit(benchmark::kMicrosecond);

} // namespace
