#include "PamTestServices.h"
#include "QStringPrinting.h"

#include "text/MessageText.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

struct Check {
    bool passed;
    QString error;
};

Check check(const QString& account, const QString& password)
{
    Check result;
    result.passed = CheckAccountPassword(account, password, &result.error);
    return result;
}

// A refusal's line is the program's; PAM's own words are its detail.
TEST(AccountPasswordTest, OnlyTheAccountsOwnPasswordPasses)
{
    PamTestServices::setUp();
    struct Case {
        const char* name;
        QString account;
        QString password;
        bool passes;
    };
    const Case cases[] = {
        {"own password", PamTestServices::Account, QString::fromUtf8(PamTestServices::Password), true},
        {"another account's own", PamTestServices::OtherAccount, PamTestServices::OtherPassword, true},
        {"wrong password", PamTestServices::Account, "пароль-2", false},
        {"another account's password", PamTestServices::Account, PamTestServices::OtherPassword, false},
        {"empty password", PamTestServices::Account, "", false},
        {"unknown account", "sidorov", QString::fromUtf8(PamTestServices::Password), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Check result = check(c.account, c.password);
        EXPECT_EQ(result.passed, c.passes);
        if (c.passes) {
            EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        } else {
            EXPECT_EQ(MessageLine(result.error), QStringLiteral("Пароль не подошёл"));
            EXPECT_FALSE(MessageDetail(result.error).isEmpty());
        }
    }
}

// Without a file of the program's own service PAM reads the rules of its
// service "other", as libpam does with /etc/pam.d. Run apart: a process
// has one set of services.
TEST(AccountPasswordWithoutItsOwnService, FallsBackToOther)
{
    PamTestServices::setUp("other");
    EXPECT_TRUE(check(PamTestServices::Account, QString::fromUtf8(PamTestServices::Password)).passed);
    const Check refused = check(PamTestServices::Account, "пароль-2");
    EXPECT_FALSE(refused.passed);
    EXPECT_EQ(MessageLine(refused.error), QStringLiteral("Пароль не подошёл"));
}

} // namespace
