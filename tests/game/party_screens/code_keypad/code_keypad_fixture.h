/*
 * Drives one keypad process at a time through its whole life for the tests built on it. A test
 * calls WithData() if it needs graphics, then Open() or OpenOnline(), which build the record and
 * leave the keypad waiting for input. Play() and Frame() advance it, FinishByOk() ends it, and
 * Finish() frees the process and then the record. The helpers share ended_: once it is set the
 * process is not run again, though the record's result can still be read.
 */
#pragma once
// The code keypad started as its launchers will start it (Process_Create
// with its record) and played frame by frame, with the V-blank's work, by
// key and touch scripts; WithData() first writes the keypad's data (its
// graphics, prompts, the fonts, frames and text sprites' cells).
#include "game/party_screens/code_keypad/code_keypad.h"
#include "game/party_screens/code_keypad/code_keypad_internal.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "support/battle_screen_data.h"
#include "support/code_keypad_data.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"
#include "support/wireless_icon_data.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace test {

// The record and the process are allocated here and not in the keypad's own heap, so the result
// outlives the keypad.
inline constexpr u32 kKeypadLauncherHeap = HEAP_ID_APPLICATION;

class CodeKeypadTest : public testing::Test {
protected:
    TempDir dir_;
    CodeInputArgs *args_ = nullptr;
    Process *process_ = nullptr;
    // Set when Process_Run() reports the end. Loops test it before they call Pad(), whose data
    // must not be read after that.
    bool ended_ = false;

    void SetUp() override
    {
        // Clears text and screen wipe state that an earlier test in the same program may have
        // left.
        ResetTextSystems();
        ScreenWipe_Abort();
    }
    void TearDown() override { Finish(); }

    // The fonts the game loads at start-up, the keypad's graphics and texts.
    void WithData()
    {
        WriteLetterFontArchive();
        WriteWindowFrameArchive();
        std::map<u32, std::vector<u8>> banks = TitleMessageBanks();
        // std::map::merge keeps the entry already present, so a bank number found in both sets
        // would keep the title's texts.
        banks.merge(CodeKeypadMessageBanks());
        WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        WriteTextSpriteCellArchive();
        WriteCodeKeypadGraphics();
        WriteWirelessIconData();
        // Comes after the archives are written, since the fonts are loaded from them. Font 2 is
        // not loaded here; the keypad does that itself.
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
    }
    void Open(u32 digits, std::vector<u32> sizes, u32 startGroup = 0, u32 prefix = 0)
    {
        // The record takes a pointer to four sizes, so { 4 } must become { 4, 0, 0, 0 }; a size of
        // 0 makes no group.
        sizes.resize(4, 0);
        args_ = startGroup == 0 && prefix == 0
            ? CodeInput_NewArgs(kKeypadLauncherHeap, digits, sizes.data(), nullptr, 0, 0)
            : CodeInput_NewArgsWithPrefix(kKeypadLauncherHeap, digits, sizes.data(), nullptr, 5, 1, startGroup, prefix);
        Start();
    }
    void OpenOnline(u32 digits, std::vector<u32> sizes, u32 prompt)
    {
        sizes.resize(4, 0);
        args_ = CodeInput_NewArgs(kKeypadLauncherHeap, digits, sizes.data(), nullptr, prompt, 1);
        Start();
    }
    void Start()
    {
        ASSERT_NE(args_, nullptr);
        process_ = Process_Create(&CodeInputApp, args_, kKeypadLauncherHeap);
        ended_ = false;
        // Runs the opening until input is accepted, for 30 frames at most, so a keypad that never
        // gets there fails the check below instead of hanging.
        for (int i = 0; i < 30 && !Ready(); ++i) {
            Frame();
        }
        ASSERT_TRUE(Ready());
    }
    const CodeInput *Pad() { return static_cast<const CodeInput *>(Process_GetData(process_)); }
    bool Ready()
    {
        // The input state alone is not enough: a key press that is still being handled shows as a
        // pending action, and input sent then could be missed.
        return !ended_ && Pad() != nullptr && Pad()->state == CODE_INPUT_INPUT && Pad()->subState == 1
            && Pad()->pendingAction == CODE_INPUT_ACTION_NONE;
    }
    void Frame()
    {
        // Input is read first so the keypad sees this frame's keys; the V-blank work comes last,
        // to send what the frame prepared. The tasks, wipe and V-blank still run after the keypad
        // has ended.
        Input_Update();
        if (!ended_) {
            ended_ = Process_Run(process_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        VBlank_RunCallback();
    }
    // Plays the script, then frames until the keypad waits again.
    void Play(const InputScript &script)
    {
        for (size_t i = 0; i < script.Size() && !ended_; ++i) {
            script.Apply(i);
            Frame();
            // Each script step gets one frame, then up to 20 with nothing held until the keypad is
            // ready. A keypad that is finishing will not become ready again, so the wait stops
            // there.
            for (int n = 0; n < 20 && !ended_ && !Ready() && Pad()->state != CODE_INPUT_FINISH; ++n) {
                ReleaseAllInput();
                Frame();
            }
        }
        ReleaseAllInput();
    }
    // Out of touch mode: the first key only shows the key cursor.
    void Keys() { Play(InputScript {}.Press(SIM_BUTTON_UP)); }
    std::vector<s16> DigitXs()
    {
        std::vector<s16> xs;
        // Reads the places the keypad worked out, not the sprites, so it also works when no
        // graphics were written.
        for (u32 j = 0; j < Pad()->totalDigits; ++j) {
            xs.push_back(Pad()->digits[j].x);
        }
        return xs;
    }
    std::vector<s16> DashXs()
    {
        std::vector<s16> xs;
        for (u32 k = 0; k < Pad()->separatorCount; ++k) {
            xs.push_back(Pad()->separators[k].x);
        }
        return xs;
    }
    std::string Result()
    {
        std::string digits;
        const u16 *chars = String_GetChars(args_->result);
        for (u32 i = 0; i < String_GetLength(args_->result); ++i) {
            // The game's character codes for 0 to 9 start at 289: code 296 becomes '0' + 7, which
            // is '7'.
            digits += static_cast<char>('0' + chars[i] - 289);
        }
        return digits;
    }
    void FinishByOk()
    {
        for (int i = 0; i < 60 && !ended_; ++i) {
            // OK is touched whenever the keypad waits for input, so a touch that comes while an
            // earlier press is being handled is simply repeated later.
            if (Pad()->state == CODE_INPUT_INPUT && Pad()->subState == 1) {
                InputScript {}.Touch(192, 176).Apply(0);
            }
            Frame();
            ReleaseAllInput();
        }
        ASSERT_TRUE(ended_);
    }
    // May be called more than once: the pointers are cleared, so TearDown() does nothing after a
    // test has already finished its keypad.
    void Finish()
    {
        if (process_ != nullptr) {
            if (!ended_) {
                FinishByOk();
            }
            // The process goes before its record, which it was given at creation and writes its
            // result to.
            Process_Free(process_);
            process_ = nullptr;
        }
        if (args_ != nullptr) {
            CodeInput_FreeArgs(args_);
            args_ = nullptr;
        }
    }
};

} // namespace test
