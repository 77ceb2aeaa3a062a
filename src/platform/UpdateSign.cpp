// Ed25519 signatures of the program's update archives, over libsodium.
#include "UpdateSign.h"
#include "ReadFile.h"

#include <sodium.h>

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zano {

namespace {

// The maker's signing key, public half (the secret half never leaves the maker; a new
// pair comes from tools/updatesign).
constexpr unsigned char kMakerKey[kUpdateKeyBytes] = {
    0x84, 0xad, 0x6b, 0xdc, 0x1a, 0x82, 0x8f, 0x5b, 0x7a, 0x41, 0xde, 0x21, 0xf2, 0xb6, 0xaf, 0xa0,
    0xce, 0xbc, 0x2f, 0x23, 0x0a, 0x16, 0x32, 0x88, 0xaa, 0xeb, 0x9c, 0x0f, 0xe4, 0x94, 0x87, 0x24,
};

// sodium_init returns 0 the first time, 1 when already done and -1 on failure, so every function
// that needs the library can call this again.
bool Ready() { return sodium_init() >= 0; }

// The whole of a file; false when it is none or could not be read whole, so that a read
// error never passes for a shorter file.
bool ReadWhole(const std::filesystem::path& path, std::string& bytes) {
  return ReadFileWhole(path, bytes) == ReadStatus::Ok;
}

// Opens every signed text, so a signature the same key made over other data does not pass for one
// over an update.
constexpr std::string_view kSignedTag = "ZANO-UPDATE";

// The next line of `text` from `pos`, without its LF or CR LF.
std::string_view Line(std::string_view text, std::size_t& pos) {
  // Once the text is used up, pos stays at its size and each further call gives an empty line, so
  // a signature text with too few lines fails the checks on its values.
  const std::size_t end = text.find('\n', pos);
  std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
  pos = end == std::string_view::npos ? text.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

int UpdateReleaseRead(std::string_view text) {
  // The limit of six digits also keeps the sum below well inside an int. Refusing a leading zero
  // leaves one spelling per release: "67" gives 6, then 67, while "067" gives 0.
  if (text.empty() || text.size() > 6 || text[0] == '0') return 0;
  int release = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    release = release * 10 + (c - '0');
  }
  return release <= kUpdateReleaseMax ? release : 0;
}

std::string UpdatePublicKey() { return std::string(reinterpret_cast<const char*>(kMakerKey), kUpdateKeyBytes); }

// Signing and checking both build their text here, so any change to these bytes makes existing
// signatures fail. The archive comes last and so needs no length or closing mark.
std::string UpdateSignedText(std::string_view name, int release, std::string_view archive) {
  std::string text(kSignedTag);
  text += '\n';
  text += name;
  text += '\n';
  text += std::to_string(release);
  text += '\n';
  text += archive;
  return text;
}

std::string UpdateBase64(std::string_view bytes) {
  if (!Ready()) return {};
  // This length counts the closing NUL: a 64-byte signature gives 88 characters and a size of 89.
  const std::size_t size = sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  std::string text(size, '\0');
  sodium_bin2base64(text.data(), size, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(size - 1);  // the closing NUL
  return text;
}

bool UpdateBase64Decode(std::string_view text, std::string& bytes) {
  if (!Ready()) return false;
  // Decoded bytes are never more than the characters they came from, so this room is enough; it is
  // cut to the real size at the end. After a false return the contents mean nothing.
  bytes.assign(text.size(), '\0');
  std::size_t size = 0;
  const char* end = nullptr;
  // No characters are set to be ignored, and the decoder may stop early without an error, so the
  // end pointer must also have reached the end of the text.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(), nullptr,
                        &size, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return false;
  bytes.resize(size);
  return true;
}

bool UpdateKeyPair(std::string& publicKey, std::string& secretKey) {
  if (!Ready()) return false;
  publicKey.assign(crypto_sign_PUBLICKEYBYTES, '\0');
  secretKey.assign(crypto_sign_SECRETKEYBYTES, '\0');
  crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                      reinterpret_cast<unsigned char*>(secretKey.data()));
  return true;
}

std::string UpdateSign(std::string_view name, int release, std::string_view archive, std::string_view secretKey) {
  // The range is the one UpdateReleaseRead accepts; a signature for a release outside it could
  // never be verified.
  if (!Ready() || secretKey.size() != crypto_sign_SECRETKEYBYTES || release < 1 || release > kUpdateReleaseMax)
    return {};
  const std::string text = UpdateSignedText(name, release, archive);
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       reinterpret_cast<const unsigned char*>(secretKey.data()));
  return std::string(name) + "\n" + std::to_string(release) + "\n" +
         UpdateBase64({reinterpret_cast<const char*>(signature), sizeof signature}) + "\n";
}

int UpdateSignedRelease(std::string_view name, std::string_view archive, std::string_view sigText,
                        std::string_view publicKey) {
  // publicKey is only a view, so the built-in key's string must live until the function returns.
  const std::string builtIn = publicKey.empty() ? UpdatePublicKey() : std::string();
  if (publicKey.empty()) publicKey = builtIn;
  if (!Ready() || publicKey.size() != crypto_sign_PUBLICKEYBYTES || name.empty()) return 0;
  std::size_t pos = 0;
  if (Line(sigText, pos) != name) return 0;
  const int release = UpdateReleaseRead(Line(sigText, pos));
  std::string signature;
  // libsodium reads a fixed number of signature bytes from a bare pointer, so the size is checked
  // before the call.
  if (release == 0 || !UpdateBase64Decode(Line(sigText, pos), signature) || signature.size() != crypto_sign_BYTES)
    return 0;
  const std::string text = UpdateSignedText(name, release, archive);
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                     reinterpret_cast<const unsigned char*>(publicKey.data())) == 0
             ? release
             : 0;
}

