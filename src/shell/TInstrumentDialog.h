#pragma once

#include "data/Instrument.h"

#include <QDialog>

class QDateEdit;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class TInstrumentBook;

// "Прибор": a logger's verification and place, kept in the archive under
// its label. OK refuses a certificate left empty or a verification that
// would end before it was made, saying why; otherwise the dialog waits,
// greyed, for the archive to keep the change (the window goes on meanwhile),
// closing once it did or saying why it did not.
class TInstrumentDialog : public QDialog {
    Q_OBJECT
public:
    TInstrumentDialog(const QString& label, TInstrumentBook& book, QWidget* parent);

    // The instrument as typed.
    TInstrument instrument() const;

public slots:
    void accept() override;

private:
    void showSaving(bool saving);
    void showProblem(const QString& problem);

    QLineEdit* EditCertificate;
    QDateEdit* DateVerified;
    QDateEdit* DateValidUntil;
    QLineEdit* EditLaboratory;
    QLineEdit* EditPlace;
    QLabel* LabelProblem;
    QDialogButtonBox* Buttons;

    QString label_;
    TInstrumentBook& book_;
    bool saving_ = false;
};
