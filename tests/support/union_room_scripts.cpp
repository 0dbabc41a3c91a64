/*
 * Assembles the union room's script file and its texts. The talk and group scripts are the two
 * ends of one conversation: each stores what it read in script variables, meets the other at the
 * same sync number before the cards, and marks its end in kUnionStep, which a test can watch.
 * UnionRoomScripts places them by position among otherwise empty scripts.
 */
#include "support/union_room_scripts.h"

#include "game/field/player/field_input.h"
#include "support/scene_field.h"
#include "support/script_builder.h"

namespace test {

namespace {

constexpr u8 kEqual = 1;

} // namespace

void AddUnionRoomTalkScript(ScriptBuilder &b)
{
    b.Op(ScriptOp::LockAll);
    b.Op(ScriptOp::SetVar).Var(kUnionStep).U16(0);
    // Reset first, so a value from an earlier talk cannot pass for this one's; it stays unread
    // when the card swap is skipped.
    b.Op(ScriptOp::SetVar).Var(kUnionEntry).U16(kUnionUnread);
    b.Op(ScriptOp::RegisterLinkCommands);
    b.Op(ScriptOp::GetUnionRoomGreeting).Var(kUnionRoomGreeting);
    b.Op(ScriptOp::GetVisitorMessage).U16(0).Var(kUnionGreeting);
    b.Op(ScriptOp::SetVisitorWords).U16(0);
    b.Op(ScriptOp::GetVisitorActivity).Var(kUnionTalkType);
    b.Op(ScriptOp::GetVisitorActivityFor).Value(1).Var(kUnionPlaced);
    // JumpIf acts on the comparison just before it. A request that was not placed goes to
    // talk_end, past the link shutdown.
    b.Op(ScriptOp::CompareVarToValue).Var(kUnionPlaced).U16(1).Op(ScriptOp::JumpIf).U8(kNotEqual).To("talk_end");
    b.Op(ScriptOp::WaitUnionRoomAnswer).Var(kUnionConnect);
    // Result 2 has to be caught before the next test, which sends everything other than 1 quietly
    // to talk_end.
    b.Op(ScriptOp::CompareVarToValue).Var(kUnionConnect).U16(2).Op(ScriptOp::JumpIf).U8(kEqual).To("talk_failed");
    b.Op(ScriptOp::CompareVarToValue).Var(kUnionConnect).U16(1).Op(ScriptOp::JumpIf).U8(kNotEqual).To("talk_end");
    b.Op(ScriptOp::SendUnionRoomAnswer).Value(0).Value(1);
    b.Op(ScriptOp::WaitUnionRoomReply).Var(kUnionReply);
    b.Op(ScriptOp::CompareVarToValue).Var(kUnionReply).U16(1).Op(ScriptOp::JumpIf).U8(kNotEqual).To("talk_close");
    b.Op(ScriptOp::LinkSync).Value(kUnionCardSync);
    b.Op(ScriptOp::ShowPartnerTrainerCard);
    b.Op(ScriptOp::GetUnionRoomEntryState).Var(kUnionEntry);
    // A refused reply joins here, skipping the sync and the cards but still shutting the link
    // down; the code then runs on into talk_end.
    b.Label("talk_close").Op(ScriptOp::ShutDownLink).Op(ScriptOp::RefreshUnionRoomPlayers);
    b.Label("talk_end").Op(ScriptOp::SetVar).Var(kUnionStep).U16(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    b.Label("talk_failed").Op(ScriptOp::Message).U8(kUnionFailedMessage);
    // Set while the message is still up, so a test that sees 2 must still press A before the
    // player is released.
    b.Op(ScriptOp::SetVar).Var(kUnionStep).U16(2);
    b.Op(ScriptOp::WaitButton).Op(ScriptOp::CloseMessageBox);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
}

void AddUnionRoomGroupScript(ScriptBuilder &b)
{
    b.Op(ScriptOp::LockAll);
    b.Op(ScriptOp::SetVar).Var(kUnionStep).U16(0);
    b.Op(ScriptOp::SetVar).Var(kUnionEntry).U16(kUnionUnread);
    b.Op(ScriptOp::GetUnionRoomGreeting).Var(kUnionRoomGreeting);
    b.Op(ScriptOp::SetLinkActivity).U16(kUnionTalkActivity);
    b.Op(ScriptOp::WaitUnionRoomChoice).Var(kUnionChoice);
    // Any choice but 1 skips the answer and the cards, yet kUnionStep still ends at 1; kUnionEntry
    // tells the two endings apart.
    b.Op(ScriptOp::CompareVarToValue).Var(kUnionChoice).U16(1).Op(ScriptOp::JumpIf).U8(kNotEqual).To("group_close");
    b.Op(ScriptOp::SendUnionRoomAnswer).Value(1).Value(0);
    b.Op(ScriptOp::LinkSync).Value(kUnionCardSync);
    b.Op(ScriptOp::ShowPartnerTrainerCard);
    b.Op(ScriptOp::GetUnionRoomEntryState).Var(kUnionEntry);
    b.Label("group_close").Op(ScriptOp::ShutDownLink).Op(ScriptOp::RefreshUnionRoomPlayers);
    b.Op(ScriptOp::SetVar).Var(kUnionStep).U16(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
}

std::vector<u8> UnionRoomScripts()
{
    ScriptBuilder b;
    // A script's id is its place in the file, counted from 1, so ids 1 to 99 each need an entry
    // for the enter and leave scripts to come out as 100 and 101.
    for (u16 id = 1; id < kUnionEnterScript; ++id) {
        b.Script();
        if (id == kUnionFigureScript) {
            AddUnionRoomTalkScript(b);
        } else if (id == SCRIPT_UNION_ROOM_GROUP) {
            AddUnionRoomGroupScript(b);
        } else {
            b.Op(ScriptOp::End);
        }
    }
    // In the room the player stays locked until A (the room logs nothing
    // while a script runs).
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::EnterUnionRoom).Op(ScriptOp::WaitButton);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    // Leaving: busy (4) while the message shows, then the link's end with
    // the beacon off.
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::ClearLinkActivity);
    b.Op(ScriptOp::Message).U8(kUnionLeaveMessage).Op(ScriptOp::WaitButton).Op(ScriptOp::CloseMessageBox);
    // The session ends only after A has closed the box.
    b.Op(ScriptOp::EndLinkSession);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

std::vector<std::string> UnionRoomTexts()
{
    std::vector<std::string> texts = SceneTexts();
    // The scene's two texts are 0 and 1, so these must follow in this order to match
    // kUnionFailedMessage and kUnionLeaveMessage.
    texts.push_back("NO LINK NOW");
    texts.push_back("SEE YOU");
    return texts;
}

} // namespace test
