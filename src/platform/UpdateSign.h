#pragma once
// Signed program updates: beside each update archive the maker's server keeps a ".SIG"
// file of two lines, the archive's file name and the base64 of an Ed25519 signature over
// that name, a LF and the archive's bytes. Binding the name into the signature keeps the
// pair checkable after it has been copied under another name, and stops one signed
// archive from standing in for another.
//
// Names are file names only (bytes as they stand); keys are raw 32-byte Ed25519 keys.
#include <filesystem>
#include <string>
#include <string_view>

namespace zano {

inline constexpr std::size_t kUpdateKeyBytes = 32;
inline constexpr std::size_t kUpdateSecretBytes = 64;

// The maker's public key, built into the program.
std::string UpdatePublicKey();

// What is signed: name, LF, the archive's bytes.
std::string UpdateSignedText(std::string_view name, std::string_view archive);

// The ".SIG" text of an archive: name LF base64 LF. Empty when the secret key is not one.
std::string UpdateSign(std::string_view name, std::string_view archive, std::string_view secretKey);

// A new key pair (raw bytes): false when the library cannot start.
bool UpdateKeyPair(std::string& publicKey, std::string& secretKey);

// True when `sigText` (a ".SIG" file's text, lines closed by LF or CR LF) names `name`
// and holds a valid signature of `name` and `archive` under `publicKey`.
bool UpdateVerify(std::string_view name, std::string_view archive, std::string_view sigText,
                  std::string_view publicKey = {});

// The same for a pair of files: the archive and its ".SIG" beside it (the archive's path
// with ".SIG" for ".LZH"), both read whole. `name` is the name the signature must carry
// (the name the server gave, before any copy). An empty `publicKey` is the built-in one.
bool UpdateVerifyFiles(const std::filesystem::path& archive, const std::filesystem::path& sig, std::string_view name,
                       std::string_view publicKey = {});

// A staged pair, copied under names of its own: the name the signature must carry is the
// ".SIG" file's first line, which must itself be a plain update name (UpdateNamePlain).
bool UpdateVerifyStaged(const std::filesystem::path& archive, const std::filesystem::path& sig,
                        std::string_view publicKey = {});

// A plain update archive name: letters, digits, "_" and "-", ending in ".LZH" (any case
// of the letters), nothing before it empty. Nothing else may name a local file or a URL.
bool UpdateNamePlain(std::string_view name);

// Base64 (standard alphabet, padded) of bytes, and back; back gives false on bad text.
std::string UpdateBase64(std::string_view bytes);
bool UpdateBase64Decode(std::string_view text, std::string& bytes);

}  // namespace zano
