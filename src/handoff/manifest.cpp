#include "handoff/manifest.hpp"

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

} // namespace vant::handoff
