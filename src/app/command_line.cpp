/*
 * Keeps the arguments as given and searches them again on each query, so construction neither
 * parses nor refuses anything. Checking is separate: answer_switches tests each argument's form
 * against the SWITCHES table, and answer_values tests what the values name; both return an answer
 * to print and exit with, or none when the start may go on. capture_size applies the same parsing
 * and limits as answer_values, so a size that one refuses is absent from the other.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

#include "app/shell_builders.h"
#include "core/config/config_catalog.h"
#include "engine/core/printable_text.h"
#include "engine/sdl/sdl_platform.h"

namespace game {

namespace {

// Both is_switch and the --help list read this table, so a switch without a row here is refused as
// unknown. An empty second column marks a flag, which must match the whole argument.
constexpr CommandLine::Switch SWITCHES[] = {
    {CommandLine::HELP, "", "print this list and exit"},
    {CommandLine::VERIFY_CONFIG, "", "check the configuration pack, print one line and exit (1 when it fails)"},
    {CommandLine::PROFILE_PATH, "FILE", "keep the profile in FILE instead of profile.json in the user data folder"},
    {CommandLine::RAID_MAP, "MAP", "play every raid on the map with this id instead of the chosen one"},
    {CommandLine::MAP_SEED, "TEXT", "seed text of the raid world"},
    {CommandLine::TITLE_LARGE_COPY, "", "draw the title screen's texts 1.5 times as large"},
    {CommandLine::CAPTURE, "FILE",
     "save a PNG screenshot of the page named by --capture-page= and exit (1 when not written)"},
    {CommandLine::CAPTURE_PAGE, "KIND", "what the screenshot shows: a page or screenshot kind (the lobby when empty)"},
    {CommandLine::CAPTURE_WIDE, "", "set a 1440 x 648 window before the screenshot"},
    {CommandLine::CAPTURE_SIZE, "WxH",
     "set a W x H window before the screenshot, after any --capture-wide (from 640x360 to 8192x8192)"},
    {CommandLine::CONTENT_PREVIEW, "", "show the content preview instead of the game (--capture=FILE: its screenshot)"},
};

// The router's page kinds and the shell's own screenshot kinds; the UI's builders add theirs.
constexpr std::string_view SHELL_CAPTURE_KINDS[] = {
    "studio", "title", "raid", "lobby", "shop", "slime_detail", "stash", "upgrades", "bestiary", "collection",
    "loadout", "result", "bag", "bag_item", "map", "settings", "profile", "daily", "stash_item",
};

bool is_switch(std::string_view argument) {
    for (const CommandLine::Switch& s : SWITCHES) {
        // A valued switch's text ends in '=', so "--capture-page=map" does not match the
        // "--capture=" row, while a flag with something appended, such as "--help=1", matches
        // nothing.
        if (s.value.empty() ? argument == s.text : argument.starts_with(s.text)) return true;
    }
    return argument.starts_with(CommandLine::PLATFORM_ARGUMENT);
}

CommandLine::Answer refusal(std::string text) {
    return {CommandLine::USAGE_STATUS, true, std::move(text)};
}

// The switch and its value as given, escaped for the message.
std::string given(std::string_view switch_text, const std::string& value) {
    return std::string(switch_text) + engine::PrintableText::of(value);
}

// One side of "WxH": one to five decimal digits, nothing else (no sign, no blank).
std::optional<int> size_side(std::string_view text) {
    // Five digits reach 99999 at most, so the conversion below cannot overflow an int.
    if (text.empty() || text.size() > 5) return std::nullopt;
    int side = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
    // from_chars accepts a leading minus, hence the digit test on the first character; the end
    // test refuses trailing text such as "64a". The cast is needed because isdigit is undefined
    // for negative char values.
    if (error != std::errc() || end != text.data() + text.size() || !std::isdigit(static_cast<unsigned char>(text[0]))) {
        return std::nullopt;
    }
    return side;
}

std::optional<CommandLine::WindowSize> parse_size(std::string_view text) {
    // The split is at the first 'x', so "640x360x2" leaves "360x2" as the height, which size_side
    // refuses; "x360" fails on its empty width.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const std::optional<int> width = size_side(text.substr(0, x));
    const std::optional<int> height = size_side(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return CommandLine::WindowSize{*width, *height};
}

bool window_takes(const CommandLine::WindowSize& size) {
    const CommandLine::WindowSize least = CommandLine::least_window();
    // Both limits are inclusive, and the two sides are tested independently, so no aspect ratio is
    // enforced.
    return size.width >= least.width && size.height >= least.height && size.width <= CommandLine::CAPTURE_SIZE_MAX &&
           size.height <= CommandLine::CAPTURE_SIZE_MAX;
}

}  // namespace

CommandLine::WindowSize CommandLine::least_window() {
    // The minimum comes from the platform's default options, so the check and the refusal message
    // follow a change made there.
    static const engine::SdlPlatform::Options defaults;
    return {defaults.min_width, defaults.min_height};
}

std::optional<CommandLine::WindowSize> CommandLine::capture_size() const {
    const std::optional<std::string> text = value(CAPTURE_SIZE);
    if (!text) return std::nullopt;
    const std::optional<WindowSize> size = parse_size(*text);
    if (!size || !window_takes(*size)) return std::nullopt;
    return size;
}

std::span<const CommandLine::Switch> CommandLine::switches() { return SWITCHES; }

const std::vector<std::string>& CommandLine::capture_kinds() {
    // Built on the first call and kept, so later calls return a reference to the same list.
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> all(std::begin(SHELL_CAPTURE_KINDS), std::end(SHELL_CAPTURE_KINDS));
        for (std::string& name : ShellBuilders::capture_names()) all.push_back(std::move(name));
        return all;
    }();
    return kinds;
}

CommandLine::CommandLine(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

CommandLine CommandLine::from_main(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // Starts at 1 to leave out the program name. Null entries are skipped because a std::string
    // cannot be built from a null pointer.
    for (int i = 1; i < argc; ++i) {
        if (argv[i]) arguments.emplace_back(argv[i]);
    }
    return CommandLine(std::move(arguments));
}

int CommandLine::flag_count(std::string_view flag) const {
    int count = 0;
    for (const std::string& argument : arguments_) {
        if (argument == flag) ++count;
    }
    return count;
}

std::optional<std::string> CommandLine::value(std::string_view switch_text) const {
    std::optional<std::string> found;
    for (const std::string& argument : arguments_) {
        // The loop goes on after a match so that the last one wins: "--map-seed=a" then
        // "--map-seed=b" gives "b". A bare "--map-seed=" gives an empty string, not none.
        if (argument.starts_with(switch_text)) found = argument.substr(switch_text.size());
    }
    return found;
}

std::string CommandLine::capture_page() const {
    std::string page = value(CAPTURE_PAGE).value_or(std::string());
    return page.empty() ? std::string(DEFAULT_CAPTURE_PAGE) : page;
}

std::optional<CommandLine::Answer> CommandLine::answer_switches() const {
    // Tested before the unknown-switch loop, so help is given even beside a misspelt argument.
    if (has_flag(HELP)) {
        std::string text = "slime_raid [switch...]";
        for (const Switch& s : SWITCHES) {
            std::string name = std::string(s.text) + std::string(s.value);
            // Pads to column 22, or two blanks past a longer name: "--profile-path=FILE" has 19
            // characters and gets three blanks.
            name.resize(std::max<std::size_t>(name.size() + 2, 22), ' ');
            text += "\n  " + name + std::string(s.help);
        }
        return Answer{0, false, std::move(text)};
    }
    for (const std::string& argument : arguments_) {
        if (!is_switch(argument)) {
            return refusal("unknown switch \"" + engine::PrintableText::of(argument) +
                           "\" (--help lists the switches)");
        }
    }
    return std::nullopt;
}

CommandLine::Answer CommandLine::verify_answer(const ConfigCatalog& catalog, bool loaded) {
    if (!loaded) return {1, true, "PACKAGED_CONFIG_FAILED: " + engine::PrintableText::of(catalog.last_error())};
    return {0, false, "PACKAGED_CONFIG_OK tables=" + std::to_string(catalog.table_count()) +
                          " rows=" + std::to_string(catalog.row_count()) + " version=" + catalog.config_version()};
}

// The checks run in a fixed order (profile path, page, size, map), and the first failure is the
// answer.
std::optional<CommandLine::Answer> CommandLine::answer_values(const ConfigCatalog* catalog) const {
    if (const std::optional<std::string> path = profile_path()) {
        if (path->empty()) return refusal(std::string(PROFILE_PATH) + " names no file");
        // A missing file (or folder) is made by the game; something else there is no profile.
        std::error_code code;
        // The overload with an error code reports failure without throwing. A path whose status
        // cannot be read is not refused here.
        const std::filesystem::file_status status = std::filesystem::status(*path, code);
        if (!code && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            const bool folder = std::filesystem::is_directory(status);
            return refusal(given(PROFILE_PATH, *path) + " names " + (folder ? "a folder" : "a device") +
                           ", not a profile file");
        }
    }
    // An empty page passes because capture_page turns it into the default page.
    if (const std::optional<std::string> page = value(CAPTURE_PAGE); page && !page->empty()) {
        const auto& kinds = capture_kinds();
        if (std::find(kinds.begin(), kinds.end(), *page) == kinds.end()) {
            return refusal(given(CAPTURE_PAGE, *page) + " names no screenshot kind");
        }
    }
    if (const std::optional<std::string> text = value(CAPTURE_SIZE)) {
        const std::optional<WindowSize> size = parse_size(*text);
        // Form and range get separate messages: "640by360" names no size, while "9000x9000" parses
        // but is outside the limits.
        if (!size) return refusal(given(CAPTURE_SIZE, *text) + " names no size WIDTHxHEIGHT");
        if (!window_takes(*size)) {
            const WindowSize least = least_window();
            return refusal(given(CAPTURE_SIZE, *text) + " is outside " + std::to_string(least.width) + "x" +
                           std::to_string(least.height) + " to " + std::to_string(CAPTURE_SIZE_MAX) + "x" +
                           std::to_string(CAPTURE_SIZE_MAX));
        }
    }
    // With a null catalog the map id goes unchecked. An empty id is looked up like any other.
    if (const std::optional<std::string> map = raid_map(); map && catalog && !catalog->get<MapDef>(*map)) {
        return refusal(given(RAID_MAP, *map) + " names no map of the pack");
    }
    return std::nullopt;
}

}  // namespace game
