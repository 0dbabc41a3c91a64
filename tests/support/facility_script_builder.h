#pragma once
// Builds the complex's script files as archive 149 stores them: a table of
// u32 label words (label n starts at its word's offset + 4 + the word),
// then the commands, each a u16 number and its operands. Commands are
// named, jump targets are marks patched by Build, and inline lists end
// with 0xFD13, so a test writes the stream in reading order.
#include "zul/types.h"

#include <map>
#include <string>
#include <vector>

namespace test {

enum class FacilityOp : u16 {
    Nop = 0, End = 1, Exit = 2, ChangeRoom = 3, RestartInRoom = 4, WaitFrames = 5, SetVar = 6, CopyVar = 7,
    AddVar = 8, SubVar = 9, Jump = 10, JumpIf = 11, Call = 12, Return = 13, CallIf = 14, PrintAtOnce = 15,
    PrintMessage = 16, PrintSkippable = 17, CloseMessage = 18, StartScreenWipe = 19, WaitScreenWipe = 20,
    NewChoiceMenu = 21, NewChoiceMenuScriptBank = 22, AddChoice = 23, AddChoiceWithHelp = 24,
    ShowChoiceMenu = 25, NewListMenu = 26, NewListMenuScriptBank = 27, AddListItem = 28, ShowListMenu = 29,
    CancelListMenu = 30, YesNo = 31, CompareValue = 32, CompareVars = 33, OpenNamingScreen = 52, LinkSync = 53,
    LoadActorGraphics = 34, UnloadActorGraphics = 35, AddActors = 36, RemoveActor = 37,
    SetActorVisible = 38, Nop2 = 39, RunActorCommands = 40, WaitActorCommands = 41, LoadExtraObjectKinds = 42,
    UnloadExtraObjectKind = 43, AddExtraObjects = 44, RemoveExtraObject = 45, SetExtraObjectVisible = 46,
    FlipExtraObject = 47, SetExtraObjectTranslucent = 48, StartExtraObjectAnimation = 49,
    StopExtraObjectAnimation = 50, WaitExtraObjectAnimation = 51, ClearLinkSharedData = 54, EndLinkSession = 55, Random = 56, HealParty = 57, WaitButton = 58,
    WaitFramesOrButton = 59, YieldFrame = 60, SetSavedVar = 61, GetSavedVar = 62, GetPlayerActorGraphics = 64, NewParticleSystem = 65, FreeParticleSystem = 66,
    StartParticleEmitter = 67, WaitParticles = 68, ShowCreaturePicture = 69, HideCreaturePicture = 70,
    IncrementGameRecord = 72, AddGameRecord = 73, AddTrainerScore = 74, CheckVersionZeroLink = 75, StartShake = 76,
    WaitShake = 77, StartWindowEffect = 78, WaitWindowEffect = 79,
    ClearActorProgram = 83, SetActorProgram = 84, PlaySoundEffect = 85, NewBattleRecording = 108, SaveBattleRecording = 109, PlayBattleRecording = 110,
    FreeBattleRecording = 111, CheckStoredRecording = 112, CheckRecordingLength = 113, SaveGame = 114,
    SaveGameStepwise = 115, BufferNumber = 122, BufferPlayerName = 123, BufferPartnerName = 124,
    GetFacilityPoints = 129, AddFacilityPoints = 130, SpendFacilityPoints = 131, SkipWord = 150,
    UpdateFriendContactDate = 183, SetOnlineTransferMode = 201, SetMenuAlignRight = 202, SetMenuAlignBottom = 203,
};

inline constexpr u16 FACILITY_LIST_END = 0xFD13;

class FacilityScriptBuilder {
public:
    // Starts label n (0, 1, ...) at the current position.
    FacilityScriptBuilder &Label();
    FacilityScriptBuilder &Op(FacilityOp op);
    FacilityScriptBuilder &Number(u16 number);
    FacilityScriptBuilder &U8(u8 value);
    FacilityScriptBuilder &U16(u16 value);
    FacilityScriptBuilder &U32(u32 value);
    FacilityScriptBuilder &Value(u16 id) { return U16(id); }
    FacilityScriptBuilder &Var(u16 id) { return U16(id); }
    // An offset operand to a mark (before or after), or a raw one.
    FacilityScriptBuilder &To(const std::string &mark);
    FacilityScriptBuilder &Offset(s32 offset);
    FacilityScriptBuilder &Mark(const std::string &mark);
    // The words then 0xFD13.
    FacilityScriptBuilder &List(const std::vector<u16> &words);
    FacilityScriptBuilder &Bytes(const std::vector<u8> &bytes);
    std::vector<u8> Build() const;

private:
    std::vector<u8> code_;
    std::vector<u32> labels_;
    std::map<std::string, u32> marks_;
    std::vector<std::pair<u32, std::string>> fixups_;
};

// Archive 149 with the given members (others empty), and archive 26 with
// the banks: each entry a text.
void WriteFacilityScripts(const std::map<u32, std::vector<u8>> &members);
void WriteFacilityBanks(const std::map<u32, std::vector<std::string>> &banks);

} // namespace test
