#include "KorviTestMain.h"

#include "mail/SmtpTestServers.h"

#include "data/UserLimitsSettings.h"
#include "shell/TMailSettingsBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

// "Электронная почта" of the alarms: what is typed, "Проверить" sending a
// test message to the test servers of script/with-smtp, and apply() keeping
// the settings and the password.
class MailSettingsBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void checkSendsWhatIsEntered();
    void checkTellsWhyTheServerTookNothing_data();
    void checkTellsWhyTheServerTookNothing();
    void entriesAreRefusedBeforeAnythingIsSent_data();
    void entriesAreRefusedBeforeAnythingIsSent();
    void loadShowsAndApplyKeepsTheSettings();
    void aPasswordWithoutASecretStoreIsToldNotKept();
    void theEnteredPasswordIsKeptInTheSecretStore();

private:
    QLineEdit* edit(const char* name) const { return box->findChild<QLineEdit*>(QLatin1String(name)); }
    QPushButton* checkButton() const { return box->findChild<QPushButton*>(QStringLiteral("ButtonMailCheck")); }
    QLabel* result() const { return box->findChild<QLabel*>(QStringLiteral("LabelMailResult")); }
    bool resultIsRed() const { return result()->palette().color(QPalette::WindowText) == QColor(Qt::red); }
    // Types the entries as a user would, the test servers' plain one with its certificate.
    void enter(const QString& user, const QString& password, const QStringList& recipients, int port = 0);
    // Clicks "Проверить" and waits for the box to say how it went.
    void check();

    std::optional<TSmtpTestServers> servers;
    std::unique_ptr<TMailSettingsBox> box;
};

void MailSettingsBoxTest::init()
{
    ProgramSettings()->clear();
    servers = TSmtpTestServers::fromEnvironment();
    box = std::make_unique<TMailSettingsBox>();
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
}

void MailSettingsBoxTest::cleanup()
{
    box.reset();
}

void MailSettingsBoxTest::enter(const QString& user, const QString& password, const QStringList& recipients, int port)
{
    QTest::keyClicks(edit("EditMailServer"), servers->url(port ? port : servers->port));
    QTest::keyClicks(edit("EditMailUser"), user);
    QTest::keyClicks(edit("EditMailPassword"), password);
    QTest::keyClicks(edit("EditMailFrom"), QStringLiteral("korvi@lab.local"));
    QTest::keyClicks(edit("EditMailRecipients"), recipients.join(QStringLiteral(", ")));
}

void MailSettingsBoxTest::check()
{
    QTest::mouseClick(checkButton(), Qt::LeftButton);
    QCOMPARE(result()->text(), QStringLiteral("Отправляется тестовое письмо…"));
    QVERIFY(!checkButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(checkButton()->isEnabled(), 20000);
}

void MailSettingsBoxTest::checkSendsWhatIsEntered()
{
    if (!servers)
        QSKIP("no SMTP servers; script/test starts them (script/with-smtp)");
    const QStringList recipients = {UniqueRecipient(QStringLiteral("box")), UniqueRecipient(QStringLiteral("box"))};
    enter(servers->user, servers->password, recipients);
    QCOMPARE(edit("EditMailPassword")->echoMode(), QLineEdit::Password);
    check();
    QCOMPARE(result()->text(), QStringLiteral("Тестовое письмо отправлено"));
    QVERIFY(!resultIsRed());

    const QList<TReceivedMail> mails = ReceivedMails(servers->inbox, recipients.first());
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails.first().headers.value(QStringLiteral("Subject")), QStringLiteral("Проверка оповещений korvi-monitor"));
    QCOMPARE(mails.first().recipients, recipients);
    QCOMPARE(mails.first().user, servers->user);
    QVERIFY(mails.first().tls);
}

void MailSettingsBoxTest::checkTellsWhyTheServerTookNothing_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a wrong password") << QStringLiteral("wrong") << false
                                      << QStringLiteral("не принял пользователя USER с этим паролем");
    QTest::newRow("nothing listening") << QString() << true << QStringLiteral("не принимает соединений");
}

void MailSettingsBoxTest::checkTellsWhyTheServerTookNothing()
{
    if (!servers)
        QSKIP("no SMTP servers; script/test starts them (script/with-smtp)");
    QFETCH(QString, password);
    QFETCH(bool, closed);
    QFETCH(QString, reason);
    const QString recipient = UniqueRecipient(QStringLiteral("refused"));
    const int port = closed ? ClosedPort() : servers->port;
    enter(password.isEmpty() ? QString() : servers->user, password, {recipient}, port);
    check();
    QCOMPARE(result()->text(), QStringLiteral("Письмо «Проверка оповещений korvi-monitor» не отправлено: почтовый "
                                              "сервер 127.0.0.1:%1 ")
                                   .arg(port)
                                   + reason.replace(QStringLiteral("USER"), servers->user));
    QVERIFY(resultIsRed());
    QVERIFY(ReceivedMails(servers->inbox, recipient).isEmpty());
}

void MailSettingsBoxTest::entriesAreRefusedBeforeAnythingIsSent_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("recipients");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("another scheme") << "http://mail.lab.local" << "" << "" << "metrolog@lab.local"
                                    << "Адрес почтового сервера должен иметь вид smtp://сервер:порт или "
                                       "smtps://сервер:порт: http://mail.lab.local";
    QTest::newRow("a password in the URL")
        << "smtp://korvi:secret@mail.lab.local" << "" << "" << "metrolog@lab.local"
        << "Пароль в адресе почтового сервера открыт всем, кто видит файл настроек: уберите его из адреса и "
           "впишите в поле «Пароль»";
    QTest::newRow("a password without a user")
        << "smtp://mail.lab.local" << "" << "secret" << "metrolog@lab.local"
        << "Пароль почтового сервера введён без пользователя: укажите пользователя";
    QTest::newRow("a recipient that is no address")
        << "smtp://mail.lab.local" << "" << "" << "metrolog@lab.local, duty"
        << "Адрес получателя «duty» не похож на адрес почты: нужен вид имя@домен";
}

