#pragma once
// What a failed system call means, said in Japanese: the user reads the program's
// messages in Japanese whatever language the system itself speaks, so the C library's
// own texts (strerror) never reach a window.
#include <string>
#include <system_error>

namespace zano {

// The reason of an errno value (UTF-8), e.g. "ファイルがありません"; an unusual value is
// named by its number.
std::string systemErrorText(int error);
// The same for an error code of the system or generic category; another category's
// own message.
std::string systemErrorText(const std::error_code& error);

}  // namespace zano
