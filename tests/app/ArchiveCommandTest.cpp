#include "app/ArchiveCommand.h"
#include "app/LogRows.h"
#include "app/NotLogs.h"
#include "app/ProgramRun.h"
#include "archive/ArchiveTestSupport.h"
#include "archive/ArchivedLog.h"
#include "data/LoadTexts.h"
#include "data/LogGenerator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Engine = TArchiveLocation::Engine;

QByteArray makeLog(quint32 seed, qint64 records)
{
    return LogGenerator(seed).generate(records, TLogShape::Typical, QDateTime(QDate(2024, 6, 1), QTime(6, 0)));
}

// The archive verbs of the program, on an archive of each engine.
class ArchiveCommandTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        if (!scratch_.unavailable().isEmpty())
            GTEST_SKIP() << scratch_.unavailable().toStdString();
        const TArchiveLocation& location = scratch_.location();
        archiveArgument_ = QStringLiteral("--archive=")
                           + (location.engine == Engine::Sqlite
                                  ? location.database
                                  : QStringLiteral("postgresql://%1@%2:%3/%4")
                                        .arg(location.user, location.host)
                                        .arg(location.port)
                                        .arg(location.database));
    }

    QString writeLog(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    ProgramRun run(QStringList arguments) { return korviMonitor(arguments << archiveArgument_); }

    // The rows of --archive-list below its header, split at tabs.
    std::vector<QStringList> listed()
    {
        const ProgramRun list = run({"--archive-list"});
        EXPECT_EQ(list.exitCode, 0) << list.errors.toStdString();
        QStringList lines = list.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lines.value(0), QStringLiteral("id\tdevice\tfirst\tlast\trows\tdownloaded\tby"));
        std::vector<QStringList> rows;
        for (qsizetype i = 1; i < lines.size(); ++i)
            rows.push_back(lines[i].split(QLatin1Char('\t')));
        return rows;
    }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    ScratchArchive scratch_{GetParam()};
    QTemporaryDir dir_;
    QString archiveArgument_;
};

TEST_P(ArchiveCommandTest, ImportsEveryLogUnderAFolderOnce)
{
    const QByteArray first = makeLog(1, 400);
    writeLog("old/a.log", first);
    writeLog("old/2023/b.LOG", makeLog(2, 300));
    writeLog("old/2023/a-copy.log", first);
    writeLog("old/notes.txt", makeLog(3, 10));

    const ProgramRun import = run({"--archive-import", dir_.filePath("old")});
    EXPECT_EQ(import.exitCode, 0) << import.errors.toStdString();
    // In name order the copy comes first, so the log keeps its name.
    EXPECT_TRUE(import.output.contains(QStringLiteral("already archived ") + dir_.filePath("old/a.log")))
        << import.output.toStdString();
    EXPECT_EQ(import.output.count(QLatin1Char('\n')), 3) << import.output.toStdString();

    const ProgramRun again = run({"--archive-import", dir_.filePath("old")});
    EXPECT_EQ(again.exitCode, 0) << again.errors.toStdString();
    EXPECT_EQ(again.output.count(QStringLiteral("already archived")), 3) << again.output.toStdString();

    const std::vector<QStringList> rows = listed();
    ASSERT_EQ(rows.size(), 2u);
    QStringList devices;
    for (const QStringList& row : rows) {
        ASSERT_EQ(row.size(), 7);
        devices << row[1];
        EXPECT_TRUE(row[2].startsWith(QStringLiteral("2024-06-01 06:00:00"))) << row[2].toStdString();
        EXPECT_TRUE(row[6].contains(QLatin1Char('@')));
    }
    devices.sort();
    EXPECT_EQ(devices, (QStringList{"a-copy.log", "b.LOG"}));
    EXPECT_GT(rows[0][0].toLongLong(), rows[1][0].toLongLong()); // newest first
}

