#include "data/SystemAccount.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

// Through the reentrant lookups, so that any thread may ask.
template <class Lookup>
std::optional<TSystemAccount> accountFound(Lookup lookup)
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : size_t(16384));
    passwd entry{};
    passwd* found = nullptr;
    if (lookup(&entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    // The full name is the first of the GECOS field's comma-separated parts.
    const QString fullName =
        found->pw_gecos ? QString::fromLocal8Bit(found->pw_gecos).section(u',', 0, 0).trimmed() : QString();
    return TSystemAccount{QString::fromLocal8Bit(found->pw_name), fullName};
}

} // namespace

std::optional<TSystemAccount> CurrentSystemAccount()
{
    const uid_t user = ::geteuid();
    return accountFound([user](passwd* entry, char* buffer, size_t size, passwd** found) {
        return ::getpwuid_r(user, entry, buffer, size, found);
    });
}

std::optional<TSystemAccount> SystemAccountNamed(const QString& login)
{
    const QByteArray name = login.toLocal8Bit();
    return accountFound([&name](passwd* entry, char* buffer, size_t size, passwd** found) {
        return ::getpwnam_r(name.constData(), entry, buffer, size, found);
    });
}

QString CurrentAccountText()
{
    const std::optional<TSystemAccount> account = CurrentSystemAccount();
    if (!account)
        return QStringLiteral("uid %1").arg(::geteuid());
    const QString& login = account->login;
    const QString& fullName = account->fullName;
    return fullName.isEmpty() || fullName == login ? login : QStringLiteral("%1 (%2)").arg(login, fullName);
}
