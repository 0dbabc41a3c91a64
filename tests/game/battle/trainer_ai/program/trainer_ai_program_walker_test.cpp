// Every path of the program the game carries, from each routine table
// word: each command decodes (opcode 0-108, its operands inside the
// program), jumps and lists stay in the program's commands, lists end
// with the end word and lie off every path, no call is made and no path
// loops. The walker is shown to find each of these faults in small
// programs first. It walks whatever the program holds.
#include "game/battle/trainer_ai/trainer_ai_opcodes.h"
#include "game/battle/trainer_ai/trainer_ai_program.h"
#include "support/trainer_ai_program_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace test;

// Opcodes the walk treats specially. Call, jump, return and flee decide whether and where a path
// goes on; the two list commands carry a second offset, the one to their list.
constexpr u32 kCall = 75;
constexpr u32 kJump = 76;
constexpr u32 kReturn = 77;
constexpr u32 kFlee = 61;
constexpr u32 kValueInList = 25;
constexpr u32 kValueNotInList = 26;

// Expands the opcode list to one name per entry, so an opcode is the index of its own name. This
// holds only while the list stands in opcode order.
#define WALKER_OPCODE_NAME(name, operands) #name,
constexpr const char *kOpcodeNames[] = { TRAINER_AI_OPCODES(WALKER_OPCODE_NAME) };
#undef WALKER_OPCODE_NAME

// The conditional commands, whose last operand is a jump offset.
bool Branches(u32 opcode)
{
    // Recognised by name alone: a conditional command whose name did not begin with "If" would be
    // walked straight on and its jump target left unvisited. The opcode indexes the name table, so
    // Decode checks its range first.
    return std::string_view(kOpcodeNames[opcode]).starts_with("If");
}

// Walks the program depth first from each table word. The colours stop a word from being decoded
// twice and reveal loops; the marks reveal words used in two ways. It keeps a reference to the
// words, so the vector must outlive the walker.
class Walker {
public:
    explicit Walker(const std::vector<u32> &words) : words_(words), mark_(words.size(), kNone), colour_(words.size(), 0)
    {
    }

    // The faults, each naming the routine and the word.
    std::vector<std::string> Walk()
    {
        // Without this the loop below would read table words that do not exist.
        if (words_.size() < TRAINER_AI_ROUTINE_COUNT) {
            return { "the program is shorter than its routine table" };
        }
        // Colours and marks stay from one routine to the next, so code that two routines share is
        // walked once and its faults carry the number of the routine that reached it first.
        for (u32 routine = 0; routine < TRAINER_AI_ROUTINE_COUNT; routine++) {
            routine_ = routine;
            // A table word is an absolute position in the program, while a jump's operand is
            // relative to the end of its command.
            Visit(words_[routine], "the routine table");
        }
        return faults_;
    }

    // Each word starts at most one decoded command, so this counts distinct commands, without
    // those rejected for their opcode or for missing operands.
    u32 commands() const { return commands_; }

private:
    enum Mark : u8 { kNone, kCommand, kOperand, kList };
    const std::vector<u32> &words_;
    std::vector<Mark> mark_;
    std::vector<u8> colour_; // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> faults_;
    u32 routine_ = 0;
    u32 commands_ = 0;

    void Fault(const std::string &what)
    {
        faults_.push_back("routine " + std::to_string(routine_) + ": " + what);
    }

    // Takes a signed 64-bit position so that an offset leading below zero or past the end is
    // caught here instead of wrapping to a valid word. The routine table itself is no place for
    // commands.
    bool InsideCommands(s64 position) const
    {
        return position >= TRAINER_AI_ROUTINE_COUNT && position < static_cast<s64>(words_.size());
    }

    // Claims the words for a command, an operand or a list; a word claimed
    // twice for different uses means a path runs into a list or into the
    // middle of a command.
    void Claim(u32 at, Mark mark)
    {
        // The same use twice is no fault: two commands may share one list.
        if (mark_[at] != kNone && mark_[at] != mark) {
            Fault("word " + std::to_string(at) + " is used as two things (a command, an operand, a list)");
        }
        mark_[at] = mark;
    }

    // A place to go on at, not yet checked; Enter does that. The text tells a fault message where
    // the step came from.
    struct Next {
        s64 position;
        std::string from;
    };
    // One command of the current path, with its successors and how many of them have been entered.
    struct Frame {
        u32 at;
        std::vector<Next> next;
        size_t taken = 0;
    };