// A label with a tab, a line feed or a backslash stays in its own field of
// its own line, escaped.
TEST_P(ArchiveCommandTest, TheListEscapesWhatWouldSplitAFieldOrALine)
{
    writeLog("odd/tab\there.log", makeLog(5, 100));
    writeLog("odd/line\nbreak.log", makeLog(6, 100));
    writeLog("odd/back\\slash.log", makeLog(7, 100));
    ASSERT_EQ(run({"--archive-import", dir_.filePath("odd")}).exitCode, 0);

    const std::vector<QStringList> rows = listed();
    ASSERT_EQ(rows.size(), 3u);
    QStringList devices;
    for (const QStringList& row : rows) {
        ASSERT_EQ(row.size(), 7) << row.join(u'|').toStdString();
        devices << row[1];
    }
    devices.sort();
    EXPECT_EQ(devices, (QStringList{"back\\\\slash.log", "line\\nbreak.log", "tab\\there.log"}));
}

TEST_P(ArchiveCommandTest, ExportsAnArchivedLogAsItsFileWouldBe)
{
    const QString log = writeLog("logs/2400123.log", makeLog(4, 700));
    ASSERT_EQ(run({"--archive-import", dir_.filePath("logs")}).exitCode, 0);
    const std::vector<QStringList> rows = listed();
    ASSERT_EQ(rows.size(), 1u);
    const QString id = rows[0][0];

    const QString fromArchive = dir_.filePath("archived.csv");
    const QString excelFromArchive = dir_.filePath("archived-excel.csv");
    const QString report = dir_.filePath("archived.xlsx");
    const ProgramRun exported =
        run({"--archive-export", id, "--csv", fromArchive, "--csv-excel", excelFromArchive, "--xlsx", report});
    EXPECT_EQ(exported.exitCode, 0) << exported.errors.toStdString();
    const QString fromFile = dir_.filePath("file.csv");
    const QString excelFromFile = dir_.filePath("file-excel.csv");
    ASSERT_EQ(korviMonitor({"--export", log, "--csv", fromFile, "--csv-excel", excelFromFile}).exitCode, 0);
    EXPECT_EQ(contents(fromArchive), contents(fromFile));
    EXPECT_EQ(contents(excelFromArchive), contents(excelFromFile));
    EXPECT_TRUE(contents(report).startsWith("PK"));

    // Every file is in the entry's trail, the two forms of CSV told apart.
    std::unique_ptr<TArchive> archive = scratch_.open();
    ASSERT_TRUE(archive);
    QString error;
    const std::vector<TArchiveEvent> events = archive->events(id.toLongLong(), &error);
    ASSERT_EQ(events.size(), 4u) << error.toStdString();
    EXPECT_EQ(events[1].kind, TArchiveEventKind::Export);
    EXPECT_EQ(events[1].detail, QStringLiteral("csv ") + fromArchive);
    EXPECT_EQ(events[2].detail, QStringLiteral("csv (Excel) ") + excelFromArchive);
    EXPECT_EQ(events[3].detail, QStringLiteral("xlsx ") + report);
}

// The trail as a shell script reads it, and its check: intact, then broken
// by someone who removed the database's refusals.
TEST_P(ArchiveCommandTest, PrintsTheTrailAndChecksItsChain)
{
    writeLog("logs/2400123.log", makeLog(4, 300));
    writeLog("logs/2400124.log", makeLog(5, 300));
    ASSERT_EQ(run({"--archive-import", dir_.filePath("logs")}).exitCode, 0);
    {
        std::unique_ptr<TArchive> archive = scratch_.open();
        ASSERT_TRUE(archive);
        QString error;
        ASSERT_TRUE(archive->addLoggerEvent(QStringLiteral("2400123.log"), TArchiveEventKind::LoggerWiFi,
                                            QStringLiteral("сеть\tСклад"), TArchiveStamp::now(), &error));
    }

    const auto printed = [this](QStringList arguments) {
        const ProgramRun events = run(QStringList{"--archive-events"} + arguments);
        EXPECT_EQ(events.exitCode, 0) << events.errors.toStdString();
        QStringList lines = events.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lines.value(0), QStringLiteral("id\tentry\tdevice\tkind\tdetail\tat\tby"));
        std::vector<QStringList> rows;
        for (qsizetype i = 1; i < lines.size(); ++i)
            rows.push_back(lines[i].split(QLatin1Char('\t')));
        return rows;
    };
    const std::vector<QStringList> all = printed({});
    ASSERT_EQ(all.size(), 3u);
    ASSERT_EQ(all[0].size(), 7) << all[0].join(u'|').toStdString();
    EXPECT_EQ(all[0].mid(1, 4), (QStringList{"", "2400123.log", "logger-wifi", "сеть\\tСклад"}));
    EXPECT_EQ(all[2][3], QStringLiteral("download"));
    EXPECT_FALSE(all[2][1].isEmpty());
    EXPECT_TRUE(QDateTime::fromString(all[0][5], Qt::ISODate).isValid()) << all[0][5].toStdString();
    EXPECT_EQ(printed({"--device", "2400123.log"}).size(), 2u);
    EXPECT_EQ(printed({"--since", QDate::currentDate().addDays(1).toString(Qt::ISODate)}).size(), 0u);
    EXPECT_EQ(printed({"--since", QDate::currentDate().toString(Qt::ISODate)}).size(), 3u);

    const ProgramRun intact = run({"--archive-verify"});
    EXPECT_EQ(intact.exitCode, 0) << intact.errors.toStdString();
    EXPECT_EQ(intact.output, QStringLiteral("Архив проверен: 2 журналов, 3 событий\n"));
    {
        DirectConnection direct(scratch_.location());
        ASSERT_TRUE(direct.allowAnyChange());
        ASSERT_TRUE(direct.exec(QStringLiteral("UPDATE archive_events SET user_name = 'mallory' WHERE id = ?"),
                                {all[1][0].toLongLong()}));
    }
    const ProgramRun broken = run({"--archive-verify"});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.errors.contains(QStringLiteral("Архив изменён: событие %1 ").arg(all[1][0])))
        << broken.errors.toStdString();
}

