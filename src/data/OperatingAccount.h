#pragma once

#include <QString>

// The operating system's account the program runs under, with its full name
// where the account has one: "ivanova (Иванова Мария)", or "ivanova". The
// environment is the user's to change, so it names nobody: the account comes
// from the system's user database.
QString OperatingAccountText();
