#pragma once
// A small program folder holding links that lead out of it, save lists planted in it,
// and a picture of everything outside the tree a list may act in: shared by the replay
// fuzz target and the seeded property test of the save lists, whose one invariant is
// that finishing any list changes nothing outside its tree and never leaves it behind.
// Header-only, like FuzzSupport.h.
#include "FuzzSupport.h"
#include "text/SaveList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace zano::fuzz {

class SaveListTree {
 public:
  // `root` holds the program folder "prog" and, beside it, what lies outside.
  explicit SaveListTree(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path program() const { return root_ / "prog"; }

  // Where a list stands and the tree it may act in, as the program finishes it: a list of
  // the program folder, one of MenuDir, and one an older build left in DataDir.
  struct Place {
    std::filesystem::path list, tree;
  };
  std::vector<Place> places() const {
    const std::filesystem::path prog = program();
    return {{prog / "SAVE.LST", prog}, {prog / "DATA/MENU.LST", prog / "DATA"}, {prog / "DATA/SAVE.LST", prog}};
  }

  // Makes the folders anew: files and temporaries in and out of the tree, folder and file
  // links that lead out (absolute and relative), a link that stays inside, a folder and a
  // link named like a save's temporary.
  void build() const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(root_, ec);
    const fs::path prog = program(), out = root_ / "out";
    for (const fs::path& folder : {out / "sub", prog / "DATA/X", prog / "DATA/QQ.~zano1", prog / "AUTO"})
      fs::create_directories(folder);
    for (const fs::path& file : {root_ / "VICTIM.TXT", out / "VICTIM.TXT", out / "sub/F.TXT", out / "F.TXT.~zano1",
                                 prog / "F.TXT", prog / "F.TXT.~zano1", prog / "DATA/F.TXT", prog / "DATA/F.TXT.~zano1",
                                 prog / "DATA/X/F.TXT", prog / "DATA/X/F.TXT.~zano2", prog / "AUTO/F.TXT"})
      write(file, file.filename().string() + " of " + file.parent_path().filename().string());
    fs::create_directory_symlink(out, prog / "link");
    fs::create_directory_symlink(out, prog / "DATA/X/SHARE");
    fs::create_directory_symlink("../..", prog / "DATA/X/UP");
    fs::create_directory_symlink("../../../out", prog / "DATA/X/REL");
    fs::create_directory_symlink("X", prog / "DATA/IN");
    fs::create_directory_symlink(out, prog / "DATA/QQ.~zano1/SHARE");
    fs::create_symlink(out / "VICTIM.TXT", prog / "DATA/LNK.DBF");
    fs::create_symlink(out, prog / "DATA/LNK.DBF.~zano1");
  }

  // Everything under the root but `tree`, as it stands: names, kinds, link targets and
  // file contents, links never followed.
  std::string outside(const std::filesystem::path& tree) const {
    namespace fs = std::filesystem;
    std::vector<std::string> lines;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path& p = it->path();
      const fs::path rel = p.lexically_relative(tree);
      if (!rel.empty() && *rel.begin() != "..") {
        if (it->is_directory(ec) && !it->is_symlink(ec)) it.disable_recursion_pending();
        continue;
      }
      std::string line = p.lexically_relative(root_).string();
      if (it->is_symlink(ec)) {
        line += " -> " + fs::read_symlink(p, ec).string();
      } else if (it->is_directory(ec)) {
        line += "/";
      } else {
        std::ifstream in(p, std::ios::binary);
        line += " = " + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      lines.push_back(std::move(line));
    }
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
  }

  // Plants the list the input chooses where it chooses, finishes it as the program does
  // (from the program folder, where relative names start) and checks the invariant.
  // Empty when it held, else what went wrong and the list that did it.
  std::string run(Input& in) const {
    namespace fs = std::filesystem;
    build();
    const std::vector<Place> all = places();
    const Place& place = all[in.byte() % all.size()];
    // Mostly lists over the tree's names; now and then the input's own bytes.
    const std::string text = in.byte() % 8 ? list(in) : std::string(in.rest());
    const std::string before = outside(place.tree);
    write(place.list, text);
    const fs::path here = fs::current_path();
    if (::chdir(program().c_str()) != 0) return "cannot enter the program folder";
    bool aside = false;
    const bool finished =
        SaveListRecover(place.list, place.tree == place.list.parent_path() ? fs::path() : place.tree, &aside);
    if (::chdir(here.c_str()) != 0) return "cannot leave the program folder";
    SaveListsSetAside();
    std::string why;
    if (!finished) why = "left for the next start";
    else if (fs::exists(fs::symlink_status(place.list))) why = "still there";
    else if (outside(place.tree) != before) why = "changed outside its tree:\n" + outside(place.tree);
    return why.empty() ? why : why + "\n" + place.list.string() + ":\n" + text;
  }

