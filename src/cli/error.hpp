#pragma once

#include "cli/parser/error.hpp"

namespace vant::cli {

using Error = parser::Error;
using ErrorKind = parser::ErrorKind;

} // namespace vant::cli
