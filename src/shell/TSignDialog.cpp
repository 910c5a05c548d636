#include "shell/TSignDialog.h"

#include "data/SystemAccount.h"
#include "shell/MessageLabel.h"
#include "signing/AccountPassword.h"
#include "text/MessageText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <array>

namespace {

QLineEdit* field(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QString fullNameOf(const QString& account)
{
    const std::optional<TSystemAccount> found = SystemAccountNamed(account);
    return found ? found->fullName : QString();
}

} // namespace

TSignDialog::TSignDialog(const QString& reportPath, QWidget* parent)
    : QDialog(parent)
    , EditAccount(field(QStringLiteral("EditAccount"), this))
    , EditFullName(field(QStringLiteral("EditFullName"), this))
    , ComboMeaning(new QComboBox(this))
    , EditComment(field(QStringLiteral("EditComment"), this))
    , EditPassword(field(QStringLiteral("EditPassword"), this))
    , LabelProblem(new QLabel(this))
    , Buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("SignDialog"));
    setWindowTitle(QStringLiteral("Подписать отчёт"));
    auto* report = new QLabel(QStringLiteral("Отчёт: ") + reportPath, this);
    report->setWordWrap(true);
    ComboMeaning->setObjectName(QStringLiteral("ComboMeaning"));
    ComboMeaning->addItems(SignatureMeanings());
    EditPassword->setEchoMode(QLineEdit::Password);
    LabelProblem->setObjectName(QStringLiteral("LabelProblem"));
    MakeOneLineStatus(LabelProblem);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Подписать"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Учётная запись"), EditAccount);
    form->addRow(QStringLiteral("Полное имя"), EditFullName);
    form->addRow(QStringLiteral("Подпись означает"), ComboMeaning);
    form->addRow(QStringLiteral("Комментарий"), EditComment);
    form->addRow(QStringLiteral("Пароль учётной записи"), EditPassword);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(report);
    layout->addLayout(form);
    layout->addWidget(LabelProblem);
    layout->addWidget(Buttons);

    connect(EditAccount, &QLineEdit::editingFinished, this, &TSignDialog::followAccount);
    connect(EditFullName, &QLineEdit::textEdited, this, [this] { fullNameTyped_ = true; });
    connect(Buttons, &QDialogButtonBox::accepted, this, &TSignDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &TSignDialog::reject);

    if (const std::optional<TSystemAccount> own = CurrentSystemAccount()) {
        EditAccount->setText(own->login);
        EditFullName->setText(own->fullName);
    }
    EditPassword->setFocus();
    resize(460, 0);
}

// The full name shown is the account's until the signer types one.
void TSignDialog::followAccount()
{
    if (!fullNameTyped_)
        EditFullName->setText(fullNameOf(EditAccount->text().trimmed()));
}

QString TSignDialog::missingField()
{
    if (EditAccount->text().trimmed().isEmpty()) {
        EditAccount->setFocus();
        return QStringLiteral("Укажите учётную запись, чей пароль подтвердит подпись");
    }
    if (EditFullName->text().trimmed().isEmpty()) {
        EditFullName->setFocus();
        return QStringLiteral("Укажите полное имя подписывающего: оно будет в отчёте");
    }
    if (EditPassword->text().isEmpty()) {
        EditPassword->setFocus();
        return QStringLiteral("Введите пароль учётной записи «%1»").arg(EditAccount->text().trimmed());
    }
    return {};
}

void TSignDialog::accept()
{
    if (checking_)
        return;
    const QString missing = missingField();
    if (!missing.isEmpty()) {
        ShowMessageLine(LabelProblem, missing, true);
        return;
    }
    showChecking(true);
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
        watcher->deleteLater();
        checked(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([account = EditAccount->text().trimmed(), password = EditPassword->text()] {
        QString refusal;
        CheckAccountPassword(account, password, &refusal);
        return refusal;
    }));
}

// The answer must come back to an open dialog, so a check once begun is never left unheard.
void TSignDialog::reject()
{
    if (!checking_)
        QDialog::reject();
}

void TSignDialog::showChecking(bool checking)
{
    checking_ = checking;
    const std::array<QWidget*, 6> inputs = {EditAccount, EditFullName, ComboMeaning, EditComment, EditPassword, Buttons};
    for (QWidget* input : inputs)
        input->setEnabled(!checking);
    if (checking)
        ShowMessageLine(LabelProblem, QStringLiteral("Проверка пароля…"), false);
}

void TSignDialog::checked(const QString& refusal)
{
    showChecking(false);
    if (refusal.isEmpty()) {
        signature_ = {EditAccount->text().trimmed(), EditFullName->text().trimmed(), ComboMeaning->currentText(),
                      EditComment->text().trimmed(), QDateTime::currentDateTime()};
        QDialog::accept();
        return;
    }
    ShowMessageLine(LabelProblem, refusal, true);
    EditPassword->clear();
    EditPassword->setFocus();
    emit refused(EditAccount->text().trimmed(), ComboMeaning->currentText(), MessageLine(refusal));
}