    // Depth first, without recursion: the program's paths run thousands
    // of commands deep.
    void Visit(s64 start, const std::string &from)
    {
        std::vector<Frame> path;
        Enter(start, from, &path);
        while (!path.empty()) {
            Frame &top = path.back();
            if (top.taken == top.next.size()) {
                // All successors are finished, so a later path that joins here needs no second
                // walk and is no loop.
                colour_[top.at] = 2;
                path.pop_back();
                continue;
            }
            // Copied, and the count raised, before Enter: its push_back may move the frames, which
            // would leave top and anything referred to through it dangling.
            const Next next = top.next[top.taken++];
            Enter(next.position, next.from, &path);
        }
    }

    void Enter(s64 position, const std::string &from, std::vector<Frame> *path)
    {
        if (!InsideCommands(position)) {
            Fault(from + " leaves the program's commands for word " + std::to_string(position));
            return;
        }
        const u32 at = static_cast<u32>(position);
        // Colour 1 means the word is still on the current path, so reaching it again closes a
        // loop. Two branches that merely meet find colour 2 and pass.
        if (colour_[at] == 1) {
            Fault("a path loops back to word " + std::to_string(at) + " from " + from);
            return;
        }
        if (colour_[at] == 2) {
            return;
        }
        colour_[at] = 1;
        // A command with a fault or an end gets a frame with no successors, which Visit pops on
        // its next turn.
        path->push_back({ at, Decode(at) });
    }

    // The command's checks; the positions it may continue at.
    std::vector<Next> Decode(u32 at)
    {
        const u32 opcode = words_[at];
        const std::string here = "the command at word " + std::to_string(at);
        // Has to come before the operand count and the name look-up, which both take the opcode.
        if (opcode >= TRAINER_AI_OPCODE_COUNT) {
            Fault(here + " has opcode " + std::to_string(opcode));
            return {};
        }
        const u32 operands = TrainerAI_GetOperandCount(opcode);
        const u32 next = at + 1 + operands;
        // Equality is allowed: a command may fill the last words. If it then runs straight on,
        // Enter reports the step past the end.
        if (next > words_.size()) {
            Fault(here + " runs past the program's end");
            return {};
        }
        commands_++;
        Claim(at, kCommand);
        for (u32 n = at + 1; n < next; n++) {
            Claim(n, kOperand);
        }
        // Operands are signed and count from the word after the command: at word 33 with one
        // operand of -20, next is 35 and the target 15, inside the routine table.
        const auto offset = [&](u32 word) { return next + static_cast<s64>(static_cast<s32>(words_[word])); };
        if (opcode == kCall) {
            Fault(here + " is a call");
            return {};
        }
        if (opcode == kReturn || opcode == kFlee) {
            return {};
        }
        if (opcode == kJump) {
            return { { offset(at + 1), here } };
        }
        // The first operand leads to the list and the last to the jump target, so these commands
        // go on to the branch case below.
        if (opcode == kValueInList || opcode == kValueNotInList) {
            List(offset(at + 1), here);
        }
        // The jump is walked before the straight path; both must hold, as either may be taken at
        // run time.
        if (Branches(opcode)) {
            return { { offset(next - 1), here + "'s jump" }, { next, here } };
        }
        return { { next, here } };
    }

    void List(s64 start, const std::string &from)
    {
        if (!InsideCommands(start)) {
            Fault(from + "'s list leaves the program's commands for word " + std::to_string(start));
            return;
        }
        // The end word is claimed too. A list without one claims everything up to the program's
        // end, which can add faults about words used twice.
        for (u32 at = static_cast<u32>(start); at < words_.size(); at++) {
            Claim(at, kList);
            if (words_[at] == TRAINER_AI_LIST_END) {
                return;
            }
        }
        Fault(from + "'s list has no end word");
    }
};

std::vector<u32> BuiltInProgram()
{
    u32 count = 0;
    const u32 *words = TrainerAI_GetBuiltInProgram(&count);
    return std::vector<u32>(words, words + count);
}

std::string Joined(const std::vector<std::string> &faults)
{
    std::string all;
    for (const std::string &f : faults) {
        all += f + "\n";
    }
    return all;
}

