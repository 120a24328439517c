#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The game's user arguments. A flag matches a whole argument exactly; a valued switch matches an
// argument that begins with the switch text, its value is the rest of the argument, and the last
// occurrence wins. An empty value is still a given value. Any other argument is ignored.
class CommandLine {
public:
    static constexpr std::string_view VERIFY_CONFIG = "--verify-config";
    static constexpr std::string_view PROFILE_PATH = "--profile-path=";
    static constexpr std::string_view RAID_MAP = "--raid-map=";
    static constexpr std::string_view MAP_SEED = "--map-seed=";
    static constexpr std::string_view TITLE_LARGE_COPY = "--title-large-copy";
    static constexpr std::string_view CAPTURE = "--capture=";
    static constexpr std::string_view CAPTURE_PAGE = "--capture-page=";
    static constexpr std::string_view CAPTURE_WIDE = "--capture-wide";
    static constexpr std::string_view DEFAULT_CAPTURE_PAGE = "lobby";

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

private:
    std::vector<std::string> arguments_;
};

}  // namespace game
