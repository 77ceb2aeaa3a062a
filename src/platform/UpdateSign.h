#pragma once
// Signed program updates: beside each update archive the maker's server keeps a ".SIG"
// file of three lines: the archive's file name, the release the archive brings (a
// decimal number) and the base64 of an Ed25519 signature over "ZANO-UPDATE", the name,
// the release and the archive's bytes, each of the first three closed by a LF. Binding
// the name into the signature keeps the pair checkable after it has been copied under
// another name and stops one signed archive from standing in for another; binding the
// release lets the program refuse any archive that is not newer than itself, so that
// whoever answers for the server cannot bring back an older signed release, under its
// own name or another.
//
// Names are file names only (bytes as they stand); keys are raw 32-byte Ed25519 keys.
#include <filesystem>
#include <string>
#include <string_view>

namespace zano {

// The release this build is. An update is only ever forward: an archive is staged and
// offered only when its signed release is above this one.
inline constexpr int kBuildRelease = 66;
// Releases are 1 .. kUpdateReleaseMax.
inline constexpr int kUpdateReleaseMax = 999999;

// A release as a ".SIG" file writes it: decimal digits without a leading zero, 1 ..
// kUpdateReleaseMax; 0 for any other text.
int UpdateReleaseRead(std::string_view text);

inline constexpr std::size_t kUpdateKeyBytes = 32;
inline constexpr std::size_t kUpdateSecretBytes = 64;

// The maker's public key, built into the program.
std::string UpdatePublicKey();

// What is signed: "ZANO-UPDATE", LF, the name, LF, the release in decimal, LF, the
// archive's bytes.
std::string UpdateSignedText(std::string_view name, int release, std::string_view archive);

// The ".SIG" text of an archive: name LF release LF base64 LF. Empty when the secret key
// is not one or the release is out of range.
std::string UpdateSign(std::string_view name, int release, std::string_view archive, std::string_view secretKey);

// A new key pair (raw bytes): false when the library cannot start.
bool UpdateKeyPair(std::string& publicKey, std::string& secretKey);

// The release `sigText` (a ".SIG" file's text, lines closed by LF or CR LF) signs for when
// it names `name` and holds a valid signature of `name`, that release and `archive` under
// `publicKey` (empty: the built-in key); 0 when it does not.
int UpdateSignedRelease(std::string_view name, std::string_view archive, std::string_view sigText,
                        std::string_view publicKey = {});

// True when the signature holds (UpdateSignedRelease) for a release above `above`, which
// is this build's own unless a caller says otherwise.
bool UpdateVerify(std::string_view name, std::string_view archive, std::string_view sigText,
                  std::string_view publicKey = {}, int above = kBuildRelease);

// The same for a pair of files: the archive and its ".SIG" beside it (the archive's path
// with ".SIG" for ".LZH"), both read whole. `name` is the name the signature must carry
// (the name the server gave, before any copy). An empty `publicKey` is the built-in one.
bool UpdateVerifyFiles(const std::filesystem::path& archive, const std::filesystem::path& sig, std::string_view name,
                       std::string_view publicKey = {}, int above = kBuildRelease);

// A staged pair, copied under names of its own: the name the signature must carry is the
// ".SIG" file's first line, which must itself be a plain update name (UpdateNamePlain).
bool UpdateVerifyStaged(const std::filesystem::path& archive, const std::filesystem::path& sig,
                        std::string_view publicKey = {}, int above = kBuildRelease);
// The release a staged pair's signature holds for (as UpdateVerifyStaged checks it), 0
// when it does not hold; `signedName` (when given) receives the name it holds for.
int UpdateStagedRelease(const std::filesystem::path& archive, const std::filesystem::path& sig,
                        std::string_view publicKey = {}, std::string* signedName = nullptr);

// A downloaded update stands staged in the program folder as one set: the delta
// "ZANO-NEW.LZH" with its "ZANO-NEW.SIG" and, when the full set was fetched,
// "ZANO-INI.LZH" with "ZANO-INI.SIG". The updater installs every staged archive, so the
// set is written by one commit (text/SaveList.h) whose list is this file; the start
// finishes or throws away what a crash left of it before it looks at the set.
inline constexpr const char* kUpdateStageList = "ZANO-SET.LST";
// Whether a delta of signed release `delta` belongs beside a full set of signed release
// `full` (0: that half is not there): a delta older than its full set would take back
// part of what the set brings.
constexpr bool UpdateSetFits(int full, int delta) { return full == 0 || delta == 0 || delta >= full; }

// The staged names of the two halves (without ".LZH" or ".SIG").
inline constexpr const char* kUpdateDeltaStage = "ZANO-NEW";
inline constexpr const char* kUpdateFullStage = "ZANO-INI";

// The release a delta archive's name carries: "ZANO3", the release in decimal, "V.LZH"
// ("ZANO3100V.LZH": 100); 0 for any other name. Names are compared by it, never as
// text: "ZANO37V.LZH" sorts after this build's.
int UpdateDeltaRelease(std::string_view name);

// Whether an archive signed under `name` for `release` may stand as the staged half
// `stage` (kUpdateDeltaStage or kUpdateFullStage). The roles come from the server's
// "name" file, which nobody signs, so they are taken from what was signed: the delta
// only under a delta name (UpdateDeltaRelease) of the very release it is signed for, the
// full set only under a name that is no delta name in any case of its letters (local
// names are matched without regard to case), so that one archive never stands as both.
bool UpdateStageFits(std::string_view stage, std::string_view name, int release);

// A plain update archive name: letters, digits, "_" and "-", ending in ".LZH" (any case
// of the letters), nothing before it empty. Nothing else may name a local file or a URL.
bool UpdateNamePlain(std::string_view name);

// Base64 (standard alphabet, padded) of bytes, and back; back gives false on bad text.
std::string UpdateBase64(std::string_view bytes);
bool UpdateBase64Decode(std::string_view text, std::string& bytes);

}  // namespace zano
