#pragma once

#include <QString>

#include <optional>

// An operating system's account as the system's user database (NSS) has it:
// its login and the full name of its GECOS field, empty where it holds none.
struct TSystemAccount {
    QString login;
    QString fullName;
};

// The account the program runs under; nullopt when the database knows none for its user id.
std::optional<TSystemAccount> CurrentSystemAccount();
// The account of this login; nullopt when there is none.
std::optional<TSystemAccount> SystemAccountNamed(const QString& login);

// The account the program runs under as the trail and the reports name it,
// with its full name where it has one: "ivanova (Иванова Мария)", or
// "ivanova"; "uid 1000" when the database knows none. The environment is the
// user's to change, so it names nobody.
QString CurrentAccountText();
