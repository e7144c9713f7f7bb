#include "handoff/manifest.hpp"

#include "support/bounded_json.hpp"

#include <string>

namespace vant::handoff {

namespace {

// The member `key` of an object, or null when the value is no object or lacks the key.
const nlohmann::ordered_json* member(const nlohmann::ordered_json& value, const std::string& key) {
    if (!value.is_object()) {
        return nullptr;
    }
    const auto found = value.find(key);
    return found == value.end() ? nullptr : &*found;
}

// The way to the install path: plugins, the plugin's entries, the first entry, its "installPath".
bool on_the_way_to_install_path(std::size_t depth, const JsonStep& step) {
    const JsonStep way[] = {std::string_view("plugins"), plugin_key, std::size_t{0},
                            std::string_view("installPath")};
    return depth < std::size(way) && step == way[depth];
}

} // namespace

std::optional<std::string_view> install_path_from_manifest(const nlohmann::ordered_json& manifest) {
    const nlohmann::ordered_json* plugins = member(manifest, "plugins");
    if (plugins == nullptr) {
        return std::nullopt;
    }
    const nlohmann::ordered_json* entries = member(*plugins, std::string(plugin_key));
    if (entries == nullptr || !entries->is_array() || entries->empty()) {
        return std::nullopt;
    }
    const nlohmann::ordered_json* install_path = member(entries->front(), "installPath");
    if (install_path == nullptr || !install_path->is_string()) {
        return std::nullopt;
    }
    return std::string_view(install_path->get_ref<const std::string&>());
}

Expected<nlohmann::ordered_json, std::string> parse_manifest(std::string_view text) {
    return read_json(text, {}, on_the_way_to_install_path);
}

} // namespace vant::handoff