void MailSettingsBoxTest::entriesAreRefusedBeforeAnythingIsSent()
{
    QFETCH(QString, url);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, recipients);
    QFETCH(QString, refusal);
    QTest::keyClicks(edit("EditMailServer"), url);
    QTest::keyClicks(edit("EditMailUser"), user);
    QTest::keyClicks(edit("EditMailPassword"), password);
    QTest::keyClicks(edit("EditMailFrom"), QStringLiteral("korvi@lab.local"));
    QTest::keyClicks(edit("EditMailRecipients"), recipients);
    QCOMPARE(box->validationError(), refusal);
    QTest::mouseClick(checkButton(), Qt::LeftButton);
    QCOMPARE(result()->text(), refusal);
    QVERIFY(resultIsRed());
    QVERIFY(checkButton()->isEnabled());
}

void MailSettingsBoxTest::loadShowsAndApplyKeepsTheSettings()
{
    const TMailSettings kept = {QStringLiteral("smtps://mail.lab.local:465"), QStringLiteral("korvi"),
                                QStringLiteral("korvi@lab.local"),
                                {QStringLiteral("metrolog@lab.local"), QStringLiteral("duty@lab.local")}};
    box->load(kept);
    QCOMPARE(edit("EditMailServer")->text(), kept.url);
    QCOMPARE(edit("EditMailRecipients")->text(), QStringLiteral("metrolog@lab.local, duty@lab.local"));
    QCOMPARE(edit("EditMailPassword")->text(), QString());
    QCOMPARE(box->settings(), kept);
    QCOMPARE(box->validationError(), QString());

    QTest::keyClicks(edit("EditMailRecipients"), QStringLiteral(", boss@lab.local"));
    box->apply();
    TMailSettings changed = kept;
    changed.recipients << QStringLiteral("boss@lab.local");
    QCOMPARE(StoredMailSettings(*ProgramSettings()), changed);
    QCOMPARE(result()->text(), QString()); // no password entered, none kept

    // Nothing entered at all turns the e-mail off.
    box->load({});
    QCOMPARE(box->validationError(), QString());
    box->apply();
    QVERIFY(!StoredMailSettings(*ProgramSettings()).configured());
    QTest::mouseClick(checkButton(), Qt::LeftButton);
    QCOMPARE(result()->text(), QStringLiteral("Укажите сервер, отправителя и получателей"));
}

// With no D-Bus session there is no secret store: the password entered is
// not kept, and the box says so in red; the settings are kept all the same.
void MailSettingsBoxTest::aPasswordWithoutASecretStoreIsToldNotKept()
{
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QTest::keyClicks(edit("EditMailServer"), QStringLiteral("smtp://mail.lab.local:587"));
    QTest::keyClicks(edit("EditMailUser"), QStringLiteral("korvi"));
    QTest::keyClicks(edit("EditMailPassword"), QStringLiteral("secret"));
    QTest::keyClicks(edit("EditMailFrom"), QStringLiteral("korvi@lab.local"));
    QTest::keyClicks(edit("EditMailRecipients"), QStringLiteral("metrolog@lab.local"));
    const QSignalSpy refused(box.get(), &TMailSettingsBox::passwordNotStored);
    box->apply();
    QTRY_COMPARE_WITH_TIMEOUT(refused.size(), 1, 10000);
    if (!bus.isNull())
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    QCOMPARE(result()->text(), QStringLiteral("Пароль почтового сервера не сохранён: хранилища паролей нет: нет "
                                              "сеанса D-Bus рабочего стола"));
    QVERIFY(resultIsRed());
    QCOMPARE(StoredMailSettings(*ProgramSettings()).user, QStringLiteral("korvi"));
}

// The password entered goes to the secret store, the field empties, and
// "Проверить" with the field empty logs in with the one kept. Runs as
// shell_mail_settings_tests_secret_store, in a D-Bus session of its own with
// GNOME Keyring.
void MailSettingsBoxTest::theEnteredPasswordIsKeptInTheSecretStore()
{
    if (qEnvironmentVariableIsEmpty("KORVI_TEST_SECRET_STORE"))
        QSKIP("needs a secret store: ctest runs it as shell_mail_settings_tests_secret_store");
    if (!servers)
        QSKIP("no SMTP servers; script/test starts them (script/with-smtp)");
    const QString recipient = UniqueRecipient(QStringLiteral("kept"));
    enter(servers->user, servers->password, {recipient});
    const QSignalSpy stored(box.get(), &TMailSettingsBox::passwordStored);
    box->apply();
    QCOMPARE(edit("EditMailPassword")->text(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 10000);
    QCOMPARE(result()->text(), QStringLiteral("Пароль сохранён в хранилище паролей"));

    check();
    QCOMPARE(result()->text(), QStringLiteral("Тестовое письмо отправлено"));
    const QList<TReceivedMail> mails = ReceivedMails(servers->inbox, recipient);
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails.first().user, servers->user);
}

KORVI_QTEST_MAIN(MailSettingsBoxTest)
#include "MailSettingsBoxTest.moc"
