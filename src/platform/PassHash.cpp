/*
 * Makes and checks salted password slots, random tokens and keyed digests with libsodium.
 * passSlotMake and passSlotMatches both go through hashWith, so a slot is checked by hashing the
 * typed password again under the salt in its first bytes. When the library fails, the makers
 * return an empty string and the check reports no match.
 */
#include "PassHash.h"

#include <sodium.h>

#include <array>
#include <cstring>

namespace zano {
namespace {

constexpr std::size_t kSaltLength = 4;
constexpr std::size_t kHashLength = kPassSlotLength - kSaltLength;
constexpr char kSaltTag[] = "zano-pass-v1";  // fills the stored salt to Argon2's 16 bytes
// sizeof counts the closing NUL, hence the - 1: 4 + 13 - 1 = 16.
static_assert(kSaltLength + sizeof kSaltTag - 1 == crypto_pwhash_SALTBYTES);
constexpr unsigned long long kOpsLimit = 2;
constexpr std::size_t kMemLimit = 64u * 1024u * 1024u;

bool ready() {
  // sodium_init() gives 1 when already initialised, so only a negative result is a failure; the
  // static keeps the first answer.
  static const bool ok = sodium_init() >= 0;
  return ok;
}

// `salt` must hold at least 4 bytes and `out` have room for 16. Neither is checked here, and
// callers test ready() first.
bool hashWith(std::string_view salt, std::string_view password, unsigned char* out) {
  std::array<unsigned char, crypto_pwhash_SALTBYTES> full{};
  std::memcpy(full.data(), salt.data(), kSaltLength);
  std::memcpy(full.data() + kSaltLength, kSaltTag, sizeof kSaltTag - 1);
  return crypto_pwhash(out, kHashLength, password.data(), password.size(), full.data(), kOpsLimit,
                       kMemLimit, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

}  // namespace

std::string passSlotMake(std::string_view password) {
  if (!ready()) return {};
  std::string slot(kPassSlotLength, ' ');
  do {
    randombytes_buf(slot.data(), kSaltLength);
    if (!hashWith(std::string_view(slot).substr(0, kSaltLength), password,
                  reinterpret_cast<unsigned char*>(slot.data() + kSaltLength)))
      return {};
  } while (passSlotEmpty(slot));  // 20 blanks would read as no password at all
  return slot;
}

bool passSlotMatches(std::string_view slot, std::string_view password) {
  // The length is checked before anything is cut from the slot, and blanks are turned away before
  // the costly hash.
  if (slot.size() != kPassSlotLength || passSlotEmpty(slot) || !ready()) return false;
  std::array<unsigned char, kHashLength> hash{};
  if (!hashWith(slot.substr(0, kSaltLength), password, hash.data())) return false;
  return sodium_memcmp(hash.data(), slot.data() + kSaltLength, kHashLength) == 0;
}

bool passSlotEmpty(std::string_view slot) {
  return slot.size() != kPassSlotLength || slot.find_first_not_of(' ') == std::string_view::npos;
}

std::string randomHex(std::size_t bytes) {
  if (!ready()) return {};
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), bytes);
  // sodium_bin2hex also writes a closing NUL: 16 bytes need 33 characters, and pop_back() leaves
  // 32.
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), bytes);
  hex.pop_back();
  return hex;
}

std::string keyedDigestHex(std::string_view key, std::string_view message) {
  if (!ready() || key.size() < crypto_generichash_KEYBYTES_MIN ||
      key.size() > crypto_generichash_KEYBYTES_MAX)
    return {};
  std::array<unsigned char, 16> digest{};
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(message.data()),
                     message.size(), reinterpret_cast<const unsigned char*>(key.data()), key.size());
  std::string hex(digest.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  hex.pop_back();
  return hex;
}

bool sameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Two empty texts are equal, decided without handing over data pointers that may be null.
  return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace zano
