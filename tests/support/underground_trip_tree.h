#pragma once
// The underground trip's data for tests that walk it in the real field:
// home on a matrix tall enough for a way down, map 2 (the underground) on
// a 16 x 16 matrix, and the save-and-enter script (file 211, script 2005)
// that saves and says yes; the banks of the kit's question (221, entry
// 124) and of the underground's news (the arrival, entry 91: "HELLO " and
// the name). Header-only.
#include "game/underground/underground_visit.h"
#include "support/message_bank_builder.h"
#include "support/scene_field.h"
#include "support/script_builder.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kTripSaveScriptFile = 211;
inline constexpr u16 kTripSavedVar = 0x4050;

inline FieldDataTree UndergroundTripTree()
{
    FieldDataTree tree = HomeFieldDataTree();
    MapHeaderRow other;
    other.matrixId = 2;
    MapHeaderRow under = HomeHeaderRow();
    under.matrixId = 3;
    under.eventDataId = 0;
    under.initScriptFileId = 0;
    tree.headerTable = BuildMapHeaderTable(other, { { 415, HomeHeaderRow() }, { 2, under } });
    std::vector<u16> land(4 * 8);
    std::vector<u8> heights(4 * 8);
    for (u32 i = 0; i < land.size(); i++) {
        land[i] = static_cast<u16>(10 + i % 4);
        heights[i] = static_cast<u8>(1 + i % 4);
    }
    tree.matrices[1] = BuildMatrixMember({ 4, 8, "home", {}, heights, land });
    tree.matrices.push_back(BuildMatrixMember({ 16, 16, "under", {}, {}, std::vector<u16>(256, 20) }));
    ScriptBuilder b;
    for (u32 id = 2000; id <= 2034; ++id) {
        b.Script();
        if (id == 2005) {
            b.Op(ScriptOp::SaveGame).Var(kTripSavedVar).Op(ScriptOp::SetResult).Value(1);
        }
        b.Op(ScriptOp::End);
    }
    PlaceMember(tree.scripts, 0, PersonScene());
    PlaceMember(tree.scripts, kTripSaveScriptFile, b.Build());
    return tree;
}

// A bank entry: the text, a placeholder for each slot, the end code.
inline Codes UndergroundText(const std::string &text, std::initializer_list<u32> slots = {})
{
    Codes codes = GameChars(text);
    for (u32 slot : slots) {
        const Codes placeholder = Placeholder(slot);
        codes.insert(codes.end(), placeholder.begin(), placeholder.end());
    }
    codes.push_back(0xFFFF);
    return codes;
}

// The underground's bank (634) as entries: the arrival among "x"s.
inline std::vector<Codes> UndergroundTripNews()
{
    std::vector<Codes> news(120, GameText("x"));
    news[UNDERGROUND_MSG_ARRIVED] = UndergroundText("HELLO ", { 1 });
    return news;
}

inline std::map<u32, std::vector<u8>> UndergroundTripBanks()
{
    std::vector<Codes> question(125, GameText("x"));
    question[124] = GameText("GO DOWN");
    const std::vector<Codes> news = UndergroundTripNews();
    return { { 221, BuildMessageBank(question, 0x2345) }, { UNDERGROUND_MESSAGE_BANK, BuildMessageBank(news, 0x1234) } };
}

} // namespace test
