#pragma once
// Builds script files as archive 10 stores them: a table of u32 slots (slot
// n holds the offset of script n counted from the byte after the slot),
// then the commands, each a u16 opcode and its operand words. Scripts,
// labels and offset operands are named; Build patches them, so a test
// writes the stream in reading order. Hostile variants patch the result.
#include "zul/types.h"

#include <map>
#include <string>
#include <vector>

namespace test {

enum class ScriptOp : u16 {
    Noop = 0,
    Dummy = 1,
    End = 2,
    WaitFrames = 3,
    LoadRegisterByte = 4,
    LoadRegisterWord = 5,
    LoadRegisterFromAddress = 6,
    StoreByte = 7,
    StoreRegister = 8,
    CopyRegister = 9,
    CopyByte = 10,
    CompareRegisters = 11,
    CompareRegisterToByte = 12,
    CompareRegisterToAddress = 13,
    CompareAddressToRegister = 14,
    CompareAddressToByte = 15,
    CompareAddresses = 16,
    CompareVarToValue = 17,
    CompareVars = 18,
    StartSubScript = 19,
    StartSubScriptAndWait = 20,
    SignalWaitingScript = 21,
    Jump = 22,
    JumpIfTargetObject = 23,
    JumpIfTaskWord = 24,
    JumpIfPlayerDirection = 25,
    Call = 26,
    Return = 27,
    JumpIf = 28,
    CallIf = 29,
    SetFlag = 30,
    ClearFlag = 31,
    CheckFlag = 32,
    CheckFlagFromVar = 33,
    SetFlagFromVar = 34,
    SetTrainerFlag = 35,
    ClearTrainerFlag = 36,
    CheckTrainerFlag = 37,
    AddVar = 38,
    SubVar = 39,
    SetVar = 40,
    CopyVar = 41,
    SetVarFromValue = 42,
    Noop156 = 156,
    Noop157 = 157,
    YieldFrame = 158,
    Noop159 = 159,
    SetWordItemName = 209,
    SkipWordAndYield244 = 244,
    SkipWordAndYield245 = 245,
    YieldFrame247 = 247,
    Noop290 = 290,
    MessageInstant = 43,
    Message = 44,
    MessageFromValue = 45,
    MessageNoSpeedUp = 46,
    WaitButton = 48,
    WaitButtonOrAnyDirection = 50,
    OpenMessageBox = 51,
    CloseMessageBox = 52,
    RemoveMessageBox = 53,
    YesNo = 62,
    NewChoiceMenu = 64,
    NewChoiceMenuScriptBank = 65,
    AddChoiceItem = 66,
    ShowChoiceMenu = 67,
    NewListMenu = 68,
    NewListMenuScriptBank = 69,
    AddListItem = 70,
    ShowListMenu = 71,
    ShowChoiceMenuColumns = 72,
    ApplyMovement = 94,
    WaitMovement = 95,
    LockAll = 96,
    ReleaseAll = 97,
    LockObject = 98,
    ReleaseObject = 99,
    AddObject = 100,
    RemoveObject = 101,
    AddCameraObject = 102,
    RemoveCameraObject = 103,
    FaceTargetToPlayer = 104,
    GetPlayerPosition = 105,
    GetObjectPosition = 106,
    SetObjectKeepOnMapChange = 108,
    OffsetPlayerAndCamera = 107,
    SetObjectMovementType = 109,
    RestartPartner = 110,
    AddItem = 123,
    RemoveItem = 124,
    CanAddItem = 125,
    CheckItem = 126,
    IsMachineItem = 127,
    GetItemPocket = 128,
    GetRematchTrainer = 155,
    ShowInfoWindow = 285,
    WaitButtonOrFrames = 400,
    CountFossils = 497,
    GetFossilSpecies = 500,
    FindFossilByCount = 501,
    IgnoreValue = 505,
    UseRematchDevice = 522,
    ClearRematchWish = 523,
    SetWordPhrase = 581,
    MessageFont3 = 621,
    WalkObjectByTileDifference = 673,
    GetPriceListEntry = 678,
    AddChoiceItemFromValues = 669,
    GetObjectMovementType = 685,
    LockAllWithTarget = 692,
    ShowChoiceMenuLinkAware = 697,
    MessageAutoAdvance = 704,
    GetItemQuantity = 766,
    ShowListMenuAt = 774,
    AddCameraObjectOnly = 776,
    RemoveCameraObjectOnly = 777,
    ShowListMenuWithWidth = 807,
    SetMenuRightAligned = 826,
    SetMenuBottomAligned = 827,
    SetWordPlayerName = 205,
    SetWordRivalName = 206,
    SetWordPlayerGender = 207,
    SetWordPartySpeciesName = 208,
    SetWordFromBank396 = 210,
    SetWordTmMoveName = 211,
    SetWordMoveName = 212,
    SetWordNumber = 213,
    SetWordPartyNickname = 214,
    SetWordFromBank457 = 215,
    SetWordFromBank619 = 216,
    SetWordPlayerTrainerClass = 217,
    SetWordSpeciesName = 218,
    SetWordStarterSpecies = 219,
    SetWordNextStarterSpecies = 220,
    SetWordPreviousStarterSpecies = 221,
    SetWordFromBank626 = 223,
    SetWordFromBank630 = 224,
    SetWordFromBank628 = 225,
    SetWordPlaceName = 226,
    SetWordBerryName = 379,
    SetWordFromBank202 = 380,
    SetWordPartyMoveName = 459,
    SetWordRibbonName = 562,
    SetWordBoxNickname = 593,
    SetWordFromBank386 = 609,
    SetWordExtraName = 626,
    SetWordFromBank388 = 627,
    SetWordPaddedNumber = 640,
    SetWordFromBank12 = 691,
    SetWordFromBank551 = 751,
    SetWordFromBank618 = 755,
    SetWordLongNumber = 757,
    SetWordFromBank624 = 765,
    SetWordFromBank393 = 828,
    SetWordItemNamePlural = 829,
    SetWordFromBank627 = 830,
    SetWordFromBank631 = 831,
    SetWordFromBank629 = 832,
    SetWordFromBank413 = 833,
    SetWordPreviousStarterFromBank413 = 834,
    SetWordFromBank387 = 835,
    SetWordFromBank620 = 836,
    SetWordFromBank13 = 837,
    CapitalizeWord = 838,
    SetWordFromBank361 = 839,
    MessageLinkAware = 47,
    WaitButtonOrDirection = 49,
    WaitButtonOrDirectionResult = 59,
    SignMessage = 54,
    ShowSignBoard = 55,
    SignBoardRequest = 56,
    WaitSignBoard = 57,
    SignMessageWithKeys = 58,
    RequestStartMenu = 60,
    ScrollMessageLayer = 61,
    TrainerMessage = 230,
    ShowWaitIcon = 397,
    HideWaitIcon = 398,
    MessageInstantFromBank = 506,
    MessageFromBank = 507,
    SentenceInstant = 508,
    Sentence = 509,
    FacilityTrainerMessage = 510,
    MessageWithSeenSpecies = 511,
    ShowCreaturePicture = 520,
    HideCreaturePicture = 521,
    MessageFromTargetObject = 524,
    ShowPartyCreaturePicture = 652,
    AnimateCreaturePicture = 653,
    WaitCreaturePicture = 654,
    SaveGame = 301,
    OpenSaveInfoWindow = 705,
    CloseSaveInfoWindow = 706,
    CheckIndexObtained = 343,
    SetIndexObtained = 344,
    CheckCanRun = 345,
    SetCanRun = 346,
    CheckBadge = 347,
    SetBadge = 348,
    CountBadges = 349,
    CheckFlag2400 = 350,
    SetFlag2400 = 351,
    CheckPartnerFollowing = 352,
    SetPartnerFollowing = 353,
    ClearPartnerFollowing = 354,
    CheckFlag2405 = 355,
    SetFlag2405 = 356,
    ClearFlag2405 = 357,
    CheckGameCleared = 358,
    SetGameCleared = 359,
    OpFlag2402 = 463,
    OpFlag2426 = 464,
    OpFlag2427 = 465,
    ResetStepCounter = 533,
    GetStepCounter = 534,
    DrawForSpecies = 535,
    DrawSixteen = 735,
    CheckAboveEight = 736,
    GetSixteenTableEntry = 737,
    CheckRecordThreshold = 783,
    SetMusicVolume = 819,
};

// The operand words of every core command, in order: the builder checks
// nothing, so hostile streams are as easy to write as good ones.
class ScriptBuilder {
public:
    // Starts the next script (slot 0, 1, ...) at the current position.
    ScriptBuilder &Script();
    ScriptBuilder &Op(ScriptOp op);
    ScriptBuilder &Opcode(u16 opcode);
    ScriptBuilder &U8(u8 value);
    ScriptBuilder &U16(u16 value);
    ScriptBuilder &U32(u32 value);
    // A value operand (immediate or variable id) and a var operand.
    ScriptBuilder &Value(u16 id) { return U16(id); }
    ScriptBuilder &Var(u16 id) { return U16(id); }
    // A signed offset operand to a label (defined before or after).
    ScriptBuilder &To(const std::string &label);
    // A raw signed offset operand.
    ScriptBuilder &Offset(s32 offset);
    ScriptBuilder &Label(const std::string &label);
    ScriptBuilder &Bytes(const std::vector<u8> &bytes);

    // Position in the file (slot table included) of a label; for checks.
    u32 LabelOffset(const std::string &label) const;
    // Position of the next byte written, in the file.
    u32 Here() const;
    std::vector<u8> Build() const;

private:
    u32 HeaderSize() const { return 4 * static_cast<u32>(slots_.size()); }

    std::vector<u8> code_;
    std::vector<u32> slots_; // code offsets
    std::map<std::string, u32> labels_;
    std::vector<std::pair<u32, std::string>> fixups_; // operand offset in code, label
};

// Archive 10 at its path with the given members (all others empty).
void WriteScriptArchive(const std::map<u32, std::vector<u8>> &members);
// The members as a list, for trees that write archive 10 themselves.
void PlaceMember(std::vector<std::vector<u8>> &members, u32 index, const std::vector<u8> &bytes);

} // namespace test