// The archive keeps a log longer than one load holds as it was given; its
// export follows the rule of the file's: nothing left out in silence.
TEST_P(ArchiveCommandTest, ALogLongerThanOneLoadIsExportedOnlyWhenAllowed)
{
    constexpr qint64 Limit = 1000;
    const QByteArray joined = logLongerThan(Limit, 700);
    writeLog("long/joined.log", joined);
    ASSERT_EQ(run({"--archive-import", dir_.filePath("long")}).exitCode, 0);
    const QString id = listed().at(0).at(0);
    const QString csv = dir_.filePath("joined.csv");
    const auto exportEntry = [this](QStringList arguments) {
        return runWithRecordLimit(arguments << archiveArgument_, Limit, [](const CommandLine& line, QTextStream& errors) {
            QString output;
            QTextStream out(&output);
            return RunArchiveCommand(line, out, errors);
        });
    };

    const TVerbRun refused = exportEntry({"--archive-export", id, "--csv", csv});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains(QStringLiteral("Пропущено записей: 700"))) << refused.errors.toStdString();
    EXPECT_FALSE(QFile::exists(csv));

    const TVerbRun allowed = exportEntry({"--archive-export", id, "--csv", "/dev/null", "--allow-truncated"});
    EXPECT_EQ(allowed.exitCode, 0) << allowed.errors.toStdString();
    EXPECT_TRUE(allowed.errors.contains(QStringLiteral("Пропущено записей: 700"))) << allowed.errors.toStdString();
}

// An SQLite archive is copied into one file that lists as the archive does,
// and the line says so; a target that cannot be written fails the command
// with the reason. A PostgreSQL archive is left to pg_dump.
TEST_P(ArchiveCommandTest, BacksUpAnSqliteArchiveAndLeavesAPostgresqlOneToPgDump)
{
    writeLog("logs/a.log", makeLog(11, 300));
    writeLog("logs/b.log", makeLog(12, 300));
    ASSERT_EQ(run({"--archive-import", dir_.filePath("logs")}).exitCode, 0);
    const QString copy = dir_.filePath("backup.sqlite");
    const ProgramRun backup = run({"--archive-backup", copy});
    if (GetParam() == Engine::Postgresql) {
        EXPECT_EQ(backup.exitCode, 1);
        EXPECT_EQ(backup.output, QString());
        EXPECT_TRUE(backup.errors.startsWith(QStringLiteral("korvi-monitor: Архив PostgreSQL ")))
            << backup.errors.toStdString();
        EXPECT_TRUE(backup.errors.contains(QStringLiteral("pg_dump"))) << backup.errors.toStdString();
        EXPECT_FALSE(QFile::exists(copy));
        return;
    }
    EXPECT_EQ(backup.exitCode, 0) << backup.errors.toStdString();
    EXPECT_EQ(backup.output, QStringLiteral("Резервная копия архива сохранена: %1 (журналов: 2)\n").arg(copy));
    const ProgramRun fromCopy = korviMonitor({"--archive-list", QStringLiteral("--archive=") + copy});
    EXPECT_EQ(fromCopy.exitCode, 0) << fromCopy.errors.toStdString();
    EXPECT_EQ(fromCopy.output, run({"--archive-list"}).output);

    const QString nowhere = dir_.filePath("нет/backup.sqlite");
    const ProgramRun refused = run({"--archive-backup", nowhere});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, QString());
    EXPECT_EQ(refused.errors,
              QStringLiteral("korvi-monitor: Резервная копия архива не сохранена в %1: папка не существует\n")
                  .arg(nowhere));
}

