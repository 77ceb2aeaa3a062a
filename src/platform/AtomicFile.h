#pragma once
#include <filesystem>
#include <string_view>

namespace zano {

// Replaces the whole content of `path`: the bytes go to a new file beside it, which
// is flushed and then renamed over the old one, so a crash leaves either the old
// file or the new one, never half of either.
bool replaceFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace zano
