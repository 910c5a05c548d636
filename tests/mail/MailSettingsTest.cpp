#include "QStringPrinting.h"
#include "mail/MailServer.h"
#include "mail/MailSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TMailSettings typicalSettings()
{
    return {QStringLiteral("smtp://mail.lab.local:587"), QStringLiteral("korvi"), QStringLiteral("korvi@lab.local"),
            {QStringLiteral("metrolog@lab.local"), QStringLiteral("дежурный@лаборатория.рф")}};
}

// The settings go to the program's file under Alarm/ and come back the same;
// the recipients are one line, as the user writes them.
TEST(MailSettingsTest, SettingsComeBackFromTheFileAsKept)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("korvi-monitor.ini"));
    {
        QSettings settings(path, QSettings::IniFormat);
        StoreMailSettings(settings, typicalSettings());
    }
    const QSettings settings(path, QSettings::IniFormat);
    EXPECT_EQ(StoredMailSettings(settings), typicalSettings());
    EXPECT_EQ(settings.value(QStringLiteral("Alarm/SmtpUrl")).toString(), QStringLiteral("smtp://mail.lab.local:587"));
    EXPECT_EQ(settings.value(QStringLiteral("Alarm/SmtpUser")).toString(), QStringLiteral("korvi"));
    EXPECT_EQ(settings.value(QStringLiteral("Alarm/From")).toString(), QStringLiteral("korvi@lab.local"));
    EXPECT_EQ(settings.value(QStringLiteral("Alarm/Recipients")).toString(),
              QStringLiteral("metrolog@lab.local, дежурный@лаборатория.рф"));

    const QSettings empty(folder.filePath(QStringLiteral("none.ini")), QSettings::IniFormat);
    EXPECT_EQ(StoredMailSettings(empty), TMailSettings());
    EXPECT_FALSE(StoredMailSettings(empty).configured());
}

TEST(MailSettingsTest, RecipientsAreSplitAtCommas)
{
    EXPECT_EQ(SplitMailRecipients(QStringLiteral(" a@x.ru ,, b@y.ru ,")),
              QStringList({QStringLiteral("a@x.ru"), QStringLiteral("b@y.ru")}));
    EXPECT_TRUE(SplitMailRecipients(QStringLiteral(" , ")).isEmpty());
}

// Mail goes out only with a server, a sender and at least one recipient.
TEST(MailSettingsTest, ConfiguredNeedsServerSenderAndRecipient)
{
    const auto without = [](auto change) {
        TMailSettings settings = typicalSettings();
        change(settings);
        return settings;
    };
    EXPECT_TRUE(typicalSettings().configured());
    EXPECT_TRUE(without([](TMailSettings& s) { s.user.clear(); }).configured());
    EXPECT_FALSE(without([](TMailSettings& s) { s.url.clear(); }).configured());
    EXPECT_FALSE(without([](TMailSettings& s) { s.from.clear(); }).configured());
    EXPECT_FALSE(without([](TMailSettings& s) { s.recipients.clear(); }).configured());
}

TEST(MailSettingsTest, ServerUrlsNameTheirTlsPortAndCertificate)
{
    struct Case {
        const char* url;
        bool implicitTls;
        const char* address;
        const char* caFile;
    };
    const Case cases[] = {
        {"smtp://mail.lab.local", false, "mail.lab.local:25", ""},
        {"smtp://mail.lab.local:587/", false, "mail.lab.local:587", ""},
        {"SMTPS://mail.lab.local", true, "mail.lab.local:465", ""},
        {"smtp://10.0.0.5:2525?cacert=/etc/korvi/mail.crt", false, "10.0.0.5:2525", "/etc/korvi/mail.crt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        QString error;
        const std::optional<TMailServer> server = TMailServer::fromUrl(QString::fromUtf8(c.url), &error);
        ASSERT_TRUE(server) << error.toStdString();
        EXPECT_EQ(server->implicitTls, c.implicitTls);
        EXPECT_EQ(server->address(), QString::fromUtf8(c.address));
        EXPECT_EQ(server->caFile, QString::fromUtf8(c.caFile));
    }
}

// Each refusal is one Russian line saying what to change.
TEST(MailSettingsTest, UnusableSettingsAreRefusedWithTheReason)
{
    struct Case {
        const char* name;
        void (*change)(TMailSettings&);
        const char* reason;
    };
    const Case cases[] = {
        {"another scheme", [](TMailSettings& s) { s.url = QStringLiteral("http://mail.lab.local"); },
         "должен иметь вид smtp://сервер:порт или smtps://сервер:порт"},
        {"a password in the URL", [](TMailSettings& s) { s.url = QStringLiteral("smtp://korvi:secret@mail.lab.local"); },
         "Пароль в адресе почтового сервера открыт всем"},
        {"a user in the URL", [](TMailSettings& s) { s.url = QStringLiteral("smtp://korvi@mail.lab.local"); },
         "пользователь — в своём поле"},
        {"a path", [](TMailSettings& s) { s.url = QStringLiteral("smtp://mail.lab.local/inbox"); },
         "должен иметь вид smtp://"},
        {"another parameter", [](TMailSettings& s) { s.url = QStringLiteral("smtp://mail.lab.local?tls=no"); },
         "Неизвестный параметр адреса почтового сервера «tls»"},
        {"no server", [](TMailSettings& s) { s.url.clear(); }, "Не указан адрес почтового сервера"},
        {"no sender", [](TMailSettings& s) { s.from.clear(); }, "Не указан адрес отправителя"},
        {"a sender that is no address", [](TMailSettings& s) { s.from = QStringLiteral("Korvi <korvi@lab>"); },
         "Адрес отправителя «Korvi <korvi@lab>» не похож на адрес почты"},
        {"no recipient", [](TMailSettings& s) { s.recipients.clear(); }, "Не указан ни один получатель"},
        {"a recipient that is no address",
         [](TMailSettings& s) { s.recipients << QStringLiteral("metrolog"); },
         "Адрес получателя «metrolog» не похож на адрес почты"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMailSettings settings = typicalSettings();
        c.change(settings);
        const QString error = MailSettingsError(settings);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_FALSE(error.contains(QLatin1Char('\n'))) << error.toStdString();
    }
    EXPECT_EQ(MailSettingsError(typicalSettings()), QString());
    EXPECT_EQ(MailSettingsError(TMailSettings()), QString()) << "no e-mail at all is a choice";
}

} // namespace
