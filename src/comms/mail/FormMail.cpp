#include "mail/FormMail.h"

namespace zano {

void MailInstall() {}

}  // namespace zano
