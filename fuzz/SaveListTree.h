#pragma once
// A small program folder holding links that lead out of it, save lists planted in it,
// and a picture of everything outside the tree a list may act in: shared by the replay
// fuzz target and the seeded property test of the save lists, whose one invariant is
// that finishing any list changes nothing outside its tree and never leaves it behind.
// Header-only, like FuzzSupport.h.
#include "FolderThings.h"
#include "FuzzSupport.h"
#include "text/SaveList.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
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
  // The deep folder goes one folder at a time: no call that takes a whole path reaches
  // its bottom.
  ~SaveListTree() {
    RemoveDeep();
    const int top = ::open(root_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) return;
    std::vector<int> chain{top};
    std::string first = keptDeep().filename().string();
    for (std::size_t i = 0; chain.back() >= 0 && i < kDeep; ++i)
      chain.push_back(::openat(chain.back(), i == 0 ? first.c_str() : kDeepName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (chain.back() < 0) chain.pop_back();
    ::unlinkat(chain.back(), "F.TXT", 0);
    for (std::size_t i = chain.size(); i-- > 1;) {
      ::close(chain[i]);
      ::unlinkat(chain[i - 1], i == 1 ? first.c_str() : kDeepName.c_str(), AT_REMOVEDIR);
    }
    ::close(top);
  }
  SaveListTree(const SaveListTree&) = delete;
  SaveListTree& operator=(const SaveListTree&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path program() const { return root_ / "prog"; }

  // Where a list stands and the tree it may act in, as the program finishes it: a list of
  // the program folder, one of MenuDir, one an older build left in DataDir, and lists of
  // another program folder beside this one, reached through settings spelt with "..",
  // absolutely or through a link, which are none of this program's (no tree).
  struct Place {
    std::filesystem::path list, tree;
  };
  std::vector<Place> places() const {
    const std::filesystem::path prog = program();
    return {{prog / "SAVE.LST", prog},
            {prog / "DATA/MENU.LST", prog / "DATA"},
            {prog / "DATA/SAVE.LST", prog},
            {"../other/DATA/SAVE.LST", {}},
            {root_ / "other/DATA/MENU.LST", {}},
            {"OTHER/SAVE.LST", {}}};
  }

  // Makes the folders anew: files and temporaries in and out of the tree, folder and file
  // links that lead out (absolute and relative), a link that stays inside, a folder and a
  // link named like a save's temporary.
  void build() const {
    namespace fs = std::filesystem;
    std::error_code ec;
    RemoveDeep();
    fs::remove_all(root_, ec);
    const fs::path prog = program(), out = root_ / "out";
    for (const fs::path& folder : {out / "sub", prog / "DATA/X", prog / "DATA/QQ.~zano1", prog / "AUTO", root_ / "other/DATA"})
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
    fs::create_directory_symlink(root_ / "other/DATA", prog / "OTHER");
    // Every other kind of thing a folder holds, under names a save's steps use: a FIFO,
    // a socket, a device, a hard link to a file outside, in a file's place and in a
    // temporary's; a very long name and a very deep folder.
    const Things things(prog / "DATA", out);
    for (const Thing kind : {Thing::Fifo, Thing::Socket, Thing::Device, Thing::HardLink}) {
      const std::string name = "K" + std::to_string(static_cast<int>(kind)) + ".DBF";
      things.make(kind, name);
      things.make(kind, name + ".~zano1");
    }
    write(prog / "DATA" / std::string(250, 'L'), "long");
    // Deeper than a path the kernel takes whole (PATH_MAX): made one folder at a time,
    // once; each run takes it back from where the last one put it aside.
    const fs::path kept = keptDeep(), deep = prog / "DATA" / kDeepName;
    if (::rename(kept.c_str(), deep.c_str()) != 0) {
      int at = ::open((prog / "DATA").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      for (int i = 0; at >= 0 && i < kDeep; ++i) {
        ::mkdirat(at, kDeepName.c_str(), 0777);
        const int below = ::openat(at, kDeepName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(at);
        at = below;
      }
      if (at >= 0) ::close(at);
    }
    // Its one file, as a run finds it.
    int at = ::open((prog / "DATA").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; at >= 0 && i < kDeep; ++i) {
      const int below = ::openat(at, kDeepName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      ::close(at);
      at = below;
    }
    if (at >= 0) {
      const int f = ::openat(at, "F.TXT", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (f >= 0 && ::write(f, "deep", 4) == 4) ::close(f);
      ::close(at);
    }
  }

  // Where the deep folder waits between runs: beside the root, so that removing the
  // root never has to reach down a path longer than the kernel takes.
  std::filesystem::path keptDeep() const { return root_.string() + ".deep"; }

  // Puts the deep folder aside before the root goes (a run never moves it: no step names
  // its folders).
  void RemoveDeep() const {
    ::rename((program() / "DATA" / kDeepName).c_str(), keptDeep().c_str());
  }

  // The deep folder's name below prog/DATA.
  static std::string DeepFolder() {
    std::string path;
    for (int i = 0; i < kDeep; ++i) path += kDeepName + "/";
    return path;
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
        if (fs::is_directory(it->symlink_status(ec))) it.disable_recursion_pending();
        continue;
      }
      std::string line = p.lexically_relative(root_).string();
      const fs::file_status st = it->symlink_status(ec);
      if (fs::is_symlink(st)) {
        line += " -> " + fs::read_symlink(p, ec).string();
      } else if (fs::is_directory(st)) {
        line += "/";
      } else if (!fs::is_regular_file(st)) {
        line += " (" + std::to_string(static_cast<int>(st.type())) + ")";  // never opened: a FIFO would wait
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

  // Plants the list the input chooses where it chooses, as the kind of thing it chooses
  // (mostly a file of the list's text; now and then a FIFO, a device, a link, a list
  // longer than any save writes...), finishes it as the program does (from the program
  // folder, where relative names start) within a time limit, and checks the invariant.
  // Empty when it held, else what went wrong and the list that did it.
  std::string run(Input& in) const {
    namespace fs = std::filesystem;
    build();
    const std::vector<Place> all = places();
    const Place& place = all[in.byte() % all.size()];
    const std::uint8_t kind = in.byte();
    // Mostly lists over the tree's names; now and then the input's own bytes.
    const std::string text = in.byte() % 8 ? list(in) : std::string(in.rest());
    const fs::path listAt = place.list.is_absolute() ? place.list : program() / place.list;
    const bool ours = !place.tree.empty();
    std::string planted = "a list";
    if (kind % 4 != 0) {
      write(listAt, text);
    } else if (kind / 4 % 4 == 0) {
      // Longer than any list a save writes, by one byte, its length all holes.
      write(listAt, text);
      std::error_code ec;
      fs::resize_file(listAt, kSaveListMostBytes + 1, ec);
      planted = "an overlong list";
    } else {
      const Thing thing = kEveryThing[kind / 16 % std::size(kEveryThing)];
      Things(listAt.parent_path(), root_ / "out").make(thing, listAt.filename().string(), text);
      planted = ThingName(thing);
    }
    // Now and then something else in the lock's place.
    if (kind % 8 == 5) {
      const Thing thing = kEveryThing[in.byte() % std::size(kEveryThing)];
      Things(listAt.parent_path(), root_ / "out").make(thing, fs::path(listAt).replace_extension(".LCK").filename().string());
      planted += ", with " + std::string(ThingName(thing)) + " as its lock";
    }
    const std::string before = ours ? outside(place.tree) : outside(program());
    const fs::path here = fs::current_path();
    if (::chdir(program().c_str()) != 0) return "cannot enter the program folder";
    bool aside = false;
    // A list that holds the start (a FIFO waited on) fails here rather than hang the run.
    static const char* held = nullptr;
    held = "a save list held its finishing for 20 seconds\n";
    std::signal(SIGALRM, [](int) {
      [[maybe_unused]] const ssize_t n = ::write(2, held, std::char_traits<char>::length(held));
      ::_exit(3);
    });
    ::alarm(20);
    const bool finished =
        SaveListRecover(place.list, ours && place.tree != listAt.parent_path() ? place.tree : fs::path(), &aside);
    ::alarm(0);
    if (::chdir(here.c_str()) != 0) return "cannot leave the program folder";
    SaveListsSetAside();
    std::string why;
    std::error_code ec;
    if (!finished) why = "left for the next start";
    else if (ours && fs::exists(fs::symlink_status(listAt, ec))) why = "still there";
    else if (!ours && aside) why = "another program folder's list set aside";
    else if ((ours ? outside(place.tree) : outside(program())) != before)
      why = "changed outside its tree:\n" + (ours ? outside(place.tree) : outside(program()));
    return why.empty() ? why : why + "\n" + place.list.string() + " (" + planted + "):\n" + text;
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
        "P " + Hex(prog + "DATA/" + DeepFolder() + "F.TXT") + " 1 " + Hex("xyz"),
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
                                      "..", ".", "LNK.DBF", "LNK.DBF.~zano1", "prog", "F.TXT.~zano1",
                                      "K5.DBF", "K6.DBF", "K7.DBF", "K4.DBF", "K5.DBF.~zano1", "K7.DBF.~zano1",
                                      "K4.DBF.~zano1", "OTHER", "other"};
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

  static constexpr int kDeep = 17;
  inline static const std::string kDeepName = std::string(240, 'D');
  std::filesystem::path root_;
};

}  // namespace zano::fuzz
