#include "data/OperatingAccount.h"

#include <pwd.h>
#include <unistd.h>

QString OperatingAccountText()
{
    const passwd* account = ::getpwuid(::geteuid());
    if (!account)
        return QStringLiteral("uid %1").arg(::geteuid());
    const QString login = QString::fromLocal8Bit(account->pw_name);
    const QString fullName =
        account->pw_gecos ? QString::fromLocal8Bit(account->pw_gecos).section(u',', 0, 0).trimmed() : QString();
    return fullName.isEmpty() || fullName == login ? login : QStringLiteral("%1 (%2)").arg(login, fullName);
}