  // A list of up to six steps the input chooses, over the names of the tree, written as
  // a commit writes one (hexadecimal names) but saying anything a list could.
  std::string list(Input& in) const {
    std::string text;
    const int steps = 1 + in.byte() % 6;
    const std::string prog = program().string() + "/";
    // Steps a commit of the program would write, so that lists get carried out in part
    // before a step of another kind comes.
    const std::string good[] = {
        "R " + Hex(prog + "F.TXT.~zano1") + " " + Hex(prog + "F.TXT"),
        "R " + Hex("DATA/F.TXT.~zano1") + " " + Hex("DATA/F.TXT"),
        "R " + Hex(prog + "DATA/X/F.TXT.~zano2") + " " + Hex(prog + "DATA/X/F.TXT"),
        "D " + Hex(prog + "AUTO/F.TXT"),
        "D " + Hex("DATA/IN/F.TXT"),
        "P " + Hex(prog + "DATA/F.TXT") + " 2 " + Hex("xyz"),
        "P " + Hex(prog + "DATA/IN/F.TXT") + " 0 " + Hex("xyz"),
    };
    for (int i = 0; i < steps; ++i) {
      const std::uint8_t kind = in.byte();
      if (kind % 8 < 5) {
        text += good[kind / 8 % std::size(good)] + "\n";
        continue;
      }
      const std::string file = name(in);
      switch (kind % 8) {
        case 5: {
          // Mostly a temporary beside its file, as a commit writes; now and then anything.
          const std::string temp = in.byte() % 4 ? file + ".~zano" + std::to_string(1 + in.byte() % 2) : name(in);
          text += "R " + Hex(temp) + " " + Hex(file);
          break;
        }
        case 6: text += "D " + Hex(file); break;
        default: {
          static const long long offsets[] = {0, 1, 5, 12, 4096, -1, 9223372036854775807LL, 9223372036854775800LL};
          text += "P " + Hex(file) + " " + std::to_string(offsets[in.byte() % 8]) + " " + Hex("xyz");
          break;
        }
      }
      text += in.byte() % 32 ? "\n" : " extra\n";
    }
    return text;
  }

 private:
  static void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }

  static std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      out += digits[b >> 4];
      out += digits[b & 15];
    }
    return out;
  }

  // A name as a list may spell it: absolute in the tree, in its DATA folder or outside,
  // or relative to the program folder, then one to four parts, mostly of the folders and
  // files a save would name, now and then any of the tree's links, temporaries and "..".
  std::string name(Input& in) const {
    static const char* const plain[] = {"DATA", "X", "F.TXT", "NEW", "AUTO", "IN"};
    static const char* const any[] = {"SHARE", "UP", "REL", "link", "QQ.~zano1", "sub", "out", "VICTIM.TXT",
                                      "..", ".", "LNK.DBF", "LNK.DBF.~zano1", "prog", "F.TXT.~zano1"};
    std::string path;
    switch (in.byte() % 8) {
      case 0: case 1: case 2: path = program().string() + "/"; break;
      case 3: case 4: path = (program() / "DATA").string() + "/"; break;
      case 5: path = root_.string() + "/"; break;
      case 6: path = "DATA/"; break;
      default: break;
    }
    const int count = 1 + in.byte() % 3;
    for (int i = 0; i < count; ++i) {
      const std::uint8_t pick = in.byte();
      path += std::string(i ? "/" : "") + (pick % 3 ? plain[pick / 3 % std::size(plain)] : any[pick / 3 % std::size(any)]);
    }
    return path;
  }

  std::filesystem::path root_;
};

}  // namespace zano::fuzz
