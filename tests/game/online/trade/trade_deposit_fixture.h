#pragma once
// The deposit screens' shared fixture: a saved game started in a fresh
// directory, species records (a few of them of one gender), the species
// order list, the application's heap, the launcher's arguments and a work
// record, and one frame of a screen with keys newly pressed.
#include "game/online/trade/trade_deposit_screens.h"
#include "game/online/trade/trade_exchange_app.h"

#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature.h"
#include "game/data/link/trade_exchange_save.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/data/world/globe_place.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include "support/archive_builder.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"

#include <vector>

namespace deposittest {

inline constexpr u32 kMaleOnly = 32;
inline constexpr u32 kFemaleOnly = 29;
inline constexpr u32 kGenderless = 81;

// Species records with a gender ratio of their own for the three above;
// the cube growth curve.
inline void WriteSpeciesData()
{
    std::vector<test::Bytes> species;
    for (u32 s = 0; s < 496; s++) {
        test::SpeciesFields fields;
        fields.growthRate = 1;
        fields.genderRatio = s == kMaleOnly ? 0 : (s == kFemaleOnly ? 254 : (s == kGenderless ? 255 : 127));
        species.push_back(test::SpeciesRecord(fields));
    }
    test::WriteGameArchive(2, species);
    std::array<u32, 101> cube {};
    for (u32 n = 0; n <= 100; n++) {
        cube[n] = n * n * n;
    }
    test::WriteGameArchive(3, { test::GrowthCurve({}), test::GrowthCurve(cube) });
}

// The order list: given entries, or species 1-493 in number order.
inline void WriteSpeciesOrder(const std::vector<u16> &entries)
{
    std::vector<u8> order(2 * entries.size());
    for (size_t i = 0; i < entries.size(); i++) {
        test::PutU16(order, 2 * i, entries[i]);
    }
    std::vector<test::Bytes> members(TRADE_SPECIES_ORDER_MEMBER + 1);
    members[TRADE_SPECIES_ORDER_MEMBER] = order;
    test::WriteGameArchive(TRADE_SPECIES_ORDER_ARCHIVE, members);
}

inline std::vector<u16> NumberOrder()
{
    std::vector<u16> order;
    for (u16 s = 1; s <= 493; s++) {
        order.push_back(s);
    }
    return order;
}

// A creature of the species at a level (the cube curve), with an item.
inline CreatureRecord Creature(u32 species, u32 level = 10, u32 item = 0)
{
    CreatureRecord c = test::MakeCreature({ species });
    const u32 experience = level * level * level;
    Creature_SetValue(&c, CREATURE_VALUE_EXPERIENCE, &experience);
    Creature_SetValue(&c, CREATURE_VALUE_LEVEL, &level);
    Creature_SetValue(&c, CREATURE_VALUE_HELD_ITEM, &item);
    return c;
}

struct Screens {
    SaveData *save = nullptr;
    TradeExchangeArgs args {};
    TradeExchangeWork work {};

    Screens()
    {
        save = test::StartSaveContainer();
        SaveData_InitExtraAreas(save);
        test::WriteCreatureKindArchives({});
        WriteSpeciesData();
        Heap_Create(HEAP_ID_APPLICATION, TRADE_EXCHANGE_HEAP, 0x70000);
        Input_Init();
        args.save = save;
        args.tradeBlock = SaveData_GetTradeExchangeData(save);
        args.party = SaveData_GetParty(save);
        args.boxStorage = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
        args.globe = SaveData_GetGlobeData(save);
        args.trainerInfo = SaveData_GetTrainerInfo(save);
        args.creatureIndex = SaveData_GetIndexProgress(save);
        args.options = nullptr;
        work.args = &args;
        work.selectedBox = TRADE_BOX_PARTY;
    }
    ~Screens()
    {
        TradeExchange_FreeSpeciesOrder(&work);
        Heap_Destroy(TRADE_EXCHANGE_HEAP);
    }

    void AddToParty(const CreatureRecord &c) { Party_AddCreature(args.party, &c); }
    void See(u32 species)
    {
        CreatureRecord c = test::MakeCreature({ species });
        IndexProgress_MarkSeen(SaveData_GetIndexProgress(save), &c);
    }
};

// One frame of a sub-screen's main step with these buttons newly pressed.
inline s32 Frame(s32 (*main)(TradeExchangeWork *), TradeExchangeWork *work, const std::vector<SimButton> &keys = {})
{
    test::ReleaseAllInput();
    Input_Update();
    test::HoldButtons(keys);
    Input_Update();
    return main(work);
}

// Frames without keys until the state is reached (or 50 frames pass).
inline bool RunTo(s32 (*main)(TradeExchangeWork *), TradeExchangeWork *work, s32 state)
{
    for (int i = 0; i < 50; i++) {
        if (work->state == state) {
            return true;
        }
        if (Frame(main, work) == 4) {
            return false;
        }
    }
    return work->state == state;
}

} // namespace deposittest