// A drive that fails part-way through a log: what was read is not archived as the log.
TEST_P(ArchiveCommandTest, ALogThatFailsPartWayIsNotImported)
{
    writeLog("drive/good.log", makeLog(7, 300));
    const QString failing = writeLog("drive/failing.log", makeLog(8, 3000));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAILING_READS_PATH));
    environment.insert(QStringLiteral("KORVI_FAILING_FILE"), failing);
    environment.insert(QStringLiteral("KORVI_FAILING_AFTER"), QStringLiteral("20000"));
    const ProgramRun import = korviMonitor({"--archive-import", dir_.filePath("drive"), archiveArgument_}, environment);
    EXPECT_EQ(import.exitCode, 1);
    EXPECT_EQ(import.errors, QStringLiteral("korvi-monitor: %1: ошибка ввода-вывода\n").arg(failing));
    const std::vector<QStringList> rows = listed();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], QStringLiteral("good.log"));
}

// A picture, a text, random bytes or an empty file named *.log is no log:
// each is named and nothing of it is stored; a log with some invalid records is.
TEST_P(ArchiveCommandTest, OnlyALoggersLogIsImported)
{
    for (const TFileCase& file : NotLogs(ProgramsOwnBitmap(QDir(dir_.path()))))
        writeLog("mixed/" + file.name + ".log", file.bytes);
    const ProgramRun refused = run({"--archive-import", dir_.filePath("mixed")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.output.isEmpty()) << refused.output.toStdString();
    for (const TFileCase& file : NotLogs(QByteArray()))
        EXPECT_TRUE(refused.errors.contains(NotALogText(file.name + ".log"))) << refused.errors.toStdString();
    EXPECT_TRUE(listed().empty());

    writeLog("mixed/gaps.log", LogWithInvalidRecords());
    const ProgramRun mixed = run({"--archive-import", dir_.filePath("mixed")});
    EXPECT_EQ(mixed.exitCode, 1);
    EXPECT_TRUE(mixed.output.startsWith(QStringLiteral("stored ") + dir_.filePath("mixed/gaps.log")))
        << mixed.output.toStdString();
    const std::vector<QStringList> rows = listed();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], QStringLiteral("gaps.log"));
    EXPECT_EQ(rows[0][4].toLongLong(), rowsOf(dir_.filePath("mixed/gaps.log")));
}