bool UpdateVerify(std::string_view name, std::string_view archive, std::string_view sigText,
                  std::string_view publicKey, int above) {
  const int release = UpdateSignedRelease(name, archive, sigText, publicKey);
  // The first test keeps a failed check, which is 0, from passing when above is negative. With
  // above at 66, release 66 is refused and 67 passes.
  return release > 0 && release > above;
}

bool UpdateVerifyFiles(const std::filesystem::path& archive, const std::filesystem::path& sig, std::string_view name,
                       std::string_view publicKey, int above) {
  std::string bytes, sigText;
  return ReadWhole(archive, bytes) && ReadWhole(sig, sigText) && UpdateVerify(name, bytes, sigText, publicKey, above);
}

int UpdateStagedRelease(const std::filesystem::path& archive, const std::filesystem::path& sig,
                        std::string_view publicKey, std::string* signedName) {
  // Cleared first, so that every failure leaves the caller an empty name.
  if (signedName) signedName->clear();
  std::string bytes, sigText;
  if (!ReadWhole(archive, bytes) || !ReadWhole(sig, sigText)) return 0;
  std::size_t pos = 0;
  const std::string name(Line(sigText, pos));
  // The name comes from the signature file itself, so it must be plain before it is checked and
  // handed out.
  const int release = UpdateNamePlain(name) ? UpdateSignedRelease(name, bytes, sigText, publicKey) : 0;
  if (release > 0 && signedName) *signedName = name;
  return release;
}

int UpdateDeltaRelease(std::string_view name) {
  constexpr std::string_view kHead = "ZANO3", kTail = "V.LZH";
  // The size test leaves at least one character between head and tail and keeps them from
  // overlapping. "ZANO37V.LZH" has 11 characters, 10 of them fixed, and gives 7.
  if (name.size() <= kHead.size() + kTail.size() || !name.starts_with(kHead) || !name.ends_with(kTail)) return 0;
  return UpdateReleaseRead(name.substr(kHead.size(), name.size() - kHead.size() - kTail.size()));
}

bool UpdateStageFits(std::string_view stage, std::string_view name, int release) {
  // Without this, a release of 0 would equal the 0 that UpdateDeltaRelease gives for a name that
  // is no delta.
  if (release <= 0) return false;
  if (stage == kUpdateDeltaStage) return UpdateDeltaRelease(name) == release;
  if (stage != kUpdateFullStage) return false;
  // UpdateDeltaRelease minds case, so the name is raised first: "zano367v.lzh" becomes a delta
  // name for 67 and is refused as a full set.
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return UpdateNamePlain(name) && UpdateDeltaRelease(upper) == 0;
}

bool UpdateVerifyStaged(const std::filesystem::path& archive, const std::filesystem::path& sig,
                        std::string_view publicKey, int above) {
  const int release = UpdateStagedRelease(archive, sig, publicKey);
  return release > 0 && release > above;
}

bool UpdateNamePlain(std::string_view name) {
  constexpr std::string_view kTail = ".LZH";
  if (name.size() <= kTail.size()) return false;
  // The stem holds at least one character here, since a bare ".LZH" was refused above.
  const std::string_view stem = name.substr(0, name.size() - kTail.size());
  for (std::size_t i = 0; i < kTail.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(name[stem.size() + i])) != kTail[i]) return false;
  // The test against 0x80 keeps out bytes a locale might call letters. Dots and slashes fail too,
  // so the name cannot carry a path.
  for (unsigned char c : stem)
    if (!(c < 0x80 && std::isalnum(c)) && c != '_' && c != '-') return false;
  return true;
}

}  // namespace zano
