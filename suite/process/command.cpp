#include "process/command.hpp"

#include <algorithm>

namespace vant::process {

Command& Command::arg(std::string argument) {
    arguments_.push_back(std::move(argument));
    return *this;
}

Command& Command::args(const std::vector<std::string>& arguments) {
    arguments_.insert(arguments_.end(), arguments.begin(), arguments.end());
    return *this;
}

Command& Command::env(std::string name, std::string value) {
    const auto same_name = [&](const EnvironmentVariable& variable) { return variable.name == name; };
    if (auto existing = std::ranges::find_if(environment_, same_name); existing != environment_.end()) {
        existing->value = std::move(value);
    } else {
        environment_.push_back({std::move(name), std::move(value)});
    }
    return *this;
}

Command& Command::time_limit(std::chrono::milliseconds limit) {
    time_limit_ = limit;
    return *this;
}

} // namespace vant::process
