#include "shell/TInstrumentDialog.h"

#include "archive/TInstrumentBook.h"
#include "shell/MessageLabel.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QDateEdit* dayEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(objectName);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

TInstrumentDialog::TInstrumentDialog(const QString& label, TInstrumentBook& book, QWidget* parent)
    : QDialog(parent)
    , EditCertificate(new QLineEdit(this))
    , DateVerified(dayEdit(QStringLiteral("DateVerified"), this))
    , DateValidUntil(dayEdit(QStringLiteral("DateValidUntil"), this))
    , EditLaboratory(new QLineEdit(this))
    , EditPlace(new QLineEdit(this))
    , LabelProblem(new QLabel(this))
    , Buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
    , label_(label)
    , book_(book)
{
    setObjectName(QStringLiteral("InstrumentDialog"));
    setWindowTitle(QStringLiteral("Прибор № ") + label);
    EditCertificate->setObjectName(QStringLiteral("EditCertificate"));
    EditLaboratory->setObjectName(QStringLiteral("EditLaboratory"));
    EditPlace->setObjectName(QStringLiteral("EditPlace"));
    LabelProblem->setObjectName(QStringLiteral("LabelProblem"));
    LabelProblem->setWordWrap(true);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));

    // A logger without a verification yet is offered one of a year from today.
    const QDate today = QDate::currentDate();
    const TInstrument shown =
        book_.instrument(label_).value_or(TInstrument{{}, today, today.addYears(1).addDays(-1), {}, {}});
    EditCertificate->setText(shown.certificate);
    DateVerified->setDate(shown.verifiedOn);
    DateValidUntil->setDate(shown.validUntil);
    EditLaboratory->setText(shown.laboratory);
    EditPlace->setText(shown.place);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Свидетельство о поверке №"), EditCertificate);
    fields->addRow(QStringLiteral("Дата поверки"), DateVerified);
    fields->addRow(QStringLiteral("Действительна до"), DateValidUntil);
    fields->addRow(QStringLiteral("Лаборатория"), EditLaboratory);
    fields->addRow(QStringLiteral("Место установки"), EditPlace);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(LabelProblem);
    layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &TInstrumentDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(&book_, &TInstrumentBook::stored, this, [this](const QString& stored) {
        if (saving_ && stored == label_)
            QDialog::accept();
    });
    connect(&book_, &TInstrumentBook::refused, this, [this](const QString& refused, const QString& reason) {
        if (!saving_ || refused != label_)
            return;
        showSaving(false);
        showProblem(QStringLiteral("Не сохранено: ") + reason);
    });
    resize(460, 240);
}

TInstrument TInstrumentDialog::instrument() const
{
    return {EditCertificate->text().trimmed(), DateVerified->date(), DateValidUntil->date(),
            EditLaboratory->text().trimmed(), EditPlace->text().trimmed()};
}

void TInstrumentDialog::accept()
{
    const TInstrument typed = instrument();
    if (const QString problem = InstrumentProblem(typed); !problem.isEmpty()) {
        showProblem(problem);
        return;
    }
    if (book_.instrument(label_) == typed) {
        QDialog::accept();
        return;
    }
    showSaving(true);
    book_.set(label_, typed);
}

void TInstrumentDialog::showSaving(bool saving)
{
    saving_ = saving;
    for (QWidget* field : std::initializer_list<QWidget*>{EditCertificate, DateVerified, DateValidUntil, EditLaboratory,
                                                          EditPlace, Buttons->button(QDialogButtonBox::Ok)})
        field->setEnabled(!saving);
    if (saving)
        ShowMessageLine(LabelProblem, QStringLiteral("Сохранение в архиве…"), false);
}

void TInstrumentDialog::showProblem(const QString& problem)
{
    ShowMessageLine(LabelProblem, problem, true);
}
