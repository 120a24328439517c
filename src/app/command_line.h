#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class ConfigCatalog;

// The game's user arguments. A flag matches a whole argument exactly; a valued switch matches an
// argument that begins with the switch text, its value is the rest of the argument, and the last
// occurrence wins. An empty value is still a given value.
//
// Before the game starts, main asks `answer_switches` and `answer_values`: "--help" lists the
// switches and exits 0; any other argument that is no switch, and a value that names nothing (no
// map of the pack, no screenshot kind, a profile path that is a folder or a device, or empty, a
// capture size that is malformed or outside the window's least and largest size),
// exits 2 with one line naming the switch, before any window opens or any profile is read.
class CommandLine {
public:
    static constexpr std::string_view HELP = "--help";
    static constexpr std::string_view VERIFY_CONFIG = "--verify-config";
    static constexpr std::string_view PROFILE_PATH = "--profile-path=";
    static constexpr std::string_view RAID_MAP = "--raid-map=";
    static constexpr std::string_view MAP_SEED = "--map-seed=";
    static constexpr std::string_view TITLE_LARGE_COPY = "--title-large-copy";
    static constexpr std::string_view CAPTURE = "--capture=";
    static constexpr std::string_view CAPTURE_PAGE = "--capture-page=";
    static constexpr std::string_view CAPTURE_WIDE = "--capture-wide";
    static constexpr std::string_view CAPTURE_SIZE = "--capture-size=";
    static constexpr std::string_view CONTENT_PREVIEW = "--content-preview";
    static constexpr std::string_view DEFAULT_CAPTURE_PAGE = "lobby";
    // Arguments a platform adds on its own (a macOS launch's process serial number) are no user's.
    static constexpr std::string_view PLATFORM_ARGUMENT = "-psn_";
    static constexpr int USAGE_STATUS = 2;
    // The largest window side a capture takes: beyond it the picture outgrows what a texture holds.
    static constexpr int CAPTURE_SIZE_MAX = 8192;

    struct Switch {
        std::string_view text;
        std::string_view value;  // what the value names, for the list; empty for a flag
        std::string_view help;
    };
    // Every switch, in the order --help lists them.
    static std::span<const Switch> switches();
    // Everything --capture-page= can name: the page kinds and the screenshot kinds of the shell
    // and of the UI's screenshot builders (the kinds scripts/captures runs).
    static const std::vector<std::string>& capture_kinds();

    // A window's width and height in window units.
    struct WindowSize {
        int width = 0;
        int height = 0;
        bool operator==(const WindowSize&) const = default;
    };
    // The least window the game opens (below it the page's text grows too small to read).
    static WindowSize least_window();

    // What main answers instead of starting the game.
    struct Answer {
        int exit_status = 0;
        bool error = false;  // on the error output, else the standard output
        std::string text;    // without the final line break
    };

    CommandLine() = default;
    explicit CommandLine(std::vector<std::string> arguments);
    // Every argument after the program name is a user argument.
    static CommandLine from_main(int argc, const char* const* argv);

    const std::vector<std::string>& arguments() const { return arguments_; }

    // How many arguments equal `flag`.
    int flag_count(std::string_view flag) const;
    bool has_flag(std::string_view flag) const { return flag_count(flag) > 0; }
    // The value of the last argument beginning with `switch_text`; none when no argument does.
    std::optional<std::string> value(std::string_view switch_text) const;

    // "--help" (the list, whatever else is given) or the first argument that is no switch.
    std::optional<Answer> answer_switches() const;
    // The first value that names nothing; the map only when the pack is loaded (`catalog` set).
    std::optional<Answer> answer_values(const ConfigCatalog* catalog) const;
    // The one line of "--verify-config" for a pack whose load went as `loaded` says: its counts
    // and version (status 0), or the catalog's message on the error output (status 1).
    static Answer verify_answer(const ConfigCatalog& catalog, bool loaded);

    // Check the pack, print one line and exit.
    bool verify_config() const { return has_flag(VERIFY_CONFIG); }
    // The profile file to use instead of the one in the per-user data folder; an empty value is
    // a path like any other (one that fails), never a way back to the real profile.
    std::optional<std::string> profile_path() const { return value(PROFILE_PATH); }
    // The map of every raid instead of the chosen one.
    std::optional<std::string> raid_map() const { return value(RAID_MAP); }
    // The seed text of the raid world; empty when not given.
    std::string map_seed() const { return value(MAP_SEED).value_or(std::string()); }
    bool title_large_copy() const { return has_flag(TITLE_LARGE_COPY); }
    // The screenshot file; none when no screenshot is asked for.
    std::optional<std::string> capture_target() const { return value(CAPTURE); }
    // What to show before the screenshot; the lobby when the value is empty or missing.
    std::string capture_page() const;
    // Each one widens the window before the screenshot.
    int capture_wide_count() const { return flag_count(CAPTURE_WIDE); }
    // The window size "WxH" set before the screenshot, after any widening; none when not given or
    // when the value is no size the window takes (answer_values refuses those).
    std::optional<WindowSize> capture_size() const;
    // The content preview runs instead of the game.
    bool content_preview() const { return has_flag(CONTENT_PREVIEW); }

private:
    std::vector<std::string> arguments_;
};

}  // namespace game
