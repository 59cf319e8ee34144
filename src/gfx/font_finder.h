#pragma once

#include <optional>
#include <string>

// The file of the installed face that best matches a family name ("Arial", or its closest
// substitute, such as Liberation Sans); none when fontconfig knows no scalable face at all.
std::optional<std::string> find_font_file(const std::string& family);
