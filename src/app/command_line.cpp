#include "app/command_line.h"

#include <utility>

namespace game {

CommandLine::CommandLine(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

CommandLine CommandLine::from_main(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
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
        if (argument.starts_with(switch_text)) found = argument.substr(switch_text.size());
    }
    return found;
}

std::string CommandLine::capture_page() const {
    std::string page = value(CAPTURE_PAGE).value_or(std::string());
    return page.empty() ? std::string(DEFAULT_CAPTURE_PAGE) : page;
}

}  // namespace game
