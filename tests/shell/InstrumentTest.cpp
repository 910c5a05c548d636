#include "KorviTestMain.h"

#include "ArchiveEngines.h"
#include "SimulatedWindows.h"
#include "ViewerControls.h"

#include "archive/TArchive.h"
#include "archive/TInstrumentBook.h"
#include "data/LogGenerator.h"
#include "data/UserLimitsHolder.h"
#include "monitor/AlarmSettings.h"
#include "shell/TAlarmGuard.h"
#include "shell/TInstrumentDialog.h"
#include "shell/TReportActions.h"

#include <QAction>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Replaces what the field holds, each character typed as a key of the
// user's keyboard layout would: Cyrillic has no key code of Qt's own.
void retype(QLineEdit* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// The dialog's fields as the user fills them in.
struct TypedInstrument {
    QString certificate;
    QString verifiedOn;
    QString validUntil;
    QString laboratory;
    QString place;
};

template <typename Field>
Field* fieldOf(const TInstrumentDialog& dialog, const char* name)
{
    return dialog.findChild<Field*>(QLatin1String(name));
}

// Types a day into a date field as its digits from its first section on,
// each section moving on to the next once full.
void retypeDay(QDateEdit* field, const QString& day)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(field, QString(day).remove(u'.'));
}

void fillIn(const TInstrumentDialog& dialog, const TypedInstrument& typed)
{
    retype(fieldOf<QLineEdit>(dialog, "EditCertificate"), typed.certificate);
    retypeDay(fieldOf<QDateEdit>(dialog, "DateVerified"), typed.verifiedOn);
    retypeDay(fieldOf<QDateEdit>(dialog, "DateValidUntil"), typed.validUntil);
    retype(fieldOf<QLineEdit>(dialog, "EditLaboratory"), typed.laboratory);
    retype(fieldOf<QLineEdit>(dialog, "EditPlace"), typed.place);
}

void clickOk(const TInstrumentDialog& dialog)
{
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

const TypedInstrument Fridge{QStringLiteral("С-ВЮМ/12-01-2026/512"), QStringLiteral("02.02.2026"),
                             QStringLiteral("01.02.2027"), QStringLiteral("ЦСМ «Тест»"),
                             QStringLiteral("Склад 1, холодильник 2")};
const TInstrument FridgeKept{Fridge.certificate, QDate(2026, 2, 2), QDate(2027, 2, 1), Fridge.laboratory,
                             Fridge.place};

} // namespace

// "Прибор..." of the monitor and of the data viewer on the real windows,
// kept in a scratch archive; the monitor's line as the days pass on its
// clock; the reports of a logger whose verification is known.
class InstrumentTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theMonitorKeepsTheConnectedLoggersVerification_data();
    void theMonitorKeepsTheConnectedLoggersVerification();
    void aVerificationEndingBeforeItWasMadeIsRefused();
    void aChangeTheArchiveRefusesKeepsTheDialogSayingWhy();
    void theViewerKeepsTheShownLogsLogger();
    void withoutAnArchiveOrALoggerTheItemSaysWhy();
    void theMonitorsLineWarnsAheadThenInRedAndGivesWayToAlarms();
    void reportsPrintThePlaceAndTheVerification();

private:
    // The windows on the simulated logger with its log, over the scratch
    // archive, an SQLite one unless the test made another.
    void start(const QByteArray& log = QByteArray(160, '\0'));
    TInstrumentDialog* openFrom(QWidget& window, QAction* item);
    // Plugs the logger in, shows the monitor and opens "Прибор..." from its menu.
    TInstrumentDialog* openFromConnectedMonitor();
    QAction* monitorItem() const
    {
        return windows().formRead_->findChild<QAction*>(QStringLiteral("ActionInstrument"));
    }
    QString label() const { return simulation->logger->volumeLabel(); }
    TApplicationWindows& windows() const { return *simulation->windows; }
    // What the archive keeps under the label, read through a connection of the test's own.
    std::optional<TInstrument> kept(const QString& label);
    std::vector<TArchiveEvent> changes();

    std::unique_ptr<ScratchArchive> scratch;
    std::unique_ptr<SimulatedWindows> simulation;
};

