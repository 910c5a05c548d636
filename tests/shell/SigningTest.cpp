#include "KorviTestMain.h"

#include "SimulatedWindows.h"
#include "ViewerControls.h"
#include "archive/ArchiveTestSupport.h"
#include "signing/PamTestServices.h"

#include "archive/TArchiveKeeper.h"
#include "data/LogGenerator.h"
#include "reports/OutputFormats.h"
#include "shell/TSignDialog.h"
#include "views/TChartFilterPanel.h"

#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

Q_DECLARE_METATYPE(TOutputKind)

// "Подписать..." signs the PDF report saved last in this run: the signer's
// password checked by PAM (pam_matrix's accounts under libpam-wrapper, never
// the machine's), the report written again as it was with the signature as
// its last block, read back with poppler's pdftotext, and the signature or
// its refusal in the archive's trail.
class SigningTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signingWaitsForAPdfReportSavedInThisRun();
    void theRightPasswordWritesTheReportAgainWithTheSignature();
    void aRefusedPasswordLeavesTheReportAndIsNoted_data();
    void aRefusedPasswordLeavesTheReportAndIsNoted();
    void anEmptyFieldIsRefusedBeforeAnyCheck_data();
    void anEmptyFieldIsRefusedBeforeAnyCheck();
    void theSavedReportIsSignedAfterAnotherLoad_data();
    void theSavedReportIsSignedAfterAnotherLoad();

private:
    QString savePdf(TOutputKind kind);
    TSignDialog* openSignDialog();
    template <class Control>
    static Control* control(TSignDialog* dialog, const char* name)
    {
        return dialog->findChild<Control*>(QLatin1StringView(name));
    }
    // Types into the field, whatever it held, as the keyboard would.
    static void retype(QLineEdit* edit, const QString& text);
    static void clickSign(TSignDialog* dialog);
    // Fills the dialog for pam_matrix's account (its full name typed) and signs.
    static void sign(TSignDialog* dialog, const QString& password, const QString& comment = {});
    // The newest event of the trail once it is one of `kind`; an empty event when none comes.
    TArchiveEvent newestOf(TArchiveEventKind kind);
    static QString pdfText(const QString& path);
    // pdftotext's text without blanks: a layout's spacing aside.
    static QString squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }
    static QByteArray bytesOf(const QString& path);

    std::unique_ptr<ScratchArchive> scratch;
    std::unique_ptr<SimulatedWindows> simulation;
    std::unique_ptr<TArchive> reader;
    QTemporaryDir folder;
    TFormMain* viewer = nullptr;
    qint64 entryId = 0;
};

namespace {

const QString FullName = QStringLiteral("Иван Петров");
const QString SignedLine = QStringLiteral("Подписано электронно: Иван Петров \\(ivanov\\), %1, "
                                          "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d\\d:\\d\\d");

} // namespace

void SigningTest::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing: install poppler-utils (script/bootstrap does)");
}

void SigningTest::init()
{
    PamTestServices::setUp();
    scratch = std::make_unique<ScratchArchive>(TArchiveLocation::Engine::Sqlite);
    simulation = std::make_unique<SimulatedWindows>(
        LogGenerator(11).generate(240, TLogShape::Typical, QDateTime(QDate(2026, 3, 2), QTime(9, 0))), QString(),
        scratch->location());
    entryId = simulation->loadArchivedIntoShownViewer();
    QVERIFY(entryId > 0);
    viewer = simulation->windows->formMain_.get();
    reader = scratch->open();
    QVERIFY(reader);
}

void SigningTest::cleanup()
{
    reader.reset();
    simulation.reset();
    scratch.reset();
}

QString SigningTest::savePdf(TOutputKind kind)
{
    const QString path = folder.filePath(OutputFormatOf(kind).actionName + QStringLiteral(".pdf"));
    simulation->dialogs->answers = {path};
    viewer->saveMenuAction(kind)->trigger();
    return finishBackgroundJob(*viewer) && QFile::exists(path) ? path : QString();
}

