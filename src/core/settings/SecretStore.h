#pragma once
// Home-trade passwords of broker accounts, kept in the settings store and never in the
// program folder: a back-up, the data CD or a copied folder carries none.
//
// Each password is sealed (libsodium's secretbox) under a key derived from the random
// secret beside the settings store (RememberSecret) with a context of its own, and filed
// under a name made from the broker folder's full path and the account number, so that
// another program folder finds nothing. The login ID is sealed with the password: a
// password stored for one login ID is not given out for another. Nothing here logs or
// shows a password.
//
// Texts are CP932.
#include <string>

namespace zano {

// Stores the password of account `account` of `folder` for `loginId`; an empty password
// removes what is stored. False when it could not be stored (no settings store).
bool SecretSave(const std::string& folder, int account, const std::string& loginId, const std::string& password);
// The password stored for this account and login ID; empty when none is, when it was
// stored for another login ID, or when it cannot be opened (the secret was made anew).
std::string SecretRead(const std::string& folder, int account, const std::string& loginId);
// Whether a password is stored for this account and login ID.
bool SecretStored(const std::string& folder, int account, const std::string& loginId);
// Removes the account's password, whatever login ID it was stored for.
void SecretRemove(const std::string& folder, int account);
// The password of account `from` stored for account `to` too (with its login ID); an
// account without one leaves `to` without one.
void SecretCopy(const std::string& folder, int from, int to);

}  // namespace zano
