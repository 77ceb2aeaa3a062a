// The maker's side of signed program updates: a key pair, and the ".SIG" file that goes
// beside each update archive on the server. Keys are written as base64 text; the public
// key's bytes are what the program builds in.
#include "UpdateSign.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

bool ReadWhole(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Written whole under a temporary name and renamed, so a failure leaves no half key.
bool WriteWhole(const fs::path& path, const std::string& bytes) {
  const fs::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  return !ec;
}

std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

int Usage() {
  std::cerr << "usage: updatesign keygen <public-key-file> <secret-key-file>\n"
               "       updatesign sign <secret-key-file> <archive.LZH>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string command = argv[1];
  if (command == "keygen") {
    std::string pub, sec;
    if (!zano::UpdateKeyPair(pub, sec)) return 1;
    if (!WriteWhole(argv[3], zano::UpdateBase64(sec) + "\n") || !WriteWhole(argv[2], zano::UpdateBase64(pub) + "\n")) {
      std::cerr << "updatesign: cannot write the keys\n";
      return 1;
    }
    // The bytes to build into the program.
    for (std::size_t i = 0; i < pub.size(); ++i)
      std::printf("0x%02x,%s", static_cast<unsigned char>(pub[i]), i % 8 == 7 ? "\n" : " ");
    return 0;
  }
  if (command == "sign") {
    std::string secText, secret, archive;
    if (!ReadWhole(argv[2], secText) || !zano::UpdateBase64Decode(Trim(secText), secret)) {
      std::cerr << "updatesign: cannot read the secret key\n";
      return 1;
    }
    const fs::path path = argv[3];
    if (!ReadWhole(path, archive)) {
      std::cerr << "updatesign: cannot read " << path << "\n";
      return 1;
    }
    const std::string name = path.filename().string();
    const std::string sig = zano::UpdateSign(name, archive, secret);
    fs::path sigPath = path;
    sigPath.replace_extension(".SIG");
    if (sig.empty() || !WriteWhole(sigPath, sig)) {
      std::cerr << "updatesign: cannot sign " << path << "\n";
      return 1;
    }
    return 0;
  }
  return Usage();
}
