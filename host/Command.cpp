/*
 * Turns one line of a host script into a checked Command, or throws ScriptError saying what is
 * wrong with it. A single table holds the commands' names, kinds, argument bounds and usage texts,
 * and the parser, the error messages and the help all read from it. parseCommand splits the line
 * into words, finds the first word in the table, checks the argument count, and only then converts
 * the arguments according to the kind. The conversion helpers report a bad value through one
 * function, so those messages end with the command's usage. Nothing is run here, and only constant
 * tables outlive a call, so one line's result does not depend on the lines before it.
 */
#include "Command.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

namespace host {

namespace {

// One row of the command table. A new command needs a row here as well as a case in parseCommand's
// switch, since the row alone checks only the name and the number of arguments.
struct CommandSpec {
    const char* name;
    Command::Kind kind;
    // Both bounds are inclusive and leave out the command's own name. parseCommand relies on them
    // before it indexes the words, so a minimum lower than what the command's case reads would let
    // it read past the end.
    std::size_t minArgs;
    std::size_t maxArgs;
    // Shown in the help and also appended to bad-argument errors, so the choices spelled out here
    // have to be kept in step with the word lists in parseCommand by hand.
    const char* usage;
};

// In the order the help lists them.
constexpr CommandSpec hostCommandSpecs[] = {
    {"launch", Command::Kind::launch, 0, 0, "launch"},
    {"settings", Command::Kind::settings, 0, 0, "settings"},
    {"tap", Command::Kind::tap, 1, 2, "tap \"<text or id>\" [n]"},
    {"tap-at", Command::Kind::tapAt, 2, 2, "tap-at x y"},
    {"back", Command::Kind::back, 0, 0, "back"},
    {"type", Command::Kind::type, 1, 1, "type \"<text>\""},
    {"paste", Command::Kind::paste, 1, 1, "paste \"<text>\""},
    {"delete", Command::Kind::delete_, 0, 1, "delete [n]"},
    {"clear", Command::Kind::clear, 0, 0, "clear"},
    {"swipe", Command::Kind::swipe, 1, 2, "swipe up|down|left|right [\"<target>\"]"},
    {"drag", Command::Kind::drag, 3, 3, "drag \"<target>\" dx dy"},
    {"wait", Command::Kind::wait, 1, 1, "wait <seconds>"},
    {"expect", Command::Kind::expect, 1, 1, "expect \"<text>\""},
    {"expect-not", Command::Kind::expectNot, 1, 1, "expect-not \"<text>\""},
    {"expect-root", Command::Kind::expectRoot, 1, 1, "expect-root host|module"},
    {"expect-enabled", Command::Kind::expectEnabled, 1, 1, "expect-enabled \"<id or text>\""},
    {"expect-disabled", Command::Kind::expectDisabled, 1, 1, "expect-disabled \"<id or text>\""},
    {"expect-whole", Command::Kind::expectWhole, 1, 1, "expect-whole \"<id or text>\""},
    {"journey", Command::Kind::journey, 1, 1, "journey phone|ars|bank|capture|cdd|edd"},
    {"authenticated", Command::Kind::authenticated, 1, 1, "authenticated on|off"},
    {"camera-image", Command::Kind::cameraImage, 1, 1, "camera-image <file>"},
    {"camera-fail", Command::Kind::cameraFail, 1, 1,
     "camera-fail "
     "noDevice|inputFails|cannotAddInput|cannotAddOutput|lockFails|captureError|noData|undecodableData|none"},
    {"camera-permission", Command::Kind::cameraPermission, 1, 1,
     "camera-permission notDetermined|restricted|denied|authorized"},
    {"style", Command::Kind::style, 1, 1, "style light|dark"},
    {"language", Command::Kind::language, 1, 1, "language <code>"},
    {"shot", Command::Kind::shot, 1, 1, "shot <file.png>"},
    {"dump", Command::Kind::dump, 0, 0, "dump"},
    {"audit", Command::Kind::audit, 0, 1, "audit [--notes]"},
    {"rotate", Command::Kind::rotate, 1, 2,
     "rotate portrait|landscapeLeft|landscapeRight [portrait|landscapeLeft|landscapeRight]"},
    {"quit", Command::Kind::quit, 0, 0, "quit"},
};

// Compares whole names with case, so "Tap" does not find "tap". The pointer leads into the static
// table and stays valid; null means there is no such command.
const CommandSpec* hostFindSpec(std::string_view name) {
    for (const auto& spec : hostCommandSpecs) {
        if (name == spec.name) return &spec;
    }
    return nullptr;
}

// Being noreturn lets the helpers call this as their last step without returning a value
// afterwards.
[[noreturn]] void hostBadArgument(const CommandSpec& spec, const std::string& problem) {
    throw ScriptError(problem + " (usage: " + spec.usage + ")");
}

// Takes the word only if all of it is one finite number. "12px" stops before the end, an empty
// word has no digits, and "inf" and "nan" are read by from_chars but then refused by isfinite. A
// leading '+' is refused too, while "-3.5" and "1e3" pass.
double hostNumber(const CommandSpec& spec, const std::string& word, const char* what) {
    double value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
        hostBadArgument(spec, std::string(what) + " must be a number, not " + quoteText(word));
    }
    return value;
}

// A word of a fixed set, as its value; any other word is a bad argument that
// names what was wanted ("no style \"dim\"").
template <class Value, std::size_t N>
Value hostWord(const CommandSpec& spec, const std::string& word, const std::pair<const char*, Value> (&words)[N],
               const char* what) {
    for (const auto& [name, value] : words) {
        if (word == name) return value;
    }
    hostBadArgument(spec, std::string("no ") + what + " " + quoteText(word));
}

// Turns a count from 1 into an index from 0: "1" gives 0 and "3" gives 2. Zero is refused before
// the subtraction, which would otherwise wrap round to a huge value. A minus sign does not parse
// for an unsigned type, and a number too large for it sets ec.
std::size_t hostOrdinal(const CommandSpec& spec, const std::string& word) {
    unsigned long long value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ec != std::errc() || ptr != end || value == 0) {
        hostBadArgument(spec, "n must be a whole number from 1, not " + quoteText(word));
    }
    return static_cast<std::size_t>(value - 1);
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference. The usage text of the journey command repeats these names separately.
const std::vector<std::string>& journeyNames() {
    static const std::vector<std::string> names{"phone", "ars", "bank", "capture", "cdd", "edd"};
    return names;
}

bool isJourneyName(std::string_view name) {
    for (const auto& known : journeyNames()) {
        if (name == known) return true;
    }
    return false;
}

// The backslash is escaped along with the quote. Otherwise a text holding a backslash followed by
// the letter n would come back from splitWords as a line break. Other characters, tabs included,
// are copied unchanged, because splitWords takes them literally inside quotes.
std::string quoteText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < line.size()) {
        if (blank(line[i])) {
            ++i;
            continue;
        }
        // Reached only where a word begins, so "a#b" stays one word, and a '#' inside quotes is
        // kept as text.
        if (line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            // Remembers where the quote opened for the error below, then steps past it. For the
            // line tap "OK with no closing quote, open is 4 and the message says column 5.
            const std::size_t open = i++;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    word += c;
                    continue;
                }
                // A backslash that ends the line has nothing to escape. Leaving the loop with
                // closed still false reports it as an unclosed quote.
                if (i >= line.size()) break;
                char e = line[i++];
                if (e == '"' || e == '\\') {
                    word += e;
                } else if (e == 'n') {
                    word += '\n';
                } else {
                    throw ScriptError(std::string("unknown escape \\") + e +
                                      " in a quoted word (use \\\", \\\\ or \\n)");
                }
            }
            if (!closed) {
                throw ScriptError("a quote opened at column " + std::to_string(open + 1) + " is not closed");
            }
            // Without this check, "a"b would split silently into two words. The end of the line is
            // accepted as well as a blank.
            if (i < line.size() && !blank(line[i])) {
                throw ScriptError("a quoted word must be followed by a blank, not " + quoteText(line.substr(i, 1)));
            }
        } else {
            while (i < line.size() && !blank(line[i])) {
                if (line[i] == '"') {
                    throw ScriptError("a quote in the middle of the word starting " + quoteText(word + '"') +
                                      "; put the whole word in quotes");
                }
                word += line[i++];
            }
        }
        // Pushed even when empty, so a quoted empty word "" counts as an argument.
        words.push_back(std::move(word));
    }
    return words;
}