TSignDialog* SigningTest::openSignDialog()
{
    viewer->signMenuAction()->trigger();
    auto* dialog = viewer->findChild<TSignDialog*>();
    return dialog && QTest::qWaitForWindowActive(dialog) ? dialog : nullptr;
}

void SigningTest::retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void SigningTest::clickSign(TSignDialog* dialog)
{
    QTest::mouseClick(control<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

void SigningTest::sign(TSignDialog* dialog, const QString& password, const QString& comment)
{
    retype(control<QLineEdit>(dialog, "EditAccount"), QString::fromLatin1(PamTestServices::Account));
    QTest::keyClick(control<QLineEdit>(dialog, "EditAccount"), Qt::Key_Tab); // the name follows the account
    retype(control<QLineEdit>(dialog, "EditFullName"), FullName);
    retype(control<QLineEdit>(dialog, "EditComment"), comment);
    retype(control<QLineEdit>(dialog, "EditPassword"), password);
    clickSign(dialog);
}

TArchiveEvent SigningTest::newestOf(TArchiveEventKind kind)
{
    std::vector<TArchiveEvent> trail;
    const bool came = QTest::qWaitFor(
        [&] {
            QString error;
            trail = reader->trail({}, &error);
            return !trail.empty() && trail.front().kind == kind;
        },
        10000);
    return came ? trail.front() : TArchiveEvent{};
}

QString SigningTest::pdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QByteArray SigningTest::bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Nothing to sign before a PDF report is in place: another file, a save
// cancelled or one that failed leave the item disabled.
void SigningTest::signingWaitsForAPdfReportSavedInThisRun()
{
    QAction* item = viewer->signMenuAction();
    QCOMPARE(item->text(), QStringLiteral("Подписать..."));
    const QList<QAction*> items = ViewerControls(*viewer).N2->actions();
    QCOMPARE(items.indexOf(item), items.indexOf(viewer->saveMenuAction(TOutputKind::Pdf)) + 1);
    QVERIFY(!item->isEnabled());

    simulation->dialogs->answers = {folder.filePath(QStringLiteral("report.xlsx"))};
    ViewerControls(*viewer).xls1->trigger();
    QVERIFY(finishBackgroundJob(*viewer));
    viewer->saveMenuAction(TOutputKind::Pdf)->trigger(); // the save dialog cancelled
    simulation->dialogs->answers = {folder.filePath(QStringLiteral("нет/report.pdf"))};
    viewer->saveMenuAction(TOutputKind::Pdf)->trigger();
    QVERIFY(finishBackgroundJob(*viewer));
    QCOMPARE(simulation->dialogs->errors.size(), 1);
    QVERIFY(!item->isEnabled());

    QVERIFY(!savePdf(TOutputKind::Pdf).isEmpty());
    QVERIFY(item->isEnabled());
    // Greyed, as the saves are, while a job runs.
    simulation->dialogs->answers = {folder.filePath(QStringLiteral("rows.csv"))};
    viewer->saveMenuAction(TOutputKind::Csv)->trigger();
    QVERIFY(viewer->backgroundJob().isRunning());
    QVERIFY(!item->isEnabled());
    QVERIFY(finishBackgroundJob(*viewer));
    QVERIFY(item->isEnabled());
}

void SigningTest::theRightPasswordWritesTheReportAgainWithTheSignature()
{
    const QString path = savePdf(TOutputKind::Pdf);
    QVERIFY(!path.isEmpty());
    const QString unsigned_ = pdfText(path);
    QVERIFY(!unsigned_.contains(QStringLiteral("Подписано")));

    TSignDialog* dialog = openSignDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Подписать отчёт"));
    QCOMPARE(control<QLineEdit>(dialog, "EditAccount")->text(), QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
    auto* meaning = control<QComboBox>(dialog, "ComboMeaning");
    QCOMPARE(meaning->currentText(), QStringLiteral("Проверил"));
    meaning->setFocus();
    QTest::keyClick(meaning, Qt::Key_Down);
    QCOMPARE(meaning->currentText(), QStringLiteral("Утвердил"));

    sign(dialog, QString::fromUtf8(PamTestServices::Password), QStringLiteral("Замечаний нет"));
    // PAM answers on a worker: until then the dialog says it checks and takes no second OK, nor a cancel.
    QCOMPARE(control<QLabel>(dialog, "LabelProblem")->text(), QStringLiteral("Проверка пароля…"));
    QVERIFY(!control<QDialogButtonBox>(dialog, "Buttons")->isEnabled());
    dialog->accept();
    dialog->reject();
    QVERIFY(dialog->isVisible());
    QTRY_VERIFY(!viewer->findChild<TSignDialog*>());
    QVERIFY(finishBackgroundJob(*viewer));
    QVERIFY2(simulation->dialogs->errors.isEmpty(), qPrintable(simulation->dialogs->errors.join('\n')));

    const QString signedText = pdfText(path);
    const QRegularExpression block(SignedLine.arg(QStringLiteral("Утвердил")) + QStringLiteral("\\s+Замечаний нет"));
    QVERIFY2(block.match(signedText).hasMatch(), qPrintable(signedText));
    // The same report, the signature added at its end.
    QVERIFY(squeezed(signedText).startsWith(squeezed(unsigned_)));

    const TArchiveEvent signature = newestOf(TArchiveEventKind::ReportSignature);
    const QString sha256 = QString::fromLatin1(QCryptographicHash::hash(bytesOf(path), QCryptographicHash::Sha256).toHex());
    QCOMPARE(signature.detail, QStringLiteral("Утвердил: Иван Петров (ivanov), pdf %1, SHA-256 %2, "
                                              "комментарий «Замечаний нет»")
                                   .arg(path, sha256));
    QCOMPARE(signature.entryId, entryId);
    QString error;
    const std::vector<TArchiveEvent> trail = reader->trail({}, &error);
    QCOMPARE(trail.size(), size_t(3)); // the download, the report, its signature
    QCOMPARE(trail[1].kind, TArchiveEventKind::Export);
}

void SigningTest::aRefusedPasswordLeavesTheReportAndIsNoted_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::newRow("wrong password") << "ivanov" << "пароль-2";
    QTest::newRow("another account's password") << "ivanov" << PamTestServices::OtherPassword;
    QTest::newRow("unknown account") << "sidorov" << QString::fromUtf8(PamTestServices::Password);
}

// The dialog stays, says why and lets the signer try again.
void SigningTest::aRefusedPasswordLeavesTheReportAndIsNoted()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    const QString path = savePdf(TOutputKind::Pdf);
    QVERIFY(!path.isEmpty());
    const QByteArray saved = bytesOf(path);

    TSignDialog* dialog = openSignDialog();
    QVERIFY(dialog);
    retype(control<QLineEdit>(dialog, "EditAccount"), account);
    retype(control<QLineEdit>(dialog, "EditFullName"), FullName);
    retype(control<QLineEdit>(dialog, "EditPassword"), password);
    clickSign(dialog);
    auto* problem = control<QLabel>(dialog, "LabelProblem");
    QTRY_COMPARE(problem->text(), QStringLiteral("Пароль не подошёл"));
    QVERIFY(dialog->isVisible());
    QVERIFY(control<QDialogButtonBox>(dialog, "Buttons")->isEnabled());
    QVERIFY(control<QLineEdit>(dialog, "EditPassword")->text().isEmpty());

    const TArchiveEvent refusal = newestOf(TArchiveEventKind::SignatureRefused);
    QCOMPARE(refusal.detail, QStringLiteral("Проверил: %1, pdf %2: Пароль не подошёл").arg(account, path));
    QCOMPARE(refusal.entryId, entryId);
    QCOMPARE(bytesOf(path), saved);

    sign(dialog, QString::fromUtf8(PamTestServices::Password));
    QTRY_VERIFY(!viewer->findChild<TSignDialog*>());
    QVERIFY(finishBackgroundJob(*viewer));
    QVERIFY(QRegularExpression(SignedLine.arg(QStringLiteral("Проверил"))).match(pdfText(path)).hasMatch());
    QCOMPARE(newestOf(TArchiveEventKind::ReportSignature).kind, TArchiveEventKind::ReportSignature);
}

void SigningTest::anEmptyFieldIsRefusedBeforeAnyCheck_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("account") << "EditAccount" << "  " << "Укажите учётную запись, чей пароль подтвердит подпись";
    QTest::newRow("full name") << "EditFullName" << "  " << "Укажите полное имя подписывающего: оно будет в отчёте";
    // Blanks may be a password.
    QTest::newRow("password") << "EditPassword" << "" << "Введите пароль учётной записи «ivanov»";
}

