#include "shell/TFormStatistic.h"

#include "data/CellFormatter.h"
#include "data/MeasurementStore.h"
#include "data/UserLimitsHolder.h"
#include "reports/Statistics.h"
#include "shell/TLimitsDialog.h"
#include "text/FormatLocale.h"

#include "shell/TExcursionListModel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>

namespace {

constexpr int RowHeight = 17;
// The mean kinetic temperature's lines, the excursions' and the breaks'.
const int MetrologyRows = int(MetrologyCaptions(QLocale::c()).size());
// The metrology rows sit below the twelve, whose grid and places stay as they were.
constexpr int MetrologyTop = 217;
const int MetrologyHeight = MetrologyRows * RowHeight + 1;
constexpr int GridWidth = 362;
constexpr int CaptionWidth = 180;
constexpr int ButtonHeight = 25;
// The excursion list stands right of the grids, as tall as they are.
constexpr int ListGap = 8;
constexpr int ListLeft = GridWidth + ListGap;
constexpr int ListWidth = 600;
constexpr int ListCaptionHeight = 20;
const int ListHeight = MetrologyTop + MetrologyHeight - 2 * ListCaptionHeight;

void setUpGrid(QTableWidget* grid, const QString& name, const QRect& geometry)
{
    grid->setObjectName(name);
    grid->setAccessibleName(QStringLiteral("Статистика"));
    grid->setGeometry(geometry);
    grid->setFrameShape(QFrame::NoFrame);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(CaptionWidth);
    grid->verticalHeader()->setMinimumSectionSize(RowHeight);
    grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Column 0 takes the captions; column 1 gets empty, centred value cells.
void writeCaptions(QTableWidget* grid, const QStringList& captions)
{
    for (int row = 0; row < captions.size(); ++row) {
        auto* item = new QTableWidgetItem(captions[row]);
        item->setFlags(Qt::ItemIsEnabled);
        grid->setItem(row, 0, item);
        auto* value = new QTableWidgetItem;
        value->setFlags(Qt::ItemIsEnabled);
        value->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, 1, value);
    }
}

// The captions are read whole, whatever the font: their column widens from
// its usual 180 pixels as they need, and the values take the rest.
void fitCaptionColumn(QTableWidget* grid)
{
    grid->resizeColumnToContents(0);
    const int captions = std::max(grid->columnWidth(0), CaptionWidth);
    grid->setColumnWidth(0, captions);
    grid->setColumnWidth(1, GridWidth - captions);
}

// The excursion list's columns as wide as their longest texts, the extreme
// taking what is left: measured on samples, not on thousands of rows.
void fitExcursionColumns(QTableView* list)
{
    const QFontMetrics metrics(list->font());
    const int padding = 2 * metrics.averageCharWidth();
    const QStringList samples = ExcursionColumnSamples();
    for (int column = 0; column < samples.size(); ++column)
        list->setColumnWidth(column, metrics.horizontalAdvance(samples[column]) + padding);
    list->horizontalHeader()->setStretchLastSection(true);
}

void writeValues(QTableWidget* grid, const QStringList& texts)
{
    for (int row = 0; row < texts.size(); ++row)
        grid->item(row, 1)->setText(texts[row]);
}

} // namespace