// The steps depend on their order: an empty word list is ruled out before front() and the
// subtraction of one, and the argument count is checked before any argument is read.
std::optional<Command> parseCommand(std::string_view line, int lineNumber) {
    auto words = splitWords(line);
    if (words.empty()) return std::nullopt;
    const CommandSpec* spec = hostFindSpec(words.front());
    if (!spec) {
        std::string names;
        for (const auto& known : hostCommandSpecs) {
            names += names.empty() ? "" : ", ";
            names += known.name;
        }
        throw ScriptError("unknown command " + quoteText(words.front()) + "; the commands are " + names);
    }
    const std::size_t args = words.size() - 1;
    // For example, "tap-at 5" has one argument where two are needed and fails with: tap-at given 1
    // argument(s) (usage: tap-at x y).
    if (args < spec->minArgs || args > spec->maxArgs) {
        std::string count = args == 0 ? "no argument" : std::to_string(args) + " argument(s)";
        hostBadArgument(*spec, std::string(spec->name) + " given " + count);
    }

    Command command;
    command.kind = spec->kind;
    command.line = lineNumber;
    command.source = std::string(line);
    // A line may arrive with its line ending attached. splitWords skips it as a blank, but the
    // stored source would carry it into reports.
    while (!command.source.empty() && (command.source.back() == '\r' || command.source.back() == '\n')) {
        command.source.pop_back();
    }
    // Counts from the first word after the command name, so arg(0) is words[1]. There is no bounds
    // check, so optional arguments are read only after testing args.
    const auto arg = [&words](std::size_t n) -> const std::string& { return words[n + 1]; };

    // Fields that a command does not use keep their defaults from Command. There is no default
    // label, which lets compilers that check enum switches point out a kind left unhandled.
    switch (spec->kind) {
        case Command::Kind::tap:
            command.text = arg(0);
            // The second match is written as 2 and stored as 1. Without a number, index stays 0,
            // the first match.
            if (args == 2) command.index = hostOrdinal(*spec, arg(1));
            break;
        case Command::Kind::tapAt:
            command.x = hostNumber(*spec, arg(0), "x");
            command.y = hostNumber(*spec, arg(1), "y");
            break;
        case Command::Kind::swipe: {
            using D = ui::testing::Direction;
            static const std::pair<const char*, D> directions[] = {
                {"up", D::up}, {"down", D::down}, {"left", D::left}, {"right", D::right}};
            command.direction = hostWord(*spec, arg(0), directions, "direction");
            if (args == 2) {
                command.text = arg(1);
                // Set apart from text so that a swipe without a target can be told from one whose
                // target is an empty string.
                command.hasTarget = true;
            }
            break;
        }
        case Command::Kind::drag:
            command.text = arg(0);
            command.x = hostNumber(*spec, arg(1), "dx");
            command.y = hostNumber(*spec, arg(2), "dy");
            break;
        case Command::Kind::wait:
            command.x = hostNumber(*spec, arg(0), "seconds");
            if (command.x < 0) hostBadArgument(*spec, "seconds cannot be negative");
            break;
        case Command::Kind::expectRoot: {
            static const std::pair<const char*, Command::Root> roots[] = {{"host", Command::Root::host},
                                                                         {"module", Command::Root::module}};
            command.root = hostWord(*spec, arg(0), roots, "root");
            break;
        }
        case Command::Kind::style: {
            using S = ui::UserInterfaceStyle;
            static const std::pair<const char*, S> styles[] = {{"light", S::light}, {"dark", S::dark}};
            command.style = hostWord(*spec, arg(0), styles, "style");
            break;
        }
        case Command::Kind::audit:
            if (args == 1) {
                if (arg(0) != "--notes") hostBadArgument(*spec, "no option " + quoteText(arg(0)));
                command.on = true;
            }
            break;
        case Command::Kind::rotate: {
            using O = ui::DeviceOrientation;
            static const std::pair<const char*, O> orientations[] = {
                {"portrait", O::portrait}, {"landscapeLeft", O::landscapeLeft}, {"landscapeRight", O::landscapeRight}};
            command.orientation = hostWord(*spec, arg(0), orientations, "orientation");
            // Left empty when only one orientation is given, which marks a turn with no second one
            // after it.
            if (args == 2) command.thenOrientation = hostWord(*spec, arg(1), orientations, "orientation");
            break;
        }
        case Command::Kind::delete_:
            // Here index is a count and not a position, so the one that hostOrdinal takes off is
            // added back: "delete 3" gives 2 + 1 = 3, and a bare "delete" gives 1.
            command.index = args == 1 ? hostOrdinal(*spec, arg(0)) + 1 : 1;
            break;
        case Command::Kind::authenticated: {
            static const std::pair<const char*, bool> settings[] = {{"on", true}, {"off", false}};
            command.on = hostWord(*spec, arg(0), settings, "setting");
            break;
        }
        case Command::Kind::cameraFail: {
            using F = camera::InjectedFailure;
            // The values are optionals so that "none" can be a valid word that maps to no failure,
            // while an unknown word is still refused by hostWord.
            static const std::pair<const char*, std::optional<F>> failures[] = {
                {"none", std::nullopt},
                {"noDevice", F::noDevice},
                {"inputFails", F::inputFails},
                {"cannotAddInput", F::cannotAddInput},
                {"cannotAddOutput", F::cannotAddOutput},
                {"lockFails", F::lockFails},
                {"captureError", F::captureError},
                {"noData", F::noData},
                {"undecodableData", F::undecodableData},
            };
            command.failure = hostWord(*spec, arg(0), failures, "failure");
            break;
        }
        case Command::Kind::cameraPermission: {
            using S = camera::AuthorizationStatus;
            static const std::pair<const char*, S> statuses[] = {
                {"notDetermined", S::notDetermined},
                {"restricted", S::restricted},
                {"denied", S::denied},
                {"authorized", S::authorized},
            };
            command.permission = hostWord(*spec, arg(0), statuses, "permission");
            break;
        }
        case Command::Kind::journey:
            command.text = arg(0);
            if (!isJourneyName(command.text)) hostBadArgument(*spec, "no journey " + quoteText(command.text));
            break;
        case Command::Kind::type:
        case Command::Kind::paste:
        case Command::Kind::expectEnabled:
        case Command::Kind::expectDisabled:
        case Command::Kind::expectWhole:
        case Command::Kind::expect:
        case Command::Kind::expectNot:
        case Command::Kind::language:
        case Command::Kind::shot:
        case Command::Kind::cameraImage:
            command.text = arg(0);
            // Only type and paste accept "" within this group; for the others an empty text, code
            // or file name is refused.
            if (command.text.empty() && spec->kind != Command::Kind::type && spec->kind != Command::Kind::paste) {
                hostBadArgument(*spec, std::string(spec->name) + " needs a text that is not empty");
            }
            break;
        case Command::Kind::launch:
        case Command::Kind::settings:
        case Command::Kind::back:
        case Command::Kind::clear:
        case Command::Kind::dump:
        case Command::Kind::quit:
            break;
    }
    return command;
}

// Writes one indented line for each table row, in table order, and then a line showing the comment
// syntax, which has no row of its own.
std::string commandUsage() {
    std::string out;
    for (const auto& spec : hostCommandSpecs) {
        out += "  ";
        out += spec.usage;
        out += '\n';
    }
    out += "  # a comment\n";
    return out;
}

}  // namespace host
