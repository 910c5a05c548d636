#include "archive/TArchiveLocation.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Engine = TArchiveLocation::Engine;

TEST(ArchiveLocationTest, UrlsNameAServerOrAFile)
{
    struct Case {
        const char* url;
        Engine engine;
        const char* database;
        const char* host;
        int port;
        const char* user;
        int statementTimeoutMs = 20000;
        QStringList libpqParameters = {};
    };
    const Case cases[] = {
        {"postgresql://korvi@db.lab/archive", Engine::Postgresql, "archive", "db.lab", 5432, "korvi"},
        {"postgresql://korvi@10.0.0.5:6543/logs", Engine::Postgresql, "logs", "10.0.0.5", 6543, "korvi"},
        {"postgres://127.0.0.1/archive?timeout=90", Engine::Postgresql, "archive", "127.0.0.1", 5432, "", 90000},
        // libpq's own parameters pass on, quoted for its connection string.
        {"postgresql://korvi@db.lab/archive?sslmode=verify-full&sslrootcert=/etc/ssl/lab%20ca.crt&timeout=30&"
         "connect_timeout=10&application_name=desk%203",
         Engine::Postgresql, "archive", "db.lab", 5432, "korvi", 30000,
         {"sslmode='verify-full'", "sslrootcert='/etc/ssl/lab ca.crt'", "connect_timeout='10'",
          "application_name='desk 3'"}},
        {"postgresql://korvi@db.lab/archive?application_name=it's%5Cme", Engine::Postgresql, "archive", "db.lab", 5432,
         "korvi", 20000, {"application_name='it\\'s\\\\me'"}},
        {"/var/lib/korvi/archive.sqlite", Engine::Sqlite, "/var/lib/korvi/archive.sqlite", "", 5432, ""},
        {"file:///srv/archive.sqlite", Engine::Sqlite, "/srv/archive.sqlite", "", 5432, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        QString error;
        const std::optional<TArchiveLocation> location = TArchiveLocation::fromUrl(QString::fromUtf8(c.url), &error);
        ASSERT_TRUE(location) << error.toStdString();
        EXPECT_EQ(location->engine, c.engine);
        EXPECT_EQ(location->database, QString::fromUtf8(c.database));
        EXPECT_EQ(location->host, QString::fromUtf8(c.host));
        EXPECT_EQ(location->port, c.port);
        EXPECT_EQ(location->user, QString::fromUtf8(c.user));
        EXPECT_EQ(location->statementTimeoutMs, c.statementTimeoutMs);
        EXPECT_EQ(location->libpqParameters, c.libpqParameters);
    }
}

TEST(ArchiveLocationTest, ARelativeFileIsTakenFromTheCurrentFolder)
{
    QString error;
    const std::optional<TArchiveLocation> location = TArchiveLocation::fromUrl(QStringLiteral("a/b.sqlite"), &error);
    ASSERT_TRUE(location);
    EXPECT_EQ(location->database, QDir::current().absoluteFilePath(QStringLiteral("a/b.sqlite")));
}

TEST(ArchiveLocationTest, WhatIsNoArchiveSaysWhy)
{
    struct Case {
        const char* url;
        const char* mentions;
    };
    const Case cases[] = {
        {"postgresql://korvi@db.lab", "postgresql://пользователь@сервер/база"},
        {"postgresql:///archive", "postgresql://пользователь@сервер/база"},
        {"mysql://korvi@db.lab/archive", "mysql"},
        {"postgresql://korvi@db.lab/archive?timeout=0", "timeout=0: нужно целое число секунд от 1 до 3600"},
        {"postgresql://korvi@db.lab/archive?timeout=5s", "timeout=5s"},
        {"postgresql://korvi@db.lab/archive?sslmod=require", "«sslmod»: допустимы timeout, sslmode"},
        {"postgresql://korvi@db.lab/archive?password=secret", "«password»"},
        {"postgresql://korvi@db.lab/archive?sslrootcert=a;b", "sslrootcert должен иметь значение без «;»"},
        {"postgresql://korvi@db.lab/archive?sslmode=", "sslmode должен иметь значение"},
        {"postgresql://korvi:secret@10.0.0.5:6543/logs", "впишите его в ~/.pgpass (или в файл из PGPASSFILE)"},
        {"", "Не указан файл архива"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        QString error;
        EXPECT_FALSE(TArchiveLocation::fromUrl(QString::fromUtf8(c.url), &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.mentions))) << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("secret"))) << error.toStdString();
    }
}

// The command line's URL first, then the user's setting, then the user's own file.
TEST(ArchiveLocationTest, TheCommandLineThenTheSettingThenTheUsersFileIsChosen)
{
    QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    const auto setting = [](const QString& url) {
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("korvi-monitor"),
                  QStringLiteral("korvi-monitor"))
            .setValue(QStringLiteral("archive/url"), url);
    };
    QString error;
    EXPECT_EQ(TArchiveLocation::chosen({}, &error)->database, TArchiveLocation::userDefault().database);

    setting(QStringLiteral("postgresql://korvi@db.lab/team"));
    EXPECT_EQ(TArchiveLocation::chosen({}, &error)->database, QStringLiteral("team"));
    EXPECT_EQ(TArchiveLocation::chosen(QStringLiteral("/srv/own.sqlite"), &error)->database,
              QStringLiteral("/srv/own.sqlite"));

    setting(QStringLiteral("mysql://korvi@db.lab/team"));
    EXPECT_FALSE(TArchiveLocation::chosen({}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("archive/url")) && error.contains(QStringLiteral("mysql")))
        << error.toStdString();

    // A password kept in the settings file is plain text there.
    setting(QStringLiteral("postgresql://korvi:secret@db.lab/team"));
    EXPECT_FALSE(TArchiveLocation::chosen({}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("archive/url")) && error.contains(QStringLiteral("~/.pgpass")))
        << error.toStdString();
}

} // namespace
