/*
 * Loads battle scripts into the context's single buffer and runs them one command at a time. A
 * call saves the caller's archive, member and position, and a return reads the caller in again,
 * since the buffer holds one member at a time. Failures pass through BattleScript_End, whose
 * position of -1 tells the later steps to stop. The commands move the position themselves through
 * Read and Skip, and Exec looks at it again after each one.
 */
#include "game/battle/engine/battle_script.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script_commands.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"

#include <cstdio>

namespace {

// The position of a script that has ended on a failure.
constexpr s32 kEnded = -1;

// The member's size when it can be loaded whole into the buffer, else 0.
u32 CheckedSize(u32 archive, u32 member)
{
    // Asked first: reading an archive the data tree lacks would ask for
    // the cartridge image.
    if (!Archive_Exists(archive)) {
        BattleScript_Log("battle script %u/%u: no such archive", archive, member);
        return 0;
    }
    const u32 size = Archive_GetMemberSizeById(archive, member);
    if (size >= BATTLE_SCRIPT_MAX_BYTES) {
        Debug_AssertFailed();
        BattleScript_Log("battle script %u/%u: %u bytes, the limit is %u", archive, member, size,
            BATTLE_SCRIPT_MAX_BYTES - 1);
        return 0;
    }
    // Less than one whole word cannot hold even an opcode.
    if (size < 4) {
        BattleScript_Log("battle script %u/%u: no such member", archive, member);
        return 0;
    }
    return size;
}

void Start(BattleContext *context, u32 archive, u32 member, u32 size)
{
    context->scriptArchive = static_cast<s32>(archive);
    context->scriptMember = static_cast<s32>(member);
    context->scriptPos = 0;
    // Leftover bytes after the last whole word are not counted: 1,599 bytes give 399 words.
    context->scriptWords = static_cast<s32>(size / 4);
    Archive_ReadMemberById(context->scriptBuffer, archive, member);
}

} // namespace

void BattleScript_End(BattleContext *context, const char *why)
{
    // A script that has already ended is not logged again, so the first reason is the one that
    // stays in the log.
    if (context->scriptPos != kEnded) {
        BattleScript_Log("battle script %d/%d: %s at word %d; the script ends", context->scriptArchive,
            context->scriptMember, why, context->scriptPos);
    }
    context->scriptPos = kEnded;
    context->callDepth = 0;
}

bool BattleScript_HasEnded(const BattleContext *context)
{
    return context->scriptPos == kEnded;
}

// Leaves the call stack alone when it succeeds, so the new script takes the place of the running
// one at the same depth.
bool BattleScript_Load(BattleContext *context, u32 archive, u32 member)
{
    const u32 size = CheckedSize(archive, member);
    if (size == 0) {
        BattleScript_End(context, "a load failed");
        return false;
    }
    Start(context, archive, member, size);
    return true;
}

bool BattleScript_Call(BattleContext *context, u32 archive, u32 member)
{
    const u32 size = CheckedSize(archive, member);
    if (size == 0) {
        BattleScript_End(context, "a call failed");
        return false;
    }
    if (context->callDepth < 0 || context->callDepth >= static_cast<s32>(BATTLE_CALL_DEPTH)) {
        Debug_AssertFailed();
        BattleScript_End(context, "a fifth nested call");
        return false;
    }
    const s32 depth = context->callDepth++;
    context->callArchive[depth] = context->scriptArchive;
    context->callMember[depth] = context->scriptMember;
    // The position is saved as it stands, so a command must have read its operands before it
    // calls. Otherwise the caller would resume in the middle of them.
    context->callPos[depth] = context->scriptPos;
    Start(context, archive, member, size);
    return true;
}

u32 BattleScript_Return(BattleContext *context)
{
    if (context->callDepth <= 0 || context->callDepth > static_cast<s32>(BATTLE_CALL_DEPTH)) {
        context->callDepth = 0;
        return 1;
    }
    const s32 depth = --context->callDepth;
    const s32 pos = context->callPos[depth];
    if (!BattleScript_Load(context, static_cast<u32>(context->callArchive[depth]),
            static_cast<u32>(context->callMember[depth]))) {
        return 1;
    }
    // A position equal to the word count is let through here; Exec then ends the script because no
    // command is left.
    if (pos < 0 || pos > context->scriptWords) {
        BattleScript_End(context, "a return outside the member");
        return 1;
    }
    context->scriptPos = pos;
    return 0;
}

u32 BattleScript_Read(BattleContext *context)
{
    if (context->scriptPos < 0 || context->scriptPos >= context->scriptWords) {
        BattleScript_End(context, "a read past the member");
        return 0;
    }
    return context->scriptBuffer[context->scriptPos++];
}

void BattleScript_Skip(BattleContext *context, s32 words)
{
    if (context->scriptPos == kEnded) {
        return;
    }
    // The sum is made in 64 bits so that a huge offset cannot wrap back into range. In a member of
    // 100 words, a jump of 2 from word 98 is accepted and a jump of 3 ends the script.
    const s64 target = static_cast<s64>(context->scriptPos) + words;
    if (target < 0 || target > context->scriptWords) {
        BattleScript_End(context, "a jump outside the member");
        return;
    }
    context->scriptPos = static_cast<s32>(target);
}

u32 BattleScript_Exec(BattleSystem *system, BattleContext *context)
{
    const BattleScriptCommand *table = BattleScript_GetCommandTable();
    const bool link = (system->battleType & BATTLE_BIT_LINK) != 0;
    u32 result = 0;
    for (u32 n = 0; n < BATTLE_SCRIPT_FRAME_BUDGET; n++) {
        if (context->scriptPos == kEnded) {
            result = 1;
            break;
        }
        if (context->scriptPos < 0 || context->scriptPos >= context->scriptWords) {
            BattleScript_End(context, "no return before the member's end");
            result = 1;
            break;
        }
        // The opcode is only looked at, not consumed. Each command has to step over its own opcode
        // word, or it would run again.
        const u32 opcode = context->scriptBuffer[context->scriptPos];
        if (opcode >= BATTLE_SCRIPT_OPCODES) {
            Debug_AssertFailed();
            char why[32];
            std::snprintf(why, sizeof why, "opcode %u", opcode);
            BattleScript_End(context, why);
            result = 1;
            break;
        }
        result = table[opcode](system, context);
        // A command may end the script through a bad read or jump and still return 0, so the
        // result is forced to 1 here.
        if (context->scriptPos == kEnded) {
            result = 1;
            break;
        }
        if ((context->scriptYield & 1) != 0 || link) {
            break;
        }
    }
    // The wait lasts for this call only; the other bits of scriptYield are kept.
    context->scriptYield &= ~1u;
    return result;
}
