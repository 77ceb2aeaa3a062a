#pragma once
// The support mail window "作者とのメール".
namespace zano {

// Puts the mail window into the opener table.
void MailInstall();

}  // namespace zano
