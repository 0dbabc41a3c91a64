#pragma once
// The gift data tree with a home to continue in: one person at home whose
// talk hands the stored gift out (command 574: open, has, give, close, then
// a marker), the creature data a creature gift is made from and the
// species names. A save standing below the person, facing it, talks with
// one press of A.
#include "game/system/text/message_loader.h"
#include "support/creature_data_tree.h"
#include "support/gift_data_tree.h"
#include "support/map_data_builder.h"
#include "support/script_builder.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kGiftHomeMap = 415;
inline constexpr s32 kGiftPersonX = 5;
inline constexpr s32 kGiftPersonZ = 5;
inline constexpr s32 kGiftTalkerDirection = 0; // up, towards the person
inline constexpr u16 kGiftPendingVar = 0x4010;
inline constexpr u16 kGiftHandoutDoneVar = 0x4011;

inline std::vector<u8> GiftHandoutScripts()
{
    constexpr u8 kEqual = 1;
    ScriptBuilder b;
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::DeliverGift).U16(0);
    b.Op(ScriptOp::DeliverGift).U16(1).Var(kGiftPendingVar);
    b.Op(ScriptOp::CompareVarToValue).Var(kGiftPendingVar).U16(0);
    b.Op(ScriptOp::JumpIf).U8(kEqual).To("none");
    b.Op(ScriptOp::DeliverGift).U16(4);
    b.Label("none").Op(ScriptOp::DeliverGift).U16(7);
    b.Op(ScriptOp::AddVar).Var(kGiftHandoutDoneVar).Value(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// `moreBanks` and `giftEntries` as WriteGiftDataTree takes them.
inline void WriteGiftFieldTree(std::map<u32, std::vector<u8>> moreBanks = {},
    const std::map<u32, Codes> &giftEntries = {})
{
    std::vector<Codes> names(kCreatureDataSpecies, GameText("Name"));
    moreBanks.emplace(MESSAGE_BANK_SPECIES_NAMES, BuildMessageBank(names, 0x4321));
    WriteGiftDataTree(moreBanks, giftEntries);
    WriteCreatureKindArchives({});
    FieldDataTree tree = HomeFieldDataTree();
    ZoneEvents home;
    home.objects = { { 1, 11, 0, 1, 1, static_cast<u16>(kGiftPersonX), static_cast<u16>(kGiftPersonZ) } };
    tree.zoneEvents[1] = BuildZoneEvents(home);
    PlaceMember(tree.scripts, HomeHeaderRow().scriptFileId, GiftHandoutScripts());
    WriteFieldDataTree(tree);
}

} // namespace test