void SigningTest::anEmptyFieldIsRefusedBeforeAnyCheck()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    QVERIFY(!savePdf(TOutputKind::Pdf).isEmpty());
    TSignDialog* dialog = openSignDialog();
    QVERIFY(dialog);
    retype(control<QLineEdit>(dialog, "EditAccount"), QString::fromLatin1(PamTestServices::Account));
    retype(control<QLineEdit>(dialog, "EditFullName"), FullName);
    retype(control<QLineEdit>(dialog, "EditPassword"), QString::fromUtf8(PamTestServices::Password));
    auto* empty = control<QLineEdit>(dialog, qPrintable(field));
    retype(empty, typed);
    clickSign(dialog);
    // Refused at once, on the UI thread: no check began.
    QCOMPARE(control<QLabel>(dialog, "LabelProblem")->text(), reason);
    QVERIFY(control<QDialogButtonBox>(dialog, "Buttons")->isEnabled());
    QCOMPARE(dialog->focusWidget(), empty);
    QTest::mouseClick(control<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    QTRY_VERIFY(!viewer->findChild<TSignDialog*>());
}

void SigningTest::theSavedReportIsSignedAfterAnotherLoad_data()
{
    QTest::addColumn<TOutputKind>("kind");
    QTest::newRow("*.pdf") << TOutputKind::Pdf;
    QTest::newRow("*.pdf (выбранный период)") << TOutputKind::PeriodPdf;
}

