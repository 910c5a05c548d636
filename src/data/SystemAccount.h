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