// An export refused because the records changed behind the archive's back
// leaves that refusal in the entry's trail.
TEST_P(ArchiveCommandTest, ARefusedDamagedEntryIsNotedInItsTrail)
{
    writeLog("logs/a.log", makeLog(5, 100));
    ASSERT_EQ(run({"--archive-import", dir_.filePath("logs")}).exitCode, 0);
    const QString id = listed().at(0).at(0);
    {
        DirectConnection direct(scratch_.location());
        ASSERT_TRUE(direct.allowRecordChanges());
        ASSERT_TRUE(direct.exec(QStringLiteral("UPDATE archive_raw_records SET data = ? WHERE entry_id = ?"),
                                {PackLog(makeLog(6, 100)).compressed, id.toLongLong()}));
    }
    const ProgramRun refused = run({"--archive-export", id, "--csv", dir_.filePath("a.csv")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains(QStringLiteral("повреждена"))) << refused.errors.toStdString();
    std::unique_ptr<TArchive> archive = scratch_.open();
    ASSERT_TRUE(archive);
    QString error;
    const std::vector<TArchiveEvent> events = archive->events(id.toLongLong(), &error);
    ASSERT_EQ(events.size(), 2u) << error.toStdString();
    EXPECT_EQ(events[1].kind, TArchiveEventKind::IntegrityFailure);
    EXPECT_TRUE(events[1].detail.contains(QStringLiteral("повреждена"))) << events[1].detail.toStdString();
}

TEST_P(ArchiveCommandTest, FailuresEndWithAReasonAndCodeOne)
{
    writeLog("logs/a.log", makeLog(5, 100));
    ASSERT_EQ(run({"--archive-import", dir_.filePath("logs")}).exitCode, 0);
    struct Case {
        const char* name;
        QStringList arguments;
        const char* mentions;
    };
    const Case cases[] = {
        {"no such folder", {"--archive-import", dir_.filePath("missing")}, "не найдена"},
        {"no such entry", {"--archive-export", "999", "--csv", dir_.filePath("a.csv")}, "нет записи 999"},
        {"unwritable output", {"--archive-export", listed().at(0).at(0), "--csv", dir_.filePath("no/such/b.csv")},
         "b.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun failed = run(c.arguments);
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_TRUE(failed.errors.contains(QString::fromUtf8(c.mentions))) << failed.errors.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir_.filePath("a.csv")));
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveCommandTest, ::testing::Values(Engine::Sqlite, Engine::Postgresql),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             return EngineName(info.param).toStdString();
                         });

TEST(ArchiveCommandWithoutAnArchive, AnArchiveThatCannotBeUsedIsNamed)
{
    QTemporaryDir dir;
    const QString readOnly = dir.filePath("read-only.sqlite");
    QFile file(readOnly);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner));
    struct Case {
        const char* name;
        QString archive;
        const char* mentions;
        QStringList verb = {"--archive-list"};
    };
    const Case cases[] = {
        {"read-only file written", readOnly, "только для чтения", {"--archive-import", dir.path()}},
        {"read-only file with no archive read", readOnly, "нет архива программы"},
        {"unknown kind", "mysql://korvi@db/archive", "mysql"},
        {"no server", "postgresql://korvi@127.0.0.1:1/archive", "Нет связи с сервером архива"},
        {"a password in the address", "postgresql://korvi:hunter2@127.0.0.1:1/archive",
         "уберите его из адреса и впишите его в ~/.pgpass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun failed = korviMonitor(c.verb + QStringList{"--archive=" + c.archive});
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_TRUE(failed.errors.contains(QString::fromUtf8(c.mentions))) << failed.errors.toStdString();
        EXPECT_FALSE(failed.errors.contains(QStringLiteral("hunter2"))) << failed.errors.toStdString();
    }
}

