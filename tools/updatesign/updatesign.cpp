// The maker's side of signed program updates: a key pair, and the ".SIG" file that goes
// beside each update archive on the server, binding the archive's name and the release
// it brings. Keys are written as base64 text, the secret one readable by its owner alone
// whatever the umask; the public key's bytes are what the program builds in.
#include "AtomicFile.h"
#include "ReadFile.h"
#include "UpdateSign.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The whole of a file; false when it is none or could not be read whole, so that a read
// error never passes for a shorter file.
bool ReadWhole(const fs::path& path, std::string& bytes) {
  return zano::ReadFileWhole(path, bytes) == zano::ReadStatus::Ok;
}

std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

int Usage() {
  std::cerr << "usage: updatesign keygen <public-key-file> <secret-key-file>\n"
               "       updatesign sign <secret-key-file> <release> <archive.LZH>\n"
               "  <release>: the release the archive brings the program to (this build: "
            << zano::kBuildRelease << "); the program takes only releases above its own\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "keygen" && argc == 4) {
    std::string pub, sec;
    if (!zano::UpdateKeyPair(pub, sec)) return 1;
    // Each written whole under a temporary name and renamed, so a failure leaves no half
    // key; the secret one is 0600 from its first byte on.
    if (!zano::replaceFile(argv[3], zano::UpdateBase64(sec) + "\n", zano::FileAccess::OwnerOnly) ||
        !zano::replaceFile(argv[2], zano::UpdateBase64(pub) + "\n")) {
      std::cerr << "updatesign: cannot write the keys\n";
      return 1;
    }
    // The bytes to build into the program.
    for (std::size_t i = 0; i < pub.size(); ++i)
      std::printf("0x%02x,%s", static_cast<unsigned char>(pub[i]), i % 8 == 7 ? "\n" : " ");
    return 0;
  }
  if (command == "sign" && argc == 5) {
    std::string secText, secret, archive;
    if (!ReadWhole(argv[2], secText) || !zano::UpdateBase64Decode(Trim(secText), secret)) {
      std::cerr << "updatesign: cannot read the secret key\n";
      return 1;
    }
    const int release = zano::UpdateReleaseRead(argv[3]);
    if (release == 0) {
      std::cerr << "updatesign: " << argv[3] << " is no release (1 .. " << zano::kUpdateReleaseMax << ")\n";
      return 2;
    }
    const fs::path path = argv[4];
    if (!ReadWhole(path, archive)) {
      std::cerr << "updatesign: cannot read " << path << "\n";
      return 1;
    }
    const std::string name = path.filename().string();
    if (!zano::UpdateNamePlain(name)) {
      std::cerr << "updatesign: " << name << " is no update archive name (letters, digits, _ and -, then .LZH)\n";
      return 1;
    }
    const std::string sig = zano::UpdateSign(name, release, archive, secret);
    fs::path sigPath = path;
    sigPath.replace_extension(".SIG");
    if (sig.empty() || !zano::replaceFile(sigPath, sig)) {
      std::cerr << "updatesign: cannot sign " << path << "\n";
      return 1;
    }
    return 0;
  }
  return Usage();
}
