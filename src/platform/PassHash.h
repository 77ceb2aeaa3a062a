#pragma once
// Password slots: how a password is kept in a fixed 20-byte field so that the field
// tells whether a typed password is the right one but never what the password is.
//
// A slot is 20 bytes: 4 random salt bytes, then the first 16 bytes of Argon2id
// (libsodium, 2 passes over 64 MiB) of the password, salted with those 4 bytes
// followed by the 12 bytes "zano-pass-v1". The parameters are fixed here because
// the slots already written must keep matching. 20 blanks are an empty slot. The
// bytes may take any value, so a slot is always read as exactly 20 bytes.
//
// Beside the slots, short random tokens and keyed digests for remembering a login
// without keeping the password.
#include <cstddef>
#include <string>
#include <string_view>

namespace zano {

inline constexpr std::size_t kPassSlotLength = 20;

// The slot bytes of `password` (any bytes; the program passes CP932 text), with a new
// random salt each time, so two equal passwords give different slots. Empty only when
// the hash cannot be computed (out of memory).
std::string passSlotMake(std::string_view password);

// True when `slot` is the slot of `password`. An empty slot or one of another length
// matches nothing.
bool passSlotMatches(std::string_view slot, std::string_view password);

// True for a slot of 20 blanks (and for anything that is not 20 bytes long).
bool passSlotEmpty(std::string_view slot);

// `bytes` random bytes as lower-case hexadecimal text.
std::string randomHex(std::size_t bytes);

// A 16-byte keyed BLAKE2b digest of `message` as hexadecimal text; the key must be 16
// to 64 bytes long (empty result otherwise).
std::string keyedDigestHex(std::string_view key, std::string_view message);

// Compares two texts in a time that does not depend on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace zano