// An archive in a folder the user may only read, as a colleague's archive
// on a shared drive: the list and the export read it, and the export says
// that the archive's trail could not note its files. Root may write
// anything, so under root the program runs as the account "nobody".
TEST(ArchiveCommandOnAReadOnlyArchive, ListsAndExportsWithoutChangingIt)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    ASSERT_TRUE(folder.mkpath("archive") && folder.mkpath("logs") && folder.mkpath("out"));
    const QString archive = folder.filePath("archive/archive.sqlite");
    QFile log(folder.filePath("logs/2400123.log"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly) && log.write(makeLog(3, 300)) > 0);
    log.close();
    ASSERT_EQ(korviMonitor({"--archive-import", folder.filePath("logs"), "--archive=" + archive}).exitCode, 0);

    const bool root = ::geteuid() == 0;
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions enterable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readable | enterable | QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(folder.filePath("out"), readable | enterable | QFile::WriteOwner
                                                                  | QFile::WriteGroup | QFile::WriteOther));
    ASSERT_TRUE(QFile::setPermissions(archive, root ? readable | QFile::WriteOwner : readable));
    ASSERT_TRUE(QFile::setPermissions(folder.filePath("archive"),
                                      root ? readable | enterable | QFile::WriteOwner : readable | enterable));
    // "nobody" may not reach a build under root's home: it runs a copy of the program here.
    const QString program = folder.filePath("korvi-monitor");
    ASSERT_TRUE(!root || QFile::copy(KORVI_MONITOR_PATH, program));
    const auto run = [root, &program](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        if (root)
            process.start("runuser", QStringList{"-u", "nobody", "--", program} + arguments);
        else
            process.start(KORVI_MONITOR_PATH, arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return ProgramRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                          QString::fromUtf8(process.readAllStandardError())};
    };

    const ProgramRun list = run({"--archive-list", "--archive=" + archive});
    EXPECT_EQ(list.exitCode, 0) << list.errors.toStdString();
    const QStringList rows = list.output.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 2) << list.output.toStdString();
    const QString id = rows[1].section(u'\t', 0, 0);

    const QString csv = folder.filePath("out/2400123.csv");
    const ProgramRun exported = run({"--archive-export", id, "--csv", csv, "--archive=" + archive});
    EXPECT_EQ(exported.exitCode, 0) << exported.errors.toStdString();
    EXPECT_TRUE(QFileInfo(csv).size() > 0);
    EXPECT_TRUE(exported.errors.contains(
        QStringLiteral("файл архива %1 доступен только для чтения, в его журнале не отмечено: csv %2").arg(archive, csv)))
        << exported.errors.toStdString();

    EXPECT_EQ(QDir(folder.filePath("archive")).entryList(QDir::Files), QStringList{"archive.sqlite"});
    TArchiveLocation location;
    location.database = archive;
    QString error;
    const std::unique_ptr<TArchive> reader = TArchive::open(location, &error, TArchiveAccess::ReadOnly);
    ASSERT_TRUE(reader) << error.toStdString();
    EXPECT_EQ(reader->events(id.toLongLong(), &error).size(), 1u) << error.toStdString();
    QFile::setPermissions(folder.filePath("archive"), readable | enterable | QFile::WriteOwner);
}

// The server stops while it holds a command's statement (a lock keeps the
// statement there long enough to find its server process): the command ends
// once the statement's limit is up, with the reason and code 1.
TEST(ArchiveCommandOnAStoppedServer, EndsWithTheReasonWithinTheLimit)
{
    ScratchArchive scratch(Engine::Postgresql);
    if (!scratch.unavailable().isEmpty())
        GTEST_SKIP() << scratch.unavailable().toStdString();
    ASSERT_TRUE(scratch.open()); // the tables, to lock
    DirectConnection beside(scratch.location());
    ASSERT_TRUE(beside.database().transaction());
    ASSERT_TRUE(beside.exec(QStringLiteral("LOCK TABLE archive_entries IN ACCESS EXCLUSIVE MODE")));
    const TArchiveLocation& location = scratch.location();
    const QString url = QStringLiteral("postgresql://%1@%2:%3/%4?timeout=3")
                            .arg(location.user, location.host)
                            .arg(location.port)
                            .arg(location.database);

    QProcess list;
    QElapsedTimer waited;
    waited.start();
    startKorviMonitor(list, {"--archive-list", "--archive=" + url});
    const StoppedBackend stopped(location, QStringLiteral("wait_event_type = 'Lock'"));
    ASSERT_NE(stopped.pid(), 0);
    ASSERT_TRUE(beside.database().rollback());
    EXPECT_TRUE(list.waitForFinished(15000));
    EXPECT_LT(waited.elapsed(), 10000);
    EXPECT_EQ(list.exitCode(), 1);
    const QString errors = QString::fromUtf8(list.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("не ответил за 4.5 с; связь с ним прервана"))) << errors.toStdString();
}

TEST(ArchiveCommandWithoutAnArchive, TheDefaultArchiveIsInTheUsersDataFolder)
{
    QTemporaryDir home;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    const QString archive = home.filePath("korvi-monitor/archive.sqlite");
    // A list only reads: it names the archive not made yet.
    const ProgramRun none = korviMonitor({"--archive-list"}, environment);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.errors.contains(archive)) << none.errors.toStdString();
    const ProgramRun import = korviMonitor({"--archive-import", home.path()}, environment);
    EXPECT_EQ(import.exitCode, 0) << import.errors.toStdString();
    EXPECT_TRUE(QFile::exists(archive));
    const ProgramRun list = korviMonitor({"--archive-list"}, environment);
    EXPECT_EQ(list.exitCode, 0) << list.errors.toStdString();
}

} // namespace
