#pragma once

// The line by which a poll tells its caller that a message arrived.

#include <string>
#include <string_view>

namespace vant::tool {

// `<EVENT type="message" perch="..." file="..."/>`, the values printable and escaped as XML attributes:
// a file name is whatever another program chose, and no name may end the line, add attributes to it,
// or carry bytes that are no UTF-8.
std::string message_event(std::string_view perch, std::string_view file);

} // namespace vant::tool
