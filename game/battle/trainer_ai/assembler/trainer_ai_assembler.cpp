/*
 * Turns trainer AI source text into a flat array of 32-bit words in two stages. Run reserves the
 * first 32 words for the routine table, then reads the files in order, appending commands and
 * lists to one word array and noting labels, routine lines and label operands on the way. A label
 * may be used before its definition or in another file, so the table and the label operands are
 * filled in only after the last file has been read. Faults are collected instead of ending the
 * run, and a single one withholds the words.
 */
#include "game/battle/trainer_ai/assembler/trainer_ai_assembler.h"

#include "game/battle/trainer_ai/trainer_ai_opcodes.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>

namespace {

// Words 0 to 31 are the table, so the first command or list of the first file starts at word 32.
constexpr u32 kRoutineCount = 32;
// Also what -1 parses to, so ReadList refuses both spellings as a value.
constexpr u32 kListEnd = 0xFFFF'FFFF;

struct Opcode {
    const char *name;
    u32 operands;
};

// An opcode's number is its position in the shared list, so moving an entry there changes the
// words of the assembled program.
#define TRAINER_AI_ASSEMBLER_OPCODE(name, operands) { #name, operands },
constexpr Opcode kOpcodes[] = { TRAINER_AI_OPCODES(TRAINER_AI_ASSEMBLER_OPCODE) };
#undef TRAINER_AI_ASSEMBLER_OPCODE

struct BattlerName {
    const char *name;
    u32 value;
};

// As an operand these names win over labels, which is why DefineLabel refuses them.
constexpr BattlerName kBattlerNames[] = {
    { "defender", 0 },
    { "attacker", 1 },
    { "defender_partner", 2 },
    { "attacker_partner", 3 },
};

// The file name is borrowed from the caller's source list, which must stay alive and unmoved until
// Run returns.
struct Place {
    const std::string *file;
    u32 line;
};

// A label operand, resolved once every label is known.
struct Fixup {
    u32 at;
    u32 base;
    std::string label;
    Place place;
};

// The word index is the output's size when the label was met, so it names whatever is appended
// next.
struct Label {
    u32 word;
    Place place;
};

struct RoutineEntry {
    std::string label;
    Place place;
};

// Also drops the carriage return that a line split at the newline may still carry. The result
// points into the argument's characters and owns nothing.
std::string_view Trim(std::string_view s)
{
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool IsNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// A digit cannot come first, so Operand can tell names from numbers by this test alone: `0x10` is
// not a name, `x10` is.
bool IsName(std::string_view s)
{
    if (s.empty() || !IsNameStart(s[0])) {
        return false;
    }
    for (char c : s) {
        if (!IsNameStart(c) && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

// Decimal 0 to 4294967295, 0x hex up to 8 digits, or negative decimal
// down to -2147483648 as its two's complement.
std::optional<u32> ParseNumber(std::string_view s)
{
    bool negative = false;
    int base = 10;
    if (!s.empty() && s[0] == '-') {
        negative = true;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) {
        return std::nullopt;
    }
    // Parsed in 64 bits so that the checks below can see a value just over 32 bits; one over 64
    // bits fails in from_chars. Leftover characters, as in `12a`, fail too, and so does a second
    // minus sign.
    u64 value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (error != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    if (negative) {
        if (value > 0x8000'0000ull) {
            return std::nullopt;
        }
        // Unsigned subtraction wraps: -3 becomes 0xFFFFFFFD and -2147483648 becomes 0x80000000.
        return static_cast<u32>(0u - static_cast<u32>(value));
    }
    if (value > 0xFFFF'FFFFull) {
        return std::nullopt;
    }
    return static_cast<u32>(value);
}

std::optional<u32> FindOpcode(std::string_view name)
{
    for (u32 n = 0; n < std::size(kOpcodes); n++) {
        if (name == kOpcodes[n].name) {
            return n;
        }
    }
    return std::nullopt;
}

std::optional<u32> FindBattlerName(std::string_view name)
{
    for (const BattlerName &b : kBattlerNames) {
        if (name == b.name) {
            return b.value;
        }
    }
    return std::nullopt;
}

// Empty places between commas are kept, so callers can report them: `a,,b` gives three parts and
// `a,` two. Blank text gives none, which is how a command without operands passes.
std::vector<std::string_view> SplitOperands(std::string_view s)
{
    std::vector<std::string_view> parts;
    s = Trim(s);
    if (s.empty()) {
        return parts;
    }
    for (;;) {
        const size_t comma = s.find(',');
        parts.push_back(Trim(s.substr(0, comma)));
        if (comma == std::string_view::npos) {
            return parts;
        }
        s.remove_prefix(comma + 1);
    }
}

// Holds the state of one run. Run moves the words and errors out but does not clear the labels,
// fixups or routines, so each run needs a new object.
class Assembler {
public:
    TrainerAIAssembly Run(const std::vector<TrainerAISourceFile> &files)
    {
        words_.assign(kRoutineCount, 0);
        for (const TrainerAISourceFile &file : files) {
            ReadFile(file);
        }
        CheckRoutines(files);
        ResolveFixups();
        TrainerAIAssembly result;
        result.errors = std::move(errors_);
        if (result.errors.empty()) {
            result.words = std::move(words_);
        }
        return result;
    }

private:
    std::vector<u32> words_;
    std::vector<std::string> errors_;
    std::map<std::string, Label, std::less<>> labels_;
    std::vector<Fixup> fixups_;
    std::optional<RoutineEntry> routines_[kRoutineCount];
    std::optional<Place> lastRoutineLine_;

    void Error(const Place &place, const std::string &what)
    {
        errors_.push_back(*place.file + ":" + std::to_string(place.line) + ": " + what);
    }

    // Lines are counted from 1 in each file, with blank and comment lines included, so places
    // match what an editor shows. A last line without a newline is read as well.
    void ReadFile(const TrainerAISourceFile &file)
    {
        std::string_view text = file.text;
        u32 line = 0;
        while (!text.empty()) {
            line++;
            const size_t end = text.find('\n');
            std::string_view content = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            const size_t comment = content.find(';');
            if (comment != std::string_view::npos) {
                content = content.substr(0, comment);
            }
            content = Trim(content);
            if (!content.empty()) {
                ReadLine(content, { &file.name, line });
            }
        }
    }

    void ReadLine(std::string_view content, const Place &place)
    {
        // The content must be trimmed and not empty, as back() requires. The colon has to end the
        // line: `loop: x` is taken for a command named `loop:` and reported as unknown.
        if (content.back() == ':') {
            DefineLabel(Trim(content.substr(0, content.size() - 1)), place);
            return;
        }
        const size_t space = content.find_first_of(" \t");
        const std::string_view head = content.substr(0, space);
        const std::string_view rest = space == std::string_view::npos ? std::string_view() : content.substr(space);
        if (head == ".routine") {
            ReadRoutine(rest, place);
        } else if (head == ".list") {
            ReadList(rest, place);
        } else {
            ReadCommand(head, rest, place);
        }
    }

    void DefineLabel(std::string_view name, const Place &place)
    {
        if (!IsName(name)) {
            Error(place, "bad label name '" + std::string(name) + "'");
            return;
        }
        if (FindBattlerName(name) || FindOpcode(name)) {
            Error(place, "label '" + std::string(name) + "' has the name of a battler or an opcode");
            return;
        }
        const auto found = labels_.find(name);
        if (found != labels_.end()) {
            const Place &first = found->second.place;
            Error(place, "label '" + std::string(name) + "' defined twice (first at " + *first.file + ":"
                    + std::to_string(first.line) + ")");
            return;
        }
        labels_.emplace(std::string(name), Label { static_cast<u32>(words_.size()), place });
    }

    void ReadRoutine(std::string_view rest, const Place &place)
    {
        // Noted before the line is checked, so even a faulty one can serve as the place where
        // missing table words are reported.
        lastRoutineLine_ = place;
        rest = Trim(rest);
        const size_t space = rest.find_first_of(" \t");
        if (space == std::string_view::npos) {
            Error(place, ".routine needs a table word and a label");
            return;
        }
        // The range ends at the first blank, so `3-5 label` works while `3 - 5 label` takes `- 5
        // label` for the label and fails.
        const std::string_view range = rest.substr(0, space);
        const std::string_view label = Trim(rest.substr(space));
        const size_t dash = range.find('-');
        const std::optional<u32> first = ParseNumber(range.substr(0, dash));
        const std::optional<u32> last = dash == std::string_view::npos ? first : ParseNumber(range.substr(dash + 1));
        if (!first || !last || *first > *last || *last >= kRoutineCount) {
            Error(place, "bad routine table word '" + std::string(range) + "' (0-31, or N-M)");
            return;
        }
        if (!IsName(label)) {
            Error(place, "bad label name '" + std::string(label) + "'");
            return;
        }
        // `3-5 label` gives words 3, 4 and 5 the same label. A word already given keeps its first
        // entry, and the rest of the range is still filled.
        for (u32 n = *first; n <= *last; n++) {
            if (routines_[n]) {
                Error(place, "routine table word " + std::to_string(n) + " given twice (first at "
                        + *routines_[n]->place.file + ":" + std::to_string(routines_[n]->place.line) + ")");
                continue;
            }
            routines_[n] = RoutineEntry { std::string(label), place };
        }
    }

    void ReadList(std::string_view rest, const Place &place)
    {
        for (std::string_view item : SplitOperands(rest)) {
            const std::optional<u32> value = ParseNumber(item);
            if (!value) {
                Error(place, "bad number '" + std::string(item) + "' in a list");
                continue;
            }
            if (*value == kListEnd) {
                Error(place, "0xFFFFFFFF ends a list and cannot be one of its values");
                continue;
            }
            words_.push_back(*value);
        }
        // Written for an empty `.list` too, which becomes this single word.
        words_.push_back(kListEnd);
    }

    void ReadCommand(std::string_view name, std::string_view rest, const Place &place)
    {
        const std::optional<u32> opcode = FindOpcode(name);
        if (!opcode) {
            Error(place, "unknown opcode '" + std::string(name) + "'");
            return;
        }
        const std::vector<std::string_view> operands = SplitOperands(rest);
        const u32 wanted = kOpcodes[*opcode].operands;
        if (operands.size() != wanted) {
            Error(place, std::string(name) + " takes " + std::to_string(wanted) + " operand"
                    + (wanted == 1 ? "" : "s") + ", given " + std::to_string(operands.size()));
            return;
        }
        words_.push_back(*opcode);
        // The opcode is already appended, so this is the word after the command: with the opcode
        // at word 40 and two operands at 41 and 42, base is 43.
        const u32 base = static_cast<u32>(words_.size() + operands.size());
        for (std::string_view operand : operands) {
            // Operand runs before the push, so inside it words_.size() is the index this operand
            // will get. The fixup it records relies on that.
            words_.push_back(Operand(operand, base, place));
        }
    }

    // A label yields 0 as a placeholder and leaves a fixup. A fault also yields 0, which does not
    // reach the output because any error drops all words.
    u32 Operand(std::string_view operand, u32 base, const Place &place)
    {
        if (operand.empty()) {
            Error(place, "an operand is missing");
            return 0;
        }
        if (!IsName(operand)) {
            const std::optional<u32> value = ParseNumber(operand);
            if (!value) {
                Error(place, "bad number '" + std::string(operand) + "'");
                return 0;
            }
            return *value;
        }
        if (const std::optional<u32> battler = FindBattlerName(operand)) {
            return *battler;
        }
        fixups_.push_back({ static_cast<u32>(words_.size()), base, std::string(operand), place });
        return 0;
    }

    // Fills the table with absolute word indexes, unlike label operands, which hold offsets. Each
    // of the 32 words must be given, so a source without routine lines reports 32 faults.
    void CheckRoutines(const std::vector<TrainerAISourceFile> &files)
    {
        static const std::string kNoFile = "(no file)";
        const Place at = lastRoutineLine_ ? *lastRoutineLine_
                                          : Place { files.empty() ? &kNoFile : &files.front().name, 1 };
        for (u32 n = 0; n < kRoutineCount; n++) {
            if (!routines_[n]) {
                Error(at, "routine table word " + std::to_string(n) + " not given");
                continue;
            }
            const auto found = labels_.find(routines_[n]->label);
            if (found == labels_.end()) {
                Error(routines_[n]->place, "undefined label '" + routines_[n]->label + "'");
                continue;
            }
            words_[n] = found->second.word;
        }
    }

    void ResolveFixups()
    {
        for (const Fixup &f : fixups_) {
            const auto found = labels_.find(f.label);
            if (found == labels_.end()) {
                Error(f.place, "undefined label '" + f.label + "'");
                continue;
            }
            // Wraps for a label behind the command: with base 43, a label at word 50 gives 7 and
            // one at word 40 gives 0xFFFFFFFD, which is -3.
            words_[f.at] = found->second.word - f.base;
        }
    }
};

} // namespace

TrainerAIAssembly TrainerAIAssembler_Assemble(const std::vector<TrainerAISourceFile> &files)
{
    return Assembler().Run(files);
}

// Puts eight words on a line and a newline after the last word too: ten words give lines of eight
// and two. No words give an empty string.
std::string TrainerAIAssembler_FormatWords(const std::vector<u32> &words)
{
    std::string out;
    char word[16];
    for (size_t n = 0; n < words.size(); n++) {
        std::snprintf(word, sizeof word, "0x%08X,", words[n]);
        out += word;
        out += (n % 8 == 7 || n + 1 == words.size()) ? "\n" : " ";
    }
    return out;
}
