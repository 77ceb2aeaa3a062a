#pragma once
// Every kind of thing a folder can hold, made under a name: for the tests and the fuzz
// target that check that the program opens, locks, renames and removes only the regular
// files it means. Header-only, like FuzzSupport.h.
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace zano::fuzz {

enum class Thing { Regular, Folder, LinkIn, LinkOut, HardLink, Fifo, Socket, Device };
inline constexpr Thing kEveryThing[] = {Thing::Regular,  Thing::Folder, Thing::LinkIn, Thing::LinkOut,
                                        Thing::HardLink, Thing::Fifo,   Thing::Socket, Thing::Device};

inline const char* ThingName(Thing t) {
  switch (t) {
    case Thing::Regular: return "a regular file";
    case Thing::Folder: return "a folder";
    case Thing::LinkIn: return "a link to a file beside it";
    case Thing::LinkOut: return "a link to a file outside";
    case Thing::HardLink: return "a hard link to a file outside";
    case Thing::Fifo: return "a FIFO";
    case Thing::Socket: return "a socket";
    case Thing::Device: return "a character device";
  }
  return "?";
}

class Things {
 public:
  // Names are made in `folder`; the files links and hard links share lie in `outside`.
  Things(std::filesystem::path folder, std::filesystem::path outside)
      : folder_(std::move(folder)), outside_(std::move(outside)) {}

  // Makes `name` in the folder as `kind` holding `text` where it is a file (what stood
  // there goes first). The name, or empty where the system lets nobody make the kind
  // (a device node without the right to make one).
  std::string make(Thing kind, const std::string& name, const std::string& text = "text") const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    fs::create_directories(outside_, ec);
    const fs::path at = folder_ / name;
    fs::remove_all(at, ec);
    switch (kind) {
      case Thing::Regular: write(at, text); break;
      case Thing::Folder: fs::create_directory(at, ec); break;
      case Thing::LinkIn:
        write(folder_ / (name + ".beside"), text);
        fs::create_symlink(name + ".beside", at, ec);
        break;
      case Thing::LinkOut:
        write(outside_ / (name + ".outside"), text);
        fs::create_symlink(outside_ / (name + ".outside"), at, ec);
        break;
      case Thing::HardLink:
        write(outside_ / (name + ".shared"), text);
        fs::create_hard_link(outside_ / (name + ".shared"), at, ec);
        break;
      case Thing::Fifo: ::mkfifo(at.c_str(), 0666); break;
      case Thing::Socket: {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (at.native().size() < sizeof address.sun_path) {
          at.native().copy(address.sun_path, at.native().size());
          ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }
        ::close(s);
        break;
      }
      case Thing::Device:
        // The null device: harmless even where a fault would open it.
        if (::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return {};
        break;
    }
    struct stat st {};
    return ::lstat(at.c_str(), &st) == 0 ? name : std::string();
  }

 private:
  static void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }

  std::filesystem::path folder_, outside_;
};

}  // namespace zano::fuzz
