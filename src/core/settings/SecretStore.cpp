/*
 * Seals a password together with its login ID, turns the result into hex and files it as one value
 * of the Registry store. Saving goes from KeyName to Seal; reading goes from KeyName through
 * Stored to Open, and a failure at any step comes out as an empty text or false. The name and the
 * sealing key are both derived from the one remembered secret, so a new secret leaves old values
 * neither found nor readable. Registry works through its shared Key, which must be set right
 * before each save or delete.
 */
#include "settings/SecretStore.h"

#include "Application.h"
#include "NativePath.h"
#include "settings/ProcPASS.h"
#include "settings/Registry.h"

#include <sodium.h>

#include <array>
#include <filesystem>
#include <vector>

namespace zano {

namespace {

// The key-derivation context: the secret keys other things too.
constexpr char kContext[crypto_kdf_CONTEXTBYTES + 1] = "ZanoHome";
// Each id gives a subkey of its own. Changing either number cuts off what is already stored: the
// names would no longer match, or the boxes would no longer open.
constexpr std::uint64_t kSealKey = 1;
constexpr std::uint64_t kNameKey = 2;

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// sodium_init gives 0 the first time, 1 when it has run before and -1 on failure, hence the >= 0.
// The static runs it once and keeps the answer for the whole run.
bool Ready() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

// A subkey of the secret beside the settings store; false without one.
bool Derive(std::uint64_t id, bool make, Key& key) {
  if (!Ready()) return false;
  const std::string secret = RememberSecret(make);
  if (secret.empty()) return false;
  std::array<unsigned char, crypto_kdf_KEYBYTES> master{};
  // The secret may be of any length, while the derivation wants a master key of exactly
  // crypto_kdf_KEYBYTES, so it is hashed down to that size first.
  crypto_generichash(master.data(), master.size(), reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                     nullptr, 0);
  const int rc = crypto_kdf_derive_from_key(key.data(), key.size(), id, kContext, master.data());
  sodium_memzero(master.data(), master.size());
  return rc == 0;
}

// sodium_bin2hex also writes a closing NUL, so the buffer is one longer and loses it again: 16
// bytes need 33 characters and give 32 digits.
std::string Hex(const unsigned char* bytes, std::size_t n) {
  std::string hex(n * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, n);
  hex.pop_back();
  return hex;
}

// The settings key of an account: a keyed digest of the folder's full path and the
// account number, so the store names neither.
std::string KeyName(const std::string& folder, int account, bool make) {
  Key key{};
  if (!Derive(kNameKey, make, key)) return {};
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(nativePath(folder), ec).lexically_normal();
  // The NUL cannot occur in a path, so folder and number cannot run together: "a1" with account 2
  // and "a" with account 12 stay apart.
  const std::string binding = full.string() + '\0' + std::to_string(account);
  std::array<unsigned char, 16> digest{};
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(binding.data()),
                     binding.size(), key.data(), key.size());
  sodium_memzero(key.data(), key.size());
  return "HomeSecret." + Hex(digest.data(), digest.size());
}

// The login ID and the password of a stored value; false when it does not open.
bool Open(const std::string& value, std::string& loginId, std::string& password) {
  std::vector<unsigned char> box(value.size() / 2);
  std::size_t n = 0;
  // A value shorter than nonce and tag (24 + 16 bytes, 80 hex digits) must be turned away here,
  // since the unsigned subtractions below would wrap round to a huge size.
  if (value.empty() || sodium_hex2bin(box.data(), box.size(), value.data(), value.size(), nullptr, &n, nullptr) != 0 ||
      n < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
    return false;
  Key key{};
  if (!Derive(kSealKey, false, key)) return false;
  std::string plain(n - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                            box.data() + crypto_secretbox_NONCEBYTES, n - crypto_secretbox_NONCEBYTES,
                                            box.data(), key.data());
  sodium_memzero(key.data(), key.size());
  if (rc != 0) return false;
  // The first NUL parts the two: "abc", NUL, "xy" gives the login ID "abc" and the password "xy".
  // A login ID must therefore hold no NUL itself.
  const std::size_t nul = plain.find('\0');
  if (nul == std::string::npos) return false;
  loginId = plain.substr(0, nul);
  password = plain.substr(nul + 1);
  sodium_memzero(plain.data(), plain.size());
  return true;
}

bool Seal(const std::string& name, const std::string& loginId, const std::string& password) {
  Key key{};
  if (!Derive(kSealKey, true, key)) return false;
  std::string plain = loginId + '\0' + password;
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  // A fresh nonce for every save, because secretbox must not see one twice under the same key. It
  // stands unencrypted at the front of the box, where Open looks for it.
  randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), box.data(), key.data());
  sodium_memzero(key.data(), key.size());
  sodium_memzero(plain.data(), plain.size());
  Registry& reg = Reg();
  reg.Key = name;
  return reg.RegSave(Hex(box.data(), box.size()));
}

// An empty name (no subkey could be derived), an absent key and a store that cannot be read all
// give the empty text. The read also leaves `name` in the Registry's Key.
std::string Stored(const std::string& name) {
  if (name.empty()) return {};
  std::string value;
  if (!Reg().RegRead(name, value)) return {};
  return value;
}

}  // namespace

bool SecretSave(const std::string& folder, int account, const std::string& loginId, const std::string& password) {
  if (password.empty()) {
    SecretRemove(folder, account);
    return true;
  }
  KeepMemoryPrivate();
  const std::string name = KeyName(folder, account, true);
  return !name.empty() && Seal(name, loginId, password);
}

std::string SecretRead(const std::string& folder, int account, const std::string& loginId) {
  KeepMemoryPrivate();
  std::string id, password;
  if (!Open(Stored(KeyName(folder, account, false)), id, password) || id != loginId) return {};
  return password;
}

// The value is really opened rather than just looked up, so one that no longer opens, or belongs
// to another login ID, counts as not stored.
bool SecretStored(const std::string& folder, int account, const std::string& loginId) {
  std::string password = SecretRead(folder, account, loginId);
  const bool stored = !password.empty();
  sodium_memzero(password.data(), password.size());
  return stored;
}

// With nothing found under the name, or a store that cannot be read, it returns before a delete is
// tried.
void SecretRemove(const std::string& folder, int account) {
  const std::string name = KeyName(folder, account, false);
  if (name.empty() || Stored(name).empty()) return;
  Registry& reg = Reg();
  reg.Key = name;
  reg.RegDel();
}

// The password is opened and sealed again with a nonce of its own. A source that does not open
// counts as having none, so `to` does not keep an older password.
void SecretCopy(const std::string& folder, int from, int to) {
  std::string id, password;
  if (Open(Stored(KeyName(folder, from, false)), id, password))
    SecretSave(folder, to, id, password);
  else
    SecretRemove(folder, to);
  sodium_memzero(password.data(), password.size());
}

}  // namespace zano
