#pragma once

#include <QString>

// The PAM service a signer's password is checked under: the rules of
// /etc/pam.d/korvi-monitor, or PAM's "other" where there is no such file.
inline constexpr char SigningPamService[] = "korvi-monitor";

// Whether `password` is the account's own: PAM's authentication and its
// account management both accept it under SigningPamService. When not,
// `error` says why in one Russian line, what PAM's modules said as its
// detail. PAM may take seconds (a wrong password is answered after a
// delay): call it off the UI thread.
bool CheckAccountPassword(const QString& account, const QString& password, QString* error);