TEST(TrainerAIProgramWalkerTest, TheWalkerFindsEachFaultOfASmallProgram)
{
    struct Case {
        const char *what;
        TrainerAIProgramBuilder program; // routine 0 starts at "start"
        const char *fault; // a part of the fault expected; null for none
    };
    // The commands start at word 33, so a lone score command ends at 35. In the jump into
    // operands, the second condition fills words 36 to 38 and the jump at 40 leads to 42 - 5 = 37,
    // a word claimed both as a command and as an operand.
    const Case cases[] = {
        { "a sound program", TrainerAIProgramBuilder().Label("start").Op(kAiIfValueInList, { "l", "yes" }).Return()
              .Label("yes").Op(kAiIfRandomLessThan, { 5, "start2" }).Score(1).Label("start2").Return().Label("l")
              .List({ 1, 2 }),
            nullptr },
        { "a call", TrainerAIProgramBuilder().Label("start").Op(kAiCall, { "f" }).Return().Label("f").Return(),
            "is a call" },
        { "opcode 109", TrainerAIProgramBuilder().Label("start").Words({ 109 }), "has opcode 109" },
        { "a jump past the end", TrainerAIProgramBuilder().Label("start").Op(kAiJump, { 100 }),
            "leaves the program's commands" },
        { "a branch into the table", TrainerAIProgramBuilder().Label("start").Op(kAiIfTargetIsAlly, { -20 }).Return(),
            "leaves the program's commands for word 15" },
        { "a list without its end", TrainerAIProgramBuilder().Label("start").Op(kAiIfValueNotInList, { "l", 0 })
              .Return().Label("l").Words({ 1, 2 }),
            "has no end word" },
        { "a path into a list", TrainerAIProgramBuilder().Label("start").Op(kAiIfValueInList, { "l", 0 })
              .Label("l").List({ 4 }),
            "used as two things" },
        { "a jump into a command's operands", TrainerAIProgramBuilder().Label("start").Op(kAiIfRandomLessThan, { 1, "x" })
              .Op(kAiIfRandomLessThan, { 1, 0 }).Return().Label("x").Op(kAiJump, { -5 }),
            "used as two things" },
        { "a loop", TrainerAIProgramBuilder().Label("start").Op(kAiIfRandomLessThan, { 5, 0 }).Op(kAiJump, { "start" }),
            "loops back" },
        { "the end reached", TrainerAIProgramBuilder().Label("start").Score(1), "leaves the program's commands for word 35" },
        { "operands past the end", TrainerAIProgramBuilder().Label("start").Words({ kAiIfRandomLessThan, 1 }),
            "runs past the program's end" },
    };
    for (const Case &k : cases) {
        // A copy, because the cases are const and adding the routine changes the builder.
        TrainerAIProgramBuilder b = k.program;
        const std::vector<u32> words = b.Routine(0, "start").Build();
        const std::vector<std::string> faults = Walker(words).Walk();
        if (k.fault == nullptr) {
            EXPECT_TRUE(faults.empty()) << k.what << ": " << Joined(faults);
            continue;
        }
        ASSERT_FALSE(faults.empty()) << k.what;
        // Searches all the faults together, since one mistake may cause several.
        EXPECT_NE(Joined(faults).find(k.fault), std::string::npos) << k.what << ": " << Joined(faults);
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // of the prefix.
        EXPECT_EQ(faults[0].rfind("routine 0:", 0), 0u) << k.what << ": " << faults[0];
    }
}

TEST(TrainerAIProgramWalkerTest, EveryPathOfTheProgramTheGameCarriesDecodesAndEnds)
{
    const std::vector<u32> words = BuiltInProgram();
    Walker walker(words);
    const std::vector<std::string> faults = walker.Walk();
    EXPECT_TRUE(faults.empty()) << Joined(faults);
    // Guards against passing because nothing was decoded.
    EXPECT_GT(walker.commands(), 0u);
}

TEST(TrainerAIProgramWalkerTest, FlagBits11To28ShareOneReturn)
{
    const std::vector<u32> words = BuiltInProgram();
    // Both assertions come before the reads they protect: the table words here and words[shared]
    // below.
    ASSERT_GT(words.size(), TRAINER_AI_ROUTINE_COUNT);
    const u32 shared = words[11];
    ASSERT_LT(shared, words.size());
    EXPECT_EQ(words[shared], kReturn);
    for (u32 n = 12; n <= 28; n++) {
        EXPECT_EQ(words[n], shared) << n;
    }
    for (u32 n : { 0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 29u, 30u, 31u }) {
        EXPECT_NE(words[n], shared) << "routine " << n << " has a start of its own";
    }
}

} // namespace