TFormStatistic::TFormStatistic(QWidget* mainWindow, const TMeasurementStore& store, TUserLimitsHolder& limits)
    : TToolWindow(mainWindow, QStringLiteral("Статистика"),
                  QSize(ListLeft + ListWidth, MetrologyTop + MetrologyHeight + 2 * ButtonHeight))
    , StringGridStatistic(new QTableWidget(12, 2, this))
    , StringGridMetrology(new QTableWidget(MetrologyRows, 2, this))
    , LabelExcursions(new QLabel(ExcursionListTitle, this))
    , GridExcursions(new QTableView(this))
    , LabelUnlisted(new QLabel(this))
    , excursions_(new TExcursionListModel(this))
    , ButtonLimits(new QPushButton(QStringLiteral("Пределы..."), this))
    , ButtonClose(new QPushButton(QStringLiteral("Закрыть"), this))
    , store_(store)
    , limits_(limits)
{
    setObjectName(QStringLiteral("FormStatistic"));

    setUpGrid(StringGridStatistic, QStringLiteral("StringGridStatistic"), QRect(0, 0, GridWidth, 217));
    setUpGrid(StringGridMetrology, QStringLiteral("StringGridMetrology"),
              QRect(0, MetrologyTop, GridWidth, MetrologyHeight));

    LabelExcursions->setObjectName(QStringLiteral("LabelExcursions"));
    LabelExcursions->setGeometry(ListLeft, 0, ListWidth, ListCaptionHeight);
    GridExcursions->setObjectName(QStringLiteral("GridExcursions"));
    GridExcursions->setAccessibleName(ExcursionListTitle);
    GridExcursions->setModel(excursions_);
    GridExcursions->setGeometry(ListLeft, ListCaptionHeight, ListWidth, ListHeight);
    GridExcursions->verticalHeader()->hide();
    GridExcursions->verticalHeader()->setDefaultSectionSize(RowHeight);
    fitExcursionColumns(GridExcursions);
    GridExcursions->setSelectionBehavior(QAbstractItemView::SelectRows);
    LabelUnlisted->setObjectName(QStringLiteral("LabelUnlisted"));
    LabelUnlisted->setGeometry(ListLeft, ListCaptionHeight + ListHeight, ListWidth, ListCaptionHeight);

    ButtonLimits->setObjectName(QStringLiteral("ButtonLimits"));
    ButtonLimits->setGeometry(0, MetrologyTop + MetrologyHeight, GridWidth, ButtonHeight);
    connect(ButtonLimits, &QPushButton::clicked, this, &TFormStatistic::ButtonLimitsClick);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setGeometry(0, MetrologyTop + MetrologyHeight + ButtonHeight, GridWidth, ButtonHeight);
    connect(ButtonClose, &QPushButton::clicked, this, &TFormStatistic::ButtonCloseClick);

    connect(&limits_, &TUserLimitsHolder::limitsChanged, this, &TFormStatistic::showLimits);
    FormCreate();
}

void TFormStatistic::FormCreate()
{
    writeCaptions(StringGridStatistic, StatisticsCaptions());
    writeCaptions(StringGridMetrology, MetrologyCaptions(FormatLocale(), limits_.limits()));
    fitCaptionColumn(StringGridStatistic);
    fitCaptionColumn(StringGridMetrology);
}

void TFormStatistic::showEvent(QShowEvent* event)
{
    TToolWindow::showEvent(event);
    FormShow();
}

void TFormStatistic::FormShow()
{
    ComputeStatistics();
}

void TFormStatistic::ComputeStatistics()
{
    const TCellFormatter formatter(store_.loadLocale());
    const TUserLimits limits = limits_.limits();
    writeValues(StringGridStatistic, StatisticsTexts(::ComputeStatistics(store_), formatter));
    const TMetrology metrology = ComputeMetrology(store_, limits);
    writeValues(StringGridMetrology, SummaryTexts(MetrologyLines(metrology, formatter.locale(), limits).all(), formatter));
    excursions_->showExcursions(ListedExcursions(metrology), limits, formatter);
    LabelUnlisted->setText(UnlistedExcursionsText(metrology));
}

void TFormStatistic::ButtonLimitsClick()
{
    auto* dialog = new TLimitsDialog(limits_.limits(), limits_.loggerLevels(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const TUserLimits before = limits_.limits();
        limits_.setLimits(dialog->limits());
        if (limits_.limits() != before)
            emit limitsChosen(before, limits_.limits());
    });
    dialog->open();
}

// Other limits in use: the excursion lines are named anew, and counted
// anew at once when shown (a hidden window counts when it is shown).
void TFormStatistic::showLimits()
{
    writeCaptions(StringGridMetrology, MetrologyCaptions(FormatLocale(), limits_.limits()));
    fitCaptionColumn(StringGridMetrology);
    if (isVisible())
        ComputeStatistics();
}

void TFormStatistic::ButtonCloseClick()
{
    hide();
}
