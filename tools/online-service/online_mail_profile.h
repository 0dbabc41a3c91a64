#pragma once
// The trade service's mail registrations, for the mail settings' tests:
// a profile record (100 bytes) whose address at byte 36 is not empty is a
// mail request. With 0xFFFF at byte 98 it registers the address: the
// service "mails" a seven-digit code, the record's random code (byte 96)
// then four digits of its own, and replies {0, 1}. With a number there it
// confirms: the four digits of the code mailed to that player (by pid)
// give {0, 0}, any other number {0, 3}; no registration waiting gives
// {0, 1}.
//   --exchange-mail FILE   mail requests are served so; each mailed code
//       is appended to FILE as a line "PID ADDRESS CODE".
//   --exchange-mail-confirm A,B   every confirmation is answered with the
//       two words A and B instead (the refusals after a registration);
//       "exit" ends the service at the confirmation instead.
// Other replies (the refusals' words, sizes, silence) come from
// --exchange-reply setProfile=MODE as for every request.
#include <string>

// True when it took the option.
bool MailProfileOption(const std::string &option, const char *value);
// True when the record is a mail request and mail requests are served;
// reply is then the answer.
bool MailProfileServe(int pid, const std::string &body, std::string *reply);
