#pragma once

#include "support/expected.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace vant::handoff {

// The plugin whose install directory may hold a newer build of the tool.
inline constexpr std::string_view plugin_key = "qel@tarnix";

// The "installPath" text of the first entry listed for the plugin in a parsed installed-plugins
// manifest, or nothing when the value does not lead there. The text is a view into `manifest` and
// lives as long as it does; it is returned as stored, whether or not it names a directory.
std::optional<std::string_view> install_path_from_manifest(const nlohmann::ordered_json& manifest);

// The part of an installed-plugins manifest's text that `install_path_from_manifest` reads, parsed
// without keeping the rest, however large or deep; or why the text is not JSON.
Expected<nlohmann::ordered_json, std::string> parse_manifest(std::string_view text);

} // namespace vant::handoff