// The report signed is the one saved, its rows, chart and header, whatever
// the viewer shows now; its signature goes on its own log's entry.
void SigningTest::theSavedReportIsSignedAfterAnotherLoad()
{
    QFETCH(TOutputKind, kind);
    QTest::mouseClick(ViewerControls(*viewer).ChartPage->PanelFiltr->ButtonFiltr, Qt::LeftButton);
    const QString path = savePdf(kind);
    QVERIFY(!path.isEmpty());
    const QString unsigned_ = pdfText(path);

    const QString other = folder.filePath(QStringLiteral("другой.log"));
    QFile log(other);
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write(LogGenerator(5).generate(90, TLogShape::Typical, QDateTime(QDate(2025, 7, 9), QTime(18, 30))));
    log.close();
    QSignalSpy kept(simulation->windows->archive_.get(), &TArchiveKeeper::kept);
    QCOMPARE(openLogFileWaiting(*viewer, other), QString());
    QVERIFY(kept.wait(10000));
    QVERIFY(kept.first().at(0).toLongLong() != entryId);

    TSignDialog* dialog = openSignDialog();
    QVERIFY(dialog);
    sign(dialog, QString::fromUtf8(PamTestServices::Password));
    QTRY_VERIFY(!viewer->findChild<TSignDialog*>());
    QVERIFY(finishBackgroundJob(*viewer));

    const QString signedText = squeezed(pdfText(path));
    QVERIFY(signedText.startsWith(squeezed(unsigned_)));
    QVERIFY(QRegularExpression(QStringLiteral("^") + squeezed(SignedLine.arg(QStringLiteral("Проверил"))) + QStringLiteral("$"))
                .match(signedText.mid(squeezed(unsigned_).size()))
                .hasMatch());
    QCOMPARE(newestOf(TArchiveEventKind::ReportSignature).entryId, entryId);
}

KORVI_QTEST_MAIN(SigningTest)
#include "SigningTest.moc"