void InstrumentTest::init()
{
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("korvi-monitor"),
              QStringLiteral("korvi-monitor"))
        .clear();
}

void InstrumentTest::cleanup()
{
    simulation.reset();
    scratch.reset();
}

void InstrumentTest::start(const QByteArray& log)
{
    if (!scratch)
        scratch = std::make_unique<ScratchArchive>(TArchiveLocation::Engine::Sqlite);
    simulation = std::make_unique<SimulatedWindows>(log, QString(), scratch->location());
    QTRY_VERIFY(windows().instruments_->ready());
}

TInstrumentDialog* InstrumentTest::openFrom(QWidget& window, QAction* item)
{
    item->trigger();
    auto* dialog = window.findChild<TInstrumentDialog*>();
    if (dialog && !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

TInstrumentDialog* InstrumentTest::openFromConnectedMonitor()
{
    simulation->connectLogger();
    windows().formRead_->show();
    return openFrom(*windows().formRead_, monitorItem());
}

std::optional<TInstrument> InstrumentTest::kept(const QString& label)
{
    const std::unique_ptr<TArchive> reader = scratch->open();
    QString error;
    const std::optional<TInstrument> instrument = reader ? reader->instrument(label, &error) : std::nullopt;
    if (!error.isEmpty())
        qWarning() << error;
    return instrument;
}

std::vector<TArchiveEvent> InstrumentTest::changes()
{
    const std::unique_ptr<TArchive> reader = scratch->open();
    QString error;
    return reader ? reader->trail({.kind = TArchiveEventKind::InstrumentChange}, &error)
                  : std::vector<TArchiveEvent>();
}

void InstrumentTest::theMonitorKeepsTheConnectedLoggersVerification_data()
{
    AddArchiveEngineRows();
}

void InstrumentTest::theMonitorKeepsTheConnectedLoggersVerification()
{
    QFETCH(TArchiveLocation::Engine, engine);
    scratch = std::make_unique<ScratchArchive>(engine);
    if (!scratch->unavailable().isEmpty())
        QSKIP(qPrintable(scratch->unavailable()));
    start();
    TFormRead& monitor = *windows().formRead_;
    TInstrumentDialog* dialog = openFromConnectedMonitor();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Прибор № ") + label());
    fillIn(*dialog, Fridge);
    QCOMPARE(dialog->instrument(), FridgeKept);
    clickOk(*dialog);
    QTRY_VERIFY(!monitor.findChild<TInstrumentDialog*>());
    QCOMPARE(windows().instruments_->instrument(label()), FridgeKept);
    QCOMPARE(kept(label()), FridgeKept);

    // Opened again it shows what is kept; a change is one more event saying what it was.
    dialog = openFrom(monitor, monitorItem());
    QVERIFY(dialog);
    QCOMPARE(fieldOf<QLineEdit>(*dialog, "EditPlace")->text(), Fridge.place);
    QCOMPARE(fieldOf<QDateEdit>(*dialog, "DateValidUntil")->date(), QDate(2027, 2, 1));
    retype(fieldOf<QLineEdit>(*dialog, "EditPlace"), QStringLiteral("Склад 2"));
    clickOk(*dialog);
    QTRY_VERIFY(!monitor.findChild<TInstrumentDialog*>());
    TInstrument moved = FridgeKept;
    moved.place = QStringLiteral("Склад 2");
    QCOMPARE(kept(label()), moved);
    const std::vector<TArchiveEvent> events = changes();
    QCOMPARE(events.size(), size_t(2));
    QCOMPARE(events[0].label, label());
    QCOMPARE(events[0].detail, QStringLiteral("Место установки: Склад 1, холодильник 2 → Склад 2"));
    QVERIFY2(events[1].detail.contains(QStringLiteral("Действительна до: — → 01.02.2027")),
             qPrintable(events[1].detail));
}

void InstrumentTest::aVerificationEndingBeforeItWasMadeIsRefused()
{
    start();
    TInstrumentDialog* dialog = openFromConnectedMonitor();
    QVERIFY(dialog);
    TypedInstrument backwards = Fridge;
    backwards.validUntil = QStringLiteral("01.02.2026");
    fillIn(*dialog, backwards);
    clickOk(*dialog);
    const auto* problem = dialog->findChild<QLabel*>(QStringLiteral("LabelProblem"));
    QCOMPARE(problem->text(),
             QStringLiteral("Поверка не может быть действительна до 01.02.2026: это раньше даты поверки 02.02.2026"));
    TypedInstrument noCertificate = Fridge;
    noCertificate.certificate.clear();
    fillIn(*dialog, noCertificate);
    clickOk(*dialog);
    QCOMPARE(problem->text(), QStringLiteral("Укажите номер свидетельства о поверке"));
    QTest::qWait(100);
    QVERIFY(dialog->isVisible());
    QCOMPARE(kept(label()), std::nullopt);
    QVERIFY(changes().empty());
}

void InstrumentTest::aChangeTheArchiveRefusesKeepsTheDialogSayingWhy()
{
    start();
    QVERIFY(DirectConnection(scratch->location())
                .exec(QStringLiteral("CREATE TRIGGER no_instruments BEFORE INSERT ON archive_instruments "
                                     "BEGIN SELECT RAISE(ABORT, 'no instruments today'); END")));
    TInstrumentDialog* dialog = openFromConnectedMonitor();
    QVERIFY(dialog);
    fillIn(*dialog, Fridge);
    clickOk(*dialog);
    const auto* problem = dialog->findChild<QLabel*>(QStringLiteral("LabelProblem"));
    QTRY_VERIFY2(problem->text().startsWith(QStringLiteral("Не сохранено: Ошибка архива")), qPrintable(problem->text()));
    QVERIFY(dialog->isVisible());
    QVERIFY(fieldOf<QLineEdit>(*dialog, "EditPlace")->isEnabled());
    QCOMPARE(windows().instruments_->instrument(label()), std::nullopt);
    QVERIFY(changes().empty());
}

// The viewer's item is for the shown log's logger; a day of the monitor's
// record stands for its logger.
void InstrumentTest::theViewerKeepsTheShownLogsLogger()
{
    const QByteArray log = LogGenerator(5).generate(100, TLogShape::Typical, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    start(log);
    TFormMain& viewer = simulation->loadIntoShownViewer();
    QAction* item = ViewerControls(viewer).N1Source->findChild<QAction*>(QStringLiteral("InstrumentItem"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Прибор..."));
    TInstrumentDialog* dialog = openFrom(viewer, item);
    QVERIFY(dialog);
    fillIn(*dialog, Fridge);
    clickOk(*dialog);
    QTRY_VERIFY(!viewer.findChild<TInstrumentDialog*>());
    QCOMPARE(kept(label()), FridgeKept);

    const QString monitorDay = label() + QStringLiteral(" (монитор)");
    bool shown = false;
    viewer.openArchivedLog(monitorDay, log, &viewer, [&shown](const QString&) { shown = true; });
    QTRY_VERIFY(shown);
    QCOMPARE(viewer.shownLogLabel(), monitorDay);
    dialog = openFrom(viewer, item);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Прибор № ") + label());
    QCOMPARE(fieldOf<QLineEdit>(*dialog, "EditCertificate")->text(), Fridge.certificate);
    dialog->reject();
}

void InstrumentTest::withoutAnArchiveOrALoggerTheItemSaysWhy()
{
    simulation = std::make_unique<SimulatedWindows>();
    TFormRead& monitor = *windows().formRead_;
    TFormMain& viewer = *windows().formMain_;
    QAction* viewerItem = viewer.findChild<QAction*>(QStringLiteral("InstrumentItem"));
    monitor.show();
    QVERIFY(!openFrom(monitor, monitorItem()));
    QVERIFY(!openFrom(viewer, viewerItem));
    simulation->connectLogger();
    QVERIFY(!openFrom(monitor, monitorItem()));
    QVERIFY(!openFrom(viewer, viewerItem));
    const QString noArchive = QStringLiteral("Сведения о поверке прибора недоступны: программа работает без архива");
    QCOMPARE(simulation->dialogs->errors,
             (QStringList{QStringLiteral("Прибор не подключён: подключите его к порту USB"),
                          QStringLiteral("Не загружен журнал и не подключён прибор: не ясно, о каком приборе речь"),
                          noArchive, noArchive}));
}

void InstrumentTest::theMonitorsLineWarnsAheadThenInRedAndGivesWayToAlarms()
{
    const QString logger = QStringLiteral("2400123"); // the simulated logger's
    scratch = std::make_unique<ScratchArchive>(TArchiveLocation::Engine::Sqlite);
    {
        // Kept by another desk before the program starts.
        const std::unique_ptr<TArchive> desk = scratch->open();
        QVERIFY(desk);
        QString error;
        QVERIFY2(desk->setInstrument(logger, FridgeKept, TArchiveStamp::now(), &error), qPrintable(error));
    }
    simulation = std::make_unique<SimulatedWindows>(QByteArray(160, '\0'), QString(), scratch->location());
    QCOMPARE(label(), logger);
    TFormRead& monitor = *windows().formRead_;
    monitor.show();
    const auto* line = monitor.findChild<QLabel*>(QStringLiteral("StatusLine"));
    const QColor normal = line->palette().color(QPalette::WindowText);
    QDateTime now(QDate(2027, 1, 1), QTime(12, 0)); // 31 days before the last valid day
    monitor.setClock([&now] { return now; });
    windows().limits_->setLimits(TUserLimits{20, 80, 300, 600, 950, 1050});
    monitor.alarms().setSettings(TAlarmSettings{.delaySeconds = 10});
    simulation->logger->setChannelReading(0, 50);
    simulation->logger->setChannelReading(1, 450);
    simulation->logger->setChannelReading(2, 1000);
    simulation->connectLogger();
    QTRY_VERIFY(windows().instruments_->ready());
    const QString connected = QStringLiteral("Прибор № %1 подключён").arg(label());
    QCOMPARE(line->text(), connected);

    const auto cycle = [&](qint64 seconds) {
        now = now.addSecs(seconds);
        simulation->liveMonitor().Timer2Timer();
        simulation->finishRequests();
    };
    QTest::mouseClick(simulation->monitorControls().ButtonStartMon, Qt::LeftButton);
    cycle(24 * 3600);
    QCOMPARE(line->text(), QStringLiteral("Поверка прибора № С-ВЮМ/12-01-2026/512 действительна до 01.02.2027"));
    QCOMPARE(line->palette().color(QPalette::WindowText), normal);
    cycle(31 * 24 * 3600);
    const QString expired = QStringLiteral("Поверка прибора № С-ВЮМ/12-01-2026/512 истекла 01.02.2027");
    QCOMPARE(line->text(), expired);
    QCOMPARE(line->palette().color(QPalette::WindowText), QColor(Qt::red));

    // A warm fridge's alarm goes over it.
    simulation->logger->setChannelReading(0, 95);
    cycle(2);
    cycle(10);
    QVERIFY2(line->text().startsWith(QStringLiteral("ТРЕВОГА")), qPrintable(line->text()));

    // Pulled out, the logger's verification is no longer the line's.
    simulation->logger->setChannelReading(0, 50);
    cycle(2);
    QVERIFY2(line->text().startsWith(QStringLiteral("Норма восстановлена")), qPrintable(line->text()));
    simulation->backend->pull(simulation->logger);
    simulation->detect();
    QCOMPARE(line->text(), QStringLiteral("Прибор не найден: подключите его к порту USB"));
    simulation->backend->plug(simulation->logger);
    simulation->detect();
    QCOMPARE(line->text(), expired);
}

// A log that runs past its logger's verification: both reports say so under
// their title and print the place and the verification.
void InstrumentTest::reportsPrintThePlaceAndTheVerification()
{
    const QByteArray log =
        LogGenerator(6).generate(150, TLogShape::Typical, QDateTime(QDate(2024, 1, 30), QTime(9, 0)));
    start(log);
    TFormMain& viewer = simulation->loadIntoShownViewer();
    TInstrumentDialog* dialog = openFrom(viewer, viewer.findChild<QAction*>(QStringLiteral("InstrumentItem")));
    QVERIFY(dialog);
    TypedInstrument ended = Fridge;
    ended.verifiedOn = QStringLiteral("30.01.2023");
    ended.validUntil = QStringLiteral("29.01.2024");
    fillIn(*dialog, ended);
    clickOk(*dialog);
    QTRY_VERIFY(!viewer.findChild<TInstrumentDialog*>());
    const QString note = QStringLiteral("Записи после окончания срока поверки (действительна до 29.01.2024)");

    const QString book = simulation->drive.filePath(QStringLiteral("report.xlsx"));
    simulation->dialogs->answers = {book};
    ViewerControls(viewer).xls1->trigger();
    QVERIFY(finishBackgroundJob(viewer));
    QVERIFY2(simulation->dialogs->errors.isEmpty(), qPrintable(simulation->dialogs->errors.join('\n')));
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(DUMP_XLSX_SCRIPT), book});
    QVERIFY(reader.waitForFinished(60000));
    const QJsonObject summary =
        QJsonDocument::fromJson(reader.readAllStandardOutput()).array()[0].toObject()["cells"].toObject();
    const auto cell = [&summary](const char* name) { return summary[QLatin1String(name)].toObject(); };
    QCOMPARE(cell("A1")["value"].toString(), QStringLiteral("Отчёт за весь журнал"));
    QCOMPARE(cell("A2")["value"].toString(), note);
    QVERIFY(cell("A2")["bold"].toBool());
    const QStringList captions{"Прибор", "Место установки", "Свидетельство о поверке", "Дата поверки",
                               "Действительна до", "Лаборатория"};
    for (int line = 0; line < captions.size(); ++line)
        QCOMPARE(summary[QStringLiteral("A%1").arg(4 + line)].toObject()["value"].toString(), captions[line]);
    QCOMPARE(cell("B4")["value"].toString(), label());
    QCOMPARE(cell("B5")["value"].toString(), Fridge.place);
    QCOMPARE(cell("B6")["value"].toString(), Fridge.certificate);
    for (const auto& [name, day] : {std::pair{"B7", "2023-01-30T00:00:00"}, std::pair{"B8", "2024-01-29T00:00:00"}}) {
        QVERIFY2(cell(name)["is_date"].toBool(), name);
        QCOMPARE(cell(name)["value"].toString(), QLatin1String(day));
        QCOMPARE(cell(name)["format"].toString(), QStringLiteral("dd.mm.yyyy"));
    }
    QCOMPARE(cell("B9")["value"].toString(), Fridge.laboratory);
    // Then the log it came from, and the figures.
    QCOMPARE(cell("A10")["value"].toString(), QStringLiteral("Журнал, SHA-256"));
    QCOMPARE(cell("A11")["value"].toString(), QStringLiteral("Запись архива №"));
    QCOMPARE(cell("A13")["value"].toString(), QStringLiteral("Начало измерений"));

    const QString pdf = simulation->drive.filePath(QStringLiteral("report.pdf"));
    simulation->dialogs->answers = {pdf};
    windows().reports_->pdfReportItem->trigger();
    QVERIFY(finishBackgroundJob(viewer));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(text.readAllStandardOutput()).split(u'\n');
    // The line that begins with `start`, its blanks made single.
    const auto lineAt = [&lines](const QString& start) {
        const QRegularExpression beginning(QStringLiteral("^\\s*%1.*").arg(QRegularExpression::escape(start)));
        const qsizetype at = lines.indexOf(beginning);
        return at < 0 ? QString() : lines[at].simplified();
    };
    QVERIFY2(lineAt(note) == note && lines.indexOf(QRegularExpression(QStringLiteral("^\\s*Записи.*"))) == 1,
             qPrintable(lines.mid(0, 12).join(u'\n')));
    QCOMPARE(lineAt(QStringLiteral("Место установки")), QStringLiteral("Место установки ") + Fridge.place);
    QCOMPARE(lineAt(QStringLiteral("Свидетельство о поверке")),
             QStringLiteral("Свидетельство о поверке ") + Fridge.certificate);
    QCOMPARE(lineAt(QStringLiteral("Дата поверки")), QStringLiteral("Дата поверки 30.01.2023"));
    QCOMPARE(lineAt(QStringLiteral("Действительна до")), QStringLiteral("Действительна до 29.01.2024"));
    QCOMPARE(lineAt(QStringLiteral("Лаборатория")), QStringLiteral("Лаборатория ") + Fridge.laboratory);
}

KORVI_QTEST_MAIN(InstrumentTest)
#include "InstrumentTest.moc"
