#pragma once

#include "reports/ReportSignature.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// "Подписать отчёт": the signer's operating system account (the program's
// own at first), the full name (the account's, until typed), what the
// signature means, a comment and the account's password. OK refuses an
// empty account, name or password with the reason, then has PAM check the
// password on a worker thread: meanwhile the dialog says so and takes no
// input, neither a second OK nor "Отмена". A password PAM accepts closes the
// dialog with the signature; one it refuses leaves it open with the reason.
class TSignDialog : public QDialog {
    Q_OBJECT
public:
    // reportPath: the file to be signed, named in the dialog.
    TSignDialog(const QString& reportPath, QWidget* parent);

    // The signature accepted by OK, given at the moment PAM accepted the password.
    const TReportSignature& signature() const { return signature_; }

public slots:
    void accept() override;
    void reject() override;

signals:
    // PAM refused the password of `account`: the reason, one Russian line.
    void refused(const QString& account, const QString& meaning, const QString& reason);

private:
    // What keeps OK from checking the password, empty when nothing does.
    QString missingField();
    void showChecking(bool checking);
    // PAM's answer: an empty refusal signs.
    void checked(const QString& refusal);
    void followAccount();

    QLineEdit* EditAccount;
    QLineEdit* EditFullName;
    QComboBox* ComboMeaning;
    QLineEdit* EditComment;
    QLineEdit* EditPassword;
    QLabel* LabelProblem;
    QDialogButtonBox* Buttons;

    bool checking_ = false;
    bool fullNameTyped_ = false;
    TReportSignature signature_;
};
